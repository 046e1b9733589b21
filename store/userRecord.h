#pragma once
// A person as the engine and the windows see them: the signed-on user's own account (kept by the
// manager protocol) or a participant of a room (kept by the room protocol).
#include "base/guid.h"
#include "base/refCounter.h"
#include "store/attributeList.h"
#include "store/permissionBytes.h"
#include "store/permissionIdTypes.h"
#include "store/roomRecord.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class ObjMsg;

// Entries of the account's lists that only the manager protocol reads and writes.
struct UserListEntry {
    uint64_t m_id = 0;
    QString m_text;
};
struct UserGroupEntry {
    QString m_texts[8];
};
struct UserGroupRecord {
    QString m_name;
    std::vector<std::unique_ptr<UserGroupEntry>> m_entries;
};

class UserRecord : public RefCounter {
public:
    // Override values: 0 none, 1 allowed, anything else denied.
    static constexpr int32_t kOverrideNone = 0;
    static constexpr int32_t kOverrideAllowed = 1;
    static constexpr int32_t kDefaultClientType = 9;
    static constexpr uint64_t kDefaultAccountValue = 1;

    UserRecord() = default;
    UserRecord(const UserRecord&) = delete;
    UserRecord& operator=(const UserRecord&) = delete;
    ~UserRecord() override;

    // Copies count bytes (count kept modulo 256).
    void setPermissionBits(const uint8_t* bytes, int count);
    // A new meeting role clears both overrides before the bytes are stored.
    void setPermissions(int32_t role, int count, const uint8_t* bytes);
    // Microphone sets the microphone override, Camera the camera override; other ids are ignored.
    void setOverridePermission(RoomPermission id, int32_t value);
    // Permission id 0 to 255. No permission bytes: no permission at all, overrides included.
    bool hasPermission(RoomPermission id) const;

    // The own account's information. False (logged) when it is not wholly in the message; the
    // record is then left exactly as it was.
    bool readUserInfo(ObjMsg& msg);

    // One tab-separated line about this user for a support agent: name, e-mail, telephone and meeting role
    // (those two without a tab between them), platform, client type, version, language, country, the
    // session text, company, "auth"/"unauth"; every column ends in a tab.
    QString supportSummary() const;

    PermissionBytes m_permissions;
    int32_t m_micOverride = kOverrideNone;
    int32_t m_cameraOverride = kOverrideNone;
    int32_t m_entryRole = 0;
    int32_t m_meetingRole = 0;
    PermissionBytes m_accountPermissions;
    QString m_protocolText1;
    QString m_protocolText2;
    QString m_accountText1;
    QString m_accountText2;
    QString m_displayName;
    QString m_accountText4;
    QString m_phone;
    QString m_country;
    QString m_email;
    QString m_company;
    uint64_t m_accountValue = kDefaultAccountValue;
    Guid m_protocolGuid1;
    Guid m_protocolGuid2;
    uint64_t m_userId = 0;
    int32_t m_protocolNumber1 = 0;
    int32_t m_platform = 0;
    QString m_version;
    QString m_addedText; // given when the participant is added
    QString m_sessionText; // copied from the room session when the participant is added
    int32_t m_protocolNumber2 = 0;
    int32_t m_clientType = kDefaultClientType;
    QString m_protocolText3;
    int32_t m_protocolNumber3 = 0;
    int32_t m_protocolNumber4 = 0;
    bool m_loaded = false;
    AttributeList m_attributes;
    std::vector<std::unique_ptr<UserListEntry>> m_list;
    std::vector<std::unique_ptr<UserGroupRecord>> m_groups;
    std::vector<std::unique_ptr<RoomRecord>> m_rooms;
};
