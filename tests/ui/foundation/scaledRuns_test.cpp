// The scaled-run helper every window test uses: a real Xvfb at the asked DPI, and PNG grabs.
#include "support/scaledRuns.h"

#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

TEST(ScaledRuns, ChildSeesTheAskedDpiAndGrabsScale)
{
    testsupport::runAtBothScales([] {
        const int dpi = testsupport::scaledChildDpi();
        QLabel label(QStringLiteral("Palvek"));
        QFont font = label.font();
        font.setPointSize(12);
        label.setFont(font);
        // 12 pt is 16 px at 96 DPI and 24 px at 144 DPI.
        EXPECT_EQ(QFontInfo(font).pixelSize(), 12 * dpi / 72);
        label.resize(200, 40);
        const QString path = testsupport::saveGrab(&label, QStringLiteral("ScaledRuns.label"));
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(path.endsWith(dpi == 96 ? QStringLiteral("@1x.png") : QStringLiteral("@1.5x.png")))
            << path.toStdString();
        const QImage image(path);
        EXPECT_EQ(image.size(), QSize(200, 40));
    });
}
