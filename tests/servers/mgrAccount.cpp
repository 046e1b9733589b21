/*
 * Both handlers read a request front to back, head first, and answer on the link it came from with
 * a message that opens with the head's user id and a zero tag. They keep nothing between requests.
 */
#include "servers/mgrAccount.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"

namespace {

// The common head of a client request: session GUID, user id, tag. The user id, 0 when unreadable.
uint64_t readHead(ObjMsg& msg)
{
    Guid session;
    uint64_t user = 0;
    uint16_t tag = 0;
    msg.readGuid(session);
    msg.readU64(user);
    msg.readU16(tag);
    return user;
}

ObjMsg* reply(uint16_t opcode, uint64_t user)
{
    auto* out = new ObjMsg(opcode);
    out->writeU64(user);
    out->writeU16(0);
    return out;
}

} // namespace

void installMgrAccount(FakeManagerServer& server, const MgrAccountOptions& options)
{
    // Captured by value: the default argument is a temporary that is gone once the install call
    // returns, so a reference would dangle when a request comes in.
    server.setHandler(OP_GET_ACCOUNT_NAME, [options](ServerLink& link, ObjMsg& msg) {
        ObjMsg* out = reply(OP_GET_ACCOUNT_NAME_RESP, readHead(msg));
        out->writeString(options.accountText);
        out->writeString(options.accountName);
        link.send(out);
        return true;
    });
    server.setHandler(OP_GET_URL_FOR_LONG_ITEM, [options](ServerLink& link, ObjMsg& msg) {
        const uint64_t user = readHead(msg);
        uint16_t kind = 0;
        uint64_t item = 0;
        msg.readU16(kind);
        msg.readU64(item);
        ObjMsg* out = reply(OP_URL_FOR_LONG_ITEM, user);
        out->writeU16(kind);
        out->writeU64(item);
        out->writeString(options.portal.value(kind));
        link.send(out);
        return true;
    });
}
