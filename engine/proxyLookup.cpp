#include "engine/proxyLookup.h"

#include "base/log.h"
#include "base/storedCipher.h"
#include "base/userPrefs.h"

#include <QNetworkProxyFactory>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <memory>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

std::atomic<ProxyQueryFunction> gQueryForTest { nullptr };

QList<QNetworkProxy> queryProxies(const char* url)
{
    const QNetworkProxyQuery query(QUrl(QLatin1String(url)), QNetworkProxyQuery::UrlRequest);
    const ProxyQueryFunction fake = gQueryForTest.load();
    return fake ? fake(query) : QNetworkProxyFactory::systemProxyForQuery(query);
}

bool onlyNoProxy(const QList<QNetworkProxy>& list)
{
    return list.size() == 1 && list.first().type() == QNetworkProxy::NoProxy;
}

QString proxyLine(const QNetworkProxy& proxy)
{
    return ProxyLookup::proxyTypeName(int(proxy.type())) + QLatin1Char(' ') + proxy.hostName() + QStringLiteral(" : ")
        + QString::number(proxy.port()) + kCrLf;
}

} // namespace

void storeProxyPassword(const QString& password)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    if (password.isEmpty()) {
        settings.remove(QLatin1String(kProxyAuthPasswordKey));
    } else {
        std::unique_ptr<QByteArray> sealed(encryptStoredString(password));
        if (sealed)
            settings.setValue(QLatin1String(kProxyAuthPasswordKey), *sealed);
        else
            VLOG << "Proxy password not stored: the cipher failed";
    }
    settings.endGroup();
}

QString storedProxyPassword()
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    const QByteArray sealed = settings.value(QLatin1String(kProxyAuthPasswordKey)).toByteArray();
    settings.endGroup();
    return decryptStoredString(sealed);
}

ProxyLookup::ProxyLookup()
{
    VLOG << "-- ProxyLookup. Created";
}

ProxyLookup::~ProxyLookup()
{
    VLOG << "-- ProxyLookup. Destroyed";
}

QString ProxyLookup::proxyTypeName(int type)
{
    switch (type) {
    case QNetworkProxy::Socks5Proxy:
        return QStringLiteral("Socks5Proxy");
    case QNetworkProxy::HttpProxy:
        return QStringLiteral("HttpProxy");
    case QNetworkProxy::HttpCachingProxy:
        return QStringLiteral("HttpCachingProxy");
    case QNetworkProxy::FtpCachingProxy:
        return QStringLiteral("FtpCachingProxy");
    default:
        return QStringLiteral("Direct");
    }
}

void ProxyLookup::setQueryFunctionForTest(ProxyQueryFunction function)
{
    gQueryForTest.store(function);
}

void ProxyLookup::doLookup()
{
    QString report = kCrLf + kCrLf + QStringLiteral("Auto discover Proxies") + kCrLf;
    QList<QNetworkProxy> list = queryProxies(kProxyQueryUrl);
    if (onlyNoProxy(list))
        list = queryProxies(kProxyFallbackQueryUrl);
    if (onlyNoProxy(list)) {
        report += QStringLiteral("No proxies found. Checking registry for more....") + kCrLf;
    } else {
        report += QStringLiteral("found ") + QString::number(list.size()) + kCrLf;
        for (const QNetworkProxy& proxy : list)
            report += proxyLine(proxy);
    }

    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    const QString lastName = settings.value(QStringLiteral("lastProxyName")).toString();
    const int lastPort = settings.value(QStringLiteral("lastProxyPort"), 0).toInt();
    const int lastType = settings.value(QStringLiteral("lastProxyType"), 0).toInt();
    settings.endGroup();
    if (!lastName.isEmpty() && lastPort != 0) {
        bool known = false;
        for (const QNetworkProxy& proxy : list)
            known = known || (proxy.hostName() == lastName && int(proxy.port()) == lastPort);
        if (!known) {
            const QNetworkProxy remembered(QNetworkProxy::ProxyType(lastType), lastName, quint16(lastPort));
            list.append(remembered);
            report += QStringLiteral("From Registry: ") + proxyLine(remembered);
        }
    } else {
        report += QStringLiteral("No proxies found in the registry.");
    }
    report += QStringLiteral("End Proxy lookup") + kCrLf + kCrLf;
    m_proxies = list;
    m_report = report;
    VLOG << report;
    emit lookupComplete();
}

ProxiedClient::ProxiedClient() = default;

ProxiedClient::~ProxiedClient()
{
    if (m_lookup)
        m_lookup->disconnect(this);
    // Discoveries still running end here, while their deferred deletions can still be served.
    for (const QPointer<QThread>& thread : m_lookupThreads) {
        if (!thread)
            continue;
        for (ProxyLookup* lookup : thread->findChildren<ProxyLookup*>())
            lookup->disconnect(this);
    }
    if (m_lookup)
        m_lookup->deleteLater();
    m_lookup = nullptr;
    for (const QPointer<QThread>& thread : m_lookupThreads) {
        if (!thread)
            continue;
        thread->quit();
        if (thread->wait(kLookupThreadStopWaitMs))
            delete thread.data();
        else
            VLOG << "-- ProxyLookup. A discovery thread did not end; it is left to itself";
    }
}

void ProxiedClient::startProxyProbes(bool autoDiscover)
{
    if (autoDiscover)
        startDiscovery();
    else
        probeConfiguredProxies();
}

void ProxiedClient::probeConfiguredProxies()
{
    VLOG << "Use custom user connection settings.";
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    const QString httpsHost = settings.value(QLatin1String(kHttpsProxyNameKey)).toString();
    const int httpsPort = settings.value(QLatin1String(kHttpsProxyPortKey), 0).toInt();
    const QString socksHost = settings.value(QLatin1String(kSocksProxyNameKey)).toString();
    const int socksPort = settings.value(QLatin1String(kSocksProxyPortKey), 0).toInt();
    m_proxyUser = settings.value(QLatin1String(kProxyAuthNameKey)).toString();
    settings.endGroup();
    m_proxyPassword = storedProxyPassword();

    const bool useHttps = !httpsHost.isEmpty() && httpsPort != 0;
    const bool useSocks = !socksHost.isEmpty() && socksPort != 0;
    const QNetworkProxy https(QNetworkProxy::HttpProxy, httpsHost, quint16(httpsPort), m_proxyUser, m_proxyPassword);
    const QNetworkProxy socks(QNetworkProxy::Socks5Proxy, socksHost, quint16(socksPort), m_proxyUser, m_proxyPassword);
    for (const RoomConnectionInfo& entry : entries()) {
        for (quint16 port : entry.ports) {
            if (useHttps)
                makeSocket(kProbeHttpsProxy, entry.target(), port, https, entry.sslStrategy);
            if (useSocks)
                makeSocket(kProbeSocks5Proxy, entry.target(), port, socks, entry.sslStrategy);
        }
    }
    // With no proxy configured nothing is probed; the connection manager then reports a failure.
}

void ProxiedClient::startDiscovery()
{
    if (m_lookup) {
        // An older discovery still runs: it is released when it ends and its list is never read.
        m_lookup = nullptr;
    }
    auto* lookup = new ProxyLookup();
    m_lookup = lookup;
    setProxyDiscoveryRunning(true);
    connect(lookup, &ProxyLookup::lookupComplete, this, &ProxiedClient::onLookupComplete, Qt::QueuedConnection);
    auto* thread = new QThread();
    thread->setObjectName(QStringLiteral("ProxyLookup"));
    lookup->moveToThread(thread);
    connect(thread, &QThread::started, lookup, &ProxyLookup::doLookup);
    // Direct: the thread must end even when this client's own thread no longer runs a loop.
    connect(lookup, &QObject::destroyed, thread, &QThread::quit, Qt::DirectConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_lookupThreads.removeAll(QPointer<QThread>());
    m_lookupThreads.append(thread);
    thread->start(QThread::InheritPriority);
}

void ProxiedClient::onLookupComplete()
{
    auto* done = qobject_cast<ProxyLookup*>(sender());
    VLOG << "-- ProxyLookup. onProxyThreadFinished";
    if (!done)
        return;
    if (done != m_lookup) {
        done->deleteLater();
        return;
    }
    if (winner()) {
        VLOG << "-- ProxyLookup.  No proxy required, already connected direct";
    } else if (!shuttingDown()) {
        const QList<QNetworkProxy>& found = done->proxies();
        vlogPrintf("-- ProxyLookup. Paths found %d", int(found.size()));
        for (const QNetworkProxy& proxy : found) {
            if (!proxy.hostName().isEmpty())
                VLOG << "-- ProxyLookup. found proxy: " << proxy.hostName();
            if (proxy.type() == QNetworkProxy::NoProxy)
                continue;
            for (const RoomConnectionInfo& entry : entries())
                for (quint16 port : entry.ports)
                    makeSocket(kProbeHttpsProxy, entry.target(), port, proxy, entry.sslStrategy);
        }
    }
    m_lookup = nullptr;
    done->deleteLater();
    QClient::onProxyThreadFinished();
}
