/*
 * Two alternative sets of handlers for call invitations, each filling a record that the handlers
 * share with the test. installMgrCalls plays the callee itself, by a decline notice or the test's
 * pull function, while installMgrInvitations passes the messages on between signed-on clients.
 * Both read requests with the same two readers and build the drag notices with dragNotice.
 */
#include "servers/mgrCalls.h"
#include "servers/mgrSignOn.h"

#include "base/guid.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"

#include <QPointer>
#include <QTimer>

namespace {

CallInvitation readInvitation(ServerLink& link, ObjMsg& msg)
{
    // Session header, u64 room, u64 invitee, u8 kind, u8 wait, text.
    skipSessionHeader(msg);
    CallInvitation invitation;
    // The message doesn't carry the inviter after its session header; he is the user the link
    // signed on as.
    invitation.inviterId = signedOnUser(link);
    msg.readU64(invitation.roomId);
    msg.readU64(invitation.inviteeId);
    uint8_t byte = 0;
    msg.readU8(byte);
    invitation.kind = byte;
    msg.readU8(byte);
    invitation.wait = byte != 0;
    invitation.text = msg.readString();
    return invitation;
}

// Also used for declines, which have the same layout. There the first id is the sender, so
// inviterId holds the decliner and inviteeId the inviter.
CallWithdrawal readWithdrawal(ObjMsg& msg)
{
    // Guid, u64 the inviter, u16 0, u64 the invitee, u64 the room.
    Guid guid;
    msg.readGuid(guid);
    CallWithdrawal withdrawal;
    msg.readU64(withdrawal.inviterId);
    uint16_t zero = 0;
    msg.readU16(zero);
    msg.readU64(withdrawal.inviteeId);
    msg.readU64(withdrawal.roomId);
    return withdrawal;
}

// The header of the decline and withdrawal notices: Guid, u64 the sender, u16 0, u64 the addressee, u64 the room.
ObjMsg* dragNotice(uint16_t opcode, uint64_t sender, uint64_t addressee, uint64_t roomId)
{
    auto* notice = new ObjMsg(opcode);
    notice->writeGuid(Guid());
    notice->writeU64(sender);
    notice->writeU16(0);
    notice->writeU64(addressee);
    notice->writeU64(roomId);
    return notice;
}

// The signed-on links of the account, each given its own copy of the message.
void sendToUser(FakeManagerServer& server, uint64_t user, const std::function<ObjMsg*()>& make)
{
    // `make` runs once per matching link, so it must return a new message each time. With no open
    // link for the user nothing is sent and nothing is kept for later.
    for (ServerLink* l : server.links())
        if (l->isOpen() && signedOnUser(*l) == user)
            l->send(make());
}

// Empty when the server's data has no account with that id.
QString accountName(FakeManagerServer& server, uint64_t user)
{
    for (const ServerAccount& account : server.data().accounts)
        if (account.userId == user)
            return account.name;
    return QString();
}

} // namespace

std::shared_ptr<MgrCallRecord> installMgrCalls(FakeManagerServer& server)
{
    auto record = std::make_shared<MgrCallRecord>();
    server.setHandler(OP_INVITE_USER_TO_ROOM, [record, &server](ServerLink& link, ObjMsg& msg) {
        const CallInvitation invitation = readInvitation(link, msg);
        record->invitations << invitation;
        // Looked up with constFind, so that an invitee listed with an empty text still counts as
        // declining.
        const auto declined = record->decliners.constFind(invitation.inviteeId);
        if (declined != record->decliners.constEnd()) {
            // The header, then the decliner's text.
            ObjMsg* notice
                = dragNotice(OP_DECLINE_DRAG_INTO_ROOM, invitation.inviteeId, invitation.inviterId, invitation.roomId);
            notice->writeString(*declined);
            link.send(notice);
            return true;
        }
        if (record->pull) {
            // The pull runs from the event loop, after this handler has returned. The weak pointer
            // keeps a waiting timer from prolonging the record's life, and `pull` is tested again
            // because the test may have cleared it in the meantime. With the server as context
            // object, the timer doesn't fire once the server is destroyed.
            std::weak_ptr<MgrCallRecord> weak = record;
            QTimer::singleShot(0, &server, [weak, invitation] {
                if (auto r = weak.lock())
                    if (r->pull)
                        r->pull(invitation.roomId, invitation.inviteeId);
            });
        }
        return true;
    });
    server.setHandler(OP_CANCEL_DRAG_INTO_ROOM, [record](ServerLink&, ObjMsg& msg) {
        record->withdrawals << readWithdrawal(msg);
        return true;
    });
    return record;
}

// Neither `decliners` nor `pull` plays a part here: an invitation is answered only when the
// invitee's client sends something itself. Every message is recorded before it is passed on, so it
// is in the record even when the addressee has no open link.
std::shared_ptr<MgrInvitationRecord> installMgrInvitations(FakeManagerServer& server)
{
    auto record = std::make_shared<MgrInvitationRecord>();
    server.setHandler(OP_INVITE_USER_TO_ROOM, [record, &server](ServerLink& link, ObjMsg& msg) {
        const CallInvitation invitation = readInvitation(link, msg);
        record->invitations << invitation;
        // Looked up once, outside the lambda that runs for each link of the invitee.
        const QString name = accountName(server, invitation.inviterId);
        // u64 the addressee, u16 0, u64 room, u64 inviter, u8 kind, u8 ask, the inviter's name, the text.
        sendToUser(server, invitation.inviteeId, [&] {
            auto* notice = new ObjMsg(OP_RECEIVE_ROOM_INVITE);
            notice->writeU64(invitation.inviteeId);
            notice->writeU16(0);
            notice->writeU64(invitation.roomId);
            notice->writeU64(invitation.inviterId);
            notice->writeU8(uint8_t(invitation.kind));
            notice->writeU8(invitation.wait ? 1 : 0);
            notice->writeString(name);
            notice->writeString(invitation.text);
            return notice;
        });
        return true;
    });
    server.setHandler(OP_DECLINE_DRAG_INTO_ROOM, [record, &server](ServerLink&, ObjMsg& msg) {
        // The client's header names itself and the inviter; its text follows.
        const CallWithdrawal header = readWithdrawal(msg);
        // Here the two ids change their names: when user 7 declines a call from user 5, the header
        // reads inviterId 7 and inviteeId 5, which become declinerId 7 and inviterId 5. The text
        // is still unread in the message at this point.
        CallDecline decline { header.inviterId, header.inviteeId, header.roomId, msg.readString() };
        record->declines << decline;
        sendToUser(server, decline.inviterId, [&] {
            ObjMsg* notice
                = dragNotice(OP_DECLINE_DRAG_INTO_ROOM, decline.declinerId, decline.inviterId, decline.roomId);
            notice->writeString(decline.text);
            return notice;
        });
        return true;
    });
    server.setHandler(OP_CANCEL_DRAG_INTO_ROOM, [record, &server](ServerLink&, ObjMsg& msg) {
        const CallWithdrawal withdrawal = readWithdrawal(msg);
        record->withdrawals << withdrawal;
        // The ids keep their order, since the inviter is the sender of the request as well as of
        // the notice.
        sendToUser(server, withdrawal.inviteeId, [&] {
            return dragNotice(OP_CANCEL_DRAG_INTO_ROOM, withdrawal.inviterId, withdrawal.inviteeId, withdrawal.roomId);
        });
        return true;
    });
    return record;
}
