// The recording tool bar idle, recording and paused, and the room's recording indicator, at scale 1
// and 1.5: pictures to look at, and checks that the device buttons follow the scale and the labels fit.
#include "recordingSupport.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/room/recordWindow.h"
#include "ui/room/roomRecording.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace rectest;

namespace {

// Maps the label's rectangle into the window's coordinates, so window must be an ancestor of
// label, as mapTo requires. The second check catches a label that lies inside the window but is
// narrower than its text drawn on one line in its own font.
void expectFits(QWidget* window, QLabel* label)
{
    // Puts the label's name into a failure message, which otherwise would not tell which label was
    // too small.
    SCOPED_TRACE(label->objectName().toStdString());
    const QRect r(label->mapTo(window, QPoint(0, 0)), label->size());
    EXPECT_TRUE(window->rect().contains(r));
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
}

TEST(RecordToolBarLook, IdleRecordingPausedAndTheIndicator)
{
    // The whole scene is built anew inside the lambda for each scale, and a failed ASSERT leaves
    // just this run of it.
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        int64_t now = 5000000;
        RecordToolBar::setTimeSource([&now] { return now; });
        RoomTestModel model;
        AvHost host;
        RecRoom room(&host, &model);
        room.grant({ RoomPermission::ModifyContent, RoomPermission::RecordOnClient, RoomPermission::RecordOnServer });
        room.onShowRecordingToolbar();
        RecordToolBar* bar = room.recording().recordToolBar();
        ASSERT_TRUE(bar);
        const double s = uiScaleFactor(QGuiApplication::primaryScreen());
        // Sizes and grabs are taken after the window is exposed and its pending events have run,
        // since the layout is settled only then.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
        QCoreApplication::processEvents();
        // The expected side is rounded to whole pixels: 36 at scale 1 and 54 at scale 1.5.
        EXPECT_EQ(bar->micButton()->size(), QSize(int(std::lround(36 * s)), int(std::lround(36 * s))));
        expectFits(bar, bar->statusLabel());
        EXPECT_FALSE(testsupport::saveGrab(bar, QStringLiteral("recordToolBar-idle")).isEmpty());

        bar->onRecord();
        room.onRecordingStatus(1, room.ownUserId(), QStringLiteral("Ann"), true);
        // 3725 s is 1 h 2 min 5 s. The three ticks add 600 ms, which stays below the next second,
        // so the text must read 01:02:05.
        now += 3725000;
        for (int i = 0; i < 3; ++i) {
            now += 200;
            bar->onTimer();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->statusLabel()->text(), QStringLiteral("Recording 01:02:05"));
        expectFits(bar, bar->statusLabel());
        expectFits(bar, bar->infoLabel());
        EXPECT_FALSE(testsupport::saveGrab(bar, QStringLiteral("recordToolBar-recording")).isEmpty());
        // Pause and stop are measured here, after the start, because the check needs them visible.
        for (QPushButton* b : { bar->pauseButton(), bar->stopButton() }) {
            EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
            EXPECT_FALSE(testsupport::saveGrab(b, b->objectName()).isEmpty());
            EXPECT_EQ(b->size(), QSize(int(std::lround(36 * s)), int(std::lround(36 * s))))
                << b->objectName().toStdString() << " " << b->width() << "x" << b->height();
        }

        bar->onPause();
        QCoreApplication::processEvents();
        expectFits(bar, bar->statusLabel());
        EXPECT_FALSE(testsupport::saveGrab(bar, QStringLiteral("recordToolBar-paused")).isEmpty());

        // The indicator in the room's top bar, recording and paused.
        room.resize(900, 600);
        // The room must be shown first: isVisible is true for a label only when its parents are
        // visible too.
        room.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
        room.onRecordingStatus(1, 501, QStringLiteral("Bob"), true);
        QCoreApplication::processEvents();
        QLabel* indicator = room.recording().recordingIndicator();
        ASSERT_TRUE(indicator->isVisible());
        EXPECT_GE(indicator->width(), indicator->fontMetrics().horizontalAdvance(indicator->text()));
        // The parent is grabbed, so the picture shows the indicator in its place in the bar.
        EXPECT_FALSE(testsupport::saveGrab(indicator->parentWidget(), QStringLiteral("recordingIndicator")).isEmpty());
        room.onRecordingStatus(2, 501, QStringLiteral("Bob"), true);
        QCoreApplication::processEvents();
        EXPECT_FALSE(
            testsupport::saveGrab(indicator->parentWidget(), QStringLiteral("recordingIndicator-paused")).isEmpty());
        room.recording().onHideRecordingToolbar();
        // The time source refers to the local now, so it is taken away before now goes out of
        // scope.
        RecordToolBar::setTimeSource(nullptr);
    });
}

TEST(RecordToolBarLook, TheRecordingWindowOfASharingUser)
{
    testsupport::runAtBothScales([] {
        RoomTestModel model;
        AvHost host;
        RecRoom room(&host, &model);
        // An open share session makes the room show who is recording in a separate window.
        room.sharing().openShareRegion(false, true);
        room.onRecordingStatus(1, 501, QStringLiteral("Bob Mayer"), false);
        RecordWindow* window = room.recording().recordWindow();
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Recording"));
        const QImage picture = testsupport::savedPicture(window, QStringLiteral("RecordWindow"));
        testsupport::expectTextsShown(window, picture);
        // These floors are plain pixels, not multiplied by the scale, so the same limits hold in
        // both runs.
        EXPECT_GE(window->label()->width(), 140);
        EXPECT_GE(window->label()->height(), 50);
        room.onRecordingStatus(0, 0, QString(), false);
        room.sharing().endShareSession();
    });
}

} // namespace
