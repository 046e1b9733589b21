// The test camera of the builds with the loopback servers: listed beside the real cameras and selected,
// a moving picture through the camera messages, and the real back end for every other name.
#include "../cameraTestSupport.h"
#include "media/devices/vQtVideoPrivate.h"
#include "media/testCamera/testCameraBackend.h"
#include "media/videoBuffer.h"
#include "support/runUntil.h"

#include <gtest/gtest.h>
#include <mutex>

using namespace cameratest;

namespace {

const QString kTestName = QStringLiteral("Test camera (test build)");

// Installs the test camera on top of the scripted factory and records the device of each scripted
// camera, so a test can tell which of the two kinds was started.
class TestCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VQtVideo::setStartTimingForTest(0, 0);
        VQtVideo::setCameraFactoryForTest([this](const QString& device) {
            // The factory can run on a camera's thread while opened() reads the list from the
            // test's thread.
            std::lock_guard<std::mutex> lock(m_lock);
            m_opened << device;
            return new ScriptedCamera(device, { QVideoFrame::Format_RGB32 }, { QSize(640, 480) });
        });
        installTestCamera();
    }
    void TearDown() override
    {
        TelvarVideo::setBackendFactory({});
        // The factory captures this, so the threads must be finished and the hook cleared before
        // the fixture dies.
        EXPECT_TRUE(VQtVideoPrivate::waitForWorkingThreads(5000));
        VQtVideo::setCameraFactoryForTest({});
        VQtVideo::setStartTimingForTest(-1, -1);
    }
    QStringList opened() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_opened;
    }

    CameraReceiver receiver;
    mutable std::mutex m_lock;
    QStringList m_opened;
};

// The frames' pictures so far, each frame handed back so the camera sends the next.
QList<QImage> takePictures(CameraReceiver& receiver)
{
    QList<QImage> pictures;
    // copy() gives each picture its own pixels, which it needs because releaseFrames() hands the
    // frames back right after the loop. Messages that carry no frame are passed over.
    for (const CameraMsg& m : receiver.msgs())
        if (m.code == kCameraMsgFrame && m.frame)
            pictures << m.frame->m_image.copy();
    receiver.releaseFrames();
    return pictures;
}

TEST_F(TestCameraTest, TheTestCameraIsListedAfterTheRealOnesAndSelected)
{
    EXPECT_EQ(testCameraName(), kTestName);
    const struct {
        QList<CameraDescription> cameras;
        CameraDescription def;
        QStringList names;
    } cases[] = {
        { {}, CameraDescription(), { kTestName } },
        { { camera("/dev/video0", "Desk"), camera("/dev/video1", "Room") }, camera("/dev/video1", "Room"),
            { "Desk", "Room", kTestName } },
    };
    for (const auto& c : cases) {
        CameraListScope list(c.cameras, c.def);
        CameraReceiver r;
        {
            TelvarVideo video(&r);
            video.discoverCameras();
            ASSERT_TRUE(testsupport::runUntil([&] { return r.count(kCameraMsgList) == 1; }));
            EXPECT_TRUE(video.hasAvailableCamera());
        }
        const CameraMsg list0 = r.msgs().front();
        EXPECT_EQ(list0.names, c.names);
        // The test camera comes last and is selected even over a real default: with Desk and Room
        // the index is 3 - 1 = 2, not Room's 1.
        EXPECT_EQ(list0.args.at(1), c.names.size() - 1);
        EXPECT_EQ(r.refCount(), 1); // the links let the receiver go
    }
}

TEST_F(TestCameraTest, TheTestCameraSendsAMovingPictureUntilStopped)
{
    CameraListScope list({}, CameraDescription());
    TelvarVideo video(&receiver);
    video.startCamera(1, kTestName, 320, 240);
    QList<QImage> pictures;
    ASSERT_TRUE(testsupport::runUntil([&] {
        // Collecting also drives the camera, since it sends the next frame when one is handed
        // back; without the release the wait for three pictures would run out.
        pictures << takePictures(receiver);
        return pictures.size() >= 3;
    }));
    for (const CameraMsg& m : receiver.msgs()) {
        if (m.code == kCameraMsgFrame) {
            EXPECT_EQ(m.args.at(0), 1); // the camera id
        }
    }
    for (const QImage& p : pictures) {
        ASSERT_EQ(p.size(), QSize(320, 240));
        EXPECT_NE(p.pixel(160, 120), qRgb(0, 0, 0));
    }
    EXPECT_NE(pictures[0], pictures[2]);
    EXPECT_TRUE(opened().isEmpty()); // no device was opened for it

    video.stopCamera(1);
    // Counted after the stop. Giving the frames back and running the event loop is what would
    // bring another frame from a camera that still ran.
    const int frames = receiver.count(kCameraMsgFrame);
    receiver.releaseFrames();
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.count(kCameraMsgFrame), frames); // its thread has ended
}

TEST_F(TestCameraTest, AnyOtherNameStartsARealCameraAndTheTestCameraStopsForIt)
{
    CameraListScope list({ camera("/dev/video0", "Desk") }, camera("/dev/video0", "Desk"));
    TelvarVideo video(&receiver);
    // The cast relies on SetUp() having installed the test camera's back end.
    auto* backend = static_cast<TestCameraBackend*>(video.backend());
    video.startCamera(1, kTestName, 320, 240);
    EXPECT_TRUE(backend->isTestCameraRunning(1));
    // The same id with a real name must end the test camera at once, while the device is opened
    // later, so only the opening is waited for.
    video.startCamera(1, QStringLiteral("Desk"), 640, 480);
    EXPECT_FALSE(backend->isTestCameraRunning(1));
    ASSERT_TRUE(testsupport::runUntil([&] { return opened() == QStringList({ "/dev/video0" }); }));
    video.stopAllCameras();
}

} // namespace
