// The room, room-group and key lists, room keys, group keys, capacity and private-room answers, and the
// meeting-event list.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/mgrApi.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/mgrApiWire.h"
#include "protocol/opcodes.h"
#include "store/recordWire.h"

using namespace mgrwire;

namespace {
// These minima add up the fixed fields of an entry plus 4 bytes for each empty text, so they must
// change together with the readers below. A key record, for instance, needs 4 + 8 + 8 + 4 + 2 + 8
// + 1 = 35 bytes.
constexpr int kMinGroupBytes = 8 + 4;
constexpr int kMinRoomBytes = 8; // a room entry starts with its u64 id
constexpr int kMinKeyRecordBytes = 4 + 8 + 8 + 4 + 2 + 8 + 1;
constexpr int kMinRoomKeyBytes = 1 + 1 + 4 + 4 + 8;
constexpr int kMinGroupKeyBytes = 4 + 4 + 8;
// The final 1 is the property count byte that readEventProperties takes after the fixed fields.
constexpr int kMinEventBytes = 8 + 4 + 4 + 2 + 8 + 8 + 1;
constexpr int kMinPropertyBytes = 4 + 4;
constexpr int kEventPropertiesInitial = 10;
constexpr int kEventPropertiesGrowth = 20;

const char* const kOwnerDescription = "OwnerDescription";

RoomKeyInfo readRoomKey(ObjMsg& msg)
{
    RoomKeyInfo key;
    key.keyType = u8(msg);
    key.role = u8(msg);
    key.key = text(msg);
    key.label = text(msg);
    key.expiry = u64(msg);
    return key;
}
} // namespace

bool MgrApi::readRoomsAndGroups(ObjMsg& msg)
{
    // Read whole before anything is replaced: a cut room entry leaves the lists as they were.
    std::vector<std::unique_ptr<RoomGroupRecord>> groups;
    const int groupCount = boundedCount(msg, u16(msg), kMinGroupBytes, "room list groups");
    for (int i = 0; i < groupCount; ++i) {
        auto group = std::make_unique<RoomGroupRecord>();
        group->id = u64(msg);
        group->name = text(msg);
        groups.push_back(std::move(group));
    }
    std::vector<std::unique_ptr<RoomRecord>> rooms;
    const int roomCount = boundedCount(msg, u16(msg), kMinRoomBytes, "room list rooms");
    for (int i = 0; i < roomCount; ++i) {
        auto room = std::make_unique<RoomRecord>();
        if (!RecordWire::whole(room->read(msg), msg, "room list entry"))
            return false;
        rooms.push_back(std::move(room));
    }
    clearRooms();
    clearRoomGroups();
    m_roomGroups = std::move(groups);
    m_rooms = std::move(rooms);
    return true;
}

// Makes sure that a room with hasOwnerStatus2() has a group named after its owner property. Only
// groups with id 0 are compared, ignoring case, so a group "Sales" with id 12 does not stop an
// owner group "sales" from being added.
void MgrApi::addOwnerGroups()
{
    for (const auto& room : m_rooms) {
        if (!room->hasOwnerStatus2())
            continue;
        const QString owner = room->property(QLatin1String(kOwnerDescription));
        bool known = false;
        for (const auto& group : m_roomGroups) {
            if (group->id == 0 && group->name.compare(owner, Qt::CaseInsensitive) == 0) {
                known = true;
                break;
            }
        }
        // The append waits until the search loop has ended, because it may reallocate the vector
        // being walked.
        if (!known) {
            auto group = std::make_unique<RoomGroupRecord>();
            group->name = owner;
            m_roomGroups.push_back(std::move(group));
        }
    }
}

void MgrApi::rcv_OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    if (!readRoomsAndGroups(msg))
        return;
    // The old keys go only after rooms and groups were read whole, so a rejected list leaves all
    // three as they were.
    clearRoomKeys();
    const int keys = boundedCount(msg, u16(msg), kMinKeyRecordBytes, "room list keys");
    for (int i = 0; i < keys; ++i) {
        auto key = std::make_unique<KeyRecord>();
        key->key = text(msg);
        key->expiry = u64(msg);
        key->roomId = u64(msg);
        key->roomName = text(msg);
        key->kind = u16(msg);
        key->value = u64(msg);
        key->flag = u8(msg) != 0;
        m_keys.push_back(std::move(key));
    }
    // Owner groups must be in place before onRoomList announces the lists.
    if (!m_rooms.empty())
        addOwnerGroups();
    onRoomList();
}

// Takes the same rooms and groups as the answer above, but reads no keys and adds no owner groups,
// so m_keys stays as it is.
void MgrApi::rcv_RoomListOld(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    if (readRoomsAndGroups(msg))
        onRoomList();
}

void MgrApi::rcv_OP_GET_ROOM_KEYS_RESPONSE_V2(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    const uint64_t roomId = u64(msg);
    const uint8_t requested = u8(msg);
    const uint16_t n = u16(msg);

    // A room outside the list gets a record of its own for this message only; it is freed here.
    std::unique_ptr<RoomRecord> temporary;
    RoomRecord* room = findRoom(roomId);
    if (!room) {
        temporary = std::make_unique<RoomRecord>();
        temporary->m_roomId = roomId;
        room = temporary.get();
    }

    // A count of 0 drops what the record held of the requested type. Types 1 and 2 are reported
    // through onRoomKeys in this case, unlike further down.
    if (n == 0) {
        if (requested == 1)
            room->m_key1.reset();
        else if (requested == 2)
            room->m_key2.reset();
        else if (requested == 4)
            room->m_presentationKeys.clear();
        else if (requested == 5)
            room->m_persistentKeys.clear();
        onRoomKeys(room, requested);
        return;
    }

    // Types 4 and 5 are lists built by appending, so they are emptied first, or repeated answers
    // would pile up. Types 1 and 2 are single slots that a new key overwrites.
    if (requested == 4)
        room->m_presentationKeys.clear();
    else if (requested == 5)
        room->m_persistentKeys.clear();
    const int count = boundedCount(msg, n, kMinRoomKeyBytes, "OP_GET_ROOM_KEYS_RESPONSE_V2");
    for (int i = 0; i < count; ++i) {
        RoomKeyInfo key = readRoomKey(msg);
        // A key is filed by its own type, not by the requested one. An unlisted type such as 3 is
        // dropped only after it was read, which keeps the position right for the next key.
        switch (key.keyType) {
        case 1:
            room->m_key1 = std::make_unique<RoomKeyInfo>(key);
            break;
        case 2:
            room->m_key2 = std::make_unique<RoomKeyInfo>(key);
            break;
        case 4:
            room->m_presentationKeys.append(key);
            break;
        case 5:
            room->m_persistentKeys.append(key);
            break;
        default:
            break;
        }
    }

    if (requested == 1 || requested == 2) {
        // The slot is null when no key of that type was ever filed; the callback then gets an
        // empty key and expiry 0.
        const RoomKeyInfo* key = requested == 1 ? room->m_key1.get() : room->m_key2.get();
        onCreateRoomKeyResp(roomId, key ? key->key : QString(), requested, key ? int64_t(key->expiry) : 0);
    } else {
        onRoomKeys(room, requested);
    }
}

void MgrApi::rcv_OP_CREATE_ROOM_KEY_RESP(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    const uint64_t roomId = u64(msg);
    const uint8_t kind = u8(msg);
    const QString key = text(msg);
    const int64_t expiry = i64(msg);
    // The new key is only passed on here; the room record is not updated.
    onCreateRoomKeyResp(roomId, key, kind, expiry);
}

void MgrApi::rcv_OP_ROOM_GROUP_KEYS(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    const uint64_t groupId = u64(msg);
    QList<GroupKey> keys;
    const int n = boundedCount(msg, u16(msg), kMinGroupKeyBytes, "OP_ROOM_GROUP_KEYS");
    for (int i = 0; i < n; ++i) {
        GroupKey key;
        key.first = text(msg);
        key.second = text(msg);
        key.value = i64(msg);
        keys.append(key);
    }
    onRoomGroupKeys(groupId, keys);
}

void MgrApi::rcv_OP_GET_ROOM_CAPACITY_RESPONSE(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    const uint64_t roomId = u64(msg);
    const uint32_t capacity = u32(msg);
    onRoomCapacity(roomId, capacity);
}

void MgrApi::rcv_OP_PRIVATE_ROOM_RESPONSE(ObjMsg& msg)
{
    u64(msg);
    const uint16_t tag = u16(msg);
    const uint64_t a = u64(msg);
    const uint64_t b = u64(msg);
    const uint64_t c = u64(msg);
    onPrivateRoomResponse(a, b, tag, c);
}

// ---- Meeting events ----

void MgrApi::insertEvent(std::unique_ptr<EventRecord> event)
{
    // Keeps m_events ordered by start. The <= steps over equal starts, so a new event lands behind
    // those already there: a second 200 put into 100, 200, 300 goes between 200 and 300.
    auto it = m_events.begin();
    while (it != m_events.end() && (*it)->start <= event->start)
        ++it;
    m_events.insert(it, std::move(event));
}

void MgrApi::readEventProperties(ObjMsg& msg, EventRecord& event)
{
    const int m = boundedCount(msg, u8(msg), kMinPropertyBytes, "event properties");
    if (event.properties.capacity() < kEventPropertiesInitial)
        event.properties.reserve(kEventPropertiesInitial);
    for (int i = 0; i < m; ++i) {
        // Room is made in steps rather than for each property: 10 places at first, then 20 more
        // when full, so with 10 held and no spare place the next one reserves 30.
        if (event.properties.size() == event.properties.capacity())
            event.properties.reserve(event.properties.size() + kEventPropertiesGrowth);
        const QString key = text(msg);
        const QString value = text(msg);
        event.setProperty(key, value);
    }
}

namespace {
void readEventFields(ObjMsg& msg, EventRecord& event)
{
    event.title = text(msg);
    event.text = text(msg);
    event.flags = u16(msg);
    event.start = i64(msg);
    event.end = i64(msg);
}
} // namespace

void MgrApi::rcv_OP_GET_EVENT_LIST_RESP(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    const uint64_t roomId = u64(msg);
    const uint16_t n = u16(msg);
    // Walks backwards because an erase shifts only the elements behind it, which were checked
    // already. Events of other rooms stay, and n = 0 leaves this room with none.
    for (size_t i = m_events.size(); i-- > 0;) {
        if (m_events[i]->roomId == roomId)
            m_events.erase(m_events.begin() + long(i));
    }
    const int count = boundedCount(msg, n, kMinEventBytes, "OP_GET_EVENT_LIST_RESP");
    for (int i = 0; i < count; ++i) {
        auto event = std::make_unique<EventRecord>();
        event->roomId = roomId;
        event->eventId = u64(msg);
        readEventFields(msg, *event);
        // The plain pointer stays valid after the move, because the record keeps its place in
        // memory and only its owner changes. insertEvent sorts by start, so the fixed fields must
        // be read before it; the properties can follow.
        EventRecord* record = event.get();
        insertEvent(std::move(event));
        readEventProperties(msg, *record);
    }
    onEventList(roomId);
}

void MgrApi::rcv_OP_CREATE_EVENT_RESP(ObjMsg& msg)
{
    u64(msg);
    u16(msg);
    auto event = std::make_unique<EventRecord>();
    event->roomId = u64(msg);
    event->eventId = u64(msg);
    readEventFields(msg, *event);
    // The room id is copied now, since event is null after the move below.
    const uint64_t roomId = event->roomId;
    EventRecord* record = event.get();
    insertEvent(std::move(event));
    readEventProperties(msg, *record);
    onEventList(roomId);
}
