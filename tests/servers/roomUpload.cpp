// Uploads into the loopback room's content: per participant and stream id the server takes the begin
// message (the total), the compressed slices and the cancel; once the total has arrived it reads the
// item message, stores the item, its thumbnail and its data and announces them to the others.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"

namespace {

enum UploadResult : uint16_t {
    AddItemResult = 104,
    AddSubItemResult = 105,
};

// The largest item message the loopback room takes: the field's range (the client refuses larger files
// long before, as no larger block could come back).
constexpr uint32_t kMaxUploadBytes = 2100000000;

QByteArray keyOfId(const Guid& id)
{
    return QByteArray(reinterpret_cast<const char*>(id.bytes), 16);
}

} // namespace

QList<uint16_t> FakeRoomServer::uploadOpcodes()
{
    return { OP_CONTENT_UPLOAD_BEGIN, OP_CONTENT_UPLOAD, OP_CONTENT_UPLOAD_CANCEL };
}

bool FakeRoomServer::onUploadMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    const uint16_t opcode = msg.opcode();
    if (opcode != OP_CONTENT_UPLOAD_BEGIN && opcode != OP_CONTENT_UPLOAD && opcode != OP_CONTENT_UPLOAD_CANCEL)
        return false;
    uint16_t streamId = 0;
    msg.readU16(streamId);
    const UploadKey key { roomId, userId, streamId };
    UploadEvent event;
    event.roomId = roomId;
    event.userId = userId;
    event.opcode = opcode;
    event.streamId = streamId;
    switch (opcode) {
    case OP_CONTENT_UPLOAD_BEGIN: {
        uint32_t total = 0;
        msg.readU32(total);
        event.value = total;
        m_uploads.remove(key);
        if (total > 0 && total <= kMaxUploadBytes)
            m_uploads.insert(key, PendingUpload { total, QByteArray() });
        break;
    }
    case OP_CONTENT_UPLOAD_CANCEL:
        m_uploads.remove(key);
        break;
    default: {
        uint16_t n = 0;
        msg.readU16(n);
        const uint8_t* bytes = nullptr;
        if (!msg.readView(n, bytes))
            break;
        const QByteArray slice = qUncompress(bytes, int(n));
        event.value = uint32_t(slice.size());
        auto found = m_uploads.find(key);
        if (found == m_uploads.end())
            break;
        found->bytes += slice;
        if (uint32_t(found->bytes.size()) >= found->total) {
            const QByteArray whole = found->bytes.left(int(found->total));
            m_uploads.erase(found);
            storeUpload(roomId, userId, whole);
        }
        break;
    }
    }
    m_uploadEvents.append(event);
    return true;
}

void FakeRoomServer::storeUpload(uint64_t roomId, uint64_t userId, const QByteArray& whole)
{
    ObjMsg message(reinterpret_cast<const uint8_t*>(whole.constData()), int32_t(whole.size()));
    message.rewindPayload();
    DBItem item;
    if (!item.read(message))
        return;
    uint8_t hasThumbnail = 0;
    message.readU8(hasThumbnail);
    DBSubItem thumbnail;
    if (hasThumbnail && !thumbnail.read(message))
        return;
    DBData data;
    if (!data.read(message))
        return;
    ContentStore& store = m_content[roomId];
    store.items.append(item);
    if (data.dataID.isNotNull())
        store.data.insert(keyOfId(data.dataID), data);
    if (hasThumbnail)
        store.subItems.append(thumbnail);
    ObjMsg added(OP_CONTENT);
    added.writeU16(AddItemResult);
    item.write(added);
    sendContentToRoom(roomId, added, userId);
    if (hasThumbnail) {
        ObjMsg sub(OP_CONTENT);
        sub.writeU16(AddSubItemResult);
        thumbnail.write(sub);
        sendContentToRoom(roomId, sub, userId);
    }
    m_storedUploads.append(item.itemID);
}
