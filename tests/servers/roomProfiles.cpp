// The loopback room server's participant profiles: a profile request is answered with the profile the
// test gave for that user, to the asker only.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/mgrSignOn.h"
#include "servers/msgReads.h"

bool FakeRoomServer::onProfileMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    if (msg.opcode() != OP_GET_USER_PROFILE)
        return false;
    skipSessionHeader(msg);
    takeU64(msg); // room id
    const uint64_t asked = takeU64(msg);
    m_profileRequests.append(asked);
    if (!m_userProfiles.contains(asked))
        return true;
    const UserProfile& p = m_userProfiles[asked];
    auto* out = new ObjMsg(OP_GET_USER_PROFILE_RESP);
    out->writeU64(userId);
    out->writeU16(0);
    out->writeU64(roomId);
    out->writeU64(asked);
    for (const QString& text : { p.name, p.email, p.phone, p.company, p.country })
        out->writeString(text);
    sendTo(roomId, userId, out);
    return true;
}
