/*
 * Gives each test one QuestionsRoom that stands on both sides of the questions area: it delivers
 * the incoming messages and it receives the notices. A test calls add(), list(), del(), delAll()
 * or meToo(); these build a payload and pass it to receive(), the room protocol calls the matching
 * callback, and the callback hands over to the RoomQuestions member. What that reports back is
 * collected in added and removed, while the rows are read from its model.
 */
#pragma once
// The questions area under test without a room session: a recording room protocol that forwards the
// question callbacks to a questions area of its own, with an options record the test sets, and the
// hand-built question messages 320 to 324.
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "protocol/opcodes.h"
#include "store/chatRecords.h"
#include "support/msgBytes.h"
#include "support/recordingRoomApi.h"
#include "ui/models/roomModelNotify.h"
#include "ui/models/roomQuestions.h"

#include <QDateTime>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStringList>

namespace questiontest {

// This id is handed to the base class as the local user, so records carrying it count as the
// user's own.
constexpr uint64_t kOwnId = 1000;
constexpr uint64_t kAnnId = 2001;
constexpr uint64_t kBobId = 2002;

// A GUID of its own for each number.
inline Guid qid(int n)
{
    Guid g;
    g.bytes[0] = 0x51;
    // The number is split over the last two bytes, so 300 gives 0x01 and 0x2C. Numbers from 0 to
    // 65535 stay distinct; beyond that they repeat.
    g.bytes[14] = uint8_t(n >> 8);
    g.bytes[15] = uint8_t(n);
    return g;
}

// Local 4 March 2026 at the hour and minute.
inline uint32_t at(int hour, int minute)
{
    // Built in local time, so the hour in the expected texts is the same in whatever time zone the
    // tests run.
    return uint32_t(QDateTime(QDate(2026, 3, 4), QTime(hour, minute)).toSecsSinceEpoch());
}

// A question passes 0 as its fifth argument and a default GUID as its parent; answer() passes 1
// and the GUID of its question. The count is the me-too number.
inline QuestionRecord question(
    int n, const QString& text, const QString& name, uint64_t userId, uint32_t time = at(14, 5), uint32_t count = 0)
{
    return QuestionRecord(text, name, userId, count, 0, QString(), qid(n), time, Guid());
}

inline QuestionRecord answer(
    int n, int questionNumber, const QString& text, const QString& name, uint64_t userId, uint32_t time = at(14, 5))
{
    return QuestionRecord(text, name, userId, 0, 1, QString(), qid(n), time, qid(questionNumber));
}

// The message is finalized before its bytes are taken, and just the payload is returned, since
// receive() is given the opcode separately.
inline QByteArray recordPayload(const QuestionRecord& record)
{
    ObjMsg m(OP_QUESTION_ADD);
    record.write(m);
    m.finalize();
    return testsupport::payloadBytes(m);
}

// OP_QUESTION_LIST of the records in this order.
inline QByteArray listPayload(const QList<QuestionRecord>& records)
{
    PayloadWriter w;
    w.u32(uint32_t(records.size()));
    for (const QuestionRecord& r : records) {
        // Inside a list each record travels as a complete message, header included, with its
        // length in front. That is why wireBytes() is used here and payloadBytes() above.
        ObjMsg m(OP_QUESTION_ADD);
        r.write(m);
        m.finalize();
        const QByteArray bytes = testsupport::wireBytes(m);
        w.u32(uint32_t(bytes.size())).bytes(bytes);
    }
    return w;
}

class QuestionsRoom : public RecordingRoomApi, public RoomModelNotify {
public:
    explicit QuestionsRoom(bool dmy = true, bool hours24 = true)
        : RecordingRoomApi(kOwnId)
        , prefs(makePrefs(dmy, hours24))
        , questions(*this, *this, prefs)
    {
        m_roomName = QStringLiteral("Town & Hall");
    }

    void onQuestionAdd(QuestionRecord* record, int live) override { questions.onQuestionAdd(record, live != 0); }
    void onQuestionDel(const Guid& id) override { questions.onQuestionDel(id); }
    void onQuestionDelAll() override { questions.onQuestionDelAll(); }
    void onQuestionMeToo(const Guid& id, uint32_t count) override { questions.onQuestionMeToo(id, count); }

    // Writes a notice as question, answer and origin. A missing item shows as "-", so a new live
    // question reads "1. Why?|-|live".
    void onQuestionAdded(QStandardItem* q, QStandardItem* a, bool notify) override
    {
        added << QStringLiteral("%1|%2|%3")
                     .arg(q ? q->text() : QStringLiteral("-"), a ? a->text() : QStringLiteral("-"),
                         notify ? QStringLiteral("live") : QStringLiteral("list"));
    }
    void onQuestionRemoved() override { ++removed; }

    void add(const QuestionRecord& record) { receive(OP_QUESTION_ADD, recordPayload(record)); }
    void list(const QList<QuestionRecord>& records) { receive(OP_QUESTION_LIST, listPayload(records)); }
    void del(int n) { receive(OP_QUESTION_DEL, PayloadWriter().guid(qid(n))); }
    void delAll() { receive(OP_QUESTION_DEL_ALL, QByteArray()); }
    void meToo(int n, uint32_t count) { receive(OP_QUESTION_ME_TOO, PayloadWriter().guid(qid(n)).u32(count)); }

    QStandardItemModel* model() const { return questions.model(); }
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < model()->rowCount(); ++r)
            out << model()->item(r, c)->text();
        return out;
    }
    // Answers are child rows of the question's first cell, not rows of the model itself.
    QStringList answers(int row) const
    {
        QStringList out;
        const QStandardItem* q = model()->item(row, 0);
        for (int r = 0; r < q->rowCount(); ++r)
            out << q->child(r)->text();
        return out;
    }

    // Declared before the questions area because members are built in this order and the area is
    // given these options on construction. A test may change them later; the area sees the change
    // at the next setQuestionTimeFormat().
    UserPrefs prefs;
    RoomQuestions questions;
    QStringList added;
    int removed = 0;

private:
    // Static, because it runs in the initialiser list before the members exist.
    static UserPrefs makePrefs(bool dmy, bool hours24)
    {
        UserPrefs p;
        p.dateDMYformat = dmy;
        p.times24HrFormat = hours24;
        return p;
    }
};

} // namespace questiontest
