/*
 * Wraps a WebRTC audio processor to tell whether 16 kHz mono blocks hold speech. create() makes
 * the processor, initialize() fixes its format and turns voice detection on, and setMode() picks
 * the sensitivity; all share m_processor, so create() comes first. isSpeech() then feeds a block
 * frame by frame and merges the answers.
 */
#include "media/voiceDetector.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

namespace {

// The scale is inverted: a higher mode maps to a lower likelihood, so less audio counts as voice.
// The four results differ, which lets mode() search back from likelihood to mode.
webrtc::VoiceDetection::Likelihood likelihoodForMode(int mode)
{
    switch (mode) {
    case 0:
        return webrtc::VoiceDetection::kHighLikelihood;
    case 1:
        return webrtc::VoiceDetection::kModerateLikelihood;
    case 2:
        return webrtc::VoiceDetection::kLowLikelihood;
    default:
        return webrtc::VoiceDetection::kVeryLowLikelihood;
    }
}

} // namespace

VoiceDetector::VoiceDetector() = default;
VoiceDetector::~VoiceDetector() = default;

bool VoiceDetector::create()
{
    m_processor.reset(webrtc::AudioProcessing::Create());
    return m_processor != nullptr;
}

bool VoiceDetector::initialize()
{
    if (!m_processor)
        return false;
    if (m_processor->Initialize(kSampleRate, kSampleRate, kSampleRate, webrtc::AudioProcessing::kMono,
            webrtc::AudioProcessing::kMono, webrtc::AudioProcessing::kMono)
        != webrtc::AudioProcessing::kNoError)
        return false;
    webrtc::VoiceDetection* vd = m_processor->voice_detection();
    return vd && vd->Enable(true) == webrtc::AudioProcessing::kNoError
        && vd->set_frame_size_ms(10) == webrtc::AudioProcessing::kNoError;
}

bool VoiceDetector::setMode(int mode)
{
    if (!m_processor || mode < 0 || mode > kMostAggressiveMode)
        return false;
    return m_processor->voice_detection()->set_likelihood(likelihoodForMode(mode)) == webrtc::AudioProcessing::kNoError;
}

int VoiceDetector::mode() const
{
    if (!m_processor)
        return -1;
    for (int m = 0; m <= kMostAggressiveMode; ++m)
        if (likelihoodForMode(m) == m_processor->voice_detection()->likelihood())
            return m;
    return -1;
}

int VoiceDetector::isSpeech(const int16_t* samples, int count)
{
    if (!m_processor || !samples || count <= 0 || count % kFrameSamples != 0)
        return -1;
    bool speech = false;
    webrtc::AudioFrame frame;
    // Speech does not end the loop, so the detector sees the whole block: 320 samples run as
    // frames at 0 and 160. A failure in a later frame gives -1 even after speech was found.
    for (int at = 0; at < count; at += kFrameSamples) {
        frame.UpdateFrame(0, 0, samples + at, kFrameSamples, kSampleRate, webrtc::AudioFrame::kNormalSpeech,
            webrtc::AudioFrame::kVadUnknown, 1);
        if (m_processor->ProcessStream(&frame) != webrtc::AudioProcessing::kNoError)
            return -1;
        speech = speech || m_processor->voice_detection()->stream_has_voice();
    }
    return speech ? 1 : 0;
}
