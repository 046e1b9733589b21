#include "servers/mgrModelAnswers.h"
#include "servers/fakeRoomServer.h"
#include "servers/mgrPresence.h"
#include "servers/mgrSignOn.h"

#include "base/guid.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

namespace {

constexpr uint32_t kDefaultGroupId = 1;
constexpr int kPictureSide = 96;
// The account attribute of the largest number of contacts, and its value where the data names none.
constexpr int kMaxContactsAttribute = 5001;
constexpr int kDefaultMaxContacts = 200;
// The personal information the users saved, by user: { "<user>": { "firstName": ..., "optIn": bool } }.
constexpr const char* kSavedPersonalInformation = "savedPersonalInformation";

uint64_t u64Of(const QJsonValue& v)
{
    return v.isString() ? v.toString().toULongLong() : uint64_t(v.toDouble());
}

QString textOf(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toString();
}

int intOf(const QJsonObject& o, const char* key, int fallback = 0)
{
    return o.value(QLatin1String(key)).toInt(fallback);
}

QJsonArray arrayOf(const QJsonObject& o, const char* key)
{
    return o.value(QLatin1String(key)).toArray();
}

// The signed-on user's entry of "managerModel"; empty when there is none.
QJsonObject worldOf(FakeManagerServer& server, uint64_t userId)
{
    return server.data()
        .json.value(QStringLiteral("managerModel"))
        .toObject()
        .value(QString::number(userId))
        .toObject();
}

ObjMsg* reply(int opcode, uint64_t userId, uint16_t tag = 0)
{
    auto* msg = new ObjMsg(opcode);
    msg->writeU64(userId);
    msg->writeU16(tag);
    return msg;
}

void writeBytesHex(ObjMsg& msg, const QString& hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    msg.writeU8(uint8_t(bytes.size()));
    msg.writeBytes(bytes.constData(), int32_t(bytes.size()));
}

QByteArray pictureOf(uint64_t userId)
{
    QImage image(kPictureSide, kPictureSide, QImage::Format_RGB32);
    // Hues 97 degrees apart for neighbouring ids: 2001 is yellow-green (57), 2002 green-cyan (154).
    image.fill(QColor::fromHsv(int(userId * 97 % 360), 160, 200));
    QByteArray jpg;
    QBuffer buffer(&jpg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return jpg;
}

void sendAccount(ServerLink& link, FakeManagerServer& server)
{
    const uint64_t user = signedOnUser(link);
    const ServerAccount* account = nullptr;
    for (const ServerAccount& a : server.data().accounts)
        if (a.userId == user)
            account = &a;
    if (!account)
        return;
    // The account's entry names its details and rights; a world of its own overrides what it names, and
    // what the user saved since overrides both.
    QJsonObject world = account->json;
    const QJsonObject saved = server.data()
                                  .json.value(QLatin1String(kSavedPersonalInformation))
                                  .toObject()
                                  .value(QString::number(user))
                                  .toObject();
    for (const QJsonObject& over : { worldOf(server, user), saved })
        for (auto it = over.begin(); it != over.end(); ++it)
            world.insert(it.key(), it.value());
    ObjMsg* msg = reply(OP_GET_USER_INFO_RESP, user);
    msg->writeU64(user);
    const QString display
        = world.contains(QStringLiteral("displayName")) ? textOf(world, "displayName") : account->name;
    const QString texts[8]
        = { textOf(world, "firstName"), textOf(world, "lastName"), display, textOf(world, "language"),
              textOf(world, "telephone"), textOf(world, "country"), account->email, textOf(world, "company") };
    for (const QString& t : texts)
        msg->writeString(t);
    msg->writeU64(0);
    writeBytesHex(*msg, textOf(world, "permissionsHex"));
    // Every account has a contact limit: one its data does not name is the usual one.
    QJsonArray attributes = arrayOf(world, "attributes");
    bool limitNamed = false;
    for (const QJsonValue& v : attributes)
        limitNamed = limitNamed || intOf(v.toObject(), "id") == kMaxContactsAttribute;
    if (!limitNamed)
        attributes.append(QJsonObject {
            { QStringLiteral("id"), kMaxContactsAttribute }, { QStringLiteral("value"), kDefaultMaxContacts } });
    msg->writeU8(uint8_t(attributes.size()));
    for (const QJsonValue& v : attributes) {
        msg->writeU32(uint32_t(intOf(v.toObject(), "id")));
        msg->writeU8(1); // u32 value
        msg->writeU32(uint32_t(intOf(v.toObject(), "value")));
    }
    link.send(msg);
}

void writeContact(ObjMsg& msg, const QJsonObject& c)
{
    msg.writeU64(u64Of(c.value(QStringLiteral("userId"))));
    msg.writeU64(u64Of(c.value(QStringLiteral("groupId"))));
    msg.writeU64(u64Of(c.value(QStringLiteral("privateRoomId"))));
    msg.writeString(QString());
    msg.writeU8(uint8_t(intOf(c, "state")));
    msg.writeString(textOf(c, "first"));
    msg.writeString(textOf(c, "last"));
    msg.writeString(textOf(c, "display"));
    msg.writeString(textOf(c, "telephone"));
    msg.writeString(QString());
    msg.writeString(textOf(c, "email"));
    msg.writeString(textOf(c, "company"));
    msg.writeU8(uint8_t(intOf(c, "privateRoomFlag")));
    msg.writeU64(u64Of(c.value(QStringLiteral("stamp"))));
}

// The data file's contacts of an account, confirmed, in the one group an account without its own list has.
void dataFileContacts(FakeManagerServer& server, uint64_t user, QJsonArray* groups, QJsonArray* contacts)
{
    QJsonObject group;
    group.insert(QStringLiteral("id"), double(kDefaultGroupId));
    group.insert(QStringLiteral("name"), QStringLiteral("Contacts"));
    *groups = QJsonArray { group };
    *contacts = QJsonArray();
    for (const ServerContact& c : server.data().contactsOf(user)) {
        QJsonObject o;
        o.insert(QStringLiteral("userId"), QString::number(c.contactId));
        o.insert(QStringLiteral("groupId"), double(kDefaultGroupId));
        o.insert(QStringLiteral("display"), c.name);
        contacts->append(o);
    }
}

void sendContacts(ServerLink& link, FakeManagerServer& server)
{
    const uint64_t user = signedOnUser(link);
    const QJsonObject world = worldOf(server, user);
    ObjMsg* msg = reply(OP_GET_PRESENCE_INFO_RESP, user);
    QJsonArray groups = arrayOf(world, "contactGroups");
    QJsonArray contacts = arrayOf(world, "contacts");
    // An account whose entry (if any) keeps no contact list of its own has the data file's.
    if (!world.contains(QStringLiteral("contacts")))
        dataFileContacts(server, user, &groups, &contacts);
    msg->writeU32(uint32_t(groups.size()));
    for (const QJsonValue& g : groups) {
        msg->writeU64(u64Of(g.toObject().value(QStringLiteral("id"))));
        msg->writeString(textOf(g.toObject(), "name"));
    }
    msg->writeU32(uint32_t(contacts.size()));
    for (const QJsonValue& c : contacts)
        writeContact(*msg, c.toObject());
    const QJsonArray messages = arrayOf(world, "statusMessages");
    msg->writeU32(uint32_t(messages.size()));
    for (const QJsonValue& m : messages) {
        msg->writeU64(u64Of(m.toObject().value(QStringLiteral("id"))));
        msg->writeU8(uint8_t(intOf(m.toObject(), "mode")));
        msg->writeString(textOf(m.toObject(), "text"));
    }
    link.send(msg);

    // The scripted presence that follows a contact list: one buddy-status list, then relayed reports.
    const QJsonArray reports = arrayOf(world, "presenceReports");
    if (!reports.isEmpty()) {
        auto* list = new ObjMsg(OP_GET_BUDDY_STATUS);
        list->writeU64(user);
        for (const QJsonValue& r : reports) {
            list->writeU64(u64Of(r.toObject().value(QStringLiteral("userId"))));
            list->writeU8(uint8_t(intOf(r.toObject(), "state")));
            list->writeU8(uint8_t(intOf(r.toObject(), "mode")));
            list->writeString(textOf(r.toObject(), "text"));
        }
        list->writeU64(0);
        link.send(list);
    }
    for (const QJsonValue& r : arrayOf(world, "relayedPresence")) {
        auto* relayed = new ObjMsg(OP_AFK_STATUS);
        relayed->writeU64(user);
        relayed->writeU64(u64Of(r.toObject().value(QStringLiteral("userId"))));
        relayed->writeU8(uint8_t(intOf(r.toObject(), "state")));
        relayed->writeU8(uint8_t(intOf(r.toObject(), "mode")));
        relayed->writeString(textOf(r.toObject(), "text"));
        link.send(relayed);
    }
    sendLivePresence(link, server);
}

void writeRoom(ObjMsg& msg, const QJsonObject& r)
{
    msg.writeU64(u64Of(r.value(QStringLiteral("roomId"))));
    msg.writeU16(0);
    msg.writeU64(u64Of(r.value(QStringLiteral("groupId"))));
    msg.writeString(textOf(r, "name"));
    msg.writeU8(uint8_t(intOf(r, "access")));
    msg.writeU16(uint16_t(intOf(r, "capacity", 0xFFFF)));
    msg.writeString(textOf(r, "role"));
    msg.writeU8(r.value(QStringLiteral("favorite")).toBool() ? 1 : 0);
    writeBytesHex(msg, textOf(r, "permissionsHex"));
    const QJsonObject properties = r.value(QStringLiteral("properties")).toObject();
    msg.writeU8(uint8_t(properties.size()));
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        msg.writeString(it.key());
        msg.writeString(it.value().toString());
    }
}

void writeKey(ObjMsg& msg, const QString& key, uint64_t roomId, const QString& roomName, uint64_t groupId, bool fav)
{
    msg.writeString(key);
    msg.writeU64(0);
    msg.writeU64(roomId);
    msg.writeString(roomName);
    msg.writeU16(0);
    msg.writeU64(groupId);
    msg.writeU8(fav ? 1 : 0);
}

void sendRooms(ServerLink& link, FakeManagerServer& server)
{
    const uint64_t user = signedOnUser(link);
    const QJsonObject world = worldOf(server, user);
    ObjMsg* msg = reply(OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE, user);
    if (world.isEmpty()) {
        // The data file's rooms, own and ungrouped; their keys are the owner's, not key rooms.
        const QList<ServerRoom>& rooms = server.data().rooms;
        msg->writeU16(0);
        msg->writeU16(uint16_t(rooms.size()));
        for (const ServerRoom& room : rooms) {
            QJsonObject o;
            o.insert(QStringLiteral("roomId"), QString::number(room.roomId));
            o.insert(QStringLiteral("name"), room.name);
            o.insert(QStringLiteral("capacity"), 0);
            o.insert(QStringLiteral("permissionsHex"), room.json.value(QStringLiteral("permissionsHex")));
            writeRoom(*msg, o);
        }
        msg->writeU16(0);
        link.send(msg);
        return;
    }
    const QJsonArray groups = arrayOf(world, "roomGroups");
    msg->writeU16(uint16_t(groups.size()));
    for (const QJsonValue& g : groups) {
        msg->writeU64(u64Of(g.toObject().value(QStringLiteral("id"))));
        msg->writeString(textOf(g.toObject(), "name"));
    }
    const QJsonArray rooms = arrayOf(world, "rooms");
    msg->writeU16(uint16_t(rooms.size()));
    for (const QJsonValue& r : rooms)
        writeRoom(*msg, r.toObject());
    const QJsonArray keys = arrayOf(world, "keys");
    msg->writeU16(uint16_t(keys.size()));
    for (const QJsonValue& v : keys) {
        const QJsonObject k = v.toObject();
        writeKey(*msg, textOf(k, "key"), u64Of(k.value(QStringLiteral("roomId"))), textOf(k, "roomName"),
            u64Of(k.value(QStringLiteral("groupId"))), k.value(QStringLiteral("favorite")).toBool());
    }
    link.send(msg);
}

void sendAccessList(ServerLink& link, FakeManagerServer& server, ObjMsg& request)
{
    skipSessionHeader(request);
    uint64_t roomId = 0;
    request.readU64(roomId);
    const uint64_t user = signedOnUser(link);
    const QJsonArray members = worldOf(server, user)
                                   .value(QStringLiteral("accessLists"))
                                   .toObject()
                                   .value(QString::number(roomId))
                                   .toArray();
    ObjMsg* msg = reply(OP_ROOM_USER_ACCESS_LIST_RESPONSE, user);
    msg->writeU64(roomId);
    msg->writeU16(uint16_t(members.size()));
    for (const QJsonValue& v : members) {
        const QJsonObject m = v.toObject();
        msg->writeU64(u64Of(m.value(QStringLiteral("userId"))));
        msg->writeString(textOf(m, "first"));
        msg->writeString(textOf(m, "last"));
        msg->writeString(textOf(m, "email"));
        msg->writeU8(uint8_t(intOf(m, "status")));
        const QJsonArray roles = arrayOf(m, "roles");
        msg->writeU8(uint8_t(roles.size()));
        for (const QJsonValue& r : roles) {
            msg->writeU32(uint32_t(intOf(r.toObject(), "id")));
            msg->writeString(textOf(r.toObject(), "name"));
            msg->writeString(textOf(r.toObject(), "text"));
        }
    }
    link.send(msg);
}

void sendRoles(ServerLink& link, FakeManagerServer& server, ObjMsg& request)
{
    skipSessionHeader(request);
    uint64_t userId = 0;
    uint64_t roomId = 0;
    request.readU64(userId);
    request.readU64(roomId);
    const uint64_t user = signedOnUser(link);
    const QJsonArray roles = arrayOf(worldOf(server, user), "assignableRoles");
    ObjMsg* msg = reply(OP_ASSIGNABLE_ROOM_ROLES_RESPONSE, user);
    msg->writeU64(userId);
    msg->writeU64(roomId);
    msg->writeU8(uint8_t(roles.size()));
    for (const QJsonValue& v : roles) {
        const QJsonObject r = v.toObject();
        msg->writeU32(uint32_t(intOf(r, "id")));
        msg->writeString(textOf(r, "name"));
        msg->writeString(textOf(r, "text"));
        msg->writeU8(uint8_t(intOf(r, "flag")));
    }
    link.send(msg);
}

void sendSipSettings(ServerLink& link, FakeManagerServer& server)
{
    const uint64_t user = signedOnUser(link);
    const QJsonArray bridges = arrayOf(worldOf(server, user), "sipBridges");
    ObjMsg* msg = reply(OP_SIP_GET_SETTINGS_RESP_V2, user);
    msg->writeU8(uint8_t(bridges.size()));
    for (const QJsonValue& bv : bridges) {
        const QJsonObject b = bv.toObject();
        msg->writeU32(uint32_t(intOf(b, "id")));
        msg->writeString(textOf(b, "name"));
        const QJsonArray texts = arrayOf(b, "texts");
        for (int i = 0; i < 3; ++i)
            msg->writeString(texts.at(i).toString());
        msg->writeU8(uint8_t(intOf(b, "transport")));
        const QJsonArray conferences = arrayOf(b, "conferences");
        msg->writeU8(uint8_t(conferences.size()));
        for (const QJsonValue& cv : conferences) {
            const QJsonObject c = cv.toObject();
            const QJsonArray dialIns = arrayOf(c, "dialIns");
            const QJsonArray entries = arrayOf(c, "bridgeEntries");
            msg->writeU32(uint32_t(intOf(c, "id")));
            msg->writeString(textOf(c, "name"));
            msg->writeString(textOf(c, "text"));
            msg->writeU16(uint16_t(dialIns.size()));
            msg->writeU16(uint16_t(entries.size()));
            for (const QJsonValue& d : dialIns) {
                msg->writeU32(uint32_t(intOf(d.toObject(), "id")));
                msg->writeString(textOf(d.toObject(), "name"));
                msg->writeString(textOf(d.toObject(), "text"));
            }
            for (const QJsonValue& e : entries) {
                msg->writeU64(u64Of(e.toObject().value(QStringLiteral("id"))));
                for (const char* key : { "name", "code", "pin", "template" })
                    msg->writeString(textOf(e.toObject(), key));
            }
        }
        const QJsonArray pairs = arrayOf(b, "pairs");
        msg->writeU8(uint8_t(pairs.size()));
        for (const QJsonValue& p : pairs) {
            msg->writeString(textOf(p.toObject(), "name"));
            msg->writeString(textOf(p.toObject(), "value"));
        }
    }
    link.send(msg);
}

// Pictures the clients uploaded, by user: { "<user>": { "stamp": n, "0": base64 JPG, "1": base64 JPG } }.
constexpr const char* kUploadedPictures = "uploadedPictures";

QJsonObject uploadedPictureOf(FakeManagerServer& server, uint64_t userId)
{
    return server.data()
        .json.value(QLatin1String(kUploadedPictures))
        .toObject()
        .value(QString::number(userId))
        .toObject();
}

void sendPicture(
    ServerLink& link, uint64_t to, uint64_t userId, uint64_t stamp, uint8_t kind, uint8_t format, const QByteArray& jpg)
{
    ObjMsg* msg = reply(OP_PROFILE_IMAGE_RESPONSE, to);
    msg->writeU64(userId);
    msg->writeU64(stamp);
    msg->writeU8(kind);
    msg->writeU8(format);
    msg->writeInt32(int32_t(jpg.size()));
    msg->writeBytes(jpg.constData(), int32_t(jpg.size()));
    link.send(msg);
}

void answerCommand(ServerLink& link, uint16_t command, uint16_t code)
{
    auto* msg = new ObjMsg(OP_RESPONSE);
    msg->writeU64(0);
    msg->writeU16(0);
    msg->writeU16(command);
    msg->writeU16(code);
    msg->writeString(QString());
    msg->writeString(QString());
    link.send(msg);
}

// The personal information page's save (22006): the account keeps the new details, which its next
// account answer carries, and the save is answered as done.
void storePersonalInformation(ServerLink& link, FakeManagerServer& server, ObjMsg& request)
{
    skipSessionHeader(request);
    const uint64_t user = signedOnUser(link);
    QJsonObject details;
    for (const char* key : { "firstName", "lastName", "displayName", "language" })
        details.insert(QLatin1String(key), request.readString());
    uint8_t optIn = 0;
    request.readU8(optIn);
    details.insert(QStringLiteral("optIn"), optIn != 0);
    for (const char* key : { "telephone", "company", "country" })
        details.insert(QLatin1String(key), request.readString());
    QJsonObject all = server.data().json.value(QLatin1String(kSavedPersonalInformation)).toObject();
    all.insert(QString::number(user), details);
    server.data().json.insert(QLatin1String(kSavedPersonalInformation), all);
    answerCommand(link, OP_PAID_FEATURE_QUERY, 0);
}

// A new picture (22100) or its removal (22103): kept with a new stamp on the large picture's change, so
// that later requests get it; the contacts signed on now are sent the new picture at once.
void storePicture(ServerLink& link, FakeManagerServer& server, ObjMsg& request, bool removed)
{
    skipSessionHeader(request);
    const uint64_t user = signedOnUser(link);
    uint8_t kind = 0;
    request.readU8(kind);
    uint8_t format = 0;
    QByteArray jpg;
    if (!removed) {
        request.readU8(format);
        uint32_t length = 0;
        request.readU32(length);
        if (length > uint32_t(request.remaining()))
            length = uint32_t(request.remaining());
        jpg.resize(int(length));
        request.readBytes(jpg.data(), int32_t(length));
    }
    QJsonObject all = server.data().json.value(QLatin1String(kUploadedPictures)).toObject();
    QJsonObject entry = all.value(QString::number(user)).toObject();
    uint64_t stamp = u64Of(entry.value(QStringLiteral("stamp")));
    if (stamp == 0)
        for (const ServerAccount& a : server.data().accounts)
            if (a.userId == user)
                stamp = u64Of(a.json.value(QStringLiteral("pictureStamp")));
    if (kind == 0 || !entry.contains(QStringLiteral("stamp")))
        ++stamp;
    entry.insert(QStringLiteral("stamp"), QString::number(stamp));
    entry.insert(QString::number(kind), QString::fromLatin1(jpg.toBase64()));
    all.insert(QString::number(user), entry);
    server.data().json.insert(QLatin1String(kUploadedPictures), all);
    answerCommand(link, removed ? OP_REMOVE_PROFILE_IMAGE : OP_SET_PROFILE_IMAGE, 0);
    if (removed)
        return;
    for (ServerLink* other : server.links()) {
        const uint64_t watcher = signedOnUser(*other);
        if (other->isOpen() && watcher != 0 && watcher != user && confirmedContactsOf(server, watcher).contains(user))
            sendPicture(*other, watcher, user, stamp, kind, format, jpg);
    }
}

// One answer per asked id: an uploaded picture, else a JPG made now for the ids the data names, no
// picture (time 0) for others.
void sendPictures(ServerLink& link, FakeManagerServer& server, ObjMsg& request)
{
    skipSessionHeader(request);
    uint8_t kind = 0;
    request.readU8(kind);
    uint32_t count = 0;
    request.readU32(count);
    const uint64_t user = signedOnUser(link);
    const QJsonObject pictures = worldOf(server, user).value(QStringLiteral("pictures")).toObject();
    for (uint32_t i = 0; i < count && request.remaining() >= 8; ++i) {
        uint64_t id = 0;
        request.readU64(id);
        const QJsonObject uploaded = uploadedPictureOf(server, id);
        if (!uploaded.isEmpty()) {
            const QByteArray jpg = QByteArray::fromBase64(uploaded.value(QString::number(kind)).toString().toLatin1());
            if (!jpg.isEmpty()) {
                sendPicture(link, user, id, u64Of(uploaded.value(QStringLiteral("stamp"))), kind, 1, jpg);
                continue;
            }
            ObjMsg* none = reply(OP_PROFILE_IMAGE_RESPONSE, user);
            none->writeU64(id);
            none->writeU64(0);
            link.send(none);
            continue;
        }
        ObjMsg* msg = reply(OP_PROFILE_IMAGE_RESPONSE, user);
        msg->writeU64(id);
        // The stamp the asker's world names, else the one of the user's account (room people lists
        // carry it).
        QJsonValue stamp = pictures.value(QString::number(id));
        if (stamp.isUndefined())
            for (const ServerAccount& a : server.data().accounts)
                if (a.userId == id && a.json.value(QStringLiteral("pictureStamp")).toDouble() > 0)
                    stamp = a.json.value(QStringLiteral("pictureStamp"));
        if (stamp.isUndefined()) {
            msg->writeU64(0);
        } else {
            const QByteArray jpg = pictureOf(id);
            msg->writeU64(u64Of(stamp));
            msg->writeU8(kind);
            msg->writeU8(0);
            msg->writeInt32(int32_t(jpg.size()));
            msg->writeBytes(jpg.constData(), int32_t(jpg.size()));
        }
        link.send(msg);
    }
}

} // namespace

void setWorldContactField(
    FakeManagerServer& server, uint64_t ownerId, uint64_t contactId, const QString& field, const QJsonValue& value)
{
    QJsonObject& json = server.data().json;
    QJsonObject worlds = json.value(QStringLiteral("managerModel")).toObject();
    QJsonObject world = worlds.value(QString::number(ownerId)).toObject();
    QJsonArray contacts = world.value(QStringLiteral("contacts")).toArray();
    for (int i = 0; i < contacts.size(); ++i) {
        QJsonObject contact = contacts.at(i).toObject();
        if (u64Of(contact.value(QStringLiteral("userId"))) != contactId)
            continue;
        contact.insert(field, value);
        contacts.replace(i, contact);
    }
    world.insert(QStringLiteral("contacts"), contacts);
    worlds.insert(QString::number(ownerId), world);
    json.insert(QStringLiteral("managerModel"), worlds);
}

QList<uint64_t> confirmedContactsOf(FakeManagerServer& server, uint64_t userId)
{
    QList<uint64_t> out;
    const QJsonObject world = worldOf(server, userId);
    if (!world.contains(QStringLiteral("contacts"))) {
        for (const ServerContact& c : server.data().contactsOf(userId))
            out << c.contactId;
        return out;
    }
    for (const QJsonValue& v : arrayOf(world, "contacts"))
        if (intOf(v.toObject(), "state") == 0)
            out << u64Of(v.toObject().value(QStringLiteral("userId")));
    return out;
}

uint64_t currentPictureStamp(FakeManagerServer& server, uint64_t userId)
{
    const QJsonObject uploaded = uploadedPictureOf(server, userId);
    if (uploaded.contains(QStringLiteral("stamp")))
        return u64Of(uploaded.value(QStringLiteral("stamp")));
    for (const ServerAccount& a : server.data().accounts)
        if (a.userId == userId)
            return u64Of(a.json.value(QStringLiteral("pictureStamp")));
    return 0;
}

void followManagerPictures(FakeRoomServer& rooms, FakeManagerServer& manager)
{
    FakeManagerServer* source = &manager;
    rooms.setPictureStampSource([source](uint64_t userId) { return currentPictureStamp(*source, userId); });
}

void sendRoomList(ServerLink& link, FakeManagerServer& server)
{
    sendRooms(link, server);
}

void installMgrModelAnswers(FakeManagerServer& server)
{
    FakeManagerServer* s = &server;
    server.setHandler(OP_GET_USER_INFO, [s](ServerLink& link, ObjMsg&) {
        sendAccount(link, *s);
        return true;
    });
    server.setHandler(OP_GET_PRESENCE_INFO, [s](ServerLink& link, ObjMsg&) {
        sendContacts(link, *s);
        return true;
    });
    server.setHandler(OP_GET_USER_ROOM_AND_KEY_LIST, [s](ServerLink& link, ObjMsg&) {
        sendRooms(link, *s);
        return true;
    });
    server.setHandler(OP_GET_ROOM_USER_ACCESS_LIST, [s](ServerLink& link, ObjMsg& msg) {
        sendAccessList(link, *s, msg);
        return true;
    });
    server.setHandler(OP_GET_ASSIGNABLE_ROOM_ROLES, [s](ServerLink& link, ObjMsg& msg) {
        sendRoles(link, *s, msg);
        return true;
    });
    server.setHandler(OP_SIP_GET_SETTINGS_V2, [s](ServerLink& link, ObjMsg&) {
        sendSipSettings(link, *s);
        return true;
    });
    server.setHandler(OP_PROFILE_IMAGE_REQUEST, [s](ServerLink& link, ObjMsg& msg) {
        sendPictures(link, *s, msg);
        return true;
    });
    server.setHandler(OP_SET_PROFILE_IMAGE, [s](ServerLink& link, ObjMsg& msg) {
        storePicture(link, *s, msg, false);
        return true;
    });
    server.setHandler(OP_REMOVE_PROFILE_IMAGE, [s](ServerLink& link, ObjMsg& msg) {
        storePicture(link, *s, msg, true);
        return true;
    });
    server.setHandler(OP_PAID_FEATURE_QUERY, [s](ServerLink& link, ObjMsg& msg) {
        storePersonalInformation(link, *s, msg);
        return true;
    });
}

// ---- Room key row and custom status messages (mgrRoomKeys.cpp) ----
void sendPresenceInfo(ServerLink& link, FakeManagerServer& server)
{
    sendContacts(link, server);
}
// ---- end of room key row and custom status messages ----
