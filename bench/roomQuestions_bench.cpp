// The room's questions at room-entry scale: a question list of 2,500 questions and 2,500 answers, one
// per question, through the questions area, next to appending the same 2,500 six-cell rows and 2,500
// child rows to a QStandardItemModel. The whole OP_QUESTION_LIST message through the room protocol is
// measured too, for information.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "store/chatRecords.h"
#include "ui/foundation/foundationResources.h"
#include "ui/models/roomModelNotify.h"
#include "ui/models/roomQuestions.h"

#include "base/userPrefs.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kQuestions = 2500;

class BenchRoom : public RoomApi, public RoomModelNotify {
public:
    BenchRoom()
        : RoomApi(1, 0, 0, 9)
        , questions(*this, *this, prefs)
    {
    }
    void send(ObjMsg* msg, SendFlag, SendStream) override { msg->release(); }
    void sendToServer(ObjMsg* msg) override { msg->release(); }
    void sendToVideoAnalytics(ObjMsg* msg) override { msg->release(); }
    void onQuestionAdd(QuestionRecord* record, int live) override { questions.onQuestionAdd(record, live != 0); }
    void onQuestionDelAll() override { questions.onQuestionDelAll(); }
    void deliver(const QByteArray& wire)
    {
        auto* msg = new ObjMsg(reinterpret_cast<const uint8_t*>(wire.constData()), wire.size());
        onMessage(msg);
    }
    UserPrefs prefs;
    RoomQuestions questions;
};

Guid idOf(int n)
{
    Guid g;
    g.bytes[0] = 0xA5;
    g.bytes[12] = uint8_t(n >> 24);
    g.bytes[13] = uint8_t(n >> 16);
    g.bytes[14] = uint8_t(n >> 8);
    g.bytes[15] = uint8_t(n);
    return g;
}

std::vector<QuestionRecord> records()
{
    std::vector<QuestionRecord> out;
    const uint32_t time = uint32_t(QDateTime(QDate(2026, 3, 4), QTime(14, 5)).toSecsSinceEpoch());
    for (int i = 0; i < kQuestions; ++i)
        out.emplace_back(QStringLiteral("Question number %1 about the agenda?").arg(i),
            QStringLiteral("Person %1").arg(i % 50), uint64_t(100 + i % 50), 0, 0, QString(), idOf(i + 1),
            time + uint32_t(i * 37), Guid());
    for (int i = 0; i < kQuestions; ++i)
        out.emplace_back(QStringLiteral("An answer to number %1").arg(i), QStringLiteral("Host"), uint64_t(7), 0, 1,
            QString(), idOf(kQuestions + i + 1), time + uint32_t(i * 41), idOf(i + 1));
    return out;
}

// The whole OP_QUESTION_LIST message as the link hands it over.
QByteArray listMessage(const std::vector<QuestionRecord>& list)
{
    ObjMsg out(OP_QUESTION_LIST);
    out.writeU32(uint32_t(list.size()));
    for (const QuestionRecord& r : list) {
        ObjMsg entry(OP_QUESTION_ADD);
        r.write(entry);
        entry.finalize();
        out.writeU32(uint32_t(entry.end()));
        out.writeBytes(entry.buffer(), entry.end());
    }
    out.finalize();
    return QByteArray(reinterpret_cast<const char*>(out.buffer()), out.end());
}

// The records of a list as the room protocol hands them over: questions first, each a new record.
void BM_QuestionList2500(benchmark::State& state)
{
    const std::vector<QuestionRecord> list = records();
    BenchRoom room;
    // The emptying of the previous run is not measured (nor is it in the reference).
    for (auto _ : state) {
        state.PauseTiming();
        room.questions.onQuestionDelAll();
        state.ResumeTiming();
        room.questions.onQuestionDelAll();
        for (const QuestionRecord& r : list)
            room.questions.onQuestionAdd(new QuestionRecord(r), false);
        benchmark::DoNotOptimize(room.questions.model()->rowCount());
    }
    state.counters["rows"] = double(room.questions.model()->rowCount());
}

// The same list as a whole OP_QUESTION_LIST message through the room protocol's parser (which makes
// a fresh record, with a fresh id, for every entry).
void BM_QuestionListMessage2500(benchmark::State& state)
{
    const QByteArray wire = listMessage(records());
    BenchRoom room;
    for (auto _ : state) {
        state.PauseTiming();
        room.questions.onQuestionDelAll();
        state.ResumeTiming();
        room.deliver(wire);
        benchmark::DoNotOptimize(room.questions.model()->rowCount());
    }
    state.counters["rows"] = double(room.questions.model()->rowCount());
}

void BM_QuestionRowsAppendReference(benchmark::State& state)
{
    const std::vector<QuestionRecord> list = records();
    QStandardItemModel model(0, kQuestionColumns);
    for (auto _ : state) {
        state.PauseTiming();
        model.removeRows(0, model.rowCount());
        state.ResumeTiming();
        for (int i = 0; i < kQuestions; ++i) {
            QList<QStandardItem*> row;
            for (int c = 0; c < kQuestionColumns; ++c)
                row << new QStandardItem(list[size_t(i)].m_text);
            model.appendRow(row);
        }
        for (int i = 0; i < kQuestions; ++i)
            model.item(i, 0)->appendRow(new QStandardItem(list[size_t(kQuestions + i)].m_text));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

} // namespace

BENCHMARK(BM_QuestionList2500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestionListMessage2500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuestionRowsAppendReference)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    initFoundationResources();
    setLogLineSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
