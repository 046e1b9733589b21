#pragma once
// Proxy paths of a connection attempt, for every connection manager (QClient: the manager link and each
// room link; its proxy-path members are defined in proxyLookup.cpp). Automatic mode: a worker thread asks
// the system's proxy factory which proxies reach the service's web address (ProxyLookup), and every proxy
// it finds is probed as well as the direct paths. Custom mode: only the HTTPS and SOCKS5 proxies the user
// configured.
#include "base/secretStore.h"

#include <QList>
#include <QNetworkProxy>
#include <QNetworkProxyQuery>
#include <QObject>
#include <QString>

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

// How long a connection manager going away waits for a discovery thread that is still running, and how
// often it looks whether the thread has ended.
constexpr unsigned long kLookupThreadStopWaitMs = 1000;
constexpr unsigned long kLookupThreadStopStepMs = 10;
