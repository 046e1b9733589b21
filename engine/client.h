#pragma once
// The connection manager: reaches one server (the manager server or a room proxy) by racing link
// sockets over every entry, port and path (direct, configured proxies, proxies the system reports), keeps
// the first whose link test is answered and reports the outcome through virtual hooks. It never
// reconnects by itself; its owner decides. The manager link (MgrClient) and every room link
// (RoomClient) are one of these.
#include "engine/vSslSocket.h"
#include "protocol/mgrApiTypes.h"

#include <QHostAddress>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

class MonitorHostAddrs;
class ObjMsg;
class ProxyLookup;
class QThread;
class QTimer;

constexpr int kDefaultProbeStepMs = 10;
// Probe delays of this size or more are cut down to kCutProbeDelayMs.
constexpr int kMaxProbeDelayMs = 10001;
constexpr int kCutProbeDelayMs = 1000;
constexpr int64_t kAttemptRefusalWindowMs = 3000;
constexpr int kFailureReportDelayMs = 5000;
constexpr int kNetCheckTimeoutMs = 10000;
constexpr unsigned long kMonitorStopWaitMs = 1000;
constexpr unsigned long kMonitorStopSliceMs = 10;

// Outcome of one probe.
constexpr quint8 kProbeWinner = 0;
constexpr quint8 kProbeTooSlow = 1;
constexpr quint8 kProbeFailed = 3;
constexpr quint8 kProbeCertRejected = 4;

struct ConnectionResult {
    QString host;
    quint16 port = 0;
    bool viaProxy = false;
    quint8 result = kProbeFailed;
    quint16 connectMs = 0;
    quint16 roundTripMs = 0;
    QString note;
};

class QClient : public QObject {
    Q_OBJECT

public:
    QClient();
    ~QClient() override;

    void connectToSvr(const QList<RoomConnectionInfo>& entries, uint8_t strategy, uint16_t delay);
    void stop(bool shuttingDown);
    // Takes over the caller's reference; dropped without a validated winner.
    void send(ObjMsg* msg);
    bool isConnected() const;
    QHostAddress serverAddress() const;
    quint32 localIPv4Address();
    quint32 secondIPv4Address() const { return m_secondIPv4; }
    bool usedProxy() const { return m_usedProxy; }
    QString connectionText() const;
    // Filled by the owner once it knows the machine's addresses for the winning link.
    void setLocalAddresses(quint32 localIPv4, quint32 secondIPv4, const QString& localText, const QString& secondText);

    static bool isPrivateIPv4(quint32 address);
    bool findIPv6Address(QString& text, quint8 bytes[16], const QString& exclude) const;
    quint32 firstPrivateIPv4() const;
    quint32 findPublicIPv4(const QString& exclude) const;

    VSslSocket* winner() const { return m_winner; }
    int openProbeCount() const { return m_openProbes; }
    int probeStepMs() const { return m_stepMs; }
    bool shuttingDown() const { return m_shuttingDown; }
    bool failureTimerPending() const { return m_failureTimerPending; }
    bool networkCheckPending() const { return m_networkCheckPending; }
    MonitorHostAddrs* addressMonitor() const { return m_monitor; }
    // The discovery of the current automatic attempt, until its answer has been used.
    ProxyLookup* runningLookup() const { return m_lookup; }
    // Discoveries whose thread has not ended yet, the current one included.
    int trackedLookups() const;
    // Run a pending single-shot timer now instead of waiting for it; false when none is pending.
    bool fireFailureTimerForTest();
    bool fireNetCheckTimerForTest();

protected:
    virtual void onServerMessage(ObjMsg* msg);
    virtual void onServerConnected() { }
    virtual void onServerLost() { }
    virtual void onServerFailed() { }
    // Called once for an attempt that failed with every one of its probes refused for the server's
    // certificate (a TLS-inspecting proxy, say), just before onServerFailed.
    virtual void onCertificatesRefused() { }
    virtual void onConnectionReport(const QList<ConnectionResult>& results) { }

    // The proxy paths of an attempt (engine/proxyLookup.cpp): the configured proxies, or (autoDiscover)
    // a discovery of the system's proxies, which ends in onProxyThreadFinished.
    void startProxyProbes(bool autoDiscover);
    VSslSocket* makeSocket(int kind, const QString& target, quint16 port, const QNetworkProxy& proxy, int sslStrategy);

    QString m_ipv6Text;
    quint8 m_ipv6Bytes[16] = {};

public slots:
    void onConxSuccess(VSslSocket* socket);
    void onNetMsg(ObjMsg* msg);
    void onLostConx(VSslSocket* socket);
    void onFailedConx(VSslSocket* socket);
    void onDeleteConx(VSslSocket* socket);
    void delayFailedConx();
    void onNetworkChanged();
    void onNetChangedTimer();
    void onProxyThreadFinished();

private:
    ConnectionResult resultOf(VSslSocket* socket, quint8 result) const;
    void reportResults();
    void armFailureTimer();
    void startMonitor();
    void stopMonitor();
    void probeConfiguredProxies();
    void startDiscovery();
    // Ends the discovery's thread; the lookup is deleted in it as it ends, the thread object after it.
    // The lookup is forgotten first: from then on it may go at any moment.
    void finishLookup(ProxyLookup* lookup);
    // Going away: every discovery's thread is ended, or left to end alone when it does not in time.
    void endDiscoveries();

    // Every discovery started and not yet ended: the lookup object and its thread.
    struct Discovery {
        QPointer<ProxyLookup> lookup;
        QPointer<QThread> thread;
    };

    QList<RoomConnectionInfo> m_entries;
    int m_stepMs = kDefaultProbeStepMs;
    int64_t m_attemptStartMs = 0;
    int m_openProbes = 0;
    int m_attemptProbes = 0; // made in this attempt
    int m_attemptCertRefusals = 0; // of those, failed for the server's certificate
    bool m_certRefusalReported = false;
    VSslSocket* m_winner = nullptr;
    bool m_shuttingDown = false;
    bool m_usedProxy = false;
    bool m_networkCheckPending = false;
    bool m_failureTimerPending = false;
    // Each automatic attempt starts a discovery of its own; only the newest is used, an older one is
    // just released when it ends. While one is held, failure and results wait for its end.
    ProxyLookup* m_lookup = nullptr;
    QList<Discovery> m_discoveries;
    // The credentials given to both configured proxies.
    QString m_proxyUser;
    QString m_proxyPassword;
    QList<ConnectionResult> m_results;
    MonitorHostAddrs* m_monitor = nullptr;
    QTimer* m_failureTimer = nullptr;
    QTimer* m_netCheckTimer = nullptr;
    quint32 m_localIPv4 = 0;
    quint32 m_secondIPv4 = 0;
    QString m_localIpText;
    QString m_secondIpText;
};
