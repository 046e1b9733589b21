// The sign-on page over the loopback manager server, with and without a link, and its waits.
#include "signOnFixture.h"

#include "base/serverTexts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

using LogonPageTest = SignOnPageTest;

// Sends real key events, so the edit emits textEdited as it does for a user; setText would not
// emit that signal.
void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// Follows a full password log-on over a real link: Next asks the server about the address, the
// answer opens the password page, and Log in sends the password. Each button turns into Cancel
// while its step waits and gets its caption back afterwards.
TEST_F(LogonPageTest, AddressWithBlanksIsTrimmedLookedUpAndLogsOnWithItsPassword)
{
    startServer();
    makePage();
    connectLink();
    typeInto(page->emailEdit(), QStringLiteral("  cara@example.test  "));
    EXPECT_TRUE(page->rememberMeBox()->isVisible());
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    EXPECT_TRUE(page->isWaiting());
    EXPECT_EQ(page->nextButton()->text(), QStringLiteral(" Cancel "));
    // runUntil lets events run until the condition holds. The recorded call carries the address
    // without the typed blanks, followed by the account kind.
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onAcctLogonInfo cara@example.test 0")); }));
    EXPECT_EQ(server->countReceived(OP_GET_ACCT_LOGON_INFO), 1);
    // Kind 0: the password page.
    EXPECT_FALSE(page->isWaiting());
    EXPECT_TRUE(page->passwordPage()->isVisible());
    EXPECT_FALSE(page->emailPage()->isVisible());
    EXPECT_TRUE(page->backButton()->isVisible());
    EXPECT_EQ(page->emailLabel()->text(), QStringLiteral("cara@example.test"));
    EXPECT_EQ(page->accountLogonKind(), kAccountKindPassword);

    typeInto(page->passwordEdit(), QStringLiteral("open sesame"));
    QTest::mouseClick(page->logInButton(), Qt::LeftButton);
    // The log-on is counted at the press, before the server has answered.
    EXPECT_EQ(logons, 1);
    EXPECT_EQ(page->logInButton()->text(), QStringLiteral(" Cancel "));
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onLogonSuccess 2001")); }));
    EXPECT_FALSE(page->isWaiting());
    EXPECT_EQ(page->logInButton()->text(), QStringLiteral("Log in"));
    EXPECT_TRUE(takeMessages().isEmpty());
}

TEST_F(LogonPageTest, UnknownAccountIsNamedOnTheEmailPage)
{
    startServer();
    makePage();
    connectLink();
    typeInto(page->emailEdit(), QStringLiteral("nobody@example.test "));
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    // The answer gives kind 3 for this address. The page must then stay on the e-mail step and not
    // ask for a password.
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onAcctLogonInfo nobody@example.test 3")); }));
    EXPECT_TRUE(page->emailPage()->isVisible());
    EXPECT_FALSE(page->passwordPage()->isVisible());
    EXPECT_TRUE(page->messageLabel()->isVisible());
    // The comparison is exact, including the two blanks after the address.
    EXPECT_EQ(page->messageLabel()->text(), QStringLiteral("nobody@example.test  is not a registered account"));
    EXPECT_FALSE(page->isWaiting());
    EXPECT_EQ(page->nextButton()->text(), QStringLiteral("Next"));
    // Typing hides the message again.
    QTest::keyClick(page->emailEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(page->messageLabel()->isVisible());
}

TEST_F(LogonPageTest, TextsThatAreNoAddressOpenTheKeyPage)
{
    makeOfflinePage();
    pretendLinkUp();
    // "@x" has the sign but nothing in front of it, so it is taken as a key as well. The text
    // reaches the key field unchanged, with the blanks of the last case still in place.
    for (const char* text : { "@x", "abc", " ROOM-KEY-6001 " }) {
        // The previous round ended on the key page, so the e-mail page is brought back before Next
        // is pressed.
        page->showLogInWidget();
        page->emailEdit()->setText(QString::fromLatin1(text));
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        EXPECT_TRUE(page->keyPage()->isVisible()) << text;
        EXPECT_FALSE(page->pageContainer()->isVisible()) << text;
        EXPECT_TRUE(page->backButton()->isVisible()) << text;
        EXPECT_EQ(page->keyPage()->keyText(), QString::fromLatin1(text)) << text;
        EXPECT_FALSE(page->isWaiting()) << text;
    }
    // Telling a key from an address is done on the page alone, without asking the server.
    EXPECT_FALSE(session->sentOpcodes.contains(OP_GET_ACCT_LOGON_INFO));
    // Back empties the key field and shows the e-mail page.
    QTest::mouseClick(page->backButton(), Qt::LeftButton);
    EXPECT_TRUE(page->emailPage()->isVisible());
    EXPECT_FALSE(page->keyPage()->isVisible());
    EXPECT_TRUE(page->keyPage()->keyText().isEmpty());
}

TEST_F(LogonPageTest, EmptyInputsAskForWhatIsMissing)
{
    makeOfflinePage();
    pretendLinkUp();
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    EXPECT_EQ(takeMessages(), QStringList { QStringLiteral("Please enter your email or a key") });
    // Calling the answer's handler directly brings up the password page without a server.
    page->onAcctLogonInfo(QStringLiteral("cara@example.test"), kAccountKindPassword, QString());
    // The prompt text "Password" and plain blanks count as no password, just like an empty field.
    for (const char* pwd : { "", "Password", "   " }) {
        page->passwordEdit()->setText(QString::fromLatin1(pwd));
        QTest::mouseClick(page->logInButton(), Qt::LeftButton);
        EXPECT_EQ(takeMessages(), QStringList { QStringLiteral("Missing password") }) << pwd;
    }
    // The e-mail field was never filled in this test. The address that came with the account
    // answer does not stand in for it, so the reset is refused.
    page->onForgotPassword();
    EXPECT_EQ(takeMessages(), QStringList { QStringLiteral("You must supply your email to reset your password.") });
    EXPECT_EQ(logons, 0);
    EXPECT_FALSE(page->isWaiting());
}

// Each action taken before the link is up waits, and runs by itself once the link comes up.
TEST_F(LogonPageTest, ActionsWithoutALinkRunWhenItComesUp)
{
    // One action to try without a link: the first function fills in the page, the second presses
    // the button, and the opcode is the request that must reach the server later.
    struct Case {
        const char* name;
        std::function<void(LogonWidget&)> prepare;
        std::function<void(LogonWidget&)> act;
        uint16_t sent;
    };
    const Case cases[] = {
        { "next", [](LogonWidget& p) { p.emailEdit()->setText(QStringLiteral("cara@example.test")); },
            [](LogonWidget& p) { QTest::mouseClick(p.nextButton(), Qt::LeftButton); }, OP_GET_ACCT_LOGON_INFO },
        { "log in",
            [](LogonWidget& p) {
                p.emailEdit()->setText(QStringLiteral("cara@example.test"));
                // The buttons for logging in and for a forgotten password belong to the password
                // step, so that step is opened before they are clicked.
                p.onAcctLogonInfo(QStringLiteral("cara@example.test"), kAccountKindPassword, QString());
                p.passwordEdit()->setText(QStringLiteral("open sesame"));
            },
            [](LogonWidget& p) { QTest::mouseClick(p.logInButton(), Qt::LeftButton); }, OP_LOGON_EMAIL_V2 },
        { "key log-on",
            [](LogonWidget& p) {
                p.onUseKey(QStringLiteral("KEY-DEV-2002"));
                p.setKeyUserName(QStringLiteral("Guest"));
            },
            [](LogonWidget& p) { QTest::mouseClick(p.keyPage()->enterButton(), Qt::LeftButton); }, OP_LOGON_KEY },
        { "forgot password",
            [](LogonWidget& p) {
                p.emailEdit()->setText(QStringLiteral("cara@example.test"));
                p.onAcctLogonInfo(QStringLiteral("cara@example.test"), kAccountKindPassword, QString());
            },
            [](LogonWidget& p) { QTest::mouseClick(p.forgotPasswordButton(), Qt::LeftButton); }, OP_RESET_PWD_V2 },
    };
    // Server, page, host and session are built anew for each action, so the counts start at zero.
    // The link is left down on purpose: connectLink is not called.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startServer();
        makePage();
        c.prepare(*page);
        c.act(*page);
        EXPECT_TRUE(page->isWaiting());
        EXPECT_EQ(server->countReceived(c.sent), 0);
        // At least one cancel is required; how many an action makes is left open.
        EXPECT_GE(host->count(QStringLiteral("onCancelLogIn")), 1);
        // Only Next puts off its reconnect. The other three actions call connectToMgr at once, so
        // for them the count below is already 1.
        if (c.sent == OP_GET_ACCT_LOGON_INFO) {
            // Next reconnects 5500 ms later: fire the single shot.
            EXPECT_TRUE(page->reconnectTimer().isActive());
            EXPECT_EQ(page->reconnectTimer().interval(), 5500); // milliseconds
            EXPECT_EQ(host->count(QStringLiteral("connectToMgr")), 0);
            // Calling the timer's slot by hand saves the wait of five and a half seconds and makes
            // the one connectToMgr call that is checked next.
            page->delayedConnectToMgr();
        }
        EXPECT_EQ(host->count(QStringLiteral("connectToMgr")), 1);
        // No button is pressed again: the request arrives because the page kept the action and ran
        // it when the link came up.
        ASSERT_TRUE(runUntil([&] { return server->countReceived(c.sent) == 1; }));
        if (c.sent == OP_RESET_PWD_V2) {
            ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onResetPasswordResponse 0")); }));
            // The answer itself ends the reset, which frees the button and stops the timer before
            // it can run out.
            EXPECT_TRUE(page->forgotPasswordButton()->isEnabled());
            EXPECT_FALSE(page->resetTimer().isActive());
        }
        // Taken down in the reverse order of use: the page uses the host, the host refers to the
        // session, and the server goes last.
        page.reset();
        host.reset();
        session.reset();
        server.reset();
    }
}

// A second press on Next while waiting means cancel. It drops the link and sets the timer for a
// new connection, and a cancel by the user must not be reported as a failed log-on.
TEST_F(LogonPageTest, NextTwiceCancelsDropsTheLinkAndReconnectsLater)
{
    startServer();
    makePage();
    connectLink();
    page->emailEdit()->setText(QStringLiteral("cara@example.test"));
    // The look-up answer must not come before the second press.
    ScriptRule silent;
    silent.opcode = OP_GET_ACCT_LOGON_INFO;
    silent.action = ScriptRule::Action::Silent;
    server->addRule(silent);
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    ASSERT_TRUE(page->isWaiting());
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    EXPECT_FALSE(page->isWaiting());
    EXPECT_EQ(page->nextButton()->text(), QStringLiteral("Next"));
    EXPECT_EQ(host->count(QStringLiteral("onCancelLogIn")), 1);
    // The link goes down while events run, so the test waits for that and does not check at once.
    EXPECT_TRUE(runUntil([&] { return !session->isConnectedToMgr(); }));
    EXPECT_TRUE(page->reconnectTimer().isActive());
    EXPECT_EQ(page->reconnectTimer().interval(), 5500); // milliseconds
    EXPECT_EQ(host->count(QStringLiteral("connectToMgr")), 0);
    EXPECT_EQ(host->count(QStringLiteral("onLogonFailed")), 0);
    // The record is emptied so that only a new onManagerConnected can satisfy the wait below, not
    // one left from the first connection.
    session->calls.clear();
    page->delayedConnectToMgr();
    EXPECT_EQ(host->count(QStringLiteral("connectToMgr")), 1);
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onManagerConnected")); }));
    EXPECT_TRUE(session->isConnectedToMgr());
}

// ---- Waiting, driven tick by tick ----

TEST_F(LogonPageTest, SpinnerTurnsInStepsOfFifteenAndStartsAgainAtFifteen)
{
    makeOfflinePage();
    pretendLinkUp();
    page->emailEdit()->setText(QStringLiteral("cara@example.test"));
    page->onNextButton();
    // The clock is held once the wait has begun. From here time passes only through the onTimer
    // calls below, which makes the angles and the elapsed time exact.
    holdClock();
    ASSERT_TRUE(page->isWaiting());
    QList<double> angles;
    // 26 ticks are one full turn of 24 steps, since 24 * 15 = 360, and two more to see how the
    // next turn begins.
    for (int i = 0; i < 26; ++i) {
        page->onTimer();
        angles << page->spinnerAngle();
    }
    QList<double> expected;
    for (int i = 1; i <= 24; ++i)
        expected << 15.0 * i;
    // Tick 25 gives 15 and not 0, because 360 and 0 look the same and the spinner would seem to
    // stop for one tick.
    expected << 15.0 << 30.0;
    EXPECT_EQ(angles, expected);
    // The ticks add up to 26 * 60 = 1560 ms.
    EXPECT_EQ(page->elapsedMs(), 26 * 60); // a tick is 60 ms
}

// Runs a wait up to its limit and one tick past it. The host must hear of the failure once, and a
// later cancel must not repeat the report.
TEST_F(LogonPageTest, WaitThatRunsOutIsReportedOnce)
{
    makeOfflinePage();
    pretendLinkUp();
    page->emailEdit()->setText(QStringLiteral("cara@example.test"));
    page->onNextButton();
    holdClock();
    ASSERT_TRUE(page->isWaiting());
    // 416 ticks are 24960 ms: still waiting.
    for (int i = 0; i < 416; ++i)
        page->onTimer();
    EXPECT_TRUE(page->isWaiting());
    EXPECT_EQ(host->count(QStringLiteral("onLogonFailed")), 0);
    // Tick 417 brings the elapsed time to 25020 ms, which is past the limit and ends the wait.
    page->onTimer();
    EXPECT_FALSE(page->isWaiting());
    // The filter keeps the calls that contain this name, so comparing whole lists checks both the
    // text and that there is only one such call.
    EXPECT_EQ(host->calls.filter(QStringLiteral("onLogonFailed")),
        QStringList { QStringLiteral("onLogonFailed 4 0 Unable to connect to Ostrel Palvek. Please verify your network "
                                     "is working and if so,") });
    // A later wait that the user cancels is not reported as a time-out again: a key log-on starts its
    // wait without touching the flag, and its Cancel ends it through the same stopWaiting.
    page->onUseKey(QStringLiteral("KEY-DEV-2002"));
    page->setKeyUserName(QStringLiteral("Guest"));
    QTest::mouseClick(page->keyPage()->enterButton(), Qt::LeftButton);
    holdClock();
    ASSERT_TRUE(page->isWaiting());
    QTest::mouseClick(page->keyPage()->enterButton(), Qt::LeftButton);
    EXPECT_FALSE(page->isWaiting());
    // The count is still the one from the time-out above.
    EXPECT_EQ(host->count(QStringLiteral("onLogonFailed")), 1);
}

TEST_F(LogonPageTest, OrganisationAccountNeverTimesOut)
{
    makeOfflinePage();
    pretendLinkUp();
    page->emailEdit()->setText(QStringLiteral("olga@org.example.test"));
    page->onNextButton();
    page->onAcctLogonInfo(QStringLiteral("olga@org.example.test"), kAccountKindOrganisation, QString());
    // The portal's answer is given after the account answer, in the order the page meets them in a
    // real log-in. From here the user is busy in the browser, for as long as that takes.
    page->onSetupPortalLogonResp(QString(), QStringLiteral("portal-2003"), QStringLiteral("https://127.0.0.1/a"));
    holdClock();
    ASSERT_TRUE(page->isWaiting());
    // 2000 ticks are 120000 ms, while an ordinary wait has ended by tick 417.
    for (int i = 0; i < 2000; ++i) // two minutes
        page->onTimer();
    EXPECT_TRUE(page->isWaiting());
    EXPECT_EQ(host->count(QStringLiteral("onLogonFailed")), 0);
}

// A password reset is asked for while a log-on is already waiting. Ticks of either timer add to
// the same elapsed time, so the reset's limit is reached sooner than its own ticks alone would
// reach it.
TEST_F(LogonPageTest, ResetTimerSharesTheElapsedCounter)
{
    makeOfflinePage();
    pretendLinkUp();
    page->emailEdit()->setText(QStringLiteral("cara@example.test"));
    page->onAcctLogonInfo(QStringLiteral("cara@example.test"), kAccountKindPassword, QString());
    page->passwordEdit()->setText(QStringLiteral("pw"));
    // The log-on is started first, so that both waits are running when the reset begins.
    page->onLogInButton();
    ASSERT_TRUE(page->isWaiting());
    page->onForgotPassword();
    EXPECT_TRUE(page->resetTimer().isActive());
    holdClock();
    EXPECT_EQ(host->calls.filter(QStringLiteral("onForgotPassword")),
        QStringList { QStringLiteral("onForgotPassword cara@example.test") });
    EXPECT_FALSE(page->forgotPasswordButton()->isEnabled());
    EXPECT_EQ(page->elapsedMs(), 0);
    // 150 wait ticks and one reset tick: 9060 ms, the reset still waits.
    for (int i = 0; i < 150; ++i)
        page->onTimer();
    // A tick of the reset timer adds 60 ms as well, on top of the 9000 ms from the wait ticks.
    page->onGetPwdTimer();
    EXPECT_FALSE(page->forgotPasswordButton()->isEnabled());
    // 20 more wait ticks bring it past 10000 ms at the next reset tick.
    for (int i = 0; i < 20; ++i)
        page->onTimer();
    // The timer is started again because the clock was held. Otherwise finding it inactive at the
    // end would not show that the reset stopped it.
    page->resetTimer().start();
    // The counter goes from 9060 to 10260 ms with the 20 wait ticks and to 10320 ms with this one,
    // so the reset gives up.
    page->onGetPwdTimer();
    EXPECT_TRUE(page->forgotPasswordButton()->isEnabled());
    EXPECT_FALSE(page->resetTimer().isActive());
}

TEST_F(LogonPageTest, LogInWhileWaitingCancelsAndReconnects)
{
    makeOfflinePage();
    pretendLinkUp();
    page->emailEdit()->setText(QStringLiteral("cara@example.test"));
    page->onAcctLogonInfo(QStringLiteral("cara@example.test"), kAccountKindPassword, QString());
    page->passwordEdit()->setText(QStringLiteral("pw"));
    QTest::mouseClick(page->logInButton(), Qt::LeftButton);
    ASSERT_EQ(logons, 1);
    QTest::mouseClick(page->logInButton(), Qt::LeftButton);
    EXPECT_EQ(logons, 1);
    EXPECT_FALSE(page->isWaiting());
    // Cancelling a log-on reconnects at once, unlike cancelling Next, which sets the reconnect
    // timer. The order counts too: the old attempt is ended before the new link is asked for.
    EXPECT_EQ(host->calls, (QStringList { QStringLiteral("onCancelLogIn"), QStringLiteral("connectToMgr") }));
}

// ---- Organisation log-in ----

TEST_F(LogonPageTest, OrganisationLogInOpensThePortalAndCompletesWithTheKey)
{
    startServer();
    makePage();
    connectLink();
    typeInto(page->emailEdit(), QStringLiteral("olga@org.example.test"));
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    // The page asks for the portal by itself when the account turns out to belong to an
    // organisation; the user presses nothing after Next.
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_SETUP_PORTAL_LOGON) == 1; }));
    EXPECT_EQ(linkValue(QStringLiteral("portalEmail")).toString(), QStringLiteral("olga@org.example.test"));
    EXPECT_EQ(session->logonKind(), MgrApi::kLogonKindEmail);
    ASSERT_TRUE(runUntil([&] { return !links.opened.isEmpty(); }));
    EXPECT_EQ(links.opened, QList<QUrl> { QUrl(QStringLiteral("https://127.0.0.1/authorize?session=one-time-2003")) });
    EXPECT_TRUE(page->organisationNotice()->isVisible());
    // Opening the browser does not end the wait. It goes on until the authorisation answer
    // arrives.
    EXPECT_TRUE(page->isWaiting());
    // The server's authorisation answer completes the log-on with a null GUID.
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onLogonSuccess 2003")); }));
    EXPECT_EQ(server->countReceived(OP_COMPLETE_SERVER_SIDE_LOGON), 1);
    EXPECT_EQ(linkValue(QStringLiteral("completionGuid")).toString(), Guid().toQString());
    EXPECT_FALSE(page->isWaiting());
    // Completing again from the main window carries the session's GUID.
    ASSERT_NE(session->sessionGuid().toQString(), Guid().toQString());
    page->sendAuthKeyLogon();
    ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_COMPLETE_SERVER_SIDE_LOGON) == 2; }));
    EXPECT_EQ(linkValue(QStringLiteral("completionGuid")).toString(), session->sessionGuid().toQString());
    // Once the key is forgotten nothing is sent.
    page->clearAuthKey();
    // The earlier completions are still in this record, so it is emptied before checking that no
    // new one is added.
    session->sentOpcodes.clear();
    page->sendAuthKeyLogon();
    EXPECT_FALSE(session->sentOpcodes.contains(OP_COMPLETE_SERVER_SIDE_LOGON));
}

TEST_F(LogonPageTest, RefusedOrganisationLogInShowsTheMessageAndGoesBack)
{
    startServer();
    makePage();
    connectLink();
    typeInto(page->emailEdit(), QStringLiteral("rex@org.example.test"));
    QTest::mouseClick(page->nextButton(), Qt::LeftButton);
    // The answer carries code 7, which is a refusal, in contrast to the 0 of an accepted log-in.
    ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onAuthorization rex@org.example.test 7")); }));
    EXPECT_EQ(takeMessages(), QStringList { QStringLiteral("Log in using your organization authentication failed") });
    EXPECT_TRUE(page->emailPage()->isVisible());
    EXPECT_FALSE(page->organisationNotice()->isVisible());
    EXPECT_FALSE(page->isWaiting());
    EXPECT_EQ(server->countReceived(OP_COMPLETE_SERVER_SIDE_LOGON), 0);
    // A refusal leaves no key behind, so asking for completion afterwards sends nothing.
    page->sendAuthKeyLogon();
    EXPECT_EQ(server->countReceived(OP_COMPLETE_SERVER_SIDE_LOGON), 0);
}

TEST_F(LogonPageTest, PortalAddressThatIsNoWebAddressIsNotOpened)
{
    // The capture starts before the page is made, so that it covers the lines written while the
    // portal's answers are handled.
    LogCapture log;
    makeOfflinePage();
    pretendLinkUp();
    page->onAcctLogonInfo(QStringLiteral("olga@org.example.test"), kAccountKindOrganisation, QString());
    // The desktop would hand such addresses to whatever program is registered for them, so they
    // must be stopped before they are opened. The list is checked after each one, while nothing
    // has been opened yet.
    for (const char* address : { "file:///etc/passwd", "javascript:alert(1)", "smb://host/share" }) {
        page->onSetupPortalLogonResp(QString(), QStringLiteral("v"), QString::fromLatin1(address));
        EXPECT_TRUE(links.opened.isEmpty()) << address;
    }
    // A web address is opened in full, as the portal needs its token. The log line names the host
    // but must not carry the token.
    page->onSetupPortalLogonResp(
        QString(), QStringLiteral("v"), QStringLiteral("https://idp.example.test/a?token=s3cr3t"));
    EXPECT_EQ(links.opened.size(), 1);
    // The one-time token is not logged.
    EXPECT_EQ(log.count(QStringLiteral("s3cr3t")), 0);
    EXPECT_EQ(log.count(QStringLiteral("url = https://idp.example.test")), 1);
}

// An authorisation answer counts only while an organisation log-in is pending and only for the
// address that log-in is about. Otherwise its key is neither used at once nor kept for later.
TEST_F(LogonPageTest, AuthorisationAnswerWithoutAPendingLogInCompletesNothing)
{
    struct Case {
        const char* name;
        std::function<void(LogonWidget&)> end;
        const char* answerFor;
    };
    // The first two cases end the log-in before the answer comes. The third leaves it pending but
    // answers for another address, so its function does nothing.
    const Case cases[] = {
        { "cancel", [](LogonWidget& p) { QTest::mouseClick(p.nextButton(), Qt::LeftButton); },
            "olga@org.example.test" },
        { "back", [](LogonWidget& p) { p.showLogInWidget(); }, "olga@org.example.test" },
        { "other address", [](LogonWidget&) {}, "mallory@org.example.test" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeOfflinePage();
        pretendLinkUp();
        page->emailEdit()->setText(QStringLiteral("olga@org.example.test"));
        page->onNextButton();
        page->onAcctLogonInfo(QStringLiteral("olga@org.example.test"), kAccountKindOrganisation, QString());
        page->onSetupPortalLogonResp(QString(), QStringLiteral("portal-2003"), QStringLiteral("https://127.0.0.1/a"));
        c.end(*page);
        // The answer looks successful, with code 0 and a key, so only the missing or different
        // pending log-in can be the reason for ignoring it.
        page->onAuthorizationResp(QString::fromLatin1(c.answerFor), 0, QStringLiteral("AUTH-KEY-2003"));
        EXPECT_FALSE(session->sentOpcodes.contains(OP_COMPLETE_SERVER_SIDE_LOGON));
        // This would send the key if the answer had been refused for the moment but its key
        // stored.
        page->sendAuthKeyLogon();
        EXPECT_FALSE(session->sentOpcodes.contains(OP_COMPLETE_SERVER_SIDE_LOGON));
        page.reset();
    }
}

} // namespace

namespace {

using LogonPageOddsTest = SignOnPageTest;

TEST_F(LogonPageOddsTest, HeaderButtonsAndHelpMenuReachTheMainWindow)
{
    makeOfflinePage();
    QWidget* header = page->findChild<QWidget*>(QStringLiteral("DoubleClickWidget"));
    ASSERT_NE(header, nullptr);
    // A double click on the header stands for one on a title bar and is expected to reach the host
    // as onShowMaximized.
    QTest::mouseDClick(header, Qt::LeftButton);
    // The button is told apart by its accessible name, so that name has to stay as it is.
    QPushButton* settings = nullptr;
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->accessibleName() == QStringLiteral("settings"))
            settings = b;
    ASSERT_NE(settings, nullptr);
    QTest::mouseClick(settings, Qt::LeftButton);
    QMenu* help = page->findChild<QMenu*>();
    ASSERT_NE(help, nullptr);
    // The size is asserted because at() must not be called with an index beyond the end.
    ASSERT_EQ(help->actions().size(), 2);
    EXPECT_EQ(help->actions().at(0)->text(), QStringLiteral("&About"));
    EXPECT_EQ(help->actions().at(1)->text(), QStringLiteral("&Documentation"));
    // Triggering the actions directly avoids opening the menu, which would wait for input.
    for (QAction* a : help->actions())
        a->trigger();
    EXPECT_EQ(host->calls,
        (QStringList { QStringLiteral("onShowMaximized"), QStringLiteral("onConnectionSettings"),
            QStringLiteral("onShowAbout"), QStringLiteral("onDocumentation") }));
}

// The first notice fills in the new address and password and shows a message. Later notices are
// ignored, fields included, until a click on the create button allows one again. The server's
// address map is global, so it is copied first and put back at the end.
TEST_F(LogonPageOddsTest, AccountCreatedNoticeShowsOnceUntilCreateAccountIsClickedAgain)
{
    makeOfflinePage();
    // As the server's client-address answer gives it.
    const QMap<QString, QString> savedUrls = g_serverClientUrls;
    g_serverClientUrls.insert(QStringLiteral("CreateAccount"), QStringLiteral("https://portal.example.test/register"));
    page->showAccountCreatedNotice(QStringLiteral("new@example.test"), QStringLiteral("pw1"));
    EXPECT_EQ(takeMessages().size(), 1);
    EXPECT_EQ(page->email(), QStringLiteral("new@example.test"));
    EXPECT_EQ(page->password(), QStringLiteral("pw1"));
    page->showAccountCreatedNotice(QStringLiteral("other@example.test"), QStringLiteral("pw2"));
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(page->email(), QStringLiteral("new@example.test"));
    // This click does two things: it opens the account page and lets the next notice through.
    QTest::mouseClick(page->createAccountButton(), Qt::LeftButton);
    EXPECT_EQ(links.opened, QList<QUrl> { QUrl(QStringLiteral("https://portal.example.test/register")) });
    page->showAccountCreatedNotice(QStringLiteral("other@example.test"), QStringLiteral("pw2"));
    EXPECT_EQ(takeMessages().size(), 1);
    // An account page the server names with another scheme is not opened.
    g_serverClientUrls.insert(QStringLiteral("CreateAccount"), QStringLiteral("file:///etc/passwd"));
    QTest::mouseClick(page->createAccountButton(), Qt::LeftButton);
    EXPECT_EQ(links.opened.size(), 1);
    g_serverClientUrls = savedUrls;
}

TEST_F(LogonPageOddsTest, ClearPasswordOnlyForAPasswordAccount)
{
    makeOfflinePage();
    page->passwordEdit()->setText(QStringLiteral("pw"));
    // No account answer has come yet, so the account is not known to be of the password kind and
    // the text stays.
    page->clearPassword();
    EXPECT_EQ(page->password(), QStringLiteral("pw"));
    page->onAcctLogonInfo(QStringLiteral("cara@example.test"), kAccountKindPassword, QString());
    page->clearPassword();
    EXPECT_TRUE(page->password().isEmpty());
}

TEST_F(LogonPageOddsTest, SpecialEditionLogsInWithoutAPasswordAndStoresNothing)
{
    const bool saved = gIsVessra;
    // The flag is set before the page is built, so it holds for the page's construction as well as
    // for the log-on.
    gIsVessra = true;
    makeOfflinePage();
    pretendLinkUp();
    page->rememberMeBox()->setChecked(true);
    page->emailEdit()->setText(QStringLiteral("cara@example.test"));
    page->onAcctLogonInfo(QStringLiteral("cara@example.test"), kAccountKindPassword, QString());
    // The password field is still empty. Without the flag this press would be answered with
    // "Missing password" and no log-on would be counted.
    page->onLogInButton();
    EXPECT_EQ(logons, 1);
    EXPECT_TRUE(takeMessages().isEmpty());
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    // The box for remembering was ticked, so without the flag there would be something to store.
    EXPECT_FALSE(settings.contains(QStringLiteral("saveit")));
    gIsVessra = saved;
}

TEST_F(LogonPageOddsTest, LinkFailureDuringAnOrganisationLogInEndsItAndReconnectsLater)
{
    {
        // The settings are written in a scope of their own and before the page is made, so that
        // the page finds them when it is built.
        PVQSettings settings;
        settings.beginGroup(QStringLiteral("Settings"));
        settings.setValue(QStringLiteral("saveit"), true);
        settings.setValue(QStringLiteral("autoLogon"), true);
    }
    makeOfflinePage();
    // Automatic log-on must be on to begin with, or finding it off after the failure would prove
    // nothing.
    ASSERT_TRUE(page->isAutoLogon());
    pretendLinkUp();
    page->emailEdit()->setText(QStringLiteral("olga@org.example.test"));
    page->onAcctLogonInfo(QStringLiteral("olga@org.example.test"), kAccountKindOrganisation, QString());
    // isVisibleTo tells whether the notice would show within the page, whether or not the page
    // itself is on screen.
    EXPECT_TRUE(page->organisationNotice()->isVisibleTo(page.get()));
    page->onSetupPortalLogonResp(QString(), QStringLiteral("portal-2003"), QStringLiteral("https://127.0.0.1/a"));
    ASSERT_TRUE(page->isWaiting());
    // The failure ends the wait, removes the notice and turns automatic log-on off. The host hears
    // only the cancel for now, because the new connection is left to the reconnect timer.
    page->onConnectionFailed();
    EXPECT_FALSE(page->isWaiting());
    EXPECT_FALSE(page->isAutoLogon());
    EXPECT_FALSE(page->organisationNotice()->isVisibleTo(page.get()));
    EXPECT_EQ(host->calls, QStringList { QStringLiteral("onCancelLogIn") });
    EXPECT_TRUE(page->reconnectTimer().isActive());
    // Whatever the portal says now completes nothing.
    page->onAuthorizationResp(QStringLiteral("olga@org.example.test"), 0, QStringLiteral("AUTH-KEY-2003"));
    EXPECT_FALSE(session->sentOpcodes.contains(OP_COMPLETE_SERVER_SIDE_LOGON));
}

} // namespace
