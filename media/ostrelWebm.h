#pragma once
// The WebM writer of local recordings: a VP8 video track made from 24-bit RGB pictures and a Vorbis
// audio track made from 16-bit PCM, in one file written by libavformat's WebM muxer. The encoders
// (libvpx, libvorbis) hand their packets to the muxer through OstrelWebmImpl. Everything runs on the
// thread that calls it; nothing is shared.
#include <QString>
#include <cstdint>

struct AVFormatContext;
struct AvFormatCalls;
class OstrelVorbisEncoder;
class OstrelVPXEncoder;

// Diagnostics of the writer: one log line each, without the surrounding white space.
void ostrelWebmPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The bit rate (kbit/s) of recorded video: the top-level key "RecordingBitrate" of "palvek.alpha.ini",
// else of "palvek.beta.ini", in the edition folder (editionDirectory of the executable's directory; an
// empty directory stands for the running executable's); kDefaultRecordingBitRate without either file,
// without the key or for a value that is not a positive number.
constexpr uint32_t kDefaultRecordingBitRate = 2800;
uint32_t recordingBitRate(const QString& executableDir = QString());

class OstrelWebmImpl {
public:
    static constexpr const char* kWritingApp = "Ostrel Palvek WebM";

    OstrelWebmImpl();
    // A writer that was opened but not finalised is closed without its trailer (the file is left
    // incomplete); nothing leaks.
    virtual ~OstrelWebmImpl();
    OstrelWebmImpl(const OstrelWebmImpl&) = delete;
    OstrelWebmImpl& operator=(const OstrelWebmImpl&) = delete;

    // Creates the file and writes the header: a VP8 track of width x height and, with audio, a Vorbis
    // track. False (and everything released) when the file, a track or an encoder cannot be set up.
    bool open(const char* pathUtf8, uint32_t width, uint32_t height, uint32_t frameRate, bool hasAudio,
        uint64_t sampleRate, uint32_t bitsPerSample, uint32_t channels);
    // Drains both encoders, writes the trailer (duration, cues) and closes the file.
    bool finalize();
    // Interleaved PCM of whole samples (any count).
    bool addAudio(const uint8_t* bytes, int byteCount);
    // width x height x 3 bytes, rows without padding: red, green, blue (blue, green, red with bgr).
    bool addVideo(const uint8_t* pixels, bool bgr);
    // The last picture once more (black before the first).
    bool repeatVideo();

    // The encoders' way into the file: one packet at timeMs (time base 1/1000).
    bool writePacket(int track, const uint8_t* data, size_t size, int64_t timeMs, int64_t durationMs, bool keyFrame);

    bool isOpen() const { return m_open; }
    uint32_t frameDuration() const { return m_frameDuration; }
    uint64_t samplesPerFrame() const { return m_samplesPerFrame; }
    uint64_t videoFrames() const { return m_videoFrames; }
    int64_t audioTime() const { return m_audioTime; }
    const OstrelVPXEncoder* vp8Encoder() const { return m_vp8; }

private:
    void release();

    bool m_hasAudio = false;
    int m_videoTrack = -1;
    int m_audioTrack = -1;
    const AvFormatCalls* m_av = nullptr; // loaded by the first open
    AVFormatContext* m_output = nullptr;
    bool m_headerWritten = false;
    OstrelVPXEncoder* m_vp8 = nullptr;
    OstrelVorbisEncoder* m_vorbis = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_frameRate = 0;
    uint64_t m_sampleRate = 0;
    uint32_t m_bitsPerSample = 0;
    uint32_t m_channels = 0;
    uint64_t m_samplesPerFrame = 0;
    bool m_open = false;
    int64_t m_audioTime = 0; // milliseconds: the last audio packet written
    uint64_t m_videoFrames = 0;
    uint32_t m_frameDuration = 0;
    QString m_path;
};

// What the recorder uses: one writer behind a small interface.
class OstrelWebmContainer {
public:
    OstrelWebmContainer();
    virtual ~OstrelWebmContainer();
    OstrelWebmContainer(const OstrelWebmContainer&) = delete;
    OstrelWebmContainer& operator=(const OstrelWebmContainer&) = delete;

    bool open(const char* pathUtf8, uint32_t width, uint32_t height, uint32_t frameRate, bool hasAudio,
        uint64_t sampleRate, uint32_t bitsPerSample, uint32_t channels);
    bool finalize();
    bool addAudio(const uint8_t* bytes, int byteCount);
    bool addVideo(const uint8_t* pixels, bool bgr);
    bool repeatVideo();

    OstrelWebmImpl& impl() { return *m_impl; }

private:
    OstrelWebmImpl* m_impl;
};
