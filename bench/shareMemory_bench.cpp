// The sharer's memory per screen pixel: the share codec fed the capture's 24-bit frames of a desktop with a
// window that changes, at 1280 x 720 and 2560 x 1440, beside the bare Zanvo coder fed the same pictures in
// 32 bits. held_bytes_per_pixel is what the allocator holds for the codec after the frames, and
// peak_bytes_per_pixel the most it held while they were encoded (a buffer made and dropped for each frame
// shows there). Only blocks of 64 KB and more are counted: the frame buffers, not the codec's small state.
#include "media/vclientZanvo.h"
#include "media/zanvoCoder.h"
#include "rowFailure.h"
#include "store/streamFrame.h"
#include "tests/media/zanvoTestImages.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace zanvotest;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers own the allocator: the rows report no figures there (such builds only list them).
namespace {
constexpr bool kCounting = false;
int64_t bigBytes()
{
    return 0;
}
int64_t peakBigBytes()
{
    return 0;
}
void resetPeak() { }
} // namespace
#else
namespace {
constexpr bool kCounting = true;
constexpr size_t kBigBlock = 64 * 1024;
std::atomic<int64_t> g_big { 0 };
std::atomic<int64_t> g_peak { 0 };

void added(void* p)
{
    if (!p)
        return;
    const size_t n = malloc_usable_size(p);
    if (n < kBigBlock)
        return;
    const int64_t now = g_big.fetch_add(int64_t(n)) + int64_t(n);
    int64_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) { }
}

void removed(void* p)
{
    if (!p)
        return;
    const size_t n = malloc_usable_size(p);
    if (n >= kBigBlock)
        g_big.fetch_sub(int64_t(n));
}

int64_t bigBytes()
{
    return g_big.load();
}
int64_t peakBigBytes()
{
    return g_peak.load();
}
void resetPeak()
{
    g_peak.store(g_big.load());
}
} // namespace

// Every allocation of the program passes here on its way to the C library's allocator.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t n)
{
    void* p = __libc_malloc(n);
    added(p);
    return p;
}
void* calloc(size_t count, size_t n)
{
    void* p = __libc_calloc(count, n);
    added(p);
    return p;
}
void* realloc(void* old, size_t n)
{
    removed(old);
    void* p = __libc_realloc(old, n);
    added(p ? p : (n ? old : nullptr));
    return p;
}
void* memalign(size_t alignment, size_t n)
{
    void* p = __libc_memalign(alignment, n);
    added(p);
    return p;
}
void* aligned_alloc(size_t alignment, size_t n)
{
    return memalign(alignment, n);
}
int posix_memalign(void** out, size_t alignment, size_t n)
{
    void* p = memalign(alignment, n);
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
void free(void* p)
{
    removed(p);
    __libc_free(p);
}
}
#endif

namespace {

constexpr int kQuality = 35;
constexpr int kFrames = 8;

// The desktop and, every other frame, a window of a tenth of it with new content.
struct Frames {
    Frames(int width, int height)
        : w(width)
        , h(height)
    {
        const Picture screen = desktop(w, h, 1);
        for (int f = 0; f < 2; ++f) {
            Picture p = screen;
            if (f == 1) {
                const Picture window = text(w / 3, h / 3, 7);
                for (int y = 0; y < h / 3; ++y)
                    std::copy_n(window.data() + size_t(y) * size_t(w / 3), w / 3,
                        p.data() + size_t(y + h / 4) * size_t(w) + size_t(w / 2));
            }
            for (uint32_t& v : p)
                v = (v & 0xffffff) | 0xff000000u;
            wide.push_back(p);
            // As the capture packs them: blue, green and red, rows of a multiple of 4 bytes at these widths.
            std::vector<uint8_t> rows(size_t(w) * size_t(h) * 3);
            for (size_t i = 0; i < p.size(); ++i) {
                rows[i * 3] = uint8_t(p[i]);
                rows[i * 3 + 1] = uint8_t(p[i] >> 8);
                rows[i * 3 + 2] = uint8_t(p[i] >> 16);
            }
            narrow.push_back(std::move(rows));
        }
    }
    int w;
    int h;
    std::vector<Picture> wide;
    std::vector<std::vector<uint8_t>> narrow;
};

void report(benchmark::State& state, const Frames& frames, int64_t held, int64_t peak)
{
    const double pixels = double(frames.w) * double(frames.h);
    state.counters["held_bytes_per_pixel"] = double(held) / pixels;
    state.counters["peak_bytes_per_pixel"] = double(peak) / pixels;
    if (!kCounting)
        benchrow::failRow(state, "a sanitized build does not count its allocations");
}

// One share per run: the codec made, the frames encoded, the codec dropped.
void shareEncode(benchmark::State& state, int width, int height)
{
    Frames frames(width, height);
    int64_t held = 0;
    int64_t peak = 0;
    for (auto _ : state) {
        const int64_t before = bigBytes();
        resetPeak();
        {
            VclientZanvo codec(1, 0);
            for (int f = 0; f < kFrames; ++f) {
                std::vector<uint8_t>& rows = frames.narrow[size_t(f % 2)];
                StreamFrame* frame = codec.encode(rows.data(), int(rows.size()), width, height, 3, 0);
                if (!frame) {
                    benchrow::failRow(state, "the share codec gave no frame");
                    return;
                }
                frame->release();
            }
            held = bigBytes() - before;
            peak = peakBigBytes() - before;
        }
    }
    report(state, frames, held, peak);
}

void bareEncode(benchmark::State& state, int width, int height)
{
    const Frames frames(width, height);
    int64_t held = 0;
    int64_t peak = 0;
    // Sized before the runs: the copies below reuse it.
    Picture input = frames.wide[0];
    for (auto _ : state) {
        const int64_t before = bigBytes();
        resetPeak();
        {
            ZanvoCoder coder;
            for (int f = 0; f < kFrames; ++f) {
                state.PauseTiming();
                input = frames.wide[size_t(f % 2)];
                state.ResumeTiming();
                if (coder.encodeFrame(input.data(), width, height, f == 0, kQuality) <= 0) {
                    benchrow::failRow(state, "the coder gave no frame");
                    return;
                }
            }
            held = bigBytes() - before;
            peak = peakBigBytes() - before;
        }
    }
    report(state, frames, held, peak);
}

void BM_ShareEncode1280x720(benchmark::State& state)
{
    shareEncode(state, 1280, 720);
}
void BM_ShareEncode2560x1440(benchmark::State& state)
{
    shareEncode(state, 2560, 1440);
}
void BM_BareZanvoEncode1280x720Reference(benchmark::State& state)
{
    bareEncode(state, 1280, 720);
}
void BM_BareZanvoEncode2560x1440Reference(benchmark::State& state)
{
    bareEncode(state, 2560, 1440);
}

} // namespace

BENCHMARK(BM_ShareEncode1280x720)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShareEncode2560x1440)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareZanvoEncode1280x720Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareZanvoEncode2560x1440Reference)->Unit(benchmark::kMillisecond);
