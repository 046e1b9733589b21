#include "media/zanvoTransform.h"

namespace {

// Channel values at or above this clamp to 255 (255.5 less half a step in 16.16).
constexpr int64_t kChannelCeiling = 16678912;

inline int32_t round12(int32_t z)
{
    return (z + 2048) >> 12;
}

inline void forward1d(int32_t* p, int stride)
{
    const int32_t x0 = p[0], x1 = p[stride], x2 = p[2 * stride], x3 = p[3 * stride];
    const int32_t x4 = p[4 * stride], x5 = p[5 * stride], x6 = p[6 * stride], x7 = p[7 * stride];
    const int32_t s07 = x0 + x7;
    const int32_t s34 = x3 + x4;
    const int32_t so = x1 + x2 + x5 + x6;
    const int32_t t = round12(x0 + x7 + x1 + x6 - x2 - x5 - x3 - x4) * 2896;
    const int32_t d = x0 - x7;
    const int32_t e = x2 - x5;
    const int32_t u = round12(x1 - x6 + e) * 2896;
    const int32_t v = round12(x4 - x3 - e + x1 - x6 + d) * 1567;
    const int32_t w = round12(x4 - x3 - e) * -2217 - v;
    const int32_t z = round12(x1 - x6 + d) * 5352 - v;
    p[0] = s07 + s34 + so;
    p[stride] = d + u + z;
    p[2 * stride] = s07 - s34 + t;
    p[3 * stride] = d - u - w;
    p[4 * stride] = s07 + s34 - so;
    p[5 * stride] = d - u + w;
    p[6 * stride] = s07 - s34 - t;
    p[7 * stride] = d + u - z;
}

inline void inverse1d(int64_t* p, int stride)
{
    const int64_t x0 = p[0], x1 = p[stride], x2 = p[2 * stride], x3 = p[3 * stride];
    const int64_t x4 = p[4 * stride], x5 = p[5 * stride], x6 = p[6 * stride], x7 = p[7 * stride];
    const int64_t so = x1 + x3 + x5 + x7;
    const int64_t s26 = x2 + x6;
    const int64_t se = x0 + x2 + x4 + x6;
    int64_t a = zanvoRound12(x5 + x7 - x1 - x3) * 3135;
    const int64_t r = zanvoRound12(x1 - x7) * 4433 - a - so;
    const int64_t t = zanvoRound12(x2 - x6) * 5793 - s26;
    const int64_t u = x0 - x4 + t;
    const int64_t v = zanvoRound12(x1 + x7 - x3 - x5) * 5793 - r;
    a = a + v - zanvoRound12(x5 - x3) * 10703;
    p[0] = se + so;
    p[stride] = u + r;
    p[2 * stride] = x0 - x4 - t + v;
    p[3 * stride] = x0 + x4 - s26 - a;
    p[4 * stride] = x0 + x4 - s26 + a;
    p[5 * stride] = x0 - x4 - t - v;
    p[6 * stride] = u - r;
    p[7 * stride] = se - so;
}

inline uint32_t channelByte(int64_t v)
{
    if (v <= 0)
        return 0;
    if (v >= kChannelCeiling)
        return 255;
    return uint32_t((v + 32768) >> 16);
}

} // namespace

uint32_t zanvoChannelsToPixel(int64_t y, int64_t cr, int64_t cb)
{
    const int64_t base = y + kZanvoLumaOffset;
    const int64_t r = zanvoRound12(cr);
    const int64_t b = zanvoRound12(cb);
    const uint32_t red = channelByte(base + 6028 * r - 432 * b);
    const uint32_t green = channelByte(base - 2799 * (r + b));
    const uint32_t blue = channelByte(base + 6028 * b - 432 * r);
    return (red << 16) | (green << 8) | blue;
}

void zanvoForwardTransform(int32_t block[64], const int32_t table[64])
{
    for (int c = 0; c < 8; ++c)
        forward1d(block + c, 8);
    for (int r = 0; r < 8; ++r) {
        int32_t* row = block + 8 * r;
        forward1d(row, 1);
        for (int c = 0; c < 8; ++c)
            row[c] = ((row[c] + 32768) >> 16) * table[8 * r + c];
    }
}

void zanvoInverseTransform(int64_t block[64])
{
    for (int r = 0; r < 8; ++r) {
        int64_t* row = block + 8 * r;
        if (row[1] == 0 && row[2] == 0 && row[3] == 0 && row[4] == 0 && row[5] == 0 && row[6] == 0 && row[7] == 0) {
            for (int c = 1; c < 8; ++c)
                row[c] = row[0];
            continue;
        }
        inverse1d(row, 1);
    }
    for (int c = 0; c < 8; ++c)
        inverse1d(block + c, 8);
}
