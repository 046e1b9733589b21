// File transfers between participants in the loopback room: messages 29 to 34 carry the transfer's sender
// and recipient first, whichever side sends them, and go to the other one of that pair and to nobody
// else; a message from someone outside the pair, or to oneself, goes nowhere. The room settings can carry the largest
// transfer allowed.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"

QList<uint16_t> FakeRoomServer::fileTransferOpcodes()
{
    return { OP_FILETRANSFER_OFFER, OP_FILETRANSFER_ACCEPT, OP_FILETRANSFER_REJECT, OP_FILETRANSFER_BEGIN,
        OP_FILETRANSFER_CANCEL, OP_FILETRANSFER };
}

bool FakeRoomServer::onFileTransferMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    if (!fileTransferOpcodes().contains(msg.opcode()))
        return false;
    // Both sides write the transfer's sender and recipient first: a message goes to the other one of the
    // pair, and only when the link's user is one of them.
    const uint64_t sender = takeU64(msg);
    const uint64_t recipient = takeU64(msg);
    const uint64_t to = userId == sender ? recipient : userId == recipient ? sender : 0;
    m_fileTransferSeen.append({ roomId, userId, to, msg.opcode() });
    if (to == 0 || to == userId)
        return true;
    sendTo(roomId, to,
        new ObjMsg(reinterpret_cast<const uint8_t*>(wholeMessage(msg).constData()), int32_t(wholeMessage(msg).size())));
    return true;
}

void FakeRoomServer::setMaxFileTransferSize(uint64_t roomId, uint64_t bytes)
{
    m_maxFileTransferSizes.insert(roomId, bytes);
    // The settings go out again with the content limit they had (0: none).
    setRoomSettings(roomId, m_contentLimits.value(roomId, 0));
}
