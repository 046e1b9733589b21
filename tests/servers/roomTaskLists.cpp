// The loopback room server's task lists: a participant's step choice (the 16 bytes of a step id) goes to
// the others in the room, never back to the sender. The steps themselves are sub-items of the content
// store.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"
#include "store/dbItem.h"

namespace {

constexpr uint16_t kModifySubItemData = 72;
constexpr uint16_t kModifySubItemDataResult = 122;

} // namespace

bool FakeRoomServer::onTaskListMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    if (msg.opcode() != kOpTaskListSync)
        return false;
    const QByteArray bytes = wholeMessage(msg);
    m_taskListSyncs.append({ userId, bytes.mid(7, 16) });
    sendToAll(roomId, bytes, userId);
    return true;
}

bool FakeRoomServer::onTaskListContent(uint64_t roomId, uint64_t userId, uint16_t code, ObjMsg& msg)
{
    if (code != kModifySubItemData)
        return false;
    Guid subItemId;
    DBData data;
    if (!msg.readGuid(subItemId) || !data.read(msg))
        return true;
    ContentStore& store = m_content[roomId];
    store.data.insert(QByteArray(reinterpret_cast<const char*>(data.dataID.bytes), 16), data);
    auto* out = new ObjMsg(OP_CONTENT);
    out->writeU16(kModifySubItemDataResult);
    data.write(*out);
    sendContentToRoom(roomId, *out, userId);
    out->release();
    return true;
}
