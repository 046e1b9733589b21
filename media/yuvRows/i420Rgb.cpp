#include "media/yuvRows/i420Rgb.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PALVEK_I420_AVX2 1
#endif

namespace {

// The formulas with their constant terms folded in, as arithmetic instead of table look-ups so that the
// compiler can vectorise them too; the clamp gives what a 0..255 table gives.
inline uint8_t clipFixed(int32_t fixed)
{
    const int32_t v = fixed >> 16;
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

template<bool BlueFirst>
void rgbRow(const uint8_t* __restrict yRow, const uint8_t* __restrict uRow, const uint8_t* __restrict vRow,
    uint8_t* __restrict o, int width)
{
    constexpr int kRed = BlueFirst ? 2 : 0;
    constexpr int kBlue = BlueFirst ? 0 : 2;
    for (int x = 0; x < width; ++x) {
        const int32_t u = uRow[x >> 1];
        const int32_t v = vRow[x >> 1];
        const int32_t luma = 76309 * int32_t(yRow[x]) - 1220944;
        o[3 * x + kRed] = clipFixed(luma + 104597 * v - 13388416);
        o[3 * x + 1] = clipFixed(luma - (25675 * u - 3286400) - (53279 * v - 6819712));
        o[3 * x + kBlue] = clipFixed(luma + 132201 * u - 16921728);
    }
}

#ifdef PALVEK_I420_AVX2

// Byte shuffles that interleave 16 bytes of each of three channels into 48 bytes of triples: output
// block `block` (16 bytes) takes from channel `channel` (in output order) the pixel of each of its bytes
// that carries that channel, and zero (-1) elsewhere.
struct InterleaveMasks {
    alignas(16) int8_t m[3][3][16]; // [block][channel][byte]
};

constexpr InterleaveMasks makeInterleaveMasks()
{
    InterleaveMasks masks {};
    for (int block = 0; block < 3; ++block)
        for (int channel = 0; channel < 3; ++channel)
            for (int i = 0; i < 16; ++i) {
                const int at = block * 16 + i;
                masks.m[block][channel][i] = at % 3 == channel ? int8_t(at / 3) : int8_t(-1);
            }
    return masks;
}

constexpr InterleaveMasks kInterleave = makeInterleaveMasks();

// The vector form splits each coefficient above 16 bits into whole multiples of 65536 and a 16-bit
// rest, which moves the multiples out of the shift exactly: with the shifted sum s = (a + b) >> 16 and a
// a multiple of 65536, s = a / 65536 + (b >> 16). So, exactly as the scalar formulas:
//   R = Y + 2V - 223 + ((10773 Y - 26475 V + 5168) >> 16)
//   G = Y - V + 135 + ((10773 Y - 25675 U + 12257 V + 2 * 18904) >> 16)
//   B = Y + 2U - 277 + ((10773 Y + 1129 U + 10800) >> 16)
// The 16-bit products go through pmaddwd; the results lie in -277..534, inside 16 bits, so the final
// unsigned saturating pack is the 0..255 clamp.
__attribute__((target("avx2"))) inline __m256i shiftedSum(__m256i lo, __m256i hi, __m256i bias)
{
    lo = _mm256_srai_epi32(_mm256_add_epi32(lo, bias), 16);
    hi = _mm256_srai_epi32(_mm256_add_epi32(hi, bias), 16);
    return _mm256_packs_epi32(lo, hi); // per 128-bit half: the low then the high four pixels, in order
}

// Blocks of 16 pixels; answers how many pixels it wrote (the rest is the scalar loop's).
template<bool BlueFirst>
__attribute__((target("avx2"))) int rgbRowAvx2(const uint8_t* __restrict yRow, const uint8_t* __restrict uRow,
    const uint8_t* __restrict vRow, uint8_t* __restrict o, int width)
{
    const __m128i m00 = _mm_load_si128(reinterpret_cast<const __m128i*>(kInterleave.m[0][0]));
    const __m128i m01 = _mm_load_si128(reinterpret_cast<const __m128i*>(kInterleave.m[0][1]));
    const __m128i m02 = _mm_load_si128(reinterpret_cast<const __m128i*>(kInterleave.m[0][2]));
    const __m128i m10 = _mm_load_si128(reinterpret_cast<const __m128i*>(kInterleave.m[1][0]));
    const __m128i m11 = _mm_load_si128(reinterpret_cast<const __m128i*>(kInterleave.m[1][1]));
    const __m128i m12 = _mm_load_si128(reinterpret_cast<const __m128i*>(kInterleave.m[1][2]));
    const __m128i m20 = _mm_load_si128(reinterpret_cast<const __m128i*>(kInterleave.m[2][0]));
    const __m128i m21 = _mm_load_si128(reinterpret_cast<const __m128i*>(kInterleave.m[2][1]));
    const __m128i m22 = _mm_load_si128(reinterpret_cast<const __m128i*>(kInterleave.m[2][2]));
    // Coefficient pairs for pmaddwd, low word first.
    const __m256i cR = _mm256_set1_epi32(int32_t(uint32_t(uint16_t(-26475)) << 16 | 10773u));
    const __m256i cGyu = _mm256_set1_epi32(int32_t(uint32_t(uint16_t(-25675)) << 16 | 10773u));
    const __m256i cGv = _mm256_set1_epi32(int32_t(2u << 16 | 12257u));
    const __m256i cB = _mm256_set1_epi32(int32_t(1129u << 16 | 10773u));
    const __m256i biasR = _mm256_set1_epi32(5168);
    const __m256i biasB = _mm256_set1_epi32(10800);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i gConst = _mm256_set1_epi16(18904);
    const __m256i offR = _mm256_set1_epi16(-223);
    const __m256i offG = _mm256_set1_epi16(135);
    const __m256i offB = _mm256_set1_epi16(-277);
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i y8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(yRow + x));
        const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(uRow + x / 2));
        const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(vRow + x / 2));
        // Each chroma sample serves two neighbouring pixels.
        const __m256i y = _mm256_cvtepu8_epi16(y8);
        const __m256i u = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(u8, u8));
        const __m256i v = _mm256_cvtepu8_epi16(_mm_unpacklo_epi8(v8, v8));
        const __m256i yvLo = _mm256_unpacklo_epi16(y, v);
        const __m256i yvHi = _mm256_unpackhi_epi16(y, v);
        const __m256i yuLo = _mm256_unpacklo_epi16(y, u);
        const __m256i yuHi = _mm256_unpackhi_epi16(y, u);
        const __m256i vkLo = _mm256_unpacklo_epi16(v, gConst);
        const __m256i vkHi = _mm256_unpackhi_epi16(v, gConst);
        __m256i r = shiftedSum(_mm256_madd_epi16(yvLo, cR), _mm256_madd_epi16(yvHi, cR), biasR);
        __m256i g = shiftedSum(_mm256_add_epi32(_mm256_madd_epi16(yuLo, cGyu), _mm256_madd_epi16(vkLo, cGv)),
            _mm256_add_epi32(_mm256_madd_epi16(yuHi, cGyu), _mm256_madd_epi16(vkHi, cGv)), zero);
        __m256i b = shiftedSum(_mm256_madd_epi16(yuLo, cB), _mm256_madd_epi16(yuHi, cB), biasB);
        r = _mm256_add_epi16(r, _mm256_add_epi16(_mm256_add_epi16(y, offR), _mm256_add_epi16(v, v)));
        g = _mm256_add_epi16(g, _mm256_add_epi16(_mm256_sub_epi16(y, v), offG));
        b = _mm256_add_epi16(b, _mm256_add_epi16(_mm256_add_epi16(y, offB), _mm256_add_epi16(u, u)));
        // packus works per 128-bit half: R0-7 G0-7 | R8-15 G8-15, then put the quarters in order.
        const __m256i rg = _mm256_permute4x64_epi64(_mm256_packus_epi16(r, g), 0xD8);
        const __m256i bb = _mm256_permute4x64_epi64(_mm256_packus_epi16(b, b), 0xD8);
        const __m128i r8 = _mm256_castsi256_si128(rg);
        const __m128i g8 = _mm256_extracti128_si256(rg, 1);
        const __m128i b8 = _mm256_castsi256_si128(bb);
        // The channels in output order.
        const __m128i first = BlueFirst ? b8 : r8;
        const __m128i last = BlueFirst ? r8 : b8;
        const __m128i out0 = _mm_or_si128(
            _mm_or_si128(_mm_shuffle_epi8(first, m00), _mm_shuffle_epi8(g8, m01)), _mm_shuffle_epi8(last, m02));
        const __m128i out1 = _mm_or_si128(
            _mm_or_si128(_mm_shuffle_epi8(first, m10), _mm_shuffle_epi8(g8, m11)), _mm_shuffle_epi8(last, m12));
        const __m128i out2 = _mm_or_si128(
            _mm_or_si128(_mm_shuffle_epi8(first, m20), _mm_shuffle_epi8(g8, m21)), _mm_shuffle_epi8(last, m22));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 3 * x), out0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 3 * x + 16), out1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 3 * x + 32), out2);
    }
    return x;
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

template<bool BlueFirst>
void row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* out, int width, bool avx2)
{
    int done = 0;
#ifdef PALVEK_I420_AVX2
    // Both loops compute the same formulas, so the result is the same bit for bit.
    if (avx2)
        done = rgbRowAvx2<BlueFirst>(y, u, v, out, width);
#endif
    rgbRow<BlueFirst>(y + done, u + done / 2, v + done / 2, out + 3 * size_t(done), width - done);
}

} // namespace

void i420ToRgb(const I420Planes& planes, uint8_t* out, ptrdiff_t outStride, RgbByteOrder order, RgbRowOrder rows)
{
    if (planes.width <= 0 || planes.height <= 0)
        return;
#ifdef PALVEK_I420_AVX2
    const bool avx2 = hasAvx2();
#else
    const bool avx2 = false;
#endif
    const bool blueFirst = order == RgbByteOrder::BlueFirst;
    for (int y = 0; y < planes.height; ++y) {
        const uint8_t* yRow = planes.y + ptrdiff_t(y) * planes.yStride;
        const uint8_t* uRow = planes.u + ptrdiff_t(y / 2) * planes.uStride;
        const uint8_t* vRow = planes.v + ptrdiff_t(y / 2) * planes.vStride;
        const int outRow = rows == RgbRowOrder::TopFirst ? y : planes.height - 1 - y;
        uint8_t* o = out + ptrdiff_t(outRow) * outStride;
        if (blueFirst)
            row<true>(yRow, uRow, vRow, o, planes.width, avx2);
        else
            row<false>(yRow, uRow, vRow, o, planes.width, avx2);
    }
}
