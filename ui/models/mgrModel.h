#pragma once
// The manager session as Qt item models: the own account, contacts with their presence and requests,
// the custom status messages, pictures, the room list with groups and keys, access lists, offered
// roles and the SIP bridge settings. It overrides the session's data callbacks, rebuilds its models
// and then calls the follow-up operations that the shell implements. GUI thread only; not a QObject
// (the shell's main window is the one).
#include "engine/vClientManager.h"
#include "protocol/mgrApiTypes.h"
#include "ui/models/managerItems.h"
#include "ui/models/sipConfig.h"
#include "ui/models/vStandardItemModel.h"

#include <QDateTime>
#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

// A contact's presence, kept while the contacts model is rebuilt.
struct SavedPresence {
    uint64_t userId = 0;
    int onlineState = 0;
    int presenceMode = 0;
    QString statusText;
};

// A contact request awaiting the user's answer; the dialog is the presence pane's (not owned).
struct PendingContactRequest {
    std::unique_ptr<BuddyItem> item;
    QPointer<QWidget> dialog;
};

// A room's quick key, kept while the rooms model is rebuilt.
struct SavedQuickKey {
    uint64_t roomId = 0;
    QString key;
    QDateTime expiry;
    int kind = 0;
};

// Natural order: runs of digits compare by value, the rest case-insensitively.
int naturalCompare(const QString& a, const QString& b);

class MgrModel : public VClientManager {
public:
    static constexpr int kPresenceModes = 4;
    static constexpr int kAwaitedPrivateRoomCallKind = 2;
    static constexpr uint32_t kMaxContactsAttribute = 5001;
    static constexpr uint32_t kMaxOwnRoomsAttribute = 5003;
    static constexpr uint32_t kEventLeadAttribute = 5005;

    MgrModel(const QString& host, const QString& version, int selector);
    ~MgrModel() override;

    // ---- Session callbacks ----
    void onProfileImage(uint64_t userId, uint64_t time, int kind, int format, const QByteArray& bytes) override;
    void onUserInfo() override;
    void onPresenceInfo(ObjMsg* msg) override;
    void onStatusMessages(ObjMsg& msg) override;
    void onRoomList() override;
    void onAssignableRoomRoles(ObjMsg* msg) override;
    void onRoomUserAccessList(ObjMsg* msg) override;
    void onSipSettings(ObjMsg* msg) override;

    // ---- Own account and contacts ----
    BuddyItem* ownAccountItem() const { return m_ownAccount.get(); }
    VStandardItemModel* contactsModel() const { return m_contacts.get(); }
    BuddyItem* findBuddyItem(uint64_t userId) const;
    BuddyGroupItem* findBuddyGroup(uint64_t groupId) const;
    BuddyGroupItem* findBuddyGroupByName(const QString& name) const;
    // The group item for a top-level index, the contact for a child index; null otherwise.
    QStandardItem* buddyItemFromIndex(const QModelIndex& index) const;
    int buddyGroupCount() const { return m_contacts->rowCount(); }
    int buddyCount() const;
    QModelIndex buddyGroupIndexAt(int row) const;
    QModelIndex buddyGroupIndex(uint64_t groupId) const;
    bool isOutsideGroupsContact(uint64_t userId) const;
    const std::vector<std::unique_ptr<BuddyItem>>& outsideGroupsContacts() const { return m_outsideGroups; }
    int findPendingRequest(uint64_t userId, int contactState) const;
    int pendingRequestCount() const { return int(m_requests.size()); }
    PendingContactRequest* pendingRequestAt(int index) const;
    // Frees the entry and its item.
    void removePendingRequest(int index);
    // Asks the server to delete the group's contacts, then the group.
    void deleteBuddyGroup(uint64_t groupId);
    static QList<QStandardItem*> childItems(const QStandardItem* item);
    bool hasAccountPermission(AccountPermission id) const { return m_ownAccount->hasPermission(id); }
    static QString presenceText(int presenceMode, int onlineState);
    QIcon userModeIcon(int mode) const;
    QIcon statusIcon(const BuddyItem* item) const;
    QIcon contactIcon(const BuddyItem* item) const;
    void refreshContactIcons();
    void setBuddyStatus(BuddyItem* item, int onlineState, int presenceMode, const QString& statusText);

    // ---- Status messages: objects with the properties "msgId", "userMode" and "userModeMsg" ----
    QList<QObject*> statusMessages() const;

    int maxContacts() const { return m_maxContacts; }
    uint16_t maxOwnRooms() const { return m_maxOwnRooms; }
    uint16_t eventLeadMinutes() const { return m_eventLeadMinutes; }
    // Last seen "times24HrFormat" and "dateDMYformat" (the presence pane notices changes with them).
    uint8_t m_times24HrSeen = 0;
    uint8_t m_dateDmySeen = 0;

    // ---- Rooms ----
    VStandardItemModel* roomsModel() const { return m_rooms.get(); }
    RoomItem* createRoomItem(const RoomRecord* room) const;
    RoomItem* createKeyRoomItem(const KeyRecord* key) const;
    RoomItem* findRoomItem(uint64_t roomId) const;
    QModelIndex findRoomIndex(uint64_t roomId) const;
    RoomItem* findRoomByName(const QString& name, Qt::CaseSensitivity cs) const;
    // The room's capacity; 2 for an unknown room or one without a capacity.
    int roomCapacity(uint64_t roomId) const;
    int ownRoomCount() const;
    bool isOwnRoom(uint64_t roomId) const;

    // ---- SIP bridges, in natural order of their names ----
    const std::vector<std::unique_ptr<SipBridgeConfig>>& sipConfigs() const { return m_sipConfigs; }
    bool sipCapable() const { return m_translationRoomListed || m_bridgeRoomListed; }
    // Replaces the first gateway's first account's entries, kept in natural order of names as the
    // settings reply keeps them; false, and nothing changes, without a gateway or an account.
    bool setSipBridgeEntries(std::vector<SipBridgeEntry> entries);
    // Some room of the last room list grants chat translation.
    bool anyRoomGrantsChatTranslation() const { return m_translationRoomListed; }

private:
    void rebuildContacts(ObjMsg& msg);
    void answerPrivateRoom(uint64_t userId, uint64_t privateRoomId, int privateRoomFlag);
    void buildRooms();

    std::unique_ptr<BuddyItem> m_ownAccount;
    QIcon m_defaultProfileIcon;
    QIcon m_placeholders[kPresenceModes];
    QIcon m_presenceIcons[kPresenceModes];
    std::unique_ptr<VStandardItemModel> m_contacts;
    std::vector<std::unique_ptr<PendingContactRequest>> m_requests;
    std::vector<std::unique_ptr<QObject>> m_statusMessages;
    int m_maxContacts = -1;
    uint16_t m_maxOwnRooms = 0;
    uint16_t m_eventLeadMinutes = 30;
    std::unique_ptr<VStandardItemModel> m_rooms;
    std::vector<std::unique_ptr<SipBridgeConfig>> m_sipConfigs;
    std::vector<std::unique_ptr<BuddyItem>> m_outsideGroups;
    bool m_translationRoomListed = false;
    bool m_bridgeRoomListed = false;
};
