/*
 * Drives three button classes and a clickable label with synthetic events, then reads back their
 * badge geometry, counters and signals. A count set on a badge fixes its text and rectangles, and
 * a click resets the corner or alert count to 0. Rectangles are compared in whole pixels, so
 * expected values are scaled by the factor of the screen the widget is on. The mouse() helper
 * delivers presses and releases directly, without an event loop or a real pointer.
 */
#include "ui/foundation/customButtons.h"

#include "ui/foundation/sharedFonts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// sendEvent() returns after the widget has handled the event, so callers can check state on the
// next line. The held-buttons argument follows Qt's rule: a press includes the button itself,
// while a release no longer does.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button,
        type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

TEST(AlertButton, CornerBadgeWidths)
{
    const struct {
        int count;
        int width;
    } cases[] = { { 1, 17 }, { 9, 17 }, { 10, 27 }, { 99, 27 }, { 100, 34 }, { 5000, 34 } };
    // The width depends on the number of digits, not the value: 1 and 9 give 17, 10 and 99 give
    // 27, and from 100 on it stays at 34, even for 5000.
    for (const auto& c : cases)
        EXPECT_EQ(AlertButton::cornerBadgeWidth(c.count, 1.0), c.width) << c.count;
    EXPECT_EQ(AlertButton::cornerBadgeWidth(5, 1.5), 26); // 25.5 rounded up
}

TEST(AlertButton, CornerAndBottomBadges)
{
    AlertButton button;
    button.resize(60, 40);
    // Badge rectangles are in scaled pixels, so the expected numbers need the same factor as the
    // button's own screen.
    const double s = uiScaleFactor(button.screen());
    button.setCornerCount(100);
    EXPECT_EQ(button.cornerBadge().text, QStringLiteral("100"));
    const QRect badge = button.cornerBadge().badgeRect;
    EXPECT_EQ(badge.width(), AlertButton::cornerBadgeWidth(100, s));
    // QRect::right() is left + width - 1, so a badge flush with the edge of a 60 pixel wide button
    // ends at 59.
    EXPECT_EQ(badge.right(), 59);
    EXPECT_EQ(badge.top(), 0);
    EXPECT_EQ(badge.bottom(), qRound(15 * s));
    EXPECT_TRUE(badge.contains(button.cornerBadge().textRect.center()));

    // The same count changes nothing, even after a resize; 0 hides it but keeps the rectangles.
    button.resize(80, 40);
    button.setCornerCount(100);
    EXPECT_EQ(button.cornerBadge().badgeRect, badge);
    button.setCornerCount(0);
    EXPECT_EQ(button.cornerBadge().count, 0);
    EXPECT_TRUE(button.cornerBadge().text.isEmpty());
    EXPECT_EQ(button.cornerBadge().badgeRect, badge);

    // The height of this font is the height of the bottom badge, so the test measures it instead
    // of fixing a number that varies by platform.
    const int d = QFontMetrics(QFont(QStringLiteral("arial"), 8)).height();
    const struct {
        int count;
        int width;
    } bottoms[] = { { 3, int(0.6 * 80) }, { 42, int(0.7 * 80) }, { 100, 76 } };
    for (const auto& c : bottoms) {
        button.setBottomCount(c.count);
        const QRect r = button.bottomBadge().badgeRect;
        EXPECT_EQ(r.width(), c.width) << c.count;
        // The badge is centred with integer halves. For count 100 the width is 76, so left is 39 -
        // 37 = 2 and right is 77 in a button 80 wide.
        EXPECT_EQ(r.left(), 79 / 2 - (c.width - 1) / 2) << c.count;
        EXPECT_EQ(r.bottom(), 40 - 3) << c.count;
        // With bottom at 37 and top at 38 - d, the inclusive height is exactly d. The text
        // rectangle has that height too and is 2 pixels narrower.
        EXPECT_EQ(r.top(), 40 - d - 2) << c.count;
        EXPECT_EQ(button.bottomBadge().textRect.size(), QSize(c.width - 2, d)) << c.count;
    }
    // A negative count is stored as 0, the same as no badge.
    button.setBottomCount(-4);
    EXPECT_EQ(button.bottomBadge().count, 0);
    EXPECT_FALSE(button.grab().isNull());
}

TEST(AlertButton, ClickClearsTheCornerButKeepsTheBottom)
{
    AlertButton button;
    button.resize(60, 40);
    button.setCornerCount(4);
    button.setBottomCount(7);
    button.click();
    EXPECT_EQ(button.cornerBadge().count, 0);
    EXPECT_EQ(button.bottomBadge().count, 7);
    button.setCornerCount(2);
    button.setEnabled(false);
    // The handler is called directly because click() does nothing on a disabled button. It must
    // itself leave the count of 2 alone.
    button.onClicked();
    EXPECT_EQ(button.cornerBadge().count, 2);
}

TEST(VButton, ClicksOnlyOnAReleaseInsideWithoutTheRightButton)
{
    VButton button;
    button.resize(24, 24);
    EXPECT_EQ(button.maximumHeight(), VButton::kMaxHeight);
    EXPECT_EQ(button.focusPolicy(), Qt::StrongFocus);
    int clicks = 0;
    QObject::connect(&button, &VButton::clicked, [&clicks] { ++clicks; });
    button.setAlertCount(3);

    const struct {
        const char* name;
        Qt::MouseButton button;
        QPoint release;
        int clicks;
    } cases[] = {
        { "released outside", Qt::LeftButton, QPoint(40, 40), 0 },
        { "right button", Qt::RightButton, QPoint(5, 5), 0 },
        { "left inside", Qt::LeftButton, QPoint(5, 5), 1 },
    };
    int total = 0;
    for (const auto& c : cases) {
        // One button serves the three cases, so the expected clicks add up in total instead of
        // restarting at 0.
        mouse(&button, QEvent::MouseButtonPress, QPoint(5, 5), c.button);
        EXPECT_TRUE(button.isPressed()) << c.name;
        mouse(&button, QEvent::MouseButtonRelease, c.release, c.button);
        // The pressed state ends with the release even when that release doesn't count as a click.
        EXPECT_FALSE(button.isPressed()) << c.name;
        total += c.clicks;
        EXPECT_EQ(clicks, total) << c.name;
    }
    EXPECT_EQ(button.alertBadge().count, 0);

    // Both Enter keys click on the key press alone and Space does not, so three keys add two
    // clicks: 1 becomes 3.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QCoreApplication::sendEvent(&button, &enter);
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &ret);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &space);
    EXPECT_EQ(clicks, total + 2);
}

TEST(VButton, AlertBadgeAndHover)
{
    VButton button;
    button.resize(50, 30);
    const struct {
        int count;
        int k;
        int b;
    } cases[] = { { 7, 12, 17 }, { 42, 20, 27 }, { 420, 30, 34 } };
    // The sizes are those of factor 1; the test screen's own factor scales them.
    const double s = uiScaleFactor(button.screen());
    // Each term is rounded by itself. Rounding a scaled sum instead could land one pixel away at
    // fractional factors.
    auto px = [s](int n) { return qRound(n * s); };
    for (const auto& c : cases) {
        button.setAlertCount(c.count);
        // The two-corner QRect includes both points. At factor 1, count 7 puts the text at x 36 to
        // 46 and the badge at x 33 to 49, which is 17 wide like a one-digit corner badge.
        EXPECT_EQ(button.alertBadge().textRect, QRect(QPoint(50 - px(2) - px(c.k), px(2)), QPoint(50 - px(4), px(13))))
            << c.count;
        EXPECT_EQ(button.alertBadge().badgeRect, QRect(QPoint(50 - px(c.b), 0), QPoint(49, px(15)))) << c.count;
    }
    button.setAlertCount(-1);
    EXPECT_EQ(button.alertBadge().count, 0);

    QStringList trail;
    QObject::connect(&button, &VButton::entered, [&trail] { trail << QStringLiteral("in"); });
    QObject::connect(&button, &VButton::leave, [&trail] { trail << QStringLiteral("out"); });
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.isHovered());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.isHovered());
    EXPECT_EQ(trail, (QStringList { QStringLiteral("in"), QStringLiteral("out") }));
    button.setIcon(QStringLiteral(":sharedWidgets/settings_gray.png"));
    button.setStretchIcon(true);
    EXPECT_FALSE(button.grab().isNull());
}

TEST(HoverButtonAndClickableLabel, ReportWhileEnabled)
{
    HoverButton button;
    QStringList trail;
    QObject::connect(&button, &HoverButton::entered, [&trail] { trail << QStringLiteral("in"); });
    QObject::connect(&button, &HoverButton::leave, [&trail] { trail << QStringLiteral("out"); });
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &enter);
    QCoreApplication::sendEvent(&button, &leave);
    // Once disabled, the same two events must add nothing, so the trail still holds the single
    // pair from before.
    button.setEnabled(false);
    QCoreApplication::sendEvent(&button, &enter);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(trail, (QStringList { QStringLiteral("in"), QStringLiteral("out") }));

    ClickableLabel label(QStringLiteral("link"));
    int clicked = 0;
    QObject::connect(&label, &ClickableLabel::clicked, [&clicked] { ++clicked; });
    // The label reports on the press; no release is sent.
    mouse(&label, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    EXPECT_EQ(clicked, 1);
}

} // namespace
