#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "support/recordingRoomApi.h"

#include <gtest/gtest.h>

namespace {

PayloadWriter header(uint64_t sender)
{
    PayloadWriter w;
    w.guid(Guid()).u64(sender).u16(0);
    return w;
}

TEST(RoomApiBreakouts, MessagesReachTheirCallbacks)
{
    const struct {
        uint16_t opcode;
        QByteArray payload;
        QStringList calls;
    } cases[] = {
        { OP_BREAKOUT_ROOM_LIST, PayloadWriter().u64(0).u64(0).u16(0),
            { "onBreakoutRoomList 0", "onBreakoutRoomListDone" } },
        { OP_BREAKOUT_ROOM_LIST, PayloadWriter().u64(0).u64(0).u16(2).u64(5).str("A").u16(1).u64(6).str("B").u16(2),
            { "onBreakoutRoomList 2", "onBreakoutRoom 5 A 1", "onBreakoutRoom 6 B 2", "onBreakoutRoomListDone" } },
        // A count beyond the message is cut to what it holds.
        { OP_BREAKOUT_ROOM_LIST, PayloadWriter().u64(0).u64(0).u16(60000).u64(5).str("A").u16(1),
            { "onBreakoutRoomList 1", "onBreakoutRoom 5 A 1", "onBreakoutRoomListDone" } },
        { OP_MODIFY_BREAKOUT_ROOM, PayloadWriter().u64(1).u64(31191).u64(2).u64(5).str("New"),
            { "onModifyBreakoutRoom 5 New" } },
        { OP_DELETE_BREAKOUT_ROOM, PayloadWriter().u64(1).u64(31192).u64(2).u64(5), { "onDeleteBreakoutRoom 5" } },
        { OP_BREAKOUT_SEND, header(9).u64(3).u64(4).u64(5).str("Go").u8(1), { "onBreakoutSend 9 3 4 5 Go 1" } },
        { OP_BREAKOUT_END, header(9).u8(2).u64(4).u64(5), { "onBreakoutEnd 2 4 5" } },
        { OP_BREAKOUT_MESSAGE, header(9).u8(1).u64(4).u64(5).str("hi"), { "onBreakoutMessage 1 4 5 hi" } },
        { OP_BREAKOUT_ALLOW_NAV, header(9).u8(3), { "onBreakoutAllowNav 1" } },
        { OP_BREAKOUT_CLOSED, header(9).u64(5), { "onBreakoutClosed 5 9" } },
        { OP_BREAKOUT_USERS, PayloadWriter().u32(2).u64(5).u32(2).u64(10).u64(11).u64(6).u32(0),
            { "onBreakoutUsers 5 10", "onBreakoutUsers 5 11" } },
        { OP_BREAKOUT_USERS, PayloadWriter().u32(0x80000000), {} },
        // The reconnect swaps the wire order: breakout room first.
        { OP_BREAKOUT_RECONNECT, PayloadWriter().u64(10).u64(5), { "onBreakoutUsers 5 10" } },
        { OP_MOVE_TO_ROOM, header(9).u64(3).str("a").u64(4).u64(5).str("b").u8(1), { "onMoveToRoom 3 a 4 5 b 1" } },
        { OP_SET_ROOM_STATUS_MSG, PayloadWriter().str("Back soon"), { "onSetRoomStatusMsg Back soon" } },
        // The new name is in place before the callback runs.
        { OP_NOTIFY_ROOM_RENAME, PayloadWriter().u64(0).str("Renamed"), { "onNotifyRoomRename Renamed" } },
        { OP_EVENT_INFO, PayloadWriter().u64(1).u64(2).str("t1").u32(3).str("t2").u16(4),
            { "onEventInfo 1 2 t1 3 t2 4 4" } },
        { OP_EVENT_END, PayloadWriter().u64(1).u64(2).u8(1).u32(30), { "onEventEnd 1 2 1 30" } },
        { OP_EVENT_DELETED, PayloadWriter().u64(1).u64(2), { "onEventDeleted 1 2" } },
        { OP_RESPONSE, PayloadWriter().u64(0).u16(0).u16(OP_ENTER_ROOM_V2).u16(1016).u16(7),
            { "onServerResponse 31104 1016 7" } },
        { OP_RESPONSE, PayloadWriter().u64(0).u16(0).u16(OP_ENTER_ROOM_V2).u16(1015).u16(7),
            { "onServerResponse 31104 1015 0" } },
        { OP_EVENTSVR_RESPONSE, PayloadWriter().u64(0).u64(0).u16(5).u16(6), { "onServerResponse 5 6 0" } },
        { OP_USER_NOTIFY, PayloadWriter().u64(0).u64(3).u8(2).str("a").str("b").str("c"),
            { "onUserNotify 3 0 a b c" } },
        { OP_USER_NOTIFY, PayloadWriter().u64(0).u64(3).u8(1).str("a").str("b").str("c"),
            { "onUserNotify 3 1 a b c" } },
        { kOpLaunchForAll, PayloadWriter().guid(Guid()).str("url"), { "onLaunchForAll url" } },
    };
    for (const auto& c : cases) {
        RecordingRoomApi room;
        room.receive(c.opcode, c.payload);
        EXPECT_EQ(room.calls, c.calls) << c.opcode << ": " << room.calls.join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
