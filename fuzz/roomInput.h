#pragma once
// The room targets' shared input and room: an input holds one or more room messages separated by the
// marker "|next|", each the opcode (two bytes, big-endian) and the payload, all for one room. The room
// holds a few participants, a pending data request, permission bytes and a filled content cache (folder
// 01, file items 10 to 12 with sub-items 30 to 35 and data blocks 20 to 22), so the handlers that look
// them up, and the loops over those lists, get past their checks. The targets above the protocol enter
// the room first with the messages the room server sends.
#include "base/objMsg.h"
#include "fuzzInput.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/cache.h"
#include "store/dbItem.h"

#include <QByteArray>
#include <cstdint>
#include <functional>

namespace fuzzroom {

constexpr uint64_t kLocalUser = 1000;
constexpr uint64_t kPresenterUser = 2000;
constexpr uint64_t kGuestUser = 3000;
constexpr uint64_t kRoomId = 9;

// Identifiers as the seeds use them: every byte the same.
inline Guid id(uint8_t fill)
{
    Guid g;
    for (uint8_t& b : g.bytes)
        b = fill;
    return g;
}

inline void fillCache(Cache& c)
{
    c.putItem(new DBItem(id(1), kRoomId, Guid(), Guid(), 0, QStringLiteral("folder"), 1, 0, 0), true);
    for (uint8_t i = 0; i < 3; ++i) {
        const Guid item = id(uint8_t(0x10 + i));
        const Guid block = id(uint8_t(0x20 + i));
        c.putItem(
            new DBItem(item, kRoomId, id(1), block, uint16_t(i), QStringLiteral("file"), i == 2 ? 4 : 2, 4, 8), true);
        DBData* d = new DBData(block, 2, "data", 4);
        c.addData(d, false);
        d->release();
        for (uint8_t k = 0; k < 2; ++k) {
            const char blob[] = "sub";
            c.addSubItem(new DBSubItem(id(uint8_t(0x30 + i * 2 + k)), item, kRoomId, uint16_t(k == 0 ? 2 : 7), blob, 3,
                             id(uint8_t(0x40 + i * 2 + k)), 4),
                false, true);
        }
    }
}

// The own settings, the pending data request and the cache.
inline void fillRoom(RoomApi& room)
{
    const uint8_t bytes[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
    room.setRoomSettings(MeetingRoleParticipant, 4, bytes, AttributeList());
    Guid data;
    data.bytes[0] = 9;
    room.pendingDataRequests().insert(guidKey(data), 1);
    fillCache(*room.cache());
}

// A message as the room link hands it over (the caller owns it).
inline ObjMsg* received(ObjMsg& out)
{
    out.finalize();
    return new ObjMsg(out.buffer(), out.end());
}

inline void writeUser(ObjMsg& m, uint64_t userId, const char* name, int role)
{
    m.writeU64(userId);
    m.writeString(QString::fromLatin1(name));
    m.writeString(QString::fromLatin1(name) + QStringLiteral("@example.test"));
    m.writeU64(0);
    m.writeU8(9);
    m.writeString(QStringLiteral("12.13.0.749"));
    m.writeString(QStringLiteral("en"));
    m.writeString(QString());
    m.writeU8(uint8_t(role));
    const uint8_t bytes[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
    m.writeU8(4);
    m.writeBytes(bytes, 4);
}

// The room server's admission and its people list (the own user, a presenter and a guest), then the
// settings and the cache of fillRoom.
inline void enterRoom(RoomApi& room)
{
    ObjMsg enter(OP_ENTER_ROOM);
    enter.writeU64(kRoomId);
    enter.writeString(QStringLiteral("Fuzz room"));
    enter.writeU16(0); // no UDP port: the media links stay shut
    enter.writeGuid(id(0x77));
    enter.writeString(QStringLiteral("proxy"));
    room.onMessage(received(enter));
    ObjMsg people(OP_ES_ROOM_ADD_USER);
    people.writeU32(3);
    writeUser(people, kLocalUser, "Own", MeetingRoleParticipant);
    writeUser(people, kPresenterUser, "Presenter", MeetingRolePresenter);
    writeUser(people, kGuestUser, "Guest", MeetingRoleParticipant);
    room.onMessage(received(people));
    fillRoom(room);
}

// Calls deliver with each message of the input (deliver takes it over).
inline void forEachMessage(const uint8_t* data, size_t size, const std::function<void(ObjMsg*)>& deliver)
{
    fuzzinput::forEachMessage(data, size, deliver);
}

} // namespace fuzzroom
