#pragma once
// One Zanvo encoder or decoder of a stream, with its picture buffer: the decoded picture, or for an
// encoder the reference picture (what the receiver is believed to show). The buffer keeps room for
// a 54-byte BMP header 2 bytes in, so the pixels start at byte 56 and the picture can be handed out
// as a BMP file without a copy.
#include "media/zanvoDecoder.h"
#include "media/zanvoEncoder.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class ZanvoCoder {
public:
    static constexpr int kBmpOffset = 2;
    static constexpr int kPixelOffset = 56;

    ZanvoCoder() = default;
    ZanvoCoder(const ZanvoCoder&) = delete;
    ZanvoCoder& operator=(const ZanvoCoder&) = delete;

    // Encodes pixels (width x height values 0x00RRGGBB; the top bytes are cleared in place). A size
    // different from the last call reallocates and forces a key frame. Answers the frame size, 0 when
    // nothing was made (encoderStatus() says why).
    int encodeFrame(uint32_t* pixels, int width, int height, bool keyFrame, int quality);
    const uint8_t* frameData() const { return m_encoder.frameData(); }
    int frameSize() const { return int(m_encoder.frameSize()); }

    // Decodes one frame into the picture; a size change loses the previous picture. Answers the
    // decoder's status for the frame.
    int decodeFrame(const uint8_t* data, size_t size, int width, int height);
    // The picture as a 32-bit top-down BMP file (decodedBmpSize() bytes); null before the first frame.
    const uint8_t* decodedBmp();
    int decodedBmpSize() const;

    // The picture's pixels, null before the first frame.
    const uint32_t* picture() const;
    int width() const { return m_width; }
    int height() const { return m_height; }
    int encoderStatus() const { return m_encoder.status(); }
    int decoderStatus() const { return m_decoder.status(); }
    const ZanvoEncoder& encoder() const { return m_encoder; }

private:
    // Picture buffer for a new size (left empty when the size is out of range or memory short).
    void resize(int width, int height);
    uint32_t* pixels();

    ZanvoEncoder m_encoder;
    ZanvoDecoder m_decoder;
    std::unique_ptr<uint8_t[]> m_buffer;
    int m_width = 0;
    int m_height = 0;
    bool m_sized = false;
};
