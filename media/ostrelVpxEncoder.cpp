#include "media/ostrelVpxEncoder.h"

#include "media/ostrelWebm.h"

#include <cstring>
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
    m_config.g_timebase.den = int(frameRate);
    m_raw = vpx_img_alloc(nullptr, VPX_IMG_FMT_YV12, width, height, 1);
    if (!m_raw) {
        ostrelWebmPrint("\n OstrelVPXEncoder:: failed to allocate raw frame");
        return false;
    }
    // Black until the first picture.
    for (int plane = VPX_PLANE_Y; plane <= VPX_PLANE_V; ++plane) {
        const unsigned rows = plane == VPX_PLANE_Y ? height : (height + 1) / 2;
        for (unsigned row = 0; row < rows; ++row)
            std::memset(m_raw->planes[plane] + size_t(row) * size_t(m_raw->stride[plane]),
                plane == VPX_PLANE_Y ? 0 : 128, size_t(m_raw->stride[plane]));
    }
    if (vpx_codec_enc_init(&m_codec, vpx_codec_vp8_cx(), &m_config, 0) != VPX_CODEC_OK) {
        ostrelWebmPrint("\n OstrelVPXEncoder:: failed to initialize vpx encoder");
        vpx_img_free(m_raw);
        m_raw = nullptr;
        vpx_codec_destroy(&m_codec);
        return false;
    }
    vpx_codec_control(&m_codec, VP8E_SET_STATIC_THRESHOLD, kStaticThreshold);
    m_ready = true;
    return true;
}

void OstrelVPXEncoder::rgbToYuv(const uint8_t* pixels, int width, int height, bool bgr, vpx_image_t& out)
{
    const int r = bgr ? 2 : 0;
    const int b = bgr ? 0 : 2;
    for (int row = 0; row < height; ++row) {
        const uint8_t* src = pixels + size_t(row) * size_t(width) * 3;
        uint8_t* y = out.planes[VPX_PLANE_Y] + size_t(row) * size_t(out.stride[VPX_PLANE_Y]);
        for (int col = 0; col < width; ++col) {
            const uint8_t* p = src + size_t(col) * 3;
            y[col] = uint8_t((30 * int(p[r]) + 59 * int(p[1]) + 11 * int(p[b])) / 100);
        }
        if (row & 1)
            continue;
        // The chroma of each 2 x 2 block: its top-left pixel, no averaging.
        uint8_t* u = out.planes[VPX_PLANE_U] + size_t(row / 2) * size_t(out.stride[VPX_PLANE_U]);
        uint8_t* v = out.planes[VPX_PLANE_V] + size_t(row / 2) * size_t(out.stride[VPX_PLANE_V]);
        for (int col = 0; col < width; col += 2) {
            const uint8_t* p = src + size_t(col) * 3;
            const int R = p[r];
            const int G = p[1];
            const int B = p[b];
            v[col / 2] = uint8_t((50 * R - 42 * G - 8 * B + 12800) / 100);
            u[col / 2] = uint8_t((-17 * R - 33 * G + 50 * B + 12800) / 100);
        }
    }
}

bool OstrelVPXEncoder::encode(const uint8_t* pixels, int64_t frameIndex, bool bgr)
{
    if (!m_ready)
        return false;
    rgbToYuv(pixels, int(m_width), int(m_height), bgr, *m_raw);
    return encodeRepeat(frameIndex);
}

bool OstrelVPXEncoder::encodeRepeat(int64_t frameIndex)
{
    if (!m_ready)
        return false;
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
        if (packet->kind != VPX_CODEC_CX_FRAME_PKT || !ok)
            continue;
        const int64_t index = packet->data.frame.pts;
        const int64_t time = frameTimeMs(index, m_frameRate);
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
    if (!m_ready)
        return;
    vpx_img_free(m_raw);
    m_raw = nullptr;
    vpx_codec_destroy(&m_codec);
    m_ready = false;
}
