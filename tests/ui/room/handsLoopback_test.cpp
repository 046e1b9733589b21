// Raised hands, away states, applause and the yes/no poll between two room windows on the loopback
// servers: A is a presenter, B a participant. Votes come back to every client, the voter included.
#include "handsSupport.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"
#include "twoClient/twoClientFixture.h"
#include "ui/foundation/toast.h"
#include "ui/settings/settingsPageNotifications.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// Runs two complete room windows in one process against local servers and checks that what one
// does shows up in the other. An action in one window goes to the room server and comes back as a
// message, so nearly every check after an action waits with runUntil until the state arrives. The
// fixture creates the windows as the clients enter, and enterBoth must come first in a test
// because a() and b() have nothing to return before it. The counts from heard() then show that an
// action was sent just as often as intended.
const std::initializer_list<RoomPermission> kPresenterRights { RoomPermission::Camera, RoomPermission::Speaker,
    RoomPermission::Microphone, RoomPermission::RaiseHand, RoomPermission::LowerHands, RoomPermission::People,
    RoomPermission::OverrideMicAndCamera, RoomPermission::Applaud, RoomPermission::YesNoPolls,
    RoomPermission::HandUpQueue };
// Without YesNoPolls, LowerHands and HandUpQueue, B can still vote and raise a hand. Starting,
// resetting and ending the poll for everybody and lowering all hands are therefore done from A.
const std::initializer_list<RoomPermission> kParticipantRights { RoomPermission::RaiseHand, RoomPermission::People,
    RoomPermission::Applaud };

class LoopHandsRoom : public RoomWidget {
public:
    LoopHandsRoom(RoomWindowHost* host, MgrModel* model, uint64_t userId)
        : RoomWidget(SessionKindOrdinary, host, model, userId, QStringLiteral("Cara Test"), 1, -1)
    {
    }
    // Detaching here happens before the RoomWidget destructor starts, while the window is still a
    // whole object.
    ~LoopHandsRoom() override { detachFromEngine(); }
};

class HandsLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        handstest::setHandPrefs(false, false);
        // The first function makes the session and the second makes the window for it. The
        // unchecked cast to MgrModel relies on the session being the WindowLinkModel from the
        // first. Windows take their host by creation order: the first gets hosts[0], the second
        // hosts[1], so a test may create no more than two.
        fixture
            = std::make_unique<TwoClientFixture>([] { return std::unique_ptr<VClientManager>(new WindowLinkModel); },
                [this](VClientManager* session, uint64_t userId) {
                    auto* room = new LoopHandsRoom(&hosts[rooms.size()], static_cast<MgrModel*>(session), userId);
                    rooms << room;
                    return room;
                });
    }
    void TearDown() override
    {
        for (Toast* t : handstest::shown<Toast>())
            delete t;
        fixture->tearDown();
        // Objects released with deleteLater are destroyed now, while the hosts and the fixture
        // still exist, instead of lingering into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void enterBoth()
    {
        QString why;
        ASSERT_TRUE(fixture->startServers(&why)) << why.toStdString();
        // The rights go into the manager's room record and, below, into the room server as well.
        // Both must be in place before the first client signs on, and the two copies have to
        // agree.
        for (ServerRoom& room : fixture->manager().data().rooms) {
            if (room.roomId != kTwoClientRoom)
                continue;
            room.json.insert(QStringLiteral("members"),
                QJsonObject { { QString::number(kTwoClientFirstUser), roomMemberEntry(1, kPresenterRights) },
                    { QString::number(kTwoClientSecondUser),
                        roomMemberEntry(MeetingRoleParticipant, kParticipantRights) } });
        }
        FakeRoomServer& server = fixture->roomServer();
        server.setRoomSettings(kTwoClientRoom, 100);
        server.setUserPermissions(kTwoClientRoom, kTwoClientFirstUser, 1, permissionBytes(kPresenterRights));
        server.setUserPermissions(
            kTwoClientRoom, kTwoClientSecondUser, MeetingRoleParticipant, permissionBytes(kParticipantRights));
        // The first client is completely inside before the second signs on. This order makes
        // rooms[0] the presenter's window and rooms[1] the participant's, which a() and b() rely
        // on.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(fixture->signOn(fixture->client(i), &why)) << why.toStdString();
            ASSERT_TRUE(fixture->enter(fixture->client(i), false, &why)) << why.toStdString();
            ASSERT_TRUE(runUntil([&] {
                // value() gives null while the window has not been created yet, where at() would
                // fail, so the wait can begin early.
                RoomWidget* r = rooms.value(i);
                return r && r->inRoom() && r->settingsReceived() && r->hasUser(fixture->userId(i));
            }));
        }
        // A entered while B was still absent, so A learns of B only through a later message. Tests
        // start once each window lists the other user.
        ASSERT_TRUE(runUntil([&] { return a()->hasUser(kTwoClientSecondUser) && b()->hasUser(kTwoClientFirstUser); }));
    }
    RoomWidget* a() { return rooms.at(0); }
    RoomWidget* b() { return rooms.at(1); }
    QList<FakeRoomServer::Traffic> heard(uint16_t opcode)
    {
        return fixture->roomServer().trafficOf(FakeRoomServer::Channel::Tls, true, opcode);
    }
    // A user who is not listed, or whose row has no hand item, counts as not away.
    bool awayShown(RoomWidget* on, uint64_t userId)
    {
        const int row = on->findUserRow(userId);
        const QStandardItem* hand = row < 0 ? nullptr : on->peopleModel()->item(row, PeopleHand);
        return hand && hand->data(kPeopleAwayRole).toBool();
    }

    // Members are destroyed in reverse order, so the fixture goes before the hosts that the
    // windows point to. The list holds plain pointers and deletes nothing.
    RecordingRoomHost hosts[2];
    QList<LoopHandsRoom*> rooms;
    std::unique_ptr<TwoClientFixture> fixture;
};

TEST_F(HandsLoopbackTest, APollRunsFromStartThroughVotesResetAndClose)
{
    enterBoth();
    b()->resize(1000, 700);
    b()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(b()));

    // A starts it from the people menu.
    QMenu menu;
    RoomWidget::PeopleTarget target;
    ASSERT_TRUE(a()->buildPeopleMenu(menu, QModelIndex(), target));
    ASSERT_TRUE(menu.actions().contains(a()->startPollAct()));
    a()->actOnPeopleChoice(a()->startPollAct(), target);
    ASSERT_TRUE(runUntil([&] { return b()->pollButtons() && b()->pollButtons()->isVisible(); }));
    YesNoBtnWidget* poll = b()->pollButtons();
    QWidget* bar = HandsTestAccess(b()).mediaButtons();
    ASSERT_TRUE(bar->isVisible());
    // The buttons sit 10 pixels below the media bar. Halving whole numbers can shift the centre by
    // one: in a window 1000 wide, buttons 301 wide placed at 349 have their centre at 499 instead
    // of 500.
    EXPECT_EQ(poll->y(), bar->mapTo(b(), QPoint(0, bar->height())).y() + 10);
    EXPECT_LE(std::abs(poll->x() + poll->width() / 2 - b()->width() / 2), 1);
    EXPECT_FALSE(b()->pollResults()->isHidden());

    // B votes Yes: both panels count it once the room echoes it, and B's buttons follow the echo.
    QTest::mouseClick(poll->yesButton(), Qt::LeftButton);
    // One vote among the two people in the room is 50%.
    ASSERT_TRUE(runUntil([&] { return a()->pollResults()->yesResult()->text() == QStringLiteral("(1) 50%"); }));
    ASSERT_TRUE(runUntil([&] { return b()->pollResults()->yesResult()->text() == QStringLiteral("(1) 50%"); }));
    EXPECT_TRUE(poll->yesButton()->isChecked());
    EXPECT_EQ(a()->pollResults()->noResult()->text(), QStringLiteral("(0) 0%"));
    b()->sendYesNo(b()->sessionGuid(), 2); // a vote the buttons did not make
    // B's first vote was Yes, so this one replaces it: Yes falls from 1 to 0 while No rises from 0
    // to 1, and the total stays at one vote.
    ASSERT_TRUE(runUntil([&] { return poll->noButton()->isChecked(); }));
    EXPECT_FALSE(poll->yesButton()->isChecked());
    ASSERT_TRUE(runUntil([&] { return a()->pollResults()->noResult()->text() == QStringLiteral("(1) 50%"); }));
    EXPECT_EQ(a()->pollResults()->yesResult()->text(), QStringLiteral("(0) 0%"));
    EXPECT_EQ(heard(OP_YES_NO).size(), 2);

    // B closes it for itself; A's reset brings it back unchecked.
    QTest::mouseClick(poll->closeButton(), Qt::LeftButton);
    // Closing here only hides the widget. The same object is shown again after the reset, so the
    // poll pointer stays valid until A ends the poll.
    EXPECT_TRUE(poll->isHidden());
    a()->onYesNoClear();
    ASSERT_TRUE(runUntil([&] { return poll->isVisible(); }));
    EXPECT_FALSE(poll->noButton()->isChecked());
    EXPECT_EQ(b()->pollNoCount(), 0);
    EXPECT_EQ(a()->pollNoCount(), 0);
    EXPECT_EQ(a()->pollResults()->noResult()->text(), QStringLiteral("(0) 0%"));

    // A closes it for everybody.
    QPointer<YesNoBtnWidget> gone(poll);
    a()->onYesNoClose();
    ASSERT_TRUE(runUntil([&] { return gone.isNull(); }));
    EXPECT_EQ(b()->pollButtons(), nullptr);
    EXPECT_TRUE(b()->pollResults()->isHidden());
    EXPECT_EQ(a()->pollButtons(), nullptr);
    EXPECT_TRUE(a()->pollResults()->isHidden());
}

TEST_F(HandsLoopbackTest, ARaisedHandReachesThePresenterAndAllHandsDownLowersItEverywhere)
{
    enterBoth();
    HandsTestAccess onA(a());
    b()->onHandup();
    ASSERT_TRUE(runUntil([&] { return a()->handsUpCount() == 1; }));
    EXPECT_FALSE(onA.handUpSection()->isHidden());
    EXPECT_EQ(onA.handUpTitle()->text(), QStringLiteral("Hands up: 1"));
    EXPECT_EQ(onA.handButton()->bottomBadge().count, 1);
    ASSERT_TRUE(runUntil([&] { return b()->handsUpCount() == 1; })) << "the room tells the raiser too";
    EXPECT_TRUE(b()->handRaised());

    a()->actOnHandUpChoice(a()->allHandsDownAct(), 0);
    ASSERT_TRUE(runUntil([&] { return a()->handsUpCount() == 0 && b()->handsUpCount() == 0; }));
    ASSERT_TRUE(runUntil([&] { return !b()->handRaised(); }));
    EXPECT_TRUE(onA.handUpSection()->isHidden());
    EXPECT_EQ(onA.handButton()->bottomBadge().count, 0);
    // A single message lowers the hand in both windows.
    EXPECT_EQ(heard(OP_HAND_DOWN_ALL).size(), 1);
}

TEST_F(HandsLoopbackTest, TheNotificationsPageDecidesWhetherARaisedHandPopsUp)
{
    enterBoth();
    // A's window is closed and its tool bar collapsed.
    a()->hide();
    a()->setToolbarExpanded(false);
    // SetUp saved the preference as off, so the first round has to switch it on and the second has
    // to switch it off again. Both directions of the setting are covered.
    for (bool popUp : { true, false }) {
        {
            // A new page is made for each round and is gone again, by the end of this block,
            // before the hand goes up.
            SettingsPageNotifications page(nullptr, true);
            page.show();
            QCheckBox* box = page.form().checkBox_raiseHandPopup;
            // A click flips the box, so it is made only when the box differs from the wanted
            // state.
            if (box->isChecked() != popUp)
                QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
            ASSERT_EQ(box->isChecked(), popUp);
            QTest::mouseClick(page.form().pushButton_save, Qt::LeftButton);
        }
        b()->onHandup();
        ASSERT_TRUE(runUntil([&] { return a()->handsUpCount() == 1; })) << popUp;
        QCoreApplication::processEvents();
        EXPECT_EQ(handstest::shown<Toast>().size(), popUp ? 1 : 0) << popUp;
        // A toast left from the first round would be counted in the second, where none is
        // expected.
        for (Toast* t : handstest::shown<Toast>())
            delete t;
        a()->actOnHandUpChoice(a()->allHandsDownAct(), 0);
        // The next round has to begin with the hand down in both windows, otherwise onHandup would
        // not start from the same state.
        ASSERT_TRUE(runUntil([&] { return a()->handsUpCount() == 0 && !b()->handRaised(); })) << popUp;
    }
}

TEST_F(HandsLoopbackTest, AwayReachesEverybodyOnceAndApplauseTheOthers)
{
    enterBoth();
    b()->onAway();
    ASSERT_TRUE(runUntil([&] { return awayShown(a(), kTwoClientSecondUser); }));
    // B's own away echo has come back once the echo of B's later vote has.
    b()->sendYesNo(b()->sessionGuid(), 1);
    ASSERT_TRUE(runUntil([&] { return b()->pollYesCount() == 1; }));
    EXPECT_TRUE(awayShown(b(), kTwoClientSecondUser));
    EXPECT_EQ(b()->people().awayCount(), 1) << "the own state and its echo count once";
    EXPECT_EQ(a()->people().awayCount(), 1);

    // Raising the hand comes back from away first, at both.
    b()->onHandup();
    ASSERT_TRUE(runUntil([&] { return a()->handsUpCount() == 1 && !awayShown(a(), kTwoClientSecondUser); }));
    EXPECT_EQ(a()->people().awayCount(), 0);
    const QList<FakeRoomServer::Traffic> away = heard(OP_USER_AWAY_IN_ROOM);
    // One message was sent on going away and one on coming back. The second ends in a zero byte,
    // which marks the return.
    ASSERT_EQ(away.size(), 2);
    EXPECT_EQ(away.last().bytes.right(1), QByteArray(1, '\0'));

    b()->applaud();
    ASSERT_TRUE(runUntil([&] { return HandsTestAccess(a()).applauseMeter()->level() == 1; }));
    // A's meter has already moved at this point, while the one who applauds sees no change in the
    // own meter.
    EXPECT_EQ(HandsTestAccess(b()).applauseMeter()->level(), 0);
    EXPECT_EQ(heard(OP_APPLAUD).size(), 1);
}

} // namespace
