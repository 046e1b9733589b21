/*
 * Writes one WebM recording through libavformat, whose functions are reached over the table m_av.
 * open() sets up the muxer, the file, the tracks and their encoders and then writes the header.
 * addVideo(), repeatVideo() and addAudio() feed the encoders, which come back through
 * writePacket() with finished packets. finalize() drains the encoders before it writes the
 * trailer, since they still need the output. release() returns the writer to its closed state, so
 * that it can be opened again.
 */
#include "media/ostrelWebm.h"

#include "media/avformatLibrary.h"

#include "base/edition.h"
#include "base/log.h"
#include "media/ostrelVorbisEncoder.h"
#include "media/ostrelVpxEncoder.h"

#include <QFileInfo>
#include <QSettings>
#include <cstdarg>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/packet.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

void ostrelWebmPrint(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0)
        return;
    // The writer's texts open with a line feed and a blank, as they once did on standard output.
    VLOG << QString::fromUtf8(text).trimmed();
}

uint32_t recordingBitRate(const QString& executableDir)
{
    const QString folder = editionDirectory(executableDir);
    // The first file that exists decides alone: with palvek.alpha.ini present, palvek.beta.ini is
    // not looked at, even if the key is missing from the first.
    for (const char* name : { "/palvek.alpha.ini", "/palvek.beta.ini" }) {
        const QString path = folder + QLatin1String(name);
        if (!QFileInfo(path).isFile())
            continue;
        QSettings ini(path, QSettings::IniFormat);
        bool ok = false;
        const int rate = ini.value(QStringLiteral("RecordingBitrate")).toInt(&ok);
        // A missing key or a value that is no number leaves ok false, and 0 or -5 fails the second
        // test; each gives 2800.
        return ok && rate > 0 ? uint32_t(rate) : kDefaultRecordingBitRate;
    }
    return kDefaultRecordingBitRate;
}

// ---- OstrelWebmImpl

OstrelWebmImpl::OstrelWebmImpl() = default;

OstrelWebmImpl::~OstrelWebmImpl()
{
    release();
}

void OstrelWebmImpl::release()
{
    // The encoders go before the output, which they reach through this writer. Each pointer is
    // cleared, so a second release() finds nothing to do.
    if (m_vp8) {
        m_vp8->close();
        delete m_vp8;
        m_vp8 = nullptr;
    }
    if (m_vorbis) {
        m_vorbis->close();
        delete m_vorbis;
        m_vorbis = nullptr;
    }
    if (m_output) {
        if (m_output->pb)
            m_av->ioClosep(&m_output->pb);
        m_av->freeContext(m_output);
        m_output = nullptr;
    }
    m_headerWritten = false;
    m_open = false;
}

bool OstrelWebmImpl::open(const char* pathUtf8, uint32_t width, uint32_t height, uint32_t frameRate, bool hasAudio,
    uint64_t sampleRate, uint32_t bitsPerSample, uint32_t channels)
{
    // A recording still open is dropped here without its trailer, so finalize() has to come first
    // if that file is to be complete.
    release();
    m_path = QString::fromUtf8(pathUtf8);
    m_width = width;
    m_height = height;
    m_frameRate = frameRate;
    m_hasAudio = hasAudio;
    m_sampleRate = sampleRate;
    m_bitsPerSample = bitsPerSample;
    m_channels = channels;
    m_audioTime = 0;
    m_videoFrames = 0;
    // Both values are rounded down: 30 frames per second give 33 ms, and 48000 Hz at that rate
    // 1600 samples. Adding up the 33 would lose 10 ms every second, so it is no basis for time
    // stamps.
    m_frameDuration = frameRate > 0 ? uint32_t(1.0f / float(frameRate) * 1000.0f) : 0;
    m_samplesPerFrame = frameRate > 0 ? sampleRate / frameRate : 0;
    if (frameRate == 0 || width == 0 || height == 0 || (hasAudio && (channels == 0 || sampleRate == 0))) {
        ostrelWebmPrint("\n OstrelWebmImpl:: failed to initialize Writer");
        return false;
    }

    // FFmpeg is loaded with the first recording, not with the program.
    m_av = avformatCalls();
    if (!m_av || m_av->allocOutputContext2(&m_output, nullptr, "webm", nullptr) < 0 || !m_output) {
        ostrelWebmPrint("\n OstrelWebmImpl:: failed to initialize Writer");
        m_output = nullptr;
        return false;
    }
    // The file protocol named outright: a colon in the folder's name cannot pick another protocol.
    const QByteArray url = QByteArrayLiteral("file:") + QByteArray(pathUtf8);
    if (m_av->ioOpen(&m_output->pb, url.constData(), AVIO_FLAG_WRITE) < 0) {
        ostrelWebmPrint("\n OstrelWebmImpl:: failed to open %s", pathUtf8);
        release();
        return false;
    }
    m_av->dictSet(&m_output->metadata, "encoding_tool", kWritingApp, 0);

    AVStream* video = m_av->newStream(m_output, nullptr);
    if (!video) {
        ostrelWebmPrint("\n OstrelWebmImpl:: failed to add video track");
        release();
        return false;
    }
    m_videoTrack = video->index;
    video->time_base = AVRational { 1, 1000 };
    video->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    video->codecpar->codec_id = AV_CODEC_ID_VP8;
    video->codecpar->width = int(width);
    video->codecpar->height = int(height);
    m_vp8 = new OstrelVPXEncoder(this);
    m_vp8->setTrack(m_videoTrack);
    if (!m_vp8->init(width, height, frameRate)) {
        release();
        return false;
    }

    if (hasAudio) {
        AVStream* audio = m_av->newStream(m_output, nullptr);
        if (!audio) {
            ostrelWebmPrint("\n OstrelWebmImpl:: failed to add audio track");
            release();
            return false;
        }
        m_audioTrack = audio->index;
        audio->time_base = AVRational { 1, 1000 };
        AVCodecParameters* par = audio->codecpar;
        par->codec_type = AVMEDIA_TYPE_AUDIO;
        par->codec_id = AV_CODEC_ID_VORBIS;
        par->sample_rate = int(sampleRate);
        m_av->channelLayoutDefault(&par->ch_layout, int(channels));
        par->bits_per_raw_sample = int(bitsPerSample);
        m_vorbis = new OstrelVorbisEncoder(this);
        m_vorbis->setTrack(m_audioTrack);
        if (!m_vorbis->init(sampleRate, bitsPerSample, channels)) {
            release();
            return false;
        }
        // The Vorbis headers must be in extradata before writeHeader, so the encoder is
        // initialised first. The buffer comes from the library's allocator because freeContext
        // frees it with the stream; its zeroed padding is not counted in extradata_size.
        const QByteArray& headers = m_vorbis->codecPrivate();
        par->extradata = static_cast<uint8_t*>(m_av->mallocz(size_t(headers.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!par->extradata) {
            ostrelWebmPrint("\n OstrelVorbisEncoder:: could not add audio private data");
            release();
            return false;
        }
        std::memcpy(par->extradata, headers.constData(), size_t(headers.size()));
        par->extradata_size = headers.size();
    }

    // The tracks have to be complete by now: the muxer writes their parameters into the header and
    // may replace their time bases. Until m_headerWritten is set, writePacket() turns every packet
    // away.
    if (m_av->writeHeader(m_output, nullptr) < 0) {
        ostrelWebmPrint("\n OstrelWebmImpl:: failed to initialize Writer");
        release();
        return false;
    }
    m_headerWritten = true;
    m_open = true;
    return true;
}

bool OstrelWebmImpl::writePacket(
    int track, const uint8_t* data, size_t size, int64_t timeMs, int64_t durationMs, bool keyFrame)
{
    if (!m_headerWritten || track < 0 || track >= int(m_output->nb_streams))
        return false;
    AVPacket* packet = m_av->packetAlloc();
    if (!packet || m_av->newPacket(packet, int(size)) < 0) {
        m_av->packetFree(&packet);
        return false;
    }
    std::memcpy(packet->data, data, size);
    const AVRational ms { 1, 1000 };
    // Read from the stream, not assumed to be 1/1000, because writing the header may have changed
    // it.
    const AVRational base = m_output->streams[track]->time_base;
    packet->pts = m_av->rescaleQ(timeMs, ms, base);
    packet->dts = packet->pts;
    packet->duration = m_av->rescaleQ(durationMs, ms, base);
    packet->stream_index = track;
    if (keyFrame)
        packet->flags |= AV_PKT_FLAG_KEY;
    // The muxer takes over the packet's data, on failure too, and may hold it back to put both
    // tracks in time order. packetFree then releases only the emptied packet.
    const int result = m_av->interleavedWriteFrame(m_output, packet);
    m_av->packetFree(&packet);
    // A write error of the file (a full disk) stays in the output context until it is looked at.
    return result >= 0 && !(m_output->pb && m_output->pb->error < 0);
}

bool OstrelWebmImpl::addAudio(const uint8_t* bytes, int byteCount)
{
    if (!m_open || !m_hasAudio || !m_vorbis)
        return false;
    // 16-bit stereo gives 4 bytes a sample, so 1920 bytes are 480 samples; the division leaves out
    // an incomplete sample at the end. A size of 0 is refused before it can divide.
    const int sampleBytes = int(m_bitsPerSample / 8 * m_channels);
    if (sampleBytes <= 0 || byteCount < 0)
        return false;
    return m_vorbis->encode(byteCount / sampleBytes, bytes, m_audioTime);
}

bool OstrelWebmImpl::addVideo(const uint8_t* pixels, bool bgr)
{
    if (!m_open || !m_vp8)
        return false;
    const bool ok = m_vp8->encode(pixels, int64_t(m_videoFrames), bgr);
    // The number goes up even if encoding failed, so the pictures that follow keep their place in
    // time.
    ++m_videoFrames;
    return ok;
}

bool OstrelWebmImpl::repeatVideo()
{
    if (!m_open || !m_vp8)
        return false;
    const bool ok = m_vp8->encodeRepeat(int64_t(m_videoFrames));
    ++m_videoFrames;
    return ok;
}

bool OstrelWebmImpl::finalize()
{
    if (!m_open) {
        release();
        return false;
    }
    bool ok = true;
    // A failing step only turns the answer to false; the later ones still run, so that the file
    // gets its trailer if at all possible.
    if (m_vp8 && !m_vp8->flush())
        ok = false;
    if (m_hasAudio && m_vorbis && !m_vorbis->finish(m_audioTime))
        ok = false;
    if (m_av->writeTrailer(m_output) < 0) {
        ostrelWebmPrint("\n OstrelWebmImpl:: failed to finalize segment");
        ok = false;
    }
    // Closing writes out what is still buffered, so a full disk may show only here. It also clears
    // pb, which keeps release() from closing the file again.
    if (m_av->ioClosep(&m_output->pb) < 0)
        ok = false;
    release();
    return ok;
}

// ---- OstrelWebmContainer

OstrelWebmContainer::OstrelWebmContainer()
    : m_impl(new OstrelWebmImpl)
{
}

OstrelWebmContainer::~OstrelWebmContainer()
{
    delete m_impl;
}

bool OstrelWebmContainer::open(const char* pathUtf8, uint32_t width, uint32_t height, uint32_t frameRate, bool hasAudio,
    uint64_t sampleRate, uint32_t bitsPerSample, uint32_t channels)
{
    return m_impl->open(pathUtf8, width, height, frameRate, hasAudio, sampleRate, bitsPerSample, channels);
}

bool OstrelWebmContainer::finalize()
{
    return m_impl->finalize();
}

bool OstrelWebmContainer::addAudio(const uint8_t* bytes, int byteCount)
{
    return m_impl->addAudio(bytes, byteCount);
}

bool OstrelWebmContainer::addVideo(const uint8_t* pixels, bool bgr)
{
    return m_impl->addVideo(pixels, bgr);
}

bool OstrelWebmContainer::repeatVideo()
{
    return m_impl->repeatVideo();
}
