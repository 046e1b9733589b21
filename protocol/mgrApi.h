#pragma once
// The client side of the manager-server protocol. It builds every request, dispatches every received
// message to a virtual callback with an empty default and keeps the protocol's own session state. It
// does no input or output: requests go to the virtual send(), received messages come in through
// onMessage(). Everything runs on the owner's (GUI) thread; nothing here takes a lock.
#include "base/globals.h"
#include "base/guid.h"
#include "base/secretStore.h"
#include "protocol/mgrApiTypes.h"
#include "store/attributeList.h"
#include "store/roomRecord.h"
#include "store/userRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>
#include <memory>
#include <vector>

class ObjMsg;

// The manager's admission of a room window into a room (OP_MS_ENTER_ROOM_RESP_V2), with what the client
// adds: the key the window entered with and the time of its request.
struct RoomAdmission {
    int32_t windowId = 0;
    uint64_t roomId = 0;
    uint64_t secondId = 0; // passed on to the room
    QByteArray roomKey; // the room's payload key
    QString session; // repeated to the room proxy
    QString roomName;
    QString enteredKey; // the key this window entered with, empty when it entered otherwise
    uint8_t role = 0; // the meeting role the room starts with
    QByteArray permissions; // opaque to the manager link; the room reads them
    AttributeList options;
    uint64_t requestTimeMs = 0; // when the entry was asked for, 0 when unknown
    uint8_t keptValue = 0; // kept by the main window for the room
    QString toolbarConfig; // the room's tool-bar configuration text
    QList<RoomConnectionInfo> proxies;
    uint8_t strategy = 0; // how the room link tries the proxies
    uint16_t probeDelay = 0;
};

class MgrApi {
public:
    static constexpr uint32_t kDefaultClientType = 9;
    static constexpr uint32_t kKioskClientType = 10;
    static constexpr uint32_t kRecordingBotClientType = 17;
    static constexpr uint32_t kLogonKindEmail = 2;
    static constexpr uint32_t kLogonKindKey = 3;
    static constexpr uint32_t kRequestTimeoutMs = 2000;
    static constexpr uint32_t kConnectedRequestTimeoutMs = 3000;
    static constexpr int kNoEventCapacity = 0xFFFF;
    static constexpr int kDefaultVolume = 180;
    // The largest contact picture taken from the server.
    static constexpr int32_t kMaxContactPictureBytes = 4 * 1024 * 1024;
    static constexpr int kRoomPayloadKeyBytes = 32;
    static constexpr uint8_t kPrivateCallRoomKind = 77;

    using ImageRequest = QPair<uint64_t, uint64_t>; // user id, image time

    MgrApi(const QString& host, const QString& version, int port);
    virtual ~MgrApi();
    MgrApi(const MgrApi&) = delete;
    MgrApi& operator=(const MgrApi&) = delete;

    // ---- Link and dispatch ----
    // Takes the message over.
    virtual void send(ObjMsg* msg);
    // Dispatches a received message and releases the caller's reference once.
    virtual void onMessage(ObjMsg* msg);
    // May claim a received message before dispatch.
    virtual bool filterMessage(ObjMsg* msg);
    virtual void connectToMgr();
    virtual void disconnectFromMgr();
    virtual QString localHostName();

    // ---- Callbacks (empty defaults unless noted). Handed-over messages are lent for the call only:
    // an override that keeps one takes its own reference. ----
    virtual void onHwInfoRequest(QString& family, QString& baseBoard, QString& biosVendor, QString& manufacturer,
        QString& productName, QString& sku, QString& serial);
    virtual void onServerResponse(
        uint16_t command, uint16_t code, uint16_t tag, const QString& text1, const QString& text2);
    virtual void requestProfileImages(const QList<ImageRequest>& requests, int kind);
    virtual void onPictureChanged(uint64_t userId, const QByteArray& jpg);
    virtual void onProfileImage(uint64_t userId, uint64_t time, int kind, int format, const QByteArray& bytes);
    virtual void onLogonSuccess();
    virtual void saveUpgradeNotice();
    virtual void onLostServerConnection();
    virtual void onManagerConnected();
    virtual void onAcctLogonInfo(const QString& account, uint8_t kind, const QString& text);
    virtual void onSetupPortalLogon(const QString& a, const QString& b, const QString& c);
    virtual void onAuthorization(const QString& a, uint16_t result, const QString& b);
    virtual void onLostManager();
    virtual void stopThreads(bool wait);
    virtual void reservedCallback1();
    virtual void onCreateAccountInitiated();
    virtual void onPasswordReset();
    virtual void onLogonFailed(uint16_t code, uint16_t tag, const QString& text1, const QString& text2);
    virtual void onHandshakeFailed();
    virtual void onBaseUrl();
    virtual void onKeyError(uint16_t code, uint16_t tag, const QString& text1, const QString& text2);
    virtual void onCreateAcctRefused(uint16_t code, const QString& text1, const QString& text2);
    // Default: the follow-up requests and the log-on time metric.
    virtual void onLoggedOn();
    virtual void onTextTranslationProvider(
        const QString& provider, uint64_t a, const QDateTime& time, uint8_t c, uint8_t b);
    virtual void onTranslationError(uint64_t a, uint16_t code, const QString& text);
    virtual void onUserInfoChanged();
    virtual void onClientConfigSettings(const QMap<QString, QString>& settings);
    virtual void onClientUrls();
    virtual void needReconnect();
    virtual void onEnterRoomResponse(const RoomAdmission& admission);
    virtual void onRoomSettings();
    virtual void onReceiveRoomInvite(uint64_t roomId, uint8_t roomKind, int callKind, uint64_t inviterId, bool ask,
        int reserved, const QString& inviterName, const QString& text);
    virtual void onLanguageChanged(bool language, bool email, bool names);
    virtual void onNoRoomsToEnter();
    virtual void onRoomAccessList(uint64_t roomId);
    virtual void onRolesReceived(uint64_t roomId, uint64_t userId, const QList<RoomAccessRole>& roles);
    virtual void onEventList(uint64_t roomId);
    virtual void onEventChanged();
    virtual void onBuddyListChanged();
    virtual void onStatusMessagesChanged();
    virtual void onRefreshLayout(uint64_t userId);
    virtual void onPresenceSearchResult(uint64_t userId, const QString& s1, const QString& s2, const QString& s3,
        const QString& s4, const QString& s5, uint64_t v);
    virtual void onPresenceSearchDone(const QString& query);
    virtual void onRequestFailed(uint16_t command, uint16_t code, const QString& text1, const QString& text2);
    virtual void onBuddyStatus(uint64_t userId, uint8_t mode, uint8_t away, const QString& message, bool single);
    virtual void onResponse22006(uint16_t code, const QString& text1, const QString& text2);
    virtual void onResponse22007(uint16_t code, const QString& text1, const QString& text2);
    virtual void onResponse31008(uint16_t code, const QString& text1, const QString& text2);
    virtual void onResetPasswordResponse(uint16_t code, const QString& text1, const QString& text2);
    virtual void onProfileImageResponse(uint16_t code, const QString& text1, const QString& text2);
    virtual void onResponse22510(uint16_t code);
    virtual void onUploadCab(ObjMsg* msg);
    virtual void onLogonElsewhere();
    virtual void onEnterRoomRefused(
        int32_t windowId, uint16_t code, int reserved, const QString& text, const QString& text2, bool flag);
    virtual void onUserInfo();
    virtual void onDeviceRegKeyCreated(const QString& key, const QDateTime& time);
    virtual void onDeviceRegKeyPending(const QString& a, const QString& b, const QString& c);
    virtual void onPresenceInfo(ObjMsg* msg);
    // The status-message block of a contact list, read from where the message stands.
    virtual void onStatusMessages(ObjMsg& msg);
    // Default: onNoRoomsToEnter().
    virtual void onRoomList();
    virtual void onRoomCapacity(uint64_t roomId, uint32_t capacity);
    virtual void onAssignableRoomRoles(ObjMsg* msg);
    virtual void onRoomUserAccessList(ObjMsg* msg);
    virtual void onSipSettings(ObjMsg* msg);
    virtual void onContactsChangeFailed();
    virtual void onUserNotify(uint64_t noticeId, bool kindOne, const QString& a, const QString& b, const QString& c);
    virtual void onUserNotifyStandardized(uint64_t noticeId, bool kindOne, int32_t code, const QStringList& args);
    virtual void onUpgradeAvailable(int32_t id, const QString& first, const QString& second, uint64_t version);
    virtual void onUpdateAvailable(
        const QString& latest, const QString& current, bool seen, const QString& popup, const QString& about);
    virtual void reservedCallback2();
    virtual void reservedCallback3();
    virtual void onVasResponse(ObjMsg* msg);
    virtual void reservedCallback4();
    virtual void reservedCallback5();
    virtual void onCreateRoomKeyResp(uint64_t roomId, const QString& key, uint8_t kind, int64_t value);
    virtual void onAccountName(const QString& a, const QString& accountName);
    virtual void onAppPing(uint64_t value);
    // Takes the bytes over (new[]). Default: frees them.
    virtual void forwardToRooms(char* bytes, uint32_t length);
    virtual void onUrlForGuid(uint64_t a, uint16_t kind, const Guid& item, const QString& address);
    virtual void onUrlForLongItem(uint64_t a, uint16_t kind, uint64_t item, const QString& address);
    virtual void onFeatureDetails(
        uint16_t x, uint64_t feature, uint16_t opcode, const QString& s1, const QString& s2, uint8_t flag);
    // The room record is valid for the call only (it may be a temporary one for a room not in the list).
    virtual void onRoomKeys(RoomRecord* room, uint8_t kind);
    virtual void onRoomGroupKeys(uint64_t groupId, QList<GroupKey> keys);
    virtual void onPrivateRoomResponse(uint64_t a, uint64_t b, uint16_t tag, uint64_t c);
    virtual void onDeviceAlreadyRegistered();
    virtual void onDeclineDragIntoRoom(uint64_t roomOrValue, uint64_t sender, const QString& text);
    virtual void onCancelDragIntoRoom(uint64_t roomOrValue, uint64_t sender);
    virtual void onInvitationSent(uint64_t roomId, uint64_t invitee);
    virtual void onRoomInviteInfo(
        uint16_t tag, uint64_t a, const QString& b, uint32_t c, const QString& d, const QString& e);
    virtual void onSupportAgentRequest(
        uint64_t agent, const QString& s1, const QString& s2, uint16_t kind, const QString& s3, const QString& s4);
    virtual void onClientExtensions(const QList<ClientExtension>& extensions);

    // ---- Accessors ----
    Guid clientGuid() const { return m_clientGuid; }
    Guid sessionGuid() const { return m_sessionGuid; }
    QString sessionGuidText() const { return m_sessionGuidText; }
    uint64_t userId() const { return m_userId; }
    QString userName() const { return m_userName; }
    void setUserName(const QString& name) { m_userName = name; }
    QString accountName() const { return m_accountName; }
    QString uiLanguage() const { return m_uiLanguage; }
    void setUiLanguage(const QString& language) { m_uiLanguage = language; }
    QString language() const { return m_language; }
    void setLanguage(const QString& language);
    QString baseUrl() const { return m_baseUrl; }
    uint32_t clientType() const { return m_clientType; }
    void setClientType(uint32_t type) { m_clientType = type; }
    QString clientVersion() const { return m_version; }
    bool isConnected() const { return m_connected != 0; }
    uint32_t requestTimeoutMs() const { return m_requestTimeoutMs; }
    uint32_t logonKind() const { return m_logonKind; }
    // The version of the own pictures, as the log-on success carried it.
    uint64_t ownPictureStamp() const { return m_ownImageTime; }
    void setOwnPictureStamp(uint64_t stamp) { m_ownImageTime = stamp; }
    // The sign-on page marks an organisation log-on as an e-mail one before it completes it.
    void setLogonKind(uint32_t kind) { m_logonKind = kind; }
    QString ownAccountText() const;
    const UserRecord& ownAccount() const { return m_ownAccount; }
    bool hasNewUpgrade() const;
    // The device token the server assigned; taken from the secret store when not yet known (the manager
    // link's connection waits until the store has answered).
    QString hardwareToken();
    SecretName hardwareTokenSecret() const;
    const QMap<QString, QString>& textTranslationLanguages() const { return m_textTransLanguages; }
    // A provider's language list replaces the whole list.
    void setTextTranslationLanguages(const QMap<QString, QString>& languages) { m_textTransLanguages = languages; }
    // Pending room entries: room id to the time the entry was asked for (milliseconds since 1970).
    void addPendingRoomEntry(uint64_t roomId, uint64_t timeMs) { m_pendingRoomEntries.insert(roomId, timeMs); }
    bool hasPendingRoomEntry(uint64_t roomId) const { return m_pendingRoomEntries.contains(roomId); }
    void removePendingRoomEntry(uint64_t roomId) { m_pendingRoomEntries.remove(roomId); }
    bool hasKeyForWindow(uint16_t windowId) const { return m_keyPerWindow.contains(windowId); }
    QString keyForWindow(uint16_t windowId) const { return m_keyPerWindow.value(windowId); }
    void setUsingQtAudio(bool on) { m_usingQtAudio = on ? 1 : 0; }

    // ---- Lists ----
    int roomCount() const { return int(m_rooms.size()); }
    RoomRecord* roomAt(int index) const;
    RoomRecord* findRoom(uint64_t roomId) const;
    int roomGroupCount() const { return int(m_roomGroups.size()); }
    RoomGroupRecord* roomGroupAt(int index) const;
    RoomGroupRecord* findRoomGroup(uint64_t groupId) const;
    RoomGroupRecord* findNewRoomGroup(const QString& name) const;
    int keyCount() const { return int(m_keys.size()); }
    KeyRecord* keyAt(int index) const;
    int eventCount() const { return int(m_events.size()); }
    EventRecord* eventAt(int index) const;
    EventRecord* findEvent(uint64_t eventId) const;
    int upgradeCount() const { return int(m_upgrades.size()); }
    UpgradeNotice* upgradeAt(int index) const;
    // Takes the notice over; for the main window's upgrade view.
    void addUpgradeNotice(std::unique_ptr<UpgradeNotice> notice) { m_upgrades.push_back(std::move(notice)); }
    void clearRooms();
    void clearRoomGroups();
    void clearRoomKeys();

    // ---- Handshake and sign-on ----
    void sendHandshake();
    void sendGetAcctLogonInfo(const QString& email);
    void sendSetupPortalLogon(const QString& account);
    void sendCompleteServerSideLogon(const QString& email, const QString& authKey, const Guid& session);
    void sendLogonByEmail(const QString& email, const QString& password, uint8_t clientType, const QString& hostName,
        const QString& hardwareToken);
    void sendLogonBykey(const QString& userName, const QString& key, const QString& uiLanguage, uint8_t clientType,
        const QString& hostName);
    void sendDeviceLogon(const QString& version, uint8_t clientType, uint8_t osCode, uint8_t kind, const QString& a,
        const QString& d1, const QString& d2, const QString& d3, const QString& d4, const QString& d5, const Guid& g);
    void sendRequestForDeviceKey(
        uint16_t clientType, const QString& i1, const QString& i2, const QString& i3, const QString& i4);
    void sendAcceptDeviceRegistration(
        const QString& a, const QString& b, const QString& c, const QString& d, bool accept);
    void sendCreateAccount(const QString& email, const QString& password, const QString& firstName,
        const QString& lastName, const QString& c, bool optIn, const QString& language);
    void sendResetPassword(const QString& email);

    // ---- General ----
    void sendAppPing(uint64_t value);
    // Tells the server that the client shuts down, then closes the link.
    void setShutdown();
    void sendClientSetting(const QString& key, const QString& value);
    void sendGetMissingFeature(uint64_t feature, uint16_t opcode);
    void onUnhandledMessage(uint16_t opcode);

    // ---- Contacts, presence and status ----
    void sendGetPresenceInfo(int flag = 0);
    void sendPresenceSearch(const QString& text);
    void sendPresenceInviteUser(const QString& email, const QString& language);
    void sendPresenceAddBuddy(uint64_t groupId, uint64_t contactId);
    void sendAcceptBuddy(uint64_t requesterId);
    void sendDeclineBuddy(uint64_t requesterId);
    void sendPresenceUpdateBuddy(uint64_t contactId, uint64_t groupId);
    void sendPresenceDelBuddy(uint64_t contactId);
    void sendPresenceAddGroup(const QString& name);
    void sendPresenceRenameGroup(uint64_t groupId, const QString& name);
    void sendPresenceDelGroup(uint64_t groupId);
    void sendAfkStatus(uint64_t userId, int status, const QString& text);
    void sendStatusMsgAdd(int status, const QString& text);
    void sendStatusMsgMod(uint64_t messageId, int status, const QString& text);
    void sendStatusMsgDel(uint64_t messageId);

    // ---- Account, notifications and lists ----
    void sendGetUserInfo(int changed);
    void sendGetAccountName();
    void sendGetUserRoomAndKeyList();
    void refreshRoomList(int flag = 0);
    void sendSipGetSettings();
    void sendUserNotifyRequest();
    void sendUserNotifyAcknowledge(uint64_t noticeId);
    void sendResendActivationEmail(const QString& email);

    // ---- Scheduled events ----
    void sendCreateEvent(uint64_t roomId, const QString& title, const QString& description, int capacity,
        const QDateTime& start, const QDateTime& end);
    void sendUpdateEvent(uint64_t eventId, uint64_t roomId, const QString& title, const QString& description,
        int capacity, const QDateTime& start, const QDateTime& end);
    void sendDeleteEvent(uint64_t eventId);
    void sendGetEventList(uint64_t roomId);

    // ---- Rooms, room groups, keys and access ----
    void sendNewRoomGroup(const QString& name);
    void sendRenameRoomGroup(uint64_t groupId, const QString& name);
    void sendDeleteRoomGroup(uint64_t groupId);
    void sendMoveRoomToGroup(uint64_t roomId, uint64_t groupId);
    void sendNewRoom(uint64_t groupId, const QString& name);
    void sendRenameRoom(uint64_t roomId, const QString& name);
    void sendRoomFavorite(uint64_t roomId, bool favorite);
    void sendDeleteRoom(uint64_t roomId);
    void sendGetRoomGroupKeys(uint64_t groupId, const QString& language);
    void sendRoomGroupKeysAcquire(uint64_t groupId, int validityHours, const QString& language);
    void sendRoomGroupRemoveAccess(uint64_t groupId, const QString& text);
    void sendUseRoomGroupKey(const QString& key);
    void sendRoomGroupKeysRevoke(uint64_t groupId);
    void sendOfferRoom(uint64_t userId, uint64_t roomId, const QList<uint32_t>& roleIds);
    void sendDeleteRoomAccess(uint64_t userId, uint64_t roomId);
    void sendChangeRoomAccess(uint64_t userId, uint64_t roomId, const QList<uint32_t>& roleIds);
    void sendGetAssignableRoomRoles(uint64_t userId, uint64_t roomId, const QString& language);
    void sendGetRoomUserAccessList(uint64_t roomId, const QString& language);
    void sendDeleteAllRoomAccess(uint64_t roomId);
    void sendRoomAccessAnswer(uint64_t roomId, bool accept);
    void sendGetRoomKeys(uint64_t roomId, uint8_t kind);
    void sendCreateRoomKeys(uint64_t roomId, uint8_t kind, uint16_t count);
    void sendRevokeRoomKeys(uint64_t roomId, uint8_t kind);
    void sendPrivateRoomRequest(const Guid& session, uint64_t peer, uint64_t room, uint16_t tag);

    // ---- Invitations and room entry ----
    void sendInviteUserToRoom(uint64_t roomId, uint64_t inviteeId, int sessionKind, bool wait, const QString& text);
    void sendEmailInviteToRoom(uint64_t roomId, uint64_t secondId, const QString& t1, const QString& t2,
        const QString& t3, const QString& t4, const QString& t5, const QString& t6);
    void sendGetRoomInviteInfo(
        uint16_t requestNumber, uint64_t roomId, const QString& language, const QString& first, const QString& second);
    void sendEnterRoomByKey(int32_t windowId, const QString& key, const Guid& ltoken, const Guid& rtoken);
    void sendPulledInEnterRoom(
        int32_t windowId, uint64_t suid, uint64_t roomId, const Guid& ltoken, const Guid& rtoken, const QString& text);
    void sendEnterRoom(int32_t windowId, uint64_t roomId, const Guid& ltoken, const Guid& rtoken);
    void sendMovedEnterRoom(
        int32_t windowId, uint64_t suid, uint64_t roomId, int role, const Guid& ltoken, const Guid& rtoken);
    void sendEnterBreakoutRoom(int32_t windowId, uint64_t suid, uint64_t srid, uint64_t trid, int role,
        const Guid& ltoken, const Guid& rtoken);
    void sendDeclineDragIntoRoom(uint64_t inviter, uint64_t roomId, const QString& text);
    void sendCancelDragIntoRoom(uint64_t invitee, uint64_t roomId);

    // ---- Client URLs, translation, support ----
    void sendGetClientUrls();
    void sendGetUrlForGuid(uint16_t kind, const Guid& item);
    void sendGetUrlForLongItem(uint16_t kind, uint64_t item);
    void sendSupportAgentResponse(const QString& text, uint64_t agent, uint8_t answer, uint16_t kind,
        const QStringList& keys, const QStringList& values);

    // ---- Pictures ----
    void loadCachedImage(uint64_t userId, int kind, int& format, uint64_t& time, QByteArray& bytes) const;
    void storeCachedImage(uint64_t userId, uint64_t time, int kind, int format, const QByteArray& bytes) const;
    void sendSetProfileImage(uint64_t userId, int kind, int format, const QByteArray& bytes);
    void sendRemoveProfileImage(uint64_t userId, int kind);
    // The disk copy of a contact's pictures, named from the numeric id only.
    static QString contactPictureFile(uint64_t userId);

    // ---- Stored audio and video device settings ----
    void loadRegAudioVideoSettings();
    void saveRegAudioVideoSettings();

protected:
    // Message families; each reads its fields in order.
    void rcv_OP_APP_PING(ObjMsg& msg);
    void rcv_OP_RESPONSE(ObjMsg& msg);
    void rcv_OP_PRE_AUTH_RESPONSE(ObjMsg& msg);
    void rcv_OP_HANDSHAKE_RESP(ObjMsg& msg);
    void rcv_OP_GET_ACCT_LOGON_INFO_RESP(ObjMsg& msg);
    void rcv_OP_SETUP_PORTAL_LOGON_RESP(ObjMsg& msg);
    void rcv_OP_AUTHORIZATION_RESP(ObjMsg& msg);
    void rcv_OP_LOGON_SUCCESS(ObjMsg& msg);
    void rcv_OP_LOGON_ELSEWHERE(ObjMsg& msg);
    void rcv_OP_GET_USER_INFO_RESP(ObjMsg& msg);
    void rcv_OP_GET_HW_INFO(ObjMsg& msg);
    void rcv_OP_SET_HW_INFO_TOKEN(ObjMsg& msg);
    void rcv_OP_DEVICE_REGKEY_CREATED(ObjMsg& msg);
    void rcv_OP_DEVICE_REGKEY_PENDING(ObjMsg& msg);
    void rcv_OP_MS_ENTER_ROOM_RESP_V2(ObjMsg& msg);
    void rcv_OP_MS_ENTER_ROOM_REFUSED(ObjMsg& msg);
    void rcv_OP_RECEIVE_ROOM_INVITE(ObjMsg& msg);
    void rcv_OP_GET_ROOM_INVITE_INFO_RESP(ObjMsg& msg);
    void rcv_OP_DECLINE_DRAG_INTO_ROOM(ObjMsg& msg);
    void rcv_OP_CANCEL_DRAG_INTO_ROOM(ObjMsg& msg);
    void rcv_OP_PRESENCE_SEARCH_RESP(ObjMsg& msg);
    void rcv_OP_AFK_STATUS(ObjMsg& msg);
    void rcv_OP_GET_BUDDY_STATUS(ObjMsg& msg);
    void rcv_OP_USER_INFO_CHANGED(ObjMsg& msg);
    void rcv_OP_GET_ACCOUNT_NAME_RESP(ObjMsg& msg);
    void rcv_OP_USER_NOTIFY(ObjMsg& msg);
    void rcv_OP_USER_NOTIFY_STANDARDIZED(ObjMsg& msg);
    void rcv_OP_USER_NOTIFICATION_INFO(ObjMsg& msg);
    void rcv_OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE(ObjMsg& msg);
    void rcv_RoomListOld(ObjMsg& msg);
    void rcv_OP_GET_ROOM_KEYS_RESPONSE_V2(ObjMsg& msg);
    void rcv_OP_CREATE_ROOM_KEY_RESP(ObjMsg& msg);
    void rcv_OP_ROOM_GROUP_KEYS(ObjMsg& msg);
    void rcv_OP_GET_ROOM_CAPACITY_RESPONSE(ObjMsg& msg);
    void rcv_OP_PRIVATE_ROOM_RESPONSE(ObjMsg& msg);
    void rcv_OP_GET_EVENT_LIST_RESP(ObjMsg& msg);
    void rcv_OP_CREATE_EVENT_RESP(ObjMsg& msg);
    void rcv_OP_GET_CLIENT_URLS_RESPONSE(ObjMsg& msg);
    void rcv_OP_CLIENT_CONFIG_SETTINGS(ObjMsg& msg);
    void rcv_OP_GET_TEXT_TRANS_LANGS_RESP(ObjMsg& msg);
    void rcv_TextTranslationProvider(ObjMsg& msg);
    void rcv_TranslationError(ObjMsg& msg);
    void rcv_OP_URL_FOR_GUID_ITEM(ObjMsg& msg);
    void rcv_OP_URL_FOR_LONG_ITEM(ObjMsg& msg);
    void rcv_OP_FEATURE_DETAILS(ObjMsg& msg);
    void rcv_SupportAgentRequest(ObjMsg& msg);
    void rcv_OP_UPGRADE_AVAILABLE(ObjMsg& msg);
    void rcv_OP_SIP_UPDATE_BRIDGE_RESP(ObjMsg& msg);
    void rcv_OP_PROFILE_IMAGE_RESPONSE(ObjMsg& msg);
    void rcv_OP_UPDATE_AVAILABLE(ObjMsg& msg);
    void rcv_OP_GET_CLIENT_EXTENSIONS_RESP(ObjMsg& msg);

    // Request helpers.
    ObjMsg* newSessionMsg(int opcode, uint16_t tag = 0) const;
    ObjMsg* newClientMsg(int opcode, uint16_t tag = 0) const;
    ObjMsg* newTextSessionMsg(int opcode, uint16_t tag);
    void noteLogonRequestTime();
    // Asks the secret store for the hardware token; what it holds goes into the member.
    void loadStoredHardwareToken();
    void storeHardwareToken(const QString& token);
    void insertEvent(std::unique_ptr<EventRecord> event);
    void readEventProperties(ObjMsg& msg, EventRecord& event);
    // False, with the lists untouched, when a room entry is cut.
    bool readRoomsAndGroups(ObjMsg& msg);
    void addOwnerGroups();

    // Members, in the protocol's order.
    uint32_t m_avState = 0;
    uint8_t m_shutdownFlag = 0;
    QStringList m_textLists[3];
    QString m_texts[8];
    QString m_baseUrl;
    uint32_t m_logonKind = 0;
    UserRecord m_ownAccount;
    std::vector<std::unique_ptr<RoomRecord>> m_rooms;
    std::vector<std::unique_ptr<RoomGroupRecord>> m_roomGroups;
    std::vector<std::unique_ptr<KeyRecord>> m_keys;
    std::vector<std::unique_ptr<KeyRecord>> m_spareKeys;
    QString m_userName;
    QString m_accountName;
    QString m_hardwareToken;
    uint8_t m_connected = 0;
    uint32_t m_requestTimeoutMs = kRequestTimeoutMs;
    Guid m_clientGuid;
    Guid m_sessionGuid;
    QString m_sessionGuidText;
    uint64_t m_userId = 0;
    uint64_t m_ownImageTime = 1;
    uint32_t m_value1 = 1;
    uint16_t m_value2 = 1;
    uint32_t m_clientType = kDefaultClientType;
    QString m_uiLanguage;
    QString m_language;
    int m_port = -1;
    QString m_host;
    QString m_version;
    std::vector<std::unique_ptr<UpgradeNotice>> m_upgrades;
    std::vector<std::unique_ptr<EventRecord>> m_events;
    QMap<uint16_t, QString> m_keyPerWindow;
    QMap<QString, QString> m_textTransLanguages;
    QVector<uint16_t> m_reportedUnknownOpcodes;
    QString m_portalLogonText;
    uint64_t m_logonRequestTime = 0;
    QHash<uint64_t, uint64_t> m_pendingRoomEntries;
    uint8_t m_usingQtAudio = 0;
    uint8_t m_qtAudioReported = 0;
    uint8_t m_flag3 = 0;

    // Update notices: shown once per session for the "next time" choice.
    bool m_updateShownThisSession = false;
    // Picture requests awaiting an answer: user id to the kind asked for.
    QHash<uint64_t, int> m_pendingImageKinds;

    // Stored audio and video device settings.
    QString m_recordDevice;
    int m_micVolume = kDefaultVolume;
    QString m_playDevice;
    int m_spkrVolume = kDefaultVolume;
    QString m_videoDevice;
    QString m_videoDevice2;
    QStringList m_microphoneList;
    QStringList m_speakerList;
    QStringList m_cameraList;
    bool m_videoPicInPic = false;
    bool m_videoSecondDisplay = false;
    bool m_twoVideos = false;
    QString m_recordDeviceInUse;
    QString m_playDeviceInUse;
    QString m_videoDeviceInUse;
    QString m_videoDevice2InUse;
};
