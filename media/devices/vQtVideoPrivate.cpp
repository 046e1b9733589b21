/*
 * Puts discoveries and cameras on threads of their own and counts them process-wide, without the
 * GUI side waiting for any of them. Stopping a camera ends its event loop; the finished signal
 * then deletes the capture object, whose destruction lowers the count and schedules the thread
 * object's deletion. threadStarted() must come before the thread starts and be matched by one
 * threadDone().
 */
#include "media/devices/vQtVideoPrivate.h"

#include "media/devices/vQtVideo.h"

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Limits how long a stuck camera driver can hold up the application's end.
constexpr int kExitWaitMs = 5000;

// Never destroyed: threads that are still ending at the process's exit may use it.
struct WorkingThreads {
    std::mutex lock;
    std::condition_variable done;
    int count = 0;
};

WorkingThreads& working()
{
    static auto* w = new WorkingThreads;
    return *w;
}

void waitAtExit()
{
    VQtVideoPrivate::waitForWorkingThreads(kExitWaitMs);
}

} // namespace

int VQtVideoPrivate::workingThreads()
{
    std::lock_guard<std::mutex> lock(working().lock);
    return working().count;
}

bool VQtVideoPrivate::waitForWorkingThreads(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(working().lock);
    // True once the count is zero, false if the time runs out first; a timeout of 0 just tests the
    // count.
    return working().done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return working().count == 0; });
}

void VQtVideoPrivate::threadStarted()
{
    static std::once_flag registered;
    // Registered once per process; Qt runs the routine when the application object is destroyed.
    std::call_once(registered, [] { qAddPostRoutine(waitAtExit); });
    std::lock_guard<std::mutex> lock(working().lock);
    ++working().count;
}

void VQtVideoPrivate::threadDone()
{
    std::lock_guard<std::mutex> lock(working().lock);
    --working().count;
    working().done.notify_all();
}

VQtVideoPrivate::VQtVideoPrivate(TelvarVideo* owner, VMsgReceiver* receiver)
    : TelvarVideoPrivate(owner, receiver)
{
    discoverCameras();
}

VQtVideoPrivate::~VQtVideoPrivate()
{
    // The link is cut first, so threads still winding down can't post to an owner that is going
    // away.
    cutLink();
    stopAllCameras();
}

void VQtVideoPrivate::discoverCameras()
{
    threadStarted();
    auto* worker = new VideoDiscover(link());
    auto* thread = new QThread;
    worker->moveToThread(thread);
    connect(thread, &QThread::started, worker, &VideoDiscover::findCameras);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

void VQtVideoPrivate::cameraList(QStringList& names, int& selectedIndex)
{
    names.clear();
    selectedIndex = -1;
    QList<CameraDescription> cameras;
    CameraDescription def;
    copyCachedCameras(cameras, def);
    for (int i = 0; i < cameras.size(); ++i) {
        names.append(cameras.at(i).description);
        // The index stays -1 when there is no default or it isn't in the list.
        if (!def.isNull() && cameras.at(i) == def)
            selectedIndex = i;
    }
}

bool VQtVideoPrivate::hasAvailableCamera()
{
    QList<CameraDescription> cameras;
    CameraDescription def;
    // Asks the system instead of the cache, so the answer doesn't depend on a finished discovery,
    // but the caller waits for the enumeration.
    listCameras(cameras, def);
    return !cameras.isEmpty();
}

void VQtVideoPrivate::startCamera(int id, const QString& name, int width, int height)
{
    // Keeps one thread per id. The old camera is only told to end, so it may briefly overlap the
    // new one.
    stopCamera(id);
    threadStarted(); // done when the capture object goes
    auto* capture = new VQtVideo(this, id, name, width, height, true);
    auto* thread = new QThread;
    capture->moveToThread(thread);
    connect(thread, &QThread::finished, capture, &QObject::deleteLater);
    // Called where the capture object dies, the camera's thread: a queued call to the thread object would
    // leave the connection's slot object to be freed on the camera's thread after the GUI thread ran it.
    connect(capture, &QObject::destroyed, [thread] { thread->deleteLater(); });
    connect(thread, &QThread::started, capture, &VQtVideo::start);
    m_threads.insert(id, thread);
    thread->start(QThread::InheritPriority);
}

void VQtVideoPrivate::stopCamera(int id)
{
    if (QThread* thread = m_threads.value(id, nullptr))
        thread->exit(0);
    // The entry is dropped at once because the thread deletes itself later and the pointer would
    // dangle.
    m_threads.remove(id);
}

void VQtVideoPrivate::stopAllCameras()
{
    for (QThread* thread : qAsConst(m_threads))
        thread->exit(0);
    m_threads = QMap<int, QThread*>();
}

VideoDiscover::VideoDiscover(std::shared_ptr<CameraLink> link)
    : m_link(std::move(link))
{
}

void VideoDiscover::findCameras()
{
    // The cache is filled before the notice is posted, since cameraList() reads only the cache.
    refreshCameraList();
    m_link->postCameraList();
    m_link.reset();
    thread()->quit();
    VQtVideoPrivate::threadDone();
}
