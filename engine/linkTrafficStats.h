#pragma once
// The traffic counters of one link of a room, written by the room's engine thread and read by the room
// window without a lock (single values, like every counter block).
#include "store/mediaStats.h"

#include <cstdint>

struct LinkTrafficStats {
    static constexpr int kCounterCount = 5;
    // The room link's own counters: what it sent and received over UDP.
    static constexpr int kUdpBytesSent = 2;
    static constexpr int kUdpBytesReceived = 3;
    static constexpr int32_t kRoundTripKind = 1;
    static constexpr int32_t kStreamCounterClass = 1;
    static constexpr int32_t kStreamCounterIndex = 8;

    RelaxedValue<uint32_t> counters[kCounterCount] = {};
    TrafficCounter roundTrips; // round trips in milliseconds
    StreamCounter streams[2];

    // Zeroes the five counters and restarts the three counter blocks.
    void reset();
    void addRoundTrip(uint32_t ms);
};
