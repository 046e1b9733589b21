// The snapshot overlay driven by mouse and keys; its look mid-drag and the screen border's, at both scales.
#include "ui/sharing/imageRegionCopyWidget.h"

#include "support/scaledRuns.h"
#include "ui/sharing/appShareX11Util.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A desktop picture whose every pixel tells where it is.
QPixmap desktopPicture(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 64 + (y / 256) * 16));
    QPainter p(&image);
    p.setPen(Qt::white);
    p.drawText(QRect(20, 20, 300, 40), QStringLiteral("desktop"));
    return QPixmap::fromImage(image);
}

struct Overlay {
    Overlay()
        : overlay(&room)
    {
        QObject::connect(&overlay, &ImageRegionCopyWidget::done, [this](bool ok) {
            result = ok;
            // Taken in the slot, after the caller has let its desktop picture go.
            picked = overlay.selectedPixmap();
        });
    }
    void begin()
    {
        const QPixmap desktop = desktopPicture(QSize(640, 400));
        expected = desktop.toImage();
        overlay.begin(desktop, nullptr, QRect(0, 0, 640, 400));
        QApplication::processEvents();
        overlay.repaint();
    }
    void moveWithButton(const QPoint& to)
    {
        QMouseEvent move(QEvent::MouseMove, to, overlay.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&overlay, &move);
    }
    QWidget room;
    ImageRegionCopyWidget overlay;
    QImage expected;
    std::optional<bool> result;
    QPixmap picked;
};

TEST(SnapshotOverlay, DragsClicksAndEscape)
{
    struct Case {
        const char* what;
        QPoint from;
        QPoint to;
        bool ok;
        QRect picked; // null: the whole picture
    };
    const Case cases[] = {
        { "a click", QPoint(50, 60), QPoint(50, 60), true, QRect() },
        { "a drag", QPoint(100, 100), QPoint(300, 250), true, QRect(100, 100, 200, 150) },
        { "the reverse drag", QPoint(300, 250), QPoint(100, 100), true, QRect(100, 100, 200, 150) },
        { "along x only", QPoint(100, 100), QPoint(300, 100), false, QRect() },
        { "along y only", QPoint(100, 100), QPoint(100, 250), false, QRect() },
    };
    for (const Case& c : cases) {
        Overlay o;
        o.begin();
        ASSERT_TRUE(o.overlay.isVisible()) << c.what;
        EXPECT_TRUE(o.overlay.isWindow()) << c.what;
        EXPECT_EQ(o.overlay.geometry(), QRect(0, 0, 640, 400)) << c.what;
        QTest::mousePress(&o.overlay, Qt::LeftButton, Qt::NoModifier, c.from);
        o.moveWithButton((c.from + c.to) / 2);
        QTest::mouseRelease(&o.overlay, Qt::LeftButton, Qt::NoModifier, c.to);
        ASSERT_TRUE(o.result.has_value()) << c.what;
        EXPECT_EQ(*o.result, c.ok) << c.what;
        EXPECT_FALSE(o.overlay.isVisible()) << c.what;
        EXPECT_EQ(o.overlay.parentWidget(), &o.room) << c.what;
        EXPECT_FALSE(o.overlay.isWindow()) << c.what;
        if (!c.ok)
            continue;
        const QRect area = c.picked.isNull() ? QRect(0, 0, 640, 400) : c.picked;
        if (!c.picked.isNull()) {
            EXPECT_EQ(o.overlay.selectionRect(), c.picked) << c.what;
        }
        ASSERT_EQ(o.picked.size(), area.size()) << c.what;
        EXPECT_EQ(o.picked.toImage().convertToFormat(QImage::Format_RGB32), o.expected.copy(area)) << c.what;
    }
}

TEST(SnapshotOverlay, EscapeCancelsAndTheFlagsComeBack)
{
    Overlay o;
    const Qt::WindowFlags before = o.overlay.windowFlags();
    o.begin();
    EXPECT_TRUE(o.overlay.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(o.overlay.windowFlags() & Qt::WindowStaysOnTopHint);
    QTest::keyClick(&o.overlay, Qt::Key_Escape);
    ASSERT_TRUE(o.result.has_value());
    EXPECT_FALSE(*o.result);
    EXPECT_EQ(o.overlay.windowFlags(), before);
    EXPECT_FALSE(o.overlay.isVisible());
    // Other keys do nothing.
    o.result.reset();
    o.begin();
    QTest::keyClick(&o.overlay, Qt::Key_A);
    EXPECT_FALSE(o.result.has_value());
    EXPECT_TRUE(o.overlay.isVisible());
}

TEST(SnapshotOverlay, LookMidDrag)
{
    testsupport::runAtBothScales([] {
        Overlay o;
        o.begin();
        QTest::mousePress(&o.overlay, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        o.moveWithButton(QPoint(300, 250));
        o.overlay.repaint();
        const QImage shot = o.overlay.grab().toImage();
        const double f = o.overlay.devicePixelRatioF();
        // Inside the selection the picture as it is; outside dimmed towards white.
        const QPoint inside(200, 180);
        const QPoint outside(50, 300);
        const QColor kept(shot.pixel(inside * f));
        const QColor original(o.expected.pixel(inside));
        EXPECT_LE(qAbs(kept.red() - original.red()) + qAbs(kept.green() - original.green()), 4);
        const QColor dimmed(shot.pixel(outside * f));
        const QColor source(o.expected.pixel(outside));
        EXPECT_GT(dimmed.red(), source.red() + 50);
        EXPECT_FALSE(testsupport::saveGrab(&o.overlay, QStringLiteral("snapshotOverlayMidDrag")).isEmpty());
        QTest::mouseRelease(&o.overlay, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    });
}

TEST(ShareScreenBorder, RingOfTwoPixels)
{
    testsupport::runAtBothScales([] {
        ShareScreenWidget* border = AppShareX11Util::instance()->screenBorder();
        ASSERT_TRUE(border);
        EXPECT_FALSE(border->isVisible());
        EXPECT_TRUE(border->windowFlags() & Qt::X11BypassWindowManagerHint);
        border->move(40, 40);
        border->resize(240, 160);
        border->show();
        QApplication::processEvents();
        const QRegion mask = border->mask();
        EXPECT_TRUE(mask.contains(QPoint(0, 0)));
        EXPECT_TRUE(mask.contains(QPoint(1, 80)));
        EXPECT_TRUE(mask.contains(QPoint(239, 159)));
        EXPECT_FALSE(mask.contains(QPoint(2, 80)));
        EXPECT_FALSE(mask.contains(QPoint(120, 80)));
        EXPECT_FALSE(mask.contains(QPoint(237, 157)));
        // Red while no frame shares.
        const QImage shot = border->grab().toImage();
        EXPECT_EQ(shot.pixel(0, 0), qRgb(255, 0, 0));
        // The grab paints the whole rectangle; the picture to look at shows it through the mask, on white.
        const double f = border->devicePixelRatioF();
        QImage seen(shot.size(), QImage::Format_RGB32);
        seen.fill(Qt::white);
        {
            QPainter p(&seen);
            p.scale(f, f);
            p.setClipRegion(mask);
            p.scale(1 / f, 1 / f);
            p.drawImage(0, 0, shot);
        }
        EXPECT_EQ(seen.pixel(int(120 * f), int(80 * f)), qRgb(255, 255, 255));
        EXPECT_EQ(seen.pixel(int(1 * f), int(80 * f)), qRgb(255, 0, 0));
        const bool oneAndAHalf = testsupport::scaledChildDpi() == testsupport::kScaleOneAndAHalfDpi;
        const QString name = QStringLiteral("shareScreenBorder@%1x.png")
                                 .arg(oneAndAHalf ? QStringLiteral("1.5") : QStringLiteral("1"));
        QDir().mkpath(testsupport::artifactDir());
        EXPECT_TRUE(seen.save(QDir(testsupport::artifactDir()).filePath(name)));
        AppShareX11Util::instance()->hideScreenBorder();
        EXPECT_FALSE(border->isVisible());
    });
}

} // namespace
