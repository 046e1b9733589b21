#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "support/recordingRoomApi.h"

#include <gtest/gtest.h>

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

} // namespace
