// The voting widget (hovered and not), the poll's result panel, the hand-up pane and window and the
// room configuration dialog at scale 1 and 1.5: pictures to look at, and checks that their parts fit.
#include "handsSupport.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/scaledRuns.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/toast.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace handstest;

namespace {

// Puts one room with three people through a poll, raised hands and a configuration change, once
// for each scale. The test calls the room's own handlers, such as onYesNo and onHandUp, directly
// where a running room would react to messages, so no server is needed. The steps share that one
// room and build on each other: the people added first set the poll's percentages, and the hands
// raised in the pane still count when the separate window opens. At each stage expectInside checks
// the geometry and saveGrab stores a picture, with an empty result counting as a failure.
void expectInside(QWidget* outer, QWidget* part)
{
    // The part may sit several layouts deep, so its corner is first mapped into outer's
    // coordinates. mapTo requires outer to be an ancestor of part.
    const QRect r(part->mapTo(outer, QPoint(0, 0)), part->size());
    EXPECT_TRUE(outer->rect().contains(r))
        << part->metaObject()->className() << " " << part->accessibleName().toStdString();
}

TEST(HandsLookTest, PollHandUpAndConfigurationPictures)
{
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        setHandPrefs(false, false);
        // The room keeps pointers to the model and the host, so both are declared before it and
        // are destroyed after it.
        RoomTestModel model;
        RecordingRoomHost host;
        HandsRoom room(SessionKindOrdinary, &host, &model);
        room.setMeetingRole(MeetingRolePresenter);
        room.grant({ RoomPermission::ContentPanel, RoomPermission::PrivateChat, RoomPermission::RoomChat,
            RoomPermission::Camera, RoomPermission::Speaker, RoomPermission::Microphone, RoomPermission::SendFiles,
            RoomPermission::ViewAllQuestions, RoomPermission::Handouts, RoomPermission::RaiseHand,
            RoomPermission::LowerHands, RoomPermission::People, RoomPermission::DrawingTools,
            RoomPermission::OverrideMicAndCamera, RoomPermission::Applaud, RoomPermission::YesNoPolls,
            RoomPermission::HandUpQueue, RoomPermission::RoomConfiguration });
        room.applyScreenScaleFactor();
        // Every size expected below is computed from this factor, so the room has to agree with it
        // first.
        const double s = uiScaleFactor(QGuiApplication::primaryScreen());
        EXPECT_EQ(room.scaleFactor(), s);
        room.addPerson(kOwn, QStringLiteral("Ann Example"), MeetingRolePresenter);
        room.addPerson(kBob, QStringLiteral("Bob Participant"), MeetingRoleParticipant);
        room.addPerson(kCara, QStringLiteral("Cara Longname-Participant"), MeetingRoleParticipant);
        room.onUsersChanged(false, QString(), 0);
        room.resize(1100, 720);
        room.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
        room.applyPermissions();
        // isVisible() is true only when all the parents are shown too, so the result panel checks
        // below need this pane open. The button is pressed only if the pane is still closed.
        if (!room.peoplePaneOpen())
            room.onPeopleButton();
        ASSERT_TRUE(room.peoplePaneOpen());
        room.relayout();

        // The voting widget.
        room.onYesNoShow(true);
        room.onYesNo(kBob, 1);
        room.onYesNo(kCara, 2);
        QCoreApplication::processEvents();
        YesNoBtnWidget* poll = room.pollButtons();
        ASSERT_NE(poll, nullptr);
        for (QWidget* part : { static_cast<QWidget*>(poll->yesButton()), static_cast<QWidget*>(poll->noButton()),
                 static_cast<QWidget*>(poll->closeButton()), static_cast<QWidget*>(poll->titleLabel()) })
            expectInside(poll, part);
        // At scale 1.5 the 26 by 24 icon becomes 39 by 36.
        EXPECT_EQ(poll->yesButton()->iconSize(), QSize(qRound(26 * s), qRound(24 * s)));
        EXPECT_FALSE(testsupport::saveGrab(poll, QStringLiteral("yesNoPoll")).isEmpty());
        // The hover is simulated by sending the event straight to the widget, so the picture does
        // not depend on where the real pointer is.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(poll, &enter);
        QTest::mouseClick(poll->yesButton(), Qt::LeftButton);
        EXPECT_FALSE(testsupport::saveGrab(poll, QStringLiteral("yesNoPoll-hovered")).isEmpty());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(poll, &leave);
        EXPECT_FALSE(testsupport::saveGrab(&room, QStringLiteral("yesNoPoll-inRoom")).isEmpty());

        // The result panel in the people pane.
        YesNoWidget* panel = room.pollResults();
        ASSERT_TRUE(panel->isVisible());
        // One Yes among three people gives 33%. The click on the Yes button above adds nothing,
        // because this room only records what it sends and no echo comes back to be counted.
        EXPECT_EQ(panel->yesResult()->text(), QStringLiteral("(1) 33%"));
        for (QWidget* part : { static_cast<QWidget*>(panel->yesResult()), static_cast<QWidget*>(panel->noResult()),
                 static_cast<QWidget*>(panel->resetButton()), static_cast<QWidget*>(panel->closeButton()) }) {
            EXPECT_TRUE(part->isVisible());
            expectInside(panel, part);
        }
        EXPECT_FALSE(testsupport::saveGrab(panel, QStringLiteral("yesNoResults")).isEmpty());
        EXPECT_FALSE(testsupport::saveGrab(room.peoplePane(), QStringLiteral("yesNoResults-pane")).isEmpty());

        // The hand-up pane and window.
        HandsTestAccess a(&room);
        room.onHandUp(kBob);
        room.onHandUp(kCara);
        room.relayout();
        QCoreApplication::processEvents();
        ASSERT_TRUE(a.handUpSection()->isVisible());
        HandupQueue* queue = room.handUpQueue();
        EXPECT_EQ(queue->columnWidth(1), qRound(28 * s));
        expectInside(a.handUpSection(), a.handUpTitle());
        EXPECT_FALSE(testsupport::saveGrab(a.handUpSection(), QStringLiteral("handUpPane")).isEmpty());
        // The separate window is expected once the room reports itself inactive and a share region
        // is open. The next raised hand then brings it up.
        room.active = false;
        room.sharing().openShareRegion(false, true);
        room.onHandUp(kOwn);
        HandupWindow* window = room.handUpWindow();
        ASSERT_NE(window, nullptr);
        window->resize(qRound(260 * s), qRound(120 * s));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Bob's and Cara's hands from the pane step are still up, so the own hand makes three.
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Hands up: 3"));
        EXPECT_FALSE(testsupport::saveGrab(window, QStringLiteral("handUpWindow")).isEmpty());
        window->hide();

        // The configuration dialog, animating and confirmed.
        room.onRoomConfig();
        RoomConfigDialog* dialog = room.roomConfigDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QCoreApplication::processEvents();
        for (QWidget* part : { static_cast<QWidget*>(dialog->applyButton()),
                 static_cast<QWidget*>(dialog->resetButton()), static_cast<QWidget*>(dialog->closeDialogButton()) })
            expectInside(dialog, part);
        EXPECT_FALSE(testsupport::saveGrab(dialog, QStringLiteral("roomConfigDialog")).isEmpty());
        QCheckBox* microphone = dialog->boxNamed(QStringLiteral("Microphone"));
        // A click goes to the widget's centre by default, which can miss when the box is wider
        // than its label. Six pixels from the left lands on the check mark.
        QTest::mouseClick(microphone, Qt::LeftButton, Qt::NoModifier, QPoint(6, microphone->height() / 2));
        QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
        // The animation is stepped by calling the timer handler, so the pictures need no waiting.
        // Four steps catch it under way, and seven more, eleven in all, must have brought it to
        // the final text.
        for (int i = 0; i < 4; ++i)
            dialog->onTimer();
        EXPECT_FALSE(testsupport::saveGrab(dialog, QStringLiteral("roomConfigDialog-applying")).isEmpty());
        for (int i = 0; i < 7; ++i)
            dialog->onTimer();
        EXPECT_EQ(dialog->statusLabel()->text(), QStringLiteral("Changes successfully applied"));
        EXPECT_FALSE(testsupport::saveGrab(dialog, QStringLiteral("roomConfigDialog-applied")).isEmpty());
        dialog->close();
        // Toasts are top-level widgets and can outlive the room, so those still showing are
        // removed before the next scale runs.
        for (Toast* t : shown<Toast>())
            delete t;
    });
}

} // namespace
