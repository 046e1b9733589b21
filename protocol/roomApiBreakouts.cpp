// Messages that organise the meeting: breakout rooms, moves, the room's status and name, its meeting
// event, the server's answers, user notices and "launch for all".
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"

namespace {

constexpr int64_t kBreakoutEntryMinBytes = 8 + 4 + 2;
constexpr int64_t kBreakoutUsersMinBytes = 8 + 4;
constexpr int64_t kUserIdBytes = 8;
// The one server answer that carries an extra value.
constexpr uint16_t kExtraValueCode = 1016;

} // namespace

void RoomApi::rcv_OP_BREAKOUT_ROOM_LIST(ObjMsg& m)
{
    readU64(m);
    readU64(m);
    const uint16_t declared = readU16(m);
    VLOG << "Breakout rooms cnt = " << int(declared);
    const uint32_t n = boundedCount(m, declared, kBreakoutEntryMinBytes, "breakout room");
    onBreakoutRoomList(int(n));
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t id = readU64(m);
        const QString name = m.readString();
        onBreakoutRoom(id, name, readU16(m));
    }
    onBreakoutRoomListDone();
}

void RoomApi::rcv_OP_BREAKOUT_USERS(ObjMsg& m)
{
    const int32_t declared = int32_t(readU32(m));
    if (declared <= 0)
        return;
    const uint32_t n = boundedCount(m, uint32_t(declared), kBreakoutUsersMinBytes, "breakout");
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t breakoutId = readU64(m);
        const int32_t users = int32_t(readU32(m));
        if (users <= 0)
            continue;
        const uint32_t count = boundedCount(m, uint32_t(users), kUserIdBytes, "breakout user");
        for (uint32_t j = 0; j < count; ++j)
            onBreakoutUsers(breakoutId, readU64(m));
    }
}

void RoomApi::dispatchNotices(ObjMsg& m)
{
    const auto skipSessionHeader = [&m]() -> uint64_t {
        readGuid(m);
        const uint64_t sender = readU64(m);
        readU16(m);
        return sender;
    };
    switch (m.opcode()) {
    case OP_BREAKOUT_ROOM_LIST:
        rcv_OP_BREAKOUT_ROOM_LIST(m);
        break;
    case OP_MODIFY_BREAKOUT_ROOM: {
        readU64(m);
        readU64(m);
        readU64(m);
        const uint64_t id = readU64(m);
        onModifyBreakoutRoom(id, m.readString());
        break;
    }
    case OP_DELETE_BREAKOUT_ROOM: {
        readU64(m);
        readU64(m);
        readU64(m);
        onDeleteBreakoutRoom(readU64(m));
        break;
    }
    case OP_BREAKOUT_SEND: {
        const uint64_t sender = skipSessionHeader();
        const uint64_t userId = readU64(m);
        const uint64_t roomId = readU64(m);
        const uint64_t breakoutId = readU64(m);
        const QString name = m.readString();
        onBreakoutSend(sender, userId, roomId, breakoutId, name, readU8(m));
        break;
    }
    case OP_BREAKOUT_END: {
        skipSessionHeader();
        const uint8_t scope = readU8(m);
        const uint64_t first = readU64(m);
        onBreakoutEnd(scope, first, readU64(m));
        break;
    }
    case OP_BREAKOUT_MESSAGE: {
        skipSessionHeader();
        const uint8_t scope = readU8(m);
        const uint64_t first = readU64(m);
        const uint64_t second = readU64(m);
        onBreakoutMessage(scope, first, second, m.readString());
        break;
    }
    case OP_BREAKOUT_ALLOW_NAV:
        skipSessionHeader();
        onBreakoutAllowNav(readU8(m) != 0);
        break;
    case OP_BREAKOUT_CLOSED: {
        const uint64_t sender = skipSessionHeader();
        onBreakoutClosed(readU64(m), sender);
        break;
    }
    case OP_BREAKOUT_USERS:
        rcv_OP_BREAKOUT_USERS(m);
        break;
    case OP_BREAKOUT_RECONNECT: {
        const uint64_t userId = readU64(m);
        onBreakoutUsers(readU64(m), userId);
        break;
    }
    case OP_MOVE_TO_ROOM: {
        skipSessionHeader();
        const uint64_t userId = readU64(m);
        const QString text1 = m.readString();
        const uint64_t first = readU64(m);
        const uint64_t second = readU64(m);
        const QString text2 = m.readString();
        onMoveToRoom(userId, text1, first, second, text2, readU8(m));
        break;
    }
    case OP_SET_ROOM_STATUS_MSG:
        onSetRoomStatusMsg(m.readString());
        break;
    case OP_NOTIFY_ROOM_RENAME:
        readU64(m);
        m_roomName = m.readString();
        onNotifyRoomRename();
        break;
    case OP_EVENT_INFO: {
        const uint64_t first = readU64(m);
        const uint64_t second = readU64(m);
        const QString text1 = m.readString();
        const uint32_t value = readU32(m);
        const QString text2 = m.readString();
        m_eventInfoValue = readU16(m);
        onEventInfo(first, second, text1, value, text2, m_eventInfoValue);
        break;
    }
    case OP_EVENT_END: {
        const uint64_t first = readU64(m);
        const uint64_t second = readU64(m);
        const uint8_t flag = readU8(m);
        onEventEnd(first, second, flag, readU32(m));
        break;
    }
    case OP_EVENT_DELETED: {
        const uint64_t first = readU64(m);
        onEventDeleted(first, readU64(m));
        break;
    }
    case OP_RESPONSE: {
        readU64(m);
        readU16(m);
        const uint16_t command = readU16(m);
        const uint16_t code = readU16(m);
        const uint16_t extra = command == OP_ENTER_ROOM_V2 && code == kExtraValueCode ? readU16(m) : 0;
        onServerResponse(command, code, extra);
        break;
    }
    case OP_EVENTSVR_RESPONSE: {
        readU64(m);
        readU64(m);
        const uint16_t command = readU16(m);
        onServerResponse(command, readU16(m), 0);
        break;
    }
    case OP_USER_NOTIFY: {
        readU64(m);
        const uint64_t userId = readU64(m);
        const bool kindOne = readU8(m) == 1;
        const QString t1 = m.readString();
        const QString t2 = m.readString();
        onUserNotify(userId, kindOne, t1, t2, m.readString());
        break;
    }
    case kOpLaunchForAll: {
        VLOG << "rcv_OP_LAUNCH_FOR_ALL";
        const Guid id = readGuid(m);
        onLaunchForAll(id, m.readString());
        break;
    }
    default:
        break;
    }
}
