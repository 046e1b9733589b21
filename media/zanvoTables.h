#pragma once
// Constant tables of the Zanvo codec and the quality-dependent quantisation tables.
#include <cstdint>

constexpr int kZanvoMaxQuality = 100;
constexpr int kZanvoDefaultQuality = 70;
constexpr int kZanvoTableCount = 4;
constexpr int kZanvoBlockValues = 64;
constexpr int kZanvoGroupCount = 3;
constexpr int kZanvoGroupSize = 21;
// Gradients of 8-bit luma fit in 0 to 255; the histogram has a few spare bins.
constexpr int kZanvoGradientBins = 260;
// Neighbour pairs of an 8 x 8 block: 56 vertical and 56 horizontal.
constexpr int kZanvoGradientPairs = 112;

using ZanvoTables = int32_t[kZanvoTableCount][kZanvoBlockValues];

// Coefficient positions (8 * row + column) of groups A, B and C, positions 1 to 21.
extern const uint8_t kZanvoGroupPositions[kZanvoGroupCount][kZanvoGroupSize];
// Magnitude contexts, row c2, column c1.
extern const uint8_t kZanvoMagnitudeContext[8][8];
// Next DC parameter and next count parameter by category.
extern const uint8_t kZanvoDcParameter[8];
extern const uint8_t kZanvoCountParameter[8];
// round(65536 * (n / 112) * log2(112 / n)) for n = 0 to 112 (0 for n = 0).
extern const int32_t kZanvoGradientEntropy[kZanvoGradientPairs + 1];

// Number of significant bits of v for v = 0 to 63.
inline int zanvoCategory(uint64_t v)
{
    return v == 0 ? 0 : 64 - __builtin_clzll(v);
}

// The S step of the table construction (in single precision, as the tables use it).
float zanvoQualityScale(int quality);
// The decoder's tables: they divide out what the encoder's tables multiplied in.
void zanvoBuildDequantTables(int quality, ZanvoTables tables);
void zanvoBuildQuantTables(int quality, ZanvoTables tables);
// Block threshold Ts and accumulation threshold Ta of the encoder's change detection.
void zanvoChangeThresholds(int quality, int* blockThreshold, int* accumulationThreshold);
