// The Translation services page: which code it starts from, how the language list is built and picked
// from, Undo, what a save writes and whom it tells, and where the settings window lists it.
#include "settingsFixture.h"
#include "support/logCapture.h"
#include "ui/settings/settingsPageSpeech.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// Reads one value back from the "Settings" group through a settings object of its own, not through
// the page. A key that was never written comes back as an invalid QVariant, which lets a test tell
// "not saved yet" from "saved as empty".
QVariant stored(const char* key)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    return settings.value(QLatin1String(key));
}

// Seeds the store before a page is built. The write is synced at once, because the page's
// loadData() and stored() do not share this settings object.
void store(const char* key, const QVariant& value)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QLatin1String(key), value);
    settings.endGroup();
    settings.sync();
}

// Reads the rows in display order and keeps duplicates, so a comparison checks both the sorting
// and the number of entries.
QStringList listed(const QComboBox* box)
{
    QStringList names;
    for (int i = 0; i < box->count(); ++i)
        names << box->itemText(i);
    return names;
}

// Picks an entry by name the way a user does: the key goes to the open list, Return takes it.
void pick(QComboBox* box, const QString& name)
{
    // With two equal names findText() stops at the first one, so a test cannot choose between two
    // "Portuguese" rows through this helper.
    const int index = box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A fatal assertion returns from this helper only. The calling test goes on, with the box as
    // it was before.
    ASSERT_GE(index, 0) << name.toStdString();
    // The list has to be open before Return is sent to its view. Setting the combo box's index
    // from code would move the selection without the activated() signal that a user's choice
    // raises.
    box->showPopup();
    QAbstractItemView* view = box->view();
    view->setCurrentIndex(box->model()->index(index, 0));
    QTest::keyClick(view, Qt::Key_Return);
}

class SpeechPageTest : public ::testing::Test {
protected:
    // The store outlives a single test, so it is emptied on both sides: a test neither inherits
    // keys nor leaves some behind.
    void SetUp() override { clearSettingsStore(); }
    void TearDown() override { clearSettingsStore(); }

    // Call this after the table and the stored keys are set, since loadData() runs here. The page
    // keeps using the fixture's host, so the returned pointer must not outlive the fixture. A
    // local variable in the test body meets that.
    std::unique_ptr<SettingsPageSpeech> makePage()
    {
        auto page = std::make_unique<SettingsPageSpeech>(&host);
        page->show();
        page->loadData();
        return page;
    }

    // Declared before the host, which is initialised from it. Members are destroyed in reverse
    // order, so the host also goes first.
    SettingsModel model;
    TestSettingsHost host { model };
};

// "arabic" starts with a lower-case letter, which tells code unit order from alphabetical order:
// 'Z' is 0x5A and 'a' is 0x61, so it sorts after "Zulu". There is no "en" here, and the "code not
// in the table" case depends on that.
const QMap<QString, QString> kTable
    = { { QStringLiteral("de"), QStringLiteral("German") }, { QStringLiteral("fr"), QStringLiteral("French") },
          { QStringLiteral("zu"), QStringLiteral("Zulu") }, { QStringLiteral("ar"), QStringLiteral("arabic") } };

} // namespace

TEST_F(SpeechPageTest, StartsFromTheStoredCodeOrTheInterfaceLanguage)
{
    // The rows sort as French 0, German 1, Zulu 2, arabic 3, so "de" expects row 1 and "fr" row 0.
    // A null pointer means that the key is not written at all.
    const struct {
        const char* name;
        const char* lang;
        const char* chatLanguage;
        const char* saved;
        int selected; // in the sorted list, -1: none
    } cases[] = {
        { "interface language", "de", nullptr, "de", 1 },
        { "stored code wins", "de", "fr", "fr", 0 },
        { "neither stored", nullptr, nullptr, "", -1 },
        { "code not in the table", "en", nullptr, "en", -1 },
    };
    model.setTextTranslationLanguages(kTable);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() runs once for the whole test, not for each row of the table. Without this the
        // "fr" of the second case would still be stored in the third.
        clearSettingsStore();
        if (c.lang)
            store("lang", QString::fromUtf8(c.lang));
        if (c.chatLanguage)
            store("ChatLanguageCode", QString::fromUtf8(c.chatLanguage));
        auto page = makePage();
        EXPECT_EQ(page->savedCode(), QString::fromUtf8(c.saved));
        // This holds with no row selected too: an unknown code such as "en" stays the chosen code,
        // so merely opening the page does not count as a change.
        EXPECT_EQ(page->chosenCode(), page->savedCode());
        EXPECT_EQ(page->form().langComboBox->currentIndex(), c.selected);
        EXPECT_FALSE(page->hasChanges());
        EXPECT_FALSE(page->form().pushButton_save->isEnabled());
    }
}

TEST_F(SpeechPageTest, NamesAreSortedByCodeUnitsAndPickedByName)
{
    // Two codes with one name: the later code is taken.
    QMap<QString, QString> table = kTable;
    table.insert(QStringLiteral("pt"), QStringLiteral("Portuguese"));
    // QMap keeps its keys sorted, so "pt" comes before "pt-br" whatever the order of insertion.
    table.insert(QStringLiteral("pt-br"), QStringLiteral("Portuguese"));
    model.setTextTranslationLanguages(table);
    store("lang", QStringLiteral("de"));
    auto page = makePage();
    SettingsPageSpeechForm& f = page->form();
    EXPECT_EQ(
        listed(f.langComboBox), QStringList({ "French", "German", "Portuguese", "Portuguese", "Zulu", "arabic" }));
    EXPECT_EQ(f.langComboBox->currentText(), QStringLiteral("German"));

    // The saved language again: nothing to save.
    pick(f.langComboBox, QStringLiteral("German"));
    EXPECT_FALSE(f.pushButton_save->isEnabled());

    pick(f.langComboBox, QStringLiteral("Portuguese"));
    // The helper picked the first of the two rows, yet the later code is chosen: the code is found
    // from the name, not from the row number.
    EXPECT_EQ(page->chosenCode(), QStringLiteral("pt-br"));
    EXPECT_TRUE(f.pushButton_save->isEnabled());
    EXPECT_TRUE(f.pushButton_undoChanges->isEnabled());

    // Undo: the saved language is selected again and the buttons go off.
    QTest::mouseClick(f.pushButton_undoChanges, Qt::LeftButton);
    EXPECT_EQ(page->chosenCode(), QStringLiteral("de"));
    EXPECT_EQ(f.langComboBox->currentText(), QStringLiteral("German"));
    EXPECT_FALSE(f.pushButton_save->isEnabled());
    EXPECT_FALSE(f.pushButton_undoChanges->isEnabled());

    // A pick saved: the code is written and handed to the shell.
    pick(f.langComboBox, QStringLiteral("arabic"));
    QTest::mouseClick(f.pushButton_save, Qt::LeftButton);
    EXPECT_EQ(stored("ChatLanguageCode").toString(), QStringLiteral("ar"));
    // Exactly one entry, so the earlier picks and the Undo told the host nothing. Only the save
    // did.
    EXPECT_EQ(host.chatLanguages, QStringList({ "ar" }));
    EXPECT_EQ(page->savedCode(), QStringLiteral("ar"));
    EXPECT_FALSE(f.pushButton_save->isEnabled());
}

TEST_F(SpeechPageTest, AnEmptyTableListsNothingAndSavesTheSavedCodeBack)
{
    store("lang", QStringLiteral("de"));
    auto page = makePage();
    EXPECT_EQ(page->form().langComboBox->count(), 0);
    EXPECT_EQ(page->form().langComboBox->currentIndex(), -1);
    // Loading takes "de" over from "lang" but does not write it. The key appears with the save
    // below.
    EXPECT_FALSE(stored("ChatLanguageCode").isValid());
    // Called directly, because a page without changes keeps its Save button disabled and a click
    // would do nothing.
    EXPECT_TRUE(page->save());
    EXPECT_EQ(stored("ChatLanguageCode").toString(), QStringLiteral("de"));
    EXPECT_EQ(host.chatLanguages, QStringList({ "de" }));
}

TEST_F(SpeechPageTest, TheSwitchAloneIsLoggedSavedAndReported)
{
    model.setTextTranslationLanguages(kTable);
    store("lang", QStringLiteral("fr"));
    // Stored explicitly, so that the click below is known to go from no to yes, as the expected
    // log line says.
    store("showChatTranslation", false);
    auto page = makePage();
    SettingsPageSpeechForm& f = page->form();
    EXPECT_FALSE(f.checkBox_showChatTranslation->isChecked());
    int options = 0;
    QObject::connect(page.get(), &SettingsPageBase::optionsSaved, [&] { ++options; });
    testsupport::LogCapture log;
    // A check box reacts only over its indicator and text, so the click goes near the left edge at
    // half height. The centre of a wide box could lie on empty space.
    QTest::mouseClick(f.checkBox_showChatTranslation, Qt::LeftButton, Qt::NoModifier,
        QPoint(8, f.checkBox_showChatTranslation->height() / 2));
    // Fatal, since a disabled button ignores the click and each later check would then fail for
    // the wrong reason.
    ASSERT_TRUE(f.pushButton_save->isEnabled());
    QTest::mouseClick(f.pushButton_save, Qt::LeftButton);
    EXPECT_EQ(log.count(QStringLiteral("Setting Changed: Show chat translation: no -> yes")), 1);
    EXPECT_TRUE(stored("showChatTranslation").toBool());
    // The language was not touched, but a save writes both settings: "fr", so far known only from
    // "lang", now stands under its own key as well.
    EXPECT_EQ(stored("ChatLanguageCode").toString(), QStringLiteral("fr"));
    EXPECT_EQ(host.chatLanguages, QStringList({ "fr" }));
    EXPECT_EQ(options, 1);
    EXPECT_FALSE(f.pushButton_save->isEnabled());
    // Another page reads the switch back.
    auto again = makePage();
    EXPECT_TRUE(again->form().checkBox_showChatTranslation->isChecked());
}

TEST_F(SpeechPageTest, TheWindowListsItUnlessTheSignOnWasWithAKey)
{
    model.setTextTranslationLanguages(kTable);
    for (uint32_t kind : { 0u, 3u }) {
        SCOPED_TRACE(kind);
        // Set before the window is constructed, because the list is examined right after
        // construction.
        model.setLogonKind(kind);
        VSettingsDialog dialog(nullptr, &host, false, false);
        const bool listed
            = !dialog.settingsList()->findItems(QStringLiteral("Translation services"), Qt::MatchExactly).isEmpty();
        EXPECT_EQ(listed, kind != 3u);
        // With kind 3 there is no such row, so there is no page to open or save.
        if (!listed)
            continue;
        dialog.show();
        dialog.showTranslationPage();
        auto* page = qobject_cast<SettingsPageSpeech*>(dialog.form().stackedWidget_settingPages->currentWidget());
        // The cast yields null when another page is in front, so this also checks that
        // showTranslationPage() switched to the right one.
        ASSERT_NE(page, nullptr);
        // Its save is reported as the option pages' are.
        QSignalSpy changed(&dialog, &VSettingsDialog::optionsChanged);
        page->save();
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(dialog.messageLabel()->text(), QStringLiteral("Account update succeeded!"));
    }
    model.setLogonKind(0);
}
