#pragma once
// The 8 x 8 transforms of Zanvo DCT blocks and the colour conversions around them. Values are
// 16.16 fixed point.
#include <cstdint>

// Offsets of the luma channel: 127.5 in 16.16.
constexpr int32_t kZanvoLumaOffset = 8355840;

// Rounds away the 12 fraction bits of a multiplier product.
inline int64_t zanvoRound12(int64_t z)
{
    return (z + 2048) >> 12;
}

// Encoder: luma and chroma of one pixel 0x00RRGGBB.
inline void zanvoPixelToChannels(uint32_t pixel, int32_t* y, int32_t* cr, int32_t* cb)
{
    const int32_t r = int32_t((pixel >> 16) & 0xFF);
    const int32_t g = int32_t((pixel >> 8) & 0xFF);
    const int32_t b = int32_t(pixel & 0xFF);
    *y = (r + 2 * g + b) * 16384 - kZanvoLumaOffset;
    *cr = 32768 * r - 23988 * g - 8788 * b;
    *cb = 32768 * b - 23988 * g - 8788 * r;
}

// Decoder: the pixel of three channel values. Decoded values may be anything a sender chose, so the
// arithmetic is 64-bit and the channels are clamped.
uint32_t zanvoChannelsToPixel(int64_t y, int64_t cr, int64_t cb);

// Forward transform in place: columns, then rows; each row output is scaled to
// ((v + 32768) >> 16) * table[i]. Input values come from 8-bit pixels, which keeps every step
// inside 32 bits.
void zanvoForwardTransform(int32_t block[64], const int32_t table[64]);
// Inverse transform in place: rows, then columns.
void zanvoInverseTransform(int64_t block[64]);
