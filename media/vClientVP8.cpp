/*
 * Encodes packed RGB pictures to VP8 with libvpx and decodes VP8 back into a 24-bit bitmap with
 * its header. encode sets the encoder up again whenever size or quality changes, converts the
 * pixels to I420 in m_input, settles whether a key frame is forced and wraps the packet in a
 * StreamFrame. decode runs the other way through a reused output buffer that holds header and
 * pixels together. The two directions have separate libvpx contexts, each with an open flag that
 * must match its state, because set-up and destructor destroy by that flag.
 */
#include "media/vClientVP8.h"

#include "base/log.h"
#include "base/vutil.h"
#include "media/yuvRows/i420Rgb.h"
#include "store/streamFrame.h"

#include <cstring>
#include <mutex>
#include <vpx/vp8cx.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

namespace {

// Shared by all instances; null means the real clock.
int64_t (*g_vp8ClockForTest)() = nullptr;

int64_t nowMicros()
{
    return g_vp8ClockForTest ? g_vp8ClockForTest() : currentTimeMicros();
}

} // namespace

VclientVP8::VclientVP8(uint16_t streamId, uint64_t owner)
    : VclientCodec(kCodecType, streamId, owner)
{
}

VclientVP8::~VclientVP8()
{
    if (m_encoderOpen)
        vpx_codec_destroy(&m_encoder);
    if (m_input)
        vpx_img_free(m_input);
    if (m_decoderOpen)
        vpx_codec_destroy(&m_decoder);
}

void VclientVP8::setClockForTest(int64_t (*micros)())
{
    g_vp8ClockForTest = micros;
}

// The wide width decides before quality is looked at, so quality has no effect on the bit rate
// there.
unsigned VclientVP8::targetBitRate(int width, int quality)
{
    if (width == kWideWidth)
        return kBitRateWide;
    if (quality == 0)
        return kBitRateQuality0;
    if (quality == 1)
        return kBitRateQuality1;
    return kBitRateHigh;
}

// True in exactly the cases where targetBitRate falls through to kBitRateHigh; the two must change
// together.
bool VclientVP8::usesNarrowQuantizer(int width, int quality)
{
    return width != kWideWidth && quality != 0 && quality != 1;
}

// Builds the input image and the encoder for one size and quality. encode clears m_ready before
// the call and only the end of this method sets it, so after any early return the next encode
// tries again. Image and context left by a failed attempt stay with the object and are freed by a
// later set-up or the destructor.
bool VclientVP8::setUpEncoder(int width, int height, int quality)
{
    m_width = width;
    m_height = height;
    // The minimum spacing of requested key frames counts from the set-up as well.
    m_lastKeyFrameMicros = uint64_t(nowMicros());
    VLOG << "initialize video codec.  width = " << width << "  height = " << height;
    if (width < kMinDimension || height < kMinDimension) {
        VLOG << "Image size invalid  width = " << width << "  height = " << height;
        return false;
    }
    if (m_input)
        vpx_img_free(m_input);
    m_input = vpx_img_alloc(nullptr, VPX_IMG_FMT_I420, unsigned(width), unsigned(height), 1);
    if (!m_input) {
        VLOG << "Failed to allocate image";
        return false;
    }
    const vpx_codec_err_t configError = vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &m_config, 0);
    m_lastConfigError = int(configError);
    if (configError != VPX_CODEC_OK) {
        VLOG << "Failed to get config: " << vpx_codec_err_to_string(configError);
        return false;
    }
    m_config.rc_end_usage = VPX_CBR;
    m_config.kf_mode = VPX_KF_AUTO;
    m_config.kf_min_dist = 0;
    m_config.kf_max_dist = kMaxKeyFrameDistance;
    m_config.rc_target_bitrate = targetBitRate(width, quality);
    if (usesNarrowQuantizer(width, quality)) {
        m_config.rc_min_quantizer = kHighMinQuantizer;
        m_config.rc_max_quantizer = kHighMaxQuantizer;
    }
    m_config.g_error_resilient = 0;
    // No look-ahead: the encoder does not hold pictures back, so a picture's packet can be fetched
    // right after its encode call.
    m_config.g_lag_in_frames = 0;
    m_config.g_w = unsigned(width);
    m_config.g_h = unsigned(height);

    // The old context has to be destroyed before the init below overwrites it, or its memory would
    // leak. Clearing the flag keeps the destructor from destroying it again if init fails.
    if (m_encoderOpen) {
        vpx_codec_destroy(&m_encoder);
        m_encoderOpen = false;
    }
    const vpx_codec_err_t initError = vpx_codec_enc_init(&m_encoder, vpx_codec_vp8_cx(), &m_config, 0);
    if (initError != VPX_CODEC_OK) {
        VLOG << "Failed to initialize encoder vpx_codec_err_t=" << int32_t(initError);
        return false;
    }
    m_encoderOpen = true;
    // Controls need an initialized context, so this cannot move above the init.
    vpx_codec_control(&m_encoder, VP8E_SET_STATIC_THRESHOLD, kStaticThreshold);
    // The frame counter keeps running across set-ups: receivers drop numbers below the last one they
    // saw, so starting again at 0 would freeze the picture after a quality change.
    m_quality = quality;
    m_ready = true;
    return true;
}

namespace {

// The arguments are sums over four pixels, so the shift by 10 divides by 4 and by the weight scale
// of 256. The weights add up to 0, which gives grey exactly 128. Rounding with 511 instead of 512
// keeps the top in range: pure blue has b4 = 1020, (130560 + 511) >> 10 is 127, and the result is
// 255, where 512 would wrap to 0.
uint8_t chromaU(int r4, int g4, int b4)
{
    return uint8_t(((-43 * r4 - 85 * g4 + 128 * b4 + 511) >> 10) + 128);
}

// Same scheme as chromaU with red as the leading colour: pure red gives 255.
uint8_t chromaV(int r4, int g4, int b4)
{
    return uint8_t(((128 * r4 - 107 * g4 - 21 * b4 + 511) >> 10) + 128);
}

// The hot loops are written over whole pixels of a fixed size and without aliasing, so the compiler
// turns them into vector code; they compute exactly the formulas above.
template<int Bpp> void lumaRow(const uint8_t* __restrict row, uint8_t* __restrict out, int count)
{
    // Bytes lie as blue, green, red. The weights 77, 150 and 29 add up to 256, so white stays 255
    // and no clamping is needed.
    for (int x = 0; x < count; ++x) {
        const uint8_t* px = row + x * Bpp;
        out[x] = uint8_t((77 * px[2] + 150 * px[1] + 29 * px[0] + 128) >> 8);
    }
}

// Reads each pixel as one word; with blue in the low byte this matches the byte order above on a
// little-endian machine. The fourth byte is ignored. memcpy makes the load valid at any alignment.
template<> void lumaRow<4>(const uint8_t* __restrict row, uint8_t* __restrict out, int count)
{
    for (int x = 0; x < count; ++x) {
        uint32_t px;
        std::memcpy(&px, row + 4 * x, 4);
        const int b = int(px & 0xFF);
        const int g = int((px >> 8) & 0xFF);
        const int r = int((px >> 16) & 0xFF);
        out[x] = uint8_t((77 * r + 150 * g + 29 * b + 128) >> 8);
    }
}

// Chroma of whole 2 x 2 blocks: pairs of columns over two rows.
template<int Bpp>
void chromaRows(const uint8_t* __restrict row0, const uint8_t* __restrict row1, uint8_t* __restrict u,
    uint8_t* __restrict v, int pairs)
{
    for (int i = 0; i < pairs; ++i) {
        const uint8_t* a = row0 + 2 * i * Bpp;
        const uint8_t* b = row1 + 2 * i * Bpp;
        // a[0] and a[Bpp] are the same channel in two neighbouring columns; with the row below
        // that makes the four pixels of the block.
        const int b4 = a[0] + a[Bpp] + b[0] + b[Bpp];
        const int g4 = a[1] + a[Bpp + 1] + b[1] + b[Bpp + 1];
        const int r4 = a[2] + a[Bpp + 2] + b[2] + b[Bpp + 2];
        u[i] = uint8_t(((-43 * r4 - 85 * g4 + 128 * b4 + 511) >> 10) + 128);
        v[i] = uint8_t(((128 * r4 - 107 * g4 - 21 * b4 + 511) >> 10) + 128);
    }
}

// The word-wise form of the template above, with the same sums and results; a change to the
// weights has to be made in both and in chromaU and chromaV.
template<>
void chromaRows<4>(const uint8_t* __restrict row0, const uint8_t* __restrict row1, uint8_t* __restrict u,
    uint8_t* __restrict v, int pairs)
{
    for (int i = 0; i < pairs; ++i) {
        uint32_t p[4];
        std::memcpy(&p[0], row0 + 8 * i, 4);
        std::memcpy(&p[1], row0 + 8 * i + 4, 4);
        std::memcpy(&p[2], row1 + 8 * i, 4);
        std::memcpy(&p[3], row1 + 8 * i + 4, 4);
        int b4 = 0, g4 = 0, r4 = 0;
        for (uint32_t px : p) {
            b4 += int(px & 0xFF);
            g4 += int((px >> 8) & 0xFF);
            r4 += int((px >> 16) & 0xFF);
        }
        u[i] = uint8_t(((-43 * r4 - 85 * g4 + 128 * b4 + 511) >> 10) + 128);
        v[i] = uint8_t(((128 * r4 - 107 * g4 - 21 * b4 + 511) >> 10) + 128);
    }
}

// Walks the picture two rows at a time, since one chroma row serves two luma rows. Source rows are
// packed without padding, while the target planes are addressed by their own strides. A 5 x 3
// picture gives two whole pairs plus the odd column, so 3 chroma values in each of 2 chroma rows,
// the rounded-up size I420 uses.
template<int Bpp> void toI420Rows(const uint8_t* pixels, int width, int height, vpx_image_t& out)
{
    const int rowBytes = width * Bpp;
    const int pairs = width / 2;
    for (int y = 0; y < height; y += 2) {
        const uint8_t* row0 = pixels + size_t(y) * size_t(rowBytes);
        const bool hasRow1 = y + 1 < height;
        // A last odd row repeats its neighbour, so each block still sums four pixels.
        const uint8_t* row1 = hasRow1 ? row0 + rowBytes : row0;
        uint8_t* y0 = out.planes[VPX_PLANE_Y] + size_t(y) * size_t(out.stride[VPX_PLANE_Y]);
        uint8_t* u = out.planes[VPX_PLANE_U] + size_t(y / 2) * size_t(out.stride[VPX_PLANE_U]);
        uint8_t* v = out.planes[VPX_PLANE_V] + size_t(y / 2) * size_t(out.stride[VPX_PLANE_V]);
        lumaRow<Bpp>(row0, y0, width);
        if (hasRow1)
            lumaRow<Bpp>(row1, y0 + out.stride[VPX_PLANE_Y], width);
        chromaRows<Bpp>(row0, row1, u, v, pairs);
        if (width % 2) {
            // A last odd column repeats itself the same way.
            const uint8_t* a = row0 + (width - 1) * Bpp;
            const uint8_t* b = row1 + (width - 1) * Bpp;
            // The missing column counts as a copy of this one, hence twice each of the two pixels.
            const int b4 = 2 * (a[0] + b[0]);
            const int g4 = 2 * (a[1] + b[1]);
            const int r4 = 2 * (a[2] + b[2]);
            u[pairs] = chromaU(r4, g4, b4);
            v[pairs] = chromaV(r4, g4, b4);
        }
    }
}

} // namespace

void VclientVP8::toI420(const uint8_t* pixels, int width, int height, int bytesPerPixel, vpx_image_t& out)
{
    // Any value but 4 is treated as 3 bytes a pixel; encode lets only 3 and 4 through.
    if (bytesPerPixel == 4)
        toI420Rows<4>(pixels, width, height, out);
    else
        toI420Rows<3>(pixels, width, height, out);
}

// Returns the encoded frame, or null when set-up, input check or encoder fails or no frame packet
// comes out.
StreamFrame* VclientVP8::encode(uint8_t* pixels, int byteCount, int width, int height, int bytesPerPixel, int quality)
{
    // Stops trying after repeated failed set-ups, so a size the encoder refuses does not cost a
    // new attempt with every picture. A later success in this method does not lower the count.
    if (m_failedSetUps > kMaxFailedSetUps)
        return nullptr;
    if (!m_ready || width != m_width || height != m_height || quality != m_quality) {
        m_ready = false;
        if (!setUpEncoder(width, height, quality)) {
            ++m_failedSetUps;
            return nullptr;
        }
    }
    // The product is formed in 64 bits, because width times height times 4 can exceed an int. A
    // buffer longer than needed is accepted.
    if (!pixels || (bytesPerPixel != 3 && bytesPerPixel != 4)
        || int64_t(byteCount) < int64_t(width) * int64_t(height) * int64_t(bytesPerPixel))
        return nullptr;

    toI420(pixels, width, height, bytesPerPixel, *m_input);

    // A request that comes too soon is not lost: it stays pending and is looked at again with each
    // later picture until the spacing has passed.
    if (m_keyFrameRequested && nowMicros() / 1000 - int64_t(m_lastKeyFrameMicros / 1000) > kMinKeyFrameSpacingMs) {
        m_keyFrameNext = true;
        m_keyFrameRequested = false;
    }

    // m_keyFrameNext is cleared only when a packet arrives, so a failed encode leaves the key
    // frame due for the next picture.
    const vpx_enc_frame_flags_t flags = m_keyFrameNext ? VPX_EFLAG_FORCE_KF : 0;
    const vpx_codec_err_t error
        = vpx_codec_encode(&m_encoder, m_input, vpx_codec_pts_t(m_frameCounter), 1, flags, unsigned(m_encodeDeadline));
    if (error != VPX_CODEC_OK) {
        VLOG << "Failed to encode frame" << vpx_codec_error(&m_encoder);
        return nullptr;
    }
    // Counted only after a successful encode, so a failure leaves no hole in the frame numbers.
    ++m_frameCounter;

    StreamFrame* frame = nullptr;
    vpx_codec_iter_t iter = nullptr;
    while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&m_encoder, &iter)) {
        if (packet->kind != VPX_CODEC_CX_FRAME_PKT)
            continue;
        const bool key = (packet->data.frame.flags & VPX_FRAME_IS_KEY) != 0;
        m_keyFrameNext = key;
        // A key frame the encoder chose by itself also satisfies a pending request and restarts
        // the spacing.
        if (key) {
            m_keyFrameRequested = false;
            m_lastKeyFrameMicros = uint64_t(nowMicros());
            m_framesSinceKeyFrame = 0;
        } else {
            ++m_framesSinceKeyFrame;
        }
        // One picture yields one frame: if a second packet comes, the earlier frame is released
        // and the last one is returned.
        if (frame) {
            VLOG << "****************  MORE THAN ONE MSG PER FRAME  ************************";
            frame->release();
        }
        frame = new StreamFrame(m_streamId, static_cast<const uint8_t*>(packet->data.frame.buf),
            int32_t(packet->data.frame.sz), uint16_t(width), uint16_t(height), kCodecType, kPixelKind, 0);
        frame->m_frameKind = key ? StreamFrame::kKeyFrame : 0;
        frame->m_frameNumber = m_frameCounter;
        m_keyFrameNext = false;
    }
    if (frame)
        frame->m_encoded = 1;
    return frame;
}

// Makes room for the header and 3 bytes a pixel, then writes the header. The buffer only grows
// here: a smaller picture reuses it, with m_outputSize telling how much of it counts.
bool VclientVP8::prepareOutput(int width, int height, bool bottomUp)
{
    const int64_t bytes = int64_t(width) * int64_t(height) * 3 + kBmpHeaderSize;
    if (width <= 0 || height <= 0 || bytes > kMaxDecodeBytes) {
        vlogPrintf("ERROR: Somethings wrong with this image size width=%d, height=%d  decodeSize=%lld", width, height,
            static_cast<long long>(bytes));
        m_outputSize = 0;
        return false;
    }
    m_outputSize = int(bytes);
    if (!m_output || m_outputCapacity < m_outputSize) {
        m_output.reset(new uint8_t[size_t(m_outputSize)]);
        m_outputCapacity = m_outputSize;
    }
    uint8_t* cursor = m_output.get();
    // In a bitmap header the sign of the height states the row order, a negative one meaning top
    // row first.
    writeBmpHeader(cursor, width, bottomUp ? height : -height, 24);
    return true;
}

// Uses the display size d_w and d_h, since the decoder's planes may be wider than the picture; the
// strides account for the difference. Output rows are width * 3 bytes without padding, which is
// the size prepareOutput reserved.
void VclientVP8::fromI420(const vpx_image_t& image, uint8_t* out)
{
    I420Planes planes;
    planes.y = image.planes[VPX_PLANE_Y];
    planes.u = image.planes[VPX_PLANE_U];
    planes.v = image.planes[VPX_PLANE_V];
    planes.yStride = image.stride[VPX_PLANE_Y];
    planes.uStride = image.stride[VPX_PLANE_U];
    planes.vStride = image.stride[VPX_PLANE_V];
    planes.width = int(image.d_w);
    planes.height = int(image.d_h);
    i420ToRgb(planes, out, ptrdiff_t(planes.width) * 3, RgbByteOrder::RedFirst, RgbRowOrder::TopFirst);
}

// Decodes one packet and returns the picture as a bitmap frame, or null when there is none. The
// width and height passed in only decide when the decoder is started afresh.
StreamFrame* VclientVP8::decode(const uint8_t* data, int size, int width, int height, bool bottomUp)
{
    if (!data || size <= 0)
        return nullptr;
    // A fresh decoder has no reference pictures, so after a change of the stated size decoding can
    // succeed only from the next key frame on.
    if (width != m_decodeWidth || height != m_decodeHeight || !m_output) {
        m_decodeWidth = width;
        m_decodeHeight = height;
        if (!prepareOutput(width, height, bottomUp))
            return nullptr;
        if (m_decoderOpen) {
            vpx_codec_destroy(&m_decoder);
            m_decoderOpen = false;
        }
        if (vpx_codec_dec_init(&m_decoder, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK) {
            VLOG << "Failed to initialize decoder";
            // Dropping the buffer makes the !m_output test above true, so the next call tries the
            // init again even at an unchanged size.
            m_output.reset();
            m_outputCapacity = 0;
            return nullptr;
        }
        m_decoderOpen = true;
    }
    const vpx_codec_err_t error = vpx_codec_decode(&m_decoder, data, unsigned(size), nullptr, 0);
    if (error != VPX_CODEC_OK) {
        // Only the log is capped; the failure count goes on.
        if (m_decodeFailures < kMaxLoggedDecodeFailures)
            VLOG << "FAILED decode w " << width << "  h " << height << "  errorcode " << int32_t(error);
        ++m_decodeFailures;
        return nullptr;
    }
    vpx_codec_iter_t iter = nullptr;
    // Takes the first picture of the packet. Its planes belong to the decoder and hold only until
    // the next decode call, so they are converted right away.
    const vpx_image_t* image = vpx_codec_get_frame(&m_decoder, &iter);
    if (!image)
        return nullptr;
    // The buffer follows what libvpx decoded, never the size the message claims.
    const int decodedWidth = int(image->d_w);
    const int decodedHeight = int(image->d_h);
    // Has to run before the conversion: the decoded size may need a larger buffer than the stated
    // one, and the header must carry the real dimensions.
    if (!prepareOutput(decodedWidth, decodedHeight, bottomUp))
        return nullptr;
    fromI420(*image, m_output.get() + kBmpHeaderSize);
    return new StreamFrame(m_streamId, m_output.get(), m_outputSize, uint16_t(decodedWidth), uint16_t(decodedHeight),
        kCodecType, kPixelKind, 0);
}
