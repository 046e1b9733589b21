#include "engine/vEngine.h"

#include "base/objMsg.h"
#include "engine/vClientRoom.h"
#include "media/telvarAudio.h"
#include "protocol/opcodes.h"
#include "roomLinkFixture.h"
#include "support/logCapture.h"
#include "support/msgBytes.h"
#include "support/testReceiver.h"

#include <QSemaphore>
#include <gtest/gtest.h>
#include <mutex>

namespace {

constexpr int64_t kNowMs = 1700000000000LL;

int64_t fixedNow()
{
    return kNowMs;
}

// Stands where the room session will: records what the engine posts and frees the payloads.
class RoomRecorder : public VMsgReceiver {
public:
    void postMsg(VThreadMsg* msg) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            codes.push_back(msg->code());
            if (msg->code() == kRoomMsgReceived && msg->object()) {
                auto* obj = static_cast<ObjMsg*>(msg->object());
                received.push_back(obj->opcode());
                receivedRefs.push_back(obj->refCount());
            }
        }
        freeRoomMsgPayload(msg);
        delete msg;
    }
    std::vector<int32_t> codesCopy() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return codes;
    }
    bool has(int32_t code) const
    {
        const auto c = codesCopy();
        return std::find(c.begin(), c.end(), code) != c.end();
    }

    mutable std::mutex m_lock;
    std::vector<int32_t> codes;
    std::vector<uint16_t> received;
    std::vector<int32_t> receivedRefs;
};

class EngineTest : public RoomLinkFixture {
protected:
    void SetUp() override
    {
        RoomLinkFixture::SetUp();
        VEngine::setClockForTest(fixedNow);
        VEngine::resetHealthVersionLogForTest();
        room = new RoomRecorder();
        engine = new VEngine(room);
        engine->setUserId(kCara);
        engine->setRoomId(kTestRoom);
        engine->start();
        ASSERT_TRUE(waitFor([&] { return engine->isRunning(); }));
    }
    void TearDown() override
    {
        if (engine) {
            EXPECT_TRUE(engine->stopAndWait(3000));
            engine->release();
        }
        room->release();
        VEngine::setClockForTest(nullptr);
        RoomLinkFixture::TearDown();
    }

    // Runs f in the engine thread and waits for it.
    void inEngine(const std::function<void()>& f)
    {
        QMetaObject::invokeMethod(engine, f, Qt::BlockingQueuedConnection);
    }
    RoomClient* link()
    {
        RoomClient* c = nullptr;
        inEngine([&] { c = engine->roomClient(); });
        return c;
    }
    void deliver(ObjMsg* msg)
    {
        inEngine([&] { engine->onNetworkMessage(msg); });
    }
    void postConnect()
    {
        engine->setConnections({ proxyEntry() }, 0, 0);
        VThreadMsg* msg = engine->newMsg(kEngineMsgConnect, nullptr);
        msg->append(VVariant(fakeRoomKey(kTestRoom)));
        msg->append(VVariant(fakeRoomSessionText(kTestRoom, kCara)));
        engine->postMsg(msg);
    }
    static ObjMsg* healthAnswer(uint8_t version, uint64_t start)
    {
        ObjMsg out(OP_ROOM_USER_HEALTH_RESPONSE);
        out.writeU8(version);
        out.writeU64(start);
        out.finalize();
        return new ObjMsg(out.buffer(), out.end());
    }
    uint32_t roundTripCount()
    {
        uint32_t n = 0;
        inEngine([&] { n = engine->trafficStats().links[EngineTrafficStats::kRoomLink].roundTrips.m_count; });
        return n;
    }

    RoomRecorder* room = nullptr;
    VEngine* engine = nullptr;
};

TEST_F(EngineTest, ThreadStartCreatesTheLinkAndMessageTenConnectsIt)
{
    RoomClient* first = link();
    ASSERT_NE(first, nullptr);
    postConnect();
    ASSERT_TRUE(waitFor([&] { return room->has(kRoomMsgConnected); }));
    EXPECT_TRUE(engine->isConnected());
    EXPECT_TRUE(log.contains(QStringLiteral("VEngine::connectToRoom")));
    EXPECT_TRUE(log.contains(QStringLiteral("Room Connection Success. rId[6001]")));
    EXPECT_EQ(link(), first);
}

TEST_F(EngineTest, EndMeetingDeletesTheLinkAndMessageTenMakesANewOne)
{
    postConnect();
    ASSERT_TRUE(waitFor([&] { return room->has(kRoomMsgConnected); }));
    engine->postMsg(engine->newMsg(kEngineMsgEndMeeting, nullptr));
    // The link lives on for the delay, then goes.
    EXPECT_NE(link(), nullptr);
    EXPECT_FALSE(engine->isConnected());
    ASSERT_TRUE(waitFor([&] { return link() == nullptr; }));
    EXPECT_TRUE(log.contains(QStringLiteral("___ End Meeting. Normal Shutdown ___")));
    // Message 10 with no link creates it first.
    postConnect();
    ASSERT_TRUE(waitFor([&] {
        const auto c = room->codesCopy();
        return std::count(c.begin(), c.end(), kRoomMsgConnected) == 2;
    }));
    EXPECT_NE(link(), nullptr);
}

TEST_F(EngineTest, DemultiplexerPassesUnlistedOpcodesAndContentWithTheirReference)
{
    const struct {
        uint16_t opcode;
        bool reachesRoom;
    } cases[] = {
        { OP_CHAT_LINE, true },
        { OP_CONTENT, true },
        { 31999, true },
        { OP_STREAM_FLUSHED, false },
        { OP_ROOM_USER_HEALTH_RESPONSE, false },
    };
    uint32_t expectedTotal = 0;
    size_t expectedReceived = 0;
    for (const auto& c : cases) {
        ObjMsg* msg = testsupport::receivedMsg(c.opcode, QByteArray(3, 'x'));
        msg->addRef(); // the test's own, to see what the engine leaves
        expectedTotal += uint32_t(msg->end());
        deliver(msg);
        if (c.reachesRoom)
            ++expectedReceived;
        EXPECT_EQ(msg->refCount(), 1) << c.opcode;
        msg->release();
    }
    std::lock_guard<std::mutex> lock(room->m_lock);
    ASSERT_EQ(room->received.size(), expectedReceived);
    EXPECT_EQ(room->received, (std::vector<uint16_t> { OP_CHAT_LINE, OP_CONTENT, 31999 }));
    // Each arrived holding the passed reference and the test's; content while the demultiplexer still
    // holds its own too.
    EXPECT_EQ(room->receivedRefs, (std::vector<int32_t> { 2, 3, 2 }));
    uint32_t total = 0;
    inEngine([&] { total = engine->trafficStats().totalBytesReceived; });
    EXPECT_EQ(total, expectedTotal);
}

TEST_F(EngineTest, HealthAnswersCountRoundTripsUpToAnHour)
{
    deliver(healthAnswer(1, 0));
    deliver(healthAnswer(1, kNowMs)); // not before now
    EXPECT_EQ(roundTripCount(), 0u);
    deliver(healthAnswer(1, kNowMs - 1));
    EXPECT_EQ(roundTripCount(), 1u);
    EXPECT_FALSE(log.contains(QStringLiteral("ping: ")));
    deliver(healthAnswer(1, kNowMs - 501));
    EXPECT_EQ(roundTripCount(), 2u);
    EXPECT_TRUE(log.contains(QStringLiteral("ping: 501ms.  roomId: 6001")));
    deliver(healthAnswer(1, kNowMs - 3599999));
    EXPECT_EQ(roundTripCount(), 3u);
    deliver(healthAnswer(1, kNowMs - 3600000));
    EXPECT_EQ(roundTripCount(), 3u);
    EXPECT_TRUE(log.contains(QStringLiteral("Ignoring round trip time of 3600000 for Room(id=6001)")));
    uint64_t sum = 0;
    uint32_t maximum = 0;
    inEngine([&] {
        sum = engine->trafficStats().links[EngineTrafficStats::kRoomLink].roundTrips.m_sum;
        maximum = engine->trafficStats().links[EngineTrafficStats::kRoomLink].roundTrips.m_maximum;
    });
    EXPECT_EQ(sum, 1u + 501u + 3599999u);
    EXPECT_EQ(maximum, 3599999u);
}

TEST_F(EngineTest, ANewerHealthVersionIsUsedAndLoggedOnce)
{
    deliver(healthAnswer(2, kNowMs - 10));
    deliver(healthAnswer(3, kNowMs - 20));
    EXPECT_EQ(roundTripCount(), 2u);
    EXPECT_EQ(log.count(QStringLiteral("): only version 1 is supported.")), 1);
}

TEST_F(EngineTest, RoundTripsAndReportsReachTheRoom)
{
    inEngine([&] {
        engine->onRoomProxyRoundTrip(12);
        engine->onRoomServerRoundTrip(34);
        engine->onRoomConnectionReport({});
        engine->onRoomConnectionReport({ ConnectionResult() });
        engine->onStreamEmpty(7);
    });
    EXPECT_EQ(room->codesCopy(),
        (std::vector<int32_t> {
            kRoomMsgProxyRoundTrip, kRoomMsgServerRoundTrip, kRoomMsgConnectionReport, kRoomMsgStreamEmpty }));
}

TEST_F(EngineTest, MessagesAfterStopAreIgnoredAndTheirPayloadsFreed)
{
    ASSERT_TRUE(engine->stopAndWait(3000));
    auto* msg = new ObjMsg(OP_CHAT_LINE);
    msg->addRef();
    VThreadMsg* send = engine->newMsg(kEngineMsgSendToServer, nullptr);
    send->setObject(msg);
    engine->postMsg(send);
    engine->postMsg(engine->newMsg(kEngineMsgConnect, nullptr));
    engine->release();
    engine = nullptr;
    EXPECT_EQ(msg->refCount(), 1);
    msg->release();
    EXPECT_TRUE(room->codesCopy().empty());
}

TEST_F(EngineTest, TheAudioThreadsReceiverOutlivesTheEngine)
{
    VMsgReceiver* relay = engine->relay();
    relay->addRef();
    ASSERT_TRUE(engine->stopAndWait(3000));
    engine->release();
    engine = nullptr;
    // What a late audio thread posts is dropped and its record freed (LeakSanitizer checks).
    VThreadMsg* late = new VThreadMsg(kEngineMsgAudioFrame, nullptr);
    late->setObject(new EncodedAudioFrame());
    relay->postMsg(late);
    relay->release();
}

} // namespace

namespace {

TEST(EngineTrafficStatsTest, DeltasFollowTheBlockAndMarkIdleCounters)
{
    EngineTrafficStats stats;
    stats.reset();
    stats.links[1].counters[0] = 10;
    stats.totalBytesReceived = 100;
    EngineTrafficStatsDelta delta;
    delta.attach(&stats);
    EXPECT_EQ(delta.totalBytesDelta(), 0u);

    stats.links[1].counters[0] = 15;
    stats.links[1].counters[LinkTrafficStats::kUdpBytesSent] = 7;
    stats.links[1].addRoundTrip(20);
    stats.totalBytesReceived = 130;
    stats.audioBytesReceived = 4;
    delta.update();
    EXPECT_EQ(delta.link(1).counters[0], 5u);
    EXPECT_EQ(delta.link(1).counters[LinkTrafficStats::kUdpBytesSent], 7u);
    EXPECT_EQ(delta.link(1).roundTrips.m_countDelta, 1u);
    EXPECT_EQ(delta.link(1).roundTrips.m_sumDelta, 20u);
    EXPECT_EQ(delta.totalBytesDelta(), 30u);
    EXPECT_EQ(delta.audioBytesDelta(), 4u);
    EXPECT_FALSE(delta.link(1).idle[0]);
    EXPECT_TRUE(delta.link(1).idle[1]);

    // One quiet update after a change is not yet idle; two are.
    delta.update();
    EXPECT_EQ(delta.link(1).counters[0], 0u);
    EXPECT_FALSE(delta.link(1).idle[0]);
    EXPECT_EQ(delta.totalBytesDelta(), 0u);
    delta.update();
    EXPECT_TRUE(delta.link(1).idle[0]);
    EXPECT_TRUE(delta.link(0).idle[0]);
}

} // namespace
