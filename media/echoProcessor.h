#pragma once
// Echo cancellation and noise suppression of 16 kHz mono speech over WebRTC's audio processor, in
// 10 ms frames of 160 samples: played audio goes in as the far end, captured audio is cleaned as the
// near end. High-pass filtering is on with the canceller; voice detection and gain control are off.
#include <cstdint>
#include <memory>

namespace webrtc {
class AudioProcessing;
}

class EchoProcessor {
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kFrameSamples = 160;

    // The suppression levels, from the mildest to the strongest.
    enum NoiseLevel { kNoiseLow = 0, kNoiseModerate, kNoiseHigh, kNoiseVeryHigh };

    EchoProcessor();
    ~EchoProcessor();
    EchoProcessor(const EchoProcessor&) = delete;
    EchoProcessor& operator=(const EchoProcessor&) = delete;

    // Creates and configures the processor; false when it cannot be made (nothing is processed then).
    bool create(NoiseLevel level);
    // A fresh start with the same configuration; false without a processor.
    bool reinitialize();
    bool exists() const { return m_processor != nullptr; }
    void setStreamDelay(int ms);
    // One frame of played audio; the samples are not changed.
    bool addFarEnd(const int16_t* samples);
    // One captured frame, processed into out (160 samples); false without a processor or on an error.
    bool processNearEnd(const int16_t* samples, int16_t* out);

private:
    std::unique_ptr<webrtc::AudioProcessing> m_processor;
    int m_delayMs = 0;
};
