// How pictures reach a media tile: the key-frame hold of share windows, the paused state, analysis
// regions, the analysis upload and speaking notices.
#include "mediaTestSupport.h"

#include "base/globals.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "support/logCapture.h"
#include "support/testReceiver.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QLabel>
#include <QSignalSpy>
#include <QtEndian>

using namespace mediatest;

namespace {

// The height is fixed at 60, so the width alone identifies a frame.
QImage frameOfSize(int width)
{
    return fourColours(width, 60);
}

TEST(MediaTilePicturePath, AKeyFrameOnAShareWindowHidesItAndTheNextTwoAlsoOnAnotherShareWindow)
{
    // The countdown is static and outlives a tile, so what an earlier test left in it would hold
    // back frames here.
    MediaWidget::resetKeyFrameCountdownForTest();
    Tile a(StreamDesktop);
    Tile b(StreamDesktop);
    // Every frame has its own width, so the shown one can be told.
    a.tile->showVideoFrame(frameOfSize(100), true, 1, 0, nullptr);
    a.tile->showVideoFrame(frameOfSize(101), false, 1, 0, nullptr);
    a.tile->showVideoFrame(frameOfSize(102), false, 1, 0, nullptr);
    EXPECT_FALSE(a.surface()->hasPicture());
    // Widths 100 to 102 are the key frame and the two after it, all dropped; 103 is the first to
    // be shown.
    a.tile->showVideoFrame(frameOfSize(103), false, 1, 0, nullptr);
    EXPECT_EQ(a.surface()->pixmap().width(), 103);
    EXPECT_EQ(a.tile->receivedFrames(), 4u); // dropped frames count as received

    // The countdown is shared: a key frame on one window holds back the other's next two VP8 frames.
    a.tile->showVideoFrame(frameOfSize(104), true, 1, 0, nullptr);
    b.tile->showVideoFrame(frameOfSize(110), false, 1, 0, nullptr);
    b.tile->showVideoFrame(frameOfSize(111), false, 1, 0, nullptr);
    EXPECT_FALSE(b.surface()->hasPicture());
    b.tile->showVideoFrame(frameOfSize(112), false, 1, 0, nullptr);
    EXPECT_EQ(b.surface()->pixmap().width(), 112);

    // Other codecs and camera tiles are never held back.
    a.tile->showVideoFrame(frameOfSize(120), true, 3, 0, nullptr);
    EXPECT_EQ(a.surface()->pixmap().width(), 120);
    Tile camera(StreamCamera);
    // Cleared again, so that the camera tile is judged by its own key frame and not by what the
    // share windows left behind.
    MediaWidget::resetKeyFrameCountdownForTest();
    camera.tile->showVideoFrame(frameOfSize(130), true, 1, 0, nullptr);
    EXPECT_EQ(camera.surface()->pixmap().width(), 130);
}

TEST(MediaTilePicturePath, ACameraTileRunsOnItsThirdFrameAShareWindowStaysPausedButShown)
{
    MediaWidget::resetKeyFrameCountdownForTest();
    Tile camera(StreamCamera);
    ASSERT_TRUE(camera.tile->isPaused());
    camera.tile->showVideoFrame(frameOfSize(80), false, 1, 0, nullptr);
    // No key frame is sent, so the hold plays no part: the first two frames leave the tile paused
    // and the third one runs it.
    camera.tile->showVideoFrame(frameOfSize(80), false, 1, 0, nullptr);
    EXPECT_TRUE(camera.tile->isPaused());
    camera.tile->showVideoFrame(frameOfSize(80), false, 1, 0, nullptr);
    EXPECT_FALSE(camera.tile->isPaused());
    EXPECT_TRUE(camera.tile->isVisible());

    Tile share(StreamDesktop, QSize(600, 400));
    share.tile->setTitleText(QStringLiteral("Desk"));
    // Five frames are more than the three that run a camera tile, so the share window stays paused
    // because of its type and not for want of frames.
    for (int i = 0; i < 5; ++i)
        share.tile->showVideoFrame(frameOfSize(80), false, 3, 0, nullptr);
    EXPECT_TRUE(share.tile->isPaused());
    EXPECT_TRUE(share.tile->isVisible());
    EXPECT_EQ(share.tile->titleLabel()->text(), QStringLiteral("Desk-Paused"));

    // A still picture shows a paused tile but never runs it.
    Tile still(StreamCamera);
    // Four pictures, again more than three, show that the kind of call matters and not the count.
    for (int i = 0; i < 4; ++i)
        still.tile->showImage(frameOfSize(80));
    EXPECT_TRUE(still.tile->isPaused());
    EXPECT_TRUE(still.tile->isVisible());
}

// Frames with a region list each, at the frame rate given by the ticks of onFPStimer.
int listsKeptAt(int framesPerSecond)
{
    Tile t;
    const FrameRectList regions { QRect(0, 0, 30, 30) };
    for (int i = 0; i < framesPerSecond; ++i)
        t.tile->showVideoFrame(frameOfSize(80), false, 1, 0, &regions);
    // The tick turns the frames counted since the previous one into the rate, so 10 frames and one
    // tick give a rate of 10.
    t.tile->onFPStimer();
    EXPECT_EQ(t.tile->framesPerSecond(), uint32_t(framesPerSecond));
    // Twenty more lists overfill the queue at either limit, so what remains is the limit itself.
    for (int i = 0; i < 20; ++i)
        t.tile->showVideoFrame(frameOfSize(80), false, 1, 0, &regions);
    return t.tile->pendingRegionLists();
}

// The limit changes between 10 and 11 frames a second, so both sides of that border are tested,
// with 15 as a value well above it.
TEST(MediaTilePicturePath, RegionQueuesHoldSixListsBelowElevenFramesASecondElseTen)
{
    EXPECT_EQ(listsKeptAt(10), 6);
    EXPECT_EQ(listsKeptAt(11), 10);
    EXPECT_EQ(listsKeptAt(15), 10);

    // A frame without regions lets the oldest list go.
    Tile t;
    const FrameRectList regions { QRect(0, 0, 30, 30) };
    t.tile->showVideoFrame(frameOfSize(80), false, 1, 0, &regions);
    t.tile->showVideoFrame(frameOfSize(80), false, 1, 0, &regions);
    t.tile->showVideoFrame(frameOfSize(80), false, 1, 0, nullptr);
    // Two lists were queued and the frame without regions took one: 2 - 1 = 1.
    EXPECT_EQ(t.tile->pendingRegionLists(), 1);
}

// The number of runs of equal colour along row y from x0 to x1.
int colourRuns(const QImage& image, int y, int x0, int x1)
{
    // Starts at 1 because the first pixel opens a run; each change of colour to the right adds
    // one. Both ends are included, so 250 differing columns give 250 and seven blocks give 7.
    int runs = 1;
    for (int x = x0 + 1; x <= x1; ++x)
        runs += image.pixel(x, y) != image.pixel(x - 1, y) ? 1 : 0;
    return runs;
}

TEST(MediaTilePicturePath, RegionsAreCoarsenedNarrowOnesLeftAndEveryOneKeptInsideThePicture)
{
    const QImage source = ramp(600, 40);
    Tile t;
    testsupport::LogCapture log;
    // Two of these are refused with a log line: the fourth has its bottom above its top, and the
    // fifth starts at row 45 of a picture 40 rows high. The third is cut to the picture instead.
    const FrameRectList regions {
        QRect(0, 0, 19, 40), // 5 % of 19 is 0: left as it is
        QRect(100, 0, 250, 40), // 3 % of 250: 7 columns
        QRect(560, 10, 100, 40), // reaches past the right and bottom edges: only its inside part
        QRect(QPoint(20, 30), QPoint(60, 10)), // bottom above top
        QRect(20, 45, 30, 10), // starts below the picture
    };
    t.tile->showVideoFrame(source, false, 1, 0, &regions);
    // The surface's pixmap may have another pixel format, and images of different formats never
    // compare equal.
    const QImage shown = t.surface()->pixmap().toImage().convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(shown.size(), source.size());
    EXPECT_EQ(shown.copy(0, 0, 19, 40), source.copy(0, 0, 19, 40));
    // 3 % of 250 is 7.5, cut down to 7. This is the number of blocks across the region, not the
    // width of one block.
    EXPECT_EQ(MediaWidget::pixelationWidth(250), 7);
    EXPECT_EQ(colourRuns(shown, 20, 100, 349), 7);
    // The share is taken of the 40 columns inside the picture and not of the 100 asked for.
    EXPECT_EQ(colourRuns(shown, 20, 560, 599), 2); // 40 wide inside: 5 % is 2
    EXPECT_EQ(shown.copy(560, 0, 40, 10), source.copy(560, 0, 40, 10));
    // Columns 20 to 99 hold both refused regions, so they must come through unchanged.
    EXPECT_EQ(shown.copy(20, 0, 80, 40), source.copy(20, 0, 80, 40));
    EXPECT_EQ(log.count(QStringLiteral("MediaWidget.blurRect: image size = 600 x 40; invalid rect - top = ")), 2);
    // The source picture itself is never touched.
    EXPECT_EQ(colourRuns(source, 20, 100, 349), 250);
}

TEST(MediaTilePicturePath, AtMost4096RegionsArePixelatedInOnePicture)
{
    const QImage source = ramp(400, 8);
    // Regions outside the picture use up the limit too. The visible one comes right after the last
    // permitted region, so it is left out and the picture stays as it was.
    FrameRectList regions;
    for (int i = 0; i < MediaWidget::kMaxPixelatedRegions; ++i)
        regions.append(QRect(-100, -100, 10, 10)); // outside: counted, nothing to do
    regions.append(QRect(0, 0, 300, 8));
    Tile t;
    t.tile->showVideoFrame(source, false, 1, 0, &regions);
    const QImage shown = t.surface()->pixmap().toImage().convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(shown, source);
}

// The destructor puts the old address back even when an ASSERT leaves the test early, so the
// global does not carry over into other tests.
struct AnalyticsServer {
    explicit AnalyticsServer(const QString& address)
        : saved(gVideoAnalyticsServer)
    {
        gVideoAnalyticsServer = address;
    }
    ~AnalyticsServer() { gVideoAnalyticsServer = saved; }
    QString saved;
};

TEST(MediaTilePicturePath, AnalysisPicturesGoAtMostOncePer1500MsHoldingTheProcessedPicture)
{
    FakeTimerClock clock;
    AnalyticsServer server(QStringLiteral("127.0.0.1"));
    Tile t;
    t.room->setRoomIdForTest(0x0102030405060708ULL);
    const QImage source = fourColours(64, 32);
    auto analysisMessages = [&] {
        int n = 0;
        for (const SentRoomMessage& m : t.room->sent)
            n += m.path == SentRoomMessage::VideoAnalytics && m.opcode == OP_VIDEO_ANALYSIS_IMAGE ? 1 : 0;
        return n;
    };
    // More than 1500 ms must have passed: at exactly 1500 nothing is sent, at 1501 the first
    // picture goes. After that, 1000 is too soon and 1000 + 501 = 1501 is enough.
    clock.advance(1500);
    t.tile->showVideoFrame(source, false, 1, 1, nullptr);
    EXPECT_EQ(analysisMessages(), 0);
    clock.advance(1);
    t.tile->showVideoFrame(source, false, 1, 1, nullptr);
    ASSERT_EQ(analysisMessages(), 1);
    clock.advance(1000);
    t.tile->showVideoFrame(source, false, 1, 1, nullptr);
    EXPECT_EQ(analysisMessages(), 1);
    clock.advance(501);
    t.tile->showVideoFrame(source, false, 1, 1, nullptr);
    EXPECT_EQ(analysisMessages(), 2);

    const QByteArray payload = t.room->sent.front().payload();
    // Guards the fixed offsets read below. The header is big-endian: room id 8 bytes, owner 8,
    // stream 2 and picture length 4, which makes 22, and the PNG data follows.
    ASSERT_GE(payload.size(), 22);
    const auto* p = reinterpret_cast<const uchar*>(payload.constData());
    EXPECT_EQ(qFromBigEndian<quint64>(p), 0x0102030405060708ULL);
    EXPECT_EQ(qFromBigEndian<quint64>(p + 8), 4242u);
    EXPECT_EQ(qFromBigEndian<quint16>(p + 16), 3u);
    const qint32 count = qFromBigEndian<qint32>(p + 18);
    ASSERT_EQ(count, payload.size() - 22);
    const QImage png = QImage::fromData(payload.mid(22), "PNG");
    // The picture after the quarter turn, as the surface shows it.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB888),
        t.surface()->pixmap().toImage().convertToFormat(QImage::Format_RGB888));
    // The source is 64 x 32, so a quarter turn makes it 32 x 64.
    EXPECT_EQ(png.size(), QSize(32, 64));
}

TEST(MediaTilePicturePath, NoAnalysisPictureWithoutTheSetting)
{
    FakeTimerClock clock;
    // The braces matter: with parentheses this line would declare a function instead of an object.
    AnalyticsServer server { QString() };
    Tile t;
    for (int i = 0; i < 5; ++i) {
        // Each step is longer than the 1500 ms limit, so the time cannot be what holds the
        // pictures back.
        clock.advance(2000);
        t.tile->showVideoFrame(fourColours(64, 32), false, 1, 0, nullptr);
    }
    EXPECT_TRUE(t.room->sent.empty());
}

TEST(MediaTilePicturePath, TwoSpeakingStartsEmitIsSpeakingOnce)
{
    Tile t;
    QSignalSpy speaking(t.tile.get(), &MediaWidget::isSpeaking);
    t.tile->onSpeakingStarted(4242);
    // A second start while the user already speaks is swallowed; only a stop in between lets the
    // next start emit again.
    t.tile->onSpeakingStarted(4242);
    EXPECT_EQ(speaking.count(), 1);
    EXPECT_EQ(speaking.at(0).at(0).value<MediaWidget*>(), t.tile.get());
    t.tile->onSpeakingStopped(4242);
    EXPECT_FALSE(t.tile->isSpeakingNow());
    t.tile->onSpeakingStarted(4242);
    EXPECT_EQ(speaking.count(), 2);
}

TEST(MediaTilePicturePath, FrameRateIsTheCountSinceTheLastTickAndNeverNegative)
{
    Tile t;
    for (int i = 0; i < 7; ++i)
        t.tile->showImage(frameOfSize(40));
    t.tile->onFPStimer();
    EXPECT_EQ(t.tile->framesPerSecond(), 7u);
    // The counter restarts while the count from the last tick was 7. One picture later the
    // difference would be 1 - 7, which must come out as 0 and not wrap round in an unsigned
    // number. The following tick counts 2 - 1 = 1.
    t.tile->setLocalPreview(true); // resets the counter
    t.tile->showImage(frameOfSize(40));
    t.tile->onFPStimer();
    EXPECT_EQ(t.tile->framesPerSecond(), 0u);
    t.tile->showImage(frameOfSize(40));
    t.tile->onFPStimer();
    EXPECT_EQ(t.tile->framesPerSecond(), 1u);
}

TEST(MediaTilePicturePath, AFrameReachesTheSurfaceAsHandedInWithNeitherCopyNorConversion)
{
    struct Case {
        const char* what;
        bool still; // showImage instead of showVideoFrame
        int rotation;
        bool sameShared;
    };
    const Case cases[] = {
        { "a decoded frame", false, 0, true },
        { "a camera picture of the local preview", true, 0, true },
        { "a frame turned by 90 degrees is the tile's own copy", false, 1, false },
    };
    for (const Case& c : cases) {
        Tile t(StreamCamera);
        const QImage picture = fourColours(320, 240);
        if (c.still)
            t.tile->showImage(picture);
        else
            t.tile->showVideoFrame(picture, false, 1, c.rotation, nullptr);
        ASSERT_TRUE(t.surface()->hasPicture()) << c.what;
        // Copies of a QImage share their data and cache key until one is written to, so equal keys
        // and equal data addresses prove that no pixels were copied. constBits() is used because
        // bits() would itself detach the image.
        EXPECT_EQ(t.surface()->picture().cacheKey() == picture.cacheKey(), c.sameShared) << c.what;
        EXPECT_EQ(t.surface()->picture().constBits() == picture.constBits(), c.sameShared) << c.what;
    }
}

} // namespace
