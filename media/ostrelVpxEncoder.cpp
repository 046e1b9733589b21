/*
 * Encodes RGB or BGR pictures as VP8 and passes the packets to the WebM writer. init() allocates
 * one raw picture, m_raw, and opens the codec. encode() converts the pixels into m_raw and
 * continues as encodeRepeat(), which encodes whatever m_raw holds, so a still picture can be sent
 * again without conversion. encodeRepeat() and flush() both end in writePackets(), where frame
 * numbers become milliseconds. The conversion uses SSSE3 where the processor has it and scalar
 * code elsewhere.
 */
#include "media/ostrelVpxEncoder.h"

#include "media/ostrelWebm.h"

#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#include <xmmintrin.h>
#endif
#include <vpx/vp8cx.h>

OstrelVPXEncoder::OstrelVPXEncoder(OstrelWebmImpl* writer)
    : m_writer(writer)
{
}

OstrelVPXEncoder::~OstrelVPXEncoder()
{
    close();
}

int64_t OstrelVPXEncoder::frameTimeMs(int64_t index, uint32_t frameRate)
{
    // Multiplies before dividing so that rounding does not build up: at 30 frames a second, frames
    // 1, 2 and 3 fall at 33, 66 and 100 ms. A rate of zero gives 0 instead of a division by zero.
    return frameRate > 0 ? index * 1000 / int64_t(frameRate) : 0;
}

bool OstrelVPXEncoder::init(uint32_t width, uint32_t height, uint32_t frameRate)
{
    close();
    m_width = width;
    m_height = height;
    m_frameRate = frameRate;
    m_bitRate = recordingBitRate();
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &m_config, 0) != VPX_CODEC_OK) {
        ostrelWebmPrint("\n OstrelVPXEncoder:: failed to configure default vpx");
        return false;
    }
    m_config.rc_end_usage = VPX_CBR;
    m_config.rc_target_bitrate = m_bitRate;
    m_config.g_w = width;
    m_config.g_h = height;
    // Frame numbers as the encoder's times: one tick a frame.
    m_config.g_timebase.num = 1;
    // With this time base the packets' pts are frame numbers again, which writePackets() relies
    // on.
    m_config.g_timebase.den = int(frameRate);
    // YV12 stores V ahead of U in memory, but the planes are reached through the VPX_PLANE
    // constants, so that order does not matter to the code here.
    m_raw = vpx_img_alloc(nullptr, VPX_IMG_FMT_YV12, width, height, 1);
    if (!m_raw) {
        ostrelWebmPrint("\n OstrelVPXEncoder:: failed to allocate raw frame");
        return false;
    }
    // Black until the first picture.
    for (int plane = VPX_PLANE_Y; plane <= VPX_PLANE_V; ++plane) {
        // Chroma has half the rows, rounded up: a height of 5 has 3. Luma 0 with chroma 128, the
        // neutral value, is black.
        const unsigned rows = plane == VPX_PLANE_Y ? height : (height + 1) / 2;
        for (unsigned row = 0; row < rows; ++row)
            std::memset(m_raw->planes[plane] + size_t(row) * size_t(m_raw->stride[plane]),
                plane == VPX_PLANE_Y ? 0 : 128, size_t(m_raw->stride[plane]));
    }
    if (vpx_codec_enc_init(&m_codec, vpx_codec_vp8_cx(), &m_config, 0) != VPX_CODEC_OK) {
        ostrelWebmPrint("\n OstrelVPXEncoder:: failed to initialize vpx encoder");
        // m_ready is still false, so close() would not free the picture; it has to go here.
        vpx_img_free(m_raw);
        m_raw = nullptr;
        vpx_codec_destroy(&m_codec);
        return false;
    }
    vpx_codec_control(&m_codec, VP8E_SET_STATIC_THRESHOLD, kStaticThreshold);
    m_ready = true;
    return true;
}

namespace {

// The weights add up to 100, so white (255, 255, 255) gives 255 and pure red gives 7650 / 100 =
// 76.
uint8_t lumaOf(int r, int g, int b)
{
    return uint8_t((30 * r + 59 * g + 11 * b) / 100);
}

// The weights add up to zero, so any grey gives 12800 / 100 = 128. Pure blue gives 25550 / 100 =
// 255 and yellow 50 / 100 = 0; the result stays within a byte without clamping.
uint8_t blueDifferenceOf(int r, int g, int b)
{
    return uint8_t((-17 * r - 33 * g + 50 * b + 12800) / 100);
}

// Built like the blue difference: greys give 128, pure red 255 and cyan 0.
uint8_t redDifferenceOf(int r, int g, int b)
{
    return uint8_t((50 * r - 42 * g - 8 * b + 12800) / 100);
}

// Where one picture row starts in each plane. Two successive rows share the same u and v, as
// chroma is halved vertically.
struct PlaneRows {
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
};

// Pixels from..width of one row; chroma only when the row opens a block row, from each block's
// top-left pixel, no averaging. from is even.
void convertRowTail(const uint8_t* src, int from, int width, int r, int b, bool chroma, const PlaneRows& out)
{
    for (int col = from; col < width; ++col) {
        const uint8_t* p = src + size_t(col) * 3;
        out.y[col] = lumaOf(p[r], p[1], p[b]);
    }
    if (!chroma)
        return;
    // With a width of 5, columns 0, 2 and 4 fill chroma samples 0, 1 and 2, so an odd last column
    // gets its own sample.
    for (int col = from; col < width; col += 2) {
        const uint8_t* p = src + size_t(col) * 3;
        out.v[col / 2] = redDifferenceOf(p[r], p[1], p[b]);
        out.u[col / 2] = blueDifferenceOf(p[r], p[1], p[b]);
    }
}

#if defined(__x86_64__) || defined(__i386__)
#define OSTREL_RGB_TO_YUV_SSSE3 1

// x / 100 as (x * 5243) >> 19, exact for 0 <= x < 43699; every sum here is at most 25550.
__attribute__((target("ssse3"))) __m128i divideBy100(__m128i x)
{
    // mulhi keeps the upper 16 bits of the product, a shift by 16, and 3 more make 19. For 25550
    // the product 133958650 gives 255, the same as the integer division.
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(5243)), 3);
}

// The formulas' weights for four pixels of four bytes each, the fourth byte zero: multiplied and
// added in pairs, then the pairs added, they give each pixel's sum without overflowing 16 bits.
__attribute__((target("ssse3"))) __m128i pixelWeights(bool bgr, int8_t red, int8_t green, int8_t blue)
{
    // The weights follow the byte order in memory. Green is in the middle either way, so swapping
    // the outer two is enough.
    const int8_t first = bgr ? blue : red;
    const int8_t third = bgr ? red : blue;
    return _mm_setr_epi8(
        first, green, third, 0, first, green, third, 0, first, green, third, 0, first, green, third, 0);
}

// The same results as the scalar formulas, 16 pixels at a time: the conversion runs once per
// recorded frame and took a sixth of the frame's time.
__attribute__((target("ssse3"))) void convertSsse3(
    const uint8_t* pixels, int width, int height, bool bgr, vpx_image_t& out)
{
    const int r = bgr ? 2 : 0;
    const int b = bgr ? 0 : 2;
    // Twelve bytes of four pixels spread to four bytes a pixel.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128);
    const __m128i lumaWeights = pixelWeights(bgr, 30, 59, 11);
    const __m128i redDifferenceWeights = pixelWeights(bgr, 50, -42, -8);
    const __m128i blueDifferenceWeights = pixelWeights(bgr, -17, -33, 50);
    const __m128i bias = _mm_set1_epi16(12800);
    // Rounded down to a multiple of 16: a width of 1000 gives 992, and the last 8 pixels go to
    // convertRowTail(). The result is even, as that function requires.
    const int vectorEnd = width & ~15;
    for (int row = 0; row < height; ++row) {
        // Source rows lie back to back with no padding, unlike the planes, which have their own
        // strides.
        const uint8_t* src = pixels + size_t(row) * size_t(width) * 3;
        const PlaneRows rows { out.planes[VPX_PLANE_Y] + size_t(row) * size_t(out.stride[VPX_PLANE_Y]),
            out.planes[VPX_PLANE_U] + size_t(row / 2) * size_t(out.stride[VPX_PLANE_U]),
            out.planes[VPX_PLANE_V] + size_t(row / 2) * size_t(out.stride[VPX_PLANE_V]) };
        const bool chroma = (row & 1) == 0;
        for (int col = 0; col < vectorEnd; col += 16) {
            const uint8_t* p = src + size_t(col) * 3;
            // Three loads of 16 bytes cover exactly the 48 bytes of 16 pixels, so nothing past the
            // row is read.
            const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
            const __m128i a2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32));
            const __m128i q0 = _mm_shuffle_epi8(a0, spread);
            // Pixels 4 to 7 occupy bytes 12 to 23 and straddle two loads. alignr joins the loads
            // and moves byte 12 to the front; the next two lines do the same for bytes 24 and 36.
            const __m128i q1 = _mm_shuffle_epi8(_mm_alignr_epi8(a1, a0, 12), spread);
            const __m128i q2 = _mm_shuffle_epi8(_mm_alignr_epi8(a2, a1, 8), spread);
            const __m128i q3 = _mm_shuffle_epi8(_mm_srli_si128(a2, 4), spread);
            // maddubs takes the unsigned pixels first and the signed weights second, leaving two
            // partial sums a pixel; hadd joins them into eight luma sums.
            const __m128i low
                = divideBy100(_mm_hadd_epi16(_mm_maddubs_epi16(q0, lumaWeights), _mm_maddubs_epi16(q1, lumaWeights)));
            const __m128i high
                = divideBy100(_mm_hadd_epi16(_mm_maddubs_epi16(q2, lumaWeights), _mm_maddubs_epi16(q3, lumaWeights)));
            // The values are at most 255 already, so the saturating pack just narrows them to 16
            // bytes.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.y + col), _mm_packus_epi16(low, high));
            if (!chroma)
                continue;
            // The even pixels, the top-left ones of their blocks.
            const __m128i even0
                = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(q0), _mm_castsi128_ps(q1), _MM_SHUFFLE(2, 0, 2, 0)));
            // Picks pixels 8, 10, 12 and 14, as even0 holds 0, 2, 4 and 6.
            const __m128i even1
                = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(q2), _mm_castsi128_ps(q3), _MM_SHUFFLE(2, 0, 2, 0)));
            // The bias goes in before the division because divideBy100() treats its input as
            // unsigned. It lifts the lowest sum, -12750, to 50.
            const __m128i v = divideBy100(_mm_add_epi16(_mm_hadd_epi16(_mm_maddubs_epi16(even0, redDifferenceWeights),
                                                            _mm_maddubs_epi16(even1, redDifferenceWeights)),
                bias));
            const __m128i u = divideBy100(_mm_add_epi16(_mm_hadd_epi16(_mm_maddubs_epi16(even0, blueDifferenceWeights),
                                                            _mm_maddubs_epi16(even1, blueDifferenceWeights)),
                bias));
            // V fills the lower eight bytes and U the upper eight: one sample each for every two
            // of the 16 columns.
            const __m128i vu = _mm_packus_epi16(v, u);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(rows.v + col / 2), vu);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(rows.u + col / 2), _mm_unpackhi_epi64(vu, vu));
        }
        // Finishes the row with the scalar formulas; when the width is a multiple of 16 there is
        // nothing left to do.
        convertRowTail(src, vectorEnd, width, r, b, chroma, rows);
    }
}

bool hasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

} // namespace

void OstrelVPXEncoder::rgbToYuv(const uint8_t* pixels, int width, int height, bool bgr, vpx_image_t& out)
{
#ifdef OSTREL_RGB_TO_YUV_SSSE3
    // Checked at run time because the SSSE3 functions are compiled through a target attribute,
    // whatever the build's baseline, and would be illegal instructions on an older processor.
    if (hasSsse3()) {
        convertSsse3(pixels, width, height, bgr, out);
        return;
    }
#endif
    const int r = bgr ? 2 : 0;
    const int b = bgr ? 0 : 2;
    for (int row = 0; row < height; ++row) {
        const PlaneRows rows { out.planes[VPX_PLANE_Y] + size_t(row) * size_t(out.stride[VPX_PLANE_Y]),
            out.planes[VPX_PLANE_U] + size_t(row / 2) * size_t(out.stride[VPX_PLANE_U]),
            out.planes[VPX_PLANE_V] + size_t(row / 2) * size_t(out.stride[VPX_PLANE_V]) };
        convertRowTail(pixels + size_t(row) * size_t(width) * 3, 0, width, r, b, (row & 1) == 0, rows);
    }
}

bool OstrelVPXEncoder::encode(const uint8_t* pixels, int64_t frameIndex, bool bgr)
{
    if (!m_ready)
        return false;
    // pixels must hold width x height x 3 bytes in the size given to init(); no size is passed
    // along to check against.
    rgbToYuv(pixels, int(m_width), int(m_height), bgr, *m_raw);
    return encodeRepeat(frameIndex);
}

bool OstrelVPXEncoder::encodeRepeat(int64_t frameIndex)
{
    if (!m_ready)
        return false;
    // The picture lasts one tick of the time base, and libvpx expects frameIndex to rise from call
    // to call.
    if (vpx_codec_encode(&m_codec, m_raw, frameIndex, 1, 0, VPX_DL_REALTIME) != VPX_CODEC_OK) {
        ostrelWebmPrint("\n OstrelVPXEncoder:: failed to init time stamp");
        return false;
    }
    return writePackets();
}

bool OstrelVPXEncoder::flush()
{
    if (!m_ready)
        return false;
    // A null picture asks the encoder for the frames it still holds back.
    if (vpx_codec_encode(&m_codec, nullptr, 0, 1, 0, VPX_DL_REALTIME) != VPX_CODEC_OK) {
        ostrelWebmPrint("\n OstrelVPXEncoder:: failed to init time stamp");
        return false;
    }
    return writePackets();
}

bool OstrelVPXEncoder::writePackets()
{
    vpx_codec_iter_t iter = nullptr;
    const vpx_codec_cx_pkt_t* packet;
    bool ok = true;
    while ((packet = vpx_codec_get_cx_data(&m_codec, &iter)) != nullptr) {
        // Other packet kinds, such as statistics, are passed over. After a failed write the loop
        // still empties the encoder but writes nothing more.
        if (packet->kind != VPX_CODEC_CX_FRAME_PKT || !ok)
            continue;
        const int64_t index = packet->data.frame.pts;
        const int64_t time = frameTimeMs(index, m_frameRate);
        // Taken as the difference of two rounded times, so frames join without gaps: at 30 frames
        // a second the first three last 33, 33 and 34 ms.
        const int64_t duration = frameTimeMs(index + 1, m_frameRate) - time;
        const bool key = (packet->data.frame.flags & VPX_FRAME_IS_KEY) != 0;
        if (!m_writer->writePacket(m_track, static_cast<const uint8_t*>(packet->data.frame.buf), packet->data.frame.sz,
                time, duration, key)) {
            ostrelWebmPrint("\n OstrelVPXEncoder:: failed to encode frame");
            ok = false;
        }
    }
    return ok;
}

void OstrelVPXEncoder::close()
{
    // Makes a second close() harmless: init() and the destructor both call it without knowing
    // whether an encoder is open.
    if (!m_ready)
        return;
    vpx_img_free(m_raw);
    m_raw = nullptr;
    vpx_codec_destroy(&m_codec);
    m_ready = false;
}
