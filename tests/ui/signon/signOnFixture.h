#pragma once
// What the sign-on page tests share: a recording host whose manager session is a real one (the test
// session of the support library) and passes its sign-on answers to the page as the main window does,
// the loopback manager server with the sign-on data file, and a catcher of opened links and messages.
#include "base/globals.h"
#include "base/log.h"
#include "protocol/opcodes.h"
#include "servers/loopback.h"
#include "servers/mgrSignOn.h"
#include "support/runUntil.h"
#include "support/testSession.h"
#include "ui/foundation/foundationResources.h"
#include "ui/foundation/vDialog.h"
#include "ui/signon/createAccountWidget.h"
#include "ui/signon/logInWithKeyWidget.h"
#include "ui/signon/logonWidget.h"
#include "ui/signon/signOnHost.h"

#include <QApplication>
#include <QDesktopServices>
#include <QSettings>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

using testsupport::runUntil;

// The session hands its sign-on answers to the page, like the main window's handlers.
class PageSession : public TestSession {
public:
    LogonWidget* page = nullptr;
    CreateAccountWidget* accountPage = nullptr;

    // Accepted: the session drops its link, the account page empties; refused: the wait ends.
    void onCreateAccountInitiated() override
    {
        calls << QStringLiteral("onCreateAccountInitiated");
        TestSession::onCreateAccountInitiated();
        if (accountPage)
            accountPage->resetForm();
    }
    void onCreateAcctRefused(uint16_t code, const QString& text, const QString& link) override
    {
        calls << QStringLiteral("onCreateAcctRefused %1 %2").arg(code).arg(text);
        TestSession::onCreateAcctRefused(code, text, link);
        if (accountPage)
            accountPage->stopWaiting();
    }

    void onManagerConnected() override
    {
        TestSession::onManagerConnected();
        if (page) {
            page->onManagerConnected(true);
            page->tryAutoLogon();
        }
    }
    void onAcctLogonInfo(const QString& account, uint8_t kind, const QString& text) override
    {
        TestSession::onAcctLogonInfo(account, kind, text);
        if (page)
            page->onAcctLogonInfo(account, kind, text);
    }
    void onSetupPortalLogon(const QString& a, const QString& b, const QString& c) override
    {
        calls << QStringLiteral("onSetupPortalLogon");
        if (page)
            page->onSetupPortalLogonResp(a, b, c);
    }
    void onAuthorization(const QString& email, uint16_t code, const QString& key) override
    {
        calls << QStringLiteral("onAuthorization %1 %2").arg(email).arg(code);
        if (page)
            page->onAuthorizationResp(email, code, key);
    }
    void onResetPasswordResponse(uint16_t code, const QString&, const QString&) override
    {
        calls << QStringLiteral("onResetPasswordResponse %1").arg(code);
        if (page)
            page->onPasswordResetDone();
    }
    void onLogonSuccess() override
    {
        TestSession::onLogonSuccess();
        if (page)
            page->onLogonSucceeded();
    }
    void onLogonFailed(uint16_t code, uint16_t, const QString&, const QString&) override
    {
        calls << QStringLiteral("onLogonFailed %1").arg(code);
        if (page)
            page->stopWaiting();
    }
};

// Records every call; with live set, the link calls reach the session.
class RecordingHost : public SignOnHost {
public:
    explicit RecordingHost(PageSession& session)
        : m_session(session)
    {
    }

    VClientManager& managerSession() override { return m_session; }
    void onCancelLogIn() override
    {
        calls << QStringLiteral("onCancelLogIn");
        if (live)
            m_session.disconnectFromMgr();
    }
    void connectToMgr() override
    {
        calls << QStringLiteral("connectToMgr");
        if (live)
            m_session.connectToMgr();
    }
    void onLogonFailed(uint16_t code, uint16_t tag, const QString& text, const QString&) override
    {
        calls << QStringLiteral("onLogonFailed %1 %2 %3").arg(code).arg(tag).arg(text);
    }
    void onForgotPassword(const QString& email) override
    {
        calls << QStringLiteral("onForgotPassword ") + email;
        if (m_session.isConnectedToMgr())
            m_session.sendResetPassword(email);
    }
    void changeLanguage(const QString& code) override { calls << QStringLiteral("changeLanguage ") + code; }
    void onShowAbout() override { calls << QStringLiteral("onShowAbout"); }
    void onDocumentation() override { calls << QStringLiteral("onDocumentation"); }
    void onConnectionSettings() override { calls << QStringLiteral("onConnectionSettings"); }
    void onShowMaximized() override { calls << QStringLiteral("onShowMaximized"); }
    void onEula() override { calls << QStringLiteral("onEula"); }
    void onPrivacy() override { calls << QStringLiteral("onPrivacy"); }
    QString userInterfaceLanguage() const override { return language; }
    void setUserInterfaceLanguage(const QString& code) override
    {
        calls << QStringLiteral("setUserInterfaceLanguage ") + code;
        language = code;
    }
    void onCreateAcctBackBtn() override { calls << QStringLiteral("onCreateAcctBackBtn"); }

    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& c : calls)
            n += c.startsWith(prefix) ? 1 : 0;
        return n;
    }

    QStringList calls;
    bool live = true;
    QString language = QStringLiteral("en");

private:
    PageSession& m_session;
};

// Catches the links the desktop is asked to open.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    LinkCatcher()
    {
        for (const char* s : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(s), this, "open");
    }
    ~LinkCatcher() override
    {
        for (const char* s : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(s));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    static constexpr const char* kSchemes[] = { "http", "https", "file", "javascript", "smb" };
};

// The texts of the visible message dialogs; they are closed.
inline QStringList takeMessages()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<VDialog*>(w)) {
            if (d->isVisible()) {
                texts << d->text();
                d->hide();
                d->deleteLater();
            }
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return texts;
}

// The settings group the page reads and writes.
inline void clearSignOnSettings()
{
    PVQSettings settings;
    settings.remove(QStringLiteral("Settings"));
    settings.sync();
}

class SignOnPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        initFoundationResources();
        clearSignOnSettings();
        savedHost = gIMServer;
    }
    void TearDown() override
    {
        takeMessages();
        page.reset();
        host.reset();
        session.reset();
        server.reset();
        gIMServer = savedHost;
        clearSignOnSettings();
    }

    // A page on a session whose link is not up; nothing goes on the wire.
    void makeOfflinePage()
    {
        session = std::make_unique<PageSession>();
        session->recordOnly = true;
        host = std::make_unique<RecordingHost>(*session);
        host->live = false;
        makePage();
    }
    // As if the link were up: the page may send, the requests are only recorded.
    // The session counts as connected only once its link thread runs its client: wait for that, or a
    // page may see the link down while the thread is still starting (a loaded machine).
    void pretendLinkUp()
    {
        session->m_connected = 1;
        EXPECT_TRUE(runUntil([this] { return session->isConnectedToMgr(); }));
    }

    void makePage()
    {
        page = std::make_unique<LogonWidget>(*host, QStringLiteral("Palvek"));
        session->page = page.get();
        QObject::connect(page.get(), &LogonWidget::logon, page.get(), [this] { signIn(); });
        page->show();
    }

    // The main window's reaction to logon(): the log-on request built from the page's fields.
    void signIn()
    {
        ++logons;
        if (!session->isConnectedToMgr())
            return;
        if (page->isKeyLogon())
            session->sendLogonBykey(page->keyUserName(), page->keyText(), page->languageCode(),
                uint8_t(MgrApi::kDefaultClientType), QStringLiteral("testhost"));
        else if (page->accountLogonKind() == kAccountKindPassword)
            session->sendLogonByEmail(page->email(), page->password(), uint8_t(MgrApi::kDefaultClientType),
                QStringLiteral("testhost"), session->hardwareToken());
        else if (page->accountLogonKind() == kAccountKindOrganisation)
            page->sendAuthKeyLogon();
    }

    // The loopback server with the sign-on data, and a session that may connect to it.
    void startServer()
    {
        trust = std::make_unique<LoopbackTrust>();
        ASSERT_TRUE(trust->isValid());
        trust->usePrivateMode();
        gIMServer = address.toString();
        QString error;
        server = startSignOnServer(*trust, address, { 5228, 443 }, &error);
        ASSERT_TRUE(server) << error.toStdString();
        session = std::make_unique<PageSession>();
        host = std::make_unique<RecordingHost>(*session);
    }
    void connectLink()
    {
        session->connectToMgr();
        ASSERT_TRUE(runUntil([&] { return session->called(QStringLiteral("onManagerConnected")); }));
        ASSERT_TRUE(session->isConnectedToMgr());
    }
    QVariant linkValue(const QString& key) const
    {
        for (ServerLink* link : server->links())
            if (link->session().contains(key))
                return link->session().value(key);
        return QVariant();
    }

    // The tests drive the page's timers tick by tick.
    void holdClock()
    {
        page->waitTimer().stop();
        page->resetTimer().stop();
    }

    LinkCatcher links;
    std::unique_ptr<LoopbackTrust> trust;
    QHostAddress address = processLoopbackAddress(2);
    QString savedHost;
    std::unique_ptr<FakeManagerServer> server;
    std::unique_ptr<PageSession> session;
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<LogonWidget> page;
    int logons = 0;
};
