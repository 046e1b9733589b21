/*
 * Runs a real RoomTreeWidget against a fake manager server and lets a test read what the widget
 * asked of its host. Requests leave through the session; replies come back as the session's
 * callbacks, which pass them to the tab through a plain pointer that is null while no tab exists.
 * The tab is also given the pane, which stores values or logs calls. The fixture starts the
 * server, signs the session on, waiting for each reply before the next step, and then builds the
 * tab. Teardown takes the chain apart from the tab back to the server.
 */
#pragma once
// What the rooms tab's tests share: a pane that records what the tab asks of it, and a manager model
// signed on at the loopback manager server that hands its replies to a tab as the shell does.
#include "base/globals.h"
#include "protocol/mgrApiTypes.h"
#include "servers/loopback.h"
#include "servers/mgrBarriers.h"
#include "servers/mgrSignOn.h"
#include "store/roomRecord.h"
#include "support/runUntil.h"
#include "ui/models/modelTestSupport.h"
#include "ui/rooms/roomTreeWidget.h"
#include "ui/rooms/roomsTabHost.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace roomstest {

// The setters keep just the last value, so a test sees the final state and not how often it was
// set. Create key, sign out and exit go into calls in the order they came.
class RecordingPane : public RoomsTabHost {
public:
    void applyFavoriteRoomsOption() override { ++favoriteCalls; }
    void onCreateKey() override { calls << QStringLiteral("onCreateKey"); }
    QString keyText() const override { return key; }
    void setKeyText(const QString& text) override { key = text; }
    void setEnterRoomEnabled(bool enabled) override { enterEnabled = enabled; }
    void setCreateKeyEnabled(bool enabled) override { createKeyEnabled = enabled; }
    void setEventsButtonShown(bool shown) override { eventsShown = shown; }
    void setEventsButtonEnabled(bool enabled) override { eventsEnabled = enabled; }
    bool roomsPageShown() const override { return true; }
    int paneWidth() const override { return 300; }
    QString portalLanguage() const override { return QStringLiteral("de"); }
    void signOut() override { calls << QStringLiteral("signOut"); }
    void exitApplication() override { calls << QStringLiteral("exit"); }
    QWidget* paneWidget() override { return nullptr; }
    QAbstractItemView* contactsItemView() const override { return contacts; }
    QPoint paneTopLeft() const override { return topLeft; }
    QObject* signOutSource() override { return source; }

    int favoriteCalls = 0;
    QString key;
    bool enterEnabled = false;
    bool createKeyEnabled = false;
    bool eventsShown = false;
    bool eventsEnabled = false;
    QStringList calls;
    QObject* source = nullptr;
    QAbstractItemView* contacts = nullptr;
    QPoint topLeft;
};

// A signed-on session whose replies reach its tab as the shell passes them on.
class TabSession : public modeltest::RecordingModel {
public:
    void onNoRoomsToEnter() override
    {
        modeltest::RecordingModel::onNoRoomsToEnter();
        if (tab)
            tab->refresh();
    }
    // The reply goes to the tab alone: the base handler is not called, and with no tab the keys
    // are dropped.
    void onRoomGroupKeys(uint64_t groupId, QList<GroupKey> keys) override
    {
        if (tab)
            tab->onRoomGroupKeysReceived(groupId, keys);
    }
    void onRoomAccessList(uint64_t roomId) override
    {
        modeltest::RecordingModel::onRoomAccessList(roomId);
        if (tab)
            tab->onRoomAccessList(roomId);
    }
    void onRolesReceived(uint64_t roomId, uint64_t userId, const QList<RoomAccessRole>& roles) override
    {
        modeltest::RecordingModel::onRolesReceived(roomId, userId, roles);
        if (tab)
            tab->onAssignableRoomRoles(roomId, userId, roles);
    }
    void onRoomKeys(RoomRecord* room, uint8_t kind) override
    {
        // The tab takes the room by reference, so a null room has to stop here.
        if (tab && room)
            tab->onKeysReceived(*room, kind);
    }
    // The barriers' pings: what the server sent before one has been handled.
    void onAppPing(uint64_t value) override { appPings.append(value); }

    // Not owned. Set once the widget exists and cleared before it is destroyed, so a late reply
    // cannot reach a dead tab.
    RoomTreeWidget* tab = nullptr;
    QList<uint64_t> appPings;
};

// Closes what a test left open, the modal dialogs first.
inline void closeTopLevels()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(w) && w->isVisible())
            w->close();
    // Widgets that delete themselves on close only post a deferred delete; no event loop runs here
    // to carry it out, so it is dispatched by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The fake manager server with a session signed on as Dev Test (2002) and its rooms tab.
class TabLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(trust.isValid());
        trust.usePrivateMode();
        savedHost = gIMServer;
        gIMServer = address.toString();
        QString error;
        server = startSignOnServer(trust, address, { 5228, 443 }, &error);
        ASSERT_TRUE(server) << error.toStdString();
        session = std::make_unique<TabSession>();
        session->toServer = true;
        session->connectToMgr();
        ASSERT_TRUE(
            testsupport::runUntil([&] { return session->countCalls(QStringLiteral("onManagerConnected")) > 0; }));
        const QString email = QStringLiteral("dev@example.test");
        session->sendGetAcctLogonInfo(email);
        ASSERT_TRUE(
            testsupport::runUntil([&] { return session->countCalls(QStringLiteral("onAcctLogonInfo ") + email) > 0; }));
        session->sendLogonByEmail(email, QStringLiteral("tr0ub4dor"), uint8_t(MgrApi::kDefaultClientType),
            QStringLiteral("testhost"), session->hardwareToken());
        // Room 7001 in the model shows that the logon went through and rooms have arrived before
        // the tab is built.
        ASSERT_TRUE(testsupport::runUntil([&] { return session->findRoomItem(7001) != nullptr; }));
        tab = std::make_unique<RoomTreeWidget>(*session, &pane);
        session->tab = tab.get();
        tab->resize(300, 400);
        tab->show();
        // Replies that came before the tab was connected did not reach it, so it is refreshed by
        // hand.
        tab->refresh();
    }
    void TearDown() override
    {
        // GoogleTest runs this even when an assertion stopped SetUp() early, so there may be no
        // session yet.
        if (session)
            session->tab = nullptr;
        tab.reset();
        closeTopLevels();
        session.reset();
        server.reset();
        gIMServer = savedHost;
    }

    LoopbackTrust trust;
    QHostAddress address = processLoopbackAddress(2);
    QString savedHost;
    std::unique_ptr<FakeManagerServer> server;
    std::unique_ptr<TabSession> session;
    // Declared before the tab that is given its address, so it is destroyed after it.
    RecordingPane pane;
    std::unique_ptr<RoomTreeWidget> tab;
};

} // namespace roomstest
