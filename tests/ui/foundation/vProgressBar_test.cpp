#include "ui/foundation/vProgressBar.h"

#include "support/scaledRuns.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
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
