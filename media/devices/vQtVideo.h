#pragma once
// One camera's capture on a thread of its own, through Qt Multimedia: VQtVideo chooses the camera by
// its description, picks a pixel format and a resolution once the camera has loaded, retries other
// pixel formats while the camera does not become active, and hands frames on one at a time in its
// VideoBuffer (kCameraMsgFrame). CameraFrameGrabber is the camera's viewfinder surface. QCamera sits
// behind the small CaptureCamera interface. The process-wide camera list cache lives here too.
#include "media/videoBuffer.h"

#include <QAbstractVideoSurface>
#include <QCamera>
#include <QCameraViewfinderSettings>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVideoFrame>
#include <atomic>
#include <functional>
#include <memory>

class CameraLink;
class TelvarVideoPrivate;
class VQtVideo;

// The size of the last frame handed on (written on camera threads, read by the room window).
extern std::atomic<int> g_cameraFrameWidth;
extern std::atomic<int> g_cameraFrameHeight;

// One camera as the system lists it. Equal when device name, description, position and orientation are.
struct CameraDescription {
    QString deviceName; // the device path
    QString description; // the human-readable name
    int position = 0;
    int orientation = 0;
    bool isNull() const { return deviceName.isEmpty(); }
    bool operator==(const CameraDescription& o) const
    {
        return deviceName == o.deviceName && description == o.description && position == o.position
            && orientation == o.orientation;
    }
};

// What the system lists now: the cameras and the default camera (null when none).
using CameraLister = std::function<void(QList<CameraDescription>& cameras, CameraDescription& defaultCamera)>;
// The system's list, through QCameraInfo.
void listSystemCameras(QList<CameraDescription>& cameras, CameraDescription& defaultCamera);
// Test seam: the lister the cache and the capture objects use (empty restores the system's).
void setCameraListerForTest(CameraLister lister);
void listCameras(QList<CameraDescription>& cameras, CameraDescription& defaultCamera);

// The cache: refreshCameraList stores a fresh list (and the default camera when it is not null);
// copyCachedCameras copies both out. Both hold the cache's mutex throughout.
void refreshCameraList();
void copyCachedCameras(QList<CameraDescription>& cameras, CameraDescription& defaultCamera);

// ---- The choices made when a camera has loaded ----
// The pixel format to try: at retry 0 the remembered one (0 when none); at retry n the n-th supported
// format. False when n exceeds the supported formats (the camera is given up).
bool candidatePixelFormat(int retry, QVideoFrame::PixelFormat remembered,
    const QList<QVideoFrame::PixelFormat>& supported, QVideoFrame::PixelFormat& candidate);
// The candidate when supported, else RGB32, RGB24, ARGB32, else the first supported; the current one
// when none is supported.
QVideoFrame::PixelFormat choosePixelFormat(QVideoFrame::PixelFormat candidate,
    const QList<QVideoFrame::PixelFormat>& supported, QVideoFrame::PixelFormat current);
// The requested size when supported, else 320 x 240 when supported, else the first; the requested size
// when the list is empty.
QSize chooseResolution(const QSize& requested, const QList<QSize>& supported);

// The remembered pixel format of a camera (by device path; 0 when none) and its update.
QVideoFrame::PixelFormat rememberedPixelFormat(const QString& deviceName);
void rememberPixelFormat(const QString& deviceName, QVideoFrame::PixelFormat format);

// What the capture object needs of a camera; the Qt one wraps QCamera.
class CaptureCamera : public QObject {
    Q_OBJECT
public:
    virtual void setViewfinder(QAbstractVideoSurface* surface) = 0;
    virtual void load() = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void unload() = 0;
    virtual QCamera::State state() const = 0;
    virtual QCamera::Status status() const = 0;
    virtual QCameraViewfinderSettings viewfinderSettings() const = 0;
    virtual void setViewfinderSettings(const QCameraViewfinderSettings& settings) = 0;
    virtual QList<QCameraViewfinderSettings> supportedViewfinderSettings() const = 0;
    virtual QList<QVideoFrame::PixelFormat> supportedViewfinderPixelFormats() const = 0;
    virtual QList<QSize> supportedViewfinderResolutions() const = 0;
    virtual QString errorString() const = 0;
    virtual qreal digitalZoom() const = 0;
    virtual void zoomTo(qreal optical, qreal digital) = 0;

signals:
    void stateChanged(QCamera::State state);
    void error(QCamera::Error error);
};

// Makes the camera for a device path. The default makes a QCamera.
using CaptureCameraFactory = std::function<CaptureCamera*(const QString& deviceName)>;

class CameraFrameGrabber : public QAbstractVideoSurface {
    Q_OBJECT
public:
    explicit CameraFrameGrabber(VQtVideo* owner);
    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType handleType = QAbstractVideoBuffer::NoHandle) const override;
    bool present(const QVideoFrame& frame) override;

signals:
    void frameAvailable(QImage frame);

private:
    VQtVideo* m_owner;
    bool m_formatLogged = false;
};

class VQtVideo : public QObject {
    Q_OBJECT
public:
    // Retry limit of a start; the wait before the camera list is read; the check for an active camera.
    static constexpr int kMaxRetries = 5;
    static constexpr int kStartPauseMs = 500;
    static constexpr int kStartCheckMs = 2000;

    // Posts through the back end's link (kept alive by this object). A counted capture object tells
    // the back end's count of working threads when it goes.
    VQtVideo(TelvarVideoPrivate* owner, int id, const QString& name, int width, int height, bool counted = false);
    ~VQtVideo() override;

    int id() const { return m_id; }
    const QString& requestedName() const { return m_name; }
    const CameraDescription& chosenCamera() const { return m_chosen; }
    QSize requestedSize() const { return QSize(m_width, m_height); }
    // Free when nobody else holds the buffer.
    bool isBufferFree() const { return m_buffer->refCount() == 1; }
    VideoBuffer* buffer() const { return m_buffer; }
    CaptureCamera* camera() const { return m_camera; }
    CameraFrameGrabber* grabber() const { return m_grabber; }
    bool isStarting() const { return m_starting; }
    bool isStopping() const { return m_stopping; }
    int retryCount() const { return m_retries; }

    // Test seams: the camera maker (empty restores QCamera), the start pause and the start check
    // (negative restores the defaults; a check of 0 arms no timer).
    static void setCameraFactoryForTest(CaptureCameraFactory factory);
    static void setStartTimingForTest(int pauseMs, int checkMs);

public slots:
    void start();
    void stop();
    void updateCameraState(QCamera::State state);
    void displayCameraError(QCamera::Error error);
    void handleFrame(QImage image);
    void testForStart();
    void onResolutionChanged(const QSize& size);
    void onZoomLevelChanged(int level);

private:
    void reportFailure();
    void createCamera();
    void deleteCameraNow();
    void chooseSettings();
    void armStartCheck();

    int m_id;
    QString m_name;
    std::shared_ptr<CameraLink> m_link;
    CaptureCamera* m_camera = nullptr;
    CameraFrameGrabber* m_grabber = nullptr;
    CameraDescription m_chosen;
    int m_width;
    int m_height;
    VideoBuffer* m_buffer;
    bool m_starting = false;
    bool m_stopping = false;
    int m_retries = 0;
    bool m_counted;
};
