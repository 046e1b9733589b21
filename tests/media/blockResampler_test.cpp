// The 10 ms block resampler against speex run beside it on the same signal: the table of phases gives
// speex's own output, the lead-in and block sizes hold, and the ratios speex applies directly stay with it.
#include "media/blockResampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <speex/speex_resampler.h>
#include <vector>

namespace {

// A tone that swells, with a high partial near the top of the narrower rate's band and a few clipped peaks,
// so the filter's edge and saturation are both exercised.
int16_t signalAt(int rate, int64_t i)
{
    const double t = double(i) / rate;
    const double v = 14000.0 * (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t)) * std::sin(2 * M_PI * 440 * t)
        + 7000.0 * std::sin(2 * M_PI * 3100 * t) + (i % 4000 < 40 ? 30000.0 : 0.0);
    return int16_t(std::lround(std::clamp(v, -32768.0, 32767.0)));
}

struct BothRuns {
    std::vector<int16_t> blocks; // what the resampler gave, block after block
    std::vector<int16_t> speex; // what bare speex gave for the same blocks, led in as the blocks are
    bool phaseTable = false;
};

BothRuns runBoth(int inRate, int outRate, int blocks)
{
    BothRuns run;
    BlockResampler resampler(inRate, outRate);
    run.phaseTable = resampler.usesPhaseTable();
    int err = 0;
    SpeexResamplerState* st
        = speex_resampler_init(1, spx_uint32_t(inRate), spx_uint32_t(outRate), SPEEX_RESAMPLER_QUALITY_VOIP, &err);
    speex_resampler_skip_zeros(st);
    const int inN = inRate / 100;
    const int outN = outRate / 100;
    std::vector<int16_t> in(static_cast<size_t>(inN));
    std::vector<int16_t> out(static_cast<size_t>(outN));
    std::vector<int16_t> raw(size_t(outN) * 2 + 16);
    size_t pending = 0; // raw samples not yet given out: a block short of them starts with silence
    for (int b = 0; b < blocks; ++b) {
        for (int i = 0; i < inN; ++i)
            in[size_t(i)] = signalAt(inRate, int64_t(b) * inN + i);
        EXPECT_EQ(resampler.process(in.data(), out.data()), outN);
        run.blocks.insert(run.blocks.end(), out.begin(), out.end());
        spx_uint32_t inLen = spx_uint32_t(inN);
        spx_uint32_t outLen = spx_uint32_t(raw.size());
        speex_resampler_process_int(st, 0, in.data(), &inLen, raw.data(), &outLen);
        pending += outLen;
        if (pending < size_t(outN)) {
            run.speex.insert(run.speex.end(), size_t(outN) - pending, 0);
            pending = size_t(outN);
        }
        run.speex.insert(run.speex.end(), raw.begin(), raw.begin() + outLen);
        pending -= size_t(outN);
    }
    speex_resampler_destroy(st);
    return run;
}

TEST(BlockResamplerTest, GivesSpeexOutputToARoundingStepAtEveryRatio)
{
    struct Case {
        int in;
        int out;
        bool phaseTable; // ratios of many phases; speex's direct ones stay with speex
    };
    const Case cases[] = {
        { 44100, 16000, true },
        { 16000, 44100, true },
        { 22050, 16000, true },
        { 16000, 22050, true },
        { 48000, 16000, false },
        { 16000, 48000, false },
        { 8000, 16000, false },
        { 16000, 11025, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in << " -> " << c.out);
        const BothRuns run = runBoth(c.in, c.out, 300); // three seconds
        EXPECT_EQ(run.phaseTable, c.phaseTable);
        ASSERT_GE(run.speex.size(), run.blocks.size());
        int worst = 0;
        size_t differing = 0;
        double energy = 0;
        size_t clipped = 0;
        for (size_t i = 0; i < run.blocks.size(); ++i) {
            const int d = std::abs(int(run.blocks[i]) - int(run.speex[i]));
            worst = std::max(worst, d);
            differing += d != 0 ? 1 : 0;
            energy += double(run.speex[i]) * run.speex[i];
            clipped += std::abs(int(run.speex[i])) >= 32767 ? 1 : 0;
        }
        EXPECT_LE(worst, 1);
        // Only where the sums' order tips a half: a rounding rule of its own would differ everywhere.
        EXPECT_LT(differing * 200, run.blocks.size()) << differing;
        // The comparison is of sound, not of silence, and reaches the saturation.
        EXPECT_GT(energy / double(run.blocks.size()), 1e7);
        EXPECT_GT(clipped, 0u);
    }
}

TEST(BlockResamplerTest, SameRateCopiesAndBadRatesAreInvalid)
{
    BlockResampler same(16000, 16000);
    EXPECT_TRUE(same.isValid());
    EXPECT_FALSE(same.usesPhaseTable());
    std::vector<int16_t> in(160);
    for (int i = 0; i < 160; ++i)
        in[size_t(i)] = int16_t(i * 100 - 8000);
    std::vector<int16_t> out(160, 0);
    EXPECT_EQ(same.process(in.data(), out.data()), 160);
    EXPECT_EQ(out, in);

    for (const auto& rates : { std::pair<int, int> { 0, 16000 }, { 16000, -1 } }) {
        BlockResampler bad(rates.first, rates.second);
        EXPECT_FALSE(bad.isValid()) << rates.first << " -> " << rates.second;
    }
}

TEST(BlockResamplerTest, TwoResamplersOfOneRatioKeepTheirOwnPlace)
{
    // Interleaved blocks of two streams must not share a filter's history.
    BlockResampler a(44100, 16000);
    BlockResampler b(44100, 16000);
    BlockResampler alone(44100, 16000);
    ASSERT_TRUE(a.usesPhaseTable());
    std::vector<int16_t> in(441);
    std::vector<int16_t> silence(441, 0);
    std::vector<int16_t> outA(160);
    std::vector<int16_t> outB(160);
    std::vector<int16_t> outAlone(160);
    for (int blockIndex = 0; blockIndex < 50; ++blockIndex) {
        for (int i = 0; i < 441; ++i)
            in[size_t(i)] = signalAt(44100, int64_t(blockIndex) * 441 + i);
        a.process(in.data(), outA.data());
        b.process(silence.data(), outB.data());
        alone.process(in.data(), outAlone.data());
        EXPECT_EQ(outA, outAlone) << blockIndex;
        EXPECT_EQ(outB, std::vector<int16_t>(160, 0)) << blockIndex;
    }
}

} // namespace
