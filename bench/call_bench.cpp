// A two-party call between two room-engine clients over the loopback servers: the WebRTC audio back end
// on a real PulseAudio (a null sink, a speech-like tone played into it as both microphones' source), the
// test camera at 640x480 and 15 frames a second. Rows: the audio-only call and the two-way video call, as
// CPU per client per second of call ("core_per_client": 0.05 is 5 % of a core), beside the bare codec
// and processing work of one client's second of the same media, measured in the same run; and the audio
// call with a busy loop on every core, as the 20 ms frames each client's device captured, the frames it
// sent and received and the frames of the other's voice its device played, per second of call, beside the
// device's own rate (every frame).
//
// Both clients share this process; the loopback servers run on a thread of their own, and the test
// camera's threads draw the pattern a real camera would deliver, so the CPU of a client is the process's,
// less those threads, halved. The threads' own figures are printed after each call.
#include "engine/vClientManager.h"
#include "engine/vClientRoom.h"
#include "engine/videoPlayerInterface.h"
#include "media/audioCallback.h"
#include "media/audioDeviceModule.h"
#include "media/devices/vQtAudioPrivate.h"
#include "media/echoProcessor.h"
#include "media/genericDecoder.h"
#include "media/speechSignal.h"
#include "media/telvarAudio.h"
#include "media/testCamera/patternCamera.h"
#include "media/testCamera/testCameraBackend.h"
#include "media/vClientVP8.h"
#include "media/voiceDetector.h"
#include "media/webrtcAudioPrivate.h"
#include "protocol/opcodes.h"
#include "rowFailure.h"
#include "serverThread.h"
#include "store/streamFrame.h"
#include "support/pulseServer.h"
#include "support/speechTone.h"
#include "threadCpu.h"
#include "twoClient/twoClientFixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <opus/opus.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWarmUpMs = 1500;
constexpr int kCallMs = 4000;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFps = 15;
constexpr int kVideoQuality = 0; // the camera default
constexpr int kToneSeconds = 60;
// The loaded call: long enough that the frame or two the pipeline's delay drifts by is well inside the goal.
constexpr int kLoadedCallMs = 20000;
constexpr int kFramesPerSecond = 50;

double processCpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Every thread of the process: its name and user + system seconds so far, and its context switches
// (wake-ups).
struct ThreadTimes {
    std::map<int, std::pair<QString, double>> byId;
    std::map<int, int64_t> switches;
};

ThreadTimes threadTimes()
{
    ThreadTimes out;
    const double tick = double(sysconf(_SC_CLK_TCK));
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const int open = line.indexOf('(');
        const int close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 13)
            continue;
        // After the name: state is field 3 of the file; utime and stime are fields 14 and 15.
        const double seconds = (fields[11].toDouble() + fields[12].toDouble()) / tick;
        out.byId[id.toInt()] = { QString::fromUtf8(line.mid(open + 1, close - open - 1)), seconds };
        QFile status(tasks.filePath(id + QStringLiteral("/status")));
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& entry : status.readAll().split('\n'))
                if (entry.startsWith("voluntary_ctxt_switches") || entry.startsWith("nonvoluntary_ctxt_switches"))
                    out.switches[id.toInt()] += entry.mid(entry.indexOf(':') + 1).trimmed().toLongLong();
    }
    return out;
}

// The wake-ups of each kind of thread between two snapshots.
std::map<QString, int64_t> wakeUpsByName(const ThreadTimes& before, const ThreadTimes& after)
{
    std::map<QString, int64_t> out;
    for (const auto& [id, n] : after.switches) {
        const auto was = before.switches.find(id);
        const QString name = id == int(getpid()) ? QStringLiteral("(main thread)") : after.byId.at(id).first;
        out[name] += n - (was == before.switches.end() ? 0 : was->second);
    }
    return out;
}

// What each kind of thread (by name) used between two snapshots, in seconds.
std::map<QString, double> spentByName(const ThreadTimes& before, const ThreadTimes& after)
{
    std::map<QString, double> out;
    for (const auto& [id, entry] : after.byId) {
        const auto was = before.byId.find(id);
        const double start = was == before.byId.end() ? 0 : was->second.second;
        const QString name = id == int(getpid()) ? QStringLiteral("(main thread)") : entry.first;
        out[name] += entry.second - start;
    }
    return out;
}

// A tile that only counts what it is shown.
class CountingTile : public VideoPlayerInterface {
public:
    CountingTile(uint64_t user, uint16_t stream)
    {
        m_userId = user;
        m_streamId = stream;
    }
    void showVideoFrame(const QImage&, bool, int, int, const FrameRectList*) override { ++frames; }
    void onSpeakingStarted(uint64_t) override { }
    void onSpeakingStopped(uint64_t) override { }
    std::atomic<int> frames { 0 };
};

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The tests' PulseAudio server, with a second null sink for the speakers: both microphones hear the
// tone played into the first sink (its monitor is the default source), both speakers play into the other.
bool preparePulse(benchmark::State& state)
{
    PulseServer& server = PulseServer::instance();
    if (!server.isRunning()) {
        benchrow::failRow(state, qPrintable(QStringLiteral("no PulseAudio: ") + server.error()));
        return false;
    }
    static const bool farSink = server.moduleOfSink(QStringLiteral("palvek_far")) >= 0
        || server.pactl({ QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
               QStringLiteral("sink_name=palvek_far") })
            == 0;
    if (!farSink || !server.setDefaultSink(QStringLiteral("palvek_far"))
        || !server.setDefaultSource(server.monitorName())) {
        benchrow::failRow(state, "the null sinks could not be set up");
        return false;
    }
    return true;
}

enum class CallKind { Audio, LoadedAudio, Video };

// A busy loop per core at the ordinary priority, as other work on the machine would run, until destroyed.
class BusyCores {
public:
    BusyCores()
    {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            auto loop = std::make_unique<QProcess>();
            loop->start(QStringLiteral("sh"), { QStringLiteral("-c"), QStringLiteral("while :; do :; done") });
            if (loop->waitForStarted(5000))
                m_loops.push_back(std::move(loop));
        }
    }
    ~BusyCores()
    {
        for (auto& loop : m_loops) {
            loop->kill();
            loop->waitForFinished(5000);
        }
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;
    int count() const { return int(m_loops.size()); }

private:
    std::vector<std::unique_ptr<QProcess>> m_loops;
};

struct CallFigures {
    double corePerClient = 0;
    double serversCore = 0;
    double framesPerSecond = 0; // received, per client
    double kbitPerSecond = 0; // sent, per client
    std::map<QString, double> threads;
    std::map<QString, double> wakeUps; // per second
    double clientWakeUps = 0; // per client per second
    AudioFlow flows[2]; // each client's audio over the measured time
    double seconds = 0;
    int busyLoops = 0;
};

// What the audio thread counted from the first snapshot to the second.
AudioFlow flowBetween(const AudioFlow& before, const AudioFlow& after)
{
    AudioFlow d;
    d.capturedSamples = after.capturedSamples - before.capturedSamples;
    d.captureRate = after.captureRate;
    d.sentFrames = after.sentFrames - before.sentFrames;
    d.receivedFrames = after.receivedFrames - before.receivedFrames;
    d.playedBlocks = after.playedBlocks - before.playedBlocks;
    return d;
}

AudioFlow flowOf(TwoClientFixture& fixture, int i)
{
    TelvarAudio* audio = fixture.client(i).session ? fixture.client(i).session->audioThread() : nullptr;
    return audio ? audio->audioFlow() : AudioFlow();
}

// The call's speech-like tone into the microphones' sink; with voiced set, a voiced vowel-like sound in
// syllables instead, which the voice detector passes whole (the tone's swell it takes for noise after a
// while, so its frames are not all sent).
bool startTone(benchmark::State& state, QTemporaryDir& toneDir, QProcess& tone, bool voiced = false)
{
    QFile file(toneDir.filePath(QStringLiteral("tone.raw")));
    if (!file.open(QIODevice::WriteOnly)) {
        benchrow::failRow(state, "cannot write the tone");
        return false;
    }
    std::vector<int16_t> samples(size_t(kAudioSampleRate) * kToneSeconds);
    if (voiced)
        samples = speechLike(int(samples.size()), kAudioSampleRate);
    else
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = testsupport::speechLikeTone(440.0, int(i));
    file.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * 2));
    file.close();
    tone.start(QStringLiteral("pacat"),
        { QStringLiteral("-p"), QStringLiteral("-d"), PulseServer::instance().sinkName(),
            QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"),
            QStringLiteral("--raw"), file.fileName() });
    if (!tone.waitForStarted(5000)) {
        benchrow::failRow(state, "pacat did not start");
        return false;
    }
    return true;
}

void stopTone(QProcess& tone)
{
    if (tone.state() != QProcess::NotRunning) {
        tone.kill();
        tone.waitForFinished(2000);
    }
}

bool runCall(benchmark::State& state, CallKind kind, CallFigures& figures)
{
    const bool audioCall = kind != CallKind::Video;
    if (audioCall && !preparePulse(state))
        return false;
    TelvarAudio::setBackendFactories(webrtcAudioBackendFactory(), qtAudioBackendFactory());
    installTestCamera();
    qputenv(kTestCameraVariable, "1");

    QTemporaryDir toneDir;
    QProcess tone;
    if (audioCall && !startTone(state, toneDir, tone, kind == CallKind::LoadedAudio))
        return false;

    ServerThread servers;

    TwoClientFixture fixture;
    bool ok = false;
    QString why;
    servers.run([&] { ok = fixture.startServers(&why); });
    for (int i = 0; ok && i < 2; ++i)
        ok = fixture.signOn(fixture.client(i), &why) && fixture.enter(fixture.client(i), true, &why);
    ok = ok && runUntil([&] {
        return fixture.room(0)->hasUser(kTwoClientSecondUser) && fixture.room(1)->hasUser(kTwoClientFirstUser);
    });

    std::vector<std::unique_ptr<CountingTile>> tiles; // tiles[i]: client i's camera at the other client
    std::vector<std::unique_ptr<CountingTile>> ownTiles;
    if (ok && audioCall) {
        for (int i = 0; i < 2; ++i) {
            fixture.client(i).session->roomMicOn(fixture.room(i), true);
            fixture.client(i).session->roomSpkrOn(fixture.room(i), true);
        }
    } else if (ok) {
        for (int i = 0; ok && i < 2; ++i) {
            VClientManager* session = fixture.client(i).session.get();
            ok = runUntil([&] { return session->cameraList().contains(testCameraName()); })
                && session->startRoomVideo(fixture.room(i), 1, kWidth, kHeight, false);
        }
        for (int i = 0; ok && i < 2; ++i) {
            // Each client shows the other's camera, and its own (a room sends only a camera it shows).
            tiles.push_back(std::make_unique<CountingTile>(fixture.userId(i), fixture.room(i)->cameraOneStreamId()));
            fixture.room(1 - i)->addMediaObject(tiles.back().get());
        }
        for (int i = 0; ok && i < 2; ++i) {
            ownTiles.push_back(std::make_unique<CountingTile>(fixture.userId(i), fixture.room(i)->cameraOneStreamId()));
            fixture.room(i)->addMediaObject(ownTiles.back().get());
        }
        if (!ok)
            why = QStringLiteral("the test camera did not start");
    }

    std::unique_ptr<BusyCores> busy;
    if (ok && kind == CallKind::LoadedAudio) {
        busy = std::make_unique<BusyCores>();
        figures.busyLoops = busy->count();
    }
    if (ok && kind == CallKind::LoadedAudio) {
        // Measured from a running call: each side already plays the other's voice.
        ok = runUntil([&] { return flowOf(fixture, 0).playedBlocks > 0 && flowOf(fixture, 1).playedBlocks > 0; });
        if (!ok)
            why = QStringLiteral("no voice reached the other side");
    }
    if (ok) {
        runEventsFor(kWarmUpMs);
        servers.run([&] { fixture.roomServer().clearTraffic(); });
        const AudioFlow flowsBefore[2] = { flowOf(fixture, 0), flowOf(fixture, 1) };
        const int framesBefore = tiles.empty() ? 0 : tiles[0]->frames + tiles[1]->frames;
        const ThreadTimes before = threadTimes();
        const double processBefore = processCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        runEventsFor(kind == CallKind::LoadedAudio ? kLoadedCallMs : kCallMs);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double processSpent = processCpuSeconds() - processBefore;
        for (int i = 0; i < 2; ++i)
            figures.flows[i] = flowBetween(flowsBefore[i], flowOf(fixture, i));
        figures.seconds = seconds;
        const ThreadTimes after = threadTimes();
        const int framesAfter = tiles.empty() ? 0 : tiles[0]->frames + tiles[1]->frames;
        int64_t bytes = 0;
        servers.run([&] {
            for (const auto& t : fixture.roomServer().traffic())
                bytes += t.incoming && (t.opcode == OP_AUDIO || t.opcode == OP_STREAM_FRAME) ? t.bytes.size() : 0;
        });
        figures.threads = spentByName(before, after);
        for (const auto& [name, n] : wakeUpsByName(before, after)) {
            figures.wakeUps[name] = double(n) / seconds;
            if (name != QLatin1String("servers") && name != QLatin1String("testcamera"))
                figures.clientWakeUps += double(n) / 2 / seconds;
        }
        double notClients = 0;
        for (const auto& [name, spent] : figures.threads)
            if (name == QLatin1String("servers") || name == QLatin1String("testcamera"))
                notClients += spent;
        figures.serversCore = figures.threads[QStringLiteral("servers")] / seconds;
        figures.corePerClient = (processSpent - notClients) / 2 / seconds;
        figures.framesPerSecond = double(framesAfter - framesBefore) / 2 / seconds;
        figures.kbitPerSecond = double(bytes) * 8 / 1000 / 2 / seconds;
        for (auto& entry : figures.threads)
            entry.second /= seconds;
        state.SetIterationTime(seconds);
    } else {
        benchrow::failRow(state, qPrintable(why));
    }
    busy.reset();

    for (int i = 0; i < int(tiles.size()); ++i)
        if (fixture.room(1 - i))
            fixture.room(1 - i)->removeMediaObject(tiles[size_t(i)].get());
    for (int i = 0; i < int(ownTiles.size()); ++i)
        if (fixture.room(i))
            fixture.room(i)->removeMediaObject(ownTiles[size_t(i)].get());
    for (int i = 0; i < 2; ++i) {
        fixture.closeRoom(i);
        if (fixture.client(i).session)
            fixture.client(i).session->stop();
        fixture.client(i).session.reset();
    }
    // The servers go on the thread they were made on.
    servers.run([&] { fixture.tearDown(); });
    stopTone(tone);
    TelvarAudio::setBackendFactories(nullptr, nullptr);
    return ok;
}

void printThreads(const char* title, const CallFigures& f)
{
    std::fprintf(stderr, "%s, per thread kind (both clients, %% of a core):", title);
    for (const auto& [name, core] : f.threads)
        if (core >= 0.0005)
            std::fprintf(stderr, " %s %.1f;", qPrintable(name), core * 100);
    std::fprintf(stderr, "\n%s, wake-ups per second per thread kind (both clients):", title);
    for (const auto& [name, rate] : f.wakeUps)
        if (rate >= 0.5)
            std::fprintf(stderr, " %s %.0f;", qPrintable(name), rate);
    std::fprintf(stderr, "\n");
}

void callRow(benchmark::State& state, CallKind kind)
{
    CallFigures sum;
    int calls = 0;
    for (auto _ : state) {
        CallFigures f;
        if (!runCall(state, kind, f))
            return;
        printThreads(kind == CallKind::Video ? "video call" : "audio call", f);
        sum.corePerClient += f.corePerClient;
        sum.serversCore += f.serversCore;
        sum.framesPerSecond += f.framesPerSecond;
        sum.kbitPerSecond += f.kbitPerSecond;
        sum.clientWakeUps += f.clientWakeUps;
        ++calls;
    }
    if (calls == 0)
        return;
    state.counters["core_per_client"] = sum.corePerClient / calls;
    state.counters["servers_core"] = sum.serversCore / calls;
    state.counters["kbit_per_s_per_client"] = sum.kbitPerSecond / calls;
    state.counters["wakeups_per_s_per_client"] = sum.clientWakeUps / calls;
    if (kind == CallKind::Video)
        state.counters["fps_per_client"] = sum.framesPerSecond / calls;
}

void BM_AudioCall(benchmark::State& state)
{
    callRow(state, CallKind::Audio);
}

// The audio call with every core busy: per client, the device's 20 ms frames captured, the frames sent,
// received and of the other's voice played, each per second of call, beside the device's own rate; and
// the share of the frames one device captured that the other played (1: every frame), the lower of the
// two directions.
void BM_AudioCallLoaded(benchmark::State& state)
{
    double captured = 0, sent = 0, received = 0, played = 0, share = 1;
    int calls = 0;
    int busyLoops = 0;
    for (auto _ : state) {
        CallFigures f;
        if (!runCall(state, CallKind::LoadedAudio, f))
            return;
        const double s = f.seconds;
        busyLoops = f.busyLoops;
        double capturedFrames[2] = {};
        for (int i = 0; i < 2; ++i) {
            const AudioFlow& flow = f.flows[i];
            const double samplesPerFrame = flow.captureRate ? double(flow.captureRate) / kFramesPerSecond : 1;
            capturedFrames[i] = double(flow.capturedSamples) / samplesPerFrame;
            captured += capturedFrames[i] / s / 2;
            sent += double(flow.sentFrames) / s / 2;
            received += double(flow.receivedFrames) / s / 2;
            played += double(flow.playedBlocks) / 2 / s / 2;
        }
        for (int i = 0; i < 2; ++i) {
            const double heard = double(f.flows[i].playedBlocks) / 2;
            share = std::min(share, capturedFrames[1 - i] > 0 ? heard / capturedFrames[1 - i] : 0.0);
            std::fprintf(stderr,
                "loaded audio call, client %d: captured %.0f, sent %llu, received %llu, played %.0f frames in %.1f s\n",
                i, capturedFrames[i], static_cast<unsigned long long>(f.flows[i].sentFrames),
                static_cast<unsigned long long>(f.flows[i].receivedFrames), heard, s);
        }
        ++calls;
    }
    if (calls == 0)
        return;
    state.counters["device_fps"] = kFramesPerSecond;
    state.counters["captured_fps"] = captured / calls;
    state.counters["sent_fps"] = sent / calls;
    state.counters["received_fps"] = received / calls;
    state.counters["played_fps"] = played / calls;
    state.counters["played_share"] = share;
    state.counters["busy_loops"] = busyLoops;
}

void BM_VideoCall640x480(benchmark::State& state)
{
    callRow(state, CallKind::Video);
}

// ---- The bare work of one client's second of the call ----

// One client's second of audio: the microphone's 20 ms blocks through the voice detector, the echo
// canceller and noise suppressor (with the other side's audio as the far end) and the Opus encoder at
// the call's settings, and the other side's packets through the Opus decoder.
void BM_AudioCodecReference(benchmark::State& state)
{
    constexpr int kPacketsPerSecond = 1000 / 20;
    std::vector<int16_t> nearEnd(static_cast<size_t>(kAudioSampleRate));
    std::vector<int16_t> farEnd(static_cast<size_t>(kAudioSampleRate));
    for (size_t i = 0; i < nearEnd.size(); ++i) {
        nearEnd[i] = testsupport::speechLikeTone(440.0, int(i));
        farEnd[i] = testsupport::speechLikeTone(300.0, int(i) + 777);
    }
    int error = 0;
    OpusEncoder* encoder = opus_encoder_create(kAudioSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    OpusEncoder* farEncoder = opus_encoder_create(kAudioSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    OpusDecoder* decoder = opus_decoder_create(kAudioSampleRate, 1, &error);
    // The other side's packets, made beforehand: only their decoding is this client's work.
    std::vector<std::vector<unsigned char>> farPackets;
    for (int at = 0; at + kCaptureBlockSamples <= int(farEnd.size()); at += kCaptureBlockSamples) {
        unsigned char packet[1500];
        const int n = opus_encode(farEncoder, farEnd.data() + at, kCaptureBlockSamples, packet, sizeof packet);
        farPackets.emplace_back(packet, packet + std::max(n, 0));
    }
    // The capture path's own settings: its noise level and detector mode.
    EchoProcessor processor;
    processor.create(EchoProcessor::NoiseLevel(AudioCallback::kDefaultNoiseLevel));
    VoiceDetector detector;
    detector.create();
    detector.setMode(AudioCallback::kDefaultDetectorMode);
    // One 20 ms packet's work: two 10 ms blocks of the microphone through the detector and the processor
    // (with the other side's audio as the far end), their encoding, and one of the other side's packets
    // decoded.
    int16_t cleaned[kCaptureBlockSamples];
    auto packetWork = [&](int packet) {
        const int at = (packet % kPacketsPerSecond) * kCaptureBlockSamples;
        for (int half = 0; half < 2; ++half) {
            const int16_t* block = nearEnd.data() + at + half * EchoProcessor::kFrameSamples;
            processor.addFarEnd(farEnd.data() + at + half * EchoProcessor::kFrameSamples);
            benchmark::DoNotOptimize(detector.isSpeech(block, EchoProcessor::kFrameSamples));
            processor.processNearEnd(block, cleaned + half * EchoProcessor::kFrameSamples);
        }
        unsigned char out[1500];
        benchmark::DoNotOptimize(opus_encode(encoder, cleaned, kCaptureBlockSamples, out, sizeof out));
        const auto& p = farPackets[size_t(packet % int(farPackets.size()))];
        int16_t played[kCaptureBlockSamples];
        benchmark::DoNotOptimize(opus_decode(decoder, p.data(), int32_t(p.size()), played, kCaptureBlockSamples, 0));
    };
    // As in the call, a packet's work every 20 ms (between them the codec's state and the samples leave the
    // caches), measured after a warm-up as long as the call's.
    const auto interval = std::chrono::milliseconds(1000 / kPacketsPerSecond);
    auto due = std::chrono::steady_clock::now();
    int packet = 0;
    for (; packet < kPacketsPerSecond * kWarmUpMs / 1000; ++packet) {
        packetWork(packet);
        std::this_thread::sleep_until(due += interval);
    }
    double workSeconds = 0;
    int64_t seconds = 0;
    for (auto _ : state) {
        for (int n = 0; n < kPacketsPerSecond; ++n, ++packet) {
            const double start = benchrow::threadCpuSeconds();
            packetWork(packet);
            workSeconds += benchrow::threadCpuSeconds() - start;
            std::this_thread::sleep_until(due += interval);
        }
        ++seconds;
    }
    state.counters["core_per_client"] = workSeconds / double(seconds);
    opus_encoder_destroy(encoder);
    opus_encoder_destroy(farEncoder);
    opus_decoder_destroy(decoder);
}

// What the sound server's client side costs on its own: one client's capture and playout streams on the
// same server, sinks and tone as the call, opened by the call's device module (20 ms pieces each way),
// with a transport that only takes the samples and plays silence. The call's audio devices cannot cost
// less than this.
class NullTransport : public AudioTransport {
public:
    int32_t RecordedDataIsAvailable(
        const void* samples, size_t n, size_t, size_t, uint32_t, uint32_t, int32_t, uint32_t, bool, uint32_t&) override
    {
        captured += samples ? int64_t(n) : 0;
        return 0;
    }
    int32_t NeedMorePlayData(
        size_t n, size_t bytesPerSample, size_t, uint32_t, void* samples, size_t& out, int64_t*, int64_t*) override
    {
        if (samples)
            std::memset(samples, 0, n * bytesPerSample);
        out = n;
        played += int64_t(n);
        return 0;
    }
    void PullRenderData(int, int, size_t, size_t, void*, int64_t*, int64_t*) override { }
    std::atomic<int64_t> captured { 0 };
    std::atomic<int64_t> played { 0 };
};

void BM_AudioDeviceReference(benchmark::State& state)
{
    if (!preparePulse(state))
        return;
    QTemporaryDir toneDir;
    QProcess tone;
    if (!startTone(state, toneDir, tone))
        return;
    NullTransport transport;
    std::shared_ptr<AudioDeviceModule> module = AudioDeviceModule::createDefault();
    bool ok = module && module->Init() == 0 && module->RegisterAudioCallback(&transport) == 0
        && module->SetRecordingDevice(0) == 0 && module->SetPlayoutDevice(0) == 0 && module->InitRecording() == 0
        && module->SetStereoRecording(false) == 0 && module->InitPlayout() == 0 && module->SetStereoPlayout(false) == 0
        && module->StartRecording() == 0 && module->StartPlayout() == 0;
    double corePerClient = 0;
    double capturedPerSecond = 0;
    if (ok) {
        runEventsFor(kWarmUpMs);
        for (auto _ : state) {
            const int64_t capturedBefore = transport.captured;
            const double before = processCpuSeconds();
            const auto start = std::chrono::steady_clock::now();
            runEventsFor(kCallMs);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            corePerClient = (processCpuSeconds() - before) / seconds;
            capturedPerSecond = double(transport.captured - capturedBefore) / seconds;
            state.SetIterationTime(seconds);
        }
        state.counters["core_per_client"] = corePerClient;
        state.counters["captured_samples_per_s"] = capturedPerSecond;
    } else {
        benchrow::failRow(state, "the device module did not start");
    }
    if (module) {
        module->StopRecording();
        module->StopPlayout();
        module->RegisterAudioCallback(nullptr);
        module->Terminate();
    }
    stopTone(tone);
}

// One client's second of video: 15 of the test camera's pictures encoded at the call's size and quality
// with the call's codec, and the other side's 15 frames decoded to RGB rows by the decoder the call's
// decoder threads use (the decoder library). As in the call, the frames come at the camera's rate, one
// every 1/15 s (the codec then finds its state and the pictures out of the caches, as it does in the
// call: done back to back the same frames cost about a fifth less), and the measurement starts after a
// warm-up as long as the call's, with the encoder's set-up and first key frame behind it.
void BM_VideoCodecReference640x480(benchmark::State& state)
{
    constexpr int kPictures = kFps * 2;
    constexpr int kWarmUpFrames = kFps * kWarmUpMs / 1000;
    std::vector<QImage> pictures;
    for (int n = 0; n < kPictures; ++n)
        pictures.push_back(cameraPattern(n, kWidth, kHeight).convertToFormat(QImage::Format_RGB32));
    // The other side's frames, made beforehand from the same pattern further on: its warm-up, then a
    // round of frames that repeats (later rounds are frames without a key frame, as in the call).
    std::vector<std::vector<uint8_t>> farFrames;
    {
        VclientVP8 farCodec(2, 0);
        for (int n = 0; n < kWarmUpFrames + kPictures; ++n) {
            QImage p = cameraPattern(n + 100, kWidth, kHeight).convertToFormat(QImage::Format_RGB32);
            StreamFrame* f = farCodec.encode(p.bits(), int(p.sizeInBytes()), kWidth, kHeight, 4, kVideoQuality);
            farFrames.emplace_back(f ? f->m_data : nullptr, f ? f->m_data + f->m_size : nullptr);
            if (f)
                f->release();
        }
    }
    VclientVP8 codec(1, 0);
    std::unique_ptr<GenericDecoder> decoder(GenericDecoder::create(VclientVP8::kCodecType, 2, 0));
    if (!decoder) {
        benchrow::failRow(state, "the decoder library was not found");
        return;
    }
    int64_t frameNumber = 0;
    auto decodeNext = [&](size_t n) {
        const auto& data = farFrames[n];
        if (StreamFrame* f = decoder->decodeFrame(data.data(), int(data.size()), kWidth, kHeight, ++frameNumber))
            f->release();
    };
    const auto interval = std::chrono::microseconds(1000000 / kFps);
    auto due = std::chrono::steady_clock::now();
    for (int n = 0; n < kWarmUpFrames; ++n) {
        QImage& p = pictures[size_t(n % kPictures)];
        if (StreamFrame* f = codec.encode(p.bits(), int(p.sizeInBytes()), kWidth, kHeight, 4, kVideoQuality))
            f->release();
        decodeNext(size_t(n));
        std::this_thread::sleep_until(due += interval);
    }
    double encodeSeconds = 0;
    double decodeSeconds = 0;
    int64_t seconds = 0;
    int64_t bytes = 0;
    size_t next = size_t(kWarmUpFrames % kPictures);
    for (auto _ : state) {
        for (int n = 0; n < kFps; ++n, next = (next + 1) % pictures.size()) {
            QImage& p = pictures[next];
            const double start = benchrow::threadCpuSeconds();
            if (StreamFrame* f = codec.encode(p.bits(), int(p.sizeInBytes()), kWidth, kHeight, 4, kVideoQuality)) {
                bytes += f->m_size;
                f->release();
            }
            const double encoded = benchrow::threadCpuSeconds();
            decodeNext(size_t(kWarmUpFrames) + next);
            encodeSeconds += encoded - start;
            decodeSeconds += benchrow::threadCpuSeconds() - encoded;
            std::this_thread::sleep_until(due += interval);
        }
        ++seconds;
    }
    state.counters["core_per_client"] = (encodeSeconds + decodeSeconds) / double(seconds);
    state.counters["encode_core"] = encodeSeconds / double(seconds);
    state.counters["decode_core"] = decodeSeconds / double(seconds);
    state.counters["kbit_per_s_per_client"] = double(bytes) * 8 / 1000 / double(seconds);
}

} // namespace

BENCHMARK(BM_AudioCall)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioCallLoaded)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioCodecReference)->Iterations(kCallMs / 1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioDeviceReference)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VideoCall640x480)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// As many seconds of media as the call row measures.
BENCHMARK(BM_VideoCodecReference640x480)->Iterations(kCallMs / 1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Settings and caches of the clients go to a home of their own, gone at exit.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
