// The peer link: address discovery through the room proxy, publication, pings and TCP both ways, and the
// carrying of media over the best path.
#include "engine/vP2P.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "engine/hostAddrs.h"
#include "engine/mediaSockets.h"
#include "engine/vEngine.h"
#include "engine/vSslSocket.h"
#include "media/videoFrameMsg.h"
#include "protocol/opcodes.h"
#include "store/streamFrame.h"

#include <QHostAddress>
#include <QThread>
#include <QTimer>

namespace {

QString ipText(quint32 address)
{
    return QHostAddress(address).toString();
}

quint32 ipv4Of(const QHostAddress& address)
{
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    return ok ? v4 : 0;
}

} // namespace

// ---- Streamer ----

P2PStreamer::P2PStreamer(VP2P* owner, const StreamSettings& settings)
    : MessageStreamer(settings)
    , m_owner(owner)
{
}

void P2PStreamer::transmit(ObjMsg* msg)
{
    m_owner->sendOnLink(msg);
}

void P2PStreamer::deliver(ObjMsg* msg)
{
    m_owner->onStreamMessage(msg);
}

void P2PStreamer::onStreamEmpty(uint16_t messageClass)
{
    m_owner->emitStreamEmpty(messageClass);
}

// ---- Life ----

VP2P::VP2P(VEngine* engine)
    : m_engine(engine)
    , m_streamer(this)
{
    if (engine)
        m_roomId = engine->roomId();
}

VP2P::~VP2P()
{
    for (VUdpSocket* s : { m_udp1, m_udp2 })
        if (s)
            s->stop();
    for (VTcpSocket* s : { m_pendingTcp, m_tcpClient, m_tcpServer })
        if (s) {
            s->stop();
            delete s;
        }
    if (m_listener) {
        m_listener->close();
        delete m_listener;
    }
    for (QTimer* t : { m_streamTimer, m_stunTimer, m_ping1Timer, m_ping2Timer, m_failTimer, m_secondSocketTimer,
             m_lostTimer, m_failedTimer, m_retryTimer })
        if (t) {
            t->stop();
            delete t;
        }
    m_streamer.clear();
}

QTimer* VP2P::makeTimer(int ms, bool singleShot, void (VP2P::*slot)())
{
    auto* timer = new QTimer();
    timer->setInterval(ms);
    timer->setSingleShot(singleShot);
    connect(timer, &QTimer::timeout, this, slot);
    return timer;
}

void VP2P::start()
{
    if (m_failTimer)
        return;
    m_failTimer = makeTimer(kPeerFailCheckMs, false, &VP2P::checkFailedStatus);
    m_streamTimer = makeTimer(kPeerStreamTimerMs, false, &VP2P::onStreamTimer);
    m_ping1Timer = makeTimer(kPeerPingMs, false, &VP2P::onUDPoneTimer);
    m_ping2Timer = makeTimer(kPeerPingMs, false, &VP2P::onUDPtwoTimer);
    m_secondSocketTimer = makeTimer(kPeerSecondSocketDelayMs, true, &VP2P::startClientSocket2);
    m_lostTimer = makeTimer(kPeerLossCheckMs, true, &VP2P::checkLostStatus);
    m_failedTimer = makeTimer(kPeerLossCheckMs, true, &VP2P::checkFailedStatus);
    m_retryTimer = makeTimer(kPeerRetryMs, true, &VP2P::startClientSocket);
}

void VP2P::setStunHost(const QString& host, quint64 roomId)
{
    m_stunHost = host;
    m_roomId = roomId;
    m_stunResolved = false;
    m_stunAddress = 0;
}

void VP2P::startSingleShot(QTimer* timer, int ms)
{
    if (timer)
        timer->start(ms);
}

// ---- Discovery ----

void VP2P::startServer(quint64 ownUserId, const Guid& sessionGuid, quint32 localIPv4, quint32 preferredIPv4,
    bool viaProxy, quint16 udpPort)
{
    stop();
    m_userId = ownUserId;
    m_sessionGuid = sessionGuid;
    m_localIPv4 = localIPv4;
    m_preferredIPv4 = preferredIPv4;
    if (m_preferredIPv4 == 0)
        m_preferredIPv4 = m_localIPv4;
    if (m_localIPv4 == 0)
        m_localIPv4 = m_preferredIPv4;
    m_viaProxy = viaProxy;
    m_udpPort = udpPort;
    m_addressInUse = 0;
    m_stunRound = 0;
    if (m_engine) {
        m_roomId = m_engine->roomId();
        m_stunHost = m_engine->stunHost();
    }
    beginStun();
}

void VP2P::lookupComplete(quint32 address)
{
    m_stunAddress = address;
    beginStun();
}

VUdpSocket* VP2P::makeUdp(quint16 localPort, const QByteArray& key)
{
    auto* socket = new VUdpSocket(this);
    connect(socket, &VUdpSocket::ready, this, &VP2P::onUdpReady);
    connect(socket, &VUdpSocket::netmsg, this, &VP2P::onNetworkMessage);
    connect(socket, &VUdpSocket::lost, this, &VP2P::onUdpLost);
    connect(socket, &VUdpSocket::toofast, this, &VP2P::onUdpTooFast);
    socket->makeConnection(QHostAddress(QHostAddress::AnyIPv4), localPort, key);
    return socket;
}

void VP2P::dropUdp(VUdpSocket*& socket)
{
    if (!socket)
        return;
    VUdpSocket* s = socket;
    socket = nullptr;
    s->disconnect(this);
    s->stop();
    s->deleteLater();
}

void VP2P::dropTcp(VTcpSocket*& socket)
{
    if (!socket)
        return;
    VTcpSocket* s = socket;
    socket = nullptr;
    s->disconnect(this);
    s->stop();
    s->deleteLater();
}

void VP2P::beginStun()
{
    if (!m_stunResolved) {
        m_stunResolved = true;
        // A numeric host (or none) needs no look-up thread.
        const QHostAddress numeric(m_stunHost);
        if (m_stunHost.isEmpty() || numeric.protocol() == QAbstractSocket::IPv4Protocol) {
            m_stunAddress = ipv4Of(numeric);
            beginStun();
            return;
        }
        VLOG << "P2P Look up stun DNS addr";
        WorkerDNS_lookup::start(m_stunHost, this, [this](quint32 address) { lookupComplete(address); });
        return;
    }
    VLOG << "P2P beginStun";
    ++m_stunRound;
    m_ports.mappedPort1 = 0;
    m_ports.mappedPort2 = 0;
    if (!m_stunTimer)
        m_stunTimer = makeTimer(kStunTimerMs, false, &VP2P::onStunTimer);
    if (m_udp1 || m_udp2) {
        m_lostCheckPending = true; // their closing is no loss
        dropUdp(m_udp1);
        dropUdp(m_udp2);
    }
    if (m_addressInUse == 0)
        m_addressInUse = m_preferredIPv4;
    if (m_addressInUse == 0) {
        if (m_localIPv4 != 0) {
            VLOG << "P2P Failed using private IP, switching to localIP";
            m_addressInUse = m_localIPv4;
            beginStun();
            return;
        }
        m_stunStartMs = timerNowMs();
        m_stunTimer->start(kStunTimerMs);
        return;
    }
    const QHostAddress stun(m_stunAddress);
    m_udp1 = makeUdp(m_udpPort, QByteArray());
    m_udp1->setPeer(stun, kStunPort);
    m_udp2 = makeUdp(0, QByteArray());
    m_udp2->setPeer(stun, kStunPort);
    m_stunStartMs = timerNowMs();
    m_stunTimer->start(kStunTimerMs);
    onStunTimer();
}

void VP2P::sendStun(VUdpSocket* socket)
{
    if (!socket || socket->socketDescriptor() <= 0)
        return;
    auto* msg = new ObjMsg(OP_P2P_STUN);
    msg->writeU64(m_userId);
    msg->writeU64(m_roomId);
    msg->writeGuid(m_sessionGuid);
    msg->writeIPv4(m_addressInUse);
    msg->writeUShort(socket->boundPort());
    socket->sendMsg(msg);
}

void VP2P::onStunTimer()
{
    if (!m_stunTimer)
        return;
    const int64_t window = m_viaProxy ? kStunWindowViaProxyMs : kStunWindowMs;
    const int64_t elapsed = timerNowMs() - m_stunStartMs;
    if (elapsed <= window) {
        sendStun(m_udp1);
        sendStun(m_udp2);
        return;
    }
    if (m_addressInUse != m_localIPv4 && m_stunRound < kMaxStunRounds) {
        VLOG << "STUN failed while using private IP, switching to localIP";
        m_addressInUse = m_localIPv4;
        m_stunTimer->stop();
        beginStun();
        return;
    }
    if (m_addressInUse != m_localIPv4)
        VLOG << "P2P discovery rounds exhausted after " << m_stunRound << " rounds";
    if (m_ports.mappedPort1 == 0 && m_udp1) {
        m_ports.mappedPort1 = m_udp1->boundPort();
        VLOG << "UDP1 STUN FAILED defaulting to " << ipText(m_addressInUse) << " : " << m_ports.mappedPort1;
    }
    if (m_ports.mappedPort2 == 0 && m_udp2) {
        m_ports.mappedPort2 = m_udp2->boundPort();
        VLOG << "UDP2 STUN FAILED defaulting to " << ipText(m_addressInUse) << " : " << m_ports.mappedPort2;
    }
    haveStunPorts();
}

void VP2P::onStunResponse(quint32 probeIPv4, quint16 probePort, quint32 mappedIPv4, quint16 mappedPort)
{
    const char* names[2][2]
        = { { "UDP1 STUN Sent     ", "UDP1 STUN Recorded " }, { "UDP2 STUN Sent     ", "UDP2 STUN Recorded " } };
    VUdpSocket* sockets[2] = { m_udp1, m_udp2 };
    quint16* mapped[2] = { &m_ports.mappedPort1, &m_ports.mappedPort2 };
    for (int i = 0; i < 2; ++i) {
        if (!sockets[i] || sockets[i]->boundPort() != probePort)
            continue;
        m_addressInUse = mappedIPv4;
        *mapped[i] = mappedPort;
        VLOG << names[i][0] << ipText(probeIPv4) << " : " << probePort;
        VLOG << names[i][1] << ipText(mappedIPv4) << " : " << mappedPort;
        break;
    }
    if (m_ports.mappedPort1 != 0 && m_ports.mappedPort2 != 0)
        haveStunPorts();
}

void VP2P::haveStunPorts()
{
    if (!m_stunTimer || !m_stunTimer->isActive())
        return;
    m_stunTimer->stop();
    VLOG << "P2P haveStunPorts";
    m_ports.mappedIPv4 = m_addressInUse;
    VUdpSocket* sockets[2] = { m_udp1, m_udp2 };
    quint16* local[2] = { &m_ports.localPort1, &m_ports.localPort2 };
    for (int i = 0; i < 2; ++i) {
        if (!sockets[i])
            continue;
        *local[i] = sockets[i]->boundPort();
        sockets[i]->addKey(m_roomKey);
        sockets[i]->setPeer(QHostAddress(), 0);
    }
    if (m_listener) {
        m_listener->close();
        delete m_listener;
        m_listener = nullptr;
    }
    m_ports.tcpPort = 0;
    if (m_localIPv4 == 0)
        return;
    m_listener = new P2PTcpServer();
    if (!m_listener->listen(QHostAddress(m_localIPv4), 0)) {
        VLOG << m_listener->errorString();
        m_listener->close();
        delete m_listener;
        m_listener = nullptr;
        return;
    }
    m_ports.tcpPort = m_listener->serverPort();
    VLOG << "TCP server Listening On: " << ipText(m_localIPv4) << ":" << m_ports.tcpPort;
    connect(m_listener, &QTcpServer::newConnection, this, &VP2P::onNewClient);
    emit havePorts();
}

// ---- Connecting ----

void VP2P::acceptInvite(quint64 ownUserId, const PeerLinkBuddy& buddy)
{
    m_active = true;
    m_userId = ownUserId;
    m_buddy = buddy;
    VLOG << (buddy.viaProxy ? "buddy Used a Proxy [ YES ]" : "buddy Used a Proxy [ NO ]");
    VLOG << "buddy Local IP " << ipText(buddy.localIPv4);
    VLOG << "buddy Local UDP Port 1 " << buddy.localPort1;
    VLOG << "buddy Local UDP Port 2 " << buddy.localPort2;
    VLOG << "buddy Stun IP " << ipText(buddy.mappedIPv4);
    VLOG << "buddy Stun Port 1 " << buddy.mappedPort1;
    VLOG << "buddy Stun Port 2 " << buddy.mappedPort2;
    VLOG << "buddy TCP Port " << buddy.tcpPort;
    m_streamer.clear();
    for (QTimer* t : { m_failTimer, m_ping1Timer, m_ping2Timer })
        if (t)
            t->stop();
    startClientSocket();
    startSingleShot(m_secondSocketTimer, kPeerSecondSocketDelayMs);
    if (m_failTimer)
        m_failTimer->start(kPeerFailCheckMs);
    // The streamer is pumped while the link is active (it is also pumped when a message is queued).
    if (m_streamTimer)
        m_streamTimer->start(kPeerStreamTimerMs);
}

void VP2P::startClientSocket()
{
    if (!m_active)
        return;
    if (m_buddy.localIPv4 == 0) {
        VLOG << "buddyLocalIp is bad(zero)";
        return;
    }
    VLOG << "P2P try to connect to buddy";
    if (!m_udp1) {
        VLOG << "P2P start UDP1";
        m_udp1 = makeUdp(m_ports.localPort1, m_roomKey);
    }
    VLOG << "UDP1 " << int(m_udp1->socketDescriptor()) << " Targeting buddies stun addr [" << ipText(m_buddy.mappedIPv4)
         << "]:[" << m_buddy.mappedPort1 << "]";
    if (m_buddy.mappedIPv4 != m_buddy.localIPv4 || m_buddy.mappedPort1 != m_buddy.localPort1)
        VLOG << "UDP1 " << int(m_udp1->socketDescriptor()) << " Targeting buddies local addr ["
             << ipText(m_buddy.localIPv4) << "]:[" << m_buddy.localPort1 << "]";
    if (m_ping1Timer)
        m_ping1Timer->start(kPeerPingMs);
    if (!m_tcpClient) {
        if (m_pendingTcp) {
            VTcpSocket* old = m_pendingTcp;
            m_pendingTcp = nullptr;
            old->disconnect(this);
            old->stop();
            old->deleteLater();
        }
        m_pendingTcp = new VTcpSocket(static_cast<QObject*>(nullptr));
        connect(m_pendingTcp, &VTcpSocket::ready, this, &VP2P::onTcpConnected);
        connect(m_pendingTcp, &VTcpSocket::netmsg, this, &VP2P::onNetworkMessage);
        connect(m_pendingTcp, &VTcpSocket::lost, this, &VP2P::onTcpLost);
        connect(m_pendingTcp, &VTcpSocket::failed, this, &VP2P::onTcpFailed);
        m_pendingTcp->connectTo(QHostAddress(m_buddy.localIPv4), m_buddy.tcpPort, m_roomKey);
    }
}

void VP2P::startClientSocket2()
{
    if ((m_buddy.localIPv4 == 0 && m_buddy.mappedIPv4 == 0) || (m_buddy.localPort2 == 0 && m_buddy.mappedPort2 == 0)) {
        if (m_ping2Timer)
            m_ping2Timer->stop();
        return;
    }
    if (!m_active)
        return;
    VLOG << "*** VP2P::startClientSocket2 - start second udp socket";
    if (!m_udp2)
        m_udp2 = makeUdp(m_ports.localPort2, m_roomKey);
    VLOG << "UDP2 " << int(m_udp2->socketDescriptor()) << " Targeting buddies stun addr [" << ipText(m_buddy.mappedIPv4)
         << "]:[" << m_buddy.mappedPort2 << "]";
    if (m_buddy.mappedIPv4 != m_buddy.localIPv4 || m_buddy.mappedPort2 != m_buddy.localPort2)
        VLOG << "UDP2 " << int(m_udp2->socketDescriptor()) << " Targeting buddies local addr ["
             << ipText(m_buddy.localIPv4) << "]:[" << m_buddy.localPort2 << "]";
    if (m_ping2Timer)
        m_ping2Timer->start(kPeerPingMs);
}

void VP2P::ping(VUdpSocket* socket, quint32 address, quint16 port)
{
    socket->setPeer(QHostAddress(address), port);
    auto* msg = new ObjMsg(OP_PING);
    msg->writeIPv4(address);
    msg->writeUShort(port);
    socket->sendMsg(msg);
}

void VP2P::onUDPoneTimer()
{
    if (!m_udp1)
        return;
    ping(m_udp1, m_buddy.mappedIPv4, m_buddy.mappedPort1);
    if ((m_buddy.mappedIPv4 != m_buddy.localIPv4 || m_buddy.mappedPort1 != m_buddy.localPort1)
        && m_udp1->state() == QAbstractSocket::BoundState)
        ping(m_udp1, m_buddy.localIPv4, m_buddy.localPort1);
}

void VP2P::onUDPtwoTimer()
{
    if (!m_udp2)
        return;
    ping(m_udp2, m_buddy.mappedIPv4, m_buddy.mappedPort2);
    if ((m_buddy.mappedIPv4 != m_buddy.localIPv4 || m_buddy.mappedPort2 != m_buddy.localPort2)
        && m_udp2->state() == QAbstractSocket::BoundState)
        ping(m_udp2, m_buddy.localIPv4, m_buddy.localPort2);
}

bool VP2P::fromBuddy(quint32 address) const
{
    return address != 0 && (address == m_buddy.localIPv4 || address == m_buddy.mappedIPv4);
}

void VP2P::onNetworkMessage(ObjMsg* msg)
{
    if (!msg)
        return;
    // The UDP sockets take only what comes from the address they point at or pinged; that must be the
    // buddy's once the link is active.
    auto* udp = qobject_cast<VUdpSocket*>(sender());
    if (udp && m_active && !fromBuddy(udp->senderIPv4())) {
        ++m_foreign;
        VLOG << "P2P dropped a datagram from " << ipText(udp->senderIPv4()) << ":" << udp->senderPort();
        msg->release();
        return;
    }
    // The streamer hands complete messages on at once; a ping answer among them learns where its
    // datagram came from.
    m_receivingUdp = udp;
    m_streamer.onMessage(msg);
    m_receivingUdp = nullptr;
    msg->release();
}

void VP2P::onStreamMessage(ObjMsg* msg)
{
    if (!msg)
        return;
    if (msg->opcode() != OP_PING_RESPONSE) {
        msg->addRef();
        emit netmsg(msg);
        return;
    }
    // The answer echoes the address it was sent to, which the sender writes as it likes: a path is taken
    // only from the datagram's own source, on the socket it reached, when that is one of the buddy's.
    VUdpSocket* from = m_receivingUdp;
    if (!from)
        return;
    const quint32 address = from->senderIPv4();
    const quint16 port = from->senderPort();
    struct Path {
        VUdpSocket* socket;
        QTimer* timer;
        quint16 local;
        quint16 mapped;
        const char* name;
    };
    const Path paths[2] = { { m_udp1, m_ping1Timer, m_buddy.localPort1, m_buddy.mappedPort1, "UDP1 " },
        { m_udp2, m_ping2Timer, m_buddy.localPort2, m_buddy.mappedPort2, "UDP2 " } };
    bool matched = false;
    for (const Path& p : paths) {
        if (p.socket != from || !fromBuddy(address) || port == 0 || (port != p.local && port != p.mapped))
            continue;
        VLOG << p.name << int(p.socket->socketDescriptor()) << " round trip complete. Connected " << ipText(address)
             << ":" << port;
        if (p.timer)
            p.timer->stop();
        p.socket->setPeer(QHostAddress(address), port);
        p.socket->setLinkValid(true);
        emit haveUDP(true);
        matched = true;
        break;
    }
    if (matched && !m_connected) {
        m_connected = true;
        emit connectionSuccess();
    }
}

void VP2P::onTcpConnected(VTcpSocket* socket)
{
    if (!socket)
        return;
    if (socket == m_pendingTcp)
        m_pendingTcp = nullptr;
    VLOG << "P2P - onTcpConnected";
    m_lostCheckPending = false;
    if (m_tcpClient && m_tcpClient != socket) {
        socket->disconnect(this);
        socket->stop();
        socket->deleteLater();
        return;
    }
    m_tcpClient = socket;
    if (!m_connected) {
        m_connected = true;
        emit connectionSuccess();
    }
}

void VP2P::onNewClient()
{
    if (!m_listener)
        return;
    while (QTcpSocket* accepted = m_listener->nextPendingConnection()) {
        const quint32 from = ipv4Of(accepted->peerAddress());
        // Only the buddy, only while the link is active, and never in place of a server link that is
        // still connected.
        const bool liveServer = m_tcpServer && m_tcpServer->carrier()
            && m_tcpServer->carrier()->state() == QAbstractSocket::ConnectedState;
        if (!m_active || !fromBuddy(from) || liveServer) {
            ++m_refused;
            VLOG << "P2P refused an incoming TCP connection from " << accepted->peerAddress().toString() << ":"
                 << accepted->peerPort();
            accepted->abort();
            accepted->deleteLater();
            continue;
        }
        VLOG << "Incoming TCP connection.  Buddy connected to my local TCP server";
        auto* socket = new VTcpSocket(accepted);
        socket->addKey(m_roomKey);
        connect(socket, &VTcpSocket::netmsg, this, &VP2P::onNetworkMessage);
        connect(socket, &VTcpSocket::lost, this, &VP2P::onTcpLost);
        connect(socket, &VTcpSocket::failed, this, &VP2P::onTcpFailed);
        if (!m_connected) {
            m_connected = true;
            m_streamer.clear();
            emit connectionSuccess();
        }
        dropTcp(m_tcpServer);
        m_tcpServer = socket;
    }
}

void VP2P::onUdpReady(VUdpSocket*)
{
    m_lostCheckPending = false;
}

// ---- Sending ----

void VP2P::sendDirect(ObjMsg* msg, bool secondCopy)
{
    if (!msg)
        return;
    if (!secondCopy) {
        if (m_udp1 && m_udp1->linkValid()) {
            m_udp1->sendMsg(msg);
            return;
        }
        if (m_udp2 && m_udp2->linkValid()) {
            m_udp2->sendMsg(msg);
            return;
        }
    }
    if (m_tcpClient)
        m_tcpClient->sendMsg(msg);
    else if (m_tcpServer)
        m_tcpServer->sendMsg(msg);
    else
        msg->release();
}

void VP2P::sendToPeer(ObjMsg* msg)
{
    if (!msg)
        return;
    m_streamer.queueMessage(msg, msg->opcode(), m_roomId);
}

void VP2P::sendOnLink(ObjMsg* msg)
{
    if (!msg)
        return;
    if (m_tcpClient && m_tcpClient->validated())
        m_tcpClient->sendMsg(msg);
    else if (m_tcpServer && m_tcpServer->validated())
        m_tcpServer->sendMsg(msg);
    else if (m_udp1 && m_udp1->linkValid())
        m_udp1->sendMsg(msg);
    else if (m_udp2 && m_udp2->linkValid())
        m_udp2->sendMsg(msg);
    else
        msg->release();
}

int VP2P::sendVideoFrame(const StreamFrame& frame)
{
    ObjMsg* msg = nullptr;
    if (frame.m_codecType == MediaCodecH264 || frame.m_codecType == MediaCodecH265)
        msg = buildVideoStreamMsg(frame, m_userId, m_roomId);
    else
        msg = buildStreamFrameMsg(frame, m_userId, m_roomId, OP_STREAM_FRAME);
    if (!msg)
        return 0;
    const int bytes = msg->end();
    sendToPeer(msg);
    return bytes;
}

bool VP2P::isVideoQueueEmpty(quint16) const
{
    return m_streamer.isQueueEmpty(StreamVideo);
}

void VP2P::onStreamTimer()
{
    m_streamer.pump();
}

// ---- Liveness ----

bool VP2P::udpAlive(VUdpSocket* socket)
{
    if (!socket || !socket->linkValid())
        return false;
    if (timerNowMs() - socket->lastReceiveMs() >= kPeerUdpSilentMs) {
        socket->setLinkValid(false);
        return false;
    }
    return true;
}

bool VP2P::isConnected()
{
    if (udpAlive(m_udp1) || udpAlive(m_udp2))
        return true;
    for (VTcpSocket* s : { m_tcpClient, m_tcpServer })
        if (s && s->carrier() && s->carrier()->state() == QAbstractSocket::ConnectedState)
            return true;
    return false;
}

bool VP2P::carriesAudio()
{
    m_connected = isConnected();
    return m_connected;
}

bool VP2P::carriesVideo() const
{
    for (VTcpSocket* s : { m_tcpClient, m_tcpServer })
        if (s && s->carrier() && s->carrier()->state() == QAbstractSocket::ConnectedState)
            return true;
    return false;
}

void VP2P::onUdpLost(VUdpSocket* socket)
{
    if (socket == m_udp1)
        m_udp1 = nullptr;
    else if (socket == m_udp2)
        m_udp2 = nullptr;
    if (!m_udp1 && !m_udp2)
        emit haveUDP(false);
    if (m_active && !isConnected() && !m_lostCheckPending) {
        m_lostCheckPending = true;
        m_connected = false;
        emit haveUDP(false);
        VLOG << "P2P onUdpLost";
        startSingleShot(m_lostTimer, kPeerLossCheckMs);
    }
    if (socket) {
        socket->disconnect(this);
        socket->deleteLater();
    }
}

void VP2P::onTcpLost(VTcpSocket* socket)
{
    if (socket == m_pendingTcp)
        m_pendingTcp = nullptr;
    VLOG << "onP2PTcpLost";
    if (socket && socket == m_tcpClient) {
        VLOG << "P2P - Lost TCP client";
        m_tcpClient = nullptr;
    }
    if (socket && socket == m_tcpServer) {
        VLOG << "P2P - Lost TCP Server";
        m_tcpServer = nullptr;
    }
    if (m_active && !isConnected() && !m_lostCheckPending) {
        m_lostCheckPending = true;
        m_connected = false;
        startSingleShot(m_lostTimer, kPeerLossCheckMs);
    }
    if (socket) {
        socket->disconnect(this);
        socket->stop();
        socket->deleteLater();
    }
}

void VP2P::onTcpFailed(VTcpSocket* socket)
{
    if (socket == m_pendingTcp)
        m_pendingTcp = nullptr;
    VLOG << "onP2PTcpFailed";
    if (socket && socket == m_tcpClient) {
        VLOG << "P2P TCP client failed";
        m_tcpClient = nullptr;
    }
    if (socket && socket == m_tcpServer) {
        VLOG << "P2P TCP server failed";
        m_tcpServer = nullptr;
    }
    if (m_active && !isConnected()) {
        m_connected = false;
        startSingleShot(m_failedTimer, kPeerLossCheckMs);
    }
    if (socket) {
        socket->disconnect(this);
        socket->deleteLater();
    }
}

void VP2P::checkLostStatus()
{
    m_lostCheckPending = false;
    if (!m_active || isConnected())
        return;
    m_connected = false;
    emit haveUDP(false);
    m_streamer.clear();
    startSingleShot(m_retryTimer, kPeerRetryMs);
    VLOG << "P2P::checkLostStatus - emit connectionLost";
    emit connectionLost();
}

void VP2P::checkFailedStatus()
{
    if (!m_active || isConnected())
        return;
    m_connected = false;
    m_streamer.clear();
    VLOG << "P2P checkFailedStatus - emit connectionFailed";
    emit connectionFailed();
}

// ---- Ending ----

void VP2P::stop()
{
    VLOG << "P2P stop";
    m_stunAddress = 0;
    m_stunResolved = false;
    m_active = false;
    m_lostCheckPending = false;
    m_buddy = PeerLinkBuddy();
    dropUdp(m_udp1);
    dropUdp(m_udp2);
    dropTcp(m_tcpClient);
    dropTcp(m_tcpServer);
    dropTcp(m_pendingTcp);
    if (m_listener) {
        m_listener->close();
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    emit haveUDP(false);
    for (QTimer* t : { m_failTimer, m_ping1Timer, m_ping2Timer, m_streamTimer, m_stunTimer, m_secondSocketTimer,
             m_lostTimer, m_failedTimer, m_retryTimer })
        if (t)
            t->stop();
    m_streamer.clear();
    m_connected = false;
}
