// The WebRTC back end on the PulseAudio device layer, against the test process's own server (a null
// sink whose monitor is the default source): the device lists, playout into the sink, capture of
// speech played with pacat, reset, stop, a stream killed at the server, the audio thread's choice
// with and without a server, and the idle streams: a capture nobody takes corked at the server, a
// playout with nothing to play asleep until something is queued.
#include "audioTestSupport.h"
#include "fakeAudioDevice.h"
#include "media/pulseAudioDevice.h"
#include "media/webrtcAudioPrivate.h"
#include "speechSignal.h"
#include "support/logCapture.h"
#include "support/pulseServer.h"
#include "support/runUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using testsupport::runUntil;

using namespace audiotest;
using testsupport::LogCapture;

namespace {

double toneAmplitude(const int16_t* s, int n, int rate, double hz)
{
    const double w = 2.0 * M_PI * hz / rate;
    const double c = 2.0 * std::cos(w);
    double p1 = 0, p2 = 0;
    for (int i = 0; i < n; ++i) {
        const double p0 = s[i] + c * p1 - p2;
        p2 = p1;
        p1 = p0;
    }
    return 2.0 * std::sqrt(std::max(0.0, p1 * p1 + p2 * p2 - c * p1 * p2)) / n;
}

int taskCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

class WebrtcPulseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PulseServer& server = PulseServer::instance();
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        AudioDeviceModule::setFactory(nullptr);
        audio = new PostedAudio();
    }
    void TearDown() override
    {
        backend.reset();
        audio->release();
    }
    PulseServer& server() { return PulseServer::instance(); }
    // Waits as the audio thread would: its pump processes the capture meanwhile.
    bool pumpUntil(const std::function<bool()>& done)
    {
        return runUntil([&] {
            if (backend)
                backend->processCapture();
            return done();
        });
    }
    WebrtcAudioPrivate& make()
    {
        backend = std::make_unique<WebrtcAudioPrivate>(audio);
        return *backend;
    }
    // The list entry whose unique id is the server's name, -1 when none.
    static int indexOfGuid(AudioLib& lib, bool recording, const QByteArray& guid, QByteArray* name = nullptr)
    {
        const int n = recording ? lib.recordingDeviceCount() : lib.playbackDeviceCount();
        for (int i = 0; i < n; ++i) {
            char devName[AudioDeviceModule::kNameSize] = {};
            char devGuid[AudioDeviceModule::kNameSize] = {};
            const int rc = recording ? lib.recordingDeviceName(i, devName, devGuid)
                                     : lib.playbackDeviceName(i, devName, devGuid);
            if (rc == 0 && guid == devGuid) {
                if (name)
                    *name = devName;
                return i;
            }
        }
        return -1;
    }
    // The server's names of the devices our streams run on ("source-outputs" or "sink-inputs").
    QStringList streamDevices(const QString& kind, const QString& deviceKind)
    {
        QByteArray devices;
        QByteArray streams;
        server().pactl({ QStringLiteral("list"), QStringLiteral("short"), deviceKind }, &devices);
        server().pactl({ QStringLiteral("list"), QStringLiteral("short"), kind }, &streams);
        QMap<QByteArray, QString> byIndex;
        for (const QByteArray& line : devices.split('\n')) {
            const QList<QByteArray> cols = line.split('\t');
            if (cols.size() >= 2)
                byIndex[cols[0]] = QString::fromUtf8(cols[1]);
        }
        QStringList out;
        for (const QByteArray& line : streams.split('\n')) {
            const QList<QByteArray> cols = line.split('\t');
            if (cols.size() >= 2)
                out << byIndex.value(cols[1]);
        }
        return out;
    }
    QList<int> streamIndexes(const QString& kind)
    {
        QByteArray streams;
        server().pactl({ QStringLiteral("list"), QStringLiteral("short"), kind }, &streams);
        QList<int> out;
        for (const QByteArray& line : streams.split('\n'))
            if (!line.trimmed().isEmpty())
                out << line.split('\t').value(0).toInt();
        return out;
    }
    // Started with the monitor of the test sink as microphone and the sink as speaker.
    void startOnTestSink()
    {
        if (!backend)
            make();
        QByteArray mic;
        QByteArray speaker;
        ASSERT_GE(indexOfGuid(backend->audioLib(), true, server().monitorName().toUtf8(), &mic), 0);
        ASSERT_GE(indexOfGuid(backend->audioLib(), false, server().sinkName().toUtf8(), &speaker), 0);
        backend->startMeUp(QString::fromUtf8(mic), 255, QString::fromUtf8(speaker), 255);
        ASSERT_TRUE(runUntil([this] {
            return streamIndexes(QStringLiteral("source-outputs")).size() == 1
                && streamIndexes(QStringLiteral("sink-inputs")).size() == 1;
        }));
    }

    RoutedLog routed;
    LogCapture log;
    PostedAudio* audio = nullptr;
    std::unique_ptr<WebrtcAudioPrivate> backend;
};

} // namespace

TEST(WebrtcPulseSignal, TheBurstSignalIsSpeechToTheDetector)
{
    VoiceDetector vad;
    ASSERT_TRUE(vad.create());
    ASSERT_TRUE(vad.initialize());
    ASSERT_TRUE(vad.setMode(3));
    const std::vector<int16_t> s = speechLike(16000, 16000);
    int speech = 0;
    for (int at = 0; at + 160 <= int(s.size()); at += 160)
        speech += vad.isSpeech(s.data() + at, 160) == 1 ? 1 : 0;
    EXPECT_GT(speech, 80) << "of 100 blocks";
}

// The server's device module, with the transport as its audio callback.
void openDevice(AudioTransport* transport, std::shared_ptr<PulseAudioDeviceModule>* device)
{
    *device = PulseAudioDeviceModule::create();
    ASSERT_NE(*device, nullptr);
    ASSERT_EQ((*device)->Init(), 0);
    ASSERT_EQ((*device)->RegisterAudioCallback(transport), 0);
}

// Playout to the null sink, or capture from its monitor, started.
void startStream(PulseAudioDeviceModule& device, bool playout)
{
    if (playout) {
        ASSERT_GT(device.PlayoutDevices(), 0);
        ASSERT_EQ(device.SetPlayoutDevice(0), 0);
        ASSERT_EQ(device.InitPlayout(), 0);
        ASSERT_EQ(device.StartPlayout(), 0);
    } else {
        ASSERT_GT(device.RecordingDevices(), 0);
        ASSERT_EQ(device.SetRecordingDevice(0), 0);
        ASSERT_EQ(device.InitRecording(), 0);
        ASSERT_EQ(device.StartRecording(), 0);
    }
}

TEST_F(WebrtcPulseTest, TheLayerListsTheNullSinkAndItsMonitor)
{
    auto module = PulseAudioDeviceModule::create();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Init(), 0);
    ASSERT_GE(module->RecordingDevices(), 1);
    ASSERT_GE(module->PlayoutDevices(), 1);
    char name[AudioDeviceModule::kNameSize];
    char guid[AudioDeviceModule::kNameSize];
    // The server's defaults come first.
    ASSERT_EQ(module->RecordingDeviceName(0, name, guid), 0);
    EXPECT_EQ(QByteArray(guid), server().monitorName().toUtf8());
    EXPECT_FALSE(QByteArray(name).isEmpty());
    ASSERT_EQ(module->PlayoutDeviceName(0, name, guid), 0);
    EXPECT_EQ(QByteArray(guid), server().sinkName().toUtf8());
    EXPECT_EQ(module->RecordingDeviceName(uint16_t(module->RecordingDevices()), name, guid), -1);
    uint32_t max = 0;
    EXPECT_EQ(module->MaxSpeakerVolume(&max), 0);
    EXPECT_GT(max, 255u);

    make();
    QStringList mics;
    QStringList speakers;
    int micIndex = -1;
    int speakerIndex = -1;
    backend->deviceLists(mics, speakers, micIndex, speakerIndex);
    EXPECT_EQ(mics.size(), module->RecordingDevices());
    EXPECT_EQ(speakers.size(), module->PlayoutDevices());
    EXPECT_EQ(micIndex, 0);
    EXPECT_EQ(speakerIndex, 0);
    EXPECT_TRUE(log.text().contains(QStringLiteral("guid: ") + server().monitorName()));
}

TEST_F(WebrtcPulseTest, VolumesReachTheSinkAndTheSource)
{
    make();
    backend->startMeUp(QString(), 255, QString(), 255);
    backend->setSpeakerVolume(128);
    EXPECT_EQ(backend->getSpeakerVolume(), 127); // truncated both ways
    backend->setMicVolume(0);
    EXPECT_EQ(backend->getMicVolume(), 9); // the floor of 10, truncated on the way back
    QByteArray out;
    server().pactl({ QStringLiteral("get-sink-volume"), server().sinkName() }, &out);
    EXPECT_TRUE(out.contains("50%")) << out.constData();
}

TEST_F(WebrtcPulseTest, AToneInAUserStreamPlaysIntoTheSink)
{
    startOnTestSink();
    // A recorder of our own on the monitor, at 16000 Hz.
    QProcess parec;
    parec.start(QStringLiteral("parec"),
        { QStringLiteral("-d"), server().monitorName(), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"),
            QStringLiteral("--raw") });
    ASSERT_TRUE(parec.waitForStarted(5000));
    int at = 0;
    auto topUp = [&] {
        UserStream* s = backend->makeStream(9);
        backend->streamLock().lock();
        const int held = s->blockCount();
        backend->streamLock().unlock();
        for (int i = held; i < 12; ++i) {
            backend->addUserBuffer(9, sineBlock(160, 12000, at).left(320));
            at += 160;
        }
    };
    QByteArray recorded;
    const int want = 16000 * 2; // one second
    ASSERT_TRUE(runUntil([&] {
        topUp();
        recorded += parec.readAllStandardOutput();
        return recorded.size() >= want * 2;
    }));
    parec.kill();
    parec.waitForFinished(1000);
    // The second half: the stream is well under way.
    const auto* s = reinterpret_cast<const int16_t*>(recorded.constData()) + want / 2;
    const double at440 = toneAmplitude(s, want / 2, 16000, 440.0);
    const double at1000 = toneAmplitude(s, want / 2, 16000, 1000.0);
    EXPECT_GT(at440, 3000.0);
    EXPECT_LT(at1000, at440 / 10);
}

TEST_F(WebrtcPulseTest, SpeechPlayedIntoTheSinkComesBackAsPostsAndSilenceEndsThem)
{
    startOnTestSink();
    // 600 ms of speech, 1 s of digital silence, twice, played by pacat into the sink.
    const int rate = 16000;
    std::vector<int16_t> clip;
    for (int burst = 0; burst < 2; ++burst) {
        const std::vector<int16_t> s = speechLike(rate * 6 / 10, rate, burst * rate);
        clip.insert(clip.end(), s.begin(), s.end());
        clip.insert(clip.end(), size_t(rate), 0);
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("speech.raw"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(clip.data()), qint64(clip.size() * 2));
    f.close();
    // Settle: what the idle monitor brought so far is silence.
    ASSERT_TRUE(pumpUntil([this] {
        const auto p = audio->posts();
        return !p.empty() && p.back().isEmpty();
    }));
    audio->clearPosts();
    QProcess pacat;
    pacat.start(QStringLiteral("pacat"),
        { QStringLiteral("-p"), QStringLiteral("-d"), server().sinkName(), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("--raw"), file });
    ASSERT_TRUE(pacat.waitForStarted(5000));
    auto pieces = [this](bool empty) {
        int n = 0;
        for (const QByteArray& p : audio->posts())
            n += (p.isEmpty() == empty) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(pumpUntil([&] { return pacat.state() == QProcess::NotRunning && pieces(true) >= 2; }))
        << pieces(false) << " pieces, " << pieces(true) << " empty";
    // Each burst: its 30 pieces of 20 ms, and up to 600 ms of trailing audio before the gate closes.
    const int full = pieces(false);
    EXPECT_GE(full, 40);
    EXPECT_LE(full, 2 * (30 + 30) + 10);
    EXPECT_EQ(pieces(true), 2);
    for (const QByteArray& p : audio->posts())
        EXPECT_TRUE(p.isEmpty() || p.size() == 640);
}

TEST_F(WebrtcPulseTest, ResetRestartsWhatRanOnTheRememberedIndexes)
{
    const int module = server().pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                           QStringLiteral("sink_name=palvek_second"),
                           QStringLiteral("sink_properties=device.description=SecondOut") })
            == 0
        ? server().moduleOfSink(QStringLiteral("palvek_second"))
        : -1;
    ASSERT_GE(module, 0);
    make();
    QStringList mics;
    QStringList speakers;
    int micIndex = -1;
    int speakerIndex = -1;
    backend->deviceLists(mics, speakers, micIndex, speakerIndex);
    backend->startMeUp(QStringLiteral("Monitor of SecondOut"), 200, QStringLiteral("SecondOut"), 200);
    const int recordingIndex = backend->audioLib().recordingIndex();
    const int playoutIndex = backend->audioLib().playoutIndex();
    EXPECT_GT(recordingIndex, 0);
    EXPECT_GT(playoutIndex, 0);
    ASSERT_TRUE(runUntil([this] {
        return streamDevices(QStringLiteral("source-outputs"), QStringLiteral("sources"))
            == QStringList({ QStringLiteral("palvek_second.monitor") })
            && streamDevices(QStringLiteral("sink-inputs"), QStringLiteral("sinks"))
            == QStringList({ QStringLiteral("palvek_second") });
    }));
    const QList<int> before = streamIndexes(QStringLiteral("source-outputs"));

    backend->resetDevices();
    EXPECT_EQ(backend->audioLib().recordingIndex(), recordingIndex);
    EXPECT_EQ(backend->audioLib().playoutIndex(), playoutIndex);
    EXPECT_TRUE(backend->audioLib().isRecording());
    EXPECT_TRUE(backend->audioLib().isPlaying());
    // New streams, on the same devices.
    EXPECT_NE(streamIndexes(QStringLiteral("source-outputs")), before);
    EXPECT_EQ(streamDevices(QStringLiteral("source-outputs"), QStringLiteral("sources")),
        QStringList({ QStringLiteral("palvek_second.monitor") }));
    EXPECT_EQ(streamDevices(QStringLiteral("sink-inputs"), QStringLiteral("sinks")),
        QStringList({ QStringLiteral("palvek_second") }));
    backend.reset();
    server().unloadModule(module);
}

TEST_F(WebrtcPulseTest, StopAudioEndsTheMainLoopAndTheStreams)
{
    // A sanitizer's runtime starts a helper thread with the first thread of the process: before counting.
    std::thread([] {}).join();
    const int tasksBefore = taskCount();
    startOnTestSink();
    // The layer's main loop alone: both streams' callbacks run on it, no thread of their own.
    EXPECT_EQ(taskCount(), tasksBefore + 1);
    const size_t postsBefore = audio->posts().size();
    ASSERT_TRUE(pumpUntil([&] { return audio->posts().size() > postsBefore; })); // capture runs
    backend->stopAudio();
    EXPECT_EQ(taskCount(), tasksBefore);
    EXPECT_TRUE(streamIndexes(QStringLiteral("source-outputs")).isEmpty());
    EXPECT_TRUE(streamIndexes(QStringLiteral("sink-inputs")).isEmpty());
    EXPECT_EQ(backend->audioLib().module(), nullptr);
    const size_t postsAfter = audio->posts().size();
    QCoreApplication::processEvents();
    EXPECT_EQ(audio->posts().size(), postsAfter); // nothing can post any more: the main loop is gone
}

TEST_F(WebrtcPulseTest, AStreamKilledAtTheServerIsReopened)
{
    startOnTestSink();
    const QList<int> capture = streamIndexes(QStringLiteral("source-outputs"));
    ASSERT_EQ(capture.size(), 1);
    // pactl has no kill command: the server's command line does it.
    QProcess pacmd;
    pacmd.start(QStringLiteral("pacmd"), { QStringLiteral("kill-source-output"), QString::number(capture[0]) });
    ASSERT_TRUE(pacmd.waitForFinished(10000));
    ASSERT_EQ(pacmd.exitCode(), 0) << pacmd.readAllStandardError().constData();
    // The layer reports it to the audio thread; handled there, the back end reopens.
    ASSERT_TRUE(runUntil([this] { return audio->targetedCount() > 0; }));
    EXPECT_EQ(audio->deliver(), 1);
    EXPECT_TRUE(log.text().contains(QLatin1String("the sound server ended the capture stream; reopening (1 of 3)")));
    EXPECT_EQ(backend->audioLib().reopens(), 1);
    const QList<int> now = streamIndexes(QStringLiteral("source-outputs"));
    ASSERT_EQ(now.size(), 1);
    EXPECT_NE(now[0], capture[0]);
    EXPECT_EQ(streamIndexes(QStringLiteral("sink-inputs")).size(), 1);
    audio->clearPosts();
    ASSERT_TRUE(pumpUntil([this] { return !audio->posts().empty(); })); // capture delivers again
}

TEST_F(WebrtcPulseTest, TheAudioThreadRunsOnThisBackendAgainstTheServer)
{
    FakeAudioWorld world(FakeAudioWorld::Qt);
    TelvarAudio::setBackendFactories(
        webrtcAudioBackendFactory(), [&world](TelvarAudio* owner) { return world.makeBackend(owner); });
    auto* owner = new TestReceiver();
    auto* thread = new TelvarAudio(owner);
    auto* sink = new RecordSink();
    thread->start();
    ASSERT_TRUE(owner->waitForMessages(1, 10000));
    EXPECT_EQ(owner->messages()[0].code, kAudioReportBackendReady);
    EXPECT_EQ(owner->messages()[0].args[0], 0);
    EXPECT_EQ(world.made.load(), 0);
    thread->addAudioReceiver(sink, kSubscribeMicrophone);
    thread->reqStartAudio(QStringLiteral("Monitor of"), 200, QString(), 200);

    // Speech played into the sink comes out of the audio thread as encoded frames.
    const std::vector<int16_t> s = speechLike(16000, 16000);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("speech.raw")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(s.data()), qint64(s.size() * 2));
    f.close();
    ASSERT_TRUE(runUntil([this] { return streamIndexes(QStringLiteral("source-outputs")).size() == 1; }));
    QProcess pacat;
    pacat.start(QStringLiteral("pacat"),
        { QStringLiteral("-p"), QStringLiteral("-d"), server().sinkName(), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("--raw"), f.fileName() });
    auto frames = [sink] {
        int n = 0;
        for (const auto& r : sink->records())
            n += r.second > 0 ? 1 : 0;
        return n;
    };
    // Silence alone brings at most the 29 pieces before the gate closes; a second of speech brings 50.
    const int before = frames();
    ASSERT_TRUE(pacat.waitForStarted(5000));
    EXPECT_TRUE(runUntil([&] { return frames() >= before + 40; })) << frames() - before;
    pacat.waitForFinished(5000);

    thread->removeAudioReceiver(sink);
    thread->reqShutdown();
    EXPECT_TRUE(thread->waitForEnd(5000));
    thread->release();
    sink->release();
    owner->release();
    TelvarAudio::setBackendFactories(nullptr, nullptr);
}

TEST(WebrtcPulseNoServer, WithoutAServerTheAudioThreadTakesTheQtBackend)
{
    ASSERT_TRUE(PulseServer::instance().isRunning());
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/palvek-no-server");
    AudioDeviceModule::setFactory(nullptr);
    EXPECT_EQ(PulseAudioDeviceModule::create(), nullptr);

    FakeAudioWorld world(FakeAudioWorld::Qt);
    TelvarAudio::setBackendFactories(
        webrtcAudioBackendFactory(), [&world](TelvarAudio* owner) { return world.makeBackend(owner); });
    auto* owner = new TestReceiver();
    auto* thread = new TelvarAudio(owner);
    thread->start();
    ASSERT_TRUE(owner->waitForMessages(2, 10000));
    const auto all = owner->messages();
    EXPECT_EQ(all[0].code, kAudioReportQtBackend);
    EXPECT_EQ(all[0].args[0], 1);
    EXPECT_EQ(all[1].code, kAudioReportBackendReady);
    EXPECT_EQ(all[1].args[0], 1);
    EXPECT_EQ(world.made.load(), 1);
    thread->reqShutdown();
    EXPECT_TRUE(thread->waitForEnd(5000));
    thread->release();
    owner->release();
    qputenv("PULSE_SERVER", saved);
}

// The playout stream asks for 20 ms at a time, and each write hands the server whole 10 ms pieces: the
// main loop's thread wakes half as often as with a request every 10 ms.
TEST_F(WebrtcPulseTest, PlayoutIsAskedForTwentyMillisecondsAtATime)
{
    struct CountingTransport : AudioTransport {
        int32_t RecordedDataIsAvailable(
            const void*, size_t, size_t, size_t, uint32_t, uint32_t, int32_t, uint32_t, bool, uint32_t&) override
        {
            return 0;
        }
        int32_t NeedMorePlayData(
            size_t nSamples, size_t, size_t, uint32_t samplesPerSec, void*, size_t& out, int64_t*, int64_t*) override
        {
            const size_t piece = samplesPerSec / 100;
            if (piece == 0 || nSamples % piece != 0)
                ++unevenCalls;
            pieces += int(piece ? nSamples / piece : 0);
            ++calls;
            // Audio all along: a playout with nothing to play would go to sleep.
            out = nSamples;
            return 0;
        }
        void PullRenderData(int, int, size_t, size_t, void*, int64_t*, int64_t*) override { }
        std::atomic<int> calls { 0 };
        std::atomic<int> pieces { 0 };
        std::atomic<int> unevenCalls { 0 };
    } transport;
    std::shared_ptr<PulseAudioDeviceModule> device;
    ASSERT_NO_FATAL_FAILURE(openDevice(&transport, &device));
    ASSERT_NO_FATAL_FAILURE(startStream(*device, true));
    // A second and a half of playout, paced by the null sink.
    EXPECT_TRUE(runUntil([&] { return transport.pieces.load() >= 150; }, 10000));
    device->StopPlayout();
    device->RegisterAudioCallback(nullptr);
    device->Terminate();
    EXPECT_EQ(transport.unevenCalls.load(), 0);
    // 10 ms requests would make a call per piece.
    EXPECT_LE(transport.calls.load() * 10, transport.pieces.load() * 6)
        << transport.calls.load() << " calls for " << transport.pieces.load() << " pieces";
}

namespace {

// Whether the server shows our stream of that kind ("source-outputs", "sink-inputs") corked.
bool corkedAtServer(PulseServer& server, const QString& kind)
{
    QByteArray out;
    server.pactl({ QStringLiteral("list"), kind }, &out);
    return out.contains("Corked: yes");
}

// A transport whose playout says audio or silence as the test chooses, counting the calls.
struct SwitchedTransport : AudioTransport {
    int32_t RecordedDataIsAvailable(
        const void*, size_t, size_t, size_t, uint32_t, uint32_t, int32_t, uint32_t, bool, uint32_t&) override
    {
        return 0;
    }
    int32_t NeedMorePlayData(
        size_t nSamples, size_t, size_t, uint32_t samplesPerSec, void*, size_t& out, int64_t*, int64_t*) override
    {
        pieces += int(samplesPerSec >= 100 ? nSamples / (samplesPerSec / 100) : 0);
        ++calls;
        out = audio.load() ? nSamples : 0;
        return 0;
    }
    void PullRenderData(int, int, size_t, size_t, void*, int64_t*, int64_t*) override { }
    std::atomic<bool> audio { false };
    std::atomic<int> calls { 0 };
    std::atomic<int> pieces { 0 };
};

} // namespace

// A second of silence puts the playout to sleep: corked at the server and asked for nothing. A wake fills
// the stream at once, before WakePlayout returns, and it plays on while it has audio.
TEST_F(WebrtcPulseTest, APlayoutWithNothingToPlaySleepsAfterASecondAndWakesAtOnce)
{
    SwitchedTransport transport;
    std::shared_ptr<PulseAudioDeviceModule> device;
    ASSERT_NO_FATAL_FAILURE(openDevice(&transport, &device));
    ASSERT_NO_FATAL_FAILURE(startStream(*device, true));
    EXPECT_FALSE(device->playoutAsleep());
    ASSERT_TRUE(runUntil([&] { return device->playoutAsleep(); }, 5000));
    // 100 silent pieces of 10 ms, and at most one write of four more.
    EXPECT_GE(transport.pieces.load(), 100);
    EXPECT_LE(transport.pieces.load(), 104 + 4);
    EXPECT_TRUE(runUntil([&] { return corkedAtServer(server(), QStringLiteral("sink-inputs")); }));
    const int asleepCalls = transport.calls.load();
    ASSERT_TRUE(server().passSinkTime(300));
    EXPECT_EQ(transport.calls.load(), asleepCalls) << "a sleeping playout was asked for audio";

    transport.audio = true;
    device->WakePlayout();
    EXPECT_GT(transport.calls.load(), asleepCalls) << "the wake did not fill the stream at once";
    EXPECT_FALSE(device->playoutAsleep());
    EXPECT_TRUE(runUntil([&] { return !corkedAtServer(server(), QStringLiteral("sink-inputs")); }));
    // Playing on: well past another second with audio, and awake all along.
    const int woke = transport.pieces.load();
    EXPECT_TRUE(runUntil([&] { return transport.pieces.load() >= woke + 150; }, 10000));
    EXPECT_FALSE(device->playoutAsleep());
    device->WakePlayout(); // awake: nothing changes
    EXPECT_FALSE(device->playoutAsleep());

    device->StopPlayout();
    device->RegisterAudioCallback(nullptr);
    device->Terminate();
}

// A block is queued (and WakePlayout called) for every received frame: while the playout is awake the call
// returns at once, even while a device callback holds the main loop.
TEST_F(WebrtcPulseTest, WakingAnAwakePlayoutNeverWaitsForTheDeviceCallback)
{
    struct HeldTransport : SwitchedTransport {
        int32_t NeedMorePlayData(size_t nSamples, size_t bytesPerSample, size_t channels, uint32_t rate, void* samples,
            size_t& out, int64_t* elapsed, int64_t* ntp) override
        {
            {
                // Held until the test lets go (bounded, for a test that fails first).
                std::unique_lock<std::mutex> lock(holdLock);
                if (hold) {
                    inside = true;
                    released.wait_for(lock, std::chrono::milliseconds(1500), [&] { return !hold; });
                }
            }
            return SwitchedTransport::NeedMorePlayData(
                nSamples, bytesPerSample, channels, rate, samples, out, elapsed, ntp);
        }
        void setHold(bool on)
        {
            {
                std::lock_guard<std::mutex> lock(holdLock);
                hold = on;
            }
            released.notify_all();
        }
        std::mutex holdLock;
        std::condition_variable released;
        bool hold = false;
        std::atomic<bool> inside { false };
    } transport;
    transport.audio = true;
    std::shared_ptr<PulseAudioDeviceModule> device;
    ASSERT_NO_FATAL_FAILURE(openDevice(&transport, &device));
    ASSERT_NO_FATAL_FAILURE(startStream(*device, true));
    transport.setHold(true);
    ASSERT_TRUE(runUntil([&] { return transport.inside.load(); }, 5000));
    QElapsedTimer waited;
    waited.start();
    device->WakePlayout();
    const qint64 ms = waited.elapsed();
    transport.setHold(false);
    EXPECT_LT(ms, 100) << "WakePlayout waited for the playout callback";
    EXPECT_FALSE(device->playoutAsleep());
    device->StopPlayout();
    device->RegisterAudioCallback(nullptr);
    device->Terminate();
}

// A block queued after the transport found nothing, just as that second of silence ends, sees the stream
// awake and does not wake it: the playout must not go to sleep over it.
TEST_F(WebrtcPulseTest, ABlockQueuedAsThePlayoutFallsAsleepKeepsItAwake)
{
    struct LateTransport : SwitchedTransport {
        int32_t NeedMorePlayData(size_t nSamples, size_t bytesPerSample, size_t channels, uint32_t rate, void* samples,
            size_t& out, int64_t* elapsed, int64_t* ntp) override
        {
            const int before = pieces.load();
            SwitchedTransport::NeedMorePlayData(nSamples, bytesPerSample, channels, rate, samples, out, elapsed, ntp);
            // The call that ends the second of silence: audio arrives while it returns nothing.
            if (!audio.load() && pieces.load() >= 100 && before < 100 && device) {
                audio = true;
                device->WakePlayout();
            }
            return 0;
        }
        PulseAudioDeviceModule* device = nullptr;
    } transport;
    std::shared_ptr<PulseAudioDeviceModule> device;
    ASSERT_NO_FATAL_FAILURE(openDevice(&transport, &device));
    transport.device = device.get();
    ASSERT_NO_FATAL_FAILURE(startStream(*device, true));
    ASSERT_TRUE(runUntil([&] { return transport.audio.load(); }, 5000));
    const int woke = transport.pieces.load();
    // Half a second more, asked for all along.
    EXPECT_TRUE(runUntil([&] { return transport.pieces.load() >= woke + 50; }, 5000))
        << "the playout stopped asking after the late block";
    EXPECT_FALSE(device->playoutAsleep());
    device->StopPlayout();
    device->RegisterAudioCallback(nullptr);
    device->Terminate();
}

// Audio queued on the back end while its playout sleeps is played whole: the 300 ms tone reaches the sink.
TEST_F(WebrtcPulseTest, AToneQueuedWhileThePlayoutSleepsIsPlayedWhole)
{
    startOnTestSink();
    auto* device = dynamic_cast<PulseAudioDeviceModule*>(backend->audioLib().module());
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(runUntil([&] { return device->playoutAsleep(); }, 5000));
    QProcess parec;
    parec.start(QStringLiteral("parec"),
        { QStringLiteral("-d"), server().monitorName(), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"),
            QStringLiteral("--raw") });
    ASSERT_TRUE(parec.waitForStarted(5000));
    QByteArray recorded;
    ASSERT_TRUE(runUntil([&] {
        recorded += parec.readAllStandardOutput();
        return recorded.size() >= 16000; // half a second of the monitor before the tone
    }));
    QByteArray tone;
    for (int at = 0; at < 4800; at += 160)
        tone += sineBlock(160, 12000, at).left(320);
    backend->addBuffer(tone);
    EXPECT_FALSE(device->playoutAsleep());
    // The tone, and the second of silence after which the playout sleeps again.
    ASSERT_TRUE(runUntil(
        [&] {
            recorded += parec.readAllStandardOutput();
            return device->playoutAsleep();
        },
        5000));
    // What the monitor recorded up to then is still on its way: 200 ms more of it.
    const int asleepAt = recorded.size();
    ASSERT_TRUE(runUntil([&] {
        recorded += parec.readAllStandardOutput();
        return recorded.size() >= asleepAt + 16000 * 2 / 5;
    }));
    parec.kill();
    parec.waitForFinished(1000);
    const auto* s = reinterpret_cast<const int16_t*>(recorded.constData());
    int loud = 0;
    for (int i = 0; i < recorded.size() / 2; ++i)
        loud += std::abs(int(s[i])) > 1000 ? 1 : 0;
    // A 12000 sine is above 1000 for 95 % of its samples: 4560 of the tone's 4800.
    EXPECT_GE(loud, 4300) << "part of the tone was lost";
    EXPECT_LE(loud, 4800);
}

// A paused capture is corked at the server and delivers nothing though speech plays; resumed, its
// first pieces are fresh speech and come within a few fragments.
TEST_F(WebrtcPulseTest, APausedCaptureIsCorkedAndItsFirstPieceAfterResumingComesAtOnce)
{
    // As the audio thread starts a room's audio with the microphone off: paused before the devices open.
    make();
    EXPECT_FALSE(backend->setCaptureWanted(false)); // no module yet: kept for the start
    startOnTestSink();
    EXPECT_TRUE(backend->audioLib().module()->Recording());
    EXPECT_TRUE(runUntil([&] { return corkedAtServer(server(), QStringLiteral("source-outputs")); }));
    const int rate = 16000;
    const std::vector<int16_t> clip = speechLike(rate * 8, rate);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("speech.raw")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(clip.data()), qint64(clip.size() * 2));
    f.close();
    // At a low latency: with our playout asleep, pacat's own 2 s would make the null sink render, and
    // its monitor deliver, in bursts of a second.
    QProcess pacat;
    pacat.start(QStringLiteral("pacat"),
        { QStringLiteral("-p"), QStringLiteral("-d"), server().sinkName(), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"),
            QStringLiteral("--raw"), f.fileName() });
    ASSERT_TRUE(pacat.waitForStarted(5000));
    // Paused: half a second of speech in the sink brings nothing.
    backend->processCapture();
    audio->clearPosts();
    ASSERT_TRUE(server().passSinkTime(500, [&] { backend->processCapture(); }));
    EXPECT_EQ(backend->audioLib().transport()->pendingCaptureSamples(), 0);
    EXPECT_TRUE(audio->posts().empty()) << audio->posts().size() << " pieces while paused";

    QElapsedTimer resumed;
    resumed.start();
    EXPECT_TRUE(backend->setCaptureWanted(true));
    ASSERT_TRUE(pumpUntil([this] {
        for (const QByteArray& p : audio->posts())
            if (!p.isEmpty())
                return true;
        return false;
    }));
    // Two 20 ms fragments make the first 20 ms piece; the rest is the server's and this loop's pace. Well
    // under the second or more of a stream opened corked, with room for a loaded machine.
    EXPECT_LT(resumed.elapsed(), 800);
    EXPECT_FALSE(corkedAtServer(server(), QStringLiteral("source-outputs")));
    const QByteArray first = audio->posts().front();
    ASSERT_EQ(first.size(), 640);
    // The idle sink's digital silence before the pause would be zeros; the speech's quietest stretch
    // between syllables, after the noise suppressor, comes near 20.
    EXPECT_GT(meanAbsoluteLevel(reinterpret_cast<const int16_t*>(first.constData()), 320), 2)
        << "the first piece after resuming is not the speech";
    pacat.kill();
    pacat.waitForFinished(1000);
}

// The device layer alone: paused, the capture is corked and calls nothing; resumed, its first piece comes
// within a few 20 ms fragments.
TEST_F(WebrtcPulseTest, APausedCaptureStreamCallsNothingAndResumesWithinAFewFragments)
{
    struct CountingCapture : AudioTransport {
        int32_t RecordedDataIsAvailable(
            const void*, size_t, size_t, size_t, uint32_t, uint32_t, int32_t, uint32_t, bool, uint32_t&) override
        {
            ++calls;
            return 0;
        }
        int32_t NeedMorePlayData(size_t, size_t, size_t, uint32_t, void*, size_t& out, int64_t*, int64_t*) override
        {
            out = 0;
            return 0;
        }
        void PullRenderData(int, int, size_t, size_t, void*, int64_t*, int64_t*) override { }
        std::atomic<int> calls { 0 };
    } transport;
    std::shared_ptr<PulseAudioDeviceModule> device;
    ASSERT_NO_FATAL_FAILURE(openDevice(&transport, &device));
    ASSERT_NO_FATAL_FAILURE(startStream(*device, false));
    ASSERT_TRUE(runUntil([&] { return transport.calls.load() >= 10; }));
    // With the playout asleep too, as in an idle room.
    ASSERT_NO_FATAL_FAILURE(startStream(*device, true));
    ASSERT_TRUE(runUntil([&] { return device->playoutAsleep(); }, 5000));
    ASSERT_EQ(device->SetRecordingPaused(true), 0);
    EXPECT_TRUE(device->Recording());
    EXPECT_TRUE(runUntil([&] { return corkedAtServer(server(), QStringLiteral("source-outputs")); }));
    // A fragment the stream was already delivering has come; then the sink plays on.
    ASSERT_TRUE(server().passSinkTime(100));
    const int paused = transport.calls.load();
    ASSERT_TRUE(server().passSinkTime(400));
    EXPECT_EQ(transport.calls.load(), paused) << "a paused capture delivered";

    QElapsedTimer resumed;
    resumed.start();
    ASSERT_EQ(device->SetRecordingPaused(false), 0);
    ASSERT_TRUE(runUntil([&] { return transport.calls.load() > paused; }));
    // At once, not after the second or more a stream opened corked takes to deliver its first fragment
    // (the bound leaves room for a loaded machine).
    EXPECT_LT(resumed.elapsed(), 800);
    device->StopPlayout();
    // Paused across a stop and a start: nothing delivered until resumed.
    device->StopRecording();
    ASSERT_EQ(device->SetRecordingPaused(true), 0);
    const int restarted = transport.calls.load();
    ASSERT_EQ(device->StartRecording(), 0);
    EXPECT_GE(device->streamIndex(AudioDeviceModule::kRecording), 0);
    ASSERT_TRUE(server().passSinkTime(300));
    EXPECT_EQ(transport.calls.load(), restarted);
    device->StopRecording();
    device->RegisterAudioCallback(nullptr);
    device->Terminate();
}
