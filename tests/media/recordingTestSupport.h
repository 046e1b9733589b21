#pragma once
// The local recorder's clocks on driven time, for the tests of the recorder and of what feeds it.
#include "media/recordingThread.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <atomic>
#include <cstdint>

namespace recordingtest {

// Starts at 14:05:09 on 3 March 2026; the real pace timer never fires during a test: the test ticks.
class DrivenClock : public RecordingClock {
public:
    int64_t monotonicMs() const override { return m_ms.load(); }
    QDateTime localNow() const override { return m_start.addMSecs(m_ms.load()); }
    int paceIntervalMs() const override { return 24 * 3600 * 1000; }
    void advance(int64_t ms) { m_ms += ms; }
    int64_t now() const { return m_ms.load(); }

private:
    std::atomic<int64_t> m_ms { 0 };
    QDateTime m_start { QDate(2026, 3, 3), QTime(14, 5, 9) };
};

} // namespace recordingtest
