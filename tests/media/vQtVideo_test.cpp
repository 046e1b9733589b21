// One camera's capture: the choices made when the camera has loaded, the retries with other pixel
// formats, the remembered format, and the frames handed on one at a time.
#include "base/userPrefs.h"
#include "cameraTestSupport.h"
#include "media/devices/vQtVideo.h"
#include "support/logCapture.h"

#include <QPointer>
#include <QVideoSurfaceFormat>
#include <gtest/gtest.h>

using namespace cameratest;

namespace {

using PF = QVideoFrame::PixelFormat;

TEST(CameraChoices, Resolution)
{
    struct Case {
        QList<QSize> supported;
        QSize chosen;
    };
    // Every row asks for 640x480 and agrees with one rule: an exact match wins wherever it stands
    // in the list, otherwise the smallest offered size is taken. So 1280x720 with 320x240 gives
    // 320x240, and 800x600 with 1920x1080 gives 800x600 although it is larger than asked. An empty
    // list gives the request back.
    const QList<Case> cases = {
        { { QSize(1280, 720), QSize(320, 240) }, QSize(320, 240) },
        { { QSize(1280, 720) }, QSize(1280, 720) },
        { {}, QSize(640, 480) },
        { { QSize(320, 240), QSize(640, 480) }, QSize(640, 480) },
        { { QSize(800, 600), QSize(1920, 1080) }, QSize(800, 600) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseResolution(QSize(640, 480), c.supported), c.chosen);
}

TEST(CameraChoices, PixelFormat)
{
    struct Case {
        PF candidate;
        QList<PF> supported;
        PF current;
        PF chosen;
    };
    // The rows pin the order of preference: the candidate if it is supported, then RGB32, RGB24
    // and ARGB32, then the first format listed. Position in the list must not decide between the
    // RGB formats, so the second row lists RGB24 before RGB32 and the third lists ARGB32 before
    // RGB24.
    const QList<Case> cases = {
        { QVideoFrame::Format_YUYV, { QVideoFrame::Format_RGB32, QVideoFrame::Format_YUYV },
            QVideoFrame::Format_Invalid, QVideoFrame::Format_YUYV }, // the remembered one
        { QVideoFrame::Format_NV12, { QVideoFrame::Format_YUYV, QVideoFrame::Format_RGB24, QVideoFrame::Format_RGB32 },
            QVideoFrame::Format_Invalid, QVideoFrame::Format_RGB32 }, // no longer supported
        { QVideoFrame::Format_Invalid, { QVideoFrame::Format_ARGB32, QVideoFrame::Format_RGB24 },
            QVideoFrame::Format_Invalid, QVideoFrame::Format_RGB24 },
        { QVideoFrame::Format_Invalid, { QVideoFrame::Format_YUYV, QVideoFrame::Format_ARGB32 },
            QVideoFrame::Format_Invalid, QVideoFrame::Format_ARGB32 },
        { QVideoFrame::Format_Invalid, { QVideoFrame::Format_YUYV, QVideoFrame::Format_NV12 },
            QVideoFrame::Format_Invalid, QVideoFrame::Format_YUYV }, // the first
        { QVideoFrame::Format_YUYV, {}, QVideoFrame::Format_Jpeg, QVideoFrame::Format_Jpeg }, // none: current stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(choosePixelFormat(c.candidate, c.supported, c.current), c.chosen) << int(c.candidate);
}

TEST(CameraChoices, TheNthRetryTriesTheNthFormatUntilTheyRunOut)
{
    const QList<PF> supported = { QVideoFrame::Format_YUYV, QVideoFrame::Format_NV12, QVideoFrame::Format_Jpeg };
    struct Case {
        int retry;
        bool ok;
        PF candidate;
    };
    // Retry n stands for supported[n - 1]: retry 3 reads index 2, Jpeg, and retry 4 would need
    // index 3 of a three-entry list, so it answers false. Retry 0 hands back the remembered format
    // without asking whether the list has it; UYVY is not there.
    const QList<Case> cases = {
        { 0, true, QVideoFrame::Format_UYVY }, // the remembered one
        { 1, true, QVideoFrame::Format_YUYV },
        { 2, true, QVideoFrame::Format_NV12 },
        { 3, true, QVideoFrame::Format_Jpeg },
        { 4, false, QVideoFrame::Format_Invalid },
    };
    for (const Case& c : cases) {
        PF candidate = QVideoFrame::Format_Invalid;
        EXPECT_EQ(candidatePixelFormat(c.retry, QVideoFrame::Format_UYVY, supported, candidate), c.ok) << c.retry;
        if (c.ok) {
            EXPECT_EQ(candidate, c.candidate) << c.retry;
        }
    }
}

// A capture object on the test's thread with scripted cameras.
class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VQtVideo::setStartTimingForTest(0, 0);
        // The lambda reads formats and sizes when a camera is asked for, so a test can change the
        // lists before the next camera is made. It captures the fixture by pointer, which is why
        // TearDown() must take it out again.
        VQtVideo::setCameraFactoryForTest([this](const QString& device) {
            auto* c = new ScriptedCamera(device, formats, sizes);
            made.append(c);
            return c;
        });
        gFlipCameraVertically = false;
    }
    void TearDown() override
    {
        capture.reset();
        VQtVideo::setCameraFactoryForTest({});
        VQtVideo::setStartTimingForTest(-1, -1);
        gFlipCameraVertically = false;
    }
    void startCapture(const QString& name, QSize size = QSize(640, 480))
    {
        capture = std::make_unique<VQtVideo>(&backend, 1, name, size.width(), size.height());
        capture->start();
    }
    // The cast holds because SetUp() installs a factory that makes nothing but ScriptedCamera. The
    // result is null once the capture has given up, and each retry replaces the camera, so a test
    // asks again instead of keeping the pointer.
    ScriptedCamera* cameraNow() const { return static_cast<ScriptedCamera*>(capture->camera()); }
    // Counts all state messages since the test began, whatever state they carry, across every
    // capture the test started. An expected 0 therefore also means that no other state was
    // reported.
    int failures() const { return receiver.count(kCameraMsgState); }

    // Order matters: the backend takes the receiver's address and the capture is given the
    // backend, so both must be declared before the capture to be destroyed after it.
    CameraReceiver receiver;
    BareBackend backend { &receiver };
    QList<PF> formats = { QVideoFrame::Format_YUYV, QVideoFrame::Format_NV12, QVideoFrame::Format_RGB24 };
    QList<QSize> sizes = { QSize(1280, 720), QSize(640, 480), QSize(320, 240) };
    // Guarded pointers turn null when a camera is deleted but keep their place, so made.size()
    // counts the cameras ever made, not those still alive.
    QList<QPointer<ScriptedCamera>> made;
    std::unique_ptr<VQtVideo> capture;
    // The default camera is the second in the list, so a fallback to the default cannot be
    // mistaken for a fallback to the first entry.
    CameraListScope list { { camera("/dev/video4", "Desk Cam"), camera("/dev/video5", "Room Cam") },
        camera("/dev/video5", "Room Cam") };
};

TEST_F(CaptureTest, LoadChooseStartActiveRemembersTheFormatUnderTheDevicePath)
{
    startCapture(QStringLiteral("Desk Cam"));
    ASSERT_NE(cameraNow(), nullptr);
    EXPECT_EQ(cameraNow()->device, QStringLiteral("/dev/video4"));
    EXPECT_EQ(cameraNow()->calls, QStringList({ "load" }));
    EXPECT_TRUE(capture->isStarting());
    cameraNow()->become(QCamera::LoadedState);
    ASSERT_EQ(cameraNow()->applied.size(), 1);
    EXPECT_EQ(cameraNow()->applied.first().pixelFormat(), QVideoFrame::Format_RGB24);
    EXPECT_EQ(cameraNow()->applied.first().resolution(), QSize(640, 480));
    EXPECT_EQ(cameraNow()->calls, QStringList({ "load", "start" }));
    cameraNow()->become(QCamera::ActiveState);
    EXPECT_FALSE(capture->isStarting());
    EXPECT_EQ(rememberedPixelFormat(QStringLiteral("/dev/video4")), QVideoFrame::Format_RGB24);
    EXPECT_EQ(rememberedPixelFormat(QStringLiteral("/dev/video5")), QVideoFrame::Format_Invalid);
    EXPECT_EQ(failures(), 0);

    // The next start takes the remembered format first.
    rememberPixelFormat(QStringLiteral("/dev/video4"), QVideoFrame::Format_NV12);
    startCapture(QStringLiteral("Desk Cam"), QSize(1024, 768));
    cameraNow()->become(QCamera::LoadedState);
    EXPECT_EQ(cameraNow()->applied.first().pixelFormat(), QVideoFrame::Format_NV12);
    // 1024x768 is not offered, so the smallest size is taken, although 640x480 would fit as well.
    EXPECT_EQ(cameraNow()->applied.first().resolution(), QSize(320, 240));
}

TEST_F(CaptureTest, EachMissedCheckRetriesTheNextFormatAndTheSixthGivesUp)
{
    startCapture(QStringLiteral("Desk Cam"));
    // The first camera was made from the fixture's list; those made by the retries get this one.
    // It has six entries, one more than the five retries, so the end comes from the retry limit
    // and not from a lack of formats.
    formats = { QVideoFrame::Format_YUYV, QVideoFrame::Format_NV12, QVideoFrame::Format_Jpeg, QVideoFrame::Format_UYVY,
        QVideoFrame::Format_RGB24, QVideoFrame::Format_NV21 };
    QList<PF> tried;
    for (int retry = 1; retry <= VQtVideo::kMaxRetries; ++retry) {
        QPointer<ScriptedCamera> old = cameraNow();
        capture->testForStart();
        EXPECT_TRUE(old.isNull()) << "the camera is made again at once";
        ASSERT_NE(cameraNow(), nullptr);
        EXPECT_EQ(capture->retryCount(), retry);
        cameraNow()->become(QCamera::LoadedState);
        tried << cameraNow()->applied.first().pixelFormat();
    }
    // RGB24, the favourite on a first start, comes up only fifth: retries follow the list order,
    // not the order of preference.
    EXPECT_EQ(tried, formats.mid(0, 5));
    EXPECT_EQ(failures(), 0);
    capture->testForStart();
    EXPECT_EQ(capture->camera(), nullptr);
    EXPECT_EQ(failures(), 1);
    EXPECT_EQ(receiver.msgs().back().args, std::vector<int64_t>({ 1, kCameraStateFailed }));
    // Once given up, a late check does nothing.
    capture->testForStart();
    EXPECT_EQ(failures(), 1);
}

TEST_F(CaptureTest, RunningOutOfFormatsGivesUpAndAnActiveCameraStopsTheRetries)
{
    formats = { QVideoFrame::Format_YUYV };
    startCapture(QStringLiteral("Desk Cam"));
    capture->testForStart();
    cameraNow()->become(QCamera::LoadedState);
    EXPECT_EQ(cameraNow()->applied.first().pixelFormat(), QVideoFrame::Format_YUYV);
    // The second retry still makes a camera, because the supported formats are looked at only
    // after loading. At LoadedState the one-entry list has nothing for retry 2, and the capture
    // gives up there, well before the retry limit.
    capture->testForStart();
    cameraNow()->become(QCamera::LoadedState);
    EXPECT_EQ(capture->camera(), nullptr);
    EXPECT_EQ(failures(), 1);

    startCapture(QStringLiteral("Desk Cam"));
    cameraNow()->become(QCamera::LoadedState);
    cameraNow()->become(QCamera::ActiveState);
    capture->testForStart();
    EXPECT_EQ(capture->retryCount(), 0);
    EXPECT_EQ(made.size(), 4);
}

TEST_F(CaptureTest, UnknownNamesStartTheDefaultCameraAndNoCameraAtAllFails)
{
    testsupport::LogCapture log;
    startCapture(QStringLiteral("Gone Cam"));
    ASSERT_NE(cameraNow(), nullptr);
    EXPECT_EQ(cameraNow()->device, QStringLiteral("/dev/video5"));
    EXPECT_EQ(log.count(QStringLiteral("starting the default camera - Room Cam")), 1);
    EXPECT_EQ(failures(), 0);

    {
        CameraListScope none({}, CameraDescription());
        startCapture(QStringLiteral("Gone Cam"));
        EXPECT_EQ(capture->camera(), nullptr);
        EXPECT_EQ(failures(), 1);
        EXPECT_EQ(log.count(QStringLiteral("Could not find default camera")), 1);
    }
    startCapture(QString());
    EXPECT_EQ(capture->camera(), nullptr);
    EXPECT_EQ(failures(), 2);
}

TEST_F(CaptureTest, ACameraErrorIsReportedWithoutStoppingTheCamera)
{
    startCapture(QStringLiteral("Room Cam"));
    emit cameraNow()->error(QCamera::CameraError);
    EXPECT_EQ(failures(), 1);
    EXPECT_NE(capture->camera(), nullptr);
}

TEST_F(CaptureTest, TheStartCheckFiresByItselfUntilTheCameraIsActive)
{
    // With 30 as the second value the checks come by themselves while runUntil() waits. A scripted
    // camera becomes active only when told to, so the checks go on missing until the test changes
    // its state.
    VQtVideo::setStartTimingForTest(0, 30);
    startCapture(QStringLiteral("Desk Cam"));
    ASSERT_TRUE(runUntil([&] { return capture->retryCount() == 2; }));
    EXPECT_EQ(made.size(), 3);
    cameraNow()->become(QCamera::LoadedState);
    cameraNow()->become(QCamera::ActiveState);
    // A check due after that finds the camera active and makes none.
    capture->testForStart();
    EXPECT_EQ(made.size(), 3);
    EXPECT_EQ(failures(), 0);
}

TEST_F(CaptureTest, ResolutionAndZoomChangeOnlyOnAnActiveCamera)
{
    startCapture(QStringLiteral("Desk Cam"));
    cameraNow()->become(QCamera::LoadedState);
    capture->onResolutionChanged(QSize(1280, 720));
    capture->onZoomLevelChanged(2);
    EXPECT_EQ(cameraNow()->applied.size(), 1);
    EXPECT_EQ(cameraNow()->zoom, 1.0);
    cameraNow()->become(QCamera::ActiveState);
    capture->onZoomLevelChanged(2);
    EXPECT_EQ(cameraNow()->zoom, 3.0);
    capture->onResolutionChanged(QSize(1280, 720));
    ASSERT_EQ(cameraNow()->applied.size(), 2);
    EXPECT_EQ(cameraNow()->applied.last().resolution(), QSize(1280, 720));
    EXPECT_EQ(cameraNow()->zoom, 3.0); // zoomed out and back in
    capture->onResolutionChanged(QSize(999, 999)); // not offered
    capture->onResolutionChanged(QSize(1280, 720)); // already so
    EXPECT_EQ(cameraNow()->applied.size(), 2);
}

QVideoFrame frameOf(const QImage& image)
{
    return QVideoFrame(image);
}

// The upper half is reddish and the lower half bluish, so one pixel near the top tells whether a
// picture was turned upside down.
QImage stripes(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, y < size.height() / 2 ? qRgb(200, 20, 20) : qRgb(20, 20, 200));
    return image;
}

TEST_F(CaptureTest, FramesWaitWhileTheBufferIsHeldAndGoOnceItIsReleased)
{
    startCapture(QStringLiteral("Room Cam"), QSize(320, 240));
    CameraFrameGrabber* grabber = capture->grabber();
    ASSERT_NE(grabber, nullptr);
    EXPECT_EQ(grabber->supportedPixelFormats().size(), 32);
    EXPECT_EQ(grabber->supportedPixelFormats().first(), QVideoFrame::Format_ARGB32);

    EXPECT_TRUE(grabber->present(frameOf(stripes(QSize(640, 480)))));
    ASSERT_EQ(receiver.count(kCameraMsgFrame), 1);
    const CameraMsg first = receiver.msgs().back();
    EXPECT_EQ(first.args, std::vector<int64_t>({ 1 }));
    // The message carries the capture's one buffer, not a picture of its own. That is why the next
    // frame cannot go out until the receiver lets go of it.
    ASSERT_EQ(first.frame, capture->buffer());
    EXPECT_EQ(first.frame->m_image.size(), QSize(320, 240));
    EXPECT_EQ(first.frame->m_image.format(), QImage::Format_RGB32);
    EXPECT_EQ(first.frame->m_width, 320);
    EXPECT_EQ(g_cameraFrameWidth.load(), 320);
    EXPECT_EQ(g_cameraFrameHeight.load(), 240);
    EXPECT_EQ(first.frame->m_image.pixel(5, 5), qRgb(200, 20, 20));

    // Held: dropped at the surface.
    EXPECT_TRUE(grabber->present(frameOf(stripes(QSize(320, 240)))));
    EXPECT_EQ(receiver.count(kCameraMsgFrame), 1);
    receiver.releaseFrames();
    EXPECT_TRUE(grabber->present(frameOf(stripes(QSize(320, 240)))));
    EXPECT_EQ(receiver.count(kCameraMsgFrame), 2);
    // A wider picture keeps its shape.
    receiver.releaseFrames();
    grabber->present(frameOf(stripes(QSize(1280, 720))));
    // 1280x720 has to fit into 320x240: the width needs a quarter, the height a third, and the
    // smaller factor gives 320x180.
    EXPECT_EQ(receiver.msgs().back().frame->m_image.size(), QSize(320, 180));
}

TEST_F(CaptureTest, TheFlipPreferenceMirrorsAndClearsTheTransformAndABottomUpSurfaceIsMirrored)
{
    struct Case {
        bool flip;
        bool bottomUp;
        QRgb top;
    };
    // Either condition alone turns the picture over; with both, the two mirrorings cancel, so the
    // last row has the red half on top again.
    const QList<Case> cases = {
        { false, false, qRgb(200, 20, 20) },
        { true, false, qRgb(20, 20, 200) },
        { false, true, qRgb(20, 20, 200) },
        { true, true, qRgb(200, 20, 20) },
    };
    for (const Case& c : cases) {
        startCapture(QStringLiteral("Room Cam"), QSize(64, 48));
        CameraFrameGrabber* grabber = capture->grabber();
        QVideoSurfaceFormat format(QSize(64, 48), QVideoFrame::Format_ARGB32);
        format.setScanLineDirection(c.bottomUp ? QVideoSurfaceFormat::BottomToTop : QVideoSurfaceFormat::TopToBottom);
        ASSERT_TRUE(grabber->start(format));
        gFlipCameraVertically = c.flip;
        // Set beforehand so that clearing it shows: with the preference on it must end false, with
        // it off it must be left at true.
        capture->buffer()->m_flipVertically = true;
        grabber->present(frameOf(stripes(QSize(64, 48))));
        const CameraMsg m = receiver.msgs().back();
        ASSERT_NE(m.frame, nullptr);
        EXPECT_EQ(m.frame->m_image.pixel(3, 3), c.top) << c.flip << c.bottomUp;
        EXPECT_EQ(m.frame->m_flipVertically, !c.flip) << c.flip << c.bottomUp;
        receiver.releaseFrames();
        capture.reset();
    }
}

} // namespace

namespace {

// QCamera itself, on a device path that holds no camera: its error (or, should it wait silently, the
// given-up retries) reaches the session as 549.
TEST(QtCameraCapture, ACameraThatCannotOpenReportsFailure)
{
    // No factory is installed here, so capture.start() makes a real QCamera. Should that never
    // report an error, checks at this short interval use up the retries instead.
    VQtVideo::setStartTimingForTest(0, 100);
    CameraReceiver receiver;
    BareBackend backend(&receiver);
    {
        CameraListScope list({ camera("/dev/palvek-no-camera", "Nowhere Cam") }, CameraDescription());
        VQtVideo capture(&backend, 1, QStringLiteral("Nowhere Cam"), 640, 480);
        capture.start();
        ASSERT_NE(capture.camera(), nullptr);
        EXPECT_TRUE(runUntil([&] { return receiver.count(kCameraMsgState) >= 1; }));
        // If the capture gave up, camera() is already null and the wait below ends at once.
        // Otherwise the camera may be deleted only after stop() has returned, so the test waits
        // for that before the scope destroys the capture.
        QPointer<QObject> camera(capture.camera());
        capture.stop();
        EXPECT_TRUE(runUntil([&] { return camera.isNull(); })) << "the camera goes before the capture object";
    }
    VQtVideo::setStartTimingForTest(-1, -1);
}

} // namespace
