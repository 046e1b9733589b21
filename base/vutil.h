#pragma once
// Text, time and identifier utilities.
#include <QDateTime>
#include <QString>
#include <cstdint>

// Clocks. Times are counted since 1970-01-01 00:00 UTC.
int64_t currentTimeMicros();
int64_t currentTimeMillis();
// The millisecond clock of thread timers; tests may drive it.
int64_t timerNowMs();
// Test seam: replaces the timer clock (nullptr restores the real one). Tests only.
void setTimerClockForTest(int64_t (*clock)());
