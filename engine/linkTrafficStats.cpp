#include "engine/linkTrafficStats.h"

void LinkTrafficStats::reset()
{
    for (RelaxedValue<uint32_t>& c : counters)
        c = 0;
    roundTrips = TrafficCounter();
    roundTrips.start(kRoundTripKind);
    for (StreamCounter& s : streams) {
        s = StreamCounter();
        s.start(kStreamCounterClass, kStreamCounterIndex);
    }
}

void LinkTrafficStats::addRoundTrip(uint32_t ms)
{
    roundTrips.m_sum += ms;
    roundTrips.m_sumSquares += uint64_t(ms) * ms;
    ++roundTrips.m_count;
    if (ms > roundTrips.m_maximum)
        roundTrips.m_maximum = ms;
    if (ms < roundTrips.m_minimum)
        roundTrips.m_minimum = ms;
}
