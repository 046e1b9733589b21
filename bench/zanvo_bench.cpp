// Zanvo encode and decode of a 1920 x 1080 desktop-like picture and of a next frame with 10 % of it
// changed: frames per second on one core. The frame figures (BM_ZanvoFrameFigures) are fixed: the size
// and PSNR of the key frame next to PNG (zlib level 6) of the whole screen, and of the changed frame
// next to PNG of the changed window, which is all that frame has to carry.
#include "media/zanvoCoder.h"
#include "tests/media/zanvoTestImages.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <cstring>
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
constexpr int kWindowX = 900;
constexpr int kWindowY = 300;
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 324;

const Picture& changedPicture()
{
    static const Picture p = [] {
        Picture q = firstPicture();
        const Picture page = text(kWindowWidth, kWindowHeight, 77);
        for (int y = 0; y < kWindowHeight; ++y)
            for (int x = 0; x < kWindowWidth; ++x)
                q[size_t(y + kWindowY) * kWidth + size_t(x + kWindowX)] = page[size_t(y) * kWindowWidth + size_t(x)];
        return q;
    }();
    return p;
}

// The changed window's pixels out of a whole screen.
Picture window(const uint32_t* screen)
{
    Picture w(size_t(kWindowWidth) * kWindowHeight);
    for (int y = 0; y < kWindowHeight; ++y)
        std::memcpy(
            &w[size_t(y) * kWindowWidth], screen + size_t(y + kWindowY) * kWidth + kWindowX, size_t(kWindowWidth) * 4);
    return w;
}

int pngSize(const Picture& p, int width = kWidth, int height = kHeight)
{
    const QImage image(reinterpret_cast<const uchar*>(p.data()), width, height, QImage::Format_RGB32);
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

// The pixels of the decoder's last picture (a 32-bit top-down BMP after its 54-byte header).
const uint32_t* decodedPixels(ZanvoCoder& decoder)
{
    return reinterpret_cast<const uint32_t*>(decoder.decodedBmp() + 54);
}

// Sizes and quality of one key frame and one changed frame from a fresh coder, the same at every run.
void BM_ZanvoFrameFigures(benchmark::State& state)
{
    ZanvoCoder encoder;
    const std::vector<uint8_t> key = encodeOnce(encoder, firstPicture(), true);
    const std::vector<uint8_t> changed = encodeOnce(encoder, changedPicture(), false);
    ZanvoCoder decoder;
    double keyPsnr = 0;
    double changedPsnr = 0;
    for (auto _ : state) {
        decoder.decodeFrame(key.data(), key.size(), kWidth, kHeight);
        keyPsnr = psnr(decodedPixels(decoder), firstPicture().data(), firstPicture().size());
        decoder.decodeFrame(changed.data(), changed.size(), kWidth, kHeight);
        const Picture got = window(decodedPixels(decoder));
        const Picture want = window(changedPicture().data());
        changedPsnr = psnr(got.data(), want.data(), want.size());
    }
    state.counters["key_frame_bytes"] = double(key.size());
    state.counters["key_frame_psnr_db"] = keyPsnr;
    state.counters["png_screen_bytes"] = pngSize(firstPicture());
    state.counters["changed_frame_bytes"] = double(changed.size());
    state.counters["changed_window_psnr_db"] = changedPsnr;
    state.counters["png_window_bytes"] = pngSize(window(changedPicture().data()), kWindowWidth, kWindowHeight);
}
BENCHMARK(BM_ZanvoFrameFigures)->Unit(benchmark::kMillisecond)->Iterations(1);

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
