// The camera facade and the Qt Multimedia back end: discovery lists, the camera thread map, and a
// facade that goes while a discovery is still running.
#include "cameraTestSupport.h"
#include "media/devices/vQtVideo.h"
#include "media/devices/vQtVideoPrivate.h"
#include "media/telvarVideo.h"

#include <QPointer>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>

using namespace cameratest;

namespace {

// Replaces the camera hardware with scripted cameras that offer one RGB32 mode of 640 x 480, so
// the tests run the real back end and its threads without a device. The hooks belong to the class
// VQtVideo, not to an object, so they would outlast a test if TearDown did not reset them.
class CameraBackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VQtVideo::setStartTimingForTest(0, 0);
        VQtVideo::setCameraFactoryForTest([](const QString& device) {
            return new ScriptedCamera(device, { QVideoFrame::Format_RGB32 }, { QSize(640, 480) });
        });
    }
    void TearDown() override
    {
        // The wait comes first: a camera thread still at work may yet call the factory, so the
        // hook stays until the threads are done.
        EXPECT_TRUE(VQtVideoPrivate::waitForWorkingThreads(5000));
        VQtVideo::setCameraFactoryForTest({});
        VQtVideo::setStartTimingForTest(-1, -1);
    }
    CameraReceiver receiver;
};

TEST_F(CameraBackendTest, TheFacadeMakesItsBackEndOnTheFirstDiscoveryThenPostsOneListPerDiscovery)
{
    CameraListScope list(
        { camera("/dev/video0", "Desk"), camera("/dev/video1", "Room") }, camera("/dev/video1", "Room"));
    {
        // The inner block ends the facade before the last two checks, which need its link to the
        // receiver gone.
        TelvarVideo video(&receiver);
        // Nothing of Qt Multimedia yet: no back end, so no discovery thread that could post.
        EXPECT_FALSE(video.hasBackend());
        video.stopAllCameras();
        video.stopCamera(1);
        EXPECT_FALSE(video.hasBackend());

        video.discoverCameras();
        EXPECT_TRUE(video.hasBackend());
        ASSERT_TRUE(runUntil([&] { return receiver.count(kCameraMsgList) == 1; }));
        const CameraMsg first = receiver.msgs().front();
        EXPECT_EQ(first.names, QStringList({ "Desk", "Room" }));
        // The second argument is the default camera's index in the list: Room stands at position
        // 1.
        EXPECT_EQ(first.args.at(1), 1);

        video.discoverCameras();
        video.discoverCameras();
        // Two requests in a row are not merged: one earlier list plus two makes three.
        ASSERT_TRUE(runUntil([&] { return receiver.count(kCameraMsgList) == 3; }));
    }
    EXPECT_EQ(receiver.count(kCameraMsgList), 3);
    EXPECT_EQ(receiver.refCount(), 1); // the link let the receiver go
}

TEST_F(CameraBackendTest, TheDefaultCameraIndexIsItsPositionOrMinusOneWhenNotListed)
{
    struct Case {
        QList<CameraDescription> cameras;
        CameraDescription def;
        int index;
    };
    CameraDescription same = camera("/dev/video2", "Twin");
    CameraDescription moved = same;
    moved.position = 2; // another position: another camera
    const QList<Case> cases = {
        { { camera("/dev/video0", "A"), same }, same, 1 },
        { { camera("/dev/video0", "A") }, same, -1 },
        { { moved }, same, -1 },
        { { same, same }, same, 1 }, // the later entry wins
        { {}, CameraDescription(), -1 },
    };
    // One lister for the whole table: the back end's own discovery may refresh the cache at any time.
    std::mutex lock;
    // Guarded by the mutex, since the lister may run on a discovery thread while the loop changes
    // the row.
    Case current;
    CameraListScope list([&](QList<CameraDescription>& cameras, CameraDescription& def) {
        std::lock_guard<std::mutex> l(lock);
        cameras = current.cameras;
        def = current.def;
    });
    VQtVideoPrivate backend(nullptr, nullptr);
    for (const Case& c : cases) {
        {
            // This block frees the mutex before refreshCameraList(), which leads to the lister.
            // The lister locks the same mutex, and a std::mutex cannot be locked twice.
            std::lock_guard<std::mutex> l(lock);
            current = c;
        }
        refreshCameraList();
        QStringList names;
        // 7 is no row's answer, so a cameraList() that left index untouched would fail.
        int index = 7;
        backend.cameraList(names, index);
        EXPECT_EQ(names.size(), c.cameras.size());
        EXPECT_EQ(index, c.index) << names.join(',').toStdString();
    }
}

TEST_F(CameraBackendTest, ACameraIdHoldsOnlyItsLatestThreadAndStopAllEmptiesTheMap)
{
    CameraListScope list({ camera("/dev/video0", "Desk") }, camera("/dev/video0", "Desk"));
    TelvarVideo video(&receiver);
    auto* backend = static_cast<VQtVideoPrivate*>(video.backend());
    video.startCamera(1, QStringLiteral("Desk"), 640, 480);
    // QPointer turns null when the thread object is deleted, so the test can watch for its end
    // without touching freed memory.
    QPointer<QThread> first = backend->cameraThreads().value(1);
    ASSERT_TRUE(first);
    video.startCamera(1, QStringLiteral("Desk"), 640, 480);
    QThread* second = backend->cameraThreads().value(1);
    EXPECT_EQ(backend->cameraThreads().size(), 1);
    EXPECT_NE(second, first.data());
    // The first was asked to quit: it ends and deletes itself.
    EXPECT_TRUE(runUntil([&] { return first.isNull(); }));
    video.startCamera(2, QStringLiteral("Desk"), 320, 240);
    EXPECT_EQ(backend->cameraThreads().size(), 2);
    // Fetched before the stop, which empties the map at once while the threads end later in their
    // own time.
    QPointer<QThread> one = backend->cameraThreads().value(1);
    QPointer<QThread> two = backend->cameraThreads().value(2);
    video.stopAllCameras();
    EXPECT_TRUE(backend->cameraThreads().isEmpty());
    EXPECT_TRUE(runUntil([&] { return one.isNull() && two.isNull(); }));
    video.stopCamera(1); // an old id: nothing
    EXPECT_TRUE(backend->cameraThreads().isEmpty());
}

TEST_F(CameraBackendTest, AFacadeDestroyedDuringASlowDiscoveryLeavesTheDiscoveryHarmless)
{
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool go = false;
    std::atomic<int> finished { 0 };
    // The lister blocks until go is set. Waiting on the condition releases the mutex, which lets
    // the test read entered and set go meanwhile. The lambda refers to the locals above, so list
    // is declared after them and is destroyed first.
    CameraListScope list([&](QList<CameraDescription>& cameras, CameraDescription& def) {
        std::unique_lock<std::mutex> l(lock);
        entered = true;
        changed.notify_all();
        changed.wait(l, [&] { return go; });
        cameras = { camera("/dev/video0", "Slow") };
        def = cameras.first();
        ++finished;
    });
    auto* video = new TelvarVideo(&receiver);
    video->discoverCameras();
    {
        std::unique_lock<std::mutex> l(lock);
        // Once entered is true the discovery is inside the lister, so the delete below falls in
        // the middle of it.
        ASSERT_TRUE(changed.wait_for(l, std::chrono::seconds(5), [&] { return entered; }));
    }
    delete video; // does not wait for the discovery
    // go is still false here, so the count falls to 1 while the discovery hangs: the running
    // discovery keeps no reference of its own.
    EXPECT_EQ(receiver.refCount(), 1);
    {
        std::lock_guard<std::mutex> l(lock);
        go = true;
    }
    changed.notify_all();
    ASSERT_TRUE(runUntil([&] { return finished >= 1; }));
    // The discovery ends, its thread goes, and nothing reaches the receiver.
    EXPECT_TRUE(VQtVideoPrivate::waitForWorkingThreads(5000));
    EXPECT_EQ(receiver.count(kCameraMsgList), 0);
}

TEST_F(CameraBackendTest, AFailingCaptureReportsItsIdWithStateThree)
{
    CameraListScope list({}, CameraDescription());
    TelvarVideo video(&receiver);
    // The list is empty, so the name matches no camera and the start must end in a state message.
    video.startCamera(2, QStringLiteral("Nowhere"), 640, 480);
    ASSERT_TRUE(runUntil([&] { return receiver.count(kCameraMsgState) == 1; }));
    for (const CameraMsg& m : receiver.msgs())
        if (m.code == kCameraMsgState) {
            EXPECT_EQ(m.args, std::vector<int64_t>({ 2, kCameraStateFailed }));
        }
    EXPECT_FALSE(video.hasAvailableCamera());
}

} // namespace
