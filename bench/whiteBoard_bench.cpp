// A whiteboard text refreshed on a screen of scale 1.25, where the item looks for the point size that keeps
// the text's height at scale 1: for the sizes another participant may send (100,000, a billion, not a
// number, -1) the slowest of the four refreshes, beside the refresh of a text of the default 18 points.
//
// A board of pencil strokes as a participant opens it: every stroke's sub-item and the stacking order
// applied, the stacking order's reload run, and the board painted in its window; beside a bare
// QGraphicsScene of the same strokes as QGraphicsPathItem in the same view, in time (the load, and the load
// with the first painting) and in the memory the allocator holds afterwards. And one stroke received from
// another participant on such a board (its sub-item and the repaint) beside adding the same path item to
// the bare scene, and the reload of the stacking order that follows it. Each at 1,000 and 10,000 strokes,
// so that the growth is a row too.
#include "base/objMsg.h"
#include "heapBytes.h"
#include "protocol/roomApi.h"
#include "rowFailure.h"
#include "store/annotation.h"
#include "store/dbItem.h"
#include "threadCpu.h"
#include "ui/sharing/whiteBoard.h"
#include "ui/sharing/whiteBoardHost.h"
#include "ui/sharing/whiteBoardItem.h"

#include <QApplication>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainterPath>
#include <QPen>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr double kScale = 1.25;

class BenchBoardRoom : public RoomApi, public WhiteBoardHost {
public:
    BenchBoardRoom()
        : RoomApi(1, 0, 0, 9)
    {
    }
    void send(ObjMsg* msg, SendFlag, SendStream) override { msg->release(); }
    void sendToServer(ObjMsg* msg) override { msg->release(); }
    void sendToVideoAnalytics(ObjMsg* msg) override { msg->release(); }
    RoomApi* boardRoom() override { return this; }
    QStandardItem* boardContentRow(const Guid&) override { return nullptr; }
    QStandardItem* boardUserRow(uint64_t) override { return nullptr; }
    bool boardIsBookmarked(const Guid&) override { return false; }
    void boardUpdateItemIcon(QStandardItem*, const Guid&) override { }
    void boardSetStartPageIcon(QStandardItem*) override { }
};

// The slowest refresh of a text at each of the sizes.
void refreshAt(benchmark::State& state, const std::initializer_list<double>& sizes)
{
    BenchBoardRoom room;
    WhiteBoard board(&room);
    board.applyScaleFactor(kScale);
    WhiteBoardItem item(&board);
    Annotation& a = item.annotation();
    a.kind = Annotation::KindText;
    a.text = QStringLiteral("A received text");
    a.points = { QPoint(100, 100), QPoint(300, 160) };
    for (auto _ : state) {
        double slowest = 0;
        for (double size : sizes) {
            a.fontSize = size;
            const auto start = std::chrono::steady_clock::now();
            item.refresh();
            const auto stop = std::chrono::steady_clock::now();
            slowest = std::max(slowest, std::chrono::duration<double>(stop - start).count());
            const int shown = item.font().pointSize();
            if (shown < 1 || shown > int(Annotation::kLargestFontSize))
                benchrow::failRow(state, "the text shows at a size outside the tool bar's range");
        }
        state.SetIterationTime(slowest);
    }
}

void BM_WhiteBoardTextRefreshReceivedSizes(benchmark::State& state)
{
    refreshAt(state, { 1e5, 1e9, std::numeric_limits<double>::quiet_NaN(), -1.0 });
}

void BM_WhiteBoardTextRefreshAt18Reference(benchmark::State& state)
{
    refreshAt(state, { 18.0 });
}

// ---- Boards of strokes ----

constexpr int kPointsPerStroke = 32;
constexpr int kViewWidth = 1024;
constexpr int kViewHeight = 768;
constexpr int kPaintTries = 50;

Guid numbered(uint8_t kind, int n)
{
    Guid g;
    g.bytes[0] = kind;
    g.bytes[12] = uint8_t(n >> 24);
    g.bytes[13] = uint8_t(n >> 16);
    g.bytes[14] = uint8_t(n >> 8);
    g.bytes[15] = uint8_t(n);
    return g;
}

const Guid kBoardId = numbered(0xB0, 1);
const Guid kRecordId = numbered(0xB1, 1);

// A stroke as a hand draws it: a walk of small steps from a place on the board, in a colour of its own.
struct Stroke {
    Guid id;
    QColor colour;
    QVector<QPoint> points; // per-mille
    QByteArray body;
};

Stroke makeStroke(int n)
{
    uint32_t r = 2654435761u * uint32_t(n + 1);
    auto next = [&r] {
        r = r * 1664525u + 1013904223u;
        return int(r >> 8);
    };
    Stroke s;
    s.id = numbered(0x5A, n);
    s.colour = QColor(next() % 200, next() % 200, next() % 200);
    QPoint p(50 + next() % 900, 50 + next() % 900);
    for (int i = 0; i < kPointsPerStroke; ++i) {
        s.points.append(p);
        p += QPoint(next() % 31 - 15, next() % 31 - 15);
    }
    Annotation a;
    a.id = s.id;
    a.kind = Annotation::KindPencil;
    a.red = uint8_t(s.colour.red());
    a.green = uint8_t(s.colour.green());
    a.blue = uint8_t(s.colour.blue());
    a.points = s.points;
    s.body = RoomApi::annotationBlob(a);
    return s;
}

std::vector<Stroke> makeStrokes(int count, int first = 0)
{
    std::vector<Stroke> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        out.push_back(makeStroke(first + i));
    return out;
}

QByteArray recordOf(const std::vector<Stroke>& strokes, const Stroke* extra = nullptr)
{
    QList<Guid> ids;
    for (const Stroke& s : strokes)
        ids.append(s.id);
    if (extra)
        ids.append(extra->id);
    return RoomApi::boardRecordBlob(ids);
}

// Counts the paintings of a view's viewport, and waits for the next one.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QGraphicsView* view)
        : m_view(view)
    {
        view->viewport()->installEventFilter(this);
    }
    // Runs the event loop until the viewport has painted once more; false when it never did.
    bool waitForPaint()
    {
        const int before = m_paints;
        for (int i = 0; i < kPaintTries && m_paints == before; ++i)
            QApplication::processEvents();
        return m_paints != before;
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view->viewport() && event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    QGraphicsView* m_view;
    int m_paints = 0;
};

void showView(QGraphicsView& view, PaintWatch& watch)
{
    view.resize(kViewWidth, kViewHeight);
    view.show();
    watch.waitForPaint();
}

QPointF boardPoint(const QPoint& perMille)
{
    return QPointF(
        perMille.x() / 1000.0 * WhiteBoard::kDefaultWidth, perMille.y() / 1000.0 * WhiteBoard::kDefaultHeight);
}

QPainterPath pathOf(const Stroke& s)
{
    QPainterPath path(boardPoint(s.points.first()));
    for (int i = 1; i < s.points.size(); ++i)
        path.lineTo(boardPoint(s.points.at(i)));
    return path;
}

QPen penOf(const Stroke& s)
{
    QPen pen(s.colour, 2);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// The bare scene as the board's own view is set up: the board's scene size, antialiasing, the board
// fitted into the window.
struct BareView {
    BareView()
        : watch(&view)
    {
        scene.setSceneRect(0, 0, 2560, 1440);
        view.setFrameShape(QFrame::NoFrame);
        view.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        view.setScene(&scene);
        view.setSceneRect(0, 0, WhiteBoard::kDefaultWidth, WhiteBoard::kDefaultHeight);
        view.setCacheMode(QGraphicsView::CacheBackground);
        showView(view, watch);
        view.fitInView(QRectF(0, 0, WhiteBoard::kDefaultWidth, WhiteBoard::kDefaultHeight), Qt::KeepAspectRatio);
        watch.waitForPaint();
    }
    QGraphicsScene scene;
    QGraphicsView view;
    PaintWatch watch;
};

struct BoardView {
    BoardView()
        : board(&room)
        , watch(&board)
    {
        showView(board, watch);
    }
    // As the room window opens an item: an empty board showing it, then its sub-items.
    void open()
    {
        board.reset();
        board.setBackgroundPixmap(QPixmap(), true);
        board.setItemId(kBoardId);
        watch.waitForPaint();
    }
    void load(const std::vector<Stroke>& strokes, const QByteArray& record)
    {
        for (const Stroke& s : strokes)
            board.loadSubItem(DBSubItem(s.id, kBoardId, 1, 7, s.body.constData(), s.body.size()), true);
        board.loadSubItem(DBSubItem(kRecordId, kBoardId, 1, 16, record.constData(), record.size()), false);
        // What the reload timer would run half a second later.
        board.onReloadZorder();
    }
    BenchBoardRoom room;
    WhiteBoard board;
    PaintWatch watch;
};

// Per run: the load alone (real_time is the load and the first painting), the allocator's growth after
// the load and after the painting, and the load's cost per stroke.
struct LoadFigures {
    double loadSeconds = 0;
    size_t loadedHeap = 0;
    size_t shownHeap = 0;
    int64_t runs = 0;

    void report(benchmark::State& state, int strokes) const
    {
        const double n = double(std::max<int64_t>(runs, 1));
        state.counters["load_ms"] = loadSeconds * 1e3 / n;
        state.counters["loaded_heap_mb"] = benchheap::megabytes(size_t(double(loadedHeap) / n));
        state.counters["shown_heap_mb"] = benchheap::megabytes(size_t(double(shownHeap) / n));
        state.counters["ns_per_stroke"] = loadSeconds * 1e9 / n / strokes;
    }
};

// The GUI thread's own CPU time: it does the loading and the painting, and on a shared machine the wall
// clock also counts the time the scheduler gave other processes.
struct Clock {
    static double now() { return benchrow::threadCpuSeconds(); }
};

double secondsBetween(double a, double b)
{
    return b - a;
}

// One load per run into an emptied scene: empty() empties it and waits for its painting, load() fills it,
// loadedAll() says every stroke is there.
template<typename Empty, typename Load, typename LoadedAll>
void timeLoads(benchmark::State& state, int count, PaintWatch& watch, Empty empty, Load load, LoadedAll loadedAll)
{
    LoadFigures figures;
    for (auto _ : state) {
        empty();
        const size_t before = benchheap::inUse();
        const auto start = Clock::now();
        load();
        const auto loaded = Clock::now();
        figures.loadedHeap += benchheap::growthSince(before);
        const bool painted = watch.waitForPaint();
        const auto shown = Clock::now();
        figures.shownHeap += benchheap::growthSince(before);
        figures.loadSeconds += secondsBetween(start, loaded);
        ++figures.runs;
        state.SetIterationTime(secondsBetween(start, shown));
        if (!painted || !loadedAll())
            benchrow::failRow(state, "the strokes were not loaded and painted");
    }
    figures.report(state, count);
}

void boardLoad(benchmark::State& state, int count)
{
    const std::vector<Stroke> strokes = makeStrokes(count);
    const QByteArray record = recordOf(strokes);
    BoardView view;
    timeLoads(
        state, count, view.watch, [&] { view.open(); }, [&] { view.load(strokes, record); },
        [&] { return view.board.annotationItems().size() == count; });
    view.board.reset();
}

void bareLoad(benchmark::State& state, int count)
{
    const std::vector<Stroke> strokes = makeStrokes(count);
    BareView view;
    timeLoads(
        state, count, view.watch,
        [&] {
            view.scene.clear();
            view.watch.waitForPaint();
        },
        [&] {
            for (const Stroke& s : strokes)
                view.scene.addPath(pathOf(s), penOf(s));
        },
        [&] { return view.scene.items().size() == count; });
    view.scene.clear();
}

void BM_WhiteBoardLoad1000(benchmark::State& state)
{
    boardLoad(state, 1000);
}
void BM_WhiteBoardLoad10000(benchmark::State& state)
{
    boardLoad(state, 10000);
}
void BM_BareSceneLoad1000Reference(benchmark::State& state)
{
    bareLoad(state, 1000);
}
void BM_BareSceneLoad10000Reference(benchmark::State& state)
{
    bareLoad(state, 10000);
}

// One stroke more on a scene of count strokes per run, taken away again between the runs: real_time until
// it is painted, apply_us the adding alone. add() adds it, shows() says it is there, undo() takes it away.
template<typename Add, typename Shows, typename Undo>
void timeAdditions(benchmark::State& state, int count, PaintWatch& watch, Add add, Shows shows, Undo undo)
{
    int n = count;
    double applied = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const Stroke extra = makeStroke(n++);
        const auto start = Clock::now();
        add(extra);
        const auto added = Clock::now();
        const bool painted = watch.waitForPaint();
        const auto shown = Clock::now();
        applied += secondsBetween(start, added);
        ++runs;
        state.SetIterationTime(secondsBetween(start, shown));
        if (!painted || !shows(extra))
            benchrow::failRow(state, "the stroke did not show");
        undo(extra);
        watch.waitForPaint();
    }
    state.counters["apply_us"] = applied * 1e6 / double(std::max<int64_t>(runs, 1));
}

void boardAddStroke(benchmark::State& state, int count)
{
    const std::vector<Stroke> strokes = makeStrokes(count);
    BoardView view;
    view.open();
    view.load(strokes, recordOf(strokes));
    view.watch.waitForPaint();
    timeAdditions(
        state, count, view.watch,
        [&](const Stroke& s) {
            view.board.loadSubItem(DBSubItem(s.id, kBoardId, 1, 7, s.body.constData(), s.body.size()), true);
        },
        [&](const Stroke& s) { return view.board.findItem(s.id) != nullptr; },
        [&](const Stroke& s) {
            view.board.removeAnnotation(s.id);
            // The reload the stroke asked for is a row of its own.
            view.board.zorderTimer().stop();
        });
    view.board.reset();
}

void bareAddPath(benchmark::State& state, int count)
{
    const std::vector<Stroke> strokes = makeStrokes(count);
    BareView view;
    for (const Stroke& s : strokes)
        view.scene.addPath(pathOf(s), penOf(s));
    view.watch.waitForPaint();
    QGraphicsPathItem* item = nullptr;
    timeAdditions(
        state, count, view.watch, [&](const Stroke& s) { item = view.scene.addPath(pathOf(s), penOf(s)); },
        [&](const Stroke&) { return item != nullptr; },
        [&](const Stroke&) {
            delete item;
            item = nullptr;
        });
    view.scene.clear();
}

void BM_WhiteBoardAddReceivedStroke1000(benchmark::State& state)
{
    boardAddStroke(state, 1000);
}
void BM_WhiteBoardAddReceivedStroke10000(benchmark::State& state)
{
    boardAddStroke(state, 10000);
}
void BM_BareSceneAddPath1000Reference(benchmark::State& state)
{
    bareAddPath(state, 1000);
}
void BM_BareSceneAddPath10000Reference(benchmark::State& state)
{
    bareAddPath(state, 10000);
}

// The stacking order that follows a received stroke: the board record listing every stroke and the
// reload the timer runs, on a board of count strokes (no painting: the order is the one shown).
void zorderReload(benchmark::State& state, int count)
{
    const std::vector<Stroke> strokes = makeStrokes(count);
    const QByteArray record = recordOf(strokes);
    BoardView view;
    view.open();
    view.load(strokes, record);
    view.watch.waitForPaint();
    double seconds = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        view.board.loadSubItem(DBSubItem(kRecordId, kBoardId, 1, 16, record.constData(), record.size()), false);
        view.board.onReloadZorder();
        const auto stop = Clock::now();
        seconds += secondsBetween(start, stop);
        ++runs;
        state.SetIterationTime(secondsBetween(start, stop));
    }
    if (view.board.findItem(strokes.back().id)->zValue() <= view.board.findItem(strokes.front().id)->zValue())
        benchrow::failRow(state, "the record's order was not applied");
    state.counters["ns_per_stroke"] = seconds * 1e9 / double(std::max<int64_t>(runs, 1)) / count;
    view.board.reset();
}

void BM_WhiteBoardZorderReload1000(benchmark::State& state)
{
    zorderReload(state, 1000);
}
void BM_WhiteBoardZorderReload10000(benchmark::State& state)
{
    zorderReload(state, 10000);
}

} // namespace

BENCHMARK(BM_WhiteBoardLoad1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhiteBoardLoad10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSceneLoad1000Reference)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSceneLoad10000Reference)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhiteBoardAddReceivedStroke1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WhiteBoardAddReceivedStroke10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSceneAddPath1000Reference)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSceneAddPath10000Reference)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WhiteBoardZorderReload1000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WhiteBoardZorderReload10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WhiteBoardTextRefreshReceivedSizes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhiteBoardTextRefreshAt18Reference)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
