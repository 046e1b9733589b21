// The manager session's audio: the one audio thread of the process, which devices it uses, which rooms
// it serves, and the settings dialog's audio test.
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "engine/vClientManager.h"
#include "engine/vEngine.h"
#include "media/telvarAudio.h"
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"

#include <QThread>
#include <atomic>

#define AUDIO_INFO qCInfo(logCategoryAudio).noquote().nospace()
#define AUDIO_DEBUG qCDebug(logCategoryAudio).noquote().nospace()

namespace {

// How many milliseconds shutdownAudioThread waits for the thread to end. It is atomic because the
// test setter and the shutdown may run on different threads.
std::atomic<int64_t> g_audioStopWaitMs { kAudioThreadStopWaitMs };

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

// Sends nothing and only drops the message. The caller's reference is used up here: roomMicOn and
// roomMicOff pass a new ObjMsg and never release it themselves.
void ManagerRoomLink::send(ObjMsg* msg, SendFlag, SendStream)
{
    if (msg)
        msg->release();
}

void VClientManager::setAudioThreadStopWaitForTest(int64_t ms)
{
    // Zero or a negative value brings back the default wait.
    g_audioStopWaitMs.store(ms > 0 ? ms : kAudioThreadStopWaitMs);
}

// ---- Messages and timers ----

bool VClientManager::onAudioMsg(VThreadMsg* msg)
{
    // A missing argument reads as 0, so a short level message gives zeros instead of an access
    // past its end.
    auto intArg = [msg](int i) { return msg->count() > i ? int(msg->at(i).toInt64()) : 0; };
    switch (msg->code()) {
    case kSessionMsgMicLevel:
        onMicAudioLevel(intArg(0), intArg(1), intArg(2), intArg(3));
        return true;
    case kSessionMsgSpeakerLevel:
        onSpeakerAudioLevel(intArg(0), intArg(1));
        return true;
    case kSessionMsgMicVolume:
        onMicVolume(int(msg->value1()));
        return true;
    case kSessionMsgSpeakerVolume:
        onSpeakerVolume(int(msg->value1()));
        return true;
    case kSessionMsgRoomAudioLevel:
        // The message carries level, room id, user id, while forwardRoomAudioValue takes level,
        // user id, room id; hence at(2) before at(1). A shorter message is dropped but still
        // counts as handled.
        if (msg->count() >= 3)
            forwardRoomAudioValue(
                uint32_t(msg->at(0).toInt64()), uint64_t(msg->at(2).toInt64()), uint64_t(msg->at(1).toInt64()));
        return true;
    case kSessionMsgAudioDevices:
        if (msg->count() >= 4)
            onAudioDevices(msg->at(0).toStringList(), msg->at(1).toStringList(), intArg(2), intArg(3));
        return true;
    case kSessionMsgAudioDeviceState:
        if (msg->count() >= 2)
            onAudioDeviceState(intArg(0), intArg(1));
        return true;
    case kSessionMsgMicCopy:
        // The microphone copy of a recording: the recorder takes it from the shell's bridge.
        delete[] static_cast<char*>(msg->object());
        // The buffer is freed by now, so the message must not keep pointing at it.
        msg->setObject(nullptr);
        return true;
    case kSessionMsgRestartAudio:
        restartAudioThread();
        return true;
    default:
        // False tells the caller that the code is not an audio one and is still unhandled.
        return false;
    }
}

void VClientManager::postStartAudio()
{
    // A bare session drops its own posts: only a session with a real queue restarts audio.
    postMsg(newMsg(kSessionMsgRestartAudio, nullptr));
}

// Replaces the audio thread with a new one. The new thread is started but not asked to open
// devices here; that request comes from startSelectedAudio.
void VClientManager::restartAudioThread()
{
    // A recording bot gets no audio thread, but its device refresh is still scheduled below.
    if (!gRecordingBot) {
        shutdownAudioThread();
        m_audio = new TelvarAudio(m_relay);
        m_audio->start();
        if (m_media)
            m_media->stopAllCameras();
    }
    // Killing the timer first makes the delay count from the latest restart.
    killTimer(this, kDeviceRefreshTimerId);
    startTimer(this, kDeviceRefreshTimerId, kDeviceRefreshDelayMs);
}

void VClientManager::refreshDeviceLists()
{
    if (m_audio)
        m_audio->reqRefreshDeviceLists();
    if (m_media)
        m_media->discoverCameras();
}

void VClientManager::checkAVrunState()
{
    // Requests made while a check is pending are folded into that check and do not push it back.
    if (m_avCheckPending)
        return;
    m_avCheckPending = true;
    killTimer(this, kCheckAvTimerId);
    startTimer(this, kCheckAvTimerId, kRunStateCheckDelayMs);
    AUDIO_DEBUG << "VClientManager::checkAVrunState starting CHECK_AV_TIMER.";
}

void VClientManager::checkAudioRunState()
{
    if (m_avCheckPending)
        return; // the A/V check runs this one itself
    m_audioCheckPending = true;
    // Unlike the A/V check, a repeated request starts the delay anew, so a burst of changes ends
    // in one check after the last of them.
    killTimer(this, kCheckAudioTimerId);
    startTimer(this, kCheckAudioTimerId, kRunStateCheckDelayMs);
    AUDIO_DEBUG << "VClientManager::checkAudioRunState(): starting CHECK_AUDIO_TIMER.";
}

void VClientManager::onCheckAvRunStateTimer()
{
    AUDIO_DEBUG << "shouldAudioBeRunning: " << boolText(shouldAudioBeRunning())
                << ", doesAnyRoomWantPCaudio: " << boolText(false)
                << ",  settings mode: " << boolText(isAVSettingsTestActive());
    // This has an effect only if m_avCheckPending was cleared before, because checkAudioRunState
    // returns at once while it is set.
    checkAudioRunState();
    if (m_media)
        m_media->checkVideoRunState();
}

void VClientManager::onCheckAudioRunStateTimer()
{
    const QString prefix = QStringLiteral("VClientManager::checkAudioRunState(): ");
    AUDIO_INFO << prefix << "ENTER";
    // The need is judged when the timer fires, not when the check was asked for, so a microphone
    // switched off in between counts.
    if (!shouldAudioBeRunning()) {
        AUDIO_INFO << prefix << "no audio needed. stop audio.";
        requestStopAudio(false);
        return;
    }
    AUDIO_INFO << prefix << "get or set selected audio devices...";
    // A selection that is still listed stays; a new device is picked only when it is gone. Both
    // selections must be settled before startSelectedAudio, which hands them to the thread.
    if (!isSelectedMicAvailable())
        pickMicrophone();
    if (!matchSelectedSpeaker())
        pickSpeaker();
    AUDIO_INFO << prefix << "starting selected audio";
    startSelectedAudio();
    AUDIO_INFO << prefix << "EXIT";
}

// ---- The audio thread ----

void VClientManager::requestStopAudio(bool force)
{
    // Callers pass true when they stop in order to change the device or mode or to retry, and
    // false when the last need or the last room is gone.
    if (m_audio)
        m_audio->reqStopAudio(force);
}

// Starts audio on the devices in use, creating the thread at first need. It does not ask whether
// audio is needed; callers decide that.
void VClientManager::startSelectedAudio()
{
    if (gRecordingBot)
        return;
    if (!m_audio) {
        m_audio = new TelvarAudio(m_relay);
        m_audio->start();
    }
    m_audio->ownUserId = m_userId;
    // A volume of 0 counts as not set. Going through onMicVolume also updates the volume shown in
    // the rooms.
    if (m_micVolume == 0) {
        VLOG << "VClientManager::startSelectedAudio: mic volume is 0. set it to 150";
        onMicVolume(150);
    }
    if (m_spkrVolume == 0) {
        VLOG << "VClientManager::startSelectedAudio: speaker volume is 0. set it to 150";
        onSpeakerVolume(150);
    }
    // The casts keep the low 8 bits of each volume: 150 stays 150, while 300 would arrive as 44.
    m_audio->reqStartAudio(
        m_recordDeviceInUse, int(uint8_t(m_micVolume)), m_playDeviceInUse, int(uint8_t(m_spkrVolume)));
}

// Ends the audio thread in a fixed order: forget it, report its devices as stopped, detach the
// rooms, ask it to end, then wait.
void VClientManager::shutdownAudioThread()
{
    if (!m_audio)
        return;
    TelvarAudio* audio = m_audio;
    // Cleared before the rooms are called, so whatever they trigger from there finds no thread
    // instead of the one being ended.
    m_audio = nullptr;
    // The thread reports nothing more; its devices are gone with it.
    onAudioDeviceState(kAudioMicrophone, kAudioDeviceStopped);
    onAudioDeviceState(kAudioSpeaker, kAudioDeviceStopped);
    // No room engine may keep posting to a thread that is going away.
    for (int i = 0; i < numVClientRooms(); ++i)
        if (ManagerRoomLink* room = vClientRoomAt(i))
            room->attachAudioThread(nullptr);
    audio->reqShutdown();
    // A thread cannot wait for its own end. The reference is kept in this case, since the object
    // is still running this very code.
    if (QThread::currentThread() == audio)
        return;
    // The reference is given back only once the thread has ended. After a timeout the object is
    // left alive, because the thread may still be using it.
    if (audio->waitForEnd(g_audioStopWaitMs.load()))
        audio->release();
    else
        VLOG << "The audio thread did not end in time";
}

// Without a thread all counters read as zero. Do not hold on to the result across
// shutdownAudioThread, which may release the object behind it.
const AudioCounter& VClientManager::audioCounters() const
{
    static const AudioCounter zeros {};
    return m_audio ? m_audio->counter() : zeros;
}

// ---- Rooms ----

bool VClientManager::anyRoomMicOrSpeakerOn() const
{
    for (int i = 0; i < numVClientRooms(); ++i)
        if (ManagerRoomLink* room = vClientRoomAt(i))
            if (room->isMicOn() || room->isSpeakerOn())
                return true;
    return false;
}

bool VClientManager::shouldAudioBeRunning()
{
    // The settings test needs audio even when no room has its microphone or speaker on.
    return isAVSettingsTestActive() || anyRoomMicOrSpeakerOn();
}

void VClientManager::roomMicOn(ManagerRoomLink* room, bool start)
{
    if (!room)
        return;
    room->send(new ObjMsg(OP_MIC_ON), SendFlag::Request, SendStream::None);
    // Must come before attachRoomAudio, which starts audio only if some room is on and subscribes
    // this room only if its microphone is.
    room->setMicOn(true);
    if (start) {
        AUDIO_INFO << "Mic On - starting audio";
        retryFailedDevice(m_micDeviceState);
        attachRoomAudio(room);
    }
    // With start false, this still subscribes the room to a thread that already exists.
    setRoomAudioSubscription(room);
}

void VClientManager::roomMicOff(ManagerRoomLink* room, bool stop)
{
    if (!room)
        return;
    room->send(new ObjMsg(OP_MIC_OFF), SendFlag::Request, SendStream::None);
    // Cleared before the check below, or this room's own microphone would keep audio running. Its
    // speaker, or another room, still can.
    room->setMicOn(false);
    if (stop && !shouldAudioBeRunning()) {
        AUDIO_INFO << "roomMicOff -  no audio needed. stop audio.";
        requestStopAudio(false);
    }
    setRoomAudioSubscription(room);
}

void VClientManager::roomSpkrOn(ManagerRoomLink* room, bool start)
{
    if (!room)
        return;
    // Set first, since attachRoomAudio looks at this flag to see whether audio is needed.
    room->setSpeakerOn(true);
    if (start) {
        AUDIO_INFO << "Speaker On - starting audio";
        retryFailedDevice(m_speakerDeviceState);
        attachRoomAudio(room);
    }
}

void VClientManager::retryFailedDevice(int& state)
{
    // A device that failed gets a fresh start: the running audio is stopped first, so the start that
    // follows is not taken for the one already made.
    if (state != kAudioDeviceFailed)
        return;
    AUDIO_INFO << "A device failed before: audio starts again";
    // Reset here as well as in the thread: if the retry fails too, the new failure differs from
    // the kept state, so onAudioDeviceState passes it on instead of dropping it as a repeat.
    state = kAudioDeviceStopped;
    requestStopAudio(true);
}

void VClientManager::onAudioDeviceState(int direction, int state)
{
    // Drops unknown directions and states. The range test relies on stopped being the lowest state
    // value and failed the highest.
    if ((direction != kAudioMicrophone && direction != kAudioSpeaker) || state < kAudioDeviceStopped
        || state > kAudioDeviceFailed)
        return;
    int& kept = direction == kAudioMicrophone ? m_micDeviceState : m_speakerDeviceState;
    // Rooms hear of changes only; a repeated state ends here.
    if (kept == state)
        return;
    kept = state;
    for (int i = 0; i < numVClientRooms(); ++i)
        if (ManagerRoomLink* room = vClientRoomAt(i))
            room->onAudioDeviceState(direction, state);
}

void VClientManager::roomSpkrOff(ManagerRoomLink* room, bool stop)
{
    if (!room)
        return;
    room->setSpeakerOn(false);
    if (stop && !shouldAudioBeRunning()) {
        AUDIO_INFO << "roomSpkrOff -  no audio needed. stop audio.";
        requestStopAudio(false);
    }
}

void VClientManager::attachRoomAudio(ManagerRoomLink* room)
{
    // Comes first because it may create the thread that the room is attached to below. m_audio can
    // still be null afterwards, for instance in a recording bot.
    if (shouldAudioBeRunning())
        startSelectedAudio();
    if (room && m_audio) {
        room->attachAudioThread(m_audio);
        setRoomAudioSubscription(room);
    }
}

// Makes the room's subscription follow its microphone flag, so call it after setMicOn. Only
// microphone frames are subscribed; the speaker flag plays no part.
void VClientManager::setRoomAudioSubscription(ManagerRoomLink* room)
{
    if (!m_audio || !room)
        return;
    if (room->isMicOn())
        // The engine packs a packet of frames at a time: it takes them in groups of that many.
        m_audio->addAudioReceiver(room->audioReceiver(), kSubscribeMicrophone, VEngine::kFramesPerAudioPacket);
    else
        m_audio->removeAudioReceiver(room->audioReceiver());
}

// Closes a room's audio and gives up the manager's reference to it. A null room skips to the check
// for open rooms.
void VClientManager::stopTelvarAudio(ManagerRoomLink* room)
{
    if (room) {
        AUDIO_INFO << "VClientManager::stopTelvarAudio(): room id = " << QString::number(room->roomId());
        // Both calls pass false so that neither stops the audio; that is decided once, by the room
        // count below.
        roomMicOff(room, false);
        roomSpkrOff(room, false);
        // Remembers whether the room was listed: addRoom took a reference only for listed rooms,
        // so only those may be released.
        const bool listed = m_rooms.removeOne(room);
        if (m_audio) {
            m_audio->removeAudioReceiver(room->audioReceiver());
            room->attachAudioThread(nullptr);
        }
        if (m_media)
            m_media->onRoomClosing(room);
        // Comes last for the room, as it may be destroyed here. Its receiver has been removed from
        // the audio thread by then.
        if (listed)
            room->releaseRoom();
    }
    AUDIO_INFO << "VClientManager::stopTelvarAudio(): numVClientRooms() = " << numVClientRooms();
    if (numVClientRooms() == 0) {
        AUDIO_INFO << "VClientManager::stopTelvarAudio(): no rooms are open. stop audio.";
        requestStopAudio(false);
    }
}

// ---- Devices ----

QString VClientManager::pickDevice(
    const QStringList& devices, const QString& preferred, const QString& avoided, const QString& excluded)
{
    // An empty result means that there is no device to use.
    if (devices.isEmpty())
        return QString();
    // Keyword order outranks device order: with "Headset,USB" and the devices "USB Mic", "Headset
    // X", the second device wins.
    for (const QString& keyword : preferred.split(QLatin1Char(','), Qt::SkipEmptyParts))
        for (const QString& d : devices)
            if (d.contains(keyword, Qt::CaseInsensitive) && d != excluded)
                return d;

    // No preferred device: take the first one that matches no avoided keyword. If all match, the
    // one whose keyword stands latest wins, and the earlier device on a tie. With
    // "Internal,TANDBERG", an "Internal" device scores 0 and a "TANDBERG" one 1, so the latter is
    // taken.
    const QStringList avoid = avoided.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QString taken = devices.first();
    int best = -1;
    for (const QString& d : devices) {
        int score = -1;
        for (int k = 0; k < avoid.size() && score < 0; ++k)
            if (d.contains(avoid[k], Qt::CaseInsensitive))
                score = k;
        if (score < 0) {
            taken = d;
            break;
        }
        if (score > best) {
            best = score;
            taken = d;
        }
    }
    // The choice above ignores the exclusion, so it is corrected here: the first device, or the
    // second if the first is the excluded one, or none if it is the only one.
    if (!excluded.isEmpty() && taken == excluded) {
        if (taken != devices.first())
            return devices.first();
        return devices.size() > 1 ? devices.at(1) : QString();
    }
    return taken;
}

bool VClientManager::pickMicrophone()
{
    // Changes only the device in use. The saved choice in m_recordDevice stays, so onAudioDevices
    // can return to it later.
    m_recordDeviceInUse = pickDevice(
        m_microphoneList, QStringLiteral("Headset,Microphone,USB"), QStringLiteral("Internal,TANDBERG"), QString());
    return !m_recordDeviceInUse.isEmpty();
}

bool VClientManager::pickSpeaker()
{
    m_playDeviceInUse = pickDevice(
        m_speakerList, QStringLiteral("Headset,Earphone,Speaker,USB"), QStringLiteral("Internal,Realtek"), QString());
    return !m_playDeviceInUse.isEmpty();
}

bool VClientManager::isSelectedMicAvailable() const
{
    // The microphone needs an exact name, unlike the speaker below.
    return m_microphoneList.contains(m_recordDeviceInUse);
}

bool VClientManager::matchSelectedSpeaker()
{
    for (const QString& entry : m_speakerList) {
        // Either name may contain the other, so "Speakers" matches "Speakers (USB)". The listed
        // spelling is then taken over. An empty selection is contained in every entry and takes
        // the first.
        if (m_playDeviceInUse.contains(entry) || entry.contains(m_playDeviceInUse)) {
            m_playDeviceInUse = entry;
            return true;
        }
    }
    return false;
}

void VClientManager::onAudioDevices(const QStringList& microphones, const QStringList& speakers, int, int)
{
    AUDIO_INFO << "onAudioDevices.  mic cnt " << microphones.size() << " spkr cnt " << speakers.size();

    // One device kind: the saved choice when it came back, the same device when still there, else a new pick.
    auto follow = [this](const QStringList& devices, QStringList& list, const QString& saved, QString& selected,
                      bool (VClientManager::*pick)(), const char* kind) {
        // Must be read before the list is replaced, since it is compared with the new position
        // further down.
        const int oldIndex = list.indexOf(selected);
        AUDIO_INFO << "onAudioDevices - preferred" << kind << "[" << saved << "]";
        AUDIO_INFO << "onAudioDevices - CURRENT Selected" << kind << "Idx = " << oldIndex << "; Selected" << kind << "["
                   << selected << "]";
        // The list has to be current before the pick below, which reads the member list and not
        // the argument.
        if (devices != list)
            list = devices;
        bool changed = false;
        // Example: saved "A" is unplugged and "B" is picked; when "A" is listed again, the
        // selection goes back to "A".
        if (selected != saved && !saved.isEmpty() && devices.contains(saved)) {
            selected = saved;
            changed = true;
        } else if (devices.contains(selected)) {
            // The same name at another position counts as a change: if "B" is selected and the
            // list goes from "A", "B" to "B" alone, its index moves from 1 to 0 and audio
            // restarts.
            changed = devices.indexOf(selected) != oldIndex;
        } else {
            (this->*pick)();
            changed = true;
        }
        const QString lower = QString::fromLatin1(kind).toLower();
        AUDIO_INFO << "onAudioDevices - NEW Selected" << kind << "Idx     = " << devices.indexOf(selected)
                   << "; selected" << (lower == QLatin1String("mic") ? "Mic" : "Spkr") << "[" << selected << "]; "
                   << lower << "Changed? " << boolText(changed) << "]";
        return changed;
    };
    // Both kinds are followed before the results are combined, so a microphone change cannot skip
    // the speaker update.
    const bool micChanged = follow(
        microphones, m_microphoneList, m_recordDevice, m_recordDeviceInUse, &VClientManager::pickMicrophone, "Mic");
    const bool spkrChanged
        = follow(speakers, m_speakerList, m_playDevice, m_playDeviceInUse, &VClientManager::pickSpeaker, "Spkr");

    const bool running = shouldAudioBeRunning();
    const bool restart = micChanged || spkrChanged;
    AUDIO_INFO << "onAudioDevices - audioIsRunning? " << boolText(running) << "; restartAudio? " << boolText(restart);
    if (running && restart) {
        // The forced stop goes first so that the start opens the new selection.
        requestStopAudio(true);
        startSelectedAudio();
        for (int i = 0; i < numVClientRooms(); ++i)
            if (ManagerRoomLink* room = vClientRoomAt(i))
                room->onDeviceNotFound();
    }
}

void VClientManager::setMicrophoneName(const QString& name)
{
    // Choosing the device already in use leaves the audio running.
    if (name != m_recordDeviceInUse)
        requestStopAudio(true);
    // A choice by name becomes both the device in use and the saved one. The delayed check then
    // starts audio if it is needed, or picks another device if this one is not listed.
    m_recordDeviceInUse = name;
    m_recordDevice = name;
    checkAudioRunState();
}

void VClientManager::setSpeakerName(const QString& name)
{
    if (name != m_playDeviceInUse)
        requestStopAudio(true);
    m_playDeviceInUse = name;
    m_playDevice = name;
    checkAudioRunState();
}

void VClientManager::setMicVolume(int volume)
{
    // Passes the volume on to the thread but does not tell the rooms; onMicVolume works the other
    // way round.
    m_micVolume = volume;
    if (m_audio)
        m_audio->reqSetMicVolume(BYTE(volume));
}

void VClientManager::setSpeakerVolume(int volume)
{
    m_spkrVolume = volume;
    if (m_audio)
        m_audio->reqSetSpeakerVolume(BYTE(volume));
}

// ---- Reports of the audio thread ----

void VClientManager::onMicVolume(int volume)
{
    // Keeps a volume reported by the thread and shows it in the rooms, without sending it back to
    // the thread.
    m_micVolume = volume;
    for (int i = 0; i < numVClientRooms(); ++i)
        if (ManagerRoomLink* room = vClientRoomAt(i))
            room->setMicVolumeUi(volume);
}

void VClientManager::onSpeakerVolume(int volume)
{
    m_spkrVolume = volume;
    for (int i = 0; i < numVClientRooms(); ++i)
        if (ManagerRoomLink* room = vClientRoomAt(i))
            room->setSpeakerVolumeUi(volume);
}

void VClientManager::onMicAudioLevel(int level, int maximum, int position, int levelIndex)
{
    // Room meters do not follow the microphone while the settings dialog is testing it.
    if (isAVSettingsTestActive())
        return;
    for (int i = 0; i < numVClientRooms(); ++i)
        if (ManagerRoomLink* room = vClientRoomAt(i))
            room->onMicLevel(level, maximum, position, levelIndex);
}

void VClientManager::onSpeakerAudioLevel(int position, int levelIndex)
{
    for (int i = 0; i < numVClientRooms(); ++i)
        if (ManagerRoomLink* room = vClientRoomAt(i))
            room->onAudioLevel(position, levelIndex);
}

void VClientManager::forwardRoomAudioValue(uint32_t level, uint64_t userId, uint64_t roomId)
{
    if (isAVSettingsTestActive())
        return;
    for (int i = 0; i < numVClientRooms(); ++i) {
        ManagerRoomLink* room = vClientRoomAt(i);
        // Only the room with this id gets the level. A late report for a room that has been closed
        // matches nothing and is dropped.
        if (room && room->roomId() == roomId) {
            room->onSpeakerLevel(int(level), userId);
            return;
        }
    }
}

// ---- The settings dialog's test ----

void VClientManager::startAVsettingsTest(bool wantAudio, bool wantVideo)
{
    if (m_media)
        m_media->stopTestCameras();
    VLOG << "startAVsettingsTest wantAudio=" << boolText(wantAudio) << " wantVideo=" << boolText(wantVideo);
    // Running audio is stopped before the mode changes, and the start comes after both.
    requestStopAudio(true);
    for (int i = 0; i < numVClientRooms(); ++i)
        if (ManagerRoomLink* room = vClientRoomAt(i))
            room->stopLocalVideo();
    if (m_audio)
        m_audio->reqAudioSettingsMode(true);
    if (wantAudio) {
        AUDIO_INFO << "VClientManager::startAVsettingsTest starting selected audio";
        startSelectedAudio();
    }
    if (wantVideo && m_media)
        m_media->startTestCameras();
}

void VClientManager::stopAVsettingsTest()
{
    VLOG << "AUDIO:  VClientManager::stopAVsettingsTest";
    requestStopAudio(true);
    if (m_audio)
        m_audio->reqAudioSettingsMode(false);
    // Room audio is not restarted directly: the delayed check starts it if a room needs it and
    // stops it otherwise.
    checkAVrunState();
}
