/*
 * Checks i420ToRgb against hand-written colours, against a plain one-pixel-at-a-time version of
 * the formulas, and on pictures without pixels. TestPlanes owns the plane memory and fills in the
 * I420Planes that points into it; a test writes samples there, converts, and compares the output
 * bytes. The literal colours stand apart from formulaPixel, so a mistake in its constants cannot
 * hide one in the conversion. Output buffers that must keep some bytes are first filled with
 * kUntouched, which shows up stray writes.
 */
#include "media/yuvRows/i420Rgb.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr uint8_t kUntouched = 0xA5;

// A picture's three planes, each row followed by a few bytes the conversion must not read as pixels.
struct TestPlanes {
    std::vector<uint8_t> y, u, v;
    // Points into the three vectors above, so they must not be resized once the constructor has
    // run, and a copy of the struct would still point at the first one's samples.
    I420Planes planes;

    TestPlanes(int width, int height, int padding)
    {
        // Chroma is halved rounding up, so an odd last column or row still has a sample: a 3 x 5
        // picture gets 2 x 3 chroma planes.
        const int cw = (width + 1) / 2;
        const int ch = (height + 1) / 2;
        y.assign(size_t(width + padding) * size_t(height), 0);
        u.assign(size_t(cw + padding) * size_t(ch), 0);
        v.assign(u.size(), 0);
        planes.y = y.data();
        planes.u = u.data();
        planes.v = v.data();
        planes.yStride = width + padding;
        planes.uStride = cw + padding;
        planes.vStride = cw + padding;
        planes.width = width;
        planes.height = height;
    }
    // x and row count samples of the chosen plane, so chroma callers halve their pixel position
    // first. The U stride serves V too, as the constructor makes them equal.
    uint8_t& at(int plane, int x, int row)
    {
        std::vector<uint8_t>& p = plane == 0 ? y : plane == 1 ? u : v;
        const ptrdiff_t stride = plane == 0 ? planes.yStride : planes.uStride;
        return p[size_t(ptrdiff_t(row) * stride + x)];
    }
};

uint8_t clamp255(int v)
{
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Red, green and blue of one pixel, straight from the BT.601 fixed-point formulas.
void formulaPixel(int y, int u, int v, uint8_t rgb[3])
{
    // The factors are scaled by 65536, and the shift by 16 takes that out again. U and V of 128
    // add nothing, which leaves a grey. Sums can go below zero: studio red (81, 90, 240) gives
    // -31513 for green, which shifts to -1, and the clamp makes it 0.
    const int c = 76309 * (y - 16);
    rgb[0] = clamp255((c + 104597 * (v - 128)) >> 16);
    rgb[1] = clamp255((c - 25675 * (u - 128) - 53279 * (v - 128)) >> 16);
    rgb[2] = clamp255((c + 132201 * (u - 128)) >> 16);
}

} // namespace

TEST(I420Rgb, KnownColoursInBothByteOrders)
{
    struct Case {
        uint8_t y, u, v;
        uint8_t r, g, b;
    };
    // White at Y 235 gives 76309 * 219 = 16711671, nine short of 255 * 65536, hence 254; Y 236
    // gives 256 before the clamp. For all zeros green is (-1220944 + 3286400 + 6819712) >> 16 =
    // 135, while red and blue fall below zero.
    const Case cases[] = {
        { 16, 128, 128, 0, 0, 0 }, // studio black
        { 235, 128, 128, 254, 254, 254 }, // studio white: the shift rounds down
        { 236, 128, 128, 255, 255, 255 },
        { 126, 128, 128, 128, 128, 128 },
        { 81, 90, 240, 254, 0, 0 }, // studio red
        { 0, 0, 0, 0, 135, 0 }, // outside the studio range: clamped
        { 255, 255, 255, 255, 125, 255 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Y " << int(c.y) << " U " << int(c.u) << " V " << int(c.v));
        TestPlanes picture(1, 1, 0);
        picture.y[0] = c.y;
        picture.u[0] = c.u;
        picture.v[0] = c.v;
        uint8_t out[3] = {};
        i420ToRgb(picture.planes, out, 3, RgbByteOrder::RedFirst, RgbRowOrder::TopFirst);
        EXPECT_EQ(out[0], c.r);
        EXPECT_EQ(out[1], c.g);
        EXPECT_EQ(out[2], c.b);
        // The same buffer is converted into again, so the second call has to replace all three
        // bytes. Only the cases where red and blue differ can tell the two orders apart.
        i420ToRgb(picture.planes, out, 3, RgbByteOrder::BlueFirst, RgbRowOrder::TopFirst);
        EXPECT_EQ(out[0], c.b);
        EXPECT_EQ(out[1], c.g);
        EXPECT_EQ(out[2], c.r);
    }
}

// Random planes (the vector blocks of 16 pixels and the rest after them), plane rows with padding, and
// output rows with padding that stays untouched, in every byte and row order.
TEST(I420Rgb, EveryPixelFollowsTheFormulasInEveryOrder)
{
    struct Size {
        int width, height;
    };
    // Widths below, at and just past one block of 16, then 47 (two blocks and 15 pixels) and 641
    // (40 blocks and one). The odd heights end in a chroma row that serves a single picture row.
    const Size sizes[] = { { 1, 1 }, { 2, 2 }, { 3, 5 }, { 15, 2 }, { 16, 3 }, { 17, 9 }, { 47, 4 }, { 641, 7 } };
    // The fixed seed gives the same samples on every run, so a failure can be repeated.
    std::mt19937 random(78);
    for (const Size& size : sizes) {
        const int w = size.width;
        const int h = size.height;
        TestPlanes picture(w, h, 5);
        for (int plane = 0; plane < 3; ++plane)
            for (int row = 0; row < (plane ? (h + 1) / 2 : h); ++row)
                for (int x = 0; x < (plane ? (w + 1) / 2 : w); ++x)
                    picture.at(plane, x, row) = uint8_t(random());
        for (const RgbByteOrder order : { RgbByteOrder::RedFirst, RgbByteOrder::BlueFirst }) {
            for (const RgbRowOrder rows : { RgbRowOrder::TopFirst, RgbRowOrder::BottomFirst }) {
                for (const int outPadding : { 0, 3 }) {
                    SCOPED_TRACE(testing::Message()
                        << w << "x" << h << (order == RgbByteOrder::RedFirst ? " RGB" : " BGR")
                        << (rows == RgbRowOrder::TopFirst ? " top first" : " bottom first") << " padding "
                        << outPadding);
                    const ptrdiff_t stride = ptrdiff_t(w) * 3 + outPadding;
                    std::vector<uint8_t> out(size_t(stride) * size_t(h), kUntouched);
                    i420ToRgb(picture.planes, out.data(), stride, order, rows);
                    // Mismatches are counted and checked once per combination, so a broken
                    // conversion gives one failure with its trace instead of thousands.
                    int wrong = 0;
                    int padded = 0;
                    for (int row = 0; row < h; ++row) {
                        // Chroma must follow the picture row, not the output row. With h = 5 and
                        // the bottom row first, output row 1 is picture row 3 and takes chroma row
                        // 1, where halving the output row would give 0.
                        const int source = rows == RgbRowOrder::TopFirst ? row : h - 1 - row;
                        const uint8_t* o = out.data() + ptrdiff_t(row) * stride;
                        for (int x = 0; x < w; ++x) {
                            uint8_t rgb[3];
                            formulaPixel(picture.at(0, x, source), picture.at(1, x / 2, source / 2),
                                picture.at(2, x / 2, source / 2), rgb);
                            const uint8_t* p = o + 3 * x;
                            if (order == RgbByteOrder::RedFirst)
                                wrong += p[0] != rgb[0] || p[1] != rgb[1] || p[2] != rgb[2];
                            else
                                wrong += p[0] != rgb[2] || p[1] != rgb[1] || p[2] != rgb[0];
                        }
                        for (int i = w * 3; i < stride; ++i)
                            padded += o[i] != kUntouched;
                    }
                    EXPECT_EQ(wrong, 0);
                    EXPECT_EQ(padded, 0);
                }
            }
        }
    }
}

TEST(I420Rgb, AnEmptyPictureWritesNothing)
{
    // The planes really hold 4 x 4 samples and the output has room for 4 * 12 bytes; only the
    // stated size changes below. The bottom-first order matters here: with a height of 0, the last
    // row would start one stride before the buffer.
    TestPlanes picture(4, 4, 0);
    for (const auto& [w, h] : { std::pair { 0, 4 }, std::pair { 4, 0 }, std::pair { -2, 4 } }) {
        picture.planes.width = w;
        picture.planes.height = h;
        std::vector<uint8_t> out(48, kUntouched);
        i420ToRgb(picture.planes, out.data(), 12, RgbByteOrder::RedFirst, RgbRowOrder::BottomFirst);
        EXPECT_EQ(out, std::vector<uint8_t>(48, kUntouched)) << w << "x" << h;
    }
}
