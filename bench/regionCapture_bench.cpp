// The grab of one shared-screen picture: 1280 x 720 with the pointer drawn in and three windows above a
// shared one covered, against Qt's grab of the same rectangle converted to 24-bit RGB in the same run. Runs
// itself again on a private Xvfb with a window manager (openbox) to have windows to stack.
#include "rowFailure.h"
#include "ui/sharing/appShareX11Util.h"
#include "ui/sharing/regionCapture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kCapturePeriodMs = 80;
const char* const kChildVariable = "PALVEK_BENCH_DESKTOP_CHILD";

void reportPerGrab(benchmark::State& state, double ms, int64_t grabs)
{
    const double perGrab = grabs > 0 ? ms / double(grabs) : 0;
    state.counters["ms_per_grab"] = perGrab;
    state.counters["share_of_80ms_period"] = perGrab / kCapturePeriodMs;
}

// The shared window and three windows over it, shown and managed before the first grab.
struct Desktop {
    Desktop()
    {
        const QColor colours[] = { Qt::darkRed, Qt::darkGreen, Qt::darkBlue, Qt::darkYellow };
        for (int i = 0; i < 4; ++i) {
            auto w = std::make_unique<QWidget>();
            w->setWindowTitle(QStringLiteral("window %1").arg(i));
            QPalette p = w->palette();
            p.setColor(QPalette::Window, colours[i]);
            w->setPalette(p);
            w->setAutoFillBackground(true);
            w->setGeometry(100 + 200 * i, 80 + 120 * i, 500, 300);
            w->show();
            windows.push_back(std::move(w));
        }
        // Managed and stacked in the order shown. A window manager that starts late adopts the windows in an
        // order of its own: they are raised again until the first lies below the other three, as a grab of
        // a row with fewer windows over it would not measure what it says.
        AppShareX11Util* util = AppShareX11Util::instance();
        util->setSharedWindow(windows[0]->winId());
        QElapsedTimer t;
        t.start();
        QList<XWindowId> list;
        int64_t raisedAt = 0;
        while (t.elapsed() < 10000) {
            QApplication::processEvents();
            list.clear();
            util->windowList(list);
            QList<QRect> covered;
            util->nonSharedRects(QPoint(0, 0), QPoint(kWidth - 1, kHeight - 1), covered);
            if (list.size() >= 4 && covered.size() >= 3)
                break;
            if (list.size() >= 4 && t.elapsed() - raisedAt > 500) {
                for (int i = 1; i < 4; ++i)
                    windows[size_t(i)]->raise();
                raisedAt = t.elapsed();
            }
        }
    }
    ~Desktop() { AppShareX11Util::instance()->setSharedWindow(0); }
    std::vector<std::unique_ptr<QWidget>> windows;
};

void BM_RegionCaptureGrab1280x720(benchmark::State& state)
{
    Desktop desktop;
    QList<QRect> covered;
    AppShareX11Util::instance()->nonSharedRects(QPoint(0, 0), QPoint(kWidth - 1, kHeight - 1), covered);
    if (covered.size() < 3)
        benchrow::failRow(state, "fewer than three windows above the shared one");
    RegionCapture capture;
    int64_t grabs = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        if (!capture.grab(0, 0, kWidth, kHeight))
            benchrow::failRow(state, "no picture");
        benchmark::DoNotOptimize(capture.pixels);
        ++grabs;
    }
    reportPerGrab(state, double(t.nsecsElapsed()) / 1e6, grabs);
}

void BM_QtGrabToRgb888Reference1280x720(benchmark::State& state)
{
    Desktop desktop;
    std::vector<uint8_t> buffer(size_t(kWidth) * kHeight * 3);
    int64_t grabs = 0;
    QElapsedTimer t;
    t.start();
    for (auto _ : state) {
        const QImage image = QGuiApplication::primaryScreen()
                                 ->grabWindow(0, 0, 0, kWidth, kHeight)
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(buffer.data() + size_t(y) * kWidth * 3, image.constScanLine(y), size_t(kWidth) * 3);
        benchmark::DoNotOptimize(buffer.data());
        ++grabs;
    }
    reportPerGrab(state, double(t.nsecsElapsed()) / 1e6, grabs);
}

} // namespace

BENCHMARK(BM_RegionCaptureGrab1280x720)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtGrabToRgb888Reference1280x720)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--benchmark_list_tests", 22) == 0;
    if (!listing && !qEnvironmentVariableIsSet(kChildVariable)) {
        QCoreApplication core(argc, argv);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("DISPLAY"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList args { QStringLiteral("-a"), QStringLiteral("-s"),
            QStringLiteral("-dpi 96 -screen 0 1920x1080x24 -nolisten tcp"), QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("openbox --sm-disable >/dev/null 2>&1 & exec \"$0\" \"$@\""),
            QCoreApplication::applicationFilePath() };
        for (int i = 1; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        child.start(QStringLiteral("xvfb-run"), args);
        if (!child.waitForStarted() || !child.waitForFinished(-1))
            return 1;
        return child.exitCode();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
