/*
 * Lets a test stand at both ends of a capture object: what the object posts is unpacked into a
 * mutex-guarded list, while the camera it drives records requests and changes state only when the
 * test says so. The back end supplies the link to the receiver and does no camera work itself. A
 * scope object puts a chosen camera list in place and clears it on destruction. Kept frames hold
 * references, which the receiver gives back on request or when it is destroyed.
 */
#pragma once
// Helpers of the camera tests: a receiver that keeps what the cameras post, a scripted camera in place
// of QCamera, and a bare back end for capture objects driven on the test's thread.
#include "base/refCounter.h"
#include "base/vthreadMsg.h"
#include "media/devices/vQtVideo.h"
#include "media/telvarVideo.h"
#include "support/runUntil.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <mutex>
#include <vector>

using testsupport::runUntil;

namespace cameratest {

struct CameraMsg {
    int code = 0;
    std::vector<int64_t> args;
    QStringList names;
    VideoBuffer* frame = nullptr; // one reference held until released
};

// Keeps every message posted to it, from any thread; frames keep their reference until released.
class CameraReceiver : public VMsgReceiver {
public:
    ~CameraReceiver() override { releaseFrames(); }
    void postMsg(VThreadMsg* msg) override
    {
        CameraMsg m;
        m.code = msg->code();
        for (int i = 0; i < msg->count(); ++i)
            m.args.push_back(msg->at(i).toInt64());
        if (m.code == kCameraMsgList && msg->count() > 0)
            m.names = msg->at(0).toStringList();
        // The void pointer goes back to RefCounter before the downcast, so the address is adjusted
        // if that base does not start the VideoBuffer. No reference is added here.
        if (m.code == kCameraMsgFrame)
            m.frame = static_cast<VideoBuffer*>(static_cast<RefCounter*>(msg->object()));
        delete msg;
        // The message is already unpacked into a local, so posting threads hold the lock just for
        // the append.
        std::lock_guard<std::mutex> lock(m_lock);
        m_msgs.push_back(m);
    }
    // Returns a copy, so a test can walk it while other threads post. The frame pointers in it
    // carry no reference of their own and must not be used after releaseFrames().
    std::vector<CameraMsg> msgs() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_msgs;
    }
    int count(int code) const
    {
        int n = 0;
        // msgs() takes the lock itself; holding it here as well would deadlock, since std::mutex
        // is not recursive.
        for (const CameraMsg& m : msgs())
            n += m.code == code ? 1 : 0;
        return n;
    }
    void releaseFrames()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (CameraMsg& m : m_msgs)
            if (m.frame) {
                m.frame->release();
                // Cleared so that a second call, such as the one from the destructor, does not
                // release the same reference twice.
                m.frame = nullptr;
            }
    }

private:
    mutable std::mutex m_lock;
    std::vector<CameraMsg> m_msgs;
};

// A camera whose states the test drives; it records what the capture object asks of it.
class ScriptedCamera : public CaptureCamera {
public:
    ScriptedCamera(const QString& device, QList<QVideoFrame::PixelFormat> formats, QList<QSize> sizes)
        : device(device)
        , formats(std::move(formats))
        , sizes(std::move(sizes))
    {
    }
    void setViewfinder(QAbstractVideoSurface* s) override { surface = s; }
    // Requests are noted in call order and leave the state alone; a test follows up with become()
    // to act out the camera's response.
    void load() override { calls << QStringLiteral("load"); }
    void start() override { calls << QStringLiteral("start"); }
    void stop() override { calls << QStringLiteral("stop"); }
    void unload() override { calls << QStringLiteral("unload"); }
    QCamera::State state() const override { return current; }
    QCamera::Status status() const override { return QCamera::UnavailableStatus; }
    QCameraViewfinderSettings viewfinderSettings() const override { return settings; }
    void setViewfinderSettings(const QCameraViewfinderSettings& s) override
    {
        settings = s;
        // settings holds the latest value for reading back, while applied keeps each one set,
        // repeats included.
        applied.append(s);
    }
    // Empty, so the choices on offer come from the separate format and resolution lists.
    QList<QCameraViewfinderSettings> supportedViewfinderSettings() const override { return {}; }
    QList<QVideoFrame::PixelFormat> supportedViewfinderPixelFormats() const override { return formats; }
    QList<QSize> supportedViewfinderResolutions() const override { return sizes; }
    QString errorString() const override { return QStringLiteral("device busy"); }
    qreal digitalZoom() const override { return zoom; }
    void zoomTo(qreal, qreal digital) override { zoom = digital; }

    void become(QCamera::State state)
    {
        // Set before the signal, so a directly connected slot that calls state() already sees the
        // new value.
        current = state;
        emit stateChanged(state);
    }

    QString device;
    QList<QVideoFrame::PixelFormat> formats;
    QList<QSize> sizes;
    QAbstractVideoSurface* surface = nullptr;
    QStringList calls;
    QCameraViewfinderSettings settings;
    QList<QCameraViewfinderSettings> applied;
    QCamera::State current = QCamera::UnloadedState;
    qreal zoom = 1.0;
};

// A back end that only gives capture objects their link to the receiver.
class BareBackend : public TelvarVideoPrivate {
public:
    explicit BareBackend(VMsgReceiver* receiver)
        : TelvarVideoPrivate(nullptr, receiver)
    {
    }
    bool initialize() override { return true; }
    void startCamera(int, const QString&, int, int) override { }
    void stopCamera(int) override { }
    void stopAllCameras() override { }
    void discoverCameras() override { }
    void cameraList(QStringList&, int&) override { }
    bool hasAvailableCamera() override { return false; }
};

inline CameraDescription camera(const QString& device, const QString& description)
{
    CameraDescription d;
    d.deviceName = device;
    d.description = description;
    return d;
}

// Installs a camera list for the life of the object.
class CameraListScope {
public:
    CameraListScope(QList<CameraDescription> cameras, CameraDescription def)
    {
        // The lists are captured by value because the lister is called after the constructor's
        // arguments are gone.
        setCameraListerForTest([cameras, def](QList<CameraDescription>& out, CameraDescription& d) {
            out = cameras;
            d = def;
        });
    }
    explicit CameraListScope(CameraLister lister) { setCameraListerForTest(std::move(lister)); }
    // Installs an empty lister instead of restoring an earlier one, so an inner scope would also
    // end the outer scope's list.
    ~CameraListScope() { setCameraListerForTest({}); }
    CameraListScope(const CameraListScope&) = delete;
    CameraListScope& operator=(const CameraListScope&) = delete;
};

} // namespace cameratest
