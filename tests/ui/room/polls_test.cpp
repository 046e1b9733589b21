// The yes/no poll of a room window without a server: the voting widget's clicks and what they send,
// the room's echo on the buttons, the result panel's figures, and the window's show, reset and close.
#include "handsSupport.h"
#include "protocol/opcodes.h"
#include "protocol/roomRoles.h"
#include "store/permissionIds.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace handstest;

namespace {

// Drives a HandsRoom through its poll handlers and simulated clicks, without a server. make() has
// to come first, since the other helpers work on the room it creates; openPoll() then plays the
// show message and hands back the voting widget. A click ends up as an OP_YES_NO message, which
// votesSent() decodes, while the counts and the result panel change only when a test plays the
// echo through onYesNo(). The room holds three people, kOwn, kBob and kCara, so one vote is a
// third.
class PollsTest : public ::testing::Test {
protected:
    void SetUp() override { gFullProductName = QStringLiteral("Ostrel Palvek"); }
    void TearDown() override
    {
        // The room goes while the host and model it points to still exist. No event loop runs
        // here, so the deferred deletes it leaves behind are delivered by hand; otherwise those
        // widgets would live on into the next test.
        room.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The new room is built before the assignment destroys the previous one. The returned pointer
    // is borrowed and ends with the next make() or with TearDown().
    HandsRoom* make(int role, std::initializer_list<RoomPermission> rights)
    {
        room = std::make_unique<HandsRoom>(SessionKindOrdinary, &host, &model);
        room->setMeetingRole(role);
        room->grant(rights);
        room->addPerson(kOwn, QStringLiteral("Ann"), role);
        room->addPerson(kBob, QStringLiteral("Bob"), MeetingRoleParticipant);
        room->addPerson(kCara, QStringLiteral("Cara"), MeetingRoleParticipant);
        return room.get();
    }
    // The votes sent, each the last byte of its message.
    QList<int> votesSent() const
    {
        QList<int> votes;
        for (const QByteArray& b : room->sentOf(OP_YES_NO)) {
            // 26 bytes come before the one-byte vote. The reset command, which carries no value,
            // is 26 bytes in all.
            EXPECT_EQ(b.size(), 27);
            // Where char is signed, a byte such as 255 would read as -1 without the cast.
            votes << int(uint8_t(b.back()));
        }
        return votes;
    }
    YesNoBtnWidget* openPoll()
    {
        room->onYesNoShow(true);
        return room->pollButtons();
    }

    RoomTestModel model;
    RecordingRoomHost host;
    std::unique_ptr<HandsRoom> room;
};

TEST_F(PollsTest, ClicksSendTheVoteAndNeverCountLocally)
{
    struct Case {
        const char* name;
        QList<char> clicks; // 'y' or 'n'
        // One value for each click: 1 for yes, 2 for no, 0 for a vote taken back. Going from yes
        // to no sends 1 and then 2, with no 0 in between.
        QList<int> sent;
        bool yes, no;
    };
    const Case cases[] = {
        { "yes", { 'y' }, { 1 }, true, false },
        { "yes twice withdraws", { 'y', 'y' }, { 1, 0 }, false, false },
        { "no while yes is checked", { 'y', 'n' }, { 1, 2 }, false, true },
        { "no twice withdraws", { 'n', 'n' }, { 2, 0 }, false, false },
        { "yes after no", { 'n', 'y' }, { 2, 1 }, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new room for each case, so the sent messages and the button states start empty.
        make(MeetingRoleParticipant, { RoomPermission::People });
        YesNoBtnWidget* poll = openPoll();
        ASSERT_NE(poll, nullptr);
        for (char click : c.clicks)
            QTest::mouseClick(click == 'y' ? poll->yesButton() : poll->noButton(), Qt::LeftButton);
        EXPECT_EQ(votesSent(), c.sent);
        EXPECT_EQ(poll->yesButton()->isChecked(), c.yes);
        EXPECT_EQ(poll->noButton()->isChecked(), c.no);
        // The own vote is counted when onYesNo() brings it back; counting it at the click as well
        // would count it twice.
        EXPECT_EQ(room->pollYesCount() + room->pollNoCount(), 0) << "counted only when the room echoes";
        EXPECT_EQ(room->pollResults()->yesResult()->text(), QStringLiteral("(0) 0%"));
    }
}

TEST_F(PollsTest, TheEchoOfTheOwnVoteSetsTheButtonsAndOtherValuesLeaveThem)
{
    make(MeetingRoleParticipant, { RoomPermission::People });
    YesNoBtnWidget* poll = openPoll();
    // No click came before, so the buttons are set by the echoed value alone.
    room->onYesNo(kOwn, 2);
    EXPECT_FALSE(poll->yesButton()->isChecked());
    EXPECT_TRUE(poll->noButton()->isChecked());
    EXPECT_EQ(room->pollNoCount(), 1);
    room->onYesNo(kBob, 1); // someone else's vote leaves the own buttons
    EXPECT_TRUE(poll->noButton()->isChecked());
    room->onYesNo(kOwn, 1);
    EXPECT_TRUE(poll->yesButton()->isChecked());
    EXPECT_FALSE(poll->noButton()->isChecked());
    // Only 1 and 2 move the buttons. Even 0, the value sent for a withdrawn vote, leaves yes
    // checked here.
    for (int other : { 0, 3, -1, 255 }) {
        room->onPollStateChanged(other);
        EXPECT_TRUE(poll->yesButton()->isChecked()) << other;
        EXPECT_FALSE(poll->noButton()->isChecked()) << other;
    }
}

TEST_F(PollsTest, ResultsShowCountsAndTruncatedPercentages)
{
    struct Case {
        // The percentage is taken of the people, not of the votes cast: 2 yes and 0 no among 3
        // people give 66%, not 100%.
        int yes, no, people;
        const char *yesText, *noText;
    };
    // Fractions are cut off, so 1 and 2 of 3 show 33% and 66%, which add up to 99. With 0 people
    // there is nothing to divide by, and the counts read 0 too, even for 2 and 1 votes.
    const Case cases[] = {
        { 1, 2, 3, "(1) 33%", "(2) 66%" },
        { 2, 0, 3, "(2) 66%", "(0) 0%" },
        { 3, 0, 3, "(3) 100%", "(0) 0%" },
        { 0, 0, 0, "(0) 0%", "(0) 0%" },
        { 2, 1, 0, "(0) 0%", "(0) 0%" },
    };
    QWidget parent;
    for (const Case& c : cases) {
        YesNoWidget panel(&parent);
        panel.setResults(c.yes, c.no, c.people);
        EXPECT_EQ(panel.yesResult()->text(), QString::fromLatin1(c.yesText)) << c.yes << c.no << c.people;
        EXPECT_EQ(panel.noResult()->text(), QString::fromLatin1(c.noText)) << c.yes << c.no << c.people;
    }
    // A vote shows a hidden panel; a result without votes hides nothing.
    YesNoWidget panel(&parent);
    // The parent is never shown, so isVisible() would stay false throughout; isHidden() tells the
    // panel's own state.
    panel.hide();
    panel.setResults(0, 0, 3);
    EXPECT_TRUE(panel.isHidden());
    panel.setResults(0, 1, 3);
    EXPECT_FALSE(panel.isHidden());
    panel.setResults(0, 0, 3);
    EXPECT_FALSE(panel.isHidden());
}

// Covers the path from onYesNo() through the room's counts to the panel's text. The people added
// by make() are the divisor: 1 of 3 and 2 of 3.
TEST_F(PollsTest, VotesOfThreePeopleReachThePanelThroughTheRoom)
{
    make(MeetingRolePresenter, { RoomPermission::People, RoomPermission::YesNoPolls });
    openPoll();
    room->onYesNo(kBob, 1);
    room->onYesNo(kCara, 2);
    room->onYesNo(kOwn, 2);
    EXPECT_EQ(room->pollResults()->yesResult()->text(), QStringLiteral("(1) 33%"));
    EXPECT_EQ(room->pollResults()->noResult()->text(), QStringLiteral("(2) 66%"));
}

TEST_F(PollsTest, ShowingPlacesOneWidgetBelowTheMediaButtonsAndTheResultPanelWithTheVoteColumn)
{
    make(MeetingRolePresenter,
        { RoomPermission::Camera, RoomPermission::Speaker, RoomPermission::Microphone, RoomPermission::People,
            RoomPermission::YesNoPolls });
    HandsTestAccess a(room.get());
    room->resize(1000, 700);
    room->show();
    // Positions are compared below, so the window has to be on screen and laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(room.get()));
    QWidget* bar = a.mediaButtons();
    ASSERT_TRUE(bar && bar->isVisible());
    YesNoBtnWidget* poll = openPoll();
    ASSERT_NE(poll, nullptr);
    EXPECT_TRUE(poll->isVisible());
    // The bar may sit inside other widgets, so its lower edge is mapped to the room's coordinates,
    // in which poll->y() is compared.
    const int barBottom = bar->mapTo(room.get(), QPoint(0, bar->height())).y();
    EXPECT_EQ(poll->y(), barBottom + 10);
    // Halving whole numbers can lose a pixel: a widget 201 wide in a room of 1000 would sit at
    // 399, and 399 + 100 is 499, not 500.
    EXPECT_LE(std::abs(poll->x() + poll->width() / 2 - room->width() / 2), 1);
    EXPECT_TRUE(poll->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(poll->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(room->pollResults()->isHidden());
    EXPECT_TRUE(room->peoplePane()->list()->voteColumnShown());

    // Again while open: the same widget, placed again.
    poll->move(0, 0);
    room->onYesNoShow(true);
    EXPECT_EQ(room->pollButtons(), poll);
    EXPECT_EQ(poll->y(), barBottom + 10);
    // Searches all descendants, so a second widget would be found even if pollButtons() still
    // returned the first.
    EXPECT_EQ(room->findChildren<YesNoBtnWidget*>().size(), 1);
}

TEST_F(PollsTest, AResetUnchecksAndReshowsAndACloseDeletesAndHides)
{
    make(MeetingRoleParticipant, { RoomPermission::People });
    YesNoBtnWidget* poll = openPoll();
    room->onYesNo(kOwn, 1);
    room->onYesNo(kBob, 2);
    ASSERT_TRUE(poll->yesButton()->isChecked());
    // The participant closes it for themselves only.
    QTest::mouseClick(poll->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(poll->isHidden());
    // Closing it this way only hides the widget. The room keeps it, which lets the reset below
    // show it again.
    EXPECT_EQ(room->pollButtons(), poll);
    EXPECT_TRUE(room->sent.isEmpty());

    room->onYesNoClear(static_cast<ObjMsg*>(nullptr)); // the presenter reset it
    EXPECT_FALSE(poll->isHidden());
    EXPECT_FALSE(poll->yesButton()->isChecked());
    EXPECT_FALSE(poll->noButton()->isChecked());
    EXPECT_EQ(room->pollYesCount() + room->pollNoCount(), 0);
    EXPECT_EQ(room->pollResults()->noResult()->text(), QStringLiteral("(0) 0%"));
    // The reset also clears each voter's cell in the people list; Bob's held his vote of 2.
    EXPECT_EQ(room->peopleModel()->item(room->findUserRow(kBob), PeopleVote)->data(kPeopleVoteRole).toInt(), 0);

    // The QPointer turns null when the widget is destroyed. No events are processed before the
    // check, so the close has to delete it at once.
    QPointer<YesNoBtnWidget> gone(poll);
    room->onYesNoShow(false);
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(room->pollButtons(), nullptr);
    EXPECT_TRUE(room->pollResults()->isHidden());
    EXPECT_FALSE(room->peoplePane()->list()->voteColumnShown());
    room->onPollStateChanged(1); // nothing to set
}

TEST_F(PollsTest, ThePresentersCommandsShowLocallyAndTellTheOthers)
{
    make(MeetingRolePresenter, { RoomPermission::People, RoomPermission::YesNoPolls });
    QMenu menu;
    RoomWidget::PeopleTarget target;
    ASSERT_TRUE(room->buildPeopleMenu(menu, QModelIndex(), target));
    EXPECT_TRUE(menu.actions().contains(room->startPollAct()));
    room->actOnPeopleChoice(room->startPollAct(), target);
    ASSERT_EQ(room->sentOf(OP_YES_NO_SHOW).size(), 1);
    // Compares the message with its own first 26 bytes plus a 1, which fixes the length and the
    // last byte and leaves the leading bytes unchecked.
    EXPECT_EQ(
        room->sentOf(OP_YES_NO_SHOW).first(), room->sentOf(OP_YES_NO_SHOW).first().left(26) + QByteArray(1, '\1'));
    ASSERT_NE(room->pollButtons(), nullptr);

    // The menu is built anew because its entries depend on the poll: start while none is open,
    // close while one is.
    QMenu again;
    ASSERT_TRUE(room->buildPeopleMenu(again, QModelIndex(), target));
    EXPECT_TRUE(again.actions().contains(room->closePollAct()));
    EXPECT_FALSE(again.actions().contains(room->startPollAct()));

    room->onYesNo(kBob, 1);
    QTest::mouseClick(room->pollButtons()->noButton(), Qt::LeftButton);
    // Drops the vote just clicked, so that only what the reset sends is left to check.
    room->sent.clear();
    room->actOnPeopleChoice(room->resetPollAct(), target);
    EXPECT_EQ(room->sentOf(OP_YES_NO_CLEAR).size(), 1);
    EXPECT_EQ(room->sentOf(OP_YES_NO_CLEAR).first().size(), 26);
    EXPECT_FALSE(room->pollButtons()->noButton()->isChecked());
    EXPECT_EQ(room->pollYesCount(), 0);

    // The panel's own buttons, shown with 47 by the permission run.
    room->applyPermissions();
    YesNoWidget* panel = room->pollResults();
    EXPECT_FALSE(panel->resetButton()->isHidden());
    EXPECT_FALSE(panel->closeButton()->isHidden());
    room->sent.clear();
    panel->show();
    panel->closeButton()->click();
    ASSERT_EQ(room->sentOf(OP_YES_NO_SHOW).size(), 1);
    // Opening and closing share one opcode; the last byte is 1 to open and 0 to close.
    EXPECT_EQ(room->sentOf(OP_YES_NO_SHOW).first().back(), '\0');
    EXPECT_EQ(room->pollButtons(), nullptr);

    // The new set replaces the old one, so leaving out YesNoPolls takes that right away.
    room->grant({ RoomPermission::People });
    room->applyPermissions();
    EXPECT_TRUE(panel->resetButton()->isHidden());
    EXPECT_TRUE(panel->closeButton()->isHidden());
}

TEST_F(PollsTest, TheVotingWidgetBrightensWhileThePointerIsOverIt)
{
    make(MeetingRoleParticipant, { RoomPermission::People });
    YesNoBtnWidget* poll = openPoll();
    EXPECT_EQ(poll->alpha(), 200);
    // The events are sent directly, so the result doesn't depend on where the real pointer is, and
    // sendEvent() returns only after they are handled.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(poll, &enter);
    EXPECT_TRUE(poll->hovered());
    EXPECT_EQ(poll->alpha(), 255);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(poll, &leave);
    EXPECT_FALSE(poll->hovered());
    EXPECT_EQ(poll->alpha(), 200);
}

} // namespace
