#include "media/zanvoCoder.h"
#include "zanvoTestImages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace zanvotest;

namespace {

const std::vector<uint8_t> kUnchangedFrame = { 0x5E, 0x0A, 0xC0 };
const std::vector<uint8_t> kRedFrame = { 0x5E, 0x4D, 0xC4, 0x6F, 0x2A, 0xC0 };

std::vector<uint8_t> encodeKey(ZanvoCoder& coder, Picture p, int w, int h, int quality = 35)
{
    const int size = coder.encodeFrame(p.data(), w, h, true, quality);
    return std::vector<uint8_t>(coder.frameData(), coder.frameData() + size);
}

std::vector<uint8_t> encodeNext(ZanvoCoder& coder, Picture p, int w, int h, int quality = 35)
{
    const int size = coder.encodeFrame(p.data(), w, h, false, quality);
    return std::vector<uint8_t>(coder.frameData(), coder.frameData() + size);
}

std::string bitsOf(const std::vector<uint8_t>& frame, size_t n)
{
    return zanvotest::bitsOf(frame.data(), frame.size(), n);
}

TEST(ZanvoEncoder, RedPictureGivesTheExampleFrame)
{
    ZanvoCoder coder;
    EXPECT_EQ(encodeKey(coder, flat(8, 8, 0xFF0000), 8, 8), kRedFrame);
    // The first frame of a coder is full even when no key frame is asked for.
    ZanvoCoder fresh;
    EXPECT_EQ(encodeNext(fresh, flat(8, 8, 0xFF0000), 8, 8), kRedFrame);
}

TEST(ZanvoEncoder, ColourCodedFromTheNearestCacheEntry)
{
    ZanvoCoder coder;
    const std::string colour = "0" + agBits(3, 1) + egBits(3, 1) + "0" + egBits(0, 1) + egBits(2, 1) + "1";
    EXPECT_EQ(encodeKey(coder, flat(8, 8, rgb(126, 128, 131)), 8, 8),
        bytesFromBits(frameStart(2) + frameDetail(35) + "01" + "1" + colour + frameEnd()));
}

TEST(ZanvoEncoder, FourEqualTilesBecomeOneSolidArea)
{
    ZanvoCoder coder;
    EXPECT_EQ(encodeKey(coder, flat(128, 32, 0x00FF00), 128, 32),
        bytesFromBits(frameStart(2) + frameDetail(35) + "01" + agBits(3, 1) + "1" + "1" + agBits(6, 2) + frameEnd()));
}

TEST(ZanvoEncoder, EightColoursArePaletteNineAreDct)
{
    const std::string header = frameStart(2) + frameDetail(35);
    for (int colours = 8; colours <= 9; ++colours) {
        SCOPED_TRACE(colours);
        Picture p(64);
        for (int i = 0; i < 64; ++i)
            p[size_t(i)] = rgb(30 * (i % colours), 255 - 20 * (i % colours), 100);
        ZanvoCoder coder;
        const std::vector<uint8_t> frame = encodeKey(coder, p, 8, 8);
        // More than 3 colours: f = 0; then the 1-bit tile count, 1 only when every block has more than 8.
        const std::string expected = colours == 8 ? header + "00" + "0" + agBits(8, 1) : header + "00" + "1";
        EXPECT_EQ(bitsOf(frame, expected.size()), expected);

        ZanvoCoder decoder;
        ASSERT_EQ(decoder.decodeFrame(frame.data(), frame.size(), 8, 8), kZanvoStatusOk);
        if (colours == 8) {
            EXPECT_EQ(std::memcmp(decoder.picture(), p.data(), 64 * 4), 0);
        } else {
            EXPECT_GT(psnr(decoder.picture(), p.data(), 64), 20.0);
        }
    }
}

TEST(ZanvoEncoder, UnchangedPictureGivesTheThreeByteFrame)
{
    const int w = 64;
    const int h = 40;
    Picture base = text(w, h, 3);
    ZanvoCoder coder;
    encodeKey(coder, base, w, h);

    // A small change below the accumulation threshold is held back and remembered.
    Picture nudged = base;
    for (int y = 8; y < 10; ++y)
        for (int x = 8; x < 10; ++x)
            nudged[size_t(y * w + x)] ^= 0x28;
    EXPECT_EQ(encodeNext(coder, nudged, w, h), kUnchangedFrame);
    const size_t block = 1 * (w / 8) + 1; // the block at (8, 8)
    const std::vector<uint8_t> held(coder.encoder().accumulation(), coder.encoder().accumulation() + 40);
    EXPECT_GT(held[block], 0);
    EXPECT_LT(held[block], coder.encoder().accumulationThreshold());

    // The reference picture itself: mode 0, and the accumulation map is left as it was.
    EXPECT_EQ(encodeNext(coder, base, w, h), kUnchangedFrame);
    EXPECT_EQ(std::vector<uint8_t>(coder.encoder().accumulation(), coder.encoder().accumulation() + 40), held);
}

TEST(ZanvoEncoder, SmallChangesAccumulateUntilTheyAreSent)
{
    const int w = 32;
    const int h = 32;
    Picture p = flat(w, h, rgb(100, 100, 100));
    ZanvoCoder coder;
    ZanvoCoder decoder;
    auto send = [&](bool key) {
        const int size = coder.encodeFrame(p.data(), w, h, key, 35);
        EXPECT_EQ(decoder.decodeFrame(coder.frameData(), size_t(size), w, h), kZanvoStatusOk);
        return size;
    };
    send(true);
    int frames = 0;
    int sent = 0;
    while (sent == 0 && frames < 100) {
        // Each frame brightens one 2 x 2 group a little more.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                p[size_t(y * w + x)] = rgb(100 + 4 * (frames + 1), 100, 100);
        ++frames;
        if (send(false) > 3)
            sent = frames;
    }
    ASSERT_GT(sent, 1) << "the first small change must be held back";
    ASSERT_LT(sent, 100);
    EXPECT_EQ(std::memcmp(decoder.picture(), p.data(), size_t(w * h) * 4), 0);

    // At quality 100 the block threshold is 0: any change is sent at once.
    ZanvoCoder fine;
    Picture q = flat(w, h, rgb(100, 100, 100));
    fine.encodeFrame(q.data(), w, h, true, 100);
    q[0] = rgb(101, 100, 100);
    EXPECT_GT(fine.encodeFrame(q.data(), w, h, false, 100), 3);
    EXPECT_EQ(fine.encoder().blockThreshold(), 0);
}

TEST(ZanvoEncoder, TinyPictureFrameOutgrowsTheFirstBuffer)
{
    // 1 x 1 has a 4-byte frame buffer; a new colour needs more, so the buffer grows.
    ZanvoCoder coder;
    Picture p = { rgb(17, 200, 99) };
    const std::vector<uint8_t> frame = encodeKey(coder, p, 1, 1);
    EXPECT_GT(frame.size(), 4u);
    ZanvoCoder decoder;
    ASSERT_EQ(decoder.decodeFrame(frame.data(), frame.size(), 1, 1), kZanvoStatusOk);
    EXPECT_EQ(decoder.picture()[0], p[0]);
}

TEST(ZanvoEncoder, TopBytesAreClearedInTheCallersPixels)
{
    Picture p = text(16, 16, 1);
    for (uint32_t& v : p)
        v |= 0xFF000000u;
    ZanvoCoder coder;
    coder.encodeFrame(p.data(), 16, 16, true, 35);
    for (uint32_t v : p)
        ASSERT_EQ(v >> 24, 0u);
}

TEST(ZanvoEncoder, BadQualityAndSizeStopTheEncoder)
{
    ZanvoCoder coder;
    Picture p = flat(8, 8, 0);
    EXPECT_EQ(coder.encodeFrame(p.data(), 8, 8, true, 101), 0);
    EXPECT_EQ(coder.encoderStatus(), kZanvoStatusBadQuality);
    EXPECT_EQ(coder.encodeFrame(p.data(), 8, 8, true, 35), 0);

    ZanvoCoder empty;
    EXPECT_EQ(empty.encodeFrame(p.data(), 0, 8, true, 35), 0);
    EXPECT_EQ(empty.encoderStatus(), kZanvoStatusBadSize);
}

TEST(ZanvoEncoder, SizeChangeForcesAFullFrame)
{
    ZanvoCoder coder;
    encodeKey(coder, text(40, 24, 1), 40, 24);
    const std::vector<uint8_t> frame = encodeNext(coder, text(48, 24, 1), 48, 24);
    EXPECT_EQ(bitsOf(frame, 11), frameStart(2));
    ZanvoCoder decoder;
    ASSERT_EQ(decoder.decodeFrame(frame.data(), frame.size(), 48, 24), kZanvoStatusOk);
}

// Round trips --------------------------------------------------------------------------------

using Generator = std::function<Picture(int w, int h, int frame)>;

struct RoundTripCase {
    const char* name;
    int width;
    int height;
    Generator make;
    bool exact; // only run-coded content: every decoded picture equals the encoder's reference
    double minPsnr; // decoded against the encoder's reference, for every frame
};

// Frame 0 is the base picture; later frames change parts of it, and the last repeats the one before.
Picture withChanges(Picture p, int w, int h, int frame, const Generator& patch)
{
    if (frame == 0)
        return p;
    const int f = frame > 3 ? 3 : frame;
    const int pw = std::max(1, w / 3);
    const int ph = std::max(1, h / 3);
    Picture other = patch(pw, ph, f);
    const int x0 = (w - pw) * (f % 3) / 2;
    const int y0 = (h - ph) * ((f + 1) % 3) / 2;
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x)
            p[size_t(y0 + y) * size_t(w) + size_t(x0 + x)] = other[size_t(y) * size_t(pw) + size_t(x)];
    return p;
}

Picture uiPicture(int w, int h, int f)
{
    Picture p = flat(w, h, rgb(236, 236, 236));
    fillRect(p, w, h, 0, 0, w, std::min(h, 12), rgb(40, 60, 120));
    for (int i = 0; i < 6; ++i)
        fillRect(p, w, h, 4 + i * 20, 16 + f * 3, 16, 8, i % 2 ? rgb(255, 255, 255) : rgb(0, 120, 215));
    fillRect(p, w, h, w / 2, h / 2, w / 4 + 1, h / 4 + 1, rgb(250, 200, 30));
    return p;
}

std::vector<RoundTripCase> roundTripCases()
{
    auto textSeq = [](int w, int h, int f) {
        return withChanges(
            text(w, h, 11), w, h, f, [](int pw, int ph, int g) { return text(pw, ph, 100 + uint32_t(g)); });
    };
    auto flatSeq = [](int w, int h, int f) {
        return withChanges(flat(w, h, rgb(12, 34, 56)), w, h, f,
            [](int pw, int ph, int g) { return flat(pw, ph, rgb(200, 10 * g, 0)); });
    };
    auto uiSeq = [](int w, int h, int f) { return withChanges(uiPicture(w, h, 0), w, h, f, uiPicture); };
    auto gradientSeq = [](int w, int h, int f) {
        return withChanges(gradient(w, h), w, h, f, [](int pw, int ph, int g) { return photo(pw, ph, uint32_t(g)); });
    };
    auto photoSeq = [](int w, int h, int f) {
        return withChanges(photo(w, h, 5), w, h, f, [](int pw, int ph, int g) { return text(pw, ph, uint32_t(g)); });
    };
    auto desktopSeq = [](int w, int h, int f) {
        return withChanges(
            desktop(w, h, 2), w, h, f, [](int pw, int ph, int g) { return photo(pw, ph, 9 + uint32_t(g)); });
    };
    auto grainSeq = [](int w, int h, int f) {
        return withChanges(grain(w, h, 4), w, h, f,
            [](int pw, int ph, int g) { return grain(pw, ph, 50 + uint32_t(g), 40 * g, 200, 90); });
    };
    return {
        { "Text1x1", 1, 1, textSeq, true, 0 },
        { "Text3x5", 3, 5, textSeq, true, 0 },
        { "Text7x13", 7, 13, textSeq, true, 0 },
        { "Text20x6", 20, 6, textSeq, true, 0 },
        { "Text33x17", 33, 17, textSeq, true, 0 },
        { "Text129x40", 129, 40, textSeq, true, 0 },
        { "Text321x203", 321, 203, textSeq, true, 0 },
        { "Flat65x9", 65, 9, flatSeq, true, 0 },
        { "Flat300x100", 300, 100, flatSeq, true, 0 },
        { "Ui200x120", 200, 120, uiSeq, true, 0 },
        { "Ui131x77", 131, 77, uiSeq, true, 0 },
        { "Gradient20x16", 20, 16, gradientSeq, false, 29 },
        { "Gradient97x61", 97, 61, gradientSeq, false, 32 },
        { "Gradient256x128", 256, 128, gradientSeq, false, 32 },
        { "Photo160x96", 160, 96, photoSeq, false, 32 },
        { "Photo75x43", 75, 43, photoSeq, false, 32 },
        { "Desktop640x360", 640, 360, desktopSeq, false, 38 },
        { "Grain96x64", 96, 64, grainSeq, false, 38 },
    };
}

class ZanvoRoundTrip : public ::testing::TestWithParam<RoundTripCase> { };

TEST_P(ZanvoRoundTrip, DecoderFollowsTheEncoder)
{
    const RoundTripCase& c = GetParam();
    const size_t pixels = size_t(c.width) * size_t(c.height);
    ZanvoCoder encoder;
    ZanvoCoder decoder;
    // Frames 0 to 3, then frame 3 again until nothing is held back any more.
    constexpr int kMaxRepeats = 60;
    Picture original;
    for (int f = 0; f < 4 + kMaxRepeats; ++f) {
        SCOPED_TRACE(f);
        Picture input = c.make(c.width, c.height, std::min(f, 3));
        original = input;
        const int size = encoder.encodeFrame(input.data(), c.width, c.height, f == 0, 35);
        ASSERT_GT(size, 0);
        ASSERT_EQ(decoder.decodeFrame(encoder.frameData(), size_t(size), c.width, c.height), kZanvoStatusOk);
        if (c.exact) {
            ASSERT_EQ(std::memcmp(decoder.picture(), encoder.picture(), pixels * 4), 0);
            if (f == 0) {
                ASSERT_EQ(std::memcmp(decoder.picture(), original.data(), pixels * 4), 0);
            }
        } else {
            EXPECT_GE(psnr(decoder.picture(), encoder.picture(), pixels), c.minPsnr);
        }
        // Nothing is held back once the reference is the input.
        if (f >= 3 && std::memcmp(encoder.picture(), original.data(), pixels * 4) == 0)
            break;
        ASSERT_LT(f, 3 + kMaxRepeats) << "changes were held back for good";
    }
    Picture again = original;
    const int size = encoder.encodeFrame(again.data(), c.width, c.height, false, 35);
    EXPECT_EQ(std::vector<uint8_t>(encoder.frameData(), encoder.frameData() + size), kUnchangedFrame);
    if (c.exact) {
        EXPECT_EQ(std::memcmp(decoder.picture(), original.data(), pixels * 4), 0);
    } else {
        EXPECT_GE(psnr(decoder.picture(), original.data(), pixels), c.minPsnr);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ZanvoRoundTrip, ::testing::ValuesIn(roundTripCases()),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST(ZanvoEncoder, CutDctBlockAtTheRightEdgeIsPacked)
{
    // 20 x 8 of smooth noise: the blocks at x = 16 are 4 x 8 and every block has more than 8 colours.
    const int w = 20;
    const int h = 8;
    Picture p = photo(w, h, 3);
    ZanvoCoder coder;
    const std::vector<uint8_t> frame = encodeKey(coder, p, w, h);
    ZanvoCoder decoder;
    ASSERT_EQ(decoder.decodeFrame(frame.data(), frame.size(), w, h), kZanvoStatusOk);
    // The edge column of blocks alone must come back close: a wrong packing scrambles it.
    Picture edgeIn;
    Picture edgeOut;
    for (int y = 0; y < h; ++y) {
        for (int x = 16; x < w; ++x) {
            edgeIn.push_back(p[size_t(y * w + x)]);
            edgeOut.push_back(decoder.picture()[y * w + x]);
        }
    }
    EXPECT_GT(psnr(edgeIn.data(), edgeOut.data(), edgeIn.size()), 26.0);
}

} // namespace
