#pragma once
// A message receiver that records what reaches it, from any thread, and lets a test wait for it.
#include "base/vthreadMsg.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

struct ReceivedMsg {
    int32_t code = 0;
    std::vector<int64_t> args; // toInt64 of every argument
    void* object = nullptr;
    VMsgReceiver* target = nullptr;
    uint64_t threadId = 0; // the thread that handled it
};

class TestReceiver : public VMsgReceiver {
public:
    static constexpr int64_t kDefaultWaitMs = 5000;

    // Handled messages (onThreadMsg) and timer firings (onTimer).
    void onThreadMsg(VThreadMsg* msg) override;
    void onTimer(int32_t id) override;
    // Records the message as handled, then deletes it: a receiver that delivers synchronously.
    void postMsg(VThreadMsg* msg) override;

    // Called inside onThreadMsg after recording, in the handling thread.
    void setHandler(std::function<void(VThreadMsg*)> handler);
    void setTimerHandler(std::function<void(int32_t)> handler);

    std::vector<ReceivedMsg> messages() const;
    std::vector<int32_t> timers() const;
    size_t messageCount() const;
    size_t timerCount() const;

    // Waits until at least n messages (or timer firings) were recorded; false on time-out.
    bool waitForMessages(size_t n, int64_t timeoutMs = kDefaultWaitMs) const;
    bool waitForTimers(size_t n, int64_t timeoutMs = kDefaultWaitMs) const;

private:
    void record(VThreadMsg* msg);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<ReceivedMsg> m_messages;
    std::vector<int32_t> m_timers;
    std::function<void(VThreadMsg*)> m_handler;
    std::function<void(int32_t)> m_timerHandler;
};

// Drives the clock of thread timers for the life of the object.
class FakeTimerClock {
public:
    explicit FakeTimerClock(int64_t startMs = 1000000);
    ~FakeTimerClock();
    FakeTimerClock(const FakeTimerClock&) = delete;
    FakeTimerClock& operator=(const FakeTimerClock&) = delete;

    void set(int64_t ms);
    void advance(int64_t ms);
    int64_t now() const;
};
