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

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>

class MgrThread;
class ObjMsg;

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
};

// What the manager session needs of the audio thread and the cameras; the media engine implements it.
class SessionMedia {
public:
    virtual ~SessionMedia() = default;
    // A message of the audio thread or the cameras; the handler owns its payload.
    virtual void onMediaMsg(VThreadMsg* msg) = 0;
    virtual void onMediaTimer(int32_t id) { }
    // Audio of a room stops for good; the room leaves the session's list afterwards.
    virtual void onRoomClosing(ManagerRoomLink* room) { }
    // Audio, cameras and their threads end.
    virtual void stopMedia() = 0;
};

// The receiver the session's threads post to. It outlives the session while a thread that did not end
// in time still holds it, and forwards nothing once the session has detached.
class SessionRelay : public VMsgReceiver {
public:
    explicit SessionRelay(VMsgReceiver* session);
    void postMsg(VThreadMsg* msg) override;
    void onThreadMsg(VThreadMsg* msg) override;
    void detach();

    // A message no one will handle: its payload is freed by code.
    static void dropMsg(VThreadMsg* msg);

private:
    std::mutex m_lock;
    VMsgReceiver* m_session;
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
    virtual void onAudioBackendChosen(bool qtBackend) { }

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
    void onReconnectTimer();
    // Stops the thread and waits; a thread that does not end is forgotten with its relay reference.
    static bool endThread(VThread* thread);

    QList<ManagerRoomLink*> m_rooms;
    QList<uint64_t> m_privateRoomWaiters;
    UserPrefs m_prefs;
    SessionRelay* m_relay = nullptr;
    MgrThread* m_linkThread = nullptr;
    TimerThread* m_timerThread = nullptr;
    SessionMedia* m_media = nullptr;
    std::unique_ptr<KeepScreenOn> m_keepScreenOn;
    bool m_reconnectPending = false;
    bool m_avCheckPending = false;
    bool m_audioCheckPending = false;
    bool m_videoCheckPending = false;
    bool m_stopped = false;
    uint32_t m_reconnectWaitMs = 0;
    uint32_t m_lostCount = 0;
};
