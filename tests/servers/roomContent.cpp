// The content store of the loopback room server: each room keeps its items, sub-items and data blocks,
// answers the tree, item, data and sub-item requests with the result codes the client reads, stores
// additions, changes and deletions and tells the room of them, and relays the room's current item.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// Content codes the store answers and the results it sends.
enum ContentCode : uint16_t {
    // The code is the first 16-bit field of an OP_CONTENT payload. Names ending in Result are
    // written by this server; the others are read from clients.
    GetItem = 52,
    GetData = 54,
    GetThumbnail = 68,
    AddItem = 55,
    DeleteItem = 58,
    DeleteItemSubItems = 60,
    ModifyItem = 61,
    ModifyData = 63,
    ModifyItemData = 71,
    GetRoomTree = 81,
    GetSubItems = 83,
    AddSubItem = 86,
    AddItemAndData = 95,
    ModifyItemList = 97,
    GetItemResult = 101,
    GetDataResult = 103,
    AddItemResult = 104,
    AddSubItemResult = 105,
    DeleteItemResult = 107,
    DeleteItemSubItemsResult = 109,
    ModifyItemResult = 110,
    ModifyDataResult = 112,
    GetThumbnailResult = 113,
    ModifyItemDataResult = 121,
    RoomTreeResult = 131,
    SubItemsResult = 133,
};

// A data request for a whiteboard asks for its block as an image.
constexpr uint16_t kWhiteboardType = 4;
// Also the type by which GetThumbnail recognises an item's thumbnail among its sub-items.
constexpr uint16_t kImageType = 2;

QByteArray idKey(const Guid& id)
{
    return QByteArray(reinterpret_cast<const char*>(id.bytes), 16);
}

Guid readId(ObjMsg& msg)
{
    Guid id;
    msg.readGuid(id);
    return id;
}

// Starts a content answer with its code. The caller either hands it to sendTo, or passes it to
// sendContentToRoom, which sends copies, and then releases it.
ObjMsg* result(uint16_t code)
{
    auto* out = new ObjMsg(OP_CONTENT);
    out->writeU16(code);
    return out;
}

// A separate message for each receiver, since each one is handed over to sendTo. The source is
// finalized on the way, so nothing may be appended to it afterwards.
ObjMsg* copyOfMessage(ObjMsg& msg)
{
    const QByteArray bytes = wholeMessage(msg);
    return new ObjMsg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size()));
}

int indexOfItem(const QList<DBItem>& items, const Guid& id)
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).itemID == id)
            return i;
    return -1;
}

} // namespace

// Adds an item or replaces the one with the same id in its old position, so the tree order stays
// stable. Empty data leaves the block stored under that data id as it was.
void FakeRoomServer::putItem(uint64_t roomId, const DBItem& item, const QByteArray& data)
{
    ContentStore& store = m_content[roomId];
    const int at = indexOfItem(store.items, item.itemID);
    if (at >= 0)
        store.items[at] = item;
    else
        store.items.append(item);
    if (!data.isEmpty())
        store.data.insert(idKey(item.dataID), DBData(item.dataID, item.type, data.constData(), int32_t(data.size())));
}

void FakeRoomServer::putSubItem(uint64_t roomId, const DBSubItem& subItem)
{
    m_content[roomId].subItems.append(subItem);
}

// Fills rooms from a JSON file with a "rooms" array, each entry holding a "roomId" and its
// "items". On failure it returns false and describes the cause if error is given; items placed
// before a bad entry stay in the store.
bool FakeRoomServer::loadContent(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read ") + path;
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    if (!doc.isObject()) {
        if (error)
            *error = parse.errorString();
        return false;
    }
    for (const QJsonValue& room : doc.object().value(QStringLiteral("rooms")).toArray()) {
        // The id passes through a double, which holds whole numbers exactly up to 2^53.
        const uint64_t roomId = uint64_t(room.toObject().value(QStringLiteral("roomId")).toDouble());
        for (const QJsonValue& v : room.toObject().value(QStringLiteral("items")).toArray()) {
            const QJsonObject o = v.toObject();
            const QByteArray text = o.value(QStringLiteral("text")).toString().toUtf8();
            const Guid id = guidFromString(o.value(QStringLiteral("id")).toString());
            // Only an item with text gets a data id here, freshly generated for each load; without
            // text the id stays null and putItem stores no block.
            DBItem item(id, roomId, guidFromString(o.value(QStringLiteral("parent")).toString()),
                text.isEmpty() ? Guid() : Guid::generate(), uint16_t(o.value(QStringLiteral("sort")).toInt()),
                o.value(QStringLiteral("name")).toString(), uint16_t(o.value(QStringLiteral("type")).toInt()),
                int32_t(text.size()), 0);
            if (!id.isNotNull() || item.name.isEmpty()) {
                if (error)
                    *error = QStringLiteral("an item without an id or a name in ") + path;
                return false;
            }
            // A recording needs a data id even when it has no text. putHostedVideo takes over from
            // here, and the continue keeps the item from also going through putItem.
            if (o.contains(QStringLiteral("recording"))) {
                item.dataID = Guid::generate();
                putHostedVideo(roomId, item, recordingOf(o.value(QStringLiteral("recording")).toObject()));
                continue;
            }
            putItem(roomId, item, text);
        }
    }
    return true;
}

// Sends a copy to each user in the room but one; callers pass 0 to reach everybody. The message
// stays with the caller.
void FakeRoomServer::sendContentToRoom(uint64_t roomId, ObjMsg& msg, uint64_t except)
{
    for (uint64_t user : usersIn(roomId))
        if (user != except)
            sendTo(roomId, user, copyOfMessage(msg));
}

// Handles the messages with opcodes of their own first, then treats the rest as content messages
// and switches on their code. Requests are answered to the sender alone, while changes are stored
// before the room hears of them.
void FakeRoomServer::onContent(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    ContentStore& store = m_content[roomId];
    if (msg.opcode() == OP_SET_CURRENT_CONTENT) {
        store.currentItem = readId(msg);
        msg.rewindPayload();
        sendContentToRoom(roomId, msg, userId);
        return;
    }
    if (msg.opcode() == OP_ADD_BOOKMARKS || msg.opcode() == OP_CLEAR_BOOKMARKS) {
        // One bookmark per room; what changed goes to everybody, the sender included.
        const bool add = msg.opcode() == OP_ADD_BOOKMARKS;
        uint16_t count = 0;
        msg.readU16(count);
        QList<Guid> changed;
        // Adding works only while the slot is empty: for A and B in a room without a bookmark, A
        // is stored and reported and B is dropped. Clearing works only for the id that is stored.
        for (uint16_t i = 0; i < count; ++i) {
            const Guid id = readId(msg);
            if (add && !store.bookmark.isNotNull()) {
                store.bookmark = id;
                changed << id;
            } else if (!add && store.bookmark == id) {
                store.bookmark = Guid();
                changed << id;
            }
        }
        // A request that changes nothing is not announced.
        if (changed.isEmpty())
            return;
        ObjMsg out(msg.opcode());
        out.writeU16(uint16_t(changed.size()));
        for (const Guid& id : qAsConst(changed))
            out.writeGuid(id);
        sendContentToRoom(roomId, out, 0);
        return;
    }
    // The start page is remembered, whereas a launch for all is only passed on.
    if (msg.opcode() == OP_SET_STARTUP_CONTENT_ID || msg.opcode() == kOpLaunchForAll) {
        if (msg.opcode() == OP_SET_STARTUP_CONTENT_ID)
            store.startPage = readId(msg);
        msg.rewindPayload();
        sendContentToRoom(roomId, msg, userId);
        return;
    }
    uint16_t code = 0;
    msg.readU16(code);
    switch (code) {
    case GetRoomTree: {
        ObjMsg* out = result(RoomTreeResult);
        out->writeU32(uint32_t(store.items.size()));
        for (const DBItem& item : qAsConst(store.items))
            item.write(*out);
        sendTo(roomId, userId, out);
        break;
    }
    case GetItem: {
        const int at = indexOfItem(store.items, readId(msg));
        // An unknown item gets no answer, unlike an unknown data block below.
        if (at < 0)
            break;
        ObjMsg* out = result(GetItemResult);
        store.items.at(at).write(*out);
        sendTo(roomId, userId, out);
        break;
    }
    // A stored block goes back with its own type, whatever type was asked for. Only a missing one
    // takes the requested type, and there a whiteboard request of type 4 is answered as an empty
    // image of type 2.
    case GetData: {
        const Guid id = readId(msg);
        uint16_t type = 0;
        msg.readU16(type);
        // An unknown block goes back empty: the client then gives up waiting for it.
        DBData block = store.data.value(idKey(id), DBData(id, type == kWhiteboardType ? kImageType : type, nullptr, 0));
        ObjMsg* out = result(GetDataResult);
        block.write(*out);
        sendTo(roomId, userId, out);
        break;
    }
    case GetThumbnail: {
        // The item's thumbnail sub-item; an item without one gets no answer.
        const Guid id = readId(msg);
        for (const DBSubItem& sub : qAsConst(store.subItems)) {
            if (sub.itemID != id || sub.type != kImageType)
                continue;
            ObjMsg* out = result(GetThumbnailResult);
            sub.write(*out);
            sendTo(roomId, userId, out);
            break;
        }
        break;
    }
    case GetSubItems: {
        const Guid id = readId(msg);
        ObjMsg* out = result(SubItemsResult);
        out->writeGuid(id);
        // The count is written ahead of the entries, so the matches are gathered first. The
        // pointers refer into the store's list and hold only because nothing changes it before
        // they are written. An item without sub-items is answered with a count of 0.
        QList<const DBSubItem*> subs;
        for (const DBSubItem& sub : qAsConst(store.subItems))
            if (sub.itemID == id)
                subs.append(&sub);
        out->writeU32(uint32_t(subs.size()));
        for (const DBSubItem* sub : qAsConst(subs))
            sub->write(*out);
        sendTo(roomId, userId, out);
        break;
    }
    case AddItem:
    case AddItemAndData: {
        DBItem item;
        if (!item.read(msg))
            break;
        QByteArray bytes;
        // With AddItemAndData, whatever follows the item is its data block. The view is copied
        // into a byte array of its own before it is stored.
        if (code == AddItemAndData && msg.remaining() > 0) {
            const uint8_t* rest = nullptr;
            const int32_t n = msg.remaining();
            msg.readView(n, rest);
            bytes = QByteArray(reinterpret_cast<const char*>(rest), n);
        }
        putItem(roomId, item, bytes);
        // The others are told of the item without its data, which they can ask for with GetData.
        // The sender gets no result.
        ObjMsg* out = result(AddItemResult);
        item.write(*out);
        sendContentToRoom(roomId, *out, userId);
        out->release();
        break;
    }
    case AddSubItem: {
        DBSubItem sub;
        if (!sub.read(msg))
            break;
        store.subItems.append(sub);
        ObjMsg* out = result(AddSubItemResult);
        sub.write(*out);
        sendContentToRoom(roomId, *out, userId);
        out->release();
        break;
    }
    case ModifyItem: {
        DBItem item;
        if (!item.read(msg))
            break;
        // A change to an unknown item is dropped, not stored as a new one.
        const int at = indexOfItem(store.items, item.itemID);
        if (at < 0)
            break;
        store.items[at] = item;
        ObjMsg* out = result(ModifyItemResult);
        item.write(*out);
        // Unlike an addition, a change is reported to the sender as well.
        sendContentToRoom(roomId, *out, 0);
        out->release();
        break;
    }
    case ModifyItemData:
    case ModifyData: {
        // This variant puts the item id ahead of the block. It has to be read to reach the data,
        // but is not used or repeated in the result.
        if (code == ModifyItemData)
            readId(msg);
        DBData data;
        if (!data.read(msg))
            break;
        // Stored whether or not a block with this id existed before.
        store.data.insert(idKey(data.dataID), data);
        ObjMsg* out = result(code == ModifyItemData ? ModifyItemDataResult : ModifyDataResult);
        data.write(*out);
        sendContentToRoom(roomId, *out, 0);
        out->release();
        break;
    }
    case ModifyItemList: {
        // The list carries no count: it ends at a null id or when no further item can be read.
        // Items the room does not have are skipped, and the message is relayed whole all the same.
        for (;;) {
            DBItem item;
            if (!item.read(msg) || !item.itemID.isNotNull())
                break;
            const int at = indexOfItem(store.items, item.itemID);
            if (at >= 0)
                store.items[at] = item;
        }
        msg.rewindPayload();
        sendContentToRoom(roomId, msg, userId);
        break;
    }
    case DeleteItem: {
        const Guid id = readId(msg);
        const int at = indexOfItem(store.items, id);
        if (at < 0)
            break;
        // The data key comes from the item, so the block has to go before the item does. Items
        // below this one stay; DeleteItemAndChildren is the request that takes them along.
        store.data.remove(idKey(store.items.at(at).dataID));
        store.items.removeAt(at);
        store.subItems.erase(std::remove_if(store.subItems.begin(), store.subItems.end(),
                                 [&](const DBSubItem& sub) { return sub.itemID == id; }),
            store.subItems.end());
        ObjMsg* out = result(DeleteItemResult);
        out->writeGuid(id);
        sendContentToRoom(roomId, *out, 0);
        out->release();
        break;
    }
    case DeleteItemSubItems: {
        const Guid itemId = readId(msg);
        uint32_t n = 0;
        msg.readU32(n);
        QList<Guid> gone;
        // The announced count is limited by the bytes that are left: with a count of 5 and 40
        // bytes remaining, two ids are read.
        for (uint32_t i = 0; i < n && msg.remaining() >= 16; ++i)
            gone.append(readId(msg));
        store.subItems.erase(std::remove_if(store.subItems.begin(), store.subItems.end(),
                                 [&](const DBSubItem& sub) { return gone.contains(sub.subitemID); }),
            store.subItems.end());
        // The result repeats the ids that were asked for, including those that matched nothing,
        // each paired with the item id.
        ObjMsg* out = result(DeleteItemSubItemsResult);
        out->writeGuid(itemId);
        out->writeU32(uint32_t(gone.size()));
        for (const Guid& id : qAsConst(gone)) {
            out->writeGuid(id);
            out->writeGuid(itemId);
        }
        sendContentToRoom(roomId, *out, 0);
        out->release();
        break;
    }
    default:
        // Each handler starts reading just after the code and returns true if it took the message,
        // which ends the search. One that declines should leave the read position untouched for
        // the next.
        if (onContentEditCode(roomId, userId, code, msg))
            break;
        if (onWhiteboardContent(roomId, userId, code, msg))
            break;
        if (onTaskListContent(roomId, userId, code, msg))
            break;
        if (onSearchTagsContent(roomId, userId, code, msg))
            break;
        // Anything else the room only passes on.
        msg.rewindPayload();
        sendContentToRoom(roomId, msg, userId);
        break;
    }
}
