#pragma once
// One room of the signed-on user's room list, with its properties, the user's permissions in it and
// the room's access keys.
#include "protocol/roomRoles.h"
#include "store/permissionBytes.h"
#include "store/permissionIdTypes.h"

#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <memory>

class ObjMsg;

// The role a key grants or a meeting participant has. Keys carry Presenter or Participant.
enum class MeetingRoleType : int32_t { Unspecified = 0, Presenter = 1, PromotedToPresenter = 2, Participant = 3 };

// The kind of a room key. 1 and 2 are the room's quick keys, kept on the rooms-tree item.
enum KeyType : int32_t {
    KT_NONE = 0,
    KT_QUICK = 1,
    KT_QUICK_ROOM = 2,
    KT_EVENT = 3,
    KT_PRESENTATION = 4,
    KT_PERSISTENT = 5,
};

// One access key of a room, as the manager hands it out.
struct RoomKeyInfo {
    int32_t keyType = 0; // a KeyType
    int32_t role = 0; // a MeetingRoleType: the meeting role the key grants
    QString key;
    QString label; // the text that travels after the key
    uint64_t expiry = 0; // 100-nanosecond units since 1601-01-01 UTC; 0 = none

    KeyType type() const { return KeyType(keyType); }
    MeetingRoleType meetingRole() const { return MeetingRoleType(role); }
};

class RoomRecord {
public:
    static constexpr int32_t kNoCapacity = -1;

    RoomRecord() = default;
    RoomRecord(const RoomRecord&) = delete;
    RoomRecord& operator=(const RoomRecord&) = delete;
    ~RoomRecord() = default;

    // One entry of the room list. False (logged) when the entry is not wholly in the message; its
    // fields are then those of a fresh record. The keys are not touched.
    bool read(ObjMsg& msg);

    // The value of the first property with exactly this key (case matters); empty when none.
    QString property(const QString& key) const;
    bool hasOwnerStatus2() const;
    // The bit of the id taken modulo 256.
    bool hasPermission(RoomPermission id) const;
    // Frees the permission bytes, the properties and the keys.
    void clear();

    uint64_t m_roomId = 0;
    uint16_t m_number1 = 0;
    uint64_t m_number2 = 0;
    QString m_name;
    uint8_t m_capacityFlag = 0; // set: no large-event capacity unless the owner status is "2"
    uint16_t m_number3 = 0;
    QString m_text;
    int32_t m_capacity = kNoCapacity; // large-event capacity
    bool m_flag = false;
    PermissionBytes m_permissions;
    QList<QPair<QString, QString>> m_properties;

    // Filled by the manager protocol from the key answers.
    QList<RoomKeyInfo> m_presentationKeys; // kind 4
    QList<RoomKeyInfo> m_persistentKeys; // kind 5
    std::unique_ptr<RoomKeyInfo> m_key1; // kind 1, or none
    std::unique_ptr<RoomKeyInfo> m_key2; // kind 2, or none

private:
    bool readFields(ObjMsg& msg);
};
