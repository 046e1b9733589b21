// Received audio streams and the stream side of the back-end contract.
#include "audioTestSupport.h"
#include "support/logCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace audiotest;
using testsupport::LogCapture;

namespace {

// Feeds frames and blocks straight to the back end, so no sender has to be admitted to a room
// first.
class StreamTest : public ::testing::Test {
protected:
    // Returns the user's stream, or makes an empty one if there is none. A block count of 0
    // therefore does not prove that a stream survived; tests about deletion ask streamCount or
    // hasStreamOf.
    UserStream* stream(uint64_t user = 9) { return driven.backend()->makeStream(user); }
    // The number is free to choose, so tests can make gaps, repeats and jumps while the Opus data
    // itself stays valid. The 5 is the tag that comes back in the activity notices.
    void frame(uint32_t number, uint64_t user = 9)
    {
        driven.backend()->addEncodedBuffer(5, user, number, kEncodeOpus, opus.next(), false);
    }

    // Declared before driven, so the log is still captured while driven is built and torn down.
    RoutedLog routed;
    LogCapture log;
    DrivenAudio driven;
    OpusFrames opus;
};

} // namespace

TEST_F(StreamTest, FramesOutOfOrderWaitForTheMissingOne)
{
    // A new stream accepts whatever number comes first; it does not wait for frames 1 to 4.
    frame(5);
    EXPECT_EQ(stream()->blockCount(), 2); // 20 ms: two 10 ms blocks
    frame(7);
    EXPECT_EQ(stream()->blockCount(), 2);
    EXPECT_EQ(stream()->queuedCount(), 1);
    // Closes the gap and releases the queued 7 as well: 2 blocks, plus 2 for each of the two
    // frames, make 6.
    frame(6);
    EXPECT_EQ(stream()->blockCount(), 6);
    EXPECT_EQ(stream()->queuedCount(), 0);
    EXPECT_EQ(stream()->lastNumber(), 7u);
    // Frame 6 came late but was not given up, so no gap is counted.
    EXPECT_EQ(driven.audio->counter().m_count, 0u);
}

TEST_F(StreamTest, AMissingFrameIsGivenUpOnceTheQueueOutgrowsItsLimit)
{
    // A deeper target makes the stream wait longer: at depth 4 the seventh queued frame ends the
    // wait, at depth 16 the tenth.
    const struct {
        int underruns; // raise the target depth first
        int givenUpAt; // queued frames after the gap when it is given up
    } cases[] = { { 0, 7 }, { 12, 10 } };
    for (const auto& c : cases) {
        // Each case gets its own user, 20 and 32, and so a fresh stream. The gap counter and the
        // log are shared by both.
        const uint64_t user = 20 + uint64_t(c.underruns);
        frame(1, user);
        // Removes the blocks of frame 1, so that each take below finds nothing and raises the
        // target depth by one.
        stream(user)->empty();
        for (int i = 0; i < c.underruns; ++i)
            EXPECT_TRUE(stream(user)->takeNextBlock().isEmpty()); // each an underrun
        EXPECT_EQ(stream(user)->targetDepth(), 4 + c.underruns);
        // A copy, because the counter goes on from case to case and only its change is checked.
        const AudioCounter before = driven.audio->counter();
        for (int n = 1; n < c.givenUpAt; ++n) {
            // In the first case n runs from 1 to 6 and queues frames 3 to 8. Frame 9 below is the
            // seventh, so 2 is given up and everything up to 9 is decoded.
            frame(uint32_t(2 + n), user); // 2 never comes
            EXPECT_EQ(stream(user)->lastNumber(), 1u) << c.underruns << " at " << n;
        }
        frame(uint32_t(2 + c.givenUpAt), user);
        EXPECT_EQ(stream(user)->lastNumber(), uint32_t(2 + c.givenUpAt)) << c.underruns;
        EXPECT_EQ(stream(user)->queuedCount(), 0);
        const AudioCounter& after = driven.audio->counter();
        // One gap of one missing frame: the count, the sum and the sum of squares each grow by 1.
        EXPECT_EQ(after.m_count, before.m_count + 1);
        EXPECT_EQ(after.m_sum, before.m_sum + 1);
        EXPECT_EQ(after.m_sumSquares, before.m_sumSquares + 1);
        EXPECT_EQ(after.m_minimum, 1u);
        EXPECT_EQ(after.m_maximum, 1u);
    }
    EXPECT_EQ(log.count(QStringLiteral("Audio Gap. Missing 1. last 1. next 3.  user")), 2);
}

TEST_F(StreamTest, LateFramesAreDroppedAndAJumpBackRestartsTheQueue)
{
    frame(400);
    const int blocks = stream()->blockCount();
    frame(250); // 150 behind: late
    EXPECT_EQ(stream()->blockCount(), blocks);
    EXPECT_EQ(stream()->lastNumber(), 400u);
    frame(402); // queued behind the missing 401
    EXPECT_EQ(stream()->queuedCount(), 1);
    frame(99); // 301 behind: the sender started again
    EXPECT_EQ(stream()->queuedCount(), 0);
    EXPECT_EQ(stream()->lastNumber(), 99u);
    // Only frame 99 was decoded; the waiting 402 was thrown away with the old numbering.
    EXPECT_EQ(stream()->blockCount(), blocks + 2);
}

// A repeat can meet its twin in the queue or come after it was decoded, and neither may add
// blocks.
TEST_F(StreamTest, DuplicatesAreDropped)
{
    frame(1);
    frame(3);
    frame(3); // already queued
    EXPECT_EQ(stream()->queuedCount(), 1);
    const int blocks = stream()->blockCount();
    frame(1); // already taken
    EXPECT_EQ(stream()->blockCount(), blocks);
    EXPECT_EQ(stream()->queuedCount(), 1);
}

// Frames of these two ids skip the queue that other users' frames wait in, so a gap causes no
// delay and a frame from behind is simply lost.
TEST_F(StreamTest, UsersZeroAndOneDecodeEveryFrameAtOnce)
{
    for (uint64_t user : { uint64_t(0), uint64_t(1) }) {
        frame(10, user);
        frame(20, user); // a gap, decoded at once
        EXPECT_EQ(stream(user)->blockCount(), 4) << user;
        EXPECT_EQ(stream(user)->queuedCount(), 0) << user;
        frame(15, user); // behind: taken and dropped as out of order
        EXPECT_EQ(stream(user)->blockCount(), 4) << user;
        EXPECT_EQ(stream(user)->queuedCount(), 0) << user;
    }
    EXPECT_EQ(log.count(QStringLiteral("out of order audio packet 15, cur 20")), 2);
}

TEST_F(StreamTest, AFrameOfExactly640BytesIsRawSamples)
{
    // Marked as Opus, yet the size alone decides: 640 bytes are taken as samples and cut into two
    // play blocks of 320 bytes.
    const QByteArray raw = sineBlock(kCaptureBlockSamples);
    driven.backend()->addEncodedBuffer(5, 9, 1, kEncodeOpus, raw, false);
    ASSERT_EQ(stream()->blockCount(), 2);
    // Two blocks are fewer than the start rule asks for, so without this both takes would come
    // back empty.
    stream()->resetStartRule();
    EXPECT_EQ(stream()->takeNextBlock(), raw.left(kPlayBlockBytes));
    EXPECT_EQ(stream()->takeNextBlock(), raw.mid(kPlayBlockBytes));
}

TEST_F(StreamTest, ANoticeGoesOutForEveryThirdDecodedFrame)
{
    // Seven frames hold two full groups of three, hence two notices.
    for (uint32_t n = 1; n <= 7; ++n)
        frame(n);
    const auto notices = driven.ownerMessages(kAudioReportActivity);
    ASSERT_EQ(notices.size(), 2u);
    for (const ReceivedMsg& m : notices) {
        EXPECT_GT(m.args[0], 1000); // the mean level of a loud sine
        EXPECT_EQ(m.args[1], 5); // the tag
        EXPECT_EQ(m.args[2], 9); // the user
    }
}

TEST_F(StreamTest, FramesWithoutAudioNoticeOnlyWithoutSilenceSuppression)
{
    driven.backend()->addEncodedBuffer(5, 9, 1, kEncodeNoAudio, QByteArray("x", 1), false);
    EXPECT_EQ(stream()->blockCount(), 0);
    EXPECT_TRUE(driven.ownerMessages(kAudioReportActivity).empty());
    driven.audio->silenceSuppression = false;
    driven.backend()->addEncodedBuffer(5, 9, 2, kEncodeNoAudio, QByteArray("x", 1), false);
    const auto notices = driven.ownerMessages(kAudioReportActivity);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].args[0], 0);
}

// The limit is 500 blocks. One more clears the whole stream, the new block included, instead of
// dropping only the oldest.
TEST_F(StreamTest, TheFiveHundredAndFirstBlockChops)
{
    for (int i = 0; i < 500; ++i)
        stream()->addBuffer(constantBlock(1));
    EXPECT_EQ(stream()->blockCount(), 500);
    stream()->addBuffer(constantBlock(1));
    EXPECT_EQ(stream()->blockCount(), 0);
    EXPECT_EQ(log.count(QStringLiteral(" !!! CHOP audio buffers.")), 1);
}

TEST_F(StreamTest, TheStartRuleAdaptsItsDepth)
{
    UserStream* s = stream();
    for (int i = 0; i < 4; ++i) {
        s->addBuffer(constantBlock(int16_t(i + 1)));
        EXPECT_TRUE(s->takeNextBlock().isEmpty()) << i; // waiting for more than 4
    }
    s->addBuffer(constantBlock(5));
    EXPECT_EQ(s->takeNextBlock(), constantBlock(1)); // the fifth block starts the spurt
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(s->takeNextBlock().isEmpty());
    // At depth 4 it took five blocks to start, and all five are now played. Running dry before the
    // spurt was ended counts as an underrun and raises the depth to 5.
    EXPECT_TRUE(s->takeNextBlock().isEmpty()); // an underrun inside the spurt
    EXPECT_EQ(s->targetDepth(), 5);

    // The end of the spurt: what is left plays out, then the next spurt waits for six blocks.
    s->resetStartRule();
    // Nothing is left, so this take ends the spurt. It is no underrun: the depth stays 5, and the
    // sixth block starts the next spurt.
    EXPECT_TRUE(s->takeNextBlock().isEmpty());
    EXPECT_FALSE(s->isPlaying());
    for (int i = 0; i < 5; ++i) {
        s->addBuffer(constantBlock(1));
        EXPECT_TRUE(s->takeNextBlock().isEmpty()) << i;
    }
    s->addBuffer(constantBlock(1));
    EXPECT_FALSE(s->takeNextBlock().isEmpty());

    // 81 takes without an underrun lower the depth again.
    for (int i = 0; i < 100; ++i)
        s->addBuffer(constantBlock(1));
    // The take that started this spurt was the first and these are 79 more, so 80 takes leave the
    // depth at 5 and the next one lowers it.
    for (int i = 1; i < 80; ++i)
        ASSERT_FALSE(s->takeNextBlock().isEmpty());
    EXPECT_EQ(s->targetDepth(), 5);
    s->takeNextBlock();
    EXPECT_EQ(s->targetDepth(), 4);
}

TEST_F(StreamTest, ACorruptFrameEndsTheStreamAndTheNextFrameStartsANewOne)
{
    frame(1);
    frame(3); // queued behind the gap, freed with the stream
    // Number 2 is the one the stream waits for, so it is decoded at once and fails. The stream
    // goes, along with the queued frame 3.
    driven.backend()->addEncodedBuffer(5, 9, 2, kEncodeOpus, corruptOpusFrame(), false);
    EXPECT_EQ(log.count(QStringLiteral("FAILED to decode Opus Audio Packet.  Reset User Audio Stream.")), 1);
    EXPECT_EQ(driven.backend()->streamCount(), 0);
    // The new stream knows nothing of the old numbering and takes 4 as its first frame.
    frame(4);
    ASSERT_EQ(driven.backend()->streamCount(), 1);
    EXPECT_EQ(stream()->blockCount(), 2);
}

// The own stream is replaced instead of removed, so ownStream() stays usable after a decoding
// error. It is not part of streamCount.
TEST_F(StreamTest, ACorruptFrameOfUserZeroRenewsTheOwnStream)
{
    driven.backend()->addEncodedBuffer(5, 0, 1, kEncodeOpus, corruptOpusFrame(), false);
    EXPECT_NE(driven.backend()->ownStream(), nullptr);
    EXPECT_FALSE(driven.backend()->ownStream()->decoderFailed());
    EXPECT_EQ(driven.backend()->streamCount(), 0);
    frame(2, 0);
    EXPECT_EQ(driven.backend()->ownStream()->blockCount(), 2);
}

TEST_F(StreamTest, BackendCutsLocalAudioIntoWholeBlocks)
{
    // 700 bytes give two blocks of 320; the other 60 do not make a block.
    driven.backend()->addBuffer(sineBlock(350)); // 700 bytes
    EXPECT_EQ(driven.backend()->ownStream()->blockCount(), 2);
}

TEST_F(StreamTest, BackendKeepsOneStreamPerUser)
{
    UserStream* a = driven.backend()->makeStream(3);
    EXPECT_EQ(driven.backend()->makeStream(3), a);
    EXPECT_EQ(driven.backend()->streamCount(), 1);
    EXPECT_EQ(driven.backend()->streamAt(0), a);
    EXPECT_EQ(driven.backend()->streamAt(1), nullptr);
    driven.backend()->delStream(4); // none: nothing happens
    EXPECT_EQ(driven.backend()->streamCount(), 1);
    driven.backend()->delStream(3);
    EXPECT_EQ(driven.backend()->streamCount(), 0);
}

TEST_F(StreamTest, BackendRefusesAThirtyThirdStreamAndKeepsTheMixOrderWhenOneGoes)
{
    FakeAudioBackend* b = driven.backend();
    for (uint64_t user = 1; user <= 32; ++user)
        ASSERT_NE(b->makeStream(user), nullptr) << user;
    EXPECT_EQ(b->makeStream(33), nullptr);
    EXPECT_EQ(b->streamCount(), 32);
    // The calls for a user who was refused a stream must do nothing, and must not create one
    // either.
    b->addUserBuffer(33, constantBlock(1)); // nowhere to go
    b->resetStream(33);
    b->addEncodedBuffer(5, 33, 1, kEncodeOpus, opus.next(), false);
    EXPECT_FALSE(b->hasStreamOf(33));

    // The later streams move up and keep their order; the last one does not fill the hole. User 33
    // then joins at the end, at index 31.
    b->delStream(5);
    std::vector<uint64_t> expected;
    for (uint64_t user = 1; user <= 32; ++user)
        if (user != 5)
            expected.push_back(user);
    EXPECT_EQ(b->streamUsers(), expected);
    ASSERT_NE(b->makeStream(33), nullptr);
    expected.push_back(33);
    EXPECT_EQ(b->streamUsers(), expected);
    EXPECT_EQ(b->streamAt(31)->user(), 33u);
}

TEST_F(StreamTest, BackendEmptiesAnOverflowingStream)
{
    // 301 blocks are one too many and the check empties the stream, while exactly 300 are left
    // alone.
    for (int i = 0; i < 301; ++i)
        driven.backend()->addUserBuffer(3, constantBlock(1));
    driven.backend()->checkForBufferOverflow(3);
    EXPECT_EQ(driven.backend()->makeStream(3)->blockCount(), 0);
    for (int i = 0; i < 300; ++i)
        driven.backend()->addUserBuffer(3, constantBlock(1));
    driven.backend()->checkForBufferOverflow(3);
    EXPECT_EQ(driven.backend()->makeStream(3)->blockCount(), 300);
}

TEST_F(StreamTest, MixingAddsStreamsWithSaturation)
{
    FakeAudioBackend* b = driven.backend();
    b->makeStream(3);
    b->makeStream(4);
    EXPECT_TRUE(b->play(1).isEmpty()); // only empty streams

    b->addUserBuffer(3, constantBlock(1234));
    // Lets a single block play; otherwise the start rule would hold it back.
    b->resetStream(3);
    EXPECT_EQ(b->play(1), constantBlock(1234)); // one stream: unchanged

    // 30000 + 10000 is 40000, which is held at 32767 instead of wrapping to a negative sample; the
    // negative pair stops at -32768.
    const struct {
        int16_t a, b, sum;
    } cases[] = { { 30000, 10000, 32767 }, { -30000, -10000, -32768 }, { 1000, -300, 700 } };
    for (const auto& c : cases) {
        b->addUserBuffer(3, constantBlock(c.a));
        b->addUserBuffer(4, constantBlock(c.b));
        b->resetStream(3);
        b->resetStream(4);
        EXPECT_EQ(b->play(1), constantBlock(c.sum)) << c.a << " + " << c.b;
    }
}

// The mix runs in the device callback: it must go on while a writer holds the stream lock (decoding,
// deleting a stream) and must never read a stream or a block a writer is taking away.
TEST_F(StreamTest, TheMixGoesOnWhileTheStreamLockIsHeld)
{
    FakeAudioBackend* b = driven.backend();
    b->addUserBuffer(3, constantBlock(77));
    b->resetStream(3);
    b->streamLock().lock();
    auto mixed = std::async(std::launch::async, [b] { return b->play(1); });
    const bool done = mixed.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // Unlocked before the assertion: the future's destructor waits for its task, so returning with
    // the lock held would hang the test if the mix were waiting for it.
    b->streamLock().unlock();
    ASSERT_TRUE(done) << "the mix waited for the stream lock";
    EXPECT_EQ(mixed.get(), constantBlock(77));
}

TEST_F(StreamTest, StreamsComeAndGoWhileTheMixRuns)
{
    FakeAudioBackend* b = driven.backend();
    // Each user's blocks hold one bit, so a mixed sample is a set of users; a block whose samples differ
    // was read while it was being written or freed.
    constexpr int kUsers = 8;
    std::atomic<bool> stop { false };
    std::atomic<int> torn { 0 };
    std::atomic<int> blocks { 0 };
    // Nothing before the join may return early, since destroying a thread that is still joinable
    // ends the program. The reader therefore counts bad blocks and leaves the checks to the end.
    std::thread reader([&] {
        QByteArray out;
        out.reserve(kPlayBlockBytes);
        while (!stop.load()) {
            // Keeps the reserved memory, so the buffer is reused from one round to the next.
            out.resize(0);
            b->nextPlayBuffer(out);
            if (out.isEmpty())
                continue;
            const auto* s = reinterpret_cast<const int16_t*>(out.constData());
            // The own stream has bit 0 and users 1 to 8 have bits 1 to 8, so a full mix is 511 and
            // a valid sample stays below 2 << 8 = 512.
            if (out.size() != kPlayBlockBytes
                || std::any_of(s, s + kPlayBlockSamples, [&](int16_t v) { return v != s[0]; }) || s[0] < 0
                || s[0] >= (2 << kUsers))
                torn.fetch_add(1);
            blocks.fetch_add(1);
        }
    });
    for (int round = 0; round < 3000; ++round) {
        for (int u = 1; u <= kUsers; ++u) {
            b->addUserBuffer(uint64_t(u), constantBlock(int16_t(1 << u)));
            // Ends the wait for the start depth, so the few blocks of this round can be mixed
            // right away.
            b->resetStream(uint64_t(u));
        }
        b->addBuffer(constantBlock(1)); // the own stream
        // Deletes users 1 to 8 in turn. The switch below repeats every 7 rounds, so its steps fall
        // on a different deleted user each time.
        b->delStream(uint64_t(1 + round % kUsers));
        switch (round % 7) {
        case 3:
            // The same value as user 2's usual blocks, so the mixed samples stay valid sets of
            // users.
            for (int i = 0; i < kStreamOverflowBlocks; ++i)
                b->addUserBuffer(2, constantBlock(1 << 2));
            b->checkForBufferOverflow(2);
            break;
        case 5:
            b->addEncodedBuffer(5, 0, 1, kEncodeOpus, corruptOpusFrame(), false); // renews the own stream
            break;
        case 6:
            if (round % 70 == 6)
                b->deleteAllStreams();
            break;
        }
    }
    // The reader gets to mix what is left.
    for (int spins = 0; blocks.load() == 0 && spins < 100000; ++spins)
        std::this_thread::yield();
    stop.store(true);
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    // Without a single mixed block, the zero above would prove nothing.
    EXPECT_GT(blocks.load(), 0);
}
