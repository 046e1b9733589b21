/*
 * Exercises the VThread loop, its timers and event sources, and the locks and wake-up events it is
 * used with. RecordingThread notes each handled message with the number of its pass, so the loop
 * tests can post, wait on a condition and then check order and grouping. The timer tests never
 * start the thread: they move a fake clock and call processMessages() directly, which makes the
 * results exact. Loop tests share a fixture that stops, waits for and releases the thread, and
 * tests that release it early must put a new one in its place.
 */
#include "base/vthread.h"

#include "support/runUntil.h"
#include "support/testReceiver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <future>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

using testsupport::runUntil;

namespace {

using Clock = std::chrono::steady_clock;

// The sleep between two state checks in waitForEnd(), kept short so that tests end quickly.
constexpr int64_t kTestWaitStepMs = 5;
constexpr int64_t kEndWaitMs = 5000;
constexpr int64_t kTestWaitMs = 5000; // bounds for slow runs; waits end as soon as the condition holds

int64_t elapsedMs(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// A worker thread that records every message it handles with the pass that handled it.
class RecordingThread : public VThread {
public:
    struct Handled {
        int32_t code;
        int pass;
    };
    using Handler = std::function<void(RecordingThread*, VThreadMsg*)>;

    // The thread reads m_handler without a lock, so it must not change once the loop runs.
    void setHandler(Handler handler) { m_handler = std::move(handler); } // before start

    void onThreadStart() override { m_started.store(true); }
    int64_t processMessages() override
    {
        // Counts only calls made while no drain is under way, so a nested call from a handler does
        // not change the pass number of the messages that follow.
        if (!m_draining)
            ++m_pass;
        return VThread::processMessages();
    }
    void onThreadMsg(VThreadMsg* msg) override
    {
        {
            // The lock covers only the record. Handlers may call handled(), which takes the same
            // non-recursive mutex and would deadlock if it were still held.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_handled.push_back({ msg->code(), m_pass });
        }
        m_changed.notify_all();
        if (m_handler)
            m_handler(this, msg);
    }

    void onMsgDropped(VThreadMsg* msg) override
    {
        // The base class reports here, not through onThreadMsg(), the messages its last pass
        // deletes unhandled.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_dropped.push_back(msg->code());
    }
    std::vector<int32_t> dropped()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_dropped;
    }
    void post(int32_t code, VMsgReceiver* target = nullptr) { postMsg(newMsg(code, target)); }
    // Returns once the n-th message is recorded, which happens before its handler runs. A test
    // that needs the effects of a handler must wait for a later message or for the thread's end.
    bool waitHandled(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kTestWaitMs), [&] { return m_handled.size() >= n; });
    }
    // Returns a copy, so the test can go through it while the thread keeps recording.
    std::vector<Handled> handled()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_handled;
    }
    bool started() const { return m_started.load(); }

private:
    Handler m_handler;
    int m_pass = 0; // own thread only
    std::atomic<bool> m_started { false };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int32_t> m_dropped;
    std::vector<Handled> m_handled;
};

class VThreadTest : public testing::Test {
protected:
    void SetUp() override { VThread::setWaitStepForTest(kTestWaitStepMs); }
    void TearDown() override
    {
        // A thread that was never started is only released. Calling stop() on it would move it to
        // StateStopping, from which it never reaches its end, and the wait would fail.
        if (thread->state() != VThread::StateCreated) {
            thread->stop();
            EXPECT_TRUE(thread->waitForEnd(kEndWaitMs));
        }
        thread->release();
        // The step is set by a static call and outlives the thread, so it is set back for the
        // tests that follow.
        VThread::setWaitStepForTest(0);
    }
    // Tests that release the thread themselves assign a new one, because TearDown() always uses
    // this pointer.
    RecordingThread* thread = new RecordingThread;
};

TEST_F(VThreadTest, BurstPostedBeforeTheLoopIsHandledInOrderInOnePass)
{
    constexpr int kBurst = 1000;
    std::thread poster([this] {
        for (int i = 0; i < kBurst; ++i)
            thread->post(i);
    });
    // The whole burst is queued before start(), so a single pass can take all of it.
    poster.join();
    EXPECT_EQ(thread->queueCount(), kBurst);
    thread->start();
    ASSERT_TRUE(thread->waitHandled(kBurst));
    const auto handled = thread->handled();
    ASSERT_EQ(handled.size(), size_t(kBurst));
    for (int i = 0; i < kBurst; ++i) {
        EXPECT_EQ(handled[i].code, i);
        EXPECT_EQ(handled[i].pass, handled[0].pass) << "message " << i;
    }
}

TEST_F(VThreadTest, MessagePostedByAHandlerWaitsForTheNextPass)
{
    // Message 3 is already queued when the handler for 1 posts 2, so the order is 1, 3, 2. Were
    // new posts taken into the running pass, a handler that keeps posting could hold the loop in
    // it.
    thread->setHandler([](RecordingThread* t, VThreadMsg* msg) {
        if (msg->code() == 1)
            t->post(2);
    });
    thread->post(1);
    thread->post(3);
    thread->start();
    ASSERT_TRUE(thread->waitHandled(3));
    const auto handled = thread->handled();
    ASSERT_EQ(handled.size(), 3u);
    EXPECT_EQ(handled[0].code, 1);
    EXPECT_EQ(handled[1].code, 3);
    EXPECT_EQ(handled[1].pass, handled[0].pass);
    EXPECT_EQ(handled[2].code, 2);
    EXPECT_GT(handled[2].pass, handled[0].pass);
}

TEST_F(VThreadTest, NestedProcessMessagesReturnsAtOnceAndHandlesNothing)
{
    std::atomic<int64_t> nestedResult { -1 };
    std::atomic<size_t> handledDuringNested { 0 };
    thread->setHandler([&](RecordingThread* t, VThreadMsg* msg) {
        if (msg->code() != 1)
            return;
        // Gives the nested call something it could wrongly handle. The count it leaves must be 1,
        // which is message 1 itself.
        t->post(2);
        nestedResult = t->processMessages();
        handledDuringNested = t->handled().size();
    });
    thread->post(1);
    thread->start();
    // Message 2 is handled only after the handler of message 1 has returned, so both results are
    // final here.
    ASSERT_TRUE(thread->waitHandled(2));
    EXPECT_EQ(nestedResult.load(), 1000); // milliseconds, the longest answer
    EXPECT_EQ(handledDuringNested.load(), 1u);
}

TEST_F(VThreadTest, NoLockIsHeldWhileAMessageIsHandled)
{
    // Another thread posts while the handler runs; a held queue lock would block it.
    std::atomic<bool> otherThreadPosted { false };
    thread->setHandler([&](RecordingThread* t, VThreadMsg* msg) {
        if (msg->code() != 1)
            return;
        // The post has to come from another thread, since a recursive lock would let the handling
        // thread through. The future also waits for its task when destroyed, so the handler does
        // not return before the post is done.
        auto posting = std::async(std::launch::async, [t] { t->post(2); });
        otherThreadPosted = posting.wait_for(std::chrono::milliseconds(kTestWaitMs)) == std::future_status::ready;
    });
    thread->post(1);
    thread->start();
    ASSERT_TRUE(thread->waitHandled(2));
    EXPECT_TRUE(otherThreadPosted.load());
}

TEST_F(VThreadTest, StopBeforeStartNeverRuns)
{
    thread->post(1);
    thread->stop();
    EXPECT_EQ(thread->state(), VThread::StateStopping);
    thread->start();
    // Three steps are 15 ms. The answer is false because the state stays at stopping and no loop
    // will ever end it.
    EXPECT_FALSE(thread->waitForEnd(3 * kTestWaitStepMs));
    EXPECT_EQ(thread->state(), VThread::StateStopping);
    EXPECT_FALSE(thread->started());
    EXPECT_TRUE(thread->handled().empty());
    // Nothing to wait for at tear-down: the stopped, never-run thread answers false forever.
    thread->release();
    // The new thread is still in StateCreated, so TearDown() releases it without waiting.
    thread = new RecordingThread;
}

TEST_F(VThreadTest, WaitForEndWithZeroAnswersAtOnce)
{
    EXPECT_TRUE(thread->waitForEnd(0)); // never started: nothing to wait for
    thread->start();
    thread->post(1);
    ASSERT_TRUE(thread->waitHandled(1));
    const auto t0 = Clock::now();
    // The loop is running, so the answer is false, and a zero time-out must not cost even one
    // sleep.
    EXPECT_FALSE(thread->waitForEnd(0));
    EXPECT_LT(elapsedMs(t0), 50);
}

TEST(VThreadWait, TimeOutRoundsUpToWholeSteps)
{
    constexpr int64_t kStepMs = 40;
    VThread::setWaitStepForTest(kStepMs);
    auto* t = new VThread;
    t->stop();
    t->start(); // the state stays "stopping" and never ends
    const auto t0 = Clock::now();
    // The time-out is 100 ms with steps of 40 ms, so the wait takes about 120 ms.
    EXPECT_FALSE(t->waitForEnd(kStepMs * 5 / 2)); // two and a half steps: three sleeps
    const int64_t took = elapsedMs(t0);
    // The lower bound of 115 ms rules out two sleeps (80 ms). The upper one of 360 ms leaves slack
    // for a loaded machine.
    EXPECT_GE(took, 3 * kStepMs - 5);
    EXPECT_LT(took, 4 * kStepMs + 200);
    VThread::setWaitStepForTest(0);
    t->release();
}

TEST_F(VThreadTest, AfterStopOnlyTargetedMessagesAreDelivered)
{
    auto* target = new TestReceiver;
    // Stops the thread from inside its own handler, so both posts reach the queue after the stop
    // and before the last pass.
    thread->setHandler([target](RecordingThread* t, VThreadMsg* msg) {
        if (msg->code() != 1)
            return;
        t->stop();
        t->post(2); // no target: deleted unhandled by the last pass
        t->post(3, target); // delivered by the last pass
    });
    thread->post(1);
    thread->start();
    ASSERT_TRUE(thread->waitForEnd(kEndWaitMs));
    EXPECT_EQ(thread->state(), VThread::StateEnded);

    thread->post(4, target); // after the end: never delivered
    const auto handled = thread->handled();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0].code, 1);
    // The last pass hands the untargeted message to the thread to free what it carries.
    EXPECT_EQ(thread->dropped(), std::vector<int32_t> { 2 });
    const auto received = target->messages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].code, 3);
    // The last pass still runs on the thread itself, not on the caller of stop().
    EXPECT_EQ(received[0].threadId, thread->threadId());

    // One reference is the test's and one belongs to message 4, which stays in the queue until the
    // thread is destroyed.
    EXPECT_EQ(target->refCount(), 2); // held by the undelivered message
    thread->release(); // the queue's messages go with the thread
    thread = new RecordingThread;
    EXPECT_EQ(target->refCount(), 1);
    target->release();
}

// A pipe pair watched by the loop: the read end for input, another pipe's write end for output.
class PipeSource : public VThreadEventSrc {
public:
    // Nothing is ever written to the output pipe, so its write end is always ready. Whether it is
    // reported then depends only on the pending output.
    PipeSource()
    {
        EXPECT_EQ(pipe2(m_in, O_NONBLOCK), 0);
        EXPECT_EQ(pipe2(m_out, O_NONBLOCK), 0);
        m_readFd = m_in[0];
        m_writeFd = m_out[1];
    }
    // The source must be out of the loop before this runs, or the loop would watch closed
    // descriptors.
    ~PipeSource() override
    {
        for (int fd : { m_in[0], m_in[1], m_out[0], m_out[1] })
            close(fd);
    }
    void onEvent(int kind) override
    {
        if (kind == EventReadable) {
            char buffer[16];
            // Reads until the pipe is empty, as select() reports a descriptor for as long as it
            // has data. The end relies on O_NONBLOCK: a blocking read() would stall the loop here.
            while (read(m_readFd, buffer, sizeof buffer) > 0) { }
            ++readable;
        } else if (kind == EventWritable) {
            ++writable;
            // Left above zero, this would have the always writable pipe reported again on every
            // turn of the loop.
            m_pendingOutput = 0; // "sent" everything
        }
    }
    int inputEnd() const { return m_in[1]; }

    // Atomic because the loop's thread counts while the test polls.
    std::atomic<int> readable { 0 };
    std::atomic<int> writable { 0 };

private:
    int m_in[2] = { -1, -1 };
    int m_out[2] = { -1, -1 };
};

TEST_F(VThreadTest, EventSourcesAreWatchedForInputAndPendingOutput)
{
    enum { kAdd = 1, kPing = 2, kSetPending = 3, kRemove = 4 };
    // A local that dies before TearDown() stops the thread, which is why the test ends with the
    // source removed.
    PipeSource source;
    // Registration and pending output are changed by messages, so the source is touched on the
    // thread that watches it.
    thread->setHandler([&source](RecordingThread* t, VThreadMsg* msg) {
        if (msg->code() == kAdd)
            t->addEventSource(&source);
        else if (msg->code() == kSetPending)
            source.setPendingOutput(10);
        else if (msg->code() == kRemove)
            t->removeEventSource(&source);
    });
    thread->start();
    thread->post(kAdd);
    ASSERT_TRUE(thread->waitHandled(1));
    // Two pings handled one after the other: at least one select() with the source registered lies
    // between, and a writable descriptor with nothing pending was not watched.
    thread->post(kPing);
    ASSERT_TRUE(thread->waitHandled(2));
    thread->post(kPing);
    ASSERT_TRUE(thread->waitHandled(3));
    EXPECT_EQ(source.writable.load(), 0);

    ASSERT_EQ(write(source.inputEnd(), "x", 1), 1);
    EXPECT_TRUE(runUntil([&] { return source.readable.load() >= 1; }));

    thread->post(kSetPending);
    EXPECT_TRUE(runUntil([&] { return source.writable.load() >= 1; }));

    thread->post(kRemove);
    // The fifth message, after the add, two pings and the pending output.
    ASSERT_TRUE(thread->waitHandled(5));
    const int before = source.readable.load();
    ASSERT_EQ(write(source.inputEnd(), "y", 1), 1);
    thread->post(kPing);
    ASSERT_TRUE(thread->waitHandled(6));
    thread->post(kPing);
    ASSERT_TRUE(thread->waitHandled(7));
    // The byte written after the removal stays unread in the pipe, so the count must not move.
    EXPECT_EQ(source.readable.load(), before);
}

TEST_F(VThreadTest, TimerStartedInTheThreadFiresRepeatedly)
{
    constexpr uint32_t kIntervalMs = 20;
    auto* receiver = new TestReceiver;
    // The timer is started and killed in handlers, that is, on the thread that fires it.
    thread->setHandler([receiver](RecordingThread* t, VThreadMsg* msg) {
        if (msg->code() == 1)
            t->startTimer(receiver, 9, kIntervalMs);
        else if (msg->code() == 2)
            t->killTimer(receiver, 9);
    });
    thread->start();
    thread->post(1);
    EXPECT_TRUE(receiver->waitForTimers(3));
    // Kills the timer before the test gives up its receiver.
    thread->post(2);
    ASSERT_TRUE(thread->waitHandled(2));
    const auto timers = receiver->timers();
    EXPECT_EQ(timers.front(), 9);
    thread->stop();
    ASSERT_TRUE(thread->waitForEnd(kEndWaitMs));
    receiver->release();
}

// ---- timers driven by the test clock on a thread that never runs: the test is its thread.

class VThreadTimers : public testing::Test {
protected:
    // The body runs before the members are destroyed, so the thread goes while the clock and the
    // receiver still exist. It never ran, so there is nothing to stop or wait for.
    ~VThreadTimers() override { thread->release(); }
    // Replaces the time the timers see; it moves only by set() and advance().
    FakeTimerClock clock;
    VThread* thread = new VThread;
    TestReceiver receiver;
};

TEST_F(VThreadTimers, RemainingTimeAndFiringAtTheInterval)
{
    const int64_t t0 = clock.now();
    thread->startTimer(&receiver, 5, 500);
    clock.set(t0 + 499);
    // processMessages() answers with the milliseconds to the next due time: 1 at 499, and a full
    // 500 right after the firing.
    EXPECT_EQ(thread->processMessages(), 1);
    EXPECT_EQ(receiver.timerCount(), 0u);
    clock.set(t0 + 500);
    EXPECT_EQ(thread->processMessages(), 500);
    EXPECT_EQ(receiver.timers(), std::vector<int32_t> { 5 });
}

TEST_F(VThreadTimers, NextDueTimeCountsFromTheLateFiring)
{
    const int64_t t0 = clock.now();
    thread->startTimer(&receiver, 5, 500);
    // The timer is 200 ms late. The next firing is due at 700 + 500 = 1200, not at 1000, so a late
    // loop does not fire twice in quick succession.
    clock.set(t0 + 700);
    thread->processMessages();
    clock.set(t0 + 1199);
    EXPECT_EQ(thread->processMessages(), 1);
    EXPECT_EQ(receiver.timerCount(), 1u);
    clock.set(t0 + 1200);
    thread->processMessages();
    EXPECT_EQ(receiver.timerCount(), 2u);
}

TEST_F(VThreadTimers, ClockGoingBackRestartsTheInterval)
{
    const int64_t t0 = clock.now();
    thread->startTimer(&receiver, 5, 500);
    // The start time now lies 10 seconds ahead. Without a restart the timer would stay silent for
    // 10.5 seconds; with it, the full 500 ms count from the new time.
    clock.set(t0 - 10000);
    EXPECT_EQ(thread->processMessages(), 500);
    clock.set(t0 - 10000 + 500);
    thread->processMessages();
    EXPECT_EQ(receiver.timerCount(), 1u);
}

TEST_F(VThreadTimers, LongIntervalWaitsAtMostOneSecond)
{
    thread->startTimer(&receiver, 5, 5000);
    // 5000 ms remain, but the answer is capped, so the loop looks again after a second at the
    // latest.
    EXPECT_EQ(thread->processMessages(), 1000); // milliseconds, the longest answer
}

TEST_F(VThreadTimers, StartingTwiceKeepsOneEntryAndKillRemovesIt)
{
    thread->startTimer(&receiver, 5, 500);
    // Receiver and id together name a timer, so this call replaces the interval instead of adding
    // an entry.
    thread->startTimer(&receiver, 5, 300);
    EXPECT_EQ(thread->timerCount(), 1);
    // Enough for the second interval only; at 500 ms the timer would not be due yet.
    clock.advance(300);
    thread->processMessages();
    EXPECT_EQ(receiver.timerCount(), 1u); // the second interval holds
    thread->killTimer(&receiver, 5);
    // Killing a timer that is already gone has no effect.
    thread->killTimer(&receiver, 5);
    EXPECT_EQ(thread->timerCount(), 0);
    clock.advance(1000);
    thread->processMessages();
    EXPECT_EQ(receiver.timerCount(), 1u);
}

TEST_F(VThreadTimers, DueTimersFireInOrderEvenWhenOneKillsItself)
{
    TestReceiver other;
    // Removes the entry that is being fired. If the pass then stepped on by position alone, timer
    // 2 would slide into the freed place and be skipped.
    receiver.setTimerHandler([this](int32_t id) {
        if (id == 1)
            thread->killTimer(&receiver, 1);
    });
    thread->startTimer(&receiver, 1, 100);
    thread->startTimer(&other, 2, 100);
    thread->startTimer(&receiver, 3, 100);
    clock.advance(100);
    thread->processMessages();
    EXPECT_EQ(receiver.timers(), (std::vector<int32_t> { 1, 3 }));
    EXPECT_EQ(other.timers(), std::vector<int32_t> { 2 });
    // Timers 2 and 3 remain.
    EXPECT_EQ(thread->timerCount(), 2);
}

// ---- locks and events

TEST(ThreadLock, ExcludesOtherThreads)
{
    // Enough rounds for the two threads to overlap; without the lock, increments would be lost and
    // the sum would fall short of 40000.
    constexpr int kRounds = 20000;
    VThreadLock lock;
    int counter = 0; // plain on purpose: only the lock protects it
    auto work = [&] {
        for (int i = 0; i < kRounds; ++i) {
            lock.lock();
            ++counter;
            lock.unlock();
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 2 * kRounds);
}

TEST(RecursiveLock, HeldUntilTheLastUnlockOfItsOwner)
{
    VRecursiveLock lock;
    // Another thread's try, run to its end while this thread holds the lock at the given depth.
    auto otherTakes = [&lock] {
        bool took = false;
        // A separate thread is needed, because tryLock() by the owner succeeds at any depth. The
        // join makes it fine to use a plain bool.
        std::thread other([&] {
            took = lock.tryLock();
            if (took)
                lock.unlock();
        });
        other.join();
        return took;
    };
    // The depth goes 1, 2, 3 with the three takes and back to 2 with the first unlock. Others stay
    // out at depths 2 and 1 and get in only at 0.
    lock.lock();
    EXPECT_TRUE(lock.tryLock()); // its owner takes it again
    lock.lock();
    lock.unlock();
    EXPECT_FALSE(otherTakes());
    lock.unlock();
    EXPECT_FALSE(otherTakes()); // held once still
    std::atomic<bool> otherGotIt { false };
    // Whether this thread reaches lock() before or after the last unlock, it must get the lock;
    // otherwise the join below would never return.
    std::thread waiting([&] {
        lock.lock();
        otherGotIt = true;
        lock.unlock();
    });
    lock.unlock();
    waiting.join(); // the last unlock lets a waiting thread in
    EXPECT_TRUE(otherGotIt.load());
    EXPECT_TRUE(otherTakes());
}

class RecursiveLockDeathTest : public testing::TestWithParam<bool> { };

TEST_P(RecursiveLockDeathTest, UnlockByAThreadThatDoesNotHoldItAbends)
{
    const bool heldByAnother = GetParam();
    // The block runs in a child process, so the abort does not end the test program, and the
    // child's error output must match the text. In the held case the locking thread has already
    // finished, leaving the lock owned by a thread other than the caller.
    EXPECT_DEATH(
        {
            VRecursiveLock lock;
            if (heldByAnother)
                std::thread([&lock] { lock.lock(); }).join();
            lock.unlock();
        },
        "Application thread has requested an abrupt ending, because:Please don't do that");
}

INSTANTIATE_TEST_SUITE_P(RecursiveLock, RecursiveLockDeathTest, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "HeldByAnother" : "NeverLocked"; });

bool readable(int fd)
{
    pollfd p { fd, POLLIN, 0 };
    // The zero time-out makes this a look at the present state, with no waiting.
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

TEST(NotifyEvent, SignalWakesAndConsumeResets)
{
    VNotifyEvent event;
    ASSERT_TRUE(event.open());
    const int fd = event.firstFd();
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(fcntl(fd, F_GETFL) & O_NONBLOCK);
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_FALSE(readable(fd));
    event.signal();
    // Signals do not add up: the single consume() below clears both.
    event.signal();
    EXPECT_TRUE(readable(fd));
    event.consume();
    EXPECT_FALSE(readable(fd));

    const auto t0 = Clock::now();
    // Relies on the descriptor being non-blocking, since a blocking read with nothing pending
    // would never return.
    event.consume(); // nothing pending: returns at once
    EXPECT_LT(elapsedMs(t0), 50);

    event.close();
    EXPECT_EQ(event.firstFd(), -1);
    event.signal(); // closed: harmless
}

TEST(NotifyEvent, BaseEventIsANonBlockingPipe)
{
    VBaseEvent event;
    ASSERT_TRUE(event.open());
    // Both numbers are copied because the event forgets them on close(), and the last check needs
    // the old one.
    const int readEnd = event.firstFd();
    const int writeEnd = event.secondFd();
    ASSERT_GE(readEnd, 0);
    ASSERT_GE(writeEnd, 0);
    EXPECT_TRUE(fcntl(readEnd, F_GETFL) & O_NONBLOCK);
    EXPECT_TRUE(fcntl(readEnd, F_GETFD) & FD_CLOEXEC);
    EXPECT_TRUE(fcntl(writeEnd, F_GETFD) & FD_CLOEXEC);
    char c;
    EXPECT_EQ(read(readEnd, &c, 1), -1); // empty and non-blocking
    ASSERT_EQ(write(writeEnd, "z", 1), 1);
    EXPECT_EQ(read(readEnd, &c, 1), 1);
    event.close();
    EXPECT_EQ(event.firstFd(), -1);
    // fcntl() fails on a number that is no longer open, so this shows that the descriptor itself
    // was closed and not merely forgotten.
    EXPECT_EQ(fcntl(readEnd, F_GETFD), -1); // really closed
}

} // namespace
