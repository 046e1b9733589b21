#pragma once
// The framed link socket: ObjMsg messages over TLS (or plain TCP) to one server. It is one racing probe
// of the connection manager: it connects after a delay, proves the path with the link test and only
// then carries traffic. A socket carries one attempt and asks to be deleted when it has ended.
#include "base/socketLog.h"

#include <QAbstractSocket>
#include <QList>
#include <QSslError>
#include <QSslSocket>
#include <QString>
#include <cstdint>

class ObjMsg;
class QAuthenticator;
class QNetworkProxy;
class QTimer;

// Probe kinds: the path the socket takes.
constexpr int kProbeDirect = 1;
constexpr int kProbeHttpsProxy = 3;
constexpr int kProbeSocks5Proxy = 4;

// SSL strategies of a connection entry.
constexpr int kSslNone = 0;
constexpr int kSslFullValidation = 1;
constexpr int kSslCaValidationOnly = 2;
constexpr int kSslNoValidation = 3;

constexpr int kLinkAliveTickMs = 10000;
// A validated link sends a keep-alive at a tick only when nothing went out for this long.
constexpr int64_t kLinkIdleBeforeKeepAliveMs = 4999;
// Ticks without a validated link before the attempt is given up (the second tick, about 20 s).
constexpr int kMaxUnvalidatedTicks = 1;
constexpr int64_t kMaxLinkUnreadBytes = 100000000;
constexpr int kLinkSocketBufferBytes = 1000000;
// A validated link whose peer stops acknowledging is given up after kLinkDeadAfterMs (TCP_USER_TIMEOUT:
// three keep-alive ticks, as the idle link sends one per tick), and TCP keep-alive probes an idle
// connection from kLinkKeepAliveIdleS on, so a network that silently went away shows within about 30 s
// rather than the kernel's default of some 15 minutes. Nothing of it travels in the messages.
constexpr int kLinkDeadAfterMs = 3 * kLinkAliveTickMs;
constexpr int kLinkKeepAliveIdleS = 10;
constexpr int kLinkKeepAliveIntervalS = 5;
constexpr int kLinkKeepAliveProbes = 4;
constexpr quint16 kDefaultLinkPort = 443;

class VSslSocket : public QSslSocket {
    Q_OBJECT

public:
    VSslSocket(int kind, QObject* parent, int sslStrategy);
    ~VSslSocket() override;

    void startAttempt(const QString& host, quint16 port, int delayMs);
    // Takes over the caller's reference; sends only the link test until the link is validated.
    void sendMsg(ObjMsg* msg);

    void setProxyCredentials(const QString& user, const QString& password);

    const QString& host() const { return m_host; }
    quint16 targetPort() const { return m_port; }
    SocketLog& log() { return m_log; }
    int kind() const { return m_kind; }
    int sslStrategy() const { return m_sslStrategy; }
    bool validated() const { return m_validated; }
    bool wasValid() const { return m_wasValid; }
    bool finished() const { return m_finished; }
    int64_t connectMs() const { return m_connectMs; }
    int64_t roundTripMs() const { return m_roundTripMs; }
    bool certRejected() const { return m_certRejected; }
    bool tooSlow() const { return m_tooSlow; }
    void setTooSlow(bool on) { m_tooSlow = on; }
    int startDelayMs() const { return m_startDelayMs; }
    bool aliveTimerActive() const;
    int aliveTimerIntervalMs() const;

signals:
    void ready(VSslSocket* socket);
    void netmsg(ObjMsg* msg);
    void lost(VSslSocket* socket);
    void failed(VSslSocket* socket);
    void deleteSocket(VSslSocket* socket);

public slots:
    void socketStateChanged(QAbstractSocket::SocketState state);
    void socketEncrypted();
    void socketReadyRead();
    void sslErrors(const QList<QSslError>& errors);
    void displayError(QAbstractSocket::SocketError error);
    void needProxyCredentials(const QNetworkProxy& proxy, QAuthenticator* authenticator);
    void keepAliveTimer();
    void delayStartUpTimer();

private:
    void startLinkTest();
    void linkTestAnswered();
    void emitLostOnce();
    void emitFailedOnce();
    // Ends an attempt that never connected (certificates unusable): failed, then deleteSocket.
    void endInert();
    void closeLink();
    // The refusal of the server certificate: its errors and the certificate in the log, then failed.
    void refuseCertificate(const QList<QSslError>& errors);
    // TCP keep-alive, its probing and the kernel's give-up time on a validated link.
    void boundDeadLink();

    QString m_host;
    quint16 m_port = kDefaultLinkPort;
    bool m_lostEmitted = false;
    bool m_failedEmitted = false;
    bool m_useTls = false;
    int64_t m_lastSendMs = 0;
    int m_kind = kProbeDirect;
    bool m_validated = false;
    int m_unvalidatedTicks = 0;
    bool m_wasValid = false;
    bool m_finished = false;
    SocketLog m_log;
    QString m_proxyUser;
    QString m_proxyPassword;
    QTimer* m_aliveTimer = nullptr;
    int m_sslStrategy = kSslFullValidation;
    int64_t m_roundTripStartMs = 0;
    int64_t m_roundTripMs = 0;
    int64_t m_attemptStartMs = 0;
    int64_t m_connectMs = 0;
    bool m_certRejected = false;
    bool m_tooSlow = false;
    bool m_closeRequested = false;
    bool m_started = false;
    int m_startDelayMs = 0;
};

QString socketStateName(QAbstractSocket::SocketState state);
