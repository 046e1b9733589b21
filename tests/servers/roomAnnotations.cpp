// The loopback room server's annotations on video tiles: what one member draws, deletes, erases or
// restacks on a tile goes to every other member of the room, never back to the sender.
#include "servers/fakeRoomServer.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/msgReads.h"

QList<uint16_t> FakeRoomServer::annotationOpcodes()
{
    return { OP_VIDEO_ANNOTATION, OP_VIDEO_ANNOTATION_DEL, OP_VIDEO_ANNOTATION_DEL_ALL, OP_VIDEO_ZORDER };
}

bool FakeRoomServer::onAnnotationMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    if (!annotationOpcodes().contains(msg.opcode()))
        return false;
    const QByteArray bytes = wholeMessage(msg);
    for (uint64_t user : usersIn(roomId))
        if (user != userId)
            sendTo(
                roomId, user, new ObjMsg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size())));
    return true;
}
