/*
 * Checks a star meter, two toolbar actions and a double-click widget without waiting for real time
 * or real input. Timer and mouse events are built here and passed to sendEvent, which runs the
 * handler before it returns, so results can be read on the next line. For the meter, addApplause()
 * raises the level, quiet() makes it decay and litStars() counts the stars in the rendered
 * picture, so the stored level and the drawing are checked apart. The toolbar tests add an action
 * to a bar and examine the widget that this creates.
 */
#include "ui/foundation/applauseMeter.h"

#include "ui/foundation/foundationResources.h"
#include "ui/foundation/sharedFonts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolButton>

namespace {

// Delivers the decay timer's event now, as if 2000 ms of quiet had passed.
void quiet(ApplauseMeter& meter)
{
    // An id of 0 means that no decay timer is running. A failure here leaves only this helper, and
    // the caller carries on with its own checks.
    ASSERT_NE(meter.decayTimerId(), 0);
    QTimerEvent event(meter.decayTimerId());
    QCoreApplication::sendEvent(&meter, &event);
}

// Counts the lit stars by comparing one pixel per slot with the lit star image.
// initFoundationResources() has to run first, since the images come from the resources.
int litStars(ApplauseMeter& meter)
{
    // Rendered without the window background, so unlit slots stay transparent.
    QImage image(meter.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    meter.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    // Both images are converted to the format of the rendered picture, so that pixels can be
    // compared for exact equality.
    const QImage on = QImage(QStringLiteral(":sharedWidgets/starOn.png")).convertToFormat(image.format());
    const QImage off = QImage(QStringLiteral(":sharedWidgets/starOff.png")).convertToFormat(image.format());
    // The stars overlap (24 px images 16 px apart); each one's centre is its own.
    const QPoint centre(on.width() / 2, on.height() / 2);
    // If the two images had the same centre pixel, the count below could not tell lit from unlit.
    EXPECT_NE(on.pixel(centre), off.pixel(centre));
    int lit = 0;
    for (int i = 0; i < ApplauseMeter::kStars; ++i) {
        // With 24 px images 16 px apart, the star at index 2 is read at x = 16 * 2 + 12 = 44.
        if (image.pixel(ApplauseMeter::kStarStep * i + centre.x(), centre.y()) == on.pixel(centre))
            ++lit;
    }
    return lit;
}

TEST(ApplauseMeter, SixApplausesWrapToOneAndQuietBlanks)
{
    initFoundationResources();
    ApplauseMeter meter;
    // Wider than the 80-pixel size hint, because the fifth star covers x = 64 to 88 and would
    // otherwise be cut off.
    meter.resize(96, 24);
    EXPECT_EQ(meter.sizeHint(), QSize(80, 24));
    EXPECT_EQ(meter.minimumSize(), QSize(80, 15));
    EXPECT_EQ(meter.decayTimerId(), 0);
    // The sixth applause goes back to 1 and not to 0, so a new applause never blanks the meter.
    const int expected[] = { 1, 2, 3, 4, 5, 1 };
    for (int want : expected) {
        meter.addApplause();
        EXPECT_EQ(meter.level(), want);
        EXPECT_EQ(litStars(meter), want);
    }
    // An applause just before the decay keeps counting; the timer restarts with each applause.
    meter.addApplause();
    EXPECT_EQ(meter.level(), 2);
    quiet(meter);
    EXPECT_EQ(meter.level(), 0);
    EXPECT_EQ(litStars(meter), 0);
    meter.addApplause();
    EXPECT_EQ(meter.level(), 1);
}

TEST(ApplauseMeter, OtherTimersLeaveTheLevel)
{
    ApplauseMeter meter;
    meter.addApplause();
    // An id that differs from the decay timer's, so the handler has to compare ids and not treat
    // every timer event as quiet.
    QTimerEvent other(meter.decayTimerId() + 1000);
    QCoreApplication::sendEvent(&meter, &other);
    EXPECT_EQ(meter.level(), 1);
}

TEST(SlideCountAction, InvisibleMakesNothingAndASecondBarCopiesTheFirst)
{
    SlideCountAction action(QStringLiteral("color: black; background:transparent;"), nullptr);
    action.setVisible(false);
    QToolBar hiddenBar;
    hiddenBar.addAction(&action);
    EXPECT_EQ(hiddenBar.findChild<QLineEdit*>(), nullptr);

    action.setVisible(true);
    QToolBar first;
    first.addAction(&action);
    auto* edit = first.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->accessibleName(), QStringLiteral("Slide Position"));
    EXPECT_EQ(edit->alignment(), Qt::AlignHCenter);
    EXPECT_EQ(edit->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(edit->styleSheet(), QStringLiteral("color: black; background:transparent;"));
    EXPECT_EQ(edit->font().pointSize(), sharedFont11pt().pointSize());
    // Text and widths are changed on the widget itself, after it was made. The second bar can
    // therefore get them only from the first bar's widget, not from the action's constructor
    // arguments.
    edit->setText(QStringLiteral("3 / 12"));
    edit->setMinimumWidth(40);
    edit->setMaximumWidth(60);

    QToolBar second;
    second.addAction(&action);
    auto* copy = second.findChild<QLineEdit*>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), QStringLiteral("3 / 12"));
    EXPECT_EQ(copy->minimumWidth(), 40);
    EXPECT_EQ(copy->maximumWidth(), 60);
}

TEST(ToolButtonAction, ShowsTheActionAsADarkButton)
{
    QAction inner(QStringLiteral("Next"));
    ToolButtonAction action(&inner, nullptr);
    QToolBar bar;
    bar.addAction(&action);
    ASSERT_NE(action.button(), nullptr);
    EXPECT_EQ(action.button()->defaultAction(), &inner);
    EXPECT_EQ(
        action.button()->styleSheet(), QStringLiteral("QToolButton { color: white; background-color:rgb(51,51,51)}"));
    int triggered = 0;
    QObject::connect(&inner, &QAction::triggered, [&triggered] { ++triggered; });
    // The click has to arrive as a trigger of the inner action, because that is the button's
    // default action.
    action.button()->click();
    EXPECT_EQ(triggered, 1);
}

TEST(DoubleClickWidget, ReportsDoubleClicksOfAnyButton)
{
    DoubleClickWidget w;
    int count = 0;
    QObject::connect(&w, &DoubleClickWidget::doubleClicked, [&count] { ++count; });
    // One double click per button gives the expected count of 3, and the plain press sent
    // afterwards must not add to it.
    for (Qt::MouseButton b : { Qt::LeftButton, Qt::RightButton, Qt::MiddleButton }) {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(3, 3), b, b, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &e);
    }
    QMouseEvent press(
        QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
    EXPECT_EQ(count, 3);
}

} // namespace
