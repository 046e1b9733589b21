// The fake room server's people handling: per-user client versions and capability bits in the people
// lists, meeting-role and override changes relayed to everybody, the participant permissions, mutes,
// ejections and renames, and a scripted breakout list. Moves to other rooms (31174) are only recorded;
// sends to breakouts are the breakout handling's (roomBreakouts.cpp).
#include "servers/fakeRoomServer.h"
#include "servers/mgrSignOn.h"
#include "servers/msgReads.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Makes a separate message for each send, so that one set of bytes can go to many members.
ObjMsg* messageOf(const QByteArray& bytes)
{
    return new ObjMsg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size()));
}

// The role that OP_EJECT_PARTICIPANTS picks out; members recorded with another role stay.
constexpr int kParticipantRole = 3;

} // namespace

// Replaces the user's earlier record in this room. An empty version means that peopleVersion gives
// its fallback.
void FakeRoomServer::setPeopleRecord(uint64_t roomId, uint64_t userId, const QString& version, const QByteArray& bits)
{
    m_peopleRecords.insert(qMakePair(roomId, userId), PeopleRecord { version, bits });
}

// 0 stands for no override, whether the user has none at all or just none for this permission.
int FakeRoomServer::overrideOf(uint64_t roomId, uint64_t userId, int permission) const
{
    return m_overrides.value(qMakePair(roomId, userId)).value(permission, 0);
}

QString FakeRoomServer::peopleVersion(uint64_t roomId, uint64_t userId, const QString& fallback) const
{
    const auto found = m_peopleRecords.constFind(qMakePair(roomId, userId));
    return found == m_peopleRecords.constEnd() || found->version.isEmpty() ? fallback : found->version;
}

// Writes the role, a length byte and the bits. The role comes from the recorded permissions, or
// from the caller if there are none. Capability bits and permissions are joined bit by bit: bits
// 05 with permissions 02 01 are padded to 05 00 and go out as length 2, bytes 07 01.
void FakeRoomServer::writePeopleRoleAndBits(ObjMsg& out, uint64_t roomId, uint64_t userId, int fallbackRole) const
{
    const auto key = qMakePair(roomId, userId);
    const auto permissions = m_permissions.constFind(key);
    out.writeU8(uint8_t(permissions == m_permissions.constEnd() ? fallbackRole : permissions->role));
    // A record set by the test wins over the room data even when its bits are empty.
    QByteArray bits = m_peopleRecords.contains(key) ? m_peopleRecords.value(key).bits
                                                    : memberBitsOf(roomId, userId, QStringLiteral("clientBits"));
    // The member's room permissions travel in the same bytes, as the room server's list gives them.
    const QByteArray rights = permissions != m_permissions.constEnd()
        ? permissions->bytes
        : memberBitsOf(roomId, userId, QStringLiteral("permissions"));
    // Without the zero bytes the loop below would write past the end of the bits. When the bits
    // are the longer of the two, their tail stays as it is.
    if (bits.size() < rights.size())
        bits.append(QByteArray(rights.size() - bits.size(), '\0'));
    for (int i = 0; i < rights.size(); ++i)
        bits[i] = char(uint8_t(bits[i]) | uint8_t(rights[i]));
    out.writeU8(uint8_t(bits.size()));
    out.writeBytes(bits.constData(), bits.size());
}

// Looks the user up in the room's JSON; an unknown room gives no bits. The leading :: in the call
// is needed, since the plain name would find this method instead of the free function.
QByteArray FakeRoomServer::memberBitsOf(uint64_t roomId, uint64_t userId, const QString& key) const
{
    // The room data's "members": { "<user id>": { "clientBits": [ids], "permissions": [ids] } }.
    for (const ServerRoom& room : const_cast<FakeRoomServer*>(this)->data().rooms)
        if (room.roomId == roomId)
            return ::memberBitsOf(
                room.json.value(QStringLiteral("members")).toObject().value(QString::number(userId)).toObject(), key);
    return QByteArray();
}

void FakeRoomServer::sendToAll(uint64_t roomId, const QByteArray& bytes, uint64_t except)
{
    for (uint64_t user : usersIn(roomId))
        if (user != except)
            sendTo(roomId, user, messageOf(bytes));
}

// Positions count from 0 in the order of the given list.
void FakeRoomServer::sendBreakoutList(uint64_t roomId, const QList<QPair<uint64_t, QString>>& breakouts)
{
    auto* list = new ObjMsg(OP_BREAKOUT_ROOM_LIST);
    list->writeU64(roomId);
    list->writeU64(0);
    list->writeU16(uint16_t(breakouts.size()));
    uint16_t position = 0;
    for (const auto& b : breakouts) {
        list->writeU64(b.first);
        list->writeString(b.second);
        list->writeU16(position++);
    }
    // The list itself is never sent: its bytes are copied out first, then it is released, and each
    // member gets a message made from the copy.
    const QByteArray bytes = wholeMessage(*list);
    list->release();
    sendToAll(roomId, bytes);
}

// OP_EJECT is listed, yet onPeopleMessage returns false for it and so leaves it to other handling.
QList<uint16_t> FakeRoomServer::peopleOpcodes()
{
    return { OP_CHANGE_MEETING_ROLE, OP_OVERRIDE_PERMISSION, OP_CHANGE_PARTICIPANT_PERMISSIONS, OP_USER_NAME_CHANGED,
        kOpMicMutedByOther, OP_EJECT, OP_EJECT_ALL, OP_EJECT_PARTICIPANTS, OP_MOVE_USER_TO_ROOM };
}

bool FakeRoomServer::onPeopleMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    switch (msg.opcode()) {
    case OP_CHANGE_MEETING_ROLE: {
        skipSessionHeader(msg);
        // A role change has one more u64 between the session header and the target; an override,
        // below, does not.
        takeU64(msg);
        const uint64_t target = takeU64(msg);
        const int role = takeU8(msg);
        const auto key = qMakePair(roomId, target);
        m_permissions[key].role = role;
        // A new role drops all overrides of the target, so overrideOf gives 0 for each permission
        // until one is set again.
        m_overrides.remove(key);
        // The target gets its own permissions with the role, the others its capability bits.
        for (uint64_t user : usersIn(roomId)) {
            const QByteArray bytes = user == target ? m_permissions.value(key).bytes : m_peopleRecords.value(key).bits;
            auto* changed = new ObjMsg(OP_MEETING_ROLE_CHANGED);
            changed->writeU64(target);
            changed->writeU8(uint8_t(role));
            changed->writeU8(uint8_t(bytes.size()));
            changed->writeBytes(bytes.constData(), bytes.size());
            sendTo(roomId, user, changed);
        }
        return true;
    }
    case OP_OVERRIDE_PERMISSION: {
        skipSessionHeader(msg);
        const uint64_t target = takeU64(msg);
        const uint8_t permission = takeU8(msg);
        const uint8_t value = takeU8(msg);
        // Kept per room, user and permission, so a second override of the same permission replaces
        // the first. Everybody is told, the sender and the target included.
        m_overrides[qMakePair(roomId, target)][permission] = value;
        for (uint64_t user : usersIn(roomId)) {
            auto* changed = new ObjMsg(OP_OVERRIDE_PERMISSION_CHANGED);
            changed->writeU64(target);
            changed->writeU8(permission);
            changed->writeU8(value);
            sendTo(roomId, user, changed);
        }
        return true;
    }
    case OP_CHANGE_PARTICIPANT_PERMISSIONS:
    case OP_USER_NAME_CHANGED:
        // Passed on unchanged to the whole room, the sender included; nothing is recorded here.
        sendToAll(roomId, wholeMessage(msg));
        return true;
    // This message has no session header: the first u64 is skipped and the second names the muted
    // user, who alone receives it.
    case kOpMicMutedByOther: {
        takeU64(msg);
        const uint64_t target = takeU64(msg);
        sendTo(roomId, target, messageOf(wholeMessage(msg)));
        return true;
    }
    // OP_EJECT goes on to the ejected user only, recorded with its ejecting user (onHealthMessage).
    case OP_EJECT_ALL:
        sendToAll(roomId, wholeMessage(msg), userId);
        return true;
    case OP_EJECT_PARTICIPANTS: {
        const QByteArray bytes = wholeMessage(msg);
        // Roles come from m_permissions only, which also holds those changed by
        // OP_CHANGE_MEETING_ROLE. The fallback role of the people list plays no part, and the
        // sender is left out whatever the role.
        for (uint64_t user : usersIn(roomId))
            if (user != userId && m_permissions.value(qMakePair(roomId, user)).role == kParticipantRole)
                sendTo(roomId, user, messageOf(bytes));
        return true;
    }
    // Returning true marks the message as handled, though nothing is sent and nobody changes rooms
    // here.
    case OP_MOVE_USER_TO_ROOM:
        return true;
    default:
        return false;
    }
}
