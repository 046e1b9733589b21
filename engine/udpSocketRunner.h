#pragma once
// The UDP link of a room, run in a thread of its own: one VUdpSocket pointed at the room proxy, whose
// datagrams go out prefixed with the room id and the user id and enciphered with the room key. Everything
// reaches it through queued signals; what it receives goes back to the room link the same way.
#include "engine/linkKeys.h"
#include "engine/queuedMsg.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QThread>
#include <cstdint>

class ObjMsg;
class VUdpSocket;

// Room id and user id before every datagram to the proxy.
constexpr int kUdpPrefixBytes = 16;
// Slack of the send buffer beyond the largest message so far.
constexpr int kUdpSendBufferSlack = 1024;

class UdpSocketRunner : public QObject {
    Q_OBJECT

public:
    UdpSocketRunner(quint64 roomId, quint64 userId, const QHostAddress& serverAddress, quint16 udpPort,
        const QHostAddress& localAddress, quint16 localPort, const QByteArray& key);
    ~UdpSocketRunner() override;

    // Runner thread only.
    VUdpSocket* socket() const { return m_socket; }
    int sendBufferSize() const { return m_sendBufferSize; }

public slots:
    void makeConnection();
    void close();
    void setIsUdpLinkValid(bool valid);
    void onLostConnection(VUdpSocket* socket);
    void sendUDPmessage(const QueuedMsg& queued);

signals:
    void lost();
    void finished();
    // The socket's own events, carried to the room link's thread.
    void ready();
    void received(const QueuedMsg& msg);
    void msgHandled();

private slots:
    void onSocketReady(VUdpSocket* socket);
    void onSocketMessage(ObjMsg* msg);

private:
    void ensureSendBuffer(int32_t messageBytes);

    quint64 m_roomId;
    quint64 m_userId;
    QHostAddress m_serverAddress;
    quint16 m_udpPort;
    QHostAddress m_localAddress;
    quint16 m_localPort;
    QByteArray m_key;
    VUdpSocket* m_socket = nullptr;
    uint8_t* m_sendBuffer = nullptr;
    int m_sendBufferSize = 0;
    // The send side of the room key; the socket keeps the receive side.
    LinkKeys m_sendKeys;
    bool m_closing = false;
};

// The runner's thread. Its loop ends once the runner has closed; what the runner left for deletion goes
// before the thread ends, and the end is marked for ThreadSanitizer, which cannot see Qt's wait
// (base/tsanAnnotations.h): whoever has waited for the thread takes it over before deleting the runner.
class UdpRunnerThread : public QThread {
public:
    using QThread::QThread;

protected:
    void run() override;
};
