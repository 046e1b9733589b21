/*
 * Checks how a tile's surface lays out, paints and maps a picture, and the shortening of names
 * that its labels use. Most tests build a tile, hand it a picture through showImage or
 * showVideoFrame, and then read the surface's offsets, sizes and scale or the pixels of a grabbed
 * image. The picture and its settings go in through the tile, while the results are read from the
 * surface. Where the question is whether something is painted at all, or which part, an event
 * filter on the surface records the paint events, and pending events must be run before the
 * records are read.
 */
#include "ui/sharing/mediaSurface.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/sharing/mediaWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>

#include "mediaTestSupport.h"
#include "support/paintCounter.h"
#include "support/runUntil.h"

namespace {

TEST(ElideToWidth, CutsSoTheAdvancePlusTwentyIsBelowTheWidth)
{
    const QFont font = sharedFont11pt();
    const QFontMetrics fm(font);
    const QString text = QStringLiteral("A participant with a rather long display name");
    // The smallest widths leave no room beside the 20 pixels of margin, so nothing but the dots
    // remains there; the largest ones cut late or not at all.
    for (int width : { 1, 20, 40, 90, 150, 400 }) {
        SCOPED_TRACE(width);
        const QString cut = elideToWidth(text, width, font);
        // The comparison is strict: a text whose advance plus 20 equals the width is already cut.
        if (fm.horizontalAdvance(text) + 20 < width) {
            EXPECT_EQ(cut, text);
            continue;
        }
        ASSERT_TRUE(cut.endsWith(QStringLiteral("...")));
        // The margin rule applies to the kept text without its three dots, so they are taken off
        // before measuring.
        const QString kept = cut.chopped(3);
        EXPECT_TRUE(text.startsWith(kept));
        // With nothing kept the advance is 0, and 0 + 20 is not below a width of 1 or 20, so the
        // rule can be checked only when characters remain.
        if (!kept.isEmpty()) {
            EXPECT_LT(fm.horizontalAdvance(kept) + 20, width);
        }
        // One more character would not fit.
        EXPECT_GE(fm.horizontalAdvance(text.left(kept.size() + 1)) + 20, width);
    }
}

} // namespace

namespace {

using namespace mediatest;

// The offset is the picture's top left corner on the surface. It is negative when a picture at
// actual size is larger than the tile.
struct ModeCase {
    const char* name;
    bool fit;
    bool isVideo;
    QSize picture;
    QPoint offset;
    QSize shown;
    float scale;
};

TEST(MediaSurface, ShowsThePictureAtActualSizeOrScaledByFitModeIsVideoAndSize)
{
    // The tile is 400 x 300. A 200 x 100 picture at actual size is centred at (400 - 200) / 2 =
    // 100 and (300 - 100) / 2 = 100. Fitted, it grows by the smaller of 400 / 200 and 300 / 100,
    // so by 2, and lies at y = (300 - 200) / 2 = 50. Without fit, a large picture is scaled down
    // only when it is not video; as video it starts at (400 - 800) / 2 = -200.
    const ModeCase cases[] = {
        { "small picture, actual size, centred", false, false, QSize(200, 100), QPoint(100, 100), QSize(200, 100),
            1.0f },
        { "small picture, fit to page, scaled up", true, false, QSize(200, 100), QPoint(0, 50), QSize(400, 200), 2.0f },
        { "large picture, not video, scaled down", false, false, QSize(800, 600), QPoint(0, 0), QSize(400, 300), 0.5f },
        { "large picture, video, actual size", false, true, QSize(800, 600), QPoint(-200, -150), QSize(800, 600),
            1.0f },
        { "large picture, video, fit to page", true, true, QSize(800, 600), QPoint(0, 0), QSize(400, 300), 0.5f },
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tile t(StreamCamera, QSize(400, 300));
        t.tile->setIsVideo(c.isVideo);
        t.tile->setStretch(c.fit);
        t.tile->show();
        t.tile->showImage(fourColours(c.picture.width(), c.picture.height()));
        t.surface()->grab();
        EXPECT_EQ(QPoint(t.surface()->offsetX(), t.surface()->offsetY()), c.offset);
        EXPECT_EQ(QSize(t.surface()->displayedWidth(), t.surface()->displayedHeight()), c.shown);
        EXPECT_FLOAT_EQ(t.surface()->scaleX(), c.scale);
        EXPECT_FLOAT_EQ(t.surface()->scaleY(), c.scale);
    }
}

TEST(MediaSurface, WithoutAPictureItIsGreyWithTheCameraImageAndAsksFor170Square)
{
    Tile t(StreamCamera, QSize(400, 300));
    t.tile->setIsVideo(true);
    t.tile->setStretch(false);
    t.tile->show();
    t.tile->showImage(fourColours(640, 360));
    EXPECT_EQ(t.surface()->size(), QSize(650, 370)); // the picture and its 10-pixel margin
    t.tile->clearPicture(false);
    // Without a picture the surface must not keep the size of the last one, which was larger than
    // the tile.
    EXPECT_EQ(t.surface()->size(), QSize(MediaSurface::kEmptySide, MediaSurface::kEmptySide));
    const QImage image = t.surface()->grab().toImage();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::lightGray));
    // The camera image lies centred on the tile's area: grey strokes, not the background, at its middle.
    const QImage camera(QStringLiteral(":/sharedWidgets/images/camera_gray.png"));
    // If the resource failed to load, its size would be 0 and the offsets below would be compared
    // with meaningless values.
    ASSERT_FALSE(camera.isNull());
    // The image is centred on the tile's 400 x 300 and not on the surface's own small square.
    EXPECT_EQ(t.surface()->offsetX(), (400 - camera.width()) / 2);
    EXPECT_EQ(t.surface()->offsetY(), (300 - camera.height()) / 2);
}

TEST(MediaSurface, BusyAngleStepsBy15AndWrapsTo15After360)
{
    Tile t;
    t.tile->showImage(fourColours(64, 48));
    t.surface()->startWaiting();
    EXPECT_TRUE(t.surface()->isBusy());
    // 24 steps of 15 make 360, which is still reported as 360. The step after it gives 15, not 0
    // or 375.
    for (int step = 1; step <= 24; ++step) {
        t.surface()->onWaitTimer();
        ASSERT_DOUBLE_EQ(t.surface()->busyAngle(), 15.0 * step);
    }
    t.surface()->onWaitTimer();
    EXPECT_DOUBLE_EQ(t.surface()->busyAngle(), 15.0);
    // The next picture ends the waiting.
    t.tile->showImage(fourColours(64, 48));
    EXPECT_FALSE(t.surface()->isBusy());
}

TEST(MediaSurface, ANameWiderThanThePictureIsElidedInABoxExactlyPictureWide)
{
    Tile t(StreamOther, QSize(400, 300));
    t.tile->setStatusText(QStringLiteral("Somebody with a display name far wider than the picture it labels"));
    t.tile->setPaused(false);
    t.tile->show();
    // A plain white picture lets the dark name box be found by brightness alone.
    QImage white(200, 100, QImage::Format_RGB888);
    white.fill(Qt::white);
    t.tile->showImage(white);
    const QImage image = t.surface()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(t.surface()->offsetX(), 100);
    ASSERT_EQ(t.surface()->displayedWidth(), 200);
    // Three rows above the picture's lower edge, where the row crosses the name box.
    const int y = t.surface()->offsetY() + t.surface()->displayedHeight() - 3;
    // A pixel counts as part of the box when it is opaque and dark. The picture covers columns 100
    // to 299, so the columns just outside, 99 and 300, must not pass.
    auto boxed = [&](int x) {
        const QColor c = image.pixelColor(x, y);
        return c.alpha() == 255 && c.red() < 90;
    };
    EXPECT_TRUE(boxed(100));
    EXPECT_TRUE(boxed(299));
    EXPECT_FALSE(boxed(99));
    EXPECT_FALSE(boxed(300));
    // The shortened text keeps its last characters off the box's right end.
    const QFontMetrics fm(sharedFont11pt());
    const QString shown = elideToWidth(t.tile->statusText(), 200, sharedFont11pt());
    EXPECT_TRUE(shown.endsWith(QStringLiteral("...")));
    EXPECT_LT(fm.horizontalAdvance(shown.chopped(3)) + 20, 200);
}

TEST(MediaSurface, TheMagnifierRegionStaysInsideThePictureAtItsEdge)
{
    Tile t(StreamCamera, QSize(400, 300));
    t.tile->show();
    const QImage picture = ramp(300, 200);
    t.tile->showImage(picture);
    t.tile->onZoomButton();
    EXPECT_TRUE(t.tile->zoomButton()->isChecked());
    QEvent enter(QEvent::Enter);
    // The events are sent by hand, because the test has no real mouse: the lens shows after an
    // enter and a move, and hides after the leave.
    QApplication::sendEvent(t.surface(), &enter);
    // The mouse on the picture's bottom right pixel (offsets 50, 50).
    QMouseEvent move(QEvent::MouseMove, QPointF(349, 249), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(t.surface(), &move);
    t.surface()->grab();
    QLabel* lens = t.surface()->magnifier();
    ASSERT_TRUE(lens->isVisible());
    // The mouse is on picture pixel 299, 199. A region of 150 x 100 centred there would start at
    // 224, 149 and run past the edge, so it is moved back to start at 150, 100 and end exactly at
    // the corner. Doubled, it fills 300 x 200.
    const QImage expected = QPixmap::fromImage(picture)
                                .copy(150, 100, 150, 100)
                                .scaled(300, 200, Qt::KeepAspectRatio, Qt::FastTransformation)
                                .toImage();
    EXPECT_EQ(lens->pixmap(Qt::ReturnByValue).toImage().convertToFormat(expected.format()), expected);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(t.surface(), &leave);
    t.surface()->grab();
    EXPECT_FALSE(lens->isVisible());
}

TEST(MediaSurface, RotationsTurnThePictureClockwiseAndOtherValuesLeaveIt)
{
    struct Case {
        int rotation;
        QSize size;
        const char* topLeft;
    };
    // Unturned, the picture has red at the top left, green at the top right, blue at the bottom
    // left and yellow at the bottom right. A clockwise quarter turn brings the bottom left corner
    // to the top left, hence blue for 1. Odd turns swap width and height; 7 is no known turn and
    // changes nothing.
    for (const Case c : { Case { 0, QSize(200, 100), "red" }, Case { 1, QSize(100, 200), "blue" },
             Case { 2, QSize(200, 100), "yellow" }, Case { 3, QSize(100, 200), "green" },
             Case { 7, QSize(200, 100), "red" } }) {
        SCOPED_TRACE(c.rotation);
        Tile t;
        t.tile->showVideoFrame(fourColours(200, 100), false, 1, c.rotation, nullptr);
        const QImage shown = t.surface()->pixmap().toImage();
        // The size is checked as well as the colour, since the corner alone would not show a
        // picture squeezed into its old shape.
        EXPECT_EQ(shown.size(), c.size);
        EXPECT_EQ(colourName(shown.pixelColor(2, 2)), QString::fromLatin1(c.topLeft));
    }
}

TEST(MediaSurface, PointersAreKeyedByUserAndOnlyPicturePointersAreRemoved)
{
    Tile t;
    t.tile->addUserPointer(11, QStringLiteral("Ann"), QPixmap(), 5, 5, MediaSurface::PointerDot);
    t.tile->addUserPointer(12, QStringLiteral("Bo"), QPixmap(), 5, 5, MediaSurface::PointerPicture);
    EXPECT_TRUE(t.tile->hasUserPointer(11));
    EXPECT_FALSE(t.tile->hasUserPointer(13));
    // User 11 has a dot, so this removal is ignored. The kind is looked at when the pointer is
    // removed: once the update below has turned it into a picture, the same call works.
    t.tile->removeUserPointer(11);
    EXPECT_TRUE(t.tile->hasUserPointer(11));
    t.tile->removeUserPointer(12);
    EXPECT_FALSE(t.tile->hasUserPointer(12));
    t.tile->updateUserPointer(11, 7, 8, MediaSurface::PointerPicture);
    t.tile->removeUserPointer(11);
    EXPECT_FALSE(t.tile->hasUserPointer(11));
}

TEST(MediaSurface, PointersAtNegativePositionsAreNotDrawn)
{
    Tile t(StreamCamera, QSize(400, 300));
    t.tile->show();
    QImage white(200, 100, QImage::Format_RGB888);
    white.fill(Qt::white);
    t.tile->showImage(white);
    t.tile->addUserPointer(11, QStringLiteral("Ann"), QPixmap(), 50, 50, MediaSurface::PointerDot);
    QImage image = t.surface()->grab().toImage();
    // A 10-pixel dot whose box starts 10 left and 12 above the position (offsets 100, 100).
    EXPECT_EQ(colourName(image.pixelColor(100 + 50 - 5, 100 + 50 - 7)), QStringLiteral("red"));
    // The same pixel is read again and must show the white picture, so the dot is gone from its
    // old place too.
    t.tile->updateUserPointer(11, -1, -1, MediaSurface::PointerDot);
    image = t.surface()->grab().toImage();
    EXPECT_EQ(image.pixelColor(100 + 50 - 5, 100 + 50 - 7), QColor(Qt::white));
}

TEST(MediaSurface, APointerIsPaintedWhenItComesWithNoNewPicture)
{
    Tile t(StreamCamera, QSize(400, 300));
    t.tile->show();
    QImage white(200, 100, QImage::Format_RGB888);
    white.fill(Qt::white);
    t.tile->showImage(white);
    // Lets the paints caused by showing the tile and its picture finish before the counter is
    // installed, so they are not taken for the pointer's.
    settle();
    PaintCounter count;
    t.surface()->installEventFilter(&count);
    // The first position of a pointer adds it; later ones move it. Each must reach the screen on its own.
    t.tile->addUserPointer(11, QStringLiteral("Ann"), QPixmap(), 50, 50, MediaSurface::PointerDot);
    settle();
    // At least one paint is required and not exactly one, because the window system may add
    // others.
    EXPECT_GE(count.paints, 1) << "a new pointer";
    count.paints = 0;
    t.tile->updateUserPointer(11, 60, 60, MediaSurface::PointerDot);
    settle();
    EXPECT_GE(count.paints, 1) << "a moved pointer";
    t.surface()->removeEventFilter(&count);
}

TEST(MediaSurface, CoordinateMapsOfAnnotationsAndPictures)
{
    // 500 per mille of 400 is 200 and 250 per mille of 200 is 50; the origin 10, 20 and a fixed
    // shift of 2 pixels are added.
    EXPECT_EQ(MediaSurface::permilleToWidget(QPoint(500, 250), 10, 20, 400, 200), QPoint(10 + 200 + 2, 20 + 50 + 2));
    Tile t(StreamCamera, QSize(400, 300));
    t.tile->setStretch(true);
    t.tile->show();
    t.tile->showImage(fourColours(800, 400));
    t.surface()->grab(); // shown at 400 x 200 from (0, 50)
    // 200 of 400 across, and 150 - 50 = 100 of 200 down. The 2-pixel shift is not taken off here,
    // so the two maps are not exact inverses.
    EXPECT_EQ(t.surface()->widgetToPermille(QPoint(200, 150)), QPoint(500, 500));
    // At a scale of 0.5, picture pixel 400, 200 lies 200, 100 into the shown picture, and the
    // offset 0, 50 is added.
    EXPECT_EQ(t.surface()->pictureToWidget(QPoint(400, 200)), QPoint(200, 150));
    // With nothing displayed there is no size to divide by, and the map answers 0, 0.
    t.surface()->setDisplayedGeometry(0, 0, 1.0f, 1.0f);
    EXPECT_EQ(t.surface()->widgetToPermille(QPoint(200, 150)), QPoint(0, 0));
}

// The regions the surface's paint events covered, one per event.
class PaintRegions : public QObject {
public:
    QList<QRegion> regions;
    // Returning false lets the event go on to the surface, which therefore still paints as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

TEST(MediaSurface, AFrameOfTheSizeShownRepaintsOnlyThePictureAndAnyOtherChangeTheWholeSurface)
{
    // A 16:9 picture in a 4:3 tile, fitted: bands of background above and below it stay as painted.
    Tile t(StreamCamera, QSize(640, 480));
    t.tile->setStretch(true);
    t.tile->setScalingMode(0);
    t.tile->show();
    // Paint events reach a window only once it is on the screen, so the filter would otherwise
    // wait in vain.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t.tile.get()));
    PaintRegions paints;
    t.surface()->installEventFilter(&paints);
    // Forgets the earlier events, shows one frame and waits until a paint arrives. After a timeout
    // it returns an empty region, which contains nothing, so the checks on it fail instead of
    // reading a missing entry.
    auto nextPaint = [&](const QImage& picture) {
        paints.regions.clear();
        t.tile->showVideoFrame(picture, false, 1, 0, nullptr);
        EXPECT_TRUE(testsupport::runUntil([&] { return !paints.regions.isEmpty(); }));
        return paints.regions.isEmpty() ? QRegion() : paints.regions.last();
    };
    const QRect whole = t.surface()->rect();
    EXPECT_TRUE(nextPaint(fourColours(320, 180)).contains(whole)) << "a first picture";
    const QRect shown(
        t.surface()->offsetX(), t.surface()->offsetY(), t.surface()->displayedWidth(), t.surface()->displayedHeight());
    // 320 x 180 fits 640 x 480 at twice its size, 640 x 360, which leaves (480 - 360) / 2 = 60
    // rows of background above and below.
    ASSERT_EQ(shown, QRect(0, 60, 640, 360));
    // Only the pixel format differs from the frame before. The size is the same, so rows 20 and
    // 450, which lie in the two bands, must stay out of the paint.
    const QRegion next = nextPaint(fourColours(320, 180, QImage::Format_RGB32));
    EXPECT_TRUE(next.contains(shown));
    EXPECT_FALSE(next.contains(QPoint(320, 20))) << "the band above the picture was painted again";
    EXPECT_FALSE(next.contains(QPoint(320, 450))) << "the band below the picture was painted again";
    EXPECT_TRUE(nextPaint(fourColours(400, 300)).contains(whole)) << "a picture of another size";
    t.tile->resize(600, 480);
    // The surface's rectangle is asked for again, because the one taken at the start belongs to
    // the size before the resize.
    EXPECT_TRUE(nextPaint(fourColours(400, 300)).contains(t.surface()->rect())) << "after the tile's resize";
}

// The surface draws a scaled picture straight from the frame: what reaches the screen is what drawing a
// scaled copy of the frame at the same place showed, pixel for pixel.
TEST(MediaSurface, APictureDrawnScaledIsPixelForPixelItsScaledCopy)
{
    struct Case {
        const char* what;
        QSize picture;
        QSize tile;
        int mode;
        QImage::Format format;
    };
    // Mode 0 is the fast scaling and 1 the smooth one. The 333 x 250 tile gives a ratio that is no
    // simple fraction, so any difference in rounding between the two ways of drawing would show.
    const Case cases[] = {
        { "a decoded frame scaled down, fast", QSize(1280, 720), QSize(640, 480), 0, QImage::Format_RGB888 },
        { "a camera picture scaled down, fast", QSize(640, 480), QSize(333, 250), 0, QImage::Format_RGB32 },
        { "a small frame scaled up, fast", QSize(160, 90), QSize(640, 480), 0, QImage::Format_RGB888 },
        { "scaled down, smooth", QSize(1280, 720), QSize(640, 480), 1, QImage::Format_RGB888 },
    };
    for (const Case& c : cases) {
        Tile t(StreamCamera, c.tile);
        t.tile->setStretch(true);
        t.tile->setScalingMode(c.mode);
        t.tile->show();
        QImage picture = ramp(c.picture.width(), c.picture.height()).convertToFormat(c.format);
        // The patch puts sharp edges into the ramp, where a shift by one pixel becomes visible.
        // The painter is a temporary and ends with this statement, before the picture is used.
        QPainter(&picture).fillRect(QRect(QPoint(c.picture.width() / 3, 0), c.picture / 4), QColor(200, 40, 90));
        t.tile->showVideoFrame(picture, false, 1, 0, nullptr);
        const QImage shown = t.surface()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect at(t.surface()->offsetX(), t.surface()->offsetY(), t.surface()->displayedWidth(),
            t.surface()->displayedHeight());
        const QImage expected = picture
                                    .scaled(at.size(), Qt::IgnoreAspectRatio,
                                        c.mode == 0 ? Qt::FastTransformation : Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_RGB32);
        // The scroll area's frame leaves the surface narrower than the tile the picture is laid out in.
        const QRect inside = at & shown.rect();
        // An empty overlap would compare two empty images and pass, so more than half of the
        // picture has to be on the surface.
        ASSERT_GT(inside.width(), at.width() / 2) << c.what;
        // The overlap is in surface coordinates. Taking off the picture's top left corner gives
        // the same area within the scaled copy.
        EXPECT_EQ(shown.copy(inside), expected.copy(inside.translated(-at.topLeft()))) << c.what;
    }
}

} // namespace
