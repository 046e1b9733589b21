/*
 * Runs one room's network side on its own thread: messages posted to it drive the room link, the
 * peer link and the codecs, and what the links report goes back to the room session through
 * postToRoom. The thread creates the room client when it starts, and a connect message then gives
 * it the key, the room id and the stored connection list. Payloads travel as untyped pointers
 * whose type follows from the message code, so each code must be matched by the function that
 * frees it, freePayload towards the engine and freeRoomMsgPayload towards the room. Values that
 * other threads read or write are atomics or sit behind the connection and room locks. On the way
 * out, the links and codecs are torn down on the engine thread, and the destructor repeats the
 * steps for a thread that never ran its loop.
 */
#include "engine/vEngine.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/tsanAnnotations.h"
#include "base/vutil.h"
#include "engine/inputPlayer.h"
#include "engine/mediaSockets.h"
#include "engine/receiverRelay.h"
#include "engine/vP2P.h"
#include "media/codecThreads.h"
#include "media/telvarAudio.h"
#include "media/videoFrameMsg.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"
#include "store/streamFrame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <algorithm>

namespace {

// Null means the system time from currentTimeMillis; a test can put its own clock here.
std::atomic<int64_t (*)()> g_clock { nullptr };
// The last "newer version" line of the health answers, process-wide (0: none yet).
std::atomic<int64_t> g_lastHealthVersionLogMs { 0 };
constexpr int64_t kHealthVersionLogMs = 600000;
constexpr int64_t kStopSliceMs = 10;

int64_t nowMs()
{
    auto* clock = g_clock.load();
    return clock ? clock() : currentTimeMillis();
}

// The pointer must have been stored as a RefCounter*, since a void pointer keeps no type from
// which to adjust the address.
void releaseObject(void* object)
{
    if (object)
        static_cast<RefCounter*>(object)->release();
}

// What the relay drops when the engine has gone: the payloads of the engine's own codes.
void dropEngineMsg(VThreadMsg* msg)
{
    VEngine::freePayload(msg);
}

} // namespace

// The code alone tells how a payload is freed, so a new engine code that owns something needs its
// case here, or its payload leaks whenever the message is dropped. Handlers that take a payload
// over empty the message first, and this then finds null.
void VEngine::freePayload(VThreadMsg* msg)
{
    if (!msg)
        return;
    switch (msg->code()) {
    case kEngineMsgSendToServer:
    case kEngineMsgSend:
    case kEngineMsgVideoAnalytics:
        if (auto* obj = static_cast<ObjMsg*>(msg->object()))
            obj->release();
        break;
    case kEngineMsgShareFrame:
    case kEngineMsgCameraFrame:
    case kEngineMsgAudioThread:
        releaseObject(msg->object());
        break;
    // This code carries two references, the encoded frame as the object and the captured frame as
    // the extra.
    case kEngineMsgFrameEncoded:
        releaseObject(msg->object());
        releaseObject(msg->extra());
        break;
    case kEngineMsgAudioFrame:
        delete static_cast<EncodedAudioFrame*>(msg->object());
        break;
    case kEngineMsgAudioFrames:
        delete static_cast<EncodedAudioGroup*>(msg->object());
        break;
    case kEngineMsgLocalAudio:
        delete[] static_cast<uint8_t*>(msg->object());
        break;
    default:
        break;
    }
    // Cleared so that a second pass over the same message frees nothing twice.
    msg->setObject(nullptr);
    msg->setExtra(nullptr);
}

VEngine::VEngine(VMsgReceiver* roomReceiver)
    : VQthread(nullptr)
    , m_room(roomReceiver)
{
    // The engine holds its own reference on the room. Either stopAndWait or the destructor gives
    // it back, whichever comes first, and both then set the pointer to null.
    if (m_room)
        m_room->addRef();
    m_relay = new ReceiverRelay(this, dropEngineMsg);
    m_stats.reset();
    m_inputPlayer = new InputPlayer();
    // QThread emits started from the new thread, and a direct connection runs the slot there, so
    // the room client is created on the engine thread rather than on the one that made the engine.
    connect(this, &QThread::started, this, &VEngine::onThreadStarted, Qt::DirectConnection);
}

VEngine::~VEngine()
{
    // Whoever destroys the engine has seen its thread end (or it never ran), through Qt's wait, which
    // ThreadSanitizer cannot see; the base class's own mark comes only after this body.
    tsanTakeOver(static_cast<VThread*>(this));
    // Detached before the teardown, so nothing more is posted to the engine through the relay. The
    // relay is reference-counted and may outlive the engine in the hands of others; it then frees
    // what it is given through dropEngineMsg.
    m_relay->detach();
    m_relay->release();
    // Messages posted after the loop ended: their payloads are freed here.
    processMessages();
    // A thread stopped before its loop ran never cleaned up.
    delete m_peerLink;
    m_peerLink = nullptr;
    delete m_metricsTimer;
    m_metricsTimer = nullptr;
    deleteRoomClient();
    delete m_inputPlayer;
    m_inputPlayer = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_roomLock);
        if (m_room)
            m_room->release();
        m_room = nullptr;
    }
    if (m_audioThread)
        m_audioThread->release();
    qDeleteAll(m_pendingAudio);
    m_pendingAudio.clear();
    // A thread that never ran its loop still owns its codecs.
    stopCodecs();
    vlogPrintf("Room(id=%llu) User(id=%llu) totalBytesReceived=%u, totalAudioBytesRecieved=%u, "
               "totalVideoBytesRecieved=%u",
        static_cast<unsigned long long>(roomId()), static_cast<unsigned long long>(userId()),
        m_stats.totalBytesReceived.load(), m_stats.audioBytesReceived.load(), m_stats.videoBytesReceived.load());
}

VMsgReceiver* VEngine::relay() const
{
    return m_relay;
}

// Callable from any thread. Elsewhere than on the engine thread only the atomic is stored, and
// connectToRoom hands the id to the room client later.
void VEngine::setRoomId(quint64 id)
{
    m_roomId.store(id);
    // The link belongs to the engine thread: only there is it read here.
    if (QThread::currentThread() == this && m_roomClient)
        m_roomClient->setRoomId(id);
    if (QThread::currentThread() == this && m_peerLink)
        m_peerLink->setRoomId(id);
}

// Only stores the values; connectToRoom reads them when the connect message is handled, so they
// must be set before that message is posted.
void VEngine::setConnections(const QList<RoomConnectionInfo>& connections, uint8_t strategy, uint16_t delay)
{
    std::lock_guard<std::mutex> lock(m_connectionsLock);
    if (!m_connections.isSharedWith(connections))
        m_connections = connections;
    m_strategy = strategy;
    m_delay = delay;
}

QList<RoomConnectionInfo> VEngine::connections() const
{
    std::lock_guard<std::mutex> lock(m_connectionsLock);
    return m_connections;
}

uint8_t VEngine::sslStrategy() const
{
    std::lock_guard<std::mutex> lock(m_connectionsLock);
    return m_strategy;
}

uint16_t VEngine::probeDelay() const
{
    std::lock_guard<std::mutex> lock(m_connectionsLock);
    return m_delay;
}

void VEngine::setClockForTest(int64_t (*clock)())
{
    g_clock.store(clock);
}

void VEngine::resetHealthVersionLogForTest()
{
    g_lastHealthVersionLogMs.store(0);
}

// ---- Life ----

void VEngine::stop()
{
    stopAndWait(kEngineStopWaitMs);
}

// Waits in slices of at most 10 ms. With 25 ms the waits are about 10, 10 and then the remaining
// 5; with 0 there is a single call that does not wait. Returns whether the thread ended in that
// time.
bool VEngine::stopAndWait(int64_t ms)
{
    // A quit that comes while the thread is still entering its loop is lost: ask again every slice.
    QElapsedTimer elapsed;
    elapsed.start();
    bool ended = false;
    for (;;) {
        const int64_t left = ms - elapsed.elapsed();
        ended = waitForEnd(std::max<int64_t>(0, std::min<int64_t>(left, kStopSliceMs)));
        if (ended || left <= kStopSliceMs)
            break;
    }
    // The room is let go even if the thread has not ended. The lock keeps this apart from
    // postToRoom, which from then on finds null and frees what it was to post.
    std::lock_guard<std::mutex> lock(m_roomLock);
    if (m_room)
        m_room->release();
    m_room = nullptr;
    return ended;
}

void VEngine::onThreadStart()
{
    VQthread::onThreadStart();
}

void VEngine::onThreadStarted()
{
    // connectToRoom also calls this when no client exists, so an existing one is kept.
    if (m_roomClient)
        return;
    m_roomClient = new RoomClient(
        this, m_sessionString, m_userId.load(), &m_stats.links[EngineTrafficStats::kRoomLink], m_streamSettings);
    connect(m_roomClient, &RoomClient::connectedToES, this, &VEngine::onConnectedToES);
    connect(m_roomClient, &RoomClient::lostroom, this, &VEngine::onLostRoomClient);
    connect(m_roomClient, &RoomClient::failedroom, this, &VEngine::onFailedRoomClient);
    connect(m_roomClient, &RoomClient::netmsg, this, &VEngine::onNetworkMessage);
    connect(m_roomClient, &RoomClient::haveUDP, this, &VEngine::onHaveRoomUDP);
    connect(m_roomClient, &RoomClient::streamEmpty, this, &VEngine::onStreamEmpty);
}

void VEngine::deleteRoomClient()
{
    if (!m_roomClient)
        return;
    m_roomClient->stop(true);
    delete m_roomClient;
    m_roomClient = nullptr;
}

// Each pointer is set to null after its delete, so the destructor can go through the same steps
// again without harm.
void VEngine::cleanVThread()
{
    m_connected.store(false);
    if (m_metricsTimer) {
        m_metricsTimer->stop();
        delete m_metricsTimer;
        m_metricsTimer = nullptr;
    }
    if (m_peerLink) {
        m_peerLink->stop();
        delete m_peerLink;
        m_peerLink = nullptr;
    }
    stopCodecs();
    deleteRoomClient();
    setAudioThread(nullptr);
    // Objects scheduled for deletion in this thread go now, while their thread still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- Messages ----

void VEngine::deleteMsg(VThreadMsg* msg)
{
    // The payload goes first, while the message can still be asked for its code and pointers.
    freePayload(msg);
    VQthread::deleteMsg(msg);
}

// A handler that receives an object owns it from then on, so the message's pointer is cleared
// right after the call; otherwise deleteMsg would free the object a second time.
void VEngine::onThreadMsg(VThreadMsg* msg)
{
    if (state() != StateRunning)
        return; // stopping: ignored, the payload is freed with the message
    switch (msg->code()) {
    case kEngineMsgConnect:
        connectToRoom(msg);
        break;
    case kEngineMsgSendToServer:
        sendToServer(static_cast<ObjMsg*>(msg->object()));
        msg->setObject(nullptr);
        break;
    case kEngineMsgSend:
        sendRouted(static_cast<ObjMsg*>(msg->object()));
        msg->setObject(nullptr);
        break;
    case kEngineMsgVideoAnalytics:
        sendToVideoAnalytics(static_cast<ObjMsg*>(msg->object()));
        msg->setObject(nullptr);
        break;
    case kEngineMsgAudioThread:
        setAudioThread(static_cast<VMsgReceiver*>(static_cast<RefCounter*>(msg->object())));
        msg->setObject(nullptr);
        break;
    // The buffer passes on to the room without a copy. Both message codes free it with delete[],
    // so it makes no difference on which side it is dropped.
    case kEngineMsgLocalAudio:
        postToRoom(kRoomMsgLocalAudio, msg->object());
        msg->setObject(nullptr);
        break;
    case kEngineMsgAudioFrame:
        queueAudioFrame(static_cast<EncodedAudioFrame*>(msg->object()));
        msg->setObject(nullptr);
        break;
    case kEngineMsgAudioFrames:
        queueAudioGroup(static_cast<EncodedAudioGroup*>(msg->object()));
        msg->setObject(nullptr);
        break;
    case kEngineMsgCameraFrame:
        onCameraFrame(static_cast<CapturedFrame*>(static_cast<RefCounter*>(msg->object())));
        msg->setObject(nullptr);
        break;
    case kEngineMsgFrameEncoded:
        onFrameEncoded(static_cast<StreamFrame*>(static_cast<RefCounter*>(msg->object())),
            static_cast<CapturedFrame*>(static_cast<RefCounter*>(msg->extra())));
        msg->setObject(nullptr);
        msg->setExtra(nullptr);
        break;
    case kEngineMsgShareFrame:
        onShareFrame(static_cast<StreamFrame*>(static_cast<RefCounter*>(msg->object())), msg->value1() != 0);
        msg->setObject(nullptr);
        break;
    case kEngineMsgVideoStopped:
        onVideoStopped(uint16_t(msg->value1()));
        break;
    case kEngineMsgKeyFrames:
        requestKeyFrames();
        break;
    case kEngineMsgEndMeeting:
        endMeeting();
        break;
    case kEngineMsgOpenMediaLinks:
        openMediaLinks();
        break;
    case kEngineMsgStopConnecting:
        stopConnecting();
        break;
    case kEngineMsgGiveUpUdp:
        if (m_roomClient)
            m_roomClient->giveUpUdp();
        break;
    case kEngineMsgStartP2P:
        startP2PServer(msg);
        break;
    case kEngineMsgAcceptP2P:
        acceptP2P(msg);
        break;
    case kEngineMsgStopP2P:
        stopP2P();
        break;
    case kEngineMsgStunResponse:
        // The values travel as 64-bit integers and are narrowed to 32-bit addresses and 16-bit
        // ports; a message with fewer than four is ignored.
        if (m_peerLink && msg->count() >= 4)
            m_peerLink->onStunResponse(quint32(msg->at(0).toInt64()), quint16(msg->at(1).toInt64()),
                quint32(msg->at(2).toInt64()), quint16(msg->at(3).toInt64()));
        break;
    default:
        // Media codes (frames, encoder results, key frames) come with the media paths; their payloads are
        // freed with the message.
        break;
    }
}

void VEngine::connectToRoom(VThreadMsg* msg)
{
    VLOG << "VEngine::connectToRoom";
    // Covers a connect after the client was deleted, for instance by the end of a meeting.
    if (!m_roomClient)
        onThreadStarted();
    const QByteArray key = msg->count() > 0 ? msg->at(0).toByteArray() : QByteArray();
    m_sessionString = msg->count() > 1 ? msg->at(1).toString() : QString();
    m_roomClient->setSessionString(m_sessionString);
    if (m_peerLink)
        m_peerLink->setRoomKey(key);
    m_roomClient->setRoomKey(key);
    m_roomClient->setRoomId(roomId());
    QList<RoomConnectionInfo> connections;
    uint8_t strategy = 0;
    uint16_t delay = 0;
    {
        // The three values are copied together under the lock, so they belong to the same
        // setConnections call, and the lock is free again before the connection starts.
        std::lock_guard<std::mutex> lock(m_connectionsLock);
        connections = m_connections;
        strategy = m_strategy;
        delay = m_delay;
    }
    m_roomClient->connectToSvr(connections, strategy, delay);
}

// Takes over the caller's reference and drops the one on the previous receiver; null just lets go.
void VEngine::setAudioThread(VMsgReceiver* audio)
{
    if (m_audioThread)
        m_audioThread->release();
    m_audioThread = audio;
}

// Owns the object from the call on: it is either posted or, when the room is gone or the thread is
// stopping, freed by its code. Callers never free it themselves.
void VEngine::postToRoom(int32_t code, void* object, int64_t value)
{
    auto* msg = new VThreadMsg(code, nullptr);
    msg->setObject(object);
    msg->setValue1(value);
    // Held across the post as well as the check, so stopAndWait cannot release the room in
    // between.
    std::lock_guard<std::mutex> lock(m_roomLock);
    if (m_room && state() == StateRunning) {
        m_room->postMsg(msg);
        return;
    }
    freeRoomMsgPayload(msg);
    delete msg;
}

// ---- Link events ----

void VEngine::onConnectedToES()
{
    if (m_roomClient)
        m_roomHost = m_roomClient->connectionText();
    VLOG << QStringLiteral("Room Connection Success. rId[%1]").arg(m_roomClient ? m_roomClient->roomId() : roomId());
    // Stored before the message is posted, so the flag is already set by the time the room handles
    // the news.
    m_connected.store(true);
    postToRoom(kRoomMsgConnected);
}

void VEngine::onLostRoomClient()
{
    vlogPrintf("Room(id=%llu) onLostRoomClient", static_cast<unsigned long long>(roomId()));
    m_connected.store(false);
    postToRoom(kRoomMsgLost);
}

void VEngine::onFailedRoomClient()
{
    vlogPrintf("Room(id=%llu) onFailedRoomClient", static_cast<unsigned long long>(roomId()));
    m_connected.store(false);
    postToRoom(kRoomMsgFailed);
}

void VEngine::onHaveRoomUDP(bool on)
{
    m_roomUdp.store(on);
}

void VEngine::onHaveP2PUDP(bool on)
{
    m_peerUdp.store(on);
}

void VEngine::onStreamEmpty(quint16 streamClass)
{
    postToRoom(kRoomMsgStreamEmpty, nullptr, streamClass);
}

void VEngine::onRoomProxyRoundTrip(quint32 ms)
{
    postToRoom(kRoomMsgProxyRoundTrip, nullptr, ms);
}

void VEngine::onRoomServerRoundTrip(quint32 ms)
{
    postToRoom(kRoomMsgServerRoundTrip, nullptr, ms);
}

void VEngine::onRoomConnectionReport(const QList<ConnectionResult>& results)
{
    if (results.isEmpty())
        return;
    {
        // The lock ends with this block because postToRoom takes the same mutex, which is not
        // recursive; holding it would deadlock. If the room goes in between, postToRoom frees the
        // list.
        std::lock_guard<std::mutex> lock(m_roomLock);
        if (!m_room)
            return;
    }
    postToRoom(kRoomMsgConnectionReport, new QList<ConnectionResult>(results));
}

void VEngine::onHavePorts()
{
    // The published values travel with the message, so the room session never reads the link.
    postToRoom(kRoomMsgPeerPorts, m_peerLink ? new PeerLinkPorts(m_peerLink->ports()) : nullptr);
}

void VEngine::onP2PConnected()
{
    // Media may change between the room link and the peer link from here on, and a decoder can
    // only start from a key frame.
    requestKeyFrames();
    postToRoom(kRoomMsgPeerConnected);
}

void VEngine::onP2PLostConnection()
{
    requestKeyFrames();
    postToRoom(kRoomMsgPeerLost);
}

void VEngine::onP2PFailedConnection()
{
    postToRoom(kRoomMsgPeerFailed);
}

void VEngine::onP2pMetricTimer()
{
    const uint32_t text = m_textTranslations.load();
    const uint32_t speech = m_speechTranslations.load();
    // With nothing to report since the last tick, no message is sent.
    if (m_peerAudioBytes == 0 && m_peerVideoBytes == 0 && text == 0 && speech == 0)
        return;
    auto* msg = new ObjMsg(OP_P2P_METRICS);
    msg->writeU64(m_peerAudioBytes);
    msg->writeU64(m_peerVideoBytes);
    msg->writeU64(0);
    msg->writeU64(0);
    msg->writeInt32(int32_t(text));
    msg->writeInt32(int32_t(speech));
    sendToServer(msg);
    m_peerAudioBytes = 0;
    m_peerVideoBytes = 0;
    // The reported amount is subtracted instead of storing zero, so a translation counted in the
    // meantime is kept: with 3 read and 1 added since, 4 - 3 leaves 1 for the next report.
    m_textTranslations.fetch_sub(text);
    m_speechTranslations.fetch_sub(speech);
}

// ---- Incoming ----

void VEngine::onNetworkMessage(ObjMsg* msg)
{
    // The call brings one reference. Cases that end in break give it up at the bottom, while those
    // that return have passed it to the room with the message.
    if (!msg)
        return;
    m_stats.totalBytesReceived += uint32_t(msg->end());
    switch (msg->opcode()) {
    case OP_ROOM_USER_HEALTH_RESPONSE:
        onHealthResponse(*msg);
        break;
    case OP_CONTENT:
        // One reference goes with the message to the room, and the release at the end gives up the
        // one received.
        msg->addRef();
        postToRoom(kRoomMsgReceived, msg);
        break;
    case OP_AUDIO:
        onRoomAudio(msg);
        break;
    case OP_RAW_AUDIO:
        onRawAudio(msg);
        break;
    case OP_STREAM_FRAME:
    case kStreamFrameAltOpcode:
        onStreamFrame(msg);
        break;
    case OP_VIDEO_STREAM:
    case kOpVideoStreamAlt:
        onVideoStream(msg);
        break;
    case OP_STREAM_FLUSHED:
        break;
    case OP_KEYBD_INPUT:
        onKeyboardInput(msg);
        break;
    case OP_MOUSE_INPUT:
        onMouseInput(msg);
        break;
    case OP_START_VIDEO:
        onStartVideo(msg);
        break;
    case OP_STOP_VIDEO:
        onStopVideo(msg);
        break;
    case OP_ROOM_DEL_USER: {
        // A participant who leaves has its decoder threads stopped; the room session reads it too.
        uint64_t user = 0;
        // Rewound before reading and again afterwards, because the room session reads the same
        // message object from the start of its payload.
        msg->rewindPayload();
        if (msg->readU64(user))
            stopDecoderThreadsOf(user);
        msg->rewindPayload();
        postToRoom(kRoomMsgReceived, msg);
        return;
    }
    default:
        postToRoom(kRoomMsgReceived, msg);
        return; // the reference passed
    }
    msg->release();
}

void VEngine::onHealthResponse(ObjMsg& msg)
{
    msg.rewindPayload();
    uint8_t version = 0;
    uint64_t start = 0;
    msg.readU8(version);
    msg.readU64(start);
    const int64_t now = nowMs();
    if (version > kHealthFormatVersionSupported) {
        int64_t last = g_lastHealthVersionLogMs.load();
        // The stamp is shared by all engines of the process. Of several that find it expired, only
        // the one whose exchange succeeds writes the line. A clock reading of 0 is stored as 1,
        // because 0 stands for no line yet.
        if ((last == 0 || now - last >= kHealthVersionLogMs)
            && g_lastHealthVersionLogMs.compare_exchange_strong(last, now == 0 ? 1 : now))
            VLOG << "OP_ROOM_USER_HEALTH_RESPONSE (version=" << uint32_t(version) << "): only version "
                 << uint32_t(kHealthFormatVersionSupported) << " is supported.";
    }
    // A zero start or one not before the present gives no measurement. A start of 1000 answered at
    // 1250 gives 250 ms.
    if (start == 0 || int64_t(start) >= now)
        return;
    const uint64_t roundTrip = uint64_t(now) - start;
    if (roundTrip > uint64_t(kMaxRoundTripMs)) {
        VLOG << "OP_PING_RESPONSE had start time of " << start << " now its " << now
             << ".  Ignoring round trip time of " << roundTrip << " for Room(id=" << roomId() << ")";
        return;
    }
    if (roundTrip > kSlowRoundTripMs)
        VLOG << "ping: " << roundTrip << "ms.  roomId: " << roomId();
    m_stats.links[EngineTrafficStats::kRoomLink].addRoundTrip(uint32_t(roundTrip));
}

// ---- Outgoing ----

void VEngine::sendRouted(ObjMsg* msg)
{
    if (!msg)
        return;
    // Media go over the peer link while it carries them and no recording runs; the room link else.
    if (!m_recording.load() && m_peerLink) {
        const uint16_t op = msg->opcode();
        if (op == OP_STREAM_FRAME || op == OP_AUDIO || op == OP_VIDEO_STREAM || op == kOpVideoStreamAlt) {
            // Audio and video are asked about separately, so one can go over the peer link while
            // the other stays on the room link. Opcodes outside this list go by the room link.
            if (op == OP_AUDIO ? m_peerLink->carriesAudio() : m_peerLink->carriesVideo()) {
                m_peerLink->sendToPeer(msg);
                return;
            }
        }
    }
    if (m_roomClient)
        m_roomClient->sendToRoom(msg);
    else
        msg->release();
}

void VEngine::sendToServer(ObjMsg* msg)
{
    if (!msg)
        return;
    if (m_roomClient)
        m_roomClient->send(msg);
    else
        msg->release();
}

void VEngine::sendToVideoAnalytics(ObjMsg* msg)
{
    if (!msg)
        return;
    VTcpSocket* socket = m_roomClient ? m_roomClient->videoAnalyticsSocket() : nullptr;
    // Without a validated socket the message is dropped, not kept for later.
    if (socket && socket->validated())
        socket->sendMsg(msg);
    else
        msg->release();
}

void VEngine::openMediaLinks()
{
    if (!m_roomClient)
        return;
    // The port has to be set before startUDP, which opens the link.
    m_roomClient->setUdpPort(m_udpPort.load());
    m_roomClient->startUDP();
    m_roomClient->startTCP();
    if (!gVideoAnalyticsServer.isEmpty())
        m_roomClient->startVideoAnalytics();
}

// ---- Ending ----

void VEngine::endMeeting()
{
    if (m_connected.load())
        vlogPrintf("Room(id=%llu)   ___ End Meeting. Normal Shutdown ___", static_cast<unsigned long long>(roomId()));
    m_connected.store(false);
    setAudioThread(nullptr);
    if (m_peerLink) {
        m_peerLink->stop();
        // Clearing the pointer at once keeps later messages away from the link. The object itself
        // goes in the event loop or, if the thread ends first, with cleanVThread's deferred
        // deletions.
        m_peerLink->deleteLater();
        m_peerLink = nullptr;
    }
    // The room client lives on for the delay, so messages sent meanwhile still find it. If the
    // thread cleans up earlier, deleteRoomClient has already run and a second call does nothing.
    QTimer::singleShot(kEndMeetingDelayMs, this, &VEngine::onStopMeeting);
}

void VEngine::onStopMeeting()
{
    deleteRoomClient();
}

void VEngine::stopConnecting()
{
    // Unlike deleteRoomClient, this keeps the client, so a later connect message can use it again.
    if (m_roomClient)
        m_roomClient->stop(false);
}

// ---- Room messages ----

void freeRoomMsgPayload(VThreadMsg* msg)
{
    // Counterpart of freePayload for the room's codes; a new room code with an owned object needs
    // a case here.
    if (!msg)
        return;
    switch (msg->code()) {
    case kRoomMsgReceived:
    case kRoomMsgBotAudio:
    case kRoomMsgLoopbackAudio:
        if (auto* obj = static_cast<ObjMsg*>(msg->object()))
            obj->release();
        break;
    case kRoomMsgLocalAudio:
        delete[] static_cast<uint8_t*>(msg->object());
        break;
    case kRoomMsgConnectionReport:
        delete static_cast<QList<ConnectionResult>*>(msg->object());
        break;
    case kRoomMsgPeerPorts:
        delete static_cast<PeerLinkPorts*>(msg->object());
        break;
    case kRoomMsgShareFrameDone:
    case kRoomMsgCameraFrameDone:
        releaseObject(msg->object());
        break;
    case kRoomMsgDecodedPicture:
        // A decoder thread's picture: the image and the rectangle list are new'd, the statistics are the
        // thread's own.
        delete static_cast<QImage*>(msg->object());
        // The rectangle list is the sixth value, the place deliverDecodedFrame reads it from; a
        // shorter message has none.
        if (msg->count() > 5)
            delete static_cast<FrameRectList*>(msg->at(5).toPointer());
        msg->setExtra(nullptr);
        break;
    default:
        break;
    }
    msg->setObject(nullptr);
}
