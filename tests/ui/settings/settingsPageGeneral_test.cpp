// The General page: the e-mail choice (none shown, picked by button or label, saved, highlighted), the
// away time-out's range, what a key sign-on hides and keeps, and the second-display option that is stored
// at once and reported apart from the options record.
#include "settingsFixture.h"
#include "support/logCapture.h"
#include "ui/foundation/customButtons.h"
#include "ui/settings/settingsPageGeneral.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// The store is cleared before and after each test, so a value saved by one can't reach the next.
// The pages are locals of the test bodies and take a pointer to model, which as a member of the
// fixture outlives them.
class GeneralPageTest : public ::testing::Test {
protected:
    void SetUp() override { clearSettingsStore(); }
    void TearDown() override { clearSettingsStore(); }
    // Save and Undo must be enabled or disabled together; a mismatch is recorded as a failure, but
    // the test goes on with the state of Save.
    static bool buttonsEnabled(SettingsPageGeneral& page)
    {
        EXPECT_EQ(page.form().pushButton_save->isEnabled(), page.form().pushButton_undoChanges->isEnabled());
        return page.form().pushButton_save->isEnabled();
    }
    // Puts an option in place as if it had been saved earlier. Call it before the page is built,
    // because the page picks up the stored values as it loads.
    static void store(const char* key, const QVariant& value)
    {
        PVQSettings settings;
        settings.setValue(QStringLiteral("Settings/") + QLatin1String(key), value);
        settings.sync();
    }
    // Reads through a settings object of its own, so it sees the store and not the page. An absent
    // key gives an invalid QVariant, which toInt turns into 0 and toBool into false.
    static QVariant stored(const char* key)
    {
        PVQSettings settings;
        return settings.value(QStringLiteral("Settings/") + QLatin1String(key));
    }
    // Aims 5 pixels in from the left edge, at the indicator. Qt ignores a click on a radio button
    // outside its indicator and text, and the centre of a wide button may lie there.
    static void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, w->height() / 2)); }

    SettingsModel model;
};

TEST_F(GeneralPageTest, AChoiceIsPickedByItsButtonOrItsLabel)
{
    struct Case {
        const char* name;
        int choice;
        bool byLabel;
    };
    // choice counts from 1 in the order of the buttons array below, so choice 3 by button clicks
    // buttons[2].
    const Case cases[] = {
        { "default application by button", 1, false },
        { "service mail by label", 2, true },
        { "no application by label", 3, true },
        { "no application by button", 3, false },
    };
    for (const Case& c : cases) {
        SettingsPageGeneral page(nullptr, true, &model);
        page.show();
        auto& f = page.form();
        QRadioButton* buttons[]
            = { f.radioButton_useDefaultEmailApp, f.radioButton_usePalvekEmail, f.radioButton_doNotUseEmailApp };
        // Nothing chosen yet: no button shows selected, and nothing counts as changed.
        for (QRadioButton* b : buttons)
            EXPECT_FALSE(b->isChecked()) << c.name;
        EXPECT_EQ(page.selectedEmailChoice(), 0) << c.name;
        EXPECT_FALSE(page.hasChanges()) << c.name;
        EXPECT_FALSE(buttonsEnabled(page)) << c.name;
        if (c.byLabel)
            QTest::mouseClick(page.emailChoiceLabel(c.choice), Qt::LeftButton);
        else
            click(buttons[c.choice - 1]);
        EXPECT_EQ(page.selectedEmailChoice(), c.choice) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buttons[i]->isChecked(), i + 1 == c.choice) << c.name;
        EXPECT_TRUE(buttonsEnabled(page)) << c.name;
    }
}

TEST_F(GeneralPageTest, SavingAChoiceStoresAndLogsItAndEndsTheHighlight)
{
    SettingsPageGeneral page(nullptr, true, &model);
    page.show();
    page.highlightEmailChoice(true);
    EXPECT_EQ(page.form().groupBox_whenSendingEmail->styleSheet(),
        QStringLiteral("QGroupBox{ border-color: red; } QGroupBox::title{ color: red; }"));
    // Saved with no choice: the highlight stays.
    QTest::mouseClick(page.form().checkBox_expandToolbars, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The click on the toolbar box is what enables Save; a disabled button would swallow this
    // click and the save would not run.
    QTest::mouseClick(page.form().pushButton_save, Qt::LeftButton);
    EXPECT_TRUE(page.emailChoiceHighlighted());
    EXPECT_EQ(stored("sendEmailChoice").toInt(), 0);

    // Capture and spy start after the first save, so whatever that one logged or signalled stays
    // out of the counts below.
    testsupport::LogCapture log;
    QSignalSpy saved(&page, &SettingsPageBase::optionsSaved);
    click(page.form().radioButton_usePalvekEmail);
    QTest::mouseClick(page.form().pushButton_save, Qt::LeftButton);
    EXPECT_EQ(stored("sendEmailChoice").toInt(), 2);
    EXPECT_EQ(log.count(QStringLiteral("___uEvent80   ___ Setting Changed: Send Email Choice: 0 -> 2")), 1)
        << log.text().toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Setting Changed")), 1);
    EXPECT_FALSE(page.emailChoiceHighlighted());
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(buttonsEnabled(page));
}

TEST_F(GeneralPageTest, TheAwayTimeOutKeepsToItsRangeAndWraps)
{
    store("afkTimeout", 90);
    SettingsPageGeneral page(nullptr, true, &model);
    page.show();
    QSpinBox* spin = page.form().spinBox_minutesInactivity;
    EXPECT_EQ(spin->value(), 60);
    // Clamped, it differs from the stored 90; the buttons wait for an input.
    EXPECT_TRUE(page.hasChanges());
    EXPECT_FALSE(buttonsEnabled(page));
    spin->setFocus();
    // One step up from the maximum of 60 wraps round to the minimum of 1. As user input it also
    // enables the buttons, which loading did not.
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->value(), 1);
    EXPECT_TRUE(buttonsEnabled(page));
    testsupport::LogCapture log;
    page.save();
    EXPECT_EQ(stored("afkTimeout").toInt(), 1);
    // The old value in the line is the stored 90, not the 60 that the box showed.
    EXPECT_EQ(log.count(QStringLiteral("Setting Changed: Minutes before status changes to 'Away': 90 -> 1")), 1);
}

TEST_F(GeneralPageTest, AKeySignOnShowsOnlyItsControlsAndKeepsTheHiddenOptions)
{
    store("autoLogon", true);
    store("ShowMicHelp", false);
    store("showVideoButton", true);
    store("afkTimeout", 17);
    for (bool account : { true, false }) {
        SettingsPageGeneral page(nullptr, account, &model);
        page.show();
        auto& f = page.form();
        // account is the visibility expected on an account page, always the one expected on a key
        // page. So { false, true } shows with an account only, and { false, false } on neither
        // page.
        struct Shown {
            QWidget* w;
            bool always;
            bool account;
        };
        const Shown controls[] = {
            { f.checkBox_keepScreenAwake, false, false },
            { f.checkBox_taskAutoPlayAudio, true, true },
            { f.checkBox_runAtStart, false, false },
            { f.checkBox_signInAtLaunch, false, true },
            { f.checkBox_minimizeAfterSignIn, false, false },
            { f.checkBox_ShowMicPopupTip, false, true },
            { f.line, false, false },
            { f.checkBox_expandToolbars, true, true },
            { f.checkBox_enableToolbarCustom, false, false },
            { f.checkBox_showNetworkMetrics, true, true },
            { f.line_4, true, true },
            { f.checkBox_showVideoButton, false, true },
            { f.checkBox_videoSecondDisplay, true, true },
            { f.line_2, true, true },
            { f.widget_inactivityDuration, false, true },
            { f.line_3, false, true },
            { f.groupBox_whenSendingEmail, true, true },
            { f.changeDefaultEmailContainer, false, false },
            { f.pushButton_save, true, true },
            { f.pushButton_undoChanges, true, true },
        };
        for (const Shown& s : controls)
            EXPECT_EQ(s.w->isVisible(), account ? s.account : s.always)
                << s.w->objectName().toStdString() << " account " << account;
    }
    SettingsPageGeneral keyPage(nullptr, false, &model);
    keyPage.show();
    // One visible option is changed to give the save something to write; the hidden ones must come
    // out of that save with their stored values.
    QTest::mouseClick(keyPage.form().checkBox_showNetworkMetrics, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(keyPage.save());
    EXPECT_TRUE(stored("showMetrics").toBool());
    EXPECT_TRUE(stored("autoLogon").toBool());
    EXPECT_FALSE(stored("ShowMicHelp").toBool());
    EXPECT_TRUE(stored("showVideoButton").toBool());
    EXPECT_EQ(stored("afkTimeout").toInt(), 17);
}

TEST_F(GeneralPageTest, TheSecondDisplayIsStoredAtOnceAndReportedApart)
{
    SettingsPageGeneral page(nullptr, true, &model);
    page.show();
    ASSERT_FALSE(page.form().checkBox_videoSecondDisplay->isChecked());
    QTest::mouseClick(page.form().checkBox_videoSecondDisplay, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(buttonsEnabled(page));
    // Both slots append to one list, so it records the order of the signals as well as their
    // number.
    QList<QString> order;
    QObject::connect(
        &page, &SettingsPageGeneral::videoOnSecondDisplayChanged, [&] { order << QStringLiteral("display"); });
    QObject::connect(&page, &SettingsPageBase::optionsSaved, [&] { order << QStringLiteral("options"); });
    // Loaded after the click but ahead of the save, so the comparison below shows what the save
    // itself did to the other options.
    UserPrefs before;
    before.load();
    testsupport::LogCapture log;
    QTest::mouseClick(page.form().pushButton_save, Qt::LeftButton);
    // The display signal must be out before optionsSaved, so a listener to the latter finds the
    // display change already announced.
    EXPECT_EQ(order, QList<QString>({ "display", "options" }));
    EXPECT_EQ(log.count(QStringLiteral("Setting Changed")), 0) << log.text().toStdString();
    // The store holds it now, for the video panel that reads it there.
    EXPECT_TRUE(stored("videoSecondDisplay").toBool());
    EXPECT_TRUE(model.videoSecondDisplay());
    UserPrefs after;
    after.load();
    EXPECT_EQ(after.afkTimeout, before.afkTimeout);
    EXPECT_EQ(after.sendEmailChoice, before.sendEmailChoice);
    EXPECT_EQ(after.showMetrics, before.showMetrics);
    EXPECT_EQ(after.expandToolbars, before.expandToolbars);
    // Saved again without a change: the options alone.
    order.clear();
    // save() announces optionsSaved even when nothing changed, while the display signal needs a
    // real change.
    page.save();
    EXPECT_EQ(order, QList<QString>({ "options" }));
}

TEST_F(GeneralPageTest, UndoPutsBackNoChoice)
{
    SettingsPageGeneral page(nullptr, true, &model);
    page.show();
    click(page.form().radioButton_doNotUseEmailApp);
    QTest::mouseClick(page.form().checkBox_taskAutoPlayAudio, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_EQ(page.selectedEmailChoice(), 3);
    QTest::mouseClick(page.form().pushButton_undoChanges, Qt::LeftButton);
    EXPECT_EQ(page.selectedEmailChoice(), 0);
    // Qt won't let setChecked(false) clear the checked button of an exclusive group, so going back
    // to no choice at all needs a check of its own.
    EXPECT_FALSE(page.form().radioButton_doNotUseEmailApp->isChecked());
    // The box starts ticked on an empty store and the click had cleared it, so undo has to tick it
    // again.
    EXPECT_TRUE(page.form().checkBox_taskAutoPlayAudio->isChecked());
    EXPECT_FALSE(page.hasChanges());
    EXPECT_FALSE(buttonsEnabled(page));
}

TEST_F(GeneralPageTest, RefreshNamesNoMailProgram)
{
    SettingsPageGeneral page(nullptr, true, &model);
    testsupport::LogCapture log;
    // The handler is called directly, and the page is never shown. With no program name to add,
    // the label keeps its general wording.
    page.onRefreshDefaultEmailClicked();
    EXPECT_EQ(page.emailChoiceLabel(1)->text(), QStringLiteral("Use system default email application"));
    EXPECT_EQ(log.count(QStringLiteral("SettingsPageGeneral::getDefaultEmailAppName(): mailto default app = ")), 1);
}

} // namespace
