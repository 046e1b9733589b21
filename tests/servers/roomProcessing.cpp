// The loopback room's processing marks: a PDF conversion gives its item a processing-status sub-item
// (state 1), which the test then changes or ends for everybody in the room.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"

namespace {

// The mark lives in the room's stored content as a sub-item of type 17, and processingSubItem is
// the one lookup that the other methods start from. Each change is made to the stored copy and
// then broadcast as an OP_CONTENT message whose first 16 bits tell an added, modified or deleted
// sub-item. startProcessing has to come first: while an item has no mark, the other calls return
// false and send nothing.
constexpr uint16_t kProcessingStatusType = 17;
constexpr uint16_t kAddSubItemResult = 105;
constexpr uint16_t kDelSubItemResult = 108;
constexpr uint16_t kModifySubItemResult = 111;
constexpr uint8_t kConverting = 1;

} // namespace

// The pointer leads into the room's own list, so writing through it changes the stored mark. Use
// it before the list is added to or removed from.
DBSubItem* FakeRoomServer::processingSubItem(uint64_t roomId, const Guid& itemId)
{
    for (DBSubItem& sub : m_content[roomId].subItems)
        if (sub.itemID == itemId && sub.type == kProcessingStatusType)
            return &sub;
    return nullptr;
}

void FakeRoomServer::startProcessing(uint64_t roomId, const Guid& itemId)
{
    // An item holds at most one mark; a second start leaves the present state alone and sends
    // nothing.
    if (processingSubItem(roomId, itemId))
        return;
    const uint8_t state = kConverting;
    DBSubItem sub(Guid::generate(), itemId, roomId, kProcessingStatusType, &state, 1);
    m_content[roomId].subItems.append(sub);
    ObjMsg out(OP_CONTENT);
    out.writeU16(kAddSubItemResult);
    sub.write(out);
    sendContentToRoom(roomId, out, 0);
}

bool FakeRoomServer::setProcessingPayload(uint64_t roomId, const Guid& itemId, const QByteArray& payload)
{
    DBSubItem* sub = processingSubItem(roomId, itemId);
    if (!sub)
        return false;
    sub->setBlob(payload.constData(), int32_t(payload.size()));
    ObjMsg out(OP_CONTENT);
    out.writeU16(kModifySubItemResult);
    sub->write(out);
    sendContentToRoom(roomId, out, 0);
    return true;
}

bool FakeRoomServer::setProcessingState(uint64_t roomId, const Guid& itemId, uint8_t state)
{
    return setProcessingPayload(roomId, itemId, QByteArray(1, char(state)));
}

bool FakeRoomServer::endProcessing(uint64_t roomId, const Guid& itemId)
{
    DBSubItem* sub = processingSubItem(roomId, itemId);
    if (!sub)
        return false;
    // The id is copied out because sub points into the list that the loop below shortens.
    const Guid id = sub->subitemID;
    QList<DBSubItem>& subs = m_content[roomId].subItems;
    // Removal steps i back so the entry that moves into the gap is checked too: after removing
    // index 2, i is 1 and ++i returns it to 2.
    for (int i = 0; i < subs.size(); ++i)
        if (subs.at(i).subitemID == id)
            subs.removeAt(i--);
    ObjMsg out(OP_CONTENT);
    out.writeU16(kDelSubItemResult);
    out.writeGuid(id);
    sendContentToRoom(roomId, out, 0);
    return true;
}
