#pragma once
// The media sockets of a room and of peer links. They carry ObjMsg messages enciphered with the room
// key: one message per UDP datagram, or the framed stream of the link socket over plain TCP.
#include "base/socketLog.h"
#include "engine/linkKeys.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <cstdint>

class ObjMsg;
class QTimer;

constexpr int kUdpKeepAliveMs = 2500;
// Datagrams this short cannot hold a message header and are ignored silently.
constexpr int kMinUdpDatagramBytes = 7;
// The bad-datagram log line appears for the first one and then once per this many.
constexpr int kUdpBadLogEvery = 100;
constexpr int kMaxUdpDatagramBytes = 65536;
// Addresses the socket has sent OP_PING to, remembered so that their answers are taken even after the
// destination moved on to the next candidate address (a peer link probes two at a time).
constexpr int kUdpProbedAddresses = 4;

constexpr int kTcpLineConnectTickMs = 10000;
constexpr int kTcpLineTickMs = 8000;
constexpr int64_t kTcpLineSilentMs = 30999;
constexpr int64_t kMaxTcpUnreadBytes = 10000000;
constexpr int kMaxTcpBadMessages = 5;
constexpr int kMediaSocketBufferBytes = 1000000;

class VUdpSocket : public QUdpSocket {
    Q_OBJECT

public:
    explicit VUdpSocket(QObject* parent = nullptr);
    ~VUdpSocket() override;

    void setPeer(const QHostAddress& address, quint16 port);
    virtual void makeConnection(QHostAddress localAddress, quint16 localPort, QByteArray key);
    void addKey(QByteArray key);
    // Takes over the caller's reference; 0, or -1 when the datagram cannot be written.
    virtual int sendMsg(ObjMsg* msg);
    int sendDatagram(const char* data, int length);
    void stop();
    // One received datagram and where it came from, as readPendingDatagrams hands each one on.
    void takeDatagram(const QByteArray& datagram, const QHostAddress& sender, quint16 senderPort);

    bool answerPings() const { return m_answerPings; }
    void setAnswerPings(bool on) { m_answerPings = on; }
    bool linkValid() const { return m_linkValid; }
    void setLinkValid(bool on) { m_linkValid = on; }
    int64_t lastReceiveMs() const { return m_lastReceiveMs; }
    quint16 boundPort() const { return m_boundPort; }
    quint32 senderIPv4() const { return m_senderIPv4; }
    quint16 senderPort() const { return m_senderPort; }
    const QHostAddress& destAddress() const { return m_destAddress; }
    quint16 destPort() const { return m_destPort; }
    int keyCount() const { return m_keys.count(); }
    int badCount() const { return m_badCount; }
    int errorCount() const { return m_errorCount; }
    bool aliveTimerActive() const;
    // Counters over the socket's life: datagrams dropped because they came from another address than
    // the peer's, datagrams dropped as unreadable (bad header, or no key deciphers them), and datagrams
    // read only after skipping ahead in the key stream (some before them were lost or came late).
    int foreignDropped() const { return m_foreignDropped; }
    int badDropped() const { return m_badDropped; }
    int resynced() const { return m_keys.resyncCount(); }

signals:
    void ready(VUdpSocket* socket);
    void lost(VUdpSocket* socket);
    void netmsg(ObjMsg* msg);
    void toofast();
    void udpmsghandled();

public slots:
    void socketStateChanged(QAbstractSocket::SocketState state);
    void readPendingDatagrams();
    void displayError(QAbstractSocket::SocketError error);
    void keepAliveTimer();

private:
    friend struct UdpSocketFuzzAccess; // the datagram fuzz target calls the two handlers below
    void handleDatagram(const QByteArray& datagram);
    void answerPing(ObjMsg* ping);
    bool fromPeer() const;
    bool fromProbedAddress() const;
    void dropBad();
    void dropForeign();

    bool m_answerPings = true;
    int m_badCount = 0;
    bool m_firstBadPending = true;
    QTimer* m_aliveTimer = nullptr;
    bool m_linkValid = false;
    QHostAddress m_destAddress;
    int64_t m_lastReceiveMs = 0;
    quint16 m_destPort = 0;
    quint16 m_boundPort = 0;
    quint32 m_senderIPv4 = 0;
    quint16 m_senderPort = 0;
    LinkKeys m_keys;
    int m_descriptor = -1;
    int m_errorCount = 0;
    QHostAddress m_senderAddress;
    struct Probed {
        QHostAddress address;
        quint16 port = 0;
    };
    Probed m_probed[kUdpProbedAddresses];
    int m_nextProbed = 0;
    int m_foreignDropped = 0;
    int m_badDropped = 0;
};

class VTcpSocket : public QTcpSocket {
    Q_OBJECT

public:
    // Wraps a connection a listening socket accepted (takes it over).
    explicit VTcpSocket(QTcpSocket* acceptedConnection);
    // An outgoing socket.
    explicit VTcpSocket(QObject* parent);
    ~VTcpSocket() override;

    void connectTo(const QHostAddress& address, quint16 port, QByteArray key);
    void addKey(QByteArray key);
    // Takes over the caller's reference.
    void sendMsg(ObjMsg* msg);
    void stop();

    QTcpSocket* carrier() const { return m_carrier; }
    bool validated() const { return m_validated; }
    bool isAccepted() const { return m_accepted; }
    SocketLog& log() { return m_log; }
    int64_t lastReceiveMs() const { return m_lastReceiveMs; }
    int badCount() const { return m_badCount; }
    int keyCount() const { return m_keys.count(); }
    int lineTimerIntervalMs() const;
    bool lineTimerActive() const;

signals:
    void ready(VTcpSocket* socket);
    void netmsg(ObjMsg* msg);
    void lost(VTcpSocket* socket);
    void failed(VTcpSocket* socket);

public slots:
    void onTimer();
    void socketStateChanged(QAbstractSocket::SocketState state);
    void socketReadyRead();
    void displayError(QAbstractSocket::SocketError error);

private:
    void wireCarrier();
    void linkTestReceived();
    void logBadMessage(const QByteArray& bytes);

    QTcpSocket* m_carrier = nullptr;
    bool m_validated = false;
    bool m_accepted = false;
    SocketLog m_log;
    QTimer* m_lineTimer = nullptr;
    int64_t m_lastReceiveMs = 0;
    LinkKeys m_keys;
    int m_badCount = 0;
};

// The listening socket of a peer link; its owner wraps each accepted connection in a VTcpSocket.
class P2PTcpServer : public QTcpServer {
    Q_OBJECT

public:
    using QTcpServer::QTcpServer;
};
