// The room's own dialogs at both scales: the invitation wait dialog and a room message.
#include "qClientRoomTestSupport.h"
#include "support/scaledRuns.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/dragInviteWaitDialog.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Shows each dialog over a small visible room, once per scale, checks that it came up as expected
// and saves a picture of it. The wait dialog is deleted before the message is shown, so the two
// are never up together.
TEST(RoomBridgeLook, TheInvitationWaitDialogAndARoomMessage)
{
    testsupport::runAtBothScales([] {
        RecordingRoomHost host;
        RecordingModel model;
        TestRoom room(&host, &model);
        room.setRoomId(6001);
        room.resize(640, 480);
        room.show();
        auto* wait = qobject_cast<DragInviteWaitDialog*>(room.showInviteWaitDialog(2002, QStringLiteral("Dev Test")));
        // A failed ASSERT inside the lambda returns from the lambda, not from the test body.
        ASSERT_NE(wait, nullptr);
        // The whole text and both buttons fit.
        EXPECT_GE(wait->messageLabel()->width(), wait->messageLabel()->minimumSizeHint().width());
        EXPECT_TRUE(wait->cancelButton()->isVisible());
        EXPECT_TRUE(wait->closeButton()->isVisible());
        EXPECT_TRUE(wait->rect().contains(wait->closeButton()->geometry()));
        EXPECT_FALSE(testsupport::saveGrab(wait, QStringLiteral("RoomBridge.inviteWait")).isEmpty());
        delete wait;

        room.showMessageDialog(QStringLiteral("The presenter has ended the meeting."));
        // Checked before first() is called below, which needs a list that is not empty.
        ASSERT_EQ(room.openDialogs().size(), 1);
        EXPECT_FALSE(testsupport::saveGrab(room.openDialogs().first(), QStringLiteral("RoomBridge.message")).isEmpty());
        room.closeOpenDialogs();
    });
}

} // namespace
