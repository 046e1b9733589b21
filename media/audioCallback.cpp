/*
 * Links the audio device's capture and playout callbacks with the audio thread. The capture
 * callback copies samples into a ring and wakes the audio thread, which in processCaptured cuts
 * them into 10 ms blocks, resamples them if needed, gates silence, runs the echo processor and
 * hands the result to TelvarAudio. The playout callback pulls mixed blocks from the owner, fits
 * them to the device's rate and channels, and leaves a copy in the far-end ring, and in the played
 * ring while the speaker is recorded. Each direction is set up on its first data, when the
 * device's rate is known.
 */
#include "media/audioCallback.h"

#include "base/log.h"
#include "base/userPrefs.h"
#include "media/telvarAudio.h"
#include "media/webrtcAudioPrivate.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

// When the new bytes do not fit, the buffer either drops its backlog or grows. The backlog goes if
// it exceeds kBufferOverflowBytes and the new bytes fit an emptied buffer; otherwise, with 900
// bytes held in 1000, adding 320 resizes it to 1348. True means it grew, which appendTo logs.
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
    // memmove, because the kept bytes overlap their new place when they outnumber the removed
    // ones.
    std::memmove(data.data(), data.data() + n, size_t(fill - n));
    fill -= n;
}

AudioCallback::AudioCallback(WebrtcAudioPrivate* owner, DetectorMaker maker)
    : m_owner(owner)
    , m_detectorMaker(std::move(maker))
{
    m_output.data.resize(kBufferBytes);
    // Room for 10 ms at the highest rate. initRecording and initPlayout clamp their block sizes to
    // the same bound, so a block fits its buffer.
    m_deviceBlock.resize(size_t(kMaxDeviceRate / 100));
    // Reserved once: the playout thread's mixed block then never allocates.
    m_mixed.reserve(kBlockBytes);
    m_playDevice.resize(size_t(kMaxDeviceRate / 100));
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    bool ok = false;
    m_detectorMode = settings.value(QStringLiteral("VAD_level"), kDefaultDetectorMode).toInt(&ok);
    // A stored value that is not a number or lies outside 0 to 3 gives way to the default.
    if (!ok || m_detectorMode < 0 || m_detectorMode > 3)
        m_detectorMode = kDefaultDetectorMode;
    m_noiseLevel = settings.value(QStringLiteral("Noise_Level"), kDefaultNoiseLevel).toInt(&ok);
    if (!ok || m_noiseLevel < 0 || m_noiseLevel > 3)
        m_noiseLevel = kDefaultNoiseLevel;
    settings.endGroup();
}

AudioCallback::~AudioCallback() = default;

void AudioCallback::prepareProcessing()
{
    if (m_processorTried)
        return;
    // Marked before the attempt, so a failed creation is not repeated on later calls.
    m_processorTried = true;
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
    // 10 ms of mono 16-bit sound is rate / 100 samples of 2 bytes: 48000 Hz gives 960 bytes and
    // 480 samples.
    m_captureBytes10ms = samplesPerSec / 50;
    m_captureSamples10ms = std::min(m_captureBytes10ms / 2, kMaxDeviceRate / 100);
    if (samplesPerSec != kEngineRate)
        m_captureResampler = std::make_unique<BlockResampler>(samplesPerSec, kEngineRate);
    // Set ahead of the detector, so one that fails is not tried again with every batch of samples.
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
    // Kept only once created and initialised; a refused mode is logged, and the detector still
    // gates.
    m_detector = std::move(detector);
}

void AudioCallback::initPlayout(int samplesPerSec)
{
    m_playoutRate = samplesPerSec;
    m_playoutBytes10ms = samplesPerSec / 50;
    m_playoutSamples10ms.store(std::min(m_playoutBytes10ms / 2, kMaxDeviceRate / 100), std::memory_order_relaxed);
    // Once, on the stream's first call: the only allocation of the playout thread.
    if (samplesPerSec != kEngineRate)
        m_playoutResampler = std::make_unique<BlockResampler>(kEngineRate, samplesPerSec);
    m_playoutInitialized = true;
}

int32_t AudioCallback::RecordedDataIsAvailable(const void* audioSamples, size_t nSamples, size_t nBytesPerSample,
    size_t nChannels, uint32_t samplesPerSec, uint32_t totalDelayMS, int32_t clockDrift, uint32_t currentMicLevel,
    bool keyPressed, uint32_t& newMicLevel)
{
    // The capture thread only copies: the audio thread does the rest (processCaptured).
    if (!audioSamples || nSamples == 0 || samplesPerSec == 0)
        return 0;
    if (m_deviceRate.load(std::memory_order_relaxed) == 0)
        m_deviceRate.store(int(samplesPerSec), std::memory_order_relaxed);
    TelvarAudio* audio = m_owner ? m_owner->owner() : nullptr;
    if (audio)
        audio->countCaptured(nSamples, samplesPerSec);
    const auto* samples = static_cast<const int16_t*>(audioSamples);
    if (nChannels == 2)
        m_captureRing.writeLeftOfStereo(samples, nSamples);
    else
        m_captureRing.write(samples, nSamples);
    // A piece (20 ms) waits, or the device's delivery has just ended one (the audio thread may have taken
    // its first half already): the audio thread takes it now rather than at its pump's next tick.
    const uint64_t piece = std::max<uint64_t>(1, samplesPerSec / kPiecesPerSecond);
    const uint64_t before = m_deliveredSamples;
    m_deliveredSamples += nSamples;
    // True when this delivery reaches or crosses a multiple of the piece. At 48000 Hz a piece is
    // 960 samples, so deliveries of 480 end one every second time: going from 480 to 960 moves the
    // quotient from 0 to 1.
    const bool pieceEnded = before / piece != m_deliveredSamples / piece;
    if (audio && (pieceEnded || m_captureRing.available() >= piece))
        audio->captureArrived();
    return 0;
}

void AudioCallback::processPlayed()
{
    while (m_playedRing.read(m_playedBlock, kBlockSamples))
        m_owner->postPlayedAudio(reinterpret_cast<const char*>(m_playedBlock), kBlockBytes);
    if (const size_t dropped = m_playedRing.takeDropped())
        qCWarning(logCategoryAudioCallback).noquote()
            << QStringLiteral("The played ring was full: %1 samples left out of the recording")
                   .arg(qulonglong(dropped));
}

void AudioCallback::processCaptured()
{
    // Comes ahead of the early returns below, so recorded speaker audio is passed on even while
    // nothing is captured.
    processPlayed();
    // The far end first: what was played before these samples were captured.
    while (m_farEndRing.read(m_farEndBlock, kBlockSamples))
        m_processor.addFarEnd(m_farEndBlock);
    // The rate is stored before the first samples are, and the ring's index publishes both.
    const size_t waiting = m_captureRing.available();
    const int rate = m_deviceRate.load(std::memory_order_relaxed);
    if (waiting == 0 || rate == 0)
        return;
    if (!m_recordingInitialized)
        initRecording(rate, 1);
    if (const size_t dropped = m_captureRing.takeDropped())
        qCWarning(logCategoryAudioCallback).noquote()
            << QStringLiteral("The capture ring was full: %1 samples dropped").arg(qulonglong(dropped));
    // A rate under 100 Hz gives blocks of no samples (99 / 50 / 2 = 0), and reading those would
    // never use up the ring.
    if (m_captureSamples10ms <= 0)
        return;
    while (m_captureRing.read(m_deviceBlock.data(), size_t(m_captureSamples10ms)))
        processCaptureBlock(m_deviceBlock.data());
}

void AudioCallback::processCaptureBlock(const int16_t* block)
{
    // micData works on exactly kBlockSamples, so a block that resamples to any other count is
    // dropped.
    if (m_captureRate != kEngineRate) {
        if (!m_captureResampler || m_captureResampler->process(block, m_resampled) != kBlockSamples)
            return;
        block = m_resampled;
    }
    micData(block, kBlockBytes);
}

// The gate closes late: silent blocks still pass until kSilentBlocks of them have come in a row,
// which keeps short pauses whole. One block with speech resets the count and opens the gate at
// once.
void AudioCallback::micData(const int16_t* block, int bytes)
{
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
            // If the processor fails on a block, its unprocessed samples go out instead, so the
            // capture has no gap.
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
    // The count goes on rising, so equality makes this happen once per silent stretch. The rest,
    // by now shorter than kPostBytes, is dropped so that it does not run into the next speech, and
    // the empty post marks where silence begins.
    if (m_silenceCount == kSilentBlocks) {
        m_output.fill = 0;
        post(nullptr, 0);
    }
}

void AudioCallback::appendTo(GrowingBuffer& buffer, const char* bytes, int n)
{
    if (buffer.append(bytes, n))
        qCInfo(logCategoryAudio).noquote() << QStringLiteral("--- New capture buf size %1").arg(buffer.data.size());
}

// The silence mark arrives as null with 0 bytes and is passed on as it is. Other data points into
// m_output, which removeFront shifts right after the call, so the bytes hold only during it.
void AudioCallback::post(const char* data, int bytes)
{
    // Already on the audio thread: straight into its capture buffer, no message.
    if (TelvarAudio* audio = m_owner ? m_owner->owner() : nullptr)
        audio->takeCapturedSamples(data, bytes);
}

int32_t AudioCallback::NeedMorePlayData(size_t nSamples, size_t nBytesPerSample, size_t nChannels,
    uint32_t samplesPerSec, void* audioSamples, size_t& nSamplesOut, int64_t* elapsedTimeMs, int64_t* ntpTimeMs)
{
    if (!m_playoutInitialized)
        initPlayout(int(samplesPerSec));
    nSamplesOut = 0;
    if (!audioSamples)
        return 0;
    // Starts as silence, so a block that is not mixed or fails to resample leaves zeros behind.
    std::memset(audioSamples, 0, nSamples * nBytesPerSample);
    const int samples10ms = m_playoutSamples10ms.load(std::memory_order_relaxed);
    if (samples10ms <= 0 || !m_owner)
        return 0;
    const size_t channels = nChannels == 2 ? 2 : 1;
    // Whole 10 ms blocks only: 1000 samples at 48000 Hz hold two blocks of 480, and the last 40
    // stay zero.
    const size_t blocks = nSamples / size_t(samples10ms);
    auto* out = static_cast<int16_t*>(audioSamples);
    size_t count = 0;
    bool recorded = false;
    for (size_t k = 0; k < blocks; ++k) {
        // resize(0) keeps the reserved room; clear() would give it up and make the playout thread
        // allocate again.
        m_mixed.resize(0);
        m_owner->nextPlayBuffer(m_mixed);
        if (m_mixed.size() < kBlockBytes)
            continue;
        // Both rings take the block before it is resampled, because the audio thread reads them in
        // blocks of kBlockSamples.
        const auto* block = reinterpret_cast<const int16_t*>(m_mixed.constData());
        // The echo canceller's far end, for the audio thread.
        m_farEndRing.write(block, kBlockSamples);
        if (m_owner->recordSpeakerAudio.load(std::memory_order_relaxed)) {
            m_playedRing.write(block, kBlockSamples);
            recorded = true;
        }
        const int16_t* device = block;
        if (m_playoutRate != kEngineRate) {
            if (!m_playoutResampler || m_playoutResampler->process(block, m_playDevice.data()) != samples10ms)
                continue;
            device = m_playDevice.data();
        }
        // Placed by k, not by count, so a skipped block leaves its own gap and later ones keep
        // their time. The mono sample goes to each channel: with 480 samples and 2 channels, block
        // 1 starts at index 960.
        int16_t* at = out + k * size_t(samples10ms) * channels;
        for (int i = 0; i < samples10ms; ++i)
            for (size_t c = 0; c < channels; ++c)
                at[size_t(i) * channels + c] = device[i];
        count += size_t(samples10ms);
    }
    TelvarAudio* audio = m_owner->owner();
    if (audio && count > 0)
        audio->countPlayed(count / size_t(samples10ms));
    // The recorder's copy is posted from the audio thread.
    if (recorded && audio)
        audio->captureArrived();
    // Samples per channel, of filled blocks only: if one of two 480-sample blocks had sound, this
    // is 480.
    nSamplesOut = count;
    return 0;
}

// Writes nothing to the buffer; a null time pointer is logged as -1.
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
