// The Chat/Questions page: what it shows on a fresh store, when Save and Undo changes are offered, what a
// save writes and logs, and the time-stamp format that follows it.
#include "settingsFixture.h"
#include "support/logCapture.h"
#include "ui/settings/settingsPageChatQuestions.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// The store and the locale reach beyond a single page, so both are set before each test and put
// back after it. Pages are built inside the tests, once the locale is in place.
class ChatPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettingsStore();
        // Day first and a 24-hour clock by the locale's own formats.
        setSystemLocaleForTest(QStringLiteral("de_DE"));
    }
    void TearDown() override
    {
        setSystemLocaleForTest(QString());
        clearSettingsStore();
    }
    // Save and Undo changes must be enabled or disabled together. Each call checks that and then
    // returns the one state for both.
    static bool buttonsEnabled(SettingsPageChatQuestions& page)
    {
        EXPECT_EQ(page.form().pushButton_save->isEnabled(), page.form().pushButton_undoChanges->isEnabled());
        return page.form().pushButton_save->isEnabled();
    }
};

TEST_F(ChatPageTest, FreshStoreShowsDefaultsAndTheLocaleChoices)
{
    SettingsPageChatQuestions page;
    page.show();
    const auto& f = page.form();
    EXPECT_EQ(page.pageTitle(), QStringLiteral("Chat/Questions"));
    EXPECT_FALSE(f.checkBox_nameOnEveryChatLine->isChecked());
    EXPECT_FALSE(f.checkBox_chatAllOnOneLine->isChecked());
    EXPECT_TRUE(f.checkBox_showChatTimes->isChecked());
    EXPECT_TRUE(f.radioButton_dateInDMYformat->isChecked());
    EXPECT_TRUE(f.radioButton_timeIn24HrFormat->isChecked());
    EXPECT_FALSE(buttonsEnabled(page));

    // A locale whose short date begins with the month gives the other order.
    setSystemLocaleForTest(QStringLiteral("en_US"));
    // Needs a new page, because the formats are chosen when the page is built. Nothing has been
    // saved yet, so the locale still decides.
    SettingsPageChatQuestions american;
    EXPECT_TRUE(american.form().radioButton_dateInMDYformat->isChecked());
}

TEST_F(ChatPageTest, TickingTwiceOffersNothing)
{
    SettingsPageChatQuestions page;
    page.show();
    QCheckBox* box = page.form().checkBox_nameOnEveryChatLine;
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    EXPECT_TRUE(page.hasChanges());
    EXPECT_TRUE(buttonsEnabled(page));
    // The second click brings the box back to its stored value. Changes are found by comparing
    // with that value, not by noting that something was clicked, so both buttons go off again.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    EXPECT_FALSE(page.hasChanges());
    EXPECT_FALSE(buttonsEnabled(page));
}

TEST_F(ChatPageTest, SavingMonthFirstAndTwelveHoursLogsTwoLinesAndSetsTheStampFormat)
{
    SettingsPageChatQuestions page;
    page.show();
    QSignalSpy saved(&page, &SettingsPageBase::optionsSaved);
    QTest::mouseClick(page.form().radioButton_dateInMDYformat, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(page.form().radioButton_timeIn12HrFormat, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(buttonsEnabled(page));
    // Starts just before the save, so that only lines written by the save are counted.
    testsupport::LogCapture log;
    QTest::mouseClick(page.form().pushButton_save, Qt::LeftButton);

    EXPECT_EQ(log.count(QStringLiteral("Setting Changed")), 2) << log.text().toStdString();
    // The date choice is logged as a yes or no about day/month/year, so picking month first reads
    // as "yes -> no". The clock is logged the same way for 24 hours.
    EXPECT_EQ(log.count(QStringLiteral("Setting Changed: Date in day/month/year format: yes -> no")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Setting Changed: Time in 24 hour format: yes -> no")), 1);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(buttonsEnabled(page));
    PVQSettings store;
    // The default passed here is true, so a false result proves that the key was really written.
    EXPECT_FALSE(store.value(QStringLiteral("Settings/dateDMYformat"), true).toBool());
    EXPECT_FALSE(store.value(QStringLiteral("Settings/times24HrFormat"), true).toBool());
    // Saving also refreshes the global format, so new time stamps follow the choice at once: month
    // first, 12-hour clock with am or pm, and a space at the end.
    EXPECT_EQ(gDateTimeFormat, QStringLiteral("M/d/yy h:mm ap "));
}

TEST_F(ChatPageTest, SavingNothingStillWritesTheRecordAndReports)
{
    SettingsPageChatQuestions page;
    QSignalSpy saved(&page, &SettingsPageBase::optionsSaved);
    testsupport::LogCapture log;
    // The page was never shown or changed. A save still succeeds, reports once and writes the
    // keys, so values that were only defaults become stored ones, but it logs nothing.
    EXPECT_TRUE(page.save());
    EXPECT_EQ(log.count(QStringLiteral("Setting Changed")), 0);
    EXPECT_EQ(saved.count(), 1);
    PVQSettings store;
    EXPECT_TRUE(store.contains(QStringLiteral("Settings/showChatTimes")));
    EXPECT_TRUE(store.contains(QStringLiteral("Settings/chatAllOnOneLine")));
}

TEST_F(ChatPageTest, UndoPutsTheStoredValuesBack)
{
    SettingsPageChatQuestions page;
    page.show();
    const auto& f = page.form();
    QTest::mouseClick(f.checkBox_showChatTimes, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(f.radioButton_timeIn12HrFormat, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Makes sure the clicks took effect; otherwise the checks after the undo would pass without
    // anything having been undone.
    ASSERT_FALSE(f.checkBox_showChatTimes->isChecked());
    QTest::mouseClick(f.pushButton_undoChanges, Qt::LeftButton);
    // The store is empty, so undo returns to the values the page opened with: times shown, and the
    // 24-hour clock of the locale.
    EXPECT_TRUE(f.checkBox_showChatTimes->isChecked());
    EXPECT_TRUE(f.radioButton_timeIn24HrFormat->isChecked());
    EXPECT_FALSE(page.hasChanges());
    EXPECT_FALSE(buttonsEnabled(page));
}

} // namespace
