// The room model's areas at room scale. The content tree: a tree result of 10,000 items (100 folders,
// the rest under them, a tenth of the children listed before their parents) placed through the content
// area, next to appending the same 10,000 items flat to a QStandardItemModel. The people list: 2,000
// participants through addUser, next to appending the same 2,000 rows of 23 cells.
#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/roomApi.h"
#include "store/dbItem.h"
#include "ui/foundation/foundationResources.h"
#include "ui/models/roomContent.h"
#include "ui/models/roomModelNotify.h"
#include "ui/models/roomPeople.h"

#include <QGuiApplication>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kFolders = 100;
constexpr int kItems = 10000;
constexpr int kPeople = 2000;

class BenchRoom : public RoomApi, public RoomModelNotify {
public:
    BenchRoom()
        : RoomApi(1, 0, 0, 9)
    {
        const uint8_t contentPanel = 0x40;
        setOwnPermissionBytes(1, &contentPanel);
    }
    void send(ObjMsg* msg, SendFlag, SendStream) override { msg->release(); }
    void sendToServer(ObjMsg* msg) override { msg->release(); }
    void sendToVideoAnalytics(ObjMsg* msg) override { msg->release(); }
    // As the room model does: the protocol's record first, then the row.
    void addUser(uint64_t userId, const QString& name, const QString& email, int platform, const QString& version,
        const QString& language, const QString& timeZone, int role, uint8_t count, const uint8_t* bytes,
        int clientType) override
    {
        RoomApi::addUser(userId, name, email, platform, version, language, timeZone, role, count, bytes, clientType);
        if (people)
            people->addUser(userId, name, email, platform, version, language, timeZone, role, clientType);
    }
    RoomPeople* people = nullptr;
};

Guid idOf(int n)
{
    Guid g;
    g.bytes[0] = 0xB0;
    g.bytes[12] = uint8_t(n >> 24);
    g.bytes[13] = uint8_t(n >> 16);
    g.bytes[14] = uint8_t(n >> 8);
    g.bytes[15] = uint8_t(n);
    return g;
}

// The tree in message order: the first tenth of the children, the folders, the other children.
std::vector<DBItem> treeItems()
{
    std::vector<DBItem> children;
    std::vector<DBItem> folders;
    const int perFolder = (kItems - kFolders) / kFolders;
    for (int f = 0; f < kFolders; ++f) {
        folders.emplace_back(
            idOf(f + 1), 1, Guid(), Guid(), uint16_t(f + 1), QStringLiteral("Folder %1").arg(f), 5, 0, 0);
        for (int c = 0; c < perFolder; ++c) {
            const int n = kFolders + 1 + f * perFolder + c;
            children.emplace_back(idOf(n), 1, idOf(f + 1), idOf(n + kItems), uint16_t(c + 1),
                QStringLiteral("Document %1.pdf").arg(n), 3, 1000, 10);
        }
    }
    std::vector<DBItem> out;
    const size_t early = children.size() / 10;
    out.insert(out.end(), children.begin(), children.begin() + long(early));
    out.insert(out.end(), folders.begin(), folders.end());
    out.insert(out.end(), children.begin() + long(early), children.end());
    return out;
}

void BM_ContentTree10000(benchmark::State& state)
{
    const std::vector<DBItem> items = treeItems();
    BenchRoom room;
    RoomContent content(room, room);
    // Each run starts from an empty tree; emptying it is not measured (nor is it in the reference).
    for (auto _ : state) {
        state.PauseTiming();
        content.onContentTreeReset(true);
        state.ResumeTiming();
        for (const DBItem& item : items)
            content.onAddContentItem(item);
        content.onContentTreeChanged();
        benchmark::DoNotOptimize(content.model()->rowCount());
    }
    state.counters["rows"] = double(content.model()->rowCount());
}

void BM_FlatAppend10000Reference(benchmark::State& state)
{
    const std::vector<DBItem> items = treeItems();
    QStandardItemModel model(0, 1);
    for (auto _ : state) {
        state.PauseTiming();
        model.removeRows(0, model.rowCount());
        state.ResumeTiming();
        for (const DBItem& item : items)
            model.appendRow(new QStandardItem(item.name));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void BM_People2000(benchmark::State& state)
{
    const uint8_t permissions = 0x80;
    for (auto _ : state) {
        state.PauseTiming();
        auto room = std::make_unique<BenchRoom>();
        auto people = std::make_unique<RoomPeople>(*room, *room);
        people->createAudienceModel();
        room->people = people.get();
        state.ResumeTiming();
        for (int i = 0; i < kPeople; ++i)
            room->addUser(uint64_t(100 + i), QStringLiteral("Person %1").arg(10000 + i), QString(), 14,
                QStringLiteral("12.13.0.0749"), QStringLiteral("en"), QString(), i % 10 ? 3 : 1, 1, &permissions, 9);
        benchmark::DoNotOptimize(people->model()->rowCount());
        state.PauseTiming();
        people.reset();
        room.reset();
        state.ResumeTiming();
    }
}

void BM_PeopleRows2000Reference(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<QStandardItemModel>(0, gPeopleColumnCount);
        state.ResumeTiming();
        for (int i = 0; i < kPeople; ++i) {
            QList<QStandardItem*> row;
            for (int c = 0; c < gPeopleColumnCount; ++c)
                row << new QStandardItem(QStringLiteral("Person %1").arg(kPeople - i));
            model->appendRow(row);
        }
        benchmark::DoNotOptimize(model->rowCount());
        state.PauseTiming();
        model.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ContentTree10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatAppend10000Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_People2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeopleRows2000Reference)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    initFoundationResources();
    // The rows' log lines are not what is measured.
    setLogLineSink([](const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
