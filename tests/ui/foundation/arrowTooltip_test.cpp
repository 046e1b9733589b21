/*
 * Checks a tooltip bubble with an arrow: how the text sets alignment and maximum width, how the
 * two styles change colours, opacity and close icon, and where the arrow is drawn. The same object
 * gets several texts or styles in turn, so the checks also show that a new value replaces what the
 * last one left behind. The drawing is judged by the alpha of single pixels in a rendered image.
 */
#include "ui/foundation/arrowTooltip.h"

#include "ui/foundation/foundationResources.h"
#include "ui/foundation/sharedFonts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace {

TEST(CustomTooltipWithArrow, SingleAndMultiLineTexts)
{
    QWidget owner;
    CustomTooltipWithArrow tip(QStringLiteral("Ann is sharing in a separate window."), &owner);
    EXPECT_EQ(tip.textLabel()->alignment(), Qt::AlignCenter);
    EXPECT_EQ(tip.textLabel()->text(), QStringLiteral("Ann is sharing in a separate window."));

    tip.setText(QStringLiteral("Ann is sharing in a separate window.\nBob too."));
    EXPECT_EQ(tip.textLabel()->alignment(), Qt::AlignLeft);
    EXPECT_EQ(tip.textLabel()->text(), QStringLiteral("Ann is sharing in a separate window.\nBob too."));

    // A short text keeps the 250-pixel floor as its maximum width.
    tip.setText(QStringLiteral("Hi"));
    EXPECT_EQ(tip.maximumWidth(), CustomTooltipWithArrow::kMinMaxWidth);
    EXPECT_EQ(tip.textLabel()->alignment(), Qt::AlignCenter);
    tip.setText(QString(80, QLatin1Char('W')));
    EXPECT_GT(tip.maximumWidth(), CustomTooltipWithArrow::kMinMaxWidth);
}

TEST(CustomTooltipWithArrow, DarkAndLightStyles)
{
    initFoundationResources();
    QWidget owner;
    CustomTooltipWithArrow tip(QStringLiteral("text"), &owner);
    EXPECT_TRUE(tip.isLightStyle());
    EXPECT_EQ(tip.alpha(), 200);
    // Kept as an image because QIcon has no comparison operator, while the pixels of the two icons
    // can be compared.
    const QImage blackIcon = tip.closeButton()->icon().pixmap(16, 16).toImage();
    tip.setLightStyle(false);
    EXPECT_EQ(tip.alpha(), 125);
    EXPECT_EQ(tip.backgroundColor(), QColor(Qt::black));
    EXPECT_EQ(tip.borderColor(), QColor(Qt::lightGray));
    EXPECT_EQ(tip.textLabel()->styleSheet(), QStringLiteral("QLabel { color:#ffffff; }"));
    EXPECT_NE(tip.closeButton()->icon().pixmap(16, 16).toImage(), blackIcon);
    // Switching back shows that the light values are set again, not just present at construction.
    tip.setLightStyle(true);
    EXPECT_EQ(tip.textLabel()->styleSheet(), QStringLiteral("QLabel { color:#000000; }"));
    EXPECT_EQ(tip.alpha(), 200);
}

TEST(CustomTooltipWithArrow, ArrowDefaultsThirtyFromTheRightAndCloseEmitsDone)
{
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    CustomTooltipWithArrow tip(QStringLiteral("text"), &owner);
    tip.setRoundedCorners(true);
    tip.resize(260, 80);
    tip.show();
    // Rendered without the background, so what the bubble leaves out stays transparent.
    QImage image(tip.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    tip.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // Compared with the actual width and not with the 260 asked for, since resize() stays within
    // the widget's maximum width. At a width of 250 the arrow would be at x = 220, far from the
    // column at x = 20 checked below.
    EXPECT_EQ(tip.m_arrowX, tip.width() - 30);
    // Above the arrow's base, the tip column is drawn while a column away from it is not.
    EXPECT_GT(qAlpha(image.pixel(tip.m_arrowX, 6)), 0);
    EXPECT_EQ(qAlpha(image.pixel(20, 3)), 0);

    int done = 0;
    QObject::connect(&tip, &CustomTooltipWithArrow::done, [&done] { ++done; });
    // click() runs the connected slots before it returns, so both results can be checked at once.
    tip.closeButton()->click();
    EXPECT_FALSE(tip.isVisible());
    EXPECT_EQ(done, 1);
}

} // namespace
