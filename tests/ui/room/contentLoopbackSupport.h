#pragma once
// Two room windows of one type over the loopback room server, made by the two-client fixture: the room's
// store is seeded and both users are given their permissions before either enters, and both windows wait
// until their trees show the seeded rows.
#include "contentTreeSupport.h"
#include "protocol/roomRoles.h"
#include "recordingRoomHost.h"
#include "roomLifecycleSupport.h"
#include "support/testReceiver.h"
#include "twoClient/twoClientFixture.h"
#include "ui/room/roomWidget.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace roomtest {

// A room window named after its user, made once its engine thread takes messages. A derived window that
// overrides callbacks detaches from the engine first thing in its own destructor too.
class LoopbackRoomWindow : public RoomWidget {
public:
    LoopbackRoomWindow(RoomWindowHost* host, MgrModel* model, uint64_t userId)
        : RoomWidget(SessionKindOrdinary, host, model, userId,
            userId == kTwoClientFirstUser ? QStringLiteral("Cara Test") : QStringLiteral("Dev Test"), 1, -1)
    {
        auto* probe = new TestReceiver;
        engine()->postMsg(new VThreadMsg(0, probe));
        probe->waitForMessages(1);
        probe->release();
    }
    ~LoopbackRoomWindow() override { detachFromEngine(); }
    void onAppPing(uint64_t value) override
    {
        RoomWidget::onAppPing(value);
        appPings << value;
    }
    // The application pings the window handled: a barrier behind what the room server sent before.
    QList<uint64_t> appPings;
};

// An item the room's store holds before anyone enters, with its data (empty: none).
struct SeededItem {
    DBItem item;
    QByteArray data;
};

template<class Window> class TwoContentWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gFullProductName = QStringLiteral("Ostrel Palvek");
        fixture
            = std::make_unique<TwoClientFixture>([] { return std::unique_ptr<VClientManager>(new WindowLinkModel); },
                [this](VClientManager* session, uint64_t userId) {
                    auto* w = new Window(&host, static_cast<MgrModel*>(session), userId);
                    windows << w;
                    return w;
                });
    }
    void TearDown() override { fixture->tearDown(); }

    // Starts the servers, puts the items in the room's store, lets `prepare` set up the rest of the
    // server, gives each user its permission bytes and enters both windows.
    void enterSeeded(const std::vector<SeededItem>& items, const QByteArray& firstPermissions,
        const QByteArray& secondPermissions, const std::function<void(FakeRoomServer&)>& prepare = {})
    {
        QString why;
        ASSERT_TRUE(fixture->startServers(&why)) << why.toStdString();
        FakeRoomServer& server = fixture->roomServer();
        for (const SeededItem& seeded : items)
            server.putItem(kTwoClientRoom, seeded.item, seeded.data);
        if (prepare)
            prepare(server);
        server.setUserPermissions(kTwoClientRoom, kTwoClientFirstUser, 1, firstPermissions);
        server.setUserPermissions(kTwoClientRoom, kTwoClientSecondUser, 1, secondPermissions);
        ASSERT_TRUE(fixture->start(&why)) << why.toStdString();
        ASSERT_EQ(windows.size(), 2);
    }
    // Waits until the first window holds the first permission and the second window the second.
    void waitForPermissions(RoomPermission first, RoomPermission second)
    {
        ASSERT_TRUE(runUntil([&] { return a()->hasPermission(first) && b()->hasPermission(second); }));
    }
    // The rows show with the content permission: a tree still without item n is taken again.
    static void reloadTreeWithout(Window* w, int n)
    {
        if (!w->findContentItem(itemIdOf(n)))
            w->reloadContentTreeTimer();
    }
    void waitForItemInBoth(int n)
    {
        ASSERT_TRUE(runUntil([&] { return a()->findContentItem(itemIdOf(n)) && b()->findContentItem(itemIdOf(n)); }));
    }
    // Once both windows hold the permission, both trees show item n, taken again where it is missing.
    void waitForTrees(RoomPermission held, int n)
    {
        ASSERT_NO_FATAL_FAILURE(waitForPermissions(held, held));
        for (Window* w : windows)
            reloadTreeWithout(w, n);
        ASSERT_NO_FATAL_FAILURE(waitForItemInBoth(n));
    }

    Window* a() const { return windows.at(0); }
    Window* b() const { return windows.at(1); }
    FakeRoomServer& server() { return fixture->roomServer(); }
    // What the window sent has all reached the room server; what the server sent it has all been handled.
    bool serverHasAllFrom(Window* w) { return roomServerHasAllFrom(server(), *w); }
    bool hasAllFromServer(Window* w) { return roomHasAllFromServer(server(), *w, w->appPings); }

    RecordingRoomHost host;
    QList<Window*> windows;
    std::unique_ptr<TwoClientFixture> fixture;
};

} // namespace roomtest
