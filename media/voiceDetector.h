#pragma once
// Voice-activity detection for 16 kHz mono capture, over the WebRTC audio processor's voice detector.
// Modes 0 to 3 run from the least to the most aggressive (3 calls the least audio speech).
#include <cstdint>
#include <memory>

namespace webrtc {
class AudioProcessing;
}

class VoiceDetector {
public:
    static constexpr int kSampleRate = 16000;
    static constexpr int kFrameSamples = 160; // the processor's 10 ms frame
    static constexpr int kMostAggressiveMode = 3;

    VoiceDetector();
    virtual ~VoiceDetector();
    VoiceDetector(const VoiceDetector&) = delete;
    VoiceDetector& operator=(const VoiceDetector&) = delete;

    // The three set-up steps, each false on failure.
    virtual bool create();
    virtual bool initialize();
    virtual bool setMode(int mode);
    // The mode the processor reports, -1 without one.
    int mode() const;

    // 1 when the samples hold speech, 0 when not, -1 on failure. Whole 10 ms frames only; a block is
    // speech when any of its frames is.
    virtual int isSpeech(const int16_t* samples, int count);

private:
    std::unique_ptr<webrtc::AudioProcessing> m_processor;
};
