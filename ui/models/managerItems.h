#pragma once
// The rows of the manager models: contacts and the own account, contact groups, rooms, room groups and
// the members of a room's access list. Their data lies in numbered roles from 256 up; role 257 is the
// row's id everywhere. Companion items (the second and third columns of a row) belong to the model
// once the row is inserted; an item that never reached a model frees its companions itself.
#include "protocol/mgrApiTypes.h"
#include "store/permissionBytes.h"
#include "store/permissionIdTypes.h"
#include "ui/models/vStandardItemModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QStandardItem>
#include <QString>
#include <cstdint>
#include <memory>

// Roles of the manager models' rows.
enum MgrItemRole : int {
    kReceivedNameRole = Qt::UserRole, // 256: display name as received; group name; presence sort key
    kItemIdRole = Qt::UserRole + 1, // 257: user id, room id (u64); 0 for rows that are none
    kGroupIdRole = Qt::UserRole + 2, // 258: contact group id (u64); row kind of the rooms model
    kFirstNameRole = Qt::UserRole + 3,
    kLastNameRole = Qt::UserRole + 4,
    kDisplayNameRole = Qt::UserRole + 5,
    kTelephoneRole = Qt::UserRole + 6,
    kEmailRole = Qt::UserRole + 7,
    kCompanyRole = Qt::UserRole + 8,
    kOnlineStateRole = Qt::UserRole + 10, // 266: 2 offline
    kPresenceModeRole = Qt::UserRole + 11, // 267
    kStatusTextRole = Qt::UserRole + 12, // 268
    kContactStateRole = Qt::UserRole + 13, // 269
    kPrivateRoomFlagRole = Qt::UserRole + 14, // 270
    kListedNameRole = Qt::UserRole + 15, // 271
    kCountryRole = Qt::UserRole + 17, // 273
    kLanguageRole = Qt::UserRole + 18, // 274
    kPictureRole = Qt::UserRole + 19, // 275
    kSmallPictureRole = Qt::UserRole + 20, // 276
    kStatusUserIdRole = Qt::UserRole + 21, // 277: the contact's id on the status companion
    kPortalLanguageRole = Qt::UserRole + 26, // 282
    kPictureStampRole = Qt::UserRole + 27, // 283
    kPrivateRoomIdRole = Qt::UserRole + 35, // 291
    kFullNameRole = Qt::UserRole + 44, // 300
};

// Row kinds of the rooms model (role 258).
constexpr int kRoomRowKind = 0;
constexpr int kRoomGroupRowKind = 1;
constexpr int kOwnerGroupRowKind = 2;

// Contact states (role 269).
constexpr int kContactConfirmed = 0;
constexpr int kContactRequestSent = 1;
constexpr int kContactOutsideGroups = 5;
// Online state 2 is offline; presence modes 0 available, 1 away, 2 do not disturb, 3 none.
constexpr int kOfflineState = 2;
constexpr int kNoPresenceMode = 3;

// Permission id n: bit 7 - (n mod 8) of byte (n div 8) mod 32.
bool hasFoldedPermission(const PermissionBytes& bytes, int id);

class BuddyItem : public QStandardItem {
public:
    static constexpr int kType = QStandardItem::UserType + 1;

    // The own account.
    BuddyItem();
    // A contact row.
    BuddyItem(uint64_t userId, uint64_t groupId, uint64_t privateRoomId, const QString& fullName,
        const QString& firstName, const QString& lastName, const QString& displayName, const QString& telephone,
        const QString& email, const QString& company, int onlineState, int presenceMode, const QString& statusText,
        int contactState, int privateRoomFlag, const QString& listedName, uint64_t pictureStamp);
    ~BuddyItem() override;
    BuddyItem(const BuddyItem&) = delete;
    BuddyItem& operator=(const BuddyItem&) = delete;

    int type() const override { return kType; }
    // Column 1 of the row; none for the own account.
    QStandardItem* statusItem() const { return m_status; }

    uint64_t userId() const { return data(kItemIdRole).toULongLong(); }
    void setUserId(uint64_t id) { setData(QVariant::fromValue<quint64>(id), kItemIdRole); }
    uint64_t groupId() const { return data(kGroupIdRole).toULongLong(); }
    uint64_t privateRoomId() const { return data(kPrivateRoomIdRole).toULongLong(); }
    QString fullName() const { return data(kFullNameRole).toString(); }
    void setFullName(const QString& v) { setData(v, kFullNameRole); }
    QString firstName() const { return data(kFirstNameRole).toString(); }
    void setFirstName(const QString& v) { setData(v, kFirstNameRole); }
    QString lastName() const { return data(kLastNameRole).toString(); }
    void setLastName(const QString& v) { setData(v, kLastNameRole); }
    QString displayName() const { return data(kDisplayNameRole).toString(); }
    // Stores the name and shows it unchanged.
    void setDisplayName(const QString& v);
    QString email() const { return data(kEmailRole).toString(); }
    void setEmail(const QString& v) { setData(v, kEmailRole); }
    QString company() const { return data(kCompanyRole).toString(); }
    void setCompany(const QString& v) { setData(v, kCompanyRole); }
    QString telephone() const { return data(kTelephoneRole).toString(); }
    void setTelephone(const QString& v) { setData(v, kTelephoneRole); }
    QString country() const { return data(kCountryRole).toString(); }
    void setCountry(const QString& v) { setData(v, kCountryRole); }
    QString language() const { return data(kLanguageRole).toString(); }
    QString portalLanguage() const { return data(kPortalLanguageRole).toString(); }
    // Ignored when empty; "zh" and "zh_zho" have portal forms "zh-cn" and "zh-tw".
    void setLanguage(const QString& code);
    uint64_t pictureStamp() const { return data(kPictureStampRole).toULongLong(); }
    void setPictureStamp(uint64_t v) { setData(QVariant::fromValue<quint64>(v), kPictureStampRole); }
    void setPicture(const QByteArray& jpg) { setData(jpg, kPictureRole); }
    void setSmallPicture(const QByteArray& jpg) { setData(jpg, kSmallPictureRole); }
    int onlineState() const { return data(kOnlineStateRole).toInt(); }
    void setOnlineState(int v) { setData(v, kOnlineStateRole); }
    int userMode() const { return data(kPresenceModeRole).toInt(); }
    void setUserMode(int v) { setData(v, kPresenceModeRole); }
    QString statusText() const { return data(kStatusTextRole).toString(); }
    void setStatusText(const QString& v) { setData(v, kStatusTextRole); }
    int contactState() const { return data(kContactStateRole).toInt(); }
    QString listedName() const { return data(kListedNameRole).toString(); }

    // Kind non-zero: the small picture, else the large one.
    void setPictureBytes(int kind, const QByteArray& jpg);
    bool hasPicture(int kind) const;
    // The large picture, or the default profile picture.
    QPixmap profilePicture() const;
    // The small picture, or the large (or default) one scaled into 50 x 50.
    QPixmap smallProfilePicture() const;

    bool isOnline() const { return onlineState() != kOfflineState; }
    bool privateChatFlag() const { return data(kPrivateRoomFlagRole).toInt() == 1; }
    bool isInvitable() const;

    void setPermissions(const uint8_t* bytes, int count);
    bool hasPermission(AccountPermission id) const { return hasFoldedPermission(m_permissions, int(id)); }

    // Shows another contact's data (the invitation dialogs keep copies of rows).
    void copyFrom(const BuddyItem& other);

private:
    QStandardItem* m_status = nullptr;
    PermissionBytes m_permissions;
};

class BuddyGroupItem : public QStandardItem {
public:
    static constexpr int kType = QStandardItem::UserType + 2;

    BuddyGroupItem(const QString& name, uint64_t groupId);
    ~BuddyGroupItem() override;
    BuddyGroupItem(const BuddyGroupItem&) = delete;
    BuddyGroupItem& operator=(const BuddyGroupItem&) = delete;

    int type() const override { return kType; }
    QStandardItem* countItem() const { return m_count; }
    uint64_t groupId() const { return data(kGroupIdRole).toULongLong(); }
    BuddyItem* findContact(uint64_t userId) const;
    // Case-insensitive order of the shown texts; equal texts keep their arrival order.
    void insertSorted(BuddyItem* contact);
    // "%1 (%2 Online)"; empty for group 0.
    void updateOnlineCount();

private:
    QStandardItem* m_count = nullptr;
};

class RoomItem : public QStandardItem {
public:
    static constexpr int kNoCapacity = -1;

    RoomItem(const QString& name, uint64_t roomId);
    RoomItem(const RoomItem&) = delete;
    RoomItem& operator=(const RoomItem&) = delete;

    uint64_t roomId() const { return data(kItemIdRole).toULongLong(); }
    int accessState() const { return m_accessState; }
    void setAccessState(int state);
    void setPermissions(const uint8_t* bytes, int count);
    bool hasPermission(RoomPermission id) const { return hasFoldedPermission(m_permissions, int(id)); }
    VStandardItemModel* memberModel() const { return m_members.get(); }

    QString quickKey() const { return m_quickKey; }
    QDateTime quickKeyExpiry() const { return m_quickKeyExpiry; }
    int quickKeyKind() const { return m_quickKeyKind; }
    // The expiry counts 100-nanosecond units since 1601.
    void setQuickKey(const QString& key, int kind, uint64_t fileTime);
    // Restores a key kept over a rebuild.
    void setQuickKey(const QString& key, int kind, const QDateTime& expiry);
    void clearQuickKey() { m_quickKey.clear(); }

    int16_t capacity() const { return m_capacity; }
    void setCapacity(int16_t c) { m_capacity = c; }
    bool isFavorite() const { return m_favorite; }
    void setFavorite(bool on) { m_favorite = on; }
    uint64_t groupId() const { return m_groupId; }
    void setGroupId(uint64_t id) { m_groupId = id; }
    QString roleText() const { return m_roleText; }
    void setRoleText(const QString& t) { m_roleText = t; }
    QString listName() const { return m_listName; }
    void setListName(const QString& n) { m_listName = n; }
    QString name() const { return m_name; }
    QString ownerContactInfo() const { return m_ownerContactInfo; }
    void setOwnerContactInfo(const QString& t) { m_ownerContactInfo = t; }
    QString ownerDescription() const { return m_ownerDescription; }
    void setOwnerDescription(const QString& t) { m_ownerDescription = t; }
    QString ownerStatus() const { return m_ownerStatus; }
    void setOwnerStatus(const QString& t) { m_ownerStatus = t; }
    bool ownerStatusIs2() const { return m_ownerStatus == QLatin1String("2"); }

    class RoomAccessMember* findAccessMember(uint64_t userId) const;
    // Case-insensitive order of the shown names.
    void insertMember(RoomAccessMember* member);

private:
    PermissionBytes m_permissions;
    int m_accessState = 0;
    std::unique_ptr<VStandardItemModel> m_members;
    QString m_quickKey;
    QDateTime m_quickKeyExpiry;
    int m_quickKeyKind = 0;
    int16_t m_capacity = kNoCapacity;
    bool m_favorite = false;
    uint64_t m_groupId = 0;
    QString m_roleText;
    QString m_listName;
    QString m_name;
    QString m_ownerContactInfo;
    QString m_ownerDescription;
    QString m_ownerStatus;
};

class RoomGroupItem : public QStandardItem {
public:
    RoomGroupItem(const QString& name, uint64_t groupId);

    QString name() const { return m_name; }
    uint64_t groupId() const { return m_groupId; }

private:
    QString m_name;
    uint64_t m_groupId = 0;
};

class RoomAccessMember : public QStandardItem {
public:
    static constexpr uint8_t kStatusPending = 1;
    static constexpr uint8_t kStatusAccepted = 2;
    static constexpr uint8_t kStatusTemporaryKey = 3;

    explicit RoomAccessMember(const QString& text);
    ~RoomAccessMember() override;
    RoomAccessMember(const RoomAccessMember&) = delete;
    RoomAccessMember& operator=(const RoomAccessMember&) = delete;

    QStandardItem* roleItem() const { return m_roleItem; }
    QStandardItem* statusItem() const { return m_statusItem; }
    // Role names joined by ", "; the status as a word (other statuses leave the text as it is).
    void updateTexts();
    bool hasRole(int id) const;

    uint64_t m_userId = 0;
    QString m_firstName;
    QString m_lastName;
    QString m_thirdText;
    uint8_t m_status = 0;
    QList<RoomAccessRole> m_roles;

private:
    QStandardItem* m_roleItem = nullptr;
    QStandardItem* m_statusItem = nullptr;
};
