// The manager model's rooms: the rooms model with groups and keys, access lists, offered roles and the
// SIP bridge settings.
#include "ui/models/mgrModel.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/mgrApiWire.h"
#include "protocol/opcodes.h"
#include "store/permissionIds.h"
#include "ui/foundation/shownText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <functional>

using namespace mgrwire;

namespace {

constexpr int kMemberEntryBytes = 8 + 3 * 4 + 1 + 1;
constexpr int kMemberRoleBytes = 4 + 2 * 4;
constexpr int kOfferedRoleBytes = 4 + 2 * 4 + 1;
constexpr int kBridgeBytes = 4 + 4 * 4 + 1 + 1 + 1;
constexpr int kConferenceBytes = 4 + 2 * 4 + 2 + 2;
constexpr int kDialInBytes = 4 + 2 * 4;
constexpr int kBridgeEntryBytes = 8 + 4 * 4;
constexpr int kPairBytes = 2 * 4;

QString tr(const char* text)
{
    return QCoreApplication::translate("MgrModel", text);
}

int rowKind(const QStandardItem* item)
{
    return item ? item->data(kGroupIdRole).toInt() : -1;
}

const RoomItem* asRoom(const QStandardItem* item)
{
    return rowKind(item) == kRoomRowKind ? dynamic_cast<const RoomItem*>(item) : nullptr;
}

bool isPlainRoom(const QStandardItem* item)
{
    const RoomItem* room = asRoom(item);
    return room && !room->isFavorite();
}

bool isGroupRow(const QStandardItem* item)
{
    const int kind = rowKind(item);
    return kind == kRoomGroupRowKind || kind == kOwnerGroupRowKind;
}

// Before the first considered row that compares equal or greater; appended when there is none.
void insertNaturally(
    QStandardItem* parent, QStandardItem* item, const std::function<bool(const QStandardItem*)>& considered)
{
    int row = 0;
    for (; row < parent->rowCount(); ++row) {
        const QStandardItem* existing = parent->child(row, 0);
        if ((!considered || considered(existing)) && naturalCompare(existing->text(), item->text()) >= 0)
            break;
    }
    parent->insertRow(row, item);
}

template<typename T> void insertByName(std::vector<T>& list, T entry, const QString& (*name)(const T&))
{
    auto at = list.begin();
    while (at != list.end() && naturalCompare(name(*at), name(entry)) < 0)
        ++at;
    list.insert(at, std::move(entry));
}

QString transportText(uint8_t code)
{
    switch (code) {
    case 0:
        return QStringLiteral("UDP");
    case 1:
        return QStringLiteral("TCP");
    case 2:
        return QStringLiteral("TLS");
    default:
        return QString();
    }
}

bool roomOwnerStatus2(const RoomRecord& room)
{
    return room.property(QStringLiteral("OwnerStatus")) == QLatin1String("2");
}

} // namespace

int naturalCompare(const QString& a, const QString& b)
{
    static const QRegularExpression runs(QStringLiteral("(\\D*)([0-9]+)(\\D*)"));
    QRegularExpressionMatchIterator ia = runs.globalMatch(a);
    QRegularExpressionMatchIterator ib = runs.globalMatch(b);
    if (!ia.hasNext() || !ib.hasNext())
        return QString::compare(a, b, Qt::CaseInsensitive);
    while (ia.hasNext() && ib.hasNext()) {
        const QRegularExpressionMatch ma = ia.next();
        const QRegularExpressionMatch mb = ib.next();
        if (QString::compare(ma.captured(1), mb.captured(1), Qt::CaseInsensitive) != 0)
            continue;
        const int64_t na = ma.captured(2).toInt();
        const int64_t nb = mb.captured(2).toInt();
        if (na != nb)
            return na < nb ? -1 : 1;
    }
    return QString::compare(a, b, Qt::CaseInsensitive);
}

std::vector<std::unique_ptr<SipBridgeConfig>> readSipBridges(ObjMsg& msg)
{
    std::vector<std::unique_ptr<SipBridgeConfig>> bridges;
    const int bridgeCount = boundedCount(msg, u8(msg), kBridgeBytes, "OP_SIP_GET_SETTINGS_RESP_V2 bridges");
    for (int b = 0; b < bridgeCount; ++b) {
        auto bridge = std::make_unique<SipBridgeConfig>();
        bridge->id = u32(msg);
        bridge->name = text(msg);
        for (QString& t : bridge->texts)
            t = text(msg);
        bridge->transport = transportText(u8(msg));
        const int conferenceCount = boundedCount(msg, u8(msg), kConferenceBytes, "SIP conferences");
        for (int c = 0; c < conferenceCount; ++c) {
            auto conference = std::make_unique<SipConference>();
            conference->id = u32(msg);
            conference->name = text(msg);
            conference->text = text(msg);
            const uint16_t dialInCount = u16(msg);
            const uint16_t entryCount = u16(msg);
            const int dialIns = boundedCount(msg, dialInCount, kDialInBytes, "SIP dial-in numbers");
            for (int d = 0; d < dialIns; ++d) {
                SipDialIn dialIn;
                dialIn.id = u32(msg);
                dialIn.name = text(msg);
                dialIn.text = text(msg);
                insertByName<SipDialIn>(conference->dialIns, std::move(dialIn),
                    [](const SipDialIn& e) -> const QString& { return e.name; });
            }
            const int entries = boundedCount(msg, entryCount, kBridgeEntryBytes, "SIP bridge entries");
            for (int e = 0; e < entries; ++e) {
                SipBridgeEntry entry;
                entry.id = u64(msg);
                entry.name = text(msg);
                entry.conferenceCode = text(msg);
                entry.leaderPin = text(msg);
                entry.dialingTemplate = text(msg);
                insertByName<SipBridgeEntry>(conference->bridgeEntries, std::move(entry),
                    [](const SipBridgeEntry& x) -> const QString& { return x.name; });
            }
            insertByName<std::unique_ptr<SipConference>>(bridge->conferences, std::move(conference),
                [](const std::unique_ptr<SipConference>& x) -> const QString& { return x->name; });
        }
        const int pairCount = boundedCount(msg, u8(msg), kPairBytes, "SIP name/value pairs");
        for (int p = 0; p < pairCount; ++p) {
            SipNameValue pair;
            pair.name = text(msg);
            pair.value = text(msg);
            insertByName<SipNameValue>(
                bridge->pairs, std::move(pair), [](const SipNameValue& x) -> const QString& { return x.name; });
        }
        insertByName<std::unique_ptr<SipBridgeConfig>>(bridges, std::move(bridge),
            [](const std::unique_ptr<SipBridgeConfig>& x) -> const QString& { return x->name; });
    }
    return bridges;
}

// ---- Item builders ----

RoomItem* MgrModel::createRoomItem(const RoomRecord* room) const
{
    if (!room)
        return nullptr;
    auto* item = new RoomItem(room->m_name, room->m_roomId);
    item->setListName(room->m_name);
    item->setAccessState(room->m_capacityFlag);
    item->setPermissions(room->m_permissions.data(), room->m_permissions.count());
    item->setCapacity(int16_t(room->m_number3));
    item->setGroupId(room->m_number2);
    item->setFavorite(room->m_flag);
    const QString star = room->m_flag ? QStringLiteral("*") : QString();
    QString toolTip;
    if (room->m_capacityFlag == 0) {
        item->setText(room->m_name + star);
    } else {
        const QString status = room->property(QStringLiteral("OwnerStatus"));
        item->setOwnerStatus(status.isEmpty() ? QStringLiteral("0") : status);
        item->setOwnerDescription(room->property(QStringLiteral("OwnerDescription")));
        item->setOwnerContactInfo(room->property(QStringLiteral("OwnerContactInfo")));
        item->setRoleText(room->m_text == QLatin1String("0") ? QString() : room->m_text);
        if (room->m_capacityFlag == 1) {
            item->setText(room->m_name + tr(" [Pending]"));
        } else if (!item->ownerDescription().isEmpty()) {
            item->setText(QStringLiteral("%1%3 (%2)").arg(room->m_name, item->ownerDescription(), star));
            item->setListName(QStringLiteral("%1 (%2)").arg(room->m_name, item->ownerDescription()));
        } else {
            item->setText(room->m_name);
        }
        if (!item->roleText().isEmpty())
            toolTip = tr("Role: %1, Owner's email: %2").arg(item->roleText(), item->ownerContactInfo());
        else if (!item->ownerContactInfo().isEmpty())
            toolTip = tr("Email: %1").arg(item->ownerContactInfo());
    }
    if (!toolTip.isEmpty())
        item->setToolTip(toolTipText(toolTip));
    return item;
}

RoomItem* MgrModel::createKeyRoomItem(const KeyRecord* key) const
{
    if (!key)
        return nullptr;
    auto* item = new RoomItem(key->roomName, key->roomId);
    item->setListName(key->roomName);
    item->setGroupId(key->value);
    item->setFavorite(key->flag);
    item->setText(key->roomName);
    item->setQuickKey(key->key, 0, key->expiry);
    item->setToolTip(toolTipText(tr("%1 (access with key)").arg(key->roomName)));
    return item;
}

// ---- Rooms model ----

void MgrModel::onRoomList()
{
    buildRooms();
    onNoRoomsToEnter();
    if (sipCapable())
        sendSipGetSettings();
}

void MgrModel::buildRooms()
{
    m_translationRoomListed = false;
    m_bridgeRoomListed = false;
    QList<SavedQuickKey> keys;
    auto keep = [&keys](const QStandardItem* row) {
        const RoomItem* room = asRoom(row);
        if (room && !room->quickKey().isEmpty())
            keys.append({ room->roomId(), room->quickKey(), room->quickKeyExpiry(), room->quickKeyKind() });
    };
    for (int row = 0; row < m_rooms->rowCount(); ++row) {
        QStandardItem* top = m_rooms->item(row, 0);
        keep(top);
        if (isGroupRow(top))
            for (QStandardItem* child : childItems(top))
                keep(child);
    }

    m_rooms->clear();
    m_rooms->setColumnCount(2);
    QStandardItem* top = m_rooms->invisibleRootItem();

    // 4 to 7: rooms and key rooms without a group, favourites first.
    for (int i = 0; i < roomCount(); ++i) {
        const RoomRecord* room = roomAt(i);
        // The manager takes a room that grants chat translation or the telephone bridge as SIP-capable.
        if (room->hasPermission(RoomPermission::ChatTranslation))
            m_translationRoomListed = true;
        if (room->hasPermission(RoomPermission::TelephoneBridge))
            m_bridgeRoomListed = true;
        if (room->m_number2 == 0 && room->m_flag && !roomOwnerStatus2(*room))
            insertNaturally(top, createRoomItem(room), nullptr);
    }
    for (int i = 0; i < keyCount(); ++i) {
        const KeyRecord* key = keyAt(i);
        if (key->value == 0 && key->flag)
            insertNaturally(top, createKeyRoomItem(key), nullptr);
    }
    for (int i = 0; i < roomCount(); ++i) {
        const RoomRecord* room = roomAt(i);
        if (room->m_number2 == 0 && !room->m_flag && !roomOwnerStatus2(*room))
            insertNaturally(top, createRoomItem(room), isPlainRoom);
    }
    for (int i = 0; i < keyCount(); ++i) {
        const KeyRecord* key = keyAt(i);
        if (key->value == 0 && !key->flag)
            insertNaturally(top, createKeyRoomItem(key), isPlainRoom);
    }

    // Groups after all rooms, each with its rooms.
    for (int g = 0; g < roomGroupCount(); ++g) {
        const RoomGroupRecord* record = roomGroupAt(g);
        auto* group = new RoomGroupItem(record->name, record->id);
        insertNaturally(top, group, isGroupRow);
        auto inGroup = [record](const RoomRecord& room) {
            if (room.m_number2 != 0)
                return room.m_number2 == record->id;
            return roomOwnerStatus2(room) && room.property(QStringLiteral("OwnerDescription")) == record->name;
        };
        auto keyInGroup = [record](const KeyRecord& key) { return key.value != 0 && key.value == record->id; };
        for (bool favourites : { true, false }) {
            for (int i = 0; i < roomCount(); ++i) {
                const RoomRecord* room = roomAt(i);
                if (room->m_flag == favourites && inGroup(*room))
                    insertNaturally(group, createRoomItem(room), favourites ? nullptr : isPlainRoom);
            }
            for (int i = 0; i < keyCount(); ++i) {
                const KeyRecord* key = keyAt(i);
                if (key->flag == favourites && keyInGroup(*key))
                    insertNaturally(group, createKeyRoomItem(key), favourites ? nullptr : isPlainRoom);
            }
        }
    }

    // Quick keys back.
    for (const SavedQuickKey& saved : keys)
        if (RoomItem* room = findRoomItem(saved.roomId))
            room->setQuickKey(saved.key, saved.kind, saved.expiry);

    // Owner groups left empty go.
    for (int row = m_rooms->rowCount() - 1; row >= 0; --row) {
        const QStandardItem* item = m_rooms->item(row, 0);
        if (rowKind(item) == kOwnerGroupRowKind && !item->hasChildren())
            m_rooms->removeRow(row);
    }
}

RoomItem* MgrModel::findRoomItem(uint64_t roomId) const
{
    const QModelIndex index = findRoomIndex(roomId);
    return index.isValid() ? dynamic_cast<RoomItem*>(m_rooms->itemFromIndex(index)) : nullptr;
}

QModelIndex MgrModel::findRoomIndex(uint64_t roomId) const
{
    for (int row = 0; row < m_rooms->rowCount(); ++row) {
        QStandardItem* top = m_rooms->item(row, 0);
        if (const RoomItem* room = asRoom(top)) {
            if (room->roomId() == roomId)
                return top->index();
        } else if (isGroupRow(top)) {
            for (QStandardItem* child : childItems(top)) {
                const RoomItem* inner = asRoom(child);
                if (inner && inner->roomId() == roomId)
                    return child->index();
            }
        }
    }
    return QModelIndex();
}

RoomItem* MgrModel::findRoomByName(const QString& name, Qt::CaseSensitivity cs) const
{
    for (int row = 0; row < m_rooms->rowCount(); ++row) {
        QStandardItem* top = m_rooms->item(row, 0);
        QList<QStandardItem*> candidates;
        if (isGroupRow(top))
            candidates = childItems(top);
        else
            candidates.append(top);
        for (QStandardItem* candidate : candidates) {
            const RoomItem* room = asRoom(candidate);
            if (room && QString::compare(room->listName(), name, cs) == 0)
                return const_cast<RoomItem*>(room);
        }
    }
    return nullptr;
}

int MgrModel::roomCapacity(uint64_t roomId) const
{
    const RoomItem* room = findRoomItem(roomId);
    if (!room || room->capacity() == RoomItem::kNoCapacity)
        return 2;
    return room->capacity();
}

int MgrModel::ownRoomCount() const
{
    int n = 0;
    for (int i = 0; i < roomCount(); ++i)
        n += roomAt(i)->m_capacityFlag == 0 ? 1 : 0;
    return n;
}

bool MgrModel::isOwnRoom(uint64_t roomId) const
{
    for (int i = 0; i < roomCount(); ++i)
        if (roomAt(i)->m_roomId == roomId && roomAt(i)->m_capacityFlag == 0)
            return true;
    return false;
}

// ---- Access lists and roles ----

void MgrModel::onRoomUserAccessList(ObjMsg* msg)
{
    if (!msg)
        return;
    ObjMsg& m = *msg;
    u64(m);
    u16(m);
    const uint64_t roomId = u64(m);
    const int count = boundedCount(m, u16(m), kMemberEntryBytes, "OP_ROOM_USER_ACCESS_LIST_RESPONSE members");
    RoomItem* room = findRoomItem(roomId);
    if (room) {
        VStandardItemModel* members = room->memberModel();
        members->clear();
        members->setColumnCount(3);
        members->setHorizontalHeaderLabels({ tr("Contact"), tr("Role"), tr("Status") });
    }
    for (int i = 0; i < count; ++i) {
        const uint64_t userId = u64(m);
        const QString first = text(m);
        const QString last = text(m);
        const QString third = text(m);
        const uint8_t status = u8(m);
        QList<RoomAccessRole> roles;
        const int roleCount = boundedCount(m, u8(m), kMemberRoleBytes, "access list roles");
        for (int r = 0; r < roleCount; ++r) {
            RoomAccessRole role;
            role.id = int(u32(m));
            role.name = text(m);
            role.text = text(m);
            roles.append(role);
        }
        if (!room)
            continue;
        const BuddyItem* contact = findBuddyItem(userId);
        auto* member = new RoomAccessMember(contact ? contact->text() : first + QLatin1Char(' ') + last);
        member->m_userId = userId;
        member->m_firstName = first;
        member->m_lastName = last;
        member->m_thirdText = third;
        member->m_status = status;
        member->m_roles = roles;
        member->updateTexts();
        room->insertMember(member);
    }
    onRoomAccessList(roomId);
}

void MgrModel::onAssignableRoomRoles(ObjMsg* msg)
{
    if (!msg)
        return;
    ObjMsg& m = *msg;
    u64(m);
    u16(m);
    const uint64_t first = u64(m);
    const uint64_t second = u64(m);
    QList<RoomAccessRole> roles;
    const int count = boundedCount(m, u8(m), kOfferedRoleBytes, "OP_ASSIGNABLE_ROOM_ROLES_RESPONSE roles");
    for (int i = 0; i < count; ++i) {
        RoomAccessRole role;
        role.id = int(u32(m));
        role.name = text(m);
        role.text = text(m);
        role.flag = u8(m);
        roles.prepend(role);
    }
    onRolesReceived(second, first, roles);
}

// ---- SIP settings ----

void MgrModel::onSipSettings(ObjMsg* msg)
{
    if (!msg || msg->opcode() != OP_SIP_GET_SETTINGS_RESP_V2)
        return;
    u64(*msg);
    u16(*msg);
    // Each reply is the whole list: it replaces the one before.
    m_sipConfigs = readSipBridges(*msg);
}

bool MgrModel::setSipBridgeEntries(std::vector<SipBridgeEntry> entries)
{
    if (m_sipConfigs.empty() || m_sipConfigs.front()->conferences.empty())
        return false;
    std::vector<SipBridgeEntry>& list = m_sipConfigs.front()->conferences.front()->bridgeEntries;
    list.clear();
    for (SipBridgeEntry& entry : entries)
        insertByName<SipBridgeEntry>(
            list, std::move(entry), [](const SipBridgeEntry& x) -> const QString& { return x.name; });
    return true;
}
