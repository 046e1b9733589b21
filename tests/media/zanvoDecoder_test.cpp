#include "media/zanvoCoder.h"
#include "media/zanvoDecoder.h"
#include "zanvoTestImages.h"

#include <gtest/gtest.h>

using namespace zanvotest;

namespace {

const uint32_t kRed = 0xFF0000;
const uint32_t kGreen = 0x00FF00;
const uint32_t kBlue = 0x0000FF;
const uint32_t kMarker = 0x123456; // fills pictures before a frame, to see what a frame leaves alone

const std::vector<uint8_t> kUnchangedFrame = { 0x5E, 0x0A, 0xC0 };
const std::vector<uint8_t> kRedFrame = { 0x5E, 0x4D, 0xC4, 0x6F, 0x2A, 0xC0 };

struct Decoded {
    int status;
    Picture picture;
};

// Decodes frames in order into a picture that starts as kMarker; answers the last status.
Decoded decodeAll(int w, int h, const std::vector<std::vector<uint8_t>>& frames)
{
    ZanvoDecoder decoder;
    Decoded d { -1, flat(w, h, kMarker) };
    for (const auto& f : frames)
        d.status = decoder.decodeFrame(f.data(), f.size(), d.picture.data(), w, h);
    return d;
}

bool allEqual(const Picture& p, uint32_t colour)
{
    for (uint32_t v : p)
        if (v != colour)
            return false;
    return true;
}

TEST(ZanvoDecoder, ExampleFramesAreTheBitsTheFormatDescribes)
{
    EXPECT_EQ(bytesFromBits(frameStart(0) + frameEnd()), kUnchangedFrame);
    // f = 1 without a run (the tile reaches the band's edge), new fill colour, cache hit at 5.
    EXPECT_EQ(bytesFromBits(frameStart(2) + frameDetail(35) + "01" + "1" + "1" + agBits(5, 2) + frameEnd()), kRedFrame);
}

TEST(ZanvoDecoder, UnchangedFrameLeavesThePicture)
{
    const Decoded d = decodeAll(8, 8, { kUnchangedFrame });
    EXPECT_EQ(d.status, kZanvoStatusOk);
    EXPECT_TRUE(allEqual(d.picture, kMarker));
}

TEST(ZanvoDecoder, RedExampleDecodesToPureRed)
{
    const Decoded d = decodeAll(8, 8, { kRedFrame });
    EXPECT_EQ(d.status, kZanvoStatusOk);
    EXPECT_TRUE(allEqual(d.picture, kRed));

    // Then an unchanged frame keeps it, and mode 3 decodes as mode 2 does.
    EXPECT_TRUE(allEqual(decodeAll(8, 8, { kRedFrame, kUnchangedFrame }).picture, kRed));
    const auto mode3 = bytesFromBits(frameStart(3) + frameDetail(35) + "01" + "1" + "1" + agBits(5, 2) + frameEnd());
    EXPECT_TRUE(allEqual(decodeAll(8, 8, { mode3 }).picture, kRed));
}

TEST(ZanvoDecoder, BlockMapOfOneRowReadsNoRunAfterItsLastEntry)
{
    // 20 x 6: one block row of 3 entries, map 0 1 0 from the runs 2 and 1; the middle block is a
    // solid green block (AG(1) 1, new fill colour, cache hit at 6).
    const std::string bits = frameStart(1) + egBits(2, 3) + egBits(1, 3) + frameDetail(35) + agBits(1, 1) + "1" + "1"
        + agBits(6, 2) + frameEnd();
    const Decoded d = decodeAll(20, 6, { bytesFromBits(bits) });
    ASSERT_EQ(d.status, kZanvoStatusOk);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(d.picture[size_t(y * 20 + x)], x >= 8 && x < 16 ? kGreen : kMarker) << x << "," << y;
}

TEST(ZanvoDecoder, LaterBlockRowsPredictFromAbove)
{
    // 24 x 16 (3 x 2 blocks): map 0 1 0 / 0 1 0. The second row follows its prediction (the entry
    // above where left equals above-left, else left) with no inversion, so runs are 2, 1, then 0.
    const std::string bits = frameStart(1) + egBits(2, 3) + egBits(1, 3) + egBits(0, 3) + frameDetail(35) + agBits(1, 1)
        + "1" + "1" + agBits(6, 2) + agBits(1, 1) + "0" + frameEnd();
    const Decoded d = decodeAll(24, 16, { bytesFromBits(bits) });
    ASSERT_EQ(d.status, kZanvoStatusOk);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ(d.picture[size_t(y * 24 + x)], x >= 8 && x < 16 ? kGreen : kMarker) << x << "," << y;
}

TEST(ZanvoDecoder, ColourDifferenceFromTheNearestCacheEntry)
{
    // (126, 128, 131) from base (128, 128, 128) at cache entry 3: blue +3, green 0, red -2.
    const std::string colour = "0" + agBits(3, 1) + egBits(3, 1) + "0" + egBits(0, 1) + egBits(2, 1) + "1";
    EXPECT_EQ(colour,
        "0"
        "101"
        "1001"
        "0"
        "00"
        "1000"
        "1");
    const Decoded d
        = decodeAll(8, 8, { bytesFromBits(frameStart(2) + frameDetail(35) + "01" + "1" + colour + frameEnd()) });
    ASSERT_EQ(d.status, kZanvoStatusOk);
    EXPECT_TRUE(allEqual(d.picture, rgb(126, 128, 131)));
}

TEST(ZanvoDecoder, FourEqualTilesAreOneSolidArea)
{
    // 128 x 32: four 32-pixel tiles in one band; AG(1) 3 grows the first tile over the other three.
    const std::string bits
        = frameStart(2) + frameDetail(35) + "01" + agBits(3, 1) + "1" + "1" + agBits(6, 2) + frameEnd();
    const Decoded d = decodeAll(128, 32, { bytesFromBits(bits) });
    ASSERT_EQ(d.status, kZanvoStatusOk);
    EXPECT_TRUE(allEqual(d.picture, kGreen));
}

TEST(ZanvoDecoder, TwoColourContextTakesTheNearerPairColour)
{
    // 8 x 16, one tile coded block by block: a red solid block, then below it a two-colour block with
    // the pair (blue, dark red) and no explicit pixel. The context row (red) maps to dark red, the
    // context column at the left edge to the pair's first colour (blue). Row 0 predicts from above
    // (dark red); later rows start with left (blue) unlike above-left (dark red), so they stay blue.
    const uint32_t darkRed = rgb(200, 0, 0);
    const std::string redBlock = agBits(1, 1) + "1" + "1" + agBits(5, 2);
    // Cache after the red hit: red, white, black, 64, 128, 192, green, blue. Blue is a hit at 7; dark red
    // is new, near red (now at 1): red -55.
    const std::string pair = "1" + ("1" + ("1" + agBits(7, 2)))
        + ("1" + ("0" + agBits(1, 1) + egBits(0, 1) + egBits(0, 1) + egBits(55, 1) + "1"));
    const std::string twoColourBlock = agBits(2, 1) + pair + agBits(0, 2);
    const std::string bits = frameStart(2) + frameDetail(35) + "00" + "0" + redBlock + twoColourBlock + frameEnd();
    const Decoded d = decodeAll(8, 16, { bytesFromBits(bits) });
    ASSERT_EQ(d.status, kZanvoStatusOk);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(d.picture[size_t(y * 8 + x)], y < 8 ? kRed : y == 8 ? darkRed : kBlue) << x << "," << y;
}

TEST(ZanvoDecoder, ExplicitPixelsOfThreeColourAndPaletteAreas)
{
    // 8 x 8 three-colour tile: C0 red, C1 green, C2 blue (cache hits 5, then 6, then 7). The first
    // pixel predicts C0 (the context at the edges); explicit with bit 1 gives C1; then all predicted.
    const std::string three
        = "11" + ("1" + agBits(5, 2)) + ("1" + agBits(6, 2)) + ("1" + agBits(7, 2)) + agBits(1, 2) + "1" + agBits(0, 2);
    Decoded d = decodeAll(8, 8, { bytesFromBits(frameStart(2) + frameDetail(35) + three + frameEnd()) });
    ASSERT_EQ(d.status, kZanvoStatusOk);
    // Row 0: green from pixel 0 on (left = green from then on); later rows: left starts red (the
    // context column), above-left is green (the last colour of the row before), so they predict red.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(d.picture[size_t(y * 8 + x)], y == 0 ? kGreen : kRed) << x << "," << y;

    // A palette block of 5 colours with one explicit pixel: index 4 in 3 bits at pixel 10. The cache
    // hits 5, 7, 7, 3, 4 give L = red, blue, green, white, black.
    std::string palette = "00" + std::string("0") + agBits(5, 1);
    const int hits[5] = { 5, 7, 7, 3, 4 };
    for (int h : hits)
        palette += "1" + agBits(uint64_t(h), 2);
    palette += agBits(11, 1) + binary(4, 3) + agBits(0, 1);
    d = decodeAll(8, 8, { bytesFromBits(frameStart(2) + frameDetail(35) + palette + frameEnd()) });
    ASSERT_EQ(d.status, kZanvoStatusOk);
    // Row 0 is red (the context); from pixel 10 black follows itself along row 1, and every row below
    // takes red from its left for two pixels and black from above after that.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(d.picture[size_t(y * 8 + x)], y == 0 || x < 2 ? kRed : 0u) << x << "," << y;
}

TEST(ZanvoDecoder, DcOnlyBlockAndSignPolarity)
{
    // 8 x 8 at quality 100, one DCT tile of one DC-only block (header 1 1): luma predictor +3 or -3
    // (sign bit 1 = negative), chroma 0. 3 x 10813 in 16.16 above the 127.5 offset gives grey 128,
    // -3 x 10813 gives grey 127.
    for (int negative = 0; negative <= 1; ++negative) {
        const std::string block = "11" + agBits(3, 0) + (negative ? "1" : "0") + agBits(0, 0) + agBits(0, 0);
        const Decoded d
            = decodeAll(8, 8, { bytesFromBits(frameStart(2) + frameDetail(100) + "00" + "1" + block + frameEnd()) });
        ASSERT_EQ(d.status, kZanvoStatusOk);
        EXPECT_TRUE(allEqual(d.picture, negative ? rgb(127, 127, 127) : rgb(128, 128, 128))) << negative;
    }
}

struct BadFrameCase {
    const char* name;
    int width;
    int height;
    std::string bits;
    int status;
};

std::vector<BadFrameCase> badFrames()
{
    const std::string start2 = frameStart(2) + frameDetail(35);
    return {
        { "bad detail marker", 8, 8, frameStart(2) + binary(221, 9) + binary(35, 7) + "01" + "0" + frameEnd(),
            kZanvoStatusBadData },
        { "bad end marker", 8, 8, frameStart(0) + binary(173, 9), kZanvoStatusBadData },
        { "quality above 100", 8, 8, frameStart(2) + frameDetail(101) + "01" + "0" + frameEnd(),
            kZanvoStatusBadQuality },
        { "cache index 16", 8, 8, start2 + "01" + "1" + "1" + agBits(16, 2) + frameEnd(), kZanvoStatusBadData },
        { "new colour index 16", 8, 8, start2 + "01" + "1" + "0" + agBits(16, 1) + frameEnd(), kZanvoStatusBadData },
        { "channel above 255", 8, 8,
            start2 + "01" + "1" + "0" + agBits(0, 1) + egBits(1, 1) + "0" + egBits(0, 1) + egBits(0, 1) + frameEnd(),
            kZanvoStatusBadData },
        { "block type 9", 8, 8, start2 + "00" + "0" + agBits(9, 1) + frameEnd(), kZanvoStatusBadData },
        { "palette index 7 of 5", 8, 8,
            start2 + "00" + "0" + agBits(5, 1) + "1" + agBits(0, 2) + "1" + agBits(0, 2) + "1" + agBits(0, 2) + "1"
                + agBits(0, 2) + "1" + agBits(0, 2) + agBits(1, 1) + binary(7, 3) + frameEnd(),
            kZanvoStatusBadData },
        { "run beyond the area", 8, 8, start2 + "10" + "0" + agBits(65, 2) + frameEnd(), kZanvoStatusBadData },
        { "run after an explicit pixel beyond the area", 8, 8,
            start2 + "10" + "0" + agBits(1, 2) + agBits(64, 2) + frameEnd(), kZanvoStatusBadData },
        { "map run beyond the map", 20, 6, frameStart(1) + egBits(4, 3) + frameDetail(35) + frameEnd(),
            kZanvoStatusBadData },
        { "group count 22", 8, 8, start2 + "00" + "1" + "0" + agBits(0, 0) + "0" + agBits(22, 0) + frameEnd(),
            kZanvoStatusBadData },
        { "DC predictor out of range", 8, 8, start2 + "00" + "1" + "11" + agBits(40000, 0) + "0" + frameEnd(),
            kZanvoStatusBadData },
        { "overlong prefix", 8, 8, start2 + "01" + "1" + "1" + std::string(48, '1'), kZanvoStatusBadData },
        { "frame ends inside the tiles", 64, 64, start2 + "11", kZanvoStatusBadData },
        { "no start marker", 8, 8, binary(189, 9) + "00" + frameEnd(), kZanvoStatusNoStartMarker },
        { "empty frame", 8, 8, "", kZanvoStatusNoStartMarker },
        { "width 0", 0, 8, frameStart(0) + frameEnd(), kZanvoStatusBadSize },
        { "height above the limit", 8, kZanvoMaxDimension + 1, frameStart(0) + frameEnd(), kZanvoStatusBadSize },
    };
}

TEST(ZanvoDecoder, DamagedFramesEndWithAnErrorStatus)
{
    for (const BadFrameCase& c : badFrames()) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = bytesFromBits(c.bits);
        ZanvoCoder coder;
        EXPECT_EQ(coder.decodeFrame(bytes.data(), bytes.size(), c.width, c.height), c.status);
        // Statuses above 1 stay, except the missing start marker, which concerns one frame only.
        const int next = coder.decodeFrame(kRedFrame.data(), kRedFrame.size(), c.width, c.height);
        if (c.status == kZanvoStatusNoStartMarker) {
            EXPECT_EQ(next, kZanvoStatusOk);
        } else {
            EXPECT_EQ(next, c.status);
        }
    }
}

TEST(ZanvoDecoder, TruncatedFramesNeverReadPastTheirBytes)
{
    // Every prefix of the red frame, each in a buffer of exactly its size (ASan sees any over-read).
    for (size_t n = 0; n < kRedFrame.size(); ++n) {
        std::unique_ptr<uint8_t[]> exact(new uint8_t[n ? n : 1]);
        std::copy(kRedFrame.begin(), kRedFrame.begin() + long(n), exact.get());
        ZanvoCoder coder;
        const int status = coder.decodeFrame(exact.get(), n, 8, 8);
        EXPECT_EQ(status, n == 0 ? kZanvoStatusNoStartMarker : kZanvoStatusBadData) << n;
    }
}

TEST(ZanvoDecoder, RandomBytesNeverBreakTheDecoder)
{
    Lcg rnd(7);
    int failures = 0;
    for (int i = 0; i < 3000; ++i) {
        const int w = 1 + rnd.below(70);
        const int h = 1 + rnd.below(70);
        std::vector<uint8_t> bytes(size_t(rnd.below(200)));
        for (uint8_t& b : bytes)
            b = uint8_t(rnd.next());
        // Most frames start well, so that the random part reaches the tiles.
        if (bytes.size() >= 2 && rnd.below(4) != 0) {
            bytes[0] = 0x5E;
            bytes[1] = uint8_t((bytes[1] & 0x1F) | 0x40);
        }
        ZanvoCoder coder;
        const int status = coder.decodeFrame(bytes.data(), bytes.size(), w, h);
        ASSERT_GE(status, kZanvoStatusOk);
        ASSERT_LE(status, kZanvoStatusNoStartMarker);
        failures += status != kZanvoStatusOk;
    }
    EXPECT_GT(failures, 0);
}

} // namespace
