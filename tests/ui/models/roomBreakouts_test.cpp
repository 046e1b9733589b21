// The breakout area of the room model, fed with hand-built breakout messages of the room server.
#include "ui/models/roomBreakouts.h"

#include "support/qtPrinters.h"
#include "tests/ui/models/roomAreaSupport.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

using namespace roomtest;

namespace {

// The area on a recording room protocol, as the room model forwards to it.
class BreakoutRoom : public AreaRoom {
public:
    // The defaulted constructor runs the member initialisers below, so a new room starts with the
    // area attached and no speaker restore counted.
    BreakoutRoom() = default;

    // These overrides pass their arguments on untouched. The tests feed raw payloads through
    // receive(), so each one covers the decoding of a message as well as the area's reaction to
    // it.
    void onBreakoutRoomList(int count) override { breakouts.onBreakoutRoomList(count); }
    void onBreakoutRoom(uint64_t id, const QString& name, uint16_t position) override
    {
        breakouts.onBreakoutRoom(id, name, position);
    }
    void onModifyBreakoutRoom(uint64_t id, const QString& name) override { breakouts.onModifyBreakoutRoom(id, name); }
    void onDeleteBreakoutRoom(uint64_t id) override { breakouts.onDeleteBreakoutRoom(id); }
    void onBreakoutUsers(uint64_t id, uint64_t userId) override { breakouts.onBreakoutUsers(id, userId); }
    void onBreakoutClosed(uint64_t id, uint64_t userId) override { breakouts.onBreakoutClosed(id, userId); }
    // Only counts, so a test can tell at which step the area asked for the speaker and that it did
    // not ask twice.
    void restoreSpeaker() override { ++speakerRestores; }

    // The room hands itself over for two arguments, so the area calls back into the overrides
    // above. This member is initialised before speakerRestores, and a restore raised while the
    // area is being built would be lost when the counter is then set to 0.
    RoomBreakouts breakouts { *this, *this, people };
    int speakerRestores = 0;
};

// One breakout of a list message, with its fields in the order breakoutList() writes them.
struct Record {
    uint64_t id;
    QString name;
    uint16_t position;
};

// Writes the room id, a zero, a 16-bit count and then the records. The count comes from the list
// itself, so the two agree, and an empty list gives a valid message with count 0 and nothing after
// it.
QByteArray breakoutList(const QList<Record>& records)
{
    PayloadWriter w;
    w.u64(kRoomId).u64(0).u16(uint16_t(records.size()));
    for (const Record& r : records)
        w.u64(r.id).str(r.name).u16(r.position);
    return w;
}

// Both counts are 32 bits wide here, unlike the 16-bit one in breakoutList(). { { 10, { 2, 3 } } }
// is written as 1, 10, 2, 2, 3: one breakout, its id, two users and their ids.
QByteArray users(const QList<QPair<uint64_t, QList<uint64_t>>>& rooms)
{
    PayloadWriter w;
    w.u32(uint32_t(rooms.size()));
    for (const auto& room : rooms) {
        w.u64(room.first).u32(uint32_t(room.second.size()));
        for (uint64_t id : room.second)
            w.u64(id);
    }
    return w;
}

// The user comes first here, while closed() takes the breakout first. Both are plain 64-bit ids,
// so the compiler does not notice swapped arguments.
QByteArray reconnect(uint64_t userId, uint64_t breakoutId)
{
    PayloadWriter w;
    w.u64(userId).u64(breakoutId);
    return w;
}

// The parameters are not in wire order: the payload holds a guid, the user, a 16-bit zero and the
// breakout last.
QByteArray closed(uint64_t breakoutId, uint64_t userId)
{
    PayloadWriter w;
    w.guid(Guid()).u64(userId).u16(0).u64(breakoutId);
    return w;
}

// The operation code stands inside the payload too, so it has to match the one given to receive().
// The breakout id and the new name follow the fixed 2.
QByteArray renamed(uint64_t breakoutId, const QString& name)
{
    PayloadWriter w;
    w.u64(kRoomId).u64(OP_MODIFY_BREAKOUT_ROOM).u64(2).u64(breakoutId).str(name);
    return w;
}

// Same head as renamed(), but the payload ends with the breakout id because there is no name to
// send.
QByteArray deleted(uint64_t breakoutId)
{
    PayloadWriter w;
    w.u64(kRoomId).u64(OP_DELETE_BREAKOUT_ROOM).u64(2).u64(breakoutId);
    return w;
}

// The texts under a row (under the root without one).
QStringList childTexts(const RoomBreakouts& b, const QStandardItem* row = nullptr)
{
    const QStandardItem* parent = row ? row : b.root();
    QStringList texts;
    // Without a parent the loop does not run, so a missing root gives an empty list and a failed
    // comparison, not a crash.
    for (int r = 0; parent && r < parent->rowCount(); ++r)
        texts << parent->child(r)->text();
    return texts;
}

// An unknown breakout gives a marker text, because an empty list already means a breakout that
// exists and has no members.
QStringList memberTexts(const RoomBreakouts& b, uint64_t breakoutId)
{
    const QStandardItem* row = b.findBreakoutItem(breakoutId);
    return row ? childTexts(b, row) : QStringList { QStringLiteral("<no breakout>") };
}

// A room with people 2 to 5 (and the own user) and the breakouts Red (10) and Blue (11).
void fill(BreakoutRoom& room)
{
    // The people have to come before any member message, since a user without a people row gets no
    // member row. The lower-case "amy" sorts before "Bob" only when case is ignored, so member
    // lists also show the ordering rule.
    enter(room,
        { { kOwnId, QStringLiteral("Own"), 1 }, { 2, QStringLiteral("Bob"), 3 }, { 3, QStringLiteral("amy"), 3 },
            { 4, QStringLiteral("Cid"), 3 }, { 5, QStringLiteral("Dee"), 3 } });
    room.receive(
        OP_BREAKOUT_ROOM_LIST, breakoutList({ { 10, QStringLiteral("Red"), 0 }, { 11, QStringLiteral("Blue"), 1 } }));
}

// Goes from no breakouts to one and back to none. The root row stays throughout, and the
// placeholder is there only at both ends.
TEST(RoomBreakouts, AListOfNoBreakoutsHoldsOnlyThePlaceholder)
{
    BreakoutRoom room;
    ASSERT_EQ(room.breakouts.model()->rowCount(), 1);
    EXPECT_EQ(room.breakouts.root()->text(), QStringLiteral("Breakouts"));
    EXPECT_EQ(room.breakouts.rootIndex(), room.breakouts.root()->index());
    EXPECT_EQ(childTexts(room.breakouts), QStringList { QStringLiteral("<add breakout room>") });
    ASSERT_NE(room.breakouts.placeholder(), nullptr);

    room.receive(OP_BREAKOUT_ROOM_LIST, breakoutList({ { 10, QStringLiteral("Red"), 0 } }));
    EXPECT_EQ(room.breakouts.placeholder(), nullptr);
    EXPECT_EQ(childTexts(room.breakouts), QStringList { QStringLiteral("Red (0)") });
    const QStandardItem* red = room.breakouts.findBreakoutItem(10);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->data(kBreakoutNameRole).toString(), QStringLiteral("Red"));
    // A member id of 0 marks the row of a breakout; a member row carries the user's id under the
    // same role.
    EXPECT_EQ(red->data(kBreakoutMemberRole).toULongLong(), 0u);
    EXPECT_EQ(red->data(kBreakoutIdRole).toULongLong(), 10u);
    EXPECT_EQ(red->data(kBreakoutPositionRole).toInt(), 0);

    // An empty list takes the old rows away as well as bringing the placeholder back, so id 10 can
    // no longer be found.
    room.receive(OP_BREAKOUT_ROOM_LIST, breakoutList({}));
    EXPECT_EQ(room.breakouts.model()->rowCount(), 1);
    EXPECT_EQ(childTexts(room.breakouts), QStringList { QStringLiteral("<add breakout room>") });
    EXPECT_EQ(room.breakouts.breakoutCount(), 0);
    EXPECT_EQ(room.breakouts.findBreakoutItem(10), nullptr);
}

TEST(RoomBreakouts, RecordsGoToTheirPositionsAndAKnownIdChangesNothing)
{
    BreakoutRoom room;
    // Raised by hand so that the check further down proves that a new list clears it.
    room.breakouts.deletionRequested = true;
    room.receive(OP_BREAKOUT_ROOM_LIST,
        breakoutList({ { 10, QStringLiteral("A"), 0 }, { 11, QStringLiteral("B"), 5 }, { 12, QStringLiteral("C"), 1 },
            { 10, QStringLiteral("Again"), 2 } }));
    // B's position lies past the rows so far: it is appended, and C goes in before it.
    EXPECT_EQ(childTexts(room.breakouts), (QStringList { "A (0)", "C (0)", "B (0)" }));
    // Four records give three rows: the second one with id 10 is dropped whole, so its name
    // "Again" and its position 2 appear nowhere.
    EXPECT_EQ(room.breakouts.breakoutCount(), 3);
    EXPECT_EQ(room.breakouts.findBreakoutItem(10)->data(kBreakoutNameRole).toString(), QStringLiteral("A"));
    EXPECT_EQ(room.breakouts.findBreakoutItem(10)->data(kBreakoutPositionRole).toInt(), 0);
    // The row keeps the position that was sent, 5, although it ended up as the third row.
    EXPECT_EQ(room.breakouts.findBreakoutItem(11)->data(kBreakoutPositionRole).toInt(), 5);
    EXPECT_FALSE(room.breakouts.deletionRequested);
    // The search by name ignores case, so "c" finds "C".
    EXPECT_EQ(room.breakouts.findBreakoutByName(QStringLiteral("c")), room.breakouts.findBreakoutItem(12));
    EXPECT_EQ(room.breakouts.findBreakoutByName(QStringLiteral("D")), nullptr);
}

// One row of the table below. The order of people is also the order in which they join the
// breakout.
struct MemberCase {
    const char* what;
    QList<Person> people;
    QStringList expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the label of a
// failing case, not the bytes of the struct.
void PrintTo(const MemberCase& c, std::ostream* os)
{
    *os << c.what;
}

class BreakoutMemberOrder : public ::testing::TestWithParam<MemberCase> { };

// Everybody enters the room first and joins the breakout afterwards, so the order seen comes from
// the insertion of each single member and not from sorting a whole batch.
TEST_P(BreakoutMemberOrder, MembersFollowNamesWithoutCase)
{
    BreakoutRoom room;
    enter(room, GetParam().people);
    room.receive(OP_BREAKOUT_ROOM_LIST, breakoutList({ { 10, QStringLiteral("Team"), 0 } }));
    // One at a time, in arrival order.
    for (const Person& p : GetParam().people)
        room.receive(OP_BREAKOUT_RECONNECT, reconnect(p.id, 10));
    EXPECT_EQ(memberTexts(room.breakouts, 10), GetParam().expected);
    // The count in the row's text has to follow each join, so it is compared with the number of
    // expected members.
    EXPECT_EQ(room.breakouts.findBreakoutItem(10)->text(), QStringLiteral("Team (%1)").arg(GetParam().expected.size()));
    EXPECT_EQ(room.breakouts.memberCount(), GetParam().expected.size());
}

// In the second case "bob" is already there when "Bob" arrives. Without case the two are equal,
// and the later one is put in front, giving "Bob", "bob".
INSTANTIATE_TEST_SUITE_P(Table, BreakoutMemberOrder,
    ::testing::Values(
        MemberCase { "names compared without case",
            { { 2, QStringLiteral("carl"), 3 }, { 3, QStringLiteral("Anna"), 3 }, { 4, QStringLiteral("BEN"), 3 } },
            { "Anna", "BEN", "carl" } },
        MemberCase { "a new name goes before an equal one",
            { { 2, QStringLiteral("bob"), 3 }, { 3, QStringLiteral("Bob"), 3 } }, { "Bob", "bob" } },
        MemberCase {
            "two members", { { 2, QStringLiteral("Zed"), 3 }, { 3, QStringLiteral("Amy"), 1 } }, { "Amy", "Zed" } }));

// Of the five users reported in the first message three get a row: Bob and amy in Red, and Bob
// again in Blue.
TEST(RoomBreakouts, MembersNeedAPeopleRowAKnownBreakoutAndComeOnce)
{
    BreakoutRoom room;
    fill(room);
    // 99 has no people row; 12 is no breakout; 2 is reported twice.
    room.receive(OP_BREAKOUT_USERS, users({ { 10, { 2, 99, 3 } }, { 12, { 4 } }, { 11, { 2 } } }));
    // Bob is already in Red, so the reconnect must add neither a row nor a count.
    room.receive(OP_BREAKOUT_RECONNECT, reconnect(2, 10));
    EXPECT_EQ(memberTexts(room.breakouts, 10), (QStringList { "amy", "Bob" }));
    EXPECT_EQ(memberTexts(room.breakouts, 11), QStringList { "Bob" });
    // Counts member rows, not people: Bob stands in two breakouts and counts twice, amy once.
    EXPECT_EQ(room.breakouts.memberCount(), 3);
    EXPECT_EQ(room.breakouts.findBreakoutItem(10)->text(), QStringLiteral("Red (2)"));
    const QStandardItem* bob = room.breakouts.findBreakoutMember(10, 2);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->data(kBreakoutMemberRole).toULongLong(), 2u);
    EXPECT_EQ(bob->data(kBreakoutIdRole).toULongLong(), 10u);
    // The breakout of a member row is its own id role, here 10. An invalid index gives 0.
    EXPECT_EQ(RoomBreakouts::breakoutIdOfIndex(bob->index()), 10u);
    EXPECT_EQ(RoomBreakouts::breakoutIdOfIndex(QModelIndex()), 0u);
    EXPECT_TRUE(room.breakouts.isInAnyBreakout(3));
    EXPECT_FALSE(room.breakouts.isInAnyBreakout(4));
    EXPECT_FALSE(room.breakouts.isInAnyBreakout(99));
}

// "Robert" would sort after both "Cid" and "Dee", so finding it still in first place shows that a
// rename does not sort again.
TEST(RoomBreakouts, ARenameReachesTheMemberRowsOfEveryBreakout)
{
    BreakoutRoom room;
    fill(room);
    room.receive(OP_BREAKOUT_USERS, users({ { 10, { 2, 4 } }, { 11, { 2, 5 } } }));
    // The rows keep their places; only their text changes.
    room.breakouts.renameBreakoutMember(2, QStringLiteral("Robert"));
    EXPECT_EQ(memberTexts(room.breakouts, 10), (QStringList { "Robert", "Cid" }));
    EXPECT_EQ(memberTexts(room.breakouts, 11), (QStringList { "Robert", "Dee" }));
    room.receive(OP_MODIFY_BREAKOUT_ROOM, renamed(11, QStringLiteral("Navy")));
    // Renaming a breakout rebuilds its text from the new name and the current member count, so the
    // (2) has to survive.
    EXPECT_EQ(room.breakouts.findBreakoutItem(11)->text(), QStringLiteral("Navy (2)"));
    EXPECT_EQ(room.breakouts.findBreakoutItem(11)->data(kBreakoutNameRole).toString(), QStringLiteral("Navy"));
    // No breakout has id 12; the message must neither create a row nor touch the others.
    room.receive(OP_MODIFY_BREAKOUT_ROOM, renamed(12, QStringLiteral("Ghost")));
    EXPECT_EQ(childTexts(room.breakouts), (QStringList { "Red (2)", "Navy (2)" }));
}

// The own user starts in Red and Blue. Bob leaving and the own user leaving Red restore nothing;
// only the own user's exit from Blue, the last one, does.
TEST(RoomBreakouts, LeavingTheLastBreakoutRestoresTheSpeaker)
{
    BreakoutRoom room;
    fill(room);
    room.receive(OP_BREAKOUT_USERS, users({ { 10, { kOwnId, 2 } }, { 11, { kOwnId } } }));
    room.receive(OP_BREAKOUT_CLOSED, closed(10, 2));
    room.receive(OP_BREAKOUT_CLOSED, closed(10, kOwnId));
    EXPECT_EQ(room.speakerRestores, 0) << "still in Blue";
    EXPECT_EQ(room.breakouts.findBreakoutItem(10)->text(), QStringLiteral("Red (0)"));
    // Repeats a close that has already been handled. With no row removed, the area must not
    // conclude again that the own user has left.
    room.receive(OP_BREAKOUT_CLOSED, closed(10, kOwnId));
    EXPECT_EQ(room.speakerRestores, 0) << "no member row left to remove";
    room.receive(OP_BREAKOUT_CLOSED, closed(11, kOwnId));
    EXPECT_EQ(room.speakerRestores, 1);
    EXPECT_EQ(room.breakouts.memberCount(), 0);
}

// Clearing one breakout restores the speaker only if the own user was in it, while clearing all of
// them does so regardless.
TEST(RoomBreakouts, EndingEmptiesBreakoutsAndTheCountStaysAtZero)
{
    BreakoutRoom room;
    fill(room);
    room.receive(OP_BREAKOUT_USERS, users({ { 10, { 2, 3 } }, { 11, { kOwnId, 4 } } }));
    ASSERT_EQ(room.breakouts.memberCount(), 4);

    room.breakouts.clearBreakout(10);
    EXPECT_EQ(room.speakerRestores, 0) << "the own user was not in Red";
    EXPECT_EQ(room.breakouts.memberCount(), 2);
    EXPECT_EQ(room.breakouts.findBreakoutItem(10)->text(), QStringLiteral("Red (0)"));
    // Blue holds the own user's only membership, so emptying it brings the first restore.
    room.breakouts.clearBreakout(11);
    EXPECT_EQ(room.speakerRestores, 1);
    EXPECT_EQ(memberTexts(room.breakouts, 11), QStringList());

    // The own user is left out on purpose, so the next restore cannot come from a membership.
    room.receive(OP_BREAKOUT_USERS, users({ { 10, { 2 } }, { 11, { 3 } } }));
    room.breakouts.clearBreakoutMembers();
    EXPECT_EQ(room.speakerRestores, 2);
    EXPECT_EQ(room.breakouts.memberCount(), 0);
    EXPECT_EQ(childTexts(room.breakouts), (QStringList { "Red (0)", "Blue (0)" }));
    // A second run on empty breakouts must not push the member count below zero.
    room.breakouts.clearBreakoutMembers();
    EXPECT_EQ(room.speakerRestores, 3) << "ending all raises it in every case";
    EXPECT_EQ(room.breakouts.memberCount(), 0);
}

// The two members of Red leave the total together with their row: 3 falls to 1, and to 0 once Blue
// goes. The unknown id 12 changes nothing.
TEST(RoomBreakouts, DeletingAPopulatedBreakoutLowersTheMemberCount)
{
    BreakoutRoom room;
    fill(room);
    room.receive(OP_BREAKOUT_USERS, users({ { 10, { 2, 3 } }, { 11, { 4 } } }));
    room.receive(OP_DELETE_BREAKOUT_ROOM, deleted(12));
    EXPECT_EQ(room.breakouts.breakoutCount(), 2);
    room.receive(OP_DELETE_BREAKOUT_ROOM, deleted(10));
    EXPECT_EQ(childTexts(room.breakouts), QStringList { "Blue (1)" });
    EXPECT_EQ(room.breakouts.breakoutCount(), 1);
    EXPECT_EQ(room.breakouts.memberCount(), 1);
    // Red was Bob's only breakout, so no membership may outlive the deleted row.
    EXPECT_FALSE(room.breakouts.isInAnyBreakout(2));
    room.receive(OP_DELETE_BREAKOUT_ROOM, deleted(11));
    EXPECT_EQ(room.breakouts.memberCount(), 0);
    EXPECT_EQ(room.breakouts.breakoutCount(), 0);
    EXPECT_EQ(room.breakouts.placeholder(), nullptr) << "only an empty list brings it back";
}

// The new list names the same id 10, yet its row starts empty. Members have to be reported again
// after each list, and Blue, which is not in it, is gone.
TEST(RoomBreakouts, ANewListDropsTheMembers)
{
    BreakoutRoom room;
    fill(room);
    room.receive(OP_BREAKOUT_USERS, users({ { 10, { 2, 3 } } }));
    room.receive(OP_BREAKOUT_ROOM_LIST, breakoutList({ { 10, QStringLiteral("Red"), 0 } }));
    EXPECT_EQ(memberTexts(room.breakouts, 10), QStringList());
    EXPECT_EQ(room.breakouts.memberCount(), 0);
    EXPECT_EQ(room.breakouts.breakoutCount(), 1);
}

} // namespace
