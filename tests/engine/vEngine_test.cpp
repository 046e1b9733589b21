/*
 * Runs a VEngine in its own thread against a fake room server and checks what it sends, posts to
 * the room session, counts and frees. Tests post messages or call the engine inside its thread;
 * results come back through a recorder that notes messages under a lock, through the server's
 * traffic record and through the log. Reading engine state in the engine's thread doubles as a
 * barrier: what was posted before has then been handled. To check ownership a test holds a
 * reference of its own, so a count of 1 means the engine let go once.
 */
#include "engine/vEngine.h"

#include "base/objMsg.h"
#include "engine/vClientRoom.h"
#include "media/codecThreads.h"
#include "media/telvarAudio.h"
#include "media/vclientCodec.h"
#include "protocol/opcodes.h"
#include "roomLinkFixture.h"
#include "store/streamFrame.h"
#include "support/logCapture.h"
#include "support/msgBytes.h"
#include "support/testReceiver.h"
#include "support/threadCalls.h"

#include <QSemaphore>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <tuple>

namespace {

constexpr int64_t kNowMs = 1700000000000LL;
// A bound for slow runs (the race checker, a loaded machine); the wait ends as soon as the thread does.
constexpr int64_t kStopWaitMs = 30000;

// Health answers carry their start time, so with a standing clock the round trip is exact: a start
// of kNowMs - 501 gives 501 ms, however slow the machine.
int64_t fixedNow()
{
    return kNowMs;
}

// Stands where the room session will: records what the engine posts and frees the payloads.
class RoomRecorder : public VMsgReceiver {
public:
    // Called from the engine's thread while the test's thread reads, hence the lock. Everything of
    // interest is copied out first, because the payload and the message are gone when this
    // returns; the reference count too is taken before the payload is freed, so it still includes
    // the passed reference.
    void postMsg(VThreadMsg* msg) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            codes.push_back(msg->code());
            if (msg->code() == kRoomMsgCameraFrameDone || msg->code() == kRoomMsgShareFrameDone)
                reports.push_back({ msg->code(), msg->value1() });
            if (msg->code() == kRoomMsgLoopbackAudio && msg->object())
                loopback.push_back(testsupport::payloadBytes(*static_cast<ObjMsg*>(msg->object())));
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
    // Codes pile up for the whole test and are not cleared, so this tells whether a code came at
    // any time. A test that waits for a second one of the same kind has to count them instead.
    bool has(int32_t code) const
    {
        const auto c = codesCopy();
        return std::find(c.begin(), c.end(), code) != c.end();
    }

    mutable std::mutex m_lock;
    std::vector<int32_t> codes;
    std::vector<uint16_t> received;
    std::vector<int32_t> receivedRefs;
    std::vector<QByteArray> loopback; // the payloads of 143
    std::vector<std::pair<int32_t, int64_t>> reports; // 39 and 35 with their sent flag
    std::vector<std::pair<int32_t, int64_t>> reportsCopy() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return reports;
    }
};

// Each test gets a started engine whose thread is already running. The engine and the room
// recorder are counted objects, each held by one reference of the fixture; a test that releases
// the engine itself must set the pointer to null, so that TearDown neither stops nor releases it
// again.
class EngineTest : public RoomLinkFixture {
protected:
    void SetUp() override
    {
        RoomLinkFixture::SetUp();
        VEngine::setClockForTest(fixedNow);
        // The warning about a newer health version is given once, and its state belongs to the
        // class rather than to one engine. A test that counts the warning therefore needs it
        // cleared first.
        VEngine::resetHealthVersionLogForTest();
        room = new RoomRecorder();
        engine = new VEngine(room);
        engine->setUserId(kCara);
        engine->setRoomId(kTestRoom);
        engine->start();
        ASSERT_TRUE(runUntil([&] { return engine->isRunning(); }));
    }
    void TearDown() override
    {
        if (engine) {
            EXPECT_TRUE(engine->stopAndWait(kStopWaitMs));
            engine->release();
        }
        room->release();
        VEngine::setClockForTest(nullptr);
        RoomLinkFixture::TearDown();
    }

    // Runs f in the engine thread and waits for it.
    void inEngine(const std::function<void()>& f) { EXPECT_TRUE(testsupport::runInThread(engine, f)); }
    RoomClient* link()
    {
        // The pointer is fetched in the engine's thread and the link goes on being used there, so
        // tests only compare the result and make no calls through it.
        RoomClient* c = nullptr;
        inEngine([&] { c = engine->roomClient(); });
        return c;
    }
    void deliver(ObjMsg* msg)
    {
        // Returns when the engine has dealt with the message, so counts and recorded codes can be
        // checked straight after. The reference of msg goes to the engine; a caller that wants to
        // look at msg afterwards adds its own first.
        inEngine([&] { engine->onNetworkMessage(msg); });
    }
    void postConnect()
    {
        // The addresses are set before the message is posted, as the message is what starts the
        // connecting. The arguments have no names, only their order: room key first, session text
        // second.
        engine->setConnections({ proxyEntry() }, 0, 0);
        VThreadMsg* msg = engine->newMsg(kEngineMsgConnect, nullptr);
        msg->append(VVariant(fakeRoomKey(kTestRoom)));
        msg->append(VVariant(fakeRoomSessionText(kTestRoom, kCara)));
        engine->postMsg(msg);
    }
    // An audio thread for the engine that takes what it is handed and frees it.
    TestReceiver* attachAudioThread()
    {
        auto* audio = new TestReceiver();
        audio->setHandler([](VThreadMsg* msg) {
            if (auto* obj = static_cast<ObjMsg*>(msg->object()))
                obj->release();
            msg->setObject(nullptr);
        });
        // Two references: the one from new stays with the test, which must call release() at its
        // end, and this one travels with the attach message.
        audio->addRef(); // the engine's
        VThreadMsg* attach = engine->newMsg(kEngineMsgAudioThread, nullptr);
        attach->setObject(static_cast<RefCounter*>(audio));
        engine->postMsg(attach);
        return audio;
    }
    static ObjMsg* healthAnswer(uint8_t version, uint64_t start)
    {
        ObjMsg out(OP_ROOM_USER_HEALTH_RESPONSE);
        out.writeU8(version);
        out.writeU64(start);
        out.finalize();
        // The answer is built on the stack and a new message is made from its finished bytes, so
        // the engine gets one that is read from the start and whose reference it can release,
        // while the local one goes with this call.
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
    ASSERT_TRUE(runUntil([&] { return room->has(kRoomMsgConnected); }));
    EXPECT_TRUE(engine->isConnected());
    EXPECT_TRUE(log.contains(QStringLiteral("VEngine::connectToRoom")));
    EXPECT_TRUE(log.contains(QStringLiteral("Room Connection Success. rId[6001]")));
    // Same object as before connecting: message ten found the link made at thread start and used
    // it rather than making another.
    EXPECT_EQ(link(), first);
}

TEST_F(EngineTest, EndMeetingDeletesTheLinkAndMessageTenMakesANewOne)
{
    postConnect();
    ASSERT_TRUE(runUntil([&] { return room->has(kRoomMsgConnected); }));
    engine->postMsg(engine->newMsg(kEngineMsgEndMeeting, nullptr));
    // The link lives on for the delay, then goes.
    EXPECT_NE(link(), nullptr);
    // The read of the link above ran behind the end message, so that one has been handled: the
    // connection is reported down at once, although the link object stays until the delay is over.
    EXPECT_FALSE(engine->isConnected());
    ASSERT_TRUE(runUntil([&] { return link() == nullptr; }));
    EXPECT_TRUE(log.contains(QStringLiteral("___ End Meeting. Normal Shutdown ___")));
    // Message 10 with no link creates it first.
    postConnect();
    ASSERT_TRUE(runUntil([&] {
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
        // Of the two references only the test's is left in every case: the room recorder has freed
        // the passed one, or the engine has for the opcodes it keeps to itself.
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
    // A round trip of 1 ms was counted without a log line, one of 501 ms is counted and logged:
    // the line is for slow round trips only.
    deliver(healthAnswer(1, kNowMs - 501));
    EXPECT_EQ(roundTripCount(), 2u);
    EXPECT_TRUE(log.contains(QStringLiteral("ping: 501ms.  roomId: 6001")));
    deliver(healthAnswer(1, kNowMs - 3599999));
    EXPECT_EQ(roundTripCount(), 3u);
    // One hour is the first value refused: 3599999 ms went into the count, 3600000 ms is logged
    // and leaves count, sum and maximum alone. The sum is thus 1 + 501 + 3599999 = 3600501.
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
    // Versions 2 and 3 both count, as round trips of 10 and 20 ms, yet the warning stands once for
    // the two of them, not once per version.
    deliver(healthAnswer(3, kNowMs - 20));
    EXPECT_EQ(roundTripCount(), 2u);
    EXPECT_EQ(log.count(QStringLiteral("): only version 1 is supported.")), 1);
}

TEST_F(EngineTest, RoundTripsAndReportsReachTheRoom)
{
    inEngine([&] {
        engine->onRoomProxyRoundTrip(12);
        engine->onRoomServerRoundTrip(34);
        // Without any result there is nothing to tell, so this call posts no message: five calls
        // make the four codes below.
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
    ASSERT_TRUE(engine->stopAndWait(kStopWaitMs));
    auto* msg = new ObjMsg(OP_CHAT_LINE);
    msg->addRef();
    VThreadMsg* send = engine->newMsg(kEngineMsgSendToServer, nullptr);
    send->setObject(msg);
    engine->postMsg(send);
    engine->postMsg(engine->newMsg(kEngineMsgConnect, nullptr));
    // The engine is released before the count is read, so the check holds whether a stopped engine
    // frees the payload at once or only when it goes itself. What remains is the test's reference.
    engine->release();
    engine = nullptr;
    EXPECT_EQ(msg->refCount(), 1);
    msg->release();
    EXPECT_TRUE(room->codesCopy().empty());
}

TEST_F(EngineTest, TheAudioThreadsReceiverOutlivesTheEngine)
{
    VMsgReceiver* relay = engine->relay();
    // The relay is a counted object apart from the engine, and this reference plays the audio
    // thread's part. It keeps the relay alive after the engine has gone; without it the posts
    // below could reach a destroyed object.
    relay->addRef();
    ASSERT_TRUE(engine->stopAndWait(kStopWaitMs));
    engine->release();
    engine = nullptr;
    // What a late audio thread posts is dropped and its record freed (LeakSanitizer checks).
    VThreadMsg* late = new VThreadMsg(kEngineMsgAudioFrame, nullptr);
    late->setObject(new EncodedAudioFrame());
    relay->postMsg(late);
    auto* group = new EncodedAudioGroup;
    group->records[group->count++] = new EncodedAudioFrame();
    group->records[group->count++] = new EncodedAudioFrame();
    VThreadMsg* lateGroup = new VThreadMsg(kEngineMsgAudioFrames, nullptr);
    lateGroup->setObject(group);
    relay->postMsg(lateGroup);
    relay->release();
}

// ---- Audio ----

// One encoded frame record as the audio thread posts it (length 0: end of speech).
void postAudioRecord(VEngine* engine, uint32_t number, uint32_t length, uint8_t fill)
{
    auto* record = new EncodedAudioFrame;
    record->number = number;
    record->length = length;
    // Fills exactly length bytes, none for an end of speech. The caller keeps length within the
    // record's data. Tests give neighbouring frames different fill bytes, so that a swapped or
    // lost frame shows in the packet.
    std::memset(record->data, fill, length);
    VThreadMsg* msg = new VThreadMsg(kEngineMsgAudioFrame, nullptr);
    msg->setObject(record);
    engine->postMsg(msg);
}

// A group of records as the audio thread posts it to a receiver that packs three frames to a packet:
// {number, length, fill}, length 0 for an end of speech.
void postAudioGroup(VEngine* engine, const std::vector<std::tuple<uint32_t, uint32_t, uint8_t>>& records)
{
    auto* group = new EncodedAudioGroup;
    for (const auto& [number, length, fill] : records) {
        auto* record = new EncodedAudioFrame;
        record->number = number;
        record->length = length;
        std::memset(record->data, fill, length);
        group->records[group->count++] = record;
    }
    VThreadMsg* msg = new VThreadMsg(kEngineMsgAudioFrames, nullptr);
    msg->setObject(group);
    engine->postMsg(msg);
}

// The OP_AUDIO payload of the engine: sender, kind 7, frames {length, number, bytes}, 0, room id.
QByteArray audioPayload(const std::vector<std::tuple<uint32_t, uint32_t, uint8_t>>& frames)
{
    ObjMsg out(OP_AUDIO);
    out.writeU64(kCara);
    out.writeU8(7);
    for (const auto& [number, length, fill] : frames) {
        // On the wire the length comes before the number, the other way round than in the tuple.
        // The zero length after the loop ends the list, which is why no real frame may have length
        // 0. Frames of 40, 41 and 42 bytes give 8 + 1 + 3 * 6 + 123 + 2 + 8 = 160 bytes.
        out.writeU16(int(length));
        out.writeInt32(int32_t(number));
        const QByteArray bytes { int(length), char(fill) };
        out.writeBytes(bytes.constData(), bytes.size());
    }
    out.writeU16(0);
    out.writeU64(kTestRoom);
    out.finalize();
    return testsupport::payloadBytes(out);
}

TEST_F(EngineTest, AudioFramesArePackedThreeToAPacketAndEndOfSpeechSendsWhatIsPending)
{
    // With loopback on, every packet comes back to the room session as 143, read from its first field.
    engine->setAudioLoopback(true);
    const auto loopback = [&] {
        std::lock_guard<std::mutex> lock(room->m_lock);
        return room->loopback;
    };
    postAudioRecord(engine, 1, 40, 0xa1);
    postAudioRecord(engine, 2, 41, 0xa2);
    // An empty call in the engine's thread waits until both records have been handled. Without it
    // the list could be empty merely because the engine had not got to them yet.
    inEngine([] {});
    EXPECT_TRUE(loopback().empty()); // waits for the third
    postAudioRecord(engine, 3, 42, 0xa3);
    ASSERT_TRUE(runUntil([&] { return loopback().size() == 1; }));
    EXPECT_EQ(loopback()[0], audioPayload({ { 1, 40, 0xa1 }, { 2, 41, 0xa2 }, { 3, 42, 0xa3 } }));

    // Two frames and an end-of-speech record: a packet of two.
    postAudioRecord(engine, 4, 10, 0xb4);
    postAudioRecord(engine, 5, 11, 0xb5);
    postAudioRecord(engine, 5, 0, 0);
    ASSERT_TRUE(runUntil([&] { return loopback().size() == 2; }));
    EXPECT_EQ(loopback()[1], audioPayload({ { 4, 10, 0xb4 }, { 5, 11, 0xb5 } }));

    // End of speech with nothing pending: sender, 7, 0, room id.
    postAudioRecord(engine, 5, 0, 0);
    ASSERT_TRUE(runUntil([&] { return loopback().size() == 3; }));
    EXPECT_EQ(loopback()[2], audioPayload({}));
    EXPECT_EQ(loopback()[2].size(), 8 + 1 + 2 + 8);
    int pending = -1;
    inEngine([&] { pending = engine->pendingAudioFrames(); });
    EXPECT_EQ(pending, 0);
}

TEST_F(EngineTest, EveryGroupOfRecordsMakesOnePacketLikeTheSameRecordsOneByOne)
{
    engine->setAudioLoopback(true);
    const auto loopback = [&] {
        std::lock_guard<std::mutex> lock(room->m_lock);
        return room->loopback;
    };
    using Frames = std::vector<std::tuple<uint32_t, uint32_t, uint8_t>>;
    struct Case {
        const char* what;
        Frames single; // records posted one by one before the group
        Frames group;
        Frames packet; // the frames of the one packet that goes
    };
    // In the last case four frames go in one packet: the waiting record 6 and the group's 7, 8 and
    // 9. A group is not cut at three; its end is what sends the packet. No case leaves a frame
    // behind, so the next one starts with nothing pending.
    const Case cases[] = {
        { "three frames", {}, { { 1, 40, 0xa1 }, { 2, 41, 0xa2 }, { 3, 42, 0xa3 } },
            { { 1, 40, 0xa1 }, { 2, 41, 0xa2 }, { 3, 42, 0xa3 } } },
        { "two frames and the end of speech", {}, { { 4, 10, 0xb4 }, { 5, 11, 0xb5 }, { 5, 0, 0 } },
            { { 4, 10, 0xb4 }, { 5, 11, 0xb5 } } },
        { "the end of speech alone", {}, { { 5, 0, 0 } }, {} },
        { "a single record waiting goes with the group", { { 6, 7, 0xc6 } },
            { { 7, 8, 0xc7 }, { 8, 9, 0xc8 }, { 9, 10, 0xc9 } },
            { { 6, 7, 0xc6 }, { 7, 8, 0xc7 }, { 8, 9, 0xc8 }, { 9, 10, 0xc9 } } },
    };
    size_t packets = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [number, length, fill] : c.single)
            postAudioRecord(engine, number, length, fill);
        postAudioGroup(engine, c.group);
        ASSERT_TRUE(runUntil([&] { return loopback().size() == packets + 1; }));
        ++packets;
        // The wait above ends at the first new packet. This barrier lets the engine finish the
        // group, so a second packet from it would be in the list when the count is compared.
        inEngine([] {});
        EXPECT_EQ(loopback().size(), packets); // one packet per group
        EXPECT_EQ(loopback().back(), audioPayload(c.packet));
        int pending = -1;
        inEngine([&] { pending = engine->pendingAudioFrames(); });
        EXPECT_EQ(pending, 0);
    }
    // Single records after groups are packed three to a packet as before.
    postAudioRecord(engine, 10, 3, 1);
    postAudioRecord(engine, 11, 3, 2);
    inEngine([] {});
    EXPECT_EQ(loopback().size(), packets);
    postAudioRecord(engine, 12, 3, 3);
    ASSERT_TRUE(runUntil([&] { return loopback().size() == packets + 1; }));
    EXPECT_EQ(loopback().back(), audioPayload({ { 10, 3, 1 }, { 11, 3, 2 }, { 12, 3, 3 } }));
}

TEST_F(EngineTest, AGapInTheFrameNumbersIsLoggedAndEveryFrameStillSent)
{
    engine->setAudioLoopback(true);
    postAudioRecord(engine, 5, 3, 5);
    postAudioRecord(engine, 6, 3, 6);
    postAudioRecord(engine, 8, 3, 8);
    ASSERT_TRUE(runUntil([&] { return room->has(kRoomMsgLoopbackAudio); }));
    // After 6 the engine expects 7, so 8 is reported with both numbers. The first record, 5,
    // starts the sequence and is not reported, hence one line in all. The gap does not break up
    // the packet: three records still fill it.
    EXPECT_EQ(log.count(QStringLiteral("Room(id=6001) What the heck pktid=8  s/b=7")), 1);
    EXPECT_EQ(log.count(QStringLiteral("What the heck")), 1);
    std::lock_guard<std::mutex> lock(room->m_lock);
    EXPECT_EQ(room->loopback.at(0), audioPayload({ { 5, 3, 5 }, { 6, 3, 6 }, { 8, 3, 8 } }));
}

TEST_F(EngineTest, AudioGoesOnTheRoomLinkWithTheMicrophoneOnAndTwiceWhileUdpIsUsed)
{
    postConnect();
    ASSERT_TRUE(runUntil([&] { return room->has(kRoomMsgConnected); }));
    // Microphone off: packed and released, nothing sent.
    for (uint32_t n = 1; n <= 3; ++n)
        postAudioRecord(engine, n, 20, uint8_t(n));
    // The first packet must be dealt with while the microphone is still off. Otherwise the engine
    // could reach it after setMicOn(true) and send frames 1 to 3, and the packet compared below
    // would be the wrong one.
    inEngine([] {});
    engine->setMicOn(true);
    for (uint32_t n = 4; n <= 6; ++n)
        postAudioRecord(engine, n, 20, uint8_t(n));
    ASSERT_TRUE(runUntil([&] { return tlsIncoming(OP_AUDIO) == 1; }));
    const auto sent = server->trafficOf(FakeRoomServer::Channel::Tls, true, OP_AUDIO);
    EXPECT_EQ(sent[0].bytes.mid(kObjMsgHeaderBytes), audioPayload({ { 4, 20, 4 }, { 5, 20, 5 }, { 6, 20, 6 } }));
    // Room UDP in use (the link's UDP not started yet): both copies go, the second always on TLS.
    engine->setRoomUdp(true);
    // An end of speech makes a packet at once, so one record is enough here. It goes out twice,
    // which takes the total from one to three; entries 1 and 2 are the two copies, equal to the
    // last byte.
    postAudioRecord(engine, 6, 0, 0);
    ASSERT_TRUE(runUntil([&] { return tlsIncoming(OP_AUDIO) == 3; }));
    const auto all = server->trafficOf(FakeRoomServer::Channel::Tls, true, OP_AUDIO);
    EXPECT_EQ(all[1].bytes, all[2].bytes);
    EXPECT_EQ(all[1].bytes.mid(kObjMsgHeaderBytes), audioPayload({}));
}

TEST_F(EngineTest, WithLoopbackOnEveryPacketComesBackAndNothingIsSent)
{
    postConnect();
    ASSERT_TRUE(runUntil([&] { return room->has(kRoomMsgConnected); }));
    engine->setMicOn(true);
    engine->setAudioLoopback(true);
    for (uint32_t n = 1; n <= 3; ++n)
        postAudioRecord(engine, n, 20, uint8_t(n));
    postAudioRecord(engine, 3, 0, 0);
    ASSERT_TRUE(runUntil([&] {
        const auto c = room->codesCopy();
        return std::count(c.begin(), c.end(), kRoomMsgLoopbackAudio) == 2;
    }));
    // A message sent after the packets reaches the server behind anything they would have sent (TLS keeps
    // the order).
    auto* marker = new ObjMsg(OP_CHAT_LINE);
    marker->writeU32(7);
    VThreadMsg* send = engine->newMsg(kEngineMsgSendToServer, nullptr);
    send->setObject(marker);
    engine->postMsg(send);
    ASSERT_TRUE(runUntil([&] { return tlsIncoming(OP_CHAT_LINE) == 1; }));
    EXPECT_EQ(tlsIncoming(OP_AUDIO), 0);
    std::lock_guard<std::mutex> lock(room->m_lock);
    EXPECT_EQ(room->loopback.at(0), audioPayload({ { 1, 20, 1 }, { 2, 20, 2 }, { 3, 20, 3 } }));
    EXPECT_EQ(room->loopback.at(1), audioPayload({}));
}

TEST_F(EngineTest, ReceivedAudioGoesToTheAudioThreadOrTheRoomSession)
{
    TestReceiver* audio = attachAudioThread();
    const QByteArray payload = audioPayload({ { 1, 9, 1 } });
    const auto receive = [&](uint16_t opcode) {
        ObjMsg* msg = testsupport::receivedMsg(opcode, payload);
        deliver(msg);
    };
    const auto audioBytes = [&] {
        uint32_t n = 0;
        inEngine([&] { n = engine->trafficStats().audioBytesReceived; });
        return n;
    };
    const uint32_t size = uint32_t(kObjMsgHeaderBytes + payload.size());

    // Not connected: only counted.
    engine->setSpeakerOn(true);
    receive(OP_AUDIO);
    EXPECT_EQ(audioBytes(), size);
    EXPECT_EQ(audio->messageCount(), 0u);

    postConnect();
    ASSERT_TRUE(runUntil([&] { return room->has(kRoomMsgConnected); }));
    receive(OP_AUDIO);
    ASSERT_EQ(audio->messageCount(), 1u);
    EXPECT_EQ(audio->messages()[0].code, kAudioMsgReceived);
    EXPECT_EQ(audio->messages()[0].args, (std::vector<int64_t> { int64_t(kTestRoom) }));

    // Raw audio is only counted.
    receive(OP_RAW_AUDIO);
    // Three packets so far: one before connecting, one handed on, one raw. All are counted, but
    // only the second reached the audio thread.
    EXPECT_EQ(audioBytes(), 3 * size);
    EXPECT_EQ(audio->messageCount(), 1u);

    // Speaker off: the room session is told.
    engine->setSpeakerOn(false);
    receive(OP_AUDIO);
    EXPECT_TRUE(room->has(kRoomMsgMutedSpeakerAudio));
    EXPECT_EQ(audio->messageCount(), 1u);

    // A recording bot hands it to the room session, never to the audio thread.
    engine->setSpeakerOn(true);
    // The flag is global and is up only for this one packet. receive() returns after the engine
    // has handled it, so lowering the flag right away does not come too early.
    gRecordingBot = true;
    receive(OP_AUDIO);
    gRecordingBot = false;
    EXPECT_TRUE(room->has(kRoomMsgBotAudio));
    EXPECT_EQ(audio->messageCount(), 1u);
    audio->release();
}

TEST_F(EngineTest, ASecondCopyOfAReceivedPacketNeverReachesTheAudioThread)
{
    TestReceiver* audio = attachAudioThread();
    engine->setSpeakerOn(true);
    postConnect();
    ASSERT_TRUE(runUntil([&] { return room->has(kRoomMsgConnected); }));

    // OP_AUDIO as the room relays it: sender, kind 7, frames {length, number, bytes}, 0, room id.
    const auto packet = [](uint64_t sender, const std::vector<uint32_t>& numbers) {
        ObjMsg out(OP_AUDIO);
        out.writeU64(sender);
        out.writeU8(7);
        for (uint32_t n : numbers) {
            const QByteArray bytes(12, char(n));
            out.writeU16(bytes.size());
            out.writeInt32(int32_t(n));
            out.writeBytes(bytes.constData(), bytes.size());
        }
        out.writeU16(0);
        out.writeU64(kTestRoom);
        out.finalize();
        return testsupport::payloadBytes(out);
    };
    constexpr uint64_t kOther = 4242;
    struct Case {
        const char* what;
        QByteArray payload;
        bool handedOn;
    };
    // The cases are one sequence, each judged against the packets before it. The late copy of the
    // first shows that more than the latest packet is remembered. Sender and first frame number
    // alone do not make a copy: frames 4 and 5 of 12 bytes each give a payload of 55 bytes against
    // 73 for 4, 5 and 6, and the shorter packet is handed on. Ends of speech have no frame number
    // to go by and pass each time, though they are alike.
    const Case cases[] = {
        { "a packet", packet(kDev, { 1, 2, 3 }), true },
        { "its copy on the other link", packet(kDev, { 1, 2, 3 }), false },
        { "the next packet", packet(kDev, { 4, 5, 6 }), true },
        { "a late copy of the first", packet(kDev, { 1, 2, 3 }), false },
        { "the same frames from another sender", packet(kOther, { 1, 2, 3 }), true },
        { "the same first frame in a packet of another size", packet(kDev, { 4, 5 }), true },
        { "an end of speech", packet(kDev, {}), true },
        { "the next end of speech, alike", packet(kDev, {}), true },
    };
    size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        deliver(testsupport::receivedMsg(OP_AUDIO, c.payload));
        expected += c.handedOn ? 1 : 0;
        EXPECT_EQ(audio->messageCount(), expected);
    }
    // Every copy is still counted as received.
    uint32_t bytes = 0;
    inEngine([&] { bytes = engine->trafficStats().audioBytesReceived; });
    uint32_t all = 0;
    for (const Case& c : cases)
        all += uint32_t(kObjMsgHeaderBytes + c.payload.size());
    EXPECT_EQ(bytes, all);
    audio->release();
}

// ---- Video ----

CapturedFrame* testFrame(uint16_t streamId)
{
    auto* frame = new CapturedFrame;
    frame->m_image = QImage(64, 48, QImage::Format_RGB32);
    frame->m_image.fill(qRgb(10, 120, 200));
    frame->m_width = 64;
    frame->m_height = 48;
    frame->m_streamId = streamId;
    frame->addRef(); // the test's own, to see what the engine leaves
    return frame;
}

void postCameraFrame(VEngine* engine, CapturedFrame* frame)
{
    VThreadMsg* msg = engine->newMsg(kEngineMsgCameraFrame, nullptr);
    msg->setObject(static_cast<RefCounter*>(frame));
    engine->postMsg(msg);
}

StreamFrame* testShareFrame(uint16_t streamId, const QImage& picture)
{
    auto* frame = new StreamFrame(streamId, picture.constBits(), int32_t(picture.sizeInBytes()),
        uint16_t(picture.width()), uint16_t(picture.height()), 3, 4, 0);
    // The constructor above was given a pointer into the picture's pixels. QImage copies share
    // their data, so the one kept in the frame holds those pixels for as long as the frame lives,
    // even when the caller passed a temporary, as the test with the stopped engine does.
    frame->m_picture = picture;
    frame->addRef();
    return frame;
}

void postShareFrame(VEngine* engine, StreamFrame* frame)
{
    VThreadMsg* msg = engine->newMsg(kEngineMsgShareFrame, nullptr);
    msg->setObject(static_cast<RefCounter*>(frame));
    engine->postMsg(msg);
}

TEST_F(EngineTest, CameraFramesAreEncodedOrComeBackUnsentAndEveryBufferIsReleasedOnce)
{
    // The link exists but is not connected: its video queue holds what is sent until it connects.
    CapturedFrame* first = testFrame(7);
    postCameraFrame(engine, first);
    ASSERT_TRUE(runUntil([&] { return room->reportsCopy().size() == 1; }));
    EXPECT_EQ(room->reportsCopy()[0], std::make_pair(int32_t(kRoomMsgCameraFrameDone), int64_t(1)));
    int encoders = 0;
    inEngine([&] { encoders = engine->encoderThreadCount(); });
    EXPECT_EQ(encoders, 1);
    EXPECT_EQ(first->refCount(), 1);

    // A second frame of the stream goes to the same thread.
    CapturedFrame* second = testFrame(7);
    postCameraFrame(engine, second);
    ASSERT_TRUE(runUntil([&] { return room->reportsCopy().size() == 2; }));
    inEngine([&] { encoders = engine->encoderThreadCount(); });
    EXPECT_EQ(encoders, 1);
    EXPECT_EQ(second->refCount(), 1);

    // Key frames: every encoder's codec is marked (it encodes nothing meanwhile).
    engine->postMsg(engine->newMsg(kEngineMsgKeyFrames, nullptr));
    bool marked = false;
    // Reading the mark in the engine's thread puts it behind the key frame message. It is still
    // set because no frame follows that could use it up; at(0) relies on the single encoder
    // checked above.
    inEngine([&] { marked = engine->encoderThreads().at(0)->codec()->keyFrameRequested(); });
    EXPECT_TRUE(marked);

    // 377 ends the stream's encoder thread.
    VThreadMsg* stopped = engine->newMsg(kEngineMsgVideoStopped, nullptr);
    stopped->setValue1(7);
    engine->postMsg(stopped);
    inEngine([&] { encoders = engine->encoderThreadCount(); });
    EXPECT_EQ(encoders, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("Room(id=6001) killEncoderThread")));

    // No link at all (the meeting ended): unsent.
    engine->postMsg(engine->newMsg(kEngineMsgEndMeeting, nullptr));
    ASSERT_TRUE(runUntil([&] { return link() == nullptr; }));
    CapturedFrame* third = testFrame(7);
    postCameraFrame(engine, third);
    ASSERT_TRUE(runUntil([&] { return room->reportsCopy().size() == 3; }));
    EXPECT_EQ(room->reportsCopy()[2], std::make_pair(int32_t(kRoomMsgCameraFrameDone), int64_t(0)));
    EXPECT_EQ(third->refCount(), 1);

    // A stopped engine frees what it is still given.
    ASSERT_TRUE(engine->stopAndWait(kStopWaitMs));
    CapturedFrame* late = testFrame(7);
    postCameraFrame(engine, late);
    StreamFrame* lateShare = testShareFrame(8, QImage(16, 16, QImage::Format_RGB32));
    postShareFrame(engine, lateShare);
    engine->release();
    engine = nullptr;
    EXPECT_EQ(late->refCount(), 1);
    EXPECT_EQ(lateShare->refCount(), 1);
    for (RefCounter* r : std::initializer_list<RefCounter*> { first, second, third, late, lateShare })
        r->release();
}

TEST_F(EngineTest, WhileTheVideoQueueIsBusyFramesComeBackUnsentWithoutBeingEncoded)
{
    const auto queueEmpty = [&] {
        bool empty = false;
        inEngine([&] { empty = engine->roomClient()->isVideoQueueEmpty(7); });
        return empty;
    };
    uint64_t encoded = 0;
    const auto framesEncoded = [&] {
        // Valid only after a first frame has made the encoder. The counter goes up with an encoded
        // frame, so an unchanged value later on proves that a frame was turned away before
        // encoding.
        inEngine([&] { encoded = engine->encoderThreads().at(0)->codec()->frameCounter(); });
        return encoded;
    };
    // An empty queue: the frame is encoded and its message queued (the link is not connected, so the
    // streamer passes it on at once and the link drops it).
    CapturedFrame* first = testFrame(7);
    postCameraFrame(engine, first);
    ASSERT_TRUE(runUntil([&] { return room->reportsCopy().size() == 1; }));
    EXPECT_EQ(room->reportsCopy()[0].second, 1);
    EXPECT_EQ(framesEncoded(), 1u);
    EXPECT_TRUE(queueEmpty());

    // Two large frame messages: the first is cut into fragments only three at a time while no timer
    // pumps the link, the second waits behind it.
    for (int i = 0; i < 2; ++i) {
        auto* big = new ObjMsg(OP_STREAM_FRAME);
        const QByteArray filler(200000, char(i));
        big->writeBytes(filler.constData(), filler.size());
        VThreadMsg* send = engine->newMsg(kEngineMsgSend, nullptr);
        send->setObject(big);
        engine->postMsg(send);
    }
    // This read runs in the engine's thread behind both messages. It is asserted because the rest
    // of the test means nothing with an empty queue: the frames would simply be encoded.
    ASSERT_FALSE(queueEmpty());

    // A camera frame and a raw share frame meanwhile: back at once, unsent, encoded by nobody.
    CapturedFrame* busy = testFrame(7);
    postCameraFrame(engine, busy);
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(qRgb(20, 200, 10));
    StreamFrame* share = testShareFrame(8, picture);
    postShareFrame(engine, share);
    ASSERT_TRUE(runUntil([&] { return room->reportsCopy().size() == 3; }));
    EXPECT_EQ(room->reportsCopy()[1], std::make_pair(int32_t(kRoomMsgCameraFrameDone), int64_t(0)));
    EXPECT_EQ(room->reportsCopy()[2], std::make_pair(int32_t(kRoomMsgShareFrameDone), int64_t(0)));
    EXPECT_EQ(busy->refCount(), 1);
    EXPECT_EQ(share->refCount(), 1);
    EXPECT_EQ(framesEncoded(), 1u);
    int codecs = -1;
    inEngine([&] { codecs = engine->shareCodecCount(); });
    EXPECT_EQ(codecs, 0);
    for (RefCounter* r : std::initializer_list<RefCounter*> { first, busy, share })
        r->release();
}

TEST_F(EngineTest, ShareFramesAreEncodedPerStreamAndReleasedOnceWhateverTheLink)
{
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(qRgb(200, 10, 10));
    StreamFrame* frame = testShareFrame(8, picture);
    postShareFrame(engine, frame);
    ASSERT_TRUE(runUntil([&] { return room->reportsCopy().size() == 1; }));
    EXPECT_EQ(room->reportsCopy()[0], std::make_pair(int32_t(kRoomMsgShareFrameDone), int64_t(1)));
    EXPECT_EQ(frame->refCount(), 1);
    int codecs = 0;
    // Starts as the opposite of what is expected, so the check below cannot pass on the starting
    // value. The mark is clear after the first frame and is set only by the key frame message.
    bool marked = true;
    inEngine([&] {
        codecs = engine->shareCodecCount();
        marked = engine->shareCodecs().at(0)->keyFrameRequested();
    });
    EXPECT_EQ(codecs, 1);
    EXPECT_FALSE(marked);
    engine->postMsg(engine->newMsg(kEngineMsgKeyFrames, nullptr));
    inEngine([&] { marked = engine->shareCodecs().at(0)->keyFrameRequested(); });
    EXPECT_TRUE(marked);

    // No link: unsent.
    engine->postMsg(engine->newMsg(kEngineMsgEndMeeting, nullptr));
    ASSERT_TRUE(runUntil([&] { return link() == nullptr; }));
    StreamFrame* unlinked = testShareFrame(8, picture);
    postShareFrame(engine, unlinked);
    ASSERT_TRUE(runUntil([&] { return room->reportsCopy().size() == 2; }));
    EXPECT_EQ(room->reportsCopy()[1].second, 0);
    EXPECT_EQ(unlinked->refCount(), 1);
    for (StreamFrame* f : { frame, unlinked })
        f->release();
}

// Holds just the sender, the stream id and two more bytes, with no picture behind them. That is
// enough for the engine to pick a decoder thread, and the new message it returns belongs to the
// engine once delivered.
ObjMsg* streamFrameFrom(uint64_t sender, uint16_t streamId)
{
    ObjMsg out(OP_STREAM_FRAME);
    out.writeU64(sender);
    out.writeU16(streamId);
    out.writeU8(1);
    out.writeU8(1);
    out.finalize();
    return new ObjMsg(out.buffer(), out.end());
}

TEST_F(EngineTest, DecoderThreadsAreBoundedNoneForTheOwnUserAndStoppedWhenTheirSenderLeaves)
{
    const auto decoders = [&] {
        int n = 0;
        inEngine([&] { n = engine->decoderThreadCount(); });
        return n;
    };
    deliver(streamFrameFrom(kCara, 1));
    EXPECT_EQ(decoders(), 0);
    // Five streams more than there may be threads: the first kMaxDecoderThreads get one, the other
    // five are turned away with a log line each, which makes the 5 below. Stream 1 again costs
    // neither a thread nor a line.
    for (uint16_t id = 1; id <= VEngine::kMaxDecoderThreads + 5; ++id)
        deliver(streamFrameFrom(kDev, id));
    deliver(streamFrameFrom(kDev, 1)); // a known stream reuses its thread
    EXPECT_EQ(decoders(), VEngine::kMaxDecoderThreads);
    EXPECT_EQ(log.count(QStringLiteral("too many video streams")), 5);

    // OP_STOP_VIDEO stops one and reaches the room, with or without a thread.
    for (uint16_t id : { uint16_t(1), uint16_t(999) }) {
        ObjMsg out(OP_STOP_VIDEO);
        out.writeU16(id);
        out.writeU64(kDev);
        out.writeU8(0);
        out.finalize();
        deliver(new ObjMsg(out.buffer(), out.end()));
    }
    // Stream 1 had a thread and stream 999 had none, so two stop messages take the count down by
    // one.
    EXPECT_EQ(decoders(), VEngine::kMaxDecoderThreads - 1);

    // The participant leaves: all its threads stop.
    ObjMsg gone(OP_ROOM_DEL_USER);
    gone.writeU64(kDev);
    gone.finalize();
    deliver(new ObjMsg(gone.buffer(), gone.end()));
    EXPECT_EQ(decoders(), 0);
    std::lock_guard<std::mutex> lock(room->m_lock);
    // Stop and leave messages go on to the room as well as being acted on by the engine; the
    // stream frames themselves are not in the list.
    EXPECT_EQ(room->received, (std::vector<uint16_t> { OP_STOP_VIDEO, OP_STOP_VIDEO, OP_ROOM_DEL_USER }));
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
    // Attaching takes the block's present values as the baseline: the 100 bytes already there give
    // no delta, and the next update counts from them, 130 - 100 = 30.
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
    // Counter 0 went from 10 to 15 and is busy; counter 1 has not moved since attaching and is
    // idle at the first update already.
    EXPECT_TRUE(delta.link(1).idle[1]);

    // One quiet update after a change is not yet idle; two are.
    delta.update();
    EXPECT_EQ(delta.link(1).counters[0], 0u);
    EXPECT_FALSE(delta.link(1).idle[0]);
    EXPECT_EQ(delta.totalBytesDelta(), 0u);
    delta.update();
    // The deltas of counter 0 over the three updates are 5, 0, 0, which reads as busy, still busy,
    // idle. Link 0 was not touched in this test and is idle as well.
    EXPECT_TRUE(delta.link(1).idle[0]);
    EXPECT_TRUE(delta.link(0).idle[0]);
}

} // namespace
