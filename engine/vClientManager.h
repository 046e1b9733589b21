#pragma once
// The client's session with the manager server, on the GUI thread: the manager protocol plus what keeps
// it alive (the link thread, the timer thread, reconnecting) and the list of open room sessions. Other
// threads reach it only by thread messages, which arrive through postMsg (the application's bridge
// carries them to the GUI thread) and are handled in onThreadMsg.
#include "base/guid.h"
#include "base/userPrefs.h"
#include "base/vthread.h"
#include "engine/keepScreenOn.h"
#include "protocol/mgrApi.h"
#include "protocol/roomSend.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <mutex>

class CapturedFrame;
class MgrThread;
class ObjMsg;
class TelvarAudio;
class TelvarVideo;
class VClientManager;
class VideoBuffer;
struct AudioCounter;

// Session timers.
constexpr int32_t kReconnectTimerId = 100;
constexpr int32_t kDeviceRefreshTimerId = 300;
constexpr int32_t kCheckAvTimerId = 400;
constexpr int32_t kCheckAudioTimerId = 500;
constexpr int32_t kCheckVideoTimerId = 600;

// Reconnect wait after a lost link: the base plus 0 to 9 whole seconds.
constexpr uint32_t kReconnectBaseWaitMs = 10000;
constexpr uint32_t kReconnectStepMs = 1000;
constexpr uint32_t kReconnectSteps = 10;
// A wait this short gets kReconnectExtraMs more.
constexpr uint32_t kMinReconnectWaitMs = 5000;
constexpr uint32_t kReconnectExtraMs = 5000;
constexpr int64_t kSessionThreadStopWaitMs = 5000;

// Messages the session takes beyond the link thread's.
constexpr int32_t kSessionMsgQtAudio = 300;
constexpr int32_t kSessionMsgBackendChosen = 550;
constexpr int32_t kSessionMsgPlayedAudio = 1144;
// Audio thread reports and the session's own audio restart.
constexpr int32_t kSessionMsgMicLevel = 50;
constexpr int32_t kSessionMsgSpeakerLevel = 75;
constexpr int32_t kSessionMsgMicVolume = 135;
constexpr int32_t kSessionMsgSpeakerVolume = 136;
constexpr int32_t kSessionMsgMicCopy = 144;
constexpr int32_t kSessionMsgRoomAudioLevel = 175;
constexpr int32_t kSessionMsgAudioDevices = 532;
constexpr int32_t kSessionMsgAudioDeviceState = 551;
constexpr int32_t kSessionMsgRestartAudio = 1431;
constexpr int64_t kAudioThreadStopWaitMs = 3000;
constexpr uint32_t kDeviceRefreshDelayMs = 100;
constexpr uint32_t kRunStateCheckDelayMs = 400;

// Room entry kinds the manager is asked by.
constexpr int kRoomEntryByKey = 4;
constexpr int kRoomEntryMoved = 6;
constexpr int kRoomEntryBreakout = 7;

// The wait for the millisecond part of the time of a loss (Park-Miller minimal standard generator).
uint32_t reconnectWaitForMs(int millisecondPart);

// What the manager is told about a room to enter.
struct RoomEntryInfo {
    int kind = 0;
    uint64_t roomId = 0;
    int32_t windowId = 0;
    uint64_t userId = 0; // the inviter, or the user who moved us
    uint64_t sourceRoomId = 0; // breakout
    uint8_t role = 0;
    bool reenter = false;
    Guid ltoken;
    Guid rtoken;
    QString key;
    QString pulledInText;
};

// What the manager session needs of an open room session; the room session implements it.
class ManagerRoomLink {
public:
    virtual ~ManagerRoomLink() = default;
    virtual void retainRoom() = 0;
    virtual void releaseRoom() = 0;
    virtual RoomEntryInfo roomEntryInfo() const = 0;
    // Takes the block over only for the call.
    virtual void onManagerBlock(const char* block, uint32_t size) { }

    // ---- Audio ----
    virtual uint64_t roomId() const { return roomEntryInfo().roomId; }
    // Sends on the room link; takes the message.
    virtual void send(ObjMsg* msg, SendFlag flag, SendStream stream);
    virtual void setMicOn(bool on) { }
    virtual bool isMicOn() const { return false; }
    virtual void setSpeakerOn(bool on) { }
    virtual bool isSpeakerOn() const { return false; }
    // The room's engine as a receiver of encoded microphone frames; null without an engine.
    virtual VMsgReceiver* audioReceiver() const { return nullptr; }
    // Hands the audio thread to the room's engine (null takes it away).
    virtual void attachAudioThread(TelvarAudio* audio) { }
    virtual void setMicVolumeUi(int volume) { }
    virtual void setSpeakerVolumeUi(int volume) { }
    virtual void onMicLevel(int level, int maximum, int position, int levelIndex) { }
    virtual void onAudioLevel(int position, int levelIndex) { }
    // A participant's speaking level.
    virtual void onSpeakerLevel(int level, uint64_t userId) { }
    virtual void onDeviceNotFound() { }
    // The microphone (direction 0) or the speaker (1) device started (1), stopped (0) or failed (2).
    virtual void onAudioDeviceState(int direction, int state) { }
    // Stops sending cameras one and two.
    virtual void stopLocalVideo() { }

    // ---- Cameras ----
    // Camera one (type 1) or two (2) runs (force) or not; true when the room announced a new stream.
    virtual bool startLocalVideo(bool force, int type) { return false; }
    virtual void stopLocalVideo(int type) { }
    // A captured frame of camera 1 or 2; the caller keeps its reference for the call.
    virtual void onVideoFrameCaptured(CapturedFrame* frame, int camera) { }
    // The two-cameras flag changed.
    virtual void updateButtonIcons(bool twoVideos) { }
    // The room's camera states, each 0 (not used), 1 (sending) or 2 (paused), and their summaries.
    virtual void setCameraOneRequest(int state) { }
    virtual void setCameraTwoRequest(int state) { }
    virtual void setVideoMessageState(int state) { }
    virtual int videoOneState() const { return 0; }
    virtual int videoTwoState() const { return 0; }
};

// What the manager session needs of the cameras (the audio thread is the session's own).
class SessionMedia {
public:
    virtual ~SessionMedia() = default;
    // A message of the cameras; the handler owns its payload.
    virtual void onMediaMsg(VThreadMsg* msg) = 0;
    // The video run-state check (timer 600).
    virtual void onMediaTimer(int32_t id) { }
    // A room's media stops for good; the room leaves the session's list afterwards.
    virtual void onRoomClosing(ManagerRoomLink* room) { }
    // Cameras and their threads end.
    virtual void stopMedia() = 0;
    // Devices may have changed: list the cameras again.
    virtual void discoverCameras() { }
    // Every camera thread stops (the audio thread is being replaced).
    virtual void stopAllCameras() { }
    // The cameras follow what the rooms need (arms the video check).
    virtual void checkVideoRunState() { }
    // The settings dialog's test: cameras one and two stop when it starts; with video, they start.
    virtual void stopTestCameras() { }
    virtual void startTestCameras() { }
};

// The receiver the session's threads post to. It outlives the session while a thread that did not end
// in time still holds it, and forwards nothing once the session has detached.
// A message is forwarded through a plain function, never a virtual call on the session: threads post
// while a derived session is still being built (the main window's constructor connects), and a virtual
// call would read the object's type while its constructor rewrites it. A session class whose postMsg
// carries messages somewhere names itself with forwardTo<Class>() in its constructor, and stops the
// session first in its destructor, so the forward never reaches a half-destroyed object.
class SessionRelay : public VMsgReceiver {
public:
    using Forward = void (*)(VMsgReceiver* session, VThreadMsg* msg);

    // Without a forward a message is dropped, as VClientManager::postMsg does.
    explicit SessionRelay(VMsgReceiver* session, Forward forward = nullptr);
    void postMsg(VThreadMsg* msg) override;
    void onThreadMsg(VThreadMsg* msg) override;
    void detach();
    void setForward(Forward forward);
    // Messages go to Session::postMsg, called by name.
    template<class Session> void forwardTo()
    {
        setForward(
            [](VMsgReceiver* session, VThreadMsg* msg) { static_cast<Session*>(session)->Session::postMsg(msg); });
    }

    // A message no one will handle: its payload is freed by code.
    static void dropMsg(VThreadMsg* msg);

private:
    std::mutex m_lock;
    VMsgReceiver* m_session;
    Forward m_forward;
};

// ---- Cameras (the manager session's camera part) ----
// Messages of the cameras.
constexpr int32_t kSessionMsgCameraList = 542;
constexpr int32_t kSessionMsgCameraState = 549;
constexpr int32_t kSessionMsgCameraFrame = 5444;
constexpr uint32_t kCheckVideoDelayMs = 400;
constexpr int kDefaultCaptureWidth = 640;
constexpr int kDefaultCaptureHeight = 480;

// One running camera (1 or 2): its thread's frames and states become calls on the session and the
// rooms. Destroying it stops its camera.
class VideoReceiver {
public:
    VideoReceiver(VClientManager* session, int id, TelvarVideo* facade);
    virtual ~VideoReceiver();
    VideoReceiver(const VideoReceiver&) = delete;
    VideoReceiver& operator=(const VideoReceiver&) = delete;
    // The frame stays the caller's.
    virtual void onFrame(VideoBuffer* frame);
    virtual void onCameraState(int state);

    void start(const QString& name, int width, int height);
    int id() const { return m_id; }
    const QString& name() const { return m_name; }

private:
    VClientManager* m_session;
    TelvarVideo* m_facade;
    int m_id;
    QString m_name;
};

// The session's cameras behind the SessionMedia seam: the facade and the running receivers.
class SessionCameras : public SessionMedia {
public:
    // The facade posts to the session's relay.
    explicit SessionCameras(VClientManager* session);
    ~SessionCameras() override;
    SessionCameras(const SessionCameras&) = delete;
    SessionCameras& operator=(const SessionCameras&) = delete;
    // The facade, built on first use (its first camera list then comes unasked): not in the session's
    // constructor, where a discovery thread's post would race with the building of a derived session.
    TelvarVideo* video();

    void onMediaMsg(VThreadMsg* msg) override;
    void onMediaTimer(int32_t id) override;
    void onRoomClosing(ManagerRoomLink* room) override;
    void stopMedia() override;
    void discoverCameras() override;
    void stopAllCameras() override;
    void checkVideoRunState() override;
    void stopTestCameras() override;
    void startTestCameras() override;

    TelvarVideo* facade() const { return m_facade; }
    QList<VideoReceiver*> receivers;

private:
    VClientManager* m_session;
    TelvarVideo* m_facade = nullptr;
    bool m_stopped = false;
};

class VClientManager : public MgrApi, public VMsgReceiver {
public:
    VClientManager(const QString& host, const QString& version, int selector);
    ~VClientManager() override;

    // ---- Thread messages and timers ----
    // A bare session has no way to its own thread: what is posted to it is dropped.
    void postMsg(VThreadMsg* msg) override;
    virtual void onThreadMsg(VThreadMsg* msg) override;
    virtual void onSslConnectError() { }
    virtual void forwardToShell() { }
    virtual void forwardFileTransferCancel() { }
    virtual void onTimer(int32_t id) override;
    virtual void startTimer(VMsgReceiver* receiver, int32_t id, uint32_t intervalMs) override;
    virtual void killTimer(VMsgReceiver* receiver, int32_t id) override;
    virtual int numVClientRooms() const;
    virtual ManagerRoomLink* vClientRoomAt(int index) const;
    virtual bool isAVSettingsTestActive() { return false; }
    virtual void checkAVrunState();
    virtual void onAudioBackendChosen(bool qtBackend) { }
    // ---- Audio thread reports (the shell overrides them and calls these first) ----
    virtual void onAudioDevices(
        const QStringList& microphones, const QStringList& speakers, int microphoneIndex, int speakerIndex);
    virtual void onMicVolume(int volume);
    virtual void onSpeakerVolume(int volume);
    virtual void onMicAudioLevel(int level, int maximum, int position, int levelIndex);
    virtual void onSpeakerAudioLevel(int position, int levelIndex);
    virtual void forwardRoomAudioValue(uint32_t level, uint64_t userId, uint64_t roomId);
    // A direction's device started, stopped or failed (report 551): kept, and told to every room.
    void onAudioDeviceState(int direction, int state);

    // ---- Link ----
    void connectToMgr() override;
    void disconnectFromMgr() override;
    void send(ObjMsg* msg) override;
    QString localHostName() override;
    bool isConnectedToMgr() const;
    bool isMgrClientStopped() const;
    QString clientVersionText() const;
    quint32 localIPv4() const;
    quint32 secondIPv4() const;
    quint16 mappedPort() const;
    QString localIPv6Text() const;
    bool linkUsesProxy() const;

    // ---- Protocol callbacks ----
    void onLostManager() override;
    void needReconnect() override;
    void needReconnect(uint32_t waitMs);
    void onCreateAccountInitiated() override;
    void onPasswordReset() override;
    void onCreateAcctRefused(uint16_t code, const QString& text1, const QString& text2) override;
    void onBaseUrl() override;
    void forwardToRooms(char* bytes, uint32_t length) override;

    // ---- Rooms ----
    // Takes one reference on the room.
    void addRoom(ManagerRoomLink* room);
    // The room's audio stops for good and it leaves the list.
    void stopTelvarAudio(ManagerRoomLink* room);
    void hadValidRoomEntry(ManagerRoomLink* room);
    virtual void onRoomShareStarted(ManagerRoomLink* room) { }
    virtual void onRoomShareEnded(ManagerRoomLink* room) { }
    void updateKeepScreenOn(bool force);
    void checkKeepScreenOn();

    // ---- Users awaiting a private room with us (the contact list answers them) ----
    void addPrivateRoomWaiter(uint64_t userId)
    {
        if (!m_privateRoomWaiters.contains(userId))
            m_privateRoomWaiters.append(userId);
    }
    bool isPrivateRoomWaiter(uint64_t userId) const { return m_privateRoomWaiters.contains(userId); }
    void removePrivateRoomWaiter(uint64_t userId) { m_privateRoomWaiters.removeAll(userId); }

    // ---- Audio ----
    // Asks the session (through its own queue) to restart the audio thread.
    void postStartAudio();
    void refreshDeviceLists();
    void startSelectedAudio();
    void shutdownAudioThread();
    void roomMicOn(ManagerRoomLink* room, bool start);
    void roomMicOff(ManagerRoomLink* room, bool stop);
    void roomSpkrOn(ManagerRoomLink* room, bool start);
    void roomSpkrOff(ManagerRoomLink* room, bool stop);
    void attachRoomAudio(ManagerRoomLink* room);
    void setRoomAudioSubscription(ManagerRoomLink* room);
    void setMicrophoneName(const QString& name);
    void setSpeakerName(const QString& name);
    void setMicVolume(int volume);
    void setSpeakerVolume(int volume);
    const AudioCounter& audioCounters() const;
    void startAVsettingsTest(bool wantAudio, bool wantVideo);
    void stopAVsettingsTest();
    void checkAudioRunState();
    bool shouldAudioBeRunning();
    bool anyRoomMicOrSpeakerOn() const;
    bool isSelectedMicAvailable() const;
    bool matchSelectedSpeaker();
    bool pickMicrophone();
    bool pickSpeaker();
    // The device to use: the first holding a preferred keyword (in keyword order), else the one whose
    // avoided keyword comes latest in the avoided list; never the excluded name while another is left.
    static QString pickDevice(
        const QStringList& devices, const QString& preferred, const QString& avoided, const QString& excluded);
    void allowSystemAudio(bool allow, ManagerRoomLink* room) { }
    TelvarAudio* audioThread() const { return m_audio; }
    const QString& selectedMicrophone() const { return m_recordDeviceInUse; }
    const QString& selectedSpeaker() const { return m_playDeviceInUse; }
    int micVolume() const { return m_micVolume; }
    const QStringList& microphoneList() const { return m_microphoneList; }
    const QStringList& speakerList() const { return m_speakerList; }
    int speakerVolume() const { return m_spkrVolume; }
    // What the microphone's and the speaker's devices did last (AudioDeviceState, 0 until reported).
    int micDeviceState() const { return m_micDeviceState; }
    int speakerDeviceState() const { return m_speakerDeviceState; }
    // Test seam: the wait for an ending audio thread (0 restores kAudioThreadStopWaitMs).
    static void setAudioThreadStopWaitForTest(int64_t ms);

    // ---- Cameras ----
    // A room's camera (type 1 or 2) or its video message starts; true when the camera runs.
    bool startRoomVideo(ManagerRoomLink* room, int type, int width, int height, bool videoMessage);
    void stopRoomVideo(ManagerRoomLink* room, int type, bool videoMessage);
    void pauseRoomVideo(ManagerRoomLink* room, int type, bool videoMessage);
    // The settings page's choice of cameras one and two.
    void setCameraNames(const QString& one, const QString& two);
    virtual void setTwoVideos(bool on);
    // A new camera list (kSessionMsgCameraList); the shell's override may add a camera in use, then calls this.
    virtual void onVideoDevices(QStringList& cameras, int preferredIndex);
    virtual void onWebcamStartFailure(int cameraId) { }
    // A captured frame; false keeps it from the rooms (the settings test took it).
    virtual bool onVideoSample(VideoBuffer* frame, int cameraId) { return true; }
    virtual void onNoCamera() { }
    virtual void onCamerasChanged() { }
    VideoReceiver* findVideoReceiverByName(const QString& name) const;
    // Every camera thread stops (the exit's two passes).
    void stopVideoWorkerThreads()
    {
        if (m_media)
            m_media->stopAllCameras();
    }
    VideoReceiver* findVideoReceiver(int id) const;
    void startVideoReceiver(int id, const QString& name, int width, int height);
    void startSelectedCamera(int type, int width, int height);
    void stopCamera(int id);
    bool isCameraAvailable(const QString& name, const QString& other) const;
    bool pickCameraOne();
    bool pickCameraTwo();
    void checkVideoRunState();
    void onCheckVideoRunStateTimer();
    // A closing room stops using its cameras; a camera no other room uses stops.
    void closeRoomVideo(ManagerRoomLink* room);
    bool isCameraOneWanted() const { return m_cameraOneWanted; }
    bool isCameraTwoWanted() const { return m_cameraTwoWanted; }
    bool twoVideos() const { return m_twoVideos; }
    int captureWidth() const { return m_captureWidth; }
    int captureHeight() const { return m_captureHeight; }
    const QStringList& cameraList() const { return m_cameraList; }
    int preferredCameraIndex() const { return m_preferredCamera; }
    const QString& selectedCameraOne() const { return m_videoDeviceInUse; }
    const QString& selectedCameraTwo() const { return m_videoDevice2InUse; }
    const QString& savedCameraOne() const { return m_videoDevice; }
    const QString& savedCameraTwo() const { return m_videoDevice2; }
    // The camera facade, built on first use.
    TelvarVideo* telvarVideo() { return m_sessionCameras.video(); }
    SessionCameras& sessionCameras() { return m_sessionCameras; }

    // ---- Life ----
    void stop();
    // Set before the media engine starts; not owned.
    void setMedia(SessionMedia* media) { m_media = media; }
    UserPrefs& prefs() { return m_prefs; }
    // Test seam: stands in for the X display (before any room opens).
    void setScreenSaverDisplayForTest(std::unique_ptr<ScreenSaverDisplay> display);

    bool reconnectPending() const { return m_reconnectPending; }
    uint32_t reconnectWaitMs() const { return m_reconnectWaitMs; }
    uint32_t lostConnectionCount() const { return m_lostCount; }
    MgrThread* linkThread() const { return m_linkThread; }
    TimerThread* timerThread() const { return m_timerThread; }
    SessionRelay* relay() const { return m_relay; }
    bool keepingScreenOn() const { return m_keepScreenOn && m_keepScreenOn->isOn(); }

private:
    void onQtAudioInUse(bool inUse);
    // Audio: the thread messages and timers that are the session's own.
    bool onAudioMsg(VThreadMsg* msg);
    void restartAudioThread();
    void onCheckAvRunStateTimer();
    void onCheckAudioRunStateTimer();
    void requestStopAudio(bool force);
    // Before a room wants a direction on: a device that failed is tried again.
    void retryFailedDevice(int& state);
    void onReconnectTimer();
    // Stops the thread and waits; a thread that does not end is forgotten with its relay reference.
    static bool endThread(VThread* thread);

    QList<ManagerRoomLink*> m_rooms;
    QList<uint64_t> m_privateRoomWaiters;
    UserPrefs m_prefs;
    SessionRelay* m_relay = nullptr;
    MgrThread* m_linkThread = nullptr;
    // A connection waits for the secrets its link needs; the context ends the wait with the session.
    std::unique_ptr<QObject> m_secretsWait = std::make_unique<QObject>();
    bool m_connectPending = false;
    TimerThread* m_timerThread = nullptr;
    SessionMedia* m_media = nullptr;
    TelvarAudio* m_audio = nullptr;
    std::unique_ptr<KeepScreenOn> m_keepScreenOn;
    bool m_reconnectPending = false;
    bool m_avCheckPending = false;
    bool m_audioCheckPending = false;
    bool m_videoCheckPending = false;
    bool m_stopped = false;
    uint32_t m_reconnectWaitMs = 0;
    uint32_t m_lostCount = 0;
    int m_micDeviceState = 0;
    int m_speakerDeviceState = 0;
    // Cameras.
    SessionCameras m_sessionCameras { this };
    int m_captureWidth = kDefaultCaptureWidth;
    int m_captureHeight = kDefaultCaptureHeight;
    int m_preferredCamera = -1;
    bool m_cameraOneWanted = false;
    bool m_cameraTwoWanted = false;
};
