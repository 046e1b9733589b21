// A camera tile of 640 x 360 taking 1280 x 720 RGB888 pictures (as the decoder hands them) through
// showVideoFrame and a synchronous repaint, in fast and in smooth scaling; the reference draws the same
// pictures into a 640 x 360 image with QPainter::drawImage in the same run.
#include "rowFailure.h"
#include "ui/foundation/foundationResources.h"
#include "ui/sharing/mediaSurface.h"
#include "ui/sharing/mediaWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <ctime>
#include <vector>

namespace {

// Four rows pair the tile with plain drawing, once per scaling mode, over one shared set of
// pictures. Each run does its setup and fetches the pictures first, then reads the process clock,
// loops, and turns the clock's difference into time per frame. The tile is a widget and needs the
// application object, so main creates that before the benchmarks run.
constexpr int kPictureWidth = 1280;
constexpr int kPictureHeight = 720;
constexpr int kFrames = 30;
constexpr int kFps = 30;

// Gradients with a bright square that crosses the picture.
const std::vector<QImage>& pictures()
{
    // Built on the first call and then kept; both callers fetch the set before reading the clock,
    // so building it is not counted.
    static const std::vector<QImage> all = [] {
        std::vector<QImage> v;
        for (int t = 0; t < kFrames; ++t) {
            QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB888);
            for (int y = 0; y < kPictureHeight; ++y) {
                uchar* row = image.scanLine(y);
                for (int x = 0; x < kPictureWidth; ++x) {
                    row[3 * x] = uchar(x * 255 / kPictureWidth);
                    row[3 * x + 1] = uchar(y * 255 / kPictureHeight);
                    // Diagonal stripes 16 pixels wide that shift by 9 pixels a picture: at t = 0 a
                    // sum of 15 gives 0 and the value 70, a sum of 16 gives 1 and 190.
                    row[3 * x + 2] = uchar((x + y + 9 * t) / 16 % 2 ? 190 : 70);
                }
            }
            // The temporary painter ends with this statement, before the image is copied. At t =
            // 29 the square starts at 1160 and is cut off at the right edge.
            QPainter(&image).fillRect(40 * t, 300, 160, 160, Qt::white);
            v.push_back(image);
        }
        return v;
    }();
    return all;
}

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

void reportPerFrame(benchmark::State& state, double cpuStart, int64_t frames)
{
    // 60 ms over 30 frames give 2 ms a frame and a core share of 2 * 30 / 1000 = 0.06; no frames
    // give 0.
    const double ms = frames > 0 ? (cpuSeconds() - cpuStart) * 1000.0 / double(frames) : 0;
    state.counters["cpu_ms_per_frame"] = ms;
    state.counters["core_share_at_30fps"] = ms * kFps / 1000.0;
}

void runTile(benchmark::State& state, int scalingMode)
{
    initFoundationResources();
    MediaWidget tile(nullptr);
    tile.setStreamType(StreamCamera);
    tile.setScalingMode(scalingMode);
    tile.setStretch(true);
    tile.setStatusText(QStringLiteral("Ann Example"));
    tile.resize(640, 360);
    tile.show();
    // Handles pending show and resize events now, outside the timed loop.
    QApplication::processEvents();
    const std::vector<QImage>& all = pictures();
    int64_t frames = 0;
    const double cpu = cpuSeconds();
    for (auto _ : state) {
        tile.showVideoFrame(all[size_t(frames % kFrames)], false, 1, 0, nullptr);
        // repaint() paints before it returns, where update() could merge several pictures into one
        // paint.
        tile.surface()->repaint();
        ++frames;
    }
    reportPerFrame(state, cpu, frames);
    if (int64_t(tile.paintedFrames()) < frames)
        benchrow::failRow(state, "the tile did not paint every picture");
}

void runReference(benchmark::State& state, bool smooth)
{
    const std::vector<QImage>& all = pictures();
    QImage target(640, 360, QImage::Format_RGB32);
    int64_t frames = 0;
    const double cpu = cpuSeconds();
    for (auto _ : state) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter.drawImage(QRect(0, 0, 640, 360), all[size_t(frames % kFrames)]);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
        ++frames;
    }
    reportPerFrame(state, cpu, frames);
}

void BM_MediaTileFast640x360(benchmark::State& state)
{
    runTile(state, 0);
}

void BM_DrawImageFast640x360(benchmark::State& state)
{
    runReference(state, false);
}

void BM_MediaTileSmooth640x360(benchmark::State& state)
{
    runTile(state, 1);
}

void BM_DrawImageSmooth640x360(benchmark::State& state)
{
    runReference(state, true);
}

} // namespace

BENCHMARK(BM_MediaTileFast640x360)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawImageFast640x360)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MediaTileSmooth640x360)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawImageSmooth640x360)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The platform is chosen when the application object is built, so the variable has to be set
    // before that; a value from the caller stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
