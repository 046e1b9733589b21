// Our own stand-in for the maker's closed decoder library libffmpeg_palvek.so: the same three plain
// calls, VP8 over libvpx and, when the build found FFmpeg's libavcodec, H.264 and H.265 over it.
// Pictures are 24-bit RGB rows (red, green, blue) from the top, without padding, owned by the handle.
// H.264 and H.265 inputs are Annex B byte streams (start codes before every unit). An input without a
// picture (the parameter block the client hands over on its own, a lone SEI) is kept and sent to
// FFmpeg in front of the next picture: FFmpeg refuses a packet without a slice as invalid data.
#include "media/yuvRows/i420Rgb.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#ifdef PALVEK_DECODER_AVCODEC
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}
#endif

#define PALVEK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kKindH264 = 1;
constexpr int kKindH265 = 2;
constexpr int kKindVP8 = 3;
// FFmpeg's AVERROR_INVALIDDATA, answered for data that does not decode.
constexpr int kInvalidData = -1094995529;
constexpr int kError = -1;
constexpr int kUnsupported = -38; // -ENOSYS
// Pictures beyond this many pixels are refused rather than allocated.
constexpr int64_t kMaxPixels = 8192LL * 8192LL;
// Units without a picture kept for the next picture; more than this is not a parameter block.
constexpr size_t kMaxPendingBytes = 64 * 1024;

enum class UnitsKind { Invalid, NoPicture, Picture };

// Sorts an Annex B input by its units: any coded slice makes it a picture; only units of types the
// standard leaves unspecified, a set forbidden bit, an empty unit or a missing start code make it invalid.
UnitsKind classifyUnits(const uint8_t* data, size_t size, bool hevc)
{
    const size_t headerBytes = hevc ? 2 : 1;
    size_t i = 0;
    while (i < size && data[i] == 0)
        ++i;
    if (i < 2 || i >= size || data[i] != 1)
        return UnitsKind::Invalid;
    bool picture = false;
    size_t unit = i + 1;
    while (unit <= size) {
        // The unit runs to the next 00 00 01; the zeros before it belong to that start code.
        size_t end = unit;
        size_t next = size + 1;
        while (end + 2 < size) {
            if (data[end] == 0 && data[end + 1] == 0 && data[end + 2] == 1) {
                next = end + 3;
                break;
            }
            ++end;
        }
        if (next > size)
            end = size;
        while (end > unit && data[end - 1] == 0)
            --end;
        if (end - unit < headerBytes || (data[unit] & 0x80) != 0)
            return UnitsKind::Invalid;
        const int type = hevc ? (data[unit] >> 1) & 0x3f : data[unit] & 0x1f;
        if (hevc ? type >= 48 : (type == 0 || type >= 24))
            return UnitsKind::Invalid;
        if (hevc ? type < 32 : (type >= 1 && type <= 5))
            picture = true;
        unit = next;
    }
    return picture ? UnitsKind::Picture : UnitsKind::NoPicture;
}

struct Decoder {
    int kind = 0;
    std::vector<uint8_t> rgb;
    vpx_codec_ctx_t vpx {};
    bool vpxOpen = false;
#ifdef PALVEK_DECODER_AVCODEC
    AVCodecContext* av = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* latest = nullptr;
    SwsContext* sws = nullptr;
    std::vector<uint8_t> pending;
#endif

    ~Decoder()
    {
        if (vpxOpen)
            vpx_codec_destroy(&vpx);
#ifdef PALVEK_DECODER_AVCODEC
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_frame_free(&latest);
        av_packet_free(&packet);
        avcodec_free_context(&av);
#endif
    }

    bool sizePicture(int width, int height)
    {
        if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxPixels)
            return false;
        rgb.resize(size_t(width) * size_t(height) * 3);
        return true;
    }

    int decodeVp8(const uint8_t* data, int size, int* width, int* height, uint8_t** picture)
    {
        const vpx_codec_err_t error = vpx_codec_decode(&vpx, data, unsigned(size), nullptr, 0);
        if (error == VPX_CODEC_CORRUPT_FRAME || error == VPX_CODEC_UNSUP_BITSTREAM || error == VPX_CODEC_INVALID_PARAM)
            return kInvalidData;
        if (error != VPX_CODEC_OK)
            return kError;
        vpx_codec_iter_t iter = nullptr;
        const vpx_image_t* image = vpx_codec_get_frame(&vpx, &iter);
        if (!image)
            return 0;
        const int w = int(image->d_w);
        const int h = int(image->d_h);
        if (!sizePicture(w, h))
            return kInvalidData;
        I420Planes planes;
        planes.y = image->planes[VPX_PLANE_Y];
        planes.u = image->planes[VPX_PLANE_U];
        planes.v = image->planes[VPX_PLANE_V];
        planes.yStride = image->stride[VPX_PLANE_Y];
        planes.uStride = image->stride[VPX_PLANE_U];
        planes.vStride = image->stride[VPX_PLANE_V];
        planes.width = w;
        planes.height = h;
        i420ToRgb(planes, rgb.data(), ptrdiff_t(w) * 3, RgbByteOrder::RedFirst, RgbRowOrder::TopFirst);
        *width = w;
        *height = h;
        *picture = rgb.data();
        return 1;
    }

#ifdef PALVEK_DECODER_AVCODEC
    bool openAv(AVCodecID id)
    {
        const AVCodec* codec = avcodec_find_decoder(id);
        if (!codec)
            return false;
        av = avcodec_alloc_context3(codec);
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        latest = av_frame_alloc();
        if (!av || !packet || !frame || !latest)
            return false;
        av->flags |= AV_CODEC_FLAG_LOW_DELAY;
        av->thread_count = 1;
        return avcodec_open2(av, codec, nullptr) >= 0;
    }

    int decodeAv(const uint8_t* data, int size, int* width, int* height, uint8_t** picture)
    {
        const UnitsKind units = classifyUnits(data, size_t(size), kind == kKindH265);
        if (units == UnitsKind::Invalid)
            return kInvalidData;
        if (units == UnitsKind::NoPicture) {
            if (pending.size() + size_t(size) > kMaxPendingBytes) {
                pending.clear();
                return kInvalidData;
            }
            pending.insert(pending.end(), data, data + size);
            return 0;
        }
        const size_t total = pending.size() + size_t(size);
        if (total > size_t(INT32_MAX))
            return kError;
        // av_new_packet adds the zeroed padding the parsers read past the end.
        if (av_new_packet(packet, int(total)) < 0)
            return kError;
        if (!pending.empty())
            std::memcpy(packet->data, pending.data(), pending.size());
        std::memcpy(packet->data + pending.size(), data, size_t(size));
        pending.clear();
        int result = avcodec_send_packet(av, packet);
        av_packet_unref(packet);
        if (result < 0)
            return result;
        // Every picture is taken out at once, so the decoder never refuses the next packet; when
        // more than one is ready only the newest is shown.
        bool got = false;
        while ((result = avcodec_receive_frame(av, frame)) >= 0) {
            av_frame_unref(latest);
            av_frame_move_ref(latest, frame);
            got = true;
        }
        if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
            av_frame_unref(latest);
            return result;
        }
        if (!got)
            return 0;
        result = toRgb(latest, width, height, picture);
        av_frame_unref(latest);
        return result;
    }

    int toRgb(const AVFrame* source, int* width, int* height, uint8_t** picture)
    {
        const int w = source->width;
        const int h = source->height;
        if (!sizePicture(w, h))
            return kInvalidData;
        sws = sws_getCachedContext(
            sws, w, h, AVPixelFormat(source->format), w, h, AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws)
            return kError;
        uint8_t* planes[4] = { rgb.data(), nullptr, nullptr, nullptr };
        int strides[4] = { w * 3, 0, 0, 0 };
        if (sws_scale(sws, source->data, source->linesize, 0, h, planes, strides) != h)
            return kError;
        *width = w;
        *height = h;
        *picture = rgb.data();
        return 1;
    }
#endif
};

} // namespace

PALVEK_EXPORT int createDecoder(int kind, void** handle)
{
    if (!handle)
        return kError;
    *handle = nullptr;
    Decoder* decoder = new (std::nothrow) Decoder;
    if (!decoder)
        return kError;
    decoder->kind = kind;
    bool opened = false;
    if (kind == kKindVP8) {
        opened = vpx_codec_dec_init(&decoder->vpx, vpx_codec_vp8_dx(), nullptr, 0) == VPX_CODEC_OK;
        decoder->vpxOpen = opened;
    }
#ifdef PALVEK_DECODER_AVCODEC
    else if (kind == kKindH264) {
        opened = decoder->openAv(AV_CODEC_ID_H264);
    } else if (kind == kKindH265) {
        opened = decoder->openAv(AV_CODEC_ID_HEVC);
    }
#endif
    if (!opened) {
        delete decoder;
        return kind == kKindVP8 ? kError : kUnsupported;
    }
    *handle = decoder;
    return 0;
}

PALVEK_EXPORT int decode(void* handle, const uint8_t* data, int size, int* width, int* height, uint8_t** picture)
{
    if (!handle || !width || !height || !picture)
        return kError;
    if (!data || size <= 0)
        return kInvalidData;
    Decoder* decoder = static_cast<Decoder*>(handle);
    if (decoder->kind == kKindVP8)
        return decoder->decodeVp8(data, size, width, height, picture);
#ifdef PALVEK_DECODER_AVCODEC
    return decoder->decodeAv(data, size, width, height, picture);
#else
    return kUnsupported;
#endif
}

PALVEK_EXPORT void destroyDecoder(void* handle)
{
    delete static_cast<Decoder*>(handle);
}
