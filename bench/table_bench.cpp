// Opening a big shared table: the table model reads a stored table of 50 columns and 5,000 rows with a
// cell in every position, next to filling a QStandardItemModel with the same 250,000 texts. And the rows
// a participant's paste asks for: one relayed message of 1,000 or of 10,000 new row ids inserted into a
// table of 3 columns under the view's sorted proxy, the cost per row of both sizes side by side.
// And tables of 10,000 and 100,000 cells (20 columns) opened beside the item model filled with the same
// texts, in time and in the memory the allocator holds for them afterwards.
#include "base/objMsg.h"
#include "heapBytes.h"
#include "protocol/opcodes.h"
#include "protocol/roomApi.h"
#include "rowFailure.h"
#include "store/tableRecord.h"
#include "ui/content/tableModel.h"

#include <QApplication>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// Times a load of stored table bytes, an insertion of rows and a fill of Qt's item model by the
// same benchmark library. The input is serialized before the timed loop, so a load starts from
// bytes as they would be stored, and textOf gives both models the same strings. tableLoad and
// itemModelFill pause the clock while they empty the model and read the heap; rowsInserted takes
// its own times instead and reports them by hand. Row and column counts are checked after the
// work, so a load that did nothing cannot pass for a fast one.
constexpr int kColumns = 50;
constexpr int kRows = 5000;

// Stands in for a connected room: a message is released at once whichever way it is sent, so no
// network time enters the figures.
class BenchRoom : public RoomApi {
public:
    BenchRoom()
        : RoomApi(1, 0, 0, 9)
    {
    }
    void send(ObjMsg* msg, SendFlag, SendStream) override { msg->release(); }
    void sendToServer(ObjMsg* msg) override { msg->release(); }
    void sendToVideoAnalytics(ObjMsg* msg) override { msg->release(); }
};

QString textOf(int row, int column)
{
    return QStringLiteral("Cell %1.%2").arg(row).arg(column);
}

// Row and cell ids come from one counter, so none repeats: with 50 columns the first row is 100,
// its cells are 101 to 150 and the next row is 151. Column ids start at 1.
QByteArray storedTable(int columns = kColumns, int rows = kRows)
{
    TableRecord table;
    for (int c = 0; c < columns; ++c)
        table.addHeader(c + 1)->m_text = QString::number(c + 1);
    int32_t id = 100;
    for (int r = 0; r < rows; ++r) {
        TableRowRecord* row = table.addRow(id++);
        for (int c = 0; c < columns; ++c)
            row->m_cells.push_back(
                std::make_unique<TableCellRecord>(QStringLiteral("Cara"), textOf(r, c), id++, c + 1, row->m_rowId));
    }
    ObjMsg msg(OP_STORED_TABLE);
    table.write(msg);
    msg.finalize();
    // The QByteArray copies the bytes, which is needed because msg and its buffer end with this
    // function.
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

void BM_TableModelLoad50x5000(benchmark::State& state)
{
    const QByteArray stored = storedTable();
    BenchRoom room;
    TableModel model(&room, nullptr);
    model.openTable(Guid::generate(), Guid::generate());
    for (auto _ : state) {
        // Each run wraps the same bytes in a new message, and that small cost is timed here, while
        // tableLoad builds the message with the clock paused.
        QObjMsg msg(stored);
        model.load(msg);
        benchmark::DoNotOptimize(model.rowCount());
    }
    if (model.rowCount() != kRows || model.columnCount() != kColumns)
        benchrow::failRow(state, "the table did not load");
}

void BM_StandardItemModelFill50x5000Reference(benchmark::State& state)
{
    QStandardItemModel model;
    for (auto _ : state) {
        // clear() also drops the headers and both dimensions, so they are set again. Inside the
        // timed loop it also deletes the previous run's items, from the second run on.
        model.clear();
        model.setColumnCount(kColumns);
        model.setRowCount(kRows);
        for (int c = 0; c < kColumns; ++c) {
            model.setHorizontalHeaderItem(c, new QStandardItem(QString::number(c + 1)));
            for (int r = 0; r < kRows; ++r)
                model.setItem(r, c, new QStandardItem(textOf(r, c)));
        }
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// One table opened per run into an emptied model; heap_mb is the allocator's growth across the load.
void tableLoad(benchmark::State& state, int columns, int rows)
{
    const QByteArray stored = storedTable(columns, rows);
    BenchRoom room;
    TableModel model(&room, nullptr);
    size_t grown = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.openTable(Guid::generate(), Guid::generate());
        QObjMsg msg(stored);
        // Read after the message exists, so that its own storage is not counted as growth of the
        // model.
        const size_t before = benchheap::inUse();
        state.ResumeTiming();
        model.load(msg);
        state.PauseTiming();
        grown += benchheap::growthSince(before);
        ++runs;
        state.ResumeTiming();
    }
    if (model.rowCount() != rows || model.columnCount() != columns)
        benchrow::failRow(state, "the table did not load");
    // The mean growth per run; the floor of 1 keeps the division valid when no run was made.
    state.counters["heap_mb"] = benchheap::megabytes(size_t(double(grown) / double(std::max<int64_t>(runs, 1))));
}

void itemModelFill(benchmark::State& state, int columns, int rows)
{
    QStandardItemModel model;
    size_t grown = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The old items are deleted with the clock stopped and before the heap is read, so neither
        // the time nor the growth includes them.
        model.clear();
        const size_t before = benchheap::inUse();
        state.ResumeTiming();
        model.setColumnCount(columns);
        model.setRowCount(rows);
        for (int c = 0; c < columns; ++c) {
            model.setHorizontalHeaderItem(c, new QStandardItem(QString::number(c + 1)));
            // The model takes ownership of each item, so nothing is deleted here. The dimensions
            // were set first, which spares setItem from growing the model.
            for (int r = 0; r < rows; ++r)
                model.setItem(r, c, new QStandardItem(textOf(r, c)));
        }
        state.PauseTiming();
        grown += benchheap::growthSince(before);
        ++runs;
        state.ResumeTiming();
    }
    state.counters["heap_mb"] = benchheap::megabytes(size_t(double(grown) / double(std::max<int64_t>(runs, 1))));
}

void BM_TableModelLoad10000Cells(benchmark::State& state)
{
    tableLoad(state, 20, 500);
}
void BM_TableModelLoad100000Cells(benchmark::State& state)
{
    tableLoad(state, 20, 5000);
}
void BM_StandardItemModelFill10000CellsReference(benchmark::State& state)
{
    itemModelFill(state, 20, 500);
}
void BM_StandardItemModelFill100000CellsReference(benchmark::State& state)
{
    itemModelFill(state, 20, 5000);
}

// A table of 3 columns and 40 rows, as opened.
QByteArray smallTable()
{
    TableRecord table;
    for (int c = 0; c < 3; ++c)
        table.addHeader(c + 1)->m_text = QString::number(c + 1);
    // The rows get ids 100 to 139 and no cells.
    for (int r = 0; r < 40; ++r)
        table.addRow(100 + r);
    ObjMsg msg(OP_STORED_TABLE);
    table.write(msg);
    msg.finalize();
    return QByteArray(reinterpret_cast<const char*>(msg.buffer()), msg.end());
}

void rowsInserted(benchmark::State& state, int count)
{
    const QByteArray stored = smallTable();
    BenchRoom room;
    TableModel model(&room, nullptr);
    TableSortProxy proxy;
    // The proxy follows the model through its signals, so its share of the work falls inside the
    // measured call.
    proxy.setSourceModel(&model);
    proxy.sort(0);
    const Guid table = Guid::generate();
    QList<int32_t> ids;
    // New ids start at 1000, clear of the stored 100 to 139.
    for (int i = 0; i < count; ++i)
        ids << 1000 + i;
    double seconds = 0;
    int64_t rows = 0;
    for (auto _ : state) {
        // Every run opens and loads the 40 rows again; otherwise a second run would insert the
        // same ids into a table that already has them.
        model.openTable(table, Guid::generate());
        QObjMsg msg(stored);
        model.load(msg);
        const auto start = std::chrono::steady_clock::now();
        // Before the twentieth row, as an insertion in the middle of the table.
        model.onRowsInserted(table, 120, ids);
        const auto stop = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(stop - start).count();
        rows += count;
        // Only the insertion is handed over as the run's time, which leaves the reload out without
        // pausing the clock.
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        if (model.rowCount() != 40 + count || proxy.rowCount() != 40 + count)
            benchrow::failRow(state, "the rows did not go in");
    }
    // Two milliseconds for 1,000 rows would give 0.002 * 1e9 / 1000 = 2,000 ns per row.
    state.counters["ns_per_row"] = rows ? seconds * 1e9 / double(rows) : 0;
}

void BM_TableRowsInserted1000(benchmark::State& state)
{
    rowsInserted(state, 1000);
}

void BM_TableRowsInserted10000(benchmark::State& state)
{
    // The 9,960 new rows and the 40 stored ones make a table of 10,000.
    rowsInserted(state, 10000 - 40);
}

} // namespace

// UseManualTime makes the library use the values given to SetIterationTime.
BENCHMARK(BM_TableRowsInserted1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRowsInserted10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableModelLoad50x5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardItemModelFill50x5000Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableModelLoad10000Cells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableModelLoad100000Cells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardItemModelFill10000CellsReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardItemModelFill100000CellsReference)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A value set
    // by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
