// The WebRTC audio back end on a fake device layer: the capture and playout callbacks with chosen rates,
// sizes and channel counts, the silence gate, the settings, volumes, device choice, the module's absence,
// the reopen of ended streams, and the back-end choice of the audio thread.
#include "audioTestSupport.h"
#include "base/userPrefs.h"
#include "fakeAudioDevice.h"
#include "media/webrtcAudioPrivate.h"
#include "support/logCapture.h"
#include "support/runUntil.h"
#include "support/testReceiver.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace audiotest;
using testsupport::LogCapture;

namespace {

std::vector<int16_t> tone(size_t samples, uint32_t rate, double hz = 440.0, int amplitude = 9000, size_t start = 0)
{
    std::vector<int16_t> out(samples);
    for (size_t i = 0; i < samples; ++i)
        out[i] = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hz * double(start + i) / rate)));
    return out;
}

// A detector that calls every block speech, counting the blocks and the samples it was given.
class CountingDetector : public VoiceDetector {
public:
    explicit CountingDetector(std::shared_ptr<std::vector<int>> seen, std::shared_ptr<std::deque<int>> script = {})
        : m_seen(std::move(seen))
        , m_script(std::move(script))
    {
    }
    bool setMode(int mode) override
    {
        m_seen->push_back(-100 - mode); // the mode, told apart from block sizes
        return VoiceDetector::setMode(mode);
    }
    int isSpeech(const int16_t*, int count) override
    {
        m_seen->push_back(count);
        if (!m_script || m_script->empty())
            return 1;
        const int a = m_script->front();
        m_script->pop_front();
        return a;
    }

private:
    std::shared_ptr<std::vector<int>> m_seen;
    std::shared_ptr<std::deque<int>> m_script;
};

class BrokenDetector : public VoiceDetector {
public:
    explicit BrokenDetector(bool failCreate)
        : m_failCreate(failCreate)
    {
    }
    bool create() override { return !m_failCreate && VoiceDetector::create(); }
    bool initialize() override { return false; }

private:
    bool m_failCreate;
};

void storeSetting(const QString& key, const QVariant& value)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    if (value.isValid())
        settings.setValue(key, value);
    else
        settings.remove(key);
    settings.endGroup();
    settings.sync();
}

class WebrtcAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        storeSetting(QStringLiteral("VAD_level"), QVariant());
        storeSetting(QStringLiteral("Noise_Level"), QVariant());
        audio = new PostedAudio();
    }
    void TearDown() override
    {
        backend.reset();
        audio->release();
    }
    // A back end whose detector answers from the script (speech once it ends).
    WebrtcAudioPrivate& make(std::shared_ptr<std::deque<int>> script = {})
    {
        backend = std::make_unique<WebrtcAudioPrivate>(
            audio, [this, script] { return std::unique_ptr<VoiceDetector>(new CountingDetector(seen, script)); });
        return *backend;
    }
    // The back end started on its first devices.
    FakeAudioDevice& started(std::shared_ptr<std::deque<int>> script = {})
    {
        make(std::move(script)).startMeUp(QString(), 200, QString(), 200);
        return *layer.last();
    }
    struct Lists {
        QStringList microphones;
        QStringList speakers;
        int microphoneIndex = -1;
        int speakerIndex = -1;
    };
    // The back end's device lists, as the audio thread asks for them.
    Lists listed()
    {
        Lists l;
        backend->deviceLists(l.microphones, l.speakers, l.microphoneIndex, l.speakerIndex);
        return l;
    }
    std::vector<int> blockSizes() const
    {
        std::vector<int> out;
        for (int v : *seen)
            if (v >= 0)
                out.push_back(v);
        return out;
    }
    // A capture call on the device's thread, then the audio thread's pump tick that processes it.
    void capture(FakeAudioDevice& device, const std::vector<int16_t>& samples, size_t channels, uint32_t rate)
    {
        device.capture(samples, channels, rate);
        backend->processCapture();
    }
    std::vector<int> postSizes() const
    {
        std::vector<int> out;
        for (const QByteArray& p : audio->posts())
            out.push_back(p.size());
        return out;
    }

    RoutedLog routed;
    LogCapture log;
    FakeDeviceLayer layer;
    PostedAudio* audio = nullptr;
    std::unique_ptr<WebrtcAudioPrivate> backend;
    std::shared_ptr<std::vector<int>> seen = std::make_shared<std::vector<int>>();
};

} // namespace

TEST_F(WebrtcAudioTest, A48kDeviceGivesOneBlockPerCallAndAPostEverySecondCall)
{
    FakeAudioDevice& device = started();
    for (int call = 1; call <= 10; ++call) {
        capture(device, tone(480, 48000, 440.0, 9000, size_t(call - 1) * 480), 1, 48000);
        EXPECT_EQ(int(blockSizes().size()), call);
        EXPECT_EQ(int(audio->posts().size()), call / 2) << "after call " << call;
    }
    for (int size : blockSizes())
        EXPECT_EQ(size, 160);
    for (int size : postSizes())
        EXPECT_EQ(size, 640);
    // The 48 kHz tone arrives at 16 kHz: its strength is kept, not its sample count.
    const QByteArray last = audio->posts().back();
    const auto* s = reinterpret_cast<const int16_t*>(last.constData());
    int peak = 0;
    for (int i = 0; i < 320; ++i)
        peak = std::max(peak, std::abs(int(s[i])));
    EXPECT_GT(peak, 300);
}

TEST_F(WebrtcAudioTest, CallsOfOtherSizesAreCutIntoTenMillisecondBlocks)
{
    FakeAudioDevice& device = started();
    // 44100 Hz in pieces of 300 samples: 3000 samples are six whole blocks of 441 and a rest.
    for (int i = 0; i < 10; ++i)
        capture(device, tone(300, 44100, 300.0, 8000, size_t(i) * 300), 1, 44100);
    EXPECT_EQ(blockSizes().size(), 6u);
    EXPECT_EQ(postSizes(), std::vector<int>({ 640, 640, 640 }));
    EXPECT_EQ(backend->audioLib().transport()->captureSamplesPer10ms(), 441);
}

TEST_F(WebrtcAudioTest, TheDeviceThreadOnlyCopiesAndTheAudioThreadProcesses)
{
    FakeAudioDevice& device = started();
    ::testing::internal::CaptureStdout();
    // 6000 samples at 48 kHz in one call: the device thread copies them and processes nothing.
    device.capture(tone(6000, 48000), 1, 48000);
    EXPECT_TRUE(blockSizes().empty());
    EXPECT_TRUE(audio->posts().empty());
    EXPECT_EQ(backend->audioLib().transport()->pendingCaptureSamples(), 6000);
    // The pump tick cuts them into twelve blocks of 480 (160 at 16 kHz), six pieces of 640 bytes; the
    // rest of 240 waits for the next call.
    backend->processCapture();
    EXPECT_EQ(blockSizes(), std::vector<int>(12, 160));
    EXPECT_EQ(postSizes(), std::vector<int>(6, 640));
    EXPECT_EQ(backend->audioLib().transport()->pendingCaptureSamples(), 240);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.count(QStringLiteral("New capture buf size")), 0);
}

TEST_F(WebrtcAudioTest, CaptureBeyondTheRingIsDroppedAndReportedByTheAudioThread)
{
    FakeAudioDevice& device = started();
    // More than a second at 48 kHz before the audio thread comes round: what does not fit is left out.
    device.capture(tone(AudioCallback::kCaptureRingSamples + 4800, 48000), 1, 48000);
    EXPECT_EQ(log.count(QStringLiteral("samples dropped")), 0); // the device thread never logs
    backend->processCapture();
    EXPECT_EQ(int(blockSizes().size()), AudioCallback::kCaptureRingSamples / 480);
    EXPECT_EQ(log.count(QStringLiteral("The capture ring was full: 4800 samples dropped")), 1);
    // The ring takes samples again once the audio thread has read it.
    capture(device, tone(480, 48000), 1, 48000);
    EXPECT_EQ(int(blockSizes().size()), AudioCallback::kCaptureRingSamples / 480 + 1);
    EXPECT_EQ(log.count(QStringLiteral("samples dropped")), 1);
}

TEST_F(WebrtcAudioTest, TwoChannelCaptureTakesTheLeftChannel)
{
    const std::vector<int16_t> left = tone(160 * 8, 16000, 500.0, 7000);
    FakeAudioDevice& mono = started();
    for (int b = 0; b < 8; ++b)
        capture(mono, std::vector<int16_t>(left.begin() + b * 160, left.begin() + (b + 1) * 160), 1, 16000);
    const std::vector<QByteArray> fromMono = audio->posts();
    ASSERT_EQ(fromMono.size(), 4u);

    // A new transport over the same left channel, with a loud other signal on the right.
    backend->stopAudio();
    audio->clearPosts();
    backend->startMeUp(QString(), 200, QString(), 200);
    FakeAudioDevice& stereo = *layer.last();
    const std::vector<int16_t> right = tone(160 * 8, 16000, 2500.0, 20000);
    for (int b = 0; b < 8; ++b) {
        std::vector<int16_t> both(320);
        for (int i = 0; i < 160; ++i) {
            both[size_t(2 * i)] = left[size_t(b * 160 + i)];
            both[size_t(2 * i + 1)] = right[size_t(b * 160 + i)];
        }
        capture(stereo, both, 2, 16000);
    }
    EXPECT_EQ(audio->posts(), fromMono);
}

TEST_F(WebrtcAudioTest, SixtySilentBlocksPostOneEmptyPieceThenNothingUntilSpeech)
{
    auto script = std::make_shared<std::deque<int>>();
    for (int i = 0; i < 4; ++i)
        script->push_back(1);
    for (int i = 0; i < 80; ++i)
        script->push_back(0);
    script->push_back(1); // speech returns
    FakeAudioDevice& device = started(script);
    auto block = [this, &device](int n) {
        for (int i = 0; i < n; ++i)
            capture(device, tone(160, 16000, 300.0, 6000, size_t(i) * 160), 1, 16000);
    };
    block(4 + 59);
    // The first 59 silent blocks still go out: 63 blocks make 31 pieces, one block waits.
    EXPECT_EQ(postSizes(), std::vector<int>(31, 640));
    block(1); // the 60th silent block
    std::vector<int> expected(31, 640);
    expected.push_back(0);
    EXPECT_EQ(postSizes(), expected);
    block(20);
    EXPECT_EQ(postSizes(), expected); // nothing while the silence lasts
    block(2); // one speech block restarts delivery: the next piece is whole
    expected.push_back(640);
    EXPECT_EQ(postSizes(), expected);
}

TEST_F(WebrtcAudioTest, StoredLevelsOutsideTheirRangesFallBack)
{
    struct Case {
        QVariant vad;
        QVariant noise;
        int mode;
        int level;
    };
    const Case cases[] = {
        { 7, 9, 3, 2 },
        { 0, 0, 0, 0 },
        { 1, 3, 1, 3 },
        { -1, -2, 3, 2 },
        { QVariant(), QVariant(), 3, 2 },
        { QStringLiteral("loud"), QStringLiteral("x"), 3, 2 },
    };
    for (const Case& c : cases) {
        storeSetting(QStringLiteral("VAD_level"), c.vad);
        storeSetting(QStringLiteral("Noise_Level"), c.noise);
        seen->clear();
        FakeAudioDevice& device = started();
        AudioCallback* transport = backend->audioLib().transport();
        ASSERT_NE(transport, nullptr);
        EXPECT_EQ(transport->detectorMode(), c.mode) << c.vad.toString().toStdString();
        EXPECT_EQ(transport->noiseLevel(), c.level) << c.noise.toString().toStdString();
        capture(device, tone(160, 16000), 1, 16000);
        ASSERT_FALSE(seen->empty());
        EXPECT_EQ(seen->front(), -100 - c.mode); // the detector got the mode on the first capture
        backend.reset();
    }
}

TEST_F(WebrtcAudioTest, ADetectorThatCannotBeMadeLeavesCaptureUngated)
{
    for (bool failCreate : { true, false }) {
        backend = std::make_unique<WebrtcAudioPrivate>(
            audio, [failCreate] { return std::unique_ptr<VoiceDetector>(new BrokenDetector(failCreate)); });
        backend->startMeUp(QString(), 200, QString(), 200);
        FakeAudioDevice& device = *layer.last();
        // Digital silence for 1.2 s: every block still counts, no empty piece comes.
        for (int i = 0; i < 120; ++i)
            capture(device, std::vector<int16_t>(160, 0), 1, 16000);
        EXPECT_EQ(postSizes(), std::vector<int>(60, 640));
        EXPECT_FALSE(backend->audioLib().transport()->hasDetector());
        EXPECT_TRUE(log.text().contains(QLatin1String("The voice activity detector could not be created")));
        backend.reset();
        audio->clearPosts();
    }
}

TEST_F(WebrtcAudioTest, TwoChannelPlayoutGetsEverySampleTwice)
{
    FakeAudioDevice& device = started();
    QByteArray ramp(320, '\0');
    auto* r = reinterpret_cast<int16_t*>(ramp.data());
    for (int i = 0; i < 160; ++i)
        r[i] = int16_t(i * 100 - 8000);
    backend->addUserBuffer(7, ramp);
    backend->resetStream(7);
    size_t out = 0;
    std::vector<int16_t> played;
    // The user stream's start rule may hold the first block back; pull until it comes.
    for (int pull = 0; pull < 20 && out == 0; ++pull) {
        backend->addUserBuffer(7, ramp);
        played = device.play(160, 2, 16000, &out);
    }
    ASSERT_EQ(out, 160u);
    for (int i = 0; i < 160; ++i) {
        EXPECT_EQ(played[size_t(2 * i)], r[i]) << i;
        EXPECT_EQ(played[size_t(2 * i + 1)], r[i]) << i;
    }
}

TEST_F(WebrtcAudioTest, PlayoutWithoutStreamAudioIsSilence)
{
    FakeAudioDevice& device = started();
    for (size_t channels : { size_t(1), size_t(2) }) {
        size_t out = 99;
        const std::vector<int16_t> played = device.play(480, channels, 48000, &out);
        EXPECT_EQ(out, 0u);
        EXPECT_EQ(played, std::vector<int16_t>(480 * channels, 0));
    }
}

TEST_F(WebrtcAudioTest, PlayoutAt48kResamplesEachBlockAndCountsOnlyAudio)
{
    FakeAudioDevice& device = started();
    backend->recordSpeakerAudio = true;
    const QByteArray block = sineBlock(160, 10000);
    for (int i = 0; i < 40; ++i)
        backend->addBuffer(block); // the own stream
    size_t total = 0;
    for (int pull = 0; pull < 10; ++pull) {
        size_t out = 0;
        device.play(960, 1, 48000, &out); // 20 ms: two blocks per call
        EXPECT_TRUE(out == 0 || out == 480 || out == 960) << out;
        total += out;
    }
    EXPECT_GT(total, 0u);
    EXPECT_EQ(backend->audioLib().transport()->playoutSamplesPer10ms(), 480);
}

// While the speaker's audio is recorded, the playout callback only copies each played block into a ring:
// the audio thread posts them to the recorder, in order and whole.
TEST_F(WebrtcAudioTest, PlayedBlocksReachTheRecorderFromTheAudioThreadNotTheCallback)
{
    auto* receiver = new TestReceiver();
    auto* recorded = new PostedAudio(receiver);
    auto played = [receiver] {
        std::vector<QByteArray> out;
        for (const ReceivedMsg& m : receiver->messages())
            if (m.code == kAudioReportPlayed)
                out.emplace_back(static_cast<const char*>(m.object), kPlayBlockBytes);
        return out;
    };
    {
        WebrtcAudioPrivate b(recorded);
        b.startMeUp(QString(), 200, QString(), 200);
        FakeAudioDevice& device = *layer.last();
        b.recordSpeakerAudio = true;
        for (int i = 0; i < 8; ++i) // past the start rule's depth of 4
            b.addBuffer(constantBlock(int16_t(100 + i)));
        size_t out = 0;
        device.play(320, 1, 16000, &out); // 20 ms: two blocks
        EXPECT_EQ(out, 320u);
        EXPECT_TRUE(played().empty()) << "the device callback posted";
        b.processPlayed();
        EXPECT_EQ(played(), std::vector<QByteArray>({ constantBlock(100), constantBlock(101) }));
        b.recordSpeakerAudio = false;
        device.play(320, 1, 16000, &out);
        b.processPlayed();
        EXPECT_EQ(played().size(), 2u);
        b.stopAudio();
    }
    freeSampleCopies(*receiver);
    recorded->release();
    receiver->release();
}

TEST_F(WebrtcAudioTest, VolumesMapOntoTheModuleRangeWithAFloor)
{
    struct Case {
        int64_t max;
        int volume;
        int64_t expected;
    };
    const Case cases[] = {
        { 65535, 0, int64_t(float(10) / 255 * 65535) },
        { 65535, 5, int64_t(float(10) / 255 * 65535) },
        { 65535, 255, 65535 },
        { 65535, 128, int64_t(float(128) / 255 * 65535) },
        { -1, 0, 10 }, // the module cannot tell its maximum: 255
        { -1, 200, 200 },
    };
    for (const Case& c : cases) {
        layer.prepare = [&c](FakeAudioDevice& d) { d.maxVolume = c.max; };
        make();
        backend->setMicVolume(BYTE(c.volume));
        backend->setSpeakerVolume(BYTE(c.volume));
        EXPECT_EQ(layer.last()->micVolume, c.expected) << c.max << " " << c.volume;
        EXPECT_EQ(layer.last()->speakerVolume, c.expected) << c.max << " " << c.volume;
        backend.reset();
    }
    layer.prepare = [](FakeAudioDevice& d) {
        d.maxVolume = 65535;
        d.micVolume = 32768;
        d.speakerVolume = -1; // cannot be read
    };
    make();
    EXPECT_EQ(backend->getMicVolume(), BYTE(float(32768) / 65535 * 255));
    EXPECT_EQ(backend->getSpeakerVolume(), 100);
}

TEST_F(WebrtcAudioTest, DevicesAreChosenByName)
{
    layer.prepare = [](FakeAudioDevice& d) {
        d.microphones = { "Built-in Audio", "USB Headset Mic", "usb headset mic (second)" };
        d.speakers = { "Built-in Audio", "USB Headset Mic" };
    };
    make();
    const Lists lists = listed();
    EXPECT_EQ(lists.microphones,
        QStringList({ QStringLiteral("Built-in Audio"), QStringLiteral("USB Headset Mic"),
            QStringLiteral("usb headset mic (second)") }));
    EXPECT_EQ(lists.speakers.size(), 2);
    EXPECT_EQ(lists.microphoneIndex, 0);
    EXPECT_EQ(lists.speakerIndex, 0);
    EXPECT_TRUE(log.text().contains(QLatin1String("rec dev idx: 1 name: USB Headset Mic guid: mic-1")));

    // Contained in two names: the first of them, letters compared without case.
    ::testing::internal::CaptureStdout();
    backend->audioLib().setRecordingDeviceByName("HEADSET MIC");
    EXPECT_EQ(backend->audioLib().recordingIndex(), 1);
    // The choice goes to the log, not to standard output.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.count(QStringLiteral("-- setting record device: USB Headset Mic")), 1);
    backend->audioLib().setRecordingDeviceByName("(SECOND)");
    EXPECT_EQ(backend->audioLib().recordingIndex(), 2);
    backend->audioLib().setRecordingDeviceByName("nothing like it");
    EXPECT_EQ(backend->audioLib().recordingIndex(), 2); // no match selects nothing

    backend->startMeUp(QStringLiteral("Headset"), 100, QStringLiteral("USB"), 100);
    EXPECT_EQ(backend->audioLib().recordingIndex(), 1);
    EXPECT_EQ(backend->audioLib().playoutIndex(), 1);
    EXPECT_EQ(layer.last()->count(QStringLiteral("SetRecordingDevice 1")), 3); // twice by name, once to start
    backend->stopAudio();

    backend->startMeUp(QStringLiteral("Bluetooth"), 100, QStringLiteral("HDMI"), 100);
    EXPECT_TRUE(log.text().contains(QLatin1String("AUDIO: Mic not found use default device 0")));
    EXPECT_TRUE(log.text().contains(QLatin1String("AUDIO: Spkr not found use default device 0")));
    EXPECT_EQ(backend->audioLib().recordingIndex(), 0);
    EXPECT_EQ(backend->audioLib().playoutIndex(), 0);
    EXPECT_EQ(layer.last()->calls().filter(QStringLiteral("SetRecordingDevice")).last(),
        QStringLiteral("SetRecordingDevice 0"));
}

TEST_F(WebrtcAudioTest, StartPreparesEachDirectionOnceAndStopShutsTheModuleDown)
{
    make().startMeUp(QString(), 100, QString(), 100);
    FakeAudioDevice& device = *layer.last();
    const QStringList calls = device.calls();
    const int initPlayout = calls.indexOf(QStringLiteral("InitPlayout"));
    const int initRecording = calls.indexOf(QStringLiteral("InitRecording"));
    ASSERT_GE(initPlayout, 0);
    ASSERT_GE(initRecording, 0);
    EXPECT_EQ(calls[initPlayout + 1], QStringLiteral("SetStereoPlayout 0"));
    EXPECT_EQ(calls[initPlayout + 2], QStringLiteral("StartPlayout"));
    EXPECT_EQ(calls[initRecording + 1], QStringLiteral("SetStereoRecording 0"));
    EXPECT_EQ(calls[initRecording + 2], QStringLiteral("StartRecording"));
    EXPECT_TRUE(device.Recording());
    EXPECT_TRUE(device.Playing());
    EXPECT_EQ(audio->deviceState(kAudioMicrophone), kAudioDeviceStarted);
    EXPECT_EQ(audio->deviceState(kAudioSpeaker), kAudioDeviceStarted);

    backend->audioLib().enableRecording(false);
    EXPECT_EQ(audio->deviceState(kAudioMicrophone), kAudioDeviceStopped);
    backend->audioLib().enableRecording(true);
    EXPECT_EQ(device.count(QStringLiteral("InitRecording")), 1);
    EXPECT_EQ(device.count(QStringLiteral("StartRecording")), 2);
    EXPECT_EQ(audio->deviceState(kAudioMicrophone), kAudioDeviceStarted);

    backend->stopAudio();
    EXPECT_EQ(audio->deviceState(kAudioMicrophone), kAudioDeviceStopped);
    EXPECT_EQ(audio->deviceState(kAudioSpeaker), kAudioDeviceStopped);
    EXPECT_EQ(device.count(QStringLiteral("Terminate")), 1);
    EXPECT_EQ(backend->audioLib().module(), nullptr);
    EXPECT_FALSE(backend->audioLib().isRecording());
    // The next use makes a new module and a new transport.
    backend->refreshAudioDeviceLists();
    EXPECT_EQ(layer.count(), 2);
}

// The start-up refresh lists the devices long before a room opens: the echo canceller and noise
// suppressor wait for a device to start, in either direction.
TEST_F(WebrtcAudioTest, TheAudioProcessorIsMadeWhenADeviceStartsNotWhenDevicesAreListed)
{
    make();
    listed();
    ASSERT_NE(backend->audioLib().transport(), nullptr);
    EXPECT_FALSE(backend->audioLib().transport()->hasProcessor());
    backend->audioLib().enablePlayout(true);
    EXPECT_TRUE(backend->audioLib().transport()->hasProcessor());

    // A new module after a stop lists without one again, and its capture's start makes it.
    backend->stopAudio();
    backend->refreshAudioDeviceLists();
    ASSERT_NE(backend->audioLib().transport(), nullptr);
    EXPECT_FALSE(backend->audioLib().transport()->hasProcessor());
    backend->audioLib().enableRecording(true);
    EXPECT_TRUE(backend->audioLib().transport()->hasProcessor());
}

TEST_F(WebrtcAudioTest, ADirectionThatDoesNotStartIsReportedFailedAndTriedAgainOnTheNextEnable)
{
    layer.prepare = [](FakeAudioDevice& d) { d.recordingFails = true; };
    make().startMeUp(QString(), 100, QString(), 100);
    FakeAudioDevice& device = *layer.last();
    EXPECT_TRUE(log.text().contains(QLatin1String("AudioLib: recording did not start")));
    EXPECT_FALSE(backend->audioLib().isRecording());
    EXPECT_EQ(audio->deviceState(kAudioMicrophone), kAudioDeviceFailed);
    EXPECT_EQ(audio->deviceState(kAudioSpeaker), kAudioDeviceStarted);
    // Once the device works again the next enable starts it.
    device.recordingFails = false;
    backend->audioLib().enableRecording(true);
    EXPECT_EQ(device.count(QStringLiteral("StartRecording")), 2);
    EXPECT_TRUE(device.Recording());
    EXPECT_EQ(audio->deviceState(kAudioMicrophone), kAudioDeviceStarted);
}

TEST_F(WebrtcAudioTest, ResetRestartsWhatRanOnTheRememberedIndexes)
{
    layer.prepare = [](FakeAudioDevice& d) {
        d.microphones = { "A", "B mic" };
        d.speakers = { "A", "B out" };
    };
    make().startMeUp(QStringLiteral("B mic"), 100, QStringLiteral("B out"), 100);
    backend->audioLib().enablePlayout(false);
    backend->resetDevices();
    EXPECT_TRUE(log.text().contains(QLatin1String("reset audiolib")));
    FakeAudioDevice& fresh = *layer.last();
    EXPECT_EQ(layer.count(), 2);
    EXPECT_EQ(fresh.count(QStringLiteral("StartRecording")), 1);
    EXPECT_EQ(fresh.count(QStringLiteral("StartPlayout")), 0); // it was not running
    EXPECT_EQ(fresh.count(QStringLiteral("SetRecordingDevice 1")), 1);
    // The old module was shut down; the new one got a transport of its own.
    EXPECT_EQ(layer.made.front()->count(QStringLiteral("Terminate")), 1);
    EXPECT_EQ(fresh.count(QStringLiteral("RegisterAudioCallback")), 1);
    EXPECT_NE(fresh.transport(), nullptr);
}

TEST_F(WebrtcAudioTest, WithoutAModuleNothingIsListedAndVolumesReadAsHundred)
{
    AudioDeviceModule::setFactory([] { return std::shared_ptr<AudioDeviceModule>(); });
    make();
    EXPECT_FALSE(backend->initAudioLib());
    EXPECT_EQ(backend->audioLib().recordingDeviceCount(), -1);
    EXPECT_EQ(backend->audioLib().playbackDeviceCount(), -1);
    char name[AudioDeviceModule::kNameSize];
    char guid[AudioDeviceModule::kNameSize];
    EXPECT_EQ(backend->audioLib().recordingDeviceName(0, name, guid), -1);
    QStringList mics { QStringLiteral("stale") };
    QStringList speakers { QStringLiteral("stale") };
    int micIndex = -1;
    int speakerIndex = -1;
    backend->deviceLists(mics, speakers, micIndex, speakerIndex);
    EXPECT_TRUE(mics.isEmpty());
    EXPECT_TRUE(speakers.isEmpty());
    EXPECT_TRUE(backend->startMeUp(QStringLiteral("m"), 100, QStringLiteral("s"), 100));
    EXPECT_EQ(audio->deviceState(kAudioMicrophone), kAudioDeviceFailed);
    EXPECT_EQ(audio->deviceState(kAudioSpeaker), kAudioDeviceFailed);
    EXPECT_EQ(backend->getMicVolume(), 100);
    EXPECT_EQ(backend->getSpeakerVolume(), 100);
    EXPECT_TRUE(log.text().contains(QLatin1String("****  WEBRTC FAILED  *****")));
    EXPECT_TRUE(log.text().contains(QLatin1String("recordingDeviceCount -1")));
}

TEST_F(WebrtcAudioTest, PullRenderDataDoesNothing)
{
    FakeAudioDevice& device = started();
    QLoggingCategory::setFilterRules(QStringLiteral("audio.callback.debug=true"));
    std::vector<int16_t> data(480, 0x1234);
    int64_t elapsed = 5;
    int64_t ntp = 6;
    device.transport()->PullRenderData(16, 48000, 1, 480, data.data(), &elapsed, &ntp);
    EXPECT_EQ(data, std::vector<int16_t>(480, 0x1234));
    EXPECT_TRUE(audio->posts().empty());
    QLoggingCategory::setFilterRules(QString());
    EXPECT_TRUE(log.text().contains(QLatin1String("PullRenderData(16, 48000, 1, 480, audio_data, 5, 6) Do nothing.")));
}

TEST_F(WebrtcAudioTest, AnEndedStreamIsReopenedABoundedNumberOfTimes)
{
    started();
    for (int i = 1; i <= AudioLib::kMaxReopens; ++i) {
        layer.last()->endStream(AudioDeviceModule::kRecording);
        ASSERT_EQ(audio->deliver(), 1);
        EXPECT_EQ(layer.count(), 1 + i);
        EXPECT_EQ(layer.last()->count(QStringLiteral("StartRecording")), 1);
        EXPECT_EQ(layer.last()->count(QStringLiteral("StartPlayout")), 1);
    }
    EXPECT_TRUE(log.text().contains(QLatin1String("reopening (3 of 3)")));
    layer.last()->endStream(AudioDeviceModule::kPlayout);
    ASSERT_EQ(audio->deliver(), 1);
    EXPECT_EQ(layer.count(), 1 + AudioLib::kMaxReopens); // given up, and said so
    EXPECT_TRUE(log.text().contains(QLatin1String("stays closed")));

    // A report from a module that is gone changes nothing; a new start has the full allowance again.
    FakeAudioDevice* old = layer.last().get();
    backend->startMeUp(QString(), 100, QString(), 100);
    old->endStream(AudioDeviceModule::kRecording);
    audio->deliver();
    EXPECT_EQ(layer.count(), 2 + AudioLib::kMaxReopens);
    layer.last()->endStream(AudioDeviceModule::kPlayout);
    audio->deliver();
    EXPECT_EQ(layer.count(), 3 + AudioLib::kMaxReopens);
}

TEST_F(WebrtcAudioTest, CallbacksStreamsAndTheGuiThreadsStreamRemovalRunTogether)
{
    FakeAudioDevice& device = started();
    AudioCallback* transport = backend->audioLib().transport();
    std::atomic<bool> done { false };
    std::atomic<bool> captured { false };
    std::thread capture([&] {
        for (int i = 0; i < 300; ++i) {
            // Held back while the ring is half full, as a real device's pace would keep it.
            while (transport->pendingCaptureSamples() > AudioCallback::kCaptureRingSamples / 2)
                std::this_thread::yield();
            device.capture(tone(480, 48000, 440.0, 9000, size_t(i) * 480), 1, 48000);
        }
        captured = true;
    });
    // The audio thread's pump, processing what the capture thread copies and the playout thread plays.
    std::thread pump([&] {
        while (!captured)
            backend->processCapture();
        backend->processCapture();
    });
    std::thread playout([&] {
        while (!done)
            device.play(480, 2, 48000);
    });
    // The GUI thread removes streams while the audio thread feeds them.
    std::thread gui([&] {
        while (!done)
            for (uint64_t user = 1; user <= 4; ++user)
                backend->delStream(user);
    });
    const QByteArray block = sineBlock(160, 5000);
    for (int i = 0; i < 2000; ++i)
        backend->addUserBuffer(uint64_t(i % 4 + 1), block);
    capture.join();
    pump.join();
    done = true;
    playout.join();
    gui.join();
    EXPECT_EQ(audio->posts().size(), 150u);
}

// ---- The audio thread's choice ----

TEST(WebrtcBackendChoice, TheDefaultSettingRunsTheAudioThreadOnThisBackend)
{
    RoutedLog routed;
    LogCapture log;
    FakeDeviceLayer layer;
    FakeAudioWorld world(FakeAudioWorld::Qt);
    TelvarAudio::setBackendFactories(
        webrtcAudioBackendFactory(), [&world](TelvarAudio* owner) { return world.makeBackend(owner); });
    auto* owner = new TestReceiver();
    auto* audio = new TelvarAudio(owner);
    audio->makePrivate();
    EXPECT_NE(dynamic_cast<WebrtcAudioPrivate*>(audio->backend()), nullptr);
    EXPECT_TRUE(log.text().contains(QLatin1String("Using WebRTC audio library")));
    std::vector<int32_t> codes;
    for (const ReceivedMsg& m : owner->messages())
        codes.push_back(m.code);
    EXPECT_EQ(codes, std::vector<int32_t>({ kAudioReportBackendReady }));
    EXPECT_EQ(owner->messages()[0].args[0], 0);
    EXPECT_EQ(world.made.load(), 0);
    audio->release();
    owner->release();
}

TEST(WebrtcBackendChoice, WithoutAModuleTheQtBackendIsTakenAndReported)
{
    RoutedLog routed;
    LogCapture log;
    FakeDeviceLayer layer(false);
    FakeAudioWorld world(FakeAudioWorld::Qt);
    TelvarAudio::setBackendFactories(
        webrtcAudioBackendFactory(), [&world](TelvarAudio* owner) { return world.makeBackend(owner); });
    auto* owner = new TestReceiver();
    auto* audio = new TelvarAudio(owner);
    audio->makePrivate();
    EXPECT_EQ(world.made.load(), 1);
    const auto all = owner->messages();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].code, kAudioReportQtBackend);
    EXPECT_EQ(all[1].code, kAudioReportBackendReady);
    EXPECT_EQ(all[1].args[0], 1);
    EXPECT_TRUE(log.text().contains(QLatin1String("****  WEBRTC FAILED  *****")));
    audio->release();
    owner->release();
}

// ---- The pump, told by the device ----

namespace {

// A detector that calls a block speech when it is loud: the quiet pieces of the test are silence to it.
class LoudnessDetector : public VoiceDetector {
public:
    int isSpeech(const int16_t* samples, int count) override
    {
        for (int i = 0; i < count; ++i)
            if (std::abs(int(samples[i])) > 1000)
                return 1;
        return 0;
    }
};

// An audio thread on the fake device layer, started; the Qt back end is the fake one. The timers' clock
// is the test's: it stands still unless the test moves it on.
class WebrtcCaptureWake : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (!audio)
            return;
        audio->removeAudioReceiver(sink);
        audio->reqShutdown();
        EXPECT_TRUE(audio->waitForEnd(5000));
        audio->release();
        freeSampleCopies(*owner);
        owner->release();
        sink->release();
        TelvarAudio::setBackendFactories(nullptr, nullptr);
    }
    // The thread started with that WebRTC back end, its back end ready.
    void start(TelvarAudio::BackendFactory webrtc = webrtcAudioBackendFactory())
    {
        TelvarAudio::setBackendFactories(
            std::move(webrtc), [this](TelvarAudio* owner) { return world.makeBackend(owner); });
        owner = new TestReceiver();
        sink = new RecordSink();
        audio = new TelvarAudio(owner);
        audio->start();
        ASSERT_TRUE(owner->waitForMessages(1));
    }
    // The devices started; the device that records.
    FakeAudioDevice& startDevices()
    {
        audio->reqStartAudio(QString(), 200, QString(), 200);
        EXPECT_TRUE(testsupport::runUntil([&] { return layer.last() && layer.last()->Recording(); }));
        return *layer.last();
    }

    RoutedLog routed;
    LogCapture log;
    FakeDeviceLayer layer;
    FakeAudioWorld world { FakeAudioWorld::Qt };
    FakeTimerClock clock;
    TestReceiver* owner = nullptr;
    RecordSink* sink = nullptr;
    TelvarAudio* audio = nullptr;
};

} // namespace

// With no microphone taken the pump sleeps; a recording of the speaker still gets what is played, the
// playout waking the audio thread (the timers' clock stands still, so no tick does it).
TEST_F(WebrtcCaptureWake, PlayedAudioIsPostedWhileThePumpSleeps)
{
    layer.prepare = [](FakeAudioDevice& d) { d.pausable = true; };
    start();
    FakeAudioDevice& device = startDevices();
    ASSERT_TRUE(testsupport::runUntil([&] { return device.Playing() && !audio->isPumping(); }));
    audio->setRecordSpeakerAudio(true);
    for (int i = 0; i < 8; ++i)
        audio->backend()->addBuffer(constantBlock(int16_t(7)));
    size_t out = 0;
    device.play(320, 1, 16000, &out);
    EXPECT_EQ(out, 320u);
    auto playedCount = [this] {
        const auto all = owner->messages();
        return std::count_if(all.begin(), all.end(), [](const ReceivedMsg& m) { return m.code == kAudioReportPlayed; });
    };
    EXPECT_TRUE(testsupport::runUntil([&] { return playedCount() == 2; }));
    EXPECT_EQ(audio->timerPumps(), 0);
}

// A piece of capture is taken as soon as the device has delivered it, not at the pump's next tick: with
// the timers' clock standing still the pump's timer never comes due, and every piece still goes out, one
// pump each (the first 10 ms of a piece wake nothing).
TEST_F(WebrtcCaptureWake, EachPieceIsTakenAsTheDeviceDeliversIt)
{
    start();
    audio->addAudioReceiver(sink, kSubscribeMicrophone);
    FakeAudioDevice& device = startDevices();
    ASSERT_TRUE(testsupport::runUntil([&] { return audio->isPumping(); }));
    constexpr int kPieces = 6;
    for (int piece = 0; piece < kPieces; ++piece) {
        device.capture(tone(160, 16000, 440.0, 9000, size_t(piece) * 320), 1, 16000);
        device.capture(tone(160, 16000, 440.0, 9000, size_t(piece) * 320 + 160), 1, 16000);
        ASSERT_TRUE(testsupport::runUntil([&] { return sink->records().size() >= size_t(piece + 1); }))
            << "piece " << piece;
    }
    EXPECT_EQ(audio->capturePumps(), kPieces);
    EXPECT_EQ(audio->timerPumps(), 0);
    for (const auto& record : sink->records())
        EXPECT_GT(record.second, 0u);
}

// The device delivers at its own pace while the pump goes through each of its states: the microphone just
// taken, speech, silence after speech, a stalled capture whose held samples then come at once (as a sound
// server's source posts two seconds ahead), the speaker's recording on and off. Every piece of speech the
// device delivered reaches the encoder, in order, and the ring never overflows. The timers' clock is the
// test's: the stall timer runs only when the test moves it on.
TEST_F(WebrtcCaptureWake, EverySampleTheDeviceDeliversReachesTheEncoderInEveryStateOfThePump)
{
    layer.prepare = [](FakeAudioDevice& d) { d.pausable = true; };
    start([](TelvarAudio* owner) -> TelvarAudioPrivate* {
        auto* backend
            = new WebrtcAudioPrivate(owner, [] { return std::unique_ptr<VoiceDetector>(new LoudnessDetector); });
        if (backend->initAudioLib())
            return backend;
        delete backend;
        return nullptr;
    });
    FakeAudioDevice& device = startDevices();
    ASSERT_TRUE(testsupport::runUntil([&] { return !audio->isPumping(); }));

    constexpr uint32_t kRate = 48000;
    constexpr size_t kPiece = kRate / 50; // 20 ms at the device's rate
    size_t at = 0; // the device's sample count: the signal runs on across the phases
    // One 20 ms fragment, handed over as two 10 ms calls as the sound server's layer does.
    auto deliver = [&](int amplitude) {
        for (int half = 0; half < 2; ++half, at += kPiece / 2)
            device.capture(tone(kPiece / 2, kRate, 440.0, amplitude, at), 1, kRate);
    };
    auto frames = [this] {
        int n = 0;
        for (const auto& r : sink->records())
            n += r.second > 0 ? 1 : 0;
        return n;
    };
    auto ends = [this] {
        int n = 0;
        for (const auto& r : sink->records())
            n += r.second == 0 ? 1 : 0;
        return n;
    };
    int expected = 0;
    // Speech at the device's pace: each piece is taken before the next comes.
    auto speak = [&](int pieces, const char* phase) {
        for (int i = 0; i < pieces; ++i) {
            deliver(9000);
            ++expected;
            ASSERT_TRUE(testsupport::runUntil([&] { return frames() >= expected; })) << phase << ", piece " << i;
        }
    };

    // The microphone just taken: the pump starts and the device resumes.
    audio->addAudioReceiver(sink, kSubscribeMicrophone);
    ASSERT_TRUE(testsupport::runUntil([&] { return audio->isPumping(); }));
    speak(10, "the microphone just taken");

    // Silence after speech: the detector's hangover (the 10 ms blocks before the last of kSilentBlocks,
    // and what the resampler still carries of the speech) is sent too, then the speech ends once.
    for (int i = 0; i < AudioCallback::kSilentBlocks; ++i)
        deliver(200);
    ASSERT_TRUE(testsupport::runUntil([&] { return ends() == 1; }));
    EXPECT_GE(frames() - expected, (AudioCallback::kSilentBlocks - 1) / 2);
    expected = frames();
    speak(5, "speech after the silence");

    // A stalled capture: the stall timer pumps once the timers' clock has gone past it, then the device
    // hands over what it held at once.
    const int64_t timerPumps = audio->timerPumps();
    ASSERT_TRUE(testsupport::runUntil([&] {
        clock.advance(1);
        return audio->timerPumps() > timerPumps;
    }));
    constexpr int kHeldPieces = 100; // two seconds
    for (int i = 0; i < kHeldPieces; ++i)
        deliver(9000);
    expected += kHeldPieces;
    EXPECT_TRUE(testsupport::runUntil([&] { return frames() >= expected; })) << frames() << " of " << expected;

    // The speaker's recording on: the playout wakes the audio thread too; then off again.
    audio->setRecordSpeakerAudio(true);
    for (int i = 0; i < 10; ++i) {
        audio->backend()->addBuffer(constantBlock(int16_t(7), 2 * kPlayBlockSamples));
        device.play(kPiece, 1, kRate);
        speak(1, "the speaker recorded");
    }
    audio->setRecordSpeakerAudio(false);
    speak(10, "the recording over");

    EXPECT_EQ(frames(), expected);
    uint32_t number = 0;
    for (const auto& record : sink->records()) {
        if (record.second > 0) {
            EXPECT_EQ(record.first, ++number);
        }
    }
    EXPECT_EQ(log.count(QStringLiteral("The capture ring was full")), 0);
}

// A device whose calls are not whole 10 ms blocks: the audio thread takes what whole blocks wait, so the
// piece that the next call ends may already be half taken. Its end still wakes the audio thread, though
// less than a piece is waiting in the ring (the timers' clock stands still: no tick takes it instead).
TEST_F(WebrtcCaptureWake, APieceEndedAfterItsStartWasTakenStillWakesTheAudioThread)
{
    start();
    audio->addAudioReceiver(sink, kSubscribeMicrophone);
    FakeAudioDevice& device = startDevices();
    ASSERT_TRUE(testsupport::runUntil([&] { return audio->isPumping(); }));
    AudioCallback* transport = static_cast<WebrtcAudioPrivate*>(audio->backend())->audioLib().transport();
    ASSERT_NE(transport, nullptr);
    constexpr size_t kCall = 240; // 15 ms at 16000 Hz
    size_t at = 0;
    auto call = [&] {
        device.capture(tone(kCall, 16000, 440.0, 9000, at), 1, 16000);
        at += kCall;
    };
    // 30 ms: the first piece goes out, and half of the second waits with the audio thread.
    call();
    call();
    ASSERT_TRUE(
        testsupport::runUntil([&] { return sink->records().size() == 1 && transport->pendingCaptureSamples() == 0; }));
    // 45 ms: only 15 ms in the ring, and the second piece is whole.
    call();
    EXPECT_TRUE(testsupport::runUntil([&] { return sink->records().size() == 2; })) << sink->records().size();
    EXPECT_EQ(audio->timerPumps(), 0);
}
