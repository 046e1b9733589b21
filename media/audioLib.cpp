/*
 * Drives one audio device module on the audio thread, from lazy creation through device choice and
 * volume to start, stop and shutdown. ensureInitialized creates the module, the transport its
 * device threads call and the observer for ended streams. shutdown drops the module but keeps the
 * device indices, the capture wish and the reopen count, so reset can start the directions that
 * ran on a new module. An ended stream travels as a message through StreamEndRelay to
 * onStreamEnded, which calls reset until the allowance is spent.
 */
#include "media/audioLib.h"

#include "base/log.h"
#include "media/audioCallback.h"
#include "media/telvarAudio.h"
#include "media/webrtcAudioPrivate.h"

#include <QString>
#include <algorithm>

namespace {

constexpr int32_t kStreamEndedMsg = 1;

const char* const kFailureText = "\r\n\r\n ****  WEBRTC FAILED  ***** \r\n\r\n";

// Case-insensitive "contains" on bytes.
bool containsIgnoringCase(const QByteArray& haystack, const QByteArray& needle)
{
    return haystack.toLower().contains(needle.toLower());
}

} // namespace

// Carries the module's report of an ended stream from the layer's thread to the audio thread. Each message
// holds a reference, so it outlives the AudioLib that made it; the audio thread clears the pointer.
class StreamEndRelay : public VMsgReceiver {
public:
    void onThreadMsg(VThreadMsg* msg) override
    {
        // lib is null once AudioLib is gone. The generation drops reports from a replaced module:
        // after a reset makes generation 2, a late message carrying 1 must not restart the new
        // streams.
        if (lib && msg->code() == kStreamEndedMsg && msg->value2() == generation)
            lib->onStreamEnded(AudioDeviceModule::Direction(msg->value1()));
    }
    AudioLib* lib = nullptr; // audio thread only
    int64_t generation = 0; // audio thread only
};

AudioLib::AudioLib(WebrtcAudioPrivate* owner)
    : m_owner(owner)
    , m_relay(new StreamEndRelay)
{
    m_relay->lib = this;
    AudioLayerSeverity threshold = AudioLayerSeverity::None;
    if (logCategoryAudioWebrtc().isDebugEnabled())
        threshold = AudioLayerSeverity::Verbose;
    else if (logCategoryAudioWebrtc().isInfoEnabled())
        threshold = AudioLayerSeverity::Info;
    else if (logCategoryAudioWebrtc().isWarningEnabled())
        threshold = AudioLayerSeverity::Warning;
    else if (logCategoryAudioWebrtc().isCriticalEnabled())
        threshold = AudioLayerSeverity::Error;
    setAudioLayerLogThreshold(threshold);
}

AudioLib::~AudioLib()
{
    qCInfo(logCategoryAudio).noquote() << "AudioLib::~AudioLib\n";
    // shutdown stops and drops the module before the transport goes, because the module was given
    // only a raw pointer to it. Clearing lib then makes messages still queued do nothing.
    shutdown();
    m_transport.reset();
    m_relay->lib = nullptr;
    m_relay->release();
}

void AudioLib::logFailure()
{
    qCWarning(logCategoryAudio).noquote() << kFailureText;
}

bool AudioLib::ensureInitialized()
{
    // A failed creation is remembered too: later calls return false without another attempt until
    // shutdown clears m_initialized.
    if (m_initialized)
        return m_module != nullptr;
    m_initialized = true;
    m_module.reset();
    std::shared_ptr<AudioDeviceModule> module = AudioDeviceModule::createDefault();
    if (!module) {
        logFailure();
        return false;
    }
    m_module = std::move(module);
    m_module->Init();
    m_transport.reset();
    m_transport = std::make_unique<AudioCallback>(m_owner, m_owner ? m_owner->detectorMaker() : nullptr);
    m_module->RegisterAudioCallback(m_transport.get());

    const int64_t generation = ++m_relay->generation;
    // This extra reference belongs to the shared_ptr, whose deleter releases it, so the relay
    // lives as long as any copy of the observer.
    m_relay->addRef();
    std::shared_ptr<StreamEndRelay> relay(m_relay, [](StreamEndRelay* r) { r->release(); });
    TelvarAudio* audio = m_owner ? m_owner->owner() : nullptr;
    m_module->SetStreamEndedObserver([relay, audio, generation](AudioDeviceModule::Direction direction) {
        // Runs on the layer's thread, so it touches no AudioLib state and only posts; without an
        // owner there is nowhere to post and the event is dropped.
        if (!audio)
            return;
        VThreadMsg* msg = new VThreadMsg(kStreamEndedMsg, relay.get());
        msg->setValue1(int(direction));
        msg->setValue2(generation);
        audio->postMsg(msg);
    });
    qCInfo(logCategoryAudio).noquote() << "WebRtc Audio initialized ";
    return true;
}

bool AudioLib::isAvailable()
{
    std::shared_ptr<AudioDeviceModule> module = AudioDeviceModule::createDefault();
    if (!module) {
        logFailure();
        return false;
    }
    return true;
}

int AudioLib::recordingDeviceCount()
{
    return ensureInitialized() ? m_module->RecordingDevices() : -1;
}

int AudioLib::playbackDeviceCount()
{
    return ensureInitialized() ? m_module->PlayoutDevices() : -1;
}

int AudioLib::deviceName(bool recording, int index, char* name, char* guid)
{
    if (!ensureInitialized())
        return -1;
    // The count is read afresh for each call; a count of -1 or 0 rejects every index.
    const int count = recording ? m_module->RecordingDevices() : m_module->PlayoutDevices();
    if (index < 0 || index >= count)
        return -1;
    return recording ? m_module->RecordingDeviceName(uint16_t(index), name, guid)
                     : m_module->PlayoutDeviceName(uint16_t(index), name, guid);
}

int AudioLib::recordingDeviceName(int index, char* name, char* guid)
{
    return deviceName(true, index, name, guid);
}

int AudioLib::playbackDeviceName(int index, char* name, char* guid)
{
    return deviceName(false, index, name, guid);
}

void AudioLib::setRecordingDevice(int index)
{
    if (!ensureInitialized())
        return;
    // An index outside the list falls back to the first device: with 3 devices, 5 selects and
    // stores 0. With a count below 1 nothing is stored, so the earlier choice survives.
    const int count = m_module->RecordingDevices();
    if (index < 0 || index >= count)
        index = 0;
    if (count < 1)
        return;
    m_recordingIndex = index;
    m_module->SetRecordingDevice(uint16_t(index));
}

void AudioLib::setPlayoutDevice(int index)
{
    if (!ensureInitialized())
        return;
    const int count = m_module->PlayoutDevices();
    if (index < 0 || index >= count)
        index = 0;
    if (count < 1)
        return;
    m_playoutIndex = index;
    m_module->SetPlayoutDevice(uint16_t(index));
}

void AudioLib::selectByName(bool recording, const QByteArray& wanted)
{
    if (!ensureInitialized())
        return;
    // The first device whose name contains the wanted text wins; names that cannot be read are
    // skipped, and without a match the current selection stays.
    const int count = recording ? m_module->RecordingDevices() : m_module->PlayoutDevices();
    for (int i = 0; i < count; ++i) {
        char name[AudioDeviceModule::kNameSize] = {};
        char guid[AudioDeviceModule::kNameSize] = {};
        if (deviceName(recording, i, name, guid) != 0)
            continue;
        if (!containsIgnoringCase(QByteArray(name), wanted))
            continue;
        qCInfo(logCategoryAudio).noquote()
            << (recording ? "-- setting record device: " : "-- setting play device: ") + QString::fromUtf8(name);
        if (recording)
            setRecordingDevice(i);
        else
            setPlayoutDevice(i);
        return;
    }
}

void AudioLib::setRecordingDeviceByName(const QByteArray& name)
{
    selectByName(true, name);
}

void AudioLib::setPlayoutDeviceByName(const QByteArray& name)
{
    selectByName(false, name);
}

void AudioLib::report(AudioDirection direction, AudioDeviceState state)
{
    if (m_owner)
        m_owner->reportDeviceState(direction, state);
}

void AudioLib::enableRecording(bool on)
{
    if (on) {
        if (m_recording)
            return;
        if (!ensureInitialized()) {
            report(kAudioMicrophone, kAudioDeviceFailed);
            return;
        }
        m_recording = true;
        m_transport->prepareProcessing();
        // Selected again on every start, because a module created since the last one has not been
        // told the stored index.
        setRecordingDevice(m_recordingIndex);
        if (!m_recordingPrepared) {
            m_recordingPrepared = true;
            m_module->InitRecording();
            m_module->SetStereoRecording(false);
        }
        // Set before the start, so an unwanted capture is paused from the beginning where the
        // layer can pause, and a wish stored while no module existed takes effect.
        m_module->SetRecordingPaused(!m_captureWanted);
        if (m_module->StartRecording() != 0) {
            qCWarning(logCategoryAudio).noquote() << "AudioLib: recording did not start";
            m_recording = false; // not running: the next enable tries again
            report(kAudioMicrophone, kAudioDeviceFailed);
        } else {
            report(kAudioMicrophone, kAudioDeviceStarted);
        }
        return;
    }
    // Switching off never creates a module. With one present, the stop and its report go out even
    // if recording was not running.
    if (!m_module)
        return;
    m_recording = false;
    m_module->StopRecording();
    report(kAudioMicrophone, kAudioDeviceStopped);
}

void AudioLib::enablePlayout(bool on)
{
    if (on) {
        if (m_playing)
            return;
        if (!ensureInitialized()) {
            report(kAudioSpeaker, kAudioDeviceFailed);
            return;
        }
        m_playing = true;
        m_transport->prepareProcessing();
        setPlayoutDevice(m_playoutIndex);
        // Done once per module: shutdown clears the flag, so the next module is prepared anew.
        if (!m_playoutPrepared) {
            m_playoutPrepared = true;
            m_module->InitPlayout();
            m_module->SetStereoPlayout(false);
        }
        if (m_module->StartPlayout() != 0) {
            qCWarning(logCategoryAudio).noquote() << "AudioLib: playout did not start";
            m_playing = false; // not running: the next enable tries again
            report(kAudioSpeaker, kAudioDeviceFailed);
        } else {
            report(kAudioSpeaker, kAudioDeviceStarted);
        }
        return;
    }
    if (!m_module)
        return;
    m_playing = false;
    m_module->StopPlayout();
    report(kAudioSpeaker, kAudioDeviceStopped);
}

int AudioLib::setVolume(bool microphone, int volume)
{
    if (!ensureInitialized())
        return -1;
    uint32_t max = 0;
    const int32_t known = microphone ? m_module->MaxMicrophoneVolume(&max) : m_module->MaxSpeakerVolume(&max);
    if (known != 0 || max == 0)
        max = kDefaultMaxVolume;
    // Scales 0..255 onto the module's range, after raising the volume to at least kMinVolume, and
    // truncates: with a maximum of 1000, 0 becomes 10 and 10 / 255 * 1000 gives level 39.
    const auto level = uint32_t(float(std::max(volume, kMinVolume)) / 255.0f * float(max));
    return microphone ? m_module->SetMicrophoneVolume(level) : m_module->SetSpeakerVolume(level);
}

int AudioLib::getVolume(bool microphone)
{
    if (!ensureInitialized())
        return kUnknownVolume;
    uint32_t volume = 0;
    if ((microphone ? m_module->MicrophoneVolume(&volume) : m_module->SpeakerVolume(&volume)) != 0)
        return kUnknownVolume;
    uint32_t max = 0;
    const int32_t known = microphone ? m_module->MaxMicrophoneVolume(&max) : m_module->MaxSpeakerVolume(&max);
    if (known != 0 || max == 0)
        max = kDefaultMaxVolume;
    // Back to the 0..255 scale, truncated: 500 of 1000 gives 127. The substitution above keeps max
    // from being zero here.
    return int(float(volume) / float(max) * 255.0f);
}

void AudioLib::setMicVolume(int volume)
{
    setVolume(true, volume);
}

void AudioLib::setSpeakerVolume(int volume)
{
    setVolume(false, volume);
}

int AudioLib::getMicVolume()
{
    return getVolume(true);
}

int AudioLib::getSpeakerVolume()
{
    return getVolume(false);
}

void AudioLib::reset()
{
    qCInfo(logCategoryAudio).noquote() << "reset audiolib";
    // Both flags are read first because shutdown clears them.
    const bool playing = m_playing;
    const bool recording = m_recording;
    shutdown();
    if (playing)
        enablePlayout(true);
    if (recording)
        enableRecording(true);
}

void AudioLib::shutdown()
{
    qCInfo(logCategoryAudio).noquote() << "AudioLib::shutdown\n";
    if (m_module) {
        m_module->StopRecording();
        m_module->StopPlayout();
        m_module->SetStreamEndedObserver(nullptr);
        m_module->Terminate();
        m_module.reset();
        report(kAudioMicrophone, kAudioDeviceStopped);
        report(kAudioSpeaker, kAudioDeviceStopped);
    }
    // Cleared even when no module is held, which lets the next call retry after a failed creation.
    m_initialized = false;
    m_playoutPrepared = false;
    m_recordingPrepared = false;
    m_recording = false;
    m_playing = false;
}

bool AudioLib::setCaptureWanted(bool wanted)
{
    // Stored even without a module, in which case the result is false; enableRecording applies it
    // at the next start.
    m_captureWanted = wanted;
    return m_module && m_module->SetRecordingPaused(!wanted) == 0;
}

void AudioLib::wakePlayout()
{
    if (m_module && m_playing)
        m_module->WakePlayout();
}

void AudioLib::onStreamEnded(AudioDeviceModule::Direction direction)
{
    const char* what = direction == AudioDeviceModule::kRecording ? "capture" : "playout";
    const bool wasRunning = direction == AudioDeviceModule::kRecording ? m_recording : m_playing;
    // A report can arrive after its direction was switched off; it is then ignored and uses up no
    // reopen.
    if (!m_module || !wasRunning)
        return;
    if (m_reopens >= kMaxReopens) {
        qCWarning(logCategoryAudio).noquote()
            << QString::asprintf("AudioLib: the sound server ended the %s stream; it was reopened %d times already "
                                 "and stays closed",
                   what, m_reopens);
        report(direction == AudioDeviceModule::kRecording ? kAudioMicrophone : kAudioSpeaker, kAudioDeviceFailed);
        return;
    }
    // One count serves both directions: two capture ends and one playout end use up all 3, and the
    // next end only reports failure. reset leaves the count alone, so a server that keeps ending
    // streams cannot cause endless reopening.
    ++m_reopens;
    qCWarning(logCategoryAudio).noquote() << QString::asprintf(
        "AudioLib: the sound server ended the %s stream; reopening (%d of %d)", what, m_reopens, kMaxReopens);
    // Replaces the whole module, so the other direction, if running, is interrupted and restarted
    // as well.
    reset();
}
