/*
 * Passes camera requests to a back end that is made on first need, and carries camera states and
 * lists back to one receiver as thread messages. The reports go through a CameraLink under shared
 * ownership, which can outlive the back end. Cutting the link clears its pointers under its lock,
 * so a later post is dropped instead of reaching a receiver already let go.
 */
#include "media/telvarVideo.h"

#include "base/refCounter.h"
#include "base/vthreadMsg.h"
#include "media/mediaDevices.h"

#include <utility>

namespace {

std::mutex& factoryLock()
{
    static std::mutex lock;
    return lock;
}

TelvarVideo::BackendFactory& backendFactory()
{
    static TelvarVideo::BackendFactory factory;
    return factory;
}

} // namespace

// ---- CameraLink ----

CameraLink::CameraLink(TelvarVideo* owner, TelvarVideoPrivate* backend, VMsgReceiver* receiver)
    : m_owner(owner)
    , m_backend(backend)
    , m_receiver(receiver)
{
    if (m_receiver)
        m_receiver->addRef();
}

CameraLink::~CameraLink()
{
    cut();
}

void CameraLink::dropMsg(VThreadMsg* msg)
{
    if (!msg)
        return;
    // A frame message carries a reference to its frame, which has to be given back here because no
    // receiver will do it.
    if (msg->code() == kCameraMsgFrame)
        if (auto* frame = static_cast<RefCounter*>(msg->object()))
            frame->release();
    delete msg;
}

void CameraLink::post(VThreadMsg* msg)
{
    if (!msg)
        return;
    // Held across postMsg, so that cut() cannot release the receiver between the test and the
    // post.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_receiver)
        m_receiver->postMsg(msg);
    else
        dropMsg(msg);
}

void CameraLink::reportCameraState(int id, int state)
{
    auto* msg = new VThreadMsg(kCameraMsgState, nullptr);
    msg->append(VVariant(id));
    msg->append(VVariant(state));
    post(msg);
}

void CameraLink::postCameraList()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_owner || !m_backend || !m_receiver)
        return;
    QStringList names;
    int selected = -1;
    // Runs under the link's non-recursive lock: a back end that posts through this link from
    // cameraList would deadlock.
    m_backend->cameraList(names, selected);
    auto* msg = new VThreadMsg(kCameraMsgList, nullptr);
    msg->append(VVariant(names));
    msg->append(VVariant(selected));
    m_receiver->postMsg(msg);
}

bool CameraLink::hasReceiver()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_receiver != nullptr;
}

void CameraLink::cut()
{
    VMsgReceiver* receiver = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_owner = nullptr;
        m_backend = nullptr;
        // The exchange makes a second cut, such as the one from the destructor, find null and
        // release nothing. The release waits until the lock is gone, as it may destroy the
        // receiver.
        receiver = std::exchange(m_receiver, nullptr);
    }
    if (receiver)
        receiver->release();
}

// ---- TelvarVideoPrivate ----

TelvarVideoPrivate::TelvarVideoPrivate(TelvarVideo* owner, VMsgReceiver* receiver)
    : m_owner(owner)
    , m_link(std::make_shared<CameraLink>(owner, this, receiver))
{
}

TelvarVideoPrivate::~TelvarVideoPrivate()
{
    m_link->cut();
}

// ---- TelvarVideo ----

TelvarVideo::TelvarVideo(VMsgReceiver* receiver)
    : m_receiver(receiver)
{
    if (m_receiver)
        m_receiver->addRef();
}

TelvarVideo::~TelvarVideo()
{
    if (m_backend)
        m_backend->stopAllCameras();
    delete m_backend;
    if (m_receiver)
        m_receiver->release();
}

TelvarVideoPrivate* TelvarVideo::backend()
{
    if (m_backend || m_backendTried)
        return m_backend;
    // Set before the attempt, so a failed one is not repeated: later calls return null.
    m_backendTried = true;
    BackendFactory factory;
    {
        std::lock_guard<std::mutex> lock(factoryLock());
        // Copied so that the factory runs without the lock and may itself call setBackendFactory.
        factory = backendFactory();
    }
    TelvarVideoPrivate* made = nullptr;
    if (factory)
        made = factory(this, m_receiver);
    else if (MediaDevices* devices = mediadevices::devices())
        made = devices->makeCameras(this, m_receiver);
    // Without a back end (the devices module could not be loaded) the facade knows no camera.
    if (made)
        made->initialize();
    // Assigned only after initialize(), during which a nested backend() call still gets null.
    m_backend = made;
    return m_backend;
}

void TelvarVideo::setBackendFactory(BackendFactory factory)
{
    std::lock_guard<std::mutex> lock(factoryLock());
    // Affects only objects that have not yet tried to make their back end; an empty factory
    // selects the devices module.
    backendFactory() = std::move(factory);
}

void TelvarVideo::discoverCameras()
{
    if (!m_backend) {
        // Making the back end starts its first discovery.
        backend();
        return;
    }
    m_backend->discoverCameras();
}

void TelvarVideo::startCamera(int id, const QString& name, int width, int height)
{
    if (TelvarVideoPrivate* b = backend())
        b->startCamera(id, name, width, height);
}

void TelvarVideo::stopCamera(int id)
{
    if (m_backend)
        m_backend->stopCamera(id);
}

void TelvarVideo::stopAllCameras()
{
    if (m_backend)
        m_backend->stopAllCameras();
}

bool TelvarVideo::hasAvailableCamera()
{
    // Even this query makes the back end, and so can start discovery.
    TelvarVideoPrivate* b = backend();
    return b && b->hasAvailableCamera();
}

void TelvarVideo::postCameraList()
{
    if (m_backend)
        m_backend->link()->postCameraList();
}
