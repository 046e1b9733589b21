// The WebRTC back end's capture callback for 10 ms at 48000 Hz: resampling to 16000 Hz, the voice
// detector, echo cancellation and noise suppression. Reported as its time per call and its ratio to a
// bare WebRTC ProcessStream (no component enabled) over the same number of 10 ms frames, timed in the
// same run ("ratio_to_bare_process_stream").
#include "media/audioCallback.h"
#include "media/webrtcAudioPrivate.h"
#include "tests/media/speechSignal.h"

#include <benchmark/benchmark.h>

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kCalls = 500; // 5 s of audio
constexpr int kDeviceRate = 48000;
constexpr int kDeviceSamples = kDeviceRate / 100;

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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

void BM_WebrtcCaptureCallback48k(benchmark::State& state)
{
    // Speech, so the detector keeps every block and the processor runs on each.
    const std::vector<int16_t> device = speechLike(kDeviceSamples * kCalls, kDeviceRate);
    const std::vector<int16_t> engine = speechLike(160 * kCalls, 16000);
    WebrtcAudioPrivate backend(nullptr); // no audio thread: the pieces are cut, not posted
    AudioCallback callback(&backend);
    callback.prepareProcessing(); // as a started device has it
    double callSeconds = 0;
    double refSeconds = 0;
    int call = 0;
    for (auto _ : state) {
        uint32_t level = 0;
        const auto start = std::chrono::steady_clock::now();
        callback.RecordedDataIsAvailable(
            device.data() + size_t(call) * kDeviceSamples, kDeviceSamples, 2, 1, kDeviceRate, 0, 0, 0, false, level);
        callSeconds += seconds(start);
        if (++call == kCalls) {
            call = 0;
            refSeconds += bareSeconds(engine);
        }
    }
    state.counters["us_per_call"] = callSeconds * 1e6 / double(state.iterations());
    state.counters["ratio_to_bare_process_stream"] = refSeconds > 0 ? callSeconds / refSeconds : 0;
}

} // namespace

BENCHMARK(BM_WebrtcCaptureCallback48k)->Iterations(kCalls * 8);
