// The loopback room server's surveys: a survey's definition, start, stop and sharing go to the others in
// the room, a clear to everybody (the sender's view resets on the room's copy). The room keeps each
// user's votes per survey and after every vote sends everybody the results: the members present, the
// users holding a vote and ten counts.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/fakeRoomServer.h"
#include "servers/msgReads.h"

namespace {

constexpr int kSurveyCounts = 10;

} // namespace

QList<uint16_t> FakeRoomServer::surveyOpcodes()
{
    return { OP_SURVEY_START, OP_SURVEY_STOP, OP_SURVEY_SHARE, OP_SURVEY_VOTE, OP_SURVEY_CHANGE_VOTE, OP_SURVEY_CLEAR,
        OP_SURVEY_DATA };
}

bool FakeRoomServer::onSurveyMessage(uint64_t roomId, uint64_t userId, ObjMsg& msg)
{
    const uint16_t opcode = msg.opcode();
    if (!surveyOpcodes().contains(opcode))
        return false;
    m_surveyOpcodes.append(opcode);
    const QByteArray bytes = wholeMessage(msg);
    Guid session;
    msg.readGuid(session);
    takeU64(msg);
    uint16_t zero = 0;
    msg.readU16(zero);
    Guid itemId;
    msg.readGuid(itemId);
    switch (opcode) {
    case OP_SURVEY_DATA:
    case OP_SURVEY_START:
    case OP_SURVEY_STOP:
    case OP_SURVEY_SHARE:
        sendToAll(roomId, bytes, userId);
        return true;
    case OP_SURVEY_CLEAR:
        m_surveyVotes[roomId].remove(guidToString(itemId));
        sendToAll(roomId, bytes);
        return true;
    case OP_SURVEY_VOTE: {
        uint32_t answer = 0;
        msg.readU32(answer);
        const bool vote = takeU8(msg) != 0;
        QSet<uint32_t>& mine = m_surveyVotes[roomId][guidToString(itemId)][userId];
        if (vote && answer < uint32_t(kSurveyCounts))
            mine.insert(answer);
        else
            mine.remove(answer);
        sendSurveyResults(roomId, itemId);
        return true;
    }
    case OP_SURVEY_CHANGE_VOTE: {
        uint32_t from = 0;
        uint32_t to = 0;
        msg.readU32(from);
        msg.readU32(to);
        QSet<uint32_t>& mine = m_surveyVotes[roomId][guidToString(itemId)][userId];
        mine.remove(from);
        if (to < uint32_t(kSurveyCounts))
            mine.insert(to);
        sendSurveyResults(roomId, itemId);
        return true;
    }
    default:
        return false;
    }
}

void FakeRoomServer::sendSurveyResults(uint64_t roomId, const Guid& itemId)
{
    uint32_t counts[kSurveyCounts] = {};
    uint32_t voters = 0;
    const QMap<uint64_t, QSet<uint32_t>> votes = m_surveyVotes.value(roomId).value(guidToString(itemId));
    for (const QSet<uint32_t>& chosen : votes) {
        if (!chosen.isEmpty())
            ++voters;
        for (uint32_t answer : chosen)
            ++counts[answer];
    }
    ObjMsg results(OP_SURVEY_RESULTS);
    results.writeGuid(itemId);
    results.writeU32(uint32_t(usersIn(roomId).size()));
    results.writeU32(voters);
    for (uint32_t count : counts)
        results.writeU32(count);
    sendToAll(roomId, wholeMessage(results));
}
