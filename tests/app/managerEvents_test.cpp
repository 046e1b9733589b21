// What the manager server says while the user is signed on reaches the panes: request failures with
// their retries and silences, notifications, presence, contact-change failures and the small callbacks.
#include "shellEventsFixture.h"

#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "media/telvarAudio.h"
#include "support/fakeAudioBackend.h"
#include "support/logCapture.h"
#include "support/markupProbe.h"
#include "support/scaledRuns.h"
#include "ui/invite/addBuddyWidget.h"
#include "ui/models/managerItems.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <functional>

using namespace shelltest;
using testsupport::runAtBothScales;
using testsupport::saveGrab;

namespace {

using ManagerEvents = ShellLoopback;

// Used in the rows where the expected reaction depends on the code alone.
constexpr uint16_t kPlainCommand = 31140;

// What one scripted failure must do.
struct FailureCase {
    const char* name;
    uint16_t command;
    uint16_t code;
    // Empty stands for a server that sent no text; the code 9 row uses this to get the client's
    // own wording.
    const char* serverText;
    // Expected: the dialog's text (null: no dialog), requests sent again, the pane's reactions.
    const char* dialogText;
    bool asksRooms;
    bool asksContacts;
    bool showsRoomsTab;
    bool enablesEnterRoom;
};

// The rows run in order in one signed-on window. Example: command 31140 with code 2 and text
// "gone" must open a dialog saying "gone" and send one more room list request, with the contacts
// tab still in front. A null dialogText means no dialog, except in the row with code 9, where the
// test expects errorText(9) instead; a further silent row with code 9 would be held to that text
// too.
const FailureCase kFailureCases[] = {
    { "SIP settings are silent", 31125, 5, "sip", nullptr, false, false, false, false },
    { "speech key is silent", 31302, 2, "speech", nullptr, false, false, false, false },
    { "user profile is silent", 31320, 1, "profile", nullptr, false, false, false, false },
    { "translation languages are silent", 31351, 22, "langs", nullptr, false, false, false, false },
    { "code 2 asks for the rooms", kPlainCommand, 2, "gone", "gone", true, false, false, false },
    { "code 1 asks for the contacts", kPlainCommand, 1, "c1", "c1", false, true, false, false },
    { "code 30 asks for the contacts", kPlainCommand, 30, "c30", "c30", false, true, false, false },
    { "code 31 asks for the contacts", kPlainCommand, 31, "c31", "c31", false, true, false, false },
    { "code 32 asks for the contacts", kPlainCommand, 32, "c32", "c32", false, true, false, false },
    { "code 35 asks for the contacts", kPlainCommand, 35, "c35", "c35", false, true, false, false },
    { "code 37 asks for the contacts", kPlainCommand, 37, "c37", "c37", false, true, false, false },
    { "code 1015 shows the rooms tab", kPlainCommand, 1015, "r1015", "r1015", false, false, true, false },
    { "code 55 shows the rooms tab", kPlainCommand, 55, "r55", "r55", false, false, true, false },
    { "code 20 enables Enter room", kPlainCommand, 20, "k20", "k20", false, false, false, true },
    { "code 21 enables Enter room", kPlainCommand, 21, "k21", "k21", false, false, false, true },
    { "code 22 enables Enter room", kPlainCommand, 22, "k22", "k22", false, false, false, true },
    { "a short event", 31081, 24, "server words", "Sorry - event is too short.", false, false, false, false },
    { "a short event update", 31083, 24, "server words", "Sorry - event is too short.", false, false, false, false },
    { "translation", 31348, 5, "x", "Sorry - text translation is not working right now.", false, false, false, false },
    { "translation language", 31348, 61, "x", "Sorry - the target language is not implemented.", false, false, false,
        false },
    { "anything else", kPlainCommand, 77, "Something broke", "Something broke", false, false, false, false },
    { "the client's own text when the server has none", kPlainCommand, 9, "", nullptr, false, false, false, false },
    { "a contact-request answer is silent without an acceptance", 31022, 31, "gone", nullptr, false, true, false,
        false },
    { "the contact list while the server starts is retried, not shown", 31004, 1001, "wait", nullptr, false, false,
        false, false },
    { "the room list while the server starts is retried, not shown", 31205, 1001, "wait", nullptr, false, false, false,
        false },
};

TEST_F(ManagerEvents, RequestFailuresFollowTheirRules)
{
    signOnSettled();
    PresenceWidget* p = pane()->pane;
    for (const FailureCase& c : kFailureCases) {
        SCOPED_TRACE(c.name);
        // Puts the pane back to the contacts tab with Enter room disabled. Without this, a tab
        // change or an enabled button left by one row would count as the reaction of the next.
        p->onContactsTab();
        p->enterRoomButton()->setEnabled(false);
        // The server's counts keep growing over the whole test, so the row is judged by the
        // difference to these two values.
        const int rooms = server->countReceived(OP_GET_USER_ROOM_AND_KEY_LIST);
        const int contacts = server->countReceived(OP_GET_PRESENCE_INFO);
        pushFailure(link(), c.command, c.code, QString::fromUtf8(c.serverText));
        settle();
        VDialog* dialog = window->requestFailedDialog();
        if (c.dialogText) {
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->text(), QString::fromUtf8(c.dialogText));
            EXPECT_EQ(window->requestFailedCode(), c.code);
        } else if (c.code == 9) {
            // The code 9 row: the server text was empty, so the dialog must carry the client's
            // text for that code.
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->text(), errorText(9));
        } else {
            EXPECT_FALSE(dialog);
        }
        EXPECT_EQ(server->countReceived(OP_GET_USER_ROOM_AND_KEY_LIST) - rooms, c.asksRooms ? 1 : 0);
        EXPECT_EQ(server->countReceived(OP_GET_PRESENCE_INFO) - contacts, c.asksContacts ? 1 : 0);
        EXPECT_EQ(p->pages()->currentWidget() == p->roomsPage(), c.showsRoomsTab);
        EXPECT_EQ(p->enterRoomButton()->isEnabled(), c.enablesEnterRoom);
        // None of these failures may be taken for a failed log-on, although some of them are
        // otherwise silent.
        EXPECT_TRUE(pane()->logonFailures.isEmpty());
        // The dialog has to be gone before the next row, since a failure arriving while it is open
        // only replaces its text and keeps the old code.
        if (dialog) {
            dialog->close();
            QCoreApplication::processEvents();
            EXPECT_FALSE(window->requestFailedDialog());
        }
        // The rows for 31004 and 31205 start these timers. Left running, one could fire during a
        // later row and add a request to that row's count.
        window->buddiesRetryTimer()->stop();
        window->roomsRetryTimer()->stop();
    }
}

// A failure that arrives while the dialog is open opens no second one but changes the text. Text
// and code can therefore belong to different failures: here the text is that of code 78 and the
// code is 77.
TEST_F(ManagerEvents, ASecondFailureReplacesTheOpenDialogsText)
{
    signOnSettled();
    pushFailure(link(), kPlainCommand, 77, QStringLiteral("first"));
    pushFailure(link(), kPlainCommand, 78, QStringLiteral("second"));
    settle();
    ASSERT_TRUE(window->requestFailedDialog());
    EXPECT_EQ(window->requestFailedDialog()->text(), QStringLiteral("second"));
    EXPECT_EQ(window->requestFailedCode(), 77); // the code stays the first one's
    EXPECT_EQ(openDialogs<VDialog>().size(), 1);
}

// The manager's notices, its request failures and a support agent's requests carry texts the server chose.
TEST_F(ManagerEvents, ServerTextsShowMarkupAsText)
{
    MarkupProbe probe;
    ASSERT_TRUE(probe.ready());
    signOnSettled();
    // Raised before each notice or support request, so no two of them carry the same number.
    uint64_t serial = 60;
    // One way for a server text to reach the screen. show() pushes the text and returns the dialog
    // it opened, or null if none came up in time.
    struct Sink {
        const char* name;
        std::function<QWidget*(const QString&)> show;
    };
    // The dialog the push opened, once it shows.
    auto notice = [this]() -> QWidget* {
        // The result of the wait is not checked: after a timeout the list is empty and value(0)
        // gives null, where at(0) would assert.
        runUntil([&] { return !openDialogs<VDialog>().isEmpty(); });
        return openDialogs<VDialog>().value(0);
    };
    auto request = [this]() -> QWidget* {
        runUntil([&] { return window->supportRequestDialog() != nullptr; });
        return window->supportRequestDialog();
    };
    auto question = [this]() -> QWidget* {
        runUntil([&] { return window->supportQuestionDialog() != nullptr; });
        return window->supportQuestionDialog();
    };
    const Sink sinks[] = {
        { "notice title",
            [&](const QString& t) {
                pushUserNotify(link(), ++serial, false, t, QStringLiteral("Tonight at ten."));
                return notice();
            } },
        { "notice text",
            [&](const QString& t) {
                pushUserNotify(link(), ++serial, false, QStringLiteral("Maintenance"), t);
                return notice();
            } },
        { "request failure with a link",
            [&](const QString& t) {
                pushFailure(link(), kPlainCommand, 77, t, QStringLiteral("https://portal.example/help"));
                return notice();
            } },
        { "support agent's request",
            [&](const QString& t) {
                pushSupportRequest(link(), ++serial, QStringLiteral("ref"), t, 1);
                return request();
            } },
        { "support agent's question",
            [&](const QString& t) {
                // The probe text fills both trailing arguments, so either of them can bring markup
                // into this dialog. With 6 in place of the 1 above, the question dialog is awaited
                // instead of the request dialog.
                pushSupportRequest(link(), ++serial, QStringLiteral("ref"), QStringLiteral("Alex"), 6, t, t);
                return question();
            } },
    };
    for (const Sink& sink : sinks) {
        for (const QString& text : probe.texts()) {
            probe.pictureOpened();
            QWidget* dialog = sink.show(text);
            EXPECT_TRUE(probe.showsAsText(dialog, text)) << sink.name << " with " << text.toStdString();
            // Closed and settled before the next push. notice() takes the first open dialog, so
            // one left over from the previous text would be checked in place of the new one.
            if (dialog)
                dialog->close();
            settle();
        }
    }
}

TEST_F(ManagerEvents, AContactRequestGoneIsShownAfterAnAcceptance)
{
    signOnSettled();
    // This is what sets the test apart from the table row with the same command and code, where
    // nothing was accepted and no dialog may open. The text expected below is the client's own,
    // not the "server words" that were sent.
    pane()->pane->acceptContactRequest(3003);
    pushFailure(link(), 31022, 31, QStringLiteral("server words"));
    settle();
    ASSERT_TRUE(window->requestFailedDialog());
    EXPECT_EQ(window->requestFailedDialog()->text(),
        QStringLiteral("Sorry - pending contact invitation has been deleted by the user"));
}

// The retry timer starts for both kinds of log-on; the difference shows when it fires. With an
// e-mail log-on the contact list is asked for once more, with a key log-on nothing is sent.
TEST_F(ManagerEvents, TheContactListIsAskedAgainOnceAfterFiveSecondsExceptInAKeyLogOn)
{
    signOnSettled();
    QTimer* timer = window->buddiesRetryTimer();
    for (bool keyLogon : { false, true }) {
        SCOPED_TRACE(keyLogon ? "key log-on" : "e-mail log-on");
        // Set directly on the signed-on window, so both cases run in one session without a second
        // sign-on.
        window->m_keyLogon = keyLogon;
        pushFailure(link(), 31004, 1001);
        settle();
        ASSERT_TRUE(timer->isActive());
        EXPECT_TRUE(timer->isSingleShot());
        EXPECT_EQ(timer->interval(), 5000);
        const int contacts = server->countReceived(OP_GET_PRESENCE_INFO);
        // Fires the retry by hand instead of waiting five seconds. The timer is stopped first so
        // that its real expiry cannot send a second request. invokeMethod() is used because
        // QTimer's timeout is a private signal that other classes cannot emit.
        timer->stop();
        QMetaObject::invokeMethod(timer, "timeout");
        // The count is read after a round trip, so a request sent by the timeout has had time to
        // arrive. Without it, the expected 0 for the key log-on would prove nothing.
        clientRoundTrip();
        EXPECT_EQ(server->countReceived(OP_GET_PRESENCE_INFO) - contacts, keyLogon ? 0 : 1);
        EXPECT_FALSE(window->requestFailedDialog());
    }
}

TEST_F(ManagerEvents, TheRoomListIsAskedAgainAfterFiveSeconds)
{
    signOnSettled();
    pushFailure(link(), 31205, 1001);
    settle();
    QTimer* timer = window->roomsRetryTimer();
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 5000);
    // Taken after the sign-on, so room list requests made during it are not counted as the retry.
    const int rooms = server->countReceived(OP_GET_USER_ROOM_AND_KEY_LIST);
    timer->stop();
    QMetaObject::invokeMethod(timer, "timeout");
    clientRoundTrip();
    EXPECT_EQ(server->countReceived(OP_GET_USER_ROOM_AND_KEY_LIST) - rooms, 1);
}

// This command takes another path than the failures in the table: it ends up in the pane's list of
// log-on failures, with its code, text and link unchanged, and opens no dialog.
TEST_F(ManagerEvents, AFederatedLogOnRefusalReachesTheLogOnFailureHandling)
{
    signOnSettled();
    pushFailure(link(), 31359, 10, QStringLiteral("again"), QStringLiteral("https://portal.palvek.test/x"));
    settle();
    ASSERT_EQ(pane()->logonFailures.size(), 1);
    EXPECT_EQ(pane()->logonFailures[0].code, 10);
    // The tag is the command number of the refused request.
    EXPECT_EQ(pane()->logonFailures[0].tag, 31359);
    EXPECT_EQ(pane()->logonFailures[0].text, QStringLiteral("again"));
    EXPECT_EQ(pane()->logonFailures[0].link, QStringLiteral("https://portal.palvek.test/x"));
    EXPECT_FALSE(window->requestFailedDialog());
}

// ---- Notifications ----

TEST_F(ManagerEvents, NotificationsShowTheirTitleAndTextAndAreAcknowledgedWhileOpen)
{
    signOnSettled();
    // The third argument asks for an acknowledgement: 41 here and 43 below pass true and are
    // acknowledged, 42 passes false and is not.
    pushUserNotify(link(), 41, true, QStringLiteral("Maintenance"), QStringLiteral("Tonight at ten."));
    ASSERT_TRUE(runUntil([&] { return record->acknowledged.size() == 1; }));
    EXPECT_EQ(record->acknowledged[0], 41u);
    QList<VDialog*> open = openDialogs<VDialog>();
    ASSERT_EQ(open.size(), 1); // still open when the acknowledgement arrived
    EXPECT_TRUE(labelTexts(open[0]).contains(QStringLiteral("Maintenance")));
    EXPECT_EQ(open[0]->text(), QStringLiteral("Tonight at ten."));
    runAtBothScales([&] { EXPECT_FALSE(saveGrab(open[0], QStringLiteral("notification")).isEmpty()); });
    // Closed so that the two standardized notices are the only dialogs counted below.
    open[0]->close();

    // Standardized: the text is the notification text of its code; not asked, not acknowledged.
    const QStringList args { QStringLiteral("15") };
    pushUserNotifyStandardized(link(), 42, false, 2, args);
    // Sent after 42 on purpose. Had 42 been acknowledged, it would stand in second place, where 43
    // is expected.
    pushUserNotifyStandardized(link(), 43, true, 3, {});
    ASSERT_TRUE(runUntil([&] { return record->acknowledged.size() == 2; }));
    EXPECT_EQ(record->acknowledged[1], 43u);
    open = openDialogs<VDialog>();
    ASSERT_EQ(open.size(), 2);
    QStringList texts;
    // The texts are collected first and searched afterwards, so the order in which the two dialogs
    // are listed does not matter. Both have the product name with " Message" as their title, as
    // the push carries no title of its own.
    for (VDialog* d : open) {
        EXPECT_TRUE(labelTexts(d).contains(gProductName + QStringLiteral(" Message")));
        texts << d->text();
    }
    EXPECT_TRUE(texts.contains(notificationText(2, args)));
    EXPECT_TRUE(texts.contains(notificationText(3, {})));
    // Code 2 with the argument "15", spelled out. The two checks above compare with
    // notificationText() itself and would also pass if that function built a wrong sentence.
    EXPECT_TRUE(texts.contains(QStringLiteral("System maintenance will begin in 15 minutes.")));
}

// ---- Presence ----

TEST_F(ManagerEvents, PresenceReachesThePane)
{
    signOnSettled();
    // The buddy-status list after the contact list (32004, not live) reached the contact.
    BuddyItem* cara = window->findBuddyItem(2001);
    ASSERT_TRUE(cara);
    EXPECT_EQ(cara->statusText(), QStringLiteral("In the office"));
    // The status messages of the contact list reached the pane's menus.
    ASSERT_EQ(pane()->pane->statusMessageCount(), 2);
    EXPECT_EQ(pane()->pane->statusMessageText(0), QStringLiteral("Back soon"));

    // A live report for a contact.
    auto* live = new ObjMsg(OP_AFK_STATUS);
    // The second id is the user the report is about. The 2 comes back as userMode() and the string
    // as the status text.
    live->writeU64(2002);
    live->writeU64(2001);
    live->writeU8(0);
    live->writeU8(2);
    live->writeString(QStringLiteral("Presenting"));
    link().send(live);
    // One for a user who is not a contact.
    auto* stranger = new ObjMsg(OP_AFK_STATUS);
    stranger->writeU64(2002);
    stranger->writeU64(9999);
    stranger->writeU8(0);
    stranger->writeU8(1);
    stranger->writeString(QStringLiteral("Nobody"));
    link().send(stranger);
    // Taken before settle() lets the window handle the two reports, so an item added for user 9999
    // would show as a difference.
    const int before = window->buddyCount();
    settle();
    // Looked up again, so the checks do not depend on the earlier item having survived the update.
    cara = window->findBuddyItem(2001);
    ASSERT_TRUE(cara);
    EXPECT_EQ(cara->statusText(), QStringLiteral("Presenting"));
    EXPECT_EQ(cara->userMode(), 2);
    EXPECT_FALSE(window->findBuddyItem(9999));
    EXPECT_EQ(window->buddyCount(), before);
}

TEST_F(ManagerEvents, ContactSearchesReachTheAddContactWindow)
{
    signOnSettled();
    pane()->pane->onAddContact();
    AddBuddyWidget* add = pane()->pane->addContactWindow();
    ASSERT_TRUE(add);
    auto* found = new ObjMsg(OP_PRESENCE_SEARCH_RESP);
    found->writeU64(2002);
    found->writeU16(0);
    found->writeString(QStringLiteral("eve@example.test"));
    // The 1 says that a user follows: the id, five strings and a closing number. The second
    // message has 0 here and ends with it.
    found->writeU8(1);
    found->writeU64(4001);
    // First name, last name, e-mail, phone and country, in the order the window lists them; the
    // first two are joined into "Eve Example".
    for (const char* t : { "Eve", "Example", "eve@example.test", "555-0199", "GB" })
        found->writeString(QString::fromLatin1(t));
    found->writeU64(0);
    link().send(found);
    settle();
    EXPECT_EQ(add->foundUserId(), 4001u);
    EXPECT_EQ(add->results()->toPlainText(),
        QStringLiteral("User name:\tEve Example\nEmail:   \teve@example.test\nPhone:   \t555-0199\n"
                       "Country/Region: \tGB"));

    auto* none = new ObjMsg(OP_PRESENCE_SEARCH_RESP);
    none->writeU64(2002);
    none->writeU16(0);
    none->writeString(QStringLiteral("nobody@example.test"));
    none->writeU8(0);
    link().send(none);
    settle();
    EXPECT_EQ(add->results()->toPlainText(), QStringLiteral("User not found"));
    // A search without a hit turns the find button into the one that invites the address.
    EXPECT_EQ(add->findButton()->text(), QStringLiteral("Send invite"));
    // The dialog is application-modal: it does not stay open over the next tests.
    add->close();
    // Deletions put off with deleteLater() are delivered here explicitly, as processEvents() may
    // leave them waiting. The pane's pointer is expected to be null after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pane()->pane->addContactWindow(), nullptr);
}

TEST_F(ManagerEvents, ARoomEntryWhileTheServiceStartsIsToldToTheMainWindowAndShown)
{
    signOnSettled();
    // (31068, the entry by key, has the protocol's own key-error callback.)
    for (uint16_t command : { uint16_t(300), uint16_t(31104), uint16_t(31196), uint16_t(31311), uint16_t(31316) }) {
        SCOPED_TRACE(command);
        // Emptied for each command, so the size of 1 below belongs to this push alone.
        pane()->enterFailures.clear();
        pushFailure(link(), command, 100, QStringLiteral("starting"));
        settle();
        ASSERT_EQ(pane()->enterFailures.size(), 1);
        EXPECT_EQ(pane()->enterFailures[0], command);
        // Telling the main window does not replace the dialog; both must happen. It is closed
        // again so that the next command has to open its own.
        ASSERT_TRUE(window->requestFailedDialog());
        window->requestFailedDialog()->close();
        QCoreApplication::processEvents();
    }
    pane()->enterFailures.clear();
    // The counterpart: the same code 100 with a command next to 31316 in number is not reported as
    // a failed room entry.
    pushFailure(link(), 31317, 100, QStringLiteral("starting"));
    settle();
    EXPECT_TRUE(pane()->enterFailures.isEmpty());
}

TEST_F(ManagerEvents, ALostLinkShowsThePaneOffline)
{
    signOnSettled();
    PresenceWidget* p = pane()->pane;
    ASSERT_TRUE(p->isLoggedOn());
    server->dropAll();
    // dropAll() acts on the server's side and the window learns of the loss through its event
    // loop. The timer is therefore fired once a reconnect is pending.
    ASSERT_TRUE(runUntil([&] { return window->reconnectPending(); }));
    // The reconnect wait is the session's timer; fired here instead of waited for.
    window->onTimer(kReconnectTimerId);
    // Firing the timer starts the next attempt, so the pane is no longer logged on but shows that
    // it is connecting.
    EXPECT_FALSE(p->isLoggedOn());
    EXPECT_TRUE(p->isConnecting());
}

// ---- Contact-change failures ----

TEST_F(ManagerEvents, ContactChangeFailuresShowTheirTextsAndLogTheirLines)
{
    // A null text means that no dialog may open, a null log that no line with "Error - " may
    // appear. Code 2 is logged without a dialog, and code 8 does neither.
    struct Case {
        uint16_t code;
        const char* text;
        const char* log;
    };
    const Case cases[] = {
        { 2, nullptr, "Error - contact user ID not found" },
        { 3, "Sorry, the group ID was not found.", "Error - group ID not found" },
        { 4, "Sorry, a duplicate user ID was found.", "Error - duplicate contact user ID found" },
        { 5, "Sorry, the user account was not found.", "Error - contact user account not found" },
        { 6, "Sorry, delete contact failed.", "Error - contact delete failed" },
        { 7,
            "Sorry, failed to modify your contacts list.\n This error may occur when you try to delete a group that "
            "contains members.",
            "Error - contact zodezod error" },
        { 8, nullptr, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new capture for each code, so the expected single line cannot come from an earlier
        // one.
        testsupport::LogCapture log;
        // Called directly, without a sign-on or a server message, so the dialog is already open
        // when the list is read on the next line.
        window->onContactsChangeFailed(c.code);
        const QList<VDialog*> open = openDialogs<VDialog>();
        if (c.text) {
            ASSERT_EQ(open.size(), 1);
            EXPECT_EQ(open[0]->text(), QString::fromUtf8(c.text));
            EXPECT_TRUE(labelTexts(open[0]).contains(gProductName));
            // The one text with a line break is also drawn at both scales.
            if (c.code == 7)
                runAtBothScales(
                    [&] { EXPECT_FALSE(saveGrab(open[0], QStringLiteral("contactsChangeFailed")).isEmpty()); });
            open[0]->close();
            QCoreApplication::processEvents();
        } else {
            EXPECT_TRUE(open.isEmpty());
        }
        if (c.log) {
            EXPECT_EQ(log.count(QString::fromUtf8(c.log)), 1) << log.text().toStdString();
        } else {
            EXPECT_EQ(log.count(QStringLiteral("Error - ")), 0);
        }
    }
}

// ---- Small callbacks ----

TEST_F(ManagerEvents, TheManagerPingIsLoggedInMilliseconds)
{
    testsupport::LogCapture log;
    // The argument is the time at which the ping was sent, in milliseconds since the epoch.
    // Setting it 250 ms back makes 250 the least value that can be logged; the upper bound of 5000
    // leaves room for a slow machine.
    window->onAppPing(uint64_t(QDateTime::currentMSecsSinceEpoch() - 250));
    const QStringList lines = log.lines().filter(QStringLiteral("Mgt. Svr Ping = "));
    ASSERT_EQ(lines.size(), 1);
    // 16 is the length of "Mgt. Svr Ping = ", and the 3 taken off below is that of " ms". What
    // remains is the number.
    const QString tail = lines[0].mid(lines[0].indexOf(QStringLiteral("Mgt. Svr Ping = ")) + 16);
    ASSERT_TRUE(tail.endsWith(QStringLiteral(" ms"))) << tail.toStdString();
    const int ms = tail.left(tail.size() - 3).toInt();
    EXPECT_GE(ms, 250);
    EXPECT_LT(ms, 5000);
}

// The logged time is held within the range of a 32-bit int. Sent at 0, the elapsed time is the
// whole time since 1970 in milliseconds, far above 2147483647, so that limit is logged. INT64_MAX
// lies far in the future and gives the lower limit. UINT64_MAX must do so too: read as a signed
// number it would be -1, and the line would show the upper limit instead.
TEST_F(ManagerEvents, AnyServerTimeGivesAPingLineWithinRange)
{
    // Times a server may send back: far in the past, far in the future, past the signed range.
    const struct {
        uint64_t sent;
        const char* line;
    } cases[] = {
        { 0, "Mgt. Svr Ping = 2147483647 ms" },
        { uint64_t(1) << 63, "Mgt. Svr Ping = -2147483648 ms" },
        { (uint64_t(1) << 63) + 1, "Mgt. Svr Ping = -2147483648 ms" },
        { UINT64_MAX, "Mgt. Svr Ping = -2147483648 ms" },
        { uint64_t(INT64_MAX), "Mgt. Svr Ping = -2147483648 ms" },
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        window->onAppPing(c.sent);
        EXPECT_EQ(log.count(QString::fromLatin1(c.line)), 1) << c.sent << "\n" << log.text().toStdString();
    }
}

TEST_F(ManagerEvents, TheHandshakesBaseUrlGetsItsSlash)
{
    // Cleared first, so the value below can only come from this handshake. Connecting is enough;
    // no sign-on is needed.
    gBaseUrl.clear();
    connectWindow();
    EXPECT_EQ(gBaseUrl, QStringLiteral("https://portal.palvek.test/"));
}

TEST_F(ManagerEvents, ACameraInUseStaysInANewList)
{
    const QStringList listed { QStringLiteral("Cam A"), QStringLiteral("Cam B") };
    // Stands in for the question whether a camera is capturing, so no real camera is needed. It
    // says yes for "Cam X" and no for the others.
    const auto running = [](const QString& name) { return name == QLatin1String("Cam X"); };
    // Missing and capturing: kept, at the end.
    EXPECT_EQ(QClientManager::camerasKeepingSelected(listed, QStringLiteral("Cam X"), running),
        QStringList({ QStringLiteral("Cam A"), QStringLiteral("Cam B"), QStringLiteral("Cam X") }));
    // Missing and not capturing, listed, or none selected: the list as it came.
    EXPECT_EQ(QClientManager::camerasKeepingSelected(listed, QStringLiteral("Cam Y"), running), listed);
    EXPECT_EQ(QClientManager::camerasKeepingSelected(listed, QStringLiteral("Cam A"), running), listed);
    // With no camera selected there is no name to keep, and no empty entry may be added.
    EXPECT_EQ(QClientManager::camerasKeepingSelected(listed, QString(), running), listed);
}

TEST_F(ManagerEvents, TheAudioEngineGetsItsStreamDropsAndResets)
{
    // Created before the audio is started, so that the engine comes up on the fake backend and its
    // calls are recorded.
    FakeAudioWorld world;
    testsupport::LogCapture log;
    window->postStartAudio();
    // Waits for the thread and for its backend, as both are used below and start in their own
    // time.
    ASSERT_TRUE(runUntil([&] { return window->audioThread() && world.last.load(); }));
    window->deleteUserAudioStream(7);
    window->deleteUserAudioStream(0); // the room window went: the mix is cleared too
    // The drops are carried out on the audio thread. Waiting for both makes sure that the list is
    // complete before it is searched.
    ASSERT_TRUE(runUntil([&] { return world.count(QStringLiteral("delStream")) == 2; }));
    EXPECT_TRUE(world.callList().contains(QStringLiteral("delStream 7")));
    EXPECT_TRUE(world.callList().contains(QStringLiteral("delStream 0")));
    window->resetAudio();
    ASSERT_TRUE(runUntil([&] { return log.count(QStringLiteral("AUDIO: RESET")) == 1; }));
    // Read back at once, without a wait: unlike the drops, the flag is not posted but set by the
    // time the call returns.
    window->setAudioStreamFlag(false);
    EXPECT_FALSE(window->audioThread()->silenceSuppression.load());
    window->setAudioStreamFlag(true);
    EXPECT_TRUE(window->audioThread()->silenceSuppression.load());

    // Without the audio thread nothing is posted.
    window->shutdownAudioThread();
    // From here on the three calls have no thread to reach. They must return without using it, and
    // the recorded calls must stay as they were.
    ASSERT_FALSE(window->audioThread());
    const int calls = world.callList().size();
    window->deleteUserAudioStream(8);
    window->resetAudio();
    window->setAudioStreamFlag(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(world.callList().size(), calls);
}

TEST_F(ManagerEvents, PictureInPictureIsKeptInTheSettings)
{
    // 1 comes first because toInt() also gives 0 for a missing value. After a stored 1, reading 0
    // shows that the setting was really overwritten.
    for (int mode : { 1, 0 }) {
        window->setPicInPic(mode);
        PVQSettings settings;
        EXPECT_EQ(settings.value(QStringLiteral("Settings/videoPicInPic")).toInt(), mode);
    }
}

TEST_F(ManagerEvents, NoCameraFoundOpensOverTheGivenWindow)
{
    QWidget other;
    other.resize(300, 200);
    // With a window given, the dialog belongs to it; with null it falls back to the main window.
    // The casts give both list elements the same type.
    for (QWidget* parent : { static_cast<QWidget*>(&other), static_cast<QWidget*>(nullptr) }) {
        window->showNoCameraDialog(parent);
        QList<VDialog*> open;
        // A dialog with a parent is still a window of its own, so it is found among the top-level
        // widgets in both passes.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible())
                open.append(d);
        ASSERT_EQ(open.size(), 1);
        EXPECT_EQ(open[0]->text(), QStringLiteral("No Camera Found"));
        EXPECT_EQ(open[0]->parentWidget(), parent ? parent : window.get());
        open[0]->close();
        // The closed dialog's deletion is carried out now, before the next pass opens its own and
        // before the local parent window is destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ManagerEvents, HasContactsLooksForAContactInAnyGroup)
{
    // Before the sign-on no contact list has arrived, so the answer must be no; the contacts that
    // come with the sign-on turn it to yes.
    EXPECT_FALSE(window->hasContacts());
    signOnSettled();
    EXPECT_TRUE(window->hasContacts());
}

} // namespace
