#include "engine/roomClient.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/tsanAnnotations.h"
#include "base/vutil.h"
#include "engine/mediaSockets.h"
#include "engine/udpSocketRunner.h"
#include "media/videoFrameMsg.h"
#include "protocol/opcodes.h"
#include "store/mediaStats.h"
#include "store/streamFrame.h"

#include <QMetaMethod>
#include <QThread>

namespace {

// The round trip of an answer that carries the send time of its ping (ms since 1970); -1 when the time
// is 0, in the future, or older than the counted range.
int64_t roundTripOf(uint64_t sentMs, int64_t nowMs)
{
    // Compared unsigned: a time past the signed range is in the future too, not a huge trip.
    if (sentMs == 0 || nowMs < 0 || sentMs > uint64_t(nowMs))
        return -1;
    const int64_t trip = int64_t(uint64_t(nowMs) - sentMs);
    return trip > kMaxRoundTripMs ? -1 : trip;
}

} // namespace

RoomClient::RoomClient(RoomLinkHost* host, const QString& sessionString, quint64 userId, LinkTrafficStats* stats,
    const StreamSettings& streamSettings)
    : m_host(host)
    , m_sessionString(sessionString)
    , m_streamer(this, streamSettings)
    , m_userId(userId)
    , m_stats(stats)
{
    setObjectName(QStringLiteral("RoomClient"));
    QueuedMsg::registerType();
    m_udpTimer.setInterval(kUdpWatchIntervalMs);
    m_pingTimer.setInterval(kRoomPingIntervalMs);
    m_streamTimer.setInterval(kStreamPumpIntervalMs);
    connect(&m_pingTimer, &QTimer::timeout, this, &RoomClient::onPingTimer);
    connect(&m_udpTimer, &QTimer::timeout, this, &RoomClient::onUDPtimer);
    connect(&m_streamTimer, &QTimer::timeout, this, &RoomClient::onStreamTimer);
}

RoomClient::~RoomClient()
{
    if (m_udpStarted) {
        m_udpStarted = false;
        emit closeUdpConnection();
    }
    m_udpTimer.stop();
    m_pingTimer.stop();
    m_streamTimer.stop();
    VLOG << "RoomId: " << m_roomId;
    closeTcpSocket(m_tcpCipherSocket);
    closeTcpSocket(m_vasSocket);
    // The runner's thread ends once the runner has closed; nothing of it may outlive the link unseen.
    if (m_udpThread && !deleteUdpRunner(kUdpRunnerStopWaitMs)) {
        VLOG << "Room(id=" << m_roomId << ") UDP runner did not end in time";
        // Left to end on its own: the runner goes in its thread as that ends, the thread after it.
        connect(m_udpThread, &QThread::finished, m_udpRunner, &QObject::deleteLater, Qt::DirectConnection);
        connect(m_udpThread, &QThread::finished, m_udpThread, &QObject::deleteLater);
    }
}

bool RoomClient::deleteUdpRunner(unsigned long ms)
{
    if (!m_udpThread)
        return true;
    if (!m_udpThread->wait(ms))
        return false;
    // The end of the runner's thread, seen through Qt's wait (UdpRunnerThread::run).
    tsanTakeOver(m_udpThread);
    delete m_udpRunner;
    m_udpRunner = nullptr;
    delete m_udpThread;
    m_udpThread = nullptr;
    return true;
}

void RoomClient::onUdpThreadFinished()
{
    // Sent as the thread ends: the wait is at most the thread's last steps.
    if (!deleteUdpRunner(kUdpRunnerStopWaitMs))
        VLOG << "Room(id=" << m_roomId << ") UDP runner did not end in time";
}

void RoomClient::closeTcpSocket(VTcpSocket*& socket)
{
    if (!socket)
        return;
    VTcpSocket* s = socket;
    socket = nullptr;
    // Its loss must not come back here while it is being stopped.
    s->disconnect(this);
    s->stop();
    s->deleteLater();
}

void RoomClient::setRoomKey(const QByteArray& key)
{
    m_roomKey = key;
    if (!m_udpStarted)
        return;
    m_udpTried = true;
    emit closeUdpConnection();
    m_udpStarted = false;
    m_udpValid = false;
    m_haveUdp = false;
    m_udpTimer.stop();
    emit haveUDP(false);
}

// ---------------------------------------------------------------- TLS link and delivery

void RoomClient::onServerMessage(ObjMsg* msg)
{
    m_streamer.onMessage(msg);
    msg->release();
    updateStreamTimer();
}

void RoomClient::onServerConnected()
{
    // An admission of SSL strategy 0 asks for plain TCP, and gets it: the enter request with the session
    // text, the chat and every room message on this link can then be read on the way.
    if (const VSslSocket* link = winner(); link && link->sslStrategy() == kSslNone)
        VLOG << "Warning: the room link to " << link->host() << ":" << uint32_t(link->targetPort())
             << " is plain TCP, as the room server asks (SSL strategy 0): the session text and the chat travel "
                "unenciphered";
    m_streamLinkUp = true;
    updateStreamTimer();
    emit connectedToES();
}

void RoomClient::onServerLost()
{
    m_streamLinkUp = false;
    m_streamTimer.stop();
    m_streamer.clear();
    emit lostroom();
}

void RoomClient::onServerFailed()
{
    m_streamer.clear();
    emit failedroom();
}

void RoomClient::onConnectionReport(const QList<ConnectionResult>& results)
{
    if (m_host)
        m_host->onRoomConnectionReport(results);
}

void RoomClient::streamQueueDrained(quint16 messageClass)
{
    emit streamEmpty(messageClass);
}

void RoomClient::deliver(ObjMsg* msg)
{
    switch (msg->opcode()) {
    case OP_ENTER_ROOM:
        m_pingTimer.start();
        break;
    case kOpRoomProxyPingAnswer:
        reportRoomPing(msg, true);
        return;
    case kOpRoomServerPingAnswer:
        reportRoomPing(msg, false);
        return;
    default:
        break;
    }
    // The receiver's reference; nobody listening keeps nothing.
    if (!isSignalConnected(QMetaMethod::fromSignal(&RoomClient::netmsg)))
        return;
    msg->addRef();
    emit netmsg(msg);
}

void RoomClient::reportRoomPing(ObjMsg* msg, bool fromProxy)
{
    msg->rewindPayload();
    uint64_t sent = 0;
    msg->readU64(sent);
    const int64_t trip = roundTripOf(sent, currentTimeMillis());
    if (trip < 0 || !m_host)
        return;
    if (fromProxy)
        m_host->onRoomProxyRoundTrip(quint32(trip));
    else
        m_host->onRoomServerRoundTrip(quint32(trip));
}

void RoomClient::onPingTimer()
{
    auto* ping = new ObjMsg(kOpRoomPing);
    ping->writeU64(uint64_t(currentTimeMillis()));
    const QByteArray filler(kRoomPingFillerBytes, '\0');
    ping->writeBytes(filler.constData(), int32_t(filler.size()));
    send(ping);
}

void RoomClient::onStreamTimer()
{
    m_streamer.pump();
    updateStreamTimer();
}

// Never restarted while it runs: a busy link keeps the timer's pace.
void RoomClient::updateStreamTimer()
{
    if (!m_streamLinkUp || !m_streamer.hasWork())
        m_streamTimer.stop();
    else if (!m_streamTimer.isActive())
        m_streamTimer.start();
}

// ---------------------------------------------------------------- sending

void RoomClient::sendToRoom(ObjMsg* msg)
{
    if (!msg)
        return;
    const uint16_t opcode = msg->opcode();
    if (opcode == OP_MOUSE_INPUT || opcode == OP_LASER_INPUT) {
        sendDirect(msg, false);
        return;
    }
    m_streamer.queueMessage(msg, opcode, m_roomId);
    updateStreamTimer();
}

void RoomClient::sendDirect(ObjMsg* msg, bool forceTls)
{
    if (!msg)
        return;
    if (m_udpStarted && m_udpValid && !forceTls)
        sendOnUdp(msg);
    else
        send(msg);
}

void RoomClient::sendOnUdp(ObjMsg* msg)
{
    if (!msg)
        return;
    if (!m_udpStarted) {
        msg->release();
        return;
    }
    if (m_stats)
        m_stats->counters[LinkTrafficStats::kUdpBytesSent] += uint32_t(msg->end() + kUdpPrefixBytes);
    emit sendUdpMessage(QueuedMsg(msg));
}

int RoomClient::sendVideoFrame(const StreamFrame& frame, bool alternateOpcode)
{
    ObjMsg* msg = nullptr;
    if (frame.m_codecType == MediaCodecH264 || frame.m_codecType == MediaCodecH265)
        msg = buildVideoStreamMsg(frame, m_userId, m_roomId);
    else
        msg = buildStreamFrameMsg(frame, m_userId, m_roomId, alternateOpcode ? kStreamFrameAltOpcode : OP_STREAM_FRAME);
    if (!msg)
        return 0;
    const int bytes = msg->end();
    sendToRoom(msg);
    return bytes;
}

bool RoomClient::isVideoQueueEmpty(quint16 /*streamId*/) const
{
    return m_streamer.isQueueEmpty(StreamVideo);
}

int RoomClient::queuedVideoFrames(quint16 /*streamId*/) const
{
    return 0;
}

// ---------------------------------------------------------------- UDP link

void RoomClient::startUDP()
{
    if (!gAllowUDP.load(std::memory_order_relaxed) || m_udpTried || shuttingDown())
        return;
    const quint32 local = localIPv4Address();
    if (local == 0)
        return;
    m_udpTried = true;
    if (m_udpPort == 0)
        return;
    auto* thread = new UdpRunnerThread();
    thread->setObjectName(QStringLiteral("UdpSocketRunner"));
    auto* runner
        = new UdpSocketRunner(m_roomId, m_userId, serverAddress(), m_udpPort, QHostAddress(local), 0, m_roomKey);
    runner->moveToThread(thread);
    connect(thread, &QThread::started, runner, &UdpSocketRunner::makeConnection);
    connect(this, &RoomClient::closeUdpConnection, runner, &UdpSocketRunner::close);
    connect(this, &RoomClient::setIsUdpLinkValid, runner, &UdpSocketRunner::setIsUdpLinkValid);
    connect(this, &RoomClient::sendUdpMessage, runner, &UdpSocketRunner::sendUDPmessage);
    connect(runner, &UdpSocketRunner::lost, this, &RoomClient::onUdpLost);
    connect(runner, &UdpSocketRunner::ready, this, &RoomClient::onUdpReady);
    connect(runner, &UdpSocketRunner::received, this, &RoomClient::onUdpReceived);
    connect(runner, &UdpSocketRunner::msgHandled, this, &RoomClient::onUdpMsgHandled);
    connect(runner, &UdpSocketRunner::finished, thread, &QThread::quit, Qt::DirectConnection);
    connect(thread, &QThread::finished, this, &RoomClient::onUdpThreadFinished, Qt::QueuedConnection);
    m_udpThread = thread;
    m_udpRunner = runner;
    thread->start(QThread::InheritPriority);
    m_udpStarted = true;
    m_lastUdpReceiveMs = timerNowMs();
}

void RoomClient::onUdpReady()
{
    if (!m_udpStarted)
        return;
    m_udpTimer.stop();
    sendOnUdp(new ObjMsg(OP_PING));
    m_udpTimer.start();
    m_udpTickMs = timerNowMs();
}

void RoomClient::onUdpReceived(const QueuedMsg& queued)
{
    if (ObjMsg* msg = queued.takeRef())
        onUdpNetworkMessage(msg);
}

void RoomClient::onUdpNetworkMessage(ObjMsg* msg)
{
    if (!msg)
        return;
    m_lastUdpReceiveMs = timerNowMs();
    if (m_stats)
        m_stats->counters[LinkTrafficStats::kUdpBytesReceived] += uint32_t(msg->end());
    msg->rewindPayload();
    if (msg->opcode() == OP_PING) {
        uint64_t sent = 0;
        msg->readU64(sent);
        auto* answer = new ObjMsg(OP_PING_RESPONSE);
        if (sent != 0)
            answer->writeU64(sent);
        sendOnUdp(answer);
        msg->release();
        return;
    }
    if (msg->opcode() == OP_PING_RESPONSE) {
        uint64_t sent = 0;
        msg->readU64(sent);
        const int64_t now = currentTimeMillis();
        if (sent != 0 && int64_t(sent) < now) {
            const int64_t trip = now - int64_t(sent);
            if (trip > kMaxRoundTripMs)
                VLOG << "OP_PING_RESPONSE had start time of " << sent << " now its " << now
                     << ".  Ignoring round trip time of " << trip << " for Room(id=" << m_roomId << ")";
            else if (trip != 0 && m_stats)
                m_stats->addRoundTrip(uint32_t(trip));
        }
        if (m_udpStarted) {
            emit setIsUdpLinkValid(true);
            m_udpValid = true;
            if (!m_haveUdp)
                VLOG << "Room UDP Success - roomId [" << m_roomId << "] UDP Port [" << uint32_t(m_udpPort) << "]";
            m_haveUdp = true;
            emit haveUDP(true);
        }
        msg->release();
        return;
    }
    onServerMessage(msg);
}

void RoomClient::onUdpMsgHandled()
{
    m_lastUdpReceiveMs = timerNowMs();
}

void RoomClient::onUDPtimer()
{
    if (!m_udpStarted)
        return;
    const int64_t now = timerNowMs();
    const int64_t sinceTick = now - m_udpTickMs;
    if (sinceTick > kUdpBehindMs)
        vlogPrintf("The Roomclient for Room(id=%llu) is running behind by %d ms",
            static_cast<unsigned long long>(m_roomId), int(sinceTick - kUdpWatchIntervalMs));
    m_udpTickMs = now;
    const int64_t silent = now - m_lastUdpReceiveMs;
    if (silent > kUdpGiveUpMs) {
        giveUpUdp();
        return;
    }
    if (silent > kUdpPingAfterMs) {
        auto* ping = new ObjMsg(OP_PING);
        ping->writeU64(uint64_t(currentTimeMillis()));
        sendOnUdp(ping);
    }
}

void RoomClient::giveUpUdp()
{
    VLOG << "Warning: RoomClient for Room(id=" << m_roomId
         << ") - giving up on UDP.  Not getting any ping response. Elapsed=" << (timerNowMs() - m_lastUdpReceiveMs);
    endUdp();
}

void RoomClient::onUdpLost()
{
    // A close this link asked for reports its loss too; only a loss of a running link matters here.
    if (!m_udpStarted)
        return;
    VLOG << "Room(id=" << m_roomId << ") UDP socket lost; audio and input go on TLS";
    endUdp();
}

void RoomClient::endUdp()
{
    m_udpPort = 0;
    m_udpTried = true;
    emit setIsUdpLinkValid(false);
    m_udpValid = false;
    m_haveUdp = false;
    emit haveUDP(false);
    send(new ObjMsg(OP_CANT_HEAR_UDP));
    if (m_udpStarted) {
        m_udpStarted = false;
        emit closeUdpConnection();
    }
    m_udpTimer.stop();
}

// ---------------------------------------------------------------- TCP cipher socket

void RoomClient::startTCP()
{
    VLOG << "Start TCP Cipher socket";
    if (m_tcpCipherSocket)
        return;
    const QHostAddress proxy = serverAddress();
    if (proxy.isNull())
        return;
    m_tcpCipherSocket = new VTcpSocket(static_cast<QObject*>(this));
    connect(m_tcpCipherSocket, &VTcpSocket::ready, this, &RoomClient::onTcpCipherSocketReady);
    connect(m_tcpCipherSocket, &VTcpSocket::netmsg, this, &RoomClient::onTcpCipherMsg);
    connect(m_tcpCipherSocket, &VTcpSocket::lost, this, &RoomClient::onLostTcpCipherConx);
    connect(m_tcpCipherSocket, &VTcpSocket::failed, this, &RoomClient::onFailedTcpCipherConnection);
    m_tcpCipherSocket->connectTo(proxy, kTcpCipherPort, QByteArray());
}

void RoomClient::onTcpCipherSocketReady(VTcpSocket* /*socket*/)
{
    VLOG << "TCP Cipher Connected";
    if (!m_tcpCipherSocket)
        return;
    VLOG << "send special TCP Cipher ping";
    // The proxy reads the first message before it knows which room's key to use.
    auto* ping = new ObjMsg(OP_PING);
    ping->writeU64(m_roomId);
    ping->writeU64(m_userId);
    ping->writeString(m_sessionString);
    m_tcpCipherSocket->sendMsg(ping);
    m_tcpCipherSocket->addKey(m_roomKey);
}

void RoomClient::acknowledgeFrame(ObjMsg* msg, bool versioned)
{
    msg->rewindPayload();
    uint8_t version = 0;
    if (versioned)
        msg->readU8(version);
    uint64_t sender = 0;
    uint16_t streamId = 0;
    msg->readU64(sender);
    msg->readU16(streamId);
    auto* ack = new ObjMsg(kOpFrameAck);
    ack->writeU64(sender);
    ack->writeU16(streamId);
    m_tcpCipherSocket->sendMsg(ack);
    msg->rewindPayload();
}

void RoomClient::onTcpCipherMsg(ObjMsg* msg)
{
    switch (msg->opcode()) {
    case OP_PING:
    case OP_IS_VALID_LINK:
        msg->release();
        return;
    case OP_STREAM_FRAME:
        if (m_tcpCipherSocket)
            acknowledgeFrame(msg, false);
        break;
    case OP_VIDEO_STREAM:
    case kOpVideoStreamAlt:
        if (m_tcpCipherSocket)
            acknowledgeFrame(msg, true);
        break;
    default:
        break;
    }
    onServerMessage(msg);
}

void RoomClient::onLostTcpCipherConx(VTcpSocket* /*socket*/)
{
    VLOG << "Lost TCP Cipher Connection";
    closeTcpSocket(m_tcpCipherSocket);
}

void RoomClient::onFailedTcpCipherConnection(VTcpSocket* /*socket*/)
{
    VLOG << "TCP Cipher Socket Failed";
    closeTcpSocket(m_tcpCipherSocket);
}

// ---------------------------------------------------------------- video-analytics socket

void RoomClient::startVideoAnalytics()
{
    if (m_vasSocket)
        return;
    const QHostAddress address(gVideoAnalyticsServer);
    if (address.isNull() || gVideoAnalyticsServerPort == 0) {
        VLOG << "Video analytics server is not a numeric address and port: " << gVideoAnalyticsServer << ":"
             << uint32_t(gVideoAnalyticsServerPort);
        return;
    }
    m_vasSocket = new VTcpSocket(static_cast<QObject*>(this));
    connect(m_vasSocket, &VTcpSocket::ready, this, &RoomClient::onVASSocketReady);
    connect(m_vasSocket, &VTcpSocket::netmsg, this, &RoomClient::onVASMsg);
    connect(m_vasSocket, &VTcpSocket::lost, this, &RoomClient::onLostVASConx);
    connect(m_vasSocket, &VTcpSocket::failed, this, &RoomClient::onFailedVASConnection);
    m_vasSocket->connectTo(address, gVideoAnalyticsServerPort, QByteArray());
}

void RoomClient::onVASSocketReady(VTcpSocket* /*socket*/)
{
    VLOG << "VAS socket ready";
}

void RoomClient::onVASMsg(ObjMsg* msg)
{
    if (msg->opcode() == OP_VIDEO_ANALYSIS_DATA)
        send(msg);
    else
        msg->release();
}

void RoomClient::onLostVASConx(VTcpSocket* /*socket*/)
{
    VLOG << "Lost Room VAS Connection";
    closeTcpSocket(m_vasSocket);
}

void RoomClient::onFailedVASConnection(VTcpSocket* /*socket*/)
{
    VLOG << "Failed Room VAS Connection";
    closeTcpSocket(m_vasSocket);
}

// ---------------------------------------------------------------- test seams

bool RoomClient::fireUdpTimerForTest()
{
    if (!m_udpTimer.isActive())
        return false;
    onUDPtimer();
    return true;
}

bool RoomClient::firePingTimerForTest()
{
    if (!m_pingTimer.isActive())
        return false;
    onPingTimer();
    return true;
}

bool RoomClient::fireStreamTimerForTest()
{
    if (!m_streamTimer.isActive())
        return false;
    onStreamTimer();
    return true;
}
