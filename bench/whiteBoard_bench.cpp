// A whiteboard text refreshed on a screen of scale 1.25, where the item looks for the point size that keeps
// the text's height at scale 1: for the sizes another participant may send (100,000, a billion, not a
// number, -1) the slowest of the four refreshes, beside the refresh of a text of the default 18 points.
#include "base/objMsg.h"
#include "protocol/roomApi.h"
#include "rowFailure.h"
#include "store/annotation.h"
#include "ui/sharing/whiteBoard.h"
#include "ui/sharing/whiteBoardHost.h"
#include "ui/sharing/whiteBoardItem.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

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

} // namespace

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
