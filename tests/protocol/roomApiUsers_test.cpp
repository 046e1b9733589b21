/*
 * Sends user-related messages to RoomApi and checks the callbacks in their order, the records in
 * the user list and the room's own state for the local user. The usual path is to fill the list
 * with setUsersForTest or addUser, call receive and compare calls, with clearRecords between
 * messages that are judged apart. Unknown ids come up often, because messages differ in what they
 * do then: some are dropped, others passed on or still change the room. The invitation tests also
 * count parse errors in the log, and the last test checks the bytes of an outgoing report.
 */
#include "base/objMsg.h"
#include "protocol/clientMetrics.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/recordingRoomApi.h"

#include <gtest/gtest.h>

namespace {

// Also the local user id of a RecordingRoomApi made without arguments, by which the role and
// override tests tell own changes from those of others.
constexpr uint64_t kLocal = 1000;
constexpr uint64_t kOther = 2000;

// The head of an invitation roles answer for user 5 (session text, numbers, empty texts, mode 1) and the
// count of the roles that follow.
PayloadWriter inviteAnswer(uint8_t roles)
{
    PayloadWriter w;
    w.str("sess").u64(1).u16(2).u64(3).u64(5).str("").str("").str("").u8(1).u8(roles);
    return w;
}

TEST(RoomApiUsers, ListOperations)
{
    RecordingRoomApi room;
    // On an empty list the look-up gives null, removal gives false and the other user's id is 0,
    // so 0 cannot serve as a real user id.
    EXPECT_EQ(room.findUser(kLocal), nullptr);
    EXPECT_FALSE(room.removeUser(kLocal));
    EXPECT_EQ(room.otherUserId(kLocal), 0u);
    EXPECT_FALSE(room.hasParticipants());

    const uint8_t bytes[2] = { 0x80, 0x01 };
    room.addUser(kLocal, QStringLiteral("Me"), QStringLiteral("me@x"), 3, QStringLiteral("12.13.0.0"),
        QStringLiteral("Linux"), QString(), MeetingRolePresenter, 2, bytes, 9);
    // One record, the local presenter, is not enough for either answer.
    EXPECT_EQ(room.otherUserId(kLocal), 0u);
    EXPECT_FALSE(room.hasParticipants());
    room.addUser(kOther, QStringLiteral("You"), QStringLiteral("you@x"), 0, QString(), QString(), QString(),
        MeetingRoleParticipant, 0, nullptr, 14);
    EXPECT_EQ(room.otherUserId(kLocal), kOther);
    EXPECT_TRUE(room.hasParticipants());
    // The text is matched with its case: you@x finds the record and YOU@x finds nobody.
    EXPECT_EQ(room.findUserByText(QStringLiteral("you@x")), room.findUser(kOther));
    EXPECT_EQ(room.findUserByText(QStringLiteral("YOU@x")), nullptr);

    // Points at the record in the list. The checks through it come before removeUser, since the
    // pointer must not be used once the record is taken out.
    const UserRecord* me = room.findUser(kLocal);
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->m_displayName, QStringLiteral("Me"));
    // One role argument fills both the role on entry and the current one.
    EXPECT_EQ(me->m_entryRole, MeetingRolePresenter);
    EXPECT_EQ(me->m_meetingRole, MeetingRolePresenter);
    EXPECT_EQ(me->m_permissions.count(), 2);
    EXPECT_TRUE(me->hasPermission(RoomPermission::ModifyContent));
    EXPECT_TRUE(me->hasPermission(RoomPermission::Speaker));
    // Returns the changed record for direct use, or null if the id is not listed, as with 42.
    EXPECT_EQ(room.setUserClientType(kOther, 18)->m_clientType, 18);
    EXPECT_EQ(room.setUserClientType(42, 18), nullptr);

    EXPECT_TRUE(room.removeUser(kLocal));
    EXPECT_EQ(room.userCount(), 1);
    // Positions close up after a removal: the second user is now at 0.
    EXPECT_EQ(room.userAt(0)->m_userId, kOther);

    // Pending users are a list of their own; 77 is found there without a record in the user list.
    room.pendingUsers().append(77);
    EXPECT_TRUE(room.isPendingUser(77));
    EXPECT_FALSE(room.isPendingUser(78));
}

// The list may hold two records with one id; look-ups give the first, and removal takes the first and
// leaves the next one found.
TEST(RoomApiUsers, RecordsSharingAnId)
{
    RecordingRoomApi room;
    // The name is what tells records of the same id apart, as the other values are equal for all
    // of them.
    const auto add = [&room](uint64_t id, const char* name) {
        room.addUser(id, QString::fromLatin1(name), QString(), 0, QString(), QString(), QString(),
            MeetingRoleParticipant, 0, nullptr, 14);
    };
    // The local record sits between the others, so removing the first one moves it from position 1
    // to 0, and it has to be found there as well.
    add(kOther, "first");
    add(kLocal, "me");
    add(kOther, "second");
    add(kOther, "third");
    ASSERT_EQ(room.userCount(), 4);
    ASSERT_NE(room.findUser(kOther), nullptr);
    // Compares addresses, so the hit must be the first record itself and not another with the same
    // id.
    EXPECT_EQ(room.findUser(kOther), room.userAt(0));

    // The name a look-up must give after the first, second and third removal. The empty text
    // stands for no record left.
    const QString expectedAfterEachRemoval[] = { QStringLiteral("second"), QStringLiteral("third"), QString() };
    int count = 4;
    for (const QString& expected : expectedAfterEachRemoval) {
        SCOPED_TRACE(expected.toStdString());
        EXPECT_TRUE(room.removeUser(kOther));
        EXPECT_EQ(room.userCount(), --count);
        // Looked up anew in each pass, since the record found before has just been removed.
        const UserRecord* u = room.findUser(kOther);
        if (expected.isEmpty()) {
            EXPECT_EQ(u, nullptr);
        } else {
            ASSERT_NE(u, nullptr);
            EXPECT_EQ(u->m_displayName, expected);
        }
        ASSERT_NE(room.findUser(kLocal), nullptr);
        EXPECT_EQ(room.findUser(kLocal)->m_displayName, QStringLiteral("me"));
    }
    EXPECT_FALSE(room.removeUser(kOther));

    // An id whose records are all gone can be added again and is found at its new position, 1,
    // behind the local user.
    add(kOther, "back");
    ASSERT_NE(room.findUser(kOther), nullptr);
    EXPECT_EQ(room.findUser(kOther)->m_displayName, QStringLiteral("back"));
    EXPECT_EQ(room.userAt(1), room.findUser(kOther));
}

TEST(RoomApiUsers, DeletedUserAndPeerMode)
{
    // Listed: callbacks; three remain, so the peer mode goes off. Unknown: no callback but still off.
    RecordingRoomApi room;
    // Four users, so that one departure leaves three and the next leaves two, the number at which
    // the peer mode may stay.
    room.setUsersForTest({ kLocal, kOther, 3000, 4000 }, MeetingRoleParticipant);
    room.receive(OP_ROOM_DEL_USER, PayloadWriter().u64(kOther));
    // The departure is reported before the peer mode is stopped, and the key frame callback comes
    // last.
    EXPECT_EQ(room.calls, QStringList({ "onUserGone 2000", "onUsersChanged 0  0", "stopP2P", "onNeedKeyFrame" }));
    room.clearRecords();
    // What counts is how many are listed, not whether this message removed anybody: there are
    // still three, so the mode is switched off once more.
    room.receive(OP_ROOM_DEL_USER, PayloadWriter().u64(99));
    EXPECT_EQ(room.calls, QStringList({ "stopP2P", "onNeedKeyFrame" }));
    // Exactly two remain: the mode is left alone.
    room.clearRecords();
    room.receive(OP_ROOM_DEL_USER, PayloadWriter().u64(4000));
    EXPECT_EQ(room.calls, QStringList({ "onUserGone 4000", "onUsersChanged 0  0" }));
}

TEST(RoomApiUsers, RoleChange)
{
    // Differs from the bytes in the rows, so a kept byte and a replaced one can be told apart.
    const uint8_t before[1] = { 0x01 };
    // user, role and bytes make up the message; the rest is the expected result. localRole and
    // localCount describe the local user even where the row is about somebody else, so a change
    // that reaches the wrong user shows.
    struct Case {
        uint64_t user;
        uint8_t role;
        QByteArray bytes;
        QStringList calls;
        int localRole;
        int localCount;
    };
    const Case cases[] = {
        // Same role for the local user: bytes stored, permissions applied, no role callback.
        { kLocal, MeetingRoleParticipant, QByteArray("\xC0", 1), { "applyPermissions" }, MeetingRoleParticipant, 1 },
        // A new role: both.
        { kLocal, MeetingRolePresenter, QByteArray("\xC0\x01", 2),
            { "applyPermissions", "onMeetingRoleChanged 1000 1" }, MeetingRolePresenter, 2 },
        // No bytes for the local user leaves none.
        { kLocal, MeetingRoleParticipant, QByteArray(), { "applyPermissions" }, MeetingRoleParticipant, 0 },
        // Another user: only the role callback, the local state stays.
        { kOther, MeetingRolePresenter, QByteArray("\xFF", 1), { "onMeetingRoleChanged 2000 1" },
            MeetingRoleParticipant, 1 },
        // An unknown user changes nothing.
        { 99, MeetingRolePresenter, QByteArray("\xFF", 1), {}, MeetingRoleParticipant, 1 },
    };
    for (const Case& c : cases) {
        RecordingRoomApi room;
        room.setUsersForTest({ kLocal, kOther }, MeetingRoleParticipant);
        room.setRoomSettings(MeetingRoleParticipant, 1, before, AttributeList());
        // The byte count goes ahead of the bytes, so the row without bytes sends a 0 and nothing
        // behind it.
        room.receive(
            OP_MEETING_ROLE_CHANGED, PayloadWriter().u64(c.user).u8(c.role).u8(uint8_t(c.bytes.size())).bytes(c.bytes));
        EXPECT_EQ(room.calls, c.calls) << c.user << " " << int(c.role);
        EXPECT_EQ(room.meetingRole(), c.localRole);
        EXPECT_EQ(room.permissionByteCount(), c.localCount);
        // With one byte before and one after, the count cannot show a replacement, so the value is
        // checked: 0xC0 in place of 0x01. Rows about others are left out because there the room
        // keeps its own byte, not the one in the message.
        if (c.user == kLocal && c.localCount > 0) {
            EXPECT_EQ(room.permissionBytes()[0], uint8_t(c.bytes[0]));
        }
        // A listed user, local or not, must have the new role in the record too. For 99 there is
        // no record to look at.
        if (const UserRecord* u = room.findUser(c.user)) {
            EXPECT_EQ(u->m_meetingRole, c.role);
        }
    }
}

TEST(RoomApiUsers, OverrideChange)
{
    // An unlisted local id still sets the own override and applies permissions.
    RecordingRoomApi room;
    room.setUsersForTest({ kOther }, MeetingRoleParticipant);
    room.receive(OP_OVERRIDE_PERMISSION_CHANGED, PayloadWriter().u64(kLocal).u8(16).u8(2));
    // The own id gives no onOverridePermissionChanged; applyPermissions takes its place.
    EXPECT_EQ(room.calls, QStringList({ "applyPermissions" }));
    EXPECT_EQ(room.micOverride(), 2);
    room.clearRecords();
    // 14 is the camera. For another user the value goes into the record and up as a callback,
    // while the own camera override stays 0.
    room.receive(OP_OVERRIDE_PERMISSION_CHANGED, PayloadWriter().u64(kOther).u8(14).u8(1));
    EXPECT_EQ(room.calls, QStringList({ "onOverridePermissionChanged 2000 14 1" }));
    EXPECT_EQ(room.findUser(kOther)->m_cameraOverride, 1);
    EXPECT_EQ(room.cameraOverride(), 0);
    // Other ids leave the overrides unchanged.
    room.receive(OP_OVERRIDE_PERMISSION_CHANGED, PayloadWriter().u64(kLocal).u8(15).u8(1));
    EXPECT_EQ(room.micOverride(), 2);
    EXPECT_EQ(room.cameraOverride(), 0);
}

TEST(RoomApiUsers, NamesAwayProfilesAndParticipantPermissions)
{
    RecordingRoomApi room;
    room.setUsersForTest({ kOther }, MeetingRoleParticipant);
    room.receive(OP_USER_NAME_CHANGED, PayloadWriter().u64(kOther).str("Zoë"));
    // Ids that are not listed are treated differently: the name change and the profile for 99 give
    // no callback, but the away state is passed on, its byte 7 turned into 1.
    room.receive(OP_USER_NAME_CHANGED, PayloadWriter().u64(99).str("Nobody"));
    room.receive(OP_USER_AWAY_IN_ROOM, PayloadWriter().u64(99).u8(7));
    // The first text behind the ids is not taken as the display name: the Zoë set before must
    // still be there at the end. Phone and country do go into the record.
    room.receive(OP_GET_USER_PROFILE_RESP,
        PayloadWriter().u64(1).u16(0).u64(5).u64(kOther).str("ignored").str("z@x").str("123").str("Co").str("DE"));
    room.receive(OP_GET_USER_PROFILE_RESP, PayloadWriter().u64(1).u16(0).u64(5).u64(99).str("n").str("q@x"));
    // A count of 2, then both masks and then both values. The callback pairs them up: F0 with 80
    // is 240/128, and 0F with 01 is 15/1.
    room.receive(OP_CHANGE_PARTICIPANT_PERMISSIONS,
        PayloadWriter().guid(Guid()).u64(kOther).u16(0).u8(2).u8(0xF0).u8(0x0F).u8(0x80).u8(0x01));
    EXPECT_EQ(room.calls,
        QStringList(
            { QStringLiteral("onUserNameChanged 2000 Zoë"), "onUserAwayInRoom 99 1", "onGetUserProfileResp 2000 z@x",
                "onChangeParticipantPermissions 2 240/128 15/1", "onParticipantPermissionsChanged" }));
    const UserRecord* u = room.findUser(kOther);
    EXPECT_EQ(u->m_displayName, QStringLiteral("Zoë"));
    EXPECT_EQ(u->m_phone, QStringLiteral("123"));
    EXPECT_EQ(u->m_country, QStringLiteral("DE"));
}

TEST(RoomApiUsers, UserDataClientTypes)
{
    RecordingRoomApi room;
    room.setUsersForTest({ kOther }, MeetingRoleParticipant);
    // No key 1: no callback; every kind's value is skipped correctly before the key 1 of the second user.
    room.receive(OP_ROOM_USER_DATA, PayloadWriter().u32(1).u32(1).u64(kOther).u8(2).u8(2).str("x"));
    EXPECT_TRUE(room.calls.isEmpty());
    // Two counts of 2, then for each user an id and two entries of key, kind and value, with no
    // length to skip by. The reader must know the size of a kind: 8 bytes for 7 and 8, 2 for 6, 4
    // for 1, and a text for 2 in the message before. One wrong size would shift the reading and
    // the last entry's key 1 would be missed.
    room.receive(OP_ROOM_USER_DATA,
        PayloadWriter()
            .u32(2)
            .u32(2)
            .u64(77)
            .u8(9)
            .u8(7)
            .u64(1)
            .u8(4)
            .u8(8)
            .u64(2)
            .u64(kOther)
            .u8(3)
            .u8(6)
            .u16(0xFFFF)
            .u8(1)
            .u8(1)
            .u32(0x112));
    EXPECT_EQ(room.calls, QStringList({ "onRoomUserData" }));
    // 0x112 is cut to its low byte, 0x12. User 77 is not in the list, and its entries are read
    // past without ending the message.
    EXPECT_EQ(room.findUser(kOther)->m_clientType, 0x12);
    room.clearRecords();
    // Ends after its two counts, one of them 0, and gives no callback.
    room.receive(OP_ROOM_USER_DATA, PayloadWriter().u32(0).u32(1));
    EXPECT_TRUE(room.calls.isEmpty());
}

// The server's role and option texts are JSON read with the project's check first: an object that names a
// member twice (on which Qt's parser leaks) gives no details, as a text that is no JSON does.
TEST(RoomApiUsers, InviteDetailsThatRepeatAMemberAreNotRead)
{
    // A row treats both places that hold JSON alike, the role's info and the option's details, so
    // either both are read or both are refused.
    const struct {
        const char* info;
        const char* details;
        bool read;
    } cases[] = {
        { R"({"a":[1]})", R"({"b":{"c":1}})", true },
        { R"({"a":[1],"a":[2]})", R"({"b":{"c":1},"b":{"c":2}})", false },
    };
    for (const auto& c : cases) {
        RecordingRoomApi room;
        testsupport::LogCapture log;
        // The log lines to be counted come through Qt's message output, so the project's handler
        // has to be installed while the message is read. The former one is kept to be put back.
        const QtMessageHandler previous = qInstallMessageHandler(logMessageHandler);
        room.receive(OP_GET_INVITE_ROLES_AND_OPTIONS_RESP,
            inviteAnswer(1).str("r1").str("r2").str("Guest").str("r4").str(c.info).u8(1).u8(7).str("Opt").str(
                c.details));
        // Put back before the checks: a failing ASSERT leaves the function at once and would leave
        // the handler installed for the tests that follow.
        qInstallMessageHandler(previous);
        // Refused JSON costs the details, not the entry: the role and its option stay in the list.
        ASSERT_EQ(room.lastRoles.size(), 1) << c.info;
        ASSERT_EQ(room.lastRoles[0].options.size(), 1) << c.info;
        EXPECT_EQ(room.lastRoles[0].info.isEmpty(), !c.read) << c.info;
        EXPECT_EQ(room.lastRoles[0].options[0].details.isEmpty(), !c.read) << c.details;
        // One line per refused text and none for a good one; the option's line carries its name,
        // Opt.
        EXPECT_EQ(log.count(QStringLiteral("Failed to parse room role information")), c.read ? 0 : 1) << c.info;
        EXPECT_EQ(log.count(QStringLiteral("Failed to parse invitation details for Opt")), c.read ? 0 : 1) << c.details;
    }
}

TEST(RoomApiUsers, InviteRolesAndOptions)
{
    RecordingRoomApi room;
    // The invited user, 99, is the last number before the three texts. The first text shows up in
    // the callback, and the third is handed over as the invitee's name.
    room.receive(OP_GET_INVITE_ROLES_AND_OPTIONS_RESP,
        PayloadWriter().str("sess").u64(1).u16(2).u64(3).u64(99).str("t1").str("t2").str("t3").u8(0).u8(0));
    EXPECT_TRUE(room.called(QStringLiteral("onInviteRolesAndOptions 99 t1 0 0")));
    EXPECT_EQ(room.lastInviteeName, QStringLiteral("t3"));
    EXPECT_TRUE(room.lastRoles.isEmpty());

    room.clearRecords();
    testsupport::LogCapture log;
    const QtMessageHandler previous = qInstallMessageHandler(logMessageHandler);
    // A role is four texts, the info text, an option count and the options, and an option is a
    // type, a name and a details text. The first role's option has broken JSON as its details, and
    // the second role must still be read in full behind it.
    room.receive(OP_GET_INVITE_ROLES_AND_OPTIONS_RESP,
        inviteAnswer(2)
            .str("r1")
            .str("r2")
            .str("Guest")
            .str("r4")
            .str("{\"a\":1}")
            .u8(1)
            .u8(7)
            .str("Opt")
            .str("{broken")
            .str("x")
            .str("y")
            .str("Host")
            .str("z")
            .str("")
            .u8(0));
    qInstallMessageHandler(previous);
    ASSERT_EQ(room.lastRoles.size(), 2);
    EXPECT_EQ(room.lastRoles[0].id, QStringLiteral("r1"));
    EXPECT_EQ(room.lastRoles[0].name, QStringLiteral("r2"));
    EXPECT_EQ(room.lastRoles[0].label, QStringLiteral("Guest"));
    EXPECT_EQ(room.lastRoles[0].inviteText, QStringLiteral("r4"));
    EXPECT_EQ(room.lastRoles[0].info.value(QStringLiteral("a")).toInt(), 1);
    ASSERT_EQ(room.lastRoles[0].options.size(), 1);
    EXPECT_EQ(room.lastRoles[0].options[0].type, 7);
    EXPECT_EQ(room.lastRoles[0].options[0].name, QStringLiteral("Opt"));
    EXPECT_TRUE(room.lastRoles[0].options[0].details.isEmpty()); // parse error: kept, empty
    EXPECT_EQ(room.lastRoles[1].label, QStringLiteral("Host"));
    EXPECT_EQ(log.count(QStringLiteral("Failed to parse invitation details for Opt")), 1) << log.text().toStdString();
    // The second role's info is an empty text, which counts as no information and not as a parse
    // error.
    EXPECT_EQ(log.count(QStringLiteral("Failed to parse room role information")), 0);
}

TEST(RoomApiUsers, HealthReportBytes)
{
    RecordingRoomApi room;
    // The invalid id 0 stands between two good ones, so leaving it out would also shift the last
    // entry. 0xFFFFFFFE is one below the filler value and must pass unchanged.
    const MetricValue entries[3] = { { 1015, 7 }, { 0, 5 }, { 1012, 0xFFFFFFFE } };
    room.sendRoomUserHealth(4, 0x0102030405060708ULL, 3, entries);
    ASSERT_EQ(room.sent.size(), 1u);
    EXPECT_EQ(room.sent[0].opcode, OP_ROOM_USER_HEALTH);
    EXPECT_EQ(room.sent[0].flag, 1);
    EXPECT_EQ(room.sent[0].value, 0);
    // The 1, the 4, the id and the count take 1 + 1 + 8 + 2 = 12 bytes and the three entries 6
    // each, 30 in all. The entry with id 0 keeps its place, its 5 replaced by 0xFFFFFFFF.
    const QByteArray want = PayloadWriter()
                                .u8(1)
                                .u8(4)
                                .u64(0x0102030405060708ULL)
                                .u16(3)
                                .u16(1015)
                                .u32(7)
                                .u16(0)
                                .u32(0xFFFFFFFF)
                                .u16(1012)
                                .u32(0xFFFFFFFE);
    EXPECT_EQ(room.sent[0].payload().toHex(), want.toHex());
}

} // namespace
