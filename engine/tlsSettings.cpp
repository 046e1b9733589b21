#include "engine/tlsSettings.h"

#include "base/edition.h"
#include "base/vthread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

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
