// The audio thread: capture, silence, numbering, receivers, received messages, start and stop.
#include "audioTestSupport.h"
#include "base/userPrefs.h"
#include "support/logCapture.h"
#include "support/runUntil.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace audiotest;
using testsupport::LogCapture;
using testsupport::runUntil;

namespace {

using Records = std::vector<RecordSink::Record>;

class AudioThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sink = new RecordSink();
        driven.addReceiver(sink);
    }
    void TearDown() override
    {
        driven.removeReceiver(sink);
        sink->release();
    }
    // One 20 ms block captured and pumped.
    void block(const QByteArray& samples = sineBlock())
    {
        driven.capture(samples);
        driven.tick();
    }
    ScriptedDetector* scripted()
    {
        auto detector = std::make_unique<ScriptedDetector>(std::deque<int> {});
        ScriptedDetector* raw = detector.get();
        driven.audio->setDetectorForTest(std::move(detector));
        return raw;
    }

    RoutedLog routed;
    LogCapture log;
    DrivenAudio driven;
    RecordSink* sink = nullptr;
};

// The numbers of the records, with 0 for a frame's length and 1 for an end-of-speech record.
Records shape(const Records& records)
{
    Records out;
    for (const auto& r : records)
        out.emplace_back(r.first, r.second == 0 ? 1 : 0);
    return out;
}

} // namespace

TEST_F(AudioThreadTest, TheQtBackendIsChosenWithTheDetectorAndReported)
{
    EXPECT_TRUE(driven.audio->usesVad());
    EXPECT_TRUE(driven.audio->hasDetector());
    EXPECT_TRUE(log.text().contains(QLatin1String("Using Qt audio library.")));
    const auto all = driven.owner->messages();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].code, kAudioReportQtBackend);
    EXPECT_EQ(all[1].code, kAudioReportBackendReady);
    EXPECT_EQ(all[1].args[0], 1);
}

TEST(AudioThreadBackends, TheWebRtcBackendRunsWithoutTheDetector)
{
    DrivenAudio driven(FakeAudioWorld::WebRtc);
    EXPECT_FALSE(driven.audio->usesVad());
    EXPECT_FALSE(driven.audio->hasDetector());
    const auto ready = driven.ownerMessages(kAudioReportBackendReady);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].args[0], 0);
    EXPECT_TRUE(driven.ownerMessages(kAudioReportQtBackend).empty());
}

TEST_F(AudioThreadTest, FramesAreNumberedFromOneAndSilenceSendsOneEndRecord)
{
    ScriptedDetector* vad = scripted();
    for (int i = 0; i < 3; ++i)
        block();
    vad->push(0, 25); // 19 blocks still count as speech, the 20th begins the silence
    for (int i = 0; i < 25; ++i)
        block();
    Records expected;
    for (uint32_t n = 1; n <= 22; ++n)
        expected.emplace_back(n, 0);
    expected.emplace_back(22, 1);
    EXPECT_EQ(shape(sink->records()), expected);
    EXPECT_EQ(driven.audio->packetNumber(), 22u);
}

TEST_F(AudioThreadTest, AReceiverThatTakesGroupsGetsOnePostPerGroupAndEndOfSpeechClosesOneEarly)
{
    auto* grouped = new RecordSink();
    driven.handle(kAudioMsgAddReceiver, {}, new AudioReceiverEntry { grouped, kSubscribeMicrophone, 3 });
    ScriptedDetector* vad = scripted();
    block();
    block();
    EXPECT_TRUE(grouped->records().empty()); // the group waits for its third frame
    EXPECT_EQ(sink->records().size(), 2u); // a receiver of single records has both
    block();
    EXPECT_EQ(grouped->groupSizes(), std::vector<int> { 3 });
    for (int i = 0; i < 3; ++i)
        block();
    vad->push(0, 25); // frames up to 25, then the end of speech
    for (int i = 0; i < 25; ++i)
        block();
    // Eight groups of three frames, then frame 25 with the end record: the same records, in order.
    std::vector<int> sizes(8, 3);
    sizes.push_back(2);
    EXPECT_EQ(grouped->groupSizes(), sizes);
    EXPECT_EQ(grouped->records(), sink->records());
    ASSERT_EQ(grouped->records().size(), 26u);
    EXPECT_EQ(grouped->records().back(), RecordSink::Record(25, 0));

    // Speech again, then the receiver goes with a group half made: its records are freed, not posted.
    vad->push(1, 2);
    block();
    block();
    driven.removeReceiver(grouped);
    EXPECT_EQ(grouped->groupSizes().size(), 9u);
    grouped->release();
}

TEST_F(AudioThreadTest, AnEmptyPieceEndsTheSpeechOnceAfterEveryPieceBeforeIt)
{
    // A back end that gates speech itself hands over three pieces and its end of speech at once: the tick
    // encodes all three, then ends the speech.
    const QByteArray piece = sineBlock();
    for (int i = 0; i < 3; ++i)
        driven.audio->takeCapturedSamples(piece.constData(), piece.size());
    driven.audio->takeCapturedSamples(nullptr, 0);
    driven.tick();
    EXPECT_EQ(shape(sink->records()), Records({ { 1, 0 }, { 2, 0 }, { 3, 0 }, { 3, 1 } }));
    const auto levels = driven.ownerMessages(kAudioReportMicLevel);
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.back().args.at(0), 0); // the meter shows the silence

    // A second end while silent sends nothing; the next speech is numbered on.
    driven.audio->takeCapturedSamples(nullptr, 0);
    driven.tick();
    EXPECT_EQ(sink->records().size(), 4u);
    driven.audio->takeCapturedSamples(piece.constData(), piece.size());
    driven.audio->takeCapturedSamples(nullptr, 0);
    driven.tick();
    EXPECT_EQ(shape(sink->records()), Records({ { 1, 0 }, { 2, 0 }, { 3, 0 }, { 3, 1 }, { 4, 0 }, { 4, 1 } }));
}

TEST_F(AudioThreadTest, NumbersGoOnAcrossStopsStartsAndResets)
{
    block();
    driven.handle(kAudioMsgStop, { VVariant(0) });
    block();
    driven.handle(
        kAudioMsgStart, { VVariant(QStringLiteral("m")), VVariant(100), VVariant(QStringLiteral("s")), VVariant(100) });
    block();
    driven.backend()->loopbackAudio = true;
    driven.handle(kAudioMsgReset);
    // A new back end, with the flags of the old one and the restart of the last devices queued.
    EXPECT_EQ(driven.world.made.load(), 2);
    EXPECT_TRUE(driven.backend()->loopbackAudio);
    EXPECT_EQ(driven.audio->queueCount(), 1);
    driven.backend()->loopbackAudio = false;
    block();
    Records numbers;
    for (const auto& r : sink->records())
        numbers.emplace_back(r.first, r.second > 0 ? 0 : 1);
    EXPECT_EQ(numbers, Records({ { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 } }));
}

TEST_F(AudioThreadTest, TheRealDetectorMakesDigitalSilenceSilentAtTheTwentiethBlock)
{
    for (int i = 0; i < 30; ++i)
        block(QByteArray(kCaptureBlockBytes, '\0'));
    Records expected;
    for (uint32_t n = 1; n <= 19; ++n)
        expected.emplace_back(n, 0);
    expected.emplace_back(19, 1);
    EXPECT_EQ(shape(sink->records()), expected);
}

TEST_F(AudioThreadTest, AFailingDetectorTurnsSilenceDetectionOff)
{
    ScriptedDetector* vad = scripted();
    vad->push(0, 5);
    vad->push(-1);
    for (int i = 0; i < 30; ++i)
        block();
    EXPECT_FALSE(driven.audio->hasDetector());
    EXPECT_EQ(sink->records().size(), 30u); // every block is speech from then on
}

TEST_F(AudioThreadTest, WithoutSilenceSuppressionEveryBlockIsSpeech)
{
    ScriptedDetector* vad = scripted();
    vad->push(0, 30);
    driven.audio->silenceSuppression = false;
    for (int i = 0; i < 30; ++i)
        block();
    EXPECT_EQ(sink->records().size(), 30u);
}

TEST_F(AudioThreadTest, WithoutReceiversCaptureIsDroppedAtEveryTick)
{
    driven.removeReceiver(sink);
    driven.capture(sineBlock(3 * kCaptureBlockSamples));
    driven.tick();
    EXPECT_EQ(driven.audio->captureBytes(), 0);
    EXPECT_TRUE(driven.ownerMessages(kAudioReportMicLevel).empty());
    EXPECT_EQ(driven.backend()->ownStream()->blockCount(), 0);

    // In the settings test every block goes to the speaker first (two 10 ms blocks each); nothing is sent.
    driven.handle(kAudioMsgSettingsMode, { VVariant(1) });
    driven.capture(sineBlock(3 * kCaptureBlockSamples));
    driven.tick();
    EXPECT_EQ(driven.audio->captureBytes(), 0);
    EXPECT_EQ(driven.backend()->ownStream()->blockCount(), 6);
    driven.addReceiver(sink);
    EXPECT_TRUE(sink->records().empty());
}

TEST_F(AudioThreadTest, ThePumpTakesEveryWholeBlockWaitingAtEachTick)
{
    // Five blocks and half of a sixth: the tick leaves only the half, which the next piece completes.
    driven.capture(sineBlock(5 * kCaptureBlockSamples + kCaptureBlockSamples / 2));
    driven.tick();
    EXPECT_EQ(shape(sink->records()), Records({ { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 } }));
    EXPECT_EQ(driven.audio->captureBytes(), kCaptureBlockBytes / 2);
    driven.capture(sineBlock(kCaptureBlockSamples / 2));
    driven.tick();
    EXPECT_EQ(sink->records().size(), 6u);
    EXPECT_EQ(driven.audio->captureBytes(), 0);
}

TEST_F(AudioThreadTest, TheCaptureBufferGrowsOrDrops)
{
    const struct {
        int add;
        int held;
        int capacity;
    } steps[] = {
        { 15000, 15000, 16000 }, // fits
        { 2000, 17000, 17128 }, // grows to exactly what is held plus 128
        { 16000, 33000, 33128 }, // 17000 held is under the soft limit: grows again
        { 200, 200, 33128 }, // over 32000 held and a small block: the old samples go
    };
    LogCapture log;
    ::testing::internal::CaptureStdout();
    for (const auto& s : steps) {
        driven.audio->addCapturedSamples(QByteArray(s.add, '\1'));
        EXPECT_EQ(driven.audio->captureBytes(), s.held) << s.add;
        EXPECT_EQ(driven.audio->captureCapacity(), s.capacity) << s.add;
    }
    // A growth of a device callback's buffer is logged here too.
    driven.handle(kAudioMsgCaptureGrown, {}, nullptr, 12128);
    // The growths are in the log, and nothing of the product's reaches standard output.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.count(QStringLiteral("--- New capture buf size 17128")), 1);
    EXPECT_EQ(log.count(QStringLiteral("--- New capture buf size 33128")), 1);
    EXPECT_EQ(log.count(QStringLiteral("--- New capture buf size 12128")), 1);
    EXPECT_EQ(log.count(QStringLiteral("--- New capture buf size")), 3);
}

// Past the soft limit, what waits is encoded before more is taken while the pump passes the pieces on:
// a device that hands over more than a second at once loses nothing. Only capture that nothing takes is
// dropped there.
TEST_F(AudioThreadTest, PastTheSoftLimitWaitingPiecesAreEncodedWhileThePumpRuns)
{
    const std::vector<VVariant> start { VVariant(QStringLiteral("Mic A")), VVariant(200),
        VVariant(QStringLiteral("Speaker A")), VVariant(180) };
    driven.handle(kAudioMsgStart, start);
    ASSERT_TRUE(driven.audio->isPumping());
    constexpr int kHeld = 51; // past the soft limit of 32000 bytes
    driven.capture(sineBlock(kHeld * kCaptureBlockSamples));
    ASSERT_GT(driven.audio->captureBytes(), TelvarAudio::kCaptureSoftLimitBytes);
    driven.capture(sineBlock());
    EXPECT_EQ(driven.audio->captureBytes(), kCaptureBlockBytes);
    EXPECT_EQ(sink->records().size(), size_t(kHeld));
    driven.tick();
    const auto records = sink->records();
    ASSERT_EQ(records.size(), size_t(kHeld + 1));
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(records[i].first, uint32_t(i + 1));
}

TEST_F(AudioThreadTest, SpeechMetersEveryFifthBlockAndSilenceAtOnce)
{
    ScriptedDetector* vad = scripted();
    const QByteArray loud = sineBlock(kCaptureBlockSamples, 12000);
    int64_t sum = 0;
    int peak = 0;
    for (int i = 0; i < kCaptureBlockSamples; ++i) {
        const int v = reinterpret_cast<const int16_t*>(loud.constData())[i];
        sum += std::abs(v);
        peak = std::max(peak, std::abs(v));
    }
    for (int i = 0; i < 10; ++i)
        block(loud);
    auto levels = driven.ownerMessages(kAudioReportMicLevel);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].args, (std::vector<int64_t> { sum / kCaptureBlockSamples, 1500, peak / 1000, 6 }));

    vad->push(0, 20);
    for (int i = 0; i < 20; ++i)
        block(loud);
    levels = driven.ownerMessages(kAudioReportMicLevel);
    ASSERT_EQ(levels.size(), 6u); // 19 more speech blocks: three reports; the silent one at once
    EXPECT_EQ(levels.back().args[0], 0);
}

TEST(AudioLevelMeterTest, PositionsFollowThePeakAndTheTable)
{
    const struct {
        int16_t peak;
        int position;
        int index;
    } cases[] = { { 250, 0, 0 }, { 251, 1, 1 }, { 999, 1, 1 }, { 4000, 4, 4 }, { 12000, 12, 6 }, { 21999, 21, 8 },
        { 32767, 32, 9 } };
    for (const auto& c : cases) {
        AudioLevelMeter meter;
        const QByteArray b = constantBlock(c.peak, kCaptureBlockSamples);
        EXPECT_FALSE(meter.update(reinterpret_cast<const int16_t*>(b.constData()), kCaptureBlockSamples, 99));
        ASSERT_TRUE(meter.update(reinterpret_cast<const int16_t*>(b.constData()), kCaptureBlockSamples, 1));
        EXPECT_EQ(meter.position, c.position) << c.peak;
        EXPECT_EQ(meter.levelIndex(), c.index) << c.peak;
        EXPECT_EQ(meter.weight, 0);
        EXPECT_EQ(meter.peak, c.peak / 2);
    }
}

TEST_F(AudioThreadTest, RecordingCopiesEveryBlockToReceiversAndOwner)
{
    driven.audio->setRecordingFlags(true, true);
    block();
    EXPECT_EQ(sink->rawCopies(), 1);
    EXPECT_EQ(driven.ownerMessages(kAudioReportMicCopy).size(), 1u);
    driven.audio->setRecordingFlags(true, false);
    block();
    EXPECT_EQ(sink->rawCopies(), 2);
    EXPECT_EQ(driven.ownerMessages(kAudioReportMicCopy).size(), 1u);
}

TEST_F(AudioThreadTest, TheSameStartTwiceDoesNothingUnlessDuplicatesAreAllowed)
{
    const std::vector<VVariant> args { VVariant(QStringLiteral("Mic A")), VVariant(200),
        VVariant(QStringLiteral("Speaker A")), VVariant(180) };
    driven.handle(kAudioMsgStart, args);
    driven.handle(kAudioMsgStart, args);
    EXPECT_EQ(driven.world.count(QStringLiteral("start Mic A 200 Speaker A 180")), 1);
    EXPECT_TRUE(driven.audio->isRunning());

    PVQSettings settings;
    settings.setValue(QStringLiteral("Settings/AllowDuplicateAudioRestart"), true);
    settings.sync();
    driven.handle(kAudioMsgStart, args);
    EXPECT_EQ(driven.world.count(QStringLiteral("start Mic A 200 Speaker A 180")), 2);
    settings.remove(QStringLiteral("Settings/AllowDuplicateAudioRestart"));
    settings.sync();

    driven.handle(kAudioMsgStart,
        { VVariant(QStringLiteral("Mic A")), VVariant(201), VVariant(QStringLiteral("Speaker A")), VVariant(180) });
    EXPECT_EQ(driven.world.count(QStringLiteral("start Mic A 201 Speaker A 180")), 1);
    driven.handle(kAudioMsgStop, { VVariant(1) });
    EXPECT_FALSE(driven.audio->isRunning());
}

// What the owner was told of the devices, in order: (direction, state) pairs.
std::vector<std::pair<int64_t, int64_t>> deviceReports(const DrivenAudio& driven)
{
    std::vector<std::pair<int64_t, int64_t>> out;
    for (const ReceivedMsg& m : driven.ownerMessages(kAudioReportDeviceState))
        out.emplace_back(m.args.at(0), m.args.at(1));
    return out;
}

TEST_F(AudioThreadTest, TheOwnerHearsEachChangeOfTheDevicesOnce)
{
    using Reports = std::vector<std::pair<int64_t, int64_t>>;
    const std::vector<VVariant> args { VVariant(QStringLiteral("Mic A")), VVariant(200),
        VVariant(QStringLiteral("Speaker A")), VVariant(180) };
    driven.handle(kAudioMsgStart, args);
    EXPECT_EQ(deviceReports(driven),
        (Reports { { kAudioMicrophone, kAudioDeviceStarted }, { kAudioSpeaker, kAudioDeviceStarted } }));
    // A start that changes nothing tells nothing either.
    driven.handle(kAudioMsgStart, args);
    EXPECT_EQ(deviceReports(driven).size(), 2u);
    // A microphone that cannot be opened: stopped with the restart, then failed; the speaker runs again.
    driven.world.micFails = true;
    driven.handle(kAudioMsgStart,
        { VVariant(QStringLiteral("Mic B")), VVariant(200), VVariant(QStringLiteral("Speaker A")), VVariant(180) });
    EXPECT_EQ(deviceReports(driven),
        (Reports { { kAudioMicrophone, kAudioDeviceStarted }, { kAudioSpeaker, kAudioDeviceStarted },
            { kAudioMicrophone, kAudioDeviceStopped }, { kAudioSpeaker, kAudioDeviceStopped },
            { kAudioMicrophone, kAudioDeviceFailed }, { kAudioSpeaker, kAudioDeviceStarted } }));
    EXPECT_EQ(driven.audio->deviceState(kAudioMicrophone), kAudioDeviceFailed);
    driven.handle(kAudioMsgStop, { VVariant(1) });
    EXPECT_EQ(driven.audio->deviceState(kAudioMicrophone), kAudioDeviceStopped);
    EXPECT_EQ(driven.audio->deviceState(kAudioSpeaker), kAudioDeviceStopped);
    EXPECT_EQ(deviceReports(driven).size(), 8u);
}

TEST(AudioThreadBackends, WithoutABackendBothDirectionsFailAtEveryStart)
{
    // No back end can be made: no sound system at all.
    TelvarAudio::setBackendFactories(nullptr, nullptr);
    auto* owner = new TestReceiver();
    auto* audio = new TelvarAudio(owner);
    audio->makePrivate();
    ASSERT_EQ(audio->backend(), nullptr);
    VThreadMsg start(kAudioMsgStart, nullptr);
    start.append(VVariant(QStringLiteral("Mic A")));
    start.append(VVariant(200));
    start.append(VVariant(QStringLiteral("Speaker A")));
    start.append(VVariant(180));
    audio->onThreadMsg(&start);
    EXPECT_EQ(audio->deviceState(kAudioMicrophone), kAudioDeviceFailed);
    EXPECT_EQ(audio->deviceState(kAudioSpeaker), kAudioDeviceFailed);
    int failed = 0;
    for (const ReceivedMsg& m : owner->messages())
        failed += m.code == kAudioReportDeviceState && m.args.at(1) == kAudioDeviceFailed ? 1 : 0;
    EXPECT_EQ(failed, 2);
    audio->release();
    owner->release();
}

TEST_F(AudioThreadTest, MicrophoneVolumesOutsideTheByteRangeBecomeOneHundred)
{
    std::vector<int64_t> answers;
    driven.owner->setHandler([&](VThreadMsg* msg) {
        if (msg->code() == kAudioReportMicVolume || msg->code() == kAudioReportSpeakerVolume)
            answers.push_back(msg->value1());
    });
    for (int v : { 300, -1, 255, 0 }) {
        driven.handle(kAudioMsgSetMicVolume, { VVariant(v) });
        driven.handle(kAudioMsgGetMicVolume);
    }
    driven.handle(kAudioMsgSetSpeakerVolume, { VVariant(0x1ff) });
    driven.handle(kAudioMsgGetSpeakerVolume);
    EXPECT_EQ(answers, (std::vector<int64_t> { 100, 100, 255, 0, 255 }));
}

TEST_F(AudioThreadTest, RegisteringAReceiverTwiceReplacesIt)
{
    driven.backend()->makeStream(8);
    driven.addReceiver(sink); // the only one: removed first, so the streams go
    EXPECT_EQ(driven.audio->receiverCount(), 1);
    EXPECT_EQ(driven.backend()->streamCount(), 0);
    block();
    EXPECT_EQ(sink->records().size(), 1u); // one entry: one record per frame
}

TEST_F(AudioThreadTest, OwnAudioIsIgnoredAndLoggedAtMostNineTimes)
{
    OpusFrames opus;
    driven.audio->ownUserId = 42;
    driven.admit({ 42 }); // the room lists the local user too
    for (int i = 0; i < 12; ++i)
        driven.receive(audioMessage(42, kEncodeOpus, { { i + 1, opus.next() } }));
    EXPECT_EQ(log.count(QStringLiteral("Playing my own audio !")), 9);
    EXPECT_EQ(driven.backend()->streamCount(), 0);
    driven.handle(
        kAudioMsgStart, { VVariant(QStringLiteral("m")), VVariant(1), VVariant(QStringLiteral("s")), VVariant(1) });
    driven.receive(audioMessage(42, kEncodeOpus, { { 13, opus.next() } }));
    EXPECT_EQ(log.count(QStringLiteral("Playing my own audio !")), 10);
}

TEST_F(AudioThreadTest, ShortMessagesEndATalkSpurt)
{
    OpusFrames opus;
    int32_t number = 1;
    driven.admit({ 100, 101, 102, 103 });
    for (int framesInMessage : { 0, 1, 2, 3 }) {
        const uint64_t user = 100 + uint64_t(framesInMessage);
        UserStream* s = driven.backend()->makeStream(user);
        s->addBuffer(constantBlock(1)); // in a spurt: not fresh
        std::vector<Frame> frames;
        for (int i = 0; i < framesInMessage; ++i)
            frames.push_back({ number++, opus.next() });
        driven.receive(audioMessage(user, kEncodeOpus, frames));
        EXPECT_EQ(s->blockCount(), 1 + 2 * framesInMessage) << framesInMessage;
        EXPECT_EQ(s->isFresh(), framesInMessage < 3) << framesInMessage;
    }
}

TEST_F(AudioThreadTest, AnOversizedOrCutFrameEndsTheMessage)
{
    OpusFrames opus;
    driven.admit({ 7, 8 });
    driven.receive(
        audioMessage(7, kEncodeOpus, { { 1, opus.next() }, { 2, QByteArray(641, '\1') }, { 3, opus.next() } }));
    EXPECT_EQ(driven.backend()->makeStream(7)->lastNumber(), 1u);
    driven.receive(audioMessage(8, kEncodeOpus, { { 1, opus.next() }, { 2, opus.next(), 200 } }, false));
    EXPECT_EQ(driven.backend()->makeStream(8)->lastNumber(), 1u);
    EXPECT_EQ(driven.backend()->makeStream(8)->blockCount(), 2);
}

TEST_F(AudioThreadTest, ACorruptFrameInAMessageLeavesNothingRunningOnAFreedStream)
{
    OpusFrames opus;
    driven.admit({ 7 });
    driven.receive(audioMessage(7, kEncodeOpus, { { 1, opus.next() }, { 2, corruptOpusFrame() }, { 3, opus.next() } }));
    EXPECT_EQ(log.count(QStringLiteral("FAILED to decode Opus Audio Packet.")), 1);
    // Frame 3 made a new stream after the old one went.
    ASSERT_EQ(driven.backend()->streamCount(), 1);
    EXPECT_EQ(driven.backend()->makeStream(7)->blockCount(), 2);
    EXPECT_EQ(driven.backend()->makeStream(7)->lastNumber(), 3u);
}

TEST_F(AudioThreadTest, RawKindsAreDroppedButResetAndNotice)
{
    auto rawMessage = [](uint8_t kind, uint8_t flag) {
        ObjMsg out(43);
        out.writeU64(11);
        out.writeU8(kind);
        out.writeU8(flag);
        out.writeU16(212);
        const QByteArray coded(212, '\5');
        out.writeBytes(coded.constData(), coded.size());
        out.finalize();
        return new ObjMsg(out.buffer(), out.end());
    };
    driven.admit({ 11 });
    driven.backend()->makeStream(11)->addBuffer(constantBlock(1)); // not fresh
    driven.receive(rawMessage(kEncodeRaw, 0));
    EXPECT_FALSE(driven.backend()->makeStream(11)->isFresh());
    driven.receive(rawMessage(kEncodeRawReset, 1));
    EXPECT_TRUE(driven.backend()->makeStream(11)->isFresh());
    EXPECT_EQ(driven.backend()->makeStream(11)->blockCount(), 1);
    const size_t before = driven.ownerMessages(kAudioReportActivity).size();
    for (int i = 0; i < 3; ++i)
        driven.receive(rawMessage(kEncodeRaw, 0));
    EXPECT_EQ(driven.ownerMessages(kAudioReportActivity).size(), before + 1);
}

TEST_F(AudioThreadTest, ReceivedAudioIsIgnoredDuringTheSettingsTest)
{
    OpusFrames opus;
    driven.admit({ 7 });
    driven.handle(kAudioMsgSettingsMode, { VVariant(1) });
    driven.receive(audioMessage(7, kEncodeOpus, { { 1, opus.next() } }));
    EXPECT_EQ(driven.backend()->streamCount(), 0);
    for (int i = 0; i < 5; ++i)
        block(); // looped to the speaker, never sent
    EXPECT_TRUE(sink->records().empty());
    EXPECT_EQ(driven.backend()->ownStream()->blockCount(), 10);
    // Both meters report (the fifth block).
    EXPECT_EQ(driven.ownerMessages(kAudioReportSpeakerLevel).size(), 1u);
    EXPECT_EQ(driven.ownerMessages(kAudioReportMicLevel).size(), 1u);
}

TEST_F(AudioThreadTest, LocalPlaybackIsPaddedToWholeBlocks)
{
    driven.handle(kAudioMsgPlayLocal, { VVariant(QByteArray(700, '\2')) });
    EXPECT_EQ(driven.backend()->ownStream()->blockCount(), 4); // 640 + 60 padded to 640
}

TEST_F(AudioThreadTest, DeviceListsGoToTheOwner)
{
    driven.audio->onTimer(TelvarAudio::kDeviceListTimerId);
    ASSERT_EQ(driven.ownerMessages(kAudioReportDevices).size(), 1u);
}

TEST_F(AudioThreadTest, DeletingUserZeroEmptiesTheOwnStreamToo)
{
    driven.backend()->addBuffer(sineBlock());
    EXPECT_EQ(driven.backend()->makeStream(0), driven.backend()->ownStream()); // user 0 is the own stream
    driven.backend()->makeStream(5);
    driven.audio->deleteUserStream(0);
    EXPECT_EQ(driven.backend()->ownStream()->blockCount(), 0);
    EXPECT_NE(driven.backend()->ownStream(), nullptr);
    EXPECT_EQ(driven.backend()->streamCount(), 1);
    driven.handle(kAudioMsgDeleteUserStream, {}, nullptr, 5);
    EXPECT_EQ(driven.backend()->streamCount(), 0);
}

TEST_F(AudioThreadTest, PlayedAudioIsCopiedToTheOwnerWhileRecordingTheSpeaker)
{
    driven.audio->setRecordSpeakerAudio(true);
    EXPECT_TRUE(driven.backend()->recordSpeakerAudio);
    const QByteArray played = sineBlock(kPlayBlockSamples);
    driven.backend()->postPlayedAudio(played.constData(), played.size());
    const auto copies = driven.ownerMessages(kAudioReportPlayed);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(QByteArray(static_cast<const char*>(copies[0].object), played.size()), played);
    driven.audio->setRecordSpeakerAudio(false);
    EXPECT_FALSE(driven.backend()->recordSpeakerAudio);
}

// The thread itself: frames flow from the back end's capture to a receiver; after reqShutdown nothing
// more reaches the owner.
TEST(AudioThreadRunning, CapturedAudioReachesReceiversUntilShutdown)
{
    FakeAudioWorld world;
    auto* owner = new TestReceiver();
    auto* sink = new RecordSink();
    auto* audio = new TelvarAudio(owner);
    audio->start();
    ASSERT_TRUE(owner->waitForMessages(2)); // 300, 550
    audio->addAudioReceiver(sink, kSubscribeMicrophone);
    audio->reqStartAudio(QStringLiteral("Mic A"), 100, QStringLiteral("Speaker A"), 100);
    auto* backend = static_cast<FakeAudioBackend*>(world.last.load());
    ASSERT_NE(backend, nullptr);
    backend->capture(10 * kCaptureBlockSamples, [](int i) { return sine(i); });
    ASSERT_TRUE(runUntil([&] { return sink->records().size() >= 10; }));
    audio->reqShutdown();
    const size_t reported = owner->messageCount();
    EXPECT_TRUE(audio->waitForEnd(5000));
    EXPECT_EQ(owner->messageCount(), reported);
    EXPECT_EQ(world.count(QStringLiteral("deleted")), 1);
    audio->release();
    freeSampleCopies(*owner);
    owner->release();
    sink->release();
}

// The pump runs only while something takes the microphone's pieces, and the back end hears each change;
// a back end that captures on regardless keeps the pump running.
TEST_F(AudioThreadTest, ThePumpRunsOnlyWhileSomethingTakesTheMicrophone)
{
    const std::vector<VVariant> start { VVariant(QStringLiteral("Mic A")), VVariant(200),
        VVariant(QStringLiteral("Speaker A")), VVariant(180) };
    driven.removeReceiver(sink);
    driven.backend()->stopsCapture = true;
    driven.handle(kAudioMsgStart, start);
    EXPECT_FALSE(driven.backend()->captureWanted.load());
    EXPECT_FALSE(driven.audio->isPumping());

    struct Step {
        const char* what;
        std::function<void()> act;
        bool wanted;
    };
    const std::vector<Step> steps {
        { "a room's microphone on", [&] { driven.addReceiver(sink); }, true },
        { "that microphone off", [&] { driven.removeReceiver(sink); }, false },
        { "the settings test", [&] { driven.handle(kAudioMsgSettingsMode, { VVariant(1) }); }, true },
        { "the settings test over", [&] { driven.handle(kAudioMsgSettingsMode, { VVariant(0) }); }, false },
        { "the microphone on again", [&] { driven.addReceiver(sink); }, true },
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(driven.backend()->captureWanted.load(), step.wanted) << step.what;
        EXPECT_EQ(driven.audio->isPumping(), step.wanted) << step.what;
    }
    // The first block after the microphone came on goes out.
    block();
    ASSERT_EQ(sink->records().size(), 1u);
    EXPECT_GT(sink->records()[0].second, 0u);

    driven.handle(kAudioMsgStop, { VVariant(1) });
    EXPECT_FALSE(driven.audio->isPumping());
    // Started with the microphone on: told before the devices open, and pumping at once.
    const int calls = driven.backend()->captureWantedCalls.load();
    driven.handle(kAudioMsgStart, start);
    EXPECT_GE(driven.backend()->captureWantedCalls.load(), calls + 1);
    EXPECT_TRUE(driven.backend()->captureWanted.load());
    EXPECT_TRUE(driven.audio->isPumping());

    // A back end that captures on regardless: pumped with nobody taking the microphone, its capture dropped.
    driven.backend()->stopsCapture = false;
    driven.removeReceiver(sink);
    EXPECT_FALSE(driven.backend()->captureWanted.load());
    EXPECT_TRUE(driven.audio->isPumping());
    driven.capture(sineBlock(3 * kCaptureBlockSamples));
    driven.tick();
    EXPECT_EQ(driven.audio->captureBytes(), 0);
}

// Without the pump, the streams left by received audio are swept by a slow timer that stops with the
// last of them.
TEST_F(AudioThreadTest, WithThePumpStoppedASlowSweepRunsOnlyWhileStreamsAreLeft)
{
    driven.removeReceiver(sink);
    driven.backend()->stopsCapture = true;
    driven.handle(kAudioMsgStart,
        { VVariant(QStringLiteral("Mic A")), VVariant(200), VVariant(QStringLiteral("Speaker A")), VVariant(180) });
    ASSERT_FALSE(driven.audio->isPumping());
    EXPECT_FALSE(driven.audio->isSweepingIdle());

    OpusFrames opus;
    driven.admit({ 7 });
    driven.receive(audioMessage(7, kEncodeOpus, { { 1, opus.next() }, { 2, opus.next() }, { 3, opus.next() } }));
    ASSERT_TRUE(driven.backend()->hasStreamOf(7));
    EXPECT_TRUE(driven.audio->isSweepingIdle());
    driven.audio->onTimer(TelvarAudio::kIdleSweepTimerId);
    EXPECT_TRUE(driven.audio->isSweepingIdle()); // the stream was heard just now

    driven.audio->deleteUserStream(7);
    driven.audio->onTimer(TelvarAudio::kIdleSweepTimerId);
    EXPECT_FALSE(driven.audio->isSweepingIdle());

    // The pump sweeps by itself.
    driven.receive(audioMessage(7, kEncodeOpus, { { 4, opus.next() }, { 5, opus.next() }, { 6, opus.next() } }));
    EXPECT_TRUE(driven.audio->isSweepingIdle());
    driven.addReceiver(sink);
    EXPECT_TRUE(driven.audio->isPumping());
    EXPECT_FALSE(driven.audio->isSweepingIdle());
    driven.handle(kAudioMsgStop, { VVariant(1) });
    EXPECT_FALSE(driven.audio->isSweepingIdle());
}
