#pragma once
// The Qt Multimedia camera back end: each discovery runs a VideoDiscover on a thread of its own, each
// camera a VQtVideo on a thread of its own. Neither waits for its thread: a discovery or camera that
// outlives the back end holds the back end's link, which is cut when the back end goes.
#include "media/telvarVideo.h"

#include <QMap>
#include <QObject>
#include <memory>

class QThread;

class VQtVideoPrivate : public QObject, public TelvarVideoPrivate {
    Q_OBJECT
public:
    // Starts the first discovery.
    VQtVideoPrivate(TelvarVideo* owner, VMsgReceiver* receiver);
    ~VQtVideoPrivate() override;

    bool initialize() override { return true; }
    void startCamera(int id, const QString& name, int width, int height) override;
    void stopCamera(int id) override;
    void stopAllCameras() override;
    void discoverCameras() override;
    void cameraList(QStringList& names, int& selectedIndex) override;
    bool hasAvailableCamera() override;

    // The camera threads by id (not owned: each deletes itself once its capture object is gone).
    const QMap<int, QThread*>& cameraThreads() const { return m_threads; }

    // Discoveries and capture objects still at work in the process, and a bounded wait for them (the
    // application's end waits too, so no thread outlives what it uses).
    static int workingThreads();
    static bool waitForWorkingThreads(int timeoutMs);
    static void threadStarted();
    static void threadDone();

private:
    QMap<int, QThread*> m_threads;
};

class VideoDiscover : public QObject {
    Q_OBJECT
public:
    explicit VideoDiscover(std::shared_ptr<CameraLink> link);

public slots:
    void findCameras();

private:
    std::shared_ptr<CameraLink> m_link;
};
