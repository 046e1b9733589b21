// The fake room server's part in network health, scheduled events, ejection and the status strip: the
// health reports decoded, scripted event notices, the answer to an extension request, ejections and
// the relays of the room message and the Press state.
#include "base/guid.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"

namespace {

constexpr uint16_t kEventEnd = 31110;
constexpr uint16_t kEventDeleted = 31113;
constexpr uint16_t kExtendEvent = 31114;
constexpr uint16_t kRoomStatusMsg = 31233;
constexpr uint16_t kPressState = 31135;
constexpr uint16_t kEject = 130;
// The notice type that goes out, with the added seconds, when an extension request is granted.
constexpr uint8_t kEndExtended = 3;

// Copies the message from the start of its buffer to its end, finalizing it first when needed. It
// does not depend on the read position, so handlers can read fields first and still relay the
// whole message.
QByteArray finalBytes(ObjMsg& msg)
{
    if (!msg.isFinalized())
        msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

uint64_t u64Of(ObjMsg& msg)
{
    uint64_t v = 0;
    msg.readU64(v);
    return v;
}

} // namespace

// Goes to every member of the room, the one who caused it included. Each recipient gets an ObjMsg
// of its own built from the same bytes, and a user id without a Member is skipped.
void FakeRoomServer::sendToRoom(uint64_t roomId, const QByteArray& bytes)
{
    for (uint64_t userId : usersIn(roomId)) {
        if (Member* to = member(roomId, userId))
            sendTls(*to, new ObjMsg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size())));
    }
}

// Decodes the reports anew from the recorded traffic on each call, in the order they were
// recorded; messages the server sent are passed over.
QList<FakeRoomServer::HealthReport> FakeRoomServer::healthReports() const
{
    QList<HealthReport> reports;
    for (const Traffic& t : m_traffic) {
        if (!t.incoming || t.opcode != OP_ROOM_USER_HEALTH)
            continue;
        ObjMsg msg(reinterpret_cast<const uint8_t*>(t.bytes.constData()), int32_t(t.bytes.size()));
        msg.rewindPayload();
        HealthReport r;
        r.roomId = t.roomId;
        r.userId = t.userId;
        uint16_t count = 0;
        // The chain stops at the first failed read, and the loop below then does not run. A
        // cut-off report is still listed, with what was read up to there.
        bool ok = msg.readU8(r.version) && msg.readU8(r.bars) && msg.readU64(r.timeMs) && msg.readU16(count);
        for (uint16_t i = 0; ok && i < count; ++i) {
            uint16_t id = 0;
            uint32_t value = 0;
            ok = msg.readU16(id) && msg.readU32(value);
            if (ok)
                r.entries.append({ id, value });
        }
        // Complete means that all announced entries were read and nothing is left over. An entry
        // takes 6 bytes (u16 id, u32 value): count 2 with 12 bytes after it is complete, while
        // with 6 bytes it yields one entry and false.
        r.complete = ok && msg.remaining() == 0;
        reports << r;
    }
    return reports;
}

// roomId chooses who receives the notice, noticeRoomId is what the notice says; a test can make
// them differ.
void FakeRoomServer::sendEventEnd(
    uint64_t roomId, uint64_t noticeRoomId, uint64_t eventId, uint8_t type, uint32_t seconds)
{
    ObjMsg msg(kEventEnd);
    msg.writeU64(noticeRoomId);
    msg.writeU64(eventId);
    msg.writeU8(type);
    msg.writeU32(seconds);
    sendToRoom(roomId, finalBytes(msg));
}

void FakeRoomServer::sendEventDeleted(uint64_t roomId, uint64_t noticeRoomId, uint64_t eventId)
{
    ObjMsg msg(kEventDeleted);
    msg.writeU64(noticeRoomId);
    msg.writeU64(eventId);
    sendToRoom(roomId, finalBytes(msg));
}

// Stays in force for all later extension requests until set again. The seconds are used only when
// extending, the error code only when refusing.
void FakeRoomServer::setExtendAnswer(bool extend, uint32_t seconds, uint16_t errorCode)
{
    m_extendGranted = extend;
    m_extendSeconds = seconds;
    m_extendError = errorCode;
}

void FakeRoomServer::installHealthHandlers()
{
    for (uint16_t opcode : { kExtendEvent, kEject, kRoomStatusMsg, kPressState }) {
        setHandler(opcode, [this](ServerLink& link, ObjMsg& msg) {
            // onHealthMessage takes only messages of entered members.
            if (Member* m = memberOf(&link))
                onMemberMessage(*m, msg, Channel::Tls);
            return true;
        });
    }
}

// Takes room and user from the last traffic record, so it must run before anything else is
// recorded, even a message sent in answer. Returns false when that record is not this message from
// this member.
bool FakeRoomServer::onHealthMessage(Member& from, ObjMsg& msg)
{
    // The message was recorded as it came in: the last incoming record names its room and sender.
    if (m_traffic.isEmpty() || !m_traffic.last().incoming || m_traffic.last().opcode != msg.opcode())
        return false;
    const uint64_t roomId = m_traffic.last().roomId;
    const uint64_t userId = m_traffic.last().userId;
    if (member(roomId, userId) != &from)
        return false;
    switch (msg.opcode()) {
    case kExtendEvent: {
        const uint64_t noticeRoom = u64Of(msg);
        // Skips the u64 between the notice's room and the event id; the reads must keep this
        // order.
        u64Of(msg);
        const uint64_t eventId = u64Of(msg);
        m_extendRequests << eventId;
        if (m_extendGranted)
            sendEventEnd(roomId, noticeRoom, eventId, kEndExtended, m_extendSeconds);
        else
            sendResponse(roomId, userId, kExtendEvent, m_extendError);
        return true;
    }
    case kEject: {
        // u64 the ejected user, u64 the ejecting one: the message goes on to the ejected user only.
        const uint64_t ejected = u64Of(msg);
        // Braced initializers are evaluated left to right, so this reads the second u64, the
        // ejecting user. The ejection is recorded even if the ejected user is not in the room.
        m_ejections << Ejection { roomId, ejected, u64Of(msg) };
        if (Member* to = member(roomId, ejected)) {
            const QByteArray bytes = finalBytes(msg);
            sendTls(*to, new ObjMsg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size())));
        }
        return true;
    }
    case kRoomStatusMsg:
        m_roomMessages << msg.readString();
        sendToRoom(roomId, finalBytes(msg));
        return true;
    case kPressState: {
        // The fields are read in order only to reach the sender and the state; the guid and the
        // u16 are dropped. The relay below carries the full message, back to its sender too.
        Guid session;
        msg.readGuid(session);
        const uint64_t sender = u64Of(msg);
        uint16_t unused = 0;
        msg.readU16(unused);
        uint8_t state = 0;
        msg.readU8(state);
        m_pressStates << qMakePair(sender, state);
        sendToRoom(roomId, finalBytes(msg));
        return true;
    }
    default:
        return false;
    }
}
