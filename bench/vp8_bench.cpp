// VP8 at camera size (640 x 480) on a moving synthetic scene: real-time encode, decode and both, as
// frames per second and CPU milliseconds per frame; then vpxenc (vpx-tools) with the same settings on
// the same I420 frames, when it is installed.
#include "media/vClientVP8.h"
#include "rowFailure.h"
#include "store/streamFrame.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <vector>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

namespace {

// Draws 90 pictures once, encodes them once for the decoders, and keeps both sets in function
// statics that the benchmarks share. The benchmarks fetch these sets before their timed loops, so
// drawing and preparatory encoding stay out of the figures. A running frame counter modulo 90
// picks the input, and most results go through reportPerFrame. The vpxenc comparison runs as a
// child process on a file of the same pictures, so it gathers its CPU time and bit rate
// separately.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 90;
constexpr int kQuality = 0; // 1000 kbit/s, the camera default
constexpr int kFps = 30;

using Picture = std::vector<uint32_t>;

// Gradients, diagonal stripes that drift and a bright square that crosses the picture.
Picture scene(int t)
{
    Picture p(size_t(kWidth) * kHeight);
    // The square moves 7 pixels a frame and stays inside the picture: its left edge reaches 553 at
    // frame 79 and is back at 0 at frame 80, since 560 % 560 is 0.
    const int sx = (t * 7) % (kWidth - 80);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int r = x * 255 / (kWidth - 1);
            int g = y * 255 / (kHeight - 1);
            // The stripes are 12 pixels wide along a row and shift by 3 a frame, so their pattern
            // repeats every 8 frames.
            int b = ((x + y + 3 * t) / 12 % 2) ? 190 : 70;
            if (x >= sx && x < sx + 80 && y >= 160 && y < 240)
                r = g = b = 235;
            // One pixel is 0x00RRGGBB; the square's 235 in each channel gives 0x00EBEBEB.
            p[size_t(y) * kWidth + size_t(x)] = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
    }
    return p;
}

const std::vector<Picture>& scenes()
{
    // The static is filled on the first call only; later callers get a reference to the same
    // pictures and must not alter them.
    static const std::vector<Picture> all = [] {
        std::vector<Picture> v;
        for (int t = 0; t < kFrames; ++t)
            v.push_back(scene(t));
        return v;
    }();
    return all;
}

// Encoded frames of the whole scene, for the decoder.
const std::vector<std::vector<uint8_t>>& encodedScenes()
{
    static const std::vector<std::vector<uint8_t>> all = [] {
        std::vector<std::vector<uint8_t>> v;
        VclientVP8 codec(1, 0);
        for (const Picture& p : scenes()) {
            // The codec is given a writable pointer, so it works on a copy and the shared pictures
            // stay as drawn.
            Picture copy = p;
            StreamFrame* f = codec.encode(
                reinterpret_cast<uint8_t*>(copy.data()), int(copy.size() * 4), kWidth, kHeight, 4, kQuality);
            // A frame the encoder did not return becomes an empty entry, so index i still belongs
            // to picture i. The bytes are copied before the frame is released.
            v.emplace_back(f ? f->m_data : nullptr, f ? f->m_data + f->m_size : nullptr);
            if (f)
                f->release();
        }
        return v;
    }();
    return all;
}

// std::clock counts the CPU time of the whole process, including any threads a codec starts, so
// only differences between two readings are of use.
double cpuSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

void reportPerFrame(benchmark::State& state, double cpuStart, int64_t frames, int64_t bytes)
{
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["cpu_ms_per_frame"] = frames > 0 ? (cpuSeconds() - cpuStart) * 1000.0 / double(frames) : 0;
    // Scales the mean frame size to 30 frames a second: 750,000 bytes over 180 frames give 1000
    // kbit/s. Callers that pass 0 bytes get no such counter.
    if (bytes > 0)
        state.counters["kbit_per_s_at_30fps"] = double(bytes) * 8.0 * kFps / 1000.0 / double(frames);
}

void BM_Vp8Encode640x480(benchmark::State& state)
{
    const std::vector<Picture>& pictures = scenes();
    VclientVP8 codec(1, 0);
    Picture work;
    int64_t frames = 0;
    int64_t bytes = 0;
    const double cpu = cpuSeconds();
    for (auto _ : state) {
        // This copy of 1,228,800 bytes is made inside the timed loop, so it is part of the encode
        // figure.
        work = pictures[size_t(frames % kFrames)];
        StreamFrame* f
            = codec.encode(reinterpret_cast<uint8_t*>(work.data()), int(work.size() * 4), kWidth, kHeight, 4, kQuality);
        if (f) {
            bytes += f->m_size;
            f->release();
        }
        ++frames;
    }
    reportPerFrame(state, cpu, frames, bytes);
}
// 180 iterations are two whole passes, so every picture weighs the same in the mean.
BENCHMARK(BM_Vp8Encode640x480)->Unit(benchmark::kMillisecond)->Iterations(kFrames * 2);

void BM_Vp8Decode640x480(benchmark::State& state)
{
    const auto& frames = encodedScenes();
    int64_t n = 0;
    double cpu = 0;
    std::unique_ptr<VclientVP8> codec;
    for (auto _ : state) {
        // A stream starts at its key frame: a fresh decoder at every pass over the scene.
        if (n % kFrames == 0) {
            state.PauseTiming();
            codec = std::make_unique<VclientVP8>(1, 0);
            state.ResumeTiming();
        }
        // The CPU reading starts after the first decoder is built, so that its construction is not
        // counted.
        if (n == 0)
            cpu = cpuSeconds();
        const std::vector<uint8_t>& data = frames[size_t(n % kFrames)];
        StreamFrame* picture = codec->decode(data.data(), int(data.size()), kWidth, kHeight, false);
        benchmark::DoNotOptimize(picture);
        if (picture)
            picture->release();
        ++n;
    }
    reportPerFrame(state, cpu, n, 0);
}
BENCHMARK(BM_Vp8Decode640x480)->Unit(benchmark::kMillisecond)->Iterations(kFrames * 2);

void BM_Vp8EncodeDecode640x480(benchmark::State& state)
{
    const std::vector<Picture>& pictures = scenes();
    VclientVP8 encoder(1, 0);
    // Unlike the decode benchmark, one decoder serves both passes: the encoder also runs on
    // without a restart, so the decoder sees a single unbroken stream.
    VclientVP8 decoder(2, 0);
    Picture work;
    int64_t frames = 0;
    const double cpu = cpuSeconds();
    for (auto _ : state) {
        work = pictures[size_t(frames % kFrames)];
        StreamFrame* f = encoder.encode(
            reinterpret_cast<uint8_t*>(work.data()), int(work.size() * 4), kWidth, kHeight, 4, kQuality);
        if (f) {
            // The decoder reads straight from the encoder's frame, so f is released only after the
            // decode.
            StreamFrame* picture = decoder.decode(f->m_data, f->m_size, kWidth, kHeight, false);
            if (picture)
                picture->release();
            f->release();
        }
        ++frames;
    }
    reportPerFrame(state, cpu, frames, 0);
}
BENCHMARK(BM_Vp8EncodeDecode640x480)->Unit(benchmark::kMillisecond)->Iterations(kFrames * 2);

// The colour conversions alone, and libvpx's decode without the conversion to RGB: the reference of the
// decode goal.
void BM_Vp8ToI420_640x480(benchmark::State& state)
{
    const std::vector<Picture>& pictures = scenes();
    vpx_image_t* image = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, kWidth, kHeight, 1);
    int64_t n = 0;
    for (auto _ : state) {
        const Picture& p = pictures[size_t(n++ % kFrames)];
        VclientVP8::toI420(reinterpret_cast<const uint8_t*>(p.data()), kWidth, kHeight, 4, *image);
        benchmark::DoNotOptimize(image->planes[0][0]);
    }
    vpx_img_free(image);
}
BENCHMARK(BM_Vp8ToI420_640x480)->Unit(benchmark::kMicrosecond);

void BM_Vp8FromI420_640x480(benchmark::State& state)
{
    vpx_image_t* image = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, kWidth, kHeight, 1);
    // One picture is converted before the loop, and each run then turns that same image back into
    // RGB.
    VclientVP8::toI420(reinterpret_cast<const uint8_t*>(scenes().front().data()), kWidth, kHeight, 4, *image);
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    for (auto _ : state) {
        VclientVP8::fromI420(*image, rgb.data());
        benchmark::DoNotOptimize(rgb.data());
    }
    vpx_img_free(image);
}
BENCHMARK(BM_Vp8FromI420_640x480)->Unit(benchmark::kMicrosecond);

void BM_LibvpxDecodeOnly640x480(benchmark::State& state)
{
    const auto& frames = encodedScenes();
    int64_t n = 0;
    double cpu = 0;
    vpx_codec_ctx_t decoder {};
    bool open = false;
    for (auto _ : state) {
        if (n % kFrames == 0) {
            state.PauseTiming();
            // Only a context whose init succeeded is destroyed, here and after the loop.
            if (open)
                vpx_codec_destroy(&decoder);
            open = vpx_codec_dec_init(&decoder, vpx_codec_vp8_dx(), nullptr, 0) == VPX_CODEC_OK;
            state.ResumeTiming();
        }
        if (n == 0)
            cpu = cpuSeconds();
        const std::vector<uint8_t>& data = frames[size_t(n % kFrames)];
        vpx_codec_decode(&decoder, data.data(), unsigned(data.size()), nullptr, 0);
        // A null iterator asks for the first picture of the last decode. That picture belongs to
        // the decoder and is not freed here.
        vpx_codec_iter_t iter = nullptr;
        benchmark::DoNotOptimize(vpx_codec_get_frame(&decoder, &iter));
        ++n;
    }
    if (open)
        vpx_codec_destroy(&decoder);
    reportPerFrame(state, cpu, n, 0);
}
BENCHMARK(BM_LibvpxDecodeOnly640x480)->Unit(benchmark::kMillisecond)->Iterations(kFrames * 2);

// The same frames as I420, then vpxenc with the encoder's settings: constant bit rate, real time,
// no lag, automatic key frames at most 800 apart, static threshold 1000.
void BM_VpxencSameSettings640x480(benchmark::State& state)
{
    const QString vpxenc = QStandardPaths::findExecutable(QStringLiteral("vpxenc"));
    if (vpxenc.isEmpty()) {
        benchrow::failRow(state, "vpxenc not found: install vpx-tools for the comparison");
        // The library expects the loop to be run to its end unless the row was marked as skipped,
        // so it is emptied before returning.
        for (auto _ : state) { }
        return;
    }
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("scene.i420"));
    {
        // The inner block closes the file, and so flushes it, before vpxenc reads it.
        QFile file(input);
        file.open(QIODevice::WriteOnly);
        vpx_image_t* image = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, kWidth, kHeight, 1);
        for (const Picture& p : scenes()) {
            VclientVP8::toI420(reinterpret_cast<const uint8_t*>(p.data()), kWidth, kHeight, 4, *image);
            for (int plane = 0; plane < 3; ++plane) {
                // Each chroma plane has half the width and height, rounded up: 307,200 + 2 *
                // 76,800 = 460,800 bytes per frame.
                const int rows = plane == 0 ? kHeight : (kHeight + 1) / 2;
                const int cols = plane == 0 ? kWidth : (kWidth + 1) / 2;
                // Written row by row because a plane's stride may be wider than its picture, and
                // vpxenc expects the rows without padding.
                for (int y = 0; y < rows; ++y)
                    file.write(reinterpret_cast<const char*>(image->planes[plane] + y * image->stride[plane]), cols);
            }
        }
        vpx_img_free(image);
    }
    const QStringList args = { "--codec=vp8", "--i420", QString("--width=%1").arg(kWidth),
        QString("--height=%1").arg(kHeight), QString("--fps=%1/1").arg(kFps), "--rt", "--cpu-used=0", "--passes=1",
        "--end-usage=cbr", QString("--target-bitrate=%1").arg(VclientVP8::targetBitRate(kWidth, kQuality)),
        "--kf-min-dist=0", "--kf-max-dist=800", "--lag-in-frames=0", "--error-resilient=0", "--static-thresh=1000",
        "--threads=1", "--quiet", "-o", dir.filePath(QStringLiteral("out.ivf")), input };
    int64_t frames = 0;
    double childCpu = 0;
    for (auto _ : state) {
        rusage before {};
        // RUSAGE_CHILDREN adds up all finished children of the process, so each run needs the
        // difference of two readings. The second one follows waitForFinished, as a child counts
        // only once it has been waited for.
        getrusage(RUSAGE_CHILDREN, &before);
        QProcess tool;
        tool.start(vpxenc, args);
        if (!tool.waitForFinished(120000) || tool.exitCode() != 0) {
            benchrow::failRow(state, "vpxenc failed");
            break;
        }
        rusage after {};
        getrusage(RUSAGE_CHILDREN, &after);
        auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
        childCpu
            += seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
        frames += kFrames;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["cpu_ms_per_frame"] = frames > 0 ? childCpu * 1000.0 / double(frames) : 0;
    // Takes off the IVF container, a 32-byte file header and 12 bytes per frame, 1,112 bytes in
    // all. Each run overwrites out.ivf, so the size is that of one run and is divided by kFrames,
    // not by frames.
    state.counters["kbit_per_s_at_30fps"] = frames > 0
        ? double(QFileInfo(dir.filePath(QStringLiteral("out.ivf"))).size() - 32 - 12 * kFrames) * 8.0 * kFps / 1000.0
            / double(kFrames)
        : 0;
}
// The work happens in a child process, which the benchmark's own CPU time does not see;
// UseRealTime bases the fps rate on the wall clock.
BENCHMARK(BM_VpxencSameSettings640x480)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
