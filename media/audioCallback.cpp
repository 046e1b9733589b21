#include "media/audioCallback.h"

#include "base/log.h"
#include "base/userPrefs.h"
#include "media/telvarAudio.h"
#include "media/webrtcAudioPrivate.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

bool AudioCallback::GrowingBuffer::append(const char* bytes, int n)
{
    if (n <= 0)
        return false;
    const int capacity = int(data.size());
    bool grown = false;
    if (fill + n > capacity) {
        if (fill > kBufferOverflowBytes && n < capacity) {
            fill = 0; // a backlog that has gone stale: dropped
        } else {
            data.resize(size_t(fill + n + 128));
            grown = true;
        }
    }
    std::memcpy(data.data() + fill, bytes, size_t(n));
    fill += n;
    return grown;
}

void AudioCallback::GrowingBuffer::removeFront(int n)
{
    n = std::min(n, fill);
    std::memmove(data.data(), data.data() + n, size_t(fill - n));
    fill -= n;
}

AudioCallback::AudioCallback(WebrtcAudioPrivate* owner, DetectorMaker maker)
    : m_owner(owner)
    , m_detectorMaker(std::move(maker))
{
    m_input.data.resize(kBufferBytes);
    m_output.data.resize(kBufferBytes);
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    bool ok = false;
    m_detectorMode = settings.value(QStringLiteral("VAD_level"), kDefaultDetectorMode).toInt(&ok);
    if (!ok || m_detectorMode < 0 || m_detectorMode > 3)
        m_detectorMode = kDefaultDetectorMode;
    m_noiseLevel = settings.value(QStringLiteral("Noise_Level"), kDefaultNoiseLevel).toInt(&ok);
    if (!ok || m_noiseLevel < 0 || m_noiseLevel > 3)
        m_noiseLevel = kDefaultNoiseLevel;
    settings.endGroup();
    createAudioProcessor();
}

AudioCallback::~AudioCallback() = default;

void AudioCallback::createAudioProcessor()
{
    qCDebug(logCategoryAudioCallback).noquote() << "createAudioProcessor()";
    if (!m_processor.create(EchoProcessor::NoiseLevel(m_noiseLevel))) {
        qCWarning(logCategoryAudioCallback).noquote() << "The audio processor could not be created";
        return;
    }
    m_processor.setStreamDelay(kInitialDelayMs);
}

void AudioCallback::initRecording(int samplesPerSec, int numChannels)
{
    qCDebug(logCategoryAudioCallback).nospace()
        << "initRecording(samplesPerSec=" << samplesPerSec << ", numChannels=" << numChannels << ")";
    m_captureRate = samplesPerSec;
    m_captureBytes10ms = samplesPerSec / 50;
    m_captureSamples10ms = m_captureBytes10ms / 2;
    if (samplesPerSec != kEngineRate)
        m_captureResampler = std::make_unique<BlockResampler>(samplesPerSec, kEngineRate);
    m_recordingInitialized = true;

    std::unique_ptr<VoiceDetector> detector = m_detectorMaker ? m_detectorMaker() : std::make_unique<VoiceDetector>();
    if (!detector || !detector->create() || !detector->initialize()) {
        // Without a detector nothing is gated: every block counts as speech.
        qCCritical(logCategoryAudio).noquote()
            << "The voice activity detector could not be created; capture runs without the silence gate";
        return;
    }
    if (!detector->setMode(m_detectorMode))
        qCCritical(logCategoryAudio).noquote() << "error setting level";
    m_detector = std::move(detector);
}

void AudioCallback::initPlayout(int samplesPerSec)
{
    m_playoutRate = samplesPerSec;
    m_playoutBytes10ms = samplesPerSec / 50;
    m_playoutSamples10ms = m_playoutBytes10ms / 2;
    if (samplesPerSec != kEngineRate)
        m_playoutResampler = std::make_unique<BlockResampler>(kEngineRate, samplesPerSec);
    m_playoutInitialized = true;
}

int32_t AudioCallback::RecordedDataIsAvailable(const void* audioSamples, size_t nSamples, size_t nBytesPerSample,
    size_t nChannels, uint32_t samplesPerSec, uint32_t totalDelayMS, int32_t clockDrift, uint32_t currentMicLevel,
    bool keyPressed, uint32_t& newMicLevel)
{
    qCDebug(logCategoryAudioCallback).nospace()
        << "RecordedDataIsAvailable(audioSamples, nSamples=" << nSamples << ", nBytesPerSample=" << nBytesPerSample
        << ", nChannels=" << nChannels << ", samplesPerSec=" << samplesPerSec << ", totalDelayMS=" << totalDelayMS
        << ", clockDrift=" << clockDrift << ", currentMicLevel=" << currentMicLevel << ", keyPressed=" << keyPressed
        << ", newMicLevel=" << newMicLevel << ")";
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_recordingInitialized)
        initRecording(int(samplesPerSec), 1);
    if (!audioSamples || nSamples == 0 || m_captureSamples10ms <= 0)
        return 0;

    const auto* samples = static_cast<const int16_t*>(audioSamples);
    if (nChannels == 2) {
        if (m_leftChannel.size() < nSamples)
            m_leftChannel.resize(nSamples);
        for (size_t i = 0; i < nSamples; ++i)
            m_leftChannel[i] = samples[2 * i];
        samples = m_leftChannel.data();
    }

    if (m_input.fill == 0 && int(nSamples) == m_captureSamples10ms) {
        processCaptureBlock(samples);
        return 0;
    }
    appendTo(m_input, reinterpret_cast<const char*>(samples), int(nSamples) * 2);
    const int blockBytes = m_captureSamples10ms * 2;
    while (m_input.fill >= blockBytes) {
        processCaptureBlock(reinterpret_cast<const int16_t*>(m_input.data.data()));
        m_input.removeFront(blockBytes);
    }
    return 0;
}

void AudioCallback::processCaptureBlock(const int16_t* block)
{
    if (m_captureRate != kEngineRate) {
        if (!m_captureResampler || m_captureResampler->process(block, m_resampled) != kBlockSamples)
            return;
        block = m_resampled;
    }
    micData(block, kBlockBytes);
}

void AudioCallback::micData(const int16_t* block, int bytes)
{
    qCDebug(logCategoryAudioCallback).noquote() << QString::asprintf("micData( data, %d", bytes);
    bool keep = true;
    const int speech = m_detector ? m_detector->isSpeech(block, kBlockSamples) : 1;
    if (speech != 0) {
        m_silenceCount = 0;
    } else if (++m_silenceCount >= kSilentBlocks) {
        qCDebug(logCategoryAudioCallback).noquote()
            << QString::asprintf("silent: %i >= %i", m_silenceCount, kSilentBlocks);
        keep = false;
    }
    if (keep) {
        if (m_processor.exists()) {
            m_processor.setStreamDelay(kCaptureDelayMs);
            if (m_processor.processNearEnd(block, m_processed))
                appendTo(m_output, reinterpret_cast<const char*>(m_processed), kBlockBytes);
            else
                appendTo(m_output, reinterpret_cast<const char*>(block), kBlockBytes);
        } else {
            appendTo(m_output, reinterpret_cast<const char*>(block), kBlockBytes);
        }
    }
    while (m_output.fill >= kPostBytes) {
        post(m_output.data.data(), kPostBytes);
        m_output.removeFront(kPostBytes);
    }
    if (m_silenceCount == kSilentBlocks) {
        m_output.fill = 0;
        post(nullptr, 0);
    }
}

void AudioCallback::appendTo(GrowingBuffer& buffer, const char* bytes, int n)
{
    if (!buffer.append(bytes, n))
        return;
    // The new size is logged by the audio thread.
    TelvarAudio* audio = m_owner ? m_owner->owner() : nullptr;
    if (!audio)
        return;
    VThreadMsg* msg = audio->newMsg(kAudioMsgCaptureGrown, nullptr);
    msg->setValue1(int64_t(buffer.data.size()));
    audio->postMsg(msg);
}

void AudioCallback::post(const char* data, int bytes)
{
    qCDebug(logCategoryAudioCallback).noquote() << QString::asprintf("post(data, %d)", bytes);
    TelvarAudio* audio = m_owner ? m_owner->owner() : nullptr;
    if (!audio)
        return;
    VThreadMsg* msg = audio->newMsg(kAudioMsgCaptured, nullptr);
    msg->append(VVariant(data && bytes > 0 ? QByteArray(data, bytes) : QByteArray()));
    audio->postMsg(msg);
}

int32_t AudioCallback::NeedMorePlayData(size_t nSamples, size_t nBytesPerSample, size_t nChannels,
    uint32_t samplesPerSec, void* audioSamples, size_t& nSamplesOut, int64_t* elapsedTimeMs, int64_t* ntpTimeMs)
{
    qCDebug(logCategoryAudioCallback).nospace()
        << "NeedMorePlayData(nSamples=" << nSamples << ", nBytesPerSample=" << nBytesPerSample
        << ", nChannels=" << nChannels << ", samplesPerSec=" << samplesPerSec
        << ", audioSamples, nSamplesOut=" << nSamplesOut
        << ", elapsed_time_ms=" << (elapsedTimeMs ? *elapsedTimeMs : -1)
        << ", ntp_time_ms=" << (ntpTimeMs ? *ntpTimeMs : -1) << ")";
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_playoutInitialized)
        initPlayout(int(samplesPerSec));
    nSamplesOut = 0;
    if (!audioSamples)
        return 0;
    std::memset(audioSamples, 0, nSamples * nBytesPerSample);
    if (m_playoutSamples10ms <= 0 || !m_owner)
        return 0;
    const size_t channels = nChannels == 2 ? 2 : 1;
    const size_t blocks = nSamples / size_t(m_playoutSamples10ms);
    if (m_playDevice.size() < size_t(m_playoutSamples10ms))
        m_playDevice.resize(size_t(m_playoutSamples10ms));
    auto* out = static_cast<int16_t*>(audioSamples);
    size_t count = 0;
    for (size_t k = 0; k < blocks; ++k) {
        QByteArray mixed;
        m_owner->nextPlayBuffer(mixed);
        if (mixed.size() < kBlockBytes)
            continue;
        const auto* block = reinterpret_cast<const int16_t*>(mixed.constData());
        m_processor.addFarEnd(block);
        if (m_owner->recordSpeakerAudio.load(std::memory_order_relaxed))
            m_owner->postPlayedAudio(mixed.constData(), kBlockBytes);
        const int16_t* device = block;
        if (m_playoutRate != kEngineRate) {
            if (!m_playoutResampler || m_playoutResampler->process(block, m_playDevice.data()) != m_playoutSamples10ms)
                continue;
            device = m_playDevice.data();
        }
        int16_t* at = out + k * size_t(m_playoutSamples10ms) * channels;
        for (int i = 0; i < m_playoutSamples10ms; ++i)
            for (size_t c = 0; c < channels; ++c)
                at[size_t(i) * channels + c] = device[i];
        count += size_t(m_playoutSamples10ms);
    }
    nSamplesOut = count;
    return 0;
}

void AudioCallback::PullRenderData(int bitsPerSample, int sampleRate, size_t numberOfChannels, size_t numberOfFrames,
    void* audioData, int64_t* elapsedTimeMs, int64_t* ntpTimeMs)
{
    (void)audioData;
    qCDebug(logCategoryAudioCallback).noquote()
        << QStringLiteral("PullRenderData(%1, %2, %3, %4, audio_data, %5, %6) Do nothing.")
               .arg(bitsPerSample)
               .arg(sampleRate)
               .arg(qulonglong(numberOfChannels))
               .arg(qulonglong(numberOfFrames))
               .arg(elapsedTimeMs ? *elapsedTimeMs : -1)
               .arg(ntpTimeMs ? *ntpTimeMs : -1);
}

bool AudioCallback::hasDetector()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_detector != nullptr;
}

bool AudioCallback::hasProcessor()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_processor.exists();
}

int AudioCallback::silenceCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_silenceCount;
}

int AudioCallback::captureSamplesPer10ms()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_captureSamples10ms;
}

int AudioCallback::playoutSamplesPer10ms()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_playoutSamples10ms;
}
