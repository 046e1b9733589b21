/*
 * Prepares what a survey test needs and reads back what a view sent. grant packs permission ids
 * into the bit block the room takes, and surveyOf builds a survey with fixed ids and numbered
 * answers. After the view has acted, surveyRequests decodes the messages recorded in room.sent,
 * and opcodesOf cuts that list down to its opcodes for comparing a sequence.
 */
#pragma once
// Helpers of the survey tests: a room whose permissions a test sets, and the survey requests it sent,
// read back from the recorded bytes.
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "store/jsonCollabItems.h"
#include "store/permissionIds.h"
#include "support/recordingRoomApi.h"
#include "support/testGuid.h"

#include <QByteArray>
#include <QList>
#include <initializer_list>

namespace surveytest {

inline void grant(RoomApi& room, std::initializer_list<int> ids)
{
    // Bits run from the most significant down: id 99 is byte 12, mask 0x80 >> 3 = 0x10. Ids must
    // lie in 0 to 127 to fit the 16 bytes. Ids not listed are passed as 0 bits, so a second call
    // withdraws earlier permissions.
    QByteArray bytes(16, '\0');
    for (int id : ids)
        bytes[id / 8] = char(uint8_t(bytes[id / 8]) | (0x80 >> (id % 8)));
    room.setOwnPermissionBytes(uint8_t(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.constData()));
}

// One survey request: its opcode, the survey's id and up to two numbers after it.
struct SurveySent {
    uint16_t opcode = 0;
    Guid item;
    // The answer of a vote, the old answer of a changed vote, or the flag of a stop or share
    // request; 0 otherwise.
    uint32_t first = 0;
    // 1 for a vote given and 0 for one withdrawn, or the new answer of a changed vote.
    uint32_t second = 0;
};

inline QList<SurveySent> surveyRequests(const RecordingRoomApi& room)
{
    QList<SurveySent> out;
    for (const SentRoomMessage& s : room.sent) {
        if (s.opcode < OP_SURVEY_START || s.opcode > OP_SURVEY_DATA)
            continue;
        QObjMsg msg(s.bytes);
        msg.rewindPayload();
        // Fields are read in the order they were written; session, user and the 16-bit field are
        // read just to reach the survey's id.
        Guid session;
        msg.readGuid(session);
        uint64_t user = 0;
        msg.readU64(user);
        uint16_t zero = 0;
        msg.readU16(zero);
        SurveySent one;
        one.opcode = s.opcode;
        msg.readGuid(one.item);
        if (s.opcode == OP_SURVEY_VOTE) {
            msg.readU32(one.first);
            uint8_t flag = 0;
            msg.readU8(flag);
            one.second = flag;
        } else if (s.opcode == OP_SURVEY_CHANGE_VOTE) {
            msg.readU32(one.first);
            msg.readU32(one.second);
        } else if (s.opcode == OP_SURVEY_STOP || s.opcode == OP_SURVEY_SHARE) {
            uint8_t flag = 0;
            msg.readU8(flag);
            one.first = flag;
        }
        out << one;
    }
    return out;
}

inline QList<uint16_t> opcodesOf(const QList<SurveySent>& sent)
{
    QList<uint16_t> out;
    for (const SurveySent& s : sent)
        out << s.opcode;
    return out;
}

inline SurveyItem surveyOf(int answers, int selections, bool voteChange, bool showCounts = false)
{
    SurveyItem s;
    s.itemID = testsupport::guidOf(0x21);
    s.dataID = testsupport::guidOf(0x41);
    s.name = QStringLiteral("Lunch");
    s.question = QStringLiteral("Where to eat?");
    s.answerCount = answers;
    for (int i = 0; i < answers; ++i)
        s.answers[i] = QStringLiteral("Place %1").arg(i + 1);
    s.numSelectionsAllowed = selections;
    s.voteChange = voteChange;
    s.showCounts = showCounts;
    return s;
}

} // namespace surveytest
