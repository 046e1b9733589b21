// A room object on the loopback servers: it connects, enters and holds the people list; a room server
// that never answers the entry ends in the entry time-out.
#include "protocol/opcodes.h"
#include "qClientRoomTestSupport.h"
#include "twoClient/twoClientFixture.h"

#include <gtest/gtest.h>

using namespace roomtest;

namespace {

struct BridgeRooms {
    RecordingRoomHost host;
    QList<TestRoom*> rooms;

    TwoClientFixture::SessionFactory sessions()
    {
        return [] { return std::unique_ptr<VClientManager>(new LinkModel); };
    }
    TwoClientFixture::RoomFactory factory()
    {
        return [this](VClientManager* session, uint64_t userId) {
            auto* room = new TestRoom(&host, static_cast<MgrModel*>(session), userId);
            rooms << room;
            return room;
        };
    }
};

TEST(RoomBridgeLoopbackTest, ARoomObjectConnectsEntersAndHoldsThePeopleList)
{
    BridgeRooms bridge;
    TwoClientFixture fixture(bridge.sessions(), bridge.factory());
    QString why;
    ASSERT_TRUE(fixture.start(&why)) << why.toStdString();
    ASSERT_EQ(bridge.rooms.size(), 2);
    for (TestRoom* room : bridge.rooms) {
        EXPECT_TRUE(room->isConnected());
        EXPECT_TRUE(room->isEntered());
        EXPECT_TRUE(room->hasUser(kTwoClientFirstUser));
        EXPECT_TRUE(room->hasUser(kTwoClientSecondUser));
        // Entered: neither watchdog runs and the reconnect clock starts afresh.
        EXPECT_FALSE(room->isConnectWatchdogRunning());
        EXPECT_FALSE(room->isEntryWatchdogRunning());
        EXPECT_EQ(room->firstConnectAttemptMs(), 0);
        EXPECT_TRUE(room->reportedOpcodes().isEmpty());
    }
    EXPECT_TRUE(bridge.host.enterRoomErrors.isEmpty());
    EXPECT_EQ(
        fixture.roomServer().usersIn(kTwoClientRoom), (QList<uint64_t> { kTwoClientFirstUser, kTwoClientSecondUser }));
}

TEST(RoomBridgeLoopbackTest, ARoomServerThatNeverAnswersTheEntryEndsInTheEntryTimeOut)
{
    BridgeRooms bridge;
    TwoClientFixture fixture(bridge.sessions(), bridge.factory());
    QString why;
    ASSERT_TRUE(fixture.startServers(&why)) << why.toStdString();
    ScriptRule silent;
    silent.opcode = OP_ES_REQ_ENTER_ROOM;
    silent.action = ScriptRule::Action::Silent;
    fixture.roomServer().addRule(silent);
    TwoClientFixture::Client& cara = fixture.client(0);
    ASSERT_TRUE(fixture.signOn(cara, &why)) << why.toStdString();
    QClientRoom::setWatchdogIntervalsForTest(0, 300);
    LogCapture log;
    ASSERT_TRUE(fixture.enter(cara, false, &why)) << why.toStdString();
    ASSERT_EQ(bridge.rooms.size(), 1);
    TestRoom* room = bridge.rooms.first();
    // The host is reached; the entry request goes unanswered.
    ASSERT_TRUE(runUntil([&] { return fixture.roomServer().countReceived(OP_ES_REQ_ENTER_ROOM) == 1; }));
    EXPECT_TRUE(room->isEntryWatchdogRunning());
    ASSERT_TRUE(runUntil([&] { return log.count(QStringLiteral("No response from OP_ES_REQ_ENTER_ROOM")) == 1; }));
    QClientRoom::setWatchdogIntervalsForTest(0, 0);
    EXPECT_FALSE(room->isEntryWatchdogRunning());
    EXPECT_FALSE(room->isConnectWatchdogRunning());
    EXPECT_FALSE(room->isEntered());
    // The engine was told to stop: the link goes down and no dialog came up.
    EXPECT_TRUE(runUntil([&] { return !room->isConnected(); }));
    EXPECT_TRUE(room->openDialogs().isEmpty());
    EXPECT_TRUE(bridge.host.enterRoomErrors.isEmpty());
}

} // namespace
