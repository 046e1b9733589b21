#pragma once
// The worker thread of one room. Every network object of the room lives in it: the room link (and, with
// the peer-link issue, the peer link and the codec threads). It connects the room link when the room
// session hands over the entry information, turns the link's events into thread messages to the room
// session, demultiplexes what arrives and routes what goes out, and keeps the room's traffic statistics.
//
// The room session talks to it only by thread messages, except the fields it writes just before the
// message that makes the engine read them and the flags (atomics).
#include "base/vqthread.h"
#include "engine/client.h"
#include "engine/engineTrafficStats.h"
#include "engine/roomClient.h"
#include "engine/userStreamer.h"
#include "protocol/mgrApiTypes.h"

#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>

class ObjMsg;
class ReceiverRelay;
struct EncodedAudioFrame;
struct EncodedAudioGroup;
class CapturedFrame;
class StreamFrame;
class VclientCodec;
class VclientDecoderThread;
class VclientEncoderThread;
class VP2P;
class InputPlayer;

// Messages the engine takes.
enum : int32_t {
    kEngineMsgConnect = 10,
    kEngineMsgSendToServer = 11,
    kEngineMsgShareFrame = 21,
    kEngineMsgSend = 23,
    kEngineMsgCameraFrame = 45,
    kEngineMsgAudioThread = 58,
    kEngineMsgKeyFrames = 65,
    kEngineMsgStartP2P = 70,
    kEngineMsgAcceptP2P = 71,
    kEngineMsgStopP2P = 72,
    kEngineMsgEndMeeting = 73,
    kEngineMsgAudioFrame = 143,
    kEngineMsgLocalAudio = 144,
    kEngineMsgAudioFrames = 145, // a packet's worth of records (EncodedAudioGroup)
    kEngineMsgVideoAnalytics = 214,
    kEngineMsgGiveUpUdp = 247,
    kEngineMsgVideoStopped = 377,
    kEngineMsgOpenMediaLinks = 425,
    kEngineMsgFrameEncoded = 1119,
    kEngineMsgStopConnecting = 3471,
    kEngineMsgStunResponse = 14556,
};

// Messages the engine posts to the room session.
enum : int32_t {
    kRoomMsgReceived = 12,
    kRoomMsgConnected = 24,
    kRoomMsgLost = 25,
    kRoomMsgFailed = 26,
    kRoomMsgPeerConnected = 31,
    kRoomMsgPeerFailed = 32,
    kRoomMsgPeerLost = 33,
    kRoomMsgPeerPorts = 34,
    kRoomMsgShareFrameDone = 35,
    kRoomMsgStreamEmpty = 36,
    kRoomMsgCameraFrameDone = 39,
    kRoomMsgBotAudio = 142,
    kRoomMsgLoopbackAudio = 143,
    kRoomMsgLocalAudio = 144,
    kRoomMsgConnectionReport = 384,
    kRoomMsgProxyRoundTrip = 388,
    kRoomMsgServerRoundTrip = 389,
    kRoomMsgRecordingFinished = 400,
    kRoomMsgToRecorder = 403,
    kRoomMsgMutedSpeakerAudio = 1047,
    kRoomMsgDecodedPicture = 1112,
};

constexpr int kEndMeetingDelayMs = 50;
constexpr int kP2PMetricsIntervalMs = 30000;
// Video frames the peer link may refuse (net of a credit of 5 per frame it takes) before it is stopped.
constexpr int kMaxP2PFailCount = 20;
constexpr int kP2PFailCredit = 5;
constexpr uint32_t kSlowRoundTripMs = 500;
// A connection report's record count is one byte.
constexpr int kMaxConnectionReportRecords = 255;
constexpr int64_t kEngineStopWaitMs = 1;

class VEngine : public VQthread, public RoomLinkHost {
    Q_OBJECT

public:
    // Takes one reference on the room receiver (the room session's relay), released at destruction.
    explicit VEngine(VMsgReceiver* roomReceiver);
    ~VEngine() override;

    // Any thread: the room session sets them again at every connect while the engine may be running.
    void setUserId(quint64 id) { m_userId.store(id); }
    quint64 userId() const { return m_userId.load(); }
    // Called in the engine thread, it also gives the id to the room link; else kEngineMsgConnect does.
    void setRoomId(quint64 id);
    quint64 roomId() const { return m_roomId.load(); }

    // Written by the room session before kEngineMsgConnect, which makes the engine read them (any thread).
    void setConnections(const QList<RoomConnectionInfo>& connections, uint8_t strategy, uint16_t delay);
    QList<RoomConnectionInfo> connections() const;
    uint8_t sslStrategy() const;
    uint16_t probeDelay() const;
    void setUdpPort(quint16 port) { m_udpPort.store(port); }
    quint16 udpPort() const { return m_udpPort.load(); }

    // Flags for the room session (any thread).
    bool isConnected() const { return m_connected.load(); }
    bool isRoomUdp() const { return m_roomUdp.load(); }
    void setRoomUdp(bool on) { m_roomUdp.store(on); }
    bool isPeerUdp() const { return m_peerUdp.load(); }
    void setPeerUdp(bool on) { m_peerUdp.store(on); }
    bool isMicOn() const { return m_micOn.load(); }
    void setMicOn(bool on) { m_micOn.store(on); }
    bool isSpeakerOn() const { return m_speakerOn.load(); }
    void setSpeakerOn(bool on) { m_speakerOn.store(on); }
    bool isAudioLoopback() const { return m_loopback.load(); }
    void setAudioLoopback(bool on) { m_loopback.store(on); }
    bool isRemoteInputAllowed() const { return m_remoteInput.load(); }
    void setRemoteInputAllowed(bool on) { m_remoteInput.store(on); }
    bool isRecording() const { return m_recording.load(); }
    void setRecording(bool on) { m_recording.store(on); }
    void countTextTranslation() { m_textTranslations.fetch_add(1); }
    void countSpeechTranslation() { m_speechTranslations.fetch_add(1); }

    // What threads other than the room session post to (the audio thread's subscription): a relay that
    // stays valid after the engine is gone.
    VMsgReceiver* relay() const;

    // The room window reads the block directly.
    const EngineTrafficStats& trafficStats() const { return m_stats; }
    // Engine thread only.
    RoomClient* roomClient() const { return m_roomClient; }
    const QString& roomHost() const { return m_roomHost; }
    const QString& sessionString() const { return m_sessionString; }
    VMsgReceiver* audioThread() const { return m_audioThread; }

    // Stopping state, the loop quits, a short wait; then nothing more is posted to the room.
    void stop();
    // The same, waiting up to ms for the thread; true when it has ended (or is the caller).
    bool stopAndWait(int64_t ms);

    void onThreadStart() override;
    void cleanVThread() override;
    void onThreadMsg(VThreadMsg* msg) override;
    // Frees what a message still carries (a handler that keeps its payload clears the field).
    void deleteMsg(VThreadMsg* msg) override;
    // The payload of an engine message that no one will handle.
    static void freePayload(VThreadMsg* msg);

    // Room link reports.
    void onRoomProxyRoundTrip(quint32 ms) override;
    void onRoomServerRoundTrip(quint32 ms) override;
    void onRoomConnectionReport(const QList<ConnectionResult>& results) override;

    // Media (engine thread). A packet holds up to three Opus frames.
    static constexpr int kFramesPerAudioPacket = 3;
    static constexpr uint8_t kAudioKindOpus = 7;
    // Takes over the record (kEngineMsgAudioFrame of the audio thread).
    void queueAudioFrame(EncodedAudioFrame* record);
    // Takes over the group (kEngineMsgAudioFrames): its records, then the packet they make goes.
    void queueAudioGroup(EncodedAudioGroup* group);
    void holdAudioFrame(EncodedAudioFrame* record);
    void sendPendingAudio();
    // Takes over the message's reference.
    void sendAudioPacket(ObjMsg* msg, bool secondCopy);
    // Received OP_AUDIO and OP_RAW_AUDIO; the caller keeps its reference.
    void onRoomAudio(ObjMsg* msg);
    void onRawAudio(ObjMsg* msg);
    int pendingAudioFrames() const { return int(m_pendingAudio.size()); }

    // Video (engine thread). Each takes over the references it is given.
    static constexpr int kCameraCodecType = 1; // VP8
    static constexpr int kShareQuality = 2;
    // Received streams beyond this many get no decoder thread (their frames are dropped).
    static constexpr int kMaxDecoderThreads = 32;
    static constexpr int64_t kCodecThreadStopWaitMs = 5000;
    void onCameraFrame(CapturedFrame* buffer);
    void onFrameEncoded(StreamFrame* frame, CapturedFrame* buffer);
    void onShareFrame(StreamFrame* frame, bool alternateOpcode);
    void onVideoStopped(uint16_t streamId);
    void requestKeyFrames();
    VclientEncoderThread* encoderThreadFor(uint16_t streamId, uint64_t owner, int codecType);
    void killEncoderThread(uint16_t streamId, uint64_t owner);
    VclientDecoderThread* decoderThreadFor(uint16_t streamId, uint64_t sender, int codecType);
    void stopDecoderThread(uint16_t streamId, uint64_t sender);
    // Every decoder thread of that sender (the participant left the room).
    void stopDecoderThreadsOf(uint64_t sender);
    VclientCodec* shareCodecFor(uint16_t streamId, int codecType);
    void removeShareCodec(uint16_t streamId);
    int encoderThreadCount() const { return int(m_encoders.size()); }
    int decoderThreadCount() const { return int(m_decoders.size()); }
    int shareCodecCount() const { return int(m_shareCodecs.size()); }
    const QList<VclientEncoderThread*>& encoderThreads() const { return m_encoders; }
    const QList<VclientDecoderThread*>& decoderThreads() const { return m_decoders; }
    const QList<VclientCodec*>& shareCodecs() const { return m_shareCodecs; }

    // Tests: the millisecond clock of the round trips (nullptr restores the real one), the health log.
    static void setClockForTest(int64_t (*clock)());
    static void resetHealthVersionLogForTest();

    // Peer link (engine thread). Created by kEngineMsgStartP2P or kEngineMsgAcceptP2P while "AllowP2P" is on.
    VP2P* peerLink() const { return m_peerLink; }
    bool createPeerLink();
    void startP2PServer(VThreadMsg* msg);
    void acceptP2P(VThreadMsg* msg);
    void stopP2P();
    // The room proxy host the peer link probes (the room link's host).
    QString stunHost() const;
    int p2pFailCount() const { return m_p2pFailCount; }
    QTimer* metricsTimer() const { return m_metricsTimer; }
    // Counted for the metrics report.
    quint64 peerAudioBytes() const { return m_peerAudioBytes; }
    quint64 peerVideoBytes() const { return m_peerVideoBytes; }

    // Remote input (engine thread): replayed only from the participant who holds control. The input
    // player's settings are written by the room session.
    InputPlayer* inputPlayer() const { return m_inputPlayer; }
    void onKeyboardInput(ObjMsg* msg);
    void onMouseInput(ObjMsg* msg);

public slots:
    void onThreadStarted();
    void onStopMeeting();
    void onHavePorts();
    void onP2PConnected();
    void onP2PLostConnection();
    void onP2PFailedConnection();
    // Takes over the message's reference.
    void onNetworkMessage(ObjMsg* msg);
    void onStreamEmpty(quint16 streamClass);
    void onP2pMetricTimer();
    void onHaveRoomUDP(bool on);
    void onHaveP2PUDP(bool on);
    void onConnectedToES();
    void onLostRoomClient();
    void onFailedRoomClient();
    // What the peer link received: only media and the controller's input go on to the demultiplexer.
    void onPeerMessage(ObjMsg* msg);

private:
    // A refused video frame for the peer link; true when the link was stopped for it.
    void countPeerVideoRefused();
    bool videoOnPeerLink() const;
    VP2P* m_peerLink = nullptr; // owned; deleted later
    InputPlayer* m_inputPlayer = nullptr; // owned
    int m_p2pFailCount = 0;

    void connectToRoom(VThreadMsg* msg);
    void sendToServer(ObjMsg* msg);
    void sendRouted(ObjMsg* msg);
    void sendToVideoAnalytics(ObjMsg* msg);
    void openMediaLinks();
    void endMeeting();
    void stopConnecting();
    void setAudioThread(VMsgReceiver* audio);
    void onHealthResponse(ObjMsg& msg);
    void deleteRoomClient();
    // Posts to the room while a room receiver is set; else the payload is freed.
    void postToRoom(int32_t code, void* object = nullptr, int64_t value = 0);

    RoomClient* m_roomClient = nullptr;
    std::atomic<bool> m_videoOnPeer { false };
    std::atomic<bool> m_roomUdp { false };
    std::atomic<bool> m_peerUdp { false };
    std::atomic<bool> m_recording { false };
    QString m_sessionString;
    std::atomic<quint64> m_userId { 0 };
    StreamSettings m_streamSettings;
    std::atomic<bool> m_remoteInput { false };
    mutable std::mutex m_roomLock;
    VMsgReceiver* m_room; // the room session's relay; cleared when the engine stops
    EngineTrafficStats m_stats;
    QString m_roomHost;
    QTimer* m_metricsTimer = nullptr;
    std::atomic<quint16> m_udpPort { 0 };
    quint64 m_peerAudioBytes = 0;
    quint64 m_peerVideoBytes = 0;
    std::atomic<uint32_t> m_textTranslations { 0 };
    std::atomic<uint32_t> m_speechTranslations { 0 };
    std::atomic<quint64> m_roomId { 0 };
    std::atomic<bool> m_connected { false };
    std::atomic<bool> m_micOn { false };
    std::atomic<bool> m_speakerOn { false };
    std::atomic<bool> m_loopback { false };
    VMsgReceiver* m_audioThread = nullptr; // one reference held
    mutable std::mutex m_connectionsLock; // the three below: set by the room session, read at kEngineMsgConnect
    QList<RoomConnectionInfo> m_connections;
    uint8_t m_strategy = 0;
    uint16_t m_delay = 1;
    ReceiverRelay* m_relay = nullptr; // what the audio thread posts to
    // Audio packing.
    int m_framesSinceLastPacket = 0;
    uint32_t m_nextAudioFrame = 0;
    QList<EncodedAudioFrame*> m_pendingAudio; // owned
    // Received audio: the packets last handed to the audio thread, by sender, first frame and size. While
    // UDP is used every packet also comes on TLS; its second copy is dropped here, not on the audio thread.
    struct HeardAudioPacket {
        uint64_t sender = 0;
        int32_t firstFrame = 0;
        int32_t bytes = 0;
    };
    static constexpr int kHeardAudioPackets = 16;
    HeardAudioPacket m_heardAudio[kHeardAudioPackets];
    int m_nextHeardAudio = 0;
    // Whether the packet is a second copy of one handed on lately; otherwise notes it.
    bool isRepeatedAudio(ObjMsg& msg);
    // Received video (OP_START_VIDEO, OP_STOP_VIDEO, OP_STREAM_FRAME and OP_VIDEO_STREAM with their
    // alternates); the caller keeps its reference.
    void onStartVideo(ObjMsg* msg);
    void onStopVideo(ObjMsg* msg);
    void onStreamFrame(ObjMsg* msg);
    void onVideoStream(ObjMsg* msg);
    void stopCodecs();
    void postFrameDone(int32_t code, RefCounter* object, bool sent);
    QList<VclientEncoderThread*> m_encoders; // one reference each
    QList<VclientDecoderThread*> m_decoders; // one reference each
    QList<VclientCodec*> m_shareCodecs; // owned
};

// The payload of a room-session message that no one will handle.
void freeRoomMsgPayload(VThreadMsg* msg);
constexpr uint8_t kHealthFormatVersionSupported = 1;
