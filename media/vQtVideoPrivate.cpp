/*
 * Runs camera discovery and each camera's capture on threads of their own. Starting a camera moves
 * a VQtVideo to a new thread filed in m_threads under the camera id; stopping asks that thread's
 * event loop to exit, and queued deletions then clean up.
 */
#include "media/vQtVideoPrivate.h"

#include "media/vQtVideo.h"

#include <QThread>

VQtVideoPrivate::VQtVideoPrivate(TelvarVideo* owner, VMsgReceiver* receiver)
    : TelvarVideoPrivate(owner, receiver)
{
    discoverCameras();
}

VQtVideoPrivate::~VQtVideoPrivate()
{
    cutLink();
    stopAllCameras();
}

void VQtVideoPrivate::discoverCameras()
{
    // The worker shares ownership of the link and holds no pointer to this object, so the link
    // stays allocated while discovery is still running.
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
        // Without a default camera the index stays -1.
        if (!def.isNull() && cameras.at(i) == def)
            selectedIndex = i;
    }
}

bool VQtVideoPrivate::hasAvailableCamera()
{
    QList<CameraDescription> cameras;
    CameraDescription def;
    listCameras(cameras, def);
    return !cameras.isEmpty();
}

void VQtVideoPrivate::startCamera(int id, const QString& name, int width, int height)
{
    stopCamera(id);
    auto* capture = new VQtVideo(this, id, name, width, height);
    auto* thread = new QThread;
    capture->moveToThread(thread);
    connect(thread, &QThread::finished, capture, &QObject::deleteLater);
    // The order matters: finished deletes the capture, and only its destruction schedules deletion
    // of the thread object.
    connect(capture, &QObject::destroyed, thread, &QObject::deleteLater);
    connect(thread, &QThread::started, capture, &VQtVideo::start);
    m_threads.insert(id, thread);
    thread->start(QThread::InheritPriority);
}

void VQtVideoPrivate::stopCamera(int id)
{
    // exit returns at once, and nothing here waits for the thread to end.
    if (QThread* thread = m_threads.value(id, nullptr))
        thread->exit(0);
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
    refreshCameraList();
    m_link->postCameraList();
    // Ending the loop raises finished, which deletes worker and thread.
    thread()->quit();
}
