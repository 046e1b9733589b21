/*
 * Connects the generic audio back end to AudioLib, which drives the devices. startMeUp() rescans
 * the devices, selects a microphone and a speaker by name and then enables both directions;
 * stopAudio() shuts them down. Sound to play is queued by the base class, after which the playout
 * is woken. Captured and played audio is handled by the transport when the owner calls
 * processCapture() and processPlayed(). Deleting a stream and emptying an overfull one both take
 * m_streamLock, because the streams are mixed on another thread.
 */
#include "media/webrtcAudioPrivate.h"

#include "base/log.h"
#include "media/userStream.h"

namespace {

// Holds the lock for the length of a scope, so early returns such as the one in
// checkForBufferOverflow() release it too.
class StreamLocker {
public:
    explicit StreamLocker(VRecursiveLock& lock)
        : m_lock(lock)
    {
        m_lock.lock();
    }
    ~StreamLocker() { m_lock.unlock(); }
    StreamLocker(const StreamLocker&) = delete;
    StreamLocker& operator=(const StreamLocker&) = delete;

private:
    VRecursiveLock& m_lock;
};

} // namespace

TelvarAudio::BackendFactory webrtcAudioBackendFactory()
{
    return [](TelvarAudio* owner) -> TelvarAudioPrivate* {
        auto* backend = new WebrtcAudioPrivate(owner);
        // Availability is tested only after construction, so a rejected back end runs its full
        // destructor, including stopAudio(), without ever having been started. A back end that
        // passes belongs to the caller.
        if (backend->initAudioLib())
            return backend;
        delete backend;
        return nullptr;
    };
}

// m_audioLib receives this object while it is still being built. m_detectorMaker is declared
// before it and so is ready by then, but the name lists are not; keep that member order.
WebrtcAudioPrivate::WebrtcAudioPrivate(TelvarAudio* owner, AudioCallback::DetectorMaker detectorMaker)
    : TelvarAudioPrivate(owner)
    , m_detectorMaker(std::move(detectorMaker))
    , m_audioLib(this)
{
}

WebrtcAudioPrivate::~WebrtcAudioPrivate()
{
    // The devices stop before the streams are deleted, since the playout thread mixes from those
    // streams.
    stopAudio();
    deleteAllStreams();
}

bool WebrtcAudioPrivate::initAudioLib()
{
    return AudioLib::isAvailable();
}

void WebrtcAudioPrivate::resetDevices()
{
    m_audioLib.reset();
}

void WebrtcAudioPrivate::refreshAudioDeviceLists()
{
    qCDebug(logCategoryAudio).noquote() << "enter WebrtcAudioPrivate::refreshAudioDeviceLists() ";
    // The lists are rebuilt from scratch, and an entry's position is its device index. Both
    // current indices fall back to 0, which is therefore what deviceLists() hands out.
    m_microphoneIndex = 0;
    m_speakerIndex = 0;
    m_microphoneNames.clear();
    m_speakerNames.clear();
    char name[AudioDeviceModule::kNameSize];
    char guid[AudioDeviceModule::kNameSize];
    const int recording = m_audioLib.recordingDeviceCount();
    qCInfo(logCategoryAudio).noquote() << QString::asprintf("recordingDeviceCount %d", recording);
    for (int i = 0; i < recording; ++i) {
        // Clearing both buffers keeps the previous device's name from showing up again if the
        // lookup writes nothing; the entry is still appended, so later positions stay aligned.
        name[0] = guid[0] = '\0';
        m_audioLib.recordingDeviceName(i, name, guid);
        m_microphoneNames << QString::fromUtf8(name);
        qCInfo(logCategoryAudio).noquote() << QString::asprintf("rec dev idx: %d name: %s guid: %s\n", i, name, guid);
    }
    const int playback = m_audioLib.playbackDeviceCount();
    qCInfo(logCategoryAudio).noquote() << QString::asprintf("playbackDeviceCount %d\n", playback);
    for (int i = 0; i < playback; ++i) {
        name[0] = guid[0] = '\0';
        m_audioLib.playbackDeviceName(i, name, guid);
        m_speakerNames << QString::fromUtf8(name);
        qCInfo(logCategoryAudio).noquote() << QString::asprintf("play dev idx: %d name: %s guid: %s\n", i, name, guid);
    }
    qCDebug(logCategoryAudio).noquote() << "exit   WebrtcAudioPrivate::refreshAudioDeviceLists() ";
}

void WebrtcAudioPrivate::deviceLists(
    QStringList& microphones, QStringList& speakers, int& microphoneIndex, int& speakerIndex)
{
    refreshAudioDeviceLists();
    microphoneIndex = m_microphoneIndex;
    speakerIndex = m_speakerIndex;
    microphones = m_microphoneNames;
    speakers = m_speakerNames;
}

bool WebrtcAudioPrivate::startMeUp(
    const QString& microphone, BYTE microphoneVolume, const QString& speaker, BYTE speakerVolume)
{
    qCInfo(logCategoryAudio) << "AUDIO: startMeUp  MIC=" << microphone << " MVol=" << microphoneVolume
                             << " SPKR=" << speaker << "  SVol=" << speakerVolume;
    m_audioLib.clearReopens();
    refreshAudioDeviceLists();

    bool found = false;
    for (int i = 0; i < m_microphoneNames.size(); ++i) {
        const QString& name = m_microphoneNames[i];
        qCInfo(logCategoryAudio) << "mic idx" << i << "name" << name;
        // The first match in list order wins, whether equal or merely containing the wanted text:
        // "USB" picks "USB Headset" if that comes first. An empty wanted name is contained in
        // every name and so picks the first device.
        if (name == microphone || name.contains(microphone)) {
            qCInfo(logCategoryAudio) << "set" << name;
            m_audioLib.setRecordingDeviceByName(name.toLatin1());
            found = true;
            break;
        }
    }
    if (!found) {
        qCInfo(logCategoryAudio).noquote() << "AUDIO: Mic not found use default device 0";
        m_audioLib.setRecordingDevice(0);
    }

    found = false;
    for (int i = 0; i < m_speakerNames.size(); ++i) {
        const QString& name = m_speakerNames[i];
        qCInfo(logCategoryAudio) << "spkr idx " << i << " name " << name;
        if (name == speaker || name.contains(speaker)) {
            qCInfo(logCategoryAudio) << "set" << name;
            m_audioLib.setPlayoutDeviceByName(name.toLatin1());
            found = true;
            break;
        }
    }
    if (!found) {
        qCInfo(logCategoryAudio).noquote() << "AUDIO: Spkr not found use default device 0";
        m_audioLib.setPlayoutDevice(0);
    }

    // Both devices are chosen before either direction is enabled, and each volume is set after its
    // own direction is on. The result is true on every path, including the fallback to device 0.
    m_audioLib.enablePlayout(true);
    m_audioLib.setSpeakerVolume(speakerVolume);
    m_audioLib.enableRecording(true);
    m_audioLib.setMicVolume(microphoneVolume);
    return true;
}

void WebrtcAudioPrivate::stopAudio()
{
    qCInfo(logCategoryAudio).noquote() << "AUDIO: WebrtcAudioPrivate::stopAudio";
    m_audioLib.shutdown();
    m_audioLib.clearReopens();
}

void WebrtcAudioPrivate::setMicVolume(BYTE volume)
{
    m_audioLib.setMicVolume(volume);
}

void WebrtcAudioPrivate::setSpeakerVolume(BYTE volume)
{
    m_audioLib.setSpeakerVolume(volume);
}

BYTE WebrtcAudioPrivate::getMicVolume()
{
    // Without the clamp the narrowing to a byte would wrap, turning -1 into 255 and 256 into 0.
    return BYTE(std::clamp(m_audioLib.getMicVolume(), 0, 255));
}

BYTE WebrtcAudioPrivate::getSpeakerVolume()
{
    return BYTE(std::clamp(m_audioLib.getSpeakerVolume(), 0, 255));
}

void WebrtcAudioPrivate::delStream(uint64_t user)
{
    StreamLocker lock(m_streamLock);
    qCDebug(logCategoryAudio).noquote() << QString::asprintf(
        "Delete Audio Stream for User %llu", static_cast<unsigned long long>(user));
    TelvarAudioPrivate::delStream(user);
}

void WebrtcAudioPrivate::checkForBufferOverflow(uint64_t user)
{
    // Lookup, count and emptying share one lock, so delStream() cannot remove the stream in
    // between. A stream holding exactly kStreamOverflowBlocks is left alone.
    StreamLocker lock(m_streamLock);
    UserStream* s = findStream(user);
    if (!s || s->blockCount() <= kStreamOverflowBlocks)
        return;
    qCWarning(logCategoryAudio).noquote() << QString::asprintf(
        " user %llu has too many audio buffers[%d]", static_cast<unsigned long long>(user), s->blockCount());
    s->empty();
}

bool WebrtcAudioPrivate::setCaptureWanted(bool wanted)
{
    return m_audioLib.setCaptureWanted(wanted);
}

void WebrtcAudioPrivate::addBuffer(const QByteArray& samples)
{
    // Queue first, then wake: a playout woken earlier could find nothing to play and go back to
    // sleep. addEncodedBuffer() keeps the same order.
    TelvarAudioPrivate::addBuffer(samples);
    m_audioLib.wakePlayout();
}

void WebrtcAudioPrivate::addEncodedBuffer(
    uint64_t tag, uint64_t user, uint32_t number, EncodeType kind, const QByteArray& frame, bool flag)
{
    TelvarAudioPrivate::addEncodedBuffer(tag, user, number, kind, frame, flag);
    m_audioLib.wakePlayout();
}

void WebrtcAudioPrivate::processPlayed()
{
    // Without a transport there is nothing to process, and the call does nothing; processCapture()
    // works the same way.
    if (AudioCallback* transport = m_audioLib.transport())
        transport->processPlayed();
}

void WebrtcAudioPrivate::processCapture()
{
    if (AudioCallback* transport = m_audioLib.transport())
        transport->processCaptured();
}
