// The connection settings from the sign-on page over loopback: its connection button opens the window with
// the Connection page alone, a save is reported, and the next link to the manager goes through the proxy
// (or proxies) it names, with the user name and password; a stored port beyond 16 bits takes no proxy.
// The chat language saved on the Translation services page shows on every open room's language button.
#include "engine/proxyLookup.h"
#include "palvekFixture.h"
#include "servers/fakeSpeechService.h"
#include "servers/mgrSignOnProxy.h"
#include "servers/mgrTranslation.h"
#include "support/secretService.h"
#include "ui/chat/chatWidget.h"
#include "ui/chat/speechThread.h"
#include "ui/chat/translateToolbox.h"
#include "ui/presence/presenceWidget.h"
#include "ui/room/roomWidget.h"
#include "ui/settings/settings.h"
#include "ui/settings/settingsPageConnection.h"
#include "ui/settings/settingsPageSpeech.h"
#include "ui/signon/logonWidget.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>

using namespace palvektest;

namespace {

// Runs before and after each test and at the start of each proxy case, so that names and ports
// saved by one case can't route the first link of the next to a proxy that no longer listens.
void clearProxySettings()
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    for (const char* key : { kAutoDiscoverConxKey, kHttpsProxyNameKey, kHttpsProxyPortKey, kSocksProxyNameKey,
             kSocksProxyPortKey, kProxyAuthNameKey, "lastProxyName", "lastProxyPort", "lastProxyType" })
        settings.remove(QLatin1String(key));
    settings.endGroup();
    settings.sync();
    // The password is not among the keys removed above; it has its own store and has to be cleared
    // through it.
    storeProxyPassword(QString());
    // Waits for the password job, so that it can't finish late and overlap with a password saved
    // by the test that follows.
    testsupport::waitForSecretJobs();
}

// Replaces the text with key strokes instead of setText(), so the field's validator and its
// textEdited signal take part as they do for a user.
void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Fixture whose tests begin with no proxy stored. SetUp() builds no window: each test calls
// build() itself, and so can store settings or set the speech hooks first.
class PalvekConnectionSettings : public PalvekLoopback {
protected:
    void SetUp() override
    {
        PalvekLoopback::SetUp();
        clearProxySettings();
    }
    void TearDown() override
    {
        // The window is null here when a test has already reset it, as the proxy cases do at the
        // end of each round.
        if (window)
            window->stopSpeechThread();
        PalvekLoopback::TearDown();
        // These overrides are static and outlive the window, so they are put back for later tests,
        // after the speech thread that uses them has been stopped.
        SpeechThread::setProbeTargetForTest(QString(), 0);
        SpeechThread::setSystemProxiesForTest({}, false);
        clearProxySettings();
    }

    // The sign-on page's connection button; the window it opens.
    VSettingsDialog* openFromTheSignOnPage()
    {
        QPushButton* button = nullptr;
        for (QPushButton* b : window->logonWidget()->findChildren<QPushButton*>())
            if (b->accessibleName() == QStringLiteral("settings"))
                button = b;
        // ASSERT macros can't be used in a function that returns a value, so a failure is recorded
        // here and null goes back; callers must check the result before using it.
        EXPECT_TRUE(button && button->isVisible());
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }));
        return window->settingsWindow();
    }

    // Drops the manager link and lets the session connect again at once.
    void reconnect()
    {
        server->dropAll();
        // The loss has to be noticed first; otherwise a caller's wait for isConnectedToMgr() could
        // be satisfied by the old link.
        ASSERT_TRUE(runUntil([&] { return !window->isConnectedToMgr(); }));
        // If the session schedules a reconnect within 2 s, its timer handler is called directly
        // instead of waiting for the interval; if not, the link is started by hand.
        if (runUntil([&] { return window->reconnectPending(); }, 2000))
            window->onTimer(kReconnectTimerId);
        else
            window->connectToMgr();
    }
};

// One round of the proxy test: the flags tell which proxies are typed into the page, and a proxy
// whose flag is false must receive no request at all.
struct ProxyCase {
    const char* name;
    bool https;
    bool socks;
};

} // namespace

// Each round goes through a whole life: a direct link, the save, the closed dialog, a dropped
// link, the new link through the proxies, a sign-on and the window's end.
TEST_F(PalvekConnectionSettings, TheNextLinkGoesThroughTheSavedProxies)
{
    const ProxyCase cases[] = { { "HTTPS", true, false }, { "SOCKS5", false, true }, { "both", true, true } };
    for (const ProxyCase& c : cases) {
        SCOPED_TRACE(c.name);
        clearProxySettings();
        // Both proxies listen in every round, so the one that isn't named can show that nothing
        // was sent to it.
        FakeProxy https(FakeProxy::Kind::HttpsConnect);
        FakeProxy socks(FakeProxy::Kind::Socks5);
        ASSERT_TRUE(https.start(QHostAddress::LocalHost));
        ASSERT_TRUE(socks.start(QHostAddress::LocalHost));
        // The space in the password checks that it survives typing, storing and the proxy's log-in
        // unchanged.
        https.requireCredentials(QStringLiteral("u"), QStringLiteral("p w"));
        socks.requireCredentials(QStringLiteral("u"), QStringLiteral("p w"));

        build();
        ASSERT_TRUE(runUntil([&] { return window->isConnectedToMgr(); }));
        VSettingsDialog* dialog = openFromTheSignOnPage();
        ASSERT_TRUE(dialog);
        ASSERT_EQ(dialog->settingsList()->count(), 1);
        EXPECT_EQ(dialog->settingsList()->item(0)->text(), QStringLiteral("Connection"));
        auto* page = qobject_cast<SettingsPageConnection*>(dialog->form().stackedWidget_settingPages->widget(0));
        ASSERT_TRUE(page);
        SettingsPageConnectionForm& f = page->form();
        // Clicks near the left edge, where the indicator is. The default centre of a wide check
        // box can lie beyond its label, where a click does not toggle it.
        QTest::mouseClick(
            f.checkBox_autoDiscover, Qt::LeftButton, Qt::NoModifier, QPoint(8, f.checkBox_autoDiscover->height() / 2));
        if (c.https) {
            retype(f.lineEdit_httpsProxy, QStringLiteral("127.0.0.1"));
            retype(f.lineEdit_httpsPort, QString::number(https.port()));
        }
        if (c.socks) {
            retype(f.lineEdit_socksProxy, QStringLiteral("127.0.0.1"));
            retype(f.lineEdit_socksPort, QString::number(socks.port()));
        }
        retype(f.lineEdit_proxyAuthUsername, QStringLiteral("u"));
        retype(f.lineEdit_proxyAuthPwd, QStringLiteral("p w"));
        QTest::mouseClick(f.pushButton_save, Qt::LeftButton);
        EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("Connection Settings Saved"));
        // Nothing reconnects at the save.
        EXPECT_TRUE(https.requests().isEmpty());
        EXPECT_TRUE(socks.requests().isEmpty());

        // Closing it lets it go; the next link takes the proxies.
        QPointer<VSettingsDialog> closed = dialog;
        // The window forgets the dialog at once, but the object is deleted only later from the
        // event loop, hence the QPointer. After that, dialog, page and f must not be used.
        QTest::mouseClick(dialog->form().pushButton_close, Qt::LeftButton);
        EXPECT_EQ(window->settingsWindow(), nullptr);
        ASSERT_TRUE(runUntil([&] { return closed.isNull(); }));

        reconnect();
        ASSERT_TRUE(runUntil([&] { return window->isConnectedToMgr(); }));
        for (const auto& p : { std::make_pair(&https, c.https), std::make_pair(&socks, c.socks) }) {
            if (!p.second) {
                EXPECT_TRUE(p.first->requests().isEmpty());
                continue;
            }
            // With both proxies named, the link can be up through one before the other has been
            // asked, so each is waited for.
            ASSERT_TRUE(runUntil([&] { return !p.first->requests().isEmpty(); }));
            bool accepted = false;
            // Every request must name the manager's address and one of the two ports, but not
            // every one must be accepted: a client may ask without credentials first and repeat
            // after the refusal. So the user name and password are compared on accepted requests
            // only, and at least one of those is required.
            for (const FakeProxy::Request& r : p.first->requests()) {
                EXPECT_EQ(r.host, address.toString());
                EXPECT_TRUE(r.port == 5228 || r.port == 443) << r.port;
                accepted = accepted || r.accepted;
                if (r.accepted) {
                    EXPECT_EQ(r.user, QStringLiteral("u"));
                    EXPECT_EQ(r.password, QStringLiteral("p w"));
                }
            }
            EXPECT_TRUE(accepted);
        }
        // Signing on shows that the new link carries real traffic and not just a proxy handshake.
        signOnThroughThePage();
        // The next round calls build() again, so the window is stopped, then destroyed, and only
        // then are the argument buffers it was built with emptied. The proxies are locals of the
        // round and go after the window.
        window->stop();
        window.reset();
        argBytes.clear();
        argv.clear();
    }
}

TEST_F(PalvekConnectionSettings, AStoredPortBeyondSixteenBitsTakesNoProxy)
{
    FakeProxy https(FakeProxy::Kind::HttpsConnect);
    FakeProxy socks(FakeProxy::Kind::Socks5);
    ASSERT_TRUE(https.start(QHostAddress::LocalHost));
    ASSERT_TRUE(socks.start(QHostAddress::LocalHost));
    // Cut to 16 bits, each would be its proxy's own port.
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    // With discovery off, the names and ports stored below are the ones that count.
    settings.setValue(QLatin1String(kAutoDiscoverConxKey), false);
    settings.setValue(QLatin1String(kHttpsProxyNameKey), QStringLiteral("127.0.0.1"));
    // For a proxy on port 40000 this stores 105536, whose low 16 bits are 40000 again. A port cut
    // short would therefore reach the listening proxy and show up as a request.
    settings.setValue(QLatin1String(kHttpsProxyPortKey), int(https.port()) + 65536);
    settings.setValue(QLatin1String(kSocksProxyNameKey), QStringLiteral("127.0.0.1"));
    settings.setValue(QLatin1String(kSocksProxyPortKey), int(socks.port()) + 65536);
    settings.endGroup();
    settings.sync();

    build();
    // No probe starts: neither proxy is asked and no link comes up.
    EXPECT_FALSE(runUntil(
        [&] { return !https.requests().isEmpty() || !socks.requests().isEmpty() || window->isConnectedToMgr(); },
        1500));
    // An unusable port does not fall back to a direct link either.
    EXPECT_EQ(server->links().size(), 0);
}

// The speech client reads the proxy when its thread starts: one started before the save keeps its
// direct path, the next one goes through the saved HTTPS proxy.
TEST_F(PalvekConnectionSettings, TheNextSpeechThreadGoesThroughTheSavedProxy)
{
    trust.trustAsPublicCa();
    const QHostAddress speechAddress = processLoopbackAddress(5);
    FakeSpeechService service;
    // The certificate covers the address as well as the name, since the probe target below is
    // given as an address.
    const TestCert cert = trust.ca().issue(
        QStringLiteral("speech.palvek.test"), { QStringLiteral("speech.palvek.test") }, { speechAddress });
    ASSERT_TRUE(service.start(speechAddress, 0, cert));
    // Both overrides must be in place before ensureSpeechThread(), because a thread takes its path
    // when it starts. Port 0 above let the system choose, so the real port is read back here.
    SpeechThread::setProbeTargetForTest(speechAddress.toString(), service.port());
    SpeechThread::setSystemProxiesForTest({}, true);
    FakeProxy proxy(FakeProxy::Kind::HttpsConnect);
    ASSERT_TRUE(proxy.start(QHostAddress::LocalHost));

    build();
    ASSERT_TRUE(runUntil([&] { return window->isConnectedToMgr(); }));
    window->ensureSpeechThread();
    ASSERT_TRUE(runUntil([&] { return service.connections() >= 1; }));
    EXPECT_TRUE(proxy.requests().isEmpty());

    VSettingsDialog* dialog = openFromTheSignOnPage();
    ASSERT_TRUE(dialog);
    auto* page = qobject_cast<SettingsPageConnection*>(dialog->form().stackedWidget_settingPages->widget(0));
    ASSERT_TRUE(page);
    SettingsPageConnectionForm& f = page->form();
    QTest::mouseClick(
        f.checkBox_autoDiscover, Qt::LeftButton, Qt::NoModifier, QPoint(8, f.checkBox_autoDiscover->height() / 2));
    retype(f.lineEdit_httpsProxy, QStringLiteral("127.0.0.1"));
    retype(f.lineEdit_httpsPort, QString::number(proxy.port()));
    QTest::mouseClick(f.pushButton_save, Qt::LeftButton);
    EXPECT_EQ(dialog->messageLabel()->text(), QStringLiteral("Connection Settings Saved"));
    // The running thread is left alone.
    EXPECT_FALSE(runUntil([&] { return !proxy.requests().isEmpty(); }, 500));

    window->stopSpeechThread();
    // Counted after the stop, since the first thread may have connected more than once; one more
    // than this is then the new thread's connection.
    const int direct = service.connections();
    window->ensureSpeechThread();
    ASSERT_TRUE(runUntil([&] { return proxy.tunnelCount() == 1; }));
    ASSERT_FALSE(proxy.requests().isEmpty());
    // The proxy is asked for the speech service itself, and the check after it shows that the
    // tunnel really arrives there.
    EXPECT_EQ(proxy.requests().first().host, speechAddress.toString());
    EXPECT_EQ(proxy.requests().first().port, service.port());
    ASSERT_TRUE(runUntil([&] { return service.connections() == direct + 1; }));
}

namespace {

// Fixture whose manager offers two languages and whose stored chat language is removed before and
// after, so that a leftover "fr" can't pass for a saved one.
class PalvekChatLanguage : public PalvekLoopback {
protected:
    void SetUp() override
    {
        PalvekLoopback::SetUp();
        MgrTranslationOptions options;
        // The third field is the region: "fr" with Canada is listed as "French (Canada)", while
        // "de" has none.
        options.languages = { { QStringLiteral("de"), QStringLiteral("German"), QString() },
            { QStringLiteral("fr"), QStringLiteral("French"), QStringLiteral("Canada") } };
        installMgrTranslation(*server, options);
        PVQSettings settings;
        settings.remove(QStringLiteral("Settings/ChatLanguageCode"));
        settings.sync();
    }
    void TearDown() override
    {
        // The rooms made by the test are deleted while the window and its session still exist.
        if (window)
            window->deleteAllRoomWindows();
        PalvekLoopback::TearDown();
        PVQSettings settings;
        settings.remove(QStringLiteral("Settings/ChatLanguageCode"));
    }
};

} // namespace

TEST_F(PalvekChatLanguage, ASavedChatLanguageShowsOnEveryOpenRoom)
{
    build();
    signOnThroughThePage();
    // The list comes from the manager after the sign-on, so the test waits for both entries.
    ASSERT_TRUE(runUntil([&] { return window->textTranslationLanguages().size() == 2; }));
    const QString french = window->textTranslationLanguages().value(QStringLiteral("fr"));
    EXPECT_EQ(french, QStringLiteral("French (Canada)"));
    // Two open rooms, as the session lists them.
    std::vector<RoomWidget*> rooms;
    for (uint64_t roomId : { 6001u, 6002u }) {
        RoomWidget* room = window->createRoomWidget(2);
        room->setRoomId(roomId);
        // The entry is read, changed and set back, so its other fields keep their values while its
        // id matches the widget's.
        RoomEntryInfo entry = room->roomEntryInfo();
        entry.roomId = roomId;
        room->setRoomEntryInfo(entry);
        window->addRoom(room);
        rooms.push_back(room);
    }
    ASSERT_EQ(window->roomWindowCount(), 2);

    QTest::mouseClick(window->presenceWidget()->settingsButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->settingsWindow() && window->settingsWindow()->isVisible(); }));
    VSettingsDialog* dialog = window->settingsWindow();
    window->showTranslationServicesSettings();
    // Once signed on, the dialog is not limited to one page, so the page is taken from the one
    // just shown and not from index 0.
    auto* page = qobject_cast<SettingsPageSpeech*>(dialog->form().stackedWidget_settingPages->currentWidget());
    ASSERT_TRUE(page);
    QComboBox* box = page->form().langComboBox;
    const int index = box->findText(french);
    // findText() gives -1 when the text is not in the list.
    ASSERT_GE(index, 0);
    // Chosen through the popup and Return, so the box emits its activated signal as for a user;
    // setCurrentIndex() on the box would not.
    box->showPopup();
    box->view()->setCurrentIndex(box->model()->index(index, 0));
    QTest::keyClick(box->view(), Qt::Key_Return);
    EXPECT_EQ(page->chosenCode(), QStringLiteral("fr"));
    // A click on a disabled button does nothing, so this would otherwise fail later with a less
    // clear message.
    ASSERT_TRUE(page->form().pushButton_save->isEnabled());
    QTest::mouseClick(page->form().pushButton_save, Qt::LeftButton);
    // A fresh settings object reads what was stored, not what the page holds.
    EXPECT_EQ(PVQSettings().value(QStringLiteral("Settings/ChatLanguageCode")).toString(), QStringLiteral("fr"));

    for (RoomWidget* room : rooms) {
        // There is no wait here: the rooms must have taken the language by the time the click on
        // Save returns.
        EXPECT_EQ(room->chatLanguageCode(), QStringLiteral("fr"));
        ASSERT_TRUE(room->chatPanel() && room->chatPanel()->toolbox());
        // The button shows the code in capitals, so "fr" becomes "FR".
        EXPECT_EQ(room->chatPanel()->toolbox()->languageButton()->text(), QStringLiteral("FR"));
    }
}
