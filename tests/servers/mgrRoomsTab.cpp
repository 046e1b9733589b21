/*
 * Plays the manager's side of room administration: groups, rooms, provisioning keys of groups and
 * access offered to other accounts. The state lives in the data's "managerModel" object, one entry
 * per user id, and is edited through changeWorld. Edits of the user's own groups and rooms go
 * through changeRooms, which then sends the new room list to the user's open links. Access spans
 * two entries, the owner's access list and the other account's rooms, so an offer, its answer and
 * its withdrawal edit both, one after the other. The handlers for group keys and access also
 * record their requests for the caller.
 */
#include "servers/mgrRoomsTab.h"

#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/opcodes.h"
#include "servers/mgrModelAnswers.h"
#include "servers/mgrSignOn.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <functional>

namespace {

// Takes a number written as decimal text or as a JSON number. A missing value, or text that is no
// number, gives 0.
uint64_t u64Of(const QJsonValue& v)
{
    return v.isString() ? v.toString().toULongLong() : uint64_t(v.toDouble());
}

// Ids travel as decimal text: a JSON number loses the digits of an id above 2^53.
QJsonValue idValue(uint64_t id)
{
    return QString::number(id);
}

// Each call takes the next field of the message, so callers read one field per statement: C++
// leaves the order open in which the arguments of one call are evaluated.
uint64_t readU64(ObjMsg& msg)
{
    uint64_t v = 0;
    msg.readU64(v);
    return v;
}

uint8_t readU8(ObjMsg& msg)
{
    uint8_t v = 0;
    msg.readU8(v);
    return v;
}

// Index of the first object whose key field holds the id, or -1. An object without that field
// reads as id 0, so a search for 0 can hit it; callers for which 0 means "none" check for it
// first.
int indexOfId(const QJsonArray& list, const char* key, uint64_t id)
{
    for (int i = 0; i < list.size(); ++i)
        if (u64Of(list[i].toObject().value(QLatin1String(key))) == id)
            return i;
    return -1;
}

// One above the highest id of the list, but at least floor: with floor 1, ids 3 and 7 give 8 and
// an empty list gives 1. The result is unique within the given list only.
uint64_t nextId(const QJsonArray& list, const char* key, uint64_t floor)
{
    uint64_t next = floor;
    for (const QJsonValue& v : list)
        next = std::max(next, u64Of(v.toObject().value(QLatin1String(key))) + 1);
    return next;
}

// Lets change edit one account's "managerModel" entry; false (and nothing changed) for an account without
// one.
bool changeWorld(FakeManagerServer& server, uint64_t userId, const std::function<void(QJsonObject& world)>& change)
{
    // QJsonObject is a value type, so models and world are copies, and the edited entry has to be
    // put back level by level.
    const QString user = QString::number(userId);
    QJsonObject models = server.data().json.value(QStringLiteral("managerModel")).toObject();
    QJsonObject world = models.value(user).toObject();
    // An entry that is there but empty counts as missing too.
    if (world.isEmpty())
        return false;
    // change must not lead to another changeWorld call: the copy of models taken above is stored
    // afterwards and would overwrite what the inner call had written.
    change(world);
    models.insert(user, world);
    server.data().json.insert(QStringLiteral("managerModel"), models);
    return true;
}

// Goes to each open link of the account, so that two clients of one user show the same rooms. For
// a user who is not signed on nothing is sent, and the changed entry is there for the next
// request.
void sendRoomListToUser(FakeManagerServer& server, uint64_t userId)
{
    for (ServerLink* other : server.links())
        if (other->isOpen() && signedOnUser(*other) == userId)
            sendRoomList(*other, server);
}

// Lets change edit the signed-on user's groups and rooms, then sends the room list to each of the
// user's links.
void changeRooms(ServerLink& link, FakeManagerServer& server,
    const std::function<void(QJsonObject& world, QJsonArray& groups, QJsonArray& rooms)>& change)
{
    const uint64_t userId = signedOnUser(link);
    const bool changed = changeWorld(server, userId, [&](QJsonObject& world) {
        QJsonArray groups = world.value(QStringLiteral("roomGroups")).toArray();
        QJsonArray rooms = world.value(QStringLiteral("rooms")).toArray();
        // change has to edit the two arrays and not the same fields of world, because the arrays
        // are written over those fields right after it. It gets world for reading other fields, as
        // the new-room handler does.
        change(world, groups, rooms);
        world.insert(QStringLiteral("roomGroups"), groups);
        world.insert(QStringLiteral("rooms"), rooms);
    });
    // An account without an entry lists the data file's rooms, which these requests do not change.
    if (!changed) {
        // Just the asking link is answered, since there is no news for the user's other links.
        sendRoomList(link, server);
        return;
    }
    sendRoomListToUser(server, userId);
}

// Sets one field of the room with the id, if the user has it.
void setRoomField(QJsonArray& rooms, uint64_t roomId, const QString& field, const QJsonValue& value)
{
    const int at = indexOfId(rooms, "roomId", roomId);
    if (at < 0)
        return;
    // toObject gives a copy, so the room is put back into the array once its field is set.
    QJsonObject room = rooms[at].toObject();
    room.insert(field, value);
    rooms[at] = room;
}

// The account whose own rooms (access kind 0) hold the room; 0 when none has it.
uint64_t ownerOf(FakeManagerServer& server, uint64_t roomId)
{
    // A room without an "access" field reads as 0 and so counts as the account's own. If one entry
    // holds room 500 without the field and another holds it with access 1, the first is the owner.
    const QJsonObject models = server.data().json.value(QStringLiteral("managerModel")).toObject();
    for (auto it = models.begin(); it != models.end(); ++it) {
        const QJsonArray rooms = it.value().toObject().value(QStringLiteral("rooms")).toArray();
        const int at = indexOfId(rooms, "roomId", roomId);
        if (at >= 0 && rooms[at].toObject().value(QStringLiteral("access")).toInt() == 0)
            return it.key().toULongLong();
    }
    return 0;
}

// Lets change edit the owner's access list of the room.
void changeAccessList(
    FakeManagerServer& server, uint64_t owner, uint64_t roomId, const std::function<void(QJsonArray& members)>& change)
{
    // Lists are kept by room id as text. A room without a list starts with an empty one, and an
    // owner without an entry is left as it is, since changeWorld then does not call the edit.
    changeWorld(server, owner, [&](QJsonObject& world) {
        QJsonObject lists = world.value(QStringLiteral("accessLists")).toObject();
        QJsonArray members = lists.value(QString::number(roomId)).toArray();
        change(members);
        lists.insert(QString::number(roomId), members);
        world.insert(QStringLiteral("accessLists"), lists);
    });
}

// The roles the owner's entry of the data file offers.
QJsonArray assignableRolesOf(FakeManagerServer& server, uint64_t owner)
{
    // A missing step on this path reads as an empty object, so an owner without an entry or
    // without roles gives an empty array.
    return server.data()
        .json.value(QStringLiteral("managerModel"))
        .toObject()
        .value(QString::number(owner))
        .toObject()
        .value(QStringLiteral("assignableRoles"))
        .toArray();
}

// The owner's assignable roles with these ids, as an access list writes them.
QJsonArray rolesWithIds(FakeManagerServer& server, uint64_t owner, const QList<uint32_t>& ids)
{
    // The loop runs over the offered roles, so the result has their order and not that of ids, and
    // an id that is not offered drops out: with 1, 2 and 3 offered, the ids 3, 1, 9 give roles 1
    // and 3.
    const QJsonArray offered = assignableRolesOf(server, owner);
    QJsonArray out;
    for (const QJsonValue& v : offered) {
        const QJsonObject role = v.toObject();
        if (!ids.contains(uint32_t(role.value(QStringLiteral("id")).toInt())))
            continue;
        // The role's rights are not copied into the access list; roleRights looks them up in the
        // offered roles.
        QJsonObject kept;
        kept.insert(QStringLiteral("id"), role.value(QStringLiteral("id")));
        kept.insert(QStringLiteral("name"), role.value(QStringLiteral("name")));
        kept.insert(QStringLiteral("text"), role.value(QStringLiteral("text")));
        out.append(kept);
    }
    return out;
}

// The room rights ("permissionsHex") of the first of the owner's assignable roles with these ids that names
// some; empty when none does.
QString roleRights(FakeManagerServer& server, uint64_t owner, const QList<uint32_t>& ids)
{
    // Here the order of ids decides: for the ids 3, 1 with rights on both roles, those of 3 are
    // returned. A role without rights is passed over and the next id is tried.
    const QJsonArray offered = assignableRolesOf(server, owner);
    for (uint32_t id : ids)
        for (const QJsonValue& v : offered)
            if (uint32_t(v.toObject().value(QStringLiteral("id")).toInt()) == id
                && !v.toObject().value(QStringLiteral("permissionsHex")).toString().isEmpty())
                return v.toObject().value(QStringLiteral("permissionsHex")).toString();
    return QString();
}

// First and last name of an account: its name split at the first blank.
void splitAccountName(FakeManagerServer& server, uint64_t userId, QString* first, QString* last)
{
    // An account that is not found leaves both strings as they were, so callers pass them in
    // empty.
    for (const ServerAccount& a : server.data().accounts) {
        if (a.userId != userId)
            continue;
        // "A B C" gives the first name "A" and the last name "B C"; a name without a blank becomes
        // the first name alone.
        const int blank = a.name.indexOf(QLatin1Char(' '));
        *first = blank < 0 ? a.name : a.name.left(blank);
        *last = blank < 0 ? QString() : a.name.mid(blank + 1);
    }
}

// The list is a count byte followed by that many 32-bit ids, so it holds at most 255 of them.
QList<uint32_t> readRoleIds(ObjMsg& msg)
{
    QList<uint32_t> ids;
    const uint8_t count = readU8(msg);
    for (int i = 0; i < count; ++i) {
        uint32_t id = 0;
        msg.readU32(id);
        ids << id;
    }
    return ids;
}

// Takes the room out of the user's list (an offer withdrawn or access taken away) and tells the user.
void dropRoomOf(FakeManagerServer& server, uint64_t userId, uint64_t roomId)
{
    changeWorld(server, userId, [&](QJsonObject& world) {
        QJsonArray rooms = world.value(QStringLiteral("rooms")).toArray();
        const int at = indexOfId(rooms, "roomId", roomId);
        // A room with access 0 is the user's own and stays; just an offered (1) or accepted (2)
        // one is taken out. This matters when the id given is that of the owner.
        if (at >= 0 && rooms[at].toObject().value(QStringLiteral("access")).toInt() != 0)
            rooms.removeAt(at);
        world.insert(QStringLiteral("rooms"), rooms);
    });
    // Sent whether or not a room was removed.
    sendRoomListToUser(server, userId);
}

} // namespace

void installMgrRoomsTab(FakeManagerServer& server)
{
    // The handlers keep this pointer and are held by the same server. The inner lambdas capture
    // locals by reference, which works because changeRooms and changeAccessList run them before
    // they return.
    FakeManagerServer* s = &server;

    server.setHandler(OP_NEW_ROOM_GROUP, [s](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        const QString name = msg.readString();
        changeRooms(link, *s, [&](QJsonObject&, QJsonArray& groups, QJsonArray&) {
            QJsonObject group;
            // Group ids start at 1, because a groupId of 0 means that a room is in no group.
            group.insert(QStringLiteral("id"), idValue(nextId(groups, "id", 1)));
            group.insert(QStringLiteral("name"), name);
            groups.append(group);
        });
        return true;
    });

    server.setHandler(OP_RENAME_ROOM_GROUP, [s](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        const uint64_t groupId = readU64(msg);
        const QString name = msg.readString();
        changeRooms(link, *s, [&](QJsonObject&, QJsonArray& groups, QJsonArray&) {
            // Without the check for 0, a group entry that lacks an id would match and be renamed.
            const int at = groupId == 0 ? -1 : indexOfId(groups, "id", groupId);
            if (at < 0)
                return;
            QJsonObject group = groups[at].toObject();
            group.insert(QStringLiteral("name"), name);
            groups[at] = group;
        });
        return true;
    });

    server.setHandler(OP_DELETE_ROOM_GROUP, [s](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        const uint64_t groupId = readU64(msg);
        changeRooms(link, *s, [&](QJsonObject&, QJsonArray& groups, QJsonArray& rooms) {
            const int at = groupId == 0 ? -1 : indexOfId(groups, "id", groupId);
            if (at < 0)
                return;
            // The group's rooms stay in the list and move to group 0, so that none of them points
            // at a group that is gone.
            groups.removeAt(at);
            // setRoomField replaces a room in its place, so the size and the indices hold during
            // the loop.
            for (int i = 0; i < rooms.size(); ++i)
                if (u64Of(rooms[i].toObject().value(QStringLiteral("groupId"))) == groupId)
                    setRoomField(rooms, u64Of(rooms[i].toObject().value(QStringLiteral("roomId"))),
                        QStringLiteral("groupId"), idValue(0));
        });
        return true;
    });

    server.setHandler(OP_MOVE_ROOM_TO_GROUP, [s](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        const uint64_t roomId = readU64(msg);
        const uint64_t groupId = readU64(msg);
        changeRooms(link, *s, [&](QJsonObject&, QJsonArray& groups, QJsonArray& rooms) {
            // Group 0 takes the room out of its group. For a group the user does not have, the
            // room stays where it is, and the unchanged list is still sent.
            if (groupId == 0 || indexOfId(groups, "id", groupId) >= 0)
                setRoomField(rooms, roomId, QStringLiteral("groupId"), idValue(groupId));
        });
        return true;
    });

    server.setHandler(OP_NEW_ROOM, [s](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        const uint64_t groupId = readU64(msg);
        const QString name = msg.readString();
        changeRooms(link, *s, [&](QJsonObject& world, QJsonArray&, QJsonArray& rooms) {
            QJsonObject room;
            // No "access" is set on the new room, so it reads as 0 and ownerOf finds this user as
            // its owner.
            room.insert(QStringLiteral("roomId"), idValue(nextId(rooms, "roomId", 1)));
            room.insert(QStringLiteral("name"), name);
            room.insert(QStringLiteral("groupId"), idValue(groupId));
            // If the entry has no "newRoomPermissionsHex", the value is undefined, and QJsonObject
            // then leaves the field out instead of storing a null.
            room.insert(QStringLiteral("permissionsHex"), world.value(QStringLiteral("newRoomPermissionsHex")));
            rooms.append(room);
        });
        return true;
    });

    server.setHandler(OP_RENAME_ROOM, [s](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        const uint64_t roomId = readU64(msg);
        const QString name = msg.readString();
        // A room the user does not have is passed over by setRoomField, and the list goes out
        // unchanged.
        changeRooms(link, *s, [&](QJsonObject&, QJsonArray&, QJsonArray& rooms) {
            setRoomField(rooms, roomId, QStringLiteral("name"), name);
        });
        return true;
    });

    server.setHandler(OP_ROOM_FAVORITE, [s](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        const uint64_t roomId = readU64(msg);
        const bool favourite = readU8(msg) != 0;
        changeRooms(link, *s, [&](QJsonObject&, QJsonArray&, QJsonArray& rooms) {
            setRoomField(rooms, roomId, QStringLiteral("favorite"), favourite);
        });
        return true;
    });

    server.setHandler(OP_DELETE_ROOM_V2, [s](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        const uint64_t roomId = readU64(msg);
        // Edits the asking user's list alone; an unknown room leaves it as it is.
        changeRooms(link, *s, [&](QJsonObject&, QJsonArray&, QJsonArray& rooms) {
            const int at = indexOfId(rooms, "roomId", roomId);
            if (at >= 0)
                rooms.removeAt(at);
        });
        return true;
    });

    server.setHandler(OP_ROOM_ACCESS_ANSWER, [s](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        const uint64_t roomId = readU64(msg);
        const bool accepted = readU8(msg) != 0;
        changeRooms(link, *s, [&](QJsonObject&, QJsonArray&, QJsonArray& rooms) {
            const int at = indexOfId(rooms, "roomId", roomId);
            // The user's own room has access 0 and carries no offer to answer. Without this check,
            // declining would delete it from the list.
            if (at < 0 || rooms[at].toObject().value(QStringLiteral("access")).toInt() == 0)
                return;
            // Accepting turns the offered kind 1 into 2 and keeps the rest of the room; declining
            // takes the room out.
            if (accepted)
                setRoomField(rooms, roomId, QStringLiteral("access"), 2);
            else
                rooms.removeAt(at);
        });
        // The owner's list shows the answer: an accepted member, or none.
        const uint64_t userId = signedOnUser(link);
        // The user's own entry holds the room with a nonzero access or no longer at all, so the
        // search does not take the user for the owner.
        const uint64_t owner = ownerOf(*s, roomId);
        if (owner != 0) {
            changeAccessList(*s, owner, roomId, [&](QJsonArray& members) {
                const int at = indexOfId(members, "userId", userId);
                if (at < 0)
                    return;
                // A decline removes the member. An acceptance moves the status from the 1 an offer
                // sets to 2, and the name and roles stay.
                if (!accepted) {
                    members.removeAt(at);
                    return;
                }
                QJsonObject member = members[at].toObject();
                member.insert(QStringLiteral("status"), 2);
                members[at] = member;
            });
            sendRoomListToUser(*s, owner);
        }
        return true;
    });
}

// ---- Room-group provisioning keys ----

namespace {

// The highest value of the 16-bit hours field, 65535, asks for a key that does not expire.
constexpr int kIndefiniteHours = 0xFFFF;

// Keys are kept by group id as text; a group without any gives an empty array.
QJsonArray groupKeysOf(FakeManagerServer& server, uint64_t userId, uint64_t groupId)
{
    return server.data()
        .json.value(QStringLiteral("managerModel"))
        .toObject()
        .value(QString::number(userId))
        .toObject()
        .value(QStringLiteral("groupKeys"))
        .toObject()
        .value(QString::number(groupId))
        .toArray();
}

// An empty array removes the group's field instead of being stored, and groupKeysOf reads both as
// no keys. For an account without an entry nothing is kept, because changeWorld refuses it.
void setGroupKeys(FakeManagerServer& server, uint64_t userId, uint64_t groupId, const QJsonArray& keys)
{
    changeWorld(server, userId, [&](QJsonObject& world) {
        QJsonObject all = world.value(QStringLiteral("groupKeys")).toObject();
        if (keys.isEmpty())
            all.remove(QString::number(groupId));
        else
            all.insert(QString::number(groupId), keys);
        world.insert(QStringLiteral("groupKeys"), all);
    });
}

// Reads the keys from the data again, so a change has to be stored with setGroupKeys before this
// is called.
void sendGroupKeys(ServerLink& link, FakeManagerServer& server, uint64_t groupId)
{
    const uint64_t userId = signedOnUser(link);
    const QJsonArray keys = groupKeysOf(server, userId, groupId);
    auto* msg = new ObjMsg(OP_ROOM_GROUP_KEYS);
    msg->writeU64(userId);
    msg->writeU16(0);
    msg->writeU64(groupId);
    msg->writeU16(uint16_t(keys.size()));
    for (const QJsonValue& v : keys) {
        const QJsonObject key = v.toObject();
        msg->writeString(key.value(QStringLiteral("key")).toString());
        msg->writeString(key.value(QStringLiteral("description")).toString());
        msg->writeInt64(int64_t(u64Of(key.value(QStringLiteral("expiry")))));
    }
    link.send(msg);
}

} // namespace

std::shared_ptr<GroupKeyRequests> installMgrGroupKeys(FakeManagerServer& server)
{
    FakeManagerServer* s = &server;
    // Shared by the handlers and the caller: a test reads the requests from it, and it lives as
    // long as either side holds it.
    auto record = std::make_shared<GroupKeyRequests>();

    server.setHandler(OP_GET_ROOM_GROUP_KEYS, [s, record](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        GroupKeyRequests::Request request { OP_GET_ROOM_GROUP_KEYS };
        request.groupId = readU64(msg);
        request.language = msg.readString();
        record->requests << request;
        // A group without keys, or an unknown one, is answered too, with a count of 0.
        sendGroupKeys(link, *s, request.groupId);
        return true;
    });

    server.setHandler(OP_ROOM_GROUP_KEYS_ACQUIRE, [s, record](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        GroupKeyRequests::Request request { OP_ROOM_GROUP_KEYS_ACQUIRE };
        request.groupId = readU64(msg);
        uint16_t hours = 0;
        msg.readU16(hours);
        request.hours = hours;
        request.language = msg.readString();
        record->requests << request;
        const uint64_t userId = signedOnUser(link);
        QJsonArray keys = groupKeysOf(*s, userId, request.groupId);
        QJsonObject key;
        // Numbered by how many keys the group already holds: the second key of group 7 is GK-7-2.
        // Revoking empties the group, so the next key after it is number 1 again.
        key.insert(QStringLiteral("key"), QStringLiteral("GK-%1-%2").arg(request.groupId).arg(keys.size() + 1));
        key.insert(QStringLiteral("description"), QStringLiteral("Provisioning key"));
        // 24 hours put the expiry 86400 seconds from now; 0xFFFF gives 0, which stands for no
        // expiry.
        const int64_t expiry = hours == kIndefiniteHours
            ? 0
            : dateTimeToFileTime(QDateTime::currentDateTimeUtc().addSecs(int64_t(hours) * 3600));
        // Kept as text, because a FILETIME of today is above 2^53 and would lose digits as a JSON
        // number; u64Of reads it back.
        key.insert(QStringLiteral("expiry"), QString::number(expiry));
        keys.append(key);
        // Comes before the answer, which takes its keys from the data and not from this array.
        setGroupKeys(*s, userId, request.groupId, keys);
        // The owner sees the key that was made.
        sendGroupKeys(link, *s, request.groupId);
        return true;
    });

    server.setHandler(OP_ROOM_GROUP_KEYS_REVOKE, [s, record](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        GroupKeyRequests::Request request { OP_ROOM_GROUP_KEYS_REVOKE };
        request.groupId = readU64(msg);
        record->requests << request;
        // The empty array makes setGroupKeys drop all keys of the group at once. No message goes
        // back to the client.
        setGroupKeys(*s, signedOnUser(link), request.groupId, QJsonArray());
        return true;
    });

    // The request is just recorded with its flag and address: no key or room changes, and nothing
    // is sent.
    server.setHandler(OP_ROOM_GROUP_REMOVE_ACCESS, [record](ServerLink&, ObjMsg& msg) {
        skipSessionHeader(msg);
        GroupKeyRequests::Request request { OP_ROOM_GROUP_REMOVE_ACCESS };
        request.groupId = readU64(msg);
        request.flag = readU8(msg);
        request.address = msg.readString();
        record->requests << request;
        return true;
    });
    return record;
}

// ---- Room access ----

std::shared_ptr<RoomAccessRequests> installMgrRoomAccess(FakeManagerServer& server)
{
    FakeManagerServer* s = &server;
    auto record = std::make_shared<RoomAccessRequests>();

    server.setHandler(OP_OFFER_ROOM, [s, record](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        RoomAccessRequests::Request request { OP_OFFER_ROOM };
        request.userId = readU64(msg);
        request.roomId = readU64(msg);
        request.roleIds = readRoleIds(msg);
        record->requests << request;
        const uint64_t owner = signedOnUser(link);
        // The sender is taken as the owner. This copy of its entry dates from before the edits
        // below, so the room's index stays right while the stored entries change.
        const QJsonObject ownerWorld
            = s->data().json.value(QStringLiteral("managerModel")).toObject().value(QString::number(owner)).toObject();
        const QJsonArray ownRooms = ownerWorld.value(QStringLiteral("rooms")).toArray();
        const int at = indexOfId(ownRooms, "roomId", request.roomId);
        // An offer of a room that is not in the sender's list is recorded and has no other effect.
        if (at < 0)
            return true;
        // Roles the owner does not offer drop out here, so neither the access list nor the role
        // text names them.
        const QJsonArray roles = rolesWithIds(*s, owner, request.roleIds);
        QString first;
        QString last;
        for (const QJsonValue& v : ownerWorld.value(QStringLiteral("contacts")).toArray())
            if (u64Of(v.toObject().value(QStringLiteral("userId"))) == request.userId) {
                first = v.toObject().value(QStringLiteral("first")).toString();
                last = v.toObject().value(QStringLiteral("last")).toString();
            }
        // A contact the owner's entry names only by its display name is listed under the account's name.
        if (first.isEmpty() && last.isEmpty())
            splitAccountName(*s, request.userId, &first, &last);
        QString ownerFirst = ownerWorld.value(QStringLiteral("firstName")).toString();
        QString ownerLast = ownerWorld.value(QStringLiteral("lastName")).toString();
        // Used for the owner's description in the offered room: the names in the entry come first,
        // and the account's name serves when both are empty.
        if (ownerFirst.isEmpty() && ownerLast.isEmpty())
            splitAccountName(*s, owner, &ownerFirst, &ownerLast);
        changeAccessList(*s, owner, request.roomId, [&](QJsonArray& members) {
            QJsonObject member;
            member.insert(QStringLiteral("userId"), idValue(request.userId));
            member.insert(QStringLiteral("first"), first);
            member.insert(QStringLiteral("last"), last);
            // 1 marks an offer that is still open; the answer handler sets 2 when the user
            // accepts.
            member.insert(QStringLiteral("status"), 1);
            member.insert(QStringLiteral("roles"), roles);
            // A repeated offer replaces the member's entry, so a user is listed once per room.
            const int old = indexOfId(members, "userId", request.userId);
            if (old >= 0)
                members[old] = member;
            else
                members.append(member);
        });
        // The offered user's list gains the room, offered (access kind 1).
        QStringList roleNames;
        for (const QJsonValue& r : roles)
            roleNames << r.toObject().value(QStringLiteral("name")).toString();
        // A separate changeWorld call after the one for the owner, since nested calls would lose
        // an edit. An offered user without an entry gets no room, and its links are still sent
        // their list.
        changeWorld(*s, request.userId, [&](QJsonObject& world) {
            QJsonArray rooms = world.value(QStringLiteral("rooms")).toArray();
            // A user who already has the room keeps that entry as it is, instead of getting the
            // room twice.
            if (indexOfId(rooms, "roomId", request.roomId) >= 0)
                return;
            QJsonObject room;
            room.insert(QStringLiteral("roomId"), idValue(request.roomId));
            room.insert(QStringLiteral("name"), ownRooms[at].toObject().value(QStringLiteral("name")));
            // The nonzero kind marks the room as somebody else's: ownerOf skips it, and the access
            // answer and dropRoomOf act on it.
            room.insert(QStringLiteral("access"), 1);
            // Role names are joined in the order in which the owner offers them, as in "first,
            // second".
            room.insert(QStringLiteral("role"), roleNames.join(QStringLiteral(", ")));
            // The room rights of the first offered role that names some.
            const QString rights = roleRights(*s, owner, request.roleIds);
            // With no rights named, the field is left out instead of being stored empty.
            if (!rights.isEmpty())
                room.insert(QStringLiteral("permissionsHex"), rights);
            QJsonObject properties;
            properties.insert(QStringLiteral("OwnerStatus"), QStringLiteral("1"));
            properties.insert(QStringLiteral("OwnerDescription"), QStringLiteral("%1 %2").arg(ownerFirst, ownerLast));
            room.insert(QStringLiteral("properties"), properties);
            rooms.append(room);
            world.insert(QStringLiteral("rooms"), rooms);
        });
        sendRoomListToUser(*s, request.userId);
        return true;
    });

    server.setHandler(OP_CHANGE_ROOM_ACCESS, [s, record](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        RoomAccessRequests::Request request { OP_CHANGE_ROOM_ACCESS };
        request.userId = readU64(msg);
        request.roomId = readU64(msg);
        request.roleIds = readRoleIds(msg);
        record->requests << request;
        const uint64_t owner = signedOnUser(link);
        const QJsonArray roles = rolesWithIds(*s, owner, request.roleIds);
        // Replaces the member's roles as a whole, so an empty id list takes them all away. Name
        // and status stay, and a user who is not in the list is not added.
        changeAccessList(*s, owner, request.roomId, [&](QJsonArray& members) {
            const int at = indexOfId(members, "userId", request.userId);
            if (at < 0)
                return;
            QJsonObject member = members[at].toObject();
            member.insert(QStringLiteral("roles"), roles);
            members[at] = member;
        });
        return true;
    });

    server.setHandler(OP_DELETE_ROOM_ACCESS, [s, record](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        RoomAccessRequests::Request request { OP_DELETE_ROOM_ACCESS };
        request.userId = readU64(msg);
        request.roomId = readU64(msg);
        record->requests << request;
        changeAccessList(*s, signedOnUser(link), request.roomId, [&](QJsonArray& members) {
            const int at = indexOfId(members, "userId", request.userId);
            if (at >= 0)
                members.removeAt(at);
        });
        // The owner's list has been stored by now, so this second edit starts from it. The user's
        // links then get a room list without the room.
        dropRoomOf(*s, request.userId, request.roomId);
        return true;
    });

    server.setHandler(OP_DELETE_ALL_ROOM_ACCESS, [s, record](ServerLink& link, ObjMsg& msg) {
        skipSessionHeader(msg);
        RoomAccessRequests::Request request { OP_DELETE_ALL_ROOM_ACCESS };
        request.roomId = readU64(msg);
        record->requests << request;
        // Gathered before the list is emptied, because the ids are needed afterwards to reach each
        // member's entry.
        QList<uint64_t> members;
        changeAccessList(*s, signedOnUser(link), request.roomId, [&](QJsonArray& list) {
            for (const QJsonValue& v : list)
                members << u64Of(v.toObject().value(QStringLiteral("userId")));
            // list refers to the array that changeAccessList writes back, so the assignment
            // empties the stored list.
            list = QJsonArray();
        });
        // Has to stay outside the edit above: dropRoomOf calls changeWorld itself, and its result
        // would be overwritten when the outer call stored its older copy.
        for (uint64_t member : members)
            dropRoomOf(*s, member, request.roomId);
        return true;
    });
    return record;
}
