#pragma once
// The direct link between this client and one other participant of the room (the buddy). It learns how
// the outside sees its two UDP sockets by probing the room proxy host, publishes its ports through the
// room server, then pings the buddy's addresses and tries TCP both ways; media then travel over the best
// path that came up. Everything here lives on the room engine thread.
#include "base/guid.h"
#include "protocol/stream.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

class ObjMsg;
class P2PTcpServer;
class QTimer;
class StreamFrame;
class VEngine;
class VP2P;
class VTcpSocket;
class VUdpSocket;

constexpr quint16 kStunPort = 5228;
constexpr int kStunTimerMs = 800;
constexpr int64_t kStunWindowMs = 2000;
constexpr int64_t kStunWindowViaProxyMs = 1000;
// Discovery starts again with the local address when the proxy saw another one; at most this many
// rounds run, then the local ports stand in as when a window closes.
constexpr int kMaxStunRounds = 3;
constexpr int kPeerPingMs = 500;
constexpr int kPeerSecondSocketDelayMs = 1000;
constexpr int kPeerFailCheckMs = 10000;
constexpr int kPeerLossCheckMs = 5000;
constexpr int kPeerRetryMs = 500;
constexpr int64_t kPeerUdpSilentMs = 8000;
constexpr int kPeerStreamTimerMs = 100;

// What the link publishes once discovery ends (read by the room session after havePorts()).
struct PeerLinkPorts {
    quint16 localPort1 = 0;
    quint16 localPort2 = 0;
    quint16 tcpPort = 0;
    quint32 mappedIPv4 = 0;
    quint16 mappedPort1 = 0;
    quint16 mappedPort2 = 0;
};

// The buddy's block, as the invitation or acceptance carried it.
struct PeerLinkBuddy {
    quint64 userId = 0;
    bool viaProxy = false;
    quint32 localIPv4 = 0;
    quint16 localPort1 = 0;
    quint16 localPort2 = 0;
    quint32 mappedIPv4 = 0;
    quint16 mappedPort1 = 0;
    quint16 mappedPort2 = 0;
    quint16 tcpPort = 0;
};

class P2PStreamer : public MessageStreamer {
public:
    P2PStreamer(VP2P* owner, const StreamSettings& settings = StreamSettings());
    void transmit(ObjMsg* msg) override;
    void deliver(ObjMsg* msg) override;
    void onStreamEmpty(uint16_t messageClass) override;

private:
    VP2P* m_owner;
};

class VP2P : public QObject {
    Q_OBJECT

public:
    // The engine gives the STUN host (its room link's host) and the room id; without one, setStunHost does.
    explicit VP2P(VEngine* engine);
    ~VP2P() override;

    void start();
    void setRoomKey(const QByteArray& key) { m_roomKey = key; }
    void setStunHost(const QString& host, quint64 roomId);
    void setRoomId(quint64 roomId) { m_roomId = roomId; }

    void startServer(quint64 ownUserId, const Guid& sessionGuid, quint32 localIPv4, quint32 preferredIPv4,
        bool viaProxy, quint16 udpPort);
    void acceptInvite(quint64 ownUserId, const PeerLinkBuddy& buddy);
    void onStunResponse(quint32 probeIPv4, quint16 probePort, quint32 mappedIPv4, quint16 mappedPort);
    void stop();

    bool carriesAudio();
    bool carriesVideo() const;
    bool isConnected();
    // Each takes over the message's reference.
    void sendDirect(ObjMsg* msg, bool secondCopy);
    void sendToPeer(ObjMsg* msg);
    void sendOnLink(ObjMsg* msg);
    int sendVideoFrame(const StreamFrame& frame);
    bool isVideoQueueEmpty(quint16 streamId) const;
    // A complete message from the streamer (the streamer keeps its reference).
    void onStreamMessage(ObjMsg* msg);
    void emitStreamEmpty(quint16 messageClass) { emit streamEmpty(messageClass); }

    // State, for the engine and tests.
    const PeerLinkPorts& ports() const { return m_ports; }
    const PeerLinkBuddy& buddy() const { return m_buddy; }
    bool isActive() const { return m_active; }
    bool connectedFlag() const { return m_connected; }
    bool lostCheckPending() const { return m_lostCheckPending; }
    quint32 addressInUse() const { return m_addressInUse; }
    quint32 stunAddress() const { return m_stunAddress; }
    int stunRound() const { return m_stunRound; }
    VUdpSocket* udpOne() const { return m_udp1; }
    VUdpSocket* udpTwo() const { return m_udp2; }
    VTcpSocket* tcpClient() const { return m_tcpClient; }
    VTcpSocket* tcpServerLink() const { return m_tcpServer; }
    VTcpSocket* pendingTcp() const { return m_pendingTcp; }
    P2PTcpServer* listener() const { return m_listener; }
    P2PStreamer& streamer() { return m_streamer; }
    QTimer* stunTimer() const { return m_stunTimer; }
    QTimer* streamTimer() const { return m_streamTimer; }
    QTimer* pingOneTimer() const { return m_ping1Timer; }
    QTimer* pingTwoTimer() const { return m_ping2Timer; }
    QTimer* failTimer() const { return m_failTimer; }
    QTimer* secondSocketTimer() const { return m_secondSocketTimer; }
    QTimer* lostCheckTimer() const { return m_lostTimer; }
    QTimer* failedCheckTimer() const { return m_failedTimer; }
    QTimer* retryTimer() const { return m_retryTimer; }
    int refusedConnections() const { return m_refused; }
    int foreignMessages() const { return m_foreign; }

signals:
    void connectionSuccess();
    void connectionFailed();
    void connectionLost();
    void netmsg(ObjMsg* msg);
    void havePorts();
    void streamEmpty(quint16 messageClass);
    void haveUDP(bool on);

public slots:
    void lookupComplete(quint32 address);
    void onNetworkMessage(ObjMsg* msg);
    void startClientSocket();
    void startClientSocket2();
    void onNewClient();
    void onUdpReady(VUdpSocket* socket);
    void onUdpLost(VUdpSocket* socket);
    void onUdpTooFast() { }
    void onTcpConnected(VTcpSocket* socket);
    void onTcpLost(VTcpSocket* socket);
    void onTcpFailed(VTcpSocket* socket);
    void checkLostStatus();
    void checkFailedStatus();
    void onStreamTimer();
    void onStunTimer();
    void onUDPoneTimer();
    void onUDPtwoTimer();

private:
    void beginStun();
    void haveStunPorts();
    VUdpSocket* makeUdp(quint16 localPort, const QByteArray& key);
    void dropUdp(VUdpSocket*& socket);
    void dropTcp(VTcpSocket*& socket);
    void sendStun(VUdpSocket* socket);
    void ping(VUdpSocket* socket, quint32 address, quint16 port);
    // A ping answer that arrived on the socket.
    bool udpAlive(VUdpSocket* socket);
    bool fromBuddy(quint32 address) const;
    void startSingleShot(QTimer* timer, int ms);
    QTimer* makeTimer(int ms, bool singleShot, void (VP2P::*slot)());

    VEngine* m_engine;
    quint64 m_userId = 0;
    quint64 m_roomId = 0;
    Guid m_sessionGuid;
    QByteArray m_roomKey;
    quint32 m_localIPv4 = 0;
    quint32 m_preferredIPv4 = 0;
    quint32 m_addressInUse = 0;
    bool m_viaProxy = false;
    quint16 m_udpPort = 0;
    QString m_stunHost;
    quint32 m_stunAddress = 0;
    bool m_stunResolved = false;
    int64_t m_stunStartMs = 0;
    int m_stunRound = 0;
    PeerLinkPorts m_ports;
    PeerLinkBuddy m_buddy;
    VUdpSocket* m_udp1 = nullptr;
    VUdpSocket* m_udp2 = nullptr;
    // The socket whose datagram the streamer is reading, while it does.
    QPointer<VUdpSocket> m_receivingUdp;
    VTcpSocket* m_pendingTcp = nullptr;
    VTcpSocket* m_tcpClient = nullptr;
    VTcpSocket* m_tcpServer = nullptr;
    P2PTcpServer* m_listener = nullptr;
    bool m_active = false;
    bool m_connected = false;
    bool m_lostCheckPending = false;
    QTimer* m_streamTimer = nullptr;
    QTimer* m_stunTimer = nullptr;
    QTimer* m_ping1Timer = nullptr;
    QTimer* m_ping2Timer = nullptr;
    QTimer* m_failTimer = nullptr;
    // The link's single-shot steps, as timers of their own so that they can be driven and cancelled.
    QTimer* m_secondSocketTimer = nullptr;
    QTimer* m_lostTimer = nullptr;
    QTimer* m_failedTimer = nullptr;
    QTimer* m_retryTimer = nullptr;
    int m_refused = 0;
    int m_foreign = 0;
    P2PStreamer m_streamer;
};
