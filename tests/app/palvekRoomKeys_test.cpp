// The main window's side of the presence pane's key row, over the loopback manager server: the
// enter-room button comes back after a refused log-on and after a key error, and a room capacity from
// the manager reaches the pane's rooms.
#include "app/palvek.h"
#include "base/objMsg.h"
#include "palvekFixture.h"
#include "protocol/opcodes.h"
#include "servers/mgrShellPushes.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/mgrModel.h"
#include "ui/presence/presenceWidget.h"
#include "ui/signon/logonWidget.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using palvektest::PalvekLoopback;

// Fixture for the key row of the presence pane. Refusals travel the real way through the loopback
// manager, or are pushed over its link to the client.
class PalvekRoomKeys : public PalvekLoopback {
protected:
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->deleteLater();
        testsupport::deliverPosted();
        PalvekLoopback::TearDown();
    }
    QPushButton* enterRoom() const { return window->presenceWidget()->enterRoomButton(); }
    // Dereferences the link the client has spoken on, so a test may call this only once the client
    // is connected and has sent something.
    ServerLink& link() const { return *server->spokenLink(); }
};

TEST_F(PalvekRoomKeys, ARefusedLogOnEnablesTheEnterRoomButtonAgain)
{
    build();
    // The button is switched off by hand to stand for an entry under way; the test then shows that
    // a refused log-on gives it back.
    enterRoom()->setEnabled(false);
    LogonWidget* page = window->logonWidget();
    ASSERT_TRUE(runUntil([&] { return window->isConnectedToMgr(); }));
    QTest::keyClicks(page->emailEdit(), QStringLiteral("cara@example.test"));
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return page->passwordEdit()->isVisible(); }));
    QTest::keyClicks(page->passwordEdit(), QStringLiteral("not the password"));
    QTest::mouseClick(page->logInButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->logonErrorDialog() != nullptr; })) << opcodes();
    EXPECT_TRUE(enterRoom()->isEnabled());
}

TEST_F(PalvekRoomKeys, AKeyErrorEnablesTheEnterRoomButtonAgain)
{
    build();
    signOnThroughThePage();
    QTest::keyClicks(window->presenceWidget()->keyField(), QStringLiteral("OLD-KEY"));
    QTest::keyClick(window->presenceWidget()->keyField(), Qt::Key_Return);
    // Return in the key field must switch the button off at once. Without this check the final one
    // would also pass if the button had stayed enabled throughout.
    ASSERT_FALSE(enterRoom()->isEnabled());
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_ENTER_ROOM_BY_KEY_V2) == 1; }));
    // The failure names OP_ENTER_BY_QUICK_KEY although the client sent OP_ENTER_ROOM_BY_KEY_V2, so
    // the client has to treat it as a key error all the same.
    pushFailure(link(), OP_ENTER_BY_QUICK_KEY, 21);
    ASSERT_TRUE(runUntil([&] { return window->keyErrorDialog() != nullptr; }));
    EXPECT_EQ(window->keyErrorDialog()->text(), QStringLiteral("Sorry, that key has expired."));
    EXPECT_TRUE(enterRoom()->isEnabled());
}

TEST_F(PalvekRoomKeys, ARoomCapacityFromTheManagerReachesThePanesRooms)
{
    build();
    signOnThroughThePage();
    ASSERT_TRUE(runUntil([&] { return window->findRoomItem(6001) != nullptr; }));
    const auto pushCapacity = [&](uint64_t roomId, uint32_t capacity) {
        auto* msg = new ObjMsg(OP_GET_ROOM_CAPACITY_RESPONSE);
        msg->writeU64(2001);
        msg->writeU16(0);
        msg->writeU64(roomId);
        msg->writeU32(capacity);
        link().send(msg);
    };
    // The unknown room goes first. Messages on one link arrive in order, so once room 6001 shows
    // 150, the one for 9999 has been handled too and the null check after it means something.
    pushCapacity(9999, 12);
    pushCapacity(6001, 150);
    ASSERT_TRUE(runUntil([&] { return window->findRoomItem(6001)->capacity() == 150; }));
    EXPECT_EQ(window->findRoomItem(9999), nullptr);
    EXPECT_EQ(window->roomCapacity(6001), 150);
}

} // namespace
