// The room model's areas at room scale. The content tree: a tree result of 1,000 and of 10,000 items (a
// hundredth of them folders, the rest under them, a tenth of the children listed before their parents)
// placed through the content area, next to a bare QStandardItemModel given the same rows under the same
// folders; time and the heap left in use for both. The people list: 2,000 participants through addUser,
// next to appending the same 2,000 rows of 23 cells.
#include "base/log.h"
#include "base/objMsg.h"
#include "heapBytes.h"
#include "protocol/roomApi.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "ui/foundation/foundationResources.h"
#include "ui/models/roomContent.h"
#include "ui/models/roomModelNotify.h"
#include "ui/models/roomPeople.h"

#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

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
std::vector<DBItem> treeItemsInMessageOrder(int folderCount, int itemCount)
{
    std::vector<DBItem> children;
    std::vector<DBItem> folders;
    const int perFolder = (itemCount - folderCount) / folderCount;
    for (int f = 0; f < folderCount; ++f) {
        folders.emplace_back(
            idOf(f + 1), 1, Guid(), Guid(), uint16_t(f + 1), QStringLiteral("Folder %1").arg(f), 5, 0, 0);
        for (int c = 0; c < perFolder; ++c) {
            const int n = folderCount + 1 + f * perFolder + c;
            children.emplace_back(idOf(n), 1, idOf(f + 1), idOf(n + itemCount), uint16_t(c + 1),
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

// Items of a tree of `count` (a hundredth of them folders), in message order.
std::vector<DBItem> treeItems(int count)
{
    return treeItemsInMessageOrder(count / 100, count);
}

// What a build of the tree cost: the time of the builds and the heap they left in use, per run and per item.
struct TreeBuildCost {
    double seconds = 0;
    int64_t heapBytes = 0;

    void report(benchmark::State& state, int items) const
    {
        const double runs = double(state.iterations());
        state.counters["heap_bytes"] = runs > 0 ? double(heapBytes) / runs : 0;
        state.counters["ns_per_item"] = runs > 0 ? seconds * 1e9 / (runs * items) : 0;
    }
};

// The room's content area places every item of the tree message (children before their parents wait for
// them); each run starts from a new area, whose making and freeing are not measured.
void contentTree(benchmark::State& state, int count)
{
    const std::vector<DBItem> items = treeItems(count);
    BenchRoom room;
    TreeBuildCost cost;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto content = std::make_unique<RoomContent>(room, room);
        const int64_t heapBefore = int64_t(benchheap::inUse());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (const DBItem& item : items)
            content->onAddContentItem(item);
        content->onContentTreeChanged();
        cost.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(content->model()->rowCount());
        state.PauseTiming();
        cost.heapBytes += int64_t(benchheap::inUse()) - heapBefore;
        rows = content->model()->rowCount();
        content.reset();
        state.ResumeTiming();
    }
    cost.report(state, count);
    state.counters["rows"] = double(rows);
}

// The same rows (texts and icons, the items under their folders) appended to a bare QStandardItemModel in
// tree order: what Qt's own model costs for what the tree shows.
void standardTreeReference(benchmark::State& state, int count)
{
    const std::vector<DBItem> items = treeItems(count);
    std::vector<const DBItem*> folders;
    for (const DBItem& item : items)
        if (item.type == ItemTypeFolder)
            folders.push_back(&item);
    const QIcon folderIcon(QStringLiteral(":sharedWidgets/folder.png"));
    const QIcon documentIcon(QStringLiteral(":sharedWidgets/pdf.png"));
    TreeBuildCost cost;
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<QStandardItemModel>(0, 1);
        const int64_t heapBefore = int64_t(benchheap::inUse());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        QHash<Guid, QStandardItem*> byId;
        for (const DBItem* folder : folders) {
            auto* row = new QStandardItem(folderIcon, folder->name);
            model->appendRow(row);
            byId.insert(folder->itemID, row);
        }
        for (const DBItem& item : items)
            if (item.type != ItemTypeFolder)
                byId.value(item.parentID)->appendRow(new QStandardItem(documentIcon, item.name));
        cost.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(model->rowCount());
        state.PauseTiming();
        byId = QHash<Guid, QStandardItem*>();
        cost.heapBytes += int64_t(benchheap::inUse()) - heapBefore;
        model.reset();
        state.ResumeTiming();
    }
    cost.report(state, count);
}

void BM_ContentTree1000(benchmark::State& state)
{
    contentTree(state, 1000);
}

void BM_ContentTree10000(benchmark::State& state)
{
    contentTree(state, 10000);
}

void BM_StandardTree1000Reference(benchmark::State& state)
{
    standardTreeReference(state, 1000);
}

void BM_StandardTree10000Reference(benchmark::State& state)
{
    standardTreeReference(state, 10000);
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

BENCHMARK(BM_ContentTree1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardTree1000Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentTree10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardTree10000Reference)->Unit(benchmark::kMillisecond);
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
