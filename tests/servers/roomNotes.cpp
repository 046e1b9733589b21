// The loopback room server's shared notes: the editor's cursor, document and selection and the notice of
// who holds the editing go to the others in the room, never back to the sender. A document replaces the
// stored data of the item whose data id it names, so that a later entrant loads the latest text.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"
#include "store/contentTypes.h"

QList<uint16_t> FakeRoomServer::notesOpcodes()
{
    return { OP_TEXT_CURSOR_POS, OP_TEXT_NOTES, OP_TEXT_SELECTED, OP_TAKE_NOTES_EDIT };
}

bool FakeRoomServer::onNotesMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    const uint16_t opcode = msg.opcode();
    if (!notesOpcodes().contains(opcode))
        return false;
    const QByteArray bytes = wholeMessage(msg);
    if (opcode == OP_TEXT_NOTES) {
        Guid dataId;
        msg.readGuid(dataId);
        uint32_t position = 0;
        uint32_t length = 0;
        msg.readU32(position);
        msg.readU32(length);
        QByteArray payload(int(qMin<uint32_t>(length, uint32_t(bytes.size()))), '\0');
        if (!payload.isEmpty() && !msg.readBytes(payload.data(), payload.size()))
            return true;
        ContentStore& store = m_content[roomId];
        const QByteArray key(reinterpret_cast<const char*>(dataId.bytes), 16);
        store.data.insert(key, DBData(dataId, DataTypeNotes, payload.constData(), int32_t(payload.size())));
    }
    sendToAll(roomId, bytes, userId);
    return true;
}
