// The Qt back end's capture path per 10 ms block: resampling the device's 44100 Hz to 16000 Hz, then echo
// cancellation and noise suppression. Reported as its time per block and its ratio to a bare WebRTC
// ProcessStream (no component enabled) over the same frames, timed in the same run
// ("ratio_to_bare_process_stream").
#include "media/blockResampler.h"
#include "media/echoProcessor.h"
#include "rowFailure.h"

#include <benchmark/benchmark.h>

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kBlocks = 500; // 5 s of audio
constexpr int kDeviceRate = 44100;
constexpr int kDeviceSamples = kDeviceRate / 100;

std::vector<int16_t> deviceSignal()
{
    std::vector<int16_t> s(size_t(kDeviceSamples) * kBlocks);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(6000 * std::sin(2 * M_PI * 220 * double(i) / kDeviceRate)
            + 800 * std::sin(2 * M_PI * 3100 * double(i) / kDeviceRate) + int(i * 7919 % 401) - 200);
    return s;
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The bare processor over the engine-rate frames the path produces.
double bareSeconds(const std::vector<int16_t>& frames)
{
    using AP = webrtc::AudioProcessing;
    std::unique_ptr<AP> ap(AP::Create());
    ap->Initialize(16000, 16000, 16000, AP::kMono, AP::kMono, AP::kMono);
    webrtc::AudioFrame frame;
    const auto start = std::chrono::steady_clock::now();
    for (size_t at = 0; at + 160 <= frames.size(); at += 160) {
        frame.UpdateFrame(
            0, 0, frames.data() + at, 160, 16000, webrtc::AudioFrame::kNormalSpeech, webrtc::AudioFrame::kVadActive, 1);
        ap->ProcessStream(&frame);
        benchmark::DoNotOptimize(frame.data_[0]);
    }
    return seconds(start);
}

void BM_QtCapturePathPerBlock(benchmark::State& state)
{
    const std::vector<int16_t> device = deviceSignal();
    BlockResampler resampler(kDeviceRate, 16000);
    EchoProcessor echo;
    if (!echo.create(EchoProcessor::kNoiseHigh)) {
        benchrow::failRow(state, "no echo processor");
        return;
    }
    std::vector<int16_t> engine(size_t(160) * kBlocks);
    for (int b = 0; b < kBlocks; ++b)
        resampler.process(device.data() + size_t(b) * kDeviceSamples, engine.data() + size_t(b) * 160);
    const int16_t silence[160] = {};
    int16_t in[160];
    int16_t out[160];
    double pathSeconds = 0;
    double refSeconds = 0;
    int block = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        resampler.process(device.data() + size_t(block) * kDeviceSamples, in);
        echo.addFarEnd(silence);
        echo.setStreamDelay(40);
        echo.processNearEnd(in, out);
        benchmark::DoNotOptimize(out[0]);
        pathSeconds += seconds(start);
        if (++block == kBlocks) {
            block = 0;
            refSeconds += bareSeconds(engine);
        }
    }
    state.counters["us_per_block"] = pathSeconds * 1e6 / double(state.iterations());
    state.counters["ratio_to_bare_process_stream"]
        = refSeconds > 0 ? pathSeconds / refSeconds : 0; // both over the same blocks
}

} // namespace

BENCHMARK(BM_QtCapturePathPerBlock)->Iterations(kBlocks * 8);
