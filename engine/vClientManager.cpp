/*
 * Runs the manager session on top of two worker threads, one for timers and one for the link,
 * which report through a shared relay. Reports are handled by code in onThreadMsg: a connected
 * link starts the handshake, while a lost or failed one arms a timer that leads back to
 * connectToMgr. Stopping works from the outside in: timers, rooms, audio and cameras first, then
 * the threads, and the relay is cut off last. After that, late messages merely have their payloads
 * freed.
 */
#include "engine/vClientManager.h"

#include "base/edition.h"
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "engine/mgrThread.h"
#include "media/telvarAudio.h"
#include "media/telvarVideo.h"

#include <QHostAddress>
#include <QHostInfo>

namespace {

constexpr int64_t kParkMillerMultiplier = 48271;
constexpr int64_t kParkMillerModulus = 2147483647;

} // namespace

uint32_t reconnectWaitForMs(int millisecondPart)
{
    // Zero would stay zero under multiplication, so it is replaced by 1. Seeds 0 and 1 both give
    // 48271, whose last digit 1 means a wait of 11000 ms; seed 999 gives 48222729, so 9 steps and
    // 19000 ms.
    const int64_t seed = millisecondPart == 0 ? 1 : millisecondPart;
    const int64_t r = (seed * kParkMillerMultiplier) % kParkMillerModulus;
    return uint32_t(r % kReconnectSteps) * kReconnectStepMs + kReconnectBaseWaitMs;
}

SessionRelay::SessionRelay(VMsgReceiver* session, Forward forward)
    : m_session(session)
    , m_forward(forward)
{
}

void SessionRelay::postMsg(VThreadMsg* msg)
{
    // Held while forwarding, so detach() cannot return in the middle of a delivery. The mutex is
    // not recursive: a forward must not call back into this relay on the same thread.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_session && m_forward)
        m_forward(m_session, msg);
    else
        dropMsg(msg);
}

void SessionRelay::setForward(Forward forward)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_forward = forward;
}

void SessionRelay::onThreadMsg(VThreadMsg* msg)
{
    // The pointer is copied under the lock and used outside it, so a handler may post to the relay
    // or even stop the session without deadlock.
    VMsgReceiver* session = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        session = m_session;
    }
    if (session)
        session->onThreadMsg(msg);
}

void SessionRelay::detach()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_session = nullptr;
}

void SessionRelay::dropMsg(VThreadMsg* msg)
{
    if (!msg)
        return;
    // The code decides how the payload is freed: counted objects lose a reference, sample blocks
    // are deleted as char arrays. Under other codes the object is left alone; a timer message, for
    // one, carries a receiver it does not own.
    if (msg->code() == kMgrMsgReceived || msg->code() == kMgrMsgSend) {
        if (auto* obj = static_cast<ObjMsg*>(msg->object()))
            obj->release();
    } else if (msg->code() == kSessionMsgPlayedAudio || msg->code() == kSessionMsgMicCopy) {
        delete[] static_cast<char*>(msg->object());
    } else if (msg->code() == kSessionMsgCameraFrame) {
        if (auto* frame = static_cast<RefCounter*>(msg->object()))
            frame->release();
    }
    delete msg;
}

VClientManager::VClientManager(const QString& host, const QString& version, int selector)
    : MgrApi(host, version, selector)
    , m_keepScreenOn(std::make_unique<KeepScreenOn>(makeX11ScreenSaverDisplay()))
{
    m_micVolume = 100;
    m_spkrVolume = 100;
    // This first reference is the session's own, given back in the destructor.
    m_relay = new SessionRelay(this);
    m_media = &m_sessionCameras;

    m_relay->addRef(); // the timer thread's
    m_timerThread = new TimerThread(m_relay);
    m_timerThread->start();

    if (gIMServer.isEmpty())
        gIMServer = QLatin1String(defaultManagerHost());
    m_linkThread = new MgrThread(host);
    m_linkThread->setReceiver(m_relay);
    m_linkThread->start();

    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    m_twoVideos = settings.value(QStringLiteral("twovideos"), false).toBool();
    settings.endGroup();
    loadRegAudioVideoSettings();
    if (m_videoDevice.isEmpty())
        m_videoDevice = QStringLiteral("Forward Facing camera");
    if (m_videoDevice2.isEmpty())
        m_videoDevice2 = QStringLiteral("Downward Facing camera");
}

VClientManager::~VClientManager()
{
    // Returns at once if a derived destructor has already stopped the session. The relay is
    // released afterwards because stop() still uses it.
    stop();
    m_relay->release();
}

void VClientManager::postMsg(VThreadMsg* msg)
{
    SessionRelay::dropMsg(msg);
}

void VClientManager::onThreadMsg(VThreadMsg* msg)
{
    if (m_stopped) {
        // Late messages of threads that are gone: only their payloads matter.
        if (msg->code() == kMgrMsgReceived || msg->code() == kSessionMsgPlayedAudio
            || msg->code() == kSessionMsgMicCopy) {
            if (msg->code() == kMgrMsgReceived)
                static_cast<ObjMsg*>(msg->object())->release();
            else
                delete[] static_cast<char*>(msg->object());
            msg->setObject(nullptr);
        } else if (msg->code() == kSessionMsgCameraFrame && msg->object()) {
            static_cast<RefCounter*>(msg->object())->release();
            // Cleared so that the message no longer points at a payload already given up.
            msg->setObject(nullptr);
        }
        return;
    }
    switch (msg->code()) {
    case kMgrMsgReceived:
        if (auto* obj = static_cast<ObjMsg*>(msg->object()))
            onMessage(obj);
        msg->setObject(nullptr);
        break;
    case kMgrMsgThreadEnded:
        m_connected = 0;
        VLOG << "mgr thread stopped";
        break;
    // A link that is up only starts the handshake; m_connected is not set here.
    case kMgrMsgConnected:
        sendHandshake();
        break;
    case kMgrMsgLost:
        onLostManager();
        break;
    // Unlike a loss or a failed attempt, this schedules no reconnect itself; it only calls a hook
    // that is empty in this class.
    case kMgrMsgCertificateRefused:
        VLOG << "The manager's certificate was refused on every path";
        onSslConnectError();
        break;
    case kMgrMsgFailed:
        VLOG << "Failed to Connect to Mgr.";
        onLostManager();
        break;
    case kSessionMsgQtAudio:
        // A report without a value counts as false, here and for the backend below.
        onQtAudioInUse(msg->count() > 0 && msg->at(0).toInt64() != 0);
        break;
    case kSessionMsgBackendChosen:
        onAudioBackendChosen(msg->count() > 0 && msg->at(0).toInt64() == 1);
        break;
    // The object is the receiver passed to startTimer, held as a plain pointer, so it must still
    // exist when a queued firing is handled.
    case TimerThread::kMsgTimerFired:
        if (auto* receiver = static_cast<VMsgReceiver*>(msg->object()))
            if (msg->count() > 0)
                receiver->onTimer(int32_t(msg->at(0).toInt64()));
        break;
    case kSessionMsgPlayedAudio:
        forwardToRooms(static_cast<char*>(msg->object()), uint32_t(msg->value1()));
        msg->setObject(nullptr);
        break;
    default:
        // Audio gets the first look; what it declines goes to the cameras.
        if (!onAudioMsg(msg) && m_media)
            m_media->onMediaMsg(msg);
        break;
    }
}

void VClientManager::onQtAudioInUse(bool inUse)
{
    m_usingQtAudio = inUse ? 1 : 0;
    // Sent at most once, and not before a user id is known.
    if (m_userId != 0 && m_usingQtAudio && !m_qtAudioReported) {
        m_qtAudioReported = 1;
        sendClientSetting(QStringLiteral("USING_QT_AUDIO"), QStringLiteral("1"));
    }
}

void VClientManager::onTimer(int32_t id)
{
    switch (id) {
    case kReconnectTimerId:
        onReconnectTimer();
        break;
    case kDeviceRefreshTimerId: {
        killTimer(this, id);
        // After the audio thread (re)started: its device lists, and the cameras again only once something
        // has listed them (a room, the settings): listing them loads Qt Multimedia.
        if (m_audio)
            m_audio->reqRefreshDeviceLists();
        // facade() rather than video(), so that this refresh does not itself create the facade.
        // Media set from outside is always asked.
        const TelvarVideo* cameras = m_sessionCameras.facade();
        if (m_media && (m_media != &m_sessionCameras || (cameras && cameras->hasBackend())))
            m_media->discoverCameras();
        break;
    }
    case kCheckAvTimerId:
        killTimer(this, id);
        // Cleared before the check runs, so a request made during it does not find one still
        // pending.
        m_avCheckPending = false;
        onCheckAvRunStateTimer();
        break;
    case kCheckAudioTimerId:
        killTimer(this, id);
        m_audioCheckPending = false;
        onCheckAudioRunStateTimer();
        break;
    case kCheckVideoTimerId:
        killTimer(this, id);
        m_videoCheckPending = false;
        if (m_media)
            m_media->onMediaTimer(id);
        break;
    default:
        break;
    }
}

void VClientManager::startTimer(VMsgReceiver* receiver, int32_t id, uint32_t intervalMs)
{
    // After stop() there is no timer thread and the call does nothing. Otherwise the request is
    // only queued, with the id first and the interval second.
    if (!m_timerThread || !receiver)
        return;
    VThreadMsg* msg = newMsg(TimerThread::kMsgAddTimer, nullptr);
    msg->setObject(receiver);
    msg->append(VVariant(int(id)));
    msg->append(VVariant(intervalMs));
    m_timerThread->postMsg(msg);
}

void VClientManager::killTimer(VMsgReceiver* receiver, int32_t id)
{
    if (!m_timerThread || !receiver)
        return;
    VThreadMsg* msg = newMsg(TimerThread::kMsgRemoveTimer, nullptr);
    msg->setObject(receiver);
    msg->append(VVariant(int(id)));
    m_timerThread->postMsg(msg);
}

int VClientManager::numVClientRooms() const
{
    return m_rooms.size();
}

ManagerRoomLink* VClientManager::vClientRoomAt(int index) const
{
    return index >= 0 && index < m_rooms.size() ? m_rooms.at(index) : nullptr;
}

// ---- Link ----

void VClientManager::connectToMgr()
{
    VLOG << "connectToMgr";
    // The facade only: its back end (Qt Multimedia and GStreamer) is made when a room, the settings or the
    // device test first asks for the cameras.
    m_sessionCameras.video();
    onLostServerConnection();
    // The link answers a proxy with the stored password and signs on with the device token: it starts
    // once the secret store has answered for both (at once after the first time).
    m_connectPending = true;
    SecretStore::instance().whenLoaded({ proxyPasswordSecret(), hardwareTokenSecret() }, m_secretsWait.get(), [this] {
        // False once disconnectFromMgr has withdrawn the request. It also merges repeated calls:
        // the first answer clears the flag and posts the connect, the next one returns here.
        if (!m_connectPending)
            return;
        m_connectPending = false;
        hardwareToken();
        if (m_linkThread)
            m_linkThread->postMsg(newMsg(kMgrMsgConnect, nullptr));
    });
}

void VClientManager::disconnectFromMgr()
{
    VLOG << "disconnectFromMgr";
    m_connectPending = false;
    if (m_linkThread)
        m_linkThread->postMsg(newMsg(kMgrMsgStop, nullptr));
}

void VClientManager::send(ObjMsg* msg)
{
    if (!msg)
        return;
    // The message's reference is taken in every case: released here without a link thread,
    // otherwise passed on with the queued message.
    if (!m_linkThread) {
        msg->release();
        return;
    }
    VThreadMsg* out = newMsg(kMgrMsgSend, nullptr);
    out->setObject(msg);
    m_linkThread->postMsg(out);
}

QString VClientManager::localHostName()
{
    // An address of 0 means none is known, and the host's name is used instead.
    const quint32 local = localIPv4();
    return local ? QHostAddress(local).toString() : QHostInfo::localHostName();
}

bool VClientManager::isConnectedToMgr() const
{
    return m_connected != 0 && !isMgrClientStopped();
}

bool VClientManager::isMgrClientStopped() const
{
    // False without a link thread, so isConnectedToMgr then depends on m_connected alone.
    return m_linkThread && m_linkThread->clientStopped();
}

QString VClientManager::clientVersionText() const
{
    return m_version.isEmpty() ? QString::fromLatin1(kClientVersion) : m_version;
}

quint32 VClientManager::localIPv4() const
{
    return m_linkThread ? m_linkThread->localIPv4() : 0;
}

quint32 VClientManager::secondIPv4() const
{
    return m_linkThread ? m_linkThread->secondIPv4() : 0;
}

quint16 VClientManager::mappedPort() const
{
    return m_linkThread ? m_linkThread->mappedPort() : 0;
}

QString VClientManager::localIPv6Text() const
{
    return m_linkThread ? m_linkThread->localIPv6Text() : QString();
}

bool VClientManager::linkUsesProxy() const
{
    return m_linkThread && m_linkThread->usedProxy();
}

// ---- Protocol callbacks ----

void VClientManager::onLostManager()
{
    m_connected = 0;
    ++m_lostCount;
    // A link that was told to stop is not reconnected, though the loss has already been counted.
    if (m_linkThread && m_linkThread->clientStopped()) {
        VLOG << "Lost Mgr. Don't reconnect because were shutting down.";
        stopThreads(false);
        return;
    }
    VLOG << "ERROR: Network - Lost Connection to MS";
    // Local time and UTC differ by whole minutes, so the millisecond part is the clock's.
    const int64_t now = timerNowMs();
    // The double remainder keeps the value within 0 to 999 for a negative time too: -1 becomes
    // 999.
    const uint32_t wait = reconnectWaitForMs(int(((now % 1000) + 1000) % 1000));
    // Kept so that needReconnect() without an argument repeats the same wait.
    m_reconnectWaitMs = wait;
    needReconnect(wait);
    m_logonRequestTime = 0;
    stopThreads(true);
}

void VClientManager::needReconnect()
{
    needReconnect(m_reconnectWaitMs);
}

void VClientManager::needReconnect(uint32_t waitMs)
{
    // A wait already running is neither restarted nor prolonged, so several losses in a row lead
    // to one attempt.
    if (m_reconnectPending)
        return;
    m_reconnectPending = true;
    VLOG << "needReconnect reconnectWaitTime = " << waitMs;
    killTimer(this, kReconnectTimerId);
    // Waits below 5000 ms get 5000 more: 0, the value before any loss, becomes 5000 and 4999
    // becomes 9999, while 5000 stays. The 10000 to 19000 ms after a loss pass unchanged.
    startTimer(this, kReconnectTimerId, waitMs < kMinReconnectWaitMs ? waitMs + kReconnectExtraMs : waitMs);
}

void VClientManager::onReconnectTimer()
{
    killTimer(this, kReconnectTimerId);
    // Cleared before connecting, or a failure of the new attempt could not arm the timer again.
    m_reconnectPending = false;
    if (isConnectedToMgr()) {
        VLOG << "RECONNECT_TIMER elapsed. But was already connected.  No need to connectToMgr";
        return;
    }
    VLOG << "RECONNECT_TIMER elapsed.  Call connectToMgr";
    connectToMgr();
}

void VClientManager::onCreateAccountInitiated()
{
    VLOG << "Create Acct Initiated - close the connection and wait for email validation.";
    disconnectFromMgr();
    stopThreads(false);
}

void VClientManager::onPasswordReset()
{
    VLOG << "Password has been reset.";
}

void VClientManager::onCreateAcctRefused(uint16_t, const QString& text1, const QString&)
{
    VLOG << "ERROR Create Acct Refused. " << text1;
}

void VClientManager::onBaseUrl()
{
    gBaseUrl = m_baseUrl;
    // An empty address stays empty instead of turning into a lone slash.
    if (!gBaseUrl.isEmpty() && !gBaseUrl.endsWith(QLatin1Char('/')))
        gBaseUrl += QLatin1Char('/');
}

// ---- Life ----

bool VClientManager::endThread(VThread* thread)
{
    // On false the thread may still be running, so the caller must not release it.
    if (!stopThreadWithin(thread, kSessionThreadStopWaitMs)) {
        VLOG << "Failed to destroy a worker thread";
        return false;
    }
    return true;
}

void VClientManager::stop()
{
    if (m_stopped)
        return;
    VLOG << "VClientManager::stop";
    // Done while the timer thread still exists, since killTimer does nothing without it.
    for (int32_t id :
        { kReconnectTimerId, kDeviceRefreshTimerId, kCheckAvTimerId, kCheckAudioTimerId, kCheckVideoTimerId })
        killTimer(this, id);
    m_reconnectPending = false;
    // Each room leaves the list before its reference is given up, so the list never holds a
    // released room.
    while (!m_rooms.isEmpty())
        m_rooms.takeLast()->releaseRoom();
    stopTelvarAudio(nullptr);
    if (m_media)
        m_media->stopMedia();
    // It reports to the relay, which is cut off below should it not end in time.
    shutdownAudioThread();
    if (m_keepScreenOn)
        m_keepScreenOn->set(false);

    if (m_timerThread) {
        // If the thread does not end in time, both its own reference and its relay reference are
        // left in place, so it can go on posting to a relay that exists.
        if (endThread(m_timerThread)) {
            m_timerThread->release();
            m_relay->release(); // the timer thread's reference
        }
        m_timerThread = nullptr;
    }
    if (m_linkThread) {
        if (endThread(m_linkThread))
            m_linkThread->release();
        m_linkThread = nullptr;
    }
    // A thread forgotten above still posts to the relay, which now drops everything.
    m_relay->detach();
    m_connected = 0;
    // Set last: until here messages are handled normally, from now on onThreadMsg just frees
    // payloads and a second stop() returns at once.
    m_stopped = true;
}

void VClientManager::setScreenSaverDisplayForTest(std::unique_ptr<ScreenSaverDisplay> display)
{
    // Replaces the whole KeepScreenOn object, so an "on" state of the former one is not carried
    // over.
    m_keepScreenOn = std::make_unique<KeepScreenOn>(std::move(display));
}
