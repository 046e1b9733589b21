// E-mail invitations from the main window over loopback: the room's invitation text asked of the manager
// goes out by the user's e-mail choice (a mail link, addresses the service mails to, or the text to copy),
// and a settings window opened for the choice reminds the user when it closes without one.
#include "base/userPrefs.h"
#include "palvekFixture.h"
#include "servers/mgrBarriers.h"
#include "servers/mgrInviteEmails.h"
#include "store/roomRecord.h"
#include "support/logCapture.h"
#include "support/modalAnswerer.h"
#include "support/urlCatcher.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/inviteByEmailDialogs.h"
#include "ui/presence/presenceWidget.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"
#include "ui/settings/settings.h"
#include "ui/settings/settingsPageGeneral.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QUrlQuery>

using namespace palvektest;

namespace {

// Drives the signed-on main window against the fake manager server and checks what becomes of a
// room's invitation text under each stored e-mail choice. Most tests sign on, store a choice and
// start a request; the fake server records it in emails->requests and, unless emails->answer is
// off, answers it, and the window then acts by the choice. Dialogs open modally inside the
// answer's handler, so a ModalAnswerer has to be installed before the request or answer that
// brings one up. The other tests follow the settings window and the reminder that appear while the
// choice is 0.
constexpr uint64_t kRoomId = 6001;

// Writes the choice to the stored preferences and not to the window, so the tests also rely on the
// window looking at the stored value when it acts. Loading first keeps the other preferences as
// they were when save() writes the set back. In these tests 0 means no choice made, 1 a mail link,
// 2 mail sent by the service and 3 the text to copy.
void setEmailChoice(int choice)
{
    UserPrefs prefs;
    prefs.load();
    prefs.sendEmailChoice = choice;
    prefs.save();
}

// Returns the first visible top-level widget of the type, or null. Hidden ones are passed over, so
// a dialog that is closed but not yet deleted does not count.
template<typename T> T* visibleTopLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

class PalvekInviteEmails : public PalvekLoopback {
protected:
    // Brings the window to the state the tests start from. The invitation handler is installed on
    // the server only once the presence pane is visible, so emails is null before this has run.
    void signOn()
    {
        build();
        signOnThroughThePage();
        ASSERT_TRUE(runUntil([&] { return window->presenceWidget() && window->presenceWidget()->isVisible(); }));
        emails = installMgrInviteEmails(*server);
        // The texts are full of characters that have a meaning in a URL: a bare "&" would start
        // another query item, "#" would cut the query off and "%" would begin an escape. The mail
        // link check depends on them.
        emails->subject = QStringLiteral("Join A&B? x=1 #5 100% +");
        emails->body = QStringLiteral("See https://x.test/?k=v&l=2");
    }
    void TearDown() override
    {
        // The stored choice outlives the window, so it goes back to "none made" for the next test.
        setEmailChoice(0);
        // Dialogs with a parent are top-level widgets too, so deleting one at once could destroy
        // another that is still in this list. Deferred deletion keeps the pointers valid during
        // the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->deleteLater();
        // Runs the deletions queued above while the window and the server still exist; the base
        // class destroys both next.
        testsupport::deliverPosted();
        PalvekLoopback::TearDown();
    }
    // Collects the texts of the visible message dialogs and closes them, so a second call does not
    // see the same message again.
    static QStringList takeMessages()
    {
        QStringList texts;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<VDialog*>(w); d && d->isVisible()) {
                texts << d->text();
                d->close();
            }
        return texts;
    }
    // The main window through its RoomWindowHost base. The pointer owns nothing and is good until
    // TearDown resets the window.
    RoomWindowHost* host() const { return window.get(); }

    // The fake server's side of the invitations: it records requests and mails here, and the tests
    // change its texts or hold its answers back through the same object.
    std::shared_ptr<MgrInviteEmails> emails;
};

// One sign-on serves all the cases, so whatever a case opens must be closed again and the per-case
// records emptied before the next one starts.
TEST_F(PalvekInviteEmails, TheRoomsInvitationTextGoesTheWayOfTheEmailChoice)
{
    signOn();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    QWidget asker;
    asker.show();
    // What one choice should lead to. A null typed means no address list is expected, a null
    // logged means no log line is checked, and links counts the mailto links handed to the
    // desktop.
    struct Case {
        const char* name;
        int choice;
        const char* typed; // into the address list
        QStringList mailed;
        const char* confirmation;
        int links;
        bool details;
        const char* logged;
    };
    // The two cases with choice 2 differ in the confirmation: one address is named in it, while
    // three addresses give a single message in the plural that names none.
    const Case cases[] = {
        { "the desktop's mail program", 1, nullptr, {}, nullptr, 1, false, nullptr },
        { "the service mails one address", 2, "ann@x.test", { "ann@x.test" },
            "Palvek has sent an email invitation for this event to ann@x.test", 0, false, nullptr },
        { "the service mails every address", 2, "ann@x.test; bo@y.test; cy@z.test",
            { "ann@x.test", "bo@y.test", "cy@z.test" }, "Palvek has sent email invitations for this event", 0, false,
            nullptr },
        { "no mail program", 3, nullptr, {}, nullptr, 0, true, nullptr },
        { "an unknown choice", 5, nullptr, {}, nullptr, 0, false, "Urecognized email option (5) is not supported." },
    };
    // Runs on over all the cases because emails->requests is not emptied between them, unlike
    // emails->emails. In the third case the wait is therefore for a size of 3.
    int asked = 0;
    uint16_t lastTag = 0;
    for (const Case& c : cases) {
        setEmailChoice(c.choice);
        catcher.opened.clear();
        emails->emails.clear();
        testsupport::LogCapture log;
        // The address list and the invitation text run modally inside the answer's handler.
        QWidget* addressesParent = nullptr;
        QWidget* detailsParent = nullptr;
        QString detailsBody;
        QString detailsSubject;
        // Both flags start at the value that fails the checks below, so the checks pass only if
        // the dialog's handler really ran and set them.
        bool settingsShown = false;
        bool settingsHighlighted = true;
        std::unique_ptr<ModalAnswerer> answerer;
        // Installed ahead of the request, since the modal dialog would otherwise hold up the event
        // loop with nobody to close it. The mail link and the unknown choice open no dialog and
        // get no answerer.
        if (c.typed) {
            answerer.reset(answerNextModal<InviteEmailAddressesDlg>([&](InviteEmailAddressesDlg* d) {
                addressesParent = d->parentWidget();
                QTest::keyClicks(d->addressEdit(), QString::fromUtf8(c.typed));
                QTest::mouseClick(d->sendButton(), Qt::LeftButton);
            }));
        } else if (c.details) {
            answerer.reset(
                answerNextModal<InviteByEmailInvitationDetailsDlg>([&](InviteByEmailInvitationDetailsDlg* d) {
                    detailsParent = d->parentWidget();
                    detailsBody = d->form().textEdit_messageBody->toPlainText();
                    detailsSubject = d->subject();
                    // Its settings link opens the settings window on the General page, not highlighted.
                    QTest::mouseClick(d->form().toolButton_emailSettings, Qt::LeftButton);
                    // The settings window is looked up while the invitation dialog is still modal,
                    // so its link has to work from inside that dialog.
                    VSettingsDialog* settings = window->settingsWindow();
                    settingsShown = settings && settings->isVisible()
                        && settings->currentPageIndex() == settings->generalPageIndex();
                    settingsHighlighted = settings && settings->generalPage()->emailChoiceHighlighted();
                    // The settings go first and the dialog after them, so the next case starts
                    // with neither open.
                    host()->closeSettings();
                    QTest::mouseClick(d->form().pushButton_close, Qt::LeftButton);
                }));
        }
        host()->requestRoomInviteInfo(kRoomId, QStringLiteral("PK-1"), QStringLiteral("{\"e\":1}"), &asker);
        ++asked;
        ASSERT_TRUE(runUntil([&] { return emails->requests.size() == asked; })) << c.name;
        // The reference stays valid for the rest of the case because no further request is
        // recorded before the next round.
        const InviteInfoRequestRecord& request = emails->requests.last();
        EXPECT_EQ(request.roomId, kRoomId) << c.name;
        EXPECT_EQ(request.language, window->language()) << c.name;
        EXPECT_EQ(request.keyText, QStringLiteral("PK-1")) << c.name;
        EXPECT_EQ(request.jsonParams, QStringLiteral("{\"e\":1}")) << c.name;
        // Every request has a tag of its own.
        EXPECT_NE(request.tag, 0) << c.name;
        // Compares with the previous case's tag only; in the first case lastTag is still 0.
        EXPECT_NE(request.tag, lastTag) << c.name;
        lastTag = request.tag;
        // Reaches 0 once the window has taken the answer. For the cases without a dialog this is
        // the last wait before links and log are checked; the others also wait for the answerer.
        ASSERT_TRUE(runUntil([&] { return window->pendingInviteInfoRequests() == 0; })) << c.name;
        if (answerer) {
            ASSERT_TRUE(runUntil([&] { return answerer->answered(); })) << c.name;
        }

        // Fatal on a mismatch, because first() below needs an element.
        ASSERT_EQ(catcher.opened.size(), c.links) << c.name;
        if (c.links) {
            const QUrl link = catcher.opened.first();
            EXPECT_EQ(link.scheme(), QStringLiteral("mailto")) << c.name;
            EXPECT_TRUE(link.path().isEmpty()) << c.name;
            const QUrlQuery query(link);
            // Exactly two items, subject and body. If the "&" in "A&B" were left bare, the query
            // would split there and count more than two.
            EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 2) << c.name;
            EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), emails->subject) << c.name;
            EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), emails->body) << c.name;
            // "&", "?" and "=" of the server's texts travel escaped.
            const QString encoded = QString::fromLatin1(link.toEncoded());
            // Either spelling of the space is accepted, as a plain blank or as %20; "&", "?" and
            // "=" have to be %26, %3F and %3D in both.
            EXPECT_TRUE(encoded.contains(QLatin1String("A%26B%3F x%3D1"), Qt::CaseInsensitive)
                || encoded.contains(QLatin1String("A%26B%3F%20x%3D1"), Qt::CaseInsensitive))
                << encoded.toStdString();
            // The tail "?k=v&l=2" of the address in the body, fully escaped.
            EXPECT_TRUE(encoded.contains(QLatin1String("%3Fk%3Dv%26l%3D2"), Qt::CaseInsensitive))
                << encoded.toStdString();
        }
        ASSERT_EQ(addressesParent != nullptr, c.typed != nullptr) << c.name;
        if (c.typed) {
            EXPECT_EQ(addressesParent, &asker) << c.name;
            ASSERT_TRUE(runUntil([&] { return emails->emails.size() == c.mailed.size(); })) << c.name;
            QStringList mailed;
            for (const EmailInviteRecord& e : emails->emails) {
                mailed << e.address;
                EXPECT_EQ(e.roomId, kRoomId) << c.name;
                EXPECT_EQ(e.secondId, 0u) << c.name;
                EXPECT_EQ(e.language, window->language()) << c.name;
                EXPECT_EQ(e.subject, emails->subject) << c.name;
                // The mail request carries the subject, key and parameters but leaves the text
                // empty; the body from the answer is not sent back.
                EXPECT_EQ(e.text, QString()) << c.name;
                EXPECT_EQ(e.key, QStringLiteral("PK-1")) << c.name;
                EXPECT_EQ(e.jsonParams, QStringLiteral("{\"e\":1}")) << c.name;
            }
            EXPECT_EQ(mailed, c.mailed) << c.name;
            // The whole list is compared, so a second message box would fail the case as well.
            // Taking the messages also closes them for the next case.
            EXPECT_EQ(takeMessages(), QStringList({ QString::fromUtf8(c.confirmation) })) << c.name;
        }
        ASSERT_EQ(detailsParent != nullptr, c.details) << c.name;
        if (c.details) {
            EXPECT_EQ(detailsParent, &asker) << c.name;
            EXPECT_EQ(detailsBody, emails->body) << c.name;
            EXPECT_EQ(detailsSubject, emails->subject) << c.name;
            EXPECT_TRUE(settingsShown) << c.name;
            EXPECT_FALSE(settingsHighlighted) << c.name;
            // It deletes itself once closed.
            EXPECT_EQ(visibleTopLevel<InviteByEmailInvitationDetailsDlg>(), nullptr) << c.name;
        }
        if (c.logged) {
            EXPECT_EQ(log.count(QString::fromUtf8(c.logged)), 1) << c.name;
            // An unknown choice is only logged; it does not lead to the settings as a missing
            // choice does.
            EXPECT_FALSE(window->settingsWindow()) << c.name;
        }
        EXPECT_EQ(window->emailChoiceReminder(), nullptr) << c.name;
    }
    // The handler is registered for the whole process, so it is removed before the catcher goes
    // out of scope.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

// Two requests wait at once and are answered last first. Each answer has to open its dialog over
// the widget that asked for it, which matching by order of arrival would get wrong.
TEST_F(PalvekInviteEmails, AnswersOutOfOrderReachTheirOwnAskers)
{
    signOn();
    setEmailChoice(3);
    // Requests are now recorded but stay unanswered until answerInviteInfoRequest() names one by
    // its index.
    emails->answer = false;
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    host()->requestRoomInviteInfo(kRoomId, QString(), QString(), &first);
    host()->requestRoomInviteInfo(kRoomId + 1, QString(), QString(), &second);
    ASSERT_TRUE(runUntil([&] { return emails->requests.size() == 2; }));
    EXPECT_NE(emails->requests.at(0).tag, emails->requests.at(1).tag);
    EXPECT_EQ(window->pendingInviteInfoRequests(), 2);

    struct Answer {
        int index;
        const char* body;
        QWidget* asker;
    };
    // Index 1 is the request made for the second widget. It is answered first, while the first is
    // still pending.
    const Answer answers[] = { { 1, "second body", &second }, { 0, "first body", &first } };
    for (const Answer& a : answers) {
        QWidget* parent = nullptr;
        QString body;
        // An answerer deals with one dialog, so each answer gets a new one.
        std::unique_ptr<ModalAnswerer> answerer(
            answerNextModal<InviteByEmailInvitationDetailsDlg>([&](InviteByEmailInvitationDetailsDlg* d) {
                parent = d->parentWidget();
                body = d->form().textEdit_messageBody->toPlainText();
                QTest::mouseClick(d->form().pushButton_close, Qt::LeftButton);
            }));
        ASSERT_TRUE(answerInviteInfoRequest(*emails, a.index, QStringLiteral("S"), QString::fromUtf8(a.body)));
        ASSERT_TRUE(runUntil([&] { return answerer->answered(); })) << a.body;
        EXPECT_EQ(parent, a.asker) << a.body;
        EXPECT_EQ(body, QString::fromUtf8(a.body));
    }
    EXPECT_EQ(window->pendingInviteInfoRequests(), 0);
}

// The asking widget is destroyed between request and answer. The window may not use the old
// pointer then, and the address list takes the main window as its parent.
TEST_F(PalvekInviteEmails, AnAnswerWhoseAskerClosedStandsOverTheMainWindow)
{
    signOn();
    setEmailChoice(2);
    emails->answer = false;
    // On the heap so that it can be destroyed in the middle of the test.
    auto* asker = new QWidget;
    asker->show();
    host()->requestRoomInviteInfo(kRoomId, QString(), QString(), asker);
    ASSERT_TRUE(runUntil([&] { return emails->requests.size() == 1; }));
    delete asker;
    QWidget* parent = nullptr;
    std::unique_ptr<ModalAnswerer> answerer(answerNextModal<InviteEmailAddressesDlg>([&](InviteEmailAddressesDlg* d) {
        parent = d->parentWidget();
        d->close();
    }));
    ASSERT_TRUE(answerInviteInfoRequest(*emails, 0, QStringLiteral("S"), QStringLiteral("B")));
    ASSERT_TRUE(runUntil([&] { return answerer->answered(); }));
    EXPECT_EQ(parent, window.get());
}

// The key's path looks at the choice before it asks the server, whereas requestRoomInviteInfo()
// asks first and looks at the choice when the answer arrives.
TEST_F(PalvekInviteEmails, AKeysInvitationFollowsTheChoice)
{
    signOn();
    RoomKeyInfo key;
    key.key = QStringLiteral("PK-77");
    // Without a choice the settings open highlighted and nothing is asked of the server.
    setEmailChoice(0);
    window->sendRoomKeyInviteEmail(kRoomId, key, QStringLiteral("{\"ev\":2}"), nullptr);
    ASSERT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }));
    VSettingsDialog* settings = window->settingsWindow();
    EXPECT_EQ(settings->currentPageIndex(), settings->generalPageIndex());
    EXPECT_TRUE(settings->generalPage()->emailChoiceHighlighted());
    // That nothing was sent cannot be waited for directly. This barrier makes sure the server has
    // received all the window sent so far, so an empty list afterwards means no request was made.
    ASSERT_TRUE(managerHasAllFrom(*server, *window));
    EXPECT_TRUE(emails->requests.isEmpty());
    // Stored before the settings close, because closing them without a choice would bring up the
    // reminder.
    setEmailChoice(1);
    host()->closeSettings();
    testsupport::deliverPosted();

    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    window->sendRoomKeyInviteEmail(kRoomId, key, QStringLiteral("{\"ev\":2}"), nullptr);
    ASSERT_TRUE(runUntil([&] { return emails->requests.size() == 1; }));
    EXPECT_EQ(emails->requests.first().keyText, QStringLiteral("PK-77"));
    EXPECT_EQ(emails->requests.first().jsonParams, QStringLiteral("{\"ev\":2}"));
    ASSERT_TRUE(runUntil([&] { return catcher.opened.size() == 1; }));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));

    // A choice outside the four is logged and asks nothing.
    setEmailChoice(7);
    testsupport::LogCapture log;
    window->sendRoomKeyInviteEmail(kRoomId, key, QString(), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("Send email choice (7) unrecognized and not supported.")), 1);
    ASSERT_TRUE(managerHasAllFrom(*server, *window));
    // Still the one request made under choice 1; the barrier above rules out one that is merely on
    // its way.
    EXPECT_EQ(emails->requests.size(), 1);
}

// Starts from the room widget itself, so the test covers the way from the room through the main
// window and back to a dialog parented to that room.
TEST_F(PalvekInviteEmails, ARoomWindowsInvitationByEmailShowsTheTextOverThatWindow)
{
    signOn();
    setEmailChoice(3);
    RoomWidget* room = window->createRoomWidget(2);
    ASSERT_TRUE(room);
    room->setRoomId(kRoomId);
    room->show();
    QWidget* parent = nullptr;
    QString body;
    std::unique_ptr<ModalAnswerer> answerer(
        answerNextModal<InviteByEmailInvitationDetailsDlg>([&](InviteByEmailInvitationDetailsDlg* d) {
            parent = d->parentWidget();
            body = d->form().textEdit_messageBody->toPlainText();
            d->close();
        }));
    room->onInviteByEmail();
    ASSERT_TRUE(runUntil([&] { return emails->requests.size() == 1; }));
    EXPECT_EQ(emails->requests.first().roomId, kRoomId);
    // An invitation for the room as such carries neither a key nor parameters, unlike the one for
    // a room key.
    EXPECT_TRUE(emails->requests.first().keyText.isEmpty());
    EXPECT_TRUE(emails->requests.first().jsonParams.isEmpty());
    ASSERT_TRUE(runUntil([&] { return answerer->answered(); }));
    EXPECT_EQ(parent, room);
    EXPECT_EQ(body, emails->body);
}

TEST_F(PalvekInviteEmails, WithoutAChoiceTheRoomsMenuLeadsToTheHighlightedGeneralPage)
{
    signOn();
    setEmailChoice(0);
    RoomWidget* room = window->createRoomWidget(2);
    ASSERT_TRUE(room);
    room->setRoomId(kRoomId);
    room->show();
    // The action is found by its visible text, mnemonic "&" included; a changed label leaves this
    // null and ends the test at the assertion below.
    QAction* invite = nullptr;
    for (QAction* a : room->inviteControls().inviteMenu->actions())
        if (a->text() == QStringLiteral("Invite by &email"))
            invite = a;
    ASSERT_TRUE(invite);
    invite->trigger();
    ASSERT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }));
    VSettingsDialog* settings = window->settingsWindow();
    ASSERT_EQ(settings->currentPageIndex(), settings->generalPageIndex());
    EXPECT_TRUE(settings->generalPage()->emailChoiceHighlighted());
    ASSERT_TRUE(managerHasAllFrom(*server, *window));
    EXPECT_TRUE(emails->requests.isEmpty());

    // Closed without a choice: the reminder stands over the room, and its button opens the page again.
    QTest::mouseClick(settings->form().pushButton_close, Qt::LeftButton);
    // The reminder comes only after the settings window has closed, so it is waited for and not
    // expected at once.
    ASSERT_TRUE(runUntil([&] { return window->emailChoiceReminder() != nullptr; }));
    EXPECT_EQ(window->emailChoiceReminder()->parentWidget(), room);
    // A guarded pointer, because the reminder may delete itself as soon as its button has been
    // clicked.
    QPointer<SendEmailChoiceUndefinedDlg> reminder = window->emailChoiceReminder();
    QTest::mouseClick(reminder->settingsButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }));
    // Fetched again: the earlier pointer belongs to the settings window that was closed.
    settings = window->settingsWindow();
    SettingsPageGeneral* general = settings->generalPage();
    ASSERT_EQ(settings->currentPageIndex(), settings->generalPageIndex());
    EXPECT_TRUE(general->emailChoiceHighlighted());

    // Choosing the service's mail on the page and saving: closing brings no reminder.
    QTest::mouseClick(general->form().radioButton_usePalvekEmail, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(general->form().pushButton_save, Qt::LeftButton);
    // Saving a choice takes the highlight off while the page is still open.
    EXPECT_FALSE(general->emailChoiceHighlighted());
    QTest::mouseClick(settings->form().pushButton_close, Qt::LeftButton);
    // Lets the posted events of the closing run first; a reminder still on its way would otherwise
    // be missed by the check below.
    testsupport::deliverPosted();
    EXPECT_EQ(window->emailChoiceReminder(), nullptr);
    // Read back from storage to show that the page's radio button for the service's mail is saved
    // as 2.
    UserPrefs prefs;
    prefs.load();
    EXPECT_EQ(prefs.sendEmailChoice, 2);
}

// Runs the same test for both ways of leaving: true signs out and false exits the program.
class PalvekEmailReminderEnds : public PalvekInviteEmails, public ::testing::WithParamInterface<bool> { };

TEST_P(PalvekEmailReminderEnds, SignOutAndExitCloseAnOpenReminder)
{
    const bool signOut = GetParam();
    signOn();
    setEmailChoice(0);
    host()->openEmailSettings(nullptr);
    ASSERT_TRUE(window->settingsWindow());
    QTest::mouseClick(window->settingsWindow()->form().pushButton_close, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->emailChoiceReminder() != nullptr; }));
    // Turns null when the dialog is destroyed, which is what the last wait looks for; a reminder
    // that was merely hidden would not satisfy it.
    QPointer<SendEmailChoiceUndefinedDlg> reminder = window->emailChoiceReminder();
    ASSERT_TRUE(reminder->isVisible());
    if (signOut)
        window->traySignOut();
    else
        window->trayExit();
    ASSERT_TRUE(runUntil([&] { return reminder.isNull(); }));
}

INSTANTIATE_TEST_SUITE_P(Ways, PalvekEmailReminderEnds, ::testing::Values(true, false));

TEST_F(PalvekInviteEmails, ASettingsWindowOpenedForTheChoiceRemindsWhenClosedWithoutOne)
{
    signOn();
    setEmailChoice(0);
    QWidget asker;
    asker.show();
    // An answer while no choice is made asks for one.
    host()->requestRoomInviteInfo(kRoomId, QString(), QString(), &asker);
    ASSERT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }));
    // The request went out although no choice was stored; the choice was looked at only when the
    // answer came.
    EXPECT_EQ(emails->requests.size(), 1);
    EXPECT_TRUE(emails->requests.first().jsonParams.isEmpty());
    EXPECT_TRUE(window->settingsWindow()->generalPage()->emailChoiceHighlighted());

    // Starts after the settings have opened, so the count covers just this closing.
    testsupport::LogCapture log;
    QTest::mouseClick(window->settingsWindow()->form().pushButton_close, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->emailChoiceReminder() != nullptr; }));
    EXPECT_EQ(log.count(QStringLiteral("onSettingsDlgClosed: email choice is still undefined.")), 1);
    // The answer's window asked: the reminder stands over the main window.
    EXPECT_EQ(window->emailChoiceReminder()->parentWidget(), window.get());

    // The reminder's button opens the settings again; closing them with a choice made reminds no more.
    QPointer<SendEmailChoiceUndefinedDlg> reminder = window->emailChoiceReminder();
    QTest::mouseClick(reminder->settingsButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }));
    // The old reminder has to be gone before the last check, which expects none at all.
    ASSERT_TRUE(runUntil([&] { return reminder.isNull(); }));
    // Stored past the open page, so the closing has to go by the stored preference and not by what
    // the page shows.
    setEmailChoice(2);
    QTest::mouseClick(window->settingsWindow()->form().pushButton_close, Qt::LeftButton);
    testsupport::deliverPosted();
    EXPECT_EQ(window->emailChoiceReminder(), nullptr);

    // A room that asked stands under the reminder; settings opened by the user alone never remind.
    setEmailChoice(0);
    // The same settings window, now with a widget named as the asker; the reminder takes that
    // widget as its parent in place of the main window.
    host()->openEmailSettings(&asker);
    ASSERT_TRUE(window->settingsWindow());
    QTest::mouseClick(window->settingsWindow()->form().pushButton_close, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->emailChoiceReminder() != nullptr; }));
    EXPECT_EQ(window->emailChoiceReminder()->parentWidget(), &asker);
    window->emailChoiceReminder()->close();
    // The window has to let go of the closed reminder; the check at the end would otherwise find
    // the old one.
    ASSERT_TRUE(runUntil([&] { return window->emailChoiceReminder() == nullptr; }));
    QTest::mouseClick(window->presenceWidget()->settingsButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }));
    QTest::mouseClick(window->settingsWindow()->form().pushButton_close, Qt::LeftButton);
    testsupport::deliverPosted();
    // The choice is still 0 here, so the missing reminder comes from the way the settings were
    // opened and not from a choice having been made.
    EXPECT_EQ(window->emailChoiceReminder(), nullptr);
}

} // namespace
