// The personal information page alone: required names, field lengths, the language table and its old
// Chinese codes, the consent, trimmed names, the default country, the picture row, the portal link and
// taking back a refused save.
#include "base/globals.h"
#include "settingsFixture.h"
#include "store/permissionIds.h"
#include "support/logCapture.h"
#include "support/runUntil.h"
#include "support/urlCatcher.h"
#include "ui/foundation/countryComboBox.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/settings/settingsPagePersonalInfo.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// Replaces the item's permissions with just the given ids, packed into 256 bits with the highest
// bit of a byte first. An id of 10 sets byte 1, bit 7 - 2 = 5, so 0x20. An empty list takes every
// permission away.
void grant(BuddyItem& item, std::initializer_list<AccountPermission> ids)
{
    uint8_t bytes[32] = {};
    for (AccountPermission id : ids) {
        const int n = int(id);
        bytes[(n / 8) % 32] |= uint8_t(1u << (7 - n % 8));
    }
    item.setPermissions(bytes, 32);
}

// Returns the value as text, so a stored bool is compared as "true" or "false", and an absent key
// gives an empty string.
QString storedSetting(const char* key)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    const QString value = settings.value(QString::fromLatin1(key)).toString();
    settings.endGroup();
    return value;
}

void storeSetting(const char* key, const QVariant& value)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QString::fromLatin1(key), value);
    settings.endGroup();
}

// The page is built on a pointer to account. Members are destroyed in reverse order, so account
// has to stay declared before page.
class PersonalInfoPageTest : public ::testing::Test {
protected:
    // The full name isn't set here; the test of the reverted save relies on it starting out empty.
    void SetUp() override
    {
        clearSettingsStore();
        gFullProductName = QStringLiteral("Ostrel Palvek");
        account.setFirstName(QStringLiteral("Cara"));
        account.setLastName(QStringLiteral("Test"));
        account.setDisplayName(QStringLiteral("Cara T"));
        account.setTelephone(QStringLiteral("+1 555 0100"));
        account.setCompany(QStringLiteral("Example Inc"));
        account.setCountry(QStringLiteral("CA"));
        account.setEmail(QStringLiteral("cara@example.test"));
        grant(account, { AccountPermission::ProfilePicture });
    }
    void TearDown() override
    {
        page.reset();
        // A dialog left open by a failed test would be found by a later test's search for a
        // visible VDialog, so they are deleted here. topLevelWidgets() returns a list by value, so
        // deleting widgets doesn't disturb the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w))
                delete d;
        clearSettingsStore();
    }
    // Builds a page from the account and the store as they are now, so set both up first. A second
    // call destroys the former page, and references to it go stale. Pending events are run so that
    // the page is laid out before a test clicks on it.
    SettingsPagePersonalInfo& build()
    {
        page = std::make_unique<SettingsPagePersonalInfo>(&account);
        page->show();
        QCoreApplication::processEvents();
        return *page;
    }
    // Replaces a field's text the way a user does.
    static void retype(QLineEdit* edit, const QString& text)
    {
        // Key events are used because setText() doesn't emit textEdited, which typing does. Delete
        // comes first so that an empty text leaves the field empty; keyClicks then types nothing.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void chooseLanguage(const QString& name)
    {
        QComboBox* box = page->form().comboBox_language;
        const int index = box->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex() emits no activated signal, which Qt keeps for a choice by the user, so
        // it is emitted by hand.
        emit box->activated(index);
    }

    BuddyItem account;
    std::unique_ptr<SettingsPagePersonalInfo> page;
};

TEST_F(PersonalInfoPageTest, LoadsTheAccountAndListsTheLanguagesInTextOrder)
{
    // Spaces round a stored name are dropped on loading, and this alone doesn't count as a change:
    // the buttons are still off at the end.
    account.setFirstName(QStringLiteral("  Cara "));
    SettingsPagePersonalInfo& p = build();
    EXPECT_EQ(p.form().lineEdit_firstName->text(), QStringLiteral("Cara"));
    EXPECT_EQ(p.form().lineEdit_emailAddress->text(), QStringLiteral("cara@example.test"));
    EXPECT_EQ(p.countryChooser()->currentCode(), QStringLiteral("CA"));
    // The page shows the one country list, each country once.
    EXPECT_EQ(p.countryChooser()->count(), CountryComboBox().count());
    // The fixture gives the account no password, so the ten asterisks are a filler and don't
    // reflect its length.
    EXPECT_EQ(p.form().lineEdit_password->text(), QStringLiteral("**********"));
    EXPECT_EQ(p.form().lineEdit_password->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(p.form().lineEdit_password->isReadOnly());
    QComboBox* box = p.form().comboBox_language;
    ASSERT_EQ(box->count(), 19);
    EXPECT_EQ(box->itemText(0), QStringLiteral("Chinese (Simplified)"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("Chinese (Traditional)"));
    EXPECT_EQ(box->itemText(18), QStringLiteral("Vietnamese"));
    EXPECT_EQ(box->currentText(), QStringLiteral("English"));
    EXPECT_FALSE(p.form().pushButton_save->isEnabled());
    EXPECT_FALSE(p.form().pushButton_undoChanges->isEnabled());
}

TEST_F(PersonalInfoPageTest, RequiredNamesAreAskedForAndNothingIsStored)
{
    struct Case {
        const char* first;
        const char* last;
        const char* display;
        const char* message;
    };
    // The message names the empty fields one per line, first name to display name, and a name of
    // spaces alone counts as empty.
    const Case cases[] = {
        { "   ", "", "", "Please fill in the required fields:\n\nFirst name\nLast name\nDisplay name" },
        { "Cara", " ", "Cara T", "Please fill in the required fields:\n\nLast name" },
        { "", "Test", "  ", "Please fill in the required fields:\n\nFirst name\nDisplay name" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SettingsPagePersonalInfo& p = build();
        QSignalSpy saved(&p, &SettingsPagePersonalInfo::changesSaved);
        retype(p.form().lineEdit_firstName, QString::fromLatin1(c.first));
        retype(p.form().lineEdit_lastName, QString::fromLatin1(c.last));
        retype(p.form().lineEdit_displayName, QString::fromLatin1(c.display));
        EXPECT_TRUE(p.form().pushButton_save->isEnabled());
        QString shown;
        // Has to be in place before the click, because the message may hold up the click until it
        // is answered.
        ModalAnswerer* answerer = new ModalAnswerer(
            [] {
                // Gives null while no message is visible yet. Both returns are cast to QWidget*,
                // as a lambda with a deduced return type needs them to match.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* d = qobject_cast<VDialog*>(w))
                        if (d->isVisible())
                            return static_cast<QWidget*>(d);
                return static_cast<QWidget*>(nullptr);
            },
            [&shown](QWidget* w) {
                auto* d = static_cast<VDialog*>(w);
                shown = d->text();
                QTest::mouseClick(d->okButton(), Qt::LeftButton);
            });
        QTest::mouseClick(p.form().pushButton_save, Qt::LeftButton);
        testsupport::runUntil([&] { return answerer->answered(); });
        EXPECT_TRUE(answerer->answered());
        delete answerer;
        EXPECT_EQ(shown, QString::fromLatin1(c.message));
        EXPECT_EQ(saved.count(), 0);
        EXPECT_EQ(account.firstName(), QStringLiteral("Cara"));
        EXPECT_EQ(account.lastName(), QStringLiteral("Test"));
        EXPECT_EQ(account.displayName(), QStringLiteral("Cara T"));
        // A save that goes through writes the language even if the user left it alone, so an empty
        // value shows that this one stopped before the store.
        EXPECT_TRUE(storedSetting("lang").isEmpty());
        // The edits and the buttons stay as they were.
        EXPECT_TRUE(p.form().pushButton_save->isEnabled());
    }
}

TEST_F(PersonalInfoPageTest, FieldsKeepTheirLength)
{
    struct Case {
        // A pointer to member, so that the table can name a field before a page exists; the loop
        // joins it to the form with .* to get the widget.
        QLineEdit* SettingsPagePersonalInfoForm::*edit;
        int kept;
    };
    const Case cases[] = {
        { &SettingsPagePersonalInfoForm::lineEdit_firstName, 32 },
        { &SettingsPagePersonalInfoForm::lineEdit_lastName, 32 },
        { &SettingsPagePersonalInfoForm::lineEdit_displayName, 32 },
        { &SettingsPagePersonalInfoForm::lineEdit_telephone, 40 },
        { &SettingsPagePersonalInfoForm::lineEdit_company, 50 },
    };
    SettingsPagePersonalInfo& p = build();
    for (const Case& c : cases) {
        QLineEdit* edit = p.form().*c.edit;
        SCOPED_TRACE(edit->objectName().toStdString());
        // Types one character more than the field allows: 33 typed into the first name must leave
        // 32.
        retype(edit, QString(c.kept + 1, QLatin1Char('a')));
        EXPECT_EQ(edit->text().size(), c.kept);
    }
}

TEST_F(PersonalInfoPageTest, StoredLanguageCodesAreShownAndSavedByTheTable)
{
    struct Case {
        const char* stored;
        const char* shown;
        bool changed;
        const char* savedCode;
    };
    // A code that isn't in the table, such as xx, shows as English and counts as a change, so
    // saving replaces it with en. Both Chinese codes are known and are saved as they were stored.
    const Case cases[] = {
        { "xx", "English", true, "en" },
        { "zh", "Chinese (Simplified)", false, "zh" },
        { "zh_zho", "Chinese (Traditional)", false, "zh_zho" },
        { "fr", "French", false, "fr" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        storeSetting("lang", QString::fromLatin1(c.stored));
        SettingsPagePersonalInfo& p = build();
        EXPECT_EQ(p.form().comboBox_language->currentText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(p.hasChanges(), c.changed);
        QSignalSpy saved(&p, &SettingsPagePersonalInfo::changesSaved);
        testsupport::LogCapture log;
        // Called directly, since Save is disabled on a page without changes and a click on it
        // would do nothing.
        ASSERT_TRUE(p.save());
        EXPECT_EQ(storedSetting("lang"), QString::fromLatin1(c.savedCode));
        EXPECT_EQ(log.count(QStringLiteral("Setting Changed: Language: xx -> en")), c.changed ? 1 : 0);
        EXPECT_EQ(log.count(QStringLiteral("Setting Changed")), c.changed ? 1 : 0);
        ASSERT_EQ(saved.count(), 1);
        // The signal goes out even when nothing changed; its argument tells whether the language
        // did, which here is true only for xx to en.
        EXPECT_EQ(saved.first().first().toBool(), c.changed);
    }
}

TEST_F(PersonalInfoPageTest, ConsentAloneAndALanguageChange)
{
    SettingsPagePersonalInfo& p = build();
    QSignalSpy saved(&p, &SettingsPagePersonalInfo::changesSaved);
    {
        testsupport::LogCapture log;
        QTest::mouseClick(p.form().checkBox_optInOstrelEmail, Qt::LeftButton);
        EXPECT_TRUE(p.form().pushButton_save->isEnabled());
        QTest::mouseClick(p.form().pushButton_save, Qt::LeftButton);
        EXPECT_EQ(log.count(QStringLiteral("Setting Changed")), 1);
        EXPECT_EQ(log.count(QStringLiteral("Setting Changed: Opt In: yes -> no")), 1);
    }
    EXPECT_EQ(storedSetting("optIn"), QStringLiteral("false"));
    // The language shown is written along with the consent though no one chose it, and this
    // doesn't count as a language change below.
    EXPECT_EQ(storedSetting("lang"), QStringLiteral("en"));
    EXPECT_EQ(account.firstName(), QStringLiteral("Cara"));
    EXPECT_EQ(account.country(), QStringLiteral("CA"));
    EXPECT_FALSE(p.form().pushButton_save->isEnabled());
    ASSERT_EQ(saved.count(), 1);
    EXPECT_FALSE(saved.takeFirst().first().toBool());

    chooseLanguage(QStringLiteral("French"));
    EXPECT_TRUE(p.form().pushButton_save->isEnabled());
    QTest::mouseClick(p.form().pushButton_save, Qt::LeftButton);
    ASSERT_EQ(saved.count(), 1);
    EXPECT_TRUE(saved.takeFirst().first().toBool());
    EXPECT_EQ(storedSetting("lang"), QStringLiteral("fr"));
    ASSERT_TRUE(p.save());
    ASSERT_EQ(saved.count(), 1);
    EXPECT_FALSE(saved.takeFirst().first().toBool());
}

TEST_F(PersonalInfoPageTest, NamesAreStoredTrimmedAndAnEmptyCountryBecomesUS)
{
    account.setCountry(QString());
    SettingsPagePersonalInfo& p = build();
    EXPECT_EQ(p.countryChooser()->currentCode(), QStringLiteral("US"));
    // US is offered in place of the empty country, and since it differs from the account it counts
    // as a change before the user touches anything.
    EXPECT_TRUE(p.hasChanges());
    retype(p.form().lineEdit_firstName, QStringLiteral(" Cara New "));
    retype(p.form().lineEdit_lastName, QStringLiteral("Test  "));
    retype(p.form().lineEdit_displayName, QStringLiteral("  Cara "));
    EXPECT_EQ(p.firstName(), QStringLiteral("Cara New"));
    EXPECT_EQ(p.displayName(), QStringLiteral("Cara"));
    testsupport::LogCapture log;
    ASSERT_TRUE(p.save());
    EXPECT_EQ(account.firstName(), QStringLiteral("Cara New"));
    EXPECT_EQ(account.lastName(), QStringLiteral("Test"));
    EXPECT_EQ(account.displayName(), QStringLiteral("Cara"));
    EXPECT_EQ(account.fullName(), QStringLiteral("Cara New Test"));
    EXPECT_EQ(account.country(), QStringLiteral("US"));
    EXPECT_EQ(log.count(QStringLiteral("Setting Changed: Country:  -> US")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Setting Changed: First name: Cara -> Cara New")), 1);
    // The typed text stays as typed until the next load.
    EXPECT_EQ(p.form().lineEdit_firstName->text(), QStringLiteral(" Cara New "));
    // The comparison uses trimmed text, so " Cara New " in the field equals Cara New in the
    // account.
    EXPECT_FALSE(p.hasChanges());
}

TEST_F(PersonalInfoPageTest, WithoutPicturePermissionEveryLoadHidesThePicture)
{
    grant(account, {});
    SettingsPagePersonalInfo& p = build();
    EXPECT_FALSE(p.form().widget_profilePicContainer->isVisible());
    // Showing the row by hand works without the permission, but only until the next load, which
    // checks the permission again.
    p.setProfilePictureVisible(true);
    EXPECT_TRUE(p.form().widget_profilePicContainer->isVisible());
    p.loadData();
    EXPECT_FALSE(p.form().widget_profilePicContainer->isVisible());

    grant(account, { AccountPermission::ProfilePicture });
    p.setProfilePictureVisible(true);
    p.loadData();
    EXPECT_TRUE(p.form().widget_profilePicContainer->isVisible());
}

TEST_F(PersonalInfoPageTest, ThePortalLinkOpensOnlyAWebAddress)
{
    UrlCatcher catcher;
    // The file scheme is caught too, so that an address wrongly opened would land in the catcher
    // rather than in a real program.
    for (const char* scheme : { "http", "https", "file" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    SettingsPagePersonalInfo& p = build();
    QLabel* label = p.form().label_manageAccount;
    const QPoint onText(12, label->height() / 2);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QStringLiteral("Manage account on portal"));
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_TRUE(catcher.opened.isEmpty());

    p.setManageAccountLink(QStringLiteral("https://portal.example.test/acct"));
    EXPECT_TRUE(label->text().contains(QStringLiteral("color:#0040FF; font-size:10pt")));
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, onText);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first(), QUrl(QStringLiteral("https://portal.example.test/acct")));

    // Markup in the address stays inside the link target: one link, and it is no web address.
    catcher.opened.clear();
    // Inserted raw, the quote would close the href and the rest would form a second link, to a
    // file. Escaped, the whole string is the target of one link.
    p.setManageAccountLink(QStringLiteral("\"><a href=\"file:///x\">"));
    EXPECT_FALSE(label->text().contains(QStringLiteral("<a href=\"file")));
    EXPECT_EQ(label->text().count(QStringLiteral("<a ")), 1);
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, onText);
    EXPECT_TRUE(catcher.opened.isEmpty());
    // URL handlers belong to the whole process, so those set above are taken back before the
    // catcher goes out of scope.
    for (const char* scheme : { "http", "https", "file" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST_F(PersonalInfoPageTest, TheEditButtonsOnlyAsk)
{
    SettingsPagePersonalInfo& p = build();
    QSignalSpy email(&p, &SettingsPagePersonalInfo::changeEmailAddress);
    QSignalSpy password(&p, &SettingsPagePersonalInfo::changePassword);
    QSignalSpy picture(&p, &SettingsPagePersonalInfo::changeProfilePicture);
    QTest::mouseClick(p.form().toolButton_editEmailAddress, Qt::LeftButton);
    QTest::mouseClick(p.form().toolButton_editPassword, Qt::LeftButton);
    EXPECT_EQ(email.count(), 1);
    EXPECT_EQ(password.count(), 1);
    EXPECT_EQ(picture.count(), 0);
}

TEST_F(PersonalInfoPageTest, ARevertedSaveBringsBackTheAccountAndTheStoredChoices)
{
    // German differs from the English fallback, so getting de back shows a restored value and not
    // a default.
    storeSetting("lang", QStringLiteral("de"));
    SettingsPagePersonalInfo& p = build();
    retype(p.form().lineEdit_displayName, QStringLiteral("Someone Else"));
    chooseLanguage(QStringLiteral("French"));
    QTest::mouseClick(p.form().checkBox_optInOstrelEmail, Qt::LeftButton);
    ASSERT_TRUE(p.save());
    // These checks are fatal: unless the save took hold, the revert below would have nothing to
    // undo and would pass for no reason.
    ASSERT_EQ(account.displayName(), QStringLiteral("Someone Else"));
    ASSERT_EQ(storedSetting("lang"), QStringLiteral("fr"));
    p.revertLastSave();
    EXPECT_EQ(account.displayName(), QStringLiteral("Cara T"));
    // Saving sets the full name from the typed names; the revert puts back the empty value the
    // account started with and doesn't build a new one.
    EXPECT_EQ(account.fullName(), QString());
    EXPECT_EQ(storedSetting("lang"), QStringLiteral("de"));
    // Nothing was stored for this key at the start, yet the revert leaves true there, which is the
    // state the page had loaded.
    EXPECT_EQ(storedSetting("optIn"), QStringLiteral("true"));
    EXPECT_EQ(p.form().lineEdit_displayName->text(), QStringLiteral("Cara T"));
    EXPECT_EQ(p.form().comboBox_language->currentText(), QStringLiteral("German"));
    EXPECT_FALSE(p.hasChanges());
}

} // namespace
