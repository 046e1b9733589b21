/*
 * Checks the VP8 codec from picture to stream and back: what set up puts into the libvpx
 * configuration, when key frames come, how failures are limited, and whether the pixel conversions
 * are exact. The encoding tests pass pictures through encodeImage() and look at the returned
 * frame; the decoding test feeds it to a second codec and reads the BMP that comes out. Set up
 * happens inside encode(), so the configuration is read only after a first frame. The conversions
 * are also called directly and compared byte by byte with plain reference versions.
 */
#include "media/vClientVP8.h"

#include "media/vclientZanvo.h"
#include "store/streamFrame.h"
#include "videoTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>
#include <algorithm>
#include <cstring>
#include <random>
#include <vpx/vp8cx.h>

using namespace videotest;

namespace {

// A global, because the codec takes its clock as a plain function pointer, which cannot carry
// state of its own.
int64_t g_fakeMicros = 0;
int64_t fakeMicros()
{
    return g_fakeMicros;
}

// Holds the codec's time still until a test moves it, and unhooks itself with a null pointer when
// it goes. Tests speak in milliseconds and the codec reads microseconds: 5000300 ms is stored as
// 5000300000.
class FakeVp8Clock {
public:
    explicit FakeVp8Clock(int64_t startMs)
    {
        g_fakeMicros = startMs * 1000;
        VclientVP8::setClockForTest(&fakeMicros);
    }
    ~FakeVp8Clock() { VclientVP8::setClockForTest(nullptr); }
    void setMs(int64_t ms) { g_fakeMicros = ms * 1000; }
};

FramePtr encodeImage(VclientVP8& codec, QImage& image, int quality = 0)
{
    return FramePtr(codec.encode(
        image.bits(), int(image.sizeInBytes()), image.width(), image.height(), image.depth() / 8, quality));
}

// Builds the value byte by byte, so neither the host's byte order nor alignment matters; BMP
// fields such as the one at offset 2 are not aligned to four.
uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

TEST(VclientCodec, FactoryMakesTheTwoEncodingCodecs)
{
    struct Case {
        int type;
        bool made;
    };
    for (const Case c : { Case { 0, false }, Case { 1, true }, Case { 2, false }, Case { 3, true }, Case { 4, false },
             Case { 5, false }, Case { -1, false } }) {
        SCOPED_TRACE(c.type);
        std::unique_ptr<VclientCodec> codec(VclientCodec::create(9, 77, c.type));
        ASSERT_EQ(codec != nullptr, c.made);
        if (!codec)
            continue;
        EXPECT_EQ(codec->codecType(), c.type);
        EXPECT_EQ(codec->streamId(), 9);
        EXPECT_EQ(codec->owner(), 77u);
        EXPECT_EQ(c.type == 1, dynamic_cast<VclientVP8*>(codec.get()) != nullptr);
        EXPECT_EQ(c.type == 3, dynamic_cast<VclientZanvo*>(codec.get()) != nullptr);
        EXPECT_EQ(codec->encodeDeadline(), VclientCodec::kRealTimeDeadline);
        codec->setQualityDeadline();
        EXPECT_EQ(codec->encodeDeadline(), 1000000);
    }
}

TEST(VclientVP8, BitRateAndQuantizerFollowWidthAndQuality)
{
    struct Case {
        int width;
        int height;
        int quality;
        unsigned kbits;
        bool narrow;
    };
    // Width 1280 gives 2000 whatever the quality. The other widths go by quality: 1000 at 0, 1400
    // at 1, and 1900 with the narrow quantizer range from 2 up. The 1282 row shows that 1280 is
    // one special value and not a threshold.
    const Case cases[] = {
        { 1280, 720, 0, 2000, false },
        { 1280, 720, 1, 2000, false },
        { 1280, 720, 2, 2000, false },
        { 640, 480, 0, 1000, false },
        { 640, 480, 1, 1400, false },
        { 640, 480, 2, 1900, true },
        { 320, 240, 7, 1900, true },
        { 1282, 720, 3, 1900, true },
    };
    vpx_codec_enc_cfg_t defaults;
    ASSERT_EQ(vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &defaults, 0), VPX_CODEC_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " quality " << c.quality);
        EXPECT_EQ(VclientVP8::targetBitRate(c.width, c.quality), c.kbits);
        VclientVP8 codec(1, 0);
        QImage image = movingScene(c.width, c.height, 0);
        FramePtr frame = encodeImage(codec, image, c.quality);
        ASSERT_TRUE(frame);
        const vpx_codec_enc_cfg_t& cfg = codec.encoderConfig();
        EXPECT_EQ(cfg.rc_target_bitrate, c.kbits);
        EXPECT_EQ(cfg.rc_min_quantizer, c.narrow ? 1u : defaults.rc_min_quantizer);
        EXPECT_EQ(cfg.rc_max_quantizer, c.narrow ? 32u : defaults.rc_max_quantizer);
        EXPECT_EQ(cfg.rc_end_usage, VPX_CBR);
        EXPECT_EQ(cfg.kf_mode, VPX_KF_AUTO);
        EXPECT_EQ(cfg.kf_min_dist, 0u);
        EXPECT_EQ(cfg.kf_max_dist, 800u);
        // Without lag the encoder keeps no frames back, so one encode() call can answer with the
        // frame for that very picture.
        EXPECT_EQ(cfg.g_lag_in_frames, 0u);
        EXPECT_EQ(cfg.g_error_resilient, 0u);
        EXPECT_EQ(cfg.g_w, unsigned(c.width));
        EXPECT_EQ(cfg.g_h, unsigned(c.height));
    }
}

TEST(VclientVP8, EncodedFramesCarryTheirFieldsAndNumbersKeepRisingAcrossSetUps)
{
    VclientVP8 codec(4, 0);
    uint64_t last = 0;
    for (int i = 0; i < 6; ++i) {
        QImage image = movingScene(160, 120, i);
        // The quality change at frame 3 sets the encoder up again.
        FramePtr frame = encodeImage(codec, image, i < 3 ? 0 : 2);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->m_streamId, 4);
        EXPECT_EQ(frame->m_codecType, 1);
        EXPECT_EQ(frame->m_pixelKind, 3);
        EXPECT_EQ(frame->m_width, 160);
        EXPECT_EQ(frame->m_height, 120);
        EXPECT_EQ(frame->m_encoded, 1);
        EXPECT_GT(frame->m_size, 0);
        // The condition groups as (i == 0 || i == 3) ? key : 0. A newly set up encoder has no
        // earlier picture to build on, so its first frame is a key frame; the numbering, in
        // contrast, must not restart there.
        EXPECT_EQ(frame->m_frameKind, i == 0 || i == 3 ? StreamFrame::kKeyFrame : 0) << "frame " << i;
        EXPECT_GT(frame->m_frameNumber, last) << "a receiver drops numbers below the last one";
        last = frame->m_frameNumber;
    }
    EXPECT_EQ(codec.encoderConfig().rc_target_bitrate, 1900u);
}

TEST(VclientVP8, TooSmallPicturesFailSetUpFourTimesThenSilently)
{
    VclientVP8 codec(1, 0);
    QImage image(15, 480, QImage::Format_RGB32);
    image.fill(Qt::gray);
    for (int i = 0; i < 4; ++i) {
        LogLines log;
        EXPECT_FALSE(encodeImage(codec, image));
        EXPECT_EQ(log.count("Image size invalid  width = 15  height = 480"), 1) << "call " << i;
    }
    LogLines log;
    QImage good = movingScene(64, 64, 0);
    // A fresh codec would take this picture. After four failed set ups the object returns nothing
    // and logs nothing, and a good picture does not revive it.
    EXPECT_FALSE(encodeImage(codec, good)) << "the encoder gave up for good";
    EXPECT_EQ(log.total(), 0);
}

TEST(VclientVP8, KeyFrameRequestsWaitForASecondSinceTheLastKeyFrame)
{
    FakeVp8Clock clock(5000000);
    VclientVP8 codec(1, 0);
    QImage image = movingScene(96, 64, 0);
    FramePtr first = encodeImage(codec, image);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_frameKind, StreamFrame::kKeyFrame);

    clock.setMs(5000300);
    codec.requestKeyFrame();
    // The limit is strict: at 5001000 exactly 1000 ms have passed since the key frame and the
    // request still waits, at 5001001 it is granted. It stays pending until then, so the caller
    // need not ask again.
    for (int64_t ms : { 5000300, 5000600, 5000999, 5001000 }) {
        clock.setMs(ms);
        QImage next = movingScene(96, 64, int(ms - 5000000) / 100);
        FramePtr frame = encodeImage(codec, next);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->m_frameKind, 0) << "at " << ms << " ms";
        EXPECT_TRUE(codec.keyFrameRequested());
    }
    clock.setMs(5001001);
    QImage late = movingScene(96, 64, 50);
    FramePtr forced = encodeImage(codec, late);
    ASSERT_TRUE(forced);
    EXPECT_EQ(forced->m_frameKind, StreamFrame::kKeyFrame);
    EXPECT_FALSE(codec.keyFrameRequested());
    EXPECT_EQ(codec.framesSinceKeyFrame(), 0);
}

TEST(VclientVP8, ColourConversionUsesTheFixedPointFormulas)
{
    // Pure red, traced: Y = (77 * 255 + 128) >> 8 = 19763 >> 8 = 77. Four red pixels sum to 1020,
    // so U = ((-43 * 1020 + 511) >> 10) + 128 = -43 + 128 = 85. The shift rounds down; a division
    // would round toward zero and give 86.
    struct Case {
        uint8_t r, g, b;
        uint8_t y, u, v;
    };
    // Y = (77 R + 150 G + 29 B + 128) >> 8; U and V from the sums of a 2 x 2 block, shifts arithmetic.
    const Case cases[] = {
        { 0, 0, 0, 0, 128, 128 },
        { 255, 255, 255, 255, 128, 128 },
        { 255, 0, 0, 77, 85, 255 },
        { 0, 255, 0, 149, 43, 21 },
        { 0, 0, 255, 29, 255, 107 },
        { 100, 150, 200, 141, 161, 99 },
    };
    for (int bytesPerPixel : { 3, 4 }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                << int(c.r) << "," << int(c.g) << "," << int(c.b) << " in " << bytesPerPixel << " bytes");
            // With four bytes per pixel the last one stays 0xEE, so a conversion that read it as a
            // colour would give other results.
            std::vector<uint8_t> pixels(size_t(4 * bytesPerPixel), 0xEE);
            for (int i = 0; i < 4; ++i) {
                pixels[size_t(i * bytesPerPixel)] = c.b;
                pixels[size_t(i * bytesPerPixel + 1)] = c.g;
                pixels[size_t(i * bytesPerPixel + 2)] = c.r;
            }
            vpx_image_t* image = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, 2, 2, 1);
            ASSERT_TRUE(image);
            VclientVP8::toI420(pixels.data(), 2, 2, bytesPerPixel, *image);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(image->planes[0][(i / 2) * image->stride[0] + i % 2], c.y);
            EXPECT_EQ(image->planes[1][0], c.u);
            EXPECT_EQ(image->planes[2][0], c.v);
            vpx_img_free(image);
        }
    }
}

TEST(VclientVP8, DecodesToABmpOfTheDecodedSize)
{
    struct Case {
        int width;
        int height;
        bool bottomUp;
        int claimedWidth; // what the message says
        int claimedHeight;
    };
    const Case cases[] = {
        { 320, 240, false, 320, 240 }, { 320, 240, true, 320, 240 },
        { 33, 17, false, 33, 17 }, // odd sizes: the last column and row
        { 160, 96, false, 16, 16 }, // a message that understates the size
        { 64, 48, false, 640, 480 }, // or overstates it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " claimed " << c.claimedWidth << "x"
                                        << c.claimedHeight);
        // One encoder and one decoder serve all eight frames, because frames after a key frame are
        // coded as changes to earlier ones.
        VclientVP8 encoder(1, 0);
        VclientVP8 decoder(2, 0);
        double worst = 99;
        for (int i = 0; i < 8; ++i) {
            QImage image = movingScene(c.width, c.height, i);
            FramePtr encoded = encodeImage(encoder, image, 2);
            ASSERT_TRUE(encoded);
            FramePtr decoded(
                decoder.decode(encoded->m_data, encoded->m_size, c.claimedWidth, c.claimedHeight, c.bottomUp));
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->m_width, c.width);
            EXPECT_EQ(decoded->m_height, c.height);
            EXPECT_EQ(decoded->m_pixelKind, 3);
            EXPECT_EQ(decoded->m_codecType, 1);
            // Three bytes a pixel plus a 54 byte header, with the rows packed back to back: 33 x
            // 17 gives 1683 + 54 = 1737. The size comes from the stream, not from the claim.
            ASSERT_EQ(decoded->m_size, c.width * c.height * 3 + 54);
            const uint8_t* bmp = decoded->m_data;
            EXPECT_EQ(bmp[0], 'B');
            EXPECT_EQ(bmp[1], 'M');
            EXPECT_EQ(le32(bmp + 2), uint32_t(decoded->m_size));
            EXPECT_EQ(le32(bmp + 10), 54u);
            EXPECT_EQ(le32(bmp + 14), 40u);
            EXPECT_EQ(int32_t(le32(bmp + 18)), c.width);
            // A negative height marks a BMP whose first row is the top one. The pixels are
            // compared with the same picture for both values of bottomUp, so the flag changes this
            // sign and not the order of the rows.
            EXPECT_EQ(int32_t(le32(bmp + 22)), c.bottomUp ? c.height : -c.height);
            EXPECT_EQ(bmp[26], 1);
            EXPECT_EQ(bmp[28], 24);
            // The source picture would be the wrong measure, since the two conversions do not
            // cancel out: grey 100 becomes Y 100 and comes back as 97.
            const std::vector<uint8_t> ideal = idealRoundTrip(image);
            worst = std::min(worst, psnr(ideal.data(), bmp + 54, ideal.size()));
        }
        EXPECT_GT(worst, 30.0);
    }
}

TEST(VclientVP8, DecodeRefusesHugeSizesAndCountsFailures)
{
    VclientVP8 decoder(1, 0);
    const uint8_t garbage[64] = { 0x10, 0x02, 0x00, 0x9d, 0x01, 0x2a };
    {
        LogLines log;
        // The claimed size decides here: 5000 * 2000 * 3 + 54 = 30000054 bytes.
        EXPECT_FALSE(decoder.decode(garbage, sizeof garbage, 5000, 2000, false));
        EXPECT_EQ(
            log.count("ERROR: Somethings wrong with this image size width=5000, height=2000  decodeSize=30000054"), 1);
    }
    LogLines log;
    for (int i = 0; i < 25; ++i)
        EXPECT_FALSE(decoder.decode(garbage, sizeof garbage, 64, 64, false));
    // This message is capped at 20, yet the decoder does not give up after many failures as the
    // encoder does after four failed set ups.
    EXPECT_EQ(log.count("FAILED decode w 64  h 64  errorcode"), 20);

    // The decoder still takes a real stream afterwards.
    VclientVP8 encoder(1, 0);
    QImage image = movingScene(64, 64, 0);
    FramePtr encoded = encodeImage(encoder, image);
    ASSERT_TRUE(encoded);
    FramePtr decoded(decoder.decode(encoded->m_data, encoded->m_size, 64, 64, false));
    EXPECT_TRUE(decoded);
}

} // namespace

namespace {

// The two conversions written out pixel by pixel, as the codec has always defined them.
void referenceToI420(const uint8_t* pixels, int width, int height, int bpp, vpx_image_t& out)
{
    auto px = [&](int x, int y) { return pixels + (size_t(y) * size_t(width) + size_t(x)) * size_t(bpp); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = px(x, y);
            // The weights 77 + 150 + 29 make 256, so white gives (65280 + 128) >> 8 = 255 and the
            // byte cannot overflow.
            out.planes[0][y * out.stride[0] + x] = uint8_t((77 * p[2] + 150 * p[1] + 29 * p[0] + 128) >> 8);
        }
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) {
            // At an odd edge the last column or row is used twice, so each block still sums four
            // pixels: with width 3, x = 2 gives x1 = 2.
            const int x1 = std::min(x + 1, width - 1);
            const int y1 = std::min(y + 1, height - 1);
            int r4 = 0, g4 = 0, b4 = 0;
            for (const uint8_t* p : { px(x, y), px(x1, y), px(x, y1), px(x1, y1) }) {
                b4 += p[0];
                g4 += p[1];
                r4 += p[2];
            }
            // The shift of 10 is 8 for the weights and 2 for the four pixels. The weights sum to
            // 0, so grey gives 128. Adding 511 and not 512 matters at the top: four pure blue
            // pixels give (130560 + 511) >> 10 = 127, hence 255; with 512 the result would be 256
            // and wrap to 0.
            out.planes[1][(y / 2) * out.stride[1] + x / 2]
                = uint8_t(((-43 * r4 - 85 * g4 + 128 * b4 + 511) >> 10) + 128);
            out.planes[2][(y / 2) * out.stride[2] + x / 2]
                = uint8_t(((128 * r4 - 107 * g4 - 21 * b4 + 511) >> 10) + 128);
        }
}

uint8_t clipTable(int32_t fixed)
{
    // The value has 16 fractional bits and can leave the byte range: Y 0 with neutral chroma gives
    // -1220944 >> 16 = -19, stored as 0.
    const int32_t v = fixed >> 16;
    return uint8_t(std::clamp(v, 0, 255));
}

void referenceFromI420(const vpx_image_t& image, uint8_t* out)
{
    for (int y = 0; y < int(image.d_h); ++y)
        for (int x = 0; x < int(image.d_w); ++x) {
            const int yy = image.planes[0][y * image.stride[0] + x];
            const int u = image.planes[1][(y / 2) * image.stride[1] + x / 2];
            const int v = image.planes[2][(y / 2) * image.stride[2] + x / 2];
            // 1220944 is 16 * 76309, so Y 16 is black. The chroma constants below are likewise
            // their weights times 128, such as 104597 * 128 = 13388416, so u = v = 128 adds
            // nothing.
            const int32_t luma = 76309 * yy - 1220944;
            uint8_t* o = out + (size_t(y) * image.d_w + size_t(x)) * 3;
            o[0] = clipTable(luma + 104597 * v - 13388416);
            o[1] = clipTable(luma - (25675 * u - 3286400) - (53279 * v - 6819712));
            o[2] = clipTable(luma + 132201 * u - 16921728);
        }
}

} // namespace

TEST(VclientVP8, FastConversionsMatchThePixelFormulasOnRandomPictures)
{
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    const QSize sizes[] = { { 1, 1 }, { 2, 2 }, { 3, 5 }, { 17, 9 }, { 64, 48 }, { 641, 479 } };
    for (const QSize& size : sizes) {
        const int w = size.width();
        const int h = size.height();
        for (int bpp : { 3, 4 }) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " at " << bpp << " bytes");
            std::vector<uint8_t> pixels(size_t(w) * size_t(h) * size_t(bpp));
            for (uint8_t& b : pixels)
                b = uint8_t(random());
            vpx_image_t* fast = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, unsigned(w), unsigned(h), 1);
            vpx_image_t* slow = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, unsigned(w), unsigned(h), 1);
            ASSERT_TRUE(fast && slow);
            VclientVP8::toI420(pixels.data(), w, h, bpp, *fast);
            referenceToI420(pixels.data(), w, h, bpp, *slow);
            // Chroma planes are halved and rounded up: 3 x 5 pixels need 2 x 3 samples.
            const int cw = (w + 1) / 2;
            const int ch = (h + 1) / 2;
            // Compared row by row and only as wide as the picture, because a stride may be longer
            // than the row and the bytes beyond it mean nothing.
            for (int y = 0; y < h; ++y)
                ASSERT_EQ(0,
                    std::memcmp(
                        fast->planes[0] + y * fast->stride[0], slow->planes[0] + y * slow->stride[0], size_t(w)));
            for (int plane : { 1, 2 })
                for (int y = 0; y < ch; ++y)
                    ASSERT_EQ(0,
                        std::memcmp(fast->planes[plane] + y * fast->stride[plane],
                            slow->planes[plane] + y * slow->stride[plane], size_t(cw)))
                        << "plane " << plane << " row " << y;
            vpx_img_free(fast);
            vpx_img_free(slow);
        }
        // The other way, over random planes, including values outside the studio range.
        vpx_image_t* image = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, unsigned(w), unsigned(h), 1);
        ASSERT_TRUE(image);
        for (int plane = 0; plane < 3; ++plane) {
            const int pw = plane ? (w + 1) / 2 : w;
            const int ph = plane ? (h + 1) / 2 : h;
            for (int y = 0; y < ph; ++y)
                for (int x = 0; x < pw; ++x)
                    image->planes[plane][y * image->stride[plane] + x] = uint8_t(random());
        }
        // fromI420() writes bare pixels, three bytes each, without the BMP header that decode()
        // puts in front.
        std::vector<uint8_t> fastRgb(size_t(w) * size_t(h) * 3), slowRgb(fastRgb.size());
        VclientVP8::fromI420(*image, fastRgb.data());
        referenceFromI420(*image, slowRgb.data());
        EXPECT_EQ(fastRgb, slowRgb) << w << "x" << h;
        vpx_img_free(image);
    }
}
