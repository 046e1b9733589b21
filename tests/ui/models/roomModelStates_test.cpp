// The room model hands the session's state callbacks to its people area and raises the area's
// changes through its own overridable notifications.
#include "protocol/opcodes.h"
#include "store/permissionIds.h"
#include "support/qtPrinters.h"
#include "support/recordingRoomApi.h"
#include "support/testReceiver.h"
#include "support/testSession.h"
#include "tests/ui/models/sessionRoomModel.h"
#include "ui/foundation/foundationResources.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

using roomtest::SessionRoomModel;

namespace {

constexpr uint64_t kOwn = 4001;

// An add-user payload with a count of one. The role is a parameter because the tests compare the
// role a row shows with the one it arrived with.
QByteArray person(uint64_t id, const QString& name, int role)
{
    PayloadWriter w;
    w.u32(1).u64(id).str(name).str(QString()).u64(0).u8(14).str(QStringLiteral("12.13.0.0749"));
    // After the role comes the number of permission bytes, 3, then the bytes. Bits count from the
    // top of byte 0, so 16 is the highest bit of the third byte.
    w.str(QStringLiteral("en")).str(QString()).u8(uint8_t(role)).u8(3).u8(0).u8(0).u8(0x80); // permission 16
    return w;
}

// Each test starts with two people in the room: the own user with role 3 and Zoe, id 2, with role
// 0. The room is shut down and released in TearDown, while the session it was built on still
// exists.
class RoomModelStatesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initFoundationResources();
        room = new SessionRoomModel(&session, kOwn);
        room->receive(OP_ES_ROOM_ADD_USER, person(kOwn, QStringLiteral("Me"), 3));
        room->receive(OP_ES_ROOM_ADD_USER, person(2, QStringLiteral("Zoe"), 0));
    }
    void TearDown() override
    {
        room->shutdownEngine();
        room->release();
    }
    TestSession session;
    SessionRoomModel* room = nullptr;
};

TEST_F(RoomModelStatesTest, OptionsComeFromTheOwnPermissionCountAndTheServer)
{
    EXPECT_FALSE(room->isRoomOptionSet(RoomPermission::People));
    room->grant({ RoomPermission::People });
    room->initRoomOptions();
    EXPECT_EQ(room->roomOptionCount(), 12);
    EXPECT_TRUE(room->isRoomOptionSet(RoomPermission::People));
    room->setRoomOption(RoomPermission::People, false);
    EXPECT_FALSE(room->isRoomOptionSet(RoomPermission::People));
    // Id 34 lies in byte 34 / 8 = 4, at offset 2 from the top bit: 0x80 >> 2 = 0x20.
    EXPECT_EQ(room->roomOptionMask()[4] & 0x20, 0);
    // An empty option set from the server removes the arrays altogether, so the mask becomes null
    // and not just zero. Code that reads the mask has to check for this.
    room->receive(OP_CHANGE_PARTICIPANT_PERMISSIONS, PayloadWriter().guid(Guid()).u64(2).u16(0).u8(0));
    EXPECT_EQ(room->roomOptionCount(), 0);
    EXPECT_EQ(room->roomOptionMask(), nullptr);
    EXPECT_TRUE(room->seen.contains(QStringLiteral("onParticipantPermissionsChanged")));
}

TEST_F(RoomModelStatesTest, RoleChangesAndEventModeGoThroughTheOverridableSlot)
{
    room->receive(OP_MEETING_ROLE_CHANGED, PayloadWriter().u64(kOwn).u8(1).u8(0));
    EXPECT_EQ(room->seen.filter(QStringLiteral("reloadContentTree")).size(), 1);
    EXPECT_EQ(room->meetingRole(), 1);
    // Emptied so that the exact comparison below sees nothing but the notifications of event mode.
    room->seen.clear();
    room->setEventMode(true);
    EXPECT_TRUE(room->eventMode());
    EXPECT_EQ(room->seen, QStringList { QStringLiteral("onMeetingRoleChanged 2 1") });
    // Event mode changes the shown role only: Zoe appears as 1 while it is on and as 0 again
    // afterwards.
    EXPECT_EQ(room->findUserItem(2)->data(kPeopleShownRoleRole).toInt(), 1);
    room->setEventMode(false);
    EXPECT_EQ(room->findUserItem(2)->data(kPeopleShownRoleRole).toInt(), 0);
}

TEST_F(RoomModelStatesTest, HandsVotesSpeakingAndHealthReachThePeopleRows)
{
    // Created before the speaking starts, so that advance() can make the talker expire without a
    // real wait.
    FakeTimerClock clock;
    room->receive(OP_HAND_UP, PayloadWriter().u64(2));
    EXPECT_EQ(room->handsUpCount(), 1);
    EXPECT_EQ(room->lastHandUpName(), QStringLiteral("Zoe"));
    EXPECT_EQ(room->handsUpModel()->columnCount(), 3);
    room->receive(OP_YES_NO, PayloadWriter().guid(Guid()).u64(kOwn).u16(0).u8(1));
    EXPECT_EQ(room->pollYesCount(), 1);
    EXPECT_TRUE(room->seen.contains(QStringLiteral("onPollStateChanged 1")));
    room->onSpeakingStarted(2);
    // Reused for the later checks on Zoe, which holds as long as nothing in between moves, adds or
    // removes rows.
    const int row = room->findUserRow(2);
    EXPECT_EQ(room->peopleModel()->item(row, PeopleSpeaking)->data(kPeopleSortRole).toInt(), 3);
    EXPECT_FALSE(room->peopleModel()->item(row, PeopleMic)->data(kPeopleMutedRole).toBool());
    clock.advance(301);
    room->expireTalkers();
    EXPECT_TRUE(room->seen.contains(QStringLiteral("onSpeakingStopped 2")));
    EXPECT_EQ(room->peopleModel()->item(row, PeopleSpeaking)->data(kPeopleSortRole).toInt(), 0);
    // One rating, 5 for user 2, then one user with a single sample: type 1017, the room ping, with
    // value 12.
    room->receive(
        OP_ROOM_USERS_HEALTH, PayloadWriter().u8(1).u32(1).u64(2).u8(5).u32(1).u64(2).u32(1).u16(1017).u32(12));
    EXPECT_EQ(room->peopleModel()->item(row, PeopleNetwork)->toolTip(), QStringLiteral("Excellent"));
    EXPECT_EQ(room->peopleModel()->item(row, PeopleRoomPing)->text(), QStringLiteral("12"));
    room->setHandRaised(kOwn, true);
    EXPECT_TRUE(room->peopleModel()->item(room->findUserRow(kOwn), PeopleHand)->data(kPeopleHandRole).toBool());
}

} // namespace
