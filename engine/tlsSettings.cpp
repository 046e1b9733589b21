#include "engine/tlsSettings.h"

#include "base/edition.h"
#include "base/vthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QUrl>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

VThreadLock& certLock()
{
    static VThreadLock lock;
    return lock;
}

bool g_loaded = false;
QString g_editionFile;
PrivateCaSettings g_settings;

} // namespace

PrivateCaSettings readPrivateCaSettings(const QString& editionFilePath)
{
    PrivateCaSettings settings;
    if (!QFileInfo::exists(editionFilePath))
        return settings;
    QSettings edition(editionFilePath, QSettings::IniFormat);
    QString caPath
        = edition.value(QLatin1String(kPrivateCaFileKey), QLatin1String(kDefaultPrivateCaFileName)).toString();
    if (QFileInfo(caPath).isRelative())
        caPath = QFileInfo(editionFilePath).absoluteDir().filePath(caPath);
    settings.serverName = edition.value(QLatin1String(kPrivateServerNameKey)).toString().trimmed();

    QFile file(caPath);
    if (file.size() > kMaxPrivateCaFileBytes || !file.open(QIODevice::ReadOnly))
        return settings;
    settings.certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    return settings;
}

PrivateCaSettings privateCaSettings()
{
    certLock().lock();
    if (!g_loaded) {
        g_settings = readPrivateCaSettings(g_editionFile.isEmpty() ? findEditionFile() : g_editionFile);
        g_loaded = true;
    }
    PrivateCaSettings copy = g_settings;
    certLock().unlock();
    return copy;
}

void usePrivateCaEditionFile(const QString& editionFilePath)
{
    certLock().lock();
    g_editionFile = editionFilePath;
    g_loaded = false;
    g_settings = PrivateCaSettings();
    certLock().unlock();
}

bool certificateNamesHost(const QSslCertificate& certificate, const QString& host)
{
    if (certificate.isNull() || host.isEmpty())
        return false;
    const QByteArray der = certificate.toDer();
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
    X509* x509 = d2i_X509(nullptr, &cursor, long(der.size()));
    if (!x509)
        return false;
    int matched = 0;
    const QHostAddress address(host);
    if (!address.isNull()) {
        const QByteArray text = address.toString().toLatin1();
        matched = X509_check_ip_asc(x509, text.constData(), 0);
    } else {
        // OpenSSL compares A-labels; a trailing dot names the same host.
        QByteArray name = QUrl::toAce(host);
        if (name.endsWith('.'))
            name.chop(1);
        matched = name.isEmpty() ? 0
                                 : X509_check_host(x509, name.constData(), size_t(name.size()),
                                     X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr);
    }
    X509_free(x509);
    return matched == 1;
}
