/*
 * Captures one camera: start() refreshes the shared camera list, picks a camera by description or
 * falls back to the default, creates it and loads it. The camera's state signals drive the rest:
 * Loaded leads to chooseSettings(), which sets format and size and starts the camera, and Active
 * ends the start. Until then a timer calls testForStart(), which rebuilds the camera to try
 * another pixel format. Frames pass from present() through frameAvailable to handleFrame(), which
 * posts a single reference-counted buffer, so frames arriving while a receiver still holds it are
 * dropped.
 */
#include "media/devices/vQtVideo.h"

#include "base/log.h"
#include "base/userPrefs.h"
#include "base/vthreadMsg.h"
#include "media/devices/vQtVideoPrivate.h"
#include "media/telvarVideo.h"

#include <QCameraFocus>
#include <QCameraInfo>
#include <QThread>
#include <QTimer>
#include <QVideoSurfaceFormat>
#include <mutex>

std::atomic<int> g_cameraFrameWidth { 0 };
std::atomic<int> g_cameraFrameHeight { 0 };

namespace {

constexpr QSize kFallbackResolution(320, 240);
constexpr int kFirstPixelFormat = QVideoFrame::Format_ARGB32; // 1
constexpr int kLastPixelFormat = QVideoFrame::Format_AdobeDng; // 32

// Atomic because the test setter may run on another thread than the camera threads that read them.
std::atomic<int> gStartPauseMs { VQtVideo::kStartPauseMs };
std::atomic<int> gStartCheckMs { VQtVideo::kStartCheckMs };

// The seams and the cache are never destroyed: a camera thread still ending at the process's exit may
// use them.
std::mutex& seamLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

CameraLister& listerSeam()
{
    static auto* lister = new CameraLister;
    return *lister;
}

CaptureCameraFactory& cameraFactorySeam()
{
    static auto* factory = new CaptureCameraFactory;
    return *factory;
}

// The cache of the last list found; the discovery thread and the GUI thread both refresh it.
struct CameraCache {
    std::mutex lock;
    QList<CameraDescription> cameras;
    CameraDescription defaultCamera;
};

CameraCache& cameraCache()
{
    static auto* cache = new CameraCache;
    return *cache;
}

CameraDescription describe(const QCameraInfo& info)
{
    CameraDescription d;
    d.deviceName = info.deviceName();
    d.description = info.description();
    d.position = int(info.position());
    d.orientation = info.orientation();
    return d;
}

// QCamera behind the capture object's camera interface.
class QtCaptureCamera : public CaptureCamera {
public:
    // The QCamera is a child of the wrapper and dies with it. Its signals are chained straight to
    // the interface's signals, so VQtVideo connects to the wrapper alone.
    explicit QtCaptureCamera(const QString& deviceName)
        : m_camera(new QCamera(deviceName.toUtf8(), this))
    {
        connect(m_camera, &QCamera::stateChanged, this, &CaptureCamera::stateChanged);
        connect(m_camera, QOverload<QCamera::Error>::of(&QCamera::error), this, &CaptureCamera::error);
    }
    void setViewfinder(QAbstractVideoSurface* surface) override { m_camera->setViewfinder(surface); }
    void load() override { m_camera->load(); }
    void start() override { m_camera->start(); }
    void stop() override { m_camera->stop(); }
    void unload() override { m_camera->unload(); }
    QCamera::State state() const override { return m_camera->state(); }
    QCamera::Status status() const override { return m_camera->status(); }
    QCameraViewfinderSettings viewfinderSettings() const override { return m_camera->viewfinderSettings(); }
    void setViewfinderSettings(const QCameraViewfinderSettings& s) override { m_camera->setViewfinderSettings(s); }
    QList<QCameraViewfinderSettings> supportedViewfinderSettings() const override
    {
        // Default-constructed settings set no constraint, so this and the two queries below return
        // everything the camera supports.
        return m_camera->supportedViewfinderSettings(QCameraViewfinderSettings());
    }
    QList<QVideoFrame::PixelFormat> supportedViewfinderPixelFormats() const override
    {
        return m_camera->supportedViewfinderPixelFormats(QCameraViewfinderSettings());
    }
    QList<QSize> supportedViewfinderResolutions() const override
    {
        return m_camera->supportedViewfinderResolutions(QCameraViewfinderSettings());
    }
    QString errorString() const override { return m_camera->errorString(); }
    // focus() is checked for null here and in zoomTo(): such a camera reports a zoom of 1.0 and
    // ignores zoom requests.
    qreal digitalZoom() const override { return m_camera->focus() ? m_camera->focus()->digitalZoom() : 1.0; }
    void zoomTo(qreal optical, qreal digital) override
    {
        if (m_camera->focus())
            m_camera->focus()->zoomTo(optical, digital);
    }

private:
    QCamera* m_camera;
};

} // namespace

// ---- Camera list ----

void listSystemCameras(QList<CameraDescription>& cameras, CameraDescription& defaultCamera)
{
    cameras.clear();
    for (const QCameraInfo& info : QCameraInfo::availableCameras())
        cameras.append(describe(info));
    const QCameraInfo def = QCameraInfo::defaultCamera();
    defaultCamera = def.isNull() ? CameraDescription() : describe(def);
}

void setCameraListerForTest(CameraLister lister)
{
    std::lock_guard<std::mutex> lock(seamLock());
    listerSeam() = std::move(lister);
}

void listCameras(QList<CameraDescription>& cameras, CameraDescription& defaultCamera)
{
    // The lister is copied under the lock and called after it is released, so a slow enumeration
    // doesn't block the setters and a lister may itself touch the seams.
    CameraLister lister;
    {
        std::lock_guard<std::mutex> lock(seamLock());
        lister = listerSeam();
    }
    if (lister)
        lister(cameras, defaultCamera);
    else
        listSystemCameras(cameras, defaultCamera);
}

void refreshCameraList()
{
    // The cache stays locked during the enumeration, so two refreshes can't interleave, and
    // copyCachedCameras() waits until a running refresh has finished.
    CameraCache& cache = cameraCache();
    std::lock_guard<std::mutex> locker(cache.lock);
    QList<CameraDescription> cameras;
    CameraDescription def;
    listCameras(cameras, def);
    // A null default leaves the earlier one in place, so the cached default may name a camera that
    // is no longer in the list stored next to it.
    if (!def.isNull())
        cache.defaultCamera = def;
    cache.cameras = cameras;
}

void copyCachedCameras(QList<CameraDescription>& cameras, CameraDescription& defaultCamera)
{
    CameraCache& cache = cameraCache();
    std::lock_guard<std::mutex> locker(cache.lock);
    cameras = cache.cameras;
    defaultCamera = cache.defaultCamera;
}

// ---- Choices ----

bool candidatePixelFormat(int retry, QVideoFrame::PixelFormat remembered,
    const QList<QVideoFrame::PixelFormat>& supported, QVideoFrame::PixelFormat& candidate)
{
    if (retry <= 0) {
        candidate = remembered;
        return true;
    }
    // Retries count from 1 while the list counts from 0: with two supported formats, retry 1 gives
    // at(0), retry 2 gives at(1), and retry 3 returns false. An empty list therefore fails at the
    // first retry, but not at retry 0.
    if (retry > supported.size())
        return false;
    candidate = supported.at(retry - 1);
    return true;
}

QVideoFrame::PixelFormat choosePixelFormat(QVideoFrame::PixelFormat candidate,
    const QList<QVideoFrame::PixelFormat>& supported, QVideoFrame::PixelFormat current)
{
    // A remembered format can be missing or no longer supported, so it is checked against the list
    // before use. If the list holds only NV12 and YUYV in that order, no RGB fallback matches and
    // NV12 is returned.
    if (candidate != QVideoFrame::Format_Invalid && supported.contains(candidate))
        return candidate;
    for (QVideoFrame::PixelFormat f :
        { QVideoFrame::Format_RGB32, QVideoFrame::Format_RGB24, QVideoFrame::Format_ARGB32 })
        if (supported.contains(f))
            return f;
    return supported.isEmpty() ? current : supported.first();
}

QSize chooseResolution(const QSize& requested, const QList<QSize>& supported)
{
    // With 800 x 600 requested and 1280 x 720 and 320 x 240 supported, the result is 320 x 240;
    // without that entry it would be 1280 x 720. No nearest match is sought, since present()
    // scales frames to the requested size anyway.
    if (supported.isEmpty() || supported.contains(requested))
        return requested;
    if (supported.contains(kFallbackResolution))
        return kFallbackResolution;
    return supported.first();
}

QVideoFrame::PixelFormat rememberedPixelFormat(const QString& deviceName)
{
    if (deviceName.isEmpty())
        return QVideoFrame::Format_Invalid;
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    const int value = settings.value(deviceName, 0).toInt();
    settings.endGroup();
    // A missing or non-numeric entry reads as 0, which is below the first format and becomes
    // Format_Invalid. Values in range may still be unsupported; choosePixelFormat() filters those
    // out.
    return value >= kFirstPixelFormat && value <= QVideoFrame::Format_User ? QVideoFrame::PixelFormat(value)
                                                                           : QVideoFrame::Format_Invalid;
}

void rememberPixelFormat(const QString& deviceName, QVideoFrame::PixelFormat format)
{
    if (deviceName.isEmpty())
        return;
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(deviceName, int(format));
    settings.endGroup();
}

// ---- CameraFrameGrabber ----

CameraFrameGrabber::CameraFrameGrabber(VQtVideo* owner)
    : m_owner(owner)
{
}

// Offers the whole range for any handle type, so the surface doesn't limit the camera's choice.
// Frames that can't be turned into a QImage are dropped later, in present().
QList<QVideoFrame::PixelFormat> CameraFrameGrabber::supportedPixelFormats(QAbstractVideoBuffer::HandleType) const
{
    QList<QVideoFrame::PixelFormat> formats;
    for (int f = kFirstPixelFormat; f <= kLastPixelFormat; ++f)
        formats.append(QVideoFrame::PixelFormat(f));
    return formats;
}

bool CameraFrameGrabber::present(const QVideoFrame& frame)
{
    // Dropped frames still return true: false would tell the camera that the surface failed.
    // Testing the buffer first also saves the conversion work for a frame that handleFrame() would
    // discard.
    if (!m_owner || !m_owner->isBufferFree() || !frame.isValid())
        return true;
    // Mapping needs a non-const frame; the copy shares the frame's data instead of duplicating the
    // pixels.
    QVideoFrame copy(frame);
    if (!copy.map(QAbstractVideoBuffer::ReadOnly))
        return true;
    QImage image = copy.image();
    copy.unmap();
    if (image.isNull())
        return true;
    if (!m_formatLogged) {
        m_formatLogged = true;
        VLOG << "---- Actual Captured Video format:  QImage format = " << int(image.format())
             << "  QVideoFrame format = " << int(frame.pixelFormat());
    }
    const QSize wanted = m_owner->requestedSize();
    // The aspect ratio is kept, so the result can be smaller than requested on one side: a 1280 x
    // 720 frame with 640 x 480 wanted becomes 640 x 360. A zero or negative requested size turns
    // scaling off.
    if (image.size() != wanted && wanted.width() > 0 && wanted.height() > 0)
        image = image.scaled(wanted, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    // Bottom-up frames are flipped here so that receivers get the top line first.
    if (surfaceFormat().scanLineDirection() == QVideoSurfaceFormat::BottomToTop)
        image = image.mirrored(false, true);
    // The deep copy gives the emitted image its own pixels, so it stays valid after the camera
    // reuses the frame's memory, even if the connection queues it.
    emit frameAvailable(image.copy());
    return true;
}

// ---- VQtVideo ----

VQtVideo::VQtVideo(TelvarVideoPrivate* owner, int id, const QString& name, int width, int height, bool counted)
    : m_id(id)
    , m_name(name)
    , m_link(owner ? owner->link() : nullptr)
    , m_width(width)
    , m_height(height)
    , m_buffer(new VideoBuffer)
    , m_counted(counted)
{
}

VQtVideo::~VQtVideo()
{
    // The signals are cut before stop(), because stopping and unloading can emit state changes
    // that would otherwise run slots on an object being destroyed.
    if (m_camera)
        m_camera->disconnect(this);
    if (m_grabber)
        m_grabber->disconnect(this);
    stop();
    // What stop() left for later goes now: the camera first, so no frame reaches a grabber without owner.
    const QList<CaptureCamera*> cameras = findChildren<CaptureCamera*>(QString(), Qt::FindDirectChildrenOnly);
    // stop() clears the pointers and leaves deletion to the event loop, which may not run again
    // for this thread. Searching the children finds those objects, including any left by earlier
    // stops.
    for (CaptureCamera* camera : cameras)
        delete camera;
    const QList<CameraFrameGrabber*> grabbers
        = findChildren<CameraFrameGrabber*>(QString(), Qt::FindDirectChildrenOnly);
    for (CameraFrameGrabber* grabber : grabbers)
        delete grabber;
    // Gives up this object's own reference; a receiver still showing the last frame keeps its own.
    m_buffer->release();
    // The link is released before threadDone(), so whoever waits for the count to reach zero knows
    // this object no longer holds it.
    m_link.reset();
    if (m_counted)
        VQtVideoPrivate::threadDone();
}

void VQtVideo::setCameraFactoryForTest(CaptureCameraFactory factory)
{
    std::lock_guard<std::mutex> lock(seamLock());
    cameraFactorySeam() = std::move(factory);
}

void VQtVideo::setStartTimingForTest(int pauseMs, int checkMs)
{
    gStartPauseMs = pauseMs < 0 ? kStartPauseMs : pauseMs;
    gStartCheckMs = checkMs < 0 ? kStartCheckMs : checkMs;
}

void VQtVideo::reportFailure()
{
    if (m_link)
        m_link->reportCameraState(m_id, kCameraStateFailed);
}

void VQtVideo::armStartCheck()
{
    const int ms = gStartCheckMs;
    if (ms > 0)
        QTimer::singleShot(ms, this, &VQtVideo::testForStart);
}

// Builds the camera and its grabber, both as children, which the destructor relies on to find
// them. The signals are connected before the callers invoke load(), so no early state change is
// missed.
void VQtVideo::createCamera()
{
    CaptureCameraFactory factory;
    {
        std::lock_guard<std::mutex> lock(seamLock());
        factory = cameraFactorySeam();
    }
    m_camera = factory ? factory(m_chosen.deviceName) : new QtCaptureCamera(m_chosen.deviceName);
    m_camera->setParent(this);
    m_grabber = new CameraFrameGrabber(this);
    m_grabber->setParent(this);
    m_camera->setViewfinder(m_grabber);
    connect(m_grabber, &CameraFrameGrabber::frameAvailable, this, &VQtVideo::handleFrame);
    connect(m_camera, &CaptureCamera::stateChanged, this, &VQtVideo::updateCameraState);
    connect(m_camera, &CaptureCamera::error, this, &VQtVideo::displayCameraError);
}

// Deletes at once, for testForStart(), which is called from a timer and needs the old camera gone
// before it creates the next. The camera goes first because it still points to the grabber as its
// viewfinder.
void VQtVideo::deleteCameraNow()
{
    delete m_camera;
    m_camera = nullptr;
    delete m_grabber;
    m_grabber = nullptr;
}

void VQtVideo::start()
{
    if (m_name.isEmpty()) {
        VLOG << "--- Video ERROR :  No Video device name given.  Can't start camera";
        reportFailure();
        return;
    }
    if (m_camera)
        stop();
    qCInfo(logCategoryVideo) << "*** VQtVideo::start(): msleep for 500ms...";
    const int pause = gStartPauseMs;
    // Blocks the calling thread, so it belongs on the camera's own thread; a pause of 0 skips it.
    if (pause > 0)
        QThread::msleep(unsigned(pause));
    qCInfo(logCategoryVideo) << "*** VQtVideo::start(): update camera list...";
    refreshCameraList();

    QList<CameraDescription> fresh;
    // Puts the system's default camera into m_chosen as the fallback. The loop below replaces it
    // with the first cached camera whose description equals the requested name, so among cameras
    // sharing a description the first listed wins.
    listCameras(fresh, m_chosen);
    QList<CameraDescription> cameras;
    CameraDescription cachedDefault;
    copyCachedCameras(cameras, cachedDefault);
    bool matched = false;
    for (const CameraDescription& c : cameras)
        if (c.description == m_name) {
            m_chosen = c;
            matched = true;
            break;
        }
    if (m_chosen.isNull()) {
        VLOG << "--- Video ERROR : Could not find default camera";
        reportFailure();
        return;
    }
    VLOG << "---- request start camera - " << m_name;
    if (!matched)
        VLOG << "---- No camera is named " << m_name << ", starting the default camera - " << m_chosen.description;
    createCamera();
    // These are set before load(), since the camera may report Loaded or even Active from inside
    // that call: chooseSettings() is skipped while m_stopping is set and reads m_retries, and
    // Active must find m_starting to clear it.
    m_stopping = false;
    m_starting = true;
    m_retries = 0;
    m_camera->load();
    armStartCheck();
}

void VQtVideo::testForStart()
{
    // The timer isn't cancelled when the camera becomes active or is stopped; a late check simply
    // ends here.
    if (!m_starting)
        return;
    VLOG << "---- Camera Color failed, try again. - " << m_chosen.description;
    ++m_retries;
    // With the default timing, checks at about 2, 4, 6, 8 and 10 seconds raise the count to 1
    // through 5 and rebuild the camera; the one at about 12 seconds makes it 6 and gives up.
    // chooseSettings() may give up sooner when the formats run out.
    if (m_retries > kMaxRetries) {
        stop();
        reportFailure();
        return;
    }
    if (!m_camera)
        return;
    m_camera->stop();
    deleteCameraNow();
    createCamera();
    m_camera->load();
    armStartCheck();
}

void VQtVideo::updateCameraState(QCamera::State state)
{
    switch (state) {
    case QCamera::UnloadedState:
        VLOG << "---- Camera Unloaded - " << m_chosen.description;
        m_stopping = false;
        break;
    case QCamera::ActiveState:
        VLOG << "---- Camera Active - " << m_chosen.description;
        m_starting = false;
        m_retries = 0;
        // Stores the format that actually worked, so the next start of this device tries it first,
        // at retry 0.
        if (m_camera)
            rememberPixelFormat(m_chosen.deviceName, m_camera->viewfinderSettings().pixelFormat());
        break;
    case QCamera::LoadedState:
        // A camera also passes through Loaded on its way down from Active. Without the m_stopping
        // test, stopping it would choose settings and start it again.
        if (!m_stopping && m_camera)
            chooseSettings();
        break;
    }
}

void VQtVideo::chooseSettings()
{
    const QString& desc = m_chosen.description;
    VLOG << "---- Camera Loaded - " << desc;
    // Starts from the current settings, so values other than pixel format and resolution stay as
    // the camera had them.
    QCameraViewfinderSettings settings = m_camera->viewfinderSettings();
    const QList<QCameraViewfinderSettings> all = m_camera->supportedViewfinderSettings();
    const QList<QVideoFrame::PixelFormat> formats = m_camera->supportedViewfinderPixelFormats();
    const QList<QSize> resolutions = m_camera->supportedViewfinderResolutions();
    if (!all.isEmpty()) {
        VLOG << "---- Preferred Settings:" << 0 << "  PixelFormat:" << int(all.first().pixelFormat());
        VLOG << "---- Preferred Settings:" << 0 << "  Resolution:" << all.first().resolution().width() << " x "
             << all.first().resolution().height();
    } else {
        VLOG << "---- No preferred camera settings found";
    }
    VLOG << "---- Enumerate pixel formats for " << desc << " : ";
    if (formats.isEmpty())
        VLOG << "---- No camera pixel formats found.";
    for (QVideoFrame::PixelFormat f : formats)
        VLOG << "----     " << int(f);
    VLOG << "---- Enumerate resolutions for " << desc << " : ";
    if (resolutions.isEmpty())
        VLOG << "---- No camera resolutions found.";
    for (const QSize& r : resolutions)
        VLOG << "----     res " << r.width() << " " << r.height();

    QVideoFrame::PixelFormat candidate = QVideoFrame::Format_Invalid;
    if (!candidatePixelFormat(m_retries, rememberedPixelFormat(m_chosen.deviceName), formats, candidate)) {
        // This can run inside the camera's own stateChanged signal; stop() defers the deletion, so
        // the emitting camera survives until the signal returns.
        stop();
        qCInfo(logCategoryVideo).noquote() << "Giving up on camera " + m_name + " no more pixelFormats to try.";
        reportFailure();
        return;
    }
    const QVideoFrame::PixelFormat format = choosePixelFormat(candidate, formats, settings.pixelFormat());
    VLOG << "---- Use PixelFormat: " << int(format) << " " << desc;
    settings.setPixelFormat(format);
    settings.setResolution(chooseResolution(requestedSize(), resolutions));
    // The settings go in while the camera is loaded but not yet active, so capture begins with
    // them.
    m_camera->setViewfinderSettings(settings);
    VLOG << "---- Use resolution: " << settings.resolution().width() << " x " << settings.resolution().height();
    m_camera->start();
}

void VQtVideo::stop()
{
    VLOG << "---- request stop camera - " << m_chosen.description;
    if (m_camera) {
        // Set before the camera is touched, because m_camera->stop() may report Loaded at once. It
        // stays set until Unloaded arrives or stop() is called without a camera.
        m_stopping = true;
        m_camera->stop();
        m_camera->unload();
        m_camera->deleteLater();
        m_camera = nullptr;
    } else {
        m_stopping = false;
    }
    if (m_grabber) {
        m_grabber->deleteLater();
        m_grabber = nullptr;
    }
    m_starting = false;
}

void VQtVideo::displayCameraError(QCamera::Error error)
{
    // An error from a camera that stop() has already let go is ignored. Otherwise the failure is
    // only reported: the camera is kept and a pending start check can still retry.
    if (!m_camera)
        return;
    VLOG << QStringLiteral("Camera error: %1 %2").arg(m_camera->errorString()).arg(int(error));
    reportFailure();
}

void VQtVideo::handleFrame(QImage image)
{
    // The buffer is tested again because a queued frame can arrive after an earlier one has taken
    // it.
    if (!m_link || !isBufferFree())
        return;
    // The added reference travels with the message and raises the count to 2. Until the receiver
    // releases it, isBufferFree() is false and nothing overwrites the image being shown.
    m_buffer->addRef();
    m_buffer->m_image = image;
    m_buffer->m_width = image.width();
    m_buffer->m_height = image.height();
    g_cameraFrameWidth = image.width();
    g_cameraFrameHeight = image.height();
    if (gFlipCameraVertically.load()) {
        m_buffer->m_image = m_buffer->m_image.mirrored(false, true);
        m_buffer->m_flipVertically = false;
    }
    auto* msg = new VThreadMsg(kCameraMsgFrame, nullptr);
    msg->append(VVariant(m_id));
    msg->setObject(static_cast<RefCounter*>(m_buffer));
    // Without a receiver the link drops it and releases the added reference at once.
    m_link->post(msg);
}

void VQtVideo::onZoomLevelChanged(int level)
{
    if (!m_camera || m_camera->state() != QCamera::ActiveState)
        return;
    // Level 0 means a digital zoom of 1.0 and level 3 means 4.0; optical zoom stays at 1.0.
    const qreal target = level + 1;
    if (qFuzzyCompare(m_camera->digitalZoom(), target))
        return;
    VLOG << "void VQtVideo::onZoomLevelChanged(int)"
         << " set camera to " << QString::number(target);
    m_camera->zoomTo(1.0, target);
}

void VQtVideo::onResolutionChanged(const QSize& size)
{
    if (!m_camera || m_camera->state() != QCamera::ActiveState)
        return;
    QCameraViewfinderSettings settings = m_camera->viewfinderSettings();
    if (!m_camera->supportedViewfinderResolutions().contains(size) || settings.resolution() == size)
        return;
    settings.setResolution(size);
    VLOG << "void VQtVideo::onResolutionChanged(const QSize&)"
         << " set new res to " << size.width() << "x" << size.height();
    const qreal zoom = m_camera->digitalZoom();
    m_camera->setViewfinderSettings(settings);
    // Zoom is applied again after the settings change. Going through 1.0 first makes the second
    // call a real change of value: at 2.0 the camera gets 1.0, then 2.0.
    if (zoom > 1.0) {
        m_camera->zoomTo(1.0, 1.0);
        m_camera->zoomTo(1.0, zoom);
    }
}
