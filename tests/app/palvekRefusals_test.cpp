// The manager's refusals and account answers as the user meets them: each log-on refusal scripted on the
// loopback server with its dialog and what OK does, the account callbacks and the update offers.
#include "app/palvek.h"
#include "base/globals.h"
#include "base/objMsg.h"
#include "base/serverTexts.h"
#include "palvekFixture.h"
#include "protocol/opcodes.h"
#include "support/logCapture.h"
#include "support/msgBytes.h"
#include "support/scaledRuns.h"
#include "support/urlCatcher.h"
#include "ui/foundation/upgradeDialogs.h"
#include "ui/foundation/vDialog.h"
#include "ui/signon/logonWidget.h"

#include <QDesktopServices>
#include <QLabel>
#include <QStackedWidget>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using palvektest::PalvekLoopback;

// Picks the shown top-level windows that are a T or derive from it. The result keeps the order of
// topLevelWidgets(), which Qt does not define, so the tests check the size before they take
// first(). Yes/no boxes and upgrade dialogs are separate types here: a test below expects
// visible<VDialog>() to be empty while a VYesNoDialog is up.
template<class T> QList<T*> visible()
{
    QList<T*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible())
            out << d;
    return out;
}

// The answer the manager server gives a refused log-on.
QByteArray refusal(uint16_t command, uint16_t code, uint16_t tag, const QString& text, const QString& link)
{
    // The writes follow the order of the fields in the message: a zero, tag, command, code, text,
    // link. The parameter list has the tag third, but it is written ahead of the command, so the
    // two orders must not be mixed up. finalize() comes before the bytes are taken.
    ObjMsg msg(OP_RESPONSE);
    msg.writeU64(0);
    msg.writeU16(tag);
    msg.writeU16(command);
    msg.writeU16(code);
    msg.writeString(text);
    msg.writeString(link);
    msg.finalize();
    return testsupport::payloadBytes(msg);
}

// Fixture for two kinds of test: those that script a refusal on the server and log on through the
// page, and those that call the window's callbacks directly to reach states a server would take
// long to produce. Tests that build several windows in one body must reset the window and clear
// argv and argBytes themselves.
class PalvekRefusals : public PalvekLoopback {
protected:
    void TearDown() override
    {
        // Deletion is queued, not done in the loop, because topLevelWidgets() returned a list of
        // raw pointers: deleting a dialog at once would also delete its child dialogs, which the
        // loop may still have to visit. The queued deletions must run before the base class takes
        // the fixture apart.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->deleteLater();
        testsupport::deliverPosted();
        PalvekLoopback::TearDown();
        // URL handlers belong to the process, not to a test, so one that a test installed for its
        // own catcher is removed here. For the tests that installed none this changes nothing.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    // Must run before the log-on is sent. The command serves twice: as the opcode the rule waits
    // for and as the command named in the answer, so that the client can match the refusal to its
    // request. The rule is for one request, which leaves the log-on after a reconnect out of its
    // reach.
    void refuseNext(uint16_t command, uint16_t code, uint16_t tag, const QString& text, const QString& link = QString())
    {
        ScriptRule rule;
        rule.opcode = command;
        rule.replyOpcode = OP_RESPONSE;
        rule.payload = refusal(command, code, tag, text, link);
        rule.times = 1;
        server->addRule(rule);
    }
    // Gives null for no dialog and also for two or more. Waiting for a non-null result therefore
    // waits until exactly one is up.
    VDialog* onlyDialog()
    {
        const QList<VDialog*> dialogs = visible<VDialog>();
        return dialogs.size() == 1 ? dialogs.first() : nullptr;
    }
    // Signs in through the page and waits for the refusal to reach the window.
    void signInRefused()
    {
        LogonWidget* page = window->logonWidget();
        // The page is filled in after the manager connection is up, because the later steps need
        // answers from the server: the password field appears some time after Next is clicked.
        ASSERT_TRUE(runUntil([&] { return window->isConnectedToMgr(); }));
        QTest::keyClicks(page->emailEdit(), QStringLiteral("cara@example.test"));
        QTest::mouseClick(page->nextButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return page->passwordEdit()->isVisible(); }));
        QTest::keyClicks(page->passwordEdit(), QStringLiteral("open sesame"));
        // The capture starts right before the click, so a line from an earlier log-on cannot
        // satisfy the wait. Waiting for the log line and not for a dialog lets the same helper
        // serve refusals that end in a VDialog and those that end in a yes/no box.
        testsupport::LogCapture log;
        QTest::mouseClick(page->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return log.count(QStringLiteral("onLogonFailed")) > 0; })) << opcodes();
    }
};

enum class Ok { Reconnects, Exits, Nothing };

// One row holds what the server sends (code, tag, text) and what the user must find afterwards.
// With an empty text the dialog falls back to the client's own words for the code, as in 1005
// giving "Invalid Password".
struct RefusalCase {
    const char* name;
    uint16_t code;
    uint16_t tag;
    const char* text; // the server's message ("" for the error text of the code)
    const char* shown; // the dialog's text
    bool passwordCleared;
    Ok ok;
};

TEST_F(PalvekRefusals, EachRefusalShowsItsTextAndOkDoesWhatItsReasonAsks)
{
    // Code 10 stands here twice to show that the tag decides: with tag 0 the text is "Log in
    // Failed" and OK reconnects, while with OP_COMPLETE_SERVER_SIDE_LOGON the user reads that the
    // session was lost. Both clear the password. Code 41 shows that same session text but leaves
    // the password in its field.
    const RefusalCase cases[] = {
        { "general with the server's text", 9, 0, "Bad luck", "Bad luck", false, Ok::Reconnects },
        { "general with the error text", 1001, 0, "", "Server still starting up", false, Ok::Reconnects },
        { "log in failed clears the password", 10, 0, "", "Log in Failed", true, Ok::Reconnects },
        { "invalid password clears the password", 1005, 0, "", "Invalid Password", true, Ok::Reconnects },
        { "a federated log-on lost", 10, OP_COMPLETE_SERVER_SIDE_LOGON, "",
            "Sorry your session was lost.  You may need to retry your last operation.", true, Ok::Nothing },
        { "session lost reconnects", 41, 0, "",
            "Sorry your session was lost.  You may need to retry your last operation.", false, Ok::Nothing },
        { "a key that is not valid", 22, 0, "", "Sorry, that key is not valid.", false, Ok::Reconnects },
        { "a key not yet valid", 20, 0, "", "Key is not yet valid.", false, Ok::Reconnects },
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        refuseNext(OP_LOGON_EMAIL_V2, c.code, c.tag, QString::fromLatin1(c.text));
        signInRefused();
        ASSERT_TRUE(runUntil([&] { return onlyDialog() != nullptr; }));
        VDialog* dialog = onlyDialog();
        EXPECT_EQ(dialog->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(window->logonWidget()->passwordEdit()->text().isEmpty(), c.passwordCleared);
        // The refusal has to end the attempt completely. With the pending flag still set or the
        // timer still running, a time-out could be reported later for a log-on that was already
        // answered.
        EXPECT_FALSE(window->m_logonPending);
        EXPECT_FALSE(window->logonTimer()->isActive());
        // The number of links is read before the click, so that a connection made while the click
        // is handled still counts as new.
        const int links = server->linkCount();
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        if (c.ok == Ok::Reconnects) {
            EXPECT_TRUE(runUntil([&] { return server->linkCount() > links; }));
        }
        EXPECT_FALSE(window->m_exitRequested);
        // The window goes before the argument arrays that build() filled for it. Clearing them
        // keeps the next row from starting with the arguments of this one added to its own.
        window.reset();
        argv.clear();
        argBytes.clear();
        testsupport::deliverPosted();
    }
}

TEST_F(PalvekRefusals, ALockedPasswordShowsADialogThreeTimesOnly)
{
    build();
    // Calls 1 to 3 must show a dialog and call 4 must not, while the failure count goes on to 4
    // and the log-on page stays in front. The limit is thus on the dialogs, not on the counting.
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        window->onLogonFailed(3, 0, QString(), QString());
        EXPECT_EQ(window->failureCount(), i);
        EXPECT_EQ(window->m_stack->currentWidget(), window->logonWidget());
        EXPECT_EQ(window->logonErrorDialog() != nullptr, i <= 3);
        if (VDialog* d = window->logonErrorDialog()) {
            EXPECT_EQ(d->text(), errorText(3));
            // Closing and delivering the queued events makes the window forget this dialog.
            // Without that the fourth round would find the dialog of the third and could not tell
            // silence from a box left open.
            d->close();
            testsupport::deliverPosted();
        }
    }
}

TEST_F(PalvekRefusals, TwoRefusalsGiveOneDialogWithTheSecondText)
{
    build();
    window->onLogonFailed(9, 0, QStringLiteral("first"), QString());
    window->onLogonFailed(9, 0, QStringLiteral("second"), QString());
    // The second refusal must reuse the open box and replace its text. The size is asserted first
    // because first() on an empty list is undefined.
    ASSERT_EQ(visible<VDialog>().size(), 1);
    EXPECT_EQ(visible<VDialog>().first()->text(), QStringLiteral("second"));
}

TEST_F(PalvekRefusals, ATimeOutAfterSixtyAttemptsShowsTheContactSupportLinkAndOkSignsOut)
{
    build();
    ASSERT_TRUE(runUntil([&] { return window->isConnectedToMgr(); }));
    ScriptRule silent;
    silent.opcode = OP_LOGON_EMAIL_V2;
    // The request is left without an answer, so that no refusal can open a dialog before the
    // time-outs do.
    silent.action = ScriptRule::Action::Silent;
    server->addRule(silent);
    window->onSignInButton();
    // The time-outs are called directly, one for each permitted attempt, in place of waiting for
    // the timer that many times. The dialog is looked at after the last of them.
    for (int i = 0; i < Palvek::kMaxSignInAttempts; ++i)
        window->logonTimeOut();
    VDialog* dialog = window->logonErrorDialog();
    ASSERT_NE(dialog, nullptr);
    // The message is the text of code 4 followed by a space; the link itself is looked for in the
    // label's rich text.
    EXPECT_EQ(dialog->text(), errorText(4) + QLatin1Char(' '));
    EXPECT_TRUE(dialog->messageLabel()->text().contains(QStringLiteral("contact support")));
    EXPECT_TRUE(dialog->messageLabel()->text().contains(QStringLiteral("href=")));
    // 60 unanswered attempts: OK signs out completely.
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    // The exit code is -1 while the program runs, so any value from 0 up means that it has ended.
    // Signing out ends with 99, where an ordinary exit in these tests ends with 0.
    ASSERT_TRUE(runUntil([&] { return window->exitCode() >= 0; }));
    EXPECT_EQ(window->exitCode(), 99);
    EXPECT_EQ(window->signInAttempts(), 0);
}

TEST_F(PalvekRefusals, NotVerifiedAsksToResendTheMail)
{
    build();
    // Code 1008 leads to a question with two answers and not to the plain message box of the other
    // refusals, so the test also checks that no VDialog stands beside it.
    refuseNext(OP_LOGON_EMAIL_V2, 1008, 0, QString());
    signInRefused();
    ASSERT_TRUE(runUntil([&] { return !visible<VYesNoDialog>().isEmpty(); }));
    EXPECT_TRUE(visible<VDialog>().isEmpty());
}

TEST_F(PalvekRefusals, InAKeyLogInMostRefusalsEndTheClientButAStartingServerRetries)
{
    struct KeyCase {
        uint16_t code;
        bool exits;
    };
    // Code 10 ends a client that was started with a key, while 1001 and 1003 leave it running to
    // try again.
    for (const KeyCase c : { KeyCase { 10, true }, KeyCase { 1001, false }, KeyCase { 1003, false } }) {
        SCOPED_TRACE(c.code);
        build(
            { QStringLiteral("-key"), QStringLiteral("KEY-DEV-2002"), QStringLiteral("-name"), QStringLiteral("Ann") });
        ASSERT_TRUE(runUntil([&] { return window->isConnectedToMgr(); }));
        window->onLogonFailed(c.code, 0, QString(), QString());
        ASSERT_EQ(visible<VDialog>().size(), 1);
        VDialog* dialog = visible<VDialog>().first();
        // Before the log-on the window shows the key page: the box opens over it.
        EXPECT_EQ(dialog->parentWidget(), window.get());
        // A refusal that ends the client does not appear as logonErrorDialog(), which is why the
        // box was fetched from the visible windows above. For 1001 and 1003 the window does keep
        // track of it.
        EXPECT_EQ(window->logonErrorDialog() != nullptr, !c.exits);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        EXPECT_TRUE(runUntil([&] { return window->m_exitRequested == c.exits; }));
        window.reset();
        argv.clear();
        argBytes.clear();
        testsupport::deliverPosted();
    }
}

// ---- Account answers ----

TEST_F(PalvekRefusals, ARefusedVersionAsksToUpdateYesDownloadsAndExitsNoExits)
{
    for (const bool yes : { true, false }) {
        SCOPED_TRACE(yes ? "yes" : "no");
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        // The running server has to go first, because its replacement is started on the same
        // address and port. The new one refuses the very version this client reports, so the
        // handshake itself raises the question.
        server.reset();
        MgrSignOnOptions options;
        options.refusedVersions << QString::fromLatin1(kClientVersion);
        QString error;
        server = startSignOnServer(trust, address, { 5228 }, &error, options);
        ASSERT_TRUE(server) << error.toStdString();
        build();
        ASSERT_TRUE(runUntil([&] { return !visible<VYesNoDialog>().isEmpty(); }));
        VYesNoDialog* question = visible<VYesNoDialog>().first();
        EXPECT_FALSE(window->isVisible());
        QTest::mouseClick(yes ? question->yesButton() : question->noButton(), Qt::LeftButton);
        // Both answers end the program with 0. They differ in the number of opened addresses: one
        // after Yes, none after No. The catcher is created anew in each round, so the counts do
        // not add up.
        EXPECT_TRUE(runUntil([&] { return window->exitCode() == 0; }));
        EXPECT_EQ(catcher.opened.size(), yes ? 1 : 0);
        if (yes && !catcher.opened.isEmpty()) {
            EXPECT_EQ(catcher.opened.first(), QUrl(clientUrl(QStringLiteral("Download")), QUrl::TolerantMode));
        }
        window.reset();
        argv.clear();
        argBytes.clear();
    }
}

TEST_F(PalvekRefusals, PasswordResetTextsByCode)
{
    build();
    struct ResetCase {
        uint16_t code;
        const char* message;
        QString shown;
    };
    // Code 0 is success and prefers the server's message to the standard sentence. Of the
    // failures, code 1 has a fixed sentence with a hint to support, while 7 puts the text of the
    // code behind the general words.
    const ResetCase cases[] = {
        { 0, "", QStringLiteral("Instructions to reset your password have been sent in email.") },
        { 0, "From the server", QStringLiteral("From the server") },
        { 1, "", QStringLiteral("Error - Unable to reset password. Please contact support.") },
        { 7, "", QStringLiteral("Error - Unable to reset password: %1").arg(errorText(7)) },
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.code);
        window->onResetPasswordResponse(c.code, QString::fromLatin1(c.message), QString());
        ASSERT_EQ(visible<VDialog>().size(), 1);
        EXPECT_EQ(visible<VDialog>().first()->text(), c.shown);
        visible<VDialog>().first()->close();
        testsupport::deliverPosted();
    }
    // 1002: the client is too old, the user can only update or exit.
    window->onResetPasswordResponse(1002, QString(), QString());
    // This code opens no message box but the yes/no question, so both types are checked.
    EXPECT_TRUE(visible<VDialog>().isEmpty());
    ASSERT_EQ(visible<VYesNoDialog>().size(), 1);
}

TEST_F(PalvekRefusals, KeyErrorsUpdateOneDialogAndCodeTwentyTwoForgetsTheKey)
{
    build();
    window->m_key = QStringLiteral("KEY-1");
    // Code 21 reports an expired key and leaves m_key alone; code 22 below empties it. The second
    // error also writes its text into the box that is already open.
    window->onKeyError(21, 0, QString(), QString());
    EXPECT_EQ(window->m_key, QStringLiteral("KEY-1"));
    ASSERT_NE(window->keyErrorDialog(), nullptr);
    EXPECT_EQ(window->keyErrorDialog()->text(), QStringLiteral("Sorry, that key has expired."));
    window->onKeyError(22, 0, QStringLiteral("Use another key"), QString());
    EXPECT_TRUE(window->m_key.isEmpty());
    ASSERT_EQ(visible<VDialog>().size(), 1);
    EXPECT_EQ(window->keyErrorDialog()->text(), QStringLiteral("Use another key"));
    QTest::mouseClick(window->keyErrorDialog()->okButton(), Qt::LeftButton);
    EXPECT_EQ(window->keyErrorDialog(), nullptr);
}

TEST_F(PalvekRefusals, TwoAccountRefusalsShowOneDialog)
{
    build();
    window->onCreateAcctRefused(9, QStringLiteral("taken"), QString());
    window->onCreateAcctRefused(9, QStringLiteral("again"), QString());
    ASSERT_EQ(visible<VDialog>().size(), 1);
    // The first text stays, unlike with repeated log-on refusals, where the later text replaces
    // the earlier one. Once the box is closed, a further refusal opens a new one.
    EXPECT_EQ(visible<VDialog>().first()->text(), QStringLiteral("taken"));
    visible<VDialog>().first()->close();
    testsupport::deliverPosted();
    EXPECT_EQ(window->createAcctRefusedDialog(), nullptr);
    window->onCreateAcctRefused(9, QStringLiteral("third"), QString());
    EXPECT_NE(window->createAcctRefusedDialog(), nullptr);
}

TEST_F(PalvekRefusals, ASecondClientOfTheSameAccountClosesTheFirstOnOk)
{
    build();
    signOnThroughThePage();
    // The same account signs on from another client.
    std::unique_ptr<Palvek> first = std::move(window);
    argv.clear();
    argBytes.clear();
    build();
    signOnThroughThePage();
    ASSERT_TRUE(runUntil([&] {
        for (VDialog* d : visible<VDialog>())
            if (d->text().startsWith(QStringLiteral("You logged in from another computer")))
                return true;
        return false;
    }));
    // The search is repeated after the wait because the condition returns only whether the notice
    // is there. Its parent then proves which client received it: the one that signed on first.
    VDialog* notice = nullptr;
    for (VDialog* d : visible<VDialog>())
        if (d->text().startsWith(QStringLiteral("You logged in from another computer")))
            notice = d;
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->parentWidget(), first.get());
    QTest::mouseClick(notice->okButton(), Qt::LeftButton);
    EXPECT_TRUE(runUntil([&] { return first->exitCode() == 0; }));
    // -1 means still running, so the newer client must survive the closing of the older one.
    EXPECT_EQ(window->exitCode(), -1);
    first.reset();
}

TEST_F(PalvekRefusals, AForcedSignOutEndsWithNinetyNineAndALanguageChangeIsAnnouncedOnce)
{
    build();
    signOnThroughThePage();
    // The language in use is no news; another one is announced once.
    window->ownAccountItem()->setLanguage(window->currentLanguageCode());
    // The first flag says that the language changed. The account and the window agree on it at
    // this point, so no notice may appear. After the account is set to "xx", the same call must
    // give one.
    window->onLanguageChanged(true, false, false);
    for (VDialog* d : visible<VDialog>())
        EXPECT_FALSE(d->text().startsWith(QStringLiteral("Your account language setting has changed.")));
    window->ownAccountItem()->setLanguage(QStringLiteral("xx"));
    window->onLanguageChanged(true, false, false);
    int notices = 0;
    for (VDialog* d : visible<VDialog>())
        notices += d->text().startsWith(QStringLiteral("Your account language setting has changed.")) ? 1 : 0;
    EXPECT_EQ(notices, 1);
    // The account still holds "xx", but the call does not flag a language change, so the number of
    // notices has to stay at 1.
    window->onLanguageChanged(false, false, true);
    notices = 0;
    for (VDialog* d : visible<VDialog>())
        notices += d->text().startsWith(QStringLiteral("Your account language setting has changed.")) ? 1 : 0;
    EXPECT_EQ(notices, 1);
    window->onUserInfoChanged();
    ASSERT_TRUE(runUntil([&] { return window->exitCode() >= 0; }));
    EXPECT_EQ(window->exitCode(), 99);
}

// ---- Update offers ----

TEST_F(PalvekRefusals, UpdateNoticesOpenOneDialogAndTheChoiceDecides)
{
    build();
    // The handshake brings the portal address the download page lies under.
    ASSERT_TRUE(runUntil([&] { return clientUrl(QStringLiteral("Download")).startsWith(QLatin1String("https://")); }));
    const QString current = QString::fromLatin1(kClientVersion);
    const QString range = QStringLiteral("99.0.0.0");
    // The latest is the running version: the About box offers nothing.
    window->onUpdateAvailable(current, current, false, range, range);
    EXPECT_FALSE(window->showUpdateInAbout());
    EXPECT_TRUE(visible<VUpgradeAvailableDialog>().isEmpty());
    // Offered before: nothing opens.
    window->onUpdateAvailable(QStringLiteral("99.1.0.0"), current, true, range, range);
    EXPECT_TRUE(visible<VUpgradeAvailableDialog>().isEmpty());
    window->onUpdateAvailable(QStringLiteral("99.1.0.0"), current, false, range, range);
    window->onUpdateAvailable(QStringLiteral("99.1.0.0"), current, false, range, range);
    ASSERT_EQ(visible<VUpgradeAvailableDialog>().size(), 1);
    EXPECT_TRUE(window->showUpdateInAbout());
    EXPECT_EQ(window->latestVersion(), QStringLiteral("99.1.0.0"));
    // A later choice than "now" only logs, and its dialog leaves the list.
    testsupport::LogCapture log;
    // The signal is emitted directly, without a click, and so the dialog stays on screen although
    // it has left the window's list. That is why two dialogs are visible further down, and why the
    // newest is taken from upgradeDialogs() and not from the visible windows.
    emit visible<VUpgradeAvailableDialog>().first()->upgradeAck(0, 2);
    EXPECT_EQ(log.count(QStringLiteral("update in 10 days")), 1);
    EXPECT_FALSE(window->m_exitRequested);
    EXPECT_EQ(window->findUpgradeAvailableDlg(QStringLiteral("99.1.0.0")), -1);
    // "Now" opens the download page and exits.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    window->onUpdateAvailable(QStringLiteral("99.2.0.0"), current, false, range, range);
    ASSERT_EQ(visible<VUpgradeAvailableDialog>().size(), 2);
    ASSERT_FALSE(window->upgradeDialogs().isEmpty());
    VUpgradeAvailableDialog* latest = window->upgradeDialogs().last();
    ASSERT_NE(latest, nullptr);
    emit latest->upgradeAck(0, 0);
    // No wait is needed here: the choice is handled within the emit, so the address has been
    // opened by the time it returns.
    ASSERT_EQ(catcher.opened.size(), 1) << log.text().toStdString();
    EXPECT_EQ(catcher.opened.first(), QUrl(clientUrl(QStringLiteral("Download")), QUrl::TolerantMode));
    EXPECT_TRUE(window->m_exitRequested);
}

TEST_F(PalvekRefusals, NoUpdateOfferInAKeyLogIn)
{
    build({ QStringLiteral("-key"), QStringLiteral("KEY-DEV-2002"), QStringLiteral("-name"), QStringLiteral("Ann") });
    window->onUpdateAvailable(QStringLiteral("99.1.0.0"), QString::fromLatin1(kClientVersion), false,
        QStringLiteral("99.0.0.0"), QStringLiteral("99.0.0.0"));
    EXPECT_TRUE(visible<VUpgradeAvailableDialog>().isEmpty());
    // In a key log-in the offer is not even remembered, so the latest version stays empty as well.
    EXPECT_TRUE(window->latestVersion().isEmpty());
}

TEST_F(PalvekRefusals, RefusalAndAccountDialogsAtBothScales)
{
    testsupport::runAtBothScales([&] {
        build();
        // The time-out message carries a support link built from the portal address. That address
        // arrives with the handshake, so a grab taken earlier could show the dialog without a
        // usable link.
        ASSERT_TRUE(
            runUntil([&] { return clientUrl(QStringLiteral("EmailSupport")).startsWith(QLatin1String("https://")); }));
        window->onLogonFailed(4, 0, QString(), QString());
        ASSERT_NE(window->logonErrorDialog(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->logonErrorDialog()));
        EXPECT_FALSE(
            testsupport::saveGrab(window->logonErrorDialog(), QStringLiteral("palvek-logon-timeout")).isEmpty());
        // Each dialog is closed before the next is raised, since the following checks expect
        // exactly one visible box of their type.
        window->logonErrorDialog()->close();
        window->onLogonElsewhere();
        ASSERT_EQ(visible<VDialog>().size(), 1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(visible<VDialog>().first()));
        EXPECT_FALSE(
            testsupport::saveGrab(visible<VDialog>().first(), QStringLiteral("palvek-logon-elsewhere")).isEmpty());
        visible<VDialog>().first()->close();
        window->onHandshakeFailed();
        ASSERT_EQ(visible<VYesNoDialog>().size(), 1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(visible<VYesNoDialog>().first()));
        EXPECT_FALSE(
            testsupport::saveGrab(visible<VYesNoDialog>().first(), QStringLiteral("palvek-update-question")).isEmpty());
    });
}

} // namespace
