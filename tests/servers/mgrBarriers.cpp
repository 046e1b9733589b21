/*
 * Each check sends an application ping behind the earlier traffic and waits until it shows up at
 * the other end, so both rest on a link delivering in order.
 */
#include "servers/mgrBarriers.h"

#include "base/objMsg.h"
#include "protocol/mgrApi.h"
#include "protocol/opcodes.h"
#include "servers/mgrSignOn.h"
#include "support/runUntil.h"

bool sessionHasAllFromManager(FakeManagerServer& server, uint64_t userId, const QList<uint64_t>& handled)
{
    // Kept across calls, so the numbers run 1, 2, 3 and an older entry in `handled` can't satisfy
    // a later barrier.
    static uint64_t lastBarrier = 0;
    const uint64_t barrier = ++lastBarrier;
    for (ServerLink* link : server.links()) {
        if (link->isOpen() && signedOnUser(*link) == userId) {
            auto* ping = new ObjMsg(OP_APP_PING);
            ping->writeU64(barrier);
            link->send(ping);
            return testsupport::runUntil([&] { return handled.contains(barrier); });
        }
    }
    return false;
}

bool managerHasAllFrom(FakeManagerServer& server, MgrApi& session)
{
    // Counted before the send: with 2 pings received, the wait ends once the count passes 2.
    const int before = server.countReceived(OP_APP_PING);
    session.sendAppPing(uint64_t(before + 1));
    return testsupport::runUntil([&] { return server.countReceived(OP_APP_PING) > before; });
}
