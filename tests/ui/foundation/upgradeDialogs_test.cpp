/*
 * Builds the upgrade offer and the new-feature dialog, ends each one by click, key or close, and
 * checks the answer that comes out. For the upgrade offer the answer appears twice, as the
 * upgradeAck signal and as values in the "Settings" group, and the tests compare both. That group
 * is shared state, so the fixture clears it before each test. The reminder menu is answered from
 * inside the call that opens it, through an answerer set up beforehand.
 */
#include "ui/foundation/upgradeDialogs.h"

#include "base/userPrefs.h"
#include "support/modalAnswerer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

class UpgradeDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stored values outlive the object that wrote them. Without this removal, an updateLater
        // left by one test would break another test's check that nothing was stored.
        PVQSettings settings;
        settings.remove("Settings");
    }
    // A missing key comes back as an invalid QVariant, which is how the tests tell that no answer
    // was written.
    QVariant stored(const char* key)
    {
        PVQSettings settings;
        settings.beginGroup("Settings");
        return settings.value(key);
    }
    // Runs the reminder menu and answers it: picks the entry at index, or dismisses it when index < 0.
    QStringList runLaterMenu(VUpgradeAvailableDialog& dialog, int index)
    {
        QStringList entries;
        // Must exist before onLater() is called, because the menu has to be answered while that
        // call is still running. The first lambda finds the menu, the second acts on it.
        std::unique_ptr<ModalAnswerer> answerer(
            new ModalAnswerer([] { return static_cast<QWidget*>(ModalAnswerer::findTopLevel<QMenu>(false)); },
                [&](QWidget* w) {
                    auto* menu = static_cast<QMenu*>(w);
                    // A checked entry gets a trailing "*", so its text and check mark can be
                    // compared as one string.
                    for (QAction* a : menu->actions())
                        entries << a->text() + (a->isChecked() ? "*" : "");
                    // Return triggers the active action, so the entry is made active first. With
                    // -1 nothing is activated and Escape closes the menu without a choice.
                    if (index >= 0)
                        menu->setActiveAction(menu->actions().at(index));
                    QTest::keyClick(menu, index >= 0 ? Qt::Key_Return : Qt::Key_Escape);
                }));
        dialog.onLater();
        EXPECT_TRUE(answerer->answered());
        return entries;
    }
};

TEST_F(UpgradeDialogTest, RequiredOfferHasNoReminderAndClosingStoresOneOnce)
{
    VUpgradeAvailableDialog dialog(nullptr, 7, "5.2.1", "Fixes", 0, true);
    QSignalSpy ack(&dialog, &VUpgradeAvailableDialog::upgradeAck);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.isModal());
    // isVisibleTo() asks whether the button would show inside the dialog, so the result doesn't
    // depend on the dialog itself being on screen.
    EXPECT_FALSE(dialog.laterButton()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.headerLabel()->text(), "The following required update is ready to install: ");

    dialog.close();
    ASSERT_EQ(ack.count(), 1);
    EXPECT_EQ(ack.at(0).at(0).toUInt(), 7u);
    EXPECT_EQ(ack.at(0).at(1).toInt(), VUpgradeAvailableDialog::kRemindNextRun);
    EXPECT_EQ(stored("updateLater").toInt(), 1);
    EXPECT_EQ(stored("updateNotifyVersion").toString(), "5.2.1");

    // Showing the dialog again lets close() run its full course a second time; the count must stay
    // at 1.
    dialog.show();
    dialog.close();
    EXPECT_EQ(ack.count(), 1) << "one answer per dialog";
}

TEST_F(UpgradeDialogTest, HeaderByKindAndEmptyDescriptionHidden)
{
    VUpgradeAvailableDialog plain(nullptr, 1, "5.2", "", 0, false);
    VUpgradeAvailableDialog downloaded(nullptr, 2, "5.2", "Notes", VUpgradeAvailableDialog::kKindDownloaded, false);
    EXPECT_EQ(plain.headerLabel()->text(), "The following update is available: ");
    EXPECT_EQ(downloaded.headerLabel()->text(), "The following update is ready to install: ");
    // An empty description hides its label, which also makes the dialog shorter, as the size hints
    // below confirm.
    EXPECT_FALSE(plain.descriptionLabel()->isVisibleTo(&plain));
    EXPECT_TRUE(downloaded.descriptionLabel()->isVisibleTo(&downloaded));
    EXPECT_TRUE(plain.laterButton()->isVisibleTo(&plain));
    EXPECT_LT(plain.sizeHint().height(), downloaded.sizeHint().height());
}

TEST_F(UpgradeDialogTest, UpdateStoresZeroAndALaterCloseAddsNothing)
{
    VUpgradeAvailableDialog dialog(nullptr, 3, "6.0", "", 0, false);
    QSignalSpy ack(&dialog, &VUpgradeAvailableDialog::upgradeAck);
    QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
    ASSERT_EQ(ack.count(), 1);
    EXPECT_EQ(ack.at(0).at(1).toInt(), VUpgradeAvailableDialog::kUpdateNow);
    EXPECT_EQ(stored("updateLater").toInt(), 0);
    EXPECT_FALSE(dialog.isVisible());
    {
        // Deletes the 0 written by the click, so that a second write by the close below would be
        // noticed.
        PVQSettings settings;
        settings.remove("Settings/updateLater");
    }
    dialog.close();
    EXPECT_EQ(ack.count(), 1);
    EXPECT_FALSE(stored("updateLater").isValid());
}

TEST_F(UpgradeDialogTest, ReminderMenuChoicesAndDismissal)
{
    {
        VUpgradeAvailableDialog dialog(nullptr, 4, "6.1", "", 0, false);
        QSignalSpy ack(&dialog, &VUpgradeAvailableDialog::upgradeAck);
        const QStringList entries = runLaterMenu(dialog, -1);
        ASSERT_EQ(entries.size(), 4);
        EXPECT_TRUE(entries.at(0).startsWith("Next time I run ") && entries.at(0).endsWith("*"));
        EXPECT_EQ(
            entries.mid(1), (QStringList { "In 10 days", "In 30 days", "Not until the next update is available" }));
        // Dismissing the menu is no answer: nothing is emitted or stored, and the offer stays
        // open.
        EXPECT_EQ(ack.count(), 0);
        EXPECT_FALSE(stored("updateLater").isValid());
        EXPECT_TRUE(dialog.isVisible());
        // Dismissed menu: the close still gives the default answer.
        dialog.close();
        ASSERT_EQ(ack.count(), 1);
        EXPECT_EQ(ack.at(0).at(1).toInt(), 1);
    }
    // The answer is the menu position plus one, so "In 10 days" at index 1 is reported and stored
    // as 2.
    const int expected[] = { 1, 2, 3, 4 };
    for (int index = 0; index < 4; ++index) {
        VUpgradeAvailableDialog dialog(nullptr, 5, "6.2", "", 0, false);
        QSignalSpy ack(&dialog, &VUpgradeAvailableDialog::upgradeAck);
        // One second of slack on either side keeps the time check independent of sub-second
        // precision.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        runLaterMenu(dialog, index);
        ASSERT_EQ(ack.count(), 1) << index;
        EXPECT_EQ(ack.at(0).at(1).toInt(), expected[index]);
        EXPECT_EQ(stored("updateLater").toInt(), expected[index]);
        EXPECT_EQ(stored("updateNotifyVersion").toString(), "6.2");
        const QDateTime when = stored("updateNotifyTime").toDateTime();
        EXPECT_GE(when, before);
        EXPECT_LE(when, QDateTime::currentDateTime().addSecs(1));
        EXPECT_FALSE(dialog.isVisible());
        dialog.close();
        EXPECT_EQ(ack.count(), 1);
    }
}

TEST_F(UpgradeDialogTest, EscapeAnswersLikeTheCloseButton)
{
    VUpgradeAvailableDialog dialog(nullptr, 9, "7.0", "", 0, false);
    QSignalSpy ack(&dialog, &VUpgradeAvailableDialog::upgradeAck);
    // Escape reaches a dialog as a key press, not as a window close, so it is checked separately
    // for the same answer, 1.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    ASSERT_EQ(ack.count(), 1);
    EXPECT_EQ(ack.at(0).at(1).toInt(), 1);
}

TEST(VNewFeatureInUseDialog, ModesAndEndings)
{
    struct Case {
        quint8 mode;
        const char* second;
        bool notice;
    };
    // Mode 1 offers a reminder, while 2 and 0 offer "Exit"; of these, only mode 2 creates the
    // notice label.
    for (const Case& c :
        { Case { 1, "Remind me later", false }, Case { 2, "Exit", true }, Case { 0, "Exit", false } }) {
        // The last two arguments are the position and size of the area to centre on: 100 + 200 / 2
        // and 50 + 200 / 2 put the dialog at (200, 150).
        VNewFeatureInUseDialog dialog(nullptr, "Polls", "Version 6", c.mode, QPoint(100, 50), QSize(550, 340));
        EXPECT_EQ(dialog.secondButton()->text(), c.second) << int(c.mode);
        EXPECT_EQ(dialog.requiredLabel() != nullptr, c.notice) << int(c.mode);
        EXPECT_TRUE(dialog.windowTitle().endsWith(" - New feature in use"));
        // Centred for its first size of 350 x 140.
        EXPECT_EQ(dialog.pos(), QPoint(100 + (550 - 350) / 2, 50 + (340 - 140) / 2));
    }
    {
        VNewFeatureInUseDialog dialog(nullptr, "a", "b", 2, QPoint(), QSize(400, 300));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.close();
        EXPECT_EQ(rejected.count(), 1);
        EXPECT_EQ(accepted.count(), 0);
    }
    {
        VNewFeatureInUseDialog dialog(nullptr, "a", "b", 1, QPoint(), QSize(400, 300));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        QTest::mouseClick(dialog.updateButton(), Qt::LeftButton);
        // An accepted dialog that is shown and closed again must not report a rejection as well.
        dialog.show();
        dialog.close();
        EXPECT_EQ(accepted.count(), 1);
        EXPECT_EQ(rejected.count(), 0);
    }
}

} // namespace
