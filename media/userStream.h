#pragma once
// The received audio of one remote user: encoded frames queued in frame-number order, the user's Opus
// decoder, the decoded 10 ms blocks waiting to be played and the adaptive start rule of a talk spurt.
// Every operation runs with the back end's stream lock held.
#include "media/audioBackend.h"

#include <QByteArray>
#include <QList>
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

    virtual int blockCount() const { return m_blocks.size(); }

    // Queues a frame and decodes what follows on. False when a decoding failure made the stream
    // useless: the caller deletes it once this returns (nothing here touches it afterwards).
    bool addEncodedBuffer(uint64_t tag, uint32_t number, EncodeType kind, const QByteArray& frame, bool flag);
    // Takes the first queued frame and decodes it.
    bool decodePacket(bool notify);
    void addBuffer(const QByteArray& block);
    // The next block under the start rule, or an empty array.
    QByteArray takeNextBlock();
    void empty() { m_blocks.clear(); }
    void resetStartRule() { m_fresh = true; }

    uint64_t user() const { return m_user; }
    int queuedCount() const { return m_queuedCount; }
    uint32_t lastNumber() const { return m_lastNumber; }
    int targetDepth() const { return m_targetDepth; }
    bool isFresh() const { return m_fresh; }
    bool isPlaying() const { return m_playing; }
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

    QList<QByteArray> m_blocks;
    QueuedFrame* m_head = nullptr;
    int m_queuedCount = 0;
    int m_noticeCounter = 0;
    int16_t m_decodeBuffer[kDecodeBufferSamples] = {};
    bool m_adaptive;
    int m_targetDepth = kInitialDepth;
    int m_readyCount = 0;
    bool m_fresh = true;
    bool m_playing = false;
    bool m_failed = false;
    uint64_t m_user;
    OpusDecoder* m_decoder = nullptr;
    uint32_t m_lastNumber = 0;
    int64_t m_lastHeardMs = 0;
    TelvarAudio* m_owner;
};
