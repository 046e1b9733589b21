#include "engine/proxyLookup.h"

#include "base/log.h"
#include "base/proxyPort.h"
#include "base/secretStore.h"
#include "base/tsanAnnotations.h"
#include "base/userPrefs.h"
#include "engine/client.h"
#include "protocol/mgrApiTypes.h"

#include <QCoreApplication>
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

ProxyLookup::ProxyLookup()
{
    VLOG << "-- ProxyLookup. Created";
}

ProxyLookup::~ProxyLookup()
{
    // The client read the list before it let the thread end (see finishLookup).
    tsanTakeOver(this);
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
    // The list is read in the client's thread after the queued signal.
    tsanHandOver(this);
    emit lookupComplete();
}

// ---- The proxy paths of the connection manager ----

void QClient::endDiscoveries()
{
    // Each discovery ends in its own thread, which deletes it; the lookup is not touched from here, since
    // it may be going at this very moment. Its report comes queued, so none arrives while this client
    // goes away, and the end of this object cuts the connection.
    m_lookup = nullptr;
    for (const Discovery& d : m_discoveries) {
        tsanHandOver(d.lookup.data());
        if (d.thread)
            d.thread->quit();
    }
    for (const Discovery& d : m_discoveries) {
        QThread* thread = d.thread.data();
        if (!thread)
            continue;
        bool ended = thread->isFinished();
        for (unsigned long waited = 0; !ended && waited < kLookupThreadStopWaitMs; waited += kLookupThreadStopStepMs)
            ended = thread->wait(kLookupThreadStopStepMs);
        if (ended) {
            delete thread; // the lookup went with the end of its thread
            continue;
        }
        // Still asking the system: the thread ends when the answer comes, deletes the lookup then, and
        // the application's thread deletes the thread object.
        VLOG << "-- ProxyLookup. A discovery thread did not end; it is freed when it does";
        if (QCoreApplication* app = QCoreApplication::instance())
            thread->moveToThread(app->thread());
    }
    m_discoveries.clear();
}

int QClient::trackedLookups() const
{
    int n = 0;
    for (const Discovery& d : m_discoveries)
        n += d.thread && !d.thread->isFinished() ? 1 : 0;
    return n;
}

void QClient::finishLookup(ProxyLookup* lookup)
{
    for (Discovery& d : m_discoveries) {
        if (d.lookup != lookup)
            continue;
        d.lookup = nullptr;
        // The end of the thread deletes the lookup; Qt's own locks on the way are hidden from the race
        // checker, so the reads of its list done here are handed over explicitly.
        tsanHandOver(lookup);
        if (d.thread)
            d.thread->quit();
    }
}

void QClient::startProxyProbes(bool autoDiscover)
{
    if (autoDiscover)
        startDiscovery();
    else
        probeConfiguredProxies();
}

void QClient::probeConfiguredProxies()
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

    const bool useHttps = !httpsHost.isEmpty() && isUsableProxyPort(httpsPort);
    const bool useSocks = !socksHost.isEmpty() && isUsableProxyPort(socksPort);
    const QNetworkProxy https(QNetworkProxy::HttpProxy, httpsHost, quint16(httpsPort), m_proxyUser, m_proxyPassword);
    const QNetworkProxy socks(QNetworkProxy::Socks5Proxy, socksHost, quint16(socksPort), m_proxyUser, m_proxyPassword);
    for (const RoomConnectionInfo& entry : m_entries) {
        for (quint16 port : entry.ports) {
            if (useHttps)
                makeSocket(kProbeHttpsProxy, entry.target(), port, https, entry.sslStrategy);
            if (useSocks)
                makeSocket(kProbeSocks5Proxy, entry.target(), port, socks, entry.sslStrategy);
        }
    }
    // With no proxy configured nothing is probed; the connection manager then reports a failure.
}

void QClient::startDiscovery()
{
    // An older discovery that still runs is abandoned: its list is never read, and it is deleted when
    // its answer arrives (onProxyThreadFinished) or when this client goes away.
    m_lookup = nullptr;
    auto* lookup = new ProxyLookup();
    m_lookup = lookup;
    connect(lookup, &ProxyLookup::lookupComplete, this, &QClient::onProxyThreadFinished, Qt::QueuedConnection);
    auto* thread = new QThread();
    thread->setObjectName(QStringLiteral("ProxyLookup"));
    lookup->moveToThread(thread);
    connect(thread, &QThread::started, lookup, &ProxyLookup::doLookup);
    // Served as the thread ends, in the thread itself: the lookup never outlives its thread.
    connect(thread, &QThread::finished, lookup, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QList<Discovery> live;
    for (const Discovery& d : m_discoveries)
        if (d.thread)
            live.append(d);
    live.append({ lookup, thread });
    m_discoveries = live;
    thread->start(QThread::InheritPriority);
}

void QClient::onProxyThreadFinished()
{
    auto* done = qobject_cast<ProxyLookup*>(sender());
    VLOG << "-- ProxyLookup. onProxyThreadFinished";
    if (!done)
        return;
    tsanTakeOver(done);
    if (done != m_lookup) {
        finishLookup(done);
        return;
    }
    if (m_winner) {
        VLOG << "-- ProxyLookup.  No proxy required, already connected direct";
    } else if (!m_shuttingDown) {
        const QList<QNetworkProxy>& found = done->proxies();
        vlogPrintf("-- ProxyLookup. Paths found %d", int(found.size()));
        for (const QNetworkProxy& proxy : found) {
            if (!proxy.hostName().isEmpty())
                VLOG << "-- ProxyLookup. found proxy: " << proxy.hostName();
            if (proxy.type() == QNetworkProxy::NoProxy)
                continue;
            for (const RoomConnectionInfo& entry : m_entries)
                for (quint16 port : entry.ports)
                    makeSocket(kProbeHttpsProxy, entry.target(), port, proxy, entry.sslStrategy);
        }
    }
    m_lookup = nullptr;
    finishLookup(done);
    if (!m_winner && !m_shuttingDown && m_openProbes < 1)
        armFailureTimer();
    reportResults();
}
