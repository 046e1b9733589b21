#pragma once
// The one audio thread of the process. It owns the audio back end, cuts captured samples into 20 ms
// blocks, decides silence, encodes Opus (16 kHz mono) for the room engines that subscribe, hands every
// received audio message to the per-user streams, and reports levels, device lists and volumes to its
// owner. Everything reaches it as thread messages; the request operations only post them.
#include "base/vqthread.h"
#include "media/audioBackend.h"
#include "store/mediaStats.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ObjMsg;
class VoiceDetector;
struct OpusEncoder;

// Which audio a receiver wants; 0, microphone audio, is the only one in use.
enum SubscribtionType : int32_t { kSubscribeMicrophone = 0 };

// Payload of kAudioMsgReceived to a receiver (648 bytes, new'd; the receiver deletes it).
struct EncodedAudioFrame {
    static constexpr int kDataBytes = 640;
    uint32_t number = 0; // for an end-of-speech record: the last frame sent
    uint32_t length = 0; // 0: end of speech
    uint8_t data[kDataBytes] = {};
};
static_assert(sizeof(EncodedAudioFrame) == 648, "the encoded frame record is 648 bytes");

// Payload of kAudioMsgReceivedGroup to a receiver that takes its records in groups: the records in the
// order they were made, each new'd; whoever deletes the group deletes the records it still holds.
struct EncodedAudioGroup {
    static constexpr int kMaxRecords = 8;
    EncodedAudioGroup() = default;
    ~EncodedAudioGroup()
    {
        for (int i = 0; i < count; ++i)
            delete records[i];
    }
    EncodedAudioGroup(const EncodedAudioGroup&) = delete;
    EncodedAudioGroup& operator=(const EncodedAudioGroup&) = delete;
    // Hands the records over in order; the group is empty afterwards.
    template<typename Take> void takeEach(Take take)
    {
        for (int i = 0; i < count; ++i) {
            EncodedAudioFrame* r = records[i];
            records[i] = nullptr;
            take(r);
        }
        count = 0;
    }

    int count = 0;
    EncodedAudioFrame* records[kMaxRecords] = {};
};

// Payload of kAudioMsgAddReceiver. The entry holds a reference to its receiver from the moment it is made, so a
// receiver that its owner lets go before the thread has handled 115 is never posted to after it is gone.
// A receiver that packs several frames into one packet asks for them in groups of that many
// (recordsPerPost > 1): one message per packet instead of one per frame, an end of speech closing the
// group early.
struct AudioReceiverEntry {
    AudioReceiverEntry(VMsgReceiver* r, SubscribtionType t, int perPost = 1)
        : receiver(r)
        , type(t)
        , recordsPerPost(std::clamp(perPost, 1, EncodedAudioGroup::kMaxRecords))
    {
        if (receiver)
            receiver->addRef();
    }
    ~AudioReceiverEntry()
    {
        delete group;
        if (receiver)
            receiver->release();
    }
    AudioReceiverEntry(const AudioReceiverEntry&) = delete;
    AudioReceiverEntry& operator=(const AudioReceiverEntry&) = delete;

    VMsgReceiver* receiver = nullptr;
    SubscribtionType type = kSubscribeMicrophone;
    int recordsPerPost = 1;
    EncodedAudioGroup* group = nullptr; // the audio thread's: records not yet posted
};

// What the receive side turned away or freed since the audio thread was made.
struct ReceivedAudioCounters {
    uint64_t unknownSender = 0; // messages from a sender that the room does not list
    uint64_t overStreamCap = 0; // messages refused a stream: kMaxUserStreams recent speakers hold them all
    uint64_t idleStreamsFreed = 0; // streams freed after kStreamIdleMs without audio
    uint64_t quietStreamsReclaimed = 0; // quiet streams freed at the cap for a new speaker
};

// How much audio went each way since the audio thread was made: what the device captured (at its rate),
// the frames sent to the room engines and received from them, and the 10 ms blocks with audio the device
// played. The WebRTC back end's device callbacks count their part; any thread reads them.
struct AudioFlow {
    uint64_t capturedSamples = 0;
    uint32_t captureRate = 0;
    uint64_t sentFrames = 0;
    uint64_t receivedFrames = 0;
    uint64_t playedBlocks = 0;
};

// Audio thread messages.
enum : int32_t {
    kAudioMsgReset = 48,
    kAudioMsgDeleteUserStream = 59,
    // The senders a room lists, whose audio gets a stream. Integer field: the room id (the tag of that
    // room's 143); argument: QByteArray of the users' u64 ids in machine order.
    kAudioMsgAdmitSenders = 60,
    // A sender left the room. Integer field: room id; second integer field: user id.
    kAudioMsgDismissSender = 61,
    // The room's audio ended: its senders are forgotten. Integer field: room id.
    kAudioMsgForgetRoomSenders = 62,
    kAudioMsgAddReceiver = 84,
    kAudioMsgBridgeFlag = 85,
    kAudioMsgSetMicVolume = 86,
    kAudioMsgSetSpeakerVolume = 87,
    kAudioMsgGetMicVolume = 88,
    kAudioMsgGetSpeakerVolume = 89,
    kAudioMsgRemoveReceiver = 115,
    kAudioMsgCaptured = 125,
    kAudioMsgCaptureGrown = 126, // a device callback's capture buffer grew to value1 bytes
    kAudioMsgReceived = 143, // in: a received audio message; out to receivers: an encoded frame record
    kAudioMsgPlayLocal = 144, // in: samples to play; out: a raw capture copy (640 bytes, new char[])
    kAudioMsgReceivedGroup = 145, // out to receivers that take groups: an EncodedAudioGroup
    kAudioMsgRefreshDevices = 531,
    kAudioMsgStart = 535,
    kAudioMsgStop = 536,
    kAudioMsgShutdown = 538,
    kAudioMsgSettingsMode = 1046,
};
// Reports to the owner.
enum : int32_t {
    kAudioReportMicLevel = 50,
    kAudioReportSpeakerLevel = 75,
    kAudioReportMicVolume = 135,
    kAudioReportSpeakerVolume = 136,
    kAudioReportMicCopy = 144,
    kAudioReportActivity = 175,
    kAudioReportQtBackend = 300,
    kAudioReportDevices = 532,
    kAudioReportBackendReady = 550,
    kAudioReportDeviceState = 551, // the AudioDirection and its new AudioDeviceState
    kAudioReportPlayed = 1144,
};

class QSocketNotifier;

class TelvarAudio : public VQthread {
    Q_OBJECT

public:
    static constexpr int32_t kDeviceListTimerId = 100;
    static constexpr int32_t kPumpTimerId = 200;
    static constexpr int32_t kIdleSweepTimerId = 300;
    static constexpr uint32_t kPumpIntervalMs = 18;
    // The pump's tick once the device tells of its capture: two pieces' time without one.
    static constexpr uint32_t kCaptureStallMs = 40;
    static constexpr uint32_t kDeviceListDelayMs = 200;
    static constexpr int kCaptureInitialBytes = 16000;
    static constexpr int kCaptureSoftLimitBytes = 32000;
    // Room to spare when the capture buffer grows past its capacity.
    static constexpr int kCaptureGrowthBytes = 128;
    static constexpr int kSilentBlocks = 20;
    static constexpr int kMinFramesPerMessage = 3;
    static constexpr int kMaxReceivedFrameBytes = 640;
    static constexpr int kRawFrameBytes = 106;
    // Every this many raw audio messages report the sender's activity once.
    static constexpr int kRawMessagesPerActivity = 3;
    // A microphone volume outside 0 to 255 is taken as this.
    static constexpr int kFallbackMicVolume = 100;
    static constexpr int kOwnAudioLogLimit = 9;
    static constexpr int kSpeechWeight = 20;
    static constexpr int kSilenceWeight = 1000;
    // How often the pump looks for idle streams.
    static constexpr int64_t kStreamSweepIntervalMs = 1000;
    // How often idle streams are looked for while the pump is stopped and streams are left.
    static constexpr uint32_t kIdleSweepIntervalMs = 5000;
    // At most one line about dropped received audio per this interval; it counts what the interval dropped.
    static constexpr int64_t kDropLogIntervalMs = 10000;

    // Makes a back end for the thread, or null when it cannot start.
    using BackendFactory = std::function<TelvarAudioPrivate*(TelvarAudio*)>;
    // The back ends the process offers; the fake of the tests goes in here too.
    static void setBackendFactories(BackendFactory webrtc, BackendFactory qt);

    // The owner receives every report; the thread holds a reference to it until it is destroyed.
    explicit TelvarAudio(VMsgReceiver* owner);
    ~TelvarAudio() override;

    // ---- Any thread: requests ----
    void start() override; // at time-critical priority
    void reqStartAudio(const QString& microphone, int microphoneVolume, const QString& speaker, int speakerVolume);
    void reqStopAudio(bool force);
    void reqReset();
    // Nothing is reported from the moment this is called.
    void reqShutdown();
    void reqSetMicVolume(BYTE volume);
    void reqSetSpeakerVolume(BYTE volume);
    void reqGetMicVolume();
    void reqGetSpeakerVolume();
    void reqRefreshDeviceLists();
    void reqAudioSettingsMode(bool on);
    // recordsPerPost: see AudioReceiverEntry.
    void addAudioReceiver(VMsgReceiver* receiver, SubscribtionType type, int recordsPerPost = 1);
    void removeAudioReceiver(VMsgReceiver* receiver);
    // The room sessions tell who may be heard in their rooms (kAudioMsgAdmitSenders and the two after it).
    void reqAdmitSenders(uint64_t room, const std::vector<uint64_t>& users);
    void reqDismissSender(uint64_t room, uint64_t user);
    void reqForgetRoomSenders(uint64_t room);
    // Direct calls (GUI thread): the streams they touch are under the back end's stream lock.
    void deleteUserStream(uint64_t user);
    void setRecordingFlags(bool recording, bool postToOwner);
    void setRecordSpeakerAudio(bool on);

    std::atomic<uint64_t> ownUserId { 0 };
    std::atomic<bool> silenceSuppression { true };

    // ---- The audio thread ----
    void onThreadStart() override;
    void onThreadMsg(VThreadMsg* msg) override;
    void onTimer(int32_t id) override;
    void cleanVThread() override;
    void makePrivate();
    void initOldVad();
    void onMicData(const uint8_t* block, int length, SubscribtionType type, bool meter);
    // Takes no reference of the message.
    void addEncodedPlayBuffer(ObjMsg* msg, uint64_t tag);
    void onStopAudio();
    // One tick of the capture pump, which runs while the devices do: what the back end left is processed
    // and every whole piece waiting is encoded.
    void pumpCapture();

    // A report to the owner; dropped (payload too) when there is none.
    void postToOwner(VThreadMsg* msg);
    // A direction's device changed state: the owner is told when it differs from the last one told.
    void onDeviceState(AudioDirection direction, AudioDeviceState state);
    AudioDeviceState deviceState(AudioDirection direction) const { return m_deviceStates[direction]; }
    TelvarAudioPrivate* backend() const { return m_backend.get(); }
    bool usesVad() const { return m_useVad; }
    bool isRunning() const { return m_running; }
    AudioCounter& counter() { return m_counter; }
    const AudioCounter& counter() const { return m_counter; }
    uint32_t packetNumber() const { return m_packetNumber; }
    int captureBytes() const { return m_capture.size(); }
    int captureCapacity() const { return m_captureCapacity; }
    // Any thread.
    int receiverCount() const { return m_receiverCount.load(std::memory_order_acquire); }
    ReceivedAudioCounters receivedAudioCounters() const;
    AudioFlow audioFlow() const;
    // Device threads: no lock, no allocation.
    void countCaptured(size_t samples, uint32_t rate)
    {
        m_capturedSamples.fetch_add(samples, std::memory_order_relaxed);
        m_captureRate.store(rate, std::memory_order_relaxed);
    }
    void countPlayed(size_t blocks) { m_playedBlocks.fetch_add(blocks, std::memory_order_relaxed); }
    // Audio thread: whether the room lists the sender.
    bool isListedSender(uint64_t room, uint64_t user) const;
    bool hasDetector() const { return m_vad != nullptr; }

    // Audio thread: processed capture of a back end that processes on this thread, in pieces; an empty
    // piece marks the end of speech.
    virtual void takeCapturedSamples(const char* samples, int bytes);
    // Device thread: a piece's worth of capture, or played blocks for the recorder, are waiting. The pump
    // runs at once instead of at its next tick; no lock, no allocation, one write to an event descriptor.
    void captureArrived();
    // Pump ticks that ran because capture arrived, and those the timer ran (any thread).
    int64_t capturePumps() const { return m_capturePumps.load(std::memory_order_relaxed); }
    int64_t timerPumps() const { return m_timerPumps.load(std::memory_order_relaxed); }

    // Test seams: a detector of the test's choosing (null: none) and direct capture intake.
    void setDetectorForTest(std::unique_ptr<VoiceDetector> detector);
    void addCapturedSamples(const QByteArray& samples);

    // ---- Idle audio (audio thread) ----
    // Whether anything takes the microphone's pieces: a room's microphone, the settings test, loopback.
    bool captureWanted() const;
    // Tells the back end; the pump runs only while capture is wanted or the back end captures anyway.
    void updateCaptureDemand();
    // Without the pump, a slow sweep frees the streams left, and stops when none is.
    void keepSweepingIdleStreams();
    bool isPumping() const { return m_pumping; }
    bool isSweepingIdle() const { return m_sweepingIdle; }

private:
    // Every whole piece waiting goes to the microphone's takers (then an end of speech that came), or is
    // dropped when nothing takes it.
    void drainCapture();
    void sendFrameRecord(uint32_t number, uint32_t length, const uint8_t* data, SubscribtionType type);
    // The back end's end of speech (an empty piece): the end record, as after silent blocks.
    void endSpeech(SubscribtionType type);
    // To the receiver, or to the owner when it is null.
    void postRawCopy(VMsgReceiver* receiver, const uint8_t* block, int length);
    void registerReceiver(AudioReceiverEntry* entry);
    void unregisterReceiver(VMsgReceiver* receiver);
    void rebuildTypes();
    bool hasReceiverOfType(SubscribtionType type) const;
    void onRawAudio(ObjMsg* msg, uint64_t user, uint64_t tag);
    // Whether a message of the sender, tagged with the room, may go to a stream: listed, and a stream
    // found, made or reclaimed for it. Counts and logs what it refuses.
    bool acceptSender(uint64_t room, uint64_t user);
    void admitSenders(uint64_t room, const QByteArray& users);
    void dismissSender(uint64_t room, uint64_t user);
    void forgetRoomSenders(uint64_t room);
    bool listedInAnyRoom(uint64_t user) const;
    // The idle sweep, at most every kStreamSweepIntervalMs.
    void sweepStreams(int64_t nowMs);
    void logDropsIfDue(int64_t nowMs);
    void onStart(const QString& microphone, int microphoneVolume, const QString& speaker, int speakerVolume);
    void onReset();
    void sendDeviceLists();
    void playLocal(const QByteArray& samples);
    // Frees the payload of a message that will never be handled.
    static void freePayload(VThreadMsg* msg);

    AudioDeviceState m_deviceStates[2] = { kAudioDeviceStopped, kAudioDeviceStopped };
    std::atomic<VMsgReceiver*> m_reportTo { nullptr };
    VMsgReceiver* m_ownerRef = nullptr; // the reference held until destruction
    // Written only by the audio thread; the lock covers the direct calls of other threads.
    std::mutex m_backendLock;
    std::unique_ptr<TelvarAudioPrivate> m_backend;
    std::unique_ptr<VoiceDetector> m_vad;
    OpusEncoder* m_encoder = nullptr;
    std::vector<AudioReceiverEntry*> m_receivers;
    std::vector<SubscribtionType> m_types;
    std::atomic<int> m_receiverCount { 0 };
    AudioCounter m_counter;
    QByteArray m_capture;
    int m_captureCapacity = 0;
    QString m_lastMic;
    QString m_lastSpeaker;
    BYTE m_lastMicVolume = 0;
    BYTE m_lastSpeakerVolume = 0;
    uint32_t m_packetNumber = 0;
    int m_silenceCount = 0;
    int m_ownAudioCount = 0;
    bool m_useVad = false;
    bool m_silent = false;
    bool m_running = false;
    bool m_discarding = false;
    bool m_speechEnded = false; // an empty piece came since the last tick
    std::atomic<bool> m_recording { false };
    std::atomic<bool> m_postMicToOwner { false };
    // Per room id, the senders it lists (the audio thread's own copy of the rooms' user lists).
    std::unordered_map<uint64_t, std::unordered_set<uint64_t>> m_roomSenders;
    std::atomic<uint64_t> m_unknownSender { 0 };
    std::atomic<uint64_t> m_overStreamCap { 0 };
    std::atomic<uint64_t> m_idleStreamsFreed { 0 };
    std::atomic<uint64_t> m_quietStreamsReclaimed { 0 };
    std::atomic<uint64_t> m_capturedSamples { 0 };
    std::atomic<uint32_t> m_captureRate { 0 };
    std::atomic<uint64_t> m_sentFrames { 0 };
    std::atomic<uint64_t> m_receivedFrames { 0 };
    std::atomic<uint64_t> m_playedBlocks { 0 };
    int64_t m_lastSweepMs = 0;
    int64_t m_lastDropLogMs = 0;
    bool m_dropLogged = false;
    uint64_t m_loggedUnknownSender = 0;
    uint64_t m_loggedOverStreamCap = 0;
    // Read by tests from their own thread.
    std::atomic<bool> m_pumping { false };
    bool m_sweepingIdle = false;
    // The device thread's "capture waiting" (an eventfd, open for the object's life: the callbacks that
    // write it end with the back end, before it closes) and its notifier in the audio thread.
    void onCaptureWake();
    int m_captureWakeFd = -1;
    QSocketNotifier* m_captureWake = nullptr;
    std::atomic<int64_t> m_capturePumps { 0 };
    std::atomic<int64_t> m_timerPumps { 0 };
};
