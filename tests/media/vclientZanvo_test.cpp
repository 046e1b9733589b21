/*
 * Encodes pictures with one VclientZanvo and decodes them with another, then compares pixels,
 * frame fields and the first bits of the data. Both encode() and decode() answer a frame the
 * caller has to release, or null when they refuse, so results are held in a FramePtr. An instance
 * carries state from call to call, such as its frame counter, a pending key frame request and the
 * decoder with its status, so the order of calls inside a test matters. Decoded pixels are read
 * through coder(), while the decoded frame itself holds a BMP file.
 */
#include "media/vclientZanvo.h"
#include "store/streamFrame.h"
#include "zanvoTestImages.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <memory>

using namespace zanvotest;

namespace {

// Frames are given back with release(), not delete. A unique_ptr skips the deleter for null, so a
// refused picture needs no special case.
struct FrameDeleter {
    void operator()(StreamFrame* f) const { f->release(); }
};
using FramePtr = std::unique_ptr<StreamFrame, FrameDeleter>;

// The picture is taken by value because encode() wants writable bytes; whatever it does to them,
// the caller's picture stays as it was and can be compared later.
FramePtr encode32(VclientZanvo& codec, Picture p, int w, int h, int quality = 0)
{
    return FramePtr(codec.encode(reinterpret_cast<uint8_t*>(p.data()), int(p.size() * 4), w, h, 4, quality));
}

// BMP-ordered 24-bit rows (blue, green, red), each padded to a multiple of 4 bytes.
std::vector<uint8_t> bmpRows(const Picture& p, int w, int h)
{
    // Rounds up to the next multiple of 4: width 13 gives 39 bytes, 39 + 3 = 42, and clearing the
    // low two bits leaves 40. Width 8 gives 24 and needs no padding.
    const int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> rows(size_t(stride) * size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The pixel 0x336699 becomes the bytes 99 66 33. The top byte of the value is dropped,
            // and rows keep the picture's order, first row first.
            const uint32_t v = p[size_t(y * w + x)];
            uint8_t* out = rows.data() + size_t(y) * size_t(stride) + size_t(x) * 3;
            out[0] = uint8_t(v);
            out[1] = uint8_t(v >> 8);
            out[2] = uint8_t(v >> 16);
        }
    }
    return rows;
}

std::string leadingBits(const StreamFrame& f, size_t n)
{
    return bitsOf(f.m_data, size_t(f.m_size), n);
}

TEST(VclientZanvo, FramesCarryTheCodecFieldsAndKeyFrameMarks)
{
    VclientZanvo codec(7, 42);
    EXPECT_EQ(codec.codecType(), 3);
    EXPECT_EQ(codec.streamId(), 7);
    EXPECT_EQ(codec.owner(), 42u);

    const Picture p = text(40, 24, 1);
    FramePtr first = encode32(codec, p, 40, 24, 90);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_streamId, 7);
    EXPECT_EQ(first->m_codecType, 3);
    EXPECT_EQ(first->m_pixelKind, 3);
    EXPECT_EQ(first->m_extra, 35);
    EXPECT_EQ(first->m_encoded, 1);
    EXPECT_EQ(first->m_width, 40);
    EXPECT_EQ(first->m_height, 24);
    EXPECT_EQ(first->m_frameKind, StreamFrame::kKeyFrame);
    EXPECT_EQ(first->m_frameNumber, 1u);
    // Quality 35 whatever the caller asked for.
    EXPECT_EQ(leadingBits(*first, 27), frameStart(2) + frameDetail(35));

    FramePtr second = encode32(codec, text(40, 24, 2), 40, 24);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->m_frameKind, 0);
    EXPECT_EQ(second->m_frameNumber, 2u);
    // Eleven bits are enough to tell the frame's mode: 2 is a full frame, 1 a frame coded against
    // the picture before.
    EXPECT_EQ(leadingBits(*second, 11), frameStart(1));

    // A requested key frame is served at the next picture as a full frame.
    codec.requestKeyFrame();
    FramePtr third = encode32(codec, text(40, 24, 2), 40, 24);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->m_frameKind, StreamFrame::kKeyFrame);
    EXPECT_EQ(leadingBits(*third, 11), frameStart(2));
    FramePtr fourth = encode32(codec, text(40, 24, 2), 40, 24);
    EXPECT_EQ(fourth->m_frameKind, 0);

    // A size change gives a full frame, but it is not marked as a key frame.
    FramePtr resized = encode32(codec, text(48, 24, 2), 48, 24);
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->m_frameKind, 0);
    EXPECT_EQ(leadingBits(*resized, 11), frameStart(2));

    codec.requestFullFrame();
    FramePtr full = encode32(codec, text(48, 24, 2), 48, 24);
    EXPECT_EQ(full->m_frameKind, StreamFrame::kKeyFrame);
    // Six pictures were encoded, and neither the key frame requests nor the size change restarted
    // the count.
    EXPECT_EQ(codec.frameCounter(), 6u);
}

TEST(VclientZanvo, PaddedTwentyFourBitInputRoundTrips)
{
    // Width 5: 15 bytes of pixels per row, padded to 16.
    for (int w : { 5, 8, 13 }) {
        SCOPED_TRACE(w);
        const int h = 9;
        const Picture p = text(w, h, uint32_t(w));
        std::vector<uint8_t> rows = bmpRows(p, w, h);
        VclientZanvo encoder(1, 0);
        FramePtr frame(encoder.encode(rows.data(), int(rows.size()), w, h, 3, 0));
        ASSERT_TRUE(frame);
        VclientZanvo decoder(1, 0);
        FramePtr picture(decoder.decode(frame->m_data, frame->m_size, w, h, false));
        ASSERT_TRUE(picture);
        ASSERT_EQ(std::memcmp(decoder.coder()->picture(), p.data(), p.size() * 4), 0);
    }
}

TEST(VclientZanvo, TwentyFourBitInputEncodesAsTheSameOpaquePictureInThirtyTwoBits)
{
    for (int w : { 5, 8, 13, 64 }) {
        SCOPED_TRACE(w);
        const int h = 11;
        Picture p = text(w, h, uint32_t(w) * 3);
        // 24-bit input has no alpha, so equal output needs the 32-bit picture to be opaque:
        // 0x00123456 becomes 0xff123456.
        for (uint32_t& v : p)
            v = (v & 0xffffff) | 0xff000000u;
        std::vector<uint8_t> rows = bmpRows(p, w, h);
        VclientZanvo narrow(1, 0);
        VclientZanvo wide(1, 0);
        // Two frames each: the second is coded against the first.
        for (int frame = 0; frame < 2; ++frame) {
            FramePtr a(narrow.encode(rows.data(), int(rows.size()), w, h, 3, 0));
            FramePtr b = encode32(wide, p, w, h);
            ASSERT_TRUE(a);
            ASSERT_TRUE(b);
            ASSERT_EQ(a->m_size, b->m_size);
            EXPECT_EQ(std::memcmp(a->m_data, b->m_data, size_t(a->m_size)), 0);
            // Every third pixel changes in its colour bits only, so the picture stays opaque. The
            // rows must be rebuilt from it afterwards, or the two encoders would get different
            // second pictures.
            for (size_t i = 0; i < p.size(); i += 3)
                p[i] ^= 0x00102030u;
            rows = bmpRows(p, w, h);
        }
    }
}

TEST(VclientZanvo, RefusesInputThatDoesNotCoverThePicture)
{
    VclientZanvo codec(1, 0);
    Picture p = flat(16, 16, 0x336699);
    // The lengths miss from both sides: 1023 bytes where 1024 are needed, 384 of the 768 bytes
    // that 16 rows of 48 take, then 1025, more than even 32-bit pixels would fill. The last call
    // has a good buffer but 2 bytes per pixel.
    EXPECT_FALSE(codec.encode(reinterpret_cast<uint8_t*>(p.data()), 16 * 16 * 4 - 1, 16, 16, 4, 0));
    std::vector<uint8_t> rows = bmpRows(p, 16, 16);
    EXPECT_FALSE(codec.encode(rows.data(), int(rows.size()) / 2, 16, 16, 3, 0));
    std::vector<uint8_t> tooMuch(16 * 16 * 4 + 1, 0);
    EXPECT_FALSE(codec.encode(tooMuch.data(), int(tooMuch.size()), 16, 16, 3, 0));
    EXPECT_FALSE(codec.encode(rows.data(), int(rows.size()), 16, 16, 2, 0));
    EXPECT_EQ(codec.frameCounter(), 0u);
    // A good picture afterwards is still the stream's first frame.
    FramePtr frame = encode32(codec, p, 16, 16);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->m_frameKind, StreamFrame::kKeyFrame);
}

TEST(VclientZanvo, UnalignedThirtyTwoBitInput)
{
    const Picture p = text(24, 16, 4);
    // One spare byte lets the pixels start at an odd address, where reading them through a
    // uint32_t pointer is not allowed.
    std::vector<uint8_t> bytes(p.size() * 4 + 1);
    std::memcpy(bytes.data() + 1, p.data(), p.size() * 4);
    VclientZanvo encoder(1, 0);
    FramePtr frame(encoder.encode(bytes.data() + 1, int(p.size() * 4), 24, 16, 4, 0));
    ASSERT_TRUE(frame);
    VclientZanvo decoder(1, 0);
    FramePtr picture(decoder.decode(frame->m_data, frame->m_size, 24, 16, false));
    ASSERT_EQ(std::memcmp(decoder.coder()->picture(), p.data(), p.size() * 4), 0);
}

TEST(VclientZanvo, DecodedPictureIsA32BitBmpFile)
{
    const int w = 37;
    const int h = 21;
    Picture p = text(w, h, 3);
    const Picture original = p;
    VclientZanvo encoder(3, 0);
    FramePtr frame = encode32(encoder, p, w, h);
    ASSERT_TRUE(frame);
    VclientZanvo decoder(3, 9);
    FramePtr decoded(decoder.decode(frame->m_data, frame->m_size, w, h, true));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->m_pixelKind, 4);
    EXPECT_EQ(decoded->m_codecType, 3);
    EXPECT_EQ(decoded->m_streamId, 3);
    // 37 x 21 pixels of 4 bytes are 3108, plus 54 for the two BMP headers, 3162 in all. Four-byte
    // pixels need no row padding even at an odd width.
    ASSERT_EQ(decoded->m_size, w * h * 4 + 54);
    EXPECT_EQ(decoded->m_data[0], 'B');
    EXPECT_EQ(decoded->m_data[1], 'M');

    QImage image;
    ASSERT_TRUE(image.loadFromData(decoded->m_data, decoded->m_size, "BMP"));
    ASSERT_EQ(image.width(), w);
    ASSERT_EQ(image.height(), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFFu, original[size_t(y * w + x)]) << x << "," << y;
}

TEST(VclientZanvo, DamagedFrameStillAnswersThePicture)
{
    const int w = 32;
    const int h = 32;
    VclientZanvo encoder(1, 0);
    VclientZanvo decoder(1, 0);
    FramePtr key = encode32(encoder, text(w, h, 1), w, h);
    FramePtr shown(decoder.decode(key->m_data, key->m_size, w, h, false));
    ASSERT_TRUE(shown);

    const uint8_t garbage[] = { 0x5E, 0x4D, 0xC7, 0xFF, 0xFF };
    FramePtr damaged(decoder.decode(garbage, int(sizeof garbage), w, h, false));
    ASSERT_TRUE(damaged);
    // After bad data decode() still hands out a full-size BMP, here 32 x 32 x 4 + 54 = 4150 bytes,
    // so a null check does not notice the damage; decoderStatus() does.
    EXPECT_EQ(decoder.coder()->decoderStatus(), kZanvoStatusBadData);
    EXPECT_EQ(damaged->m_size, w * h * 4 + 54);

    // The stream stays stopped at this size ...
    FramePtr next = encode32(encoder, text(w, h, 2), w, h);
    FramePtr still(decoder.decode(next->m_data, next->m_size, w, h, false));
    EXPECT_EQ(decoder.coder()->decoderStatus(), kZanvoStatusBadData);
    // ... and a new size makes a new decoder that works again.
    VclientZanvo other(1, 0);
    // A fresh encoder starts with a full frame, which the new decoder needs, having no earlier
    // picture to build on.
    FramePtr resizedKey = encode32(other, text(w, 24, 2), w, 24);
    FramePtr recovered(decoder.decode(resizedKey->m_data, resizedKey->m_size, w, 24, false));
    ASSERT_TRUE(recovered);
    EXPECT_EQ(decoder.coder()->decoderStatus(), kZanvoStatusOk);
    const Picture expected = text(w, 24, 2);
    EXPECT_EQ(std::memcmp(decoder.coder()->picture(), expected.data(), expected.size() * 4), 0);
}

// A picture is sized only for a frame that paints all of it: a few bytes declaring the largest picture
// a peer may send never make the decoder allocate for it.
TEST(VclientZanvo, OnlyAFullFrameSizesThePicture)
{
    // At 4 bytes a pixel this size would take 132,710,400 bytes, all for a frame of at most 64.
    const int w = 7680;
    const int h = 4320;
    std::vector<uint8_t> shortFull(20, 0);
    shortFull[0] = 0x5E; // start marker, then mode 2 (full)
    shortFull[1] = 0x40;
    const struct {
        const char* what;
        std::vector<uint8_t> frame;
    } refused[] = {
        { "one byte", { 0x66 } },
        { "an unchanged frame", { 0x5E, 0x0A, 0xC0 } },
        { "a changes frame", { 0x5E, 0x2A, 0xC0, 0, 0, 0, 0, 0 } },
        { "no start marker", std::vector<uint8_t>(64, 0xFF) },
        { "a full frame shorter than its 135 bands", shortFull },
    };
    for (const auto& c : refused) {
        VclientZanvo decoder(1, 0);
        FramePtr picture(decoder.decode(c.frame.data(), int(c.frame.size()), w, h, false));
        EXPECT_FALSE(picture) << c.what;
        EXPECT_EQ(decoder.coder(), nullptr) << c.what;
    }

    // A stream's key frame sizes the picture; a damaged frame of the same size after it still answers it.
    VclientZanvo encoder(1, 0);
    VclientZanvo decoder(1, 0);
    FramePtr key = encode32(encoder, text(64, 40, 3), 64, 40);
    ASSERT_TRUE(key);
    FramePtr shown(decoder.decode(key->m_data, key->m_size, 64, 40, false));
    ASSERT_TRUE(shown);
    ASSERT_NE(decoder.coder(), nullptr);
    // The same three bytes were refused above. Here a key frame has already set the size, so an
    // unchanged frame has a picture to refer to and is answered with a good status.
    const uint8_t unchanged[] = { 0x5E, 0x0A, 0xC0 };
    FramePtr again(decoder.decode(unchanged, int(sizeof unchanged), 64, 40, false));
    EXPECT_TRUE(again);
    EXPECT_EQ(decoder.coder()->decoderStatus(), kZanvoStatusOk);
}

TEST(VclientZanvo, SizesOutOfRangeGiveNoFrame)
{
    VclientZanvo decoder(1, 0);
    const uint8_t frame[] = { 0x5E, 0x0A, 0xC0 };
    EXPECT_FALSE(decoder.decode(frame, 3, 0, 10, false));
    EXPECT_FALSE(decoder.decode(frame, 3, 16384, 10, false));

    // Four failed set-ups, then the encoder refuses every picture.
    VclientZanvo encoder(1, 0);
    Picture p = flat(8, 8, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(encoder.encode(reinterpret_cast<uint8_t*>(p.data()), 256, 0, 8, 4, 0));
    // Size and length are right this time, 8 x 8 x 4 = 256; the picture is refused only because of
    // the failures before it, which an encoder does not forget.
    EXPECT_FALSE(encoder.encode(reinterpret_cast<uint8_t*>(p.data()), 256, 8, 8, 4, 0));
}

} // namespace
