// The breakout panel at both scales: breakouts with members, navigation on and off, and the add dialog.
#include "breakoutSupport.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace breakouttest;

namespace {

void panelWithBreakouts()
{
    PanelFixture f;
    f.list({ { 101, QStringLiteral("Red team"), { kBob, kOwnId } }, { 102, QStringLiteral("Blue team"), { kEve } },
        { 103, QStringLiteral("Green team"), {} } });
    f.view->tree()->setCurrentIndex(f.member(101, kBob)->index());
    f.view->setAllowNavChecked(false);
    QApplication::processEvents();
    EXPECT_FALSE(testsupport::saveGrab(&f.window, QStringLiteral("Breakouts.navigationOff")).isEmpty());
    f.view->setAllowNavChecked(true);
    QApplication::processEvents();
    EXPECT_FALSE(testsupport::saveGrab(&f.window, QStringLiteral("Breakouts.navigationOn")).isEmpty());
    // Every row is inside the tree's viewport.
    EXPECT_TRUE(f.view->tree()->viewport()->rect().contains(f.centre(f.breakout(103))));

    QAction* add = f.menuAction(f.breakout(102), QStringLiteral("Add breakout"));
    ASSERT_NE(add, nullptr);
    add->trigger();
    AddBreakoutDlg* dialog = f.view->addDialog();
    ASSERT_NE(dialog, nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(testsupport::saveGrab(dialog, QStringLiteral("Breakouts.addDialog")).isEmpty());
    EXPECT_GE(dialog->width(), 500);
}

void participantsPanel()
{
    PanelFixture f(false);
    f.list({});
    QApplication::processEvents();
    EXPECT_FALSE(testsupport::saveGrab(&f.window, QStringLiteral("Breakouts.participantEmpty")).isEmpty());
    EXPECT_FALSE(f.view->allowNavBox()->isVisible());
}

TEST(BreakoutLook, ThePanelAndTheAddDialogAtBothScales)
{
    testsupport::runAtBothScales(panelWithBreakouts);
}

TEST(BreakoutLook, AParticipantsEmptyPanelAtBothScales)
{
    testsupport::runAtBothScales(participantsPanel);
}

} // namespace
