#include "media/telvarVideo.h"

#include "base/refCounter.h"
#include "base/vthreadMsg.h"
#include "media/vQtVideoPrivate.h"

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
    if (msg->code() == kCameraMsgFrame)
        if (auto* frame = static_cast<RefCounter*>(msg->object()))
            frame->release();
    delete msg;
}

void CameraLink::post(VThreadMsg* msg)
{
    if (!msg)
        return;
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
{
    BackendFactory factory;
    {
        std::lock_guard<std::mutex> lock(factoryLock());
        factory = backendFactory();
    }
    m_backend = factory ? factory(this, receiver) : new VQtVideoPrivate(this, receiver);
    m_backend->initialize();
}

TelvarVideo::~TelvarVideo()
{
    m_backend->stopAllCameras();
    delete m_backend;
}

void TelvarVideo::setBackendFactory(BackendFactory factory)
{
    std::lock_guard<std::mutex> lock(factoryLock());
    backendFactory() = std::move(factory);
}

void TelvarVideo::discoverCameras()
{
    m_backend->discoverCameras();
}

void TelvarVideo::startCamera(int id, const QString& name, int width, int height)
{
    m_backend->startCamera(id, name, width, height);
}

void TelvarVideo::stopCamera(int id)
{
    m_backend->stopCamera(id);
}

void TelvarVideo::stopAllCameras()
{
    m_backend->stopAllCameras();
}

bool TelvarVideo::hasAvailableCamera()
{
    return m_backend->hasAvailableCamera();
}

void TelvarVideo::postCameraList()
{
    m_backend->link()->postCameraList();
}
