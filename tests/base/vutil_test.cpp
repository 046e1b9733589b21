#include "base/vutil.h"

#include <gtest/gtest.h>

namespace {
int64_t fixedClock() { return 123456; }
} // namespace

TEST(TimerClock, TestClockReplacesAndRestores)
{
    setTimerClockForTest(fixedClock);
    EXPECT_EQ(timerNowMs(), 123456);
    setTimerClockForTest(nullptr);
    const int64_t now = currentTimeMillis();
    EXPECT_GE(timerNowMs(), now);
    EXPECT_GT(now, int64_t(1600000000000)); // after 2020
}
