// The breakout panel at both scales: breakouts with members, navigation on and off, and the add dialog.
#include "breakoutSupport.h"
#include "support/lookChecks.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace breakouttest;

namespace {

// The three rows cover two members, one member and none, so the pictures show each kind of
// breakout. The window's own user sits in 101 next to Bob.
void panelWithBreakouts()
{
    PanelFixture f;
    f.list({ { 101, QStringLiteral("Red team"), { kBob, kOwnId } }, { 102, QStringLiteral("Blue team"), { kEve } },
        { 103, QStringLiteral("Green team"), {} } });
    // Bob's row is made current before the first grab, so both pictures include a current row.
    f.view->tree()->setCurrentIndex(f.member(101, kBob)->index());
    f.view->setAllowNavChecked(false);
    // Pending layout and paint events are handled before each grab; otherwise the picture could
    // show the earlier state of the box.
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
    // Passing false makes the user a participant who holds SeeBreakouts but not ManageBreakouts.
    PanelFixture f(false);
    f.list({});
    QApplication::processEvents();
    EXPECT_FALSE(testsupport::saveGrab(&f.window, QStringLiteral("Breakouts.participantEmpty")).isEmpty());
    // isVisible() is also false when a parent is hidden. The fixture has shown the window, so a
    // hidden window can't be what makes this pass.
    EXPECT_FALSE(f.view->allowNavBox()->isVisible());
}

void renameDialog()
{
    PanelFixture f;
    f.list({ { 101, QStringLiteral("Red team"), {} }, { 102, QStringLiteral("Blue team"), {} } });
    QAction* rename = f.menuAction(f.breakout(101), QStringLiteral("Rename"));
    ASSERT_NE(rename, nullptr);
    rename->trigger();
    ModifyBreakoutDlg* dialog = f.view->modifyDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const QImage picture = testsupport::savedPicture(dialog, QStringLiteral("Breakouts.renameDialog"));
    testsupport::expectTextsShown(dialog, picture);
    // The name to edit is shown in its field.
    EXPECT_EQ(dialog->nameEdit()->text(), QStringLiteral("Red team"));
    const QRect field = testsupport::inWindow(dialog->nameEdit(), dialog);
    EXPECT_TRUE(dialog->rect().contains(field));
    // The field is shrunk by 2 pixels on each side to keep its frame out of the sample. The
    // commonest colour inside is taken as the background, and the text is then found by how far
    // its pixels differ from it.
    const QColor background = testsupport::commonest(picture, field.adjusted(2, 2, -2, -2));
    EXPECT_GE(testsupport::pixelsStandingOut(picture, field.adjusted(2, 2, -2, -2), background, 3.0), 10)
        << "the name is drawn";
    dialog->close();
}

TEST(BreakoutLook, ThePanelAndTheAddDialogAtBothScales)
{
    // The function is passed, not called here. It builds its own fixture, so each run starts with
    // a new room and window.
    testsupport::runAtBothScales(panelWithBreakouts);
}

TEST(BreakoutLook, TheRenameDialogAtBothScales)
{
    testsupport::runAtBothScales(renameDialog);
}

TEST(BreakoutLook, AParticipantsEmptyPanelAtBothScales)
{
    testsupport::runAtBothScales(participantsPanel);
}

} // namespace
