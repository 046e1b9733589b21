// The audio thread's work per 20 ms block: the capture path (voice detection, Opus encode, the frame
// record to a room engine) and the receive path for ten speakers (ordering, Opus decode, mixing for the
// speaker). Each reports its time per block and its ratio to a bare libopus loop over the same frames,
// timed in the same run ("ratio_to_bare_opus"). Then the 10 ms mix of two speakers, alone and after 16,000
// made-up senders have each sent a message, against its 10 ms budget. Last, a second of the device-rate
// conversion both ways at 44100 Hz, against bare speex on the same blocks.
#include "base/objMsg.h"
#include "media/audioBackend.h"
#include "media/blockResampler.h"
#include "media/telvarAudio.h"
#include "media/userStream.h"
#include "threadCpu.h"

#include <benchmark/benchmark.h>

#include <opus.h>
#include <speex/speex_resampler.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

constexpr int kBlocks = 250; // 5 s of audio
constexpr int kSpeakers = 10;

// A back end without devices: the benchmark pulls the mix itself.
class BenchBackend : public TelvarAudioPrivate {
public:
    using TelvarAudioPrivate::TelvarAudioPrivate;
    void deviceLists(QStringList&, QStringList&, int&, int&) override { }
    bool startMeUp(const QString&, BYTE, const QString&, BYTE) override { return true; }
    void stopAudio() override { }
    void setMicVolume(BYTE) override { }
    void setSpeakerVolume(BYTE) override { }
    BYTE getMicVolume() override { return 0; }
    BYTE getSpeakerVolume() override { return 0; }
};

// A room engine that frees every record at once.
class DiscardingEngine : public VMsgReceiver {
public:
    void postMsg(VThreadMsg* msg) override
    {
        if (msg->code() == kAudioMsgReceived)
            delete static_cast<EncodedAudioFrame*>(msg->object());
        delete msg;
    }
};

// Speech-like capture: two voiced harmonics under a slow envelope, with a little noise.
const std::vector<std::vector<int16_t>>& captureBlocks()
{
    static const std::vector<std::vector<int16_t>> all = [] {
        std::vector<std::vector<int16_t>> v;
        uint32_t noise = 12345;
        for (int b = 0; b < kBlocks; ++b) {
            std::vector<int16_t> block(kCaptureBlockSamples);
            for (int i = 0; i < kCaptureBlockSamples; ++i) {
                const double t = double(b * kCaptureBlockSamples + i) / kAudioSampleRate;
                const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 3 * t);
                noise = noise * 1103515245u + 12345u;
                const double s = 6000 * std::sin(2 * M_PI * 180 * t) + 3000 * std::sin(2 * M_PI * 720 * t);
                block[size_t(i)] = int16_t(envelope * s + double(int(noise >> 20) - 2048));
            }
            v.push_back(std::move(block));
        }
        return v;
    }();
    return all;
}

const std::vector<std::vector<unsigned char>>& encodedBlocks()
{
    static const std::vector<std::vector<unsigned char>> all = [] {
        std::vector<std::vector<unsigned char>> v;
        int error = 0;
        OpusEncoder* enc = opus_encoder_create(kAudioSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
        for (const auto& block : captureBlocks()) {
            unsigned char packet[kCaptureBlockBytes];
            const int n = opus_encode(enc, block.data(), kCaptureBlockSamples, packet, kCaptureBlockBytes - 1);
            v.emplace_back(packet, packet + std::max(n, 0));
        }
        opus_encoder_destroy(enc);
        return v;
    }();
    return all;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_AudioCapturePathPerBlock(benchmark::State& state)
{
    const auto& blocks = captureBlocks();
    TelvarAudio::setBackendFactories(nullptr, [](TelvarAudio* owner) { return new BenchBackend(owner); });
    auto* audio = new TelvarAudio(nullptr);
    audio->makePrivate(); // the Qt path: with the voice detector
    auto* engine = new DiscardingEngine();
    VThreadMsg add(kAudioMsgAddReceiver, nullptr);
    add.setObject(new AudioReceiverEntry { engine, kSubscribeMicrophone });
    audio->onThreadMsg(&add);

    int64_t n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto& block = blocks[size_t(n++ % kBlocks)];
        audio->onMicData(
            reinterpret_cast<const uint8_t*>(block.data()), kCaptureBlockBytes, kSubscribeMicrophone, true);
    }
    const double pathSeconds = secondsSince(start);

    // The same blocks through a bare encoder.
    int error = 0;
    OpusEncoder* enc = opus_encoder_create(kAudioSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    unsigned char packet[kCaptureBlockBytes];
    const auto refStart = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < n; ++i)
        benchmark::DoNotOptimize(
            opus_encode(enc, blocks[size_t(i % kBlocks)].data(), kCaptureBlockSamples, packet, kCaptureBlockBytes - 1));
    const double refSeconds = secondsSince(refStart);
    opus_encoder_destroy(enc);

    state.counters["us_per_block"] = n ? pathSeconds * 1e6 / double(n) : 0;
    state.counters["bare_opus_us_per_block"] = n ? refSeconds * 1e6 / double(n) : 0;
    state.counters["ratio_to_bare_opus"] = refSeconds > 0 ? pathSeconds / refSeconds : 0;
    audio->release();
    engine->release();
    TelvarAudio::setBackendFactories(nullptr, nullptr);
}
BENCHMARK(BM_AudioCapturePathPerBlock)->Iterations(kBlocks * 8);

void BM_AudioReceiveTenSpeakersPerBlock(benchmark::State& state)
{
    const auto& frames = encodedBlocks();
    std::vector<QByteArray> wire;
    for (const auto& f : frames)
        wire.emplace_back(reinterpret_cast<const char*>(f.data()), int(f.size()));
    TelvarAudio::setBackendFactories(nullptr, [](TelvarAudio* owner) { return new BenchBackend(owner); });
    auto* audio = new TelvarAudio(nullptr);
    audio->makePrivate();
    TelvarAudioPrivate* backend = audio->backend();

    int64_t n = 0;
    QByteArray out;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const QByteArray& frame = wire[size_t(n % kBlocks)];
        // Every other block two speakers' frames come swapped, so the queue has work too.
        for (int s = 0; s < kSpeakers; ++s) {
            uint32_t number = uint32_t(n + 1);
            if (s < 2 && n % 2 == 0)
                number += 1;
            else if (s < 2)
                number -= 1;
            backend->addEncodedBuffer(uint64_t(s), uint64_t(100 + s), number, kEncodeOpus, frame, false);
        }
        out.resize(0);
        backend->nextPlayBuffer(out);
        backend->nextPlayBuffer(out);
        benchmark::DoNotOptimize(out.constData());
        ++n;
    }
    const double pathSeconds = secondsSince(start);

    // The same frames through ten bare decoders.
    std::vector<OpusDecoder*> decoders;
    int error = 0;
    for (int s = 0; s < kSpeakers; ++s)
        decoders.push_back(opus_decoder_create(kAudioSampleRate, 1, &error));
    opus_int16 pcm[UserStream::kDecodeBufferSamples];
    const auto refStart = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < n; ++i) {
        const auto& f = frames[size_t(i % kBlocks)];
        for (OpusDecoder* d : decoders)
            benchmark::DoNotOptimize(
                opus_decode(d, f.data(), opus_int32(f.size()), pcm, UserStream::kDecodeBufferSamples, 0));
    }
    const double refSeconds = secondsSince(refStart);
    for (OpusDecoder* d : decoders)
        opus_decoder_destroy(d);

    state.counters["us_per_block"] = n ? pathSeconds * 1e6 / double(n) : 0;
    state.counters["bare_opus_us_per_block"] = n ? refSeconds * 1e6 / double(n) : 0;
    state.counters["ratio_to_bare_opus"] = refSeconds > 0 ? pathSeconds / refSeconds : 0;
    audio->release();
    TelvarAudio::setBackendFactories(nullptr, nullptr);
}
BENCHMARK(BM_AudioReceiveTenSpeakersPerBlock)->Iterations(kBlocks * 8);

// ---- The 10 ms mix while made-up senders flood the room ----

constexpr uint64_t kMixRoom = 9;
constexpr uint64_t kFirstSpeaker = 100;
constexpr int kMixSpeakers = 2;
constexpr int kForgedSenders = 16000;
constexpr uint64_t kFirstForgedId = 1000000;
constexpr int kMixCycles = kBlocks * 8; // 10 ms each
constexpr int kFramesPerMessage = 3; // as clients send them: 60 ms a message
constexpr int kCyclesPerMessage = kFramesPerMessage * 2;
constexpr double kMixBudgetSeconds = 0.010;

// OP_AUDIO as the room engine hands it to the audio thread (header parsed); the caller owns it.
ObjMsg* audioMessage(uint64_t sender, uint32_t firstNumber, int frames)
{
    const auto& encoded = encodedBlocks();
    ObjMsg out(43);
    out.writeU64(sender);
    out.writeU8(kEncodeOpus);
    for (int f = 0; f < frames; ++f) {
        const auto& frame = encoded[size_t(firstNumber + uint32_t(f)) % encoded.size()];
        out.writeU16(int(frame.size()));
        out.writeInt32(int32_t(firstNumber + uint32_t(f)));
        out.writeBytes(frame.data(), int32_t(frame.size()));
    }
    out.writeU16(0);
    out.writeU64(kMixRoom);
    out.finalize();
    return new ObjMsg(out.buffer(), out.end());
}

void listSenders(TelvarAudio* audio, const std::vector<uint64_t>& users)
{
    VThreadMsg msg(kAudioMsgAdmitSenders, nullptr);
    msg.setValue1(int64_t(kMixRoom));
    msg.append(VVariant(QByteArray(reinterpret_cast<const char*>(users.data()), int(users.size() * sizeof(uint64_t)))));
    audio->onThreadMsg(&msg);
}

void receive(TelvarAudio* audio, ObjMsg* msg)
{
    audio->addEncodedPlayBuffer(msg, kMixRoom);
    msg->release();
}

enum class Forged { None, Unlisted, Listed };

// Two speakers talk; every 10 ms the mix makes one block for the speaker, and every 60 ms each speaker's
// message of three frames arrives. With forged senders, 16,000 made-up ids have each sent a message
// first: ids no room lists (a hostile participant), or ids a hostile server put on the room's list.
void runMix(benchmark::State& state, Forged forged)
{
    TelvarAudio::setBackendFactories(nullptr, [](TelvarAudio* owner) { return new BenchBackend(owner); });
    auto* audio = new TelvarAudio(nullptr);
    audio->makePrivate();
    TelvarAudioPrivate* backend = audio->backend();
    std::vector<uint64_t> speakers;
    for (int s = 0; s < kMixSpeakers; ++s)
        speakers.push_back(kFirstSpeaker + uint64_t(s));
    std::vector<uint64_t> forgedIds;
    for (int i = 0; forged != Forged::None && i < kForgedSenders; ++i)
        forgedIds.push_back(kFirstForgedId + uint64_t(i));
    listSenders(audio, speakers);
    if (forged == Forged::Listed)
        listSenders(audio, forgedIds);

    // The speakers' messages, made before the clock runs; the first one of each is already heard.
    const int messages = kMixCycles / kCyclesPerMessage + 2;
    std::vector<std::vector<ObjMsg*>> wire(speakers.size());
    for (size_t s = 0; s < speakers.size(); ++s)
        for (int m = 0; m < messages; ++m)
            wire[s].push_back(audioMessage(speakers[s], uint32_t(1 + m * kFramesPerMessage), kFramesPerMessage));
    for (size_t s = 0; s < speakers.size(); ++s)
        audio->addEncodedPlayBuffer(wire[s][0], kMixRoom);
    for (uint64_t id : forgedIds)
        receive(audio, audioMessage(id, 1, 1));

    int64_t n = 0;
    QByteArray out;
    out.reserve(kPlayBlockBytes);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (n % kCyclesPerMessage == 0)
            for (size_t s = 0; s < speakers.size(); ++s)
                audio->addEncodedPlayBuffer(wire[s][size_t(1 + n / kCyclesPerMessage)], kMixRoom);
        out.resize(0);
        backend->nextPlayBuffer(out);
        benchmark::DoNotOptimize(out.constData());
        ++n;
    }
    const double seconds = secondsSince(start);

    state.counters["streams"] = backend->streamCount();
    state.counters["us_per_mix"] = n ? seconds * 1e6 / double(n) : 0;
    state.counters["mixes_per_budget"] = seconds > 0 ? kMixBudgetSeconds * double(n) / seconds : 0;
    for (auto& list : wire)
        for (ObjMsg* m : list)
            m->release();
    audio->release();
    TelvarAudio::setBackendFactories(nullptr, nullptr);
}

void BM_AudioMixTwoSpeakers(benchmark::State& state)
{
    runMix(state, Forged::None);
}
BENCHMARK(BM_AudioMixTwoSpeakers)->Iterations(kMixCycles);

void BM_AudioMixTwoSpeakersAfter16000UnlistedSenders(benchmark::State& state)
{
    runMix(state, Forged::Unlisted);
}
BENCHMARK(BM_AudioMixTwoSpeakersAfter16000UnlistedSenders)->Iterations(kMixCycles);

void BM_AudioMixTwoSpeakersAfter16000ListedSenders(benchmark::State& state)
{
    runMix(state, Forged::Listed);
}
BENCHMARK(BM_AudioMixTwoSpeakersAfter16000ListedSenders)->Iterations(kMixCycles);

// ---- The device rate ----

// A second of 10 ms blocks at a rate: the speech-like signal, swelling.
std::vector<int16_t> secondAt(int rate)
{
    std::vector<int16_t> v(static_cast<size_t>(rate));
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = double(i) / rate;
        v[i] = int16_t(std::lround(9000 * (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t)) * std::sin(2 * M_PI * 440 * t)));
    }
    return v;
}

// Each block timed on its own, with a few megabytes walked between blocks: in a call the codec, the echo
// canceller and other threads pass through the core's caches in the 10 ms between two blocks, so neither
// speex's state nor the table of phases is found there.
void resampleSecond(benchmark::State& state, int inRate, int outRate, bool bare)
{
    const std::vector<int16_t> in = secondAt(inRate);
    const int inN = inRate / 100;
    std::vector<int16_t> out(size_t(outRate / 50 + 16));
    std::vector<char> between(size_t(8) << 20, 1);
    BlockResampler resampler(inRate, outRate);
    int err = 0;
    SpeexResamplerState* st
        = speex_resampler_init(1, spx_uint32_t(inRate), spx_uint32_t(outRate), SPEEX_RESAMPLER_QUALITY_VOIP, &err);
    speex_resampler_skip_zeros(st);
    for (auto _ : state) {
        double seconds = 0;
        for (int at = 0; at + inN <= int(in.size()); at += inN) {
            for (size_t i = 0; i < between.size(); i += 64)
                ++between[i];
            benchmark::ClobberMemory();
            const double start = benchrow::threadCpuSeconds();
            if (bare) {
                spx_uint32_t inLen = spx_uint32_t(inN);
                spx_uint32_t outLen = spx_uint32_t(out.size());
                speex_resampler_process_int(st, 0, in.data() + at, &inLen, out.data(), &outLen);
            } else {
                resampler.process(in.data() + at, out.data());
            }
            benchmark::DoNotOptimize(out.data());
            seconds += benchrow::threadCpuSeconds() - start;
        }
        state.SetIterationTime(seconds);
    }
    speex_resampler_destroy(st);
}

void BM_ResampleSecond44100To16000(benchmark::State& state)
{
    resampleSecond(state, 44100, 16000, false);
}
BENCHMARK(BM_ResampleSecond44100To16000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BareSpeexSecond44100To16000(benchmark::State& state)
{
    resampleSecond(state, 44100, 16000, true);
}
BENCHMARK(BM_BareSpeexSecond44100To16000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ResampleSecond16000To44100(benchmark::State& state)
{
    resampleSecond(state, 16000, 44100, false);
}
BENCHMARK(BM_ResampleSecond16000To44100)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BareSpeexSecond16000To44100(benchmark::State& state)
{
    resampleSecond(state, 16000, 44100, true);
}
BENCHMARK(BM_BareSpeexSecond16000To44100)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
