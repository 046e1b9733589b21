#pragma once
// The process's camera facade and the interface of its back end. The manager session owns one
// TelvarVideo; the back end finds the cameras, runs one capture per camera id and posts to the
// session's receiver: the camera list (542), a failed camera (549) and each captured frame (5444).
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <mutex>

class TelvarVideo;
class TelvarVideoPrivate;
class VMsgReceiver;
class VThreadMsg;

constexpr int kCameraMsgList = 542;
constexpr int kCameraMsgState = 549;
constexpr int kCameraMsgFrame = 5444;
// The only camera state reported: the camera failed or was given up.
constexpr int kCameraStateFailed = 3;

// The way from the back end and every thread it started to the session. It outlives the back end as
// long as a discovery or camera thread holds it; once cut, nothing is posted any more.
class CameraLink {
public:
    CameraLink(TelvarVideo* owner, TelvarVideoPrivate* backend, VMsgReceiver* receiver);
    ~CameraLink();
    CameraLink(const CameraLink&) = delete;
    CameraLink& operator=(const CameraLink&) = delete;

    // Takes the message over; a message that cannot be posted is dropped (a frame's reference released).
    void post(VThreadMsg* msg);
    // Posts 549 (id, state).
    void reportCameraState(int id, int state);
    // Posts 542 with the back end's camera list, unless the link has been cut (the facade's
    // postCameraList, safe while the facade is still being built or already going).
    void postCameraList();
    bool hasReceiver();
    // Waits for a post in progress, then forgets owner and receiver.
    void cut();

    // A camera message nobody handles: its frame reference is released, then the message deleted.
    static void dropMsg(VThreadMsg* msg);

private:
    std::mutex m_lock;
    TelvarVideo* m_owner;
    TelvarVideoPrivate* m_backend;
    VMsgReceiver* m_receiver; // one reference held until cut
};

class TelvarVideoPrivate {
public:
    TelvarVideoPrivate(TelvarVideo* owner, VMsgReceiver* receiver);
    virtual ~TelvarVideoPrivate();
    TelvarVideoPrivate(const TelvarVideoPrivate&) = delete;
    TelvarVideoPrivate& operator=(const TelvarVideoPrivate&) = delete;

    virtual bool initialize() = 0;
    virtual void startCamera(int id, const QString& name, int width, int height) = 0;
    virtual void stopCamera(int id) = 0;
    virtual void stopAllCameras() = 0;
    virtual void discoverCameras() = 0;
    virtual void cameraList(QStringList& names, int& selectedIndex) = 0;
    // Whether the system reports at least one camera now.
    virtual bool hasAvailableCamera() = 0;

    TelvarVideo* owner() const { return m_owner; }
    // Shared with the threads the back end starts.
    const std::shared_ptr<CameraLink>& link() const { return m_link; }
    void reportCameraState(int id, int state) { m_link->reportCameraState(id, state); }

protected:
    // A back end's destructor calls this first: from then on its threads post nothing.
    void cutLink() { m_link->cut(); }

private:
    TelvarVideo* m_owner;
    std::shared_ptr<CameraLink> m_link;
};

class TelvarVideo : public QObject {
    Q_OBJECT
public:
    // Makes the back end; the default makes the Qt Multimedia one.
    using BackendFactory = std::function<TelvarVideoPrivate*(TelvarVideo* owner, VMsgReceiver* receiver)>;

    // The back end, and with it Qt Multimedia, is made on first need (a discovery, a camera, the
    // question whether there is one); it starts a discovery at once: that camera list comes unasked.
    explicit TelvarVideo(VMsgReceiver* receiver);
    ~TelvarVideo() override;

    void discoverCameras();
    void startCamera(int id, const QString& name, int width, int height);
    void stopCamera(int id);
    void stopAllCameras();
    bool hasAvailableCamera();
    // Called on a discovery thread: posts 542 with the back end's list.
    void postCameraList();
    // Made on the first call; null when it cannot be made.
    TelvarVideoPrivate* backend();
    bool hasBackend() const { return m_backend != nullptr; }

    // Test seam: the back end of facades made from now on (empty restores the Qt one).
    static void setBackendFactory(BackendFactory factory);

private:
    VMsgReceiver* m_receiver; // one reference held
    TelvarVideoPrivate* m_backend = nullptr;
    bool m_backendTried = false;
};
