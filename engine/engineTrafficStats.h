#pragma once
// The traffic statistics of one room: two link blocks (the second is the room link's) and the engine's
// byte totals. The engine thread writes them and the room window reads them without a lock (relaxed
// atomic values).
#include "engine/linkTrafficStats.h"
#include "store/mediaStats.h"

#include <cstdint>

struct EngineTrafficStats {
    static constexpr int kLinkCount = 2;
    static constexpr int kRoomLink = 1;

    LinkTrafficStats links[kLinkCount];
    RelaxedValue<uint32_t> audioBytesReceived = 0;
    RelaxedValue<uint32_t> videoBytesReceived = 0;
    RelaxedValue<uint32_t> totalBytesReceived = 0;

    // Both links reset, totals 0.
    void reset();
};

// The room window's view of the statistics: what changed between two updates.
class EngineTrafficStatsDelta {
public:
    struct LinkDelta {
        uint32_t counters[LinkTrafficStats::kCounterCount] = {};
        TrafficCounterDelta roundTrips;
        StreamCounterDelta streams[2];
        // The first or the second counter did not change over the last two updates.
        bool idle[2] = {};
    };

    // Copies the block; the deltas start from its current values.
    void attach(const EngineTrafficStats* stats);
    void update();

    const EngineTrafficStats* stats() const { return m_stats; }
    const LinkDelta& link(int index) const { return m_links[index]; }
    uint32_t audioBytesDelta() const { return m_audioDelta; }
    uint32_t videoBytesDelta() const { return m_videoDelta; }
    uint32_t totalBytesDelta() const { return m_totalDelta; }

private:
    const EngineTrafficStats* m_stats = nullptr;
    EngineTrafficStats m_last;
    LinkDelta m_links[EngineTrafficStats::kLinkCount];
    // Per link and counter: the change of the update before the last.
    uint32_t m_previousChange[EngineTrafficStats::kLinkCount][2] = {};
    uint32_t m_audioDelta = 0;
    uint32_t m_videoDelta = 0;
    uint32_t m_totalDelta = 0;
};
