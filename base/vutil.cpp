#include "base/vutil.h"

#include <atomic>
#include <sys/time.h>

namespace {
std::atomic<int64_t (*)()> g_timerClock{nullptr};
}

int64_t currentTimeMicros()
{
    timeval tv{};
    if (gettimeofday(&tv, nullptr) != 0)
        return 0;
    return int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

int64_t currentTimeMillis()
{
    return currentTimeMicros() / 1000;
}

int64_t timerNowMs()
{
    if (auto clock = g_timerClock.load(std::memory_order_acquire))
        return clock();
    return currentTimeMillis();
}

void setTimerClockForTest(int64_t (*clock)())
{
    g_timerClock.store(clock, std::memory_order_release);
}
