#pragma once
// The client side of one room, on the GUI thread: the room protocol (RoomApi) over the room's engine
// thread (VEngine), which it owns. It turns the protocol's three send operations into engine messages,
// the engine's messages into protocol handlers and notifications, and offers the room window the
// engine's state. It is the base of the room model chain, which overrides the notification slots.
//
// Its own postMsg has no way to the GUI thread and drops what it is given: the room bridge implements
// it. The engine posts through a relay that this session detaches when it goes.
#include "base/vlist.h"
#include "base/vthreadMsg.h"
#include "engine/client.h"
#include "engine/vClientManager.h"
#include "engine/vP2P.h"
#include "media/videoFrameMsg.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/roomApi.h"
#include "store/mediaStats.h"

#include <QImage>

#include <QList>
#include <QMap>
#include <QString>
#include <cstdint>
#include <vector>

class CapturedFrame;
class ObjMsg;
class ReceiverRelay;
class StreamFrame;
struct ShareArea;
class VideoPlayerInterface;

// The room server's answer to a peer-link probe: the probe's address and port, then the address and
// port the server saw it come from.
struct StunAnswer {
    uint32_t probeAddress = 0;
    uint16_t probePort = 0;
    uint32_t mappedAddress = 0;
    uint16_t mappedPort = 0;

    // False, with nothing read, when the message ends before the answer does.
    bool read(ObjMsg& msg);
};
class TelvarAudio;
class VEngine;

constexpr int64_t kRoomEngineStopWaitMs = 1000;
constexpr int64_t kRoomEngineShutdownWaitMs = 3000;
// The codec lists of OP_CODEC_INFO: one codec (VP8), then three (VP8, H.264, H.265).
constexpr uint16_t kCodecInfoFirstList[] = { 1 };
constexpr uint16_t kCodecInfoSecondList[] = { 1, 2, 5 };
constexpr uint16_t kOpConnectionReport = 31408;

class VClientRoom : public RoomApi, public VMsgReceiver, public ManagerRoomLink {
public:
    // The manager session is not owned; the client kind comes from it.
    VClientRoom(VClientManager* manager, uint64_t userId, int roomNumber, int spareValue);
    ~VClientRoom() override;
    VClientRoom(const VClientRoom&) = delete;
    VClientRoom& operator=(const VClientRoom&) = delete;

    // ---- Send operations (each takes the message over) ----
    void send(ObjMsg* msg, SendFlag flag, SendStream stream) override;
    void sendToServer(ObjMsg* msg) override;
    void sendToVideoAnalytics(ObjMsg* msg) override;

    // ---- Thread messages ----
    // Drops the message (the room bridge carries messages to the GUI thread).
    void postMsg(VThreadMsg* msg) override;
    void onThreadMsg(VThreadMsg* msg) override;
    void onTimer(int32_t id) override { }
    void startTimer(VMsgReceiver* receiver, int32_t id, uint32_t intervalMs) override { }
    void killTimer(VMsgReceiver* receiver, int32_t id) override { }

    // ---- Connection and entry ----
    void connectToES(const QList<RoomConnectionInfo>& connections, uint8_t strategy, uint16_t delay) override;
    void onEnterRoom(ObjMsg* msg) override;
    void onEnteredRoom() override;
    void onRoomEntryAccepted() override;
    void onCodecInfoList(uint64_t userId, const QList<uint16_t>& codecs) override;
    void onUserCodecs(uint64_t userId, const QList<uint16_t>& codecs) override;
    const QMap<uint64_t, QList<uint16_t>>& codecInfoPerUser() const { return m_codecInfo; }
    const QMap<uint64_t, QList<uint16_t>>& codecsPerUser() const { return m_codecs; }
    void shutdownEngine();
    void endMeeting();
    void stopConnecting();
    void onNeedKeyFrame() override;

    // ---- Peer-to-peer link ----
    void initiateP2PServer() override;
    void onP2PAccept(uint64_t peerUserId) override;
    void onP2PStunResponse(ObjMsg* msg) override;
    void stopP2P() override;
    void sendPendingP2POffer();

    // ---- Reports to the manager server ----
    void sendConnectionReport(const QList<ConnectionResult>& results);
    void sendTrackFeatureUse(uint32_t featureId, uint64_t start, uint64_t end, int32_t value, const QString& text);

    void setRoomName(const QString& name);
    const QString& displayName() const { return m_displayName; }

    // ---- Accessors for the room window (false or 0 without an engine) ----
    bool isConnected() const;
    bool isUdpActive() const;
    bool isRoomUdpActive() const;
    bool isP2PUdpActive() const;
    void setMicOn(bool on) override;
    bool isMicOn() const override;
    void setSpeakerOn(bool on) override;
    bool isSpeakerOn() const override;
    void setAudioLoopback(bool on);
    bool isAudioLoopback() const;
    void setRemoteInputAllowed(bool on);
    bool isRemoteInputAllowed() const;
    // The replay of the controller's input (the engine's input player; any thread).
    void setRemoteControlUser(uint64_t userId, int64_t value = 0);
    void setShareRegion(const ShareArea& area);
    void setShareDesktopMode(bool on);
    void setShareSmallFrame(bool on);
    void setRemoteInputOffset(int a, int b);
    // What the peer link published with its ports (GUI thread).
    const PeerLinkPorts& peerLinkPorts() const { return m_p2pPorts; }
    void countTextTranslation();
    void countSpeechTranslation();
    VEngine* engine() const { return m_engine; }
    // The manager session this room belongs to (set for the room's life; null in tests without one).
    VClientManager* managerSession() const { return m_manager; }

    // ---- Participants: the audio thread learns who may be heard ----
    void addUser(uint64_t userId, const QString& name, const QString& email, int addedWith, const QString& versionText,
        const QString& platformText, const QString& unused, int role, uint8_t permissionCount,
        const uint8_t* permissionBytes, int clientType) override;
    bool removeUser(uint64_t userId) override;
    // The audio thread this room tells its senders (the one attached), or null.
    TelvarAudio* senderAudioThread() const { return m_senderAudio; }

    // ---- ManagerRoomLink ----
    void retainRoom() override { addRef(); }
    void releaseRoom() override { release(); }
    RoomEntryInfo roomEntryInfo() const override { return m_entryInfo; }
    void setRoomEntryInfo(const RoomEntryInfo& info) { m_entryInfo = info; }
    // One room id: the protocol layer's, also as the manager session asks for it.
    uint64_t roomId() const override { return RoomApi::roomId(); }
    VMsgReceiver* audioReceiver() const override;
    void attachAudioThread(TelvarAudio* audio) override;

    // ---- Slots the room chain overrides (in this order; empty unless said) ----
    virtual void closeHostedVideo() { }
    virtual void onGoToRoom() { }
    virtual void updateButtonIcons() { }
    // The manager session's two-cameras flag changed (the room window redraws its camera buttons).
    void updateButtonIcons(bool twoVideos) override { }
    // Both cameras (the manager session stops the cameras).
    void stopLocalVideo() override;
    // Camera one (type 1) or two (2); true when a new stream was announced.
    bool startLocalVideo(bool force, int type) override;
    void stopLocalVideo(int type) override;
    virtual void onSpeakingStarted(uint64_t userId);
    virtual void onSpeakingStopped(uint64_t userId);
    // Every captured camera frame (camera 1 or 2); the caller keeps its reference.
    void onVideoFrameCaptured(CapturedFrame* frame, int camera) override;
    virtual void onVideoOneFrame(CapturedFrame* frame);
    virtual void onVideoTwoFrame(CapturedFrame* frame);
    void onManagerBlock(const char* block, uint32_t size) override { }
    // Takes the OP_AUDIO message over; the default releases it.
    virtual void onBotAudio(ObjMsg* msg);
    virtual void micButtonOn() { }
    virtual void micButtonOff() { }
    virtual void speakerButtonOn() { }
    virtual void speakerButtonOff() { }
    virtual void videoOneButtonOn() { }
    virtual void videoOneButtonOff() { }
    virtual void videoTwoButton() { }
    virtual void onHandsUpChanged() { }
    virtual void onPollResult(int yesCount, int noCount, int people) { }
    void onParticipantPermissionsChanged() override { }
    void applyPermissions() override { }
    virtual void exitRoom() { }
    virtual void onVoipCallAccepted() { }
    virtual void hangUpCall() { }
    // A captured frame in a thread message (object: the frame with one reference; value: the camera).
    virtual void onCapturedFrameMsg(VThreadMsg* msg);
    virtual void openUrl(const QString& url) { }
    virtual void showHostedVideoProperties(const Guid& itemId) { Q_UNUSED(itemId); }
    // The content tree opens the web link's properties dialog for the item.
    virtual void showUrlProperties(const Guid& itemId) { Q_UNUSED(itemId); }
    virtual void showSearchTags(const Guid& itemId) { Q_UNUSED(itemId); }

    // Callbacks of the engine's messages that only the room chain gives a body.
    virtual void onRoomProxyPing(uint32_t ms) { }
    virtual void onRoomServerPing(uint32_t ms) { }
    // The message stays the caller's (it is released after the call).
    virtual void onAudioMessage(ObjMsg* msg) { }
    // Room audio arrived while the speaker is off (no message comes with it).
    virtual void onMutedSpeakerAudio(ObjMsg* msg) { }
    virtual void onFileTransferChunkAck(uint16_t streamId) { }
    // The recorder's messages; the thread message stays the caller's.
    virtual void onRecordingThreadFinished(VThreadMsg* msg) { }
    virtual void postToRecorder(VThreadMsg* msg) { }

    // ---- Video ----
    int videoOneState() const override;
    int videoTwoState() const override;
    void setVideoMessageState(int state) override { m_videoMessageState = state; }
    void setCameraOneRequest(int state) override { m_cameraOneRequest = state; }
    void setCameraTwoRequest(int state) override { m_cameraTwoRequest = state; }
    int cameraOneRequest() const { return m_cameraOneRequest; }
    int cameraTwoRequest() const { return m_cameraTwoRequest; }
    void setKeepSending(bool on) { m_keepSending = on; }
    uint16_t cameraOneStreamId() const { return m_cameraOneStreamId; }
    uint16_t cameraTwoStreamId() const { return m_cameraTwoStreamId; }
    bool cameraOneReady() const { return m_cameraOneReady; }
    bool cameraTwoReady() const { return m_cameraTwoReady; }
    int cameraOneFramesSent() const { return m_cameraOneFramesSent; }
    int cameraTwoFramesSent() const { return m_cameraTwoFramesSent; }
    int frameCounter() const { return m_frameCounter; }
    const VideoSettings& localVideoSettings() const { return m_videoSettings; }
    // The room window sets both when a recording starts (on the server or locally) and clears them.
    void setRecording(bool recording, bool onServer)
    {
        m_recording = recording;
        m_onServer = onServer;
    }
    bool isRecordingMeeting() const { return m_recording; }
    // Takes the frame's reference over (kEngineMsgShareFrame to the engine).
    void sendAppShareFrame(StreamFrame* frame, bool alternateOpcode);
    void setShareStreamId(uint16_t id) { m_shareStreamId = id; }
    uint16_t shareStreamId() const { return m_shareStreamId; }
    void setShareBytesSent(int n) { m_shareFramesSent = n; }
    int shareFramesSent() const { return m_shareFramesSent; }
    bool shareInFlight() const { return m_shareInFlight; }
    // Released only after the engine has stopped (after the room's own members are gone).
    void keepUntilEngineStops(RefCounter* object) { m_ownedObjects.append(object); }
    // The room window's media tiles (not owned).
    void addMediaObject(VideoPlayerInterface* object) { m_mediaObjects.append(object); }
    void removeMediaObject(VideoPlayerInterface* object) { m_mediaObjects.removeOne(object); }
    const VList<VideoPlayerInterface*>& mediaObjects() const { return m_mediaObjects; }
    int videoStreamCount() const;
    VideoPlayerInterface* findStream(uint64_t userId, uint16_t streamId, int kind) const;
    void stopUserVideo(uint64_t userId);
    // The picture and rectangles stay the caller's.
    virtual void onVideoFrame(uint64_t userId, uint16_t streamId, const QImage& picture, bool keyFrame, int codecType,
        int option, const FrameRectList* rectangles);
    void onVideoStopped(uint16_t streamId) override;
    // Engine reports; each releases the buffer or frame.
    using RoomApi::onStreamFrameSent;
    using RoomApi::onVideoBufferSent;
    void onVideoBufferSent(CapturedFrame* buffer, bool sent);
    void onStreamFrameSent(StreamFrame* frame, bool sent);
    // A camera or shared-screen frame left (or was refused): the stream's count and its in-flight mark.
    void noteFrameSent(uint16_t streamId, bool sent);
    // A decoder thread's kMsgPicture.
    void deliverDecodedFrame(VThreadMsg* msg);
    // The pacing interval for the number of media objects (the peer link connected counts as the first row).
    static int64_t frameIntervalMs(int mediaObjects, bool peerConnected);

protected:
    // A class of the room chain that carries messages to the GUI thread calls this first in its
    // destructor: from then on what the engine posts is dropped.
    void detachFromEngine();
    ReceiverRelay* roomRelay() const { return m_relay; }

private:
    void writePeerLinkBlock(ObjMsg& msg) const;
    // The senders of this room: the listed users and the peer of the peer link.
    bool isAudioSender(uint64_t userId) const { return hasUser(userId) || (userId != 0 && userId == m_audioPeer); }
    void noteAudioSender(uint64_t userId);
    void noteAudioSenderLeft(uint64_t userId);
    // Posts what the audio thread does not know yet: every sender when it has none of this room under the
    // id the engine tags the room's audio with, else the new ones and those that left and are not back.
    void flushAudioSenders();
    void forgetAudioSenders();

    QString m_displayName;
    VClientManager* m_manager;
    VEngine* m_engine = nullptr;
    ReceiverRelay* m_relay = nullptr;
    VList<RefCounter*> m_ownedObjects;
    QMap<uint64_t, QList<uint16_t>> m_codecInfo;
    QMap<uint64_t, QList<uint16_t>> m_codecs;
    bool m_recording = false;
    bool m_onServer = false;
    // Video.
    bool isFrameDue(int64_t lastMs) const;
    void sendCameraFrame(CapturedFrame* frame, uint16_t streamId, bool& ready, int64_t& clock, bool keepTarget);
    bool startCamera(
        bool force, int& request, uint16_t& streamId, int& framesSent, int64_t& sendClock, int64_t& statsClock);
    void announceVideo(uint16_t streamId);
    int m_videoMessageState = 0;
    int m_cameraOneRequest = 0;
    int m_cameraTwoRequest = 0;
    bool m_keepSending = false;
    uint16_t m_cameraOneStreamId = 0;
    uint16_t m_cameraTwoStreamId = 0;
    bool m_cameraOneReady = true;
    bool m_cameraTwoReady = true;
    VideoSettings m_videoSettings;
    int64_t m_cameraOneSendClock = -1; // timerNowMs of the last hand-over; -1 before the first
    int64_t m_cameraTwoSendClock = -1;
    int m_cameraOneFramesSent = 0;
    int m_cameraTwoFramesSent = 0;
    int64_t m_cameraOneStatsClock = -1;
    int64_t m_cameraTwoStatsClock = -1;
    int m_frameCounter = 0;
    bool m_shareInFlight = false;
    int m_shareFramesSent = 0;
    uint16_t m_shareStreamId = 0;
    VList<VideoPlayerInterface*> m_mediaObjects;
    RoomEntryInfo m_entryInfo;
    // The head of the peer-link block and what is waiting for the peer link's ports.
    uint32_t m_p2pLocalIPv4 = 0;
    uint8_t m_p2pViaProxy = 0;
    bool m_inviteOfferPending = false;
    bool m_acceptOfferPending = false;
    PeerLinkPorts m_p2pPorts;
    // The audio thread's copy of the senders (one reference held on the thread while attached).
    TelvarAudio* m_senderAudio = nullptr;
    uint64_t m_senderAudioRoom = 0; // the room id the audio thread knows them under
    bool m_sendersPosted = false;
    std::vector<uint64_t> m_newSenders;
    std::vector<uint64_t> m_leftSenders;
    int m_receivedDepth = 0; // inside a received message: the senders it adds go in one message
    uint64_t m_audioPeer = 0;
};
