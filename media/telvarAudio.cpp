/*
 * Carries microphone blocks out to registered receivers as Opus frames and passes received frames
 * to a playback back end, both on one audio thread. Requests from other threads are packed into
 * messages, and onThreadMsg unpacks them in the audio thread, so the receiver list, room lists and
 * capture buffer need no lock. A device callback wakes the thread through an eventfd; a timer
 * covers capture that stalls. The back end pointer is replaced under m_backendLock because a few
 * methods use it directly from other threads. Received audio gets a stream only when its sender
 * has been admitted to the room.
 */
#include "media/telvarAudio.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "media/realtimeThread.h"
#include "media/userStream.h"
#include "media/voiceDetector.h"

#include <QMetaType>
#include <QSocketNotifier>
#include <opus.h>

#include <algorithm>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Guards the two factories below, which one thread sets while an audio thread may be copying them
// in makePrivate.
std::mutex g_factoryLock;
TelvarAudio::BackendFactory g_webrtcFactory;
TelvarAudio::BackendFactory g_qtFactory;
// Messages of the raw path, over every audio thread of the process.
std::atomic<int> g_rawMessages { 0 };

// The largest Opus frame this client sends: one byte short of a raw block, so a receiver can never take
// one of its frames for raw samples.
constexpr int kMaxOpusBytes = kCaptureBlockBytes - 1;

} // namespace

// Takes effect at the next makePrivate, which runs at thread start and on a reset; a back end that
// already exists is kept. Either factory may be empty, since makePrivate tests each one before
// calling it.
void TelvarAudio::setBackendFactories(BackendFactory webrtc, BackendFactory qt)
{
    std::lock_guard<std::mutex> lock(g_factoryLock);
    g_webrtcFactory = std::move(webrtc);
    g_qtFactory = std::move(qt);
}

// Runs in the creating thread and makes no back end: that waits for onThreadStart. A null owner is
// allowed, and reports are then freed in postToOwner.
TelvarAudio::TelvarAudio(VMsgReceiver* owner)
    : VQthread(nullptr)
{
    if (owner) {
        owner->addRef();
        m_ownerRef = owner;
        // The owner is held twice on purpose. m_reportTo can be cleared at shutdown to end the
        // reports, while the counted reference in m_ownerRef lasts until the destructor, so a
        // thread that has just loaded m_reportTo still posts to a live object.
        m_reportTo.store(owner, std::memory_order_release);
    }
    int error = 0;
    m_encoder = opus_encoder_create(kAudioSampleRate, 1, OPUS_APPLICATION_VOIP, &error);
    // A missing encoder is tolerated: onMicData then gets -1 in place of a packet size and handles
    // each block as silence.
    if (error != OPUS_OK) {
        VLOG << "Failed to create the Opus encoder";
        m_encoder = nullptr;
    }
    m_capture.reserve(kCaptureInitialBytes);
    // The capacity is kept by hand beside the buffer, because takeCapturedSamples compares against
    // it to choose between dropping old samples and growing.
    m_captureCapacity = kCaptureInitialBytes;
    m_counter.start(0);
    // Non-blocking at both ends, so neither the device callback that writes nor the audio thread
    // that reads can be held up. If the call fails the descriptor is -1, captureArrived does
    // nothing, and the pump timer alone drives capture.
    m_captureWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

// The order matters: the back end goes first because its callbacks may write the wake descriptor,
// which is closed next. The owner is released last, after the remaining messages have been
// discarded.
TelvarAudio::~TelvarAudio()
{
    VThread::killTimer(this, kDeviceListTimerId);
    VThread::killTimer(this, kPumpTimerId);
    VThread::killTimer(this, kIdleSweepTimerId);
    {
        // Another thread may be inside deleteUserStream or setRecordSpeakerAudio, which use the
        // back end under this lock.
        std::lock_guard<std::mutex> lock(m_backendLock);
        m_backend.reset();
    }
    // No device callback is left to write it.
    if (m_captureWakeFd >= 0)
        ::close(m_captureWakeFd);
    m_vad.reset();
    if (m_encoder)
        opus_encoder_destroy(m_encoder);
    for (AudioReceiverEntry* e : m_receivers)
        delete e;
    m_receivers.clear();
    // What was posted after the loop ended is only freed, never handled: the queue hands messages over
    // only to a running thread, so it is marked running for this last pass.
    m_discarding = true;
    const int32_t state = m_state.exchange(StateRunning);
    processMessages();
    m_state.store(state);
    if (m_ownerRef)
        m_ownerRef->release();
}

// Frees what a discarded message owns. An add request owns its entry and received audio holds one
// reference. A remove request merely points at a receiver it does not own, so it falls to the
// default and is left alone. A new message kind that owns its object needs a case here.
void TelvarAudio::freePayload(VThreadMsg* msg)
{
    switch (msg->code()) {
    case kAudioMsgAddReceiver:
        delete static_cast<AudioReceiverEntry*>(msg->object());
        break;
    case kAudioMsgReceived:
        if (auto* obj = static_cast<ObjMsg*>(msg->object()))
            obj->release();
        break;
    default:
        return;
    }
    // The object is gone, so the message must not go on pointing at it.
    msg->setObject(nullptr);
}

// ---- Requests ----

void TelvarAudio::start()
{
    QThread::start(QThread::TimeCriticalPriority);
}

// The four arguments are read back by position in onThreadMsg, so the order of the appends is part
// of the contract.
void TelvarAudio::reqStartAudio(
    const QString& microphone, int microphoneVolume, const QString& speaker, int speakerVolume)
{
    VThreadMsg* msg = newMsg(kAudioMsgStart, nullptr);
    msg->append(VVariant(microphone));
    msg->append(VVariant(microphoneVolume));
    msg->append(VVariant(speaker));
    msg->append(VVariant(speakerVolume));
    postMsg(msg);
}

void TelvarAudio::reqStopAudio(bool force)
{
    VLOG << "AUDIO:  reqStopAudio.  force =" << (force ? "true" : "false");
    VThreadMsg* msg = newMsg(kAudioMsgStop, nullptr);
    msg->append(VVariant(force ? 1 : 0));
    postMsg(msg);
}

void TelvarAudio::reqReset()
{
    postMsg(newMsg(kAudioMsgReset, nullptr));
}

void TelvarAudio::reqShutdown()
{
    VLOG << "Audio: reqShutdown";
    // Cleared before the message is posted, so whatever the audio thread reports while it shuts
    // down finds no owner and is freed. A report whose sender loaded the pointer a moment earlier
    // can still arrive.
    m_reportTo.store(nullptr, std::memory_order_release);
    postMsg(newMsg(kAudioMsgShutdown, nullptr));
}

void TelvarAudio::reqSetMicVolume(BYTE volume)
{
    qCDebug(logCategoryAudio).noquote() << "**** TelvarAudio::reqSetMicVolume=" << int(volume);
    VThreadMsg* msg = newMsg(kAudioMsgSetMicVolume, nullptr);
    msg->append(VVariant(int(volume)));
    postMsg(msg);
}

void TelvarAudio::reqSetSpeakerVolume(BYTE volume)
{
    qCDebug(logCategoryAudio).noquote() << "**** TelvarAudio::reqSetSpeakerVolume=" << int(volume);
    VThreadMsg* msg = newMsg(kAudioMsgSetSpeakerVolume, nullptr);
    msg->append(VVariant(int(volume)));
    postMsg(msg);
}

void TelvarAudio::reqGetMicVolume()
{
    qCDebug(logCategoryAudio).noquote() << "**** TelvarAudio::reqGetMicVolume";
    postMsg(newMsg(kAudioMsgGetMicVolume, nullptr));
}

void TelvarAudio::reqGetSpeakerVolume()
{
    qCDebug(logCategoryAudio).noquote() << "**** TelvarAudio::reqGetSpeakerVolume";
    postMsg(newMsg(kAudioMsgGetSpeakerVolume, nullptr));
}

void TelvarAudio::reqRefreshDeviceLists()
{
    postMsg(newMsg(kAudioMsgRefreshDevices, nullptr));
}

void TelvarAudio::reqAudioSettingsMode(bool on)
{
    VThreadMsg* msg = newMsg(kAudioMsgSettingsMode, nullptr);
    msg->append(VVariant(on ? 1 : 0));
    postMsg(msg);
}

// The entry belongs to the message until registerReceiver puts it in the list. If the thread ends
// first, freePayload deletes it.
void TelvarAudio::addAudioReceiver(VMsgReceiver* receiver, SubscribtionType type, int recordsPerPost)
{
    if (!receiver)
        return;
    VThreadMsg* msg = newMsg(kAudioMsgAddReceiver, nullptr);
    msg->setObject(new AudioReceiverEntry { receiver, type, recordsPerPost });
    postMsg(msg);
}

// Returns before the receiver is removed: records can still be posted to it until the audio thread
// has handled this message. The pointer serves there as the key that finds the entry.
void TelvarAudio::removeAudioReceiver(VMsgReceiver* receiver)
{
    if (!receiver)
        return;
    VThreadMsg* msg = newMsg(kAudioMsgRemoveReceiver, nullptr);
    msg->setObject(receiver);
    postMsg(msg);
}

void TelvarAudio::reqAdmitSenders(uint64_t room, const std::vector<uint64_t>& users)
{
    if (users.empty())
        return;
    VThreadMsg* msg = newMsg(kAudioMsgAdmitSenders, nullptr);
    msg->setValue1(int64_t(room));
    // The ids travel as plain bytes in one argument, and the byte array makes its own copy, so the
    // caller's vector may go away at once. admitSenders takes them apart again, 8 bytes per id.
    msg->append(
        VVariant(QByteArray(reinterpret_cast<const char*>(users.data()), int(users.size() * sizeof(uint64_t)))));
    postMsg(msg);
}

void TelvarAudio::reqDismissSender(uint64_t room, uint64_t user)
{
    VThreadMsg* msg = newMsg(kAudioMsgDismissSender, nullptr);
    msg->setValue1(int64_t(room));
    msg->setValue2(int64_t(user));
    postMsg(msg);
}

void TelvarAudio::reqForgetRoomSenders(uint64_t room)
{
    VThreadMsg* msg = newMsg(kAudioMsgForgetRoomSenders, nullptr);
    msg->setValue1(int64_t(room));
    postMsg(msg);
}

// Runs directly in the caller's thread, or in the audio thread when asked by message.
// m_backendLock keeps a reset from destroying the back end halfway through. Without a back end
// there are no streams and nothing to do.
void TelvarAudio::deleteUserStream(uint64_t user)
{
    std::lock_guard<std::mutex> lock(m_backendLock);
    if (!m_backend)
        return;
    if (user == 0) {
        // User 0 stands for the own stream, which is emptied before delStream is called. The
        // stream lock is taken inside m_backendLock; taking the two in the opposite order
        // elsewhere could deadlock.
        m_backend->streamLock().lock();
        m_backend->ownStream()->empty();
        m_backend->streamLock().unlock();
    }
    m_backend->delStream(user);
}

// The flags are two separate atomics, so a block being handled during the call may see one new and
// one old value. The second has an effect only while the first is set, because onMicData tests it
// inside the recording branch.
void TelvarAudio::setRecordingFlags(bool recording, bool postToOwner)
{
    m_recording.store(recording, std::memory_order_relaxed);
    m_postMicToOwner.store(postToOwner, std::memory_order_relaxed);
}

void TelvarAudio::setRecordSpeakerAudio(bool on)
{
    // The flag lives in the back end, not in this object, so a call made while there is no back
    // end changes nothing.
    std::lock_guard<std::mutex> lock(m_backendLock);
    if (m_backend)
        m_backend->recordSpeakerAudio.store(on, std::memory_order_relaxed);
}

// Takes over the message in either case: it is handed to the owner or freed here. The two kinds
// that carry raw samples hold an array made with new[], which is freed before the message. Another
// report kind with a heap payload needs its own case.
void TelvarAudio::postToOwner(VThreadMsg* msg)
{
    VMsgReceiver* owner = m_reportTo.load(std::memory_order_acquire);
    if (owner) {
        owner->postMsg(msg);
        return;
    }
    switch (msg->code()) {
    case kAudioReportMicCopy:
    case kAudioReportPlayed:
        delete[] static_cast<char*>(msg->object());
        break;
    default:
        break;
    }
    delete msg;
}

// ---- The audio thread ----

void TelvarAudio::onThreadStart()
{
    VQthread::onThreadStart();
    // Qt's time-critical priority means nothing to Linux's ordinary scheduler: the thread asks for a
    // real-time one, and says once per process when it cannot have it.
    QString why;
    if (!realtime::raiseCallingThread(realtime::kAudioPriority, &why)) {
        static std::once_flag told;
        std::call_once(told,
            [&why] { qCInfo(logCategoryAudio).noquote() << "The audio thread runs at ordinary priority:" << why; });
    }
    if (m_captureWakeFd >= 0) {
        // A socket notifier has to be created in the thread whose event loop watches it, so it is
        // made here and not in the constructor. cleanVThread deletes it.
        m_captureWake = new QSocketNotifier(m_captureWakeFd, QSocketNotifier::Read, this);
        connect(m_captureWake, &QSocketNotifier::activated, this, [this] { onCaptureWake(); });
    }
    makePrivate();
    // The pump runs while devices do (onStart to onStopAudio): an idle audio thread sleeps.
}

// Chooses the back end: WebRTC when the setting is 1 and its factory delivers one, otherwise Qt.
// An existing back end is kept, which is why onReset drops the old one before calling this.
void TelvarAudio::makePrivate()
{
    if (m_backend)
        return;
    m_useVad = false;
    BackendFactory webrtc;
    BackendFactory qt;
    {
        // The factories are copied out so that the lock is not held while one of them runs, which
        // may take long.
        std::lock_guard<std::mutex> lock(g_factoryLock);
        webrtc = g_webrtcFactory;
        qt = g_qtFactory;
    }
    std::unique_ptr<TelvarAudioPrivate> made;
    if (audioLibrarySetting() == 1 && webrtc) {
        made.reset(webrtc(this));
        if (made)
            VLOG << "Using WebRTC audio library";
    }
    // Means "not WebRTC": it is also true when WebRTC was chosen but its factory returned null,
    // and when the Qt factory then gives nothing either. This thread's own voice detector is used
    // on this path alone.
    const bool qtBackend = !made;
    if (qtBackend) {
        m_useVad = true;
        initOldVad();
        if (qt)
            made.reset(qt(this));
        if (made)
            VLOG << "Using Qt audio library.";
        else
            VLOG << "No audio library available";
    }
    // No report is sent without a back end. The owner learns of it from the next onStart, which
    // reports both devices as failed.
    if (!made)
        return;
    made->loopbackAudio = false;
    {
        // The running audio thread is the one that changes the pointer, so its own reads go
        // without the lock. The change itself is locked for the methods that other threads call.
        std::lock_guard<std::mutex> lock(m_backendLock);
        m_backend = std::move(made);
    }
    if (m_reportTo.load(std::memory_order_acquire)) {
        if (qtBackend) {
            VThreadMsg* msg = new VThreadMsg(kAudioReportQtBackend, nullptr);
            msg->append(VVariant(1));
            postToOwner(msg);
        }
        // Sent for either back end, with 1 for Qt and 0 for WebRTC. For Qt the separate report
        // above is posted first.
        VThreadMsg* ready = new VThreadMsg(kAudioReportBackendReady, nullptr);
        ready->append(VVariant(qtBackend ? 1 : 0));
        postToOwner(ready);
    }
}

// The detector is built in a local and installed after all three steps succeed. Any failure leaves
// m_vad null, and onMicData then encodes blocks without looking for silence.
void TelvarAudio::initOldVad()
{
    auto vad = std::make_unique<VoiceDetector>();
    if (!vad->create()) {
        qCWarning(logCategoryAudio).noquote() << "Failed to create voice activity detector";
        m_vad.reset();
        return;
    }
    if (!vad->initialize()) {
        qCWarning(logCategoryAudio).noquote() << "Failed to initialize VAD";
        m_vad.reset();
        return;
    }
    if (!vad->setMode(VoiceDetector::kMostAggressiveMode)) {
        qCInfo(logCategoryAudio).noquote() << "Failed to set VAD mode";
        m_vad.reset();
        return;
    }
    m_vad = std::move(vad);
}

void TelvarAudio::setDetectorForTest(std::unique_ptr<VoiceDetector> detector)
{
    m_vad = std::move(detector);
}

// Cheap enough for a device callback: one non-blocking write, with no lock and no allocation.
// Several calls before the thread wakes add up in the counter; three writes give one read of 3 and
// one wake.
void TelvarAudio::captureArrived()
{
    if (m_captureWakeFd < 0)
        return;
    const uint64_t one = 1;
    // A full counter (EAGAIN) already means "waiting".
    [[maybe_unused]] const ssize_t written = ::write(m_captureWakeFd, &one, sizeof one);
}

void TelvarAudio::onCaptureWake()
{
    uint64_t count = 0;
    // The read sets the counter back to zero; without it the notifier would fire again at once,
    // without end. It comes before the pump, so samples that arrive during the pump raise a new
    // wake and are not missed.
    [[maybe_unused]] const ssize_t got = ::read(m_captureWakeFd, &count, sizeof count);
    if (!m_pumping) {
        // Only the recorder's copy of what was played can be waiting.
        if (m_backend)
            m_backend->processPlayed();
        return;
    }
    m_capturePumps.fetch_add(1, std::memory_order_relaxed);
    pumpCapture();
    // While capture tells, the timer only covers a capture that stalls; the check re-arms for its new time
    // so no tick comes that has nothing to do.
    VThread::killTimer(this, kPumpTimerId);
    startTimer(this, kPumpTimerId, kCaptureStallMs);
    checkTimer();
}

void TelvarAudio::onTimer(int32_t id)
{
    if (id == kPumpTimerId) {
        m_timerPumps.fetch_add(1, std::memory_order_relaxed);
        pumpCapture();
    } else if (id == kIdleSweepTimerId)
        keepSweepingIdleStreams();
    else if (id == kDeviceListTimerId)
        sendDeviceLists();
}

void TelvarAudio::sendDeviceLists()
{
    // The timer would otherwise repeat: one refresh request gives one report.
    VThread::killTimer(this, kDeviceListTimerId);
    if (!m_backend)
        return;
    QStringList microphones;
    QStringList speakers;
    // The value -1 stays in an index that the back end does not set.
    int microphoneIndex = -1;
    int speakerIndex = -1;
    m_backend->deviceLists(microphones, speakers, microphoneIndex, speakerIndex);
    if (!m_reportTo.load(std::memory_order_acquire))
        return;
    VThreadMsg* msg = new VThreadMsg(kAudioReportDevices, nullptr);
    msg->append(VVariant(microphones));
    msg->append(VVariant(speakers));
    msg->append(VVariant(microphoneIndex));
    msg->append(VVariant(speakerIndex));
    postToOwner(msg);
}

void TelvarAudio::addCapturedSamples(const QByteArray& samples)
{
    takeCapturedSamples(samples.constData(), samples.size());
}

// Appends samples to the capture buffer. A null pointer or a length of zero or less is not an
// error but the mark for the end of speech. When the buffer is full, the method first tries to
// encode what waits, then either drops the old samples or grows.
void TelvarAudio::takeCapturedSamples(const char* samples, int n)
{
    // The end of speech follows the pieces before it: encoded now while the pump passes pieces on, else
    // at the pump's next tick.
    if (!samples || n <= 0) {
        m_speechEnded = true;
        if (m_pumping)
            drainCapture();
        return;
    }
    // A device that hands over more than the soft limit at once (a sound server's source posts two
    // seconds in one go) loses nothing while the pieces are taken: what waits is encoded first.
    if (m_capture.size() + n > m_captureCapacity && m_capture.size() > kCaptureSoftLimitBytes && m_pumping)
        drainCapture();
    // Read again here because the drain above may have emptied most of the buffer.
    const int held = m_capture.size();
    if (held + n > m_captureCapacity) {
        // With more than the soft limit still held, nobody is taking the samples fast enough: the
        // old ones are thrown away and the new piece kept. That works only for a piece that fits
        // in an emptied buffer, so a larger one goes to the growing branch.
        if (held > kCaptureSoftLimitBytes && n < m_captureCapacity) {
            m_capture.clear();
        } else {
            // The extra bytes leave room for later pieces, so that a steady stream does not grow
            // the buffer on each call.
            m_captureCapacity = held + n + kCaptureGrowthBytes;
            m_capture.reserve(m_captureCapacity);
            qCInfo(logCategoryAudio).noquote() << QStringLiteral("--- New capture buf size %1").arg(m_captureCapacity);
        }
    }
    m_capture.append(samples, n);
}

// Searches the short list of distinct types that rebuildTypes keeps, not the receivers themselves.
// Any change to m_receivers must therefore be followed by rebuildTypes.
bool TelvarAudio::hasReceiverOfType(SubscribtionType type) const
{
    return std::find(m_types.begin(), m_types.end(), type) != m_types.end();
}

void TelvarAudio::pumpCapture()
{
    if (!m_backend)
        return;
    // The order lets blocks that reach the buffer during processCapture be encoded in the same
    // pass, since the drain comes last. The sweep in between limits its own rate and does nothing
    // on most passes.
    m_backend->processCapture();
    sweepStreams(timerNowMs());
    drainCapture();
}

void TelvarAudio::drainCapture()
{
    if (!m_backend)
        return;
    // Blocks are handled for a microphone subscriber. With no receivers at all they are still
    // handled when loopback or the settings page needs to hear them.
    const bool taken = hasReceiverOfType(kSubscribeMicrophone)
        || (m_receivers.empty() && (m_backend->loopbackAudio || m_backend->audioSettingsMode));
    if (taken) {
        // Every whole piece waiting: the pump runs when the device delivers, so a backlog left for the
        // next tick would only ever shrink at the device's own pace.
        int at = 0;
        // With two and a half blocks waiting, the loop sends two, "at" ends at two blocks, and the
        // remove below leaves the half at the front to be completed by the next piece. Removing
        // once after the loop avoids moving the bytes for each block.
        while (m_capture.size() - at >= kCaptureBlockBytes) {
            onMicData(reinterpret_cast<const uint8_t*>(m_capture.constData() + at), kCaptureBlockBytes,
                kSubscribeMicrophone, true);
            at += kCaptureBlockBytes;
        }
        m_capture.remove(0, at);
        // Handled after the blocks, so the end record follows the last frame of the speech it
        // ends.
        if (m_speechEnded)
            endSpeech(kSubscribeMicrophone);
    }
    // A leftover part of a block or an old end mark must not reach a receiver that registers
    // later.
    if (m_receivers.empty()) {
        m_capture.clear();
        m_speechEnded = false;
    }
}

void TelvarAudio::endSpeech(SubscribtionType type)
{
    // Cleared before the tests, so the mark is used up even when the state is already silent.
    m_speechEnded = false;
    // As a silent block does: one end record after speech, and the meter told of the silence.
    if (m_silent || !m_backend)
        return;
    m_silent = true;
    const bool settingsMode = m_backend->audioSettingsMode;
    if (!settingsMode)
        sendFrameRecord(m_packetNumber, 0, nullptr, type);
    m_backend->updateMicMeter(nullptr, 0, kSilenceWeight, true);
    if (m_backend->loopbackAudio || settingsMode)
        m_backend->updateSpeakerMeter(nullptr, 0, kSilenceWeight);
}

// Takes one block through silence detection, loopback, raw copies, encoding and the meters. A null
// or empty block counts as silence. m_silent remembers whether the last block was silent, so that
// a pause yields a single end record.
void TelvarAudio::onMicData(const uint8_t* block, int length, SubscribtionType type, bool meter)
{
    TelvarAudioPrivate* backend = m_backend.get();
    if (!backend)
        return;
    const auto* samples = reinterpret_cast<const int16_t*>(block);
    bool silentNow = !block || length <= 0;
    if (!silentNow && m_useVad && m_vad && silenceSuppression.load(std::memory_order_relaxed)) {
        const int speech = m_vad->isSpeech(samples, std::min(length / 2, kCaptureBlockSamples));
        // A failing detector is dropped until the next makePrivate, and this block goes on as
        // speech.
        if (speech < 0) {
            VLOG << "Voice activity detection failed; silence detection is off";
            m_vad.reset();
        } else if (speech == 0) {
            // Quiet blocks become silence only after kSilentBlocks of them in a row: the ones
            // before are still encoded, so the soft end of a word is not cut off. One block with
            // speech starts the count again.
            silentNow = ++m_silenceCount >= kSilentBlocks;
        } else {
            m_silenceCount = 0;
        }
    }

    // Read once, so the whole block is handled under one mode even if the setting changes
    // meanwhile. Settings mode implies loopback, and the encoded frames are then not sent to
    // anybody.
    const bool settingsMode = backend->audioSettingsMode;
    const bool loopback = backend->loopbackAudio || settingsMode;
    if (loopback != backend->lastLoopbackState) {
        qCDebug(logCategoryAudio).noquote()
            << QString::asprintf("Loopback mode changed. loopbackAudio=%d audioSettingsMode=%d",
                   int(backend->loopbackAudio.load()), int(settingsMode));
        backend->lastLoopbackState = loopback;
    }
    if (loopback && !silentNow)
        backend->addBuffer(QByteArray(reinterpret_cast<const char*>(block), length));
    // Raw copies go out before the silence test and to receivers of every type, so a recording
    // keeps its pauses and its length.
    if (m_recording.load(std::memory_order_relaxed)) {
        for (AudioReceiverEntry* e : m_receivers)
            postRawCopy(e->receiver, block, length);
        if (m_postMicToOwner.load(std::memory_order_relaxed) && m_reportTo.load(std::memory_order_acquire))
            postRawCopy(nullptr, block, length);
    }

    bool speechPath = false;
    if (!silentNow) {
        uint8_t packet[kCaptureBlockBytes];
        // The encoder needs a full block, so a shorter one is not passed to it and gives -1. The
        // size limit is one byte under the buffer, which keeps an encoded frame distinguishable
        // from a raw block.
        const int bytes = m_encoder && length >= kCaptureBlockBytes
            ? opus_encode(m_encoder, samples, kCaptureBlockSamples, packet, kMaxOpusBytes)
            : -1;
        // An encoder error, a missing encoder and a one-byte result all take the silent path
        // below.
        if (bytes > 1) {
            speechPath = true;
            m_silent = false;
            if (!settingsMode) {
                // The number advances only for frames that are sent. After frames 41 and 42 the
                // end record carries 42 again, and the next speech starts at 43.
                sendFrameRecord(++m_packetNumber, uint32_t(bytes), packet, type);
                m_sentFrames.fetch_add(1, std::memory_order_relaxed);
            }
        }
    }
    if (!speechPath) {
        // Later silent blocks stop here, before the meters too, which have already been told of
        // the silence once. onStart clears the flag, so a start followed by silence still sends
        // one end record.
        if (m_silent)
            return;
        m_silent = true;
        if (!settingsMode)
            sendFrameRecord(m_packetNumber, 0, nullptr, type);
    }
    if (!meter)
        return;
    const int weight = speechPath ? kSpeechWeight : kSilenceWeight;
    const int count = block ? std::min(length / 2, kCaptureBlockSamples) : 0;
    backend->updateMicMeter(samples, count, weight, !speechPath);
    if (loopback)
        backend->updateSpeakerMeter(samples, count, weight);
}

// Gives each receiver of the type its own record, because the record is handed over with the
// message and cannot be shared. A length of 0 with null data marks the end of speech.
void TelvarAudio::sendFrameRecord(uint32_t number, uint32_t length, const uint8_t* data, SubscribtionType type)
{
    for (AudioReceiverEntry* e : m_receivers) {
        if (e->type != type)
            continue;
        auto* record = new EncodedAudioFrame;
        record->number = number;
        record->length = length;
        if (data && length > 0)
            std::memcpy(record->data, data, std::min<size_t>(length, EncodedAudioFrame::kDataBytes));
        if (e->recordsPerPost <= 1) {
            VThreadMsg* msg = new VThreadMsg(kAudioMsgReceived, nullptr);
            msg->setObject(record);
            e->receiver->postMsg(msg);
            continue;
        }
        // The receiver sends a packet per group: it is posted when full, or at once with an end of speech.
        if (!e->group)
            e->group = new EncodedAudioGroup;
        // With recordsPerPost at 3, frames 1 and 2 wait and frame 3 posts the group. If speech
        // ends after frame 4, the end record joins it and a group of two goes out at once, so the
        // tail is not held back until someone speaks again.
        e->group->records[e->group->count++] = record;
        if (e->group->count < e->recordsPerPost && length != 0)
            continue;
        VThreadMsg* msg = new VThreadMsg(kAudioMsgReceivedGroup, nullptr);
        msg->setObject(e->group);
        // The group now belongs to the message; clearing the pointer makes the next record start a
        // new one.
        e->group = nullptr;
        e->receiver->postMsg(msg);
    }
}

// The copy always has the size of a full block: a null block, or one of another length, becomes
// zeros, so whoever gets it can rely on the size. A null receiver means the owner, and postToOwner
// frees the copy when there is none.
void TelvarAudio::postRawCopy(VMsgReceiver* receiver, const uint8_t* block, int length)
{
    auto* copy = new char[kCaptureBlockBytes];
    if (block && length == kCaptureBlockBytes)
        std::memcpy(copy, block, kCaptureBlockBytes);
    else
        std::memset(copy, 0, kCaptureBlockBytes);
    VThreadMsg* msg = new VThreadMsg(kAudioReportMicCopy, nullptr);
    msg->setObject(copy);
    if (receiver)
        receiver->postMsg(msg);
    else
        postToOwner(msg);
}

// Reads a message made of a 64-bit user, a kind byte and then frames, each with a 16-bit length, a
// 32-bit number and its bytes. A length of zero or less ends the list. The tag is the room that
// the sender must be listed in. The caller keeps its reference to the message.
void TelvarAudio::addEncodedPlayBuffer(ObjMsg* msg, uint64_t tag)
{
    TelvarAudioPrivate* backend = m_backend.get();
    if (!msg || !backend || backend->audioSettingsMode)
        return;
    msg->rewindPayload();
    uint64_t user = 0;
    if (!msg->readU64(user))
        return;
    // Tested before acceptSender, so the user's own audio never takes up a stream. The log is
    // limited per start, since onStart resets the count.
    if (user == ownUserId.load(std::memory_order_relaxed)) {
        if (++m_ownAudioCount <= kOwnAudioLogLimit)
            VLOG << "Playing my own audio !";
        return;
    }
    uint8_t kind = 0;
    if (!msg->readU8(kind))
        return;
    // Also makes the sender's stream, so it has to come before anything that uses the stream, on
    // the raw path as well.
    if (!acceptSender(tag, user))
        return;
    if (kind == kEncodeRaw || kind == kEncodeRawReset) {
        onRawAudio(msg, user, tag);
        return;
    }
    uint16_t word = 0;
    msg->readU16(word);
    // Read as signed: 0xFFFF becomes -1 and ends the loop instead of being taken for 65535 bytes.
    int length = int16_t(word);
    int frames = 0;
    while (length > 0) {
        ++frames;
        int32_t number = 0;
        const uint8_t* bytes = nullptr;
        // A frame longer than the receiving buffer, or one cut short, ends the message.
        if (length > kMaxReceivedFrameBytes || !msg->readInt32(number) || !msg->readView(length, bytes))
            break;
        m_receivedFrames.fetch_add(1, std::memory_order_relaxed);
        backend->addEncodedBuffer(tag, user, uint32_t(number), EncodeType(kind),
            QByteArray(reinterpret_cast<const char*>(bytes), length), false);
        word = 0;
        msg->readU16(word);
        length = int16_t(word);
    }
    // The count includes a frame the loop broke off at, since it is raised before the frame is
    // checked.
    if (frames < kMinFramesPerMessage)
        backend->resetStream(user);
}

void TelvarAudio::onRawAudio(ObjMsg* msg, uint64_t user, uint64_t tag)
{
    TelvarAudioPrivate* backend = m_backend.get();
    uint8_t flag = 0;
    msg->readU8(flag);
    uint16_t length = 0;
    msg->readU16(length);
    if (!backend->makeStream(user))
        return; // acceptSender made it; only a direct delete from another thread removes it meanwhile
    // No codec of this client reads the raw kinds: their frames are dropped, the rest of the path holds.
    if (flag == 1)
        backend->resetStream(user);
    // Counts raw messages over all audio threads without a lock, from 0 to kRawMessagesPerActivity
    // - 1 and back to 0. When another thread gets in between, the exchange fails, reloads
    // "expected", and "next" is worked out anew. So exactly one thread per round sees 0 and sends
    // the notice.
    int expected = g_rawMessages.load();
    int next = 0;
    do {
        next = expected + 1 >= kRawMessagesPerActivity ? 0 : expected + 1;
    } while (!g_rawMessages.compare_exchange_weak(expected, next));
    if (next == 0) {
        VThreadMsg* notice = new VThreadMsg(kAudioReportActivity, nullptr);
        notice->append(VVariant(uint32_t(0)));
        notice->append(VVariant(int64_t(tag)));
        notice->append(VVariant(int64_t(user)));
        postToOwner(notice);
    }
}

// ---- Who may be heard ----

ReceivedAudioCounters TelvarAudio::receivedAudioCounters() const
{
    // May be called from any thread. Each counter is read on its own, so the figures can come from
    // slightly different moments.
    ReceivedAudioCounters c;
    c.unknownSender = m_unknownSender.load(std::memory_order_relaxed);
    c.overStreamCap = m_overStreamCap.load(std::memory_order_relaxed);
    c.idleStreamsFreed = m_idleStreamsFreed.load(std::memory_order_relaxed);
    c.quietStreamsReclaimed = m_quietStreamsReclaimed.load(std::memory_order_relaxed);
    return c;
}

AudioFlow TelvarAudio::audioFlow() const
{
    AudioFlow f;
    f.capturedSamples = m_capturedSamples.load(std::memory_order_relaxed);
    f.captureRate = m_captureRate.load(std::memory_order_relaxed);
    f.sentFrames = m_sentFrames.load(std::memory_order_relaxed);
    f.receivedFrames = m_receivedFrames.load(std::memory_order_relaxed);
    f.playedBlocks = m_playedBlocks.load(std::memory_order_relaxed);
    return f;
}

bool TelvarAudio::isListedSender(uint64_t room, uint64_t user) const
{
    // A find and not operator[], which would add an empty room for each unknown id.
    const auto found = m_roomSenders.find(room);
    return found != m_roomSenders.end() && found->second.count(user) != 0;
}

bool TelvarAudio::listedInAnyRoom(uint64_t user) const
{
    for (const auto& [room, senders] : m_roomSenders)
        if (senders.count(user) != 0)
            return true;
    return false;
}

bool TelvarAudio::acceptSender(uint64_t room, uint64_t user)
{
    // A sender the room does not list never costs a decoder: made-up ids are turned away here.
    if (!isListedSender(room, user)) {
        m_unknownSender.fetch_add(1, std::memory_order_relaxed);
        logDropsIfDue(timerNowMs());
        return false;
    }
    if (m_backend->makeStream(user))
        return true;
    // The back end refused a new stream. One quiet stream is given up and the request tried once
    // more; if that fails too, the message is counted as over the cap and dropped. An active
    // speaker can so take the place of one who has fallen silent.
    const int64_t now = timerNowMs();
    if (m_backend->reclaimQuietStream(now)) {
        m_quietStreamsReclaimed.fetch_add(1, std::memory_order_relaxed);
        if (m_backend->makeStream(user))
            return true;
    }
    m_overStreamCap.fetch_add(1, std::memory_order_relaxed);
    logDropsIfDue(now);
    return false;
}

void TelvarAudio::admitSenders(uint64_t room, const QByteArray& users)
{
    auto& senders = m_roomSenders[room];
    // Rounds down: 20 bytes hold two ids, and the last 4 bytes are ignored.
    const int count = users.size() / int(sizeof(uint64_t));
    senders.reserve(senders.size() + size_t(count));
    for (int i = 0; i < count; ++i) {
        uint64_t user = 0;
        // Copied bytewise because the array's data need not be aligned for a 64-bit read. An id
        // that is already listed changes nothing in the set.
        std::memcpy(&user, users.constData() + i * int(sizeof(uint64_t)), sizeof(user));
        senders.insert(user);
    }
}

void TelvarAudio::dismissSender(uint64_t room, uint64_t user)
{
    const auto found = m_roomSenders.find(room);
    if (found == m_roomSenders.end() || found->second.erase(user) == 0)
        return;
    // The stream goes with the last room that lists the sender.
    if (m_backend && user != 0 && !listedInAnyRoom(user))
        m_backend->delStream(user);
}

void TelvarAudio::forgetRoomSenders(uint64_t room)
{
    // The room is erased first, so listedInAnyRoom below looks at the remaining rooms only. A
    // sender who is also listed elsewhere keeps the stream.
    if (m_roomSenders.erase(room) == 0 || !m_backend)
        return;
    for (uint64_t user : m_backend->streamUsers())
        if (!listedInAnyRoom(user))
            m_backend->delStream(user);
}

void TelvarAudio::sweepStreams(int64_t nowMs)
{
    // The pump calls this on each pass, far more often than a sweep is needed. A last time of 0
    // means that no sweep has run yet. The caller must have checked that there is a back end.
    if (m_lastSweepMs != 0 && nowMs - m_lastSweepMs < kStreamSweepIntervalMs)
        return;
    m_lastSweepMs = nowMs;
    if (const int freed = m_backend->freeIdleStreams(nowMs))
        m_idleStreamsFreed.fetch_add(uint64_t(freed), std::memory_order_relaxed);
    // Drops held back by the log interval are written from here even if no further message is
    // dropped.
    logDropsIfDue(nowMs);
}

// The counters hold totals, and the logged values are the totals at the last line. With 100 logged
// and 130 now, the line says 30. The first drop is logged at once; after that, at most one line
// per interval.
void TelvarAudio::logDropsIfDue(int64_t nowMs)
{
    const uint64_t unknown = m_unknownSender.load(std::memory_order_relaxed);
    const uint64_t overCap = m_overStreamCap.load(std::memory_order_relaxed);
    if (unknown == m_loggedUnknownSender && overCap == m_loggedOverStreamCap)
        return;
    if (m_dropLogged && nowMs - m_lastDropLogMs < kDropLogIntervalMs)
        return;
    qCInfo(logCategoryAudio).noquote() << QString::asprintf(
        "Received audio dropped: %llu messages from senders the room does not list, %llu over the cap of %d streams",
        static_cast<unsigned long long>(unknown - m_loggedUnknownSender),
        static_cast<unsigned long long>(overCap - m_loggedOverStreamCap), kMaxUserStreams);
    m_dropLogged = true;
    m_lastDropLogMs = nowMs;
    m_loggedUnknownSender = unknown;
    m_loggedOverStreamCap = overCap;
}

void TelvarAudio::playLocal(const QByteArray& samples)
{
    if (!m_backend)
        return;
    for (int at = 0; at < samples.size(); at += kCaptureBlockBytes) {
        // The last piece is filled up with silence, since the back end gets whole blocks: two and
        // a half blocks of samples become three, the last one half zeros.
        QByteArray block = samples.mid(at, kCaptureBlockBytes);
        if (block.size() < kCaptureBlockBytes)
            block.append(QByteArray(kCaptureBlockBytes - block.size(), '\0'));
        m_backend->addBuffer(block);
    }
}

void TelvarAudio::onStart(const QString& microphone, int microphoneVolume, const QString& speaker, int speakerVolume)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    const bool allowDuplicate = settings.value(QStringLiteral("AllowDuplicateAudioRestart"), false).toBool();
    settings.endGroup();
    const BYTE micVolume = BYTE(microphoneVolume);
    const BYTE spkrVolume = BYTE(speakerVolume);
    // A repeated request with the same devices and volumes would only interrupt running audio, so
    // it is ignored unless the setting allows it. The volumes are compared after the cut to one
    // byte.
    if (m_running && microphone == m_lastMic && speaker == m_lastSpeaker && micVolume == m_lastMicVolume
        && spkrVolume == m_lastSpeakerVolume && !allowDuplicate)
        return;
    // Must come before the assignments below, because it clears the same fields.
    onStopAudio();
    m_lastMic = microphone;
    m_lastSpeaker = speaker;
    m_lastMicVolume = micVolume;
    m_lastSpeakerVolume = spkrVolume;
    // Set before updateCaptureDemand, which does nothing while this is false.
    m_running = true;
    m_ownAudioCount = 0;
    m_silent = false;
    if (m_backend) {
        // A microphone nobody takes is opened paused.
        m_backend->setCaptureWanted(captureWanted());
        m_backend->startMeUp(microphone, micVolume, speaker, spkrVolume);
        updateCaptureDemand();
        return;
    }
    // Without a back end there is no device to start.
    onDeviceState(kAudioMicrophone, kAudioDeviceFailed);
    onDeviceState(kAudioSpeaker, kAudioDeviceFailed);
}

// Also runs when nothing was started, as the first step of onStart and onReset. Clearing m_pumping
// matters as much as stopping the timer: updateCaptureDemand starts the pump on a change of that
// flag alone.
void TelvarAudio::onStopAudio()
{
    VThread::killTimer(this, kPumpTimerId);
    VThread::killTimer(this, kIdleSweepTimerId);
    m_pumping = false;
    m_sweepingIdle = false;
    m_running = false;
    m_lastMic.clear();
    m_lastSpeaker.clear();
    m_lastMicVolume = 0;
    m_lastSpeakerVolume = 0;
    if (m_backend) {
        VLOG << "AUDIO: stop";
        m_backend->deleteAllStreams();
        m_backend->stopAudio();
    }
    // Whatever the back end said of its devices, none runs now.
    onDeviceState(kAudioMicrophone, kAudioDeviceStopped);
    onDeviceState(kAudioSpeaker, kAudioDeviceStopped);
}

void TelvarAudio::onDeviceState(AudioDirection direction, AudioDeviceState state)
{
    // A state that has not changed is not reported again, so callers may repeat it freely.
    if (m_deviceStates[direction] == state)
        return;
    m_deviceStates[direction] = state;
    // Indexed by the state's value, so the names must keep the order of AudioDeviceState, and a
    // new state needs a name here.
    static const char* const kStateNames[] = { "stopped", "started", "failed" };
    qCInfo(logCategoryAudio).noquote() << "AUDIO:" << (direction == kAudioMicrophone ? "microphone" : "speaker")
                                       << kStateNames[state];
    VThreadMsg* msg = new VThreadMsg(kAudioReportDeviceState, nullptr);
    msg->append(VVariant(int(direction)));
    msg->append(VVariant(int(state)));
    postToOwner(msg);
}

void TelvarAudio::onReset()
{
    VLOG << "AUDIO: RESET";
    // Saved first: onStopAudio clears these fields, and the loopback flags are lost with the old
    // back end.
    const QString mic = m_lastMic;
    const QString speaker = m_lastSpeaker;
    const BYTE micVolume = m_lastMicVolume;
    const BYTE speakerVolume = m_lastSpeakerVolume;
    bool loopback = false;
    bool settingsMode = false;
    bool lastLoopback = false;
    if (m_backend) {
        loopback = m_backend->loopbackAudio;
        settingsMode = m_backend->audioSettingsMode;
        lastLoopback = m_backend->lastLoopbackState;
    }
    onStopAudio();
    {
        std::lock_guard<std::mutex> lock(m_backendLock);
        m_backend.reset();
    }
    makePrivate();
    // Posted and not called, so the devices start after this method has returned, when the new
    // back end has its flags back.
    reqStartAudio(mic, micVolume, speaker, speakerVolume);
    if (m_backend) {
        m_backend->loopbackAudio = loopback;
        m_backend->audioSettingsMode = settingsMode;
        m_backend->lastLoopbackState = lastLoopback;
    }
}

void TelvarAudio::rebuildTypes()
{
    m_receiverCount.store(int(m_receivers.size()), std::memory_order_release);
    m_types.clear();
    for (AudioReceiverEntry* e : m_receivers)
        if (std::find(m_types.begin(), m_types.end(), e->type) == m_types.end())
            m_types.push_back(e->type);
}

void TelvarAudio::unregisterReceiver(VMsgReceiver* receiver)
{
    auto it = std::find_if(
        m_receivers.begin(), m_receivers.end(), [receiver](AudioReceiverEntry* e) { return e->receiver == receiver; });
    if (it == m_receivers.end())
        return;
    delete *it;
    m_receivers.erase(it);
    // With nobody left to listen for, the playback streams are dropped as well.
    if (m_receivers.empty() && m_backend)
        m_backend->deleteAllStreams();
    rebuildTypes();
    updateCaptureDemand();
}

void TelvarAudio::registerReceiver(AudioReceiverEntry* entry)
{
    // A receiver has at most one entry, so registering it again replaces its type and group size.
    // Replacing the only receiver passes through an empty list, which also deletes the streams.
    unregisterReceiver(entry->receiver);
    m_receivers.push_back(entry);
    rebuildTypes();
    updateCaptureDemand();
}

void TelvarAudio::onThreadMsg(VThreadMsg* msg)
{
    // Set by the destructor for its last pass over the queue: payloads are freed and no request is
    // carried out.
    if (m_discarding) {
        freePayload(msg);
        return;
    }
    // A missing argument reads as 0.
    auto intArg = [msg](int i) { return msg->count() > i ? int(msg->at(i).toInt64()) : 0; };
    switch (msg->code()) {
    case kAudioMsgReset:
        onReset();
        break;
    case kAudioMsgDeleteUserStream:
        deleteUserStream(uint64_t(msg->value1()));
        break;
    case kAudioMsgAdmitSenders:
        if (msg->count() > 0)
            admitSenders(uint64_t(msg->value1()), msg->at(0).toByteArray());
        break;
    case kAudioMsgDismissSender:
        dismissSender(uint64_t(msg->value1()), uint64_t(msg->value2()));
        break;
    case kAudioMsgForgetRoomSenders:
        forgetRoomSenders(uint64_t(msg->value1()));
        break;
    case kAudioMsgAddReceiver:
        if (auto* entry = static_cast<AudioReceiverEntry*>(msg->object()))
            registerReceiver(entry);
        // The list owns the entry from here on; the message must let go of it.
        msg->setObject(nullptr);
        break;
    case kAudioMsgSetMicVolume: {
        int v = intArg(0);
        // An out-of-range microphone volume is replaced by a fallback, while the speaker volume
        // below keeps its low byte, so 256 becomes 0 there.
        if (v < 0 || v > 255)
            v = kFallbackMicVolume;
        if (m_backend)
            m_backend->setMicVolume(BYTE(v));
        break;
    }
    case kAudioMsgSetSpeakerVolume:
        if (m_backend)
            m_backend->setSpeakerVolume(BYTE(intArg(0) & 0xff));
        break;
    case kAudioMsgGetMicVolume:
    case kAudioMsgGetSpeakerVolume: {
        const bool mic = msg->code() == kAudioMsgGetMicVolume;
        VThreadMsg* reply = new VThreadMsg(mic ? kAudioReportMicVolume : kAudioReportSpeakerVolume, nullptr);
        reply->setValue1(m_backend ? (mic ? m_backend->getMicVolume() : m_backend->getSpeakerVolume()) : 0);
        postToOwner(reply);
        break;
    }
    case kAudioMsgRemoveReceiver:
        unregisterReceiver(static_cast<VMsgReceiver*>(msg->object()));
        msg->setObject(nullptr);
        break;
    case kAudioMsgCaptured:
        if (msg->count() > 0)
            addCapturedSamples(msg->at(0).toByteArray());
        break;
    case kAudioMsgCaptureGrown:
        // A device callback's buffer grew; the callback itself never logs.
        qCInfo(logCategoryAudio).noquote() << QStringLiteral("--- New capture buf size %1").arg(msg->value1());
        break;
    case kAudioMsgReceived:
        if (auto* obj = static_cast<ObjMsg*>(msg->object())) {
            addEncodedPlayBuffer(obj, msg->count() > 0 ? uint64_t(msg->at(0).toInt64()) : 0);
            // Gives back the reference that came with the message, once the frames have been
            // handed on.
            obj->release();
            // The message may have made a stream while the pump is off, and then the idle timer
            // has to start in order to free it later.
            keepSweepingIdleStreams();
        }
        msg->setObject(nullptr);
        break;
    case kAudioMsgPlayLocal:
        if (msg->count() > 0)
            playLocal(msg->at(0).toByteArray());
        break;
    case kAudioMsgRefreshDevices:
        // Each request starts the delay again, so a burst of device changes leads to one report
        // after it settles.
        VThread::killTimer(this, kDeviceListTimerId);
        startTimer(this, kDeviceListTimerId, kDeviceListDelayMs);
        break;
    case kAudioMsgStart:
        onStart(msg->count() > 0 ? msg->at(0).toString() : QString(), intArg(1),
            msg->count() > 2 ? msg->at(2).toString() : QString(), intArg(3));
        break;
    case kAudioMsgStop:
        onStopAudio();
        break;
    case kAudioMsgShutdown:
        onStopAudio();
        stop();
        break;
    case kAudioMsgSettingsMode:
        if (m_backend)
            m_backend->audioSettingsMode = intArg(0) != 0;
        // Settings mode counts as a wish for capture, so the microphone and the pump may have to
        // start or stop now.
        updateCaptureDemand();
        break;
    default:
        break;
    }
}

void TelvarAudio::cleanVThread()
{
    // Deleted while its descriptor is still open; the destructor closes that later.
    delete m_captureWake;
    m_captureWake = nullptr;
    VThread::killTimer(this, kPumpTimerId);
    VThread::killTimer(this, kIdleSweepTimerId);
    if (m_backend) {
        VLOG << "AUDIO: stop cleanVThread";
        m_backend->stopAudio();
        std::lock_guard<std::mutex> lock(m_backendLock);
        m_backend.reset();
    }
    m_vad.reset();
}

// ---- Idle audio ----

bool TelvarAudio::captureWanted() const
{
    // Loopback and settings mode count here whether or not there are receivers.
    return hasReceiverOfType(kSubscribeMicrophone)
        || (m_backend && (m_backend->loopbackAudio || m_backend->audioSettingsMode));
}

void TelvarAudio::updateCaptureDemand()
{
    if (!m_running || !m_backend)
        return;
    const bool wanted = captureWanted();
    // The answer tells whether the back end really stops capturing when it is not wanted. If it
    // goes on, the pump has to run all the same, to take the samples away. So the pump rests in
    // one case only: not wanted, and stopped.
    const bool backendStops = m_backend->setCaptureWanted(wanted);
    const bool pump = wanted || !backendStops;
    // Acts on a change only, so repeated calls do not keep restarting the timer.
    if (pump != m_pumping) {
        m_pumping = pump;
        if (pump) {
            VThread::killTimer(this, kIdleSweepTimerId);
            m_sweepingIdle = false;
            startTimer(this, kPumpTimerId, kPumpIntervalMs);
        } else {
            VThread::killTimer(this, kPumpTimerId);
            // Old samples would otherwise be sent as the start of the next capture.
            m_capture.clear();
        }
    }
    keepSweepingIdleStreams();
}

// While the pump runs it sweeps the streams itself. When it rests, this keeps a slower timer going
// for as long as there are streams to free, so a thread without streams can sleep.
void TelvarAudio::keepSweepingIdleStreams()
{
    if (m_pumping || !m_running || !m_backend) {
        if (m_sweepingIdle)
            VThread::killTimer(this, kIdleSweepTimerId);
        m_sweepingIdle = false;
        return;
    }
    if (m_sweepingIdle)
        sweepStreams(timerNowMs());
    const bool left = m_backend->streamCount() > 0;
    // Only two cases need action: a first stream appeared, so the timer starts, or the last one
    // has gone, so it stops. Otherwise a running timer keeps its pace.
    if (left == m_sweepingIdle)
        return;
    m_sweepingIdle = left;
    if (left)
        startTimer(this, kIdleSweepTimerId, kIdleSweepIntervalMs);
    else
        VThread::killTimer(this, kIdleSweepTimerId);
}
