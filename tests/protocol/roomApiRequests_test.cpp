/*
 * Checks the bytes that RoomApi's send methods put on the wire. A table pairs a call with the
 * opcode and payload it must yield; a loop prepares a RecordingRoomApi with local user, room and
 * session, makes the call and compares the one message found in sent. The expected payloads are
 * spelled out field by field, so a change of format has to be made here as well. Smaller tests
 * cover a request that is held back, one that also changes local state, and two receivers.
 */
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "store/permissionIds.h"
#include "support/recordingRoomApi.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <functional>

namespace {

// The id has eight different bytes and the room number four, so a swapped byte order or two
// exchanged fields change the hex text.
constexpr uint64_t kLocal = 0x1122334455667788ULL;
constexpr uint64_t kRoom = 0x0A0B0C0D;

Guid sessionGuid()
{
    Guid g;
    for (int i = 0; i < 16; ++i)
        g.bytes[i] = uint8_t(0xA0 + i);
    return g;
}

// Raw guid, local user and a zero u16. Other rows start with the user id alone or send the guid as
// text; which start a message has is part of its format, so the rows cannot all be moved to this
// helper.
PayloadWriter sessionHeader()
{
    PayloadWriter w;
    w.guid(sessionGuid()).u64(kLocal).u16(0);
    return w;
}

// One row of the table. what names the row in a failure text, call makes the request on a prepared
// room, and opcode and payload are what must come out of it.
struct RequestCase {
    const char* what;
    std::function<void(RoomApi&)> call;
    uint16_t opcode;
    QByteArray payload;
};

// Start, stop and pause of a recording share one opcode, and the leading u32 tells them apart: 1,
// 0 and 2. Start adds a further u16 behind its flag, 0 for an empty description, or 1 followed by
// the word description and its text. Hand up and hand down have equal payloads and differ by
// opcode alone.
TEST(RoomApiRequests, GoldenBytes)
{
    // Four bytes, which is the u32(4) ahead of it in the expected payload. The lambdas capture it
    // by value and so hold it themselves.
    const QByteArray metricBlob("Kind");
    const RequestCase cases[] = {
        { "start recording without description",
            [](RoomApi& r) { r.sendStartRecording(QStringLiteral("Ann"), QStringLiteral("x"), true, QString()); },
            OP_RECORDING, PayloadWriter().u32(1).u64(kLocal).str("Ann").u64(kRoom).str("x").u16(1).u16(0) },
        { "start recording with description",
            [](RoomApi& r) { r.sendStartRecording(QStringLiteral("Ann"), QString(), false, QStringLiteral("Weekly")); },
            OP_RECORDING,
            PayloadWriter()
                .u32(1)
                .u64(kLocal)
                .str("Ann")
                .u64(kRoom)
                .str("")
                .u16(0)
                .u16(1)
                .str("description")
                .str("Weekly") },
        { "stop recording", [](RoomApi& r) { r.sendStopRecording(QStringLiteral("B"), QString(), true); }, OP_RECORDING,
            PayloadWriter().u32(0).u64(kLocal).str("B").u64(kRoom).str("").u16(1) },
        { "pause recording", [](RoomApi& r) { r.sendPauseRecording(QStringLiteral("B"), QString(), false); },
            OP_RECORDING, PayloadWriter().u32(2).u64(kLocal).str("B").u64(kRoom).str("").u16(0) },
        { "recording stopped", [](RoomApi& r) { r.sendRecordingStopped(); }, kOpRecordingStopped,
            PayloadWriter().u64(kLocal).u64(kRoom) },
        { "keep alive", [](RoomApi& r) { r.sendRecKeepAlive(3); }, OP_REC_KEEP_ALIVE,
            PayloadWriter().u16(3).u64(kRoom).u64(kLocal) },
        { "keep alive of a server recording", [](RoomApi& r) { r.sendRecKeepAlive(0); }, OP_REC_KEEP_ALIVE,
            PayloadWriter().u16(0).u64(kRoom).u64(kLocal) },
        { "change role", [](RoomApi& r) { r.sendChangeMeetingRole(42, MeetingRolePromoted); }, OP_CHANGE_MEETING_ROLE,
            sessionHeader().u64(kRoom).u64(42).u8(2) },
        { "remove temporary role", [](RoomApi& r) { r.sendRemoveTempMeetingRole(); }, OP_REMOVE_TEMP_MEETING_ROLE,
            sessionHeader().u64(kRoom).u64(kLocal) },
        { "override", [](RoomApi& r) { r.sendOverridePermission(42, RoomPermission::Microphone, 2); },
            OP_OVERRIDE_PERMISSION, sessionHeader().u64(42).u8(16).u8(2) },
        { "participant permissions",
            [](RoomApi& r) {
                // Mask bytes go out first and value bytes after them, not in pairs: FF 01 0F 00
                // behind the count 2. That count is the length of both arrays, as the pointers
                // carry none.
                const uint8_t mask[2] = { 0xFF, 0x01 };
                const uint8_t values[2] = { 0x0F, 0x00 };
                r.sendChangeParticipantPermissions(2, mask, values);
            },
            OP_CHANGE_PARTICIPANT_PERMISSIONS, sessionHeader().u8(2).u8(0xFF).u8(0x01).u8(0x0F).u8(0x00) },
        { "hand up", [](RoomApi& r) { r.sendHand(true); }, OP_HAND_UP, PayloadWriter().u64(kLocal) },
        { "hand down", [](RoomApi& r) { r.sendHand(false); }, OP_HAND_DOWN, PayloadWriter().u64(kLocal) },
        { "applaud", [](RoomApi& r) { r.sendApplaud(); }, OP_APPLAUD, sessionHeader() },
        { "away", [](RoomApi& r) { r.sendUserAwayInRoom(true); }, OP_USER_AWAY_IN_ROOM,
            PayloadWriter().u64(kLocal).u8(1) },
        { "name", [](RoomApi& r) { r.sendUserNameChanged(QStringLiteral("Zed")); }, OP_USER_NAME_CHANGED,
            PayloadWriter().u64(kLocal).str("Zed") },
        { "exit", [](RoomApi& r) { r.sendRoomExit(4); }, OP_ROOM_EXIT_V2, sessionHeader().u8(4) },
        { "clipboard", [](RoomApi& r) { r.sendLocalClipboard(9, QStringLiteral("c")); }, OP_SEND_LOCAL_CLIPBOARD,
            sessionHeader().u64(9).str("c") },
        { "contacts", [](RoomApi& r) { r.sendGetContacts(QStringLiteral("de")); }, OP_GET_CONTACTS,
            PayloadWriter().str(sessionGuid().toQString()).u64(kLocal).u16(0).u64(kRoom).str("de") },
        { "invite",
            [](RoomApi& r) {
                // The object is sent as indented JSON, with four spaces and a closing newline. An
                // empty object, in the next row, goes out as an empty text and not as a pair of
                // braces.
                QJsonObject o;
                o.insert(QStringLiteral("k"), 1);
                r.sendInviteToRoom(5, QStringLiteral("a"), 2, QStringLiteral("b"), o);
            },
            OP_INVITE_TO_ROOM,
            PayloadWriter()
                .str(sessionGuid().toQString())
                .u64(kLocal)
                .u16(0)
                .u64(kRoom)
                .u64(5)
                .str("a")
                .u8(2)
                .str("b")
                .str("{\n    \"k\": 1\n}\n") },
        { "invite without details",
            [](RoomApi& r) { r.sendInviteToRoom(5, QStringLiteral("a"), 4, QStringLiteral("b"), QJsonObject()); },
            OP_INVITE_TO_ROOM,
            PayloadWriter()
                .str(sessionGuid().toQString())
                .u64(kLocal)
                .u16(0)
                .u64(kRoom)
                .u64(5)
                .str("a")
                .u8(4)
                .str("b")
                .str("") },
        { "metrics",
            [metricBlob](RoomApi& r) {
                // Both lists are written as a u16 count and then their entries: id 1011 and value
                // 250 for the metric; kind 5, length 4 and the bytes for the blob.
                r.sendClientMetrics({ { 1011, 250 } }, { { 5, metricBlob } });
            },
            OP_CLIENT_METRICS, PayloadWriter().u16(1).u16(1011).u32(250).u16(1).u16(5).u32(4).bytes("Kind") },
        { "metrics with an invalid id and an unknown blob kind",
            [metricBlob](RoomApi& r) {
                // Bad entries are blanked, not left out, so both counts stay 1. Metric id 0 has
                // its value 7 replaced by 0xFFFFFFFF, and blob kind 9 becomes kind 0 with length 0
                // and no bytes.
                r.sendClientMetrics({ { 0, 7 } }, { { 9, metricBlob } });
            },
            OP_CLIENT_METRICS, PayloadWriter().u16(1).u16(0).u32(0xFFFFFFFF).u16(1).u16(0).u32(0) },
        { "sip", [](RoomApi& r) { r.sendSipDtmfData(QStringLiteral("12#")); }, OP_SIP_DTMF_DATA,
            PayloadWriter().str("12#") },
    };
    for (const RequestCase& c : cases) {
        RecordingRoomApi room(kLocal);
        room.setRoomIdForTest(kRoom);
        room.setSessionGuid(sessionGuid());
        c.call(room);
        // Stops here if nothing was sent, because the next line takes the first element.
        ASSERT_EQ(room.sent.size(), 1u) << c.what;
        const SentRoomMessage& s = room.sent[0];
        // The requests in the table all take the same route: path Send, flag 1 and value 0. One
        // that takes another route would need these as fields of RequestCase.
        EXPECT_EQ(s.path, SentRoomMessage::Send) << c.what;
        EXPECT_EQ(s.flag, 1) << c.what;
        EXPECT_EQ(s.value, 0) << c.what;
        EXPECT_EQ(s.opcode, c.opcode) << c.what;
        EXPECT_EQ(s.payload().toHex().toStdString(), c.payload.toHex().toStdString()) << c.what;
    }
}

TEST(RoomApiRequests, NothingSentWithoutContent)
{
    RecordingRoomApi room;
    // The metric list decides: when it is empty nothing is sent, even though there is a blob of
    // the valid kind 5.
    room.sendClientMetrics({}, { { 5, QByteArray("x") } });
    EXPECT_TRUE(room.sent.empty());
}

TEST(RoomApiRequests, StartupContentIsRemembered)
{
    RecordingRoomApi room;
    Guid id;
    id.bytes[0] = 7;
    // The id is kept locally at once, without waiting for an answer, and the message is just its
    // 16 bytes with no header.
    room.sendSetStartupContentId(id);
    EXPECT_EQ(room.startupContentId(), id);
    ASSERT_EQ(room.sent.size(), 1u);
    // The length is given because a guid may contain zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(room.sent[0].payload(), QByteArray(reinterpret_cast<const char*>(id.bytes), 16));
}

// 0x100000000 needs 33 bits, so it would arrive as 0 if the field were cut to 32. The u64 ahead of
// it is not passed on, nor are the contact answer's fields before its last text.
TEST(RoomApiRequests, SmallReceivers)
{
    RecordingRoomApi room;
    room.receive(kOpMessage32018, PayloadWriter().u64(1).u64(0x100000000ULL).u16(65535));
    room.receive(OP_GET_CONTACTS_RESP, PayloadWriter().str("x").u64(1).u16(2).u64(3).str("[1,2]"));
    EXPECT_EQ(room.calls, QStringList({ "onMessage32018 4294967296 65535", "onContacts [1,2]" }));
}

} // namespace
