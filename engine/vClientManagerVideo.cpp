// The manager session's cameras, on the GUI thread: cameras one and two run through the camera facade
// while some room (or the settings test) wants them, and every captured frame is offered to every
// open room.
#include "base/log.h"
#include "engine/vClientManager.h"
#include "media/telvarVideo.h"
#include "media/videoBuffer.h"

namespace {

const QString kPreferredCameras = QStringLiteral("Logitech,Video,USB");
const QString kAvoidedCameras = QStringLiteral("ScreenCapture");

bool validCameraType(int type)
{
    return type == 1 || type == 2;
}

} // namespace

// ---- VideoReceiver ----

VideoReceiver::VideoReceiver(VClientManager* session, int id, TelvarVideo* facade)
    : m_session(session)
    , m_facade(facade)
    , m_id(id)
{
}

VideoReceiver::~VideoReceiver()
{
    if (m_facade)
        m_facade->stopCamera(m_id);
}

void VideoReceiver::start(const QString& name, int width, int height)
{
    m_name = name;
    if (m_facade)
        m_facade->startCamera(m_id, name, width, height);
}

void VideoReceiver::onFrame(VideoBuffer* frame)
{
    if (!frame || !m_session->onVideoSample(frame, m_id))
        return;
    for (int i = 0; i < m_session->numVClientRooms(); ++i)
        if (ManagerRoomLink* room = m_session->vClientRoomAt(i))
            room->onVideoFrameCaptured(frame, m_id);
}

void VideoReceiver::onCameraState(int state)
{
    if (state == kCameraStateFailed)
        m_session->onWebcamStartFailure(m_id);
}

// ---- SessionCameras ----

SessionCameras::SessionCameras(VClientManager* session)
    : m_session(session)
{
}

SessionCameras::~SessionCameras()
{
    qDeleteAll(receivers);
    delete m_facade;
}

TelvarVideo* SessionCameras::video()
{
    if (!m_facade && !m_stopped && m_session->relay())
        m_facade = new TelvarVideo(m_session->relay());
    return m_facade;
}

void SessionCameras::onMediaMsg(VThreadMsg* msg)
{
    const auto intArg = [msg](int i) { return msg->count() > i ? int(msg->at(i).toInt64()) : 0; };
    switch (msg->code()) {
    case kSessionMsgCameraList: {
        QStringList cameras = msg->count() > 0 ? msg->at(0).toStringList() : QStringList();
        m_session->onVideoDevices(cameras, msg->count() > 1 ? intArg(1) : -1);
        break;
    }
    case kSessionMsgCameraState:
        if (VideoReceiver* receiver = m_session->findVideoReceiver(intArg(0)))
            receiver->onCameraState(intArg(1));
        break;
    case kSessionMsgCameraFrame: {
        auto* frame = static_cast<VideoBuffer*>(static_cast<RefCounter*>(msg->object()));
        msg->setObject(nullptr);
        if (!frame)
            break;
        if (VideoReceiver* receiver = m_session->findVideoReceiver(intArg(0)))
            receiver->onFrame(frame);
        frame->release();
        break;
    }
    default:
        break;
    }
}

void SessionCameras::onMediaTimer(int32_t id)
{
    if (id == kCheckVideoTimerId)
        m_session->onCheckVideoRunStateTimer();
}

void SessionCameras::onRoomClosing(ManagerRoomLink* room)
{
    m_session->closeRoomVideo(room);
}

void SessionCameras::stopMedia()
{
    m_session->stopCamera(1);
    m_session->stopCamera(2);
    qDeleteAll(receivers);
    receivers.clear();
    if (m_facade)
        m_facade->stopAllCameras();
    m_stopped = true;
}

void SessionCameras::discoverCameras()
{
    if (TelvarVideo* v = video())
        v->discoverCameras();
}

void SessionCameras::stopAllCameras()
{
    if (m_facade)
        m_facade->stopAllCameras();
    // Their threads are gone: the next video check starts what is wanted afresh.
    qDeleteAll(receivers);
    receivers.clear();
}

void SessionCameras::checkVideoRunState()
{
    m_session->checkVideoRunState();
}

void SessionCameras::stopTestCameras()
{
    m_session->stopCamera(1);
    m_session->stopCamera(2);
}

void SessionCameras::startTestCameras()
{
    m_session->startSelectedCamera(1, m_session->captureWidth(), m_session->captureHeight());
    const QStringList& cameras = m_session->cameraList();
    if (m_session->twoVideos() && cameras.size() > 1 && cameras.contains(m_session->selectedCameraTwo()))
        m_session->startSelectedCamera(2, m_session->captureWidth(), m_session->captureHeight());
}

// ---- Receivers ----

VideoReceiver* VClientManager::findVideoReceiver(int id) const
{
    for (VideoReceiver* r : m_sessionCameras.receivers)
        if (r->id() == id)
            return r;
    return nullptr;
}

VideoReceiver* VClientManager::findVideoReceiverByName(const QString& name) const
{
    for (VideoReceiver* r : m_sessionCameras.receivers)
        if (r->name() == name)
            return r;
    return nullptr;
}

void VClientManager::startVideoReceiver(int id, const QString& name, int width, int height)
{
    if (VideoReceiver* running = findVideoReceiver(id))
        if (running->name() == name)
            return;
    stopCamera(id);
    TelvarVideo* video = m_sessionCameras.video();
    if (!video)
        return;
    auto* receiver = new VideoReceiver(this, id, video);
    m_sessionCameras.receivers.append(receiver);
    receiver->start(name, width, height);
}

void VClientManager::stopCamera(int id)
{
    VideoReceiver* receiver = findVideoReceiver(id);
    if (!receiver)
        return;
    if (TelvarVideo* video = m_sessionCameras.facade())
        video->stopCamera(id);
    m_sessionCameras.receivers.removeOne(receiver);
    delete receiver;
}

void VClientManager::startSelectedCamera(int type, int width, int height)
{
    if (!validCameraType(type))
        return;
    const QString name = type == 1 ? m_videoDeviceInUse : m_videoDevice2InUse;
    if (name.isEmpty()) {
        stopCamera(type);
        return;
    }
    startVideoReceiver(type, name, width, height);
    (type == 1 ? m_videoDevice : m_videoDevice2) = name;
}

// ---- Rooms ----

bool VClientManager::startRoomVideo(ManagerRoomLink* room, int type, int width, int height, bool videoMessage)
{
    if (!validCameraType(type)) {
        VLOG << "startRoomVideo: there is no camera " << type;
        return false;
    }
    m_captureWidth = width;
    m_captureHeight = height;
    if (room) {
        if (videoMessage)
            room->setVideoMessageState(1);
        else if (type == 1)
            room->setCameraOneRequest(1);
        else
            room->setCameraTwoRequest(1);
    }
    bool& wanted = type == 1 ? m_cameraOneWanted : m_cameraTwoWanted;
    const auto tellRooms = [&] {
        for (int i = 0; i < numVClientRooms(); ++i)
            if (ManagerRoomLink* r = vClientRoomAt(i))
                r->startLocalVideo(wanted, type);
    };
    if (wanted) {
        tellRooms();
        return true;
    }
    bool result = false;
    TelvarVideo* video = m_sessionCameras.video();
    if (!m_cameraList.isEmpty() && video && video->hasAvailableCamera()) {
        startSelectedCamera(type, width, height);
        wanted = true;
        result = true;
    } else {
        VLOG << "Error No Camera";
        wanted = false;
    }
    tellRooms();
    return result;
}

void VClientManager::stopRoomVideo(ManagerRoomLink* room, int type, bool videoMessage)
{
    if (!validCameraType(type))
        return;
    if (room) {
        if (videoMessage)
            room->setVideoMessageState(0);
        else if (type == 1)
            room->setCameraOneRequest(0);
        else
            room->setCameraTwoRequest(0);
        // A video message ends while the room's own camera is on: its stream to the others goes on.
        const bool roomSends = videoMessage && (type == 1 ? room->videoOneState() : room->videoTwoState()) != 0;
        if (!roomSends)
            room->stopLocalVideo(type);
    }
    for (int i = 0; i < numVClientRooms(); ++i)
        if (ManagerRoomLink* r = vClientRoomAt(i))
            if ((type == 1 ? r->videoOneState() : r->videoTwoState()) != 0)
                return;
    (type == 1 ? m_cameraOneWanted : m_cameraTwoWanted) = false;
    stopCamera(type);
    for (int i = 0; i < numVClientRooms(); ++i)
        if (ManagerRoomLink* r = vClientRoomAt(i))
            r->stopLocalVideo(type);
}

void VClientManager::pauseRoomVideo(ManagerRoomLink* room, int type, bool videoMessage)
{
    if (!room || !validCameraType(type))
        return;
    if (videoMessage)
        room->setVideoMessageState(2);
    else if (type == 1)
        room->setCameraOneRequest(2);
    else
        room->setCameraTwoRequest(2);
}

void VClientManager::closeRoomVideo(ManagerRoomLink* room)
{
    if (!room)
        return;
    const bool usedOne = room->videoOneState() != 0;
    const bool usedTwo = room->videoTwoState() != 0;
    room->setVideoMessageState(0);
    room->setCameraOneRequest(0);
    room->setCameraTwoRequest(0);
    // The room has left the list: stopping for it leaves the other rooms' use as it is.
    if (usedOne)
        stopRoomVideo(nullptr, 1, false);
    if (usedTwo)
        stopRoomVideo(nullptr, 2, false);
}

// ---- Choices of the settings page ----

void VClientManager::setCameraNames(const QString& one, const QString& two)
{
    if (one == m_videoDeviceInUse && two == m_videoDevice2InUse)
        return;
    stopCamera(1);
    stopCamera(2);
    m_videoDeviceInUse = one;
    if (!one.isEmpty())
        m_videoDevice = one;
    m_videoDevice2InUse = two;
    if (!two.isEmpty())
        m_videoDevice2 = two;
    saveRegAudioVideoSettings();
    checkVideoRunState();
}

void VClientManager::setTwoVideos(bool on)
{
    m_twoVideos = on;
    if (!on) {
        stopCamera(2);
        for (int i = 0; i < numVClientRooms(); ++i)
            if (ManagerRoomLink* r = vClientRoomAt(i))
                r->stopLocalVideo(2);
    }
    for (int i = 0; i < numVClientRooms(); ++i)
        if (ManagerRoomLink* r = vClientRoomAt(i))
            r->updateButtonIcons(on);
}

// ---- Camera list ----

bool VClientManager::isCameraAvailable(const QString& name, const QString& other) const
{
    return !m_cameraList.isEmpty() && name != other && m_cameraList.contains(name);
}

bool VClientManager::pickCameraOne()
{
    if (m_preferredCamera >= 0 && m_preferredCamera < m_cameraList.size())
        m_videoDeviceInUse = m_cameraList.at(m_preferredCamera);
    else
        m_videoDeviceInUse = pickDevice(m_cameraList, kPreferredCameras, kAvoidedCameras, QString());
    return !m_videoDeviceInUse.isEmpty();
}

bool VClientManager::pickCameraTwo()
{
    m_videoDevice2InUse = pickDevice(m_cameraList, kPreferredCameras, kAvoidedCameras, m_videoDeviceInUse);
    return !m_videoDevice2InUse.isEmpty();
}

void VClientManager::onVideoDevices(QStringList& cameras, int preferredIndex)
{
    const int oldCount = m_cameraList.size();
    bool changed = cameras != m_cameraList;
    m_cameraList = cameras;
    m_preferredCamera = preferredIndex;
    if (cameras.isEmpty()) {
        if (changed) {
            stopCamera(1);
            stopCamera(2);
        }
    } else {
        if (!m_videoDevice.isEmpty())
            m_videoDeviceInUse = m_videoDevice;
        if (!m_videoDevice2.isEmpty())
            m_videoDevice2InUse = m_videoDevice2;
        if (findVideoReceiver(1) && !isCameraAvailable(m_videoDeviceInUse, QString())) {
            pickCameraOne();
            changed = true;
        }
        if (findVideoReceiver(2) && !isCameraAvailable(m_videoDevice2InUse, m_videoDeviceInUse)) {
            pickCameraTwo();
            changed = true;
        }
        if (changed) {
            stopCamera(1);
            stopCamera(2);
        }
    }
    checkVideoRunState();
    if (cameras.isEmpty())
        onNoCamera();
    else if (oldCount != cameras.size())
        onCamerasChanged();
}

// ---- The video check ----

void VClientManager::checkVideoRunState()
{
    if (m_avCheckPending)
        return;
    m_videoCheckPending = true;
    killTimer(this, kCheckVideoTimerId);
    qCDebug(logCategoryVideo) << "VClientManager::checkVideoRunState(): starting CHECK_VIDEO_TIMER.";
    startTimer(this, kCheckVideoTimerId, kCheckVideoDelayMs);
}

void VClientManager::onCheckVideoRunStateTimer()
{
    qCInfo(logCategoryVideo) << "VClientManager::onCheckVideoRunStateTimer(): ENTER";
    const bool one = isCameraAvailable(m_videoDeviceInUse, QString()) || pickCameraOne();
    if (!isCameraAvailable(m_videoDevice2InUse, m_videoDeviceInUse))
        pickCameraTwo();
    const bool test = isAVSettingsTestActive();
    if (m_cameraOneWanted || test)
        startSelectedCamera(1, m_captureWidth, m_captureHeight);
    else
        stopCamera(1);
    if (m_twoVideos && (m_cameraTwoWanted || test))
        startSelectedCamera(2, m_captureWidth, m_captureHeight);
    else
        stopCamera(2);
    const bool send = one && (m_cameraOneWanted || m_cameraTwoWanted) && !test;
    for (int i = 0; i < numVClientRooms(); ++i) {
        ManagerRoomLink* room = vClientRoomAt(i);
        if (!room)
            continue;
        if (send) {
            if (m_cameraOneWanted)
                room->startLocalVideo(true, 1);
            if (m_cameraTwoWanted)
                room->startLocalVideo(true, 2);
        } else {
            room->stopLocalVideo(1);
            room->stopLocalVideo(2);
        }
    }
    qCInfo(logCategoryVideo) << "VClientManager::onCheckVideoRunStateTimer(): EXIT";
}
