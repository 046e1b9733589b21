#include "servers/mgrInviteEmails.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"

namespace {

// The text session header: the session id as text, the user id and the tag.
uint16_t readTextHeader(ObjMsg& msg, uint64_t& userId)
{
    msg.readString();
    msg.readU64(userId);
    uint16_t tag = 0;
    msg.readU16(tag);
    return tag;
}

void sendAnswer(ServerLink& link, const InviteInfoRequestRecord& request, const QString& subject, const QString& body)
{
    auto* answer = new ObjMsg(OP_GET_ROOM_INVITE_INFO_RESP);
    answer->writeString(QString());
    answer->writeU64(request.userId);
    answer->writeU16(request.tag);
    answer->writeU64(request.roomId);
    answer->writeString(request.keyText);
    answer->writeU32(1);
    answer->writeString(subject);
    answer->writeString(body);
    link.send(answer);
}

} // namespace

bool answerInviteInfoRequest(const MgrInviteEmails& record, int index, const QString& subject, const QString& body)
{
    if (index < 0 || index >= record.requests.size() || !record.requests.at(index).link)
        return false;
    sendAnswer(*record.requests.at(index).link, record.requests.at(index), subject, body);
    return true;
}

std::shared_ptr<MgrInviteEmails> installMgrInviteEmails(FakeManagerServer& server)
{
    auto record = std::make_shared<MgrInviteEmails>();
    server.setHandler(OP_GET_ROOM_INVITE_INFO, [record](ServerLink& link, ObjMsg& msg) {
        uint64_t userId = 0;
        InviteInfoRequestRecord request;
        request.tag = readTextHeader(msg, userId);
        msg.readU64(request.roomId);
        request.language = msg.readString();
        request.keyText = msg.readString();
        // The parameters travel only when there are any.
        if (msg.hasMore())
            request.jsonParams = msg.readString();
        request.link = &link;
        request.userId = userId;
        record->requests << request;
        if (record->answer)
            sendAnswer(link, request, record->subject, record->body);
        return true;
    });
    server.setHandler(OP_SEND_EMAIL_INVITE_TO_ROOM, [record](ServerLink&, ObjMsg& msg) {
        uint64_t userId = 0;
        readTextHeader(msg, userId);
        EmailInviteRecord email;
        msg.readU64(email.roomId);
        msg.readU64(email.secondId);
        email.address = msg.readString();
        email.language = msg.readString();
        email.subject = msg.readString();
        email.text = msg.readString();
        email.key = msg.readString();
        if (msg.hasMore())
            email.jsonParams = msg.readString();
        record->emails << email;
        return true;
    });
    return record;
}
