// The manager session's cameras with the fake camera back end: capture runs while some room wants a
// camera, frames reach every room, camera lists and names restart what runs, and, end to end, the fake
// camera's pattern reaches the other client of the loopback room.
#include "engine/qMsgEvent.h"
#include "engine/vClientManager.h"
#include "engine/vClientRoom.h"
#include "engine/vEngine.h"
#include "engine/videoPlayerInterface.h"
#include "media/codecThreads.h"
#include "media/telvarVideo.h"
#include "media/videoBuffer.h"
#include "support/fakeCameraBackend.h"
#include "support/logCapture.h"
#include "support/scaledRuns.h"
#include "support/testSession.h"
#include "twoClient/twoClientFixture.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A room as the manager session sees it; it records what it is told.
class CameraRoom : public ManagerRoomLink {
public:
    explicit CameraRoom(QString name)
        : m_name(std::move(name))
    {
    }
    void retainRoom() override { ++refs; }
    void releaseRoom() override { --refs; }
    RoomEntryInfo roomEntryInfo() const override { return {}; }
    bool startLocalVideo(bool force, int type) override
    {
        calls << QStringLiteral("start %1 %2").arg(force ? 1 : 0).arg(type);
        return false;
    }
    using ManagerRoomLink::stopLocalVideo;
    void stopLocalVideo(int type) override { calls << QStringLiteral("stop %1").arg(type); }
    void onVideoFrameCaptured(CapturedFrame* frame, int camera) override
    {
        ++frames[camera == 2 ? 1 : 0];
        lastFrameRefs = frame->refCount();
    }
    void updateButtonIcons(bool twoVideos) override { calls << QStringLiteral("icons %1").arg(twoVideos ? 1 : 0); }
    void setCameraOneRequest(int state) override { one = state; }
    void setCameraTwoRequest(int state) override { two = state; }
    void setVideoMessageState(int state) override { message = state; }
    int videoOneState() const override { return message == 1 || one == 1 ? 1 : message == 2 || one == 2 ? 2 : 0; }
    int videoTwoState() const override { return message == 1 || two == 1 ? 1 : message == 2 || two == 2 ? 2 : 0; }

    int count(const QString& call) const { return calls.count(call); }

    QString m_name;
    QStringList calls;
    int frames[2] = { 0, 0 };
    int lastFrameRefs = 0;
    int one = 0;
    int two = 0;
    int message = 0;
    int refs = 0;
};

// Delivers the session's messages on the GUI thread as the application's bridge does: one Qt event each.
class MsgDoor : public QObject {
public:
    explicit MsgDoor(VClientManager* session)
        : m_session(session)
    {
    }
    void customEvent(QEvent* event) override
    {
        // Taken over before anything of it is read, its type included.
        tsanTakeOver(event);
        if (event->type() != QMsgEvent::kType)
            return;
        VThreadMsg* msg = static_cast<QMsgEvent*>(event)->takeMessage();
        m_session->onThreadMsg(msg);
        m_session->deleteMsg(msg);
    }

private:
    VClientManager* m_session;
};

// A session whose video check the test runs itself, with the shell's camera callbacks recorded.
class CameraSession : public TestSession {
public:
    CameraSession() { relay()->forwardTo<CameraSession>(); }
    ~CameraSession() override
    {
        stop();
        QCoreApplication::sendPostedEvents(&m_door);
    }
    void postMsg(VThreadMsg* msg) override
    {
        // Handed over once the event is built: its own fields cross the queue too.
        auto* event = new QMsgEvent(msg);
        tsanHandOver(event);
        QCoreApplication::postEvent(&m_door, event);
    }
    void startTimer(VMsgReceiver* receiver, int32_t id, uint32_t intervalMs) override
    {
        if (receiver == this && id == kCheckVideoTimerId) {
            ++videoChecks;
            return;
        }
        TestSession::startTimer(receiver, id, intervalMs);
    }
    bool isAVSettingsTestActive() override { return settingsTest; }
    bool onVideoSample(VideoBuffer* frame, int cameraId) override
    {
        ++samples;
        return !settingsTest;
    }
    void onWebcamStartFailure(int cameraId) override { calls << QStringLiteral("webcamFailure %1").arg(cameraId); }
    void onNoCamera() override { calls << QStringLiteral("noCamera"); }
    void onCamerasChanged() override { calls << QStringLiteral("camerasChanged"); }

    FakeCameraBackend* backend() { return static_cast<FakeCameraBackend*>(telvarVideo()->backend()); }
    bool waitForList(int size)
    {
        return runUntil([&] { return cameraList().size() == size; });
    }

    int videoChecks = 0;
    int samples = 0;
    bool settingsTest = false;
    MsgDoor m_door { this };
};

class SessionCamerasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session = std::make_unique<CameraSession>();
        ASSERT_NE(session->telvarVideo(), nullptr);
        session->telvarVideo()->discoverCameras();
        ASSERT_TRUE(session->waitForList(3));
        session->addRoom(&a);
        session->addRoom(&b);
    }
    void TearDown() override
    {
        // Stopped first: the camera threads stop posting before the session object goes.
        session->stop();
        session.reset();
        EXPECT_EQ(a.refs, 0);
    }
    bool framesReach(CameraRoom& room, int camera)
    {
        const int before = room.frames[camera - 1];
        return runUntil([&] { return room.frames[camera - 1] >= before + 3; });
    }
    void rediscover(QList<FakeCamera> cameras, int defaultIndex)
    {
        world.setCameras(std::move(cameras), defaultIndex);
        const int lists = world.count(QStringLiteral("discover"));
        session->refreshDeviceLists();
        ASSERT_EQ(world.count(QStringLiteral("discover")), lists + 1);
    }

    FakeCameraWorld world;
    CameraRoom a { QStringLiteral("a") };
    CameraRoom b { QStringLiteral("b") };
    std::unique_ptr<CameraSession> session;
};

// Signed on without a room, the session has its camera facade but no back end (Qt Multimedia stays
// unloaded); the first room entry lists the cameras, a later one does not list them again.
TEST(SessionCamerasFirstNeed, TheFirstRoomEntryMakesTheBackEndAndListsTheCamerasOnce)
{
    FakeCameraWorld world;
    auto session = std::make_unique<CameraSession>();
    ASSERT_NE(session->telvarVideo(), nullptr);
    EXPECT_FALSE(session->telvarVideo()->hasBackend());
    EXPECT_TRUE(session->cameraList().isEmpty());

    CameraRoom room(QStringLiteral("first"));
    session->hadValidRoomEntry(&room);
    EXPECT_TRUE(session->telvarVideo()->hasBackend());
    ASSERT_TRUE(session->waitForList(3));
    const int discoveries = world.count(QStringLiteral("discover"));
    session->hadValidRoomEntry(&room);
    EXPECT_EQ(world.count(QStringLiteral("discover")), discoveries);
    session->stop();
}

TEST_F(SessionCamerasTest, TwoRoomsShareCameraOneUntilTheLastStopsAndPausingKeepsIt)
{
    EXPECT_EQ(session->preferredCameraIndex(), 0);
    EXPECT_EQ(session->videoChecks, 1); // the first list arms the video check
    ASSERT_TRUE(session->startRoomVideo(&a, 1, 640, 480, false));
    EXPECT_EQ(world.count(QStringLiteral("start 1")), 1);
    EXPECT_TRUE(session->isCameraOneWanted());
    EXPECT_EQ(a.one, 1);
    EXPECT_EQ(a.count(QStringLiteral("start 1 1")), 1);
    EXPECT_EQ(b.count(QStringLiteral("start 1 1")), 1);
    ASSERT_TRUE(session->startRoomVideo(&b, 1, 640, 480, false));
    EXPECT_EQ(world.count(QStringLiteral("start 1")), 1); // capture started once
    EXPECT_EQ(b.count(QStringLiteral("start 1 1")), 2); // told at once
    ASSERT_TRUE(framesReach(a, 1));
    ASSERT_TRUE(framesReach(b, 1));
    EXPECT_EQ(a.frames[1], 0);
    EXPECT_GE(a.lastFrameRefs, 2); // the camera's and the session's

    session->stopRoomVideo(&a, 1, false);
    EXPECT_EQ(a.count(QStringLiteral("stop 1")), 1);
    EXPECT_EQ(b.count(QStringLiteral("stop 1")), 0);
    EXPECT_EQ(world.count(QStringLiteral("stop 1")), 0);
    EXPECT_TRUE(framesReach(b, 1));

    session->stopRoomVideo(&b, 1, false);
    EXPECT_EQ(world.count(QStringLiteral("stop 1")), 1);
    EXPECT_FALSE(session->isCameraOneWanted());
    EXPECT_EQ(a.count(QStringLiteral("stop 1")), 2);
    EXPECT_EQ(b.count(QStringLiteral("stop 1")), 2);
    EXPECT_EQ(session->findVideoReceiver(1), nullptr);

    ASSERT_TRUE(session->startRoomVideo(&a, 1, 320, 240, false));
    session->pauseRoomVideo(&a, 1, false);
    EXPECT_EQ(a.videoOneState(), 2);
    session->stopRoomVideo(&b, 1, false); // b does not use it; a's pause still does
    EXPECT_EQ(world.count(QStringLiteral("stop 1")), 1);
    EXPECT_TRUE(session->startRoomVideo(&a, 1, 320, 240, false));
    EXPECT_EQ(world.count(QStringLiteral("start 1")), 2);
    EXPECT_EQ(session->captureWidth(), 320);

    // Types other than 1 and 2 start nothing and set no flag.
    EXPECT_FALSE(session->startRoomVideo(&b, 3, 640, 480, false));
    EXPECT_FALSE(session->isCameraTwoWanted());
    EXPECT_EQ(b.two, 0);
    EXPECT_EQ(world.count(QStringLiteral("start 2")), 0);
}

// A video message uses camera one beside the room's own use of it: when the message ends, a room whose
// camera is on keeps its stream and the capture; a room that used it only for the message stops both.
TEST_F(SessionCamerasTest, AnEndedVideoMessageLeavesTheRoomsOwnCameraStreamOn)
{
    ASSERT_TRUE(session->startRoomVideo(&a, 1, 640, 480, false));
    ASSERT_TRUE(session->startRoomVideo(&a, 1, 640, 480, true));
    EXPECT_EQ(a.message, 1);
    session->stopRoomVideo(&a, 1, true);
    EXPECT_EQ(a.message, 0);
    EXPECT_EQ(a.count(QStringLiteral("stop 1")), 0);
    EXPECT_EQ(world.count(QStringLiteral("stop 1")), 0);
    EXPECT_EQ(a.videoOneState(), 1);
    EXPECT_TRUE(framesReach(a, 1));

    session->stopRoomVideo(&a, 1, false);
    EXPECT_EQ(a.count(QStringLiteral("stop 1")), 2); // the room's, then the session's to every room
    EXPECT_EQ(world.count(QStringLiteral("stop 1")), 1);

    ASSERT_TRUE(session->startRoomVideo(&b, 1, 640, 480, true));
    session->stopRoomVideo(&b, 1, true);
    EXPECT_EQ(b.count(QStringLiteral("stop 1")), 3); // the session's before, then the room's and the session's
    EXPECT_EQ(world.count(QStringLiteral("stop 1")), 2);
    EXPECT_EQ(session->findVideoReceiver(1), nullptr);
}

TEST_F(SessionCamerasTest, AClosingRoomStopsTheCameraOnlyWhenNoOtherRoomUsesIt)
{
    ASSERT_TRUE(session->startRoomVideo(&a, 1, 640, 480, false));
    ASSERT_TRUE(session->startRoomVideo(&b, 1, 640, 480, false));
    session->stopTelvarAudio(&a);
    EXPECT_EQ(world.count(QStringLiteral("stop 1")), 0);
    session->stopTelvarAudio(&b);
    EXPECT_EQ(world.count(QStringLiteral("stop 1")), 1);
    EXPECT_FALSE(session->isCameraOneWanted());
}

TEST_F(SessionCamerasTest, ReorderedListsRestartTheCamerasAndTheCheckStartsWhatIsWanted)
{
    ASSERT_TRUE(session->startRoomVideo(&a, 1, 640, 480, false));
    session->onTimer(kCheckVideoTimerId);
    // The check picked the preferred camera for the saved name that no camera has.
    EXPECT_EQ(session->selectedCameraOne(), QStringLiteral("Fake HD Camera"));
    EXPECT_EQ(session->backend()->runningName(1), QStringLiteral("Fake HD Camera"));
    EXPECT_EQ(a.count(QStringLiteral("start 1 1")), 2);
    const int starts = world.count(QStringLiteral("start 1"));
    const int checks = session->videoChecks;
    session->calls.clear();

    QList<FakeCamera> reordered = FakeCameraWorld::defaultCameras();
    std::reverse(reordered.begin(), reordered.end());
    rediscover(reordered, 2);
    ASSERT_TRUE(runUntil([&] { return session->cameraList().first() == QStringLiteral("Broken Camera"); }));
    EXPECT_FALSE(session->backend()->isRunning(1));
    EXPECT_EQ(session->videoChecks, checks + 1);
    EXPECT_FALSE(session->calls.contains(QStringLiteral("camerasChanged"))); // the same number of cameras
    session->onTimer(kCheckVideoTimerId);
    EXPECT_EQ(world.count(QStringLiteral("start 1")), starts + 1);
    EXPECT_TRUE(framesReach(a, 1));

    // The same list again changes nothing.
    rediscover(reordered, 2);
    const int checksNow = session->videoChecks;
    ASSERT_TRUE(runUntil([&] { return session->videoChecks == checksNow + 1; }));
    EXPECT_TRUE(session->backend()->isRunning(1));
}

TEST_F(SessionCamerasTest, CameraTwoEqualToCameraOneIsReplacedOrEmptiedAndTheFlagOffStopsIt)
{
    session->setTwoVideos(true);
    EXPECT_EQ(a.count(QStringLiteral("icons 1")), 1);
    session->setCameraNames(QStringLiteral("Fake USB Camera"), QStringLiteral("Fake USB Camera"));
    EXPECT_EQ(session->savedCameraOne(), QStringLiteral("Fake USB Camera"));
    ASSERT_TRUE(session->startRoomVideo(&a, 2, 640, 480, false));
    ASSERT_TRUE(session->startRoomVideo(&b, 2, 640, 480, false));
    session->onTimer(kCheckVideoTimerId);
    EXPECT_EQ(session->selectedCameraTwo(), QStringLiteral("Fake HD Camera"));
    EXPECT_EQ(session->backend()->runningName(2), QStringLiteral("Fake HD Camera"));
    EXPECT_FALSE(session->backend()->isRunning(1));
    EXPECT_TRUE(framesReach(b, 2));

    // The flag off stops camera two in every room although both still want it.
    session->setTwoVideos(false);
    EXPECT_FALSE(session->backend()->isRunning(2));
    EXPECT_EQ(a.count(QStringLiteral("stop 2")), 1);
    EXPECT_EQ(b.count(QStringLiteral("stop 2")), 1);
    EXPECT_EQ(b.count(QStringLiteral("icons 0")), 1);

    // One camera only: camera two equal to it gets the empty name.
    session->setTwoVideos(true);
    rediscover({ { QStringLiteral("Fake USB Camera"), { QSize(320, 240) }, false } }, 0);
    ASSERT_TRUE(session->waitForList(1));
    EXPECT_TRUE(session->calls.contains(QStringLiteral("camerasChanged")));
    session->setCameraNames(QStringLiteral("Fake USB Camera"), QStringLiteral("Fake USB Camera"));
    session->onTimer(kCheckVideoTimerId);
    EXPECT_EQ(session->selectedCameraTwo(), QString());
    EXPECT_FALSE(session->backend()->isRunning(2));
}

TEST_F(SessionCamerasTest, NoCameraAFailingCameraAndTheSettingsTestTakingTheFrames)
{
    {
        testsupport::LogCapture log;
        rediscover({}, -1);
        ASSERT_TRUE(session->waitForList(0));
        EXPECT_TRUE(session->calls.contains(QStringLiteral("noCamera")));
        EXPECT_FALSE(session->startRoomVideo(&a, 1, 640, 480, false));
        EXPECT_EQ(log.count(QStringLiteral("Error No Camera")), 1);
        EXPECT_FALSE(session->isCameraOneWanted());
        EXPECT_EQ(a.count(QStringLiteral("start 0 1")), 1);
        EXPECT_EQ(b.count(QStringLiteral("start 0 1")), 1);
        EXPECT_EQ(world.count(QStringLiteral("start")), 0);
    }

    rediscover(FakeCameraWorld::defaultCameras(), 0);
    ASSERT_TRUE(session->waitForList(3));
    session->setCameraNames(QStringLiteral("Broken Camera"), QString());
    ASSERT_TRUE(session->startRoomVideo(&a, 1, 640, 480, false));
    ASSERT_TRUE(runUntil([&] { return session->calls.contains(QStringLiteral("webcamFailure 1")); }));

    session->setCameraNames(QStringLiteral("Fake USB Camera"), QString());
    session->settingsTest = true;
    session->onTimer(kCheckVideoTimerId);
    ASSERT_TRUE(session->backend()->isRunning(1));
    const int samples = session->samples;
    ASSERT_TRUE(runUntil([&] { return session->samples >= samples + 3; }));
    EXPECT_EQ(a.frames[0], 0);
    EXPECT_EQ(b.frames[0], 0);
    // While the test runs the rooms are told to stop.
    EXPECT_GE(a.count(QStringLiteral("stop 1")), 1);
    session->settingsTest = false;
    EXPECT_TRUE(framesReach(a, 1));
}

TEST(SessionCameraMessages, AnUnhandledOrLateFrameGivesItsReferenceBack)
{
    auto* frame = new VideoBuffer;
    frame->addRef();
    auto* msg = new VThreadMsg(kSessionMsgCameraFrame, nullptr);
    msg->append(VVariant(1));
    msg->setObject(static_cast<RefCounter*>(frame));
    SessionRelay::dropMsg(msg);
    EXPECT_EQ(frame->refCount(), 1);

    FakeCameraWorld world;
    CameraSession session;
    session.stop();
    frame->addRef();
    VThreadMsg late(kSessionMsgCameraFrame, nullptr);
    late.append(VVariant(1));
    late.setObject(static_cast<RefCounter*>(frame));
    session.onThreadMsg(&late);
    EXPECT_EQ(frame->refCount(), 1);
    EXPECT_EQ(session.telvarVideo(), nullptr); // a stopped session makes no cameras
    frame->release();
}

// A media tile that keeps the pictures it is shown.
class PictureTile : public VideoPlayerInterface {
public:
    PictureTile(uint64_t user, uint16_t stream)
    {
        m_userId = user;
        m_streamId = stream;
    }
    void showVideoFrame(const QImage& picture, bool, int, int, const FrameRectList*) override
    {
        pictures << picture.copy();
    }
    void showImage(const QImage&) override { ++local; }
    void onSpeakingStarted(uint64_t) override { }
    void onSpeakingStopped(uint64_t) override { }
    QList<QImage> pictures;
    int local = 0;
};

double psnr(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            for (int d : { qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q) })
                sum += double(d) * d;
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

TEST(TwoClientCameraTest, TheFakeCamerasPatternReachesTheOtherClientsTile)
{
    FakeCameraWorld world;
    world.frameIntervalMs = 30;
    TwoClientFixture fixture;
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    VClientManager* cara = fixture.client(0).session.get();
    VClientRoom* caraRoom = fixture.room(0);
    VClientRoom* devRoom = fixture.room(1);
    ASSERT_TRUE(runUntil([&] { return cara->cameraList().size() == 3; }));

    ASSERT_TRUE(cara->startRoomVideo(caraRoom, 1, 320, 240, false));
    const uint16_t stream = caraRoom->cameraOneStreamId();
    ASSERT_NE(stream, 0);
    PictureTile own(kTwoClientFirstUser, stream);
    caraRoom->addMediaObject(&own);
    PictureTile shown(kTwoClientFirstUser, stream);
    devRoom->addMediaObject(&shown);
    ASSERT_TRUE(runUntil([&] { return shown.pictures.size() >= 3; }));
    EXPECT_GT(own.local, 0);

    const QImage picture = shown.pictures.last().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(320, 240));
    double best = 0;
    for (int n = 0; n < 400; ++n)
        best = std::max(best, psnr(picture, cameraPattern(n, 320, 240)));
    EXPECT_GT(best, 25.0);
    QDir().mkpath(testsupport::artifactDir());
    EXPECT_TRUE(picture.save(testsupport::artifactDir() + QStringLiteral("/fakeCameraAtSecondClient.png")));

    cara->stopRoomVideo(caraRoom, 1, false);
    EXPECT_EQ(caraRoom->cameraOneStreamId(), 0);
    EXPECT_EQ(cara->findVideoReceiver(1), nullptr);
    caraRoom->removeMediaObject(&own);
    devRoom->removeMediaObject(&shown);
    fixture.tearDown();
}

} // namespace
