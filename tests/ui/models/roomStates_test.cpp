/*
 * Checks what the people area shows and raises when roles, permission overrides, hands, away
 * marks, votes, talkers and video change. Each test enters members into a StateRoom, sends server
 * messages or calls the people area directly, and then reads cell data, icons, sort keys and the
 * recorded notifications. The counts given by notes() add up over a test, so a later check
 * includes the earlier notifications unless the records were cleared. Item pointers fetched once
 * are read again after later messages, which shows that cells are updated in place.
 */
#include "ui/models/roomPeople.h"

#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/qtPrinters.h"
#include "support/testReceiver.h"
#include "tests/ui/models/roomStatesSupport.h"
#include "ui/foundation/theme.h"

#include <gtest/gtest.h>

using namespace roomtest;
using testsupport::LogCapture;

namespace {

// Holds the microphone (16) and the camera (14).
const QByteArray kMicAndCamera = permissionsWith({ RoomPermission::Camera, RoomPermission::Microphone });

// Presenter Amy (2), participants Bob (3) and Cy (4).
void enterThree(StateRoom& room)
{
    // All three hold both permissions, so a denied or allowed mark seen later comes from an
    // override and not from a missing permission.
    enterMembers(room,
        { { 2, QStringLiteral("Amy"), 1, kMicAndCamera }, { 3, QStringLiteral("Bob"), 3, kMicAndCamera },
            { 4, QStringLiteral("Cy"), 3, kMicAndCamera } });
}

// ---- Overrides and roles ----

TEST(RoomRolesTest, ADeniedMicrophoneClearsTheMutedIconAndShowsTheDeniedOne)
{
    // The capture has to exist before the override arrives, because the log line is counted
    // further down.
    LogCapture log;
    StateRoom room;
    enterThree(room);
    QStandardItem* mic = room.cell(3, PeopleMic);
    ASSERT_TRUE(mic->data(kPeopleMutedRole).toBool());
    ASSERT_FALSE(mic->icon().isNull()); // muted, and allowed to speak
    room.receive(OP_OVERRIDE_PERMISSION_CHANGED, overridePayload(3, 16, 2));
    // State 2 denies the microphone: its own cell goes empty, and the mark appears in the speaking
    // cell instead.
    EXPECT_TRUE(mic->icon().isNull());
    QStandardItem* speaking = room.cell(3, PeopleSpeaking);
    EXPECT_EQ(speaking->data(kPeopleMicOverrideRole).toInt(), 2);
    // While the user is not talking, the sort key of the speaking cell equals the override state,
    // here 2.
    EXPECT_EQ(speaking->data(kPeopleSortRole).toInt(), 2);
    EXPECT_TRUE(showsPicture(speaking, room.people.icons().micDenied));
    EXPECT_EQ(log.count(QStringLiteral("onOverridePermissionChanged: id[3], permission[16], permState[2]")), 1);
    // Allowed again: the allowed icon, and the muted icon is back.
    room.receive(OP_OVERRIDE_PERMISSION_CHANGED, overridePayload(3, 16, 1));
    EXPECT_TRUE(showsPicture(speaking, room.people.icons().micAllowed));
    EXPECT_FALSE(mic->icon().isNull());
    // The camera override goes to column 5.
    room.receive(OP_OVERRIDE_PERMISSION_CHANGED, overridePayload(3, 14, 2));
    QStandardItem* video = room.cell(3, PeopleVideo);
    EXPECT_EQ(video->data(kPeopleCameraOverrideRole).toInt(), 2);
    EXPECT_EQ(video->data(kPeopleSortRole).toInt(), 2);
    EXPECT_TRUE(showsPicture(video, room.people.icons().cameraDenied));
    // Other permission ids change no cell.
    room.receive(OP_OVERRIDE_PERMISSION_CHANGED, overridePayload(3, 20, 2));
    // The last microphone override was state 1, so a 2 here would mean that the message for id 20
    // had reached this cell.
    EXPECT_EQ(speaking->data(kPeopleMicOverrideRole).toInt(), 1);
}

TEST(RoomRolesTest, APromotedParticipantMovesUpAndLosesTheOverrideMarks)
{
    StateRoom room;
    enterThree(room);
    // Both overrides are set, one denied and one allowed, so that the promotion has a mark to
    // remove in each of the two cells.
    room.receive(OP_OVERRIDE_PERMISSION_CHANGED, overridePayload(4, 16, 2));
    room.receive(OP_OVERRIDE_PERMISSION_CHANGED, overridePayload(4, 14, 1));
    ASSERT_EQ(shownNames(room.people.model()),
        (QStringList { QStringLiteral("Amy"), QStringLiteral("Bob"), QStringLiteral("Cy") }));
    // Started after the overrides, so the capture covers just the role change.
    LogCapture log;
    room.receive(OP_MEETING_ROLE_CHANGED, roleChangePayload(4, 1, kMicAndCamera));
    // Rows are ordered by role first and by name within a role: Cy joins Amy among the presenters
    // and passes Bob, who is still a participant.
    EXPECT_EQ(shownNames(room.people.model()),
        (QStringList { QStringLiteral("Amy"), QStringLiteral("Cy"), QStringLiteral("Bob") }));
    EXPECT_EQ(log.count(QStringLiteral("onMeetingRoleChanged: id[4], _meetingRole[1]")), 1);
    EXPECT_EQ(room.people.findUserItem(4)->data(kPeopleShownRoleRole).toInt(), 1);
    QStandardItem* roleCell = room.cell(4, PeopleRole);
    EXPECT_EQ(roleCell->data(kPeopleSortRole).toInt(), 1);
    EXPECT_TRUE(showsPicture(roleCell, room.people.icons().presenter));
    EXPECT_EQ(roleCell->toolTip(), meetingRoleText(1));
    // 0 stands for no override; the stored state has to go along with the icon, or a later redraw
    // could bring the mark back.
    EXPECT_EQ(room.cell(4, PeopleSpeaking)->data(kPeopleMicOverrideRole).toInt(), 0);
    EXPECT_TRUE(room.cell(4, PeopleSpeaking)->icon().isNull());
    EXPECT_EQ(room.cell(4, PeopleVideo)->data(kPeopleCameraOverrideRole).toInt(), 0);
    EXPECT_TRUE(room.cell(4, PeopleVideo)->icon().isNull());
    // Another's role change does not reload the content tree; back to participant drops the icon.
    EXPECT_EQ(room.notes(QStringLiteral("reloadContentTree")), 0);
    room.receive(OP_MEETING_ROLE_CHANGED, roleChangePayload(4, 3, kMicAndCamera));
    EXPECT_TRUE(room.cell(4, PeopleRole)->icon().isNull());
    // With role 3 again Cy is compared with Bob by name, and so returns to the end.
    EXPECT_EQ(shownNames(room.people.model()).last(), QStringLiteral("Cy"));
}

TEST(RoomRolesTest, TheOwnRoleChangeReloadsTheContentTree)
{
    StateRoom room;
    enterMembers(room, { { kOwnId, QStringLiteral("Me"), 3, kMicAndCamera } });
    // The sender of the change is the own user here, which is what makes the content tree reload;
    // the test above shows that a change for user 4 does not.
    room.receive(OP_MEETING_ROLE_CHANGED, roleChangePayload(kOwnId, 1, kMicAndCamera));
    EXPECT_EQ(room.notes(QStringLiteral("reloadContentTree")), 1);
    EXPECT_EQ(room.meetingRole(), 1);
    // Also without a row, from the room's own permission message.
    room.people.removeUser(kOwnId);
    room.receive(OP_SET_ROOM_PERMISSIONS,
        PayloadWriter().u64(kOwnId).u8(3).u8(uint8_t(kMicAndCamera.size())).bytes(kMicAndCamera).u8(0));
    // The first reload is still in the records, so one more makes 2.
    EXPECT_EQ(room.notes(QStringLiteral("reloadContentTree")), 2);
    EXPECT_EQ(room.meetingRole(), 3);
}

TEST(RoomRolesTest, EventModeShowsUnspecifiedAsPresenterAndRestoresExactlyThose)
{
    StateRoom room;
    // Ann (2) and Zed (6) have role 0 and are the ones event mode changes. Cat (4) is a presenter
    // already, and has to stay one when the mode ends.
    enterMembers(room,
        { { 2, QStringLiteral("Ann"), 0 }, { 3, QStringLiteral("Ben"), 3 }, { 4, QStringLiteral("Cat"), 1 },
            { 5, QStringLiteral("Abe"), 3 }, { 6, QStringLiteral("Zed"), 0 } });
    room.people.setEventMode(true);
    // One notification for each member with role 0, and none for the other three.
    EXPECT_EQ(room.notes(QStringLiteral("onMeetingRoleChanged")), 2);
    for (uint64_t id : { 2, 6 }) {
        EXPECT_EQ(room.people.findUserItem(id)->data(kPeopleShownRoleRole).toInt(), 1) << id;
        // The assigned role keeps its 0 while the shown role is 1. This difference tells a member
        // raised by event mode from a real presenter such as Cat.
        EXPECT_EQ(room.people.findUserItem(id)->data(kPeopleAssignedRoleRole).toInt(), 0) << id;
        EXPECT_TRUE(showsPicture(room.cell(id, PeopleRole), room.people.icons().presenter)) << id;
    }
    // Ann, Cat and Zed now sort by name as presenters, ahead of the participants Abe and Ben.
    EXPECT_EQ(shownNames(room.people.model()),
        (QStringList { QStringLiteral("Ann"), QStringLiteral("Cat"), QStringLiteral("Zed"), QStringLiteral("Abe"),
            QStringLiteral("Ben") }));
    // Unchanged: nothing happens.
    room.people.setEventMode(true);
    EXPECT_EQ(room.notes(QStringLiteral("onMeetingRoleChanged")), 2);
    room.people.setEventMode(false);
    // Leaving the mode notifies the same two members again: 2 + 2 = 4.
    EXPECT_EQ(room.notes(QStringLiteral("onMeetingRoleChanged")), 4);
    // mid(2) skips the two entries made on entering, which leaves those that report the return to
    // role 0.
    EXPECT_EQ(room.notified.filter(QStringLiteral("onMeetingRoleChanged")).mid(2),
        (QStringList { QStringLiteral("onMeetingRoleChanged 2 0"), QStringLiteral("onMeetingRoleChanged 6 0") }));
    for (uint64_t id : { 2, 6 }) {
        EXPECT_EQ(room.people.findUserItem(id)->data(kPeopleShownRoleRole).toInt(), 0) << id;
        EXPECT_TRUE(room.cell(id, PeopleRole)->icon().isNull()) << id;
    }
    // Cat was assigned role 1 by the server, so ending the mode must not lower it.
    EXPECT_EQ(room.people.findUserItem(4)->data(kPeopleShownRoleRole).toInt(), 1);
}

TEST(RoomRolesTest, AServerRoleChangeDuringEventModeStaysAfterIt)
{
    StateRoom room;
    enterMembers(room, { { 2, QStringLiteral("Ann"), 0 }, { 3, QStringLiteral("Ben"), 3 } });
    room.people.setEventMode(true);
    // Ben had role 3 when the mode began. The change to 2 comes from the server, so it sets the
    // assigned role as well as the shown one.
    room.receive(OP_MEETING_ROLE_CHANGED, roleChangePayload(3, 2));
    room.people.setEventMode(false);
    EXPECT_EQ(room.people.findUserItem(3)->data(kPeopleShownRoleRole).toInt(), 2);
    EXPECT_EQ(room.people.findUserItem(3)->data(kPeopleAssignedRoleRole).toInt(), 2);
    // Ann was raised by the mode alone and falls back to her assigned 0.
    EXPECT_EQ(room.people.findUserItem(2)->data(kPeopleShownRoleRole).toInt(), 0);
}

TEST(RoomRolesTest, AnOverrideForAUserWithoutARowStillUpdatesTheQueue)
{
    StateRoom room;
    enterThree(room);
    // The hand goes up while the row still exists, because a raise for a user without a row adds
    // nothing to the queue.
    room.receive(OP_HAND_UP, PayloadWriter().u64(3));
    ASSERT_TRUE(room.people.findHandUpItem(3));
    room.people.removeUser(3); // the record stays, the row goes
    ASSERT_TRUE(room.findUser(3));
    room.receive(OP_OVERRIDE_PERMISSION_CHANGED, overridePayload(3, 16, 2));
    room.receive(OP_OVERRIDE_PERMISSION_CHANGED, overridePayload(3, 14, 1));
    // Bob's is the one queue row, so row 0 is his. The overrides have to reach it by user id, as
    // there is no people row left to go through.
    QStandardItem* mic = room.queue()->item(0, HandsUpMic);
    QStandardItem* camera = room.queue()->item(0, HandsUpCamera);
    EXPECT_EQ(mic->data(kPeopleMicOverrideRole).toInt(), 2);
    EXPECT_TRUE(showsPicture(mic, room.people.icons().micDenied));
    EXPECT_EQ(camera->data(kPeopleCameraOverrideRole).toInt(), 1);
    EXPECT_TRUE(showsPicture(camera, room.people.icons().cameraAllowed));
}

// ---- Hands, away, private chat, microphone ----

TEST(RoomStatesTest, RaiseAwayBackKeepsTheHand)
{
    StateRoom room;
    enterThree(room);
    room.receive(OP_HAND_UP, PayloadWriter().u64(3));
    QStandardItem* hand = room.cell(3, PeopleHand);
    // The sort key of the hand cell is 1 for a raised hand and 2 for a user who is away.
    EXPECT_EQ(room.sortKey(3, PeopleHand), 1);
    EXPECT_TRUE(showsPicture(hand, room.people.icons().handUp));
    room.receive(OP_USER_AWAY_IN_ROOM, PayloadWriter().u64(3).u8(1));
    EXPECT_EQ(room.sortKey(3, PeopleHand), 2);
    EXPECT_TRUE(hand->data(kPeopleAwayRole).toBool());
    // Away changes the key and the away flag, but a raised hand keeps its icon; the away picture
    // is shown only when no hand is up.
    EXPECT_TRUE(showsPicture(hand, room.people.icons().handUp));
    room.receive(OP_USER_AWAY_IN_ROOM, PayloadWriter().u64(3).u8(0));
    EXPECT_EQ(room.sortKey(3, PeopleHand), 0);
    EXPECT_TRUE(showsPicture(hand, room.people.icons().handUp));
    EXPECT_EQ(room.people.awayCount(), 0);
}

TEST(RoomStatesTest, RaisingReplacesTheAwayIcon)
{
    StateRoom room;
    enterThree(room);
    room.receive(OP_USER_AWAY_IN_ROOM, PayloadWriter().u64(2).u8(1));
    QStandardItem* hand = room.cell(2, PeopleHand);
    EXPECT_TRUE(showsPicture(hand, room.people.icons().away));
    EXPECT_EQ(room.people.awayCount(), 1);
    room.receive(OP_HAND_UP, PayloadWriter().u64(2));
    EXPECT_TRUE(showsPicture(hand, room.people.icons().handUp));
    // Raising a hand also ends the away mark in the cell, so the stored flag and the picture
    // agree.
    EXPECT_FALSE(hand->data(kPeopleAwayRole).toBool());
    // Back without a hand: no icon; the counter is not bounded below.
    room.receive(OP_HAND_DOWN, PayloadWriter().u64(2));
    room.receive(OP_USER_AWAY_IN_ROOM, PayloadWriter().u64(2).u8(0));
    room.receive(OP_USER_AWAY_IN_ROOM, PayloadWriter().u64(9).u8(0));
    EXPECT_TRUE(hand->icon().isNull());
    EXPECT_EQ(room.people.awayCount(), -1);
}

TEST(RoomStatesTest, TheQueueFollowsTheHands)
{
    StateRoom room;
    enterThree(room);
    // The override comes before the hand, so the new queue row has to take over a state that is
    // already there; no later message would bring it.
    room.receive(OP_OVERRIDE_PERMISSION_CHANGED, overridePayload(4, 14, 2));
    room.receive(OP_HAND_UP, PayloadWriter().u64(4));
    room.receive(OP_HAND_UP, PayloadWriter().u64(3));
    room.receive(OP_HAND_UP, PayloadWriter().u64(4)); // a second raise adds no row
    // Three raises give two notifications, since Cy's second one changes nothing.
    EXPECT_EQ(room.notes(QStringLiteral("onHandsUpChanged")), 2);
    ASSERT_EQ(room.people.handsUpCount(), 2);
    EXPECT_EQ(room.queue()->columnCount(), 3);
    // The queue keeps the order of raising and not that of the names: Cy raised first and stands
    // ahead of Bob.
    EXPECT_EQ(room.queue()->item(0, HandsUpName)->text(), QStringLiteral("Cy"));
    EXPECT_EQ(room.queue()->item(0, HandsUpCamera)->data(kPeopleCameraOverrideRole).toInt(), 2);
    EXPECT_TRUE(showsPicture(room.queue()->item(0, HandsUpCamera), room.people.icons().cameraDenied));
    // The last hand is that of the newest queue row. Cy's repeated raise came after Bob's and must
    // not replace him.
    EXPECT_EQ(room.people.lastHandUpName(), QStringLiteral("Bob"));
    EXPECT_EQ(room.people.lastHandUpUserId(), 3u);
    // Nobody's row: no queue row; lowering a hand not in the queue raises nothing.
    room.receive(OP_HAND_UP, PayloadWriter().u64(9));
    room.receive(OP_HAND_DOWN, PayloadWriter().u64(2));
    EXPECT_EQ(room.notes(QStringLiteral("onHandsUpChanged")), 2);
    room.receive(OP_HAND_DOWN, PayloadWriter().u64(4));
    EXPECT_EQ(room.notes(QStringLiteral("onHandsUpChanged")), 3);
    EXPECT_FALSE(room.people.findHandUpItem(4));
    EXPECT_EQ(room.sortKey(4, PeopleHand), 0);
    // All hands down.
    room.receive(OP_HAND_DOWN_ALL, QByteArray());
    EXPECT_EQ(room.people.handsUpCount(), 0);
    // The columns have to survive the emptying. QStandardItemModel::clear() would drop them too,
    // while removing the rows keeps all three.
    EXPECT_EQ(room.queue()->columnCount(), 3);
    EXPECT_FALSE(room.cell(3, PeopleHand)->data(kPeopleHandRole).toBool());
    EXPECT_TRUE(room.cell(3, PeopleHand)->icon().isNull());
    // Lowering all hands raises one notification for the whole queue, not one for each row: 3 + 1
    // = 4.
    EXPECT_EQ(room.notes(QStringLiteral("onHandsUpChanged")), 4);
    // With an empty queue there is no last hand, so the name is empty and the id is 0.
    EXPECT_EQ(room.people.lastHandUpName(), QString());
    EXPECT_EQ(room.people.lastHandUpUserId(), 0u);
}

TEST(RoomStatesTest, TheOwnHandIsMarkedAndSentAndAllHandsDownIsSent)
{
    StateRoom room;
    enterMembers(room, { { kOwnId, QStringLiteral("Me"), 1 } });
    // Entering the room may leave records of its own; clearing them lets the checks below count
    // sent messages from index 0.
    room.clearRecords();
    room.people.setHandRaised(kOwnId, true);
    // The own cell is marked at once, before any answer from the server.
    EXPECT_TRUE(room.cell(kOwnId, PeopleHand)->data(kPeopleHandRole).toBool());
    EXPECT_EQ(room.sortKey(kOwnId, PeopleHand), 1);
    EXPECT_EQ(room.people.handsUpCount(), 0); // only the server's echo fills the queue
    room.people.setHandRaised(kOwnId, false);
    room.people.setHandRaised(9, true); // no row: nothing sent
    room.people.sendAllHandsDown();
    // Up, down and all hands down make three messages; the call for user 9 adds none.
    ASSERT_EQ(room.sent.size(), 3u);
    EXPECT_EQ(room.sent[0].opcode, OP_HAND_UP);
    EXPECT_EQ(room.sent[0].payload(), QByteArray(PayloadWriter().u64(kOwnId)));
    EXPECT_EQ(room.sent[1].opcode, OP_HAND_DOWN);
    EXPECT_EQ(room.sent[2].opcode, OP_HAND_DOWN_ALL);
    EXPECT_TRUE(room.sent[2].payload().isEmpty());
    EXPECT_EQ(room.sent[2].flag, 1);
    EXPECT_EQ(room.sent[2].value, 0);
}

TEST(RoomStatesTest, PrivateChatBlockingAndTheMicrophone)
{
    StateRoom room;
    enterThree(room);
    room.receive(OP_BLOCK_PRIVATE_CHAT, PayloadWriter().u64(3).u8(1));
    QStandardItem* blocks = room.cell(3, PeopleBlocksChat);
    EXPECT_TRUE(room.people.findUserItem(3)->data(kPeopleBlocksChatRole).toBool());
    // The cell sorts by the same yes or no that the name item holds, so both have to change
    // together.
    EXPECT_TRUE(blocks->data(kPeopleSortRole).toBool());
    EXPECT_EQ(blocks->toolTip(), QStringLiteral("Blocking Private Chat"));
    EXPECT_TRUE(showsPicture(blocks, room.people.icons().blocksChat));
    room.receive(OP_BLOCK_PRIVATE_CHAT, PayloadWriter().u64(3).u8(0));
    EXPECT_TRUE(blocks->icon().isNull());
    EXPECT_EQ(blocks->toolTip(), QString());
    room.receive(OP_MIC_ON, PayloadWriter().u64(3));
    EXPECT_FALSE(room.cell(3, PeopleMic)->data(kPeopleMutedRole).toBool());
    // The icon stands for a muted microphone, so an open one shows none.
    EXPECT_TRUE(room.cell(3, PeopleMic)->icon().isNull());
    room.receive(OP_MIC_OFF, PayloadWriter().u64(3));
    // A muted microphone sorts as true, and switching it off brings the icon back.
    EXPECT_TRUE(room.cell(3, PeopleMic)->data(kPeopleSortRole).toBool());
    EXPECT_FALSE(room.cell(3, PeopleMic)->icon().isNull());
}

TEST(RoomStatesTest, ATalkerKeepsOneEntryAndEndsAfterTheSilence)
{
    // Silence is measured on this clock, which the test moves by hand, so the limits below can be
    // met to the millisecond.
    FakeTimerClock clock;
    StateRoom room;
    enterThree(room);
    room.receive(OP_OVERRIDE_PERMISSION_CHANGED, overridePayload(3, 16, 1));
    QStandardItem* speaking = room.cell(3, PeopleSpeaking);
    // Ten indications 100 ms apart, with a check after the third, sixth and ninth. Each check
    // finds 100 ms of silence, so the talker stays although a full second passes.
    for (int i = 0; i < 10; ++i) {
        room.onSpeakingStarted(3);
        clock.advance(100);
        if (i % 3 == 2)
            room.people.expireTalkers();
    }
    EXPECT_EQ(room.people.talkers().size(), 1);
    // The first indication unmutes the user; the nine after it find the microphone open and notify
    // nobody.
    EXPECT_EQ(room.notes(QStringLiteral("onMicOnOff 3 1")), 1); // shown unmuted once
    EXPECT_FALSE(room.cell(3, PeopleMic)->data(kPeopleMutedRole).toBool());
    EXPECT_TRUE(showsPicture(speaking, room.people.icons().speaking));
    // Speaking sorts as 3 and covers the allowed mark, whose key is 1. The override itself stays
    // stored for later.
    EXPECT_EQ(speaking->data(kPeopleSortRole).toInt(), 3);
    // 100 ms after the last indication; then 300 ms is not yet more than 300.
    clock.advance(200);
    // 100 ms from the loop and 200 more make exactly 300, which does not end the talker; the next
    // millisecond does.
    room.people.expireTalkers();
    EXPECT_EQ(room.people.talkers().size(), 1);
    clock.advance(1);
    room.people.expireTalkers();
    EXPECT_TRUE(room.people.talkers().isEmpty());
    EXPECT_EQ(room.notes(QStringLiteral("onSpeakingStopped 3")), 1);
    // The override mark is back.
    EXPECT_TRUE(showsPicture(speaking, room.people.icons().micAllowed));
    EXPECT_EQ(speaking->data(kPeopleSortRole).toInt(), 1);
    // Two silent talkers both end at one check.
    room.onSpeakingStarted(2);
    room.onSpeakingStarted(9); // no row: an entry all the same
    // Both entries are 301 ms old at the same check, so taking out the first must not make the
    // loop skip the second.
    clock.advance(301);
    room.people.expireTalkers();
    EXPECT_TRUE(room.people.talkers().isEmpty());
    // One stop for user 3 earlier and two now, among them the one for user 9, who has no row.
    EXPECT_EQ(room.notes(QStringLiteral("onSpeakingStopped")), 3);
}

TEST(RoomStatesTest, VotesAreCountedFromTheRows)
{
    StateRoom room;
    enterMembers(room,
        { { kOwnId, QStringLiteral("Me"), 1 }, { 2, QStringLiteral("Amy"), 3 }, { 3, QStringLiteral("Bob"), 3 } });
    room.receive(OP_YES_NO, PayloadWriter().guid(Guid()).u64(2).u16(0).u8(1));
    // The three numbers are yes votes, no votes and people in the room.
    EXPECT_EQ(room.notified.last(), QStringLiteral("onPollResult 1 0 3"));
    // Amy's vote changes the totals but not the own vote, which is what onPollStateChanged
    // reports.
    EXPECT_EQ(room.notes(QStringLiteral("onPollStateChanged")), 0);
    EXPECT_TRUE(showsPicture(room.cell(2, PeopleVote), room.people.icons().yes));
    room.receive(OP_YES_NO, PayloadWriter().guid(Guid()).u64(kOwnId).u16(0).u8(2));
    EXPECT_EQ(room.notes(QStringLiteral("onPollResult 1 1 3")), 1);
    // The own vote raises the totals first and the state after them, so the state is the last
    // entry.
    EXPECT_EQ(room.notified.last(), QStringLiteral("onPollStateChanged 2"));
    EXPECT_EQ(room.sortKey(kOwnId, PeopleVote), 2);
    EXPECT_TRUE(showsPicture(room.cell(kOwnId, PeopleVote), room.people.icons().no));
    // A changed vote is counted once.
    room.receive(OP_YES_NO, PayloadWriter().guid(Guid()).u64(2).u16(0).u8(2));
    // Amy's 1 becomes 2 in her row, and counting the rows afresh turns 1 yes and 1 no into 0 and
    // 2; adding to a running total would have left the old yes in.
    EXPECT_EQ(room.notified.last(), QStringLiteral("onPollResult 0 2 3"));
    // Recounted when someone left.
    room.people.removeUser(2);
    // After Amy's row is gone the own no vote remains, among two people.
    room.people.countPollVotes();
    EXPECT_EQ(room.notified.last(), QStringLiteral("onPollResult 0 1 2"));
    room.people.resetPoll();
    EXPECT_EQ(room.notified.last(), QStringLiteral("onPollResult 0 0 2"));
    EXPECT_EQ(room.cell(kOwnId, PeopleVote)->data(kPeopleVoteRole).toInt(), 0);
    EXPECT_TRUE(room.cell(kOwnId, PeopleVote)->icon().isNull());
    StateRoom empty;
    empty.people.resetPoll();
    // Even without rows a reset reports its totals, once and with zeros.
    EXPECT_EQ(empty.notified, QStringList { QStringLiteral("onPollResult 0 0 0") });
}

TEST(RoomStatesTest, TheVideoCellShowsCameraThenShareThenTheOverride)
{
    StateRoom room;
    enterThree(room);
    room.receive(OP_OVERRIDE_PERMISSION_CHANGED, overridePayload(3, 14, 2));
    QStandardItem* video = room.cell(3, PeopleVideo);
    // The steps build on each other. The second stream shows first (key 4), the camera then covers
    // it (3), and switching the camera off uncovers it (4). With both off, the denied override
    // returns (2). Stream 7 is neither of the two and changes nothing. The key is therefore a sort
    // value and not a rank: the camera wins with the smaller number.
    const struct {
        int stream;
        bool on;
        int key;
        QPixmap picture;
    } steps[] = {
        { 1, true, 4, room.people.icons().secondStream },
        { 0, true, 3, room.people.icons().cameraOn },
        { 0, false, 4, room.people.icons().secondStream },
        { 1, false, 2, room.people.icons().cameraDenied },
        { 7, true, 2, room.people.icons().cameraDenied },
    };
    for (const auto& s : steps) {
        room.people.setUserVideoState(3, s.stream, s.on);
        EXPECT_EQ(video->data(kPeopleSortRole).toInt(), s.key) << s.stream << s.on;
        EXPECT_TRUE(showsPicture(video, s.picture)) << s.stream << s.on;
    }
}

} // namespace
