#pragma once
// Proxy paths of a connection attempt. Automatic mode: a worker thread asks the system's proxy factory
// which proxies reach the service's web address (ProxyLookup), and every proxy it finds is probed as well
// as the direct paths. Custom mode: only the HTTPS and SOCKS5 proxies the user configured.
#include "base/secretStore.h"
#include "engine/client.h"

#include <QList>
#include <QNetworkProxy>
#include <QNetworkProxyQuery>
#include <QObject>
#include <QPointer>
#include <QString>

class QThread;

// Web addresses whose proxies discovery asks for: the service's own, then a large public site.
constexpr const char* kProxyQueryUrl = "https://www.palvek.com";
constexpr const char* kProxyFallbackQueryUrl = "https://www.google.com";

// Settings of the proxy paths (group "Settings").
constexpr const char* kAutoDiscoverConxKey = "autoDiscoverConx";
constexpr const char* kHttpsProxyNameKey = "HttpsProxyName";
constexpr const char* kHttpsProxyPortKey = "HttpsProxyPort";
constexpr const char* kSocksProxyNameKey = "SocksProxyName";
constexpr const char* kSocksProxyPortKey = "SocksProxyPort";
constexpr const char* kProxyAuthNameKey = "ProxyAuthName";
// The password, kProxyAuthPasswordKey, is kept by the secret store (base/secretStore.h).

using ProxyQueryFunction = QList<QNetworkProxy> (*)(const QNetworkProxyQuery& query);

class ProxyLookup : public QObject {
    Q_OBJECT

public:
    ProxyLookup();
    ~ProxyLookup() override;

    // Read only after lookupComplete() has arrived.
    const QList<QNetworkProxy>& proxies() const { return m_proxies; }
    const QString& report() const { return m_report; }

    static QString proxyTypeName(int type);
    // Test seam: answers the system proxy queries instead of Qt's factory (null restores it).
    static void setQueryFunctionForTest(ProxyQueryFunction function);

signals:
    void lookupComplete();

public slots:
    void doLookup();

private:
    QList<QNetworkProxy> m_proxies;
    QString m_report;
};

// The connection manager with both kinds of proxy path. Each automatic attempt starts a discovery of its
// own; only the newest is consumed, an older one is just released when it ends.
// How long a client going away waits for a discovery thread that is still running.
constexpr unsigned long kLookupThreadStopWaitMs = 1000;

class ProxiedClient : public QClient {
    Q_OBJECT

public:
    ProxiedClient();
    ~ProxiedClient() override;

    ProxyLookup* runningLookup() const { return m_lookup; }
    // Discoveries whose thread has not ended yet, the current one included.
    int trackedLookups() const;

protected:
    void startProxyProbes(bool autoDiscover) override;

private slots:
    void onLookupComplete();

private:
    void probeConfiguredProxies();
    void startDiscovery();

    // Ends the discovery's thread; the lookup is deleted in it as it ends, the thread object after it.
    // The lookup is forgotten first: from then on it may go at any moment.
    void finishLookup(ProxyLookup* lookup);

    // Every discovery started and not yet ended: the lookup object and its thread.
    struct Discovery {
        QPointer<ProxyLookup> lookup;
        QPointer<QThread> thread;
    };
    ProxyLookup* m_lookup = nullptr;
    QList<Discovery> m_discoveries;
};

// How often a client going away looks whether a discovery thread has ended, within
// kLookupThreadStopWaitMs.
constexpr unsigned long kLookupThreadStopStepMs = 10;
