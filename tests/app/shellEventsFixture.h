#pragma once
// A signed-on QClientManager with a presence pane of its own, over the fake manager server, which
// pushes notifications, support requests and failures and records the answers.
#include "clientManagerFixture.h"

#include "base/objMsg.h"
#include "protocol/opcodes.h"
#include "servers/mgrShellPushes.h"
#include "ui/foundation/vDialog.h"
#include "ui/presence/presenceHost.h"
#include "ui/presence/presenceWidget.h"

#include <QLabel>
#include <QList>
#include <QPushButton>
#include <tuple>

namespace shelltest {

using clientmanagertest::TestWindow;

struct LogonFailure {
    uint16_t code = 0;
    uint16_t tag = 0;
    QString text;
    QString link;
};

// Every label's text of a window (its title among them).
inline QStringList labelTexts(QWidget* widget)
{
    QStringList texts;
    for (QLabel* label : widget->findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

class PaneWindow : public TestWindow, public PresenceHost {
    Q_OBJECT
public:
    explicit PaneWindow(const QString& host)
        : TestWindow(host)
    {
        pane = new PresenceWidget(*this);
    }
    ~PaneWindow() override { delete pane; }

    MgrModel& model() override { return *this; }
    QObject* object() override { return this; }
    void onOwnStatusChanged(const QString&, const QString&, int) override { }
    void toggleMaximized() override { }
    QColor themeColor() const override { return Qt::white; }
    QDialog* settingsDialog() override { return nullptr; }
    PresenceWidget* presencePane() const override { return pane; }

    void onLogonSuccess() override
    {
        TestWindow::onLogonSuccess();
        pane->onLogonOK();
    }
    void onLogonFailed(uint16_t code, uint16_t tag, const QString& text, const QString& link) override
    {
        logonFailures.append({ code, tag, text, link });
    }
    void onEnterRoomRequestFailed(int command, const QString& text, const QString& link) override
    {
        enterFailures.append(command);
    }
    void onAppPing(uint64_t sentTime) override
    {
        TestWindow::onAppPing(sentTime);
        ++pings;
    }

    PresenceWidget* pane = nullptr;
    QList<LogonFailure> logonFailures;
    QList<int> enterFailures;
    int pings = 0;
};

class ShellLoopback : public clientmanagertest::ClientManagerLoopback {
protected:
    void SetUp() override
    {
        ClientManagerLoopback::SetUp();
        if (HasFatalFailure())
            return;
        record = installMgrShellAnswers(*server);
        window.reset(new PaneWindow(address.toString()));
    }
    PaneWindow* pane() const { return static_cast<PaneWindow*>(window.get()); }

    // Signed on, with the contact list and the room list in and nothing of the log-on still on its way.
    void signOnSettled()
    {
        signOn();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_GET_PRESENCE_INFO) >= 1; }));
        ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_GET_USER_ROOM_AND_KEY_LIST) >= 1; }));
        ASSERT_TRUE(runUntil([&] { return window->findBuddyItem(2001) != nullptr; }));
        roundTrip();
    }
    ServerLink& link() const { return *server->spokenLink(); }

    // Everything the server sent before has been handled by the client.
    void roundTrip()
    {
        const int before = pane()->pings;
        auto* ping = new ObjMsg(OP_APP_PING);
        ping->writeU64(uint64_t(QDateTime::currentMSecsSinceEpoch()));
        link().send(ping);
        ASSERT_TRUE(runUntil([&] { return pane()->pings > before; }));
    }
    // Everything the client sent before has reached the server.
    void clientRoundTrip()
    {
        const int before = server->countReceived(OP_USER_NOTIFY_REQUEST);
        window->sendUserNotifyRequest();
        ASSERT_TRUE(runUntil([&] { return server->countReceived(OP_USER_NOTIFY_REQUEST) > before; }));
    }
    // Both ways.
    void settle()
    {
        roundTrip();
        if (!HasFatalFailure())
            clientRoundTrip();
    }

    template<class T> QList<T*> openDialogs() const
    {
        QList<T*> open;
        for (T* d : window->findChildren<T*>())
            if (d->isVisible())
                open.append(d);
        return open;
    }

    std::shared_ptr<ShellRecord> record;
};

} // namespace shelltest
