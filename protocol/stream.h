#pragma once
// The message streamer of a room or peer link. Outgoing messages are sorted into six traffic classes,
// cut into acknowledged fragments (26012 / 26013) and sent under a window of unacknowledged fragments,
// the classes served in turn so a large transfer never blocks commands, input or audio; small messages
// of the command, audio and input classes travel packed together in bulk messages (kOpStreamBulk). Received
// fragments are reassembled per class and every complete message is handed back to the owner.
//
// A streamer is used from its owner's thread only and takes no locks.
#include "base/objMsg.h"

#include <QString>
#include <cstdint>
#include <deque>

// The streamer's own wire messages.
constexpr uint16_t kOpStreamBulk = 204;
constexpr uint16_t kOpStreamFragment = 26012;
constexpr uint16_t kOpStreamFragmentAck = 26013;

// Traffic classes; the number travels in fragments and acknowledgements.
enum StreamClass : uint16_t {
    StreamCommand = 0,
    StreamVideo = 1,
    StreamContent = 2,
    StreamFile = 3,
    StreamVolatile = 4,
    StreamAudio = 5,
};
constexpr int kStreamClassCount = 6;

// Sending.
constexpr int kStreamWindow = 20; // unacknowledged fragments
constexpr int kStreamChunkBytes = 8192;
// A tail of up to this many bytes rides in the last fragment instead of a fragment of its own.
constexpr int kStreamTailBytes = 4095;
constexpr int kStreamFragmentsPerPump = 3;
// Bulk messages take entries while the packed lengths stay below this budget.
constexpr int kStreamBulkBudgetBytes = 7000;
// More queued audio than this is stale: the whole audio queue is dropped.
constexpr int kStreamAudioPurgeCount = 15000;
// Beyond this many waiting input messages, a new one replaces the oldest of its kind.
constexpr int kStreamVolatileKeep = 10;
// One lost acknowledgement is forgiven per interval.
constexpr int64_t kStreamAckForgiveMs = 60000;
// The owner's timer that calls pump while the streamer has work.
constexpr int kStreamPumpIntervalMs = 100;

// Receiving.
constexpr uint32_t kMaxStreamChunkBytes = 10000000;
constexpr uint32_t kMaxStreamDeclaredBytes = 2000000000; // the field's own range
// Largest message the streamer reassembles; a fragment declaring more is refused.
constexpr uint32_t kMaxStreamMessageBytes = 100000000;
constexpr int32_t kMaxStreamBulkEntryBytes = 8000000;
// The first reassembly allocation of a message; the buffer then doubles as fragments arrive.
constexpr int32_t kStreamFirstReassemblyBytes = 262144;

// What the "Stream Settings" group tunes; the defaults are the streamer's own.
struct StreamSettings {
    int window = kStreamWindow;
    int chunkBytes = kStreamChunkBytes;
    int fragmentsPerPump = kStreamFragmentsPerPump;
    int bulkBudgetBytes = kStreamBulkBudgetBytes;
    int audioPurgeCount = kStreamAudioPurgeCount;
    int volatileKeep = kStreamVolatileKeep;
    int64_t ackForgiveMs = kStreamAckForgiveMs;
    uint32_t maxMessageBytes = kMaxStreamMessageBytes;
};

class MessageStreamer {
public:
    explicit MessageStreamer(const StreamSettings& settings = StreamSettings());
    virtual ~MessageStreamer();
    MessageStreamer(const MessageStreamer&) = delete;
    MessageStreamer& operator=(const MessageStreamer&) = delete;

    // What the owner provides, in this order:
    // one ready wire message (a fragment or an acknowledgement) for the link; the owner takes over the
    // streamer's reference.
    virtual void transmit(ObjMsg* msg) = 0;
    // One complete received message. The owner does not take it over: the streamer releases what it
    // built when deliver returns (add a reference to keep it).
    virtual void deliver(ObjMsg* msg) = 0;
    // The video, content or file class has nothing left to send; the owner may queue more of it.
    virtual void onStreamEmpty(uint16_t messageClass) { }

    // Takes over one reference of msg (null is ignored). The opcode chooses the class; the key tells
    // input messages of different sources apart.
    void queueMessage(ObjMsg* msg, uint16_t opcode, uint64_t key);
    // One received message; the caller keeps its reference.
    void onMessage(ObjMsg* msg);
    // Sends what the window allows. The owner calls it every kStreamPumpIntervalMs while hasWork().
    void pump();
    // Something waits to be sent or acknowledged (a forgiven acknowledgement included): the owner's timer
    // has work only then.
    bool hasWork() const;
    // Drops everything waiting to be sent (the link is gone). Message ids and reassembly stay.
    void clear();
    // The statistics since the last call, which restarts them.
    QString statsText();
    // True when the video (1) or file (3) queue is empty, the message being sent not counted; true
    // for every other class.
    bool isQueueEmpty(int messageClass) const;

    static int classForOpcode(uint16_t opcode);

    int outstanding() const { return m_outstanding; }
    // Messages waiting in the queue (or volatile list) of a class, the one being sent not counted.
    int queuedCount(int messageClass) const;
    bool slotBusy(int messageClass) const;
    // Bytes the reassembly of a class holds allocated.
    int32_t reassemblyCapacity(int messageClass) const;
    const StreamSettings& settings() const { return m_settings; }

    // Test seam: the monotonic millisecond clock of the acknowledgement forgiveness (null: the real one).
    void setClockForTest(int64_t (*clock)());

private:
    struct SendSlot {
        ObjMsg* msg = nullptr;
        int32_t bytesSent = 0;
        uint32_t messageId = 0;
        uint32_t nextFragment = 0;
    };
    struct VolatileEntry {
        uint16_t opcode;
        uint64_t key;
        ObjMsg* msg;
    };
    struct Reassembly {
        uint32_t messageId = 0;
        int32_t received = 0;
        int32_t total = 0;
        uint32_t nextFragment = 0;
        bool building = false;
        uint8_t* buffer = nullptr;
        int32_t capacity = 0;
        // The rest of a dropped message is dropped without a log line each.
        bool discarding = false;
        uint32_t discardId = 0;
    };
    struct Stats {
        uint64_t fragsSent = 0;
        uint64_t fragsReceived = 0;
        uint64_t msgsToSend = 0;
        uint64_t msgsSent = 0;
        uint64_t bytesToSend = 0;
        uint64_t bytesSent = 0;
    };

    int64_t nowMs() const;
    std::deque<ObjMsg*>* queueOf(int messageClass);
    void queueVolatile(ObjMsg* msg, uint16_t opcode, uint64_t key);
    void purgeCongestedAudio();
    void refill();
    bool moveToSlot(int messageClass);
    void placeInSlot(int messageClass, ObjMsg* msg);
    ObjMsg* nextFragment();
    ObjMsg* fragmentFrom(SendSlot& slot, int messageClass);
    ObjMsg* packBulk(int messageClass);
    void send(ObjMsg* wireMsg);
    void sendAck(uint32_t messageClass, uint32_t messageId, uint32_t fragment);

    void receiveFragment(ObjMsg* msg);
    ObjMsg* reassemble(uint32_t messageClass, uint32_t messageId, uint32_t fragment, uint32_t total,
        const uint8_t* chunk, uint32_t length);
    bool growReassembly(Reassembly& state, int32_t needed);
    void restartReassembly(Reassembly& state);
    void dropReassembly(Reassembly& state, uint32_t messageId);
    void handleBuilt(ObjMsg* msg);
    void unpackBulk(ObjMsg* bulk);

    StreamSettings m_settings;
    std::deque<ObjMsg*> m_audio;
    std::deque<ObjMsg*> m_command;
    std::deque<ObjMsg*> m_video;
    std::deque<ObjMsg*> m_content;
    std::deque<ObjMsg*> m_file;
    std::deque<VolatileEntry> m_volatile;
    SendSlot m_slots[kStreamClassCount];
    uint32_t m_nextMessageId[kStreamClassCount] = {};
    Reassembly m_reassembly[kStreamClassCount];
    int m_outstanding = 0;
    int m_cursor = 0;
    bool m_busy = false;
    int64_t (*m_clock)() = nullptr;
    int64_t m_intervalStartMs = 0;
    Stats m_stats;
};
