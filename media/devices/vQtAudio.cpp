#include "media/devices/vQtAudio.h"

#include "base/log.h"
#include "media/blockResampler.h"
#include "media/devices/vQtAudioPrivate.h"
#include "media/echoProcessor.h"
#include "media/telvarAudio.h"

#include <QAudioInput>
#include <QAudioOutput>
#include <QTimer>
#include <algorithm>
#include <cstring>

namespace {

const char* sampleTypeText(QAudioFormat::SampleType type)
{
    switch (type) {
    case QAudioFormat::Unknown:
        return "Unknown";
    case QAudioFormat::SignedInt:
        return "SignedInt";
    case QAudioFormat::UnSignedInt:
        return "UnSignedInt";
    case QAudioFormat::Float:
        return "Float";
    }
    return " ??? ";
}

// What the device paths can carry: signed 16-bit samples in machine order, one or two channels.
bool isUsableFormat(const QAudioFormat& format)
{
    return format.isValid() && format.sampleSize() == 16 && format.sampleType() == QAudioFormat::SignedInt
        && format.byteOrder() == QAudioFormat::LittleEndian
        && (format.channelCount() == 1 || format.channelCount() == 2) && format.sampleRate() >= 8000
        && format.sampleRate() % 100 == 0;
}

// An open direction that Qt runs: active, or idle after an underrun (Qt goes on calling it).
bool isCarryingSound(QAudio::State state)
{
    return state == QAudio::ActiveState || state == QAudio::IdleState;
}

bool isDeviceAvailable(const QAudioDeviceInfo& device, QAudio::Mode mode)
{
    for (const QAudioDeviceInfo& d : QAudioDeviceInfo::availableDevices(mode))
        if (d.deviceName() == device.deviceName())
            return true;
    return false;
}

} // namespace

QString audioFormatText(const QAudioFormat& format)
{
    return QStringLiteral("byteOrder=%1, bytesPerFame=%2, channelCount=%3, codec=%4, isValid=%5, sampleRate=%6, "
                          "sampleSize=%7, sampleType=%8")
        .arg(format.byteOrder() == QAudioFormat::LittleEndian ? QStringLiteral("LittleEndian")
                                                              : QStringLiteral("BigEndian"))
        .arg(format.bytesPerFrame())
        .arg(format.channelCount())
        .arg(format.codec())
        .arg(format.isValid() ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(format.sampleRate())
        .arg(format.sampleSize())
        .arg(QString::fromLatin1(sampleTypeText(format.sampleType())));
}

// ---- AudioDevice ----

AudioDevice::AudioDevice(VQtAudio* owner, const QAudioFormat& format)
    : QIODevice(owner)
    , m_owner(owner)
    , m_format(format)
    , m_buffer(size_t(kBufferBytes), '\0')
{
    const int bytesPerFrame = format.bytesPerFrame();
    m_blockLength = format.sampleRate() * bytesPerFrame / 100;
    m_blockSamples = format.isValid() && bytesPerFrame > 0 ? m_blockLength / bytesPerFrame : 0;
    m_channels = std::max(1, format.channelCount());
    m_mono.resize(size_t(std::max(m_blockSamples, kPlayBlockSamples)));
    m_interleaved.resize(size_t(m_blockSamples * m_channels));
    m_pendingCapture.reserve(kCaptureBlockBytes);
}

AudioDevice::~AudioDevice()
{
    stop();
}

void AudioDevice::start()
{
    m_running = true;
    if (!isOpen())
        open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void AudioDevice::stop()
{
    m_running = false;
    if (isOpen())
        close();
}

qint64 AudioDevice::bytesAvailable() const
{
    return m_fill + QIODevice::bytesAvailable();
}

qint64 AudioDevice::writeData(const char* data, qint64 length)
{
    ++m_callbacks;
    if (m_running && length > 0 && m_blockLength > 0 && m_fill + length <= kMaxWaitingBytes) {
        std::memcpy(m_buffer.data() + m_fill, data, size_t(length));
        m_fill += int(length);
        int at = 0;
        while (m_fill - at >= m_blockLength) {
            processMicBlock(m_buffer.data() + at);
            at += m_blockLength;
        }
        if (at > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + at, size_t(m_fill - at));
            m_fill -= at;
        }
    }
    return length; // Qt is told everything was taken, kept or not
}

void AudioDevice::processMicBlock(const char* block)
{
    const int16_t* samples = reinterpret_cast<const int16_t*>(block);
    if (m_channels > 1) {
        for (int i = 0; i < m_blockSamples; ++i)
            m_mono[size_t(i)] = samples[i * m_channels];
        samples = m_mono.data();
    }
    if (m_format.sampleRate() != VQtAudio::kEngineRate) {
        if (!m_toEngine)
            m_toEngine = std::make_unique<BlockResampler>(m_format.sampleRate(), VQtAudio::kEngineRate);
        if (m_toEngine->process(samples, m_scratch) != kPlayBlockSamples)
            return;
        samples = m_scratch;
    }
    addNearEndBlock(samples);
}

void AudioDevice::addNearEndBlock(const int16_t* samples)
{
    BYTE processed[kPlayBlockBytes] = {};
    if (m_owner->aec_addNearEnd(samples, kPlayBlockSamples, processed))
        m_pendingCapture.append(reinterpret_cast<const char*>(processed), kPlayBlockBytes);
    else
        m_pendingCapture.append(reinterpret_cast<const char*>(samples), kPlayBlockBytes);
    if (m_pendingCapture.size() >= kCaptureBlockBytes) {
        postMicData(m_pendingCapture);
        m_pendingCapture.clear();
        m_pendingCapture.reserve(kCaptureBlockBytes);
    }
}

void AudioDevice::postMicData(const QByteArray& bytes)
{
    TelvarAudio* audio = m_owner->owner() ? m_owner->owner()->owner() : nullptr;
    if (!audio)
        return;
    VThreadMsg* msg = new VThreadMsg(kAudioMsgCaptured, nullptr);
    msg->append(VVariant(QByteArray(bytes.constData(), bytes.size())));
    audio->postMsg(msg);
}

qint64 AudioDevice::readData(char* data, qint64 maximum)
{
    ++m_callbacks;
    if (maximum < 1)
        return 0;
    VQtAudioPrivate* backend = m_owner->owner();
    while (backend && m_blockLength > 0 && m_fill < kBufferBytes - m_blockLength && m_fill <= kPlayReadyBytes) {
        QByteArray frame;
        backend->nextPlayBuffer(frame);
        if (frame.size() < kPlayBlockBytes)
            break;
        frame.truncate(kPlayBlockBytes);
        m_farEnd.append(frame);
        if (backend->recordSpeakerAudio)
            backend->postPlayedAudio(frame.constData(), kPlayBlockBytes);
        const auto* engine = reinterpret_cast<const int16_t*>(frame.constData());
        int16_t* mono = m_mono.data();
        if (m_format.sampleRate() == VQtAudio::kEngineRate) {
            std::copy(engine, engine + kPlayBlockSamples, mono);
        } else {
            if (!m_toDevice)
                m_toDevice = std::make_unique<BlockResampler>(VQtAudio::kEngineRate, m_format.sampleRate());
            if (m_toDevice->process(engine, mono) != m_blockSamples)
                break;
        }
        // Qt may take odd byte counts, so the buffer's fill need not be sample-aligned.
        if (m_channels == 1) {
            std::memcpy(m_buffer.data() + m_fill, mono, size_t(m_blockLength));
        } else {
            for (int i = 0; i < m_blockSamples; ++i)
                for (int c = 0; c < m_channels; ++c)
                    m_interleaved[size_t(i * m_channels + c)] = mono[i];
            std::memcpy(m_buffer.data() + m_fill, m_interleaved.data(), size_t(m_blockLength));
        }
        m_fill += m_blockLength;
    }
    qint64 n = 0;
    if (m_running) {
        n = std::min<qint64>(maximum, m_fill);
        if (m_blockLength > 0) {
            for (qint64 b = n / m_blockLength; b > 0; --b) {
                if (m_farEnd.isEmpty())
                    break;
                const QByteArray far = m_farEnd.takeFirst();
                m_owner->aec_addFarEnd(reinterpret_cast<const int16_t*>(far.constData()), kPlayBlockSamples);
            }
        }
        std::memcpy(data, m_buffer.data(), size_t(n));
        std::memmove(m_buffer.data(), m_buffer.data() + n, size_t(m_fill - n));
        m_fill -= int(n);
    } else {
        m_farEnd.clear();
    }
    qCDebug(logCategoryAudioCallback).noquote() << "maxlen" << maximum << "writeSize" << n;
    if (m_farEnd.size() > kMaxFarEndFrames)
        m_farEnd.clear();
    if (m_fill == 0)
        m_farEnd.clear();
    return n;
}

// ---- VQtAudio ----

VQtAudio::VQtAudio(VQtAudioPrivate* owner)
    : m_owner(owner)
    , m_microphone(QAudioDeviceInfo::defaultInputDevice())
    , m_speaker(QAudioDeviceInfo::defaultOutputDevice())
{
    m_micRestartTimer = new QTimer(this);
    m_micRestartTimer->setSingleShot(true);
    connect(m_micRestartTimer, &QTimer::timeout, this, &VQtAudio::restartMic);
    m_speakerRestartTimer = new QTimer(this);
    m_speakerRestartTimer->setSingleShot(true);
    connect(m_speakerRestartTimer, &QTimer::timeout, this, &VQtAudio::restartSpeaker);
    m_watchdog = new QTimer(this);
    m_watchdog->setInterval(kWatchdogIntervalMs);
    connect(m_watchdog, &QTimer::timeout, this, &VQtAudio::checkStreams);
}

VQtAudio::~VQtAudio()
{
    m_watchdog->stop();
    m_micRestartTimer->stop();
    m_speakerRestartTimer->stop();
    m_micEnabled = false;
    m_speakerEnabled = false;
    stopMic(true);
    stopSpeaker(true);
    m_echo.reset();
}

bool VQtAudio::negotiate(const QAudioDeviceInfo& device, QAudioFormat& format, const char* direction)
{
    format = QAudioFormat();
    format.setSampleRate(kDeviceRate);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    QAudioFormat offered = m_formatOffer ? m_formatOffer(device, format) : format;
    const bool supported = m_formatOffer ? offered == format : device.isFormatSupported(format);
    if (!supported) {
        if (!m_formatOffer)
            offered = device.nearestFormat(format);
        qCInfo(logCategoryAudio).noquote() << QStringLiteral("Default %1 format (").arg(QLatin1String(direction))
                + audioFormatText(format) + QStringLiteral(") is not supported");
        format = offered;
        qCInfo(logCategoryAudio).noquote() << QStringLiteral("Using %1 format (").arg(QLatin1String(direction))
                + audioFormatText(format) + QStringLiteral(")");
    }
    return isUsableFormat(format);
}

void VQtAudio::createAudioInput()
{
    const bool usable = negotiate(m_microphone, m_inputFormat, "input");
    if (m_micDevice)
        return;
    if (usable)
        m_micDevice = new AudioDevice(this, m_inputFormat);
    else
        qCCritical(logCategoryAudio).noquote() << "No Audio Mic Found";
}

void VQtAudio::createAudioOutput()
{
    const bool usable = negotiate(m_speaker, m_outputFormat, "output");
    if (m_speakerDevice)
        return;
    if (usable)
        m_speakerDevice = new AudioDevice(this, m_outputFormat);
    else
        qCCritical(logCategoryAudio).noquote() << "No Audio Speaker Found";
}

bool VQtAudio::isMicActive() const
{
    return m_audioInput && m_audioInput->state() == QAudio::ActiveState;
}

bool VQtAudio::isSpeakerActive() const
{
    return m_audioOutput && m_audioOutput->state() == QAudio::ActiveState;
}

void VQtAudio::report(AudioDirection direction, AudioDeviceState state)
{
    // A failed attempt to re-create a direction is not its end: the next attempt follows, and only giving
    // up counts as a failure.
    if (state == kAudioDeviceFailed && m_retrying)
        return;
    if (m_owner)
        m_owner->reportDeviceState(direction, state);
}

void VQtAudio::reportStart(AudioDirection direction, QAudio::Error error)
{
    report(direction, error == QAudio::NoError ? kAudioDeviceStarted : kAudioDeviceFailed);
}

void VQtAudio::startMic()
{
    if (isMicActive())
        return;
    if (m_audioInput && m_micDevice) {
        m_audioInput->resume();
        reportStart(kAudioMicrophone, m_audioInput->error());
        return;
    }
    stopMic(true);
    createAudioInput();
    if (!m_micDevice) {
        qCCritical(logCategoryAudio).noquote() << "Failed to start audio capture";
        report(kAudioMicrophone, kAudioDeviceFailed);
        return;
    }
    m_audioInput = new QAudioInput(m_microphone, m_inputFormat, this);
    connect(m_audioInput, &QAudioInput::stateChanged, this, &VQtAudio::handleInputStateChanged);
    m_audioInput->setBufferSize(kInputBufferBytes);
    if (m_micVolume >= 0)
        m_audioInput->setVolume(m_micVolume); // a direction made anew keeps the volume set before
    m_micDevice->start();
    m_audioInput->start(m_micDevice);
    reportStart(kAudioMicrophone, m_audioInput->error());
}

void VQtAudio::startSpeaker()
{
    if (isSpeakerActive())
        return;
    if (m_audioOutput && m_speakerDevice) {
        m_audioOutput->resume();
        reportStart(kAudioSpeaker, m_audioOutput->error());
        return;
    }
    stopSpeaker(true);
    createAudioOutput();
    if (!m_speakerDevice) {
        qCCritical(logCategoryAudio).noquote() << "Failed to start audio playback";
        report(kAudioSpeaker, kAudioDeviceFailed);
        return;
    }
    m_audioOutput = new QAudioOutput(m_speaker, m_outputFormat, this);
    connect(m_audioOutput, &QAudioOutput::stateChanged, this, &VQtAudio::handleOutputStateChanged);
    m_audioOutput->setBufferSize(kOutputBufferBytes);
    if (m_speakerVolume >= 0)
        m_audioOutput->setVolume(m_speakerVolume);
    m_speakerDevice->start();
    m_audioOutput->start(m_speakerDevice);
    reportStart(kAudioSpeaker, m_audioOutput->error());
}

void VQtAudio::stopMic(bool full)
{
    if (!full && m_audioInput) {
        m_audioInput->suspend();
        report(kAudioMicrophone, kAudioDeviceStopped);
        return;
    }
    if (m_audioInput || m_micDevice)
        report(kAudioMicrophone, kAudioDeviceStopped);
    if (m_micDevice)
        m_micDevice->stop();
    if (m_audioInput) {
        // Deleted at once: Qt's PulseAudio plugin starts no new stream while an old object waits to be
        // deleted. Forgotten first, as the plugin may run a nested event loop while it is destroyed.
        QAudioInput* old = m_audioInput;
        m_audioInput = nullptr;
        disconnect(old, nullptr, this, nullptr);
        old->stop();
        delete old;
    }
    if (m_micDevice) {
        disconnect(m_micDevice, nullptr, this, nullptr);
        m_micDevice->deleteLater();
        m_micDevice = nullptr;
    }
}

void VQtAudio::stopSpeaker(bool full)
{
    if (!full && m_audioOutput) {
        m_audioOutput->suspend();
        report(kAudioSpeaker, kAudioDeviceStopped);
        return;
    }
    if (m_audioOutput || m_speakerDevice)
        report(kAudioSpeaker, kAudioDeviceStopped);
    if (m_speakerDevice)
        m_speakerDevice->stop();
    if (m_audioOutput) {
        // Deleted at once: Qt's PulseAudio plugin starts no new stream while an old object waits to be
        // deleted. Forgotten first, as the plugin may run a nested event loop while it is destroyed.
        QAudioOutput* old = m_audioOutput;
        m_audioOutput = nullptr;
        disconnect(old, nullptr, this, nullptr);
        old->stop();
        delete old;
    }
    if (m_speakerDevice) {
        disconnect(m_speakerDevice, nullptr, this, nullptr);
        m_speakerDevice->deleteLater();
        m_speakerDevice = nullptr;
    }
}

void VQtAudio::enableMic(bool on, bool full)
{
    qCDebug(logCategoryAudio, "enableMic %d", int(on));
    m_micEnabled = on;
    if (on) {
        m_micRestarts = 0;
        if (!isSpeakerActive())
            startSpeaker();
        if (!isMicActive())
            startMic();
    } else {
        m_micRestartTimer->stop();
        stopMic(full);
    }
    if (m_micDevice)
        m_micDevice->setRunning(on);
    updateWatchdog();
}

void VQtAudio::enableSpeaker(bool on, bool full)
{
    qCDebug(logCategoryAudio, "enableSpeaker %d", int(on));
    m_speakerEnabled = on;
    if (on) {
        m_speakerRestarts = 0;
        initEchoCanceller();
        if (!isSpeakerActive())
            startSpeaker();
    } else if (!isMicActive()) {
        m_speakerRestartTimer->stop();
        stopSpeaker(full);
    }
    if (m_speakerDevice)
        m_speakerDevice->setRunning(on);
    updateWatchdog();
}

void VQtAudio::setMicDevice(const QAudioDeviceInfo& device)
{
    if (device == m_microphone) {
        qCDebug(logCategoryAudio).noquote() << "already set to that mic device";
        return;
    }
    // The chosen device is used at once: a direction that carries sound, or waits to be re-created, is
    // made anew on it.
    const bool reopen = m_micRestartTimer->isActive() || (m_audioInput && isCarryingSound(m_audioInput->state()));
    m_micRestartTimer->stop();
    if (m_audioInput)
        stopMic(true);
    m_microphone = device;
    if (reopen) {
        startMic();
        if (m_micDevice)
            m_micDevice->setRunning(m_micEnabled);
    }
    updateWatchdog();
}

void VQtAudio::setSpeakerDevice(const QAudioDeviceInfo& device)
{
    if (device == m_speaker) {
        qCDebug(logCategoryAudio).noquote() << "already set to that speaker device";
        return;
    }
    const bool reopen = m_speakerRestartTimer->isActive() || (m_audioOutput && isCarryingSound(m_audioOutput->state()));
    m_speakerRestartTimer->stop();
    const bool micActive = isMicActive();
    if (micActive)
        stopMic(false);
    if (m_audioOutput)
        stopSpeaker(true);
    m_speaker = device;
    if (reopen) {
        startSpeaker();
        if (m_speakerDevice)
            m_speakerDevice->setRunning(m_speakerEnabled);
    }
    if (micActive)
        startMic();
    updateWatchdog();
}

void VQtAudio::setMicVolume(int volume)
{
    qCDebug(logCategoryAudio, "Set Mic Volume %d", volume);
    if (unsigned(volume) >= 256)
        volume = 180;
    m_micVolume = volume / 255.0;
    if (m_audioInput)
        m_audioInput->setVolume(m_micVolume);
}

void VQtAudio::setSpeakerVolume(int volume)
{
    qCDebug(logCategoryAudio, "Set Spkr Volume %d", volume);
    if (unsigned(volume) >= 256)
        volume = 180;
    m_speakerVolume = volume / 255.0;
    if (m_audioOutput)
        m_audioOutput->setVolume(m_speakerVolume);
}

// A hair above the product so that a value set reads back unchanged despite rounding in the division.
int VQtAudio::micVolume() const
{
    return m_audioInput ? int(m_audioInput->volume() * 255.0 + 1e-6) : 0;
}

int VQtAudio::speakerVolume() const
{
    return m_audioOutput ? int(m_audioOutput->volume() * 255.0 + 1e-6) : 0;
}

bool VQtAudio::hasEchoCanceller() const
{
    return m_echo != nullptr;
}

void VQtAudio::initEchoCanceller()
{
    if (m_echo) {
        m_echo->reinitialize();
        return;
    }
    auto echo = std::make_unique<EchoProcessor>();
    if (!echo->create(EchoProcessor::kNoiseHigh))
        return; // captured audio then passes unprocessed
    echo->setStreamDelay(kFarEndDelayMs);
    m_echo = std::move(echo);
}

void VQtAudio::aec_addFarEnd(const int16_t* samples, int count)
{
    if (count != EchoProcessor::kFrameSamples) {
        qCCritical(logCategoryAudio).noquote() << "Wrong size echo buffer";
        return;
    }
    if (m_echo)
        m_echo->addFarEnd(samples);
}

bool VQtAudio::aec_addNearEnd(const int16_t* samples, int count, BYTE* out)
{
    if (count != EchoProcessor::kFrameSamples) {
        qCCritical(logCategoryAudio).noquote() << "Wrong size echo buffer";
        return false;
    }
    if (!m_echo)
        return false;
    m_echo->setStreamDelay(kNearEndDelayMs);
    int16_t processed[EchoProcessor::kFrameSamples];
    if (!m_echo->processNearEnd(samples, processed))
        return false;
    std::memcpy(out, processed, sizeof(processed));
    return true;
}

void VQtAudio::handleInputStateChanged(QAudio::State state)
{
    qCDebug(logCategoryAudio, "mic state changed %d", int(state));
    m_micState = state;
    emit micStateChanged(state);
    if (state == QAudio::StoppedState && m_audioInput && m_audioInput->error() != QAudio::NoError && m_micEnabled) {
        qCWarning(logCategoryAudio, "Audio capture stopped with error %d", int(m_audioInput->error()));
        report(kAudioMicrophone, kAudioDeviceStopped);
        scheduleRestart(true);
    }
}

void VQtAudio::handleOutputStateChanged(QAudio::State state)
{
    qCDebug(logCategoryAudio, "speaker state changed %d", int(state));
    m_speakerState = state;
    emit speakerStateChanged(state);
    if (state == QAudio::StoppedState && m_audioOutput && m_audioOutput->error() != QAudio::NoError) {
        qCWarning(logCategoryAudio, "Audio playback stopped with error %d", int(m_audioOutput->error()));
        report(kAudioSpeaker, kAudioDeviceStopped);
        scheduleRestart(false);
    }
}

void VQtAudio::scheduleRestart(bool mic)
{
    int& restarts = mic ? m_micRestarts : m_speakerRestarts;
    QTimer* timer = mic ? m_micRestartTimer : m_speakerRestartTimer;
    if (timer->isActive())
        return;
    if (restarts >= kMaxRestarts) {
        qCWarning(logCategoryAudio, "Giving up re-creating the %s after %d attempts", mic ? "microphone" : "speaker",
            restarts);
        report(mic ? kAudioMicrophone : kAudioSpeaker, kAudioDeviceFailed);
        return;
    }
    const int delay = kFirstRestartDelayMs << restarts;
    ++restarts;
    qCInfo(logCategoryAudio, "Re-creating the %s in %d ms (attempt %d of %d)", mic ? "microphone" : "speaker", delay,
        restarts, kMaxRestarts);
    timer->start(delay);
}

void VQtAudio::restartMic()
{
    if (!m_micEnabled)
        return;
    stopMic(true);
    // Qt's PulseAudio input waits forever for a stream on a source that is gone: wait for it instead.
    if (!isDeviceAvailable(m_microphone, QAudio::AudioInput)) {
        qCInfo(logCategoryAudio).noquote() << "The microphone" << m_microphone.deviceName() << "is gone for now";
        scheduleRestart(true);
        updateWatchdog();
        return;
    }
    m_retrying = true;
    startMic();
    m_retrying = false;
    if (m_micDevice)
        m_micDevice->setRunning(true);
    else
        scheduleRestart(true);
    updateWatchdog();
}

void VQtAudio::restartSpeaker()
{
    if (!m_speakerEnabled && !m_micEnabled)
        return;
    stopSpeaker(true);
    if (!isDeviceAvailable(m_speaker, QAudio::AudioOutput)) {
        qCInfo(logCategoryAudio).noquote() << "The speaker" << m_speaker.deviceName() << "is gone for now";
        scheduleRestart(false);
        updateWatchdog();
        return;
    }
    m_retrying = true;
    startSpeaker();
    m_retrying = false;
    if (m_speakerDevice)
        m_speakerDevice->setRunning(m_speakerEnabled);
    else
        scheduleRestart(false);
    updateWatchdog();
}

void VQtAudio::updateWatchdog()
{
    const bool open
        = m_audioInput || m_audioOutput || m_micRestartTimer->isActive() || m_speakerRestartTimer->isActive();
    if (open && !m_watchdog->isActive()) {
        m_micStalled = 0;
        m_speakerStalled = 0;
        m_watchdog->start();
    } else if (!open) {
        m_watchdog->stop();
    }
}

void VQtAudio::checkStreams()
{
    // A direction counts as healthy once Qt calls it again; only then do its restarts start over.
    auto check = [this](
                     QAudio::State state, AudioDevice* device, uint64_t& seen, int& stalled, int& restarts, bool mic) {
        if (!device || state == QAudio::SuspendedState || state == QAudio::StoppedState) {
            stalled = 0;
            return;
        }
        if (device->callbacks() != seen) {
            seen = device->callbacks();
            stalled = 0;
            restarts = 0;
            return;
        }
        if (++stalled < kStalledChecks)
            return;
        stalled = 0;
        qCWarning(logCategoryAudio, "Audio %s stalled: Qt no longer calls its device", mic ? "capture" : "playback");
        scheduleRestart(mic);
    };
    if (m_micEnabled && m_audioInput)
        check(m_audioInput->state(), m_micDevice, m_micCallbacks, m_micStalled, m_micRestarts, true);
    if (m_audioOutput)
        check(m_audioOutput->state(), m_speakerDevice, m_speakerCallbacks, m_speakerStalled, m_speakerRestarts, false);
}
