// The room's text traffic: chat lines and notices, the question panel, and the pointers that follow
// shared text and media.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/chatRecords.h"
#include "store/recordWire.h"

namespace {

constexpr int64_t kQuestionEntryMinBytes = 4;

} // namespace

void RoomApi::onQuestionAdd(QuestionRecord* record, int)
{
    delete record;
}

void RoomApi::dispatchChat(ObjMsg& m)
{
    switch (m.opcode()) {
    case OP_CHAT_LINE: {
        ChatRecord record;
        if (RecordWire::whole(record.read(m), m, "chat line"))
            onChatLine(record);
        break;
    }
    case OP_CHAT_HISTORY_COMPLETE:
        onChatHistoryComplete();
        break;
    case OP_CHAT_DELETE:
        onChatDelete();
        break;
    case OP_CHAT_TYPING:
        onChatTyping(m.readString());
        break;
    case OP_BLOCK_PRIVATE_CHAT: {
        const uint64_t userId = readU64(m);
        const bool block = readU8(m) != 0;
        onBlockPrivateChat(userId, block);
        if (block)
            onPrivateChatBlocked(userId);
        break;
    }
    case OP_QUESTION_ADD: {
        auto* record = new QuestionRecord();
        if (RecordWire::whole(record->read(m), m, "question"))
            onQuestionAdd(record, 1);
        else
            delete record;
        break;
    }
    case OP_QUESTION_DEL:
        onQuestionDel(readGuid(m));
        break;
    case OP_QUESTION_DEL_ALL:
        onQuestionDelAll();
        break;
    case OP_QUESTION_ME_TOO: {
        const Guid id = readGuid(m);
        onQuestionMeToo(id, readU32(m));
        break;
    }
    case OP_QUESTION_LIST:
        rcv_OP_QUESTION_LIST(m);
        break;
    case OP_TAKE_NOTES_EDIT: {
        const uint64_t userId = readU64(m);
        onTakeNotesEdit(userId, m.readString());
        break;
    }
    case OP_LASER_INPUT: {
        const uint16_t streamId = readU16(m);
        const uint64_t target = readU64(m);
        const uint64_t sender = readU64(m);
        const uint32_t x = readU32(m);
        const uint32_t y = readU32(m);
        onLaserInput(streamId, target, sender, x, y, readU32(m));
        break;
    }
    case OP_TEXT_CURSOR_POS: {
        const Guid id = readGuid(m);
        onTextCursorPos(id, readU32(m));
        break;
    }
    case OP_TEXT_SELECTED: {
        const Guid id = readGuid(m);
        const uint32_t start = readU32(m);
        onTextSelected(id, start, readU32(m));
        break;
    }
    default:
        break;
    }
}

void RoomApi::rcv_OP_QUESTION_LIST(ObjMsg& m)
{
    onQuestionDelAll();
    const uint32_t n = boundedCount(m, readU32(m), kQuestionEntryMinBytes, "question entry");
    QList<QuestionRecord*> answers;
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t length = int32_t(readU32(m));
        if (length <= 0)
            continue;
        const uint8_t* view = nullptr;
        if (!m.readView(length, view)) {
            VLOG << "Question entry of " << length << " bytes exceeds the message";
            break;
        }
        ObjMsg entry(view, length);
        entry.rewindPayload();
        // An entry that is not a valid message still passes on a record, of empty and zero fields (the
        // default record would carry the present time and a fresh id, and show as a new blank question).
        auto* record = new QuestionRecord();
        record->m_time = 0;
        record->m_questionId = Guid();
        if (entry.isValid() && !RecordWire::whole(record->read(entry), m, "question entry")) {
            delete record;
            continue;
        }
        if (record->m_parentId.isNotNull())
            answers.append(record);
        else
            onQuestionAdd(record, 0);
    }
    // Questions first, so every answer finds its question.
    for (QuestionRecord* answer : answers)
        onQuestionAdd(answer, 0);
}
