// Deleting, copying and converting content in the loopback room: an item goes with everything below it,
// all content goes at once, a deep copy gets fresh ids throughout, and PDF conversions are recorded.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"

#include <algorithm>

namespace {

// The last two are results and carry the same values as their namesakes in roomContent.cpp, so
// clients see these edits as ordinary additions and deletions.
enum EditCode : uint16_t {
    DeleteAllContent = 65,
    DeepCopyItem = 84,
    DeleteItemAndChildren = 87,
    ConvertPdfItem = 98,
    AddItemResult = 104,
    DeleteItemResult = 107,
};

// Has to match idKey in roomContent.cpp, which fills the map that is searched here.
QByteArray keyOf(const Guid& id)
{
    return QByteArray(reinterpret_cast<const char*>(id.bytes), 16);
}

int indexIn(const QList<DBItem>& items, const Guid& id)
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).itemID == id)
            return i;
    return -1;
}

} // namespace

QList<uint16_t> FakeRoomServer::contentEditOpcodes()
{
    return { OP_QUESTION_DEL_ALL };
}

// Only relayed to the others; the content store is not touched.
bool FakeRoomServer::onContentEditMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    if (msg.opcode() != OP_QUESTION_DEL_ALL)
        return false;
    sendToAll(roomId, wholeMessage(msg), userId);
    return true;
}

// Removes an item with everything below it, deepest first, and appends each removed id to removed.
// For A holding B holding C the order is C, B, A, so no parent is reported before its children.
void FakeRoomServer::removeSubtree(uint64_t roomId, const Guid& itemId, QList<Guid>& removed)
{
    ContentStore& store = m_content[roomId];
    // The child ids are collected before the recursion, because each call takes entries out of the
    // list being walked. An item that is its own parent is not counted as its child.
    QList<Guid> children;
    for (const DBItem& item : qAsConst(store.items))
        if (item.parentID == itemId && item.itemID != itemId)
            children << item.itemID;
    for (const Guid& child : qAsConst(children))
        removeSubtree(roomId, child, removed);
    // An id without an item adds nothing to removed.
    const int at = indexIn(store.items, itemId);
    if (at < 0)
        return;
    store.data.remove(keyOf(store.items.at(at).dataID));
    store.items.removeAt(at);
    store.subItems.erase(std::remove_if(store.subItems.begin(), store.subItems.end(),
                             [&](const DBSubItem& sub) { return sub.itemID == itemId; }),
        store.subItems.end());
    if (store.currentItem == itemId)
        store.currentItem = Guid();
    removed << itemId;
}

// Copies an item and then, recursively, its children, giving new ids to the items, their data and
// their sub-items. Each copy is appended to made before its children, so a receiver hears of a
// folder before its contents.
void FakeRoomServer::copySubtree(
    uint64_t roomId, const DBItem& source, const Guid& parent, uint16_t sortIndex, QList<DBItem>& made)
{
    ContentStore& store = m_content[roomId];
    DBItem copy = source;
    copy.itemID = Guid::generate();
    copy.parentID = parent;
    copy.sortIdx = sortIndex;
    copy.roomID = roomId;
    if (source.dataID.isNotNull()) {
        // The copy gets its own data id even if no block is stored for the source, so a later
        // change to one does not reach the other.
        copy.dataID = Guid::generate();
        if (store.data.contains(keyOf(source.dataID))) {
            DBData data = store.data.value(keyOf(source.dataID));
            data.dataID = copy.dataID;
            store.data.insert(keyOf(copy.dataID), data);
        }
    }
    // Gathered apart and appended after the loop, which would otherwise be growing the list it
    // walks.
    QList<DBSubItem> subs;
    for (const DBSubItem& sub : qAsConst(store.subItems)) {
        if (sub.itemID != source.itemID)
            continue;
        DBSubItem s = sub;
        s.subitemID = Guid::generate();
        s.itemID = copy.itemID;
        subs << s;
    }
    store.subItems << subs;
    store.items << copy;
    made << copy;
    QList<DBItem> children;
    for (const DBItem& item : qAsConst(store.items))
        if (item.parentID == source.itemID && item.itemID != source.itemID)
            children << item;
    // Only the topmost copy takes the requested sort index; those below keep the index of their
    // source.
    for (const DBItem& child : qAsConst(children))
        copySubtree(roomId, child, copy.itemID, child.sortIdx, made);
}

// Returning false lets onContent offer the code to its next handler. True means it was dealt with,
// even when the item was not found.
bool FakeRoomServer::onContentEditCode(uint64_t roomId, uint64_t userId, uint16_t code, ObjMsg& msg)
{
    switch (code) {
    case DeleteItemAndChildren: {
        Guid id;
        msg.readGuid(id);
        QList<Guid> removed;
        removeSubtree(roomId, id, removed);
        // One deletion result for each removed item, sent to everybody including the sender.
        for (const Guid& gone : qAsConst(removed)) {
            ObjMsg out(OP_CONTENT);
            out.writeU16(DeleteItemResult);
            out.writeGuid(gone);
            sendContentToRoom(roomId, out, 0);
        }
        return true;
    }
    case DeleteAllContent: {
        ContentStore& store = m_content[roomId];
        store.items.clear();
        store.subItems.clear();
        store.data.clear();
        store.currentItem = Guid();
        store.bookmark = Guid();
        store.startPage = Guid();
        // The request itself serves as the notice, and it goes back to the sender too.
        msg.rewindPayload();
        sendContentToRoom(roomId, msg, 0);
        return true;
    }
    case DeepCopyItem: {
        uint16_t zero = 0;
        uint64_t fromRoom = 0;
        Guid itemId;
        Guid folder;
        uint16_t sortIndex = 0;
        msg.readU16(zero);
        msg.readU64(fromRoom);
        msg.readGuid(itemId);
        msg.readGuid(folder);
        msg.readU16(sortIndex);
        // A source room of 0 stands for the room the request came in.
        const ContentStore& source = m_content[fromRoom ? fromRoom : roomId];
        const int at = indexIn(source.items, itemId);
        if (at < 0)
            return true;
        // Taken by value, because copySubtree appends to the item list while it still reads from
        // its source.
        const DBItem original = source.items.at(at);
        QList<DBItem> made;
        copySubtree(roomId, original, folder, sortIndex, made);
        for (const DBItem& item : qAsConst(made)) {
            ObjMsg out(OP_CONTENT);
            out.writeU16(AddItemResult);
            item.write(out);
            sendContentToRoom(roomId, out, 0);
        }
        return true;
    }
    case ConvertPdfItem: {
        PdfConversion c;
        msg.readGuid(c.itemId);
        uint8_t keep = 0;
        msg.readU8(keep);
        // Any non-zero byte counts as yes. The request is recorded before processing starts, and
        // no item changes here.
        c.keepUploaded = keep != 0;
        m_pdfConversions << c;
        startProcessing(roomId, c.itemId);
        return true;
    }
    default:
        Q_UNUSED(userId);
        return false;
    }
}
