// The audio bridge's look at scale 1 and 1.5: the top bar's bridge button idle and during a call, its
// context menu, the start and direct-dial dialogs and the call dialog pending, answered, with the dial
// pad and disconnected. Pictures to look at, and checks that their texts show whole.
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "support/lookChecks.h"
#include "support/scaledRuns.h"
#include "ui/room/sipSupport.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace siptest;

namespace {

// Saves and checks a picture without waiting for exposure, so the caller waits first where a
// window has just opened. A failed ASSERT leaves this helper alone, not the test.
void picture(QWidget* w, const QString& name)
{
    const QImage image = testsupport::savedPicture(w, name);
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    testsupport::expectTextsShown(w, image);
}

// Plays one session in order: bar idle, another member's call, the start and direct-dial dialogs,
// then an own call to its end. Server messages are played with deliver, so each picture follows
// the message that causes its state.
TEST(SipLookTest, BridgeButtonAndDialogPictures)
{
    testsupport::runAtBothScales([] {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        // Model and host are declared before the room that gets their addresses, so they outlive
        // it.
        RoomTestModel model;
        giveSipSettings(model, true, true,
            { { QStringLiteral("Weekly leadership call"), QStringLiteral("55"), QStringLiteral("66"),
                  QStringLiteral("P55#PP66#") },
                { QStringLiteral("Board"), QStringLiteral("77"), QString(), QString() } });
        RecordingRoomHost host;
        SipRoom room(&host, &model);
        room.setMeetingRole(MeetingRolePresenter);
        room.grant({ RoomPermission::TelephoneBridge, RoomPermission::BridgeCalls, RoomPermission::People,
            RoomPermission::Microphone, RoomPermission::Speaker });
        room.applyScreenScaleFactor();
        // The bar is expanded before the room is shown, so the bridge button is visible for the
        // pictures.
        room.setToolbarExpanded(true);
        room.resize(1100, 700);
        room.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
        room.applyPermissions();
        QWidget* bar = RoomWidgetTestAccess(&room).toolbarHolder();
        ASSERT_TRUE(room.audioBridge().sipButton()->isVisible());
        EXPECT_FALSE(testsupport::saveGrab(bar, QStringLiteral("sipTopBar-idle")).isEmpty());

        // Another member's call: the active icon and the menu that hangs it up.
        room.deliver(OP_SIP_CALL_ACTIVE);
        EXPECT_FALSE(testsupport::saveGrab(bar, QStringLiteral("sipTopBar-active")).isEmpty());
        bool menuSeen = false;
        // Armed before the event is sent: the menu keeps control until it closes, so the callback
        // has to find it, take the picture and close it from inside.
        QTimer::singleShot(100, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                menuSeen = true;
                EXPECT_FALSE(testsupport::saveGrab(menu, QStringLiteral("sipButtonMenu")).isEmpty());
                menu->close();
            }
        });
        // Carries the same point twice, once relative to the button and once on the screen, where
        // the menu opens.
        QContextMenuEvent menuEvent(
            QContextMenuEvent::Mouse, QPoint(4, 4), room.audioBridge().sipButton()->mapToGlobal(QPoint(4, 4)));
        QCoreApplication::sendEvent(room.audioBridge().sipButton(), &menuEvent);
        // Can be read straight away, as sending the event returns after the menu has closed.
        EXPECT_TRUE(menuSeen);
        // Ends the other member's call, so that the dialogs below start from an idle bridge.
        room.deliver(OP_SIP_CALL_DONE);

        // The start dialog and the direct-dial dialog.
        room.onMakeSipCall();
        SipAudioMain1* start = shownDialog<SipAudioMain1>();
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(start));
        picture(start, QStringLiteral("sipStartDialog"));
        QTest::mouseClick(start->form().directDialButton, Qt::LeftButton);
        SipDirectDial* dial = shownDialog<SipDirectDial>();
        ASSERT_NE(dial, nullptr);
        // Typed as keys rather than set, so the field handles the punctuation as it would for a
        // user.
        QTest::keyClicks(dial->form().phoneNumber, QStringLiteral("(555) 123-4567"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dial));
        picture(dial, QStringLiteral("sipDirectDial"));
        QTest::mouseClick(dial->form().cancelButton, Qt::LeftButton);

        // The call dialog through the life of an entry call.
        start->show();
        start->form().codeList->setCurrentIndex(1);
        QTest::mouseClick(start->form().callButton, Qt::LeftButton);
        SipAudioMain2* call = shownDialog<SipAudioMain2>();
        ASSERT_NE(call, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(call));
        picture(call, QStringLiteral("sipCall-pending"));
        room.deliver(OP_SIP_ANSWERED);
        // Lets the dialog lay itself out again after the message before its picture is taken.
        QCoreApplication::processEvents();
        picture(call, QStringLiteral("sipCall-answered"));
        // Here the click brings the dial pad into view, as the check on buttonBox below confirms.
        // The key is then looked up by its label.
        QTest::mouseClick(call->form().hideButton, Qt::LeftButton);
        QTest::mouseClick(call->form().key(QStringLiteral("5")), Qt::LeftButton);
        QCoreApplication::processEvents();
        picture(call, QStringLiteral("sipCall-dialPad"));
        EXPECT_TRUE(call->form().buttonBox->isVisible());
        room.deliver(OP_SIP_CALL_DONE);
        QCoreApplication::processEvents();
        picture(call, QStringLiteral("sipCall-disconnected"));
        QTest::mouseClick(call->form().cancelButton, Qt::LeftButton);
        // Deletes the closed dialogs while the room and the model still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
}

} // namespace
