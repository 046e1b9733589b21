// Remembered credentials of the sign-on page and the automatic log-on.
#include "signOnFixture.h"

#include "base/secretStore.h"
#include "base/storedCipher.h"
#include "support/secretService.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace {

using RememberedCredentialsTest = SignOnPageTest;

SecretName passwordName()
{
    return { QStringLiteral("validation"), gIMServer, QStringLiteral("cara@example.test") };
}

QVariant stored(const char* key)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    return settings.value(QString::fromLatin1(key));
}

void store(const char* key, const QVariant& value)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QString::fromLatin1(key), value);
}

QByteArray sealed(const QString& text)
{
    std::unique_ptr<QByteArray> bytes(encryptStoredString(text));
    return bytes ? *bytes : QByteArray();
}

// The password comes from the secret store a moment after the page is built.
bool passwordArrives(LogonWidget& page, const QString& expected)
{
    return runUntil([&] { return page.passwordEdit()->text() == expected; });
}

TEST_F(RememberedCredentialsTest, PasswordComesBackTrimmedAndIsNeverStoredInTheClear)
{
    makeOfflinePage();
    pretendLinkUp();
    page->emailEdit()->setText(QStringLiteral("cara@example.test"));
    page->onEmailEdited(page->emailEdit()->text());
    QTest::mouseClick(page->rememberMeBox(), Qt::LeftButton);
    ASSERT_TRUE(page->rememberMeBox()->isChecked());
    page->onAcctLogonInfo(QStringLiteral("cara@example.test"), kAccountKindPassword, QString());
    page->passwordEdit()->setText(QStringLiteral("  open sesame  "));
    page->setKeyUserName(QStringLiteral("Cara"));
    QTest::mouseClick(page->logInButton(), Qt::LeftButton);
    EXPECT_EQ(logons, 1);
    EXPECT_TRUE(page->isSaved());
    EXPECT_EQ(stored("saveit").toBool(), true);
    EXPECT_EQ(stored("accountName").toString(), QStringLiteral("cara@example.test"));
    EXPECT_EQ(stored("userName").toString(), QStringLiteral("Cara"));
    // No secret store answers in this process: the settings file keeps it, enciphered.
    ASSERT_TRUE(testsupport::waitForSecretJobs());
    EXPECT_EQ(decryptStoredString(stored("validation").toByteArray()), QStringLiteral("open sesame"));
    {
        PVQSettings settings;
        settings.sync();
        QFile file(settings.fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << settings.fileName().toStdString();
        const QByteArray content = file.readAll();
        EXPECT_FALSE(content.contains("open sesame"));
        EXPECT_FALSE(content.contains("sesame"));
    }
    page.reset();
    SecretStore::instance().forgetLoaded(); // a restart
    makePage();
    EXPECT_TRUE(page->isSaved());
    EXPECT_TRUE(page->rememberMeBox()->isChecked());
    EXPECT_TRUE(page->rememberMeBox()->isVisible());
    EXPECT_EQ(page->emailEdit()->text(), QStringLiteral("cara@example.test"));
    EXPECT_TRUE(passwordArrives(*page, QStringLiteral("open sesame")));
    EXPECT_EQ(page->keyUserName(), QStringLiteral("Cara"));
    EXPECT_FALSE(page->isAutoLogon());
}

TEST_F(RememberedCredentialsTest, DamagedValidationIsIgnored)
{
    QByteArray damaged = sealed(QStringLiteral("open sesame"));
    ASSERT_FALSE(damaged.isEmpty());
    damaged[damaged.size() - 1] = char(damaged[damaged.size() - 1] ^ 0x5a);
    for (const QByteArray& value : { damaged, QByteArray("abc"), QByteArray("\x01\x02\x03\x04\x05\x06", 6) }) {
        store("saveit", true);
        store("accountName", QStringLiteral("cara@example.test"));
        store("validation", value);
        SecretStore::instance().forgetLoaded();
        makeOfflinePage();
        EXPECT_EQ(page->emailEdit()->text(), QStringLiteral("cara@example.test"));
        ASSERT_TRUE(runUntil([&] { return SecretStore::instance().isLoaded(passwordName()); }));
        EXPECT_TRUE(page->passwordEdit()->text().isEmpty());
        page.reset();
    }
}

TEST_F(RememberedCredentialsTest, NothingIsReadWithoutSaveIt)
{
    store("accountName", QStringLiteral("cara@example.test"));
    store("validation", sealed(QStringLiteral("open sesame")));
    store("autoLogon", true);
    makeOfflinePage();
    EXPECT_FALSE(page->isSaved());
    EXPECT_FALSE(page->rememberMeBox()->isChecked());
    EXPECT_TRUE(page->emailEdit()->text().isEmpty());
    EXPECT_TRUE(page->passwordEdit()->text().isEmpty());
    EXPECT_FALSE(page->isAutoLogon());
    // The password that can never be used is not left behind.
    EXPECT_FALSE(stored("validation").isValid());
    EXPECT_EQ(stored("accountName").toString(), QStringLiteral("cara@example.test"));
}

TEST_F(RememberedCredentialsTest, RoomKeyInTheFieldKeepsTheOlderAccountName)
{
    store("saveit", true);
    store("accountName", QStringLiteral("old@example.test"));
    const QByteArray oldValidation = sealed(QStringLiteral("older"));
    store("validation", oldValidation);
    makeOfflinePage();
    page->emailEdit()->setText(QStringLiteral("ROOM-KEY-6001"));
    page->passwordEdit()->clear();
    page->onRememberMeClicked(true);
    EXPECT_EQ(stored("accountName").toString(), QStringLiteral("old@example.test"));
    // An empty password leaves the older one.
    EXPECT_EQ(stored("validation").toByteArray(), oldValidation);
}

TEST_F(RememberedCredentialsTest, UncheckingForgetsTheThreeKeysAndEmptiesTheFields)
{
    store("saveit", true);
    store("accountName", QStringLiteral("cara@example.test"));
    store("userName", QStringLiteral("Cara"));
    store("validation", sealed(QStringLiteral("open sesame")));
    store("autoLogon", false);
    makeOfflinePage();
    ASSERT_TRUE(page->rememberMeBox()->isVisible());
    ASSERT_TRUE(passwordArrives(*page, QStringLiteral("open sesame")));
    QTest::mouseClick(page->rememberMeBox(), Qt::LeftButton);
    EXPECT_FALSE(page->rememberMeBox()->isChecked());
    EXPECT_TRUE(page->passwordEdit()->text().isEmpty());
    EXPECT_TRUE(page->keyUserName().isEmpty());
    EXPECT_FALSE(page->isSaved());
    EXPECT_EQ(stored("saveit").toBool(), false);
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    for (const char* key : { "accountName", "userName", "validation" })
        EXPECT_FALSE(settings.contains(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(settings.contains(QStringLiteral("autoLogon")));
}

TEST_F(RememberedCredentialsTest, AutomaticLogOnRunsWithoutAClick)
{
    store("saveit", true);
    store("accountName", QStringLiteral("cara@example.test"));
    store("validation", sealed(QStringLiteral("open sesame")));
    store("autoLogon", true);
    startServer();
    makePage();
    EXPECT_TRUE(page->isAutoLogon());
    connectLink();
    // Next, the account answer and Log in ran by themselves; the log-on waits with its Cancel.
    ASSERT_TRUE(runUntil([&] { return logons == 1; }));
    EXPECT_TRUE(page->isWaiting());
    EXPECT_EQ(page->logInButton()->text(), QStringLiteral(" Cancel "));
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onLogonSuccess 2001")); }));
    EXPECT_FALSE(page->isWaiting());
    EXPECT_EQ(server->countReceived(OP_LOGON_EMAIL_V2), 1);
    EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(RememberedCredentialsTest, CancelOfTheAutomaticLogInDoesNotLogOnAgain)
{
    store("saveit", true);
    store("accountName", QStringLiteral("cara@example.test"));
    store("validation", sealed(QStringLiteral("open sesame")));
    store("autoLogon", true);
    makeOfflinePage();
    pretendLinkUp();
    ASSERT_TRUE(passwordArrives(*page, QStringLiteral("open sesame")));
    page->tryAutoLogon();
    page->onAcctLogonInfo(QStringLiteral("cara@example.test"), kAccountKindPassword, QString());
    ASSERT_EQ(logons, 1);
    ASSERT_TRUE(page->isWaiting());
    QTest::mouseClick(page->logInButton(), Qt::LeftButton);
    EXPECT_EQ(logons, 1);
    EXPECT_FALSE(page->isWaiting());
    EXPECT_EQ(host->count(QStringLiteral("onCancelLogIn")), 1);
    EXPECT_FALSE(page->isAutoLogon());
}

// The link comes up before the store has answered: the automatic log-on waits for the password and goes
// on by itself when it is in, so it never asks the account without it.
TEST_F(RememberedCredentialsTest, AutomaticLogOnWaitsForTheRememberedPassword)
{
    store("saveit", true);
    store("accountName", QStringLiteral("cara@example.test"));
    store("validation", sealed(QStringLiteral("open sesame")));
    store("autoLogon", true);
    session = std::make_unique<PageSession>();
    session->recordOnly = true;
    host = std::make_unique<RecordingHost>(*session);
    host->live = false;
    pretendLinkUp();
    SecretStore::instance().forgetLoaded();
    makePage();
    // Its answer is an event that has not been handled yet.
    ASSERT_FALSE(SecretStore::instance().isLoaded(passwordName()));
    page->tryAutoLogon();
    EXPECT_EQ(session->sentOpcodes.count(OP_GET_ACCT_LOGON_INFO), 0);
    ASSERT_TRUE(runUntil([&] { return session->sentOpcodes.count(OP_GET_ACCT_LOGON_INFO) == 1; }));
    EXPECT_EQ(page->passwordEdit()->text(), QStringLiteral("open sesame"));
    page->onAcctLogonInfo(QStringLiteral("cara@example.test"), kAccountKindPassword, QString());
    EXPECT_EQ(logons, 1);
}

// A real Secret Service (a private GNOME Keyring): the remembered password goes there and nowhere else, and
// after a restart the page signs on with it by itself.
TEST_F(RememberedCredentialsTest, TheKeyringKeepsThePasswordAndSignsOnAfterARestart)
{
    if (testsupport::runUnderSecretService())
        return;
    SecretStore::instance().forgetLoaded();
    startServer();
    makePage();
    connectLink();
    QTest::keyClicks(page->emailEdit(), QStringLiteral("cara@example.test"));
    QTest::mouseClick(page->rememberMeBox(), Qt::LeftButton);
    ASSERT_TRUE(page->rememberMeBox()->isChecked());
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return page->passwordPage()->isVisible(); }));
    QTest::keyClicks(page->passwordEdit(), QStringLiteral("open sesame"));
    QTest::mouseClick(page->logInButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onLogonSuccess 2001")); }));
    ASSERT_TRUE(testsupport::waitForSecretJobs());

    EXPECT_EQ(SecretStore::instance().keychain(), SecretStore::Keychain::Answers);
    EXPECT_EQ(
        testsupport::keyringLookup(SecretStore::serviceName(), passwordName().id()), QStringLiteral("open sesame"));
    EXPECT_EQ(passwordName().id(), gIMServer + QStringLiteral("/cara@example.test/validation"));
    EXPECT_FALSE(stored("validation").isValid());
    {
        PVQSettings settings;
        settings.sync();
        QFile file(settings.fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        EXPECT_TRUE(content.contains("cara@example.test")); // the account name is kept in the file
        EXPECT_FALSE(content.contains("sesame"));
        EXPECT_FALSE(content.contains("validation"));
        EXPECT_FALSE(content.contains("ByteArray")); // no secret in any enciphered form either
    }

    // A restart with automatic log-on: the page reads the password from the keyring and signs on.
    page.reset();
    host.reset();
    session.reset();
    server.reset();
    SecretStore::instance().forgetLoaded();
    store("autoLogon", true);
    startServer();
    makePage();
    connectLink();
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onLogonSuccess 2001")); }));
    EXPECT_EQ(logons, 2);
    EXPECT_EQ(page->passwordEdit()->text(), QStringLiteral("open sesame"));
    EXPECT_EQ(server->countReceived(OP_LOGON_EMAIL_V2), 1);
}

} // namespace
