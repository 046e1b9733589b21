#pragma once
// The received audio of one remote user: encoded frames queued in frame-number order, the user's Opus
// decoder, the decoded 10 ms blocks waiting to be played and the adaptive start rule of a talk spurt.
// Every operation runs with the back end's stream lock held, except the playout mix's take
// (takeNextBlock into samples), which runs in the device callback without it.
#include "media/audioBackend.h"
#include "media/playBlockRing.h"

#include <QByteArray>
#include <cstdint>

struct OpusDecoder;

class UserStream {
public:
    static constexpr int kDecodeBufferSamples = 1600;
    static constexpr int kMaxBlocks = 500;
    static constexpr int kInitialDepth = 4;
    static constexpr int kMinDepth = 4;
    static constexpr int kMaxDepth = 40;
    static constexpr int kReadyTakes = 80;
    static constexpr uint32_t kLateWindow = 300;

    UserStream(TelvarAudio* owner, uint64_t user, bool adaptive);
    virtual ~UserStream();
    UserStream(const UserStream&) = delete;
    UserStream& operator=(const UserStream&) = delete;

    virtual int blockCount() const { return m_blocks.count(); }

    // Queues a frame and decodes what follows on. False when a decoding failure made the stream
    // useless: the caller deletes it once this returns (nothing here touches it afterwards).
    bool addEncodedBuffer(uint64_t tag, uint32_t number, EncodeType kind, const QByteArray& frame, bool flag);
    // Takes the first queued frame and decodes it.
    bool decodePacket(bool notify);
    // Copies the block (its first 160 samples) into the ring: the caller may lend it with fromRawData.
    void addBuffer(const QByteArray& block);
    // The next block under the start rule into samples (room for kPlayBlockSamples): its sample count, or
    // -1 for none. The mix's reader: no lock, no allocation.
    int takeNextBlock(int16_t* samples);
    // The same as an array, empty for none.
    QByteArray takeNextBlock();
    // Waits out a mix pass in progress (see PlayBlockRing::clear).
    void empty();
    void resetStartRule() { m_fresh.store(true, std::memory_order_relaxed); }

    uint64_t user() const { return m_user; }
    int queuedCount() const { return m_queuedCount; }
    uint32_t lastNumber() const { return m_lastNumber; }
    int targetDepth() const { return m_targetDepth.load(std::memory_order_relaxed); }
    bool isFresh() const { return m_fresh.load(std::memory_order_relaxed); }
    bool isPlaying() const { return m_playing.load(std::memory_order_relaxed); }
    bool decoderFailed() const { return m_failed; }
    // When audio of this user last arrived (timerNowMs); the back end's idle and reclaim rules read it.
    int64_t lastHeardMs() const { return m_lastHeardMs; }
    void setLastHeardMs(int64_t ms) { m_lastHeardMs = ms; }

private:
    struct QueuedFrame {
        uint64_t tag = 0;
        uint32_t number = 0;
        EncodeType kind = kEncodeOpus;
        QByteArray bytes;
        QueuedFrame* next = nullptr;
    };

    void clearQueue();
    void drain();
    bool startAllowed();

    PlayBlockRing m_blocks;
    QueuedFrame* m_head = nullptr;
    int m_queuedCount = 0;
    int m_noticeCounter = 0;
    int16_t m_decodeBuffer[kDecodeBufferSamples] = {};
    bool m_adaptive;
    // The start rule: the mix's reader moves it; the writer marks a stream fresh or not and reads the depth.
    std::atomic<int> m_targetDepth { kInitialDepth };
    int m_readyCount = 0;
    std::atomic<bool> m_fresh { true };
    std::atomic<bool> m_playing { false };
    bool m_failed = false;
    uint64_t m_user;
    OpusDecoder* m_decoder = nullptr;
    uint32_t m_lastNumber = 0;
    int64_t m_lastHeardMs = 0;
    TelvarAudio* m_owner;
};
