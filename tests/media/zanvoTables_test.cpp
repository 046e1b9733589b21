#include "media/zanvoTables.h"

#include <gtest/gtest.h>

namespace {

TEST(ZanvoTables, QualityScaleSwitchesFormulaAt50)
{
    EXPECT_FLOAT_EQ(zanvoQualityScale(49), 100.0f);
    EXPECT_FLOAT_EQ(zanvoQualityScale(50), 102.0f);
    EXPECT_FLOAT_EQ(zanvoQualityScale(0), 5000.0f);
    EXPECT_FLOAT_EQ(zanvoQualityScale(100), 2.0f);
    // Smaller S is finer quantisation: it falls with quality on both sides of the switch.
    for (int q = 1; q <= 100; ++q) {
        if (q != 50) {
            EXPECT_LT(zanvoQualityScale(q), zanvoQualityScale(q - 1)) << q;
        }
    }
}

struct ThresholdCase {
    int quality;
    int blockThreshold;
    int accumulationThreshold;
};

TEST(ZanvoTables, ChangeThresholdsByQuality)
{
    const ThresholdCase cases[] = {
        { 35, 200, 175 },
        { 0, 270, 210 },
        { 49, 172, 161 },
        { 50, 170, 160 },
        { 79, 83, 102 },
        { 80, 80, 100 },
        { 100, 0, 20 },
    };
    for (const ThresholdCase& c : cases) {
        int ts = -1;
        int ta = -1;
        zanvoChangeThresholds(c.quality, &ts, &ta);
        EXPECT_EQ(ts, c.blockThreshold) << c.quality;
        EXPECT_EQ(ta, c.accumulationThreshold) << c.quality;
    }
}

TEST(ZanvoTables, DcEntryIsSharedAndTablesAreCounterparts)
{
    ZanvoTables dequant;
    ZanvoTables quant;
    for (int q = 0; q <= kZanvoMaxQuality; q += 5) {
        zanvoBuildDequantTables(q, dequant);
        zanvoBuildQuantTables(q, quant);
        for (int t = 1; t < kZanvoTableCount; ++t) {
            EXPECT_EQ(dequant[t][0], dequant[0][0]) << q;
            EXPECT_EQ(quant[t][0], quant[0][0]) << q;
        }
        for (int t = 0; t < kZanvoTableCount; ++t) {
            for (int k = 0; k < kZanvoBlockValues; ++k) {
                ASSERT_GT(dequant[t][k], 0) << q << " " << t << " " << k;
                // At the lowest qualities the finest frequencies round to 0: they are dropped.
                if (quant[t][k] < 8)
                    continue;
                // The encoder multiplies by quant and shifts by 32 bits in all; the decoder multiplies by
                // dequant. Their product over 2^32 is 1/64 of the transforms' gain, within rounding.
                const double product = double(dequant[t][k]) * double(quant[t][k]) / 4294967296.0;
                EXPECT_NEAR(product * 64.0, 1.0, 0.01 + 1.0 / quant[t][k]) << q << " " << t << " " << k;
            }
        }
    }
}

TEST(ZanvoTables, KnownEntriesAtQuality100)
{
    // S = 2, b = c = 1 / 1.32: entry 0 = trunc(65536 * 1.32 / 8 + 0.5) = 10813 for the decoder and
    // trunc(65536 / 1.32 / 8 + 0.5) = 6206 for the encoder.
    ZanvoTables dequant;
    ZanvoTables quant;
    zanvoBuildDequantTables(100, dequant);
    zanvoBuildQuantTables(100, quant);
    EXPECT_EQ(dequant[0][0], 10813);
    EXPECT_EQ(quant[0][0], 6206);
}

TEST(ZanvoTables, CategoriesAndEntropy)
{
    const int expected[] = { 0, 1, 2, 2, 3, 3, 3, 3, 4 };
    for (int v = 0; v <= 8; ++v)
        EXPECT_EQ(zanvoCategory(uint64_t(v)), expected[v]);
    EXPECT_EQ(zanvoCategory(63), 6);
    EXPECT_EQ(kZanvoGradientEntropy[0], 0);
    EXPECT_EQ(kZanvoGradientEntropy[1], 3983);
    EXPECT_EQ(kZanvoGradientEntropy[7], 16384);
    EXPECT_EQ(kZanvoGradientEntropy[28], 32768);
    EXPECT_EQ(kZanvoGradientEntropy[56], 32768);
    EXPECT_EQ(kZanvoGradientEntropy[kZanvoGradientPairs], 0);
}

TEST(ZanvoTables, GroupsCoverEveryCoefficientOnce)
{
    int seen[64] = {};
    for (const auto& group : kZanvoGroupPositions)
        for (uint8_t k : group)
            ++seen[k];
    EXPECT_EQ(seen[0], 0);
    for (int k = 1; k < 64; ++k)
        EXPECT_EQ(seen[k], 1) << k;
}

} // namespace
