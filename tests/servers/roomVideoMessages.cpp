// Recorded messages at the loopback room server: each member's bulks are kept in order; a complete done
// message turns them into a message item (type 0) named by the message, whose data is the bulks' records
// back to back, stored and announced to everybody in the room; a dropped one forgets them.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/videoMessageParts.h"
#include "servers/fakeRoomServer.h"

namespace {

constexpr uint16_t kContentAddItemResult = 104;
constexpr uint16_t kVideoMessageType = 0;

} // namespace

QList<uint16_t> FakeRoomServer::videoMessageOpcodes()
{
    return { OP_RECORDING_BULK, OP_RECORDING_DONE };
}

bool FakeRoomServer::onVideoMessageMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    const QPair<uint64_t, uint64_t> key(roomId, userId);
    switch (msg.opcode()) {
    case OP_RECORDING_BULK:
        m_videoMessageBulks[key] << VideoMessageParts::readBulk(msg);
        ++m_videoMessageBulkCount[key];
        return true;
    case OP_RECORDING_DONE: {
        uint16_t streamId = 0;
        uint8_t flag = 0;
        QString name;
        if (!VideoMessageParts::readDone(msg, streamId, flag, name))
            return true;
        const QList<QByteArray> parts = m_videoMessageBulks.take(key);
        m_videoMessageBulkCount.remove(key);
        VideoMessageDone done;
        done.roomId = roomId;
        done.userId = userId;
        done.streamId = streamId;
        done.complete = flag == VideoMessageParts::kDoneComplete;
        done.name = name;
        if (done.complete) {
            QByteArray data;
            for (const QByteArray& part : parts)
                data += VideoMessageParts::storedRecord(part);
            DBItem item(Guid::generate(), roomId, Guid(), Guid::generate(), 0, name, kVideoMessageType,
                int32_t(data.size()), 0);
            putItem(roomId, item, data);
            done.itemId = item.itemID;
            auto* out = new ObjMsg(OP_CONTENT);
            out->writeU16(kContentAddItemResult);
            item.write(*out);
            out->finalize();
            sendContentToRoom(roomId, *out, 0);
            out->release();
        }
        m_videoMessagesDone << done;
        return true;
    }
    default:
        return false;
    }
}
