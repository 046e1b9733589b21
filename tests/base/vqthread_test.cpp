#include "base/tsanAnnotations.h"
#include "base/vqthread.h"

#include "support/runUntil.h"
#include "support/testReceiver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

using testsupport::runUntil;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kWaitMs = 5000; // a bound for slow (sanitized, loaded) runs; waits end as soon as the condition holds
constexpr int kOtherEventType = VQthread::kWakeEventType + 1;
// Marks a point in the thread's event order: the test thread records what it had handled by then.
constexpr int kProbeEventType = VQthread::kWakeEventType + 2;

int64_t elapsedMs(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// Records every message it handles with the number of the wake-up event that delivered it.
class RecordingQthread : public VQthread {
public:
    struct Handled {
        int32_t code;
        int event;
        uint64_t threadId;
    };
    using Handler = std::function<void(RecordingQthread*, VThreadMsg*)>;

    void setHandler(Handler handler) { m_handler = std::move(handler); } // before start
    void post(int32_t code, VMsgReceiver* target = nullptr) { postMsg(newMsg(code, target)); }

    void onThreadMsg(VThreadMsg* msg) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_handled.push_back({ msg->code(), m_events.load(), currentVThreadId() });
        }
        m_changed.notify_all();
        if (m_handler)
            m_handler(this, msg);
    }
    void wake() override
    {
        if (!suppressWake.load())
            VQthread::wake();
    }
    void cleanVThread() override { cleanedInThread = currentVThreadId(); }

    bool waitHandled(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return m_handled.size() >= n; });
    }
    std::vector<Handled> handled()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_handled;
    }
    int events() const { return m_events.load(); }

    std::atomic<bool> suppressWake { false };
    std::atomic<uint64_t> cleanedInThread { 0 };
    std::atomic<int> handledAtProbe { -1 };

protected:
    void customEvent(QEvent* event) override
    {
        if (event->type() == kWakeEventType)
            ++m_events;
        if (event->type() == kProbeEventType)
            handledAtProbe = int(handled().size());
        VQthread::customEvent(event);
    }

private:
    Handler m_handler;
    std::atomic<int> m_events { 0 };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Handled> m_handled;
};

class VQthreadTest : public testing::Test {
protected:
    ~VQthreadTest() override
    {
        EXPECT_TRUE(thread->waitForEnd(kWaitMs));
        thread->release();
    }
    RecordingQthread* thread = new RecordingQthread;
};

TEST_F(VQthreadTest, MessagesPostedBeforeStartAreHandledAfterItInOrder)
{
    thread->post(1);
    thread->post(2);
    thread->start();
    thread->post(3);
    ASSERT_TRUE(thread->waitHandled(3));
    const auto handled = thread->handled();
    ASSERT_EQ(handled.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(handled[i].code, i + 1);
        EXPECT_EQ(handled[i].threadId, thread->ownThreadId());
    }
    EXPECT_NE(thread->ownThreadId(), currentVThreadId());
}

TEST_F(VQthreadTest, BurstIsHandledByTheFirstWakeUpEvent)
{
    constexpr int kBurst = 10;
    for (int i = 0; i < kBurst; ++i)
        thread->post(i);
    thread->start();
    ASSERT_TRUE(thread->waitHandled(kBurst));
    for (const auto& h : thread->handled())
        EXPECT_EQ(h.event, 1) << "message " << h.code;
    // The burst queued one event: a later message is the second.
    thread->post(kBurst);
    ASSERT_TRUE(thread->waitHandled(kBurst + 1));
    EXPECT_EQ(thread->handled().back().event, 2);
    EXPECT_EQ(thread->events(), 2);
}

// Posts that come while the loop is busy share one event, and none waits for a later post: a message
// posted from another thread after the pending event was taken, or by a handler, brings its own.
TEST_F(VQthreadTest, PostsWhileBusyWakeTheLoopOnceAndNoneIsLeftBehind)
{
    constexpr int kBurst = 20;
    std::mutex mutex;
    std::condition_variable cv;
    bool inFirst = false;
    bool release = false;
    thread->setHandler([&](RecordingQthread* t, VThreadMsg* msg) {
        if (msg->code() == 1) {
            std::unique_lock<std::mutex> lock(mutex);
            inFirst = true;
            cv.notify_all();
            cv.wait(lock, [&] { return release; });
        } else if (msg->code() == 100) {
            t->post(101); // posted during the drain that handles 100
        }
    });
    thread->start();
    thread->post(1);
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return inFirst; }));
    }
    for (int i = 0; i < kBurst; ++i)
        thread->post(2 + i);
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    cv.notify_all();
    ASSERT_TRUE(thread->waitHandled(size_t(kBurst + 1)));
    for (const auto& h : thread->handled())
        EXPECT_EQ(h.event, h.code == 1 ? 1 : 2) << "message " << h.code;

    // One at a time from here, each after the last was handled: every one is handled without a later
    // post, each by the next event (none was left queued behind the burst).
    for (int i = 0; i < 50; ++i) {
        thread->post(1000 + i);
        ASSERT_TRUE(thread->waitHandled(size_t(kBurst + 2 + i))) << "post " << i;
        EXPECT_EQ(thread->handled().back().event, 3 + i);
    }
    thread->post(100);
    ASSERT_TRUE(thread->waitHandled(size_t(kBurst + 53)));
    const auto handled = thread->handled();
    EXPECT_EQ(handled.back().code, 101);
    EXPECT_GT(handled.back().event, handled[handled.size() - 2].event);
}

TEST_F(VQthreadTest, TimerFiresWithoutMessageTraffic)
{
    constexpr uint32_t kIntervalMs = 100;
    constexpr int kFirings = 3;
    auto* receiver = new TestReceiver;
    std::mutex mutex;
    std::vector<Clock::time_point> firings;
    receiver->setTimerHandler([&](int32_t) {
        std::lock_guard<std::mutex> lock(mutex);
        firings.push_back(Clock::now());
    });
    thread->setHandler([receiver](RecordingQthread* t, VThreadMsg* msg) {
        if (msg->code() == 1)
            t->startTimer(receiver, 4, kIntervalMs);
        else if (msg->code() == 2)
            t->killTimer(receiver, 4);
    });
    const auto t0 = Clock::now();
    thread->start();
    thread->post(1);
    ASSERT_TRUE(receiver->waitForTimers(kFirings));
    EXPECT_EQ(thread->events(), 1); // nothing but the one message that started the timer
    {
        std::lock_guard<std::mutex> lock(mutex);
        Clock::time_point previous = t0;
        for (const auto& at : firings) {
            const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(at - previous).count();
            EXPECT_GE(gap, int64_t(kIntervalMs) - 5);
            previous = at;
        }
    }
    thread->post(2);
    ASSERT_TRUE(thread->waitHandled(2));
    EXPECT_TRUE(thread->waitForEnd(kWaitMs));
    receiver->release();
}

TEST_F(VQthreadTest, NothingIsDeliveredAfterStop)
{
    auto* target = new TestReceiver;
    thread->start();
    thread->post(1);
    ASSERT_TRUE(thread->waitHandled(1));
    thread->stop();
    thread->post(2);
    thread->post(3, target);
    EXPECT_TRUE(thread->waitForEnd(kWaitMs));
    EXPECT_TRUE(thread->isFinished()); // the posts did not restart the loop
    EXPECT_EQ(thread->state(), VThread::StateEnded);
    EXPECT_EQ(thread->handled().size(), 1u);
    EXPECT_EQ(target->messageCount(), 0u);
    EXPECT_EQ(thread->cleanedInThread.load(), thread->ownThreadId());
    thread->release(); // the undelivered messages go with the thread
    thread = new RecordingQthread;
    EXPECT_EQ(target->refCount(), 1);
    target->release();
}

TEST_F(VQthreadTest, WaitForEndFromTheThreadItselfAnswersAtOnce)
{
    std::atomic<bool> answer { false };
    std::atomic<int64_t> took { -1 };
    thread->setHandler([&](RecordingQthread* t, VThreadMsg*) {
        const auto t0 = Clock::now();
        answer = t->waitForEnd(5000);
        took = elapsedMs(t0);
    });
    thread->start();
    thread->post(1);
    ASSERT_TRUE(thread->waitHandled(1));
    EXPECT_TRUE(thread->waitForEnd(kWaitMs)); // it also stopped the thread
    EXPECT_TRUE(answer.load());
    EXPECT_LT(took.load(), 100);
}

TEST_F(VQthreadTest, EventsOfOtherTypesAreIgnored)
{
    thread->start();
    thread->suppressWake = true;
    thread->post(1); // queued without a wake-up event
    auto* other = new QEvent(QEvent::Type(kOtherEventType));
    tsanHandOver(other); // through Qt's event queue (base/tsanAnnotations.h)
    QCoreApplication::postEvent(thread, other);
    // Posted events are delivered in order: the probe is handled after the other event was dispatched.
    auto* probe = new QEvent(QEvent::Type(kProbeEventType));
    tsanHandOver(probe);
    QCoreApplication::postEvent(thread, probe);
    ASSERT_TRUE(runUntil([&] { return thread->handledAtProbe.load() >= 0; }));
    EXPECT_EQ(thread->handledAtProbe.load(), 0);
    thread->suppressWake = false;
    thread->post(2);
    ASSERT_TRUE(thread->waitHandled(2));
    EXPECT_EQ(thread->handled()[0].code, 1);
}

TEST_F(VQthreadTest, StopBeforeStartNeverRuns)
{
    thread->post(1);
    thread->stop();
    thread->start();
    EXPECT_TRUE(thread->waitForEnd(kWaitMs));
    EXPECT_EQ(thread->ownThreadId(), 0u);
    EXPECT_TRUE(thread->handled().empty());
}

} // namespace
