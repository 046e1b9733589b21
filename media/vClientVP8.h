#pragma once
// The camera codec (codec type 1): VP8 frames from 32-bit or 24-bit pictures with libvpx, and VP8
// frames back into 24-bit pictures behind a BMP header.
#include "media/vclientCodec.h"

#include <cstdint>
#include <memory>
#include <vpx/vpx_codec.h>
#include <vpx/vpx_encoder.h>
#include <vpx/vpx_image.h>

class VclientVP8 : public VclientCodec {
public:
    static constexpr int kCodecType = 1;
    static constexpr int kPixelKind = 3;
    static constexpr int kMinDimension = 16;
    static constexpr int kMaxKeyFrameDistance = 800;
    static constexpr unsigned kBitRateWide = 2000; // kbit/s at width 1280, any quality
    static constexpr int kWideWidth = 1280;
    static constexpr unsigned kBitRateQuality0 = 1000;
    static constexpr unsigned kBitRateQuality1 = 1400;
    static constexpr unsigned kBitRateHigh = 1900;
    static constexpr unsigned kHighMinQuantizer = 1;
    static constexpr unsigned kHighMaxQuantizer = 32;
    static constexpr int kStaticThreshold = 1000;
    static constexpr int64_t kMinKeyFrameSpacingMs = 1000;
    static constexpr int kMaxDecodeBytes = 25000000;
    static constexpr int kMaxLoggedDecodeFailures = 20;

    VclientVP8(uint16_t streamId, uint64_t owner);
    ~VclientVP8() override;

    StreamFrame* encode(uint8_t* pixels, int byteCount, int width, int height, int bytesPerPixel, int quality) override;
    // A 24-bit BMP (header, then rows of red, green, blue) at the size libvpx decoded.
    StreamFrame* decode(const uint8_t* data, int size, int width, int height, bool bottomUp) override;
    // The encoder only reads the picture.
    bool encodeWritesPixels() const override { return false; }

    // What the encoder was last set up with (for tests and logs).
    const vpx_codec_enc_cfg_t& encoderConfig() const { return m_config; }
    int framesSinceKeyFrame() const { return m_framesSinceKeyFrame; }

    // The bit rate (kbit/s) and quantizer range for a picture width and quality level.
    static unsigned targetBitRate(int width, int quality);
    static bool usesNarrowQuantizer(int width, int quality);
    // The encoder's colour conversion: rows of blue, green, red (and an ignored fourth byte) into an
    // I420 picture of the same size.
    static void toI420(const uint8_t* pixels, int width, int height, int bytesPerPixel, vpx_image_t& out);
    // The decoder's conversion: an I420 picture into rows of red, green, blue (3 bytes a pixel, top down).
    static void fromI420(const vpx_image_t& image, uint8_t* out);
    // Test seam: the microsecond clock of key-frame timing (nullptr restores the real one).
    static void setClockForTest(int64_t (*micros)());

private:
    bool setUpEncoder(int width, int height, int quality);
    bool prepareOutput(int width, int height, bool bottomUp);

    int m_framesSinceKeyFrame = 0;
    vpx_codec_ctx_t m_encoder {};
    bool m_encoderOpen = false;
    vpx_codec_enc_cfg_t m_config {};
    vpx_image_t* m_input = nullptr;
    int m_lastConfigError = 0;
    int m_quality = 0;
    vpx_codec_ctx_t m_decoder {};
    bool m_decoderOpen = false;
    std::unique_ptr<uint8_t[]> m_output;
    int m_decodeFailures = 0;
    int m_decodeWidth = 0;
    int m_decodeHeight = 0;
};
