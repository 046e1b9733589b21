// Requests that read or change the room's content tree, and the two small results that belong to them.
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "store/recordWire.h"

namespace {

// Content codes of the requests.
constexpr uint16_t kCodeSearchTags = 1;
constexpr uint16_t kCodeDeleteItem = 58;
constexpr uint16_t kCodeDeleteSubItem = 59;
constexpr uint16_t kCodeModifyItem = 61;
constexpr uint16_t kCodeDeleteAllContent = 65;
constexpr uint16_t kCodeModifyItemData = 71;
constexpr uint16_t kCodeModifySubItemData = 72;
constexpr uint16_t kCodeGetRoomTree = 81;
constexpr uint16_t kCodeDeepCopyItem = 84;
constexpr uint16_t kCodeConvertPdfItem = 98;

} // namespace

void RoomApi::writeDeletionProperties(ObjMsg& msg, bool retainRecordings)
{
    msg.writeU32(1);
    msg.writeString(QStringLiteral("RetainRecordings"));
    msg.writeString(retainRecordings ? QStringLiteral("true") : QStringLiteral("false"));
}

bool RoomApi::requestRoomTree(QList<DBItem*>& items)
{
    const int before = items.size();
    m_cache->allItems(items);
    if (items.size() > before)
        return true;
    m_treeRequestTimeUs = uint64_t(currentTimeMicros());
    VLOG << "Request the Content Room Tree.";
    auto* msg = new ObjMsg(OP_CONTENT);
    msg->writeU16(kCodeGetRoomTree);
    sendToServer(msg);
    return false;
}

bool RoomApi::deleteItem(const Guid& itemId, bool retainRecordings)
{
    auto* msg = new ObjMsg(OP_CONTENT);
    msg->writeU16(kCodeDeleteItem);
    msg->writeGuid(itemId);
    writeDeletionProperties(*msg, retainRecordings);
    sendToServer(msg);
    return true;
}

bool RoomApi::deleteSubItem(const Guid& subItemId)
{
    auto* msg = new ObjMsg(OP_CONTENT);
    msg->writeU16(kCodeDeleteSubItem);
    msg->writeGuid(subItemId);
    sendToServer(msg);
    return true;
}

void RoomApi::deleteAllContent(bool retainRecordings)
{
    auto* msg = new ObjMsg(OP_CONTENT);
    msg->writeU16(kCodeDeleteAllContent);
    writeDeletionProperties(*msg, retainRecordings);
    sendRequest(msg);
}

void RoomApi::modifyItem(const DBItem& item)
{
    m_cache->updateItem(&item);
    auto* msg = new ObjMsg(OP_CONTENT);
    msg->writeU16(kCodeModifyItem);
    item.write(*msg);
    sendRequest(msg);
}

void RoomApi::modifyItemData(const Guid& itemId, const DBData& data)
{
    m_cache->updateData(&data);
    auto* msg = new ObjMsg(OP_CONTENT);
    msg->writeU16(kCodeModifyItemData);
    msg->writeGuid(itemId);
    data.write(*msg);
    sendRequest(msg);
}

void RoomApi::modifySubItemData(const Guid& subItemId, const DBData& data)
{
    m_cache->updateData(&data);
    auto* msg = new ObjMsg(OP_CONTENT);
    msg->writeU16(kCodeModifySubItemData);
    msg->writeGuid(subItemId);
    data.write(*msg);
    sendRequest(msg);
}

void RoomApi::deepCopyItem(const DBItem& item, const Guid& targetFolderId, uint16_t value)
{
    auto* msg = new ObjMsg(OP_CONTENT);
    msg->writeU16(kCodeDeepCopyItem);
    msg->writeU16(0);
    msg->writeU64(item.roomID);
    msg->writeGuid(item.itemID);
    msg->writeGuid(targetFolderId);
    msg->writeU16(value);
    sendRequest(msg);
}

void RoomApi::convertPdfItem(const Guid& itemId, uint8_t flag)
{
    if (!itemId.isNotNull())
        return;
    auto* msg = new ObjMsg(OP_CONTENT);
    msg->writeU16(kCodeConvertPdfItem);
    msg->writeGuid(itemId);
    msg->writeU8(flag);
    msg->finalize();
    send(msg, SendFlag::Request, SendStream(m_streamIdCounter));
}

void RoomApi::requestSearchTags(const Guid& itemId)
{
    auto* msg = new ObjMsg(OP_CONTENT);
    msg->writeU16(kCodeSearchTags);
    msg->writeGuid(itemId);
    sendRequest(msg);
}

int RoomApi::nextSortIndex(const Guid& parentId) const
{
    return m_cache->nextSortIndex(parentId);
}

bool RoomApi::isStartupContent(const Guid& itemId) const
{
    return itemId.isNotNull() && m_startupContentId.isNotNull() && itemId == m_startupContentId;
}

void RoomApi::clearCurrentItemIds(const Guid& itemId)
{
    m_busy = false;
    if (m_currentItemId == itemId)
        m_currentItemId = Guid();
    if (m_pendingItemId == itemId)
        m_pendingItemId = Guid();
}

void RoomApi::onModifyDataResult(ObjMsg& m)
{
    auto* data = new DBData();
    if (!RecordWire::whole(data->read(m), m, "data block")) {
        data->release();
        return;
    }
    m_cache->updateData(data);
    onDataModified(data);
    data->release();
}

void RoomApi::onContentCode207(ObjMsg& m)
{
    onContentCode207Received(readGuid(m));
}
