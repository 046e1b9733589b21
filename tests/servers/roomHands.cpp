// The loopback room server's raised hands, applause, away states and yes/no polls: each is passed on
// as it came, to everybody or to the others of the room.
#include "servers/fakeRoomServer.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"

#include <QByteArray>

QList<uint16_t> FakeRoomServer::handsOpcodes()
{
    return { OP_HAND_UP, OP_HAND_DOWN, OP_HAND_DOWN_ALL, OP_APPLAUD, OP_USER_AWAY_IN_ROOM, OP_YES_NO_SHOW, OP_YES_NO,
        OP_YES_NO_CLEAR };
}

bool FakeRoomServer::onHandsMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    bool toSender = false;
    switch (msg.opcode()) {
    case OP_HAND_UP:
    case OP_HAND_DOWN:
    case OP_HAND_DOWN_ALL:
    case OP_USER_AWAY_IN_ROOM:
    case OP_YES_NO:
        toSender = true;
        break;
    case OP_APPLAUD:
    case OP_YES_NO_SHOW:
    case OP_YES_NO_CLEAR:
        break;
    default:
        return false;
    }
    if (!msg.isFinalized())
        msg.finalize();
    const QByteArray bytes(reinterpret_cast<const char*>(msg.buffer()), msg.end());
    for (uint64_t user : usersIn(roomId))
        if (toSender || user != userId)
            sendTo(
                roomId, user, new ObjMsg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size())));
    return true;
}
