#include "servers/loopback.h"

#include "base/globals.h"
#include "base/log.h"
#include "engine/tlsSettings.h"

#include <QFile>
#include <QSslConfiguration>
#include <QTextStream>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex g_captureMutex; // visible to ThreadSanitizer, unlike QMutex
QStringList g_captured;
LogLineSink g_previousSink = nullptr;

void captureLine(const QString& line)
{
    std::lock_guard<std::mutex> lock(g_captureMutex);
    g_captured << line;
}

} // namespace

QHostAddress processLoopbackAddress(int index)
{
    const quint32 pid = quint32(getpid());
    const quint32 x = (pid >> 14) & 0xFF;
    const quint32 y = (pid >> 6) & 0xFF;
    const quint32 z = ((pid & 0x3F) << 2) | quint32(index & 3);
    return QHostAddress(0x7F000000u | x << 16 | y << 8 | z);
}

LoopbackTrust::LoopbackTrust()
    : m_ca(QStringLiteral("Palvek Loopback Test CA"))
{
    if (!m_dir.isValid() || !m_ca.isValid())
        return;
    if (!m_ca.writeCertificate(m_dir.filePath(QLatin1String(kDefaultPrivateCaFileName))))
        return;
    QFile file(editionFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream out(&file);
    out << "[General]\nUsingPalvekPrivateCert=true\n"
        << kPrivateCaFileKey << "=" << kDefaultPrivateCaFileName << "\n"
        << kPrivateServerNameKey << "=" << kTestPrivateServerName << "\n";
    m_valid = true;
}

LoopbackTrust::~LoopbackTrust()
{
    if (m_privateMode) {
        gUsePrivateCert = false;
        usePrivateCaEditionFile(QString());
    }
    if (m_publicTrust) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        QList<QSslCertificate> cas = config.caCertificates();
        cas.removeAll(m_ca.certificate());
        config.setCaCertificates(cas);
        QSslConfiguration::setDefaultConfiguration(config);
    }
}

QString LoopbackTrust::editionFile() const
{
    return m_dir.filePath(QStringLiteral("palvek.alpha.ini"));
}

TestCert LoopbackTrust::privateServerCert(const QHostAddress& address) const
{
    return m_ca.issue(QLatin1String(kTestPrivateServerName), { QLatin1String(kTestPrivateServerName) }, { address });
}

TestCert LoopbackTrust::publicServerCert(const QHostAddress& address) const
{
    return m_ca.issue(QLatin1String(kTestPublicServerName), { QLatin1String(kTestPublicServerName) }, { address });
}

void LoopbackTrust::usePrivateMode()
{
    m_privateMode = true;
    gUsePrivateCert = true;
    usePrivateCaEditionFile(editionFile());
}

void LoopbackTrust::trustAsPublicCa()
{
    m_publicTrust = true;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> cas = config.caCertificates();
    cas << m_ca.certificate();
    config.setCaCertificates(cas);
    QSslConfiguration::setDefaultConfiguration(config);
}

LogCapture::LogCapture()
{
    g_previousSink = logLineSink();
    clear();
    setLogLineSink(&captureLine);
}

LogCapture::~LogCapture()
{
    setLogLineSink(g_previousSink);
}

QStringList LogCapture::lines() const
{
    std::lock_guard<std::mutex> lock(g_captureMutex);
    return g_captured;
}

int LogCapture::count(const QString& text) const
{
    std::lock_guard<std::mutex> lock(g_captureMutex);
    int n = 0;
    for (const QString& line : g_captured)
        if (line.contains(text))
            ++n;
    return n;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(g_captureMutex);
    g_captured.clear();
}

std::unique_ptr<FakeManagerServer> startFakeManager(
    LoopbackTrust& trust, const QHostAddress& address, const QList<quint16>& ports, bool tls)
{
    auto server = std::make_unique<FakeManagerServer>();
    FakeManagerServer::Options options;
    options.address = address;
    options.ports = ports;
    options.tls = tls;
    if (tls)
        options.certificate = trust.privateServerCert(address);
    if (!server->start(options))
        return nullptr;
    return server;
}
