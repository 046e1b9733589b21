// The fake room server's breakout rooms: it keeps each main room's breakouts with their members, answers
// additions, moves and deletions with the whole list again, relays renames and deletions, and passes
// sends, ends, messages and the navigation switch on to everybody in the room (members follow sends and
// ends, so that a new list can report them).
#include "servers/fakeRoomServer.h"
#include "servers/mgrSignOn.h"
#include "servers/msgReads.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"

// These are the opcodes that the switch in onBreakoutMessage handles; a new case belongs in both
// places.
QList<uint16_t> FakeRoomServer::breakoutOpcodes()
{
    return { OP_ADD_BREAKOUT_ROOM, OP_MODIFY_BREAKOUT_ROOM, OP_DELETE_BREAKOUT_ROOM, OP_DELETE_ALL_BREAKOUTS,
        OP_BREAKOUT_END, OP_BREAKOUT_MESSAGE, OP_BREAKOUT_ALLOW_NAV, OP_BREAKOUT_AUTO_ASSIGN, OP_MOVE_BREAKOUT_ROOM,
        OP_BREAKOUT_SEND };
}

QList<FakeRoomServer::ServerBreakout> FakeRoomServer::breakoutsOf(uint64_t roomId) const
{
    return m_breakouts.value(roomId);
}

// Sends two messages to the whole room, first the breakouts in list order with their index, then
// the members of each. Both are built from the same list, so their order and counts agree.
void FakeRoomServer::sendBreakoutState(uint64_t roomId)
{
    const QList<ServerBreakout>& list = m_breakouts[roomId];
    auto* out = new ObjMsg(OP_BREAKOUT_ROOM_LIST);
    out->writeU64(roomId);
    out->writeU64(0);
    out->writeU16(uint16_t(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        out->writeU64(list[i].id);
        out->writeString(list[i].name);
        out->writeU16(uint16_t(i));
    }
    sendToAll(roomId, wholeMessage(*out));
    // wholeMessage has copied the bytes, so the message built here is no longer needed and is
    // released by hand.
    out->release();
    auto* users = new ObjMsg(OP_BREAKOUT_USERS);
    users->writeU32(uint32_t(list.size()));
    for (const ServerBreakout& b : list) {
        users->writeU64(b.id);
        users->writeU32(uint32_t(b.members.size()));
        for (uint64_t member : b.members)
            users->writeU64(member);
    }
    sendToAll(roomId, wholeMessage(*users));
    users->release();
}

// Returns true when the opcode was handled, even if the breakout it names is unknown. Changes that
// affect the order or the set as a whole are answered with sendBreakoutState; renames, single
// deletions, sends and ends are relayed as they came.
bool FakeRoomServer::onBreakoutMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    QList<ServerBreakout>& list = m_breakouts[roomId];
    // Gives the position of a breakout in the list, or -1 for an unknown id.
    const auto indexOf = [&list](uint64_t id) {
        for (int i = 0; i < list.size(); ++i)
            if (list[i].id == id)
                return i;
        return -1;
    };
    switch (msg.opcode()) {
    case OP_ADD_BREAKOUT_ROOM: {
        takeU64(msg);
        // The clamp below keeps the insertion inside the list: adding two at position 1 to A, B
        // gives A, first, second, B, while a position past the end appends.
        const int position = int(takeU64(msg));
        takeU64(msg);
        const QString name = msg.readString();
        const int count = takeU8(msg);
        // One breakout takes the name; several are numbered after it.
        for (int n = 0; n < count; ++n) {
            const QString own = count == 1 ? name : name + QStringLiteral("  ") + QString::number(n + 1);
            list.insert(qBound(0, position + n, list.size()), ServerBreakout { m_nextBreakoutId++, own, {} });
        }
        sendBreakoutState(roomId);
        return true;
    }
    case OP_MODIFY_BREAKOUT_ROOM: {
        takeU64(msg);
        takeU64(msg);
        takeU64(msg);
        const int at = indexOf(takeU64(msg));
        if (at >= 0)
            list[at].name = msg.readString();
        // The copy covers the whole buffer, so the fields already read are relayed too, and an
        // unknown id is still passed on.
        sendToAll(roomId, wholeMessage(msg));
        return true;
    }
    case OP_DELETE_BREAKOUT_ROOM: {
        takeU64(msg);
        takeU64(msg);
        takeU64(msg);
        const int at = indexOf(takeU64(msg));
        if (at >= 0)
            list.removeAt(at);
        sendToAll(roomId, wholeMessage(msg));
        return true;
    }
    case OP_DELETE_ALL_BREAKOUTS:
        list.clear();
        sendBreakoutState(roomId);
        return true;
    case OP_MOVE_BREAKOUT_ROOM: {
        // Unlike the neighbouring cases, this one reads the id first and then a 16-bit position.
        // Of three breakouts, position 9 is clamped to 2. The check on the index also keeps an
        // empty list away from the clamp, whose upper bound would be -1.
        const int at = indexOf(takeU64(msg));
        uint16_t position = 0;
        msg.readU16(position);
        if (at >= 0)
            list.move(at, qBound(0, int(position), list.size() - 1));
        sendBreakoutState(roomId);
        return true;
    }
    case OP_BREAKOUT_SEND: {
        skipSessionHeader(msg);
        const uint64_t user = takeU64(msg);
        takeU64(msg);
        const int at = indexOf(takeU64(msg));
        // A repeated send does not list the user twice in the same breakout.
        if (at >= 0 && !list[at].members.contains(user))
            list[at].members << user;
        sendToAll(roomId, wholeMessage(msg));
        return true;
    }
    case OP_BREAKOUT_END: {
        skipSessionHeader(msg);
        const uint8_t scope = takeU8(msg);
        const uint64_t breakout = takeU64(msg);
        const uint64_t user = takeU64(msg);
        // Scope 0 empties every breakout, scope 1 empties the named one, and any other value takes
        // the one user out of the named one.
        for (ServerBreakout& b : list)
            if (scope == 0 || (b.id == breakout && scope == 1))
                b.members.clear();
            else if (b.id == breakout)
                b.members.removeAll(user);
        sendToAll(roomId, wholeMessage(msg));
        return true;
    }
    case OP_BREAKOUT_MESSAGE:
    case OP_BREAKOUT_ALLOW_NAV:
        sendToAll(roomId, wholeMessage(msg));
        return true;
    case OP_BREAKOUT_AUTO_ASSIGN: {
        // Everybody but the one who asked, in turn.
        if (list.isEmpty())
            return true;
        // Users are dealt round in turn: with two breakouts, three users land in 0, 1 and 0. The
        // early return for an empty list also protects the modulo from a zero divisor.
        int next = 0;
        for (uint64_t user : usersIn(roomId)) {
            if (user == userId)
                continue;
            // Leaving every breakout first means that a user ends up in exactly one.
            for (ServerBreakout& b : list)
                b.members.removeAll(user);
            list[next++ % list.size()].members << user;
        }
        sendBreakoutState(roomId);
        return true;
    }
    default:
        return false;
    }
}
