#pragma once
// Two message streamers joined in memory: what one transmits waits in its outbox until run() (or a test,
// one message at a time) hands it to the other's onMessage, the way a link would.
// The classes are inline so benchmarks can use them without the test support library.
#include "msgBytes.h"
#include "protocol/stream.h"

#include <QByteArray>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

struct DeliveredMsg {
    uint16_t opcode = 0;
    QByteArray bytes; // the whole message, header included
};

class MemoryStreamer : public MessageStreamer {
public:
    explicit MemoryStreamer(const StreamSettings& settings = StreamSettings())
        : MessageStreamer(settings)
    {
    }
    ~MemoryStreamer() override { dropOutbox(); }

    void transmit(ObjMsg* msg) override { m_outbox.push_back(msg); }
    void deliver(ObjMsg* msg) override
    {
        ++m_deliveredCount;
        m_deliveredBytes += uint64_t(msg->end());
        if (m_keepDelivered)
            m_delivered.push_back({ msg->opcode(), testsupport::wireBytes(*msg) });
    }
    void onStreamEmpty(uint16_t messageClass) override
    {
        m_emptyReports.push_back(messageClass);
        if (m_emptyHook)
            m_emptyHook(messageClass);
    }

    // The oldest transmitted message, which the caller then owns; null when none waits.
    ObjMsg* takeOutgoing()
    {
        if (m_outbox.empty())
            return nullptr;
        ObjMsg* msg = m_outbox.front();
        m_outbox.pop_front();
        return msg;
    }
    const std::deque<ObjMsg*>& outbox() const { return m_outbox; }
    void dropOutbox()
    {
        for (ObjMsg* msg : m_outbox)
            msg->release();
        m_outbox.clear();
    }

    // Off: deliveries are only counted (benchmarks).
    void setKeepDelivered(bool keep) { m_keepDelivered = keep; }
    const std::vector<DeliveredMsg>& delivered() const { return m_delivered; }
    void forgetDelivered() { m_delivered.clear(); }
    uint64_t deliveredCount() const { return m_deliveredCount; }
    uint64_t deliveredBytes() const { return m_deliveredBytes; }

    const std::vector<uint16_t>& emptyReports() const { return m_emptyReports; }
    void forgetEmptyReports() { m_emptyReports.clear(); }
    // Called from onStreamEmpty, as an engine queues more of a class when it runs dry.
    void setEmptyHook(std::function<void(uint16_t)> hook) { m_emptyHook = std::move(hook); }

private:
    std::deque<ObjMsg*> m_outbox;
    std::vector<DeliveredMsg> m_delivered;
    std::vector<uint16_t> m_emptyReports;
    std::function<void(uint16_t)> m_emptyHook;
    uint64_t m_deliveredCount = 0;
    uint64_t m_deliveredBytes = 0;
    bool m_keepDelivered = true;
};

class JoinedStreamers {
public:
    static constexpr int kDefaultMaxMoves = 10000000;

    explicit JoinedStreamers(const StreamSettings& settings = StreamSettings())
        : a(settings)
        , b(settings)
    {
    }

    // Hands the oldest message waiting in from's outbox to `to`; false when none waits.
    static bool moveOne(MemoryStreamer& from, MemoryStreamer& to)
    {
        ObjMsg* msg = from.takeOutgoing();
        if (!msg)
            return false;
        to.onMessage(msg);
        msg->release();
        return true;
    }

    // Moves messages both ways until both outboxes stay empty; answers how many moved.
    int64_t run(int64_t maxMoves = kDefaultMaxMoves)
    {
        int64_t moved = 0;
        while (moved < maxMoves) {
            const int step = int(moveOne(a, b)) + int(moveOne(b, a));
            if (step == 0)
                break;
            moved += step;
        }
        return moved;
    }

    // What the owners' periodic timers do, then run.
    int64_t pumpAndRun(int64_t maxMoves = kDefaultMaxMoves)
    {
        a.pump();
        b.pump();
        return run(maxMoves);
    }

    MemoryStreamer a;
    MemoryStreamer b;
};

// Helpers of the streamer tests (in the test support library).

// A finalised message of exactly totalBytes bytes (at least the header) whose payload is a pattern of seed.
ObjMsg* makeTestMessage(uint16_t opcode, int32_t totalBytes, uint8_t seed = 0);
QByteArray bytesOf(const ObjMsg* msg);
// The message as the far end of a socket would parse it from the bytes.
ObjMsg* receivedCopy(const ObjMsg* msg);

struct FragmentFields {
    bool ok = false; // every field and the whole chunk were there
    uint32_t messageClass = 0;
    uint32_t messageId = 0;
    uint32_t fragment = 0;
    uint32_t total = 0;
    uint32_t length = 0;
    QByteArray chunk;
};
FragmentFields readFragment(ObjMsg* msg);
// A received fragment (26012) with the given fields; the chunk goes in whole whatever length says.
ObjMsg* makeFragment(uint32_t messageClass, uint32_t messageId, uint32_t fragment, uint32_t total, uint32_t length,
    const QByteArray& chunk);
// A bulk message (204) of the given entries, each preceded by its declared length, then the 0 end mark
// unless leftOpen.
ObjMsg* makeBulk(const std::vector<std::pair<uint32_t, QByteArray>>& entries, bool leftOpen = false);
