#pragma once
// The Vorbis audio track of a recording: 16-bit (or 8-bit) interleaved PCM encoded with libvorbis at
// variable bit rate; its packets go to the writer as frames of the audio track.
#include <QByteArray>
#include <QList>
#include <cstdint>
#include <vorbis/codec.h>

class OstrelWebmImpl;

class OstrelVorbisEncoder {
public:
    static constexpr float kQuality = 0.1f;
    static constexpr const char* kEncoderTag = "ENCODER";
    static constexpr const char* kEncoderName = "Ostrel Palvek WebM Audio Encoder";

    // The writer is not owned.
    explicit OstrelVorbisEncoder(OstrelWebmImpl* writer);
    virtual ~OstrelVorbisEncoder();
    OstrelVorbisEncoder(const OstrelVorbisEncoder&) = delete;
    OstrelVorbisEncoder& operator=(const OstrelVorbisEncoder&) = delete;

    void setTrack(int track) { m_track = track; }
    // Sets up the encoder and makes the three header packets (codecPrivate). False without a track or
    // when libvorbis refuses; everything set up so far is then cleared.
    bool init(uint64_t sampleRate, uint32_t bitsPerSample, uint32_t channels);
    // The headers in Xiph lacing: the track's private data.
    const QByteArray& codecPrivate() const { return m_codecPrivate; }
    // count samples per channel of interleaved PCM; audioTimeMs becomes the time of the last packet
    // written. False when libvorbis or the writer fails.
    bool encode(int64_t count, const uint8_t* samples, int64_t& audioTimeMs);
    // Ends the stream and writes what the encoder still holds.
    bool finish(int64_t& audioTimeMs);
    void close();

    bool isReady() const { return m_ready; }

    // Xiph lacing of packets: the count less one, each length but the last in runs of 255, then the
    // packets one after another.
    static QByteArray xiphLace(const QList<QByteArray>& packets);

private:
    bool drain(int64_t& audioTimeMs);

    bool m_ready = false;
    OstrelWebmImpl* m_writer;
    int m_track = -1;
    uint64_t m_sampleRate = 0;
    uint32_t m_bitsPerSample = 0;
    uint32_t m_channels = 0;
    bool m_finished = false;
    QByteArray m_codecPrivate;
    vorbis_info m_info {};
    vorbis_comment m_comment {};
    vorbis_dsp_state m_dsp {};
    vorbis_block m_block {};
};
