/*
 * Registers a handler that adds each incoming bridge list to a record held jointly by the handler
 * and the caller. A test can therefore read the lists, or switch answering off through the same
 * object, while the server keeps running.
 */
#include "servers/mgrSipBridges.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/mgrSignOn.h"

std::shared_ptr<MgrSipBridges> installMgrSipBridges(FakeManagerServer& server)
{
    auto record = std::make_shared<MgrSipBridges>();
    server.setHandler(OP_SIP_UPDATE_BRIDGE_LIST, [record](ServerLink& link, ObjMsg& msg) {
        SipBridgeListRecord list;
        list.signedOnUser = signedOnUser(link);
        list.payload.resize(msg.remaining());
        // A message with no body still becomes a record, with an empty payload.
        if (!list.payload.isEmpty())
            msg.readBytes(list.payload.data(), int32_t(list.payload.size()));
        record->lists << list;
        if (!record->answer)
            return true;
        // The session's user and tag, a result code and flag, and an empty text.
        auto* answer = new ObjMsg(OP_SIP_UPDATE_BRIDGE_RESP);
        answer->writeU64(list.signedOnUser);
        answer->writeU16(0);
        answer->writeU16(0);
        answer->writeU16(0);
        answer->writeString(QString());
        link.send(answer);
        return true;
    });
    return record;
}
