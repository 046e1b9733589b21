// The loopback room server's stand-in for the room's SIP gateway: it records every call request and
// every touch-tone message per user, answers a call as the test asks, and ends the room's call on a
// member's hang-up while one is up. Its messages leave in the order it made them, also when a hang-up
// comes in while the answer to the call is being sent.
#include "servers/fakeRoomServer.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"

QList<uint16_t> FakeRoomServer::sipOpcodes()
{
    return { OP_SIP_MAKE_CALL, OP_SIP_DTMF_DATA, OP_SIP_HANG_UP };
}

void FakeRoomServer::setSipMode(SipMode mode, int32_t err1, uint32_t err2)
{
    m_sipMode = mode;
    m_sipErr1 = err1;
    m_sipErr2 = err2;
}

bool FakeRoomServer::onSipMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    switch (msg.opcode()) {
    case OP_SIP_MAKE_CALL: {
        SipCallRequest request { roomId, userId, {} };
        for (int i = 0; i < 5; ++i)
            request.fields << msg.readString();
        m_sipCalls << request;
        if (m_sipMode == SipMode::Refuse) {
            sendSipCallError(roomId, userId, m_sipErr1, m_sipErr2);
            break;
        }
        m_sipCallsUp.insert(roomId);
        if (m_sipMode == SipMode::Answer) {
            queueInOrder(roomId, userId, new ObjMsg(OP_SIP_ANSWERED));
            for (uint64_t user : usersIn(roomId))
                queueInOrder(roomId, user, new ObjMsg(OP_SIP_CALL_ACTIVE));
            flushInOrder();
        }
        break;
    }
    case OP_SIP_DTMF_DATA:
        m_sipKeys << SipKeys { roomId, userId, msg.readString() };
        break;
    case OP_SIP_HANG_UP:
        m_sipHangUps[roomId] << userId;
        if (m_sipCallsUp.contains(roomId))
            endSipCall(roomId);
        break;
    default:
        return false;
    }
    return true;
}

void FakeRoomServer::sendSipAnswered(uint64_t roomId, uint64_t userId)
{
    queueInOrder(roomId, userId, new ObjMsg(OP_SIP_ANSWERED));
    flushInOrder();
}

void FakeRoomServer::sendSipCallError(uint64_t roomId, uint64_t userId, int32_t err1, uint32_t err2)
{
    auto* error = new ObjMsg(OP_SIP_CALL_ERROR);
    error->writeInt32(err1);
    error->writeU32(err2);
    queueInOrder(roomId, userId, error);
    flushInOrder();
}

void FakeRoomServer::endSipCall(uint64_t roomId)
{
    m_sipCallsUp.remove(roomId);
    for (uint64_t user : usersIn(roomId))
        queueInOrder(roomId, user, new ObjMsg(OP_SIP_CALL_DONE));
    flushInOrder();
}
