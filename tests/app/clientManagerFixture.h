/*
 * A test deriving from ClientManagerLoopback gets a fake manager server on a loopback address, the
 * global gIMServer pointed at it, and a TestWindow built for the same address. connectWindow and
 * signOn start an exchange and wait with runUntil until a field of the window shows the outcome.
 * TestWindow overrides virtual methods of QClientManager, so a test sets their answers through
 * plain fields and reads back from other fields what was called. TearDown stops the window's
 * session, destroys the window, then the server, and puts gIMServer back.
 */
#pragma once
// The main window's base over loopback: a QClientManager whose manager session talks to the fake manager
// server, with stand-ins for the kiosk windows (the sign-on screens make the real ones) and a recorder of
// the links it opens.
#include "app/qClientManager.h"
#include "base/globals.h"
#include "base/objMsg.h"
#include "servers/loopback.h"
#include "servers/mgrSignOn.h"
#include "support/runUntil.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMap>
#include <QPointer>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

using testsupport::runUntil;

namespace clientmanagertest {

// Codes the test window keeps for itself instead of the session.
constexpr int32_t kFirstTestCode = 9000;

// Records every address the desktop is asked to open.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    LinkRecorder()
    {
        // URL handlers are registered for the whole process, and the slot is looked up by the name
        // "open" at run time, so renaming the slot would still compile but record nothing.
        for (const char* scheme : { "http", "https", "mailto", "file" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~LinkRecorder() override
    {
        // Has to list the same schemes as the constructor, so that each one goes back to the
        // desktop when the recorder ends.
        for (const char* scheme : { "http", "https", "mailto", "file" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// What the kiosk welcome window offers the main window.
class FakeKioskWelcome : public QWidget {
    Q_OBJECT
public:
    // Stays -1 until setState is called, which lets a test tell an untouched window from one put
    // into state 0.
    int state = -1;
    QString text;
    // The base receives this window as a plain QWidget, so the method is reached by name through
    // the meta-object. Its name and parameter types must stay equal to those of the real welcome
    // window.
    Q_INVOKABLE void setState(int s, const QString& t)
    {
        state = s;
        text = t;
    }
    Q_INVOKABLE void setText(const QString& t) { text = t; }

signals:
    void signIn();
};

// Keeps the two names it was made with for comparison with what the server sent. A test emits
// agreed or disagreed in place of the user's click.
class FakeKioskCompletion : public QWidget {
    Q_OBJECT
public:
    FakeKioskCompletion(const QString& d, const QString& o)
        : device(d)
        , organisation(o)
    {
    }
    QString device;
    QString organisation;

signals:
    void agreed();
    void disagreed();
};

class TestWindow : public QClientManager {
    Q_OBJECT
public:
    explicit TestWindow(const QString& host)
        : QClientManager(qApp, host, QString::fromLatin1(kClientVersion), -1)
    {
    }

    using MgrApi::m_userId;
    using QClientManager::openHelpLink;

    // The rooms whose windows are open, with their connection details.
    QMap<uint64_t, QString> roomSummaries;
    // A room without an entry gives false and leaves *summary untouched. A room mapped to an empty
    // text still counts as open, because the key is looked up and not the value.
    bool roomConnectionSummary(uint64_t roomId, QString* summary) const override
    {
        if (!roomSummaries.contains(roomId))
            return false;
        *summary = roomSummaries.value(roomId);
        return true;
    }

    void onThreadMsg(VThreadMsg* msg) override
    {
        // Code 9000 is recorded and goes no further, while 8999 is passed on to the base.
        if (msg->code() >= kFirstTestCode) {
            codes.append(msg->code());
            // One message handled on another thread turns this false, and later messages on the
            // GUI thread do not turn it back.
            onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
            return;
        }
        QClientManager::onThreadMsg(msg);
    }
    void onManagerConnected() override
    {
        // The base runs first, so the wait in connectWindow cannot end before the base's own
        // handling of the connection has returned.
        QClientManager::onManagerConnected();
        connected = true;
    }
    QString translationsDirectory() const override
    {
        // An empty field means the directory derived from the build's bin folder; any other value
        // is used as it stands.
        return translations.isEmpty() ? translationsDirectoryFor(QStringLiteral(PALVEK_BINARY_DIR "/bin"))
                                      : translations;
    }
    bool isKioskDevice() const override { return kiosk; }
    QWidget* createKioskWelcome(QWidget*, Qt::WindowFlags*) override
    {
        welcome = new FakeKioskWelcome;
        return welcome;
    }
    QWidget* createKioskCompleteRegistration(const QString& device, const QString& organisation) override
    {
        completion = new FakeKioskCompletion(device, organisation);
        // A second window overwrites the pointer in completion, so this count is what shows that
        // another one was made.
        ++completionsMade;
        return completion;
    }

    QList<int32_t> codes;
    bool onGuiThread = true;
    bool connected = false;
    bool kiosk = false;
    QString translations;
    // QPointers turn null when the window they watch is deleted, so a test can check for the
    // deletion without touching freed memory.
    QPointer<FakeKioskWelcome> welcome;
    QPointer<FakeKioskCompletion> completion;
    int completionsMade = 0;
    int exits = 0;

public slots:
    // Counts the calls instead of ending the application, which would take the test run with it.
    void exitApp() { ++exits; }
    void onUpgradeAck(quint32, int) { }
};

// Reads a text the way the client writes it (u32 byte count, UTF-8).
inline QString readText(ObjMsg& msg)
{
    // An empty text and a failed read both come back as an empty QString, so a caller cannot tell
    // them apart. The returned text is a copy of the viewed bytes and does not depend on msg
    // afterwards.
    uint32_t length = 0;
    if (!msg.readU32(length) || length == 0)
        return QString();
    const uint8_t* bytes = nullptr;
    if (!msg.readView(int32_t(length), bytes))
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes), int(length));
}

class ClientManagerLoopback : public ::testing::Test {
protected:
    // A failed ASSERT in here skips the test body, but gtest still runs TearDown, which is why
    // TearDown tests window before using it.
    void SetUp() override
    {
        ASSERT_TRUE(trust.isValid());
        trust.usePrivateMode();
        savedHost = gIMServer;
        gIMServer = address.toString();
        QString error;
        server = startSignOnServer(trust, address, { 5228, 443 }, &error);
        ASSERT_TRUE(server) << error.toStdString();
        window = std::make_unique<TestWindow>(address.toString());
    }
    void TearDown() override
    {
        // The session's threads end before the window object goes.
        if (window)
            window->stop();
        window.reset();
        server.reset();
        gIMServer = savedHost;
    }

    void connectWindow()
    {
        window->connectToMgr();
        ASSERT_TRUE(runUntil([&] { return window->connected; }));
    }
    void signOn()
    {
        connectWindow();
        window->sendGetAcctLogonInfo(QStringLiteral("dev@example.test"));
        window->sendLogonByEmail(QStringLiteral("dev@example.test"), QStringLiteral("tr0ub4dor"),
            uint8_t(MgrApi::kDefaultClientType), QStringLiteral("testhost"), window->hardwareToken());
        // The two requests go out back to back; a user id other than 0 is taken as the sign that
        // the logon was answered.
        ASSERT_TRUE(runUntil([&] { return window->userId() != 0; }));
    }

    // Members are destroyed in reverse order, so trust, declared first, outlives the server that
    // was started with it.
    LoopbackTrust trust;
    QHostAddress address = processLoopbackAddress(2);
    QString savedHost;
    std::unique_ptr<FakeManagerServer> server;
    std::unique_ptr<TestWindow> window;
};

} // namespace clientmanagertest
