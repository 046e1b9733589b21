// The Qt audio back end against the test process's own PulseAudio server (a null sink whose monitor is
// the default source).
#include "audioTestSupport.h"
#include "media/devices/vQtAudio.h"
#include "media/devices/vQtAudioPrivate.h"
#include "support/logCapture.h"
#include "support/pulseServer.h"
#include "support/runUntil.h"

#include <QAudioDeviceInfo>
#include <QAudioInput>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>

using testsupport::runUntil;

using testsupport::LogCapture;

namespace {

// An audio thread that is never started: what the back end posts to it is kept for the test.
class CapturingAudio : public TelvarAudio {
public:
    explicit CapturingAudio(VMsgReceiver* owner)
        : TelvarAudio(owner)
    {
    }
    // The message is freed here and not passed to the base class, so a caller must not touch it
    // after posting. Each code is recorded, while a sample block is recorded only for a capture
    // message that carries an item.
    void postMsg(VThreadMsg* msg) override
    {
        {
            // The inner braces end the lock before the message is deleted, so no destructor runs
            // while the mutex is held.
            std::lock_guard<std::mutex> lock(m_lock);
            if (msg->code() == kAudioMsgCaptured && msg->count() > 0)
                m_captured.push_back(msg->at(0).toByteArray());
            m_codes.push_back(msg->code());
        }
        delete msg;
    }
    // Hands out a copy made under the lock. A test can walk it while the event loop goes on adding
    // blocks, but must call again to see new ones.
    std::vector<QByteArray> captured() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_captured;
    }
    int count(int32_t code) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return int(std::count(m_codes.begin(), m_codes.end(), code));
    }

private:
    mutable std::mutex m_lock;
    std::vector<QByteArray> m_captured;
    std::vector<int32_t> m_codes;
};

// Signed 16-bit little-endian PCM, the layout the tests read through int16_t pointers. One 10 ms
// block at 44100 Hz mono is 441 samples or 882 bytes.
QAudioFormat pcmFormat(int rate, int channels = 1)
{
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(channels);
    f.setSampleSize(16);
    f.setSampleType(QAudioFormat::SignedInt);
    f.setByteOrder(QAudioFormat::LittleEndian);
    f.setCodec(QStringLiteral("audio/pcm"));
    return f;
}

// Makes mono 16-bit samples. The start argument is the index of the first sample within the whole
// tone, so blocks made with start 0, 160 and 320 join without a jump in phase. The amplitude must
// stay within 32767 to fit the cast.
QByteArray toneBytes(int samples, int rate, double hz, int amplitude, int start = 0)
{
    QByteArray out(samples * 2, '\0');
    auto* s = reinterpret_cast<int16_t*>(out.data());
    for (int i = 0; i < samples; ++i)
        s[i] = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hz * (start + i) / rate)));
    return out;
}

// A clean sine of amplitude A gives A divided by the square root of two, about 5657 for 8000. An
// empty range gives 0 and avoids the division.
double rms(const int16_t* s, int n)
{
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += double(s[i]) * s[i];
    return n > 0 ? std::sqrt(sum / n) : 0.0;
}

// The strength of one frequency in the samples (Goertzel), scaled to a sine's amplitude.
double toneAmplitude(const int16_t* s, int n, int rate, double hz)
{
    // The phase step per sample. For 1000 Hz at 16000 Hz it is an eighth of pi, sixteen samples to
    // a cycle. Ranges that hold whole cycles keep the tone from leaking into the other frequencies
    // measured: 8000 samples hold 500 cycles of 1000 Hz and 750 of 1500 Hz.
    const double w = 2.0 * M_PI * hz / rate;
    const double c = 2.0 * std::cos(w);
    double p1 = 0, p2 = 0;
    for (int i = 0; i < n; ++i) {
        const double p0 = s[i] + c * p1 - p2;
        p2 = p1;
        p1 = p0;
    }
    // This is the squared magnitude of the one frequency. Rounding can push it just below zero
    // when the frequency is absent, hence the clamp before the square root.
    const double power = p1 * p1 + p2 * p2 - c * p1 * p2;
    // A sine of amplitude A over n samples has the magnitude A * n / 2, so 2 / n brings it back to
    // A. The count n must not be zero.
    return 2.0 * std::sqrt(std::max(0.0, power)) / n;
}

class QtAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PulseServer& server = PulseServer::instance();
        // A failed assertion leaves SetUp at once with owner and audio still null, which is why
        // TearDown checks both before releasing them.
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        owner = new TestReceiver();
        audio = new CapturingAudio(owner);
    }
    void TearDown() override
    {
        // Teardown runs against the order of creation: the back end holds the audio pointer, and
        // audio was made with owner. Deferred deletions are then run by hand, since no event loop
        // turns between two tests.
        backend.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // what the back end left to Qt
        if (audio)
            audio->release();
        if (owner)
            owner->release();
    }
    // The reference holds until the next make() or backend.reset(). When a back end already
    // exists, the new one is built before the old one is destroyed, so a test that wants no
    // overlap resets first.
    VQtAudioPrivate& make()
    {
        backend = std::make_unique<VQtAudioPrivate>(audio);
        return *backend;
    }
    PulseServer& server() { return PulseServer::instance(); }
    // Keeps the user's stream topped up with the tone while the event loop runs, until done() holds;
    // answers done().
    bool playToneUntil(uint64_t user, double hz, int amplitude, int* at, const std::function<bool()>& done,
        int limitMs = testsupport::kWaitLimitMs)
    {
        return runUntil(
            [&] {
                // Each poll tops the stream up to 12 blocks. The loop ends because addUserBuffer
                // queues onto the very stream makeStream returned. The counter behind at is the
                // position in the tone, so passing the same variable to successive calls keeps the
                // sine unbroken across them.
                UserStream* s = backend->makeStream(user);
                while (s->blockCount() < 12) {
                    backend->addUserBuffer(user, toneBytes(kPlayBlockSamples, kAudioSampleRate, hz, amplitude, *at));
                    *at += kPlayBlockSamples;
                }
                return done();
            },
            limitMs);
    }
    // The same until the output has taken ms of the tone from the stream.
    bool playTone(uint64_t user, int ms, double hz, int amplitude, int* at)
    {
        // What the output has taken is what was added less the growth of the queue. With 4 blocks
        // queued at the start, 20 added and 12 left, 20 - (12 - 4) = 12 blocks were taken.
        // Counting the added blocks alone would also count those still waiting.
        const int queuedAtStart = backend->makeStream(user)->blockCount() * kPlayBlockSamples;
        const int start = *at;
        return playToneUntil(user, hz, amplitude, at, [&] {
            const int queued = backend->makeStream(user)->blockCount() * kPlayBlockSamples;
            return (*at - start) - (queued - queuedAtStart) >= ms * kAudioSampleRate / 1000;
        });
    }

    // A parec recording the source at 16000 Hz mono with a low latency. A null sink that nobody records
    // at a low latency wakes up only every second or two, unlike a sound card: a recorder on its monitor
    // makes it take what is played as a card would.
    std::unique_ptr<QProcess> startRecorder(const QString& source)
    {
        // The caller owns the process. Null means that parec did not start or brought no bytes in
        // time, and recordWhilePlaying turns a null recorder into an empty recording.
        auto parec = std::make_unique<QProcess>();
        parec->start(QStringLiteral("parec"),
            { QStringLiteral("-d"), source, QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"), QStringLiteral("--raw") });
        if (!parec->waitForStarted(5000))
            return nullptr;
        // A null sink wakes up on its old, long schedule once after a new latency is asked for: the first
        // bytes tell that it now runs on the recorder's.
        if (!runUntil([&] { return parec->bytesAvailable() > 0; }))
            return nullptr;
        return parec;
    }
    // What the recorder brings while the tone goes on, until bytes have come or the time is up.
    QByteArray recordWhilePlaying(QProcess* parec, int bytes, uint64_t user, double hz, int amplitude, int* at)
    {
        // The result may be a little longer than asked for, or shorter when the 8 seconds run out,
        // so callers check its size before they index into it. The recorder is killed at the end
        // and serves for one recording.
        QByteArray recorded;
        if (!parec)
            return recorded;
        parec->readAllStandardOutput(); // from here on
        playToneUntil(
            user, hz, amplitude, at,
            [&] {
                recorded += parec->readAllStandardOutput();
                return recorded.size() >= bytes;
            },
            8000);
        parec->kill();
        parec->waitForFinished(1000);
        return recorded;
    }
    QByteArray recordWhilePlaying(const QString& source, int bytes, uint64_t user, double hz, int amplitude, int* at)
    {
        // The temporary that owns the process lives until the end of this full expression, so the
        // raw pointer stays valid throughout the call.
        return recordWhilePlaying(startRecorder(source).get(), bytes, user, hz, amplitude, at);
    }

    audiotest::RoutedLog routed;
    TestReceiver* owner = nullptr;
    CapturingAudio* audio = nullptr;
    std::unique_ptr<VQtAudioPrivate> backend;
};

} // namespace

TEST_F(QtAudioTest, TheServersNullSinkIsTheDefaultOutputAndItsMonitorTheDefaultInput)
{
    // Many tests below rest on this pairing: what is played at the default output comes back at
    // the default input, without any hardware.
    EXPECT_EQ(QAudioDeviceInfo::defaultOutputDevice().deviceName(), server().sinkName());
    EXPECT_EQ(QAudioDeviceInfo::defaultInputDevice().deviceName(), server().monitorName());
}

// ---- AudioDevice ----

TEST_F(QtAudioTest, BlocksAreTenMillisecondsOfTheDeviceFormat)
{
    VQtAudioPrivate& b = make();
    struct Case {
        int rate;
        int channels;
        int length;
        int samples;
    };
    // Length counts bytes over both channels, samples count one channel. At 44100 Hz mono 441
    // samples make 882 bytes; at 48000 Hz stereo 480 samples times 2 channels times 2 bytes make
    // 1920.
    for (const Case& c : { Case { 44100, 1, 882, 441 }, Case { 16000, 1, 320, 160 }, Case { 48000, 2, 1920, 480 } }) {
        AudioDevice device(&b.devices(), pcmFormat(c.rate, c.channels));
        EXPECT_EQ(device.blockLength(), c.length) << c.rate;
        EXPECT_EQ(device.blockSamples(), c.samples) << c.rate;
    }
}

TEST_F(QtAudioTest, TwoCapturedBlocksMakeOneMessageAndAnOddOneWaits)
{
    VQtAudioPrivate& b = make();
    AudioDevice device(&b.devices(), pcmFormat(16000));
    device.start();
    const QByteArray first = toneBytes(160, 16000, 500, 9000);
    const QByteArray second = toneBytes(160, 16000, 500, 9000, 160);
    const QByteArray third = toneBytes(160, 16000, 500, 9000, 320);
    // One block of 320 bytes is half a message, so it stays in pendingCapture and nothing is
    // posted yet.
    EXPECT_EQ(device.writeData(first.constData(), first.size()), 320);
    EXPECT_TRUE(audio->captured().empty());
    EXPECT_EQ(device.pendingCapture().size(), 320);
    // Without an echo canceller the samples pass unchanged, no resampling at 16000 Hz.
    EXPECT_EQ(device.writeData(second.constData(), 100), 100);
    EXPECT_EQ(device.writeData(second.constData() + 100, 220), 220);
    ASSERT_EQ(audio->captured().size(), 1u);
    EXPECT_EQ(audio->captured()[0], first + second);
    device.writeData(third.constData(), third.size());
    EXPECT_EQ(audio->captured().size(), 1u);
    EXPECT_EQ(device.pendingCapture(), third);
}

TEST_F(QtAudioTest, CaptureAt44100IsResampledToTheEngineRate)
{
    VQtAudioPrivate& b = make();
    AudioDevice device(&b.devices(), pcmFormat(44100));
    device.start();
    // Half a second is 22050 samples or 44100 bytes, fifty blocks of 882 bytes and so 25 messages
    // of two blocks. Pieces of 1000 bytes straddle the block borders, and the last one has just
    // 100 bytes left.
    const QByteArray in = toneBytes(44100 / 2, 44100, 1000, 10000);
    for (int at = 0; at < in.size(); at += 1000)
        device.writeData(in.constData() + at, std::min(1000, int(in.size()) - at));
    const std::vector<QByteArray> got = audio->captured();
    ASSERT_EQ(got.size(), 25u); // 500 ms in 20 ms messages
    QByteArray all;
    for (const QByteArray& m : got) {
        EXPECT_EQ(m.size(), 640);
        all += m;
    }
    // The first 1600 samples, 100 ms, are left out. The remaining 6400 hold 400 whole cycles of
    // the tone.
    const auto* s = reinterpret_cast<const int16_t*>(all.constData()) + 1600; // past the filter's start
    const int n = all.size() / 2 - 1600;
    EXPECT_NEAR(toneAmplitude(s, n, 16000, 1000), 10000, 800);
    // 3000 Hz is the third harmonic of the tone, where a clipped or badly joined signal would show
    // up.
    EXPECT_LT(toneAmplitude(s, n, 16000, 3000), 300);
}

TEST_F(QtAudioTest, CaptureTooLargeOrWhileStoppedIsDroppedButReportedTaken)
{
    VQtAudioPrivate& b = make();
    AudioDevice device(&b.devices(), pcmFormat(16000));
    const QByteArray big(40000, '\x11');
    // The whole size is reported although nothing is kept. A smaller count would tell the writer
    // that part of the data was not taken.
    EXPECT_EQ(device.writeData(big.constData(), 640), 640); // not running
    device.start();
    EXPECT_EQ(device.writeData(big.constData(), big.size()), 40000);
    // Both refusals must leave no trace: no half-filled block, no pending block and no message
    // that could mix with later sound.
    EXPECT_EQ(device.fill(), 0);
    EXPECT_TRUE(audio->captured().empty());
    EXPECT_TRUE(device.pendingCapture().isEmpty());
}

TEST_F(QtAudioTest, PlaybackPullsTenMillisecondFramesFromTheMixer)
{
    VQtAudioPrivate& b = make();
    AudioDevice device(&b.devices(), pcmFormat(16000));
    device.start();
    // Every block has its own constant value, 100 to 119, so a sample tells which block it came
    // from and whether the order was kept.
    for (int i = 0; i < 20; ++i)
        b.addBuffer(audiotest::constantBlock(int16_t(100 + i)));
    char out[4000];
    // The buffer has room for 4000 bytes, yet the read ends at the frames kept ready: 6 frames of
    // 320 bytes make 1920. Sample 160 is the first of the second block.
    const qint64 n = device.readData(out, sizeof(out));
    // Six frames are kept ready at 16000 Hz (1920 bytes), the first in order.
    EXPECT_EQ(n, 1920);
    const auto* s = reinterpret_cast<const int16_t*>(out);
    EXPECT_EQ(s[0], 100);
    EXPECT_EQ(s[160], 101);
    EXPECT_EQ(device.fill(), 0);
    EXPECT_EQ(device.farEndFrames(), 0); // all given to the echo side, the buffer ran empty
    // Stereo: each sample twice.
    AudioDevice stereo(&b.devices(), pcmFormat(16000, 2));
    stereo.start();
    char two[640];
    // Both devices draw on the same mixer. The first one took the blocks 100 to 105, so this one
    // gets 106. Its 640 bytes are 160 left and right pairs, and index 318 is the left sample of
    // the last pair.
    ASSERT_EQ(stereo.readData(two, sizeof(two)), 640);
    const auto* t = reinterpret_cast<const int16_t*>(two);
    EXPECT_EQ(t[0], 106);
    EXPECT_EQ(t[1], 106);
    EXPECT_EQ(t[318], 106);
}

TEST_F(QtAudioTest, ReadingNothingOrWhileStoppedGivesNoBytesAndEmptiesTheFarEnd)
{
    VQtAudioPrivate& b = make();
    AudioDevice device(&b.devices(), pcmFormat(44100));
    device.start();
    for (int i = 0; i < 30; ++i)
        b.addBuffer(audiotest::constantBlock(500));
    char out[2000];
    EXPECT_EQ(device.readData(out, 0), 0);
    EXPECT_EQ(device.fill(), 0); // untouched
    // 100 bytes are less than the 882 of a block at 44100 Hz, so frames already pulled for the
    // echo side are still queued afterwards. That gives the stopped read below something to empty.
    EXPECT_EQ(device.readData(out, 100), 100);
    EXPECT_GT(device.farEndFrames(), 0);
    device.setRunning(false);
    EXPECT_EQ(device.readData(out, sizeof(out)), 0);
    EXPECT_EQ(device.farEndFrames(), 0);
}

TEST_F(QtAudioTest, AFarEndQueueOfMoreThanFiftyFramesIsEmptied)
{
    VQtAudioPrivate& b = make();
    AudioDevice device(&b.devices(), pcmFormat(44100));
    device.start();
    // 200 blocks outlast the loop below: 80 reads of 881 bytes take about 80 blocks, so the far
    // end queue does not fall to zero because the mixer ran dry.
    for (int i = 0; i < 200; ++i)
        b.addBuffer(audiotest::constantBlock(500));
    // Reads one byte short of a block: frames are queued for the far end and none is handed over.
    char out[1000];
    int highest = 0;
    bool emptied = false;
    for (int i = 0; i < 80 && !emptied; ++i) {
        const int before = device.farEndFrames();
        device.readData(out, 881);
        highest = std::max(highest, device.farEndFrames());
        // Counts as emptied only if a single read begins with 50 queued frames and ends with none.
        // Together with the highest value this pins the limit: 50 frames are still kept and the
        // next one clears the queue.
        emptied = before == 50 && device.farEndFrames() == 0;
    }
    EXPECT_EQ(highest, 50);
    EXPECT_TRUE(emptied);
}

// ---- VQtAudio ----

TEST_F(QtAudioTest, VolumesMapOntoQtsScaleAndReadBack)
{
    VQtAudio& d = make().devices();
    EXPECT_EQ(d.micVolume(), 0); // closed
    EXPECT_EQ(d.speakerVolume(), 0);
    d.enableMic(true, false);
    ASSERT_NE(d.audioInput(), nullptr);
    ASSERT_NE(d.audioOutput(), nullptr);
    // Values outside 0 to 255 are not clamped to the nearest end. Both 300 and -1 select the level
    // 180, about 0.706 on Qt's scale of 0 to 1.
    for (int v : { 300, -1 }) {
        d.setMicVolume(v);
        EXPECT_NEAR(d.audioInput()->volume(), 180 / 255.0, 1e-9) << v;
        d.setSpeakerVolume(v);
        EXPECT_NEAR(d.audioOutput()->volume(), 180 / 255.0, 1e-9) << v;
    }
    // Each whole step must survive the way through Qt's fractional scale. A conversion that cut
    // off the fraction instead of rounding could read 200 back as 199.
    for (int v : { 0, 1, 200, 254, 255 }) {
        d.setMicVolume(v);
        EXPECT_EQ(d.micVolume(), v);
        d.setSpeakerVolume(v);
        EXPECT_EQ(d.speakerVolume(), v);
    }
    backend->setMicVolume(77);
    EXPECT_EQ(backend->getMicVolume(), 77);
    // A volume belongs to an open device. Once audio stops, both getters answer 0 again, as they
    // did before the first opening.
    backend->stopAudio();
    EXPECT_EQ(d.micVolume(), 0);
    EXPECT_EQ(backend->getSpeakerVolume(), 0);
}

TEST_F(QtAudioTest, OpeningTheMicrophoneOpensTheSpeakerFirst)
{
    VQtAudio& d = make().devices();
    std::vector<std::string> order;
    // The handlers are connected before enableMic so that the first state change, which may come
    // during the call itself, is not missed.
    QObject::connect(&d, &VQtAudio::speakerStateChanged, [&](QAudio::State) { order.push_back("speaker"); });
    QObject::connect(&d, &VQtAudio::micStateChanged, [&](QAudio::State) { order.push_back("mic"); });
    d.enableMic(true, false);
    ASSERT_NE(d.speakerDevice(), nullptr);
    ASSERT_NE(d.micDevice(), nullptr);
    EXPECT_FALSE(d.hasEchoCanceller()); // made by the speaker's enable only
    EXPECT_TRUE(d.micDevice()->running());
    ASSERT_TRUE(runUntil([&] { return d.isMicActive() && d.isSpeakerActive(); }));
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "speaker");
    // The speaker is already open at this point, yet the explicit enable still adds the echo
    // canceller that opening it for the microphone left out.
    d.enableSpeaker(true, false);
    EXPECT_TRUE(d.hasEchoCanceller());
}

TEST_F(QtAudioTest, ASpeakerDisabledWhileTheMicrophoneIsOpenStaysOpenAndSilent)
{
    VQtAudio& d = make().devices();
    d.enableSpeaker(true, false);
    d.enableMic(true, false);
    ASSERT_TRUE(runUntil([&] { return d.isMicActive(); }));
    // The speaker keeps its output and its device object while the microphone is open; only the
    // device's running flag goes off.
    d.enableSpeaker(false, true);
    ASSERT_NE(d.audioOutput(), nullptr);
    ASSERT_NE(d.speakerDevice(), nullptr);
    EXPECT_FALSE(d.speakerDevice()->running());
    // Ten blocks are put into the mixer so that a result of 0 bytes comes from the stopped device
    // and not from a lack of sound.
    backend->addBuffer(audiotest::constantBlock(1000).repeated(10));
    char out[1000];
    EXPECT_EQ(d.speakerDevice()->readData(out, sizeof(out)), 0);
    // With the microphone closed too, everything goes.
    d.enableMic(false, true);
    // The microphone has to be closed before this call. The same call above, made while it was
    // open, left the output in place.
    d.enableSpeaker(false, true);
    EXPECT_EQ(d.audioOutput(), nullptr);
    EXPECT_EQ(d.audioInput(), nullptr);
}

TEST_F(QtAudioTest, TheEchoCancellerTakesOnlyTenMillisecondFrames)
{
    VQtAudio& d = make().devices();
    d.initEchoCanceller();
    ASSERT_TRUE(d.hasEchoCanceller());
    LogCapture log;
    // The arrays have room for 161 samples, the larger wrong count, so that neither call can reach
    // past them.
    int16_t samples[161] = {};
    BYTE out[322] = {};
    for (int count : { 159, 161 }) {
        log.clear();
        EXPECT_FALSE(d.aec_addNearEnd(samples, count, out)) << count;
        d.aec_addFarEnd(samples, count);
        // Two warnings for each count: one from the near end call, which also answers false, and
        // one from the far end call, which has no result to check.
        EXPECT_EQ(log.count(QStringLiteral("Wrong size echo buffer")), 2) << count;
    }
    log.clear();
    EXPECT_TRUE(d.aec_addNearEnd(samples, 160, out));
    d.aec_addFarEnd(samples, 160);
    EXPECT_EQ(log.count(QStringLiteral("Wrong size echo buffer")), 0);
}

TEST_F(QtAudioTest, TheFormatTextNamesEveryField)
{
    // The text is compared letter for letter, keys and order included. The frame size follows from
    // the other fields: 1 channel times 2 bytes here, 2 channels times 4 bytes in the float case
    // below.
    EXPECT_EQ(audioFormatText(pcmFormat(44100)),
        QStringLiteral("byteOrder=LittleEndian, bytesPerFame=2, channelCount=1, codec=audio/pcm, isValid=true, "
                       "sampleRate=44100, sampleSize=16, sampleType=SignedInt"));
    QAudioFormat f = pcmFormat(8000, 2);
    f.setSampleType(QAudioFormat::Float);
    f.setSampleSize(32);
    f.setByteOrder(QAudioFormat::BigEndian);
    EXPECT_EQ(audioFormatText(f),
        QStringLiteral("byteOrder=BigEndian, bytesPerFame=8, channelCount=2, codec=audio/pcm, isValid=true, "
                       "sampleRate=8000, sampleSize=32, sampleType=Float"));
    EXPECT_TRUE(audioFormatText(QAudioFormat()).contains(QStringLiteral("isValid=false")));
    EXPECT_TRUE(audioFormatText(QAudioFormat()).endsWith(QStringLiteral("sampleType=Unknown")));
}

// ---- Streams and the mixer ----

TEST_F(QtAudioTest, ANearestFormatTheDevicePathsCannotCarryLeavesThatDirectionClosed)
{
    // Each offer differs from a usable format in one respect: sample width, sample type, byte
    // order or channel count. The last offer is a default QAudioFormat, which is not valid at all.
    QAudioFormat eightBit = pcmFormat(44100);
    eightBit.setSampleSize(8);
    eightBit.setSampleType(QAudioFormat::UnSignedInt);
    QAudioFormat floats = pcmFormat(48000);
    floats.setSampleSize(32);
    floats.setSampleType(QAudioFormat::Float);
    QAudioFormat bigEndian = pcmFormat(44100);
    bigEndian.setByteOrder(QAudioFormat::BigEndian);
    const struct {
        const char* what;
        QAudioFormat offered;
    } cases[] = { { "8-bit", eightBit }, { "float", floats }, { "big-endian", bigEndian },
        { "six channels", pcmFormat(44100, 6) }, { "invalid", QAudioFormat() } };
    for (const bool mic : { true, false }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(mic ? "microphone, " : "speaker, ") + c.what);
            LogCapture log;
            VQtAudio& d = make().devices();
            // The sink and its monitor have different names, so the name alone decides which
            // direction gets the bad offer.
            const QString broken = mic ? d.microphone().deviceName() : d.speaker().deviceName();
            // The offer function takes the place of the platform's nearest format. The healthy
            // direction gets back what it asked for and opens normally. It refers to the loop's
            // own variables, so the back end must be gone before the round ends; the checks in
            // between do not leave the loop early.
            d.setFormatOfferForTest([&](const QAudioDeviceInfo& device, const QAudioFormat& wanted) {
                return device.deviceName() == broken ? c.offered : wanted;
            });
            d.enableMic(true, false); // the speaker first, then the microphone
            const QLatin1String direction(mic ? "input" : "output");
            EXPECT_EQ(log.count(QStringLiteral("Default %1 format (").arg(direction) + audioFormatText(pcmFormat(44100))
                          + QStringLiteral(") is not supported")),
                1);
            EXPECT_EQ(log.count(QStringLiteral("Using %1 format (").arg(direction) + audioFormatText(c.offered)
                          + QStringLiteral(")")),
                1);
            EXPECT_EQ(
                log.count(mic ? QStringLiteral("No Audio Mic Found") : QStringLiteral("No Audio Speaker Found")), 1);
            EXPECT_EQ(log.count(mic ? QStringLiteral("Failed to start audio capture")
                                    : QStringLiteral("Failed to start audio playback")),
                1);
            // That direction stays closed, the other opens.
            EXPECT_EQ(mic ? d.micDevice() : d.speakerDevice(), nullptr);
            // The input and output pointers have no common type, so the comparison is made inside
            // each branch and its bool is tested.
            EXPECT_TRUE(mic ? d.audioInput() == nullptr : d.audioOutput() == nullptr);
            EXPECT_NE(mic ? d.speakerDevice() : d.micDevice(), nullptr);
            EXPECT_TRUE(mic ? d.audioOutput() != nullptr : d.audioInput() != nullptr);
            // The owner is told which direction failed and which runs: nothing shows a failed one as on.
            EXPECT_EQ(audio->deviceState(mic ? kAudioMicrophone : kAudioSpeaker), kAudioDeviceFailed);
            EXPECT_EQ(audio->deviceState(mic ? kAudioSpeaker : kAudioMicrophone), kAudioDeviceStarted);
            backend.reset();
            // The audio object outlives the ten back ends of this test. Both states are set back
            // once the back end is gone, so that the next round cannot pass on a state left over
            // from this one.
            audio->onDeviceState(kAudioMicrophone, kAudioDeviceStopped);
            audio->onDeviceState(kAudioSpeaker, kAudioDeviceStopped);
        }
    }
}

TEST_F(QtAudioTest, AStereoNearestFormatIsUsedWithItsOwnBlockLength)
{
    LogCapture log;
    VQtAudio& d = make().devices();
    // Both directions are offered 48000 Hz stereo whatever they ask for. Unlike the six channels
    // above, two are accepted, and the block length has to follow the offered format and not the
    // wanted one.
    d.setFormatOfferForTest([](const QAudioDeviceInfo&, const QAudioFormat&) { return pcmFormat(48000, 2); });
    d.enableMic(true, false);
    EXPECT_EQ(log.count(QStringLiteral("Using input format (") + audioFormatText(pcmFormat(48000, 2))), 1);
    EXPECT_EQ(log.count(QStringLiteral("Using output format (") + audioFormatText(pcmFormat(48000, 2))), 1);
    // One word covers both failure messages, the one for the microphone and the one for the
    // speaker.
    EXPECT_EQ(log.count(QStringLiteral("Found")), 0);
    ASSERT_NE(d.micDevice(), nullptr);
    ASSERT_NE(d.speakerDevice(), nullptr);
    EXPECT_EQ(d.micDevice()->blockLength(), 1920); // 10 ms of 48000 Hz, two channels of 16 bits
    EXPECT_EQ(d.speakerDevice()->blockLength(), 1920);
    EXPECT_NE(d.audioInput(), nullptr);
    EXPECT_NE(d.audioOutput(), nullptr);
}

TEST_F(QtAudioTest, StreamsMixWithSaturation)
{
    VQtAudioPrivate& b = make();
    struct Case {
        int16_t a;
        int16_t b;
        int16_t sum;
    };
    uint64_t user = 10;
    // 30000 + 10000 is 40000, which must stop at 32767; plain 16-bit wrapping would give -25536, a
    // loud click of the opposite sign. The negative pair mirrors this, and the third pair shows
    // that sums within range are left alone.
    for (const Case& c : { Case { 30000, 10000, 32767 }, Case { -30000, -10000, -32768 }, Case { 1200, -200, 1000 } }) {
        b.deleteAllStreams();
        for (int i = 0; i < 8; ++i) {
            b.addUserBuffer(user, audiotest::constantBlock(c.a));
            b.addUserBuffer(user + 1, audiotest::constantBlock(c.b));
        }
        b.resetStream(user);
        b.resetStream(user + 1);
        QByteArray out;
        b.nextPlayBuffer(out);
        ASSERT_EQ(out.size(), kPlayBlockBytes);
        const auto* s = reinterpret_cast<const int16_t*>(out.constData());
        EXPECT_EQ(s[0], c.sum) << c.a << " + " << c.b;
        // The first and the last sample are checked, so the mix is known to reach the end of the
        // block.
        EXPECT_EQ(s[159], c.sum);
        user += 2;
    }
}

TEST_F(QtAudioTest, TheOverflowCheckEmptiesAStreamAboveThreeHundredBuffers)
{
    VQtAudioPrivate& b = make();
    LogCapture log;
    // 300 buffers are the most the check accepts. One more is still queued without complaint, and
    // the stream is emptied only when the check is called. The log names the count found before
    // the emptying, 301.
    for (int i = 0; i < 300; ++i)
        b.addUserBuffer(7, audiotest::constantBlock(1));
    b.checkForBufferOverflow(7);
    EXPECT_EQ(b.makeStream(7)->blockCount(), 300);
    b.addUserBuffer(7, audiotest::constantBlock(1));
    b.checkForBufferOverflow(7);
    EXPECT_EQ(b.makeStream(7)->blockCount(), 0);
    EXPECT_EQ(log.count(QStringLiteral(" user 7 has too many audio buffers[301]")), 1);
    EXPECT_EQ(b.streamCount(), 1); // the stream itself stays
}

// ---- Device lists ----

namespace {

// Three sources for the parser: one complete, one without a product line, and one with a capital N
// and an equals sign inside its product name. The second must give no entry, and its name must not
// be paired with the third source's product.
const char kListing[] = "3 source(s) available.\n"
                        "  * index: 0\n"
                        "\tname: <palvek_test_sink.monitor>\n"
                        "\tdriver: <module-null-sink.c>\n"
                        "\tproperties:\n"
                        "\t\tdevice.description = \"Monitor of Null Output\"\n"
                        "\t\tdevice.product.name = \"Test Speaker\"\n"
                        "    index: 1\n"
                        "\tname: <palvek_nameless.monitor>\n"
                        "\tproperties:\n"
                        "\t\tdevice.class = \"monitor\"\n"
                        "    index: 2\n"
                        "\tName: <palvek_second.monitor>\n"
                        "\tproperties:\n"
                        "\t\tdevice.product.name = \"Second=Product\"\n";

// A "pacmd" of the test's own, first on PATH for the life of the object.
struct FakePacmd {
    // The old PATH is saved by the initializer, before the body puts the script's folder in front.
    // The change holds for the whole process, so child processes started while the object lives
    // find this pacmd first.
    explicit FakePacmd(const QByteArray& body)
        : oldPath(qgetenv("PATH"))
    {
        QFile script(dir.path() + QStringLiteral("/pacmd"));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n" + body + "\n");
        // The script must be closed before it is run: Linux refuses to execute a file that is
        // still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dir.path().toLocal8Bit() + ":" + oldPath);
    }
    // The object is built straight into the caller's variable, so PATH is restored once, when that
    // variable dies. The text file is flushed and closed on return, before the caller can start a
    // query. Its folder belongs to the caller and must outlive the object.
    static FakePacmd listing(const QByteArray& text, const QString& folder)
    {
        QFile file(folder + QStringLiteral("/listing.txt"));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return FakePacmd("cat '" + file.fileName().toLocal8Bit() + "'");
    }
    ~FakePacmd() { qputenv("PATH", oldPath); }

    QTemporaryDir dir;
    QByteArray oldPath;
};

// The platform's own list, unfiltered and in its own order. The default indexes of the back end
// are checked against positions in this list.
QStringList names(QAudio::Mode mode)
{
    QStringList out;
    for (const QAudioDeviceInfo& d : QAudioDeviceInfo::availableDevices(mode))
        out << d.deviceName();
    return out;
}

} // namespace

TEST(QtAudioDeviceNames, TheKeepRuleDropsHardwareMonitorAndExtraDefaultNames)
{
    struct Case {
        const char* name;
        bool isDefault;
        bool microphone;
        bool kept;
    };
    // The direction matters: a speaker list drops names with "input" in them, a microphone list
    // drops monitors of an output. Letter case does not count. "default" is dropped as a whole
    // name unless it is the default device, so "defaults" stays.
    const Case cases[] = {
        { "alsa_input.usb-mic", false, true, true },
        { "hw:CARD=PCH,DEV=0", false, true, false },
        { "front:card=Intel", false, false, false },
        { "alsa_output.pci.monitor", false, true, false },
        { "Speaker OUTPUT monitor", false, true, false },
        { "alsa_output.pci", false, false, true },
        { "alsa_input.usb-mic", false, false, false },
        { "line INPUT", false, false, false },
        { "default", false, true, false },
        { "DeFault", false, false, false },
        { "default", true, true, true },
        { "defaults", false, true, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(keepAudioDevice(QString::fromLatin1(c.name), c.isDefault, c.microphone), c.kept) << c.name;
}

TEST(QtAudioDeviceNames, PacmdOutputGivesOneEntryPerSourceWithAProductLine)
{
    QStringList entries;
    // The length is given explicitly because a constructor from a plain C string would stop at the
    // leading NUL. The parser itself must stop there: the source after the NUL gives no entry.
    parseLinuxAudioDeviceNames(
        QByteArray(kListing) + QByteArray("\0\tname: <after.nul>\n\t\tdevice.product.name = \"X\"\n", 46), entries);
    // An entry is the trimmed name line and the trimmed product line joined by "$$". Their
    // spelling is kept, including the capital N and the equals sign within the quotes.
    EXPECT_EQ(entries,
        QStringList({ QStringLiteral("name: <palvek_test_sink.monitor>$$device.product.name = \"Test Speaker\""),
            QStringLiteral("Name: <palvek_second.monitor>$$device.product.name = \"Second=Product\"") }));
    QStringList none;
    parseLinuxAudioDeviceNames(QByteArray(), none);
    // A name with no product line after it gives no entry, even at the end of the text.
    parseLinuxAudioDeviceNames("\tname: <lonely>\n", none);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(QtAudioTest, TheDefaultDeviceComesFirstWithItsPlatformIndex)
{
    ASSERT_GE(server().loadNullSink(QStringLiteral("palvek_second")), 0);
    ASSERT_GE(server().loadNullSink(QStringLiteral("palvek_input_sink")), 0);
    ASSERT_TRUE(server().setDefaultSink(QStringLiteral("palvek_second")));
    // The server's changes reach Qt through its event loop, so the test waits until both the new
    // default and the last loaded sink are visible.
    ASSERT_TRUE(runUntil([] {
        return QAudioDeviceInfo::defaultOutputDevice().deviceName() == QLatin1String("palvek_second")
            && names(QAudio::AudioOutput).contains(QStringLiteral("palvek_input_sink"));
    }));
    // With a pacmd that fails, the display names cannot hide an error in the order of the lists.
    FakePacmd pacmd("exit 1");
    VQtAudioPrivate& b = make();
    b.refreshAudioDeviceLists();
    const QStringList outputs = names(QAudio::AudioOutput);
    EXPECT_EQ(b.speakerNames().value(0), QStringLiteral("palvek_second"));
    // The index counts in the platform's list, not in the filtered one. If the platform listed
    // test sink, second, input sink, then "palvek_second" would come first in speakerNames while
    // its index is 1.
    EXPECT_EQ(b.defaultSpeakerIndex(), outputs.indexOf(QStringLiteral("palvek_second")));
    EXPECT_EQ(b.speakerNames().count(QStringLiteral("palvek_second")), 1);
    EXPECT_TRUE(b.speakerNames().contains(server().sinkName()));
    EXPECT_FALSE(b.speakerNames().contains(QStringLiteral("palvek_input_sink")));
    EXPECT_EQ(b.microphoneNames().value(0), QAudioDeviceInfo::defaultInputDevice().deviceName());
    EXPECT_EQ(b.defaultMicrophoneIndex(),
        names(QAudio::AudioInput).indexOf(QAudioDeviceInfo::defaultInputDevice().deviceName()));
    EXPECT_TRUE(runUntil([&] { return !b.deviceNameQueryRunning(); }));
    EXPECT_TRUE(b.deviceNameEntries().isEmpty()); // pacmd failed: plain names
}

TEST_F(QtAudioTest, DisplayNamesCarryTheSoundServersProductNames)
{
    ASSERT_GE(server().loadNullSink(QStringLiteral("palvek_second")), 0);
    ASSERT_TRUE(runUntil([] { return names(QAudio::AudioOutput).contains(QStringLiteral("palvek_second")); }));
    QTemporaryDir folder;
    FakePacmd pacmd = FakePacmd::listing(kListing, folder.path());
    VQtAudioPrivate& b = make();
    bool updated = false;
    QObject::connect(&b, &VQtAudioPrivate::deviceNamesUpdated, [&](bool) { updated = true; });
    b.refreshAudioDeviceLists();
    ASSERT_TRUE(runUntil([&] { return updated; }));
    // Three sources are listed, but the one without a product line adds no entry.
    EXPECT_EQ(b.deviceNameEntries().size(), 2);
    // New names: the audio thread is asked to send the lists again.
    EXPECT_EQ(audio->count(kAudioMsgRefreshDevices), 1);

    QStringList microphones, speakers;
    // Both start at -1 so that an index deviceLists failed to fill in would not pass for the first
    // device.
    int micIndex = -1, speakerIndex = -1;
    b.deviceLists(microphones, speakers, micIndex, speakerIndex);
    EXPECT_EQ(micIndex, b.defaultMicrophoneIndex());
    EXPECT_EQ(speakerIndex, b.defaultSpeakerIndex());
    // A display name is the product, three spaces and the device name in brackets. A speaker is
    // found through its monitor: the listing names just "palvek_test_sink.monitor", yet the sink
    // gets the same product name.
    EXPECT_EQ(microphones.value(0), QStringLiteral("Test Speaker   (palvek_test_sink.monitor)"));
    EXPECT_EQ(speakers.value(0), QStringLiteral("Test Speaker   (palvek_test_sink)"));
    // The equals sign of "Second=Product" is gone in the display name, though the stored entry
    // still has it.
    EXPECT_TRUE(speakers.contains(QStringLiteral("SecondProduct   (palvek_second)")))
        << speakers.join('|').toStdString();
    EXPECT_EQ(b.displayName(QStringLiteral("palvek_nameless.monitor")), QStringLiteral("palvek_nameless.monitor"));

    // Repeated refreshes bring the same names: nothing grows, nothing is sent again.
    for (int i = 0; i < 3; ++i) {
        // The flag must be cleared before each refresh, or the wait below would end at once on the
        // previous answer.
        updated = false;
        b.refreshAudioDeviceLists();
        ASSERT_TRUE(runUntil([&] { return updated; }));
    }
    EXPECT_EQ(b.deviceNameEntries().size(), 2);
    EXPECT_EQ(audio->count(kAudioMsgRefreshDevices), 1);

    // A display name selects its device; an unknown name the default.
    b.startMeUp(QStringLiteral("Whatever   (palvek_second.monitor)"), 200,
        QStringLiteral("SecondProduct   (palvek_second)"), 200);
    EXPECT_EQ(b.devices().speaker().deviceName(), QStringLiteral("palvek_second"));
    EXPECT_EQ(b.devices().microphone().deviceName(), QStringLiteral("palvek_second.monitor"));
    b.startMeUp(QStringLiteral("no such mic"), 200, QStringLiteral("no such speaker"), 200);
    EXPECT_EQ(b.devices().speaker().deviceName(), server().sinkName());
    EXPECT_EQ(b.devices().microphone().deviceName(), server().monitorName());
    EXPECT_NE(b.devices().audioOutput(), nullptr);
}

TEST_F(QtAudioTest, AnExactDeviceNameWinsOverAShorterContainedOne)
{
    ASSERT_GE(server().loadNullSink(QStringLiteral("palvek")), 0);
    ASSERT_GE(server().loadNullSink(QStringLiteral("palvek_long")), 0);
    ASSERT_TRUE(runUntil([] {
        const QStringList n = names(QAudio::AudioOutput);
        return n.contains(QStringLiteral("palvek")) && n.contains(QStringLiteral("palvek_long"));
    }));
    VQtAudioPrivate& b = make();
    // "palvek" is contained in "palvek_long", so a plain search for a contained name could stop at
    // the wrong sink. The long name is tried bare and in brackets, then the short one, which is
    // itself part of several listed names.
    b.startMeUp(QString(), 100, QStringLiteral("palvek_long"), 100);
    EXPECT_EQ(b.devices().speaker().deviceName(), QStringLiteral("palvek_long"));
    b.startMeUp(QString(), 100, QStringLiteral("Product   (palvek_long)"), 100);
    EXPECT_EQ(b.devices().speaker().deviceName(), QStringLiteral("palvek_long"));
    b.startMeUp(QString(), 100, QStringLiteral("palvek"), 100);
    EXPECT_EQ(b.devices().speaker().deviceName(), QStringLiteral("palvek"));
}

TEST_F(QtAudioTest, AHangingPacmdCostsTheWarningAndNotTheAudioThread)
{
    // With exec the sleep takes the place of the shell, so ending the started process ends the
    // sleep too and leaves no child behind for 30 seconds.
    FakePacmd pacmd("exec sleep 30");
    VQtAudioPrivate& b = make();
    // 300 ms are far below the 30 s of the sleep, so the query ends through the limit and not
    // because the script finished.
    b.setDeviceNameQueryLimitForTest(300);
    LogCapture log;
    b.startMeUp(QString(), 200, QString(), 200);
    QStringList microphones, speakers;
    int micIndex = -1, speakerIndex = -1;
    b.deviceLists(microphones, speakers, micIndex, speakerIndex);
    // The lists come back at once, with plain names, while the query still waits.
    EXPECT_TRUE(b.deviceNameQueryRunning());
    EXPECT_EQ(speakers.value(0), server().sinkName());
    // Meanwhile the devices run on: playback is pulled through the event loop.
    ASSERT_TRUE(runUntil([&] { return b.devices().isSpeakerActive(); }));
    ASSERT_TRUE(runUntil([&] { return !b.deviceNameQueryRunning(); }));
    EXPECT_EQ(
        log.count(QStringLiteral("Error -- getting better device names taking too long!! Something must be wrong.")),
        1);
    EXPECT_TRUE(b.deviceNameEntries().isEmpty());
}

// ---- Real sound through the test server ----

TEST_F(QtAudioTest, AToneInAUserStreamPlaysIntoTheSink)
{
    VQtAudioPrivate& b = make();
    // 255 is the full volume, so the level recorded at the monitor can be compared directly with
    // the amplitude of 8000.
    ASSERT_TRUE(b.startMeUp(QString(), 255, QString(), 255));
    int at = 0;
    playTone(42, 300, 1000, 8000, &at);
    ASSERT_TRUE(b.devices().isSpeakerActive());
    // Record the monitor while the tone goes on.
    const QByteArray recorded = recordWhilePlaying(server().monitorName(), 16000 * 2, 42, 1000, 8000, &at);
    ASSERT_GE(recorded.size(), 16000 * 2);
    // The last half second: the tone's frequency at its level, nothing much elsewhere.
    const auto* s = reinterpret_cast<const int16_t*>(recorded.constData()) + 8000;
    const double tone = toneAmplitude(s, 8000, 16000, 1000);
    EXPECT_NEAR(tone, 8000, 1200);
    EXPECT_LT(toneAmplitude(s, 8000, 16000, 1500), 400);
    EXPECT_LT(toneAmplitude(s, 8000, 16000, 440), 400);
    // The overall level is about 5657 for a pure tone. Noise or clicks spread over frequencies not
    // measured above would raise it.
    EXPECT_NEAR(rms(s, 8000), 8000 / std::sqrt(2.0), 1000);
}

TEST_F(QtAudioTest, BurstsPlayedIntoTheSinkArriveAsCapturedMessagesThatFollowThem)
{
    VQtAudioPrivate& b = make();
    ASSERT_TRUE(b.startMeUp(QString(), 255, QString(), 255));
    ASSERT_TRUE(runUntil([&] { return b.devices().isMicActive(); }));
    // Speech-like: 300 ms bursts of a voiced sound (several harmonics, wavering), 300 ms pauses.
    const int rate = 44100;
    QByteArray bursts;
    // Each round is 13230 samples of sound and as many of silence, 0.6 s together, so six rounds
    // last 3.6 s.
    for (int burst = 0; burst < 6; ++burst) {
        QByteArray on(rate * 3 / 10 * 2, '\0');
        auto* s = reinterpret_cast<int16_t*>(on.data());
        for (int i = 0; i < rate * 3 / 10; ++i) {
            const double f0 = 180 + 20 * std::sin(2 * M_PI * 3 * i / rate);
            const double v = std::sin(2 * M_PI * f0 * i / rate) + 0.6 * std::sin(4 * M_PI * f0 * i / rate)
                + 0.3 * std::sin(6 * M_PI * f0 * i / rate);
            // The three harmonics add up to 1.9 at most, so the peak stays below 11400 and fits
            // into 16 bits.
            s[i] = int16_t(6000 * v);
        }
        bursts += on + QByteArray(rate * 3 / 10 * 2, '\0');
    }
    QTemporaryDir dir;
    QFile file(dir.path() + QStringLiteral("/bursts.raw"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bursts);
    file.close();
    audio->captured(); // from here on
    const size_t before = audio->captured().size();
    QProcess pacat;
    pacat.start(QStringLiteral("pacat"),
        { QStringLiteral("--playback"), QStringLiteral("-d"), server().sinkName(), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=44100"), QStringLiteral("--channels=1"), QStringLiteral("--raw"), file.fileName() });
    ASSERT_TRUE(pacat.waitForStarted(5000));
    // Polling through runUntil keeps the event loop turning while pacat plays. Waiting on the
    // process alone would hold up the capture this test is about.
    ASSERT_TRUE(runUntil([&] { return pacat.state() == QProcess::NotRunning; }));
    // The capture brings the last pause too: fifteen more 20 ms blocks after the playback ended.
    const size_t atEnd = audio->captured().size();
    ASSERT_TRUE(runUntil([&] { return audio->captured().size() >= atEnd + 15; }));
    const std::vector<QByteArray> got = audio->captured();
    ASSERT_GT(got.size(), before + 100); // 3.6 s of sound, 20 ms each
    std::vector<int> levels;
    // Blocks captured before the playback are left out by index. Each remaining one is 640 bytes,
    // which is 320 samples and one level value.
    for (size_t i = before; i < got.size(); ++i) {
        ASSERT_EQ(got[i].size(), 640);
        levels.push_back(meanAbsoluteLevel(reinterpret_cast<const int16_t*>(got[i].constData()), 320));
    }
    // Loud and quiet stretches alternate: count the rises from quiet (below 100) to loud (above 1000).
    int rises = 0;
    // Two thresholds keep a burst from being counted twice. The levels 50, 1500, 600, 2000, 40,
    // 1800 give two rises: the dip to 600 is not below 100, so the 2000 after it still belongs to
    // the first burst.
    bool quiet = true;
    for (int l : levels) {
        if (quiet && l > 1000) {
            ++rises;
            quiet = false;
        } else if (!quiet && l < 100) {
            quiet = true;
        }
    }
    // Six bursts are played. One more or less is allowed, for a burst lost at the edge or split by
    // a short gap.
    EXPECT_GE(rises, 5);
    EXPECT_LE(rises, 7);
}

TEST_F(QtAudioTest, PlaybackComesBackWhenTheSinkReturns)
{
    LogCapture log;
    VQtAudioPrivate& b = make();
    ASSERT_TRUE(b.startMeUp(QString(), 255, QString(), 255));
    int at = 0;
    playTone(42, 300, 1000, 8000, &at);
    ASSERT_TRUE(b.devices().isSpeakerActive());
    const int module = server().moduleOfSink(server().sinkName());
    ASSERT_GE(module, 0);
    // Unloading the module removes the sink and its monitor, so the playback stream loses its
    // target while the back end is still running.
    ASSERT_TRUE(server().unloadModule(module));
    // The stream dies with the sink; the back end notices and tries again.
    playToneUntil(
        42, 1000, 8000, &at, [&] { return b.devices().speakerRestarts() > 0; }, 5000);
    EXPECT_GT(b.devices().speakerRestarts(), 0);
    EXPECT_GE(log.count(QStringLiteral("Re-creating the speaker")), 1);
    // The sink comes back under its old name, so the same device can be found again without a new
    // choice by the caller.
    ASSERT_GE(server().loadNullSink(server().sinkName()), 0);
    playToneUntil(
        42, 1000, 8000, &at, [&] { return b.devices().isSpeakerActive(); }, 10000);
    ASSERT_TRUE(b.devices().isSpeakerActive());
    // And the tone is heard again.
    const QByteArray recorded = recordWhilePlaying(server().monitorName(), 16000, 42, 1000, 8000, &at);
    ASSERT_GE(recorded.size(), 16000);
    // 16000 bytes are 8000 samples, half a second. The second half of it is measured, past any gap
    // from the recorder's start.
    const auto* s = reinterpret_cast<const int16_t*>(recorded.constData()) + 4000;
    EXPECT_GT(toneAmplitude(s, 4000, 16000, 1000), 5000);
}

// ---- Device changes, channel layouts, the audio thread ----

TEST_F(QtAudioTest, ADeviceChosenWhileOpenIsUsedAtOnce)
{
    LogCapture log;
    ASSERT_GE(server().loadNullSink(QStringLiteral("palvek_second")), 0);
    ASSERT_TRUE(runUntil([] { return names(QAudio::AudioOutput).contains(QStringLiteral("palvek_second")); }));
    // The recorder is running on the second sink before the back end opens, so that sink already
    // takes sound at the short latency when the stream moves there.
    std::unique_ptr<QProcess> parec = startRecorder(QStringLiteral("palvek_second.monitor"));
    ASSERT_NE(parec, nullptr);
    VQtAudioPrivate& b = make();
    ASSERT_TRUE(b.startMeUp(QString(), 200, QString(), 200));
    // Both directions carry sound before the switch (the first sink's late first wake-up costs the
    // microphone one re-creation).
    ASSERT_TRUE(runUntil([&] { return b.devices().micDevice() && b.devices().micDevice()->callbacks() > 0; }));
    int at = 0;
    playTone(42, 300, 1000, 8000, &at);
    // A QPointer turns null when its object is deleted. It therefore tells a newly made output
    // from the old one, even if the new object were to get the same address.
    QPointer<QAudioOutput> before = b.devices().audioOutput();
    QAudioDeviceInfo second;
    for (const QAudioDeviceInfo& d : QAudioDeviceInfo::availableDevices(QAudio::AudioOutput))
        if (d.deviceName() == QLatin1String("palvek_second"))
            second = d;
    b.devices().setSpeakerDevice(second);
    ASSERT_NE(b.devices().audioOutput(), nullptr);
    EXPECT_TRUE(before.isNull()); // made anew, not resumed
    EXPECT_EQ(b.devices().speaker().deviceName(), QStringLiteral("palvek_second"));
    EXPECT_TRUE(b.devices().speakerDevice()->running());
    EXPECT_EQ(b.getSpeakerVolume(), 200); // kept by the new output
    ASSERT_TRUE(runUntil([&] { return b.devices().isSpeakerActive() && b.devices().isMicActive(); }));
    // The tone reaches the second sink at the volume set before the switch, from the output made on the
    // switch: nothing stalls and nothing is made again.
    const QByteArray recorded = recordWhilePlaying(parec.get(), 16000 * 2 * 3, 42, 1000, 8000, &at);
    ASSERT_GE(recorded.size(), 16000 * 2 * 3); // three seconds
    const auto* s = reinterpret_cast<const int16_t*>(recorded.constData()) + 32000; // the last second
    // The volume scales the tone: 8000 * 200 / 255 is about 6275, with an overall level of about
    // 4437. An output opened at full volume would miss this range.
    const double level = 8000 * 200 / 255.0;
    EXPECT_NEAR(toneAmplitude(s, 16000, 16000, 1000), level, 1000);
    EXPECT_LT(toneAmplitude(s, 16000, 16000, 1500), 400);
    EXPECT_NEAR(rms(s, 16000), level / std::sqrt(2.0), 800);
    // The sound alone would not show a restart that healed itself, so the log must hold neither a
    // stall nor a re-creation.
    EXPECT_EQ(log.count(QStringLiteral("Audio playback stalled: Qt no longer calls its device")), 0);
    EXPECT_EQ(log.count(QStringLiteral("Re-creating the speaker")), 0);
}

TEST_F(QtAudioTest, ASpeakerWaitingToBeMadeAgainIsMadeAtOnceOnTheChosenDevice)
{
    VQtAudioPrivate& b = make();
    ASSERT_TRUE(b.startMeUp(QString(), 255, QString(), 255));
    int at = 0;
    playTone(42, 300, 1000, 8000, &at);
    ASSERT_TRUE(b.devices().isSpeakerActive());
    // The speaker's sink goes away: the back end waits to make the speaker again.
    const int module = server().moduleOfSink(server().sinkName());
    ASSERT_GE(module, 0);
    ASSERT_TRUE(server().unloadModule(module));
    // Once a first attempt has found the sink gone, the speaker is closed and a later one is due.
    playToneUntil(
        42, 1000, 8000, &at, [&] { return b.devices().speakerRestarts() > 0 && !b.devices().audioOutput(); }, 8000);
    ASSERT_GT(b.devices().speakerRestarts(), 0);
    ASSERT_EQ(b.devices().audioOutput(), nullptr);
    // Another sink comes (only now: PulseAudio would move the stream onto a sink that is there).
    ASSERT_GE(server().loadNullSink(QStringLiteral("palvek_spare")), 0);
    QAudioDeviceInfo spare;
    // The lookup is repeated until Qt lists the new sink. Until then spare stays a null device,
    // which must not be passed to setSpeakerDevice.
    ASSERT_TRUE(runUntil([&] {
        for (const QAudioDeviceInfo& d : QAudioDeviceInfo::availableDevices(QAudio::AudioOutput))
            if (d.deviceName() == QLatin1String("palvek_spare"))
                spare = d;
        return !spare.isNull();
    }));
    ASSERT_EQ(b.devices().audioOutput(), nullptr); // the old sink is still awaited
    // Choosing another speaker then opens it at once, without waiting for the old one.
    b.devices().setSpeakerDevice(spare);
    // Checked without turning the event loop after the choice, so a speaker opened later by the
    // pending retry would not pass.
    EXPECT_NE(b.devices().audioOutput(), nullptr);
    EXPECT_EQ(b.devices().speaker().deviceName(), QStringLiteral("palvek_spare"));
    ASSERT_NE(b.devices().speakerDevice(), nullptr);
    EXPECT_TRUE(b.devices().speakerDevice()->running());
    playToneUntil(
        42, 1000, 8000, &at, [&] { return b.devices().isSpeakerActive(); }, 5000);
    EXPECT_TRUE(b.devices().isSpeakerActive());
    // The test server as it was, for the tests after this one in the same process.
    backend.reset();
    ASSERT_GE(server().loadNullSink(server().sinkName()), 0);
    EXPECT_TRUE(server().setDefaultSink(server().sinkName()));
    EXPECT_TRUE(server().setDefaultSource(server().monitorName()));
}

TEST_F(QtAudioTest, StereoCaptureIsReadAsItsLeftChannel)
{
    VQtAudioPrivate& b = make();
    AudioDevice device(&b.devices(), pcmFormat(16000, 2));
    device.start();
    // 320 pairs are 1280 bytes, two stereo blocks of 640. One write therefore gives one complete
    // message of 320 mono samples.
    QByteArray stereo(640 * 2, '\0');
    auto* s = reinterpret_cast<int16_t*>(stereo.data());
    for (int i = 0; i < 320; ++i) {
        // The left channel counts up while the right one stays at -999. A mix of the two would
        // show at once, with about -499 in place of the first samples.
        s[2 * i] = int16_t(i);
        s[2 * i + 1] = -999;
    }
    EXPECT_EQ(device.writeData(stereo.constData(), stereo.size()), stereo.size());
    ASSERT_EQ(audio->captured().size(), 1u);
    const auto* got = reinterpret_cast<const int16_t*>(audio->captured()[0].constData());
    for (int i = 0; i < 320; ++i)
        ASSERT_EQ(got[i], i) << i;
}

TEST(QtAudioThread, TheAudioThreadRunsTheQtBackEnd)
{
    ASSERT_TRUE(PulseServer::instance().isRunning());
    // The factories are shared by the whole process and must be set before the thread starts. They
    // are cleared at the end, after the thread has ended, so that later tests do not get this back
    // end.
    TelvarAudio::setBackendFactories(nullptr, qtAudioBackendFactory());
    auto* owner = new TestReceiver();
    auto* audio = new TelvarAudio(owner);
    audio->start();
    // The first two reports are awaited and compared in order before a request is posted, so the
    // list of codes holds nothing but the thread's own start.
    ASSERT_TRUE(owner->waitForMessages(2));
    std::vector<int32_t> codes;
    for (const ReceivedMsg& m : owner->messages())
        codes.push_back(m.code);
    EXPECT_EQ(codes, (std::vector<int32_t> { kAudioReportQtBackend, kAudioReportBackendReady }));
    audio->reqStartAudio(QString(), 100, QString(), 100);
    audio->reqRefreshDeviceLists();
    // Qt's ALSA plugin lists its devices by opening and closing ALSA's plugin libraries one by one, which
    // takes over 20 s under ThreadSanitizer with a full ALSA configuration (every dlclose makes it read the
    // module list again).
    ASSERT_TRUE(runUntil(
        [&] {
            // The messages are searched from the start on each poll, since reports of the started
            // audio may arrive before the device lists do.
            for (const ReceivedMsg& m : owner->messages())
                if (m.code == kAudioReportDevices)
                    return true;
            return false;
        },
        60000));
    audio->reqShutdown();
    // The thread must have ended before audio is released and before the owner it reports to goes
    // away.
    EXPECT_TRUE(audio->waitForEnd(5000));
    audio->release();
    TelvarAudio::setBackendFactories(nullptr, nullptr);
    // Goes through the messages the owner still holds, so it has to come before the owner's
    // release.
    audiotest::freeSampleCopies(*owner);
    owner->release();
}
