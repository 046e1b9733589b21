// Requests of the signed-on session: contacts and presence, account and lists, events, rooms and keys,
// room access, invitations, room entry, client URLs and support answers.
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "protocol/mgrApi.h"
#include "protocol/mgrApiWire.h"
#include "protocol/opcodes.h"

using namespace mgrwire;

namespace {

// Only the low 8 bits of the count travel, and exactly that many values follow.
void writeRoleIds(ObjMsg& msg, const QList<uint32_t>& roleIds)
{
    const int n = roleIds.size() & 0xFF;
    msg.writeU8(uint8_t(n));
    for (int i = 0; i < n; ++i)
        msg.writeU32(roleIds.at(i));
}

void writeFileTime(ObjMsg& msg, const QDateTime& time)
{
    msg.writeU64(uint64_t(dateTimeToFileTime(time)));
}
} // namespace

// ---- Contacts, presence and status ----

void MgrApi::sendGetPresenceInfo(int)
{
    send(newSessionMsg(OP_GET_PRESENCE_INFO));
}

void MgrApi::sendPresenceSearch(const QString& searchText)
{
    ObjMsg* msg = newSessionMsg(OP_PRESENCE_SEARCH);
    msg->writeString(searchText);
    send(msg);
}

void MgrApi::sendPresenceInviteUser(const QString& email, const QString& language)
{
    ObjMsg* msg = newSessionMsg(OP_PRESENCE_INVITE_USER);
    msg->writeString(email);
    msg->writeString(language);
    send(msg);
}

void MgrApi::sendPresenceAddBuddy(uint64_t groupId, uint64_t contactId)
{
    ObjMsg* msg = newSessionMsg(OP_PRESENCE_ADD_BUDDY);
    msg->writeU64(groupId);
    msg->writeU64(contactId);
    send(msg);
}

void MgrApi::sendAcceptBuddy(uint64_t requesterId)
{
    ObjMsg* msg = newSessionMsg(OP_PRESENCE_ADD_BUDDY_RESP);
    msg->writeU64(requesterId);
    msg->writeU8(1);
    send(msg);
}

void MgrApi::sendDeclineBuddy(uint64_t requesterId)
{
    ObjMsg* msg = newSessionMsg(OP_PRESENCE_ADD_BUDDY_RESP);
    msg->writeU64(requesterId);
    msg->writeU8(0);
    send(msg);
}

void MgrApi::sendPresenceUpdateBuddy(uint64_t contactId, uint64_t groupId)
{
    ObjMsg* msg = newSessionMsg(OP_PRESENCE_UPDATE_BUDDY);
    msg->writeU64(contactId);
    msg->writeU64(groupId);
    msg->writeU32(0);
    send(msg);
}

void MgrApi::sendPresenceDelBuddy(uint64_t contactId)
{
    ObjMsg* msg = newSessionMsg(OP_PRESENCE_DEL_BUDDY);
    msg->writeU64(contactId);
    send(msg);
}

void MgrApi::sendPresenceAddGroup(const QString& name)
{
    ObjMsg* msg = newSessionMsg(OP_PRESENCE_ADD_GROUP);
    msg->writeString(name);
    send(msg);
}

void MgrApi::sendPresenceRenameGroup(uint64_t groupId, const QString& name)
{
    ObjMsg* msg = newSessionMsg(OP_PRESENCE_RENAME_GROUP);
    msg->writeU64(groupId);
    msg->writeString(name);
    send(msg);
}

void MgrApi::sendPresenceDelGroup(uint64_t groupId)
{
    ObjMsg* msg = newSessionMsg(OP_PRESENCE_DEL_GROUP);
    msg->writeU64(groupId);
    send(msg);
}

void MgrApi::sendAfkStatus(uint64_t userId, int status, const QString& statusText)
{
    auto* msg = new ObjMsg(OP_AFK_STATUS);
    msg->writeU64(userId);
    msg->writeU8(0);
    msg->writeU8(uint8_t(status));
    msg->writeString(statusText);
    send(msg);
}

void MgrApi::sendStatusMsgAdd(int status, const QString& statusText)
{
    ObjMsg* msg = newSessionMsg(OP_STATUS_MSG_ADD);
    msg->writeU8(uint8_t(status));
    msg->writeString(statusText);
    send(msg);
}

void MgrApi::sendStatusMsgMod(uint64_t messageId, int status, const QString& statusText)
{
    ObjMsg* msg = newSessionMsg(OP_STATUS_MSG_MOD);
    msg->writeU64(messageId);
    msg->writeU8(uint8_t(status));
    msg->writeString(statusText);
    send(msg);
}

void MgrApi::sendStatusMsgDel(uint64_t messageId)
{
    ObjMsg* msg = newSessionMsg(OP_STATUS_MSG_DEL);
    msg->writeU64(messageId);
    send(msg);
}

// ---- Account, notifications and lists ----

void MgrApi::sendGetUserInfo(int changed)
{
    ObjMsg* msg = newSessionMsg(OP_GET_USER_INFO);
    msg->writeU8(changed ? 1 : 0);
    send(msg);
}

void MgrApi::sendGetAccountName()
{
    send(newSessionMsg(OP_GET_ACCOUNT_NAME));
}

void MgrApi::sendGetUserRoomAndKeyList()
{
    ObjMsg* msg = newSessionMsg(OP_GET_USER_ROOM_AND_KEY_LIST);
    msg->writeString(m_language);
    send(msg);
}

void MgrApi::refreshRoomList(int)
{
    sendGetUserRoomAndKeyList();
}

void MgrApi::sendSipGetSettings()
{
    send(newSessionMsg(OP_SIP_GET_SETTINGS_V2));
}

void MgrApi::sendUserNotifyRequest()
{
    send(newSessionMsg(OP_USER_NOTIFY_REQUEST));
}

void MgrApi::sendUserNotifyAcknowledge(uint64_t noticeId)
{
    ObjMsg* msg = newSessionMsg(OP_USER_NOTIFY_ACKNOWLEDGE);
    msg->writeU64(noticeId);
    send(msg);
}

void MgrApi::sendResendActivationEmail(const QString& email)
{
    ObjMsg* msg = newClientMsg(OP_RESEND_ACTIVATION_EMAIL_V2);
    msg->writeString(email);
    send(msg);
}

// ---- Scheduled events ----

void MgrApi::sendCreateEvent(uint64_t roomId, const QString& title, const QString& description, int capacity,
    const QDateTime& start, const QDateTime& end)
{
    ObjMsg* msg = newSessionMsg(OP_CREATE_EVENT);
    msg->writeU64(roomId);
    msg->writeString(title);
    msg->writeString(description);
    msg->writeU16(capacity);
    writeFileTime(*msg, start);
    writeFileTime(*msg, end);
    send(msg);
}

void MgrApi::sendUpdateEvent(uint64_t eventId, uint64_t roomId, const QString& title, const QString& description,
    int capacity, const QDateTime& start, const QDateTime& end)
{
    ObjMsg* msg = newSessionMsg(OP_UPDATE_EVENT);
    msg->writeU64(eventId);
    msg->writeU64(roomId);
    msg->writeString(title);
    msg->writeString(description);
    msg->writeU16(capacity);
    writeFileTime(*msg, start);
    writeFileTime(*msg, end);
    send(msg);
}

void MgrApi::sendDeleteEvent(uint64_t eventId)
{
    ObjMsg* msg = newSessionMsg(OP_DELETE_EVENT);
    msg->writeU64(eventId);
    send(msg);
}

void MgrApi::sendGetEventList(uint64_t roomId)
{
    ObjMsg* msg = newSessionMsg(OP_GET_EVENT_LIST);
    msg->writeU64(roomId);
    send(msg);
}

// ---- Rooms, room groups and group keys ----

void MgrApi::sendNewRoomGroup(const QString& name)
{
    ObjMsg* msg = newSessionMsg(OP_NEW_ROOM_GROUP);
    msg->writeString(name);
    send(msg);
}

void MgrApi::sendRenameRoomGroup(uint64_t groupId, const QString& name)
{
    ObjMsg* msg = newSessionMsg(OP_RENAME_ROOM_GROUP);
    msg->writeU64(groupId);
    msg->writeString(name);
    send(msg);
}

void MgrApi::sendDeleteRoomGroup(uint64_t groupId)
{
    ObjMsg* msg = newSessionMsg(OP_DELETE_ROOM_GROUP);
    msg->writeU64(groupId);
    send(msg);
}

void MgrApi::sendMoveRoomToGroup(uint64_t roomId, uint64_t groupId)
{
    ObjMsg* msg = newSessionMsg(OP_MOVE_ROOM_TO_GROUP);
    msg->writeU64(roomId);
    msg->writeU64(groupId);
    send(msg);
}

void MgrApi::sendNewRoom(uint64_t groupId, const QString& name)
{
    ObjMsg* msg = newSessionMsg(OP_NEW_ROOM);
    msg->writeU64(groupId);
    msg->writeString(name);
    send(msg);
}

void MgrApi::sendRenameRoom(uint64_t roomId, const QString& name)
{
    ObjMsg* msg = newSessionMsg(OP_RENAME_ROOM);
    msg->writeU64(roomId);
    msg->writeString(name);
    send(msg);
}

void MgrApi::sendRoomFavorite(uint64_t roomId, bool favorite)
{
    ObjMsg* msg = newSessionMsg(OP_ROOM_FAVORITE);
    msg->writeU64(roomId);
    msg->writeU8(favorite ? 1 : 0);
    send(msg);
}

void MgrApi::sendDeleteRoom(uint64_t roomId)
{
    ObjMsg* msg = newSessionMsg(OP_DELETE_ROOM_V2);
    msg->writeU64(roomId);
    send(msg);
}

void MgrApi::sendGetRoomGroupKeys(uint64_t groupId, const QString& language)
{
    ObjMsg* msg = newSessionMsg(OP_GET_ROOM_GROUP_KEYS);
    msg->writeU64(groupId);
    msg->writeString(language);
    send(msg);
}

void MgrApi::sendRoomGroupKeysAcquire(uint64_t groupId, int validityHours, const QString& language)
{
    ObjMsg* msg = newSessionMsg(OP_ROOM_GROUP_KEYS_ACQUIRE);
    msg->writeU64(groupId);
    msg->writeU16(validityHours);
    msg->writeString(language);
    send(msg);
}

void MgrApi::sendRoomGroupRemoveAccess(uint64_t groupId, const QString& removeText)
{
    ObjMsg* msg = newSessionMsg(OP_ROOM_GROUP_REMOVE_ACCESS);
    msg->writeU64(groupId);
    msg->writeU8(removeText.isEmpty() ? 1 : 0);
    msg->writeString(removeText);
    send(msg);
}

void MgrApi::sendUseRoomGroupKey(const QString& key)
{
    ObjMsg* msg = newSessionMsg(OP_USE_ROOM_GROUP_KEY);
    msg->writeString(key);
    send(msg);
}

void MgrApi::sendRoomGroupKeysRevoke(uint64_t groupId)
{
    ObjMsg* msg = newSessionMsg(OP_ROOM_GROUP_KEYS_REVOKE);
    msg->writeU64(groupId);
    send(msg);
}

// ---- Room access ----

void MgrApi::sendOfferRoom(uint64_t userId, uint64_t roomId, const QList<uint32_t>& roleIds)
{
    ObjMsg* msg = newSessionMsg(OP_OFFER_ROOM);
    msg->writeU64(userId);
    msg->writeU64(roomId);
    writeRoleIds(*msg, roleIds);
    send(msg);
}

void MgrApi::sendDeleteRoomAccess(uint64_t userId, uint64_t roomId)
{
    ObjMsg* msg = newSessionMsg(OP_DELETE_ROOM_ACCESS);
    msg->writeU64(userId);
    msg->writeU64(roomId);
    send(msg);
}

void MgrApi::sendChangeRoomAccess(uint64_t userId, uint64_t roomId, const QList<uint32_t>& roleIds)
{
    ObjMsg* msg = newSessionMsg(OP_CHANGE_ROOM_ACCESS);
    msg->writeU64(userId);
    msg->writeU64(roomId);
    writeRoleIds(*msg, roleIds);
    send(msg);
}

void MgrApi::sendGetAssignableRoomRoles(uint64_t userId, uint64_t roomId, const QString& language)
{
    ObjMsg* msg = newSessionMsg(OP_GET_ASSIGNABLE_ROOM_ROLES);
    msg->writeU64(userId);
    msg->writeU64(roomId);
    msg->writeString(language);
    send(msg);
}

void MgrApi::sendGetRoomUserAccessList(uint64_t roomId, const QString& language)
{
    ObjMsg* msg = newSessionMsg(OP_GET_ROOM_USER_ACCESS_LIST);
    msg->writeU64(roomId);
    msg->writeString(language);
    send(msg);
}

void MgrApi::sendDeleteAllRoomAccess(uint64_t roomId)
{
    ObjMsg* msg = newSessionMsg(OP_DELETE_ALL_ROOM_ACCESS);
    msg->writeU64(roomId);
    send(msg);
}

void MgrApi::sendRoomAccessAnswer(uint64_t roomId, bool accept)
{
    ObjMsg* msg = newSessionMsg(OP_ROOM_ACCESS_ANSWER);
    msg->writeU64(roomId);
    msg->writeU8(accept ? 1 : 0);
    send(msg);
}

// ---- Room keys ----

void MgrApi::sendGetRoomKeys(uint64_t roomId, uint8_t kind)
{
    ObjMsg* msg = newSessionMsg(OP_GET_ROOM_KEYS_V2);
    msg->writeU64(roomId);
    msg->writeU8(kind);
    msg->writeString(m_language);
    send(msg);
}

void MgrApi::sendCreateRoomKeys(uint64_t roomId, uint8_t kind, uint16_t count)
{
    ObjMsg* msg = newSessionMsg(OP_CREATE_ROOM_KEYS_V2);
    msg->writeU64(roomId);
    msg->writeU8(kind);
    msg->writeString(m_language);
    msg->writeU16(count);
    send(msg);
}

void MgrApi::sendRevokeRoomKeys(uint64_t roomId, uint8_t kind)
{
    ObjMsg* msg = newSessionMsg(OP_REVOKE_ROOM_KEYS);
    msg->writeU64(roomId);
    msg->writeU8(kind);
    send(msg);
}

void MgrApi::sendPrivateRoomRequest(const Guid& session, uint64_t peer, uint64_t room, uint16_t tag)
{
    auto* msg = new ObjMsg(OP_PRIVATE_ROOM_REQUEST);
    msg->writeGuid(session);
    msg->writeU64(m_userId);
    msg->writeU16(tag);
    msg->writeU64(peer);
    msg->writeU64(room);
    send(msg);
}

// ---- Invitations ----

void MgrApi::sendInviteUserToRoom(
    uint64_t roomId, uint64_t inviteeId, int sessionKind, bool wait, const QString& inviteText)
{
    ObjMsg* msg = newSessionMsg(OP_INVITE_USER_TO_ROOM);
    msg->writeU64(roomId);
    msg->writeU64(inviteeId);
    msg->writeU8(uint8_t(sessionKind));
    msg->writeU8(wait ? 1 : 0);
    msg->writeString(inviteText);
    send(msg);
    if (wait)
        onInvitationSent(roomId, inviteeId);
}

void MgrApi::sendEmailInviteToRoom(uint64_t roomId, uint64_t secondId, const QString& t1, const QString& t2,
    const QString& t3, const QString& t4, const QString& t5, const QString& t6)
{
    ObjMsg* msg = newTextSessionMsg(OP_SEND_EMAIL_INVITE_TO_ROOM, 0);
    msg->writeU64(roomId);
    msg->writeU64(secondId);
    for (const QString* t : { &t1, &t2, &t3, &t4, &t5 })
        msg->writeString(*t);
    if (!t6.isEmpty())
        msg->writeString(t6);
    send(msg);
}

void MgrApi::sendGetRoomInviteInfo(
    uint16_t requestNumber, uint64_t roomId, const QString& language, const QString& first, const QString& second)
{
    ObjMsg* msg = newTextSessionMsg(OP_GET_ROOM_INVITE_INFO, requestNumber);
    msg->writeU64(roomId);
    msg->writeString(language);
    msg->writeString(first);
    if (!second.isEmpty())
        msg->writeString(second);
    send(msg);
}

// ---- Room entry through the manager ----

void MgrApi::sendEnterRoomByKey(int32_t windowId, const QString& key, const Guid& ltoken, const Guid& rtoken)
{
    if (!m_sessionGuid.isNotNull()) {
        VLOG << "Error trying to enter a room with a key, but client is not logged on";
        return;
    }
    const uint16_t window = uint16_t(windowId);
    m_keyPerWindow.insert(window, key);
    // The window id is the request's tag, which the admission echoes; the full i32 follows it.
    ObjMsg* msg = newSessionMsg(OP_ENTER_ROOM_BY_KEY_V2, window);
    msg->writeInt32(windowId);
    msg->writeString(key);
    msg->writeGuid(ltoken);
    msg->writeGuid(rtoken);
    send(msg);
}

void MgrApi::sendPulledInEnterRoom(
    int32_t windowId, uint64_t suid, uint64_t roomId, const Guid& ltoken, const Guid& rtoken, const QString& pullText)
{
    ObjMsg* msg = newSessionMsg(OP_ENTER_ROOM_PULLED_IN_V2);
    msg->writeInt32(windowId);
    msg->writeU64(suid);
    msg->writeU64(roomId);
    msg->writeGuid(ltoken);
    msg->writeGuid(rtoken);
    msg->writeString(pullText);
    send(msg);
}

void MgrApi::sendEnterRoom(int32_t windowId, uint64_t roomId, const Guid& ltoken, const Guid& rtoken)
{
    ObjMsg* msg = newSessionMsg(OP_ENTER_ROOM_CLICKED_V2);
    msg->writeInt32(windowId);
    msg->writeU64(roomId);
    msg->writeGuid(ltoken);
    msg->writeGuid(rtoken);
    send(msg);
}

void MgrApi::sendMovedEnterRoom(
    int32_t windowId, uint64_t suid, uint64_t roomId, int role, const Guid& ltoken, const Guid& rtoken)
{
    ObjMsg* msg = newSessionMsg(OP_ENTER_ROOM_MOVED_V2);
    msg->writeInt32(windowId);
    msg->writeU64(suid);
    msg->writeU64(roomId);
    msg->writeU8(uint8_t(role));
    msg->writeGuid(ltoken);
    msg->writeGuid(rtoken);
    send(msg);
}

void MgrApi::sendEnterBreakoutRoom(
    int32_t windowId, uint64_t suid, uint64_t srid, uint64_t trid, int role, const Guid& ltoken, const Guid& rtoken)
{
    // The entry tokens admit to the room: only whether they are there goes to the log.
    VLOG << "MgrApi::sendEnterBreakoutRoom \r\nroomWindowId:" << windowId << " suid:" << suid << " srid:" << srid
         << " trid:" << trid << " role:" << int32_t(role) << " ltoken:" << presence(ltoken)
         << " rtoken:" << presence(rtoken);
    ObjMsg* msg = newSessionMsg(OP_ENTER_ROOM_BREAKOUT_V2);
    msg->writeInt32(windowId);
    msg->writeU64(suid);
    msg->writeU64(srid);
    msg->writeU64(trid);
    msg->writeU8(uint8_t(role));
    msg->writeGuid(ltoken);
    msg->writeGuid(rtoken);
    send(msg);
}

void MgrApi::sendDeclineDragIntoRoom(uint64_t inviter, uint64_t roomId, const QString& declineText)
{
    auto* msg = new ObjMsg(OP_DECLINE_DRAG_INTO_ROOM);
    msg->writeGuid(m_clientGuid);
    msg->writeU64(m_userId);
    msg->writeU16(0);
    msg->writeU64(inviter);
    msg->writeU64(roomId);
    msg->writeString(declineText);
    send(msg);
}

void MgrApi::sendCancelDragIntoRoom(uint64_t invitee, uint64_t roomId)
{
    auto* msg = new ObjMsg(OP_CANCEL_DRAG_INTO_ROOM);
    msg->writeGuid(m_clientGuid);
    msg->writeU64(m_userId);
    msg->writeU16(0);
    msg->writeU64(invitee);
    msg->writeU64(roomId);
    send(msg);
}

// ---- Client URLs and support ----

void MgrApi::sendGetClientUrls()
{
    VLOG << "sending get client urls";
    ObjMsg* msg = newClientMsg(OP_GET_CLIENT_URLS_REQUEST);
    msg->writeString(m_language);
    msg->writeU8(uint8_t(m_clientType));
    msg->writeU8(uint8_t(linuxDistroCode()));
    msg->writeString(QString::fromLatin1(kClientVersion));
    send(msg);
}

void MgrApi::sendGetUrlForGuid(uint16_t kind, const Guid& item)
{
    ObjMsg* msg = newSessionMsg(OP_GET_URL_FOR_GUID);
    msg->writeU16(kind);
    msg->writeGuid(item);
    send(msg);
}

void MgrApi::sendGetUrlForLongItem(uint16_t kind, uint64_t item)
{
    ObjMsg* msg = newSessionMsg(OP_GET_URL_FOR_LONG_ITEM);
    msg->writeU16(kind);
    msg->writeU64(item);
    send(msg);
}

void MgrApi::sendSupportAgentResponse(const QString& responseText, uint64_t agent, uint8_t answer, uint16_t kind,
    const QStringList& keys, const QStringList& values)
{
    if (m_sessionGuidText.isEmpty())
        m_sessionGuidText = m_sessionGuid.toQString();
    auto* msg = new ObjMsg(OP_SUPPORT_AGENT_RESPONSE);
    msg->writeString(responseText);
    msg->writeString(m_sessionGuidText);
    msg->writeU64(m_userId);
    msg->writeU64(agent);
    msg->writeU16(kind);
    msg->writeU8(answer);
    if (keys.size() == values.size()) {
        msg->writeU16(keys.size());
        for (int i = 0; i < keys.size(); ++i) {
            msg->writeString(keys.at(i));
            msg->writeString(values.at(i));
        }
    } else {
        VLOG << "Mismatch in key-value";
        msg->writeU16(0);
    }
    send(msg);
}
