// The room's content tree: the content results, the requests that add items and sub-items, data
// fetched once per block, the item shown on the stage, today's folder, annotations and bookmarks.
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/dataResultLimit.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/stream.h"
#include "store/annotation.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/recordWire.h"

#include <QDate>

static_assert(kMaxFetchableDataBytes + kDataResultOverheadBytes <= int64_t(kMaxStreamMessageBytes),
    "every block the client lets in must fit one data result the room link reassembles");

namespace {

// Codes from 101 up appear in this code only as incoming cases of rcv_ContentCode. Three lower
// ones are handled there too: 65 and 97, which are never sent from here, and 92, which travels
// both ways. A new code therefore needs a constant here and a case there, plus a row in kCodeNames
// if the log is to name it.
constexpr uint16_t kCodeSetSearchTags = 2;
constexpr uint16_t kCodeGetData = 54;
constexpr uint16_t kCodeAddItem = 55;
constexpr uint16_t kCodeDelItemSubItems = 60;
constexpr uint16_t kCodeDelAllContent = 65;
constexpr uint16_t kCodeGetThumbNail = 68;
constexpr uint16_t kCodeAddSubItem = 86;
constexpr uint16_t kCodeModifySubItem = 92;
constexpr uint16_t kCodeAddItemAndData = 95;
constexpr uint16_t kCodeAddSubItemAndData = 96;
constexpr uint16_t kCodeModifyItemList = 97;
constexpr uint16_t kCodeGetItemResult = 101;
constexpr uint16_t kCodeGetDataResult = 103;
constexpr uint16_t kCodeAddItemResult = 104;
constexpr uint16_t kCodeAddSubItemResult = 105;
constexpr uint16_t kCodeDelItemResult = 107;
constexpr uint16_t kCodeDelSubItemResult = 108;
constexpr uint16_t kCodeDelItemSubItemsResult = 109;
constexpr uint16_t kCodeModifyItemResult = 110;
constexpr uint16_t kCodeModifySubItemResult = 111;
constexpr uint16_t kCodeModifyDataResult = 112;
constexpr uint16_t kCodeGetThumbNailResult = 113;
constexpr uint16_t kCodeModifyItemDataResult = 121;
constexpr uint16_t kCodeModifySubItemDataResult = 122;
constexpr uint16_t kCodeGetRoomTreeResult = 131;
constexpr uint16_t kCodeGetSubItemsResult = 133;
constexpr uint16_t kCodeSearchTagsResult = 135;
constexpr uint16_t kCode207 = 207;

// A sub-item modification goes out at least this long, header included.
constexpr int32_t kModifySubItemMinBytes = 1300;
// A download slower than this is logged at info level.
constexpr int64_t kSlowDownloadMs = 30000;
// Smallest wire sizes, for bounding counts against the bytes left.
constexpr int64_t kGuidBytes = 16;
constexpr int64_t kStringMinBytes = 4;

// Null means the real clock. A test can replace it to control the measured download times and the
// logged tree load time; the tree time stamps compared in getTodaysContentFolder do not go through
// it.
int64_t (*g_contentClock)() = nullptr;

int64_t contentNowMs()
{
    return g_contentClock ? g_contentClock() : currentTimeMillis();
}

struct CodeName {
    uint16_t code;
    const char* name;
};

// Used for log text only, through a linear search, so the order of rows carries no meaning. A code
// without a row, such as 135 or 207, is still handled normally and is merely logged as
// "unrecognized".
const CodeName kCodeNames[] = {
    { 51, "SQL_getRoomTree10_0" },
    { 52, "SQL_getItem" },
    { 53, "SQL_getSubItems10_0" },
    { 54, "SQL_getData" },
    { 55, "SQL_addItem" },
    { 56, "SQL_addSubItem10_0" },
    { 58, "SQL_delItem" },
    { 59, "SQL_delSubItem" },
    { 60, "SQL_delItemSubItems" },
    { 61, "SQL_modifyItem" },
    { 62, "SQL_modify10_0SubItem" },
    { 63, "SQL_modifyData" },
    { 64, "SQL_copyItem10_0" },
    { 65, "SQL_delAllContent" },
    { 66, "SQL_delItemList" },
    { 67, "SQL_modifyItemList10_0" },
    { 68, "SQL_getThumbNail" },
    { 71, "SQL_modifyItemData" },
    { 72, "SQL_modifySubItemData" },
    { 73, "SQL_copyItem" },
    { 74, "SQL_copySubItem" },
    { 75, "SQL_addItemAndData10_0" },
    { 76, "SQL_addSubItemAndData10_0" },
    { 81, "SQL_getRoomTree" },
    { 83, "SQL_getSubItems" },
    { 84, "SQL_deepCopyItem" },
    { 86, "SQL_addSubItem" },
    { 87, "SQL_delItemAndChildren" },
    { 92, "SQL_modifySubItem" },
    { 95, "SQL_addItemAndData" },
    { 96, "SQL_addSubItemAndData" },
    { 97, "SQL_modifyItemList" },
    { 98, "SQL_convertPdfItem" },
    { 100, "SQL_getRoomTree10_0_Result" },
    { 101, "SQL_getItem_Result" },
    { 102, "SQL_getSubItems10_0_Result" },
    { 103, "SQL_getData_Result" },
    { 104, "SQL_addItem_Result" },
    { 105, "SQL_addSubItem_Result" },
    { 107, "SQL_delItem_Result" },
    { 108, "SQL_delSubItem_Result" },
    { 109, "SQL_delItemSubItems_Result" },
    { 110, "SQL_modifyItem_Result" },
    { 111, "SQL_modifySubItem_Result" },
    { 112, "SQL_modifyData_Result" },
    { 113, "SQL_getThumbNail_Result" },
    { 115, "SQL_delAllContent_Result" },
    { 116, "SQL_delItemList_Result" },
    { 121, "SQL_modifyItemData_Result" },
    { 122, "SQL_modifySubItemData_Result" },
    { 125, "SQL_addItemAndData_Result" },
    { 126, "SQL_addSubItemAndData_Result" },
    { 131, "SQL_getRoomTree_Result" },
    { 133, "SQL_getSubItems_Result" },
    { 200, "SQL_contentAdded_Result" },
    { 201, "SQL_itemDeleted_Result" },
    { 202, "SQL_subItemDeleted_Result" },
    { 203, "SQL_itemModified_Result" },
    { 204, "SQL_subItemAdded_Result" },
};

// The 16-bit code must be the first field after the opcode, just as onContent reads it first from
// incoming messages. The caller appends its fields, passes the message to one of the send calls
// and does not touch it afterwards.
ObjMsg* contentMessage(uint16_t code)
{
    auto* msg = new ObjMsg(OP_CONTENT);
    msg->writeU16(code);
    return msg;
}

// A 16-bit count followed by the ids, the same layout rcv_Bookmarks reads.
void writeGuidList(ObjMsg& msg, const QList<Guid>& ids)
{
    msg.writeU16(ids.size());
    for (const Guid& id : ids)
        msg.writeGuid(id);
}

} // namespace

// Passing null restores the real clock.
void RoomApi::setContentClockForTest(int64_t (*clock)())
{
    g_contentClock = clock;
}

QString RoomApi::sqlCommandName(uint16_t code)
{
    for (const CodeName& c : kCodeNames) {
        if (c.code == code)
            return QString::fromLatin1(c.name);
    }
    return QStringLiteral("unrecognized");
}

// The one measure of what an item adds to m_contentTotal. Using it for both subtracting and adding
// keeps the total balanced. An item with 1000 bytes of data and 200 of sub-items counts as 1200,
// but a whiteboard with the same figures counts as 1000. Both sizes are widened before the sum so
// that two large values cannot overflow.
int64_t RoomApi::contentSizeOf(const DBItem& item)
{
    if (item.type == ItemTypeWhiteboard)
        return item.dataSize;
    return int64_t(item.dataSize) + int64_t(item.subitemsSize);
}

// ---- Content total ----

void RoomApi::addContentSize(int64_t size)
{
    // The total is unsigned, so a negative size is turned into a subtraction instead of being cast
    // to a huge number: adding -50 takes 50 away, and adding 0 changes nothing.
    if (size > 0)
        m_contentTotal += uint64_t(size);
    else
        subtractContentSize(-size);
}

void RoomApi::subtractContentSize(int64_t size)
{
    if (size <= 0)
        return;
    // Stops at zero instead of wrapping round: taking 500 from a total of 300 leaves 0.
    m_contentTotal = uint64_t(size) >= m_contentTotal ? 0 : m_contentTotal - uint64_t(size);
}

// Reads the size from the cache, so it must run before the cached item is replaced or removed;
// afterwards the old size is lost and the total drifts. An item that is not cached changes
// nothing.
void RoomApi::subtractCachedSize(const Guid& itemId)
{
    DBItem cached;
    cached.itemID = itemId;
    if (m_cache->getItem(&cached))
        subtractContentSize(contentSizeOf(cached));
}

// The counterpart of subtractCachedSize: it has an effect only once the cache holds the item.
void RoomApi::addToContentTotal(const Guid& itemId)
{
    DBItem cached;
    cached.itemID = itemId;
    if (m_cache->getItem(&cached))
        addContentSize(contentSizeOf(cached));
}

void RoomApi::subtractFromContentTotal(const Guid& itemId)
{
    subtractCachedSize(itemId);
}

// The size has to come out first, because it is looked up in the entry that the second step
// removes.
void RoomApi::forgetItem(const Guid& itemId)
{
    subtractCachedSize(itemId);
    m_cache->removeItem(itemId, true);
}

// ---- Adding items and sub-items ----

void RoomApi::addItem(DBItem* item)
{
    if (!item)
        return;
    if (item->name.isEmpty())
        item->name = QStringLiteral("item");
    // Takes out whatever an earlier copy with the same id contributed, so adding an item twice
    // counts it once. With a cached copy of 400 bytes and a new one of 500, the total grows by
    // 100.
    subtractCachedSize(item->itemID);
    m_cache->putItem(item, false);
    addContentSize(contentSizeOf(*item));
    // rcv_SubItemsResult enters an id in this same list when the item's sub-items arrive. An item
    // created here goes in at once, and the check keeps each id unique.
    if (!m_itemsWithSubItems.contains(item->itemID))
        m_itemsWithSubItems.append(item->itemID);
    ObjMsg* msg = contentMessage(kCodeAddItem);
    item->write(*msg);
    sendRequest(msg);
    // Listeners hear of the item right away, without waiting for the server's result.
    onAddContentItem(*item);
    onContentTreeChanged();
}

void RoomApi::addItemAndData(DBItem* item, DBData* data)
{
    if (!item || !data)
        return;
    if (item->name.isEmpty())
        item->name = QStringLiteral("item");
    // Both checks come before the message, the cache and the total are touched, so a rejected pair
    // leaves no trace beyond the log line and a possible default name.
    if (item->dataID != data->dataID) {
        VLOG << "Item and Data don't match " << item->name << ".dataID=" << item->dataID.toQString()
             << " but Data.dataID=" << data->dataID.toQString();
        return;
    }
    // Images and whiteboards may stand in for each other, so a whiteboard item with an image block
    // passes. For any other pair the item type and the data type must be the same number.
    const auto fileLike = [](uint16_t t) { return t == DataTypeImage || t == DataTypeWhiteboard; };
    if (item->type != data->type && !(fileLike(item->type) && fileLike(data->type))) {
        VLOG << "Item (id=" << item->itemID.toQString() << ") type(" << uint32_t(item->type)
             << ") and Data (id=" << data->dataID.toQString() << ") type(" << uint32_t(data->type)
             << ") do not have matching types.";
        return;
    }
    if (!m_itemsWithSubItems.contains(item->itemID))
        m_itemsWithSubItems.append(item->itemID);
    ObjMsg* msg = contentMessage(kCodeAddItemAndData);
    item->write(*msg);
    // Only the raw bytes follow the item record, since the item already names the block by its
    // dataID. addSubItemAndData differs here: it writes the complete data record.
    if (data->blob && data->size > 0)
        msg->writeBytes(data->blob, data->size);
    sendRequest(msg);
    m_cache->addData(data, isCacheableDataType(data->type));
    // Same order as in addItem: the old size out, the cache replaced, the new size in.
    subtractCachedSize(item->itemID);
    m_cache->putItem(item, false);
    addContentSize(contentSizeOf(*item));
    onAddContentItem(*item);
    onContentTreeChanged();
}

// A sub-item needs a body of its own and a parent item. The separate data block is optional, but
// without an id its size must be zero: a null dataID with dataSize 500 is refused, because those
// bytes would be counted for a block nobody can fetch.
bool RoomApi::subItemIsValid(const DBSubItem* sub) const
{
    return sub && sub->blob && sub->size > 0 && sub->itemID.isNotNull()
        && (sub->dataID.isNotNull() || sub->dataSize == 0);
}

void RoomApi::addSubItem(DBSubItem* sub, uint16_t value)
{
    if (!subItemIsValid(sub)) {
        if (sub && logCategoryContent().isCriticalEnabled())
            qCCritical(logCategoryContent).noquote()
                << "INVALID DBSubItem! in RoomApi::addSubItem(_subItem={" + sub->toQString() + "})";
        return;
    }
    DBItem parent;
    parent.itemID = sub->itemID;
    if (m_cache->getItem(&parent)) {
        // A sub-item that names the same block as its parent adds nothing, because the parent's
        // dataSize already covers it. With a parent block of 2000 bytes and a sub-item pointing to
        // that block, the total stays as it is.
        if (parent.dataID != sub->dataID)
            addContentSize(sub->dataSize);
    } else {
        // Without the parent there is no way to tell whether the block is shared, so its size is
        // counted in full.
        qCWarning(logCategoryContent).noquote()
            << "Adding subitem (" + sub->toQString() + ") without item in room cache.";
        addContentSize(sub->dataSize);
    }
    m_cache->addSubItem(sub, true, false);
    ObjMsg* msg = contentMessage(kCodeAddSubItem);
    sub->write(*msg);
    // The caller's value picks the stream the request travels on; addAnnotation passes 0.
    send(msg, SendFlag::Request, SendStream(value));
    onSubItemAdded(*sub);
}

void RoomApi::addSubItemAndData(DBSubItem* sub, DBData* data)
{
    if (!sub || !data)
        return;
    // All broken rules are collected before logging, so one line shows everything wrong with the
    // call. Nothing is sent or cached if there is even one.
    QStringList reasons;
    if (!sub->itemID.isNotNull())
        reasons.append(QStringLiteral("Subitem itemID is invalid!"));
    // The block may be empty only if the sub-item names none.
    if (sub->dataID.isNotNull() && (!data->blob || data->size < 1))
        reasons.append(QStringLiteral("Data must not be empty!"));
    if (!sub->dataID.isNotNull() && sub->dataSize != 0)
        reasons.append(QStringLiteral("Datasize must be zero when dataId.isNull()"));
    if (!reasons.isEmpty()) {
        if (logCategoryContent().isCriticalEnabled())
            qCCritical(logCategoryContent).noquote() << "INVALID!  " + reasons.join(QLatin1Char(' '))
                    + "\n      RoomApi::addSubItemAndData(_subitem={" + sub->toQString()
                    + "},\n                                       _data={" + data->toQString() + "})";
        return;
    }
    ObjMsg* msg = contentMessage(kCodeAddSubItemAndData);
    sub->write(*msg);
    data->write(*msg);
    sendRequest(msg);
    m_cache->addSubItem(sub, true, false);
    addContentSize(sub->dataSize);
    m_cache->addData(data, isCacheableDataType(data->type));
    onSubItemAdded(*sub);
}

// False means the sub-item was invalid and nothing happened. True means the message was handed
// over for sending, whether or not the cache knew the sub-item.
bool RoomApi::modifySubItem(DBSubItem* sub, bool save)
{
    if (!subItemIsValid(sub)) {
        if (sub && logCategoryContent().isCriticalEnabled())
            qCCritical(logCategoryContent).noquote() << "INVALID DBSubItem! in RoomApi::modifySubItem(_subItem={"
                    + sub->toQString() + "}, _saveit=" + (save ? "true)" : "false)");
        return false;
    }
    // The old size must be read before updateSubItem overwrites it. The new size is added only if
    // the update took hold, so a sub-item the cache does not have is not counted.
    DBSubItem old;
    old.subitemID = sub->subitemID;
    if (m_cache->getSubItem(&old))
        subtractContentSize(old.dataSize);
    if (m_cache->updateSubItem(sub)) {
        addContentSize(sub->dataSize);
        noteLocalSubItemChange(sub->itemID, sub->subitemID, false);
    }
    ObjMsg* msg = contentMessage(kCodeModifySubItem);
    sub->write(*msg);
    msg->writeU8(save ? 1 : 0);
    // The zeros go after the save flag, so the real fields keep their positions. A message that
    // ends at byte 900 gets 400 zeros; one of 1300 bytes or more gets none.
    if (msg->end() < kModifySubItemMinBytes) {
        const QByteArray zeros(kModifySubItemMinBytes - msg->end(), '\0');
        msg->writeBytes(zeros.constData(), zeros.size());
    }
    // A change to be kept goes out as a Request, a passing one as Transient.
    send(msg, save ? SendFlag::Request : SendFlag::Transient, SendStream::None);
    return true;
}

void RoomApi::deleteItemSubItems(const Guid& itemId, const QList<Guid>& subItemIds)
{
    ObjMsg* msg = contentMessage(kCodeDelItemSubItems);
    msg->writeGuid(itemId);
    msg->writeU32(uint32_t(subItemIds.size()));
    for (const Guid& id : subItemIds)
        msg->writeGuid(id);
    sendToServer(msg);
    for (const Guid& id : subItemIds) {
        // The size is looked up before the removal, while the cache still has it. An id that is
        // not cached subtracts nothing.
        DBSubItem cached;
        cached.subitemID = id;
        if (m_cache->getSubItem(&cached))
            subtractContentSize(cached.dataSize);
        m_cache->removeSubItem(id);
        // Without this note, a sub-item list already on its way could put the deleted sub-item
        // back into the cache.
        noteLocalSubItemChange(itemId, id, true);
    }
}

// Changes are noted only while a sub-item request for that item is unanswered; rcv_SubItemsResult
// consults the notes and then clears them. Each sub-item has one entry and the latest change wins,
// so modifying and then deleting leaves it marked as deleted.
void RoomApi::noteLocalSubItemChange(const Guid& itemId, const Guid& subItemId, bool deleted)
{
    if (m_pendingSubItemRequests.contains(itemId))
        m_subItemsChangedWhileAsked.insert(subItemId, LocalSubItemChange { itemId, deleted });
}

// ---- Data, thumbnails, tags ----

DBData* RoomApi::getData(const Guid& dataId, uint16_t type, bool request)
{
    // m_arrivedData is set only while rcv_DataResult is handing a block on. The extra reference is
    // needed because waitForItemData releases whatever this method returns.
    if (m_arrivedData && m_arrivedData->dataID == dataId) {
        // The block just received, whether or not the cache could keep it.
        m_arrivedData->addRef();
        return m_arrivedData;
    }
    if (DBData* data = m_cache->getData(dataId, type, isCacheableDataType(type)))
        return data;
    // A null id names no block: nothing to ask for.
    if (!request || !dataId.isNotNull())
        return nullptr;
    const QByteArray key = guidKey(dataId);
    // One request per block at a time. Null therefore means "not here yet", and a caller may ask
    // again at no cost until the answer comes.
    if (m_pendingDataRequests.contains(key))
        return nullptr;
    // The entry does two jobs: its time gives the download duration, and its presence is what
    // makes rcv_DataResult accept the block. Sending the request without it would get the answer
    // dropped.
    m_pendingDataRequests.insert(key, contentNowMs());
    ObjMsg* msg = contentMessage(kCodeGetData);
    msg->writeGuid(dataId);
    // A whiteboard's block is requested as an image, in line with addItemAndData, which treats the
    // two types as interchangeable.
    msg->writeU16(type == DataTypeWhiteboard ? uint16_t(DataTypeImage) : type);
    msg->writeU32(0);
    sendToServer(msg);
    return nullptr;
}

// Looks among the cached sub-items first. Null means a request has just gone out; the answer is
// passed on through onGetThumbNailResult.
DBSubItem* RoomApi::getThumbnail(const Guid& itemId)
{
    QList<DBSubItem*> subs;
    m_cache->getSubItems(itemId, subs);
    for (DBSubItem* sub : subs) {
        if (sub->type == SubItemTypeThumbnail)
            return sub;
    }
    ObjMsg* msg = contentMessage(kCodeGetThumbNail);
    msg->writeGuid(itemId);
    sendToServer(msg);
    return nullptr;
}

// Writes the item id, a count with key and value pairs, then a count with plain tags, which is the
// order the search tag result is read in.
void RoomApi::setSearchTags(
    const Guid& itemId, const QStringList& keys, const QStringList& values, const QStringList& tags)
{
    ObjMsg* msg = contentMessage(kCodeSetSearchTags);
    msg->writeGuid(itemId);
    msg->writeU16(keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        msg->writeString(keys.at(i));
        // The number of keys decides how many pairs are written. value(i) gives an empty string
        // past the end, so three keys with two values send the third key with an empty value.
        msg->writeString(values.value(i));
    }
    msg->writeU16(tags.size());
    for (const QString& tag : tags)
        msg->writeString(tag);
    sendRequest(msg);
}

// ---- Today's folder and handouts ----

Guid RoomApi::getTodaysContentFolder(bool create)
{
    // The folder is found by its exact name, the local date as year, month and day, so a different
    // folder applies from local midnight on.
    const QString name = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // While a tree request is unanswered the cache is about to be replaced: look, but never ask twice.
    const bool treeOutstanding = m_treeRequestTimeUs > m_treeLoadTimeUs;
    QList<DBItem*> items;
    if (treeOutstanding)
        m_cache->allItems(items);
    else
        requestRoomTree(items);
    Guid id;
    for (const DBItem* item : items) {
        if (item->type == ItemTypeFolder && item->name == name) {
            // With several folders of that name, the first in the list is used.
            id = item->itemID;
            break;
        }
    }
    // The times are compared again here, because the call above may itself have started a tree
    // request. Creating a folder before the answer is in could duplicate one the tree already
    // contains. The caller gets a null id in that case and has to call again later.
    const bool treeArrived = m_treeLoaded && m_treeRequestTimeUs <= m_treeLoadTimeUs;
    if (!id.isNotNull() && create && !treeArrived) {
        VLOG << "RoomApi::getTodaysContentFolder(): waiting for the room tree before creating " << name;
    } else if (!id.isNotNull() && create) {
        id = Guid::generate();
        const int sortIdx = m_cache ? m_cache->nextSortIndex(Guid()) : 0;
        VLOG << "RoomApi::getTodaysContentFolder(): create folder = " << name << ", sortIdx = " << sortIdx;
        DBItem folder(id, m_roomId, Guid(), Guid(), uint16_t(sortIdx), name, ItemTypeFolder, 0, 0);
        addItem(&folder);
    }
    VLOG << "RoomApi::getTodaysContentFolder(): name = " << name << "; id = " << id.toQString();
    return id;
}

// Sharing changes nothing but the item's type; its id and contents stay. Since only a plain folder
// qualifies, a second call has no effect, nor has a call for an unknown id.
void RoomApi::shareHandoutsFolder(const Guid& itemId)
{
    DBItem item;
    item.itemID = itemId;
    if (m_cache->getItem(&item) && item.type == ItemTypeFolder) {
        item.type = ItemTypeHandoutsFolder;
        modifyItem(item);
    }
}

// The reverse change, and likewise without effect on anything but a shared folder.
void RoomApi::stopSharingHandoutsFolder(const Guid& itemId)
{
    DBItem item;
    item.itemID = itemId;
    if (m_cache->getItem(&item) && item.type == ItemTypeHandoutsFolder) {
        item.type = ItemTypeFolder;
        modifyItem(item);
    }
}

// ---- Annotations ----

QByteArray RoomApi::annotationBlob(const Annotation& a)
{
    // The order of fields is the storage format and must match readAnnotationBody step by step. A
    // new field can only go at the end, where older bodies simply run out and the reader falls
    // back to a default.
    ObjMsg msg(0);
    msg.writeGuid(a.id);
    msg.writeU8(uint8_t(a.kind));
    msg.writeU8(a.red);
    msg.writeU8(a.green);
    msg.writeU8(a.blue);
    msg.writeString(a.text);
    // The count is 16 bits: a longer stroke keeps its first points (the board ends strokes there).
    const int n = qMin(a.points.size(), kMaxAnnotationPoints);
    msg.writeU16(n);
    for (int i = 0; i < n; ++i) {
        // Coordinates are cut to 16 bits. The reader casts them back to signed, so -5 is written
        // as 65531 and comes back as -5.
        msg.writeU16(a.points.at(i).x());
        msg.writeU16(a.points.at(i).y());
    }
    // baseScale belongs to the item on screen and is never stored.
    msg.writeDouble(a.rotation);
    msg.writeDouble(a.scale);
    msg.writeDouble(a.zoom);
    msg.writeU8(a.alpha);
    msg.writeString(a.extraText);
    msg.writeDouble(a.fontSize);
    msg.writeString(a.fontFamily);
    msg.writeString(a.fontWeight);
    msg.writeString(a.fontStyle);
    msg.writeU8(a.background);
    msg.finalize();
    // The whole message is stored, not just its fields, which is why the reader opens the blob as
    // an ObjMsg and rewinds it. The byte array makes its own copy, so it outlives the local
    // message.
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

void RoomApi::readAnnotationBody(const uint8_t* blob, int32_t size, Annotation& a)
{
    // Bodies come from other participants and may end anywhere: every field that is missing takes
    // its default, a cut point list keeps its count with zeros.
    ObjMsg msg(blob, size);
    msg.rewindPayload();
    msg.readGuid(a.id);
    uint8_t byte = 0;
    if (msg.readU8(byte))
        a.kind = byte;
    msg.readU8(a.red);
    msg.readU8(a.green);
    msg.readU8(a.blue);
    a.text = msg.readString();
    uint16_t n = 0;
    msg.readU16(n);
    // The count is 16 bits, so a forged or damaged one can ask for at most 65535 points.
    a.points.resize(n);
    for (int i = 0; i < n; ++i) {
        uint16_t x = 0;
        uint16_t y = 0;
        msg.readU16(x);
        msg.readU16(y);
        a.points[i] = QPoint(int16_t(x), int16_t(y));
    }
    msg.readDouble(a.rotation);
    // The defaults go in before the reads, because a read that finds no bytes left must leave them
    // standing.
    a.scale = 1.0;
    a.zoom = 1.0;
    msg.readDouble(a.scale);
    msg.readDouble(a.zoom);
    a.alpha = 255;
    // A stored zero counts as missing, so such an annotation comes out opaque instead of
    // invisible.
    if (msg.readU8(byte) && byte != 0)
        a.alpha = byte;
    a.extraText = msg.readString();
    // A text body that ends before the font size is taken for the old form. With 24 in the red
    // byte it becomes size 24 in black; with 0 it becomes size 18.
    if (!msg.readDouble(a.fontSize) && a.kind == Annotation::KindText) {
        // Old text bodies kept the point size in the red byte, and were always black.
        a.fontSize = a.red != 0 ? double(a.red) : 18.0;
        a.red = a.green = a.blue = 0;
        a.alpha = 255;
    }
    // A peer's size beyond the tool bar's range would have the board lay out a text of any size.
    a.fontSize = Annotation::receivedFontSize(a.fontSize);
    a.fontFamily = msg.readString();
    if (a.fontFamily.isEmpty())
        a.fontFamily = QStringLiteral("Calibri");
    a.fontWeight = msg.readString();
    if (a.fontWeight.isEmpty())
        a.fontWeight = QStringLiteral("Normal");
    a.fontStyle = msg.readString();
    if (a.fontStyle.isEmpty())
        a.fontStyle = QStringLiteral("Normal");
    a.background = 1;
    // Any non-zero byte becomes 1, so the field holds only 0 or 1 from here on.
    if (msg.readU8(byte))
        a.background = byte != 0 ? 1 : 0;
}

// A 32-bit count and then the ids, stored as a complete message in the same way as an annotation
// body.
QByteArray RoomApi::boardRecordBlob(const QList<Guid>& ids)
{
    ObjMsg msg(0);
    msg.writeU32(uint32_t(ids.size()));
    for (const Guid& id : ids)
        msg.writeGuid(id);
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

// False means the bytes hold no usable record, and ids is left empty. True means a count was read,
// but the list may be shorter than that count, or empty.
bool RoomApi::readBoardRecord(const uint8_t* blob, int32_t size, QList<Guid>& ids)
{
    ids.clear();
    if (!blob || size <= 0)
        return false;
    ObjMsg msg(blob, size);
    if (!msg.isValid())
        return false;
    msg.rewindPayload();
    uint32_t n = 0;
    if (!msg.readU32(n))
        return false;
    // The count comes from another participant: never more ids than the bytes hold.
    n = uint32_t(qMin<int64_t>(n, msg.remaining() / kGuidBytes));
    ids.reserve(int(n));
    for (uint32_t i = 0; i < n; ++i) {
        Guid id;
        msg.readGuid(id);
        ids.append(id);
    }
    return true;
}

// Turns an annotation into a sub-item of the whiteboard, using the annotation's id as the sub-item
// id so that later changes reach the same record. The caller owns the returned object and must
// release it.
DBSubItem* RoomApi::annotationSubItem(const Annotation& a, const Guid& whiteboardId, const DBData* data) const
{
    const QByteArray blob = annotationBlob(a);
    auto* sub = new DBSubItem(a.id, whiteboardId, m_roomId, SubItemTypeAnnotation, blob.constData(), blob.size());
    // Without a new block the annotation's own image block stays named, or a change would orphan it.
    sub->dataID = data ? data->dataID : a.dataId;
    sub->dataSize = data ? data->size : int32_t(a.dataSize);
    return sub;
}

void RoomApi::addAnnotation(const Annotation& annotation, const Guid& whiteboardId, DBData* data)
{
    DBSubItem* sub = annotationSubItem(annotation, whiteboardId, data);
    // With a block, record and bytes travel in one message; without one, only the record is sent.
    if (data)
        addSubItemAndData(sub, data);
    else
        addSubItem(sub, 0);
    sub->release();
}

// The data argument only supplies the id and size that go into the record; its bytes are not part
// of this message.
void RoomApi::modifyAnnotation(const Annotation& annotation, const Guid& whiteboardId, DBData* data, bool save)
{
    DBSubItem* sub = annotationSubItem(annotation, whiteboardId, data);
    modifySubItem(sub, save);
    sub->release();
}

// ---- Bookmarks and properties ----

void RoomApi::sendAddBookmarks(const QList<Guid>& itemIds)
{
    auto* msg = new ObjMsg(OP_ADD_BOOKMARKS);
    writeGuidList(*msg, itemIds);
    sendRequest(msg);
}

void RoomApi::sendClearBookmarks(const QList<Guid>& itemIds)
{
    auto* msg = new ObjMsg(OP_CLEAR_BOOKMARKS);
    writeGuidList(*msg, itemIds);
    sendRequest(msg);
}

void RoomApi::rcv_Bookmarks(ObjMsg& m, bool add)
{
    // Both bookmark messages share this reader. The announced count is limited by the bytes left,
    // at 16 per id.
    const uint32_t n = boundedCount(m, readU16(m), kGuidBytes, "bookmark");
    QList<Guid> ids;
    for (uint32_t i = 0; i < n; ++i)
        ids.append(readGuid(m));
    if (add)
        onAddBookmarks(ids);
    else
        onClearBookmarks(ids);
}

void RoomApi::sendModifyContentItemProperties(
    const Guid& itemId, uint16_t count, const QStringList& keys, const QStringList& values)
{
    // Both lists must have exactly the announced length, because the loop below indexes them by
    // count and a shorter list would be read past its end.
    if (count != keys.size() || count != values.size()) {
        VLOG << "aNumProperties incorrect" << uint32_t(count) << " not matched " << int32_t(keys.size());
        return;
    }
    auto* msg = new ObjMsg(OP_MODIFY_CONTENT_ITEM_PROPERTIES);
    msg->writeGuid(m_sessionGuid);
    msg->writeU64(m_localUserId);
    msg->writeU16(0);
    msg->writeU64(m_roomId);
    msg->writeGuid(itemId);
    msg->writeU16(count);
    for (int i = 0; i < count; ++i) {
        msg->writeString(keys.at(i));
        msg->writeString(values.at(i));
    }
    sendRequest(msg);
}

// ---- The current item ----

void RoomApi::dropRefetchedData(const Guid& itemId)
{
    // A table's block is thrown out whenever the table becomes current, so getData misses the
    // cache and asks the server for it again. This must happen before waitForItemData, which would
    // otherwise show the cached block.
    DBItem item;
    item.itemID = itemId;
    if (m_cache->getItem(&item) && item.type == ItemTypeTable)
        m_cache->removeData(item.dataID);
}

// An item that is not cached is logged with an empty name. The check at the top saves the lookup
// when the category is off.
void RoomApi::logCurrentContent(const Guid& itemId)
{
    if (!logCategoryContentDownload().isDebugEnabled())
        return;
    DBItem item;
    item.itemID = itemId;
    m_cache->getItem(&item);
    qCDebug(logCategoryContentDownload).noquote()
        << QStringLiteral("Set current content item(id=%1, name=\"%2\") in room(id=%3)")
               .arg(itemId.toQString(), item.name, QString::number(m_roomId));
}

// Three ids describe the stage: m_pendingItemId is the latest one wanted, m_currentItemId the one
// being loaded and m_shownItemId the one on display. While one item loads, a call here only
// records the wish. If B and then C are requested while A is loading, C follows A and B is never
// loaded.
void RoomApi::setCurrentContent(const Guid& itemId, uint8_t flag, bool announce)
{
    m_pendingItemId = itemId;
    if (m_busy)
        return;
    m_busy = true;
    // Cleared so that waitForItemData loads the item afresh, even if it is the one already on
    // display.
    m_shownItemId = Guid();
    m_currentItemId = itemId;
    dropRefetchedData(itemId);
    // Not announced when a reload merely refreshes what is already on the stage, as after a new
    // tree.
    if (announce) {
        logCurrentContent(itemId);
        auto* msg = new ObjMsg(OP_SET_CURRENT_CONTENT);
        msg->writeGuid(itemId);
        msg->writeU8(flag);
        sendRequest(msg);
    }
    waitForItemData();
}

// A change coming from the room takes effect even while another item is loading. The pending id is
// set as well, or the end of loading would switch back to an older local choice.
void RoomApi::rcv_OP_SET_CURRENT_CONTENT(ObjMsg& m)
{
    m_rememberedItemId = Guid();
    const Guid itemId = readGuid(m);
    // Read only to get past the byte; its value is not used.
    readU8(m);
    m_pendingItemId = itemId;
    m_currentItemId = itemId;
    dropRefetchedData(itemId);
    logCurrentContent(itemId);
    waitForItemData();
}

// The busy period ends: the last id asked for meanwhile becomes current.
void RoomApi::finishCurrentItem()
{
    // Must be cleared first, because setCurrentContent does no more than record the id while
    // m_busy is set.
    m_busy = false;
    if (m_pendingItemId != m_currentItemId)
        setCurrentContent(m_pendingItemId, 0, true);
}

// Called again whenever a tree, item, block or sub-item list arrives. Each call starts over from
// the cache and shows the item only once the item, its block and its sub-items are all there;
// until then it returns and leaves m_busy as it is.
void RoomApi::waitForItemData()
{
    if (m_currentItemId.isNotNull() && m_currentItemId == m_shownItemId) {
        // The item is already on the stage. If the handler returns false the matter is closed;
        // otherwise the item is shown again below.
        if (!onCurrentItemShown(m_shownItemId)) {
            finishCurrentItem();
            return;
        }
    } else if (!m_currentItemId.isNotNull()) {
        // No current item: the stage gets an empty item and an empty block, and the busy period
        // ends.
        m_shownItemId = Guid();
        DBItem empty;
        empty.type = ItemTypeNoContentKind;
        auto* none = new DBData();
        onVideoMessageItem(empty, none);
        none->release();
        finishCurrentItem();
        return;
    }
    DBItem item;
    item.itemID = m_currentItemId;
    // Without the item there is no data id to ask for. The item result calls this method again.
    if (!getItem(item))
        return;
    DBData* data = getData(item.dataID, item.type, true);
    if (!data && logCategoryContentDownload().isDebugEnabled())
        qCDebug(logCategoryContentDownload).noquote()
            << QStringLiteral("Waiting for data referenced by item: {%1}").arg(item.toQString());
    QList<DBSubItem*> subs;
    // Called whether or not the block is there, so that waiting for one does not delay the other.
    const bool subsKnown = getSubItems(item.itemID, subs);
    if (subsKnown && data) {
        m_busy = false;
        // Something else was requested while this item loaded, so it is skipped without being
        // shown and loading starts for the newer one.
        if (m_pendingItemId != m_currentItemId) {
            setCurrentContent(m_pendingItemId, 0, true);
        } else {
            m_shownItemId = m_currentItemId;
            onVideoMessageItem(item, data);
            onItemReady(item.itemID, subs);
        }
    } else {
        onUrlItemLoading(item);
    }
    // Gives back the reference from getData, on the shown and the waiting path alike.
    if (data)
        data->release();
}

// ---- Results ----

void RoomApi::rcv_TreeResult(ObjMsg& m)
{
    // The answer replaces everything: cache, total and the sub-item list are emptied before the
    // first record is read, so nothing from the old tree is counted twice.
    m_cache->deleteAll();
    m_contentTotal = 0;
    m_itemsWithSubItems.clear();
    onContentTreeReset(true);
    m_treeLoaded = true;
    // Once this is later than the request time, getTodaysContentFolder no longer treats the tree
    // as outstanding and may create a folder.
    m_treeLoadTimeUs = uint64_t(currentTimeMicros());
    const uint32_t count = readU32(m);
    // The request time is in microseconds and is divided by 1000 to match the millisecond clock.
    VLOG << "Content Tree DB Load Time " << int64_t(contentNowMs() - int64_t(m_treeRequestTimeUs / 1000)) << ".   "
         << count << " items.   Room(id=" << m_roomId << ", name=" << m_roomName << ")";
    const uint32_t n = boundedCount(m, count, kGuidBytes, "tree item");
    for (uint32_t i = 0; i < n; ++i) {
        auto* item = new DBItem();
        // A record that cannot be read ends the loop, since the start of the next one is unknown.
        // The items read before it stay.
        if (!item->read(m)) {
            item->release();
            break;
        }
        // The item is not released here after being stored: true is passed, whereas callers that
        // keep their own item pass false.
        m_cache->putItem(item, true);
        addContentSize(contentSizeOf(*item));
        onAddContentItem(*item);
    }
    onContentTreeChanged();
    // The item on display is loaded again from the new tree, without announcing it to the room as
    // a new choice.
    if (m_shownItemId.isNotNull())
        setCurrentContent(m_shownItemId, 0, false);
    waitForItemData();
}

void RoomApi::rcv_DataResult(ObjMsg& m)
{
    auto* data = new DBData();
    if (!RecordWire::whole(data->read(m), m, "data block")) {
        data->release();
        return;
    }
    int64_t elapsed = 0;
    const QByteArray key = guidKey(data->dataID);
    const auto pending = m_pendingDataRequests.constFind(key);
    if (pending == m_pendingDataRequests.constEnd()) {
        // Only blocks this room asked for are kept: anything else would fill memory and disk unasked.
        VLOG << "Dropped data that was not asked for (DataID=" << data->dataID.toQString() << ").";
        data->release();
        return;
    }
    // The time is taken before the entry is removed, because the removal invalidates the iterator.
    // The entry goes even if the block turns out to be unusable, so it can be requested again
    // later.
    elapsed = contentNowMs() - pending.value();
    m_pendingDataRequests.remove(key);
    const QString took = elapsed != 0 ? QStringLiteral("Downloaded in %1 (milliseconds).").arg(elapsed) : QString();
    const QString line = QStringLiteral("Received data: {%1} in room(id=%2). %3")
                             .arg(data->toQString(), QString::number(m_roomId), took);
    // Exactly 30000 ms still logs at debug level; 30001 logs at info level.
    if (elapsed > kSlowDownloadMs)
        qCInfo(logCategoryContentDownload).noquote() << line;
    else
        qCDebug(logCategoryContentDownload).noquote() << line;

    // Stays true in two cases: the block came without bytes, or the cache refused it.
    bool failed = true;
    if (data->blob && data->size > 0) {
        if (m_cache->addData(data, isCacheableDataType(data->type))) {
            failed = false;
            // A block kept on disk only is still handed on from here.
            m_arrivedData = data;
            waitForItemData();
            onDataDownloaded(data);
            m_arrivedData = nullptr;
        } else {
            VLOG << "Server gave me bad data";
        }
    } else {
        VLOG << "Server did not find data (DataID=" << data->dataID.toQString() << ").";
    }
    if (failed) {
        DBItem current;
        current.itemID = m_currentItemId;
        // If the current item depends on the failed block, both ids are cleared; the call below
        // then empties the stage and ends the busy period. Otherwise the item would keep waiting
        // and ask for the same block again. A failure of any other block leaves the stage's ids
        // alone.
        if (m_currentItemId.isNotNull() && m_cache->getItem(&current) && current.dataID == data->dataID) {
            m_currentItemId = Guid();
            m_pendingItemId = Guid();
        }
        waitForItemData();
    }
    data->release();
}

void RoomApi::rcv_SubItemsResult(ObjMsg& m)
{
    const Guid itemId = readGuid(m);
    // Done before the early return below, so an answer for an uncached item does not block later
    // requests.
    m_pendingSubItemRequests.removeOne(itemId);
    if (!m_itemsWithSubItems.contains(itemId))
        m_itemsWithSubItems.append(itemId);
    DBItem item;
    item.itemID = itemId;
    if (!m_cache->getItem(&item))
        return;
    // The item's whole contribution comes out here and goes back in at the end with the new
    // sub-item sum. In between, sizes are gathered in sum and not added to the total.
    subtractContentSize(contentSizeOf(item));
    const uint32_t n = boundedCount(m, readU32(m), kGuidBytes, "sub-item");
    QList<DBSubItem*> subs;
    int64_t sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
        auto* sub = new DBSubItem();
        if (!sub->read(m)) {
            sub->release();
            break;
        }
        const auto changed = m_subItemsChangedWhileAsked.constFind(sub->subitemID);
        if (changed != m_subItemsChangedWhileAsked.constEnd() && changed->itemId == itemId) {
            // What this client changed since asking stays as it is in the cache.
            if (changed->deleted || !m_cache->getSubItem(sub)) {
                sub->release();
                continue;
            }
        } else {
            m_cache->addSubItem(sub, true, false);
        }
        sum += sub->dataSize;
        subs.append(sub);
    }
    // Only the notes for this item are used up; those for other items wait for their own answers.
    for (auto it = m_subItemsChangedWhileAsked.begin(); it != m_subItemsChangedWhileAsked.end();)
        it = it->itemId == itemId ? m_subItemsChangedWhileAsked.erase(it) : std::next(it);
    // Read again, because storing the sub-items may have changed the cached item since it was
    // first fetched.
    m_cache->getItem(&item);
    // The sum is 64 bits wide but the field holds 32, so 3000000000 is stored as 2147483647.
    item.subitemsSize = int32_t(qBound<int64_t>(0, sum, INT32_MAX));
    m_cache->updateItem(&item);
    addContentSize(contentSizeOf(item));
    waitForItemData();
    onItemReady(itemId, subs);
    // Released only now, because the list handed to onItemReady still points to these objects.
    for (DBSubItem* sub : subs)
        sub->release();
}

void RoomApi::rcv_SubItemRemoved(const Guid& subItemId)
{
    // Listeners are told first, while the cache can still supply the sub-item. Its size is then
    // read before the removal.
    onSubItemRemoved(subItemId);
    DBSubItem cached;
    cached.subitemID = subItemId;
    if (m_cache->getSubItem(&cached))
        subtractContentSize(cached.dataSize);
    m_cache->removeSubItem(subItemId);
}

void RoomApi::rcv_SubItemModified(ObjMsg& m)
{
    DBSubItem sub;
    if (!RecordWire::whole(sub.read(m), m, "sub-item"))
        return;
    DBSubItem old;
    old.subitemID = sub.subitemID;
    if (m_cache->getSubItem(&old))
        subtractContentSize(old.dataSize);
    // Counted only if the cache took the change, yet listeners are told of it either way.
    if (m_cache->updateSubItem(&sub))
        addContentSize(sub.dataSize);
    onSubItemModified(sub);
}

void RoomApi::rcv_ContentCode(uint16_t code, ObjMsg& m)
{
    switch (code) {
    case kCodeDelAllContent: {
        m_cache->deleteAll();
        m_contentTotal = 0;
        onContentTreeReset(false);
        m_shownItemId = Guid();
        m_pendingItemId = Guid();
        m_currentItemId = Guid();
        // Nothing is loading any more, so the next stage item is not held back.
        m_busy = false;
        DBItem empty;
        empty.type = ItemTypeNoContentKind;
        auto* none = new DBData();
        onVideoMessageItem(empty, none);
        none->release();
        break;
    }
    case kCodeModifySubItem:
    case kCodeModifySubItemResult:
        rcv_SubItemModified(m);
        break;
    case kCodeModifyItemList: {
        // This message carries no count. The list ends at the first record that cannot be read or
        // has a null id.
        for (;;) {
            DBItem item;
            if (!item.read(m) || !item.itemID.isNotNull())
                break;
            subtractCachedSize(item.itemID);
            if (m_cache->updateItem(&item))
                addContentSize(contentSizeOf(item));
            // False here, with a single tree notification after the loop; a single modified item
            // passes true and gets no separate notification.
            onItemModified(item, false);
        }
        onContentTreeChanged();
        break;
    }
    case kCodeGetItemResult:
    case kCodeAddItemResult: {
        DBItem item;
        if (!RecordWire::whole(item.read(m), m, "item"))
            break;
        // The item may already be cached, for instance because this client added it itself, so the
        // old size comes out before the new one goes in.
        subtractCachedSize(item.itemID);
        m_cache->putItem(&item, false);
        if (code == kCodeAddItemResult && !m_itemsWithSubItems.contains(item.itemID))
            m_itemsWithSubItems.append(item.itemID);
        addContentSize(contentSizeOf(item));
        onAddContentItem(item);
        // Only a fetched item can be what the stage is waiting for, so loading resumes here. An
        // added item goes on the sub-item list instead, as in addItem.
        if (code == kCodeGetItemResult) {
            m_pendingItemRequests.removeOne(item.itemID);
            waitForItemData();
        }
        onContentTreeChanged();
        break;
    }
    case kCodeGetDataResult:
        rcv_DataResult(m);
        break;
    case kCodeAddSubItemResult: {
        DBSubItem sub;
        if (!RecordWire::whole(sub.read(m), m, "sub-item"))
            break;
        DBItem parent;
        parent.itemID = sub.itemID;
        // A whiteboard whose dataSize equals the sub-item's is taken to share its block, so the
        // size is not counted again: with 5000 bytes in both, the total does not grow.
        const bool counts
            = !(m_cache->getItem(&parent) && parent.type == ItemTypeWhiteboard && parent.dataSize == sub.dataSize);
        DBSubItem old;
        old.subitemID = sub.subitemID;
        // A sub-item that is already cached gives up its old size first, so receiving it again
        // does not count it twice.
        if (m_cache->getSubItem(&old))
            subtractContentSize(old.dataSize);
        m_cache->addSubItem(&sub, true, false);
        if (counts)
            addContentSize(sub.dataSize);
        onSubItemAdded(sub);
        break;
    }
    case kCodeDelItemResult: {
        const Guid itemId = readGuid(m);
        // Size first, then the listeners, then the removal: the first step needs the cached item,
        // and listeners can still look it up.
        subtractCachedSize(itemId);
        onItemRemoved(itemId);
        m_cache->removeItem(itemId, true);
        // The deleted item may fill any of the three stage roles, so each is checked; an id left
        // behind would have the stage wait for an item that is gone.
        for (Guid* id : { &m_shownItemId, &m_pendingItemId, &m_currentItemId }) {
            if (*id == itemId)
                *id = Guid();
        }
        break;
    }
    case kCodeDelSubItemResult:
        rcv_SubItemRemoved(readGuid(m));
        break;
    case kCodeDelItemSubItemsResult: {
        readGuid(m);
        // Each entry is a pair of ids, 32 bytes in all, and only the first is used. The second
        // must still be read to reach the next pair.
        const uint32_t n = boundedCount(m, readU32(m), 2 * kGuidBytes, "deleted sub-item");
        for (uint32_t i = 0; i < n; ++i) {
            const Guid subItemId = readGuid(m);
            readGuid(m);
            rcv_SubItemRemoved(subItemId);
        }
        break;
    }
    case kCodeModifyItemResult: {
        DBItem item;
        if (!RecordWire::whole(item.read(m), m, "item"))
            break;
        subtractCachedSize(item.itemID);
        if (m_cache->updateItem(&item))
            addContentSize(contentSizeOf(item));
        onItemModified(item, true);
        break;
    }
    // These results are passed on unread, so the handler finds the message just after the code.
    case kCodeModifyDataResult:
    case kCodeModifyItemDataResult:
    case kCodeModifySubItemDataResult:
        onModifyDataResult(m);
        break;
    case kCodeGetThumbNailResult:
        onGetThumbNailResult(m);
        break;
    case kCodeGetRoomTreeResult:
        rcv_TreeResult(m);
        break;
    case kCodeGetSubItemsResult:
        rcv_SubItemsResult(m);
        break;
    case kCodeSearchTagsResult: {
        const Guid itemId = readGuid(m);
        QStringList keys;
        QStringList values;
        QStringList tags;
        // A pair takes at least 8 bytes, two strings of 4, so with 20 bytes left at most 2 pairs
        // are read.
        const uint32_t n = boundedCount(m, readU16(m), 2 * kStringMinBytes, "search tag pair");
        for (uint32_t i = 0; i < n; ++i) {
            keys.append(m.readString());
            values.append(m.readString());
        }
        // Bounded separately, because the pairs above have already used up part of the message.
        const uint32_t t = boundedCount(m, readU16(m), kStringMinBytes, "search tag");
        for (uint32_t i = 0; i < t; ++i)
            tags.append(m.readString());
        onSearchTags(itemId, keys, values, tags);
        break;
    }
    case kCode207:
        onContentCode207(m);
        break;
    // Unknown codes are ignored without an error, and onContent still reports that content was
    // received.
    default:
        break;
    }
}

void RoomApi::onContent(ObjMsg& m)
{
    // Reading the code moves the message on to its fields, which is where every case in
    // rcv_ContentCode expects to start.
    const uint16_t code = readU16(m);
    if (logCategoryContent().isDebugEnabled())
        qCDebug(logCategoryContent).noquote() << "RoomApi::onContent(contentcode=" + sqlCommandName(code) + ")";
    rcv_ContentCode(code, m);
    // Runs after the handler for every code, so listeners see the cache and the total already
    // updated.
    onContentReceived();
}
