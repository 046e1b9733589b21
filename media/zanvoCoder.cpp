/*
 * Keeps an encoder and a decoder over one picture buffer and hands that buffer out as pixels or as
 * a BMP file. Both directions resize first when the size differs from the last call, then pass
 * pixels() on. A buffer that could not be made reaches the codec as a null picture, which it
 * answers with a status.
 */
#include "media/zanvoCoder.h"

#include "media/vclientCodec.h"

#include <cstring>
#include <new>

void ZanvoCoder::resize(int width, int height)
{
    m_buffer.reset();
    m_width = width;
    m_height = height;
    // Set even when the size is refused, so the same size is not tried again on the next frame.
    m_sized = true;
    ZanvoGeometry geometry;
    if (!geometry.set(width, height))
        return;
    const size_t pixels = size_t(width) * size_t(height);
    // Zeroed, so a decoder's first partial frame draws over black.
    m_buffer.reset(new (std::nothrow) uint8_t[kPixelOffset + pixels * 4]());
}

uint32_t* ZanvoCoder::pixels()
{
    return m_buffer ? reinterpret_cast<uint32_t*>(m_buffer.get() + kPixelOffset) : nullptr;
}

const uint32_t* ZanvoCoder::picture() const
{
    return m_buffer ? reinterpret_cast<const uint32_t*>(m_buffer.get() + kPixelOffset) : nullptr;
}

int ZanvoCoder::encodeFrame(uint32_t* input, int width, int height, bool keyFrame, int quality)
{
    if (!m_sized || width != m_width || height != m_height) {
        resize(width, height);
        keyFrame = true;
        if (m_buffer && !m_encoder.reserveFrame(size_t(width) * size_t(height) * 4))
            m_buffer.reset();
    }
    m_encoder.encodeFrame(input, pixels(), width, height, keyFrame, quality);
    return int(m_encoder.frameSize());
}

int ZanvoCoder::decodeFrame(const uint8_t* data, size_t size, int width, int height)
{
    if (!m_sized || width != m_width || height != m_height)
        resize(width, height);
    return m_decoder.decodeFrame(data, size, pixels(), width, height);
}

const uint8_t* ZanvoCoder::decodedBmp()
{
    if (!m_buffer)
        return nullptr;
    uint8_t* cursor = m_buffer.get() + kBmpOffset;
    // The negative height marks the rows as top-down, the order in which the pixels are stored.
    writeBmpHeader(cursor, m_width, -m_height, 32);
    return m_buffer.get() + kBmpOffset;
}

int ZanvoCoder::decodedBmpSize() const
{
    return m_buffer ? kBmpHeaderSize + m_width * m_height * 4 : 0;
}
