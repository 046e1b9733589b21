// The settings window's personal information row: when it is built and shown, what the account's
// permissions and the sign-on kind show of it, the account update its save sends, what success and a
// refusal leave behind, and the portal requests of its buttons.
#include "base/globals.h"
#include "settingsFixture.h"
#include "store/permissionIds.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"
#include "ui/settings/settingsPagePersonalInfo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace settingstest;

namespace {

// Builds the mask from zero, so a permission that is not in the list is withdrawn. The table of
// cases below relies on that when it goes from "everything" to "page alone".
void grant(BuddyItem& item, const QList<AccountPermission>& ids)
{
    uint8_t bytes[32] = {};
    for (AccountPermission id : ids) {
        const int n = int(id);
        // Bits count from the high end: number 10 sets 1 << 5 in byte 1. The remainder by 32 keeps
        // the write inside the array, at the price that number 256 would land on the bit of number
        // 0.
        bytes[(n / 8) % 32] |= uint8_t(1u << (7 - n % 8));
    }
    item.setPermissions(bytes, 32);
}

// Gives an empty string when the key is absent, so a comparison with "en" or "fr" also proves that
// something was written.
QString storedLanguage()
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    const QString value = settings.value(QStringLiteral("lang")).toString();
    settings.endGroup();
    return value;
}

class PersonalInfoRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearSettingsStore();
        gFullProductName = QStringLiteral("Ostrel Palvek");
        BuddyItem* own = model.ownAccountItem();
        own->setFirstName(QStringLiteral("Cara"));
        own->setLastName(QStringLiteral("Test"));
        own->setDisplayName(QStringLiteral("Cara T"));
        own->setCountry(QStringLiteral("CA"));
        own->setTelephone(QStringLiteral("555-0101"));
        own->setCompany(QStringLiteral("Test Co"));
        // The full set is the starting point. Tests that need less call grant() again, before
        // build() or before updateAccountPages().
        grant(*own,
            { AccountPermission::ProfilePicture, AccountPermission::ChangeEmailAddress, AccountPermission::EditNames,
                AccountPermission::ChangePassword, AccountPermission::PersonalInformation });
    }
    void TearDown() override
    {
        // The settings window goes first, while the model and host it works with still exist. The
        // loop then removes message dialogs that a test left open, which messages() would
        // otherwise report in the next test.
        dialog.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w))
                delete d;
        clearSettingsStore();
    }
    // Returns null when the window was built without the row. The page belongs to the window, so
    // the pointer is good only until dialog is reset or replaced. Model changes meant for the
    // construction have to come before this call.
    SettingsPagePersonalInfo* build()
    {
        dialog = std::make_unique<VSettingsDialog>(nullptr, &host, false, false);
        dialog->show();
        QCoreApplication::processEvents();
        return dialog->personalInfoPage();
    }
    // Collects the texts of the visible message dialogs only, since a dialog that was closed but
    // not yet deleted is still a top-level widget.
    static QStringList messages()
    {
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w))
                if (d->isVisible())
                    texts << d->text();
        return texts;
    }
    // Goes through real key events, because QLineEdit sends textEdited() for typing but not for
    // setText(). Delete on the selected text empties the field first, so nothing of the old value
    // remains.
    static void retype(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    SettingsModel model;
    TestSettingsHost host { model };
    // Declared last and so destroyed first, ahead of the host and model it was built with.
    std::unique_ptr<VSettingsDialog> dialog;
};

TEST_F(PersonalInfoRowTest, IsTheFirstRowAndNotBuiltForAKioskOrAKeySignOn)
{
    SettingsPagePersonalInfo* page = build();
    ASSERT_TRUE(page);
    EXPECT_EQ(dialog->settingsList()->item(0)->text(), QStringLiteral("Personal information"));
    EXPECT_EQ(dialog->form().stackedWidget_settingPages->widget(0), page);
    EXPECT_EQ(dialog->form().stackedWidget_settingPages->currentIndex(), 0);
    // Closed before the model changes, so that each round below builds its window from scratch.
    dialog.reset();

    // The unary plus turns each lambda into a plain function pointer. Two lambdas have two
    // different types, and the braced list needs a single one.
    for (auto setUp :
        { +[](SettingsModel& m) { m.setLogonKind(3); }, +[](SettingsModel& m) { m.setClientType(13); } }) {
        setUp(model);
        EXPECT_EQ(build(), nullptr);
        EXPECT_TRUE(
            dialog->settingsList()->findItems(QStringLiteral("Personal information"), Qt::MatchExactly).isEmpty());
        dialog.reset();
        // Both values are put back after each round. Otherwise the second round would still run
        // with sign-on kind 3 and would not show that client type 13 is enough by itself.
        model.setLogonKind(0);
        model.setClientType(9);
    }
}

TEST_F(PersonalInfoRowTest, WithoutThePagePermissionTheWindowOpensOnTheNextRow)
{
    grant(*model.ownAccountItem(), { AccountPermission::ChangeEmailAddress });
    // Not null: a missing permission hides the row but the page is still built, unlike the key
    // sign-on and the kiosk above. A permission granted later can therefore bring it back.
    ASSERT_TRUE(build());
    EXPECT_TRUE(dialog->settingsList()->item(0)->isHidden());
    // The hidden row keeps its place at index 0 in both the list and the stack, so the next page
    // is number 1 and rows and pages stay in step.
    EXPECT_EQ(dialog->settingsList()->currentRow(), 1);
    EXPECT_EQ(dialog->form().stackedWidget_settingPages->currentIndex(), 1);
    EXPECT_EQ(dialog->currentPageIndex(), 1);
}

TEST_F(PersonalInfoRowTest, PermissionsAndTheSignOnKindDecideWhatShows)
{
    struct Case {
        const char* name;
        QList<AccountPermission> granted;
        uint32_t signOnKind;
        bool rowShown, accountRows, emailButton, passwordRow, namesEditable, picture;
    };
    using P = AccountPermission;
    // One window serves all the cases, so each also checks the step from the one before, in both
    // directions: the e-mail button goes away in "page alone" and returns in "e-mail only".
    const Case cases[] = {
        { "everything",
            { P::PersonalInformation, P::ProfilePicture, P::ChangeEmailAddress, P::ChangePassword, P::EditNames }, 0,
            true, true, true, true, true, true },
        { "page alone", { P::PersonalInformation }, 0, true, true, false, false, false, false },
        { "e-mail only", { P::PersonalInformation, P::ChangeEmailAddress }, 0, true, true, true, false, false, false },
        { "password only", { P::PersonalInformation, P::ChangePassword }, 0, true, true, false, true, false, false },
        { "names only", { P::PersonalInformation, P::EditNames }, 0, true, true, false, false, true, false },
        { "key sign-on later", { P::PersonalInformation, P::ChangeEmailAddress, P::ChangePassword }, 3, true, false,
            true, true, false, false },
        { "no page permission", { P::ProfilePicture, P::ChangeEmailAddress }, 0, false, false, false, false, false,
            false },
    };
    SettingsPagePersonalInfo* page = build();
    ASSERT_TRUE(page);
    // Measured while the row is shown, as the reference for the cases in which it is hidden.
    const int heightWithRow = dialog->settingsList()->maximumHeight();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grant(*model.ownAccountItem(), c.granted);
        model.setLogonKind(c.signOnKind);
        // The new permissions and sign-on kind must be in the model before this call, which brings
        // the existing page into line with them.
        dialog->updateAccountPages();
        QCoreApplication::processEvents();
        auto& f = page->form();
        EXPECT_EQ(!dialog->settingsList()->item(0)->isHidden(), c.rowShown);
        // A hidden row still counts in the list's height.
        EXPECT_EQ(dialog->settingsList()->maximumHeight(), heightWithRow);
        // With its row hidden the page is not the one on screen, so the visibility checks below
        // would say nothing about it.
        if (!c.rowShown)
            continue;
        EXPECT_EQ(f.label_emailAddress->isVisible(), c.accountRows);
        EXPECT_EQ(f.widget_emailEditContainer->isVisible(), c.accountRows);
        EXPECT_EQ(f.widget_passwordEditContainer->isVisible(), c.accountRows);
        // isHidden() reports the button's own flag, while isVisible() also needs its parents
        // shown. In "key sign-on later" the container is hidden but the button's flag stays on, so
        // only this form of the check can expect true.
        EXPECT_EQ(f.toolButton_editEmailAddress->isHidden() == false, c.emailButton);
        EXPECT_EQ(f.label_password->isVisible(), c.accountRows && c.passwordRow);
        EXPECT_EQ(f.toolButton_editPassword->isHidden() == false, c.passwordRow);
        EXPECT_EQ(f.lineEdit_password->isHidden() == false, c.passwordRow);
        EXPECT_EQ(f.lineEdit_firstName->isEnabled(), c.namesEditable);
        EXPECT_EQ(f.lineEdit_lastName->isEnabled(), c.namesEditable);
        // Independent of the EditNames permission: the display name can be edited in every case
        // that shows the page.
        EXPECT_TRUE(f.lineEdit_displayName->isEnabled());
        EXPECT_EQ(f.widget_profilePicContainer->isVisible(), c.picture);
        // The picture row offers its editor.
        EXPECT_EQ(f.toolButton_editProfilePic->isVisible(), c.picture);
    }
}

TEST_F(PersonalInfoRowTest, ASaveSendsTheTrimmedAccountAndSuccessMentionsTheLanguage)
{
    SettingsPagePersonalInfo* page = build();
    ASSERT_TRUE(page);
    // Drops what building the window sent, so that the message examined below comes from this
    // save.
    model.sent.clear();
    // The blanks at both ends must be gone from the message and from the window, while the one
    // between the words stays.
    retype(page->form().lineEdit_displayName, QStringLiteral(" Cara New "));
    QComboBox* languages = page->form().comboBox_language;
    languages->setCurrentIndex(languages->findText(QStringLiteral("French")));
    // setCurrentIndex() does not raise activated(), which Qt keeps for a user's choice, so the
    // test raises it by hand.
    emit languages->activated(languages->currentIndex());
    QTest::mouseClick(page->form().pushButton_save, Qt::LeftButton);

    EXPECT_TRUE(dialog->isBusy());
    EXPECT_EQ(dialog->pendingAccountUpdates(), 1);
    std::unique_ptr<ObjMsg> msg = model.lastSent(OP_PAID_FEATURE_QUERY);
    ASSERT_TRUE(msg);
    // The fields have to be read in the order in which they were written, since each read moves on
    // through the message. The id and the two numbers are read only to get to the names.
    Guid guid;
    uint64_t user = 1;
    uint16_t zero = 1;
    // Starts at 0, so the 1 expected below can only have come from the message.
    uint8_t optIn = 0;
    msg->readGuid(guid);
    msg->readU64(user);
    msg->readU16(zero);
    EXPECT_EQ(msg->readString(), QStringLiteral("Cara"));
    EXPECT_EQ(msg->readString(), QStringLiteral("Test"));
    EXPECT_EQ(msg->readString(), QStringLiteral("Cara New"));
    EXPECT_EQ(msg->readString(), QStringLiteral("fr"));
    msg->readU8(optIn);
    EXPECT_EQ(optIn, 1);
    EXPECT_EQ(msg->readString(), QStringLiteral("555-0101"));
    EXPECT_EQ(msg->readString(), QStringLiteral("Test Co"));
    EXPECT_EQ(msg->readString(), QStringLiteral("CA"));
    // The window shows the new name as soon as the request is sent, before any answer is in.
    EXPECT_EQ(dialog->displayName(), QStringLiteral("Cara New"));

    // The waiting update is taken off before the result is reported. Both the success and the
    // refusal tests keep this order.
    ASSERT_TRUE(dialog->takeAccountUpdateAnswer());
    dialog->onAccountUpdateResult();
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(dialog->messageLabel()->text(),
        QStringLiteral(
            "Account update succeeded!\n\nThe new language setting will be applied when Palvek is restarted."));
    // In milliseconds, so the message with the language note stays for eight seconds.
    EXPECT_EQ(dialog->messageTimer()->interval(), 8000);
    EXPECT_EQ(model.ownAccountItem()->displayName(), QStringLiteral("Cara New"));
    EXPECT_EQ(storedLanguage(), QStringLiteral("fr"));
}

TEST_F(PersonalInfoRowTest, ARefusalShowsTheServersTextAndKeepsNothing)
{
    SettingsPagePersonalInfo* page = build();
    ASSERT_TRUE(page);
    retype(page->form().lineEdit_firstName, QStringLiteral("<b>Mallory</b>"));
    QComboBox* languages = page->form().comboBox_language;
    languages->setCurrentIndex(languages->findText(QStringLiteral("German")));
    emit languages->activated(languages->currentIndex());
    QTest::mouseClick(page->form().pushButton_save, Qt::LeftButton);
    // The model holds the new name before the server has answered. That early change is what the
    // refusal has to take back.
    ASSERT_EQ(model.ownAccountItem()->firstName(), QStringLiteral("<b>Mallory</b>"));
    ASSERT_TRUE(dialog->takeAccountUpdateAnswer());

    const QString refusal = QStringLiteral("<i>Name</i> not allowed");
    dialog->onAccountUpdateRefused(12, refusal, QString());
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_TRUE(messages().contains(refusal));
    // Finds the dialog by the refusal's text. The check above ensures that there is one, so the
    // format check inside the loop is not skipped unnoticed.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<VDialog*>(w);
        if (d && d->text() == refusal) {
            // The text comes from the server, so its tags must appear as characters and not be
            // taken as formatting.
            EXPECT_EQ(d->messageLabel()->textFormat(), Qt::PlainText);
        }
    }
    EXPECT_TRUE(dialog->isVisible());
    // The refusal undoes each place the save had touched: the model, the field, the stored
    // language and the language box. Missing one would leave the page showing a value the server
    // turned down.
    EXPECT_EQ(model.ownAccountItem()->firstName(), QStringLiteral("Cara"));
    EXPECT_EQ(page->form().lineEdit_firstName->text(), QStringLiteral("Cara"));
    EXPECT_EQ(storedLanguage(), QStringLiteral("en"));
    EXPECT_EQ(languages->currentText(), QStringLiteral("English"));

    // A time-out leaves the saved values: the outcome is not known.
    retype(page->form().lineEdit_firstName, QStringLiteral("Carla"));
    QTest::mouseClick(page->form().pushButton_save, Qt::LeftButton);
    // Here the outcome arrives as code 0 without any text, through a different call from the
    // refusal above, and "Carla" stays where "<b>Mallory</b>" was rolled back.
    dialog->showRequestResult(0, QString(), QString());
    EXPECT_EQ(model.ownAccountItem()->firstName(), QStringLiteral("Carla"));
}

TEST_F(PersonalInfoRowTest, TheButtonsAskForThePortalPagesAndTheLinkArrives)
{
    SettingsPagePersonalInfo* page = build();
    ASSERT_TRUE(page);
    struct Case {
        QToolButton* button;
        uint16_t kind;
    };
    // Each button is paired with the page kind its request must carry; the rest of the message is
    // the same for both.
    const Case cases[]
        = { { page->form().toolButton_editEmailAddress, 8 }, { page->form().toolButton_editPassword, 9 } };
    for (const Case& c : cases) {
        // Cleared for each button, so the comparison below demands exactly one request per click
        // and nothing beside it.
        model.sent.clear();
        QTest::mouseClick(c.button, Qt::LeftButton);
        ASSERT_EQ(model.sentOpcodes(), QList<uint16_t> { OP_GET_URL_FOR_LONG_ITEM });
        std::unique_ptr<ObjMsg> msg = model.lastSent(OP_GET_URL_FOR_LONG_ITEM);
        Guid guid;
        // The item starts at 99 and the kind at 0, values that the checks below would reject, so a
        // read that changes nothing cannot pass.
        uint64_t user = 0, item = 99;
        uint16_t tag = 1, kind = 0;
        msg->readGuid(guid);
        msg->readU64(user);
        msg->readU16(tag);
        msg->readU16(kind);
        msg->readU64(item);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(item, 0u);
    }
    // The test hands the link over directly, so this part does not depend on the requests above
    // being answered.
    dialog->setManageAccountLink(QStringLiteral("https://portal.example.test/acct"));
    EXPECT_TRUE(
        page->form().label_manageAccount->text().contains(QStringLiteral("href=\"https://portal.example.test/acct\"")));
}

} // namespace
