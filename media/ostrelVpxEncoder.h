#pragma once
// The VP8 video track of a recording: 24-bit RGB pictures converted to 4:2:0 YUV and encoded with
// libvpx at constant bit rate; frame n is stamped n x 1000 / frame rate milliseconds.
#include <cstdint>
#include <vpx/vpx_encoder.h>
#include <vpx/vpx_image.h>

class OstrelWebmImpl;

class OstrelVPXEncoder {
public:
    static constexpr int kStaticThreshold = 1000;

    // The writer is not owned.
    explicit OstrelVPXEncoder(OstrelWebmImpl* writer);
    virtual ~OstrelVPXEncoder();
    OstrelVPXEncoder(const OstrelVPXEncoder&) = delete;
    OstrelVPXEncoder& operator=(const OstrelVPXEncoder&) = delete;

    void setTrack(int track) { m_track = track; }
    // The bit rate comes from recordingBitRate(); the encoder's time base is 1 / frame rate.
    bool init(uint32_t width, uint32_t height, uint32_t frameRate);
    // Encodes the picture as frame number frameIndex and writes what the encoder gives.
    bool encode(const uint8_t* pixels, int64_t frameIndex, bool bgr);
    // Encodes the last picture again (black before the first) as frame number frameIndex.
    bool encodeRepeat(int64_t frameIndex);
    // Writes the frames the encoder still holds.
    bool flush();
    void close();

    bool isReady() const { return m_ready; }
    uint32_t bitRate() const { return m_bitRate; }
    const vpx_codec_enc_cfg_t& config() const { return m_config; }

    // Rows of width x 3 bytes (red, green, blue; blue, green, red with bgr) into the planes of out:
    // Y = (30 R + 59 G + 11 B) / 100 per pixel; U and V from the top-left pixel of each 2 x 2 block.
    static void rgbToYuv(const uint8_t* pixels, int width, int height, bool bgr, vpx_image_t& out);
    // The container time of frame index at the frame rate, in milliseconds.
    static int64_t frameTimeMs(int64_t index, uint32_t frameRate);

private:
    bool writePackets();

    bool m_ready = false;
    OstrelWebmImpl* m_writer;
    int m_track = -1;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_frameRate = 0;
    uint32_t m_bitRate = 0;
    vpx_codec_ctx_t m_codec {};
    vpx_codec_enc_cfg_t m_config {};
    vpx_image_t* m_raw = nullptr;
};
