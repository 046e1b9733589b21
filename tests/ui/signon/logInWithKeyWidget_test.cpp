// The log-in-with-key page.
#include "signOnFixture.h"

#include "ui/foundation/sharedConstants.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using KeyPageTest = SignOnPageTest;

// Each case leaves out one thing and expects just the message for it. A press that is refused must
// start no wait, count no log-on and send nothing, even though the link is taken to be up.
TEST_F(KeyPageTest, MissingNameKeyOrTermsBlockEnterRoom)
{
    struct Case {
        const char* name;
        const char* key;
        bool terms;
        const char* message;
    };
    // The prompt texts "User Name" and "Event Key" count as not filled in, and so does a field
    // holding only blanks.
    const Case cases[] = {
        { "Guest", "KEY-1", false, "You must accept the \"Ostrel Terms of use\" to enter" },
        { "", "KEY-1", true, "Please enter a user name." },
        { "  ", "KEY-1", true, "Please enter a user name." },
        { "User Name", "KEY-1", true, "Please enter a user name." },
        { "Guest", "", true, "Please enter a key." },
        { "Guest", "Event Key", true, "Please enter a key." },
        { "Guest", "  ", true, "Please enter a key." },
    };
    makeOfflinePage();
    pretendLinkUp();
    for (const Case& c : cases) {
        page->onUseKey(QString::fromLatin1(c.key));
        page->setKeyUserName(QString::fromLatin1(c.name));
        // The box is set after the key page has been opened and filled, so the value from the case
        // is the one that holds at the click.
        page->keyPage()->termsBox()->setChecked(c.terms);
        QTest::mouseClick(page->keyPage()->enterButton(), Qt::LeftButton);
        // Comparing the whole list also catches a second message, for example one about the key
        // following one about the name.
        EXPECT_EQ(takeMessages(), QStringList { QString::fromLatin1(c.message) }) << c.name << "/" << c.key;
        EXPECT_FALSE(page->isWaiting());
    }
    EXPECT_EQ(logons, 0);
    EXPECT_TRUE(session->sentOpcodes.isEmpty());
}

// The first press on Enter room starts the log-on and the second takes it back. Key and name go in
// with blanks around them and are expected trimmed once the log-on has started.
TEST_F(KeyPageTest, EnterRoomWaitsThenCancels)
{
    makeOfflinePage();
    pretendLinkUp();
    page->setLanguage(QStringLiteral("de"));
    page->onUseKey(QStringLiteral(" KEY-DEV-2002 "));
    page->setKeyUserName(QStringLiteral(" Guest "));
    EXPECT_TRUE(page->keyPage()->termsBox()->isChecked());
    // The row is looked up by code, so the test does not depend on where French stands in the
    // list. The choice differs from the German set above, so the page must pass the change on to
    // the host.
    page->keyPage()->languageList()->setCurrentIndex(LogInWithKeyWidget::languageCodes().indexOf(QStringLiteral("fr")));
    QTest::mouseClick(page->keyPage()->enterButton(), Qt::LeftButton);
    EXPECT_EQ(logons, 1);
    EXPECT_TRUE(page->isKeyLogon());
    EXPECT_EQ(page->keyText(), QStringLiteral("KEY-DEV-2002"));
    EXPECT_EQ(page->keyUserName(), QStringLiteral("Guest"));
    EXPECT_EQ(page->languageCode(), QStringLiteral("fr"));
    EXPECT_EQ(host->calls, QStringList { QStringLiteral("changeLanguage fr") });
    EXPECT_TRUE(session->sentOpcodes.contains(OP_LOGON_KEY));
    EXPECT_EQ(page->keyPage()->enterButton()->text(), QStringLiteral(" Cancel "));
    // The blanks around the caption are for the eye only; the accessible name goes without them.
    EXPECT_EQ(page->keyPage()->enterButton()->accessibleName(), QStringLiteral("Cancel"));
    EXPECT_FALSE(page->logInButton()->isEnabled());
    // Pressed again it cancels the wait and restarts the link.
    QTest::mouseClick(page->keyPage()->enterButton(), Qt::LeftButton);
    EXPECT_EQ(logons, 1);
    EXPECT_FALSE(page->isWaiting());
    EXPECT_EQ(page->keyPage()->enterButton()->text(), QStringLiteral("Enter room"));
    // The language call comes first in the list and is skipped. The cancel must come before the
    // new connection.
    EXPECT_EQ(host->calls.mid(1), (QStringList { QStringLiteral("onCancelLogIn"), QStringLiteral("connectToMgr") }));
}

// With gRecordingBot set, an empty key field does not block the log-on, though a missing name
// still does. Both globals are put back at the end, or later tests would skip the key check too.
TEST_F(KeyPageTest, RecordingRobotPassesWithAnEmptyKeyField)
{
    const bool savedBot = gRecordingBot;
    const QString savedKey = gRecordingBotKey;
    gRecordingBot = true;
    gRecordingBotKey = QStringLiteral("BOT-KEY");
    makeOfflinePage();
    pretendLinkUp();
    page->showKeyPage();
    page->setKeyUserName(QStringLiteral("Recording Bot"));
    page->onLogInWithKeyButton();
    EXPECT_EQ(logons, 1);
    EXPECT_TRUE(takeMessages().isEmpty());
    // The field is left as it was; the name must still be filled.
    EXPECT_TRUE(page->keyText().isEmpty());
    // While the page waits, a press means cancel. The wait is ended first so that the next call is
    // taken as a new attempt and reaches the check of the name.
    page->stopWaiting();
    page->setKeyUserName(QString());
    page->onLogInWithKeyButton();
    EXPECT_EQ(takeMessages(), QStringList { QStringLiteral("Please enter a user name.") });
    EXPECT_EQ(logons, 1);
    gRecordingBot = savedBot;
    gRecordingBotKey = savedKey;
}

TEST_F(KeyPageTest, NineteenLanguagesAndAnUnknownCodeSelectsEnglish)
{
    makeOfflinePage();
    LogInWithKeyWidget* key = page->keyPage();
    // Rows follow the English names of the languages, not their codes, so es for Spanish stands
    // after ru for Russian. The codes and the rows must keep the same order, because a row's index
    // is used to find its code.
    const QStringList codes { "zh-cn", "zh-tw", "cs", "nl", "en", "fr", "de", "el", "hu", "id", "it", "ja", "ko", "pl",
        "pt", "ru", "es", "th", "vi" };
    EXPECT_EQ(LogInWithKeyWidget::languageCodes(), codes);
    ASSERT_EQ(key->languageList()->count(), 19);
    EXPECT_EQ(key->languageList()->itemText(0), QStringLiteral("Chinese (Simplified)"));
    EXPECT_EQ(key->languageList()->itemText(18), QStringLiteral("Vietnamese"));
    for (int i = 0; i < codes.size(); ++i) {
        key->setLanguage(codes[i]);
        EXPECT_EQ(key->languageList()->currentIndex(), i) << codes[i].toStdString();
        EXPECT_EQ(key->languageCode(), codes[i]);
    }
    // The loop above ends on Vietnamese, so English showing up for an unknown code means that the
    // selection was moved, not left as it was.
    for (const char* unknown : { "xx", "EN", "" }) {
        key->setLanguage(QString::fromLatin1(unknown));
        EXPECT_EQ(key->languageList()->currentText(), QStringLiteral("English")) << unknown;
        EXPECT_EQ(key->languageCode(), QStringLiteral("en")) << unknown;
    }
}

TEST_F(KeyPageTest, TermsAndPrivacyReachTheMainWindow)
{
    makeOfflinePage();
    page->showKeyPage();
    LogInWithKeyWidget* key = page->keyPage();
    EXPECT_TRUE(key->termsLabel()->text().contains(QStringLiteral("<a style=\" color: #00a982;\" href=\"#\">")));
    // The link's target is only a marker and no address. Activating it must call the host and open
    // nothing in a browser.
    emit key->termsLabel()->linkActivated(QStringLiteral("#"));
    QTest::mouseClick(key->privacyButton(), Qt::LeftButton);
    EXPECT_EQ(host->calls, (QStringList { QStringLiteral("onEula"), QStringLiteral("onPrivacy") }));
    EXPECT_TRUE(links.opened.isEmpty());
}

// restoreEnterButton sets the focus by what is still empty: first the name, then the key, then the
// button. The prompt texts "User name" and "Key" count as empty here as well.
TEST_F(KeyPageTest, FocusGoesToTheFirstFieldLeftToFill)
{
    makeOfflinePage();
    LogInWithKeyWidget* key = page->keyPage();
    page->onUseKey(QString());
    key->setUserName(QStringLiteral("User name"));
    key->restoreEnterButton();
    EXPECT_EQ(page->focusWidget(), key->userNameEdit());
    key->setUserName(QStringLiteral("Guest"));
    key->setKeyText(QStringLiteral("Key"));
    key->restoreEnterButton();
    EXPECT_EQ(page->focusWidget(), key->keyEdit());
    key->setKeyText(QStringLiteral("K-1"));
    key->restoreEnterButton();
    EXPECT_EQ(page->focusWidget(), key->enterButton());
    // Back on the e-mail page a restored Enter room leaves the focus where it is.
    page->showLogInWidget();
    page->emailEdit()->setFocus();
    // The name is emptied again so that restoreEnterButton would have a reason to move the focus
    // if the key page were showing.
    key->setUserName(QString());
    key->restoreEnterButton();
    EXPECT_EQ(page->focusWidget(), page->emailEdit());
}

} // namespace
