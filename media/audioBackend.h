#pragma once
// The contract of an audio back end: the devices (left to each back end), the per-user received streams
// and the back end's own stream of locally played audio, mixed for the speaker. All samples are
// 16000 Hz mono signed 16-bit in machine order; decoded audio moves in 10 ms blocks of 160 samples.
#include "base/vthread.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TelvarAudio;
class UserStream;

using BYTE = uint8_t;

// The kind byte of a received audio message.
enum EncodeType : uint8_t {
    kEncodeRaw = 4,
    kEncodeRawReset = 5,
    kEncodeNoAudio = 6,
    kEncodeOpus = 7,
};

// The two directions of the devices, and what a direction's device did last. A direction is started once
// its device carries sound, and failed when it could not be opened or was given up; the audio thread tells
// its owner of every change (report 551).
enum AudioDirection : int {
    kAudioMicrophone = 0,
    kAudioSpeaker = 1,
};
enum AudioDeviceState : int {
    kAudioDeviceStopped = 0,
    kAudioDeviceStarted = 1,
    kAudioDeviceFailed = 2,
};

constexpr int kAudioSampleRate = 16000;
constexpr int kPlayBlockSamples = 160;
constexpr int kPlayBlockBytes = kPlayBlockSamples * 2;
// A block of the capture side: 20 ms.
constexpr int kCaptureBlockSamples = 320;
constexpr int kCaptureBlockBytes = kCaptureBlockSamples * 2;
// A user stream holding more blocks than this is emptied by checkForBufferOverflow.
constexpr int kStreamOverflowBlocks = 300;
// Received streams beyond this many are refused: however many senders a room lists, the mix visits at
// most this many streams and at most this many Opus decoders live.
constexpr int kMaxUserStreams = 32;
// A stream that has received nothing for this long is freed by the audio thread's sweep.
constexpr int64_t kStreamIdleMs = 60000;
// With every stream in use, the one quiet for at least this long gives its place to a new speaker.
constexpr int64_t kStreamReclaimQuietMs = 2000;

// Peak meter of one direction. update() answers true when a report is due.
struct AudioLevelMeter {
    static constexpr int kReportWeight = 100;
    static constexpr int kPositions = 33;
    static const int kLevelTable[kPositions];

    bool update(const int16_t* samples, int count, int weight);
    int levelIndex() const { return kLevelTable[position]; }

    int peak = 0;
    int weight = 0;
    int position = 0;
};

// The mean absolute value of the samples (integer division), 0 for none.
int meanAbsoluteLevel(const int16_t* samples, int count);

class TelvarAudioPrivate {
public:
    explicit TelvarAudioPrivate(TelvarAudio* owner);
    virtual ~TelvarAudioPrivate();
    TelvarAudioPrivate(const TelvarAudioPrivate&) = delete;
    TelvarAudioPrivate& operator=(const TelvarAudioPrivate&) = delete;

    // ---- Devices: each back end's own ----
    virtual void resetDevices() { }
    virtual void refreshAudioDeviceLists() { }
    virtual void deviceLists(QStringList& microphones, QStringList& speakers, int& microphoneIndex, int& speakerIndex)
        = 0;
    // From then on captured samples reach the audio thread as kAudioMsgCaptured.
    virtual bool startMeUp(const QString& microphone, BYTE microphoneVolume, const QString& speaker, BYTE speakerVolume)
        = 0;
    virtual void stopAudio() = 0;
    virtual void setMicVolume(BYTE volume) = 0;
    virtual void setSpeakerVolume(BYTE volume) = 0;
    virtual BYTE getMicVolume() = 0;
    virtual BYTE getSpeakerVolume() = 0;
    // Audio thread, each pump tick: what the device threads left to be processed here (none by default:
    // a back end that posts its capture as kAudioMsgCaptured does its work elsewhere).
    virtual void processCapture() { }
    // Audio thread, woken by the playout while the speaker's audio is recorded: the played blocks the
    // playout callback left for the recorder, posted as kAudioReportPlayed (none by default).
    virtual void processPlayed() { }
    // Audio thread: whether anything takes the microphone's pieces. True when the back end then stops
    // its capture work (and the audio thread may stop pumping); false when it captures on regardless.
    virtual bool setCaptureWanted(bool wanted)
    {
        (void)wanted;
        return false;
    }

    // ---- Streams: shared by every back end, each under the stream lock ----
    // Read without the lock.
    virtual int streamCount() const;
    virtual UserStream* streamAt(int index);
    // The user's stream, stamped as heard now (timerNowMs); a new one when there is none, or null when
    // kMaxUserStreams are in use.
    virtual UserStream* makeStream(uint64_t user);
    virtual void delStream(uint64_t user);
    // Frees the stream heard longest ago when it has been quiet for kStreamReclaimQuietMs; true when one went.
    bool reclaimQuietStream(int64_t nowMs);
    // Frees every stream idle for kStreamIdleMs; answers how many went.
    int freeIdleStreams(int64_t nowMs);
    // The users that have a stream, in creation order.
    std::vector<uint64_t> streamUsers();
    virtual void checkForBufferOverflow(uint64_t user);
    virtual void deleteAllStreams();
    // Cut into blocks for the own stream; a rest shorter than a block is dropped.
    virtual void addBuffer(const QByteArray& samples);
    virtual void addUserBuffer(uint64_t user, const QByteArray& block);
    virtual void addEncodedBuffer(
        uint64_t tag, uint64_t user, uint32_t number, EncodeType kind, const QByteArray& frame, bool flag);
    virtual void resetStream(uint64_t user);
    // Appends one block: the saturated sum of every stream's next block; nothing when none gave one.
    // The device callback's: it takes no lock and allocates nothing (out keeps its reserved room), and
    // walks the streams published for the mix.
    virtual void nextPlayBuffer(QByteArray& out);
    // Writers (under the stream lock): returns once a mix pass that was running has ended, so what was
    // taken out of the mix's sight before the call is no longer read. Never from inside a mix.
    void waitForMixPass() const;

    // ---- Reports to the audio thread's owner ----
    void updateMicMeter(const int16_t* samples, int count, int weight, bool silent);
    void updateSpeakerMeter(const int16_t* samples, int count, int weight);
    // A copy of played samples, kAudioReportPlayed (the receiver frees the copy).
    void postPlayedAudio(const char* samples, int bytes);
    // What a direction's device did (audio thread; never from a device callback).
    void reportDeviceState(AudioDirection direction, AudioDeviceState state);

    TelvarAudio* owner() const { return m_owner; }
    UserStream* ownStream() const { return m_ownStream.get(); }
    VRecursiveLock& streamLock() { return m_streamLock; }

    std::atomic<bool> loopbackAudio { false };
    std::atomic<bool> audioSettingsMode { false };
    std::atomic<bool> lastLoopbackState { false };
    std::atomic<bool> recordSpeakerAudio { false };
    AudioLevelMeter micMeter;
    AudioLevelMeter speakerMeter;

protected:
    // Under the stream lock; null when the user has none. User 0 is the own stream, never in the list.
    UserStream* findStream(uint64_t user) const;
    // Under the stream lock: the own stream replaced, the old one deleted once the mix has let it go.
    void renewOwnStream();

    TelvarAudio* m_owner;
    VRecursiveLock m_streamLock;
    std::unique_ptr<UserStream> m_ownStream;
    // Creation order, which the mix follows; the index finds a user's stream.
    std::vector<std::unique_ptr<UserStream>> m_streams;
    std::unordered_map<uint64_t, UserStream*> m_streamIndex;
    std::atomic<int> m_streamCount { 0 };
    // What the mix walks without the lock: the own stream and a slot per stream (order does not change a
    // sum). A writer empties a slot and waits out the mix before it deletes the stream.
    std::atomic<UserStream*> m_mixOwn { nullptr };
    std::atomic<UserStream*> m_mixStreams[kMaxUserStreams] = {};
    // Odd while a mix pass runs.
    std::atomic<uint32_t> m_mixPasses { 0 };
};
