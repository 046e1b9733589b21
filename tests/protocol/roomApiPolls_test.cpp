#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "protocol/roomOpcodes.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "store/tableRecord.h"
#include "support/logCapture.h"
#include "support/recordingRoomApi.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {

Guid guidOf(uint8_t b)
{
    Guid g;
    for (uint8_t& x : g.bytes)
        x = b;
    return g;
}

class PollRoom : public RecordingRoomApi {
public:
    void onYesNoShow(bool show) override { calls.append(QStringLiteral("onYesNoShow %1").arg(show)); }
    void onYesNo(uint64_t sender, uint8_t answer) override
    {
        calls.append(QStringLiteral("onYesNo %1 %2").arg(sender).arg(answer));
    }
    void onSurveyData(const Guid& id, uint8_t flag, const QString& text, uint32_t n, const uint8_t* bytes) override
    {
        calls.append(QStringLiteral("onSurveyData %1 %2 %3 %4").arg(id.bytes[0]).arg(flag).arg(text).arg(n));
        lastBytes = QByteArray(reinterpret_cast<const char*>(bytes), int(n));
    }
    void onSurveyResults(const Guid& id, uint32_t v1, uint32_t v2, const QList<uint32_t>& counts) override
    {
        QStringList parts;
        for (uint32_t c : counts)
            parts.append(QString::number(c));
        calls.append(
            QStringLiteral("onSurveyResults %1 %2 %3 %4").arg(id.bytes[0]).arg(v1).arg(v2).arg(parts.join(',')));
    }
    void onClearTable(const Guid& id) override { calls.append(QStringLiteral("onClearTable %1").arg(id.bytes[0])); }
    void onInsertTableHeader(const Guid& id, int32_t position, TableHeaderRecord* header) override
    {
        calls.append(QStringLiteral("onInsertTableHeader %1 %2 %3").arg(id.bytes[0]).arg(position).arg(header->m_text));
        delete header;
    }
    void onContentOperationResponse(
        uint16_t op, uint16_t result, const Guid& id, const QString& t1, const QString& t2) override
    {
        calls.append(QStringLiteral("onContentOperationResponse %1 %2 %3 %4 %5")
                         .arg(op)
                         .arg(result)
                         .arg(id.bytes[0])
                         .arg(t1, t2));
    }
    void onSetStartupContentId(const Guid& id) override
    {
        calls.append(QStringLiteral("onSetStartupContentId %1").arg(id.bytes[0]));
    }
    void onTaskListSync(const Guid& id) override { calls.append(QStringLiteral("onTaskListSync %1").arg(id.bytes[0])); }
    void onItemReady(const Guid& id, const QList<DBSubItem*>& subs) override
    {
        calls.append(QStringLiteral("onItemReady %1 %2").arg(id.bytes[0]).arg(subs.size()));
    }
    QByteArray lastBytes;
};

PayloadWriter header(uint64_t sender)
{
    PayloadWriter w;
    w.guid(guidOf(0xee)).u64(sender).u16(0);
    return w;
}

TEST(RoomApiPolls, HandlersReadTheirFields)
{
    PollRoom room;
    room.receive(OP_YES_NO_SHOW, header(5).u8(1));
    room.receive(OP_YES_NO, header(42).u8(2));
    room.receive(OP_SURVEY_DATA, header(5).guid(guidOf(3)).str("q").u8(1).u32(3).bytes("abc"));
    EXPECT_EQ(room.lastBytes, QByteArray("abc"));
    // A length beyond the message is cut to what is there.
    room.receive(OP_SURVEY_DATA, header(5).guid(guidOf(3)).str("q").u8(0).u32(1000000).bytes("xy"));
    EXPECT_EQ(room.lastBytes, QByteArray("xy"));
    PayloadWriter results;
    results.guid(guidOf(4)).u32(7).u32(8);
    for (uint32_t i = 1; i <= 10; ++i)
        results.u32(i);
    results.u32(99); // not a count
    room.receive(OP_SURVEY_RESULTS, results);
    room.receive(OP_SURVEY_RESULTS, PayloadWriter().guid(guidOf(4)).u32(1).u32(2).u32(3));
    room.receive(kOpTaskListSync, PayloadWriter().guid(guidOf(9)));
    room.receive(OP_SET_STARTUP_CONTENT_ID, PayloadWriter().guid(guidOf(6)));
    EXPECT_TRUE(room.isStartupContent(guidOf(6)));
    room.receive(OP_CONTENT_SIZE_CHANGED, PayloadWriter().u64(12));
    EXPECT_EQ(room.calls,
        (QStringList { "onYesNoShow 1", "onYesNo 42 2", "onSurveyData 3 1 q 3", "onSurveyData 3 0 q 2",
            "onSurveyResults 4 7 8 1,2,3,4,5,6,7,8,9,10", "onSurveyResults 4 1 2 3,0,0,0,0,0,0,0,0,0",
            "onTaskListSync 9", "onSetStartupContentId 6" }));
    EXPECT_FALSE(room.called(QStringLiteral("onUnhandledMessage")));
}

TEST(RoomApiPolls, TablesAndContentNotices)
{
    PollRoom room;
    room.receive(OP_CLEAR_TABLE, PayloadWriter().guid(guidOf(1)));
    room.receive(OP_CLEAR_TABLE, PayloadWriter().guid(guidOf(2)));
    ObjMsg h(OP_CONTENT);
    TableHeaderRecord rec;
    rec.m_text = QStringLiteral("Name");
    rec.write(h);
    h.finalize();
    const QByteArray headerBytes = QByteArray(reinterpret_cast<const char*>(h.buffer()), h.end()).mid(7);
    room.receive(OP_INSERT_TABLE_HEADER, PayloadWriter().guid(guidOf(3)).u32(2).bytes(headerBytes));
    const auto response = [](uint16_t result) {
        return PayloadWriter().u64(1).u64(2).str("x").u16(0).u16(61).u16(result).guid(guidOf(8)).str("a").str("b");
    };
    room.receive(OP_CONTENT_OPERATION_RESPONSE, response(0));
    room.receive(OP_CONTENT_OPERATION_RESPONSE, response(3));
    EXPECT_EQ(room.calls,
        (QStringList { "onClearTable 1", "onClearTable 2", "onInsertTableHeader 3 2 Name",
            "onContentOperationResponse 61 3 8 a b" }));

    // A thumbnail answer is stored and reported for its item.
    room.clearRecords();
    const QByteArray blob("p");
    DBSubItem thumb(guidOf(20), guidOf(21), 5, 2, blob.constData(), 1);
    ObjMsg t(OP_CONTENT);
    t.writeU16(113);
    thumb.write(t);
    t.finalize();
    room.receive(OP_CONTENT, QByteArray(reinterpret_cast<const char*>(t.buffer()), t.end()).mid(7));
    EXPECT_TRUE(room.called(QStringLiteral("onItemReady 21 1")));
    DBSubItem probe;
    probe.subitemID = guidOf(20);
    EXPECT_TRUE(room.cache()->getSubItem(&probe));
}

TEST(RoomApiPolls, TaskListSyncAndVariantToBool)
{
    PollRoom room;
    room.sendTaskListSync(guidOf(4));
    ASSERT_EQ(room.sent.size(), 1u);
    EXPECT_EQ(room.sent[0].opcode, kOpTaskListSync);
    EXPECT_EQ(room.sent[0].payload(), PayloadWriter().guid(guidOf(4)).data());
    EXPECT_EQ(room.sent[0].flag, 1);

    const struct {
        QVariant value;
        bool expected;
    } cases[] = { { QVariant(true), true }, { QVariant(false), false }, { QVariant("true"), true },
        { QVariant("TRUE"), true }, { QVariant("1"), false }, { QVariant(1), false }, { QVariant(), false } };
    for (const auto& c : cases)
        EXPECT_EQ(variantToBool(c.value), c.expected) << c.value.toString().toStdString();
}

int64_t g_now = 0;
int64_t fakeNow()
{
    return g_now;
}

TEST(RoomApiPolls, SlowDownloadsAreLoggedAtInfoLevel)
{
    RoomApi::setContentClockForTest(fakeNow);
    const QtMessageHandler previous = qInstallMessageHandler(logMessageHandler);
    QLoggingCategory::setFilterRules(QStringLiteral("content.download.debug=true\ncontent.download.info=true"));
    for (const int64_t delay : { 30000, 30001 }) {
        RecordingRoomApi room;
        g_now = 1000;
        EXPECT_EQ(room.getData(guidOf(7), 2, true), nullptr);
        g_now = 1000 + delay;
        testsupport::LogCapture capture;
        ObjMsg m(OP_CONTENT);
        DBData(guidOf(7), 2, "abc", 3).write(m);
        m.finalize();
        room.receive(OP_CONTENT,
            PayloadWriter().u16(103).bytes(QByteArray(reinterpret_cast<const char*>(m.buffer()), m.end()).mid(7)));
        QString line;
        for (const QString& l : capture.lines())
            if (l.contains(QStringLiteral("Received data")))
                line = l;
        EXPECT_TRUE(line.contains(QStringLiteral("Downloaded in %1 (milliseconds).").arg(delay))) << line.toStdString();
        EXPECT_EQ(line.contains(QStringLiteral("[Info")), delay > 30000) << line.toStdString();
        EXPECT_EQ(line.contains(QStringLiteral("[Debug")), delay <= 30000) << line.toStdString();
        EXPECT_TRUE(room.pendingDataRequests().isEmpty());
    }
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    RoomApi::setContentClockForTest(nullptr);
}

} // namespace
