// Built without floating-point contraction (see media/CMakeLists.txt): every peer must derive the
// very same integer tables from a quality, so each single-precision step is rounded on its own.
#include "media/zanvoTables.h"

#include <cfloat>

static_assert(FLT_EVAL_METHOD == 0, "the quantisation tables need plain single-precision evaluation");
#ifdef __FAST_MATH__
#error "the quantisation tables must not be built with fast math: reordered float steps change them"
#endif

const uint8_t kZanvoGroupPositions[kZanvoGroupCount][kZanvoGroupSize] = {
    { 9, 18, 19, 26, 27, 36, 37, 44, 45, 38, 52, 46, 53, 39, 60, 54, 47, 61, 55, 62, 63 },
    { 8, 16, 24, 17, 25, 32, 40, 33, 41, 48, 34, 35, 49, 42, 43, 56, 50, 57, 58, 51, 59 },
    { 1, 2, 3, 10, 11, 4, 5, 12, 13, 6, 20, 28, 14, 21, 29, 7, 22, 15, 23, 30, 31 },
};

const uint8_t kZanvoMagnitudeContext[8][8] = {
    { 0, 0, 1, 2, 3, 3, 5, 6 },
    { 0, 1, 2, 2, 3, 4, 5, 6 },
    { 1, 2, 2, 3, 3, 4, 5, 6 },
    { 2, 2, 3, 3, 4, 4, 5, 6 },
    { 3, 4, 4, 4, 4, 5, 6, 6 },
    { 4, 4, 5, 5, 5, 6, 6, 6 },
    { 4, 5, 5, 6, 6, 6, 6, 6 },
    { 4, 5, 5, 6, 6, 6, 6, 7 },
};

const uint8_t kZanvoDcParameter[8] = { 0, 0, 1, 2, 3, 4, 4, 5 };
const uint8_t kZanvoCountParameter[8] = { 0, 0, 1, 2, 2, 3, 0, 0 };

const int32_t kZanvoGradientEntropy[kZanvoGradientPairs + 1] = {
    0, 3983, 6796, 9168, 11252, 13123, 14824, 16384, 17823, 19156, //
    20395, 21549, 22627, 23634, 24576, 25458, 26283, 27056, 27779, 28455, //
    29087, 29676, 30225, 30736, 31210, 31649, 32054, 32427, 32768, 33079, //
    33361, 33615, 33842, 34042, 34217, 34367, 34493, 34595, 34675, 34732, //
    34767, 34782, 34776, 34750, 34704, 34639, 34555, 34453, 34333, 34196, //
    34041, 33869, 33681, 33476, 33256, 33019, 32768, 32501, 32220, 31924, //
    31614, 31290, 30952, 30600, 30235, 29856, 29465, 29061, 28644, 28215, //
    27774, 27320, 26855, 26378, 25889, 25389, 24878, 24356, 23823, 23278, //
    22724, 22158, 21582, 20996, 20400, 19794, 19177, 18551, 17915, 17270, //
    16615, 15951, 15277, 14595, 13903, 13202, 12493, 11774, 11047, 10311, //
    9567, 8814, 8053, 7284, 6506, 5721, 4927, 4125, 3316, 2498, //
    1673, 840, 0, //
};

namespace {

const uint8_t kBaseTables[kZanvoTableCount][kZanvoBlockValues] = {
    {
        8, 7, 8, 10, 12, 14, 16, 18, 7, 9, 11, 12, 12, 14, 18, 20, //
        8, 11, 12, 14, 16, 18, 20, 22, 10, 12, 14, 18, 20, 20, 22, 24, //
        12, 14, 16, 20, 22, 22, 24, 28, 14, 16, 18, 20, 22, 24, 28, 30, //
        16, 18, 20, 22, 24, 28, 35, 40, 18, 20, 22, 24, 28, 30, 40, 45, //
    },
    {
        8, 9, 10, 12, 16, 18, 22, 24, 9, 10, 12, 14, 16, 20, 24, 28, //
        10, 12, 14, 16, 18, 24, 24, 32, 12, 14, 16, 18, 20, 24, 32, 36, //
        16, 14, 18, 20, 22, 32, 40, 50, 18, 18, 18, 24, 32, 40, 50, 60, //
        22, 18, 24, 32, 40, 50, 60, 80, 24, 28, 32, 36, 50, 60, 80, 90, //
    },
    {
        8, 6, 8, 10, 12, 14, 14, 16, 6, 8, 10, 12, 12, 14, 14, 16, //
        8, 10, 12, 12, 14, 14, 16, 16, 10, 12, 12, 14, 14, 16, 18, 18, //
        12, 12, 14, 14, 16, 16, 18, 18, 14, 14, 14, 16, 16, 18, 20, 20, //
        14, 14, 16, 18, 18, 20, 25, 25, 16, 16, 16, 18, 18, 20, 25, 30, //
    },
    {
        8, 8, 10, 12, 14, 18, 20, 24, 8, 9, 10, 12, 16, 18, 22, 26, //
        10, 10, 12, 12, 16, 20, 24, 28, 12, 12, 12, 14, 18, 24, 28, 32, //
        14, 16, 16, 18, 20, 28, 32, 36, 18, 18, 20, 24, 28, 28, 32, 38, //
        20, 22, 24, 28, 32, 32, 36, 40, 24, 26, 28, 32, 36, 38, 40, 40, //
    },
};

// F[0] = 1 / (2 sqrt 2), F[n] = cos(n pi / 16) / 2, and G[n] = 1 / (8 F[n]).
const float kInverseScale[8]
    = { 0.35355338f, 0.49039271f, 0.46193978f, 0.41573492f, 0.35355338f, 0.27778515f, 0.19134171f, 0.09754517f };
const float kForwardScale[8]
    = { 0.35355338f, 0.25489780f, 0.27059805f, 0.30067244f, 0.35355338f, 0.44998810f, 0.65328145f, 1.28145766f };

struct QualityFactors {
    float b;
    float c;
};

QualityFactors qualityFactors(int quality)
{
    const float s = zanvoQualityScale(quality);
    QualityFactors f;
    f.b = 1.0f / (s * 0.16f + 1.0f);
    const float q = float(quality) * 0.01f;
    f.c = (2.0f - q) * f.b;
    return f;
}

int32_t roundedEntry(float v)
{
    const float t = v + 0.5f;
    return int32_t(t);
}

} // namespace

float zanvoQualityScale(int quality)
{
    if (quality <= 49)
        return 5000.0f / float(quality + 1);
    return float(200 - ((quality - 1) + (quality - 1)));
}

void zanvoBuildDequantTables(int quality, ZanvoTables tables)
{
    const QualityFactors f = qualityFactors(quality);
    const float dcScale = 65536.0f / f.c;
    float dc = dcScale * kInverseScale[0];
    dc = dc * kInverseScale[0];
    for (int i = 0; i < kZanvoTableCount; ++i) {
        const float scale = i < 2 ? 65536.0f / f.b : 65536.0f / f.c;
        const float first = float(kBaseTables[i][0]);
        tables[i][0] = roundedEntry(dc);
        for (int k = 1; k < kZanvoBlockValues; ++k) {
            float v = kInverseScale[k >> 3] * scale;
            v = v * kInverseScale[k & 7];
            v = v * float(kBaseTables[i][k]);
            v = v / first;
            tables[i][k] = roundedEntry(v);
        }
    }
}

void zanvoBuildQuantTables(int quality, ZanvoTables tables)
{
    const QualityFactors f = qualityFactors(quality);
    const float dcScale = 65536.0f * f.c;
    float dc = dcScale * kForwardScale[0];
    dc = dc * kForwardScale[0];
    for (int i = 0; i < kZanvoTableCount; ++i) {
        const float scale = i < 2 ? 65536.0f * f.b : 65536.0f * f.c;
        const float first = float(kBaseTables[i][0]);
        tables[i][0] = roundedEntry(dc);
        for (int k = 1; k < kZanvoBlockValues; ++k) {
            float v = kForwardScale[k >> 3] * scale;
            v = v * kForwardScale[k & 7];
            v = v * first;
            v = v / float(kBaseTables[i][k]);
            tables[i][k] = roundedEntry(v);
        }
    }
}

void zanvoChangeThresholds(int quality, int* blockThreshold, int* accumulationThreshold)
{
    if (quality <= 49) {
        *blockThreshold = 270 - 2 * quality;
        *accumulationThreshold = 210 - quality;
    } else if (quality <= 79) {
        *blockThreshold = 320 - 3 * quality;
        *accumulationThreshold = 260 - 2 * quality;
    } else {
        *blockThreshold = 400 - 4 * quality;
        *accumulationThreshold = 420 - 4 * quality;
    }
}
