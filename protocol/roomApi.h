#pragma once
// The client side of the room-server protocol. One instance per room window, on the GUI thread: the
// state the protocol needs, the requests (built here, handed to the three send operations that the
// room session implements) and the dispatcher that turns every received message into a callback. Every
// callback's default does nothing unless its comment says otherwise.
#include "base/guid.h"
#include "base/vlist.h"
#include "protocol/avRemoteSettings.h"
#include "protocol/clientMetrics.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/roomHealth.h"
#include "protocol/roomRoles.h"
#include "protocol/roomSend.h"
#include "protocol/roomTheme.h"
#include "store/attributeList.h"
#include "store/chatRecords.h"
#include "store/permissionIdTypes.h"
#include "store/userRecord.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include <absl/container/flat_hash_map.h>

class Annotation;
struct AvRemoteSettings;
class Cache;
class ChatRecord;
class DBData;
class DBItem;
class DBSubItem;
class InviteRole;
class MeetingInfo;
struct MetricBlob;
struct MetricValue;
class ObjMsg;
class QuestionRecord;
class QVariant;
struct RoomConnectionInfo;
class StreamFrame;
struct TableCellRecord;
struct TableHeaderRecord;
class TableRowRecord;
enum UserMode : uint8_t;
struct UserHealth;

// Permission bytes that hasPermission addresses (ids wrap round beyond them).
constexpr int kPermissionAddressBytes = 32;

// Room option keys read by the settings.
constexpr uint32_t kOptionCapacity = 5000;
constexpr uint32_t kOptionMaxRecordMinutes = 5001;
constexpr uint32_t kOptionContentLimit = 5002;
constexpr int kDefaultCapacity = 2;
constexpr int kDefaultMaxRecordMinutes = 5;
constexpr uint64_t kNoContentLimit = ~uint64_t(0);
constexpr uint16_t kFirstStreamIdCounter = 10;

class RoomApi {
public:
    // The room number is the room window's sequence number (negative for a room without one); the spare
    // value is passed through from the room window (-1) and read by nothing yet.
    RoomApi(uint64_t localUserId, int roomNumber, int spareValue, uint32_t clientKind);
    virtual ~RoomApi();
    RoomApi(const RoomApi&) = delete;
    RoomApi& operator=(const RoomApi&) = delete;

    // Send paths (implemented by the room session); each takes the message over.
    virtual void send(ObjMsg* msg, SendFlag flag, SendStream stream) = 0;
    virtual void sendToServer(ObjMsg* msg) = 0;
    virtual void sendToVideoAnalytics(ObjMsg* msg) = 0;

    // May claim a received message before dispatch.
    virtual bool filterMessage(ObjMsg* msg);
    // The dispatcher: the caller's reference passes with the call and is released here, once.
    virtual void onMessage(ObjMsg* msg);

    // Link events from the room session.
    void handleConnectionLost();

    // ---- Room entry ----
    // The admission from the manager session.
    virtual void onEnterRoomInfo(uint64_t roomId, uint64_t secondId, const QByteArray& roomKey,
        const QString& sessionText, const QString& roomName, uint64_t accountValue, int role, uint8_t permissionCount,
        const uint8_t* permissionBytes, const AttributeList& options, const QList<RoomConnectionInfo>& proxies,
        uint8_t strategy, uint16_t probeDelay, uint64_t requestTimeMs);
    // The room link is up: asks the room to let the user in.
    virtual void onConnectedToRoomHost();
    // OP_ENTER_ROOM; the room session calls this default first.
    virtual void onEnterRoom(ObjMsg* msg);
    // The client type that a participant's platform code stands for.
    static int clientTypeForPlatform(uint8_t platformCode);
    // The name of a client kind in the entry-time report.
    static QString clientKindName(uint32_t clientKind);
    // Tests: the millisecond clock of the entry-time report (nullptr restores the real one).
    static void setEntryClockForTest(int64_t (*clock)());
    bool isEntered() const { return m_entered; }
    const QString& proxyName() const { return m_proxyName; }
    uint16_t udpPort() const { return m_udpPort; }
    const QByteArray& roomKey() const { return m_roomKey; }
    uint64_t contentTotal() const { return m_contentTotal; }
    uint16_t eventInfoValue() const { return m_eventInfoValue; }
    // The window clears the value when the event is over.
    void setEventInfoValue(uint16_t value) { m_eventInfoValue = value; }

    // ---- Content-tree requests ----
    // Fills the list from the cache; with an empty cache asks the room for the tree and returns false.
    bool requestRoomTree(QList<DBItem*>& items);
    bool deleteItem(const Guid& itemId, bool retainRecordings);
    bool deleteSubItem(const Guid& subItemId);
    void deleteAllContent(bool retainRecordings);
    void modifyItem(const DBItem& item);
    void modifyItemData(const Guid& itemId, const DBData& data);
    void modifySubItemData(const Guid& subItemId, const DBData& data);
    void deepCopyItem(const DBItem& item, const Guid& targetFolderId, uint16_t value);
    void convertPdfItem(const Guid& itemId, uint8_t flag);
    void requestSearchTags(const Guid& itemId);
    int nextSortIndex(const Guid& parentId) const;
    bool isStartupContent(const Guid& itemId) const;
    void clearCurrentItemIds(const Guid& itemId);
    void setCurrentItemIdForTest(const Guid& id) { m_currentItemId = id; }
    void setPendingItemIdForTest(const Guid& id) { m_pendingItemId = id; }
    uint64_t roomTreeRequestTimeUs() const { return m_treeRequestTimeUs; }
    // Content results of the codes handled here.
    void onModifyDataResult(ObjMsg& msg);
    void onContentCode207(ObjMsg& msg);

    // ---- Participants, roles and permissions ----
    virtual void addUser(uint64_t userId, const QString& name, const QString& email, int addedWith,
        const QString& versionText, const QString& platformText, const QString& unused, int role,
        uint8_t permissionCount, const uint8_t* permissionBytes, int clientType);
    virtual bool removeUser(uint64_t userId);
    virtual UserRecord* setUserClientType(uint64_t userId, int clientType);
    uint64_t otherUserId(uint64_t userId) const;
    void setOwnPermissionBytes(uint8_t count, const uint8_t* bytes);
    void setOwnOverride(RoomPermission permission, int state);
    uint8_t permissionByteCount() const { return m_permissionCount; }
    const uint8_t* permissionBytes() const { return m_permissionBytes; }
    bool isPresenter() const { return m_meetingRole == MeetingRolePresenter || m_meetingRole == MeetingRolePromoted; }
    bool isParticipant() const { return m_meetingRole == MeetingRoleParticipant; }
    void setMeetingRole(int role) { m_meetingRole = role; }
    int meetingRole() const { return m_meetingRole; }
    void sendRoomUserHealth(uint8_t quality, uint64_t timeMs, int count, const MetricValue* entries);

    int userCount() const { return m_users.count(); }
    UserRecord* userAt(int index) const { return m_users.at(index); }
    UserRecord* findUser(uint64_t userId) const;
    bool hasUser(uint64_t userId) const { return findUser(userId) != nullptr; }
    bool hasParticipants() const;
    UserRecord* findUserByText(const QString& text) const;
    // Whether the participants named so (a peer's message names its sender only by display name) hold the
    // permission: true when at least one bears the name and every one that does holds it.
    bool everyoneNamedHolds(const QString& displayName, RoomPermission id) const;
    bool isPendingUser(uint64_t userId) const;
    VList<uint64_t>& pendingUsers() { return m_pendingUsers; }

    // ---- Room settings, limits and permissions ----
    void setRoomSettings(int role, uint8_t count, const uint8_t* bytes, const AttributeList& options);
    bool hasPermission(RoomPermission id) const;
    int sessionKind() const { return m_sessionKind; }
    void setSessionKind(int kind) { m_sessionKind = kind; }
    virtual void setVideoLayout(int choice);
    int videoPanelPosition() const;
    virtual void setVideoPanelLayout(int choice);
    int videoPanelLayout() const;
    // Remote clipboard of a shared desktop: ask the user for the text of his clipboard, or send him the
    // local clipboard's text. Empty here; the room bridge sends them.
    virtual void getRemoteClipboard(uint64_t userId) { }
    virtual void replyWithLocalClipboard(uint64_t userId) { }
    void sendThemeImageRequest(const QString& name);
    // The image name as a file name inside the theme folder; empty when nothing safe is left.
    static QString themeImageFileName(const QString& name);
    static QString themeImageDirectory();

    // ---- Requests ----
    void sendStartRecording(const QString& userName, const QString& secondText, bool flag, const QString& description);
    void sendStopRecording(const QString& userName, const QString& secondText, bool flag);
    void sendPauseRecording(const QString& userName, const QString& secondText, bool flag);
    void sendRecordingStopped();
    void sendRecKeepAlive(uint16_t state);
    void sendExtendEvent(uint64_t secondId);
    void sendChangeMeetingRole(uint64_t userId, uint8_t role);
    void sendRemoveTempMeetingRole();
    void sendOverridePermission(uint64_t userId, RoomPermission permission, uint8_t value);
    void sendChangeParticipantPermissions(uint8_t count, const uint8_t* mask, const uint8_t* values);
    void sendHand(bool raise);
    void sendApplaud();
    void sendUserAwayInRoom(bool away);
    void sendBlockPrivateChat(bool block);
    void sendUserNameChanged(const QString& name);
    void sendSetRoomStatusMsg(const QString& text);
    void sendRoomExit(uint8_t reason);
    void sendRequestUserRoomReconnectInfo();
    void sendPressState(uint8_t state);
    void sendRequestSystemInfo(uint64_t targetId);
    void sendRequestSystemInfoDenied(uint64_t requesterId);
    void sendGetRemoteClipboard(uint64_t targetId);
    void sendLocalClipboard(uint64_t requesterId, const QString& text);
    void sendChatDelete();
    void sendChatCopy(const QString& text);
    void sendChatCopy2(const QString& text);
    void sendTakeNotesEdit(uint64_t userId, const QString& text);
    void sendQuestionAdd(const QuestionRecord& question);
    void sendQuestionDel(const Guid& questionId);
    void sendQuestionMeToo(const Guid& questionId, uint32_t value);
    void sendQuestionDelAll();
    void sendGetUserProfile(uint64_t userId);
    void sendGetRecordingUrl(
        const Guid& itemId, const Guid& dataId, const QString& language, uint8_t flag, uint32_t value);
    void sendGetContacts(const QString& language);
    void sendGetInviteRolesAndOptions(uint64_t value, const QString& text1, const QString& text2,
        const QString& language, const QString& text4, uint8_t flag);
    void sendInviteToRoom(
        uint64_t inviteeId, const QString& text1, uint8_t kind, const QString& text2, const QJsonObject& options);
    void sendLaunchForAll(const Guid& itemId, const QString& text);
    void sendSetStartupContentId(const Guid& itemId);
    void sendClientMetrics(const QList<MetricValue>& metrics, const QList<MetricBlob>& blobs);
    void sendSipMakeCall(const QString& s1, const QString& s2, const QString& s3, const QString& s4, const QString& s5);
    void sendSipDtmfData(const QString& digits);
    void sendSipHangUp();

    // ---- Peer-to-peer mode ----
    virtual void turnOnP2Pmode();
    void turnOffP2Pmode();
    void updateP2PMode();
    void recheckP2PMode() { updateP2PMode(); }
    void setP2PAllowed(bool allowed);
    bool isP2PModeOn() const { return m_p2pModeOn; }
    // Whether peer-to-peer media may run (off while a bridge call is placed).
    bool isP2PAllowed() const { return m_p2pAllowed; }
    bool isPeerConnected() const { return m_peerConnected; }
    bool isP2PInitiator() const { return m_p2pInitiator; }
    bool p2pInviteReceived() const { return m_p2pInviteReceived; }
    uint64_t peerUserId() const { return m_peerUserId; }
    const MeetingInfo* meetingInfo() const { return m_meetingInfo; }
    void handlePeerConnected();
    void handlePeerConnectionFailed();
    void handlePeerStopped();
    void handleConnectionFailed();
    // The next media stream id: 11 after construction, 65535 once, then round to 11.
    uint16_t nextStreamId();
    void setStreamIdCounterForTest(uint16_t value) { m_streamIdCounter = value; }
    void sendAppPing(uint64_t value);
    // Whether a peer's client version (four dotted numbers) is at least the peer-link minimum.
    static bool peerVersionAllowed(const QString& version);

    // ---- Accessors for the layers above ----
    uint64_t roomId() const { return m_roomId; }
    void setRoomId(uint64_t id) { m_roomId = id; }
    uint64_t localUserId() const { return m_localUserId; }
    uint32_t clientKind() const { return m_clientKind; }
    const QString& roomName() const { return m_roomName; }
    Cache* cache() const { return m_cache; }
    const Guid& sessionGuid() const { return m_sessionGuid; }
    void setSessionGuid(const Guid& guid) { m_sessionGuid = guid; }
    const QString& language() const { return m_language; }
    void setLanguage(const QString& language) { m_language = language; }
    int roomNumber() const { return m_roomNumber; }
    int spareValue() const { return m_spareValue; }
    const AttributeList& roomOptions() const { return m_roomOptions; }
    uint32_t capacity() const { return m_capacity; }
    uint64_t contentLimit() const { return m_contentLimit; }
    int maxRecordMinutes() const { return m_maxRecordMinutes; }
    uint64_t maxFileTransferSize() const { return m_maxFileTransferSize; }
    uint64_t roomSettingValue() const { return m_roomSettingValue; }
    bool settingsReceived() const { return m_settingsReceived; }
    const QList<ImageInfo>& themeImages() const { return m_themeImages; }
    const QList<ThemeColour>& themeColours() const { return m_themeColours; }
    const Guid& currentItemId() const { return m_currentItemId; }
    const Guid& shownItemId() const { return m_shownItemId; }
    const Guid& pendingItemId() const { return m_pendingItemId; }
    // The item a chat link asked for (the room window opens it once the tree has it).
    const Guid& requestedItemId() const { return m_rememberedItemId; }
    void setRequestedItemId(const Guid& id) { m_rememberedItemId = id; }
    // When the local user entered the room (seconds since 1970; 0 before OP_ENTER_ROOM).
    uint32_t entryTime() const { return m_entryTime; }
    void setEntryTime(uint32_t time) { m_entryTime = time; }
    // The two members of a two-person call room (session kind 77), 0 when unset; set by the main window.
    uint64_t callUserId(int index) const { return index == 0 ? m_callUserIds[0] : m_callUserIds[1]; }
    void setCallUserIds(uint64_t first, uint64_t second)
    {
        m_callUserIds[0] = first;
        m_callUserIds[1] = second;
    }
    const Guid& startupContentId() const { return m_startupContentId; }
    uint64_t entryRequestTime() const { return m_entryRequestTime; }
    bool isBusy() const { return m_busy; }
    uint16_t streamIdCounter() const { return m_streamIdCounter; }
    const QString& toolbarConfig() const { return m_toolbarConfig; }
    // Data requested from the room server (content code 54), by data id, with the request time.
    QHash<QByteArray, int64_t>& pendingDataRequests() { return m_pendingDataRequests; }
    VList<Guid>& pendingItemRequests() { return m_pendingItemRequests; }
    VList<Guid>& pendingSubItemRequests() { return m_pendingSubItemRequests; }
    VList<Guid>& itemsWithSubItems() { return m_itemsWithSubItems; }

    // Tests: forget when the unsupported users-health format was last logged.
    static void resetHealthLogTimeForTest();

    // ---- Callbacks ----
    virtual void connectToES(const QList<RoomConnectionInfo>& proxies, uint8_t strategy, uint16_t probeDelay) { }
    virtual void onEnteredRoom() { }
    virtual void onRoomEntryAccepted() { }
    virtual void onContentTreeReset(bool cacheEmptied) { }
    // (user id, value) of every entry of the people list, each user once.
    virtual void onEsRoomAddUser(const QList<QPair<uint64_t, uint64_t>>& users, int value) { }
    virtual void onContentReceived() { }
    virtual void onDataModified(DBData* data) { }
    virtual void onContentCode207Received(const Guid& id) { }
    virtual void onLostRoomConnection() { }
    virtual void onConnectionFailed() { }
    virtual void onUnhandledMessage(uint16_t opcode) { }
    virtual void onStreamFrame(ObjMsg* msg) { }
    virtual void onP2PStunResponse(ObjMsg* msg) { }
    virtual void stopP2P() { }
    virtual void initiateP2PServer() { }
    virtual void onP2PAccept(uint64_t userId) { }
    virtual void onPeerConnected() { }
    virtual void onPeerConnectionFailed() { }
    virtual void onPeerStopped() { }
    virtual void onAppPing(uint64_t value) { }
    virtual void onNeedKeyFrame() { }
    // The room's option text of the enter-room response and the user's meeting role.
    virtual void loadToolbarConfig(const QString& text, int meetingRole) { m_toolbarConfig = text; }

    virtual void onFileTransferOffer(
        uint64_t senderId, uint64_t addresseeId, uint16_t streamId, int64_t totalSize, const QStringList& names)
    {
    }
    virtual void onCodecInfoList(uint64_t userId, const QList<uint16_t>& codecs) { }
    virtual void onUserCodecs(uint64_t userId, const QList<uint16_t>& codecs) { }
    virtual void onTextNotes(const Guid& dataId, const QByteArray& text, uint32_t value) { }
    // Takes the annotation over; the default deletes it.
    virtual void onVideoAnnotation(Annotation* annotation, uint64_t videoOwner, uint16_t streamId);
    virtual void onVideoZorder(uint64_t videoOwner, uint16_t streamId, const DBSubItem& subItem) { }
    virtual void onEject(uint64_t ejectedUserId, uint64_t ejectingUserId) { }
    virtual void onRoomUsersHealth(const QList<UserHealth>& health) { }
    virtual void onChatBulk(const QList<ChatRecord>& records) { }
    virtual void onDeleteTableColumns(const Guid& itemId, const QList<int32_t>& ids) { }
    virtual void onTableRowsInserted(const Guid& itemId, int32_t position, const QList<int32_t>& ids) { }
    virtual void onDeleteTableRows(const Guid& itemId, const QList<int32_t>& ids) { }
    virtual void onClearTableCells(const Guid& itemId, const QList<int32_t>& ids) { }
    virtual void onAvRemoteSettings(uint64_t senderId, const AvRemoteSettings& settings) { }
    // Objects the room session hands over; each default disposes of what it is given.
    virtual void onStreamFrameSent(StreamFrame* frame); // releases the frame's reference
    virtual void onVideoBufferSent(RefCounter* buffer); // releases one reference
    virtual void onLocalAudioFrame(uint8_t* bytes); // frees the new[] array
    virtual void onHandDownAll() { }
    virtual void onRequestSystemInfoDenied() { }
    virtual void onApplaud() { }

    virtual void onUsersChanged(bool single, const QString& name, uint64_t userId) { }
    virtual void onUserEntered(uint64_t userId) { }
    virtual void onUserGone(uint64_t userId) { }
    virtual void onRoomUserData() { }
    virtual void onUserNameChanged(uint64_t userId, const QString& name) { }
    virtual void onUserAwayInRoom(uint64_t userId, bool away) { }
    virtual void onMeetingRoleChanged(uint64_t userId, int role) { }
    virtual void applyPermissions() { }
    virtual void onOverridePermissionChanged(uint64_t userId, RoomPermission permission, int state) { }
    // The arrays live only for the call (null when count is 0).
    virtual void onChangeParticipantPermissions(int count, const uint8_t* mask, const uint8_t* values) { }
    virtual void onParticipantPermissionsChanged() { }
    virtual void onGetUserProfileResp(UserRecord* user) { }
    // The roles and ways of invitation open to one invitee (answer to sendGetInviteRolesAndOptions).
    virtual void onInviteRolesAndOptions(uint64_t userId, const QString& email, const QString& telephone,
        const QString& name, UserMode mode, const QList<InviteRole>& roles)
    {
    }

    virtual void onRoomSettings() { }
    virtual void onRoomSettingsChanged() { }

    virtual void onChatLine(const ChatRecord& record) { }
    virtual void onChatHistoryComplete() { }
    virtual void onChatDelete() { }
    virtual void onChatTyping(const QString& name) { }
    // The chat language button: the room window keeps the flag and forwards it to the main window, which
    // then opens the translation-services settings on the second call.
    virtual void unclearNotify25(bool value) { }
    // An annotation entered a media tile: the room window switches its centre-stage text tool off.
    virtual void unclearNotify15() { }

    // Window commands the room session raises without a message of their own: take a snapshot, toggle
    // the desktop share, toggle the content panel, add a whiteboard at the top of the tree, close the
    // whiteboard.
    virtual void snap() { }
    virtual void unclearNotify22() { }
    virtual void unclearNotify23() { }
    virtual void unclearNotify24() { }
    virtual void openWhiteBoardItem() { }
    virtual void showTranslationServicesSettings() { }
    virtual void onBlockPrivateChat(uint64_t userId, bool block) { }
    virtual void onPrivateChatBlocked(uint64_t userId) { }
    // Takes the record over; the default deletes it. live: 1 for a single question, 0 from the full list.
    virtual void onQuestionAdd(QuestionRecord* record, int live);
    virtual void onQuestionDel(const Guid& questionId) { }
    virtual void onQuestionDelAll() { }
    virtual void onQuestionMeToo(const Guid& questionId, uint32_t count) { }
    virtual void onTakeNotesEdit(uint64_t userId, const QString& text) { }
    virtual void onLaserInput(
        uint16_t streamId, uint64_t targetUserId, uint64_t senderId, uint32_t x, uint32_t y, uint32_t state)
    {
    }
    virtual void onTextCursorPos(const Guid& itemId, uint32_t position) { }
    virtual void onTextSelected(const Guid& itemId, uint32_t start, uint32_t end) { }

    virtual void onBreakoutRoomList(int count) { }
    virtual void onBreakoutRoom(uint64_t breakoutId, const QString& name, uint16_t position) { }
    virtual void onBreakoutRoomListDone() { }
    virtual void onModifyBreakoutRoom(uint64_t breakoutId, const QString& name) { }
    virtual void onDeleteBreakoutRoom(uint64_t breakoutId) { }
    virtual void onBreakoutSend(
        uint64_t senderId, uint64_t userId, uint64_t roomId, uint64_t breakoutId, const QString& name, uint8_t flag)
    {
    }
    virtual void onBreakoutEnd(uint8_t scope, uint64_t firstId, uint64_t secondId) { }
    virtual void onBreakoutMessage(uint8_t scope, uint64_t firstId, uint64_t secondId, const QString& text) { }
    virtual void onBreakoutAllowNav(bool allow) { }
    virtual void onBreakoutClosed(uint64_t breakoutId, uint64_t senderId) { }
    virtual void onBreakoutUsers(uint64_t breakoutId, uint64_t userId) { }
    virtual void onMoveToRoom(uint64_t userId, const QString& text1, uint64_t firstRoomId, uint64_t secondRoomId,
        const QString& text2, uint8_t flag)
    {
    }
    virtual void onSetRoomStatusMsg(const QString& text) { }
    virtual void onNotifyRoomRename() { }
    virtual void onEventInfo(uint64_t firstId, uint64_t secondId, const QString& text1, uint32_t value,
        const QString& text2, uint16_t eventValue)
    {
    }
    virtual void onEventEnd(uint64_t firstId, uint64_t secondId, uint8_t flag, uint32_t value) { }
    virtual void onEventDeleted(uint64_t firstId, uint64_t secondId) { }
    virtual void onServerResponse(uint16_t command, uint16_t code, uint16_t extra) { }
    virtual void onUserNotify(
        uint64_t userId, bool kindOne, const QString& text1, const QString& text2, const QString& text3)
    {
    }
    // Carries no sender: whoever opens the item decides how to do so safely.
    virtual void onLaunchForAll(const Guid& itemId, const QString& text) { }

    virtual void onMessage32018(uint64_t value, uint16_t value2) { }
    virtual void onContacts(const QString& contacts) { }

    // ---- Room closed from above (roomWidgetLifecycle.cpp) ----
    // The layers above close this room for the server (the entry it waited for went elsewhere, or the
    // user was moved on): the room window leaves with exit reason 6. Default: nothing.
    virtual void onRoomClosedByServer() { }
    // ---- end of room closed from above ----

    // ---- Media, input and remote-control requests ----
    // OP_START_VIDEO carries the room session's session text, uninterpreted.
    void sendStartVideo(
        uint16_t streamId, uint64_t ownerId, uint8_t streamType, uint8_t codecType, uint32_t width, uint32_t height);
    // Sends nothing for stream id 0; otherwise calls onVideoStopped after sending.
    void sendStopVideo(uint16_t streamId, uint64_t ownerId, uint8_t streamType);
    void sendVideoAnnotation(const Annotation& annotation, uint64_t videoOwner, uint16_t streamId);
    void sendVideoAnnotationDel(uint64_t videoOwner, uint16_t streamId, const Guid& annotationId);
    void sendVideoAnnotationDelAll(uint64_t videoOwner, uint16_t streamId);
    void sendVideoZorder(uint64_t videoOwner, uint16_t streamId, const DBSubItem& subItem);
    void sendVoipConfRequest();
    void sendVoipConfCancel();
    void sendVoipConfResponse(uint64_t callerId, bool accepted);
    void sendMuteUserMic(uint64_t targetId);
    void sendKeyboardInput(uint64_t presenterId, uint32_t qtKey, uint16_t streamId, bool down, bool ctrl, bool alt,
        bool shift, uint32_t nativeKey);
    void sendMouseInput(uint64_t presenterId, uint32_t button, uint16_t streamId, uint32_t x, uint32_t y, bool down,
        bool ctrl, bool alt, bool shift);
    void sendLaserInput(uint16_t streamId, uint64_t targetId, uint32_t x, uint32_t y, uint32_t state);
    void sendRequestRemoteControl(uint64_t targetId);
    void sendRequestRemoteControlResp(uint64_t requesterId, uint8_t answer);
    void sendRequestShareScreen(uint64_t targetId);
    // Handing a shared desktop's keyboard and mouse over (stream class 1): the offer or its withdrawal
    // (OP_GIVE_CONTROL, flag 0 offer, 1 withdraw), the answer to an offer (OP_TAKE_CONTROL, 1 accept, 0
    // decline) and the end of control (OP_RELEASE_CONTROL). Each opens with the own id, then the other's.
    void sendGiveControl(uint64_t otherId, uint8_t withdraw);
    void sendTakeControl(uint64_t offererId, uint8_t accept);
    void sendReleaseControl(uint64_t otherId);
    void sendAvRemoteStart(uint64_t otherId);
    void sendAvRemoteControlResponse(uint64_t requesterId);
    void sendAvRemoteEnableMic(uint64_t otherId, bool on);
    void sendAvRemoteEnableSpeaker(uint64_t otherId, bool on);
    void sendAvRemoteEnableCamera(uint64_t otherId, bool on);
    void sendAvRemoteEnableLight(uint64_t otherId, bool on);
    void sendAvRemoteSnap(uint64_t otherId);
    void sendAvRemoteMicVolume(uint64_t otherId, uint32_t volume);
    void sendAvRemoteSpeakerVolume(uint64_t otherId, uint32_t volume);
    void sendAvRemoteCameraZoom(uint64_t otherId, uint32_t zoom);
    void sendAvRemoteResolution(uint64_t otherId, uint32_t width, uint32_t height);
    void sendAvRemoteGetSettings(uint64_t otherId);
    virtual void onVideoStopped(uint16_t streamId) { }

private:
    ObjMsg* newAvRemoteMsg(uint16_t opcode, uint64_t otherId) const;
    void sendAvRemoteU8(uint16_t opcode, uint64_t otherId, bool on);
    void sendAvRemoteU32(uint16_t opcode, uint64_t otherId, uint32_t value);

public:
    // ---- Collaboration and breakout requests ----
    // The room keeps the timer's time; the pane is 0 for the centre, 1 for the left pane. Stop's flag 1
    // closes the timer for everybody.
    void sendTimerStart(const Guid& session, const Guid& timerId, const QString& name, const QString& message,
        uint32_t minutes, bool countUp, uint8_t displayArea);
    void sendTimerStop(const Guid& session, const Guid& timerId, uint8_t flag);
    void sendTimerData(const Guid& session, const Guid& timerId, const QString& name, const QString& message,
        uint32_t minutes, bool countUp, uint8_t displayArea);
    void sendOpenProfileItem(const Guid& session, const Guid& itemId, const QString& name, const QByteArray& data);
    void sendModifyProfileItem(const Guid& session, const Guid& itemId, const QString& name, const QByteArray& data);
    void sendCloseProfileItem(const Guid& session, const Guid& itemId);
    void sendInsertTableHeader(const Guid& itemId, int32_t position, const TableHeaderRecord& header);
    void sendModifyTableHeader(const Guid& itemId, const TableHeaderRecord& header);
    void sendDeleteTableColumns(const Guid& itemId, const QList<int32_t>& columnIds);
    void sendInsertTableRows(const Guid& itemId, int32_t position, uint32_t rowCount);
    void sendDeleteTableRows(const Guid& itemId, const QList<int32_t>& rowIds);
    void sendClearTable(const Guid& itemId);
    void sendUpdateTableCell(const Guid& itemId, const TableCellRecord& cell);
    void sendClearTableCells(const Guid& itemId, const QList<int32_t>& cellIds);
    void sendSurveyData(
        const Guid& session, const Guid& surveyId, const QString& text, uint8_t flag, const QByteArray& data);
    void sendSurveyStart(const Guid& session, const Guid& surveyId);
    void sendSurveyStop(const Guid& session, const Guid& surveyId, uint8_t flag);
    void sendSurveyShare(const Guid& session, const Guid& surveyId, uint8_t flag);
    void sendSurveyVote(const Guid& session, const Guid& surveyId, uint32_t choice, uint8_t flag);
    void sendSurveyChangeVote(const Guid& session, const Guid& surveyId, uint32_t previousChoice, uint32_t newChoice);
    void sendSurveyClear(const Guid& session, const Guid& surveyId);
    void sendYesNoShow(const Guid& session, bool show);
    void sendYesNo(const Guid& session, uint8_t answer);
    void sendYesNoClear(const Guid& session);
    void sendAddBreakoutRoom(uint64_t dialogValue, const QString& name, uint8_t flag);
    void sendModifyBreakoutRoom(uint64_t breakoutId, const QString& name);
    void sendDeleteBreakoutRoom(uint64_t breakoutId);
    void sendDeleteAllBreakouts();
    void sendMoveBreakoutRoom(uint64_t breakoutId, uint16_t position);
    void sendBreakoutSend(uint64_t userId, uint64_t breakoutId, const QString& name, uint8_t flag);
    void sendBreakoutEnd(uint8_t scope, uint64_t firstId, uint64_t secondId);
    void sendBreakoutMessage(uint8_t scope, uint64_t firstId, uint64_t secondId, const QString& text);
    void sendBreakoutAllowNav(bool allow);
    void sendBreakoutAutoAssign();
    void sendBreakoutClosed(uint64_t breakoutId);
    void sendBreakoutReconnect(uint64_t breakoutId);
    void sendMoveUserToRoom(uint64_t userId, uint64_t toRoomId, const QString& toRoomName, uint8_t value);

private:
    ObjMsg* newSessionMsg(uint16_t opcode, const Guid& session) const;
    void writeTimer(uint16_t opcode, const Guid& session, const Guid& timerId, const QString& name,
        const QString& message, uint32_t minutes, bool countUp, uint8_t displayArea);
    void writeProfileItem(
        uint16_t opcode, const Guid& session, const Guid& itemId, const QString& name, const QByteArray& data);
    void sendItemIdList(uint16_t opcode, const Guid& itemId, const QList<int32_t>& ids);

public:
    // ---- Media, hand and recording events ----
    virtual void onStartVideo(uint16_t streamId, uint64_t ownerId, uint8_t streamType, uint8_t codec,
        const QString& text, uint32_t width, uint32_t height)
    {
    }
    virtual void onStopVideo(uint16_t streamId, uint64_t ownerId) { }
    virtual void onPauseVideo(uint16_t streamId, uint64_t ownerId) { }
    virtual void onMicMutedByOther(uint64_t localUserId, uint64_t mutingUserId) { }
    virtual void onMicOnOff(uint64_t userId, bool on) { }
    virtual void onHandUp(uint64_t userId) { }
    virtual void onHandDown(uint64_t userId) { }
    virtual void onVideoAnnotationDel(const Guid& annotationId, uint64_t videoOwner, uint16_t streamId) { }
    virtual void onVideoAnnotationDelAll(uint64_t videoOwner, uint16_t streamId) { }
    // Takes the annotations over (the list itself lives only for the call); the default deletes them.
    virtual void onVideoAnalysisData(uint64_t userId, uint16_t streamId, const QList<Annotation*>& boxes);
    virtual void onVoipConfRequest(uint64_t callerId) { }
    virtual void onVoipConfCancel(uint64_t userId) { }
    virtual void onVoipAudioResponse(uint64_t answeringId, uint64_t callerId, bool accepted) { }
    virtual void onSipAnswered() { }
    // The whole message, read position at the first payload byte.
    virtual void onSipCallState(ObjMsg* msg) { }
    virtual void onRecordingStatus(uint32_t action, uint64_t userId, const QString& userName, bool flag) { }
    virtual void onRecServerStatus(uint32_t status) { }
    virtual void onRecordingStopped(uint64_t userId) { }
    virtual void onGetRecordingUrlResp(const Guid& firstId, const Guid& secondId, const QString& language,
        uint8_t value8, uint32_t value32, const QString& text1, const QString& text2)
    {
    }

private:
    void dispatchMedia(ObjMsg& msg);
    void rcv_OP_VIDEO_ANALYSIS_DATA(ObjMsg& msg);

public:
    // ---- Remote control, clipboard and file transfer events ----
    // A text chosen by a peer (a file name): never used as a path before it has been made safe.
    struct UntrustedText {
        QString value;
    };
    virtual void onGiveControl(uint64_t giverId) { }
    virtual void onGiveControlCancelled(uint64_t giverId) { }
    virtual void onTakeControl(uint64_t takerId, bool flag) { }
    virtual void onReleaseControl(uint64_t releaserId, bool released) { }
    virtual void onRequestRemoteControl(uint64_t requesterId) { }
    virtual void onRequestRemoteControlResp(uint64_t answeringId, bool answer) { }
    virtual void onRequestShareScreen(uint64_t requesterId) { }
    virtual void onRequestShareScreenDeclined(uint64_t declinerId, bool value) { }
    virtual void onPressState(uint64_t senderId, bool state) { }
    virtual void onAvRemoteStart(uint64_t controllerId) { }
    virtual void onAvRemoteStarted(uint64_t controllerId, bool flag) { }
    virtual void onAvRemoteControlResponse(uint64_t controllerId) { }
    virtual void onAvRemoteEnableMic(uint64_t controllerId, bool on) { }
    virtual void onAvRemoteEnableSpeaker(uint64_t controllerId, bool on) { }
    virtual void onAvRemoteEnableCamera(uint64_t controllerId, bool on) { }
    virtual void onAvRemoteEnableLight(uint64_t controllerId, bool on) { }
    virtual void onAvRemoteMicVolume(uint64_t controllerId, uint32_t volume) { }
    virtual void onAvRemoteSpeakerVolume(uint64_t controllerId, uint32_t volume) { }
    virtual void onAvRemoteCameraZoom(uint64_t controllerId, uint32_t zoom) { }
    virtual void onAvRemoteResolution(uint64_t controllerId, uint32_t width, uint32_t height) { }
    virtual void onAvRemoteGetSettings(uint64_t controllerId) { }
    virtual void onAvRemoteSnap(uint64_t controllerId) { }
    virtual void onGetRemoteClipboard(uint64_t requesterId) { }
    // The clipboard text a user sent (OP_SEND_LOCAL_CLIPBOARD): who sent it and for whom it was meant.
    virtual void onRemoteClipboard(uint64_t senderId, uint64_t requesterId, const QString& text) { }
    virtual void onRequestSystemInfo(uint64_t requesterId) { }
    virtual void onSupportAgentRequest(uint64_t userId, const QString& text1, const QString& text2, uint16_t kind,
        const QString& text3, const QString& text4)
    {
    }
    virtual void onFileTransferAccept(uint64_t senderId, uint64_t addresseeId, uint16_t streamId) { }
    virtual void onFileTransferReject(uint64_t senderId, uint64_t addresseeId, uint16_t streamId) { }
    virtual void onFileTransferCancel(uint64_t senderId, uint64_t addresseeId, uint16_t streamId) { }
    virtual void onFileTransferBegin(
        uint64_t senderId, uint64_t addresseeId, uint16_t streamId, const UntrustedText& fileName, int64_t size)
    {
    }
    // Takes the chunk (new[]) over; the default frees it. Null when the length is 0.
    virtual void onFileTransferData(
        uint64_t senderId, uint64_t addresseeId, uint16_t streamId, uint16_t length, uint8_t* bytes);

private:
    void dispatchRemote(ObjMsg& msg);
    void rcv_AvRemote(ObjMsg& msg);
    void rcv_OP_GIVE_CONTROL(ObjMsg& msg);
    void rcv_OP_FILETRANSFER(ObjMsg& msg);

public:
    // ---- Content tree operations ----
    // The caller keeps its records; the cache stores copies (data blocks get the cache's own reference).
    void addItem(DBItem* item);
    void addItemAndData(DBItem* item, DBData* data);
    void addSubItem(DBSubItem* subItem, uint16_t value);
    void addSubItemAndData(DBSubItem* subItem, DBData* data);
    bool modifySubItem(DBSubItem* subItem, bool save);
    void deleteItemSubItems(const Guid& itemId, const QList<Guid>& subItemIds);
    // A reference the caller releases; null when absent (then asked for once per data id when request is set).
    DBData* getData(const Guid& dataId, uint16_t type, bool request);
    // The cached thumbnail (no reference; valid while the cache keeps it), else asks the room and gives null.
    DBSubItem* getThumbnail(const Guid& itemId);
    void setSearchTags(const Guid& itemId, const QStringList& keys, const QStringList& values, const QStringList& tags);
    // Null while the room tree has not arrived: a folder made then could be made twice.
    Guid getTodaysContentFolder(bool create);
    void shareHandoutsFolder(const Guid& itemId);
    void stopSharingHandoutsFolder(const Guid& itemId);
    void addAnnotation(const Annotation& annotation, const Guid& whiteboardId, DBData* data);
    void modifyAnnotation(const Annotation& annotation, const Guid& whiteboardId, DBData* data, bool save);
    // An annotation keeps at most this many points (the stored count is 16 bits).
    static constexpr int kMaxAnnotationPoints = 65535;
    // The stored form of a whiteboard annotation: a whole finalised message.
    static QByteArray annotationBlob(const Annotation& annotation);
    // Reads a stored annotation body into the record; fields the body lacks take their defaults (rotation
    // and, but for texts, the font size keep what the record holds).
    static void readAnnotationBody(const uint8_t* blob, int32_t size, Annotation& annotation);
    // A whiteboard's stacking order, bottom first, as its board record stores it.
    static QByteArray boardRecordBlob(const QList<Guid>& ids);
    // False for an empty blob or a bad header; the ids are bounded by the bytes present.
    static bool readBoardRecord(const uint8_t* blob, int32_t size, QList<Guid>& ids);
    void forgetItem(const Guid& itemId);
    void addToContentTotal(const Guid& itemId);
    void subtractFromContentTotal(const Guid& itemId);
    void setCurrentContent(const Guid& itemId, uint8_t flag, bool announce);
    void waitForItemData();
    void sendAddBookmarks(const QList<Guid>& itemIds);
    void sendClearBookmarks(const QList<Guid>& itemIds);
    void sendModifyContentItemProperties(
        const Guid& itemId, uint16_t count, const QStringList& keys, const QStringList& values);
    static QString sqlCommandName(uint16_t code);
    // The size of an item in the content total.
    static int64_t contentSizeOf(const DBItem& item);
    bool isTreeLoaded() const { return m_treeLoaded; }
    // Tests: the millisecond clock of the data download times (nullptr restores the real one).
    static void setContentClockForTest(int64_t (*clock)());

    // Records passed to these callbacks live for the call only (a block may be kept with addRef).
    virtual void onAddContentItem(const DBItem& item) { }
    virtual void onSubItemAdded(const DBSubItem& subItem) { }
    virtual void onContentTreeChanged() { }
    virtual void onItemRemoved(const Guid& itemId) { }
    virtual void onSubItemRemoved(const Guid& subItemId) { }
    virtual void onItemModified(const DBItem& item, bool single) { }
    virtual void onSubItemModified(const DBSubItem& subItem) { }
    virtual void onSearchTags(
        const Guid& itemId, const QStringList& keys, const QStringList& values, const QStringList& tags)
    {
    }
    virtual void onItemReady(const Guid& itemId, const QList<DBSubItem*>& subItems) { }
    virtual void onDataDownloaded(DBData* data) { }
    virtual void onVideoMessageItem(const DBItem& item, DBData* data) { }
    // True keeps the shown item loading again (its data and sub-items are fetched anew).
    virtual bool onCurrentItemShown(const Guid& itemId) { return false; }
    virtual void onUrlItemLoading(const DBItem& item) { }
    virtual void onAddBookmarks(const QList<Guid>& itemIds) { }
    virtual void onClearBookmarks(const QList<Guid>& itemIds) { }

private:
    void rcv_OP_SET_CURRENT_CONTENT(ObjMsg& msg);
    void rcv_Bookmarks(ObjMsg& msg, bool add);
    void rcv_TreeResult(ObjMsg& msg);
    void rcv_DataResult(ObjMsg& msg);
    void rcv_SubItemsResult(ObjMsg& msg);
    void rcv_SubItemRemoved(const Guid& subItemId);
    void rcv_SubItemModified(ObjMsg& msg);
    void rcv_ContentCode(uint16_t code, ObjMsg& msg);
    void subtractCachedSize(const Guid& itemId);
    void addContentSize(int64_t size);
    void subtractContentSize(int64_t size);
    void finishCurrentItem();
    void dropRefetchedData(const Guid& itemId);
    void logCurrentContent(const Guid& itemId);
    bool subItemIsValid(const DBSubItem* subItem) const;
    DBSubItem* annotationSubItem(const Annotation& annotation, const Guid& whiteboardId, const DBData* data) const;
    // The block of the data result being handled, for the steps it completes (no reference of its own).
    DBData* m_arrivedData = nullptr;

public:
    // ---- Polls, surveys and shared items ----
    bool getItem(DBItem& item);
    bool getSubItems(const Guid& itemId, QList<DBSubItem*>& subItems);
    void onGetThumbNailResult(ObjMsg& msg);
    void sendTaskListSync(const Guid& stepId);

    // Byte arrays live for the call only.
    virtual void onYesNoShow(bool show) { }
    virtual void onYesNo(uint64_t senderId, uint8_t answer) { }
    virtual void onYesNoClear(ObjMsg* msg) { }
    virtual void onSurveyData(
        const Guid& itemId, uint8_t flag, const QString& text, uint32_t length, const uint8_t* bytes)
    {
    }
    virtual void onSurveyStart(const Guid& itemId) { }
    virtual void onSurveyStop(const Guid& itemId, bool flag) { }
    virtual void onSurveyShare(const Guid& itemId, bool flag) { }
    virtual void onSurveyClear(const Guid& itemId) { }
    virtual void onSurveyResults(const Guid& itemId, uint32_t value1, uint32_t value2, const QList<uint32_t>& counts) {
    }
    // A timer's state as the room keeps it: pane, name, message, duration, the minutes to show, and the
    // count-up, running and closing flags.
    virtual void onTimerState(const Guid& itemId, uint8_t displayArea, const QString& name, const QString& message,
        int32_t duration, int32_t value, bool countUp, bool running, bool closing)
    {
    }
    // Takes the header over; the default deletes it.
    virtual void onInsertTableHeader(const Guid& itemId, int32_t position, TableHeaderRecord* header);
    virtual void onModifyTableHeader(const Guid& itemId, const TableHeaderRecord& header) { }
    virtual void onModifyTableRow(const Guid& itemId, const TableRowRecord& row) { }
    virtual void onClearTable(const Guid& itemId) { }
    virtual void onUpdateTableCell(const Guid& itemId, const TableCellRecord& cell) { }
    virtual void onOpenProfileItem(const Guid& itemId, const QString& text, uint32_t length, const uint8_t* bytes) { }
    virtual void onModifyProfileItem(const Guid& itemId, const QString& text, uint32_t length, const uint8_t* bytes) { }
    virtual void onCloseProfileItem(const Guid& itemId) { }
    virtual void onTaskListSync(const Guid& stepId) { }
    virtual void onContentOnline(bool online) { }
    virtual void onContentOperationResponse(
        uint16_t operation, uint16_t result, const Guid& itemId, const QString& text1, const QString& text2)
    {
    }
    virtual void onSetStartupContentId(const Guid& itemId) { }

private:
    void dispatchPolls(ObjMsg& msg);
    void rcv_SurveyOrProfileBytes(ObjMsg& msg, uint16_t opcode);

protected:
    // Reading helpers: a field past the end reads as zero.
    static uint8_t readU8(ObjMsg& msg);
    static uint16_t readU16(ObjMsg& msg);
    static uint32_t readU32(ObjMsg& msg);
    static uint64_t readU64(ObjMsg& msg);
    static Guid readGuid(ObjMsg& msg);
    // A count read from the wire, cut to the entries of at least entryBytes bytes that the message can
    // still hold, so a hostile count never drives a long loop or a large allocation.
    static uint32_t boundedCount(const ObjMsg& msg, uint64_t count, int64_t entryBytes, const char* what);
    // The session header of requests: session GUID, own user id, u16 0 (text form: the GUID as text).
    void writeSessionHeader(ObjMsg& msg) const;
    void writeTextSessionHeader(ObjMsg& msg) const;
    void sendRequest(ObjMsg* msg) { send(msg, SendFlag::Request, SendStream::None); }

private:
    void dispatch(ObjMsg& msg);
    void deleteUsers();

    // General handlers.
    void rcv_OP_FILETRANSFER_OFFER(ObjMsg& msg);
    void rcv_OP_CODEC_INFO_LIST(ObjMsg& msg);
    void rcv_OP_TEXT_NOTES(ObjMsg& msg);
    void rcv_OP_VIDEO_ANNOTATION(ObjMsg& msg);
    void rcv_OP_VIDEO_ZORDER(ObjMsg& msg);
    void rcv_OP_EJECT(ObjMsg& msg);
    void rcv_OP_EJECT_ALL(ObjMsg& msg);
    void rcv_OP_EJECT_PARTICIPANTS(ObjMsg& msg);
    void rcv_OP_ROOM_USERS_HEALTH(ObjMsg& msg);
    void rcv_OP_CHAT_BULK(ObjMsg& msg);
    void rcv_TableIdList(ObjMsg& msg, uint16_t opcode);
    void rcv_AvRemoteSettings(ObjMsg& msg);
    void noteEjector(uint64_t ejectingUserId, const char* what) const;

    // Participants.
    void rcv_OP_ROOM_DEL_USER(ObjMsg& msg);
    void rcv_OP_ROOM_USER_DATA(ObjMsg& msg);
    void rcv_OP_USER_NAME_CHANGED(ObjMsg& msg);
    void rcv_OP_USER_AWAY_IN_ROOM(ObjMsg& msg);
    void rcv_OP_MEETING_ROLE_CHANGED(ObjMsg& msg);
    void rcv_OP_OVERRIDE_PERMISSION_CHANGED(ObjMsg& msg);
    void rcv_OP_CHANGE_PARTICIPANT_PERMISSIONS(ObjMsg& msg);
    void rcv_OP_GET_USER_PROFILE_RESP(ObjMsg& msg);
    void rcv_OP_GET_INVITE_ROLES_AND_OPTIONS_RESP(ObjMsg& msg);

    // Settings.
    void rcv_OP_SET_ROOM_PERMISSIONS(ObjMsg& msg);
    void rcv_OP_ROOM_SETTINGS(ObjMsg& msg);
    void rcv_RoomSettingsChanged(ObjMsg& msg);
    void applyOptionKeys();
    void loadMissingThemeImages();

    // Entry.
    void rcv_OP_ES_ROOM_ADD_USER(ObjMsg& msg);
    void reportEntryTime();
    void onContent(ObjMsg& msg);
    static void writeDeletionProperties(ObjMsg& msg, bool retainRecordings);

    // Breakouts, moves and room notices.
    void dispatchNotices(ObjMsg& msg);
    void rcv_OP_BREAKOUT_ROOM_LIST(ObjMsg& msg);
    void rcv_OP_BREAKOUT_USERS(ObjMsg& msg);

    // Chat, questions and pointers.
    void rcv_OP_QUESTION_LIST(ObjMsg& msg);
    void dispatchChat(ObjMsg& msg);

    // Peer-to-peer.
    void rcv_OP_P2P_INVITE_V2(ObjMsg& msg);
    void rcv_OP_P2P_ACCEPT(ObjMsg& msg);
    MeetingInfo* readAddressBlock(uint64_t inviter, uint64_t invitee, ObjMsg& msg);
    void setMeetingInfo(MeetingInfo* info);

    // Requests' receivers.
    void rcv_Message32018(ObjMsg& msg);
    void rcv_OP_GET_CONTACTS_RESP(ObjMsg& msg);

    void writeRecording(
        uint32_t action, const QString& userName, const QString& secondText, bool flag, const QString* description);
    void sendUserIdText(uint16_t opcode, const QString& text);

protected:
    // Identity and session data.
    uint64_t m_roomId = 0;
    uint64_t m_localUserId = 0;
    uint32_t m_clientKind = 0;
    QString m_roomName;
    QString m_proxyName;
    uint64_t m_entryValue = 0;
    QString m_entryText;
    QByteArray m_roomKey;
    uint64_t m_entryValue2 = 1;
    uint64_t m_entryRequestTime = 0;
    uint32_t m_entryTime = 0;
    uint64_t m_callUserIds[2] = { 0, 0 };
    uint16_t m_udpPort = 0;
    Guid m_roomGuid;
    QString m_enterTexts[4];
    Guid m_enterGuid;
    Guid m_sessionGuid;
    uint32_t m_enterValue = 1;
    QString m_language = QStringLiteral("en");
    int m_sessionKind = SessionKindOrdinary;
    bool m_entered = false;
    bool m_initialUserList = false;
    bool m_settingsReceived = false;
    int m_roomNumber = 0;
    int m_spareValue = 0;

    // Participants and rights.
    VList<UserRecord*> m_users;
    // The first of m_users with each id, kept in step with it, so that a room of many thousands of
    // people looks each one up in constant time. An open-addressing table keeps id and pointer side by
    // side in one array: a look-up touches one cache line, where a node-based hash touches two or three.
    absl::flat_hash_map<uint64_t, UserRecord*> m_userById;
    VList<uint64_t> m_pendingUsers;
    int m_meetingRole = MeetingRoleNone;
    uint8_t m_permissionCount = 0;
    uint8_t* m_permissionBytes = nullptr;
    int m_micOverride = UserRecord::kOverrideNone;
    int m_cameraOverride = UserRecord::kOverrideNone;
    AttributeList m_roomOptions;
    uint32_t m_capacity = kDefaultCapacity;
    uint64_t m_contentLimit = kNoContentLimit;
    int m_maxRecordMinutes = kDefaultMaxRecordMinutes;
    uint64_t m_maxFileTransferSize = 0;
    uint64_t m_roomSettingValue = 0;
    QList<ImageInfo> m_themeImages;
    QList<ThemeColour> m_themeColours;

    // Content tree.
    Cache* m_cache = nullptr;
    uint64_t m_contentTotal = 0;
    Guid m_currentItemId;
    Guid m_shownItemId;
    Guid m_pendingItemId;
    bool m_busy = false;
    Guid m_rememberedItemId;
    Guid m_startupContentId;
    VList<Guid> m_pendingItemRequests;
    VList<Guid> m_pendingSubItemRequests;
    // Sub-items changed here while their item's list was on its way: that answer is older than they are.
    struct LocalSubItemChange {
        Guid itemId;
        bool deleted = false;
    };
    QHash<Guid, LocalSubItemChange> m_subItemsChangedWhileAsked;
    void noteLocalSubItemChange(const Guid& itemId, const Guid& subItemId, bool deleted);
    QHash<QByteArray, int64_t> m_pendingDataRequests;
    VList<Guid> m_itemsWithSubItems;
    uint64_t m_treeRequestTimeUs = 0;
    uint64_t m_treeLoadTimeUs = 0;
    bool m_treeLoaded = false;

    // Peer-to-peer and other state.
    bool m_p2pAllowed = true;
    bool m_p2pModeOn = false;
    bool m_p2pInitiator = false;
    bool m_p2pInviteReceived = false;
    bool m_peerConnected = false;
    bool m_p2pInvitationSent = false; // this client chose to invite the peer, so an acceptance may follow
    uint64_t m_peerUserId = 0;
    MeetingInfo* m_meetingInfo = nullptr;
    uint16_t m_streamIdCounter = kFirstStreamIdCounter;
    uint16_t m_eventInfoValue = 0;
    QString m_toolbarConfig;
};

// The key of a data id in the pending data requests.
inline QByteArray guidKey(const Guid& id)
{
    return QByteArray(reinterpret_cast<const char*>(id.bytes), 16);
}

// A setting's truth: a boolean gives its value, anything else is true only as the text "true" (any case).
bool variantToBool(const QVariant& value);
