/*
 * Keeps scheduled room events in the server's JSON data and answers the client's requests to list,
 * create, update and delete them. Events sit under "managerModel", then "roomEvents", then the
 * room id as a string, each room holding an array. The handlers keep no copy between requests:
 * they take the events out, change them and store them back, so events added by addServerEvent and
 * by clients share one store. Event keys are also entered in the rooms' own key lists, which
 * creating and deleting must keep in step.
 */
#include "servers/mgrEvents.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/mgrSignOn.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace {

// The lowest id given out, used while no stored event has an id of 8001 or more.
constexpr uint64_t kFirstEventId = 8001;
const QString kModels = QStringLiteral("managerModel");
const QString kRoomEvents = QStringLiteral("roomEvents");

// Accepts an id as a string or as a number. A JSON number is held as a double, exact only up to
// 2^53, which is why ids are written here as strings.
uint64_t u64Of(const QJsonValue& v)
{
    return v.isString() ? v.toString().toULongLong() : uint64_t(v.toDouble());
}

// Returns a copy, empty when either level is absent. Changes to it count only after
// storeRoomEvents.
QJsonObject roomEvents(FakeManagerServer& server)
{
    return server.data().json.value(kModels).toObject().value(kRoomEvents).toObject();
}

// Puts back both levels, since `models` is a copy too; the other entries of "managerModel" are
// kept.
void storeRoomEvents(FakeManagerServer& server, const QJsonObject& events)
{
    QJsonObject models = server.data().json.value(kModels).toObject();
    models.insert(kRoomEvents, events);
    server.data().json.insert(kModels, models);
}

// One above the highest id in all rooms: with 8001 and 8005 stored the next is 8006. Once 8005 is
// deleted the next is 8002, so ids are not unique over time.
uint64_t nextEventId(const QJsonObject& events)
{
    uint64_t next = kFirstEventId;
    for (const QJsonValue& room : events)
        for (const QJsonValue& e : room.toArray())
            next = std::max(next, u64Of(e.toObject().value(QStringLiteral("eventId"))) + 1);
    return next;
}

// The room's list of an event id, or empty.
QString roomOfEvent(const QJsonObject& events, uint64_t eventId, int* index)
{
    // Searches all rooms, since a change is looked up by event id alone. `index` is written only
    // on a hit.
    for (auto it = events.begin(); it != events.end(); ++it) {
        const QJsonArray list = it.value().toArray();
        for (int i = 0; i < list.size(); ++i)
            if (u64Of(list.at(i).toObject().value(QStringLiteral("eventId"))) == eventId) {
                *index = i;
                return it.key();
            }
    }
    return QString();
}

// Builds the stored form that writeEvent reads back. Each key becomes a pair of the key and its
// role, and the times are strings to keep all 64 bits.
QJsonObject eventObject(uint64_t eventId, const QString& title, const QString& text, uint16_t capacity, int64_t start,
    int64_t end, const QList<QPair<QString, QString>>& keys)
{
    QJsonArray keyList;
    for (const auto& key : keys)
        keyList.append(QJsonArray { key.first, key.second });
    return QJsonObject { { QStringLiteral("eventId"), QString::number(eventId) }, { QStringLiteral("title"), title },
        { QStringLiteral("text"), text }, { QStringLiteral("capacity"), int(capacity) },
        { QStringLiteral("start"), QString::number(start) }, { QStringLiteral("end"), QString::number(end) },
        { QStringLiteral("keys"), keyList } };
}

void writeEvent(ObjMsg& msg, const QJsonObject& e)
{
    msg.writeString(e.value(QStringLiteral("title")).toString());
    msg.writeString(e.value(QStringLiteral("text")).toString());
    msg.writeU16(uint16_t(e.value(QStringLiteral("capacity")).toInt()));
    // The times must be stored as strings; toString() gives an empty string for a JSON number,
    // which would go out as 0.
    msg.writeU64(e.value(QStringLiteral("start")).toString().toULongLong());
    msg.writeU64(e.value(QStringLiteral("end")).toString().toULongLong());
    const QJsonArray keys = e.value(QStringLiteral("keys")).toArray();
    // The count is a single byte, so an event can carry at most 255 keys.
    msg.writeU8(uint8_t(keys.size()));
    for (const QJsonValue& k : keys) {
        msg.writeString(k.toArray().at(0).toString());
        msg.writeString(k.toArray().at(1).toString());
    }
}

// The session header read past; the user is the one the link signed on as.
uint64_t readHeader(ServerLink& link, ObjMsg& msg)
{
    skipSessionHeader(msg);
    return signedOnUser(link);
}

// Reads the part that create and update requests have in common; the caller must have read the ids
// in front of it.
void readEventFields(ObjMsg& msg, MgrEventRecord::Request& r)
{
    r.title = msg.readString();
    r.text = msg.readString();
    msg.readU16(r.capacity);
    // The times travel unsigned but are kept signed, hence the detour through `v`.
    uint64_t v = 0;
    msg.readU64(v);
    r.start = int64_t(v);
    msg.readU64(v);
    r.end = int64_t(v);
}

void sendStatus(ServerLink& link, uint64_t userId, uint16_t command, uint16_t code)
{
    auto* msg = new ObjMsg(OP_RESPONSE);
    msg->writeU64(userId);
    msg->writeU16(0);
    msg->writeU16(command);
    msg->writeU16(code);
    // Both strings are written even on success, so the layout is the same for every code.
    msg->writeString(code == 0 ? QString() : QStringLiteral("The event could not be changed."));
    msg->writeString(QString());
    link.send(msg);
}

// The room of the event a change names, or empty after refusing it (the test's code, or 1 for an
// unknown event).
QString acceptedChange(ServerLink& link, const MgrEventRecord& record, const MgrEventRecord::Request& r,
    const QJsonObject& events, int* index)
{
    const QString room = roomOfEvent(events, r.eventId, index);
    // The test's code wins over the unknown event: with refusalCode 5 the answer is 5 whether or
    // not the event exists. An empty result means that the client has been answered, so the caller
    // just returns.
    if (record.refusalCode != 0 || room.isEmpty()) {
        sendStatus(link, r.userId, r.opcode, record.refusalCode != 0 ? record.refusalCode : 1);
        return QString();
    }
    return room;
}

} // namespace

uint64_t addServerEvent(FakeManagerServer& server, uint64_t roomId, const QString& title, const QString& text,
    uint16_t capacity, int64_t start, int64_t end, const QList<QPair<QString, QString>>& keys)
{
    QJsonObject events = roomEvents(server);
    // Taken before the new event is appended. The create handler relies on this call giving the
    // same id that it worked out itself.
    const uint64_t id = nextEventId(events);
    QJsonArray list = events.value(QString::number(roomId)).toArray();
    list.append(eventObject(id, title, text, capacity, start, end, keys));
    events.insert(QString::number(roomId), list);
    storeRoomEvents(server, events);
    // An event's keys open its room, as the room's own keys do.
    for (ServerRoom& room : server.data().rooms)
        if (room.roomId == roomId)
            for (const auto& key : keys)
                room.keys.append(key.first);
    return id;
}

// The handlers and the test share the record, so a refusalCode set later applies from the next
// update or delete on.
std::shared_ptr<MgrEventRecord> installMgrEvents(FakeManagerServer& server)
{
    auto record = std::make_shared<MgrEventRecord>();
    FakeManagerServer* s = &server;
    server.setHandler(OP_GET_EVENT_LIST, [s, record](ServerLink& link, ObjMsg& msg) {
        MgrEventRecord::Request r;
        r.opcode = OP_GET_EVENT_LIST;
        r.userId = readHeader(link, msg);
        msg.readU64(r.roomId);
        record->requests << r;
        QJsonArray list = roomEvents(*s).value(QString::number(r.roomId)).toArray();
        // The list goes out by start time, as the manager sorts it.
        QList<QJsonObject> sorted;
        for (const QJsonValue& e : list)
            sorted << e.toObject();
        // Compared as numbers, because as text "1000" would come before "900". The stable sort
        // leaves events with the same start in stored order.
        std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
            return a.value(QStringLiteral("start")).toString().toLongLong()
                < b.value(QStringLiteral("start")).toString().toLongLong();
        });
        auto* reply = new ObjMsg(OP_GET_EVENT_LIST_RESP);
        reply->writeU64(r.userId);
        reply->writeU16(0);
        reply->writeU64(r.roomId);
        // A room without events gets a count of 0 and no entries.
        reply->writeU16(uint16_t(sorted.size()));
        for (const QJsonObject& e : sorted) {
            reply->writeU64(u64Of(e.value(QStringLiteral("eventId"))));
            writeEvent(*reply, e);
        }
        link.send(reply);
        return true;
    });
    server.setHandler(OP_CREATE_EVENT, [s, record](ServerLink& link, ObjMsg& msg) {
        MgrEventRecord::Request r;
        r.opcode = OP_CREATE_EVENT;
        r.userId = readHeader(link, msg);
        msg.readU64(r.roomId);
        readEventFields(msg, r);
        // The id is needed ahead of the event, as its keys contain it: the first event gets
        // MEH8001 and MEP8001. Nothing may change the stored events between here and
        // addServerEvent, or keys and id would differ.
        const uint64_t id = nextEventId(roomEvents(*s));
        r.eventId = id;
        record->requests << r;
        addServerEvent(*s, r.roomId, r.title, r.text, r.capacity, r.start, r.end,
            { { QStringLiteral("MEH%1").arg(id), QStringLiteral("Presenter") },
                { QStringLiteral("MEP%1").arg(id), QStringLiteral("Participant") } });
        // The reply is written from the stored event, so it includes the keys made above.
        int index = -1;
        const QString room = roomOfEvent(roomEvents(*s), id, &index);
        auto* reply = new ObjMsg(OP_CREATE_EVENT_RESP);
        reply->writeU64(r.userId);
        reply->writeU16(0);
        reply->writeU64(r.roomId);
        reply->writeU64(id);
        writeEvent(*reply, roomEvents(*s).value(room).toArray().at(index).toObject());
        link.send(reply);
        return true;
    });
    server.setHandler(OP_UPDATE_EVENT, [s, record](ServerLink& link, ObjMsg& msg) {
        MgrEventRecord::Request r;
        r.opcode = OP_UPDATE_EVENT;
        r.userId = readHeader(link, msg);
        msg.readU64(r.eventId);
        msg.readU64(r.roomId);
        readEventFields(msg, r);
        // Recorded before the check, so refused changes show up in the record too.
        record->requests << r;
        QJsonObject events = roomEvents(*s);
        int index = -1;
        const QString room = acceptedChange(link, *record, r, events, &index);
        if (room.isEmpty())
            return true;
        // The event stays in the room it is stored under; the room id of the request is only
        // recorded. Id and keys are not touched, as just the five fields below are replaced.
        QJsonArray list = events.value(room).toArray();
        QJsonObject e = list.at(index).toObject();
        e.insert(QStringLiteral("title"), r.title);
        e.insert(QStringLiteral("text"), r.text);
        e.insert(QStringLiteral("capacity"), int(r.capacity));
        e.insert(QStringLiteral("start"), QString::number(r.start));
        e.insert(QStringLiteral("end"), QString::number(r.end));
        list.replace(index, e);
        events.insert(room, list);
        storeRoomEvents(*s, events);
        sendStatus(link, r.userId, OP_UPDATE_EVENT, 0);
        return true;
    });
    server.setHandler(OP_DELETE_EVENT, [s, record](ServerLink& link, ObjMsg& msg) {
        MgrEventRecord::Request r;
        r.opcode = OP_DELETE_EVENT;
        r.userId = readHeader(link, msg);
        msg.readU64(r.eventId);
        record->requests << r;
        QJsonObject events = roomEvents(*s);
        int index = -1;
        const QString room = acceptedChange(link, *record, r, events, &index);
        if (room.isEmpty())
            return true;
        QJsonArray list = events.value(room).toArray();
        // The event's keys must be taken off the rooms while the event is still in the list. They
        // are removed from every room, wherever they were entered.
        for (const QJsonValue& key : list.at(index).toObject().value(QStringLiteral("keys")).toArray())
            for (ServerRoom& serverRoom : s->data().rooms)
                serverRoom.keys.removeAll(key.toArray().at(0).toString());
        list.removeAt(index);
        // A room whose last event goes keeps an empty array.
        events.insert(room, list);
        storeRoomEvents(*s, events);
        sendStatus(link, r.userId, OP_DELETE_EVENT, 0);
        return true;
    });
    return record;
}
