// E-mail invitations from the main window over loopback: the room's invitation text asked of the manager
// goes out by the user's e-mail choice (a mail link, addresses the service mails to, or the text to copy),
// and a settings window opened for the choice reminds the user when it closes without one.
#include "base/userPrefs.h"
#include "palvekFixture.h"
#include "servers/mgrInviteEmails.h"
#include "support/logCapture.h"
#include "support/urlCatcher.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/inviteByEmailDialogs.h"
#include "ui/presence/presenceWidget.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"
#include "ui/settings/settings.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QUrlQuery>

using namespace palvektest;

namespace {

constexpr uint64_t kRoomId = 6001;

void setEmailChoice(int choice)
{
    UserPrefs prefs;
    prefs.load();
    prefs.sendEmailChoice = choice;
    prefs.save();
}

template<typename T> T* visibleTopLevel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<T*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

class PalvekInviteEmails : public PalvekLoopback {
protected:
    void signOn()
    {
        build();
        signOnThroughThePage();
        ASSERT_TRUE(runUntil([&] { return window->presenceWidget() && window->presenceWidget()->isVisible(); }));
        emails = installMgrInviteEmails(*server);
        emails->subject = QStringLiteral("Meet & greet? a=b #1 100%");
        emails->body = QStringLiteral("Hi\nJoin: https://x.test/?r=1&k=2#top\n50% off=free");
    }
    void TearDown() override
    {
        setEmailChoice(0);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->deleteLater();
        QTest::qWait(0);
        PalvekLoopback::TearDown();
    }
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
    RoomWindowHost* host() const { return window.get(); }

    std::shared_ptr<MgrInviteEmails> emails;
};

TEST_F(PalvekInviteEmails, TheRoomsInvitationTextGoesTheWayOfTheEmailChoice)
{
    signOn();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
    QWidget asker;
    asker.show();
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
    const Case cases[] = {
        { "the desktop's mail program", 1, nullptr, {}, nullptr, 1, false, nullptr },
        { "the service mails one address", 2, "ann@x.test", { "ann@x.test" },
            "Palvek has sent an email invitation for this event to ann@x.test", 0, false, nullptr },
        { "the service mails every address", 2, "ann@x.test; bo@y.test", { "ann@x.test", "bo@y.test" },
            "Palvek has sent email invitations for this event", 0, false, nullptr },
        { "no mail program", 3, nullptr, {}, nullptr, 0, true, nullptr },
        { "an unknown choice", 9, nullptr, {}, nullptr, 0, false, "Urecognized email option (9) is not supported." },
    };
    int asked = 0;
    uint16_t lastTag = 0;
    for (const Case& c : cases) {
        setEmailChoice(c.choice);
        catcher.opened.clear();
        emails->emails.clear();
        testsupport::LogCapture log;
        host()->requestRoomInviteInfo(kRoomId, QStringLiteral("PK-1"), QStringLiteral("{\"e\":1}"), &asker);
        ++asked;
        ASSERT_TRUE(runUntil([&] { return emails->requests.size() == asked; })) << c.name;
        const InviteInfoRequestRecord& request = emails->requests.last();
        EXPECT_EQ(request.roomId, kRoomId) << c.name;
        EXPECT_EQ(request.language, window->language()) << c.name;
        EXPECT_EQ(request.keyText, QStringLiteral("PK-1")) << c.name;
        EXPECT_EQ(request.jsonParams, QStringLiteral("{\"e\":1}")) << c.name;
        // Every request has a tag of its own.
        EXPECT_NE(request.tag, 0) << c.name;
        EXPECT_NE(request.tag, lastTag) << c.name;
        lastTag = request.tag;
        ASSERT_TRUE(runUntil([&] { return window->pendingInviteInfoRequests() == 0; })) << c.name;

        ASSERT_EQ(catcher.opened.size(), c.links) << c.name;
        if (c.links) {
            const QUrl link = catcher.opened.first();
            EXPECT_EQ(link.scheme(), QStringLiteral("mailto")) << c.name;
            EXPECT_TRUE(link.path().isEmpty()) << c.name;
            const QUrlQuery query(link);
            EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 2) << c.name;
            EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), emails->subject) << c.name;
            EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), emails->body) << c.name;
        }
        auto* addresses = visibleTopLevel<InviteEmailAddressesDlg>();
        ASSERT_EQ(addresses != nullptr, c.typed != nullptr) << c.name;
        if (addresses) {
            EXPECT_EQ(addresses->parentWidget(), &asker) << c.name;
            QTest::keyClicks(addresses->addressEdit(), QString::fromUtf8(c.typed));
            QTest::mouseClick(addresses->sendButton(), Qt::LeftButton);
            ASSERT_TRUE(runUntil([&] { return emails->emails.size() == c.mailed.size(); })) << c.name;
            QStringList mailed;
            for (const EmailInviteRecord& e : emails->emails) {
                mailed << e.address;
                EXPECT_EQ(e.roomId, kRoomId) << c.name;
                EXPECT_EQ(e.secondId, 0u) << c.name;
                EXPECT_EQ(e.language, window->language()) << c.name;
                EXPECT_EQ(e.subject, emails->subject) << c.name;
                EXPECT_EQ(e.text, QString()) << c.name;
                EXPECT_EQ(e.key, QStringLiteral("PK-1")) << c.name;
                EXPECT_EQ(e.jsonParams, QStringLiteral("{\"e\":1}")) << c.name;
            }
            EXPECT_EQ(mailed, c.mailed) << c.name;
            EXPECT_EQ(takeMessages(), QStringList({ QString::fromUtf8(c.confirmation) })) << c.name;
        }
        auto* details = visibleTopLevel<InviteByEmailInvitationDetailsDlg>();
        ASSERT_EQ(details != nullptr, c.details) << c.name;
        if (details) {
            EXPECT_EQ(details->parentWidget(), &asker) << c.name;
            EXPECT_EQ(details->form().textEdit_messageBody->toPlainText(), emails->body) << c.name;
            // Its settings button opens the settings window on the General page.
            QTest::mouseClick(details->form().toolButton_emailSettings, Qt::LeftButton);
            ASSERT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }))
                << c.name;
            host()->closeSettings();
            // It stays until closed, and deletes itself then.
            QPointer<InviteByEmailInvitationDetailsDlg> guard(details);
            QTest::mouseClick(details->form().pushButton_close, Qt::LeftButton);
            ASSERT_TRUE(runUntil([&] { return guard.isNull(); })) << c.name;
        }
        if (c.logged) {
            EXPECT_EQ(log.count(QString::fromUtf8(c.logged)), 1) << c.name;
        }
        EXPECT_EQ(window->emailChoiceReminder(), nullptr) << c.name;
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

TEST_F(PalvekInviteEmails, ARoomWindowsInvitationByEmailShowsTheTextOverThatWindow)
{
    signOn();
    setEmailChoice(3);
    RoomWidget* room = window->createRoomWidget(2);
    ASSERT_TRUE(room);
    room->setRoomId(kRoomId);
    room->show();
    room->onInviteByEmail();
    ASSERT_TRUE(runUntil([&] { return emails->requests.size() == 1; }));
    EXPECT_EQ(emails->requests.first().roomId, kRoomId);
    EXPECT_TRUE(emails->requests.first().keyText.isEmpty());
    EXPECT_TRUE(emails->requests.first().jsonParams.isEmpty());
    ASSERT_TRUE(runUntil([&] { return visibleTopLevel<InviteByEmailInvitationDetailsDlg>() != nullptr; }));
    auto* details = visibleTopLevel<InviteByEmailInvitationDetailsDlg>();
    EXPECT_EQ(details->parentWidget(), room);
    EXPECT_EQ(details->form().textEdit_messageBody->toPlainText(), emails->body);
    details->close();
}

TEST_F(PalvekInviteEmails, ASettingsWindowOpenedForTheChoiceRemindsWhenClosedWithoutOne)
{
    signOn();
    setEmailChoice(0);
    QWidget asker;
    asker.show();
    // An answer while no choice is made asks for one.
    host()->requestRoomInviteInfo(kRoomId, QString(), QString(), &asker);
    ASSERT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }));
    EXPECT_EQ(emails->requests.size(), 1);
    EXPECT_TRUE(emails->requests.first().jsonParams.isEmpty());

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
    ASSERT_TRUE(runUntil([&] { return reminder.isNull(); }));
    setEmailChoice(2);
    QTest::mouseClick(window->settingsWindow()->form().pushButton_close, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(window->emailChoiceReminder(), nullptr);

    // A room that asked stands under the reminder; settings opened by the user alone never remind.
    setEmailChoice(0);
    host()->openEmailSettings(&asker);
    ASSERT_TRUE(window->settingsWindow());
    QTest::mouseClick(window->settingsWindow()->form().pushButton_close, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->emailChoiceReminder() != nullptr; }));
    EXPECT_EQ(window->emailChoiceReminder()->parentWidget(), &asker);
    window->emailChoiceReminder()->close();
    ASSERT_TRUE(runUntil([&] { return window->emailChoiceReminder() == nullptr; }));
    QTest::mouseClick(window->presenceWidget()->settingsButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }));
    QTest::mouseClick(window->settingsWindow()->form().pushButton_close, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(window->emailChoiceReminder(), nullptr);
}

} // namespace
