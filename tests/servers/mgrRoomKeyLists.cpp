#include "servers/mgrRoomKeyLists.h"

#include "base/guid.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"

namespace {

constexpr uint16_t kCreateRoomKeys = 31182;
constexpr uint16_t kRoomKeysAnswer = 31183;
constexpr uint16_t kGetRoomKeys = 31185;

// The session header of a request: GUID, user id, tag; the user id is returned.
uint64_t readHeader(ObjMsg& msg)
{
    Guid session;
    msg.readGuid(session);
    uint64_t userId = 0;
    msg.readU64(userId);
    uint16_t tag = 0;
    msg.readU16(tag);
    return userId;
}

ObjMsg* keysAnswer(uint64_t userId, uint64_t roomId, uint8_t kind, const QList<RoomKeyInfo>& keys)
{
    auto* msg = new ObjMsg(kRoomKeysAnswer);
    msg->writeU64(userId);
    msg->writeU16(0);
    msg->writeU64(roomId);
    msg->writeU8(kind);
    msg->writeU16(keys.size());
    for (const RoomKeyInfo& key : keys) {
        msg->writeU8(uint8_t(key.keyType));
        msg->writeU8(uint8_t(key.role));
        msg->writeString(key.key);
        msg->writeString(key.label);
        msg->writeU64(key.expiry);
    }
    return msg;
}

} // namespace

std::shared_ptr<RoomKeyAnswers> installMgrRoomKeyListAnswers(FakeManagerServer& server)
{
    auto answers = std::make_shared<RoomKeyAnswers>();
    server.setHandler(kCreateRoomKeys, [answers](ServerLink& link, ObjMsg& msg) {
        const uint64_t userId = readHeader(msg);
        RoomKeyAnswers::Request request { kCreateRoomKeys, 0, 0, 0 };
        msg.readU64(request.roomId);
        msg.readU8(request.kind);
        msg.readString();
        msg.readU16(request.count);
        answers->requests << request;
        RoomKeyInfo key;
        key.keyType = request.kind;
        key.key = answers->quickKey;
        key.expiry = answers->quickKeyExpiry;
        link.send(keysAnswer(userId, request.roomId, request.kind, { key }));
        return true;
    });
    server.setHandler(kGetRoomKeys, [answers](ServerLink& link, ObjMsg& msg) {
        const uint64_t userId = readHeader(msg);
        RoomKeyAnswers::Request request { kGetRoomKeys, 0, 0, 0 };
        msg.readU64(request.roomId);
        msg.readU8(request.kind);
        answers->requests << request;
        link.send(keysAnswer(userId, request.roomId, request.kind, answers->lists.value(request.kind)));
        return true;
    });
    return answers;
}
