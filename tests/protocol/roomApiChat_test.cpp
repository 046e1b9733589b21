#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/chatRecords.h"
#include "support/recordingRoomApi.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

Guid guidOf(uint8_t b)
{
    Guid g;
    for (uint8_t& x : g.bytes)
        x = b;
    return g;
}

QByteArray questionEntry(const QString& text, const Guid& id, const Guid& parent)
{
    QuestionRecord q;
    q.m_text = text;
    q.m_questionId = id;
    q.m_parentId = parent;
    ObjMsg m(OP_QUESTION_ADD);
    q.write(m);
    m.finalize();
    const QByteArray bytes(reinterpret_cast<const char*>(m.buffer()), m.end());
    return PayloadWriter().u32(uint32_t(bytes.size())).bytes(bytes);
}

QByteArray questionBody(const QString& text)
{
    const QByteArray entry = questionEntry(text, guidOf(1), Guid());
    return entry.mid(4 + 7);
}

TEST(RoomApiChat, MessagesReachTheirCallbacks)
{
    ChatRecord line(QStringLiteral("Ann"), QStringLiteral("hello"), QString(), 5, QString(), 7, ChatLinePlain);
    ObjMsg lineMsg(OP_CHAT_LINE);
    line.write(lineMsg);
    lineMsg.finalize();
    const QByteArray lineBody = QByteArray(reinterpret_cast<const char*>(lineMsg.buffer()), lineMsg.end()).mid(7);

    RecordingRoomApi room;
    room.receive(OP_CHAT_LINE, lineBody);
    room.receive(OP_CHAT_HISTORY_COMPLETE, QByteArray());
    room.receive(OP_CHAT_DELETE, QByteArray());
    room.receive(OP_CHAT_TYPING, PayloadWriter().str("Bo"));
    room.receive(OP_BLOCK_PRIVATE_CHAT, PayloadWriter().u64(9).u8(0));
    room.receive(OP_BLOCK_PRIVATE_CHAT, PayloadWriter().u64(9).u8(2));
    room.receive(OP_QUESTION_ADD, questionBody(QStringLiteral("Why?")));
    room.receive(OP_QUESTION_ME_TOO, PayloadWriter().guid(guidOf(1)).u32(4));
    room.receive(OP_QUESTION_DEL_ALL, QByteArray());
    room.receive(OP_TAKE_NOTES_EDIT, PayloadWriter().u64(3).str("x"));
    room.receive(OP_LASER_INPUT, PayloadWriter().u16(11).u64(1).u64(2).u32(30).u32(40).u32(1));
    room.receive(OP_TEXT_CURSOR_POS, PayloadWriter().guid(guidOf(2)).u32(17));
    room.receive(OP_TEXT_SELECTED, PayloadWriter().guid(guidOf(2)).u32(3).u32(9));
    EXPECT_EQ(room.calls,
        QStringList({ "onChatLine hello", "onChatHistoryComplete", "onChatDelete", "onChatTyping Bo",
            "onBlockPrivateChat 9 0", "onBlockPrivateChat 9 1", "onPrivateChatBlocked 9", "onQuestionAdd Why? 1",
            "onQuestionMeToo 4", "onQuestionDelAll", "onTakeNotesEdit 3 x", "onLaserInput 11 1 2 30 40 1",
            "onTextCursorPos 17", "onTextSelected 3 9" }));
}

TEST(RoomApiChat, QuestionListPutsQuestionsFirst)
{
    RecordingRoomApi room;
    room.receive(OP_QUESTION_LIST, PayloadWriter().u32(0));
    EXPECT_EQ(room.calls, QStringList({ "onQuestionDelAll" }));

    room.clearRecords();
    room.receive(OP_QUESTION_LIST,
        PayloadWriter()
            .u32(4)
            .bytes(questionEntry(QStringLiteral("Answer"), guidOf(2), guidOf(1)))
            .u32(0)
            .bytes(questionEntry(QStringLiteral("Question"), guidOf(1), Guid()))
            .bytes(questionEntry(QStringLiteral("Other"), guidOf(3), Guid())));
    EXPECT_EQ(room.calls,
        QStringList(
            { "onQuestionDelAll", "onQuestionAdd Question 0", "onQuestionAdd Other 0", "onQuestionAdd Answer 0" }));

    // A huge count or an entry longer than the message ends the list inside the message.
    room.clearRecords();
    room.receive(OP_QUESTION_LIST, PayloadWriter().u32(0xFFFFFFFF).u32(1000).bytes("abc"));
    EXPECT_EQ(room.calls, QStringList({ "onQuestionDelAll" }));
}

// A damaged entry is passed on as a record of empty and zero fields: no time, no id, no text. A whole
// entry whose record is cut passes nothing on.
TEST(RoomApiChat, DamagedQuestionEntryIsAZeroedRecord)
{
    class KeepingRoomApi : public RecordingRoomApi {
    public:
        void onQuestionAdd(QuestionRecord* question, int live) override
        {
            kept.emplace_back(question);
            RecordingRoomApi::onQuestionAdd(new QuestionRecord(*question), live);
        }
        std::vector<std::unique_ptr<QuestionRecord>> kept;
    };
    QByteArray damaged = questionEntry(QStringLiteral("Lost"), guidOf(4), Guid());
    damaged[4] = char(damaged[4] ^ 0x55); // the inner message's check character
    ObjMsg empty(OP_QUESTION_ADD); // a valid message with no record in it
    empty.finalize();
    const QByteArray cut = QByteArray(reinterpret_cast<const char*>(empty.buffer()), empty.end());
    KeepingRoomApi room;
    room.receive(OP_QUESTION_LIST, PayloadWriter().u32(2).bytes(damaged).u32(uint32_t(cut.size())).bytes(cut));
    ASSERT_EQ(room.kept.size(), 1u);
    for (const auto& q : room.kept) {
        EXPECT_TRUE(q->m_text.isEmpty());
        EXPECT_TRUE(q->m_submitter.isEmpty());
        EXPECT_EQ(q->m_submitterId, 0u);
        EXPECT_EQ(q->m_time, 0u);
        EXPECT_EQ(q->m_count, 0u);
        EXPECT_EQ(q->m_flag, 0);
        EXPECT_FALSE(q->m_questionId.isNotNull());
        EXPECT_FALSE(q->m_parentId.isNotNull());
    }
}

} // namespace
