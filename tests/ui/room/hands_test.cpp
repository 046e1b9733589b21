// Raised hands, the hand-up queue and its menu, applause, away and private-chat blocking of a room
// window without a server: what each toggle sends and shows, and which hand-up displays a new hand gets.
#include "handsSupport.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "ui/foundation/toast.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace handstest;
using peopletest::entryTexts;

namespace {

// Builds the expected payload bytes of a user id: eight bytes, highest first. The loop fills from
// index 7 down and drops the low byte of v at each step, so 0x0102 becomes six zero bytes, then 01
// and 02.
QByteArray u64(uint64_t v)
{
    QByteArray b(8, '\0');
    for (int i = 7; i >= 0; --i, v >>= 8)
        b[i] = char(v & 0xff);
    return b;
}

// Each test calls make() for a room of its own and then feeds it by hand: direct calls stand for
// clicks, menu choices and messages from the room, and what the room would send is collected in
// room->sent.
class HandsTest : public ::testing::Test {
protected:
    // The first preference switches the pop-ups, the second the applause sound. Both are set again
    // before each test, so a test may change them and leave them changed.
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        setHandPrefs(true, false);
    }
    // Toasts and dialogs are windows of their own, so they are deleted one by one before the room
    // goes. The last line runs pending deleteLater() calls, which would otherwise wait for an
    // event loop that no longer runs here.
    void TearDown() override
    {
        for (Toast* t : shown<Toast>())
            delete t;
        for (VDialog* d : shown<VDialog>())
            delete d;
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Replaces the room, so a test can call it several times. The old room is destroyed in the
    // assignment: pointers into it and a HandsTestAccess made for it must not be used afterwards.
    // Bob is a participant with a camera and Cara a presenter without one, which gives the menu
    // tests both kinds of row; the own user gets the role under test.
    HandsRoom* make(int role, std::initializer_list<RoomPermission> rights)
    {
        room = std::make_unique<HandsRoom>(SessionKindOrdinary, &host, &model);
        room->setMeetingRole(role);
        room->grant(rights);
        room->addPerson(kOwn, QStringLiteral("Ann"), role);
        room->addPerson(kBob, QStringLiteral("Bob"), MeetingRoleParticipant, QStringLiteral("12.0.0.1"),
            { RoomPermission::HasCamera });
        room->addPerson(kCara, QStringLiteral("Cara"), MeetingRolePresenter);
        return room.get();
    }
    // Keeps the order of sending across all opcodes, which sentOf() cannot show because it picks
    // out a single opcode.
    QList<uint16_t> opcodes() const
    {
        QList<uint16_t> list;
        for (const peopletest::Sent& s : room->sent)
            list << s.opcode;
        return list;
    }
    // Looks the person up by the id stored in column 0, so a test does not depend on how the queue
    // is sorted. Someone who is not queued gives an invalid index, the same value that stands for
    // "no row" in the menu tests.
    QModelIndex queueRowOf(uint64_t userId) const
    {
        QStandardItemModel* queue = room->handsUpModel();
        for (int r = 0; r < queue->rowCount(); ++r)
            if (queue->item(r, 0)->data(kPeopleIdRole).toULongLong() == userId)
                return queue->index(r, 0);
        return QModelIndex();
    }
    // Fills a menu without opening it, so no event loop is needed. The texts keep their mnemonic
    // ampersands.
    QStringList queueMenu(const QModelIndex& index)
    {
        QMenu menu;
        room->buildHandUpQueueMenu(menu, index);
        return entryTexts(menu);
    }

    // The model and the host are declared before the room because the room is given pointers to
    // both: members are destroyed in reverse order, so the room goes first.
    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<HandsRoom> room;
};

// ---------------------------------------------------------------- the own hand, away and blocking

TEST_F(HandsTest, RaisingTheHandWhileAwayComesBackFirstThenRaises)
{
    // RaiseHand is granted for the hand itself; the own row that is checked further down comes
    // from make().
    make(MeetingRoleParticipant, { RoomPermission::RaiseHand, RoomPermission::People });
    HandsTestAccess a(room.get());
    room->onAway();
    EXPECT_TRUE(room->away());
    EXPECT_TRUE(a.awayAct()->isChecked());
    // The payload is nine bytes: the own id, then 1 for away or 0 for back.
    ASSERT_EQ(room->sentOf(OP_USER_AWAY_IN_ROOM), QList<QByteArray> { u64(kOwn) + QByteArray(1, '\1') });
    room->sent.clear();

    // One call has to send two messages, and their order counts: the list comparison fails if the
    // hand goes out before the return from away.
    room->onHandup();
    EXPECT_EQ(opcodes(), (QList<uint16_t> { OP_USER_AWAY_IN_ROOM, OP_HAND_UP }));
    EXPECT_EQ(room->sentOf(OP_USER_AWAY_IN_ROOM).first(), u64(kOwn) + QByteArray(1, '\0'));
    EXPECT_EQ(room->sentOf(OP_HAND_UP).first(), u64(kOwn));
    EXPECT_FALSE(room->away());
    EXPECT_TRUE(room->handRaised());
    EXPECT_EQ(a.raiseHandAct()->text(), QStringLiteral("&Hand down"));
    EXPECT_TRUE(a.raiseHandAct()->isChecked());
    EXPECT_TRUE(a.handButton()->isChecked());
    EXPECT_EQ(a.handButton()->toolTip(), QStringLiteral("Hand down"));
    // The hand shows on the own row of the people list as well, though no echo from the room has
    // been fed in.
    EXPECT_TRUE(
        room->findUserItem(kOwn)->model()->item(room->findUserRow(kOwn), PeopleHand)->data(kPeopleHandRole).toBool());

    // Raising again while present sends only the hand.
    room->sent.clear();
    room->onHandup();
    EXPECT_EQ(opcodes(), QList<uint16_t> { OP_HAND_DOWN });
    EXPECT_FALSE(room->handRaised());
    EXPECT_EQ(a.raiseHandAct()->text(), QStringLiteral("&Raise hand"));
    EXPECT_EQ(a.handButton()->toolTip(), QStringLiteral("Raise hand"));
    room->sent.clear();
    // The earlier return from away lasts: raising again sends no second away message ahead of the
    // hand.
    room->onHandup();
    EXPECT_EQ(opcodes(), QList<uint16_t> { OP_HAND_UP });
}

// The own state is counted at the toggle and then arrives again as the room's message, so the
// count must go by person and not by message.
TEST_F(HandsTest, TheRoomsEchoOfTheOwnAwayStateIsNotCountedTwice)
{
    make(MeetingRoleParticipant, { RoomPermission::People });
    room->onAway();
    room->onUserAwayInRoom(kOwn, true); // the room's relay
    EXPECT_EQ(room->people().awayCount(), 1);
    // Another person does count: the own user and Bob make 2.
    room->onUserAwayInRoom(kBob, true);
    EXPECT_EQ(room->people().awayCount(), 2);
    room->onAway();
    // The echo of the return must not take off a second person. From 2 the count goes to 1, Bob,
    // and not to 0.
    room->onUserAwayInRoom(kOwn, false);
    EXPECT_EQ(room->people().awayCount(), 1);
    const QStandardItem* hand = room->peopleModel()->item(room->findUserRow(kOwn), PeopleHand);
    EXPECT_FALSE(hand->data(kPeopleAwayRole).toBool());
}

// The mark on the own row follows the toggle directly, as no echo is fed in here. The two payloads
// are compared as one ordered list: flag 1 for blocking, then flag 0 for lifting.
TEST_F(HandsTest, ABlockedPrivateChatIsSentShownOnTheOwnRowAndLiftedAgain)
{
    make(MeetingRoleParticipant, { RoomPermission::People, RoomPermission::BlockPrivateChat });
    HandsTestAccess a(room.get());
    room->onBlockPrivateChatAct();
    EXPECT_TRUE(room->blockingPrivateChat());
    EXPECT_TRUE(a.blockPrivateChatAct()->isChecked());
    EXPECT_TRUE(room->findUserItem(kOwn)->data(kPeopleBlocksChatRole).toBool());
    room->onBlockPrivateChatAct();
    EXPECT_FALSE(room->findUserItem(kOwn)->data(kPeopleBlocksChatRole).toBool());
    EXPECT_EQ(room->sentOf(OP_BLOCK_PRIVATE_CHAT),
        (QList<QByteArray> { u64(kOwn) + QByteArray(1, '\1'), u64(kOwn) + QByteArray(1, '\0') }));
}

// ---------------------------------------------------------------- a new raised hand

TEST_F(HandsTest, ANewHandGetsThePaneTheBadgeTheToastAndTheWindowAsTheWindowStandsAllows)
{
    // The flags are given by position: five for the state before the hand arrives, then, after the
    // raiser, three for the displays expected. In the second case all five state flags are true
    // and Bob raises; pane false, toast true and window true then mean a toast and the separate
    // window but no pane.
    struct Case {
        const char* name;
        std::initializer_list<RoomPermission> rights;
        bool active, minimized, expanded, sharing, popups;
        uint64_t raiser;
        bool pane, toast, window;
    };
    // Read together, the cases give the rules. The pane shows wherever HandUpQueue is granted, and
    // the separate window appears in the one case without it. A toast needs pop-ups switched on,
    // the People right and somebody else's hand, and it stays away while the window is active,
    // expanded, not minimised and not sharing, as in the first case. The last three cases each
    // take away one of the toast's conditions from a minimised window.
    const Case cases[] = {
        { "with 96, active and expanded",
            { RoomPermission::LowerHands, RoomPermission::People, RoomPermission::HandUpQueue }, true, false, true,
            false, true, kBob, true, false, false },
        { "without 96, minimised, sharing", { RoomPermission::People }, true, true, true, true, true, kBob, false, true,
            true },
        { "with 96, inactive", { RoomPermission::People, RoomPermission::HandUpQueue }, false, false, true, false, true,
            kBob, true, true, false },
        { "active, tool bar collapsed", { RoomPermission::People, RoomPermission::HandUpQueue }, true, false, false,
            true, true, kBob, true, true, false },
        { "minimised, the own hand", { RoomPermission::People, RoomPermission::HandUpQueue }, true, true, true, false,
            true, kOwn, true, false, false },
        { "minimised, without 34", { RoomPermission::HandUpQueue }, true, true, true, false, true, kBob, true, false,
            false },
        { "minimised, pop-ups off", { RoomPermission::People, RoomPermission::HandUpQueue }, true, true, true, false,
            false, kBob, true, false, false },
    };
    // Every pass builds a new room, so neither the queue nor the badge carries over and the count
    // is 1 each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setHandPrefs(c.popups, false);
        make(MeetingRolePresenter, c.rights);
        HandsTestAccess a(room.get());
        // The window state must be in place before onHandUp(), because the choice of displays is
        // made when the hand arrives.
        room->active = c.active;
        room->minimized = c.minimized;
        room->setToolbarExpanded(c.expanded);
        // A share session of snapshots only: it sends nothing.
        if (c.sharing)
            room->sharing().openShareRegion(false, true);
        room->onHandUp(c.raiser);
        // The title and the badge count the hand in every case, also where the pane stays hidden
        // or the hand is the own one.
        EXPECT_EQ(a.handUpTitle()->text(), QStringLiteral("Hands up: 1"));
        EXPECT_EQ(a.handButton()->bottomBadge().count, 1);
        // isHidden() looks at the section's own flag, so the result does not depend on whether its
        // parents are on screen.
        EXPECT_EQ(!a.handUpSection()->isHidden(), c.pane);
        if (c.pane) {
            EXPECT_TRUE(a.handButton()->isChecked());
        }
        const QList<Toast*> toasts = shown<Toast>();
        // Fatal on a mismatch, so a wrong number of toasts ends the test before their texts are
        // read.
        ASSERT_EQ(toasts.size(), c.toast ? 1 : 0);
        for (Toast* t : toasts) {
            EXPECT_EQ(t->titleLabel().text(), QStringLiteral("Hand up"));
            EXPECT_EQ(t->textLabel().text(), QStringLiteral("Bob"));
            EXPECT_TRUE(t->linkLabel().text().contains(QStringLiteral("Hands up: 1")));
            delete t;
        }
        // May be null where no window was needed. If there is one, even a hidden one, it must
        // carry the count and share the model with the pane.
        HandupWindow* window = room->handUpWindow();
        EXPECT_EQ(window && window->isVisible(), c.window);
        if (window) {
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Hands up: 1"));
            EXPECT_DOUBLE_EQ(window->windowOpacity(), 0.8);
            EXPECT_EQ(window->queue()->model(), room->handsUpModel());
        }
        // The next permission run takes the window away from a presenter without 96.
        room->applyPermissions();
        if (!room->hasPermission(RoomPermission::HandUpQueue)) {
            // The pointer was taken before the permission run and is used after it: the run hides
            // the window but does not destroy it.
            ASSERT_NE(window, nullptr);
            EXPECT_FALSE(window->isVisible());
            EXPECT_TRUE(a.handUpSection()->isHidden());
        }
        // A toast left over would be counted as one of the next case.
        for (Toast* t : shown<Toast>())
            delete t;
    }
}

// Runs twice because the entry can be visible for two reasons: the user has configured it, or a
// raised hand holds it there for the time being through the transient flag. When the hands go
// down, the second reason ends and the first remains.
TEST_F(HandsTest, AllHandsDownEmptiesTheQueueAndTheEntryHidesUnlessConfigured)
{
    for (bool configured : { false, true }) {
        SCOPED_TRACE(configured ? "configured" : "not configured");
        make(MeetingRolePresenter,
            { RoomPermission::RaiseHand, RoomPermission::LowerHands, RoomPermission::People,
                RoomPermission::HandUpQueue });
        HandsTestAccess a(room.get());
        // The flag and the action are set separately, so that the action starts out in the state
        // the configuration asks for.
        room->toolbarConfig().setFlag(ToolbarConfig::RaiseHand, configured);
        a.raiseHandAct()->setVisible(configured);
        room->onHandup();
        // The own hand is already known from onHandup(). Its echo must not queue it twice, so with
        // Bob the count is 2 and not 3.
        room->onHandUp(kOwn); // the room's echo
        room->onHandUp(kBob);
        EXPECT_EQ(room->handsUpCount(), 2);
        EXPECT_TRUE(a.raiseHandAct()->isVisible());
        // The transient flag is set just when the configuration does not show the entry by itself.
        EXPECT_EQ(room->toolbarConfig().transient(ToolbarConfig::TransientRaiseHand), !configured);
        EXPECT_EQ(a.handButton()->bottomBadge().count, 2);

        room->sent.clear();
        // The 0 stands where a user id would be: this choice concerns nobody in particular, and
        // the message goes out with an empty payload.
        room->actOnHandUpChoice(room->allHandsDownAct(), 0);
        ASSERT_EQ(room->sentOf(OP_HAND_DOWN_ALL), QList<QByteArray> { QByteArray() });
        // Stands for the room's answer. It has to clear the own hand as well as the queue, with
        // the action's text, both checked states, the badge and the pane.
        room->onHandDownAll(); // everybody gets it back
        EXPECT_EQ(room->handsUpCount(), 0);
        EXPECT_FALSE(room->handRaised());
        EXPECT_FALSE(a.raiseHandAct()->isChecked());
        EXPECT_EQ(a.raiseHandAct()->text(), QStringLiteral("&Raise hand"));
        EXPECT_FALSE(a.handButton()->isChecked());
        EXPECT_EQ(a.handButton()->bottomBadge().count, 0);
        EXPECT_EQ(a.handUpTitle()->text(), QStringLiteral("Hands up: 0"));
        EXPECT_TRUE(a.handUpSection()->isHidden());
        // Without the transient flag the entry falls back to its configured state: visible in the
        // second pass and hidden in the first.
        EXPECT_EQ(a.raiseHandAct()->isVisible(), configured);
        EXPECT_FALSE(room->toolbarConfig().transient(ToolbarConfig::TransientRaiseHand));
    }
}

// The message carries a user id, and just the own id may reset the own action. Bob's hand going
// down takes the count from 2 to 1 and leaves the own hand raised.
TEST_F(HandsTest, TheOwnHandDownFromTheRoomLowersTheOwnDisplaysOnly)
{
    make(MeetingRolePresenter,
        { RoomPermission::RaiseHand, RoomPermission::LowerHands, RoomPermission::People, RoomPermission::HandUpQueue });
    HandsTestAccess a(room.get());
    room->onHandup();
    room->onHandUp(kOwn);
    room->onHandUp(kBob);
    room->onHandDown(kBob);
    EXPECT_TRUE(room->handRaised());
    EXPECT_EQ(room->handsUpCount(), 1);
    room->onHandDown(kOwn);
    EXPECT_FALSE(room->handRaised());
    EXPECT_FALSE(a.raiseHandAct()->isChecked());
    EXPECT_EQ(a.raiseHandAct()->text(), QStringLiteral("&Raise hand"));
}

// ---------------------------------------------------------------- the hand-up queue menu

TEST_F(HandsTest, TheQueueMenuOffersWhatTheRightsAndTheRowAllow)
{
    // A row of 0 is turned into an invalid index, as after a click beside the rows. The entries
    // are compared with their order.
    struct Case {
        const char* name;
        std::initializer_list<RoomPermission> rights;
        uint64_t row; // 0: no row
        QStringList entries;
    };
    const QString down = QStringLiteral("&Hand down");
    const QString all = QStringLiteral("&All hands down");
    const QString mic = QStringLiteral("&Use microphone");
    const QString camera = QStringLiteral("Use video camera");
    // LowerHands brings "All hands down", and with a row also "Hand down". OverrideMicAndCamera
    // brings the microphone and camera entries, but needs a participant's row: Cara, a presenter,
    // gets neither, and without a row there is nobody to apply them to. With both rights the hand
    // entries come first.
    const Case cases[] = {
        { "33, a row", { RoomPermission::LowerHands, RoomPermission::People }, kBob, { down, all } },
        { "33, no row", { RoomPermission::LowerHands, RoomPermission::People }, 0, { all } },
        { "33 and 44, no row",
            { RoomPermission::LowerHands, RoomPermission::People, RoomPermission::OverrideMicAndCamera }, 0, { all } },
        { "without 33", { RoomPermission::People }, kBob, {} },
        { "33 and 44, a participant with a camera",
            { RoomPermission::LowerHands, RoomPermission::People, RoomPermission::OverrideMicAndCamera }, kBob,
            { down, all, mic, camera } },
        { "44 alone, a participant", { RoomPermission::People, RoomPermission::OverrideMicAndCamera }, kBob,
            { mic, camera } },
        { "33 and 44, a presenter",
            { RoomPermission::LowerHands, RoomPermission::People, RoomPermission::OverrideMicAndCamera }, kCara,
            { down, all } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(MeetingRolePresenter, c.rights);
        // Both raise their hands in every case, so the row asked for can be found whichever it is.
        room->onHandUp(kBob);
        room->onHandUp(kCara);
        EXPECT_EQ(queueMenu(c.row ? queueRowOf(c.row) : QModelIndex()), c.entries);
    }
    // A participant's camera entry only with a camera; override submenus only in an ordinary room.
    make(MeetingRolePresenter,
        { RoomPermission::LowerHands, RoomPermission::People, RoomPermission::OverrideMicAndCamera });
    // Dan is added without HasCamera, unlike Bob, so his menu ends after the microphone.
    room->addPerson(103, QStringLiteral("Dan"), MeetingRoleParticipant);
    room->onHandUp(103);
    EXPECT_EQ(queueMenu(queueRowOf(103)), (QStringList { down, all, mic }));
}

// The choice is handled apart from the menu: it gets the chosen action and the row's user id, and
// checks the rights again at that moment.
TEST_F(HandsTest, QueueMenuChoicesSendForTheRowsUserOrTellThatTheRightIsGone)
{
    make(MeetingRolePresenter,
        { RoomPermission::LowerHands, RoomPermission::People, RoomPermission::OverrideMicAndCamera,
            RoomPermission::HandUpQueue });
    HandsTestAccess a(room.get());
    room->onHandUp(kBob);
    room->actOnHandUpChoice(room->handDownAct(), kBob);
    EXPECT_EQ(room->sentOf(OP_HAND_DOWN), QList<QByteArray> { u64(kBob) }) << "Bob's hand, not the presenter's";
    room->actOnHandUpChoice(a.micAllowAct(), kBob);
    room->actOnHandUpChoice(a.videoDisallowAct(), kBob);
    const QList<QByteArray> overrides = room->sentOf(OP_OVERRIDE_PERMISSION);
    ASSERT_EQ(overrides.size(), 2);
    // Compares the last ten bytes only: the eight of Bob's id and the two that follow it. What
    // stands before them is not checked here.
    EXPECT_EQ(overrides.at(0).right(10), u64(kBob) + QByteArray("\x10\x01", 2));
    EXPECT_EQ(overrides.at(1).right(10), u64(kBob) + QByteArray("\x0e\x02", 2));

    // Rights withdrawn while the menu was open.
    room->grant({ RoomPermission::People, RoomPermission::HandUpQueue });
    room->sent.clear();
    // No permission run follows the new rights, so the actions are as they were when the menu
    // opened, and refusing is left to actOnHandUpChoice() itself.
    for (QAction* chosen : { room->allHandsDownAct(), room->handDownAct(), a.micAllowAct() }) {
        room->actOnHandUpChoice(chosen, kBob);
        EXPECT_EQ(
            noticeTexts(), QStringList { QStringLiteral("Sorry, you do not have permission to do this right now.") })
            << chosen->text().toStdString();
        // The list of notices must hold exactly one text in each pass, so the dialog has to go
        // before the next choice.
        for (VDialog* d : shown<VDialog>())
            delete d;
    }
    EXPECT_TRUE(room->sent.isEmpty());
}

// Goes the whole way from a right click to the message. Cara raises her hand first and Bob second,
// so taking the wrong row would show in the id that is sent.
TEST_F(HandsTest, TheQueuesContextMenuRunsAtTheRowAndItsMnemonicLowersTheHand)
{
    make(MeetingRolePresenter, { RoomPermission::LowerHands, RoomPermission::People, RoomPermission::HandUpQueue });
    room->onHandUp(kCara);
    room->onHandUp(kBob);
    HandupQueue* queue = room->handUpQueue();
    ASSERT_NE(queue, nullptr);
    // visualRect() needs a laid-out view, so the queue gets a size and is shown before Bob's row
    // is measured.
    queue->resize(300, 200);
    queue->show();
    const QRect bobRect = queue->visualRect(queueRowOf(kBob));
    ASSERT_TRUE(bobRect.isValid());
    QStringList seen;
    // Must be armed before the event is sent. The menu runs its own event loop inside sendEvent(),
    // so code after that call would not run until the menu has closed; the timer fires within that
    // loop.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        seen = entryTexts(*menu);
        // H is the mnemonic of "&Hand down", so the key chooses the entry and closes the menu,
        // which lets sendEvent() return.
        QTest::keyClick(menu, Qt::Key_H);
    });
    // Item views take mouse and context menu events at their viewport, and visualRect() is in
    // viewport coordinates too, so the position fits without conversion.
    QContextMenuEvent event(
        QContextMenuEvent::Mouse, bobRect.center(), queue->viewport()->mapToGlobal(bobRect.center()));
    QCoreApplication::sendEvent(queue->viewport(), &event);
    EXPECT_EQ(seen, (QStringList { QStringLiteral("&Hand down"), QStringLiteral("&All hands down") }));
    EXPECT_EQ(room->sentOf(OP_HAND_DOWN), QList<QByteArray> { u64(kBob) });
}

// ---------------------------------------------------------------- applause

TEST_F(HandsTest, ApplaudingSendsAndStartsTheTimer)
{
    // Applaud is granted along with People, because an applause without that right has no effect,
    // as a later test shows.
    make(MeetingRoleParticipant, { RoomPermission::People, RoomPermission::Applaud });
    HandsTestAccess a(room.get());
    QTest::mouseClick(a.applauseButton(), Qt::LeftButton);
    ASSERT_EQ(room->sentOf(OP_APPLAUD).size(), 1);
    // Leaves out the first 16 bytes of the payload and compares the rest: the own id and two zero
    // bytes.
    EXPECT_EQ(room->sentOf(OP_APPLAUD).first().mid(16), u64(kOwn) + QByteArray(2, '\0'));
    EXPECT_TRUE(a.applauseTimer()->isActive());
    EXPECT_EQ(a.applauseTimer()->interval(), 2000); // two seconds
    EXPECT_EQ(a.applauseMeter()->level(), 0) << "the own applause is not counted here";
}

// An entry that is not configured appears with the first applause and is held by the transient
// flag until the timer fires. Every further applause has to start the time again.
TEST_F(HandsTest, TwoApplausesKeepTheEntryUntilTwoSecondsAfterTheSecond)
{
    make(MeetingRolePresenter, { RoomPermission::People, RoomPermission::Applaud });
    HandsTestAccess a(room.get());
    // The entry starts unconfigured and hidden, so its being visible afterwards comes from the
    // applause.
    room->toolbarConfig().setFlag(ToolbarConfig::Applaud, false);
    a.applaudAct()->setVisible(false);
    room->onApplaud();
    EXPECT_TRUE(room->toolbarConfig().transient(ToolbarConfig::TransientApplause));
    EXPECT_TRUE(a.applaudAct()->isVisible());
    ASSERT_TRUE(a.applauseTimer()->isActive());
    EXPECT_EQ(a.applauseTimer()->interval(), 2000); // two seconds
    // As if all but the last tenth of a second had passed: the second applause gives two seconds again.
    a.applauseTimer()->start(100);
    // start(100) has also set the interval to 100, so finding 2000 afterwards shows that the
    // second applause set it anew and did not let the old time run on.
    room->onApplaud();
    EXPECT_EQ(a.applauseTimer()->interval(), 2000);
    EXPECT_GT(a.applauseTimer()->remainingTime(), 100) << "the second applause starts the interval again";
    EXPECT_EQ(a.applauseMeter()->level(), 2);
    EXPECT_TRUE(room->toolbarConfig().transient(ToolbarConfig::TransientApplause));
    // Fires the timeout directly, so the test need not wait two seconds.
    roomtest::fire(*a.applauseTimer());
    EXPECT_FALSE(a.applauseTimer()->isActive());
    EXPECT_FALSE(room->toolbarConfig().transient(ToolbarConfig::TransientApplause));
    EXPECT_TRUE(a.applaudAct()->isVisible()) << "shown with 46";

    // A configured entry is not held by the timer.
    make(MeetingRolePresenter, { RoomPermission::People, RoomPermission::Applaud });
    // The first room is gone after make(), and with it what a refers to, so the new room needs its
    // own access object.
    HandsTestAccess b(room.get());
    room->toolbarConfig().setFlag(ToolbarConfig::Applaud, true);
    room->onApplaud();
    EXPECT_FALSE(b.applauseTimer()->isActive());
    EXPECT_FALSE(room->toolbarConfig().transient(ToolbarConfig::TransientApplause));
    EXPECT_EQ(b.applauseMeter()->level(), 1);
}

// Two separate conditions: without the Applaud right the message has no effect, and with it the
// sound still depends on the user's preference.
TEST_F(HandsTest, AnApplauseNeeds46AndPlaysTheSoundOnlyWhenTheUserWantsIt)
{
    make(MeetingRoleParticipant, { RoomPermission::People });
    HandsTestAccess a(room.get());
    room->onApplaud();
    EXPECT_EQ(a.applauseMeter()->level(), 0);
    EXPECT_FALSE(a.applauseTimer()->isActive());

    const QString wav = QStringLiteral(PALVEK_SOURCE_DIR "/resources/sounds/applause.wav");
    // Checked first, so that a missing file is not taken for a sound that was not played.
    ASSERT_TRUE(QFileInfo::exists(wav));
    for (bool wanted : { false, true }) {
        setHandPrefs(true, wanted);
        make(MeetingRoleParticipant, { RoomPermission::People, RoomPermission::Applaud });
        HandsTestAccess b(room.get());
        b.applauseSound()->setFile(wav);
        room->onApplaud();
        // The sound object does not exist until something is played, so a null pointer stands for
        // silence.
        EXPECT_EQ(b.applauseSound()->sound() != nullptr, wanted) << wanted;
    }
}

// The right goes while the timer still runs. The permission run must stop the timer and hide the
// entry at once, without waiting for the timeout.
TEST_F(HandsTest, Withdrawing46StopsTheApplauseTimerAndHidesTheEntry)
{
    make(MeetingRolePresenter, { RoomPermission::People, RoomPermission::Applaud });
    HandsTestAccess a(room.get());
    room->onApplaud();
    ASSERT_TRUE(a.applauseTimer()->isActive());
    room->grant({ RoomPermission::People });
    room->applyPermissions();
    EXPECT_FALSE(a.applauseTimer()->isActive());
    EXPECT_FALSE(a.applaudAct()->isVisible());
}

} // namespace
