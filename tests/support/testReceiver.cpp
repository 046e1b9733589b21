/*
 * Stores a copy of each message and timer firing under one mutex and wakes waiting tests through
 * one condition variable. Handled and posted messages share record, and onTimer takes the same
 * steps: store, notify, then run the test's handler. FakeTimerClock is independent of this and
 * feeds thread timers from a process-wide atomic.
 */
#include "support/testReceiver.h"

#include "base/vthread.h"
#include "base/vutil.h"

#include <atomic>
#include <chrono>

void TestReceiver::record(VThreadMsg* msg)
{
    // Arguments are copied out as numbers because postMsg deletes the message once it is recorded.
    ReceivedMsg r;
    r.code = msg->code();
    r.object = msg->object();
    r.target = msg->target();
    r.threadId = currentVThreadId();
    for (int32_t i = 0; i < msg->count(); ++i)
        r.args.push_back(static_cast<const VThreadMsg*>(msg)->at(i).toInt64());
    std::function<void(VThreadMsg*)> handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(r);
        // Copied under the lock but called after it is released, so a handler may call messages()
        // or setHandler() without deadlocking on the non-recursive mutex.
        handler = m_handler;
    }
    // Waiters wake before the handler runs, so a true waitForMessages does not mean that the
    // handler has finished.
    m_changed.notify_all();
    if (handler)
        handler(msg);
}

void TestReceiver::onThreadMsg(VThreadMsg* msg)
{
    record(msg);
}

void TestReceiver::postMsg(VThreadMsg* msg)
{
    record(msg);
    deleteMsg(msg);
}

void TestReceiver::onTimer(int32_t id)
{
    std::function<void(int32_t)> handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_timers.push_back(id);
        handler = m_timerHandler;
    }
    m_changed.notify_all();
    if (handler)
        handler(id);
}

void TestReceiver::setHandler(std::function<void(VThreadMsg*)> handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

void TestReceiver::setTimerHandler(std::function<void(int32_t)> handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timerHandler = std::move(handler);
}

std::vector<ReceivedMsg> TestReceiver::messages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages;
}

std::vector<int32_t> TestReceiver::timers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_timers;
}

size_t TestReceiver::messageCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages.size();
}

size_t TestReceiver::timerCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_timers.size();
}

bool TestReceiver::waitForMessages(size_t n, int64_t timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // n counts from the receiver's construction, not from this call: with two messages already
    // recorded, n = 2 returns at once and waiting for one more takes n = 3.
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_messages.size() >= n; });
}

bool TestReceiver::waitForTimers(size_t n, int64_t timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_timers.size() >= n; });
}

namespace {
// Global because the clock hook takes a plain function, which can carry no object; all
// FakeTimerClock instances therefore share one time.
std::atomic<int64_t> g_fakeNowMs { 0 };
int64_t fakeNow()
{
    return g_fakeNowMs.load(std::memory_order_acquire);
}
} // namespace

FakeTimerClock::FakeTimerClock(int64_t startMs)
{
    g_fakeNowMs.store(startMs, std::memory_order_release);
    setTimerClockForTest(&fakeNow);
}

FakeTimerClock::~FakeTimerClock()
{
    setTimerClockForTest(nullptr);
}

void FakeTimerClock::set(int64_t ms)
{
    g_fakeNowMs.store(ms, std::memory_order_release);
}

void FakeTimerClock::advance(int64_t ms)
{
    g_fakeNowMs.fetch_add(ms, std::memory_order_acq_rel);
}

int64_t FakeTimerClock::now() const
{
    return fakeNow();
}
