#pragma once
// The screen-image codec (codec type 3): Zanvo frames from 24-bit or 32-bit pictures, and decoded
// pictures handed out as 32-bit BMP files in memory.
#include "media/vclientCodec.h"
#include "media/zanvoCoder.h"

#include <cstdint>
#include <memory>

class VclientZanvo : public VclientCodec {
public:
    static constexpr int kCodecType = 3;
    // Every frame is encoded at this quality, whatever the caller asks.
    static constexpr int kQuality = 35;
    // The value StreamFrame carries for screen-codec frames.
    static constexpr int kFrameExtra = 35;
    static constexpr int kEncodedPixelKind = 3;
    static constexpr int kBmpPixelKind = 4;
    static constexpr int64_t kKeyFrameSpacingMicros = 1000000;

    VclientZanvo(uint16_t streamId, uint64_t owner);
    ~VclientZanvo() override;

    // bytesPerPixel 4: values 0x00RRGGBB (the top bytes are cleared in place); 3: BMP-ordered rows
    // padded to a multiple of 4 bytes. byteCount must cover the picture. Null when nothing was made.
    StreamFrame* encode(uint8_t* pixels, int byteCount, int width, int height, int bytesPerPixel, int quality) override;
    // Answers the current picture as a BMP file whatever became of the frame; null only when there
    // is no picture (a size out of range or no memory).
    StreamFrame* decode(const uint8_t* data, int size, int width, int height, bool bottomUp) override;

    // The next encoded frame is a full frame marked as a key frame.
    void requestFullFrame() { m_keyFrameNext = true; }

    const ZanvoCoder* coder() const { return m_coder.get(); }

private:
    bool setUp(int width, int height, bool forEncoding);

    std::unique_ptr<ZanvoCoder> m_coder;
    // The 32-bit picture a 24-bit frame, or a 32-bit one not on a 4-byte boundary, is encoded from.
    std::unique_ptr<uint32_t[]> m_picture;
    // The most bytes a frame's input may hold (width x height x 4).
    size_t m_inputCapacity = 0;
};
