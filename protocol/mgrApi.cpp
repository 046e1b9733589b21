// The manager protocol's core: construction, default callbacks, the dispatcher, server responses,
// unknown opcodes, the application ping and the shutdown notice.
#include "protocol/mgrApi.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "base/serverTexts.h"
#include "base/vsocket.h"
#include "base/vutil.h"
#include "protocol/mgrApiTypes.h"
#include "protocol/mgrApiWire.h"
#include "protocol/opcodes.h"

#include <unistd.h>

using namespace mgrwire;

namespace {
constexpr int kShutdownOpcode = 1190;
constexpr int kClientSettingOpcode = 23100;
constexpr int kUnknownOpcodeGrowth = 16;
constexpr uint16_t kDeviceAlreadyRegisteredCode = 53;
constexpr uint16_t kLogonOtherPlaceCode = 41;
constexpr uint16_t kLostManagerCode1 = 1001;
constexpr uint16_t kLostManagerCode2 = 1003;

// Opcodes without a row in the name table.
constexpr uint16_t kOpClientExtensionsResp = 17097;
constexpr uint16_t kOpRoomListOld = 31206;
constexpr uint16_t kOpRoomListChanged1 = 31208;
constexpr uint16_t kOpRoomListChanged2 = 31213;

// The entry at a position of one of the owned lists; null outside it.
template<typename T> T* entryAt(const std::vector<std::unique_ptr<T>>& list, int index)
{
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)].get() : nullptr;
}

// Room-list changes (rename and delete group, new room, delete room, access answer).
bool changesRoomList(uint16_t command)
{
    return command == 31209 || command == 31210 || command == 31212 || command == 31216 || command == 31217;
}

bool isLogonRequest(uint16_t command)
{
    return command == OP_LOGON_KEY || command == OP_LOGON_OPAQUE_V2 || command == OP_LOGON_EMAIL_V2
        || command == OP_LOGON_VESSRA || command == OP_LOGON_RUZEZORAVEDA;
}
} // namespace

namespace mgrwire {
int boundedCount(ObjMsg& msg, uint32_t count, int minEntryBytes, const char* what)
{
    const int64_t fit = minEntryBytes > 0 ? msg.remaining() / minEntryBytes : msg.remaining();
    if (int64_t(count) <= fit)
        return int(count);
    VLOG << what << ": count " << count << " is more than the message holds; reading " << int32_t(fit);
    return int(fit);
}

const char* presence(const QString& secret)
{
    return secret.isEmpty() ? "none" : "present";
}

const char* presence(const Guid& secret)
{
    return secret.isNotNull() ? "present" : "none";
}
} // namespace mgrwire

void EventRecord::setProperty(const QString& key, const QString& value)
{
    for (auto& pair : properties) {
        if (pair.first == key) {
            pair.second = value;
            return;
        }
    }
    properties.append(qMakePair(key, value));
}

QString EventRecord::property(const QString& key) const
{
    for (const auto& pair : properties) {
        if (pair.first == key)
            return pair.second;
    }
    return QString();
}

MgrApi::MgrApi(const QString& host, const QString& version, int port)
    : m_clientGuid(Guid::generate())
    , m_uiLanguage(QStringLiteral("en"))
    , m_language(QStringLiteral("en"))
    , m_port(port)
    , m_host(host)
    , m_version(version)
{
    g_serverClientUrls.clear();
}

MgrApi::~MgrApi()
{
    clearRooms();
    clearRoomKeys();
    if (m_avState == 0)
        m_avState = 1;
    saveRegAudioVideoSettings();
}

// ---- Defaults of the link operations and callbacks ----

void MgrApi::send(ObjMsg* msg)
{
    if (msg)
        msg->release();
}

bool MgrApi::filterMessage(ObjMsg*)
{
    return false;
}

void MgrApi::connectToMgr() { }
void MgrApi::disconnectFromMgr() { }

QString MgrApi::localHostName()
{
    return hostNameString();
}

void MgrApi::onHwInfoRequest(QString&, QString&, QString&, QString&, QString&, QString&, QString&) { }
void MgrApi::onPictureChanged(uint64_t, const QByteArray&) { }
void MgrApi::onProfileImage(uint64_t, uint64_t, int, int, const QByteArray&) { }
void MgrApi::onLogonSuccess() { }
void MgrApi::saveUpgradeNotice() { }
void MgrApi::onLostServerConnection() { }
void MgrApi::onManagerConnected() { }
void MgrApi::onAcctLogonInfo(const QString&, uint8_t, const QString&) { }
void MgrApi::onSetupPortalLogon(const QString&, const QString&, const QString&) { }
void MgrApi::onAuthorization(const QString&, uint16_t, const QString&) { }
void MgrApi::onLostManager() { }
void MgrApi::stopThreads(bool) { }
void MgrApi::reservedCallback1() { }
void MgrApi::onCreateAccountInitiated() { }
void MgrApi::onPasswordReset() { }
void MgrApi::onLogonFailed(uint16_t, uint16_t, const QString&, const QString&) { }
void MgrApi::onHandshakeFailed() { }
void MgrApi::onBaseUrl() { }
void MgrApi::onKeyError(uint16_t, uint16_t, const QString&, const QString&) { }
void MgrApi::onCreateAcctRefused(uint16_t, const QString&, const QString&) { }
void MgrApi::onTextTranslationProvider(const QString&, uint64_t, const QDateTime&, uint8_t, uint8_t) { }
void MgrApi::onTranslationError(uint64_t, uint16_t, const QString&) { }
void MgrApi::onUserInfoChanged() { }
void MgrApi::onClientConfigSettings(const QMap<QString, QString>&) { }
void MgrApi::onClientUrls() { }
void MgrApi::needReconnect() { }
void MgrApi::onEnterRoomResponse(const RoomAdmission&) { }
void MgrApi::onRoomSettings() { }
void MgrApi::onReceiveRoomInvite(uint64_t, uint8_t, int, uint64_t, bool, int, const QString&, const QString&) { }
void MgrApi::onLanguageChanged(bool, bool, bool) { }
void MgrApi::onNoRoomsToEnter() { }
void MgrApi::onRoomAccessList(uint64_t) { }
void MgrApi::onRolesReceived(uint64_t, uint64_t, const QList<RoomAccessRole>&) { }
void MgrApi::onEventList(uint64_t) { }
void MgrApi::onEventChanged() { }
void MgrApi::onBuddyListChanged() { }
void MgrApi::onStatusMessagesChanged() { }
void MgrApi::onRefreshLayout(uint64_t) { }
void MgrApi::onPresenceSearchResult(
    uint64_t, const QString&, const QString&, const QString&, const QString&, const QString&, uint64_t)
{
}
void MgrApi::onPresenceSearchDone(const QString&) { }
void MgrApi::onRequestFailed(uint16_t, uint16_t, const QString&, const QString&) { }
void MgrApi::onBuddyStatus(uint64_t, uint8_t, uint8_t, const QString&, bool) { }
void MgrApi::onResponse22006(uint16_t, const QString&, const QString&) { }
void MgrApi::onResponse22007(uint16_t, const QString&, const QString&) { }
void MgrApi::onResponse31008(uint16_t, const QString&, const QString&) { }
void MgrApi::onResetPasswordResponse(uint16_t, const QString&, const QString&) { }
void MgrApi::onProfileImageResponse(uint16_t, const QString&, const QString&) { }
void MgrApi::onResponse22510(uint16_t) { }
void MgrApi::onUploadCab(ObjMsg*) { }
void MgrApi::onLogonElsewhere() { }
void MgrApi::onEnterRoomRefused(int32_t, uint16_t, int, const QString&, const QString&, bool) { }
void MgrApi::onUserInfo() { }
void MgrApi::onDeviceRegKeyCreated(const QString&, const QDateTime&) { }
void MgrApi::onDeviceRegKeyPending(const QString&, const QString&, const QString&) { }
void MgrApi::onPresenceInfo(ObjMsg*) { }
void MgrApi::onStatusMessages(ObjMsg&) { }
void MgrApi::onRoomList()
{
    onNoRoomsToEnter();
}
void MgrApi::onRoomCapacity(uint64_t, uint32_t) { }
void MgrApi::onAssignableRoomRoles(ObjMsg*) { }
void MgrApi::onRoomUserAccessList(ObjMsg*) { }
void MgrApi::onSipSettings(ObjMsg*) { }
void MgrApi::onContactsChangeFailed() { }
void MgrApi::onUserNotify(uint64_t, bool, const QString&, const QString&, const QString&) { }
void MgrApi::onUserNotifyStandardized(uint64_t, bool, int32_t, const QStringList&) { }
void MgrApi::onUpgradeAvailable(int32_t, const QString&, const QString&, uint64_t) { }
void MgrApi::onUpdateAvailable(const QString&, const QString&, bool, const QString&, const QString&) { }
void MgrApi::reservedCallback2() { }
void MgrApi::reservedCallback3() { }
void MgrApi::onVasResponse(ObjMsg*) { }
void MgrApi::reservedCallback4() { }
void MgrApi::reservedCallback5() { }
void MgrApi::onCreateRoomKeyResp(uint64_t, const QString&, uint8_t, int64_t) { }
void MgrApi::onAccountName(const QString&, const QString&) { }
void MgrApi::onAppPing(uint64_t) { }
void MgrApi::forwardToRooms(char* bytes, uint32_t)
{
    delete[] bytes;
}
void MgrApi::onUrlForGuid(uint64_t, uint16_t, const Guid&, const QString&) { }
void MgrApi::onUrlForLongItem(uint64_t, uint16_t, uint64_t, const QString&) { }
void MgrApi::onFeatureDetails(uint16_t, uint64_t, uint16_t, const QString&, const QString&, uint8_t) { }
void MgrApi::onRoomKeys(RoomRecord*, uint8_t) { }
void MgrApi::onRoomGroupKeys(uint64_t, QList<GroupKey>) { }
void MgrApi::onPrivateRoomResponse(uint64_t, uint64_t, uint16_t, uint64_t) { }
void MgrApi::onDeviceAlreadyRegistered() { }
void MgrApi::onDeclineDragIntoRoom(uint64_t, uint64_t, const QString&) { }
void MgrApi::onCancelDragIntoRoom(uint64_t, uint64_t) { }
void MgrApi::onInvitationSent(uint64_t, uint64_t) { }
void MgrApi::onRoomInviteInfo(uint16_t, uint64_t, const QString&, uint32_t, const QString&, const QString&) { }
void MgrApi::onSupportAgentRequest(uint64_t, const QString&, const QString&, uint16_t, const QString&, const QString&)
{
}
void MgrApi::onClientExtensions(const QList<ClientExtension>&) { }

// ---- Accessors and lists ----

void MgrApi::setLanguage(const QString& language)
{
    m_language = language.compare(QLatin1String("english"), Qt::CaseInsensitive) == 0 ? QStringLiteral("en") : language;
}

QString MgrApi::ownAccountText() const
{
    return m_ownAccount.m_accountText1;
}

bool MgrApi::hasNewUpgrade() const
{
    for (const auto& notice : m_upgrades) {
        if (notice->seen == 0)
            return true;
    }
    return false;
}

RoomRecord* MgrApi::roomAt(int index) const
{
    return entryAt(m_rooms, index);
}

RoomRecord* MgrApi::findRoom(uint64_t roomId) const
{
    for (const auto& room : m_rooms) {
        if (room->m_roomId == roomId)
            return room.get();
    }
    return nullptr;
}

RoomGroupRecord* MgrApi::roomGroupAt(int index) const
{
    return entryAt(m_roomGroups, index);
}

RoomGroupRecord* MgrApi::findRoomGroup(uint64_t groupId) const
{
    for (const auto& group : m_roomGroups) {
        if (group->id == groupId)
            return group.get();
    }
    return nullptr;
}

RoomGroupRecord* MgrApi::findNewRoomGroup(const QString& name) const
{
    for (const auto& group : m_roomGroups) {
        if (group->id == 0 && group->name == name)
            return group.get();
    }
    return nullptr;
}

KeyRecord* MgrApi::keyAt(int index) const
{
    return entryAt(m_keys, index);
}

EventRecord* MgrApi::eventAt(int index) const
{
    return entryAt(m_events, index);
}

EventRecord* MgrApi::findEvent(uint64_t eventId) const
{
    for (const auto& event : m_events) {
        if (event->eventId == eventId)
            return event.get();
    }
    return nullptr;
}

UpgradeNotice* MgrApi::upgradeAt(int index) const
{
    return entryAt(m_upgrades, index);
}

void MgrApi::clearRooms()
{
    for (auto& room : m_rooms)
        room->clear();
    m_rooms.clear();
}

void MgrApi::clearRoomGroups()
{
    m_roomGroups.clear();
}

void MgrApi::clearRoomKeys()
{
    m_keys.clear();
}

// ---- Dispatcher ----

void MgrApi::onMessage(ObjMsg* msg)
{
    if (!msg)
        return;
    if (logCategoryGeneral().isDebugEnabled())
        qCDebug(logCategoryGeneral).noquote()
            << "DebugTemp:Client receiving network message: " + opcodeNameString(msg->opcode());
    if (!filterMessage(msg)) {
        ObjMsg& m = *msg;
        switch (msg->opcode()) {
        case OP_KEEPALIVE:
            break;
        case OP_APP_PING:
            rcv_OP_APP_PING(m);
            break;
        case OP_AFK_STATUS:
            rcv_OP_AFK_STATUS(m);
            break;
        case OP_MS_ENTER_ROOM_REFUSED:
            rcv_OP_MS_ENTER_ROOM_REFUSED(m);
            break;
        case OP_LOGON_ELSEWHERE:
            rcv_OP_LOGON_ELSEWHERE(m);
            break;
        case OP_RECEIVE_ROOM_INVITE:
            rcv_OP_RECEIVE_ROOM_INVITE(m);
            break;
        case OP_PRE_AUTH_RESPONSE:
            rcv_OP_PRE_AUTH_RESPONSE(m);
            break;
        case OP_RESPONSE:
            rcv_OP_RESPONSE(m);
            break;
        case OP_HANDSHAKE_RESP:
            rcv_OP_HANDSHAKE_RESP(m);
            break;
        case kOpClientExtensionsResp:
            rcv_OP_GET_CLIENT_EXTENSIONS_RESP(m);
            break;
        case OP_USER_NOTIFY:
            rcv_OP_USER_NOTIFY(m);
            break;
        case OP_USER_NOTIFY_STANDARDIZED:
            rcv_OP_USER_NOTIFY_STANDARDIZED(m);
            break;
        case OP_USER_NOTIFICATION_INFO:
            rcv_OP_USER_NOTIFICATION_INFO(m);
            break;
        case OP_ASSIGNABLE_ROOM_ROLES_RESPONSE:
            onAssignableRoomRoles(msg);
            break;
        case OP_ROOM_USER_ACCESS_LIST_RESPONSE:
            onRoomUserAccessList(msg);
            break;
        case OP_USER_ROOMS_LIST_CHANGED:
        case kOpRoomListChanged1:
        case kOpRoomListChanged2:
            refreshRoomList(1);
            break;
        case OP_USER_INFO_CHANGED:
            rcv_OP_USER_INFO_CHANGED(m);
            break;
        case OP_VAS_XP_STATUS_RESPONSE:
        case OP_VAS_XP_DETAILS_RESPONSE:
        case OP_VAS_XP_MO_DETAILS_RESPONSE:
        case OP_VAS_GET_VAS_HOST:
        case OP_VAS_MS_STATUS_RESPONSE:
        case OP_VAS_ES_STATUS_RESPONSE:
            onVasResponse(msg);
            break;
        case OP_PROFILE_IMAGE_RESPONSE:
            rcv_OP_PROFILE_IMAGE_RESPONSE(m);
            break;
        case OP_GET_PRESENCE_INFO_RESP:
            onPresenceInfo(msg);
            break;
        case OP_PRESENCE_SEARCH_RESP:
            rcv_OP_PRESENCE_SEARCH_RESP(m);
            break;
        case OP_GET_HW_INFO:
            rcv_OP_GET_HW_INFO(m);
            break;
        case OP_SET_HW_INFO_TOKEN:
            rcv_OP_SET_HW_INFO_TOKEN(m);
            break;
        case OP_UPGRADE_AVAILABLE:
            rcv_OP_UPGRADE_AVAILABLE(m);
            break;
        case OP_UPDATE_AVAILABLE:
            rcv_OP_UPDATE_AVAILABLE(m);
            break;
        case OP_CREATE_ROOM_KEY_RESP:
            rcv_OP_CREATE_ROOM_KEY_RESP(m);
            break;
        case OP_LOGON_SUCCESS:
            rcv_OP_LOGON_SUCCESS(m);
            break;
        case OP_GET_USER_INFO_RESP:
            rcv_OP_GET_USER_INFO_RESP(m);
            break;
        case OP_GET_ACCOUNT_NAME_RESP:
            rcv_OP_GET_ACCOUNT_NAME_RESP(m);
            break;
        case OP_CREATE_EVENT_RESP:
            rcv_OP_CREATE_EVENT_RESP(m);
            break;
        case OP_GET_EVENT_LIST_RESP:
            rcv_OP_GET_EVENT_LIST_RESP(m);
            break;
        case OP_UPLOAD_CAB_V2:
            onUploadCab(msg);
            break;
        case OP_GET_ROOM_CAPACITY_RESPONSE:
            rcv_OP_GET_ROOM_CAPACITY_RESPONSE(m);
            break;
        case OP_SIP_UPDATE_BRIDGE_RESP:
            rcv_OP_SIP_UPDATE_BRIDGE_RESP(m);
            break;
        case OP_URL_FOR_GUID_ITEM:
            rcv_OP_URL_FOR_GUID_ITEM(m);
            break;
        case OP_URL_FOR_LONG_ITEM:
            rcv_OP_URL_FOR_LONG_ITEM(m);
            break;
        case OP_FEATURE_DETAILS:
            rcv_OP_FEATURE_DETAILS(m);
            break;
        case OP_GET_ROOM_KEYS_RESPONSE_V2:
            rcv_OP_GET_ROOM_KEYS_RESPONSE_V2(m);
            break;
        case kOpRoomListOld:
            rcv_RoomListOld(m);
            break;
        case OP_ROOM_GROUP_KEYS:
            rcv_OP_ROOM_GROUP_KEYS(m);
            break;
        case OP_PRIVATE_ROOM_RESPONSE:
            rcv_OP_PRIVATE_ROOM_RESPONSE(m);
            break;
        case OP_DEVICE_REGKEY_CREATED:
            rcv_OP_DEVICE_REGKEY_CREATED(m);
            break;
        case OP_DEVICE_REGKEY_PENDING:
            rcv_OP_DEVICE_REGKEY_PENDING(m);
            break;
        case OP_CLIENT_CONFIG_SETTINGS:
            rcv_OP_CLIENT_CONFIG_SETTINGS(m);
            break;
        case OP_GET_CLIENT_URLS_RESPONSE:
            rcv_OP_GET_CLIENT_URLS_RESPONSE(m);
            break;
        case OP_TEXT_TRANSLATION_PROVIDER:
            rcv_TextTranslationProvider(m);
            break;
        case OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE:
            rcv_OP_GET_USER_ROOM_AND_KEY_LIST_RESPONSE(m);
            break;
        case OP_SIP_GET_SETTINGS_RESP_V2:
            onSipSettings(msg);
            break;
        case OP_MS_ENTER_ROOM_RESP_V2:
            rcv_OP_MS_ENTER_ROOM_RESP_V2(m);
            break;
        case OP_DECLINE_DRAG_INTO_ROOM:
            rcv_OP_DECLINE_DRAG_INTO_ROOM(m);
            break;
        case OP_CANCEL_DRAG_INTO_ROOM:
            rcv_OP_CANCEL_DRAG_INTO_ROOM(m);
            break;
        case OP_SUPPORT_AGENT_REQUEST:
            rcv_SupportAgentRequest(m);
            break;
        case OP_TRANSLATION_ERROR:
            rcv_TranslationError(m);
            break;
        case OP_GET_TEXT_TRANS_LANGS_RESP:
            rcv_OP_GET_TEXT_TRANS_LANGS_RESP(m);
            break;
        case OP_GET_ACCT_LOGON_INFO_RESP:
            rcv_OP_GET_ACCT_LOGON_INFO_RESP(m);
            break;
        case OP_SETUP_PORTAL_LOGON_RESP:
            rcv_OP_SETUP_PORTAL_LOGON_RESP(m);
            break;
        case OP_AUTHORIZATION_RESP:
            rcv_OP_AUTHORIZATION_RESP(m);
            break;
        case OP_GET_ROOM_INVITE_INFO_RESP:
            rcv_OP_GET_ROOM_INVITE_INFO_RESP(m);
            break;
        case OP_GET_BUDDY_STATUS:
            rcv_OP_GET_BUDDY_STATUS(m);
            break;
        default:
            onUnhandledMessage(msg->opcode());
            break;
        }
    }
    msg->release();
}

void MgrApi::onUnhandledMessage(uint16_t opcode)
{
    if (m_reportedUnknownOpcodes.contains(opcode))
        return;
    if (m_reportedUnknownOpcodes.size() == m_reportedUnknownOpcodes.capacity())
        m_reportedUnknownOpcodes.reserve(m_reportedUnknownOpcodes.size() + kUnknownOpcodeGrowth);
    m_reportedUnknownOpcodes.append(opcode);
    VLOG << "Client recieved unhandled network message " << int32_t(opcode);
    sendGetMissingFeature(0, opcode);
}

// ---- Server responses ----

void MgrApi::rcv_OP_RESPONSE(ObjMsg& msg)
{
    u64(msg);
    const uint16_t tag = u16(msg);
    const uint16_t command = u16(msg);
    const uint16_t code = u16(msg);
    const QString text1 = text(msg);
    const QString text2 = text(msg);
    onServerResponse(command, code, tag, text1, text2);
}

void MgrApi::rcv_OP_PRE_AUTH_RESPONSE(ObjMsg& msg)
{
    msg.readGuid(m_clientGuid);
    const uint16_t tag = u16(msg);
    const uint16_t command = u16(msg);
    const uint16_t code = u16(msg);
    const QString text1 = text(msg);
    const QString text2 = text(msg);
    onServerResponse(command, code, tag, text1, text2);
}

void MgrApi::onServerResponse(uint16_t command, uint16_t code, uint16_t tag, const QString& text1, const QString& text2)
{
    VLOG << "svr response. commandCode " << opcodeNameString(command) << " responseCode " << int32_t(code);

    bool checkLogonRefusal = true;
    if (command == OP_DEVICE_REGKEY_REQUEST) {
        if (code == kDeviceAlreadyRegisteredCode) {
            onDeviceAlreadyRegistered();
            return;
        }
    } else if (changesRoomList(command)) {
        refreshRoomList(0);
        if (code == 0)
            return;
    } else if (command == OP_CREATE_ACCOUNT_NAME_PWD) {
        checkLogonRefusal = false;
    } else if (command == OP_RESET_PWD_V2) {
        onPasswordReset();
        checkLogonRefusal = false;
    }

    if (checkLogonRefusal && isLogonRequest(command) && code != 0) {
        VLOG << "logon issue";
        disconnectFromMgr();
        if (code == kLostManagerCode1 || code == kLostManagerCode2)
            onLostManager();
        else
            stopThreads(false);
    }

    switch (command) {
    case OP_CREATE_ACCOUNT_NAME_PWD:
        if (code == 0)
            onCreateAccountInitiated();
        else
            onCreateAcctRefused(code, text1, text2);
        return;
    case OP_PAID_FEATURE_QUERY:
        onResponse22006(code, text1, text2);
        return;
    case OP_PAID_FEATURE_RESPONSE:
        onResponse22007(code, text1, text2);
        return;
    case OP_CHANGE_PWD:
        onResponse31008(code, text1, text2);
        return;
    case OP_RESET_PWD_V2:
        onResetPasswordResponse(code, text1, text2);
        return;
    case OP_SET_PROFILE_IMAGE:
    case OP_REMOVE_PROFILE_IMAGE:
        onProfileImageResponse(code, text1, text2);
        return;
    case OP_COMMUNITY_SET_USER_PROFILE:
        onResponse22510(code);
        return;
    case OP_LOGON_EMAIL_V2:
    case OP_LOGON_KEY:
    case OP_LOGON_DEVICE_BY_KEY:
    case OP_LOGON_OPAQUE_V2:
        onLogonFailed(code, tag, text1, text2);
        m_logonRequestTime = 0;
        return;
    default:
        break;
    }
    if (code == kLogonOtherPlaceCode) {
        onLogonFailed(kLogonOtherPlaceCode, tag, text1, text2);
    } else if (command == OP_ENTER_BY_QUICK_KEY && code != 0) {
        onKeyError(code, tag, text1, text2);
    } else if ((command == OP_UPDATE_EVENT || command == OP_DELETE_EVENT) && code == 0) {
        onEventChanged();
    } else if (code != 0) {
        onRequestFailed(command, code, text1, text2);
    }
}

// ---- Ping, shutdown, client setting, missing feature ----

void MgrApi::rcv_OP_APP_PING(ObjMsg& msg)
{
    onAppPing(u64(msg));
}

void MgrApi::sendAppPing(uint64_t value)
{
    auto* msg = new ObjMsg(OP_APP_PING);
    msg->writeU64(value);
    send(msg);
}

void MgrApi::setShutdown()
{
    VLOG << "setShutdown";
    auto* msg = new ObjMsg(kShutdownOpcode);
    msg->writeU8(m_shutdownFlag);
    send(msg);
    disconnectFromMgr();
}

void MgrApi::sendClientSetting(const QString& key, const QString& value)
{
    ObjMsg* msg = newSessionMsg(kClientSettingOpcode);
    msg->writeU16(0);
    msg->writeU16(1);
    msg->writeString(key);
    msg->writeString(value);
    send(msg);
}

void MgrApi::sendGetMissingFeature(uint64_t feature, uint16_t opcode)
{
    ObjMsg* msg = newSessionMsg(OP_GET_MISSING_FEATURE);
    msg->writeString(m_language);
    msg->writeU8(uint8_t(m_clientType));
    msg->writeU8(uint8_t(linuxDistroCode()));
    msg->writeString(QString::fromLatin1(kClientVersion));
    msg->writeU64(feature);
    msg->writeU16(opcode);
    send(msg);
}

// ---- Request headers ----

ObjMsg* MgrApi::newSessionMsg(int opcode, uint16_t tag) const
{
    auto* msg = new ObjMsg(opcode);
    msg->writeGuid(m_sessionGuid);
    msg->writeU64(m_userId);
    msg->writeU16(tag);
    return msg;
}

ObjMsg* MgrApi::newClientMsg(int opcode, uint16_t tag) const
{
    auto* msg = new ObjMsg(opcode);
    msg->writeGuid(m_clientGuid);
    msg->writeU16(tag);
    return msg;
}

ObjMsg* MgrApi::newTextSessionMsg(int opcode, uint16_t tag)
{
    if (m_sessionGuidText.isEmpty())
        m_sessionGuidText = m_sessionGuid.toQString();
    auto* msg = new ObjMsg(opcode);
    msg->writeString(m_sessionGuidText);
    msg->writeU64(m_userId);
    msg->writeU16(tag);
    return msg;
}
