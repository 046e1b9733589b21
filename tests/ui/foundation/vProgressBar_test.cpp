#include "ui/foundation/vProgressBar.h"

#include "support/paintCounter.h"
#include "support/runUntil.h"
#include "support/scaledRuns.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QImage grabOf(QWidget& w)
{
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

VProgressBar* makeBar(QWidget* parent, Qt::Orientation orientation, QSize size, int value, int maximum = 100)
{
    auto* bar = new VProgressBar(parent);
    bar->setOrientation(orientation);
    bar->setTextVisible(false);
    bar->setRange(0, maximum);
    bar->setValue(value);
    bar->setFixedSize(size);
    return bar;
}

// The grey background framed in black, as a horizontal bar at 0 shows it.
QImage framedBackground(QSize size)
{
    QImage expected(size, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter p(&expected);
    p.setPen(Qt::black);
    p.setBrush(Qt::gray);
    p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return expected;
}

bool allPixelsEqual(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

int blackPixels(const QImage& image, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 60)
                ++n;
    return n;
}

} // namespace

TEST(VProgressBar, AtZeroTheHorizontalBarIsTheFramedBackgroundAndTheVerticalOneNothing)
{
    QWidget host;
    VProgressBar* horizontal = makeBar(nullptr, Qt::Horizontal, QSize(120, 18), 0);
    EXPECT_EQ(grabOf(*horizontal), framedBackground(QSize(120, 18)));
    delete horizontal;

    VProgressBar* vertical = makeBar(&host, Qt::Vertical, QSize(12, 80), 0);
    host.resize(12, 80);
    EXPECT_TRUE(allPixelsEqual(grabOf(*vertical)));
    // The same bar with a level draws on the same background.
    vertical->setValue(50);
    EXPECT_FALSE(allPixelsEqual(grabOf(*vertical)));
}

TEST(VProgressBar, AMaximumOfZeroOutsideBusyModeDrawsOnlyTheBackground)
{
    VProgressBar* horizontal = makeBar(nullptr, Qt::Horizontal, QSize(120, 18), 0, 0);
    horizontal->setValue(5);
    EXPECT_EQ(grabOf(*horizontal), framedBackground(QSize(120, 18)));
    delete horizontal;

    QWidget host;
    VProgressBar* vertical = makeBar(&host, Qt::Vertical, QSize(12, 80), 0, 0);
    EXPECT_TRUE(allPixelsEqual(grabOf(*vertical)));
}

TEST(VProgressBar, FullHorizontalBarShowsTheThreeBandsAndThePercentage)
{
    // Length 200 - 2: green below 118.8, yellow below 158.4, red to the end.
    VProgressBar* bar = makeBar(nullptr, Qt::Horizontal, QSize(200, 24), 100);
    const QImage image = grabOf(*bar);
    struct Probe {
        int x;
        QColor colour;
    };
    for (const Probe& p : { Probe { 2, Qt::green }, Probe { 20, Qt::green }, Probe { 118, Qt::green },
             Probe { 119, Qt::yellow }, Probe { 158, Qt::yellow }, Probe { 159, Qt::red }, Probe { 197, Qt::red } })
        EXPECT_EQ(QColor(image.pixel(p.x, 1)), p.colour) << p.x;
    // Past the last line the grey background shows; the frame is black.
    EXPECT_EQ(QColor(image.pixel(198, 5)), QColor(Qt::gray));
    EXPECT_EQ(QColor(image.pixel(199, 5)), QColor(Qt::black));
    // The bands leave no black inside the frame except the text, drawn although text is turned off.
    EXPECT_GT(blackPixels(image, QRect(80, 2, 40, 20)), 10);
    bar->setValue(0);
    EXPECT_EQ(grabOf(*bar), framedBackground(QSize(200, 24)));
    delete bar;
}

TEST(VProgressBar, FullVerticalBarRisesFromTheBottomWithGaps)
{
    QWidget host;
    // Height 104: d = 100, lines at y = 100 - i for i = 2 .. 99.
    VProgressBar* bar = makeBar(&host, Qt::Vertical, QSize(10, 104), 100);
    const QImage image = grabOf(*bar);
    struct Probe {
        int i;
        QColor colour;
    };
    for (const Probe& p : { Probe { 2, Qt::green }, Probe { 3, Qt::black }, Probe { 4, Qt::green },
             Probe { 59, Qt::green }, Probe { 61, Qt::yellow }, Probe { 79, Qt::yellow }, Probe { 80, Qt::red },
             Probe { 98, Qt::red }, Probe { 99, Qt::black } })
        EXPECT_EQ(QColor(image.pixel(5, 100 - p.i)), p.colour) << p.i;
    // Half full: nothing above the middle.
    bar->setValue(50);
    const QImage half = grabOf(*bar);
    EXPECT_EQ(QColor(half.pixel(5, 100 - 40)), QColor(Qt::green));
    EXPECT_EQ(half.pixel(5, 100 - 60), half.pixel(5, 0));
}

TEST(VProgressBar, BusyModeGivesBackTheRangeAndValue)
{
    VProgressBar bar;
    bar.setRange(10, 200);
    bar.setValue(77);
    bar.setBusy(true);
    EXPECT_TRUE(bar.isBusy());
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 0);
    bar.setBusy(false);
    EXPECT_FALSE(bar.isBusy());
    EXPECT_EQ(bar.minimum(), 10);
    EXPECT_EQ(bar.maximum(), 200);
    EXPECT_EQ(bar.value(), 77);
}

TEST(VProgressBar, RendersAtBothScales)
{
    testsupport::runAtBothScales([] {
        QWidget page;
        page.setStyleSheet(QStringLiteral("background: white"));
        auto* layout = new QVBoxLayout(&page);
        const int values[] = { 0, 45, 72, 100 };
        for (int v : values)
            layout->addWidget(makeBar(&page, Qt::Horizontal, QSize(200, 20), v));
        auto* row = new QHBoxLayout;
        for (int v : values)
            row->addWidget(makeBar(&page, Qt::Vertical, QSize(14, 90), v));
        layout->addLayout(row);
        EXPECT_FALSE(testsupport::saveGrab(&page, QStringLiteral("VProgressBar.levels")).isEmpty());
    });
}

// The audio thread reports a level every 20 ms. A meter that followed each would repaint 50 times a second
// for a movement the eye sees at about 20; it must still look alive (at least 10 changes a second) and end
// on the last level reported.
TEST(VProgressBar, LevelsAtTheAudiosPaceAreShownAtMostTwentyTimesASecondAndEndOnTheLast)
{
    QWidget host;
    host.resize(20, 110);
    VProgressBar* bar = makeBar(&host, Qt::Vertical, QSize(14, 104), 0);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    int64_t now = 1000;
    bar->setLevelClock([&now] { return now; });
    QList<int> shown;
    QObject::connect(bar, &QProgressBar::valueChanged, [&shown](int v) { shown.append(v); });
    PaintCounter paints;
    bar->installEventFilter(&paints);

    constexpr int kReports = 100; // two seconds
    int last = 0;
    for (int i = 0; i < kReports; ++i, now += 20) {
        last = 10 + (i * 37) % 80;
        bar->setLevel(last);
    }
    const double seconds = kReports * 0.020;
    EXPECT_LE(shown.size(), int(seconds * 20) + 1) << shown.size();
    EXPECT_GE(shown.size(), int(seconds * 10)) << shown.size();
    EXPECT_EQ(shown.first(), 10) << "the first level after a quiet meter is shown at once";
    EXPECT_LE(paints.paints, shown.size());
    // The last report waits for the end of its interval.
    EXPECT_TRUE(testsupport::runUntil([&] { return bar->value() == last && !bar->levelWaiting(); }));
    EXPECT_EQ(shown.last(), last);
}

TEST(VProgressBar, AValueSetWhileALevelWaitsDropsTheLevel)
{
    QWidget host;
    VProgressBar* bar = makeBar(&host, Qt::Vertical, QSize(14, 104), 0);
    int64_t now = 5000;
    bar->setLevelClock([&now] { return now; });
    struct Case {
        const char* what;
        int afterMs;
        int level;
        int expected; // the value at once
        bool waiting;
    };
    const Case cases[] = {
        { "a quiet meter shows the level at once", 0, 40, 40, false },
        { "within the interval the level waits", 10, 70, 40, true },
        { "a newer level takes the waiting one's place", 10, 65, 40, true },
        { "a level back at the shown one waits in its place", 10, 40, 40, true },
        { "after the interval the level is shown at once", 60, 55, 55, false },
        { "an unchanged level starts no interval", 60, 55, 55, false },
    };
    for (const Case& c : cases) {
        now += c.afterMs;
        bar->setLevel(c.level);
        EXPECT_EQ(bar->value(), c.expected) << c.what;
        EXPECT_EQ(bar->levelWaiting(), c.waiting) << c.what;
    }
    now += 60;
    bar->setLevel(20);
    now += 10;
    bar->setLevel(90);
    ASSERT_TRUE(bar->levelWaiting());
    // A reset from outside the feed (the microphone going off) is newer than the waiting level.
    bar->setValue(0);
    EXPECT_FALSE(bar->levelWaiting());
    EXPECT_EQ(bar->value(), 0);
}

// A level is painted with the window's next paint, not inside the call that reports it: the microphone's and
// the speakers' meters then reach the screen together, in one pass.
TEST(VProgressBar, ALevelIsPaintedWithTheNextPassNotAtOnce)
{
    QWidget host;
    host.resize(60, 110);
    VProgressBar* mic = makeBar(&host, Qt::Vertical, QSize(14, 104), 0);
    VProgressBar* speakers = makeBar(&host, Qt::Vertical, QSize(14, 104), 0);
    speakers->move(30, 0);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const QImage before = grabOf(*mic); // grab() paints too: before the count starts
    PaintCounter paints;
    mic->installEventFilter(&paints);
    speakers->installEventFilter(&paints);
    mic->setLevel(80);
    speakers->setLevel(60);
    EXPECT_EQ(paints.paints, 0) << "a meter painted inside setLevel";
    EXPECT_EQ(mic->value(), 80);
    EXPECT_EQ(speakers->value(), 60);
    ASSERT_TRUE(testsupport::runUntil([&] { return paints.paints >= 2; }));
    EXPECT_NE(grabOf(*mic), before) << "the level was never drawn";
}
