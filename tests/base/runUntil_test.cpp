// The wait every test uses: it runs the event loop, ends when the condition holds and fails when it never does.
#include "support/runUntil.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::runUntil;

TEST(RunUntil, EndsWhenATimerOfTheLoopMadeTheConditionTrue)
{
    int fired = 0;
    QTimer::singleShot(0, [&] { ++fired; });
    QTimer::singleShot(5, [&] { ++fired; });
    // Neither timer can fire before the loop runs, so the condition is false at first and holds
    // only after both callbacks.
    EXPECT_TRUE(runUntil([&] { return fired == 2; }));
    EXPECT_EQ(fired, 2);
}

TEST(RunUntil, AConditionThatNeverHoldsFailsAtTheLimit)
{
    int asked = 0;
    EXPECT_FALSE(runUntil(
        [&] {
            ++asked;
            return false;
        },
        3));
    EXPECT_GE(asked, 2) << "asked before the loop and after it";
}

TEST(RunUntil, AConditionTrueAtOnceIsAnsweredWithoutRunningTheLoop)
{
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    EXPECT_TRUE(runUntil([] { return true; }));
    EXPECT_FALSE(fired);
    // This wait lets the pending timer fire while the captured local still exists; otherwise it
    // could write to a dead variable during a later test's loop.
    EXPECT_TRUE(runUntil([&] { return fired; }));
}

TEST(RunUntil, ObjectsDeletedLaterAreGoneAfterTheWait)
{
    QPointer<QObject> doomed = new QObject();
    doomed->deleteLater();
    // deleteLater leaves the destruction to the event loop, and the QPointer turns null only once
    // it has happened.
    EXPECT_TRUE(runUntil([&] { return doomed.isNull(); }));
}
