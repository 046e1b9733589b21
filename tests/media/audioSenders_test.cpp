// Who gets a received-audio stream: only senders the room lists, at most 32 streams, and a stream idle for
// a minute is freed. Made-up sender ids cost nothing but a counter.
#include "audioTestSupport.h"
#include "support/logCapture.h"

#include <gtest/gtest.h>
#include <map>

using namespace audiotest;
using testsupport::LogCapture;

namespace {

constexpr int kForgedSenders = 16000;
constexpr uint64_t kFirstForgedId = 1000000;
constexpr int kCap = 32; // streams
constexpr int64_t kIdleMs = 60000;
constexpr int64_t kReclaimQuietMs = 2000;
constexpr int64_t kDropLogIntervalMs = 10000;

class SenderTest : public ::testing::Test {
protected:
    // One message of one Opus frame from the sender, tagged with the room.
    void speak(uint64_t user, int64_t room = DrivenAudio::kRoom)
    {
        driven.receive(audioMessage(user, kEncodeOpus, { { ++numbers[user], frame } }), room);
    }
    bool hasStream(uint64_t user) { return driven.backend()->hasStreamOf(user); }
    std::vector<uint64_t> forgedIds(int n) const
    {
        std::vector<uint64_t> ids;
        for (int i = 0; i < n; ++i)
            ids.push_back(kFirstForgedId + uint64_t(i));
        return ids;
    }
    ReceivedAudioCounters counters() const { return driven.audio->receivedAudioCounters(); }

    FakeTimerClock clock;
    RoutedLog routed;
    LogCapture log;
    DrivenAudio driven;
    OpusFrames opus;
    QByteArray frame = opus.next();
    std::map<uint64_t, int32_t> numbers;
};

} // namespace

TEST_F(SenderTest, MadeUpSendersGetNoStreamAndAreCountedWithOneLogLinePerTenSeconds)
{
    driven.admit({ 7 });
    speak(7);
    for (uint64_t id : forgedIds(kForgedSenders))
        speak(id);
    EXPECT_EQ(driven.backend()->streamCount(), 1);
    EXPECT_TRUE(hasStream(7));
    EXPECT_EQ(counters().unknownSender, uint64_t(kForgedSenders));
    EXPECT_EQ(counters().overStreamCap, 0u);
    // The first drop is told at once; the rest of the flood waits for the interval.
    EXPECT_EQ(log.count(QStringLiteral("Received audio dropped")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Received audio dropped: 1 messages from senders the room does not list, 0 "
                                       "over the cap of 32 streams")),
        1);

    clock.advance(kDropLogIntervalMs - 1);
    speak(kFirstForgedId);
    EXPECT_EQ(log.count(QStringLiteral("Received audio dropped")), 1);
    clock.advance(1);
    speak(kFirstForgedId);
    EXPECT_EQ(
        log.count(QStringLiteral("Received audio dropped: 16001 messages from senders the room does not list")), 1);
    // Sender 0 would be the mix's own stream: no room lists it.
    driven.audio->ownUserId = 42;
    speak(0);
    EXPECT_EQ(driven.backend()->ownStream()->blockCount(), 0);
    EXPECT_EQ(counters().unknownSender, uint64_t(kForgedSenders) + 3);
}

TEST_F(SenderTest, SixteenThousandListedSendersLeaveThirtyTwoStreams)
{
    // A server that lists every made-up id: the cap holds.
    driven.admit(forgedIds(kForgedSenders));
    for (uint64_t id : forgedIds(kForgedSenders))
        speak(id);
    EXPECT_EQ(driven.backend()->streamCount(), kCap);
    EXPECT_TRUE(hasStream(kFirstForgedId));
    EXPECT_TRUE(hasStream(kFirstForgedId + kCap - 1));
    EXPECT_FALSE(hasStream(kFirstForgedId + kCap));
    EXPECT_EQ(counters().overStreamCap, uint64_t(kForgedSenders - kCap));
    EXPECT_EQ(counters().unknownSender, 0u);
    EXPECT_EQ(log.count(QStringLiteral("Received audio dropped: 0 messages from senders the room does not list, 1 "
                                       "over the cap of 32 streams")),
        1);
    EXPECT_EQ(log.count(QStringLiteral("Received audio dropped")), 1);
    // Those that hold a stream go on being heard.
    const int blocks = driven.backend()->blocksOf(kFirstForgedId + 3);
    speak(kFirstForgedId + 3);
    EXPECT_EQ(driven.backend()->blocksOf(kFirstForgedId + 3), blocks + 2);
}

TEST_F(SenderTest, AtTheCapAStreamQuietForTwoSecondsGivesItsPlaceToANewSpeaker)
{
    const std::vector<uint64_t> ids = forgedIds(kCap + 2);
    driven.admit(ids);
    for (int i = 0; i < kCap; ++i)
        speak(ids[size_t(i)]);
    clock.advance(500);
    speak(ids[0]); // still talking
    clock.advance(kReclaimQuietMs - 500 - 1);
    const uint64_t newcomer = ids[size_t(kCap)];
    speak(newcomer); // every stream was heard less than two seconds ago
    EXPECT_FALSE(hasStream(newcomer));
    EXPECT_EQ(counters().overStreamCap, 1u);

    clock.advance(1);
    speak(newcomer);
    EXPECT_TRUE(hasStream(newcomer));
    EXPECT_FALSE(hasStream(ids[1])); // the first of those heard longest ago
    EXPECT_TRUE(hasStream(ids[0]));
    EXPECT_EQ(driven.backend()->streamCount(), kCap);
    EXPECT_EQ(counters().quietStreamsReclaimed, 1u);
    EXPECT_EQ(counters().overStreamCap, 1u);
}

TEST_F(SenderTest, AStreamIsFreedOnceItHasBeenIdleForAMinute)
{
    FakeAudioBackend* b = driven.backend();
    b->makeStream(7);
    const int64_t heard = clock.now();
    const struct {
        int64_t atMs;
        int freed;
    } cases[] = { { kIdleMs - 1, 0 }, { kIdleMs, 1 } };
    for (const auto& c : cases)
        EXPECT_EQ(b->freeIdleStreams(heard + c.atMs), c.freed) << c.atMs;
    EXPECT_FALSE(b->hasStreamOf(7));
}

TEST_F(SenderTest, ThePumpFreesIdleStreamsAtMostOnceASecond)
{
    driven.admit({ 7, 8 });
    speak(7);
    speak(8);
    driven.tick(); // the first sweep
    const struct {
        int64_t advanceMs;
        bool speaks8; // 8 goes on talking
        bool has7;
        bool has8;
    } steps[] = {
        { 59500, true, true, true }, { 600, false, true, true }, // 7 idle for 60.1 s, but the last sweep was 0.6 s ago
        { 400, false, false, true }, { 59000, false, false, false }, // 60 s since 8 was heard
    };
    int step = 0;
    for (const auto& s : steps) {
        clock.advance(s.advanceMs);
        if (s.speaks8)
            speak(8);
        driven.tick();
        EXPECT_EQ(hasStream(7), s.has7) << step;
        EXPECT_EQ(hasStream(8), s.has8) << step;
        ++step;
    }
    EXPECT_EQ(counters().idleStreamsFreed, 2u);
    // A freed sender who speaks again gets a new stream.
    speak(7);
    EXPECT_TRUE(hasStream(7));
}

TEST_F(SenderTest, ASenderIsHeardOnlyInTheRoomsThatListIt)
{
    constexpr int64_t kOtherRoom = 6;
    driven.admit({ 7, 8 });
    driven.admit({ 8 }, kOtherRoom);
    speak(7, kOtherRoom); // listed, but not in the room its audio came from
    EXPECT_FALSE(hasStream(7));
    EXPECT_EQ(counters().unknownSender, 1u);
    speak(7);
    speak(8);
    EXPECT_TRUE(hasStream(7));

    // Leaving the room: the stream goes unless another room still lists the sender.
    const auto dismiss = [&](uint64_t user, int64_t room) {
        VThreadMsg msg(kAudioMsgDismissSender, nullptr);
        msg.setValue1(room);
        msg.setValue2(int64_t(user));
        driven.audio->onThreadMsg(&msg);
    };
    dismiss(7, DrivenAudio::kRoom);
    EXPECT_FALSE(hasStream(7));
    speak(7);
    EXPECT_FALSE(hasStream(7));
    dismiss(8, DrivenAudio::kRoom);
    EXPECT_TRUE(hasStream(8));
    speak(8);
    EXPECT_EQ(counters().unknownSender, 3u);
    speak(8, kOtherRoom);
    EXPECT_EQ(counters().unknownSender, 3u);

    // The other room's audio ends.
    driven.handle(kAudioMsgForgetRoomSenders, {}, nullptr, kOtherRoom);
    EXPECT_FALSE(hasStream(8));
    EXPECT_EQ(driven.backend()->streamCount(), 0);
    speak(8, kOtherRoom);
    EXPECT_EQ(counters().unknownSender, 4u);
}

TEST_F(SenderTest, RawAudioOfAnUnlistedSenderMakesNoStreamAndNoNotice)
{
    ObjMsg out(43);
    out.writeU64(11);
    out.writeU8(kEncodeRawReset);
    out.writeU8(1);
    out.writeU16(0);
    out.finalize();
    for (int i = 0; i < 3; ++i)
        driven.receive(new ObjMsg(out.buffer(), out.end()));
    EXPECT_FALSE(hasStream(11));
    EXPECT_TRUE(driven.ownerMessages(kAudioReportActivity).empty());
    EXPECT_EQ(counters().unknownSender, 3u);
}
