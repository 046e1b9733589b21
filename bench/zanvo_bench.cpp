// Zanvo encode and decode of a 1920 x 1080 desktop-like picture and of a next frame with 10 % of it
// changed: frames per second on one core, and frame sizes next to PNG (zlib level 6) of the picture.
#include "media/zanvoCoder.h"
#include "tests/media/zanvoTestImages.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <vector>

using namespace zanvotest;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kQuality = 35;
// Qt scales its PNG compression 0 to 100 onto zlib levels 0 to 9 (times 9 / 91): 66 is level 6.
constexpr int kPngCompression = 66;

const Picture& firstPicture()
{
    static const Picture p = desktop(kWidth, kHeight, 1);
    return p;
}

// A window of about a tenth of the screen gets new content.
const Picture& changedPicture()
{
    static const Picture p = [] {
        Picture q = firstPicture();
        const int w = 640;
        const int h = 324;
        const Picture page = text(w, h, 77);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                q[size_t(y + 300) * kWidth + size_t(x + 900)] = page[size_t(y) * w + size_t(x)];
        return q;
    }();
    return p;
}

int pngSize(const Picture& p)
{
    const QImage image(reinterpret_cast<const uchar*>(p.data()), kWidth, kHeight, QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(kPngCompression);
    writer.write(image);
    return bytes.size();
}

std::vector<uint8_t> encodeOnce(ZanvoCoder& coder, const Picture& p, bool key)
{
    Picture input = p;
    const int size = coder.encodeFrame(input.data(), kWidth, kHeight, key, kQuality);
    return std::vector<uint8_t>(coder.frameData(), coder.frameData() + size);
}

void BM_ZanvoEncodeFull(benchmark::State& state)
{
    ZanvoCoder coder;
    Picture input = firstPicture();
    int size = 0;
    for (auto _ : state) {
        state.PauseTiming();
        input = firstPicture();
        state.ResumeTiming();
        size = coder.encodeFrame(input.data(), kWidth, kHeight, true, kQuality);
        benchmark::DoNotOptimize(size);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frame_bytes"] = size;
    state.counters["png_bytes"] = pngSize(firstPicture());
}
BENCHMARK(BM_ZanvoEncodeFull)->Unit(benchmark::kMillisecond);

void BM_ZanvoEncodeChanged(benchmark::State& state)
{
    // Alternating pictures: every frame changes the same tenth against the reference.
    ZanvoCoder coder;
    encodeOnce(coder, firstPicture(), true);
    Picture input;
    int size = 0;
    bool second = true;
    for (auto _ : state) {
        state.PauseTiming();
        input = second ? changedPicture() : firstPicture();
        second = !second;
        state.ResumeTiming();
        size = coder.encodeFrame(input.data(), kWidth, kHeight, false, kQuality);
        benchmark::DoNotOptimize(size);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frame_bytes"] = size;
    state.counters["png_bytes"] = pngSize(changedPicture());
}
BENCHMARK(BM_ZanvoEncodeChanged)->Unit(benchmark::kMillisecond);

void BM_ZanvoDecodeFull(benchmark::State& state)
{
    ZanvoCoder encoder;
    const std::vector<uint8_t> frame = encodeOnce(encoder, firstPicture(), true);
    ZanvoCoder decoder;
    for (auto _ : state)
        benchmark::DoNotOptimize(decoder.decodeFrame(frame.data(), frame.size(), kWidth, kHeight));
    state.SetItemsProcessed(state.iterations());
    state.counters["frame_bytes"] = double(frame.size());
}
BENCHMARK(BM_ZanvoDecodeFull)->Unit(benchmark::kMillisecond);

void BM_ZanvoDecodeChanged(benchmark::State& state)
{
    ZanvoCoder encoder;
    const std::vector<uint8_t> key = encodeOnce(encoder, firstPicture(), true);
    const std::vector<uint8_t> forth = encodeOnce(encoder, changedPicture(), false);
    const std::vector<uint8_t> back = encodeOnce(encoder, firstPicture(), false);
    ZanvoCoder decoder;
    decoder.decodeFrame(key.data(), key.size(), kWidth, kHeight);
    bool second = true;
    for (auto _ : state) {
        const std::vector<uint8_t>& frame = second ? forth : back;
        second = !second;
        benchmark::DoNotOptimize(decoder.decodeFrame(frame.data(), frame.size(), kWidth, kHeight));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frame_bytes"] = double(forth.size());
}
BENCHMARK(BM_ZanvoDecodeChanged)->Unit(benchmark::kMillisecond);

void BM_PngEncodeFull(benchmark::State& state)
{
    int size = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(size = pngSize(firstPicture()));
    state.SetItemsProcessed(state.iterations());
    state.counters["png_bytes"] = size;
}
BENCHMARK(BM_PngEncodeFull)->Unit(benchmark::kMillisecond);

} // namespace
