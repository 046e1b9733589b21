/*
 * Feeds both sides of a call to one WebRTC audio processor and hands back the cleaned microphone
 * signal. create() has to succeed first; until then the stream methods return false and a delay is
 * merely remembered. Far-end and near-end samples travel through a temporary AudioFrame filled by
 * fillFrame(), so the caller's input stays untouched. The delay kept in m_delayMs links
 * setStreamDelay() with processNearEnd(), which hands it over again with each captured frame.
 */
#include "media/echoProcessor.h"

#include <cstring>
#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

namespace {

webrtc::NoiseSuppression::Level suppressionLevel(EchoProcessor::NoiseLevel level)
{
    switch (level) {
    case EchoProcessor::kNoiseLow:
        return webrtc::NoiseSuppression::kLow;
    case EchoProcessor::kNoiseModerate:
        return webrtc::NoiseSuppression::kModerate;
    case EchoProcessor::kNoiseHigh:
        return webrtc::NoiseSuppression::kHigh;
    case EchoProcessor::kNoiseVeryHigh:
        break;
    }
    // Very high shares this return with values outside the enum, so an unknown setting gets the
    // strongest level.
    return webrtc::NoiseSuppression::kVeryHigh;
}

void fillFrame(webrtc::AudioFrame& frame, const int16_t* samples)
{
    frame.UpdateFrame(0, 0, samples, EchoProcessor::kFrameSamples, EchoProcessor::kSampleRate,
        webrtc::AudioFrame::kNormalSpeech, webrtc::AudioFrame::kVadActive, 1);
}

} // namespace

EchoProcessor::EchoProcessor() = default;
EchoProcessor::~EchoProcessor() = default;

bool EchoProcessor::create(NoiseLevel level)
{
    using AP = webrtc::AudioProcessing;
    std::unique_ptr<AP> p(AP::Create());
    if (!p)
        return false;
    if (p->Initialize(kSampleRate, kSampleRate, kSampleRate, AP::kMono, AP::kMono, AP::kMono) != AP::kNoError)
        return false;
    // The chain stops at the first call that fails, and p then destroys the half-configured
    // processor.
    bool ok = p->echo_cancellation()->enable_drift_compensation(false) == AP::kNoError
        && p->echo_cancellation()->Enable(true) == AP::kNoError
        && p->echo_control_mobile()->Enable(false) == AP::kNoError
        && p->high_pass_filter()->Enable(true) == AP::kNoError
        && p->noise_suppression()->set_level(suppressionLevel(level)) == AP::kNoError
        && p->noise_suppression()->Enable(true) == AP::kNoError && p->voice_detection()->Enable(false) == AP::kNoError
        && p->gain_control()->Enable(false) == AP::kNoError;
    if (!ok)
        return false;
    // Stored last, so a failed create() leaves an earlier processor in use.
    m_processor = std::move(p);
    return true;
}

bool EchoProcessor::reinitialize()
{
    return m_processor && m_processor->Initialize() == webrtc::AudioProcessing::kNoError;
}

void EchoProcessor::setStreamDelay(int ms)
{
    m_delayMs = ms;
    if (m_processor)
        m_processor->set_stream_delay_ms(ms);
}

bool EchoProcessor::addFarEnd(const int16_t* samples)
{
    if (!m_processor)
        return false;
    webrtc::AudioFrame frame;
    fillFrame(frame, samples);
    return m_processor->AnalyzeReverseStream(&frame) == webrtc::AudioProcessing::kNoError;
}

bool EchoProcessor::processNearEnd(const int16_t* samples, int16_t* out)
{
    if (!m_processor)
        return false;
    webrtc::AudioFrame frame;
    fillFrame(frame, samples);
    // The processor wants the delay anew before every capture frame.
    m_processor->set_stream_delay_ms(m_delayMs);
    if (m_processor->ProcessStream(&frame) != webrtc::AudioProcessing::kNoError)
        return false;
    // out is written after success alone; on failure its previous content remains.
    std::memcpy(out, frame.data_, sizeof(int16_t) * kFrameSamples);
    return true;
}
