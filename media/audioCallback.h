#pragma once
// The transport the WebRTC back end registers with its audio device module. Capture (the module's
// capture thread): the device's samples are cut into 10 ms blocks, resampled to 16000 Hz mono, gated by
// the voice detector, cleaned by the echo canceller and noise suppressor and posted to the audio thread
// as kAudioMsgCaptured in 640-byte pieces. Playout (the module's playout thread): the back end's mixed 10 ms
// blocks are fed to the echo canceller as the far end and converted to the device's rate and channels.
// Each call holds the callback's lock; the playout side takes the back end's stream lock inside it.
#include "media/audioDeviceModule.h"
#include "media/blockResampler.h"
#include "media/echoProcessor.h"
#include "media/voiceDetector.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class WebrtcAudioPrivate;

class AudioCallback : public AudioTransport {
public:
    static constexpr int kEngineRate = 16000;
    static constexpr int kBlockSamples = 160; // 10 ms at the engine rate
    static constexpr int kBlockBytes = kBlockSamples * 2;
    static constexpr int kPostBytes = 640;
    static constexpr int kSilentBlocks = 60; // 600 ms without speech end the delivery
    static constexpr int kBufferBytes = 8192;
    static constexpr int kBufferOverflowBytes = 12000;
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

    int detectorMode() const { return m_detectorMode; }
    int noiseLevel() const { return m_noiseLevel; }
    // Under the lock, for tests and diagnostics.
    bool hasDetector();
    bool hasProcessor();
    int silenceCount();
    int captureSamplesPer10ms();
    int playoutSamplesPer10ms();

private:
    // Bytes waiting, with the growth rule of both capture buffers.
    struct GrowingBuffer {
        std::vector<char> data;
        int fill = 0;
        // True when the buffer had to grow.
        bool append(const char* bytes, int n);
        void removeFront(int n);
    };

    void createAudioProcessor();
    void initRecording(int samplesPerSec, int numChannels);
    void initPlayout(int samplesPerSec);
    void processCaptureBlock(const int16_t* block);
    void micData(const int16_t* block, int bytes);
    void post(const char* data, int bytes);
    void appendTo(GrowingBuffer& buffer, const char* bytes, int n);

    WebrtcAudioPrivate* m_owner;
    DetectorMaker m_detectorMaker;
    std::mutex m_lock;
    int m_detectorMode = kDefaultDetectorMode;
    int m_noiseLevel = kDefaultNoiseLevel;

    bool m_recordingInitialized = false;
    int m_captureRate = 0;
    int m_captureBytes10ms = 0;
    int m_captureSamples10ms = 0;
    bool m_playoutInitialized = false;
    int m_playoutRate = 0;
    int m_playoutBytes10ms = 0;
    int m_playoutSamples10ms = 0;

    GrowingBuffer m_input;
    GrowingBuffer m_output;
    std::vector<int16_t> m_leftChannel;
    std::unique_ptr<VoiceDetector> m_detector;
    int m_silenceCount = 0;
    std::unique_ptr<BlockResampler> m_captureResampler;
    std::unique_ptr<BlockResampler> m_playoutResampler;
    EchoProcessor m_processor;
    int16_t m_resampled[kBlockSamples] = {};
    int16_t m_processed[kBlockSamples] = {};
    std::vector<int16_t> m_playDevice;
};
