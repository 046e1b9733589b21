// The sign-on page's look at scale 1 and 1.5: the preferred size, the spinner and the three pages.
#include "signOnFixture.h"

#include "support/scaledRuns.h"
#include "ui/foundation/sharedFonts.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <cmath>

namespace {

using SignOnLookTest = SignOnPageTest;

// Every visible child lies inside the page and no two visible leaf widgets of one page overlap.
void expectNothingCutOrOverlapping(QWidget* page, const QString& what)
{
    // A page whose content needs more than its preferred size grows past it.
    EXPECT_EQ(page->size(), page->sizeHint()) << what.toStdString();
    // Only labels, line edits and buttons go into the overlap check. Container widgets enclose
    // their children, so comparing them would report overlaps that are no defect.
    QList<QWidget*> leaves;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        // isVisibleTo asks whether the widget would show if the page did, so the result does not
        // depend on the page being on screen. A widget with a hidden parent inside the page is
        // skipped too, which leaves out the pages that are not current.
        if (!w->isVisibleTo(page) || w->isWindow())
            continue;
        // A child's own position is relative to its direct parent, so it is mapped to the page
        // before it is compared with the page's rectangle.
        const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
        EXPECT_TRUE(page->rect().contains(r))
            << what.toStdString() << ": " << w->metaObject()->className() << " " << w->objectName().toStdString()
            << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        if (qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w))
            leaves << w;
    }
    for (int i = 0; i < leaves.size(); ++i) {
        const QRect a(leaves[i]->mapTo(page, QPoint(0, 0)), leaves[i]->size());
        // Text that does not fit its widget is cut.
        auto* button = qobject_cast<QAbstractButton*>(leaves[i]);
        // A button that carries just an icon has no text to cut. For the others the text's advance
        // in the button's own font is the least width that passes.
        if (button && !button->text().isEmpty()) {
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
                << what.toStdString() << ": " << button->text().toStdString();
        }
        for (int j = i + 1; j < leaves.size(); ++j) {
            // A button placed inside a line edit overlaps it by design, so pairs of ancestor and
            // descendant do not count.
            if (leaves[j]->isAncestorOf(leaves[i]) || leaves[i]->isAncestorOf(leaves[j]))
                continue;
            const QRect b(leaves[j]->mapTo(page, QPoint(0, 0)), leaves[j]->size());
            // Rectangles that merely touch pass: one covering x 0 to 9 and one starting at x 10
            // share no pixel.
            EXPECT_FALSE(a.intersects(b)) << what.toStdString() << ": " << leaves[i]->metaObject()->className() << " "
                                          << leaves[j]->metaObject()->className();
        }
    }
}

// Walks one page object through its e-mail, password and key states by calling its slots directly,
// so no server is needed. What one state leaves behind is carried into the next.
TEST_F(SignOnLookTest, PagesAtBothScales)
{
    testsupport::runAtBothScales([this] {
        makeOfflinePage();
        const double s = uiScaleFactor(page->screen());
        // 400 x 520 times 1.5 gives 600 x 780.
        const QSize expected = s <= 1.0 ? QSize(400, 520) : QSize(600, 780);
        EXPECT_EQ(page->sizeHint(), expected);
        EXPECT_EQ(page->scaleFactor(), s);
        // The resize has to come before the checks, as the helper first compares the page's size
        // with its size hint.
        page->resize(page->sizeHint());
        page->emailEdit()->setText(QStringLiteral("cara@example.test"));
        page->onEmailEdited(page->emailEdit()->text());
        // The message line is filled and shown on purpose, so that the layout is checked with this
        // extra row taking up room.
        page->messageLabel()->setText(QStringLiteral("cara@example.test is not a registered account"));
        page->messageLabel()->show();
        QCoreApplication::processEvents();
        // A failed ASSERT leaves just this lambda, so the remaining states are skipped for the
        // current scale.
        ASSERT_FALSE(testsupport::saveGrab(page.get(), QStringLiteral("SignOn.emailPage")).isEmpty());
        expectNothingCutOrOverlapping(page.get(), QStringLiteral("e-mail page"));

        page->onAcctLogonInfo(QStringLiteral("cara@example.test"), kAccountKindPassword, QString());
        page->passwordEdit()->setText(QStringLiteral("open sesame"));
        QCoreApplication::processEvents();
        ASSERT_FALSE(testsupport::saveGrab(page.get(), QStringLiteral("SignOn.passwordPage")).isEmpty());
        expectNothingCutOrOverlapping(page.get(), QStringLiteral("password page"));

        page->onUseKey(QStringLiteral("ROOM-KEY-6001"));
        page->setKeyUserName(QStringLiteral("Guest"));
        QCoreApplication::processEvents();
        ASSERT_FALSE(testsupport::saveGrab(page.get(), QStringLiteral("SignOn.keyPage")).isEmpty());
        expectNothingCutOrOverlapping(page.get(), QStringLiteral("key page"));
    });
}

// Compares pictures of the same rectangle before, during and after a wait. The idle picture is the
// reference for both comparisons, so the page must keep its size throughout.
TEST_F(SignOnLookTest, SpinnerIsDrawnOnlyWhileWaitingAndTheOutlineAlways)
{
    makeOfflinePage();
    pretendLinkUp();
    page->resize(page->sizeHint());
    page->onAcctLogonInfo(QStringLiteral("cara@example.test"), kAccountKindPassword, QString());
    page->passwordEdit()->setText(QStringLiteral("pw"));
    // Pending layout and text changes are worked off before the reference picture; otherwise they
    // could make the later pictures differ.
    QCoreApplication::processEvents();
    const QImage idle = page->grab().toImage();
    // The spinner's square: right of the Back button's row, at the page's right edge.
    const int side = page->backButton()->height();
    const QPoint backTop = page->backButton()->mapTo(page.get(), QPoint(0, 0));
    // Two button heights wide and one high, flush with the right edge. With a button 30 high on a
    // page 400 wide it starts at x 340.
    const QRect spinnerRect(page->width() - 2 * side, backTop.y(), 2 * side, side);
    page->onLogInButton();
    holdClock();
    ASSERT_TRUE(page->isWaiting());
    // The tick is delivered by hand, so the picture does not hang on how long the event loop has
    // run.
    page->onTimer();
    const QImage waiting = page->grab().toImage();
    EXPECT_NE(idle.copy(spinnerRect), waiting.copy(spinnerRect));
    page->stopWaiting();
    // Stopping must restore the idle pixels exactly, with no trace of the spinner left.
    EXPECT_EQ(page->grab().toImage().copy(spinnerRect), idle.copy(spinnerRect));
    // Samples the middle of the left, right and bottom edges. The last valid pixel is at width - 1
    // or height - 1.
    for (const QPoint& p : { QPoint(0, idle.height() / 2), QPoint(idle.width() - 1, idle.height() / 2),
             QPoint(idle.width() / 2, idle.height() - 1) })
        EXPECT_EQ(QColor(idle.pixel(p)), QColor(Qt::black)) << p.x() << "," << p.y();
}

// Checks the generated style sheets as text: the pixel sizes in them have to be rounded from the
// scale in the same way as here.
TEST_F(SignOnLookTest, SheetsFollowTheScale)
{
    makeOfflinePage();
    // Rounded to whole pixels: 6 at scale 1, 9 at scale 1.5.
    const QString padding = QStringLiteral("padding: %1px").arg(std::lround(6 * page->scaleFactor()));
    EXPECT_EQ(pushButtonStyleSheet(page.get()).count(padding), 3);
    EXPECT_TRUE(pushButtonStyleSheet(page.get()).contains(QStringLiteral("background-color: #01A982")));
    // Uses the screen of the check box itself, since the sheet is built for that widget: 22 at
    // scale 1, 33 at scale 1.5.
    const int side = int(std::lround(22 * uiScaleFactor(page->rememberMeBox()->screen())));
    EXPECT_TRUE(
        checkBoxStyleSheet(page->rememberMeBox()).contains(QStringLiteral("width: %1px; height: %1px").arg(side)))
        << checkBoxStyleSheet(page->rememberMeBox()).toStdString();
    // The scale is passed as a number here, so the expected text is the same in each environment.
    // The first argument turns up unscaled as the 2px border.
    EXPECT_EQ(groupBoxStyleSheet(2, 1.5),
        QStringLiteral("QGroupBox { color: #425563; border: 2px solid #425563; border-radius: 4px; margin-top: 9px;} "
                       "QGroupBox::title{ subcontrol-origin: margin; left: 15px; padding: 0 5px 0 5px;}"));
}

} // namespace
