#include "servers/mgrCalls.h"
#include "servers/mgrSignOn.h"

#include "base/guid.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"

#include <QPointer>
#include <QTimer>

std::shared_ptr<MgrCallRecord> installMgrCalls(FakeManagerServer& server)
{
    auto record = std::make_shared<MgrCallRecord>();
    server.setHandler(OP_INVITE_USER_TO_ROOM, [record, &server](ServerLink& link, ObjMsg& msg) {
        // Session header, u64 room, u64 invitee, u8 kind, u8 wait, text.
        skipSessionHeader(msg);
        CallInvitation invitation;
        invitation.inviterId = signedOnUser(link);
        msg.readU64(invitation.roomId);
        msg.readU64(invitation.inviteeId);
        uint8_t byte = 0;
        msg.readU8(byte);
        invitation.kind = byte;
        msg.readU8(byte);
        invitation.wait = byte != 0;
        invitation.text = msg.readString();
        record->invitations << invitation;
        const auto declined = record->decliners.constFind(invitation.inviteeId);
        if (declined != record->decliners.constEnd()) {
            // Guid, u64 the decliner, u16 0, u64 the inviter, u64 the room, the decliner's text.
            auto* notice = new ObjMsg(OP_DECLINE_DRAG_INTO_ROOM);
            notice->writeGuid(Guid());
            notice->writeU64(invitation.inviteeId);
            notice->writeU16(0);
            notice->writeU64(invitation.inviterId);
            notice->writeU64(invitation.roomId);
            notice->writeString(*declined);
            link.send(notice);
            return true;
        }
        if (record->pull) {
            std::weak_ptr<MgrCallRecord> weak = record;
            QTimer::singleShot(0, &server, [weak, invitation] {
                if (auto r = weak.lock())
                    if (r->pull)
                        r->pull(invitation.roomId, invitation.inviteeId);
            });
        }
        return true;
    });
    server.setHandler(OP_CANCEL_DRAG_INTO_ROOM, [record](ServerLink& link, ObjMsg& msg) {
        // Guid, u64 the inviter, u16 0, u64 the invitee, u64 the room.
        Guid guid;
        msg.readGuid(guid);
        CallWithdrawal withdrawal;
        msg.readU64(withdrawal.inviterId);
        uint16_t zero = 0;
        msg.readU16(zero);
        msg.readU64(withdrawal.inviteeId);
        msg.readU64(withdrawal.roomId);
        record->withdrawals << withdrawal;
        return true;
    });
    return record;
}
