// Participants of the room: the list, roles, permissions and overrides, profiles and the roles offered
// for invitations.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/clientMetrics.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomHealth.h"
#include "store/chatRecords.h"
#include "store/jsonText.h"
#include "store/permissionIds.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cstring>

namespace {

constexpr uint8_t kClientTypeAttributeKey = 1;
constexpr int64_t kUserDataUserMinBytes = 8;
constexpr int64_t kUserDataAttributeMinBytes = 2;

// Attribute kinds of the participant data.
enum UserDataKind : uint8_t {
    KindU32 = 1,
    KindString = 2,
    KindBool = 3,
    KindString2 = 4,
    KindU8 = 5,
    KindI16 = 6,
    KindI64 = 7,
    KindU64 = 8,
};

VVariant readUserDataValue(ObjMsg& m, uint8_t kind)
{
    switch (kind) {
    case KindU32: {
        int32_t v = 0;
        m.readInt32(v);
        return VVariant(v);
    }
    case KindString:
    case KindString2:
        return VVariant(m.readString());
    case KindBool: {
        uint8_t v = 0;
        m.readU8(v);
        return VVariant(v != 0 ? 1 : 0);
    }
    case KindU8: {
        uint8_t v = 0;
        m.readU8(v);
        return VVariant(int(v));
    }
    case KindI16: {
        uint16_t v = 0;
        m.readU16(v);
        return VVariant(int(int16_t(v)));
    }
    case KindI64: {
        int64_t v = 0;
        m.readInt64(v);
        return VVariant(static_cast<long long>(v));
    }
    case KindU64: {
        uint64_t v = 0;
        m.readU64(v);
        return VVariant(static_cast<unsigned long long>(v));
    }
    default:
        return VVariant();
    }
}

QJsonObject parseJsonObject(const QString& text, const QString& failureText)
{
    if (text.isEmpty())
        return QJsonObject();
    QJsonParseError error;
    const QJsonDocument doc = parsedJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        qCCritical(logCategoryGeneral).noquote()
            << failureText + QStringLiteral(".  At offset ") + QString::number(error.offset);
        return QJsonObject();
    }
    return doc.object();
}

} // namespace

void RoomApi::addUser(uint64_t userId, const QString& name, const QString& email, int addedWith,
    const QString& versionText, const QString& platformText, const QString&, int role, uint8_t permissionCount,
    const uint8_t* permissionBytes, int clientType)
{
    auto* user = new UserRecord();
    user->m_userId = userId;
    user->m_displayName = name;
    user->m_email = email;
    user->m_protocolNumber2 = addedWith;
    user->m_version = versionText;
    user->m_addedText = platformText;
    user->m_sessionText = m_enterTexts[0];
    user->m_entryRole = role;
    user->m_meetingRole = role;
    user->m_clientType = clientType;
    user->setPermissionBits(permissionBytes, permissionBytes ? permissionCount : 0);
    m_users.append(user);
    m_userById.try_emplace(userId, user);
}

bool RoomApi::removeUser(uint64_t userId)
{
    const auto found = m_userById.find(userId);
    if (found == m_userById.end())
        return false;
    UserRecord* user = found->second;
    // The list keeps its order (the windows show it so): the removal finds the record by address.
    int at = 0;
    while (m_users.at(at) != user)
        ++at;
    m_users.removeAt(at);
    // A later record with the same id, if any, is now the first.
    UserRecord* next = nullptr;
    for (int i = at; i < m_users.count() && !next; ++i)
        if (m_users.at(i)->m_userId == userId)
            next = m_users.at(i);
    if (next)
        found->second = next;
    else
        m_userById.erase(found);
    user->release();
    return true;
}

UserRecord* RoomApi::setUserClientType(uint64_t userId, int clientType)
{
    UserRecord* user = findUser(userId);
    if (user)
        user->m_clientType = clientType;
    return user;
}

uint64_t RoomApi::otherUserId(uint64_t userId) const
{
    for (int i = 0; i < m_users.count(); ++i) {
        if (m_users.at(i)->m_userId != userId)
            return m_users.at(i)->m_userId;
    }
    return 0;
}

UserRecord* RoomApi::findUser(uint64_t userId) const
{
    const auto found = m_userById.find(userId);
    return found == m_userById.end() ? nullptr : found->second;
}

bool RoomApi::hasParticipants() const
{
    for (int i = 0; i < m_users.count(); ++i) {
        if (m_users.at(i)->m_meetingRole == MeetingRoleParticipant)
            return true;
    }
    return false;
}

UserRecord* RoomApi::findUserByText(const QString& text) const
{
    for (int i = 0; i < m_users.count(); ++i) {
        if (m_users.at(i)->m_email == text)
            return m_users.at(i);
    }
    return nullptr;
}

bool RoomApi::everyoneNamedHolds(const QString& displayName, RoomPermission id) const
{
    bool named = false;
    for (int i = 0; i < m_users.count(); ++i) {
        const UserRecord* user = m_users.at(i);
        if (user->m_displayName != displayName)
            continue;
        if (!user->hasPermission(id))
            return false;
        named = true;
    }
    return named;
}

bool RoomApi::isPendingUser(uint64_t userId) const
{
    return m_pendingUsers.contains(userId);
}

void RoomApi::setOwnPermissionBytes(uint8_t count, const uint8_t* bytes)
{
    if (count != m_permissionCount) {
        delete[] m_permissionBytes;
        m_permissionBytes = count ? new uint8_t[count] : nullptr;
        m_permissionCount = count;
    }
    if (count) {
        if (bytes)
            std::memcpy(m_permissionBytes, bytes, count);
        else
            std::memset(m_permissionBytes, 0, count);
    }
}

void RoomApi::setOwnOverride(RoomPermission permission, int state)
{
    if (permission == RoomPermission::Microphone)
        m_micOverride = state;
    else if (permission == RoomPermission::Camera)
        m_cameraOverride = state;
}

void RoomApi::sendRoomUserHealth(uint8_t quality, uint64_t timeMs, int count, const MetricValue* entries)
{
    auto* msg = new ObjMsg(OP_ROOM_USER_HEALTH);
    msg->writeU8(kHealthFormatVersion);
    msg->writeU8(quality);
    msg->writeU64(timeMs);
    msg->writeU16(count);
    if (entries) {
        for (int i = 0; i < count; ++i) {
            const MetricValue e = metricEntryForWire(entries[i]);
            msg->writeU16(e.id);
            if (metricIsSigned(e.id))
                msg->writeInt32(int32_t(e.value));
            else
                msg->writeU32(e.value);
        }
    }
    sendRequest(msg);
}

void RoomApi::rcv_OP_ROOM_DEL_USER(ObjMsg& m)
{
    const uint64_t userId = readU64(m);
    if (removeUser(userId)) {
        onUserGone(userId);
        onUsersChanged(false, QString(), 0);
    }
    if (m_users.count() != 2)
        turnOffP2Pmode();
}

void RoomApi::rcv_OP_ROOM_USER_DATA(ObjMsg& m)
{
    const int32_t users = int32_t(readU32(m));
    const uint32_t attributes = readU32(m);
    if (users <= 0)
        return;
    // Every user takes its id and at least two bytes per attribute.
    const int64_t perUser = kUserDataUserMinBytes + int64_t(attributes) * kUserDataAttributeMinBytes;
    const uint32_t u = boundedCount(m, uint32_t(users), perUser, "user");
    bool changed = false;
    for (uint32_t i = 0; i < u; ++i) {
        const uint64_t userId = readU64(m);
        for (uint32_t a = 0; a < attributes && m.hasMore(); ++a) {
            const uint8_t key = readU8(m);
            const uint8_t kind = readU8(m);
            const VVariant value = readUserDataValue(m, kind);
            if (key == kClientTypeAttributeKey) {
                setUserClientType(userId, int(uint8_t(value.toInt64())));
                changed = true;
            }
        }
    }
    if (changed)
        onRoomUserData();
}

void RoomApi::rcv_OP_USER_NAME_CHANGED(ObjMsg& m)
{
    const uint64_t userId = readU64(m);
    const QString name = m.readString();
    UserRecord* user = findUser(userId);
    if (!user)
        return;
    user->m_displayName = name;
    onUserNameChanged(userId, name);
}

void RoomApi::rcv_OP_USER_AWAY_IN_ROOM(ObjMsg& m)
{
    const uint64_t userId = readU64(m);
    onUserAwayInRoom(userId, readU8(m) != 0);
}

void RoomApi::rcv_OP_MEETING_ROLE_CHANGED(ObjMsg& m)
{
    const uint64_t userId = readU64(m);
    const int role = readU8(m);
    const uint8_t n = readU8(m);
    QByteArray bytes(n, '\0');
    if (n > 0)
        m.readBytes(bytes.data(), n); // a short message leaves zeros
    UserRecord* user = findUser(userId);
    if (!user)
        return;
    const int oldRole = user->m_meetingRole;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    user->setPermissions(role, n, n ? data : nullptr);
    if (userId == m_localUserId) {
        m_meetingRole = role;
        setOwnPermissionBytes(n, data);
        applyPermissions();
    }
    if (role != oldRole)
        onMeetingRoleChanged(userId, role);
}

void RoomApi::rcv_OP_OVERRIDE_PERMISSION_CHANGED(ObjMsg& m)
{
    const uint64_t userId = readU64(m);
    const int permissionId = readU8(m);
    const int state = readU8(m);
    if (UserRecord* user = findUser(userId)) {
        user->setOverridePermission(RoomPermission(permissionId), state);
        onOverridePermissionChanged(userId, RoomPermission(permissionId), state);
    }
    if (userId == m_localUserId) {
        setOwnOverride(RoomPermission(permissionId), state);
        applyPermissions();
    }
}

void RoomApi::rcv_OP_CHANGE_PARTICIPANT_PERMISSIONS(ObjMsg& m)
{
    readGuid(m);
    readU64(m);
    readU16(m);
    const uint8_t n = readU8(m);
    if (n > 0) {
        QByteArray mask(n, '\0');
        QByteArray values(n, '\0');
        m.readBytes(mask.data(), n);
        m.readBytes(values.data(), n);
        onChangeParticipantPermissions(n, reinterpret_cast<const uint8_t*>(mask.constData()),
            reinterpret_cast<const uint8_t*>(values.constData()));
    } else {
        onChangeParticipantPermissions(0, nullptr, nullptr);
    }
    onParticipantPermissionsChanged();
}

void RoomApi::rcv_OP_GET_USER_PROFILE_RESP(ObjMsg& m)
{
    readU64(m);
    readU16(m);
    readU64(m);
    const uint64_t userId = readU64(m);
    m.readString(); // the name is not taken from here
    const QString email = m.readString();
    const QString phone = m.readString();
    const QString company = m.readString();
    const QString country = m.readString();
    UserRecord* user = findUser(userId);
    if (!user)
        return;
    user->m_email = email;
    user->m_phone = phone;
    user->m_company = company;
    user->m_country = country;
    onGetUserProfileResp(user);
}

void RoomApi::rcv_OP_GET_INVITE_ROLES_AND_OPTIONS_RESP(ObjMsg& m)
{
    m.readString();
    readU64(m);
    readU16(m);
    readU64(m);
    const uint64_t userId = readU64(m);
    const QString email = m.readString();
    const QString telephone = m.readString();
    const QString name = m.readString();
    const auto mode = UserMode(readU8(m));
    QList<InviteRole> roles;
    const uint8_t roleCount = readU8(m);
    for (int r = 0; r < roleCount; ++r) {
        const QString id = m.readString();
        const QString roleName = m.readString();
        const QString label = m.readString();
        const QString inviteText = m.readString();
        const QString infoText = m.readString();
        const QJsonObject info
            = parseJsonObject(infoText, QStringLiteral("Failed to parse room role information for ") + label);
        QList<InviteOption> options;
        const uint8_t optionCount = readU8(m);
        for (int o = 0; o < optionCount; ++o) {
            const uint8_t type = readU8(m);
            const QString optionName = m.readString();
            const QString json = m.readString();
            options.append(InviteOption(type, optionName,
                parseJsonObject(json, QStringLiteral("Failed to parse invitation details for ") + optionName)));
        }
        roles.append(InviteRole(id, roleName, label, inviteText, info, options));
    }
    onInviteRolesAndOptions(userId, email, telephone, name, mode, roles);
}
