// The local recorder's work per frame at 1280 x 960 on a moving synthetic canvas: RGB to YUV, VP8 at the
// recording bit rate and muxing into a WebM file with a frame's audio; next to a bare libvpx encode, with
// the same settings, of the same frames already in YUV.
#include "media/ostrelVpxEncoder.h"
#include "media/ostrelWebm.h"
#include "rowFailure.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cmath>
#include <ctime>
#include <vector>
#include <vpx/vp8cx.h>

namespace {

// Compares the whole recorder path with the encoder alone. Both rows cycle through the same
// prebuilt pictures for the same number of iterations and report through one function, so their
// figures can be set side by side. The first hands RGB pictures and sound to the writer; the
// second converts the pictures before its clock starts and drives libvpx directly.
constexpr int kWidth = 1280;
constexpr int kHeight = 960;
constexpr int kFrameRate = 15;
constexpr int kFrames = 45;
// 1066 samples of 16 bits, just under the 16000 / 15 = 1066.7 that one frame lasts.
constexpr int kAudioBytes = 2132;

using Picture = std::vector<uint8_t>;

// A gradient ground, drifting stripes and a bright square that crosses the canvas.
Picture scene(int t)
{
    Picture p(size_t(kWidth) * kHeight * 3);
    // Keeps the 200 pixel square inside the picture; over 45 frames the largest offset is 44 * 23
    // = 1012, below the wrap at 1080.
    const int sx = (t * 23) % (kWidth - 200);
    for (int y = 0; y < kHeight; ++y) {
        uint8_t* row = p.data() + size_t(y) * kWidth * 3;
        for (int x = 0; x < kWidth; ++x) {
            int r = x * 255 / (kWidth - 1);
            int g = y * 255 / (kHeight - 1);
            int b = ((x + y + 5 * t) / 16 % 2) ? 190 : 70;
            if (x >= sx && x < sx + 200 && y >= 380 && y < 580)
                r = g = b = 235;
            row[x * 3] = uint8_t(r);
            row[x * 3 + 1] = uint8_t(g);
            row[x * 3 + 2] = uint8_t(b);
        }
    }
    return p;
}

const std::vector<Picture>& scenes()
{
    // 45 pictures of 3,686,400 bytes each, about 166 MB, built once and held until the program
    // ends.
    static const std::vector<Picture> all = [] {
        std::vector<Picture> v;
        for (int t = 0; t < kFrames; ++t)
            v.push_back(scene(t));
        return v;
    }();
    return all;
}

std::vector<uint8_t> toneChunk()
{
    std::vector<uint8_t> bytes(kAudioBytes);
    auto* samples = reinterpret_cast<int16_t*>(bytes.data());
    for (int i = 0; i < kAudioBytes / 2; ++i)
        samples[i] = int16_t(8000.0 * std::sin(2 * M_PI * 440.0 * i / 16000.0));
    return bytes;
}

double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

void reportPerFrame(benchmark::State& state, double cpuStart, int64_t frames)
{
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["cpu_ms_per_frame"] = frames > 0 ? (cpuSeconds() - cpuStart) * 1000.0 / double(frames) : 0;
}

void BM_RecorderFrame1280x960(benchmark::State& state)
{
    const std::vector<Picture>& pictures = scenes();
    const std::vector<uint8_t> audio = toneChunk();
    // Declared before the writer and so destroyed after it: the directory is removed only once the
    // writer is gone.
    QTemporaryDir dir;
    const QByteArray path = (dir.path() + QStringLiteral("/bench.webm")).toUtf8();
    OstrelWebmContainer writer;
    if (!writer.open(path.constData(), kWidth, kHeight, kFrameRate, true, 16000, 16, 1)) {
        benchrow::failRow(state, "the writer could not open its file");
        return;
    }
    int64_t frames = 0;
    const double cpu = cpuSeconds();
    for (auto _ : state) {
        writer.addVideo(pictures[size_t(frames % kFrames)].data(), false);
        writer.addAudio(audio.data(), kAudioBytes);
        ++frames;
    }
    // Comes before finalize(), so that finishing the file does not count towards the time per
    // frame.
    reportPerFrame(state, cpu, frames);
    writer.finalize();
}
BENCHMARK(BM_RecorderFrame1280x960)->Unit(benchmark::kMillisecond)->Iterations(kFrames * 2);

void BM_LibvpxEncodeOnly1280x960(benchmark::State& state)
{
    // The same frames, converted before the timing starts.
    std::vector<vpx_image_t*> yuv;
    for (const Picture& p : scenes()) {
        vpx_image_t* image = vpx_img_alloc(nullptr, VPX_IMG_FMT_YV12, kWidth, kHeight, 1);
        OstrelVPXEncoder::rgbToYuv(p.data(), kWidth, kHeight, false, *image);
        yuv.push_back(image);
    }
    vpx_codec_enc_cfg_t config;
    // Fills in the whole configuration, so it has to come before the settings below.
    vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0);
    config.rc_end_usage = VPX_CBR;
    config.rc_target_bitrate = kDefaultRecordingBitRate;
    config.g_w = kWidth;
    config.g_h = kHeight;
    // One tick is one frame, 1/15 s: time stamp 30 lies at 2 s.
    config.g_timebase = { 1, kFrameRate };
    vpx_codec_ctx_t codec;
    vpx_codec_enc_init(&codec, vpx_codec_vp8_cx(), &config, 0);
    vpx_codec_control(&codec, VP8E_SET_STATIC_THRESHOLD, OstrelVPXEncoder::kStaticThreshold);
    int64_t frames = 0;
    int64_t bytes = 0;
    const double cpu = cpuSeconds();
    for (auto _ : state) {
        // Time stamps have to keep rising, so the plain frame count is passed while the picture
        // index wraps: frame 45 encodes picture 0 again with time stamp 45.
        vpx_codec_encode(&codec, yuv[size_t(frames % kFrames)], frames, 1, 0, VPX_DL_REALTIME);
        // A null iterator starts at the first packet of this call. The loop runs until no packet
        // is left; other kinds of packet are passed over, and a frame may yield none.
        vpx_codec_iter_t iter = nullptr;
        while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&codec, &iter))
            if (packet->kind == VPX_CODEC_CX_FRAME_PKT)
                bytes += int64_t(packet->data.frame.sz);
        ++frames;
    }
    reportPerFrame(state, cpu, frames);
    benchmark::DoNotOptimize(bytes);
    vpx_codec_destroy(&codec);
    for (vpx_image_t* image : yuv)
        vpx_img_free(image);
}
BENCHMARK(BM_LibvpxEncodeOnly1280x960)->Unit(benchmark::kMillisecond)->Iterations(kFrames * 2);

} // namespace
