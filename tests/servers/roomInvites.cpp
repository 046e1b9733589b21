// Invitations on the loopback room server: the contacts a member may invite (31375 → 31376), the roles
// and ways of invitation for one invitee (31387 → 31388), and invitations the server sends itself (31393).
// Every request is recorded; the answers are the test's, or the room's own until a test gives its.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"
#include "store/chatRecords.h"

#include <QJsonDocument>

namespace {

// The answers' common start: the session text, the addressee, u16 0, the room.
ObjMsg* answer(uint16_t opcode, uint64_t userId, uint64_t roomId)
{
    // The message is allocated here and passes to the caller, who must hand it to a send or
    // release it.
    auto* msg = new ObjMsg(opcode);
    msg->writeString(QString());
    msg->writeU64(userId);
    msg->writeU16(0);
    msg->writeU64(roomId);
    return msg;
}

// The group that stands for the asker's own contact list.
constexpr const char* kOwnContactsDocument = R"({"Name":"","Type":"PalvekTrayContactsPlaceHolder"})";
constexpr uint8_t kPopUpInvitation = 0;

} // namespace

// The invitee's name is the given email unless an account has the invitee's id, in which case the
// account's name replaces it. The one role offered has the pop-up as its only way of invitation.
FakeRoomServer::RoomInvites FakeRoomServer::defaultInvites(uint64_t inviteeId, const QString& email)
{
    RoomInvites invites;
    invites.contactsJson = QLatin1String(kOwnContactsDocument);
    invites.inviteeName = email;
    for (const ServerAccount& a : data().accounts)
        if (a.userId == inviteeId)
            invites.inviteeName = a.name;
    invites.roles = { { QStringLiteral("participant"), QStringLiteral("Participant"), QStringLiteral("participant"),
        QStringLiteral("Please join me in this room."),
        { InviteOption(kPopUpInvitation, QStringLiteral("Invitation pop-up"), {}) } } };
    return invites;
}

QList<uint16_t> FakeRoomServer::inviteOpcodes()
{
    return { OP_GET_CONTACTS, OP_GET_INVITE_ROLES_AND_OPTIONS, OP_INVITE_TO_ROOM };
}

void FakeRoomServer::sendContactsTo(uint64_t roomId, uint64_t userId)
{
    // Checked before the message is made, so that there is nothing to release when the user is not
    // in the room.
    Member* to = member(roomId, userId);
    if (!to)
        return;
    ObjMsg* msg = answer(OP_GET_CONTACTS_RESP, userId, roomId);
    msg->writeString(m_invitesInstalled ? m_invites.contactsJson : QLatin1String(kOwnContactsDocument));
    sendTls(*to, msg);
}

// All three requests start with a text, a u64, a u16 and the room, read here in that order. The
// room from the message is only recorded; answers go by the caller's roomId.
bool FakeRoomServer::onInviteMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    const uint16_t opcode = msg.opcode();
    if (!inviteOpcodes().contains(opcode))
        return false;
    RoomInviteRequest request;
    request.opcode = opcode;
    request.userId = userId;
    msg.readString();
    takeU64(msg);
    uint16_t zero = 0;
    msg.readU16(zero);
    request.roomId = takeU64(msg);
    switch (opcode) {
    case OP_GET_CONTACTS:
        request.texts << msg.readString();
        // Recorded before ignoreContacts is looked at, so a test can hold back the answer and
        // still see the request. It can then send the list itself with sendContactsTo.
        m_inviteRequests << request;
        if (!m_invites.ignoreContacts)
            sendContactsTo(roomId, userId);
        return true;
    case OP_GET_INVITE_ROLES_AND_OPTIONS: {
        request.inviteeId = takeU64(msg);
        // The first two of these four texts are repeated in the answer, and the first also serves
        // as the invitee's name in the room's own answer. All four are recorded.
        for (int i = 0; i < 4; ++i)
            request.texts << msg.readString();
        request.value = takeU8(msg);
        m_inviteRequests << request;
        const RoomInvites invites
            = m_invitesInstalled ? m_invites : defaultInvites(request.inviteeId, request.texts.value(0));
        ObjMsg* out = answer(OP_GET_INVITE_ROLES_AND_OPTIONS_RESP, userId, roomId);
        out->writeU64(request.inviteeId);
        out->writeString(request.texts.value(0));
        out->writeString(request.texts.value(1));
        out->writeString(invites.inviteeName);
        out->writeU8(invites.inviteeMode);
        // The count is one byte, as is the count of options below, so a test can give at most 255
        // of each.
        out->writeU8(uint8_t(invites.roles.size()));
        for (const InviteRoleAnswer& role : invites.roles) {
            out->writeString(role.id);
            out->writeString(role.name);
            out->writeString(role.label);
            out->writeString(role.inviteText);
            out->writeString(QString());
            out->writeU8(uint8_t(role.options.size()));
            for (const InviteOption& option : role.options) {
                out->writeU8(uint8_t(option.type));
                out->writeString(option.name);
                // The option's details travel as JSON text inside a string field, not as separate
                // fields.
                out->writeString(QString::fromUtf8(QJsonDocument(option.details).toJson(QJsonDocument::Compact)));
            }
        }
        // sendTls takes the message over. If the asker is not in the room nobody does, and it has
        // to be released here.
        if (Member* to = member(roomId, userId))
            sendTls(*to, out);
        else
            out->release();
        return true;
    }
    case OP_INVITE_TO_ROOM:
        request.inviteeId = takeU64(msg);
        request.texts << msg.readString();
        request.value = takeU8(msg);
        // One text stands before the value byte and two after it, so the value must be read in
        // between. Nothing is sent to the invitee or back to the inviter.
        request.texts << msg.readString() << msg.readString();
        m_inviteRequests << request;
        return true;
    default:
        return false;
    }
}
