// The share frame and its tool bar: the rectangle each tick asks for, the start delay and the timer's
// pace, the mask and zones, and the tool bar's layouts, keys and scaled sizes. Timers are fired here.
#include "ui/sharing/shareRegionWidget.h"

#include "fakeShareHost.h"
#include "support/runUntil.h"
#include "support/scaledRuns.h"
#include "ui/sharing/regionCapture.h"
#include "ui/sharing/shareHost.h"
#include "ui/sharing/shareToolBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using testsupport::runOnDesktop;
using testsupport::runUntil;

// Virtual screen size handed to runOnDesktop by the tests that check geometry; the windows shown
// at their set positions fit inside 1280 x 800.
const QString kDesktop = QStringLiteral("1280x800");

// Clears the injected screen list from its destructor, so the list is emptied even when an ASSERT
// leaves the test body early. The setter is static: without this guard, the made-up screens would
// outlast the frame that needed them.
struct ScreensReset {
    ~ScreensReset() { RegionCapture::setScreenGeometriesForTest({}); }
};

// The frame started and its 800-ms wait fired.
void startNow(ShareRegionWidget& frame)
{
    // onStart() begins the start delay and delayBegin() is what runs when it ends, so calling both
    // in this order skips the wait. Call them the other way round and the delay would end before
    // there is a start to complete.
    frame.onStart();
    frame.delayBegin();
}

TEST(ShareRegionFrame, CaptureRectangles)
{
    runOnDesktop(kDesktop, [] {
        struct Case {
            const char* name;
            bool desktop;
            bool snapshotOnly;
            QRect geometry;
            // The expected values follow (X + 4, Y + 32, W8 - 8, H8 - 40), where W8 and H8 are the
            // frame's sizes rounded up to a multiple of 8. For 605 x 455 that is 608 x 456, giving
            // 600 x 416; for 53 x 61 it is 56 x 64, giving 48 x 24.
            QRect expected;
        };
        // The snapshot bar's height B enters the snapshot rectangle: read it from the frame.
        const Case cases[] = {
            { "region 605 x 455 at (100, 100)", false, false, QRect(100, 100, 605, 455), QRect(104, 132, 600, 416) },
            { "region 600 x 450", false, false, QRect(10, 20, 600, 450), QRect(14, 52, 592, 416) },
            { "region 53 x 61 (smallest sizes)", false, false, QRect(0, 0, 53, 61), QRect(4, 32, 48, 24) },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            FakeHost host;
            ShareRegionWidget frame(&host, QStringLiteral("Room"), c.desktop, false, false, c.snapshotOnly);
            frame.setGeometry(c.geometry);
            // The tick is called directly on a frame that was neither shown nor started, so the
            // rectangle depends on geometry and mode alone.
            frame.onTimer();
            // An ASSERT inside the lambda returns from the lambda; here it also keeps first() from
            // being called on an empty list.
            ASSERT_EQ(host.requests.size(), 1);
            EXPECT_EQ(host.requests.first(), c.expected);
        }

        // Snapshot region mode: (X + 4, Y + B + 4, W8 - 12, H8 - 12 - B).
        FakeHost host;
        // Set before the frame is built, together with the last constructor argument; the two give
        // the snapshot region mode checked below.
        host.snapshotSession = true;
        ShareRegionWidget frame(&host, QStringLiteral("Room"), false, false, false, true);
        frame.setGeometry(100, 100, 605, 455);
        frame.show();
        ASSERT_TRUE(runUntil([&] { return frame.isVisible() && frame.snapshotBar()->height() > 0; }));
        // Set again after showing and then waited for, because a window system may apply a
        // geometry late or adjust it on show. The expected rectangle is valid only for exactly 605
        // x 455 at (100, 100).
        frame.setGeometry(100, 100, 605, 455);
        ASSERT_TRUE(runUntil([&] { return frame.geometry() == QRect(100, 100, 605, 455); }));
        const int b = frame.snapshotBar()->height();
        EXPECT_TRUE(frame.isSnapshotRegionMode());
        frame.onTimer();
        ASSERT_EQ(host.requests.size(), 1);
        // With a bar 30 pixels high this would be (104, 134, 596, 414): the bar pushes the top
        // down by 30 and takes the same 30 from the height.
        EXPECT_EQ(host.requests.first(), QRect(104, 100 + b + 4, 608 - 12, 456 - 12 - b));
    });
}

TEST(ShareRegionFrame, DesktopModeCapturesTheScreenItCovers)
{
    runOnDesktop(kDesktop, [] {
        ScreensReset reset;
        // Two screens side by side, the second starting at x = 1280. Its 1022 x 766 is
        // deliberately no multiple of 8, so the rounding shows in the result.
        RegionCapture::setScreenGeometriesForTest({ QRect(0, 0, 1280, 800), QRect(1280, 0, 1022, 766) });
        FakeHost host;
        ShareRegionWidget frame(&host, QStringLiteral("Room"), true, false, false, false);
        frame.setGeometry(1280, 0, 1022, 766);
        frame.onTimer();
        ASSERT_EQ(host.requests.size(), 1);
        // The second screen, its size rounded up to multiples of 8.
        EXPECT_EQ(host.requests.first(), QRect(1280, 0, 1024, 768));
        // 1280 and 800 are multiples of 8 already, so nothing is added. The host keeps the earlier
        // request, hence last() here.
        frame.setGeometry(0, 0, 1280, 800);
        frame.onTimer();
        EXPECT_EQ(host.requests.last(), QRect(0, 0, 1280, 800));
    });
}

TEST(ShareRegionFrame, StartDelayPauseAndPace)
{
    runOnDesktop(kDesktop, [] {
        FakeHost host;
        ShareRegionWidget frame(&host, QStringLiteral("Room"), false, false, false, false);
        frame.setGeometry(100, 100, 605, 455);
        // Shown: a hidden window hears of its resizes only when it shows.
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        ASSERT_TRUE(runUntil([&] { return frame.size() == QSize(605, 455); }));
        // Both spies are attached before the first start, so their counts cover the frame's whole
        // life from here on.
        QSignalSpy restarts(&frame, &ShareRegionWidget::restartShare);
        QSignalSpy pauses(&frame, &ShareRegionWidget::pauseShare);

        // A pause within the 800 ms: the wait ends with no timer.
        frame.onStart();
        EXPECT_TRUE(frame.isStarting());
        frame.onStart(); // a second start while starting only keeps sharing on
        // Still one after two calls: the second start does not announce the share again.
        EXPECT_EQ(restarts.count(), 1);
        frame.onPause();
        EXPECT_EQ(pauses.count(), 1);
        // The wait is ended by hand after the pause. delayBegin() has to notice that sharing was
        // withdrawn in the meantime and leave capture off.
        frame.delayBegin();
        // The timer may not exist yet, so the null test comes first; no timer and a stopped timer
        // are both accepted.
        EXPECT_FALSE(frame.captureTimer() && frame.captureTimer()->isActive());
        EXPECT_FALSE(host.keepScreenOn);

        // A full start after the cancelled one: the earlier pause must not block it, and the
        // screen is kept on from the end of the wait.
        startNow(frame);
        ASSERT_TRUE(frame.captureTimer());
        EXPECT_TRUE(frame.captureTimer()->isActive());
        EXPECT_EQ(frame.captureTimer()->interval(), ShareRegionWidget::kRegionIntervalMs);
        EXPECT_TRUE(host.keepScreenOn);
        struct Size {
            QSize size;
            int interval;
        };
        // Either side can change the pace alone: 501 high at width 605, or 901 wide at height 455,
        // gives the desktop interval, and going back to 605 x 455 restores the region interval.
        // Each entry differs from the size before it, so every step is a real resize; two equal
        // entries in a row would test nothing.
        for (const Size& c : { Size { QSize(605, 501), ShareRegionWidget::kDesktopIntervalMs },
                 Size { QSize(605, 455), ShareRegionWidget::kRegionIntervalMs },
                 Size { QSize(901, 455), ShareRegionWidget::kDesktopIntervalMs },
                 Size { QSize(605, 455), ShareRegionWidget::kRegionIntervalMs } }) {
            frame.resize(c.size);
            // The resize event may arrive later than resize() returns, and the interval is changed
            // in answer to it, so the size is awaited before the interval is read.
            ASSERT_TRUE(runUntil([&] { return frame.size() == c.size; }));
            EXPECT_EQ(frame.captureTimer()->interval(), c.interval) << c.size.width() << "x" << c.size.height();
            // A change of pace must not stop a running capture.
            EXPECT_TRUE(frame.captureTimer()->isActive());
        }

        // Each tick of the timer asks for one capture.
        host.requests.clear();
        // Here the real timer is left to run, unlike in the rectangle tests. The list is emptied
        // first so that ticks from the resizes above are not counted.
        ASSERT_TRUE(runUntil([&] { return host.requests.size() >= 2; }));
        // The position is read back from the frame rather than assumed, since the window system
        // may have placed it elsewhere; the size was confirmed in the loop.
        const QPoint at = frame.geometry().topLeft();
        EXPECT_EQ(host.requests.first(), QRect(at.x() + 4, at.y() + 32, 600, 416));

        frame.onPause();
        // Pausing stops the timer but keeps the object, so it can be dereferenced here without a
        // null test.
        EXPECT_FALSE(frame.captureTimer()->isActive());
        EXPECT_FALSE(frame.isSharing());
    });
}

TEST(ShareRegionFrame, MaskPerModeAndState)
{
    runOnDesktop(kDesktop, [] {
        struct Case {
            const char* name;
            bool desktop;
            bool snapshotOnly;
            bool sharing;
            QRect inner; // for a 400 x 300 frame; B is added for the snapshot case below
        };
        // Not sharing leaves 60 pixels at the bottom (28 + 212 = 240 of 300); sharing leaves 2 (28
        // + 270 = 298). Region mode keeps 28 pixels at the top and desktop mode 2, while the sides
        // are 2 in both: 400 - 4 = 396.
        const Case cases[] = {
            { "region, not sharing", false, false, false, QRect(2, 28, 396, 212) },
            { "region, sharing", false, false, true, QRect(2, 28, 396, 270) },
            { "desktop, not sharing", true, false, false, QRect(2, 2, 396, 238) },
            { "desktop, sharing", true, false, true, QRect(2, 2, 396, 296) },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            FakeHost host;
            ShareRegionWidget frame(&host, QStringLiteral("Room"), c.desktop, false, false, c.snapshotOnly);
            frame.resize(400, 300);
            // onStart() alone is enough: the sharing outline applies from the start of the delay,
            // not from its end.
            if (c.sharing)
                frame.onStart();
            // Called directly because the frame is never shown here; the rectangle and the mask
            // are both read after it.
            frame.updateFrameMask();
            EXPECT_EQ(frame.innerRect(), c.inner);
            // The mask is the frame minus that rectangle.
            EXPECT_FALSE(frame.mask().contains(c.inner.center()));
            EXPECT_TRUE(frame.mask().contains(QPoint(0, 0)));
            EXPECT_TRUE(frame.mask().contains(QPoint(399, 299)));
            // This pair pins the edge to a single pixel: for the region case (2, 28) is cut out
            // and (1, 27) still belongs to the frame.
            EXPECT_FALSE(frame.mask().contains(c.inner.topLeft()));
            EXPECT_TRUE(frame.mask().contains(c.inner.topLeft() - QPoint(1, 1)));
        }
        FakeHost host;
        host.snapshotSession = true;
        ShareRegionWidget snap(&host, QStringLiteral("Room"), false, false, false, true);
        snap.resize(400, 300);
        const int b = snap.snapshotBar()->height();
        // Margins of 5 pixels at the left, right and bottom: 5 + 390 = 395 of 400, and b + 3 +
        // (300 - b - 8) = 295 of 300. The hole starts 3 pixels below the bar, whatever its height.
        EXPECT_EQ(snap.innerRect(), QRect(5, b + 3, 390, 300 - b - 8));
        // With the eighth argument set, a frame that has not started already gets the rectangle of
        // a sharing desktop frame.
        ShareRegionWidget app(&host, QStringLiteral("Room"), false, false, false, false, nullptr, true);
        app.resize(400, 300);
        EXPECT_EQ(app.innerRect(), QRect(2, 2, 396, 296));
    });
}

TEST(ShareRegionFrame, ZonesOfThePointer)
{
    runOnDesktop(kDesktop, [] {
        FakeHost host;
        host.snapshotSession = true;
        ShareRegionWidget frame(&host, QStringLiteral("Room"), false, false, false, true);
        frame.resize(400, 300);
        frame.show();
        // The bar's height is part of the expected zones, so it is read only after the bar is
        // visible and has been laid out.
        ASSERT_TRUE(runUntil([&] { return frame.snapshotBar()->isVisible() && frame.snapshotBar()->height() > 0; }));
        const int b = frame.snapshotBar()->height();
        struct Case {
            QPoint at;
            int zone;
        };
        // The edge bands are tested at their limits. From the top, y = 5 still stretches and y = 6
        // moves; in a 400 x 300 frame x = 395 counts as right and y = 295 as bottom. A corner wins
        // where two bands meet. Beside the bar the left edge moves the frame instead of stretching
        // it, and the left zone begins at y = b + 6.
        const Case cases[] = {
            { { 3, 3 }, ShareRegionWidget::ZoneTopLeft },
            { { 396, 2 }, ShareRegionWidget::ZoneTopRight },
            { { 200, 5 }, ShareRegionWidget::ZoneTop },
            { { 200, 6 }, ShareRegionWidget::ZoneMove },
            { { 2, b + 5 }, ShareRegionWidget::ZoneMove }, // still in the snapshot bar's band
            { { 2, b + 6 }, ShareRegionWidget::ZoneLeft },
            { { 2, 296 }, ShareRegionWidget::ZoneBottomLeft },
            { { 397, 150 }, ShareRegionWidget::ZoneRight },
            { { 395, 295 }, ShareRegionWidget::ZoneBottomRight },
            { { 200, 295 }, ShareRegionWidget::ZoneBottom },
            { { 200, 150 }, ShareRegionWidget::ZoneMove },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
            EXPECT_EQ(frame.zoneAt(c.at), c.zone);
        }
    });
}

TEST(ShareRegionFrame, SnapshotBarDragsAndStretchesTheFrame)
{
    runOnDesktop(kDesktop, [] {
        FakeHost host;
        host.snapshotSession = true;
        ShareRegionWidget frame(&host, QStringLiteral("Room"), false, false, false, true);
        frame.setGeometry(200, 200, 400, 300);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        ASSERT_TRUE(runUntil([&] { return frame.snapshotBar()->height() > 0; }));
        RegionShareToolBar* bar = frame.snapshotBar();

        // Pressed in the bar's middle: the whole frame moves with the pointer.
        QRect start = frame.geometry();
        // Half the bar's height has to lie below the 5-pixel stretching band, or this press would
        // pull the top edge instead of moving the frame.
        QPoint at(bar->width() / 4, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        // Built by hand so that the event reports the left button as held and carries an exact
        // global position. That position is worked out before the frame moves; afterwards the same
        // local point would map somewhere else.
        QMouseEvent move(QEvent::MouseMove, at + QPoint(30, 20), bar->mapToGlobal(at + QPoint(30, 20)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at + QPoint(30, 20));
        // Comparing the whole rectangle also proves that the size did not change during the move.
        EXPECT_EQ(frame.geometry(), start.translated(30, 20));

        // Pressed within 5 pixels of the top: the top edge follows, the bottom stays.
        start = frame.geometry();
        at = QPoint(bar->width() / 4, 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        // The zone is chosen at the press and holds for the drag, so the pointer may leave the
        // 5-pixel band without turning the stretch into a move.
        EXPECT_EQ(frame.zone(), ShareRegionWidget::ZoneTop);
        QMouseEvent stretch(QEvent::MouseMove, at + QPoint(0, -40), bar->mapToGlobal(at + QPoint(0, -40)), Qt::NoButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &stretch);
        // Released at the old local point: the bar went up 40 pixels with the top edge, so the
        // pointer is over the same spot of it again.
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
        // Top 220 would become 180 and the height 300 would become 340, with the bottom edge
        // unmoved.
        EXPECT_EQ(frame.geometry().top(), start.top() - 40);
        EXPECT_EQ(frame.geometry().bottom(), start.bottom());
        EXPECT_EQ(frame.geometry().left(), start.left());
        // Releasing the button puts the zone back to moving, so the next drag does not inherit the
        // stretch.
        EXPECT_EQ(frame.zone(), ShareRegionWidget::ZoneMove);

        // Snap in the bar starts a snapshot-only capture and asks for a snapshot.
        QTest::mouseClick(bar->snapButton(), Qt::LeftButton);
        EXPECT_TRUE(frame.isSnapshotOnly());
        EXPECT_TRUE(frame.isSharing());
        EXPECT_EQ(host.snaps, 1);
    });
}

TEST(ShareRegionFrame, DesktopFrameTakesNoMouseInput)
{
    runOnDesktop(kDesktop, [] {
        FakeHost host;
        ShareRegionWidget frame(&host, QStringLiteral("Room"), true, false, false, false);
        frame.setGeometry(0, 0, 640, 400);
        // Qt delivers no mouse events to a disabled widget, which is what makes the drag below
        // have no effect.
        EXPECT_FALSE(frame.isEnabled());
        // isHidden() rather than isVisible(): the frame itself is not shown here, so a child would
        // count as not visible in either case.
        EXPECT_TRUE(frame.snapshotBar()->isHidden());
        const QRect before = frame.geometry();
        QTest::mousePress(&frame, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(&frame, QPoint(200, 200));
        QTest::mouseRelease(&frame, Qt::LeftButton, {}, QPoint(200, 200));
        EXPECT_EQ(frame.geometry(), before);
        // Desktop mode starts with the sharing layout: desktop sharing starts at once.
        EXPECT_TRUE(frame.toolBar()->isSharingLayout());
    });
}

TEST(ShareToolBarTest, LayoutsSnapPermissionAndKeys)
{
    runOnDesktop(kDesktop, [] {
        FakeHost host;
        // The fourth argument is true, and this frame shows the snap button once it shares;
        // setSnapAllowed(false) takes it away again further down.
        ShareRegionWidget frame(&host, QStringLiteral("Room"), false, true, false, false);
        frame.setGeometry(100, 100, 605, 455);
        frame.show();
        ShareToolBar* bar = frame.toolBar();
        ASSERT_TRUE(bar);
        // The tool bar is a window of its own, so it is waited for and activated separately from
        // the frame, and of() is the way from the frame to it.
        EXPECT_TRUE(bar->isWindow());
        EXPECT_EQ(ShareToolBar::of(&frame), bar);
        EXPECT_EQ(bar->windowTitle(), QStringLiteral("Share control"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));

        // Idle: only Start sharing.
        EXPECT_FALSE(bar->isSharingLayout());
        EXPECT_TRUE(bar->startButton()->isVisible());
        for (QPushButton* b : { bar->pauseButton(), bar->stopButton(), bar->snapButton(), bar->transferButton() })
            EXPECT_FALSE(b->isVisible()) << b->accessibleName().toStdString();
        EXPECT_FALSE(bar->computerAudioBox()->isVisible());

        QSignalSpy stops(&frame, &ShareRegionWidget::stopShare);
        QSignalSpy restarts(&frame, &ShareRegionWidget::restartShare);
        QTest::mouseClick(bar->startButton(), Qt::LeftButton);
        EXPECT_EQ(restarts.count(), 1);
        // Sharing counts from the click, without waiting for the start delay; the layout changes
        // at the same moment.
        EXPECT_TRUE(frame.isSharing());
        EXPECT_TRUE(bar->isSharingLayout());
        EXPECT_FALSE(bar->startButton()->isVisible());
        EXPECT_TRUE(bar->pauseButton()->isVisible());
        EXPECT_TRUE(bar->stopButton()->isVisible());
        EXPECT_TRUE(bar->snapButton()->isVisible());
        EXPECT_FALSE(bar->transferButton()->isVisible());

        // Snap withdrawn while sharing: laid out again without it, still sharing.
        frame.setSnapAllowed(false);
        EXPECT_TRUE(bar->isSharingLayout());
        EXPECT_FALSE(bar->snapButton()->isVisible());
        EXPECT_TRUE(bar->pauseButton()->isVisible());
        EXPECT_TRUE(frame.isSharing());

        // Esc with nobody in control does nothing; with a controller it takes control back.
        bar->activateWindow();
        // activateWindow() only asks the window system, which answers later, so activation is
        // awaited before keys are sent.
        ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == bar; }));
        QTest::keyClick(bar, Qt::Key_Escape);
        EXPECT_EQ(stops.count(), 0);
        EXPECT_EQ(host.controlEnds, 0);
        EXPECT_TRUE(frame.isSharing());
        // A controller is now present, so the same key ends the control once and leaves the share
        // running: stopShare stays at zero.
        host.controller = 7;
        QTest::keyClick(bar, Qt::Key_Escape);
        EXPECT_EQ(host.controlEnds, 1);
        EXPECT_EQ(stops.count(), 0);

        // Pause goes back to the idle layout.
        QTest::mouseClick(bar->pauseButton(), Qt::LeftButton);
        EXPECT_FALSE(bar->isSharingLayout());
        EXPECT_FALSE(frame.isSharing());

        // Shift+Esc ends the share.
        QTest::mouseClick(bar->startButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == bar; }));
        QTest::keyClick(bar, Qt::Key_Escape, Qt::ShiftModifier);
        // A lower bound: this test does not fix how often the signal is sent for the key. The
        // count of exactly one is checked for the stop button in the next test.
        EXPECT_GE(stops.count(), 1);
    });
}

TEST(ShareToolBarTest, StopEndsTheShare)
{
    runOnDesktop(kDesktop, [] {
        FakeHost host;
        ShareRegionWidget frame(&host, QStringLiteral("Room"), false, false, false, false);
        frame.show();
        QSignalSpy stops(&frame, &ShareRegionWidget::stopShare);
        QSignalSpy pauses(&frame, &ShareRegionWidget::pauseShare);
        QTest::mouseClick(frame.toolBar()->startButton(), Qt::LeftButton);
        // Stop follows Start with no delayBegin() between them, so it has to work on a share whose
        // capture has not begun.
        QTest::mouseClick(frame.toolBar()->stopButton(), Qt::LeftButton);
        EXPECT_EQ(stops.count(), 1);
        // Stopping is reported as a stop alone, not as a pause followed by a stop, and it hides
        // the frame, which pausing is not checked to do.
        EXPECT_EQ(pauses.count(), 0);
        EXPECT_FALSE(frame.isVisible());
    });
}

TEST(ShareToolBarTest, ScaledButtonSizes)
{
    testsupport::runAtBothScales([] {
        FakeHost host;
        ShareRegionWidget frame(&host, QStringLiteral("Room"), false, true, false, false);
        frame.setGeometry(100, 100, 605, 455);
        frame.show();
        ShareToolBar* bar = frame.toolBar();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
        // True in the run at one and a half times the normal scale, false in the other; the body
        // is run for both.
        const bool half = testsupport::scaledChildDpi() == testsupport::kScaleOneAndAHalfDpi;
        // The rules size the buttons' content; the style adds a 1-pixel border and 2 pixels of padding a side.
        const QSize box(6, 6);
        EXPECT_EQ(bar->closeButton()->size() - box, half ? QSize(27, 27) : QSize(18, 18));
        EXPECT_EQ(bar->minimizeButton()->size() - box, half ? QSize(27, 27) : QSize(18, 18));
        testsupport::saveGrab(bar, QStringLiteral("shareToolBarIdle"));
        testsupport::saveGrab(&frame, QStringLiteral("shareRegionIdle"));
        bar->onStart();
        frame.delayBegin();
        // Lets the new layout settle, so that the snap button has its final size before it is
        // measured and grabbed.
        QApplication::processEvents();
        if (half) {
            EXPECT_EQ(bar->snapButton()->size() - box, QSize(36, 36));
        }
        testsupport::saveGrab(bar, QStringLiteral("shareToolBarSharing"));
        testsupport::saveGrab(&frame, QStringLiteral("shareRegionSharing"));
        // The second frame uses the same host, so the first one's capture is stopped before that
        // frame starts.
        frame.onPause();

        ShareRegionWidget desktop(&host, QStringLiteral("Room"), true, false, false, false);
        desktop.setGeometry(0, 0, 480, 320);
        desktop.onStart();
        testsupport::saveGrab(&desktop, QStringLiteral("shareDesktopBorder"));
    });
}

} // namespace
