// Every opcode the manager dispatcher lists reaches its handler's callback; and room admission, refusal
// and invitations through the manager.
#include "protocol/mgrApi.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/opcodes.h"
#include "support/recordingMgrApi.h"

#include <gtest/gtest.h>

using mgrtest::Bytes;
using mgrtest::deliver;
using mgrtest::guidOf;

namespace {

struct DispatchCase {
    uint16_t opcode;
    QByteArray payload;
    QString expected; // the first word of a recorded callback, "sent:<opcode>", or empty for no callback
};

// Pairs each listed opcode with a message and the effect it must have. Many rows send no payload
// at all, so their handlers have to report even when every field is missing; the others carry
// fields that their handler needs before it calls back.
QList<DispatchCase> dispatchCases()
{
    const QByteArray none;
    // The smallest admission that is complete, in the field order that the admission helper below
    // also writes. The 32 raw bytes are the room key, which has no length prefix. Each list or
    // byte block is given by a count of 0, so nothing follows the counts.
    const QByteArray emptyRoomEntry = Bytes()
                                          .u64(0)
                                          .u16(0)
                                          .i32(1)
                                          .u64(2)
                                          .u64(0)
                                          .raw(QByteArray(32, '\0'))
                                          .str("")
                                          .u8(0)
                                          .u8(0)
                                          .str("")
                                          .str("")
                                          .str("")
                                          .str("")
                                          .u8(0)
                                          .u8(0)
                                          .u8(0)
                                          .u8(0)
                                          .u16(0)
                                          .str("")
                                          .u8(0)
                                          .u8(0)
                                          .u16(0);
    // The account record: id, eight texts, a value, the permission bytes and the attribute list.
    Bytes ownAccount;
    ownAccount.u64(0).u16(0).u64(42);
    for (int i = 0; i < 8; ++i)
        ownAccount.str("");
    // With both counts at 0, neither permission bytes nor attributes follow.
    ownAccount.u64(0).u8(0).u8(0);
    // Three rows expect a message with opcode 31304 to be sent in place of a callback. The rows
    // with an empty QString demand that no callback comes at all.
    return {
        { OP_KEEPALIVE, none, QString() },
        { OP_APP_PING, Bytes().u64(9), "onAppPing" },
        { OP_AFK_STATUS, none, "onBuddyStatus" },
        { OP_MS_ENTER_ROOM_REFUSED, none, "onEnterRoomRefused" },
        { OP_LOGON_ELSEWHERE, none, "onLogonElsewhere" },
        { OP_RECEIVE_ROOM_INVITE, none, "onReceiveRoomInvite" },
        { OP_PRE_AUTH_RESPONSE, none, "onServerResponse" },
        { OP_RESPONSE, none, "onServerResponse" },
        { OP_HANDSHAKE_RESP, none, "onManagerConnected" },
        { 17097, none, "onClientExtensions" },
        { OP_USER_NOTIFY, none, "onUserNotify" },
        { OP_USER_NOTIFY_STANDARDIZED, none, "onUserNotifyStandardized" },
        { OP_USER_NOTIFICATION_INFO, Bytes().u64(0).u16(0).u16(1).u64(4).u8(1).str("").str("").str("").u16(0),
            "onUserNotify" },
        { OP_ASSIGNABLE_ROOM_ROLES_RESPONSE, none, "onAssignableRoomRoles" },
        { OP_ROOM_USER_ACCESS_LIST_RESPONSE, none, "onRoomUserAccessList" },
        { OP_USER_ROOMS_LIST_CHANGED, none, "sent:31304" },
        { OP_USER_INFO_CHANGED, Bytes().u64(0).u8(5), "onUserInfoChanged" },
        { OP_VAS_XP_STATUS_RESPONSE, none, "onVasResponse" },
        { OP_VAS_XP_DETAILS_RESPONSE, none, "onVasResponse" },
        { OP_VAS_XP_MO_DETAILS_RESPONSE, none, "onVasResponse" },
        { OP_VAS_GET_VAS_HOST, none, "onVasResponse" },
        { OP_VAS_MS_STATUS_RESPONSE, none, "onVasResponse" },
        { OP_VAS_ES_STATUS_RESPONSE, none, "onVasResponse" },
        { OP_PROFILE_IMAGE_RESPONSE, Bytes().u64(0).u16(0).u64(987654).u64(3).u8(1).u8(1).i32(0), "onProfileImage" },
        { OP_GET_PRESENCE_INFO_RESP, none, "onPresenceInfo" },
        { OP_PRESENCE_SEARCH_RESP, none, "onPresenceSearchDone" },
        { OP_GET_HW_INFO, none, "onHwInfoRequest" },
        { OP_SET_HW_INFO_TOKEN, none, QString() },
        { OP_UPGRADE_AVAILABLE, Bytes().u64(0).u8(1).i32(1).str("").str("").u64(2), "onUpgradeAvailable" },
        { OP_UPDATE_AVAILABLE, none, "onUpdateAvailable" },
        { OP_CREATE_ROOM_KEY_RESP, none, "onCreateRoomKeyResp" },
        { OP_LOGON_SUCCESS, none, "onLogonSuccess" },
        { OP_GET_USER_INFO_RESP, ownAccount, "onUserInfo" },
        { OP_GET_ACCOUNT_NAME_RESP, none, "onAccountName" },
        { OP_CREATE_EVENT_RESP, none, "onEventList" },
        { OP_GET_EVENT_LIST_RESP, none, "onEventList" },
        { OP_UPLOAD_CAB_V2, none, "onUploadCab" },
        { OP_GET_ROOM_CAPACITY_RESPONSE, none, "onRoomCapacity" },
        { OP_SIP_UPDATE_BRIDGE_RESP, none, "onSipSettings" },
        { OP_URL_FOR_GUID_ITEM, none, "onUrlForGuid" },
        { OP_URL_FOR_LONG_ITEM, none, "onUrlForLongItem" },
        { OP_FEATURE_DETAILS, Bytes().u64(0).u16(0).u16(0).u64(0).u16(0).str("").str("").u8(1), "onFeatureDetails" },
        { OP_GET_ROOM_KEYS_RESPONSE_V2, none, "onRoomKeys" },
        { 31206, none, "onRoomList" },
        { 31208, none, "sent:31304" },
        { 31213, none, "sent:31304" },
        { OP_ROOM_GROUP_KEYS, none, "onRoomGroupKeys" },
        { OP_PRIVATE_ROOM_RESPONSE, none, "onPrivateRoomResponse" },
        { OP_DEVICE_REGKEY_CREATED, none, "onDeviceRegKeyCreated" },
        { OP_DEVICE_REGKEY_PENDING, none, "onDeviceRegKeyPending" },
        { OP_CLIENT_CONFIG_SETTINGS, none, "onClientConfigSettings" },
        { OP_GET_CLIENT_URLS_RESPONSE, none, "onClientUrls" },
        { 31303, none, "onTextTranslationProvider" },
        { OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, none, "onRoomList" },
        { OP_SIP_GET_SETTINGS_RESP_V2, none, "onSipSettings" },
        { OP_MS_ENTER_ROOM_RESP_V2, emptyRoomEntry, "onEnterRoomResponse" },
        { OP_DECLINE_DRAG_INTO_ROOM, none, "onDeclineDragIntoRoom" },
        { OP_CANCEL_DRAG_INTO_ROOM, none, "onCancelDragIntoRoom" },
        { 31345, none, "onSupportAgentRequest" },
        { 31349, none, "onTranslationError" },
        { OP_GET_TEXT_TRANS_LANGS_RESP, none, QString() },
        { OP_GET_ACCT_LOGON_INFO_RESP, none, "onAcctLogonInfo" },
        { OP_SETUP_PORTAL_LOGON_RESP, none, "onSetupPortalLogon" },
        { OP_AUTHORIZATION_RESP, none, "onAuthorization" },
        { OP_GET_ROOM_INVITE_INFO_RESP, none, "onRoomInviteInfo" },
        { OP_GET_BUDDY_STATUS, Bytes().u64(0).u64(5).u8(1).u8(0).str(""), "onBuddyStatus" },
    };
}

TEST(MgrApiDispatch, EveryListedOpcodeReachesItsCallback)
{
    for (const DispatchCase& c : dispatchCases()) {
        SCOPED_TRACE(c.opcode);
        // A new recorder for each row keeps calls and sent messages of earlier rows out of the
        // checks.
        RecordingMgrApi api;
        deliver(api, c.opcode, c.payload);
        // An opcode that the dispatcher does not know shows up as a sent OP_GET_MISSING_FEATURE,
        // so its absence proves that the opcode is listed.
        EXPECT_FALSE(api.sentOpcodes().contains(OP_GET_MISSING_FEATURE)) << "reported as unknown";
        if (c.expected.startsWith(QLatin1String("sent:"))) {
            // Skips the five characters of "sent:", so "sent:31304" gives 31304. Other messages
            // may be sent as well.
            EXPECT_TRUE(api.sentOpcodes().contains(uint16_t(c.expected.mid(5).toUInt())));
        } else if (!c.expected.isEmpty()) {
            // The row names one callback and leaves room for others. The SIP bridge answer, for
            // example, also calls onResponse22006.
            EXPECT_GE(api.countCalls(c.expected), 1) << api.calls.join(QLatin1Char('|')).toStdString();
        } else {
            // Without this branch, a row that expects silence would pass whatever the handler
            // reports.
            EXPECT_TRUE(api.calls.isEmpty()) << api.calls.join(QLatin1Char('|')).toStdString();
        }
    }
}

// The filler is all ones, so counts and lengths read from it claim the largest values while at
// most 16 bytes are there.
TEST(MgrApiDispatch, ShortAndEmptyMessagesAreSafe)
{
    // Every listed opcode, cut after each byte of a larger payload: no read beyond the end.
    const QByteArray filler = Bytes().u64(0xFFFFFFFFFFFFFFFFULL).u16(0xFFFF).u32(0xFFFFFFFF).u8(0xFF).u8(0xFF);
    // One recorder takes all messages in turn, so handlers also run on the state that earlier
    // broken messages left behind.
    RecordingMgrApi api;
    for (const DispatchCase& c : dispatchCases()) {
        // The bound is inclusive: the 16 filler bytes give 17 messages per opcode, from empty to
        // full.
        for (int cut = 0; cut <= filler.size(); ++cut)
            deliver(api, c.opcode, filler.left(cut));
    }
    EXPECT_FALSE(api.sentOpcodes().contains(OP_GET_MISSING_FEATURE));
}

// ---- Room admission ----

class MgrApiRoomEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Signs on as user 100 with session guidOf(1). Requests built later start with these two
        // values, and a request by key is not sent without a sign-on.
        deliver(api, OP_LOGON_SUCCESS,
            Bytes().guid(api.clientGuid()).u16(0).guid(guidOf(1)).u64(100).str("Ann").str("").u64(0));
        // Forgets what the sign-on recorded, so the tests can index sent messages from 0. The
        // session itself stays.
        api.clear();
    }

    // Builds an admission answer. The tag links it to an earlier request by key, where it is the
    // window id; 0 stands for no such link. The further count is written to the message together
    // with as many proxy entries.
    static QByteArray admission(uint16_t tag, int32_t window, uint64_t roomId, int further)
    {
        Bytes b;
        b.u64(0).u16(tag).i32(window).u64(roomId).u64(55).raw(QByteArray(32, '\x5a')).str("Room A").u8(1).u8(2);
        // The byte block "abc" goes behind its length, unlike the room key above, which is raw and
        // of fixed size.
        b.str("S").str("proxy1.test").str("10.0.0.1").str("session").u8(3).raw("abc");
        b.u8(0); // empty attribute list
        // Values of the first proxy: SSL strategy 4, two ports, then the number 77 and the text
        // that further proxies take over.
        b.u8(4).u8(2).u16(443).u16(5228).u16(77).str("shared");
        b.u8(1); // connection strategy
        // With no further proxies this count is third from the end, before the closing u16.
        // ProxyCountBeyondTheMessageIsCut relies on that position.
        b.u8(uint8_t(further));
        // The first proxy has number 1, so the further ones start at 2. For two of them this gives
        // proxy2 with port 8000 and proxy3 with port 8001.
        for (int i = 0; i < further; ++i)
            b.str(QStringLiteral("proxy%1.test").arg(i + 2)).str("10.0.0.9").u8(5).u8(1).u16(uint16_t(8000 + i));
        b.u16(250);
        return b;
    }
    RecordingMgrApi api;
};

TEST_F(MgrApiRoomEntry, FurtherProxiesInheritTheSharedValues)
{
    // Also stores the key under window 3, from where the answer with tag 3 picks it up.
    api.sendEnterRoomByKey(3, QStringLiteral("KEY3"), guidOf(2), guidOf(3));
    // Stops the test before sent[0] is read from an empty list. The length 77 (0x4d) is the check
    // character, 4 bytes of length, 2 of opcode and 70 of fields: 16 + 8 + 2 + 4 + (4 + 4) + 16 +
    // 16.
    ASSERT_EQ(api.sent.size(), 1);
    // Golden bytes from the request's field list, after the check character: u32 total length 77,
    // u16 opcode 31311; GUID session, u64 user id, u16 window id (the tag), i32 window id, string key,
    // GUID ltoken, GUID rtoken.
    EXPECT_EQ(api.sent[0].bytes.mid(1).toHex(),
        QByteArray("0000004d"
                   "7a4f"
                   "0102030405060708090a0b0c0d0e0f10"
                   "0000000000000064"
                   "0003"
                   "00000003"
                   "00000004"
                   "4b455933"
                   "02030405060708090a0b0c0d0e0f1011"
                   "030405060708090a0b0c0d0e0f101112"));
    // Notes a request time for room 900, which the answer for the same room must report and use
    // up.
    api.addPendingRoomEntry(900, 123456);
    deliver(api, OP_MS_ENTER_ROOM_RESP_V2, admission(3, 3, 900, 2));
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onEnterRoomResponse 3 900") }));
    // The stored key is handed to the callback and removed from the window, so a later answer
    // cannot find it again.
    EXPECT_EQ(api.lastEnteredKey, QStringLiteral("KEY3"));
    EXPECT_FALSE(api.hasKeyForWindow(3));
    EXPECT_EQ(api.lastRequestTime, 123456u);
    EXPECT_FALSE(api.hasPendingRoomEntry(900));
    EXPECT_EQ(api.lastRoomKey, QByteArray(32, '\x5a'));
    // One proxy from the main fields and two further ones.
    ASSERT_EQ(api.lastProxies.size(), 3);
    EXPECT_EQ(api.lastProxies[0].hostName, QStringLiteral("proxy1.test"));
    EXPECT_EQ(api.lastProxies[0].sslStrategy, 4);
    EXPECT_EQ(api.lastProxies[0].ports, QList<uint16_t>({ 443, 5228 }));
    // The further entries carry neither number nor text of their own, so 77 and "shared" must come
    // from the first proxy.
    for (const RoomConnectionInfo& p : api.lastProxies) {
        EXPECT_EQ(p.number, 77);
        EXPECT_EQ(p.text, QStringLiteral("shared"));
    }
    EXPECT_EQ(api.lastProxies[2].hostName, QStringLiteral("proxy3.test"));
    // Ports are not taken over: the third proxy has just its own 8001 and none of the first
    // proxy's ports.
    EXPECT_EQ(api.lastProxies[2].ports, QList<uint16_t>({ 8001 }));
}

// The window in the answer is 4, and a key is stored for it, but the link goes by the tag. With
// tag 0 the key stays stored and the callback gets an empty one.
TEST_F(MgrApiRoomEntry, TagZeroLeavesStoredKeysAndOneProxy)
{
    api.sendEnterRoomByKey(4, QStringLiteral("KEY4"), Guid(), Guid());
    deliver(api, OP_MS_ENTER_ROOM_RESP_V2, admission(0, 4, 901, 0));
    EXPECT_TRUE(api.hasKeyForWindow(4));
    EXPECT_TRUE(api.lastEnteredKey.isEmpty());
    EXPECT_EQ(api.lastProxies.size(), 1);
    // No pending entry was added for room 901, so the request time is 0.
    EXPECT_EQ(api.lastRequestTime, 0u);
}

TEST_F(MgrApiRoomEntry, ProxyCountBeyondTheMessageIsCut)
{
    QByteArray bytes = admission(0, 4, 901, 0);
    // Overwrites the further count, third from the end. Two bytes follow it, so no entry can be
    // read.
    bytes[bytes.size() - 3] = char(200); // claims 200 further proxies, none present
    deliver(api, OP_MS_ENTER_ROOM_RESP_V2, bytes);
    // A proxy count that is too large still admits the user with the proxies found. An option list
    // cut short in the same message drops it instead.
    EXPECT_EQ(api.countCalls(QStringLiteral("onEnterRoomResponse")), 1);
    EXPECT_EQ(api.lastProxies.size(), 1);
}

// The sign-on check comes before the key is stored: a request that is not sent must not leave a
// key behind.
TEST(MgrApiRoomEntryKey, ByKeyBeforeSignOnSendsNothing)
{
    RecordingMgrApi api;
    api.sendEnterRoomByKey(1, QStringLiteral("K"), Guid(), Guid());
    EXPECT_TRUE(api.sent.isEmpty());
    EXPECT_FALSE(api.hasKeyForWindow(1));
}

TEST_F(MgrApiRoomEntry, RefusalTexts)
{
    struct Case {
        QByteArray tail;
        uint16_t code;
        QString text;
        bool flag;
    };
    // Without a text in the message, codes 99 and 4 have fixed texts and the flag comes out true.
    // A text in the message is used as sent, together with the flag byte after it.
    const QList<Case> cases = {
        { QByteArray(), 99, QStringLiteral("No Room Proxy Servers Available"), true },
        { QByteArray(), 4, QStringLiteral("No Room Servers Available"), true },
        { Bytes().str("Room is full").u8(0), 7, QStringLiteral("Room is full"), false },
        { Bytes().str("Closed").u8(1), 7, QStringLiteral("Closed"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The fixture's recorder serves all rows, so it is emptied before each; the comparison of
        // calls is exact.
        api.clear();
        // The tail is appended raw. An empty tail ends the message right after the code.
        deliver(api, OP_MS_ENTER_ROOM_REFUSED, Bytes().u64(0).u64(0).i32(6).u16(c.code).raw(c.tail));
        EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onEnterRoomRefused 6 %1").arg(c.code) }));
        EXPECT_EQ(api.lastText, c.text);
        EXPECT_EQ(api.lastFlag, c.flag);
    }
    // Other codes take a server error text, never an empty one.
    deliver(api, OP_MS_ENTER_ROOM_REFUSED, Bytes().u64(0).u64(0).i32(6).u16(100));
    EXPECT_FALSE(api.lastText.isEmpty());
}

TEST_F(MgrApiRoomEntry, InvitationsAndDragAnswers)
{
    // The recorded number is mapped, not copied: the invite with bytes 77 and 1 is recorded with
    // 0, the one with 3 and 0 with 5. The first invite also ends without the closing text, and is
    // reported all the same.
    deliver(api, OP_RECEIVE_ROOM_INVITE, Bytes().u64(0).u16(0).u64(8).u64(9).u8(77).u8(1).str("Bob"));
    deliver(api, OP_RECEIVE_ROOM_INVITE, Bytes().u64(0).u16(0).u64(8).u64(9).u8(3).u8(0).str("Bob").str("come"));
    EXPECT_EQ(api.calls,
        QStringList({ QStringLiteral("onReceiveRoomInvite 8 0"), QStringLiteral("onReceiveRoomInvite 8 5") }));
    EXPECT_EQ(api.lastText, QStringLiteral("come"));

    api.clear();
    // The messages of each pair differ just in their fourth field, 999 or the signed-on user's id
    // 100. One of each pair must reach its callback and the other must be ignored.
    deliver(api, OP_DECLINE_DRAG_INTO_ROOM, Bytes().guid(Guid()).u64(1).u16(0).u64(999).u64(2).str("no"));
    deliver(api, OP_DECLINE_DRAG_INTO_ROOM, Bytes().guid(Guid()).u64(1).u16(0).u64(100).u64(2).str("no"));
    deliver(api, OP_CANCEL_DRAG_INTO_ROOM, Bytes().guid(Guid()).u64(1).u16(0).u64(999).u64(2));
    deliver(api, OP_CANCEL_DRAG_INTO_ROOM, Bytes().guid(Guid()).u64(1).u16(0).u64(100).u64(2));
    EXPECT_EQ(api.calls,
        QStringList({ QStringLiteral("onDeclineDragIntoRoom 2 1"), QStringLiteral("onCancelDragIntoRoom 2 1") }));
}

TEST_F(MgrApiRoomEntry, EntryRequestsWriteTheirFields)
{
    api.sendEnterBreakoutRoom(3, 4, 5, 6, 2, guidOf(7), guidOf(8));
    api.sendMovedEnterRoom(3, 4, 5, 1, guidOf(7), guidOf(8));
    // Common start of both requests. The u16 is the tag, 0 here, whereas a request by key puts the
    // window id there.
    const QByteArray session = Bytes().guid(guidOf(1)).u64(100).u16(0);
    ASSERT_EQ(api.sent.size(), 2);
    EXPECT_EQ(api.sent[0].opcode, OP_ENTER_ROOM_BREAKOUT_V2);
    // Compared as hex, so a failure shows readable bytes.
    EXPECT_EQ(api.sent[0].payload().toHex(),
        (session + Bytes().i32(3).u64(4).u64(5).u64(6).u8(2).guid(guidOf(7)).guid(guidOf(8)).bytes()).toHex());
    EXPECT_EQ(api.sent[1].payload().toHex(),
        (session + Bytes().i32(3).u64(4).u64(5).u8(1).guid(guidOf(7)).guid(guidOf(8)).bytes()).toHex());
}

} // namespace

namespace {

TEST(MgrApiLists, LookupsOverTheStoredLists)
{
    RecordingMgrApi api;
    // Two groups, "Team" with id 0 and "Other" with id 7, then no rooms and no keys.
    deliver(api, OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE,
        Bytes().u64(0).u16(0).u16(2).u64(0).str("Team").u64(7).str("Other").u16(0).u16(0));
    EXPECT_EQ(api.roomGroupCount(), 2);
    // This lookup finds groups with id 0 by their exact name: "team" fails on its case, and
    // "Other" fails although it is stored, because its id is 7.
    ASSERT_NE(api.findNewRoomGroup(QStringLiteral("Team")), nullptr);
    EXPECT_EQ(api.findNewRoomGroup(QStringLiteral("team")), nullptr);
    EXPECT_EQ(api.findNewRoomGroup(QStringLiteral("Other")), nullptr);
    // Compares addresses: the lookup returns the stored record itself, not a copy.
    EXPECT_EQ(api.findRoomGroup(7), api.roomGroupAt(1));
    // An index equal to the count, or below zero, gives null. For the empty room list, index 0 is
    // already outside.
    EXPECT_EQ(api.roomGroupAt(2), nullptr);
    EXPECT_EQ(api.roomCount(), 0);
    EXPECT_EQ(api.roomAt(-1), nullptr);
    EXPECT_EQ(api.roomAt(0), nullptr);
    EXPECT_EQ(api.findRoom(1), nullptr);
    // The default room-list callback tells that there is no room to enter.
    EXPECT_EQ(api.calls, QStringList({ QStringLiteral("onRoomList"), QStringLiteral("onNoRoomsToEnter") }));
}

} // namespace
