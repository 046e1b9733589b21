/*
 * Runs a table of request calls against a recording RoomApi and pins the bytes each one puts on
 * the wire. A row holds the call, the opcode it must carry and the payload written out by hand in
 * hex. The table edits start with the item id alone, surveys, timers and the yes/no clear start
 * with the session header, and the breakout requests use several layouts of their own. The loop
 * gives each row a fresh recorder with the same user, room and session, so the expected hex can
 * hold those ids as constants.
 */
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "support/qtPrinters.h"
#include "support/recordingRoomApi.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Spaces only group the fields for the reader and are removed before decoding, so "00000002
// ffffffff" gives eight bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Sixteen equal bytes read the same in any byte order, so these ids check where a GUID stands but
// not how its parts are ordered.
Guid guidOf(uint8_t b)
{
    Guid g;
    for (int i = 0; i < 16; ++i)
        g.bytes[i] = b;
    return g;
}

// The session header with a GUID of sixteen bytes 0xaa, own user 1000.
const char* const kHeader = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa 00000000000003e8 0000 ";
// The same id as guidOf(0x11) below, as it appears on the wire.
const char* const kItem = "11111111111111111111111111111111 ";

TEST(RoomApiCollabRequests, GoldenBytes)
{
    const Guid session = guidOf(0xaa);
    const Guid item = guidOf(0x11);
    const struct {
        std::function<void(RoomApi&)> call;
        uint16_t opcode;
        QByteArray payload;
    } cases[] = {
        { [&](RoomApi& a) { a.sendDeleteTableRows(item, {}); }, OP_DELETE_TABLE_ROWS, hex(kItem) + hex("00000000") },
        { [&](RoomApi& a) {
             // Row lists go out as a 32-bit count and then the values. A negative index is kept in
             // two's complement, so -1 becomes ffffffff.
             a.sendDeleteTableRows(item, { 3, -1 });
         },
            OP_DELETE_TABLE_ROWS, hex(kItem) + hex("00000002 00000003 ffffffff") },
        { [&](RoomApi& a) { a.sendDeleteTableColumns(item, { 9 }); }, OP_DELETE_TABLE_COLUMNS,
            hex(kItem) + hex("00000001 00000009") },
        { [&](RoomApi& a) {
             // Three calls share this layout of id, count and values, so only the opcode tells
             // them apart.
             a.sendClearTableCells(item, { 4, 5 });
         },
            OP_CLEAR_TABLE_CELLS, hex(kItem) + hex("00000002 00000004 00000005") },
        { [&](RoomApi& a) { a.sendInsertTableRows(item, -1, 5); }, OP_INSERT_TABLE_ROWS,
            hex(kItem) + hex("ffffffff 00000005") },
        { [&](RoomApi& a) { a.sendClearTable(item); }, OP_CLEAR_TABLE, hex(kItem) },
        { [&](RoomApi& a) { a.sendSurveyData(session, item, "t", 1, QByteArray()); }, OP_SURVEY_DATA,
            hex(kHeader) + hex(kItem) + hex("00000001 74 01 00000000") },
        { [&](RoomApi& a) { a.sendSurveyData(session, item, "", 0, QByteArray("\x01\x02", 2)); }, OP_SURVEY_DATA,
            hex(kHeader) + hex(kItem) + hex("00000000 00 00000002 0102") },
        { [&](RoomApi& a) { a.sendSurveyVote(session, item, 3, 1); }, OP_SURVEY_VOTE,
            hex(kHeader) + hex(kItem) + hex("00000003 01") },
        { [&](RoomApi& a) { a.sendSurveyChangeVote(session, item, 3, 4); }, OP_SURVEY_CHANGE_VOTE,
            hex(kHeader) + hex(kItem) + hex("00000003 00000004") },
        { [&](RoomApi& a) { a.sendYesNoClear(session); }, OP_YES_NO_CLEAR, hex(kHeader) },
        { [&](RoomApi& a) { a.sendTimerStart(session, item, "n", "m", 0xfffffffbu, true, 0); }, OP_TIMER_START,
            hex(kHeader) + hex(kItem) + hex("00000001 6e 00000001 6d fffffffb 01 00") },
        { [&](RoomApi& a) { a.sendTimerData(session, item, "", "m", 5, false, 1); }, OP_TIMER_DATA,
            hex(kHeader) + hex(kItem) + hex("00000000 00000001 6d 00000005 00 01") },
        { [&](RoomApi& a) { a.sendTimerStop(session, item, 1); }, OP_TIMER_STOP,
            hex(kHeader) + hex(kItem) + hex("01") },
        { [&](RoomApi& a) { a.sendOpenProfileItem(session, item, "p", QByteArray("z")); }, OP_OPEN_PROFILE_ITEM,
            hex(kHeader) + hex(kItem) + hex("00000001 70 00000001 7a") },
        // Breakouts: the room id is this room's (77); the second u64 repeats the opcode.
        { [&](RoomApi& a) { a.sendAddBreakoutRoom(9, "B", 1); }, OP_ADD_BREAKOUT_ROOM,
            hex("000000000000004d 0000000000000009 00000000000003e8 00000001 42 01") },
        { [&](RoomApi& a) { a.sendModifyBreakoutRoom(55, "N"); }, OP_MODIFY_BREAKOUT_ROOM,
            hex("000000000000004d 00000000000079d7 00000000000003e8 0000000000000037 00000001 4e") },
        { [&](RoomApi& a) { a.sendModifyBreakoutRoom(56, ""); }, OP_MODIFY_BREAKOUT_ROOM,
            hex("000000000000004d 00000000000079d7 00000000000003e8 0000000000000038 00000000") },
        { [&](RoomApi& a) { a.sendDeleteBreakoutRoom(55); }, OP_DELETE_BREAKOUT_ROOM,
            hex("000000000000004d 00000000000079d8 00000000000003e8 0000000000000037") },
        { [&](RoomApi& a) { a.sendDeleteAllBreakouts(); }, OP_DELETE_ALL_BREAKOUTS,
            hex("000000000000004d 00000000000079e4 00000000000003e8") },
        { [&](RoomApi& a) { a.sendMoveBreakoutRoom(55, 2); }, OP_MOVE_BREAKOUT_ROOM, hex("0000000000000037 0002") },
        { [&](RoomApi& a) { a.sendBreakoutSend(6, 55, "G", 1); }, OP_BREAKOUT_SEND,
            hex(kHeader) + hex("0000000000000006 000000000000004d 0000000000000037 00000001 47 01") },
        { [&](RoomApi& a) { a.sendBreakoutMessage(1, 4, 5, "h"); }, OP_BREAKOUT_MESSAGE,
            hex(kHeader) + hex("01 0000000000000004 0000000000000005 00000001 68") },
        { [&](RoomApi& a) { a.sendBreakoutAutoAssign(); }, OP_BREAKOUT_AUTO_ASSIGN, hex(kHeader) },
        { [&](RoomApi& a) { a.sendBreakoutReconnect(55); }, OP_BREAKOUT_RECONNECT,
            hex("00000000000003e8 0000000000000037") },
        { [&](RoomApi& a) { a.sendMoveUserToRoom(6, 88, "R", 3); }, OP_MOVE_USER_TO_ROOM,
            hex("0000000000000006 000000000000004d 0000000000000058 00000001 52 03") },
    };
    // The row number, counted from 0, is the only label a failure prints; inserting a row shifts
    // those after it.
    int i = 0;
    for (const auto& c : cases) {
        // User 1000 is the 00000000000003e8 in the expected bytes.
        RecordingRoomApi api(1000);
        // Room 77 is 0x4d, the room id that the breakout rows expect although their calls never
        // pass it.
        api.setRoomIdForTest(77);
        // Needed by calls without a session argument, such as sendBreakoutAutoAssign, whose
        // expected header still starts with the 0xaa GUID.
        api.setSessionGuid(session);
        c.call(api);
        // Stops the test here on a wrong count, since the checks below index sent[0].
        ASSERT_EQ(api.sent.size(), 1u) << i;
        EXPECT_EQ(api.sent[0].opcode, c.opcode) << i;
        EXPECT_EQ(api.sent[0].flag, 1) << i;
        // Compared as hex text so that a mismatch prints in the same form as the table.
        EXPECT_EQ(api.sent[0].payload().toHex(), c.payload.toHex()) << i;
        ++i;
    }
}

} // namespace
