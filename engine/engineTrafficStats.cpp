/*
 * Turns a room's running traffic totals into changes per update. attach comes first: it copies the
 * current values as the baseline, and each later update subtracts that baseline from a fresh copy,
 * which then becomes the next baseline.
 */
#include "engine/engineTrafficStats.h"

void EngineTrafficStats::reset()
{
    for (LinkTrafficStats& link : links)
        link.reset();
    audioBytesReceived = 0;
    videoBytesReceived = 0;
    totalBytesReceived = 0;
}

void EngineTrafficStatsDelta::attach(const EngineTrafficStats* stats)
{
    m_stats = stats;
    if (!stats)
        return;
    m_last = *stats;
    for (int i = 0; i < EngineTrafficStats::kLinkCount; ++i) {
        LinkDelta& link = m_links[i];
        link = LinkDelta();
        link.roundTrips.attach(&stats->links[i].roundTrips);
        for (int s = 0; s < 2; ++s)
            link.streams[s].attach(&stats->links[i].streams[s]);
        m_previousChange[i][0] = m_previousChange[i][1] = 0;
    }
    m_audioDelta = m_videoDelta = m_totalDelta = 0;
}

void EngineTrafficStatsDelta::update()
{
    if (!m_stats)
        return;
    // One copy serves both the subtraction and the new baseline, so bytes counted meanwhile show
    // up in the next update instead of being lost.
    const EngineTrafficStats now = *m_stats;
    for (int i = 0; i < EngineTrafficStats::kLinkCount; ++i) {
        LinkDelta& link = m_links[i];
        for (int c = 0; c < LinkTrafficStats::kCounterCount; ++c)
            link.counters[c] = now.links[i].counters[c] - m_last.links[i].counters[c];
        link.roundTrips.update();
        for (StreamCounterDelta& s : link.streams)
            s.update();
        for (int c = 0; c < 2; ++c) {
            // Needs two still updates in a row: changes of 5, 0, 0 give idle only at the third.
            link.idle[c] = link.counters[c] == 0 && m_previousChange[i][c] == 0;
            m_previousChange[i][c] = link.counters[c];
        }
    }
    m_audioDelta = now.audioBytesReceived - m_last.audioBytesReceived;
    m_videoDelta = now.videoBytesReceived - m_last.videoBytesReceived;
    m_totalDelta = now.totalBytesReceived - m_last.totalBytesReceived;
    m_last = now;
}
