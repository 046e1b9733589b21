#include "media/vclientZanvo.h"

#include "base/vutil.h"
#include "media/videoFrameMsg.h"
#include "media/zanvoDecoder.h"
#include "store/streamFrame.h"

#include <cstring>
#include <new>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__x86_64__)
// Four pixels at a time from 16 bytes read: the row's last pixels, whose 16 bytes would reach past the
// row, are left to the caller.
__attribute__((target("ssse3"))) int expandRgb24Ssse3(int count, const uint8_t* in, uint32_t* out)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    int i = 0;
    for (; i + 6 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + size_t(i) * 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_or_si128(_mm_shuffle_epi8(v, spread), opaque));
    }
    return i;
}
#endif

// Blue, green and red bytes to opaque 32-bit pixels.
void expandRgb24(int count, const uint8_t* in, uint32_t* out)
{
    int i = 0;
#if defined(__x86_64__)
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles)
        i = expandRgb24Ssse3(count, in, out);
#endif
    for (in += size_t(i) * 3; i < count; ++i, in += 3)
        out[i] = 0xff000000u | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | uint32_t(in[0]);
}

} // namespace

VclientZanvo::VclientZanvo(uint16_t streamId, uint64_t owner)
    : VclientCodec(kCodecType, streamId, owner)
{
}

VclientZanvo::~VclientZanvo() = default;

bool VclientZanvo::setUp(int width, int height, bool forEncoding)
{
    m_ready = false;
    m_picture.reset();
    m_inputCapacity = 0;
    m_coder.reset(new (std::nothrow) ZanvoCoder);
    m_width = width;
    m_height = height;
    ZanvoGeometry geometry;
    if (!m_coder || !geometry.set(width, height))
        return false;
    m_outputSize = width * height * 4 + kBmpHeaderSize;
    if (forEncoding) {
        // Sized once per picture size: every frame that is not already 32-bit and aligned is made here.
        const size_t capacity = size_t(width) * size_t(height) * 4;
        m_picture.reset(new (std::nothrow) uint32_t[capacity / 4]);
        if (!m_picture)
            return false;
        m_inputCapacity = capacity;
    }
    m_ready = true;
    return true;
}

StreamFrame* VclientZanvo::encode(uint8_t* pixels, int byteCount, int width, int height, int bytesPerPixel, int)
{
    if (m_failedSetUps > kMaxFailedSetUps)
        return nullptr;
    if (width != m_width || height != m_height || !m_ready || !m_picture) {
        if (!setUp(width, height, true)) {
            ++m_failedSetUps;
            return nullptr;
        }
    }
    if (m_keyFrameRequested && currentTimeMicros() - int64_t(m_lastKeyFrameMicros) > kKeyFrameSpacingMicros) {
        m_keyFrameNext = true;
        m_keyFrameRequested = false;
    }
    if (!pixels || byteCount < 0)
        return nullptr;

    const size_t needed = size_t(width) * size_t(height) * 4;
    int frameSize = 0;
    if (bytesPerPixel == 3) {
        // Blue, green, red rows padded to 4 bytes, as a 24-bit BMP file has them; a short buffer would
        // leave rows unknown.
        const size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t(3);
        if (size_t(byteCount) > m_inputCapacity || size_t(byteCount) < rowBytes * size_t(height))
            return nullptr;
        for (int y = 0; y < height; ++y)
            expandRgb24(width, pixels + size_t(y) * rowBytes, m_picture.get() + size_t(y) * size_t(width));
        frameSize = m_coder->encodeFrame(m_picture.get(), width, height, m_keyFrameNext, kQuality);
    } else if (bytesPerPixel == 4) {
        if (size_t(byteCount) < needed)
            return nullptr;
        uint32_t* values = reinterpret_cast<uint32_t*>(pixels);
        if (reinterpret_cast<uintptr_t>(pixels) % alignof(uint32_t) != 0) {
            std::memcpy(m_picture.get(), pixels, needed);
            values = m_picture.get();
        }
        frameSize = m_coder->encodeFrame(values, width, height, m_keyFrameNext, kQuality);
    } else {
        return nullptr;
    }
    if (frameSize <= 0)
        return nullptr;

    ++m_frameCounter;
    StreamFrame* frame = new StreamFrame(m_streamId, m_coder->frameData(), frameSize, uint16_t(width), uint16_t(height),
        kCodecType, kEncodedPixelKind, kFrameExtra);
    frame->m_frameKind = m_keyFrameNext ? StreamFrame::kKeyFrame : 0;
    frame->m_encoded = 1;
    frame->m_frameNumber = m_frameCounter;
    m_keyFrameNext = false;
    return frame;
}

StreamFrame* VclientZanvo::decode(const uint8_t* data, int size, int width, int height, bool)
{
    // The size comes from the sender, not from the frame: never size the picture buffers beyond the cap.
    if (!receivedPictureSizeAllowed(width, height))
        return nullptr;
    if (width != m_width || height != m_height || !m_coder) {
        // Sized only for a frame that paints the whole picture: the first of a stream and of a new size.
        if (!zanvoFrameCanPaintPicture(data, size > 0 ? size_t(size) : 0, width, height))
            return nullptr;
        setUp(width, height, false);
    }
    if (!m_coder)
        return nullptr;
    m_coder->decodeFrame(data, size > 0 ? size_t(size) : 0, width, height);
    const uint8_t* bmp = m_coder->decodedBmp();
    if (!bmp)
        return nullptr;
    return new StreamFrame(m_streamId, bmp, m_coder->decodedBmpSize(), uint16_t(width), uint16_t(height), kCodecType,
        kBmpPixelKind, kFrameExtra);
}
