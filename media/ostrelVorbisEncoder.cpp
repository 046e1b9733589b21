/*
 * Turns interleaved PCM into Vorbis packets and passes them to the WebM writer. setTrack() must
 * come before init(), which builds four libvorbis structures and the codec's private data.
 * encode() and finish() feed the encoder, and both end in drain(), which writes the packets that
 * are ready and reports the time of the last one written. m_ready says whether the structures need
 * clearing, and m_finished bars input after the end of the stream.
 */
#include "media/ostrelVorbisEncoder.h"

#include "media/ostrelWebm.h"

#include <vorbis/vorbisenc.h>

OstrelVorbisEncoder::OstrelVorbisEncoder(OstrelWebmImpl* writer)
    : m_writer(writer)
{
}

OstrelVorbisEncoder::~OstrelVorbisEncoder()
{
    close();
}

QByteArray OstrelVorbisEncoder::xiphLace(const QList<QByteArray>& packets)
{
    QByteArray out;
    if (packets.isEmpty())
        return out;
    // Lengths of 30, 600 and 4000 give the bytes 2, 30, 255, 255, 90 ahead of the data. The last
    // length is left out because a reader gets it from what remains.
    out.append(char(packets.size() - 1));
    for (int i = 0; i + 1 < packets.size(); ++i) {
        int length = packets.at(i).size();
        // A length of exactly 255 is written as 255 and 0: a byte below 255 is what ends each
        // length.
        while (length >= 255) {
            out.append(char(255));
            length -= 255;
        }
        out.append(char(length));
    }
    for (const QByteArray& packet : packets)
        out.append(packet);
    return out;
}

bool OstrelVorbisEncoder::init(uint64_t sampleRate, uint32_t bitsPerSample, uint32_t channels)
{
    // Releases an earlier session first, since the init calls below would overwrite its structures
    // and leak them.
    close();
    if (m_track < 0) {
        ostrelWebmPrint("\n OstrelVorbisEncoder:: audio track is not initialized");
        return false;
    }
    m_sampleRate = sampleRate;
    m_bitsPerSample = bitsPerSample;
    m_channels = channels;
    m_finished = false;

    vorbis_info_init(&m_info);
    if (vorbis_encode_init_vbr(&m_info, long(channels), long(sampleRate), kQuality) != 0) {
        ostrelWebmPrint("\n OstrelVorbisEncoder:: could not init vorbis bitrate");
        vorbis_info_clear(&m_info);
        return false;
    }
    vorbis_comment_init(&m_comment);
    vorbis_comment_add_tag(&m_comment, kEncoderTag, kEncoderName);
    // From here each failure clears what was already set up, newest first. close() would do
    // nothing, as m_ready is still false.
    if (vorbis_analysis_init(&m_dsp, &m_info) != 0) {
        ostrelWebmPrint("\n OstrelVorbisEncoder:: could not init vorbis dsp state");
        vorbis_comment_clear(&m_comment);
        vorbis_info_clear(&m_info);
        return false;
    }
    if (vorbis_block_init(&m_dsp, &m_block) != 0) {
        ostrelWebmPrint("\n OstrelVorbisEncoder:: could not init vorbis block");
        vorbis_dsp_clear(&m_dsp);
        vorbis_comment_clear(&m_comment);
        vorbis_info_clear(&m_info);
        return false;
    }
    ogg_packet identification;
    ogg_packet comment;
    ogg_packet codebooks;
    if (vorbis_analysis_headerout(&m_dsp, &m_comment, &identification, &comment, &codebooks) != 0) {
        ostrelWebmPrint("\n OstrelVorbisEncoder:: could not output vorbis header");
        // All four structures exist at this point, so setting the flag lets close() clear them.
        m_ready = true;
        close();
        return false;
    }
    // Deep copies, because the packets point into memory that libvorbis owns.
    auto bytes = [](const ogg_packet& p) { return QByteArray(reinterpret_cast<const char*>(p.packet), int(p.bytes)); };
    m_codecPrivate = xiphLace({ bytes(identification), bytes(comment), bytes(codebooks) });
    m_ready = true;
    return true;
}

bool OstrelVorbisEncoder::encode(int64_t count, const uint8_t* samples, int64_t& audioTimeMs)
{
    if (!m_ready || m_finished)
        return false;
    if (count <= 0)
        return true;
    // libvorbis lends one float array per channel with room for count samples;
    // vorbis_analysis_wrote() then says how many were filled.
    float** buffer = vorbis_analysis_buffer(&m_dsp, int(count));
    if (!buffer) {
        ostrelWebmPrint("\n OstrelVorbisEncoder:: failed to allocate buffer for a frame");
        return false;
    }
    const int64_t channels = m_channels;
    if (m_bitsPerSample == 16) {
        const auto* pcm = reinterpret_cast<const int16_t*>(samples);
        // Splits the interleaved samples by channel: in stereo, frame 3 reads pcm[6] for the left
        // and pcm[7] for the right. A sample of 32767 becomes 1.0.
        for (int64_t i = 0; i < count; ++i)
            for (int64_t c = 0; c < channels; ++c)
                buffer[c][i] = float(pcm[i * channels + c] / 32767.0);
    } else {
        for (int64_t i = 0; i < count; ++i)
            for (int64_t c = 0; c < channels; ++c)
                buffer[c][i] = float(samples[i * channels + c]) * (1.0f / 256.0f);
    }
    if (vorbis_analysis_wrote(&m_dsp, int(count)) != 0) {
        ostrelWebmPrint("\n OstrelVorbisEncoder:: vorbis_analysis_wrote() failed");
        return false;
    }
    return drain(audioTimeMs);
}

bool OstrelVorbisEncoder::finish(int64_t& audioTimeMs)
{
    // A repeated finish() succeeds without doing anything, while one without an encoder returns
    // false.
    if (!m_ready || m_finished)
        return m_ready;
    m_finished = true;
    // A count of zero tells libvorbis that the stream has ended, so that it releases its remaining
    // blocks. encode() returns early on zero and cannot trigger this by accident.
    if (vorbis_analysis_wrote(&m_dsp, 0) != 0) {
        ostrelWebmPrint("\n OstrelVorbisEncoder:: vorbis_analysis_wrote() failed");
        return false;
    }
    return drain(audioTimeMs);
}

bool OstrelVorbisEncoder::drain(int64_t& audioTimeMs)
{
    bool ok = true;
    // One write may complete no block or several, so blocks are taken until none is left. Packets
    // come out of the bitrate engine, which is why vorbis_analysis() gets no packet.
    while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1) {
        if (vorbis_analysis(&m_block, nullptr) != 0) {
            ostrelWebmPrint("\n OstrelVorbisEncoder:: vorbis_analysis() failed");
            return false;
        }
        if (vorbis_bitrate_addblock(&m_block) != 0) {
            ostrelWebmPrint("\n OstrelVorbisEncoder:: vorbis_bitrate_addblock() failed");
            return false;
        }
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&m_dsp, &packet) == 1) {
            // The granule position counts samples up to the end of the packet: 16000 at 16 kHz
            // gives 1000 ms.
            const int64_t timeMs = int64_t(vorbis_granule_time(&m_dsp, packet.granulepos) * 1000.0);
            // After a failed write the loop goes on emptying the encoder; the result turns false
            // and audioTimeMs keeps the last time that was written.
            if (!m_writer->writePacket(m_track, packet.packet, size_t(packet.bytes), timeMs, 0, false)) {
                ostrelWebmPrint("\n OstrelVorbisEncoder:: could not add audio frame");
                ok = false;
                continue;
            }
            audioTimeMs = timeMs;
        }
    }
    return ok;
}

void OstrelVorbisEncoder::close()
{
    if (!m_ready)
        return;
    // Cleared in the reverse order of setup, since the block refers to the DSP state and that to
    // the info.
    vorbis_block_clear(&m_block);
    vorbis_dsp_clear(&m_dsp);
    vorbis_comment_clear(&m_comment);
    vorbis_info_clear(&m_info);
    m_ready = false;
}
