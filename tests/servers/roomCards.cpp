// The loopback room server's business cards: a card put on the stage, its edits and its closing go to
// the others in the room, never back to the sender.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"

QList<uint16_t> FakeRoomServer::cardOpcodes()
{
    return { OP_OPEN_PROFILE_ITEM, OP_MODIFY_PROFILE_ITEM, OP_CLOSE_PROFILE_ITEM };
}

bool FakeRoomServer::onCardMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    if (!cardOpcodes().contains(msg.opcode()))
        return false;
    m_cardOpcodes.append(msg.opcode());
    sendToAll(roomId, wholeMessage(msg), userId);
    return true;
}
