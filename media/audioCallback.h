#pragma once
// The transport the WebRTC back end registers with its audio device module. The device threads only copy:
// capture (the module's capture thread) puts the device's samples (the left channel of stereo) into a
// ring, and playout (the module's playout thread) puts each mixed 10 ms block it plays into a second ring
// for the echo canceller (and, while the speaker's audio is recorded, a third for the recorder), beside
// converting it to the device's rate and channels. Neither locks, logs or allocates past the stream's
// first call; the mix they read takes no lock either.
// The audio thread (processCaptured, each pump tick) does the work: the played blocks go to the echo
// canceller as the far end, the captured samples are cut into 10 ms blocks, resampled to 16000 Hz mono,
// gated by the voice detector, cleaned by the echo canceller and noise suppressor and handed to the audio
// thread's capture buffer in 640-byte pieces.
#include "media/audioDeviceModule.h"
#include "media/blockResampler.h"
#include "media/echoProcessor.h"
#include "media/sampleRing.h"
#include "media/voiceDetector.h"

#include <QByteArray>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class WebrtcAudioPrivate;

class AudioCallback : public AudioTransport {
public:
    static constexpr int kEngineRate = 16000;
    static constexpr int kBlockSamples = 160; // 10 ms at the engine rate
    static constexpr int kBlockBytes = kBlockSamples * 2;
    static constexpr int kPostBytes = 640;
    // The pieces of kPostBytes in a second: the audio thread is told when one waits.
    static constexpr uint32_t kPiecesPerSecond = 50;
    static constexpr int kSilentBlocks = 60; // 600 ms without speech end the delivery
    static constexpr int kBufferBytes = 8192;
    static constexpr int kBufferOverflowBytes = 12000;
    // Four seconds of capture at 48000 Hz: room for the largest delivery a sound server makes at once (its
    // software sources post two seconds ahead, whatever latency the stream asks for) at up to 96000 Hz.
    // The audio thread takes it whenever a piece waits.
    static constexpr int kCaptureRingSamples = 4 * 48000;
    // A second of played blocks.
    static constexpr int kFarEndRingSamples = kEngineRate;
    // The largest device rate whose 10 ms block the buffers are made for in advance.
    static constexpr int kMaxDeviceRate = 192000;
    static constexpr int kCaptureDelayMs = 40;
    static constexpr int kInitialDelayMs = 20;
    static constexpr int kDefaultDetectorMode = 3;
    static constexpr int kDefaultNoiseLevel = 2;

    using DetectorMaker = std::function<std::unique_ptr<VoiceDetector>()>;

    // Reads "VAD_level" and "Noise_Level"; the detector comes from maker (the real one when empty).
    explicit AudioCallback(WebrtcAudioPrivate* owner, DetectorMaker maker = DetectorMaker());
    ~AudioCallback() override;
    AudioCallback(const AudioCallback&) = delete;
    AudioCallback& operator=(const AudioCallback&) = delete;

    int32_t RecordedDataIsAvailable(const void* audioSamples, size_t nSamples, size_t nBytesPerSample, size_t nChannels,
        uint32_t samplesPerSec, uint32_t totalDelayMS, int32_t clockDrift, uint32_t currentMicLevel, bool keyPressed,
        uint32_t& newMicLevel) override;
    int32_t NeedMorePlayData(size_t nSamples, size_t nBytesPerSample, size_t nChannels, uint32_t samplesPerSec,
        void* audioSamples, size_t& nSamplesOut, int64_t* elapsedTimeMs, int64_t* ntpTimeMs) override;
    void PullRenderData(int bitsPerSample, int sampleRate, size_t numberOfChannels, size_t numberOfFrames,
        void* audioData, int64_t* elapsedTimeMs, int64_t* ntpTimeMs) override;

    // The audio thread, before a device starts: makes the echo canceller and noise suppressor (once). A
    // transport that only lists devices (the start-up refresh) never holds their buffers.
    void prepareProcessing();
    // The audio thread: the played blocks and the captured samples the device threads left, processed and
    // handed on as far as whole 10 ms blocks go.
    void processCaptured();
    // The audio thread: the blocks played while the speaker's audio is recorded, posted to the recorder.
    void processPlayed();
    // Captured samples not yet processed (any thread).
    int pendingCaptureSamples() const { return int(m_captureRing.available()); }

    int detectorMode() const { return m_detectorMode; }
    int noiseLevel() const { return m_noiseLevel; }
    // For tests and diagnostics, on the audio thread (the capture side) or while no callback runs.
    bool hasDetector() const { return m_detector != nullptr; }
    bool hasProcessor() const { return m_processor.exists(); }
    int silenceCount() const { return m_silenceCount; }
    int captureSamplesPer10ms() const { return m_captureSamples10ms; }
    int playoutSamplesPer10ms() const { return m_playoutSamples10ms.load(std::memory_order_relaxed); }

private:
    // Bytes waiting, with the growth rule of both capture buffers.
    struct GrowingBuffer {
        std::vector<char> data;
        int fill = 0;
        // True when the buffer had to grow.
        bool append(const char* bytes, int n);
        void removeFront(int n);
    };

    void initRecording(int samplesPerSec, int numChannels);
    void initPlayout(int samplesPerSec);
    void processCaptureBlock(const int16_t* block);
    void micData(const int16_t* block, int bytes);
    void post(const char* data, int bytes);
    void appendTo(GrowingBuffer& buffer, const char* bytes, int n);

    WebrtcAudioPrivate* m_owner;
    DetectorMaker m_detectorMaker;
    int m_detectorMode = kDefaultDetectorMode;
    int m_noiseLevel = kDefaultNoiseLevel;

    // Written by the capture thread before its first samples enter the ring.
    std::atomic<int> m_deviceRate { 0 };
    // The capture thread's own count of the samples it delivered: a piece's end wakes the audio thread.
    uint64_t m_deliveredSamples = 0;
    SampleRing m_captureRing { kCaptureRingSamples };
    SampleRing m_farEndRing { kFarEndRingSamples };
    SampleRing m_playedRing { kFarEndRingSamples };

    // The audio thread's.
    bool m_recordingInitialized = false;
    int m_captureRate = 0;
    int m_captureBytes10ms = 0;
    int m_captureSamples10ms = 0;
    std::vector<int16_t> m_deviceBlock;
    int16_t m_farEndBlock[kBlockSamples] = {};
    int16_t m_playedBlock[kBlockSamples] = {};

    // The playout thread's.
    bool m_playoutInitialized = false;
    int m_playoutRate = 0;
    int m_playoutBytes10ms = 0;
    std::atomic<int> m_playoutSamples10ms { 0 };
    QByteArray m_mixed;

    GrowingBuffer m_output;
    std::unique_ptr<VoiceDetector> m_detector;
    int m_silenceCount = 0;
    std::unique_ptr<BlockResampler> m_captureResampler;
    std::unique_ptr<BlockResampler> m_playoutResampler;
    EchoProcessor m_processor;
    bool m_processorTried = false;
    int16_t m_resampled[kBlockSamples] = {};
    int16_t m_processed[kBlockSamples] = {};
    std::vector<int16_t> m_playDevice;
};
