// The whiteboard side of the loopback room's content store: sub-items added with their image blocks,
// changed (relayed live, stored only when saved), deleted one by one, and the thumbnail asked for.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"

#include <algorithm>

namespace {

enum WhiteboardCode : uint16_t {
    DeleteSubItem = 59,
    ModifySubItem = 92,
    AddSubItemAndData = 96,
    AddSubItemResult = 105,
    DeleteSubItemResult = 108,
    ModifySubItemResult = 111,
};

ObjMsg* result(uint16_t code)
{
    auto* out = new ObjMsg(OP_CONTENT);
    out->writeU16(code);
    return out;
}

QByteArray idKey(const Guid& id)
{
    return QByteArray(reinterpret_cast<const char*>(id.bytes), 16);
}

void storeSubItem(QList<DBSubItem>& subs, const DBSubItem& sub)
{
    for (DBSubItem& held : subs) {
        if (held.subitemID == sub.subitemID) {
            held = sub;
            return;
        }
    }
    subs.append(sub);
}

} // namespace

bool FakeRoomServer::onWhiteboardContent(uint64_t roomId, uint64_t userId, uint16_t code, ObjMsg& msg)
{
    ContentStore& store = m_content[roomId];
    switch (code) {
    case AddSubItemAndData: {
        DBSubItem sub;
        DBData data;
        if (!sub.read(msg) || !data.read(msg))
            return true;
        storeSubItem(store.subItems, sub);
        store.data.insert(idKey(data.dataID), data);
        ObjMsg* out = result(AddSubItemResult);
        sub.write(*out);
        sendContentToRoom(roomId, *out, userId);
        out->release();
        return true;
    }
    case ModifySubItem: {
        DBSubItem sub;
        if (!sub.read(msg))
            return true;
        uint8_t save = 0;
        msg.readU8(save);
        // Live changes only pass through; a saved one is what a later visitor finds.
        if (save)
            storeSubItem(store.subItems, sub);
        ObjMsg* out = result(ModifySubItemResult);
        sub.write(*out);
        sendContentToRoom(roomId, *out, userId);
        out->release();
        return true;
    }
    case DeleteSubItem: {
        Guid id;
        if (!msg.readGuid(id))
            return true;
        store.subItems.erase(std::remove_if(store.subItems.begin(), store.subItems.end(),
                                 [&](const DBSubItem& sub) { return sub.subitemID == id; }),
            store.subItems.end());
        ObjMsg* out = result(DeleteSubItemResult);
        out->writeGuid(id);
        sendContentToRoom(roomId, *out, 0);
        out->release();
        return true;
    }
    default:
        return false;
    }
}
