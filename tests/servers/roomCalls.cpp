// Two-person calls on the loopback room server: the request (1150), the answer (1151) and the withdrawal
// (1152) go from the sender to the others of the room, as the room passes them between the two users.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"

QList<uint16_t> FakeRoomServer::callOpcodes()
{
    return { OP_VOIP_CONF_REQUEST, OP_VOIP_CONF_RESPONSE, OP_VOIP_CONF_CANCEL };
}

bool FakeRoomServer::onCallMessage(Member& from, ObjMsg& msg)
{
    switch (msg.opcode()) {
    case OP_VOIP_CONF_REQUEST:
    case OP_VOIP_CONF_RESPONSE:
    case OP_VOIP_CONF_CANCEL:
        relayToOthers(from, msg, false);
        return true;
    default:
        return false;
    }
}
