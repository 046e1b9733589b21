/*
 * Stands in for real camera hardware with cameras that are plain data. While a world lives, its
 * factory gives each new facade a back end that reads the camera list from the world and writes
 * its discover, start and stop calls into the world's log. Starting a camera picks an entry and a
 * size, then builds one object per id that either reports failure or runs a pattern camera over
 * the shared link. Back ends keep a bare pointer to the world, so the world has to outlive their
 * use of it.
 */
#pragma once
// A camera back end without devices: named fake cameras (each with the sizes it offers; one may fail)
// that a discovery lists (542); a started camera is the test camera's pattern camera, posting its moving
// pattern (cameraPattern) as 5444 at the world's rate. A failing camera reports 549 with state 3.
// FakeCameraWorld installs it as the back end of every facade made while it lives.
#include "base/vthreadMsg.h"
#include "media/telvarVideo.h"
#include "media/testCamera/patternCamera.h"

#include <QList>
#include <QSize>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct FakeCamera {
    QString name;
    // The first size is the fallback for a request the list doesn't contain; an empty list accepts
    // any requested size.
    QList<QSize> sizes;
    bool fails = false;
};

class FakeCameraWorld {
public:
    static QList<FakeCamera> defaultCameras()
    {
        return { { QStringLiteral("Fake HD Camera"), { QSize(1280, 720), QSize(640, 480), QSize(320, 240) }, false },
            { QStringLiteral("Fake USB Camera"), { QSize(320, 240) }, false },
            { QStringLiteral("Broken Camera"), { QSize(640, 480) }, true } };
    }

    explicit FakeCameraWorld(QList<FakeCamera> cameras = defaultCameras(), int defaultIndex = 0)
        : m_cameras(std::move(cameras))
        , m_defaultIndex(defaultIndex)
    {
        // The lambda holds this, so the world must not be copied, and the factory must be gone
        // before the world is.
        TelvarVideo::setBackendFactory([this](TelvarVideo* owner, VMsgReceiver* receiver) -> TelvarVideoPrivate* {
            return make(owner, receiver);
        });
    }
    // Leaves no factory set instead of bringing back an earlier one, so two worlds must not
    // overlap.
    ~FakeCameraWorld() { TelvarVideo::setBackendFactory({}); }
    FakeCameraWorld(const FakeCameraWorld&) = delete;
    FakeCameraWorld& operator=(const FakeCameraWorld&) = delete;

    // Swaps list and index under one lock. Cameras already running keep their own copy of their
    // entry; only later lists and starts see the change.
    void setCameras(QList<FakeCamera> cameras, int defaultIndex)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_cameras = std::move(cameras);
        m_defaultIndex = defaultIndex;
    }
    QList<FakeCamera> cameras() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_cameras;
    }
    int defaultIndex() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_defaultIndex;
    }
    void record(const QString& call)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls << call;
    }
    QStringList calls() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }
    int count(const QString& prefix) const
    {
        // Works on the copy from calls(), which takes the lock itself; holding m_lock here as well
        // would deadlock. The match is by prefix, so "stop" also counts "stopAll", and "start 1"
        // also counts "start 10 ...".
        const QStringList all = calls();
        return int(std::count_if(all.begin(), all.end(), [&](const QString& c) { return c.startsWith(prefix); }));
    }
    void clearCalls()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.clear();
    }

    // The pause between frames of a running camera.
    std::atomic<int> frameIntervalMs { 15 };

private:
    TelvarVideoPrivate* make(TelvarVideo* owner, VMsgReceiver* receiver);

    mutable std::mutex m_lock;
    QList<FakeCamera> m_cameras;
    int m_defaultIndex;
    QStringList m_calls;
};

// One running fake camera: the test camera's pattern at the world's pace, or a failure report.
class FakeCameraThread {
public:
    FakeCameraThread(std::shared_ptr<CameraLink> link, FakeCameraWorld* world, int id, FakeCamera camera, QSize size)
        : m_camera(std::move(camera))
    {
        // A failing camera reports from within the constructor and never gets a pattern, so
        // framesPosted() stays 0 for it.
        if (m_camera.fails)
            link->reportCameraState(id, kCameraStateFailed);
        else
            m_pattern = std::make_unique<PatternCamera>(std::move(link), id, size, world->frameIntervalMs);
    }

    const FakeCamera& camera() const { return m_camera; }
    int framesPosted() const { return m_pattern ? m_pattern->framesPosted() : 0; }

private:
    FakeCamera m_camera;
    std::unique_ptr<PatternCamera> m_pattern;
};

class FakeCameraBackend : public TelvarVideoPrivate {
public:
    FakeCameraBackend(TelvarVideo* owner, VMsgReceiver* receiver, FakeCameraWorld* world)
        : TelvarVideoPrivate(owner, receiver)
        , m_world(world)
    {
        // Each new back end thus logs one "discover" before any test calls it. The virtual call
        // resolves to this class's own version, and m_world is already set.
        discoverCameras();
    }
    ~FakeCameraBackend() override
    {
        // The link is cut before the cameras go and the discoveries are waited for. The joins are
        // required: destroying a std::thread that is still joinable terminates the program.
        cutLink();
        m_cameras.clear();
        for (std::thread& t : m_discoveries)
            t.join();
    }

    bool initialize() override { return true; }
    void discoverCameras() override
    {
        m_world->record(QStringLiteral("discover"));
        std::shared_ptr<CameraLink> l = link();
        // Posted from a thread of its own, so the list doesn't arrive from inside the call. The
        // thread captures a shared pointer to the link, not this back end, and is kept until the
        // destructor joins it.
        m_discoveries.emplace_back([l] { l->postCameraList(); });
    }
    void cameraList(QStringList& names, int& selectedIndex) override
    {
        names.clear();
        for (const FakeCamera& c : m_world->cameras())
            names << c.name;
        // An index past the end means no selection: with three cameras, 2 stays 2 and 3 becomes
        // -1.
        selectedIndex = m_world->defaultIndex() < names.size() ? m_world->defaultIndex() : -1;
    }
    bool hasAvailableCamera() override { return !m_world->cameras().isEmpty(); }
    void startCamera(int id, const QString& name, int width, int height) override
    {
        // Keeps at most one camera per id; a restart therefore logs "stop" before "start".
        stopCamera(id);
        const QList<FakeCamera> all = m_world->cameras();
        if (all.isEmpty()) {
            m_world->record(QStringLiteral("start %1 %2 -> none").arg(id).arg(name));
            reportCameraState(id, kCameraStateFailed);
            return;
        }
        // The default index is clamped into the list: with three cameras, 5 picks entry 2 and -1
        // picks entry 0. The list is known not to be empty here.
        FakeCamera chosen = all.value(std::max(0, std::min(m_world->defaultIndex(), int(all.size()) - 1)));
        // An exact name match overrides the default; with duplicate names the last one wins. An
        // unknown name silently starts the default camera, which the log shows after the arrow.
        for (const FakeCamera& c : all)
            if (c.name == name)
                chosen = c;
        const QSize wanted(width, height);
        // Asking "Fake USB Camera" for 640x480 gives 320x240, logged for id 1 as "start 1 Fake USB
        // Camera -> Fake USB Camera 320x240".
        const QSize size = chosen.sizes.contains(wanted) || chosen.sizes.isEmpty() ? wanted : chosen.sizes.first();
        m_world->record(QStringLiteral("start %1 %2 -> %3 %4x%5")
                            .arg(id)
                            .arg(name, chosen.name)
                            .arg(size.width())
                            .arg(size.height()));
        // A failing camera is stored too, so isRunning() answers true for it until it is stopped.
        m_cameras[id] = std::make_unique<FakeCameraThread>(link(), m_world, id, chosen, size);
    }
    void stopCamera(int id) override
    {
        // Stopping an id that has no camera does nothing and logs nothing.
        auto it = m_cameras.find(id);
        if (it == m_cameras.end())
            return;
        m_world->record(QStringLiteral("stop %1").arg(id));
        m_cameras.erase(it);
    }
    void stopAllCameras() override
    {
        // Logs a single "stopAll" in place of one "stop" per camera, and nothing when none was
        // running.
        if (!m_cameras.empty())
            m_world->record(QStringLiteral("stopAll"));
        m_cameras.clear();
    }

    bool isRunning(int id) const { return m_cameras.count(id) != 0; }
    QString runningName(int id) const
    {
        auto it = m_cameras.find(id);
        return it == m_cameras.end() ? QString() : it->second->camera().name;
    }

private:
    FakeCameraWorld* m_world;
    std::map<int, std::unique_ptr<FakeCameraThread>> m_cameras;
    std::vector<std::thread> m_discoveries;
};

// Defined down here because it needs the complete FakeCameraBackend; inline because the header may
// be included by several sources.
inline TelvarVideoPrivate* FakeCameraWorld::make(TelvarVideo* owner, VMsgReceiver* receiver)
{
    return new FakeCameraBackend(owner, receiver, this);
}
