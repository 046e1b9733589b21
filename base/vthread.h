#pragma once
// Worker threads with a locked message queue, a wake-up event, watched descriptors and timers; the
// session timer service; the mutex wrappers.
#include "base/vlist.h"
#include "base/vthreadMsg.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>

// Id of the calling thread as the locks and threads record it (never 0).
uint64_t currentVThreadId();

class VThreadLock {
public:
    VThreadLock();
    virtual ~VThreadLock();
    VThreadLock(const VThreadLock&) = delete;
    VThreadLock& operator=(const VThreadLock&) = delete;

    virtual void lock();
    virtual void unlock();

protected:
    std::atomic<uint64_t> m_owner { 0 }; // kept only by VRecursiveLock
    pthread_mutex_t m_mutex;
};

// Releasing it from a thread that does not hold it is internal misuse and ends the process.
class VRecursiveLock : public VThreadLock {
public:
    void lock() override;
    void unlock() override;
    // Takes it without waiting when it is free or already the caller's; false when another thread holds it.
    bool tryLock();

private:
    int32_t m_depth = 0; // touched only by the holder
};

// A descriptor pair that wakes a select() loop. -1 means no descriptor (0 is a valid one).
class VBaseEvent {
public:
    VBaseEvent() = default;
    virtual ~VBaseEvent();
    VBaseEvent(const VBaseEvent&) = delete;
    VBaseEvent& operator=(const VBaseEvent&) = delete;

    // A pipe, read end first; both close-on-exec, the read end non-blocking.
    virtual bool open();
    void close();

    int firstFd() const { return m_fd1; }
    int secondFd() const { return m_fd2; }

protected:
    int m_fd1 = -1;
    int m_fd2 = -1;
};

// The wake-up event of every VThread: an eventfd in the first descriptor.
class VNotifyEvent : public VBaseEvent {
public:
    bool open() override;
    void signal();
    // Resets the event; returns at once when nothing is pending.
    void consume();
};

// Anything whose descriptors a VThread watches. A descriptor of 0 means none; the write descriptor
// is watched only while output is pending.
class VThreadEventSrc {
public:
    enum EventKind { EventReadable = 2, EventWritable = 3 };

    virtual ~VThreadEventSrc() = default;
    virtual void onEvent(int kind) { }

    int readFd() const { return m_readFd; }
    int writeFd() const { return m_writeFd; }
    int32_t pendingOutput() const { return m_pendingOutput; }
    void setReadFd(int fd) { m_readFd = fd; }
    void setWriteFd(int fd) { m_writeFd = fd; }
    void setPendingOutput(int32_t bytes) { m_pendingOutput = bytes; }

protected:
    int m_readFd = 0;
    int m_writeFd = 0;
    int32_t m_pendingOutput = 0;
};

struct VTimerEntry {
    uint64_t intervalMs = 0;
    int64_t lastMs = 0; // arming or last firing
    VMsgReceiver* receiver = nullptr;
    int32_t id = 0;
};

class VThread : public VMsgReceiver {
public:
    enum State : int32_t { StateCreated = 0, StateRunning = 1, StateStopping = 2, StateEnded = 3 };

    static constexpr int32_t kSelectTimeoutMs = 100;
    static constexpr int32_t kMaxTimerWaitMs = 1000;
    static constexpr int64_t kWaitForEndStepMs = 1000;

    explicit VThread(VMsgReceiver* owner = nullptr);
    ~VThread() override;

    // Any thread: queue the message and wake the loop.
    void postMsg(VThreadMsg* msg) override;
    // Own thread only.
    void startTimer(VMsgReceiver* receiver, int32_t id, uint32_t intervalMs) override;
    void killTimer(VMsgReceiver* receiver, int32_t id) override;

    virtual void onThreadStart() { }
    virtual void onThreadEnd() { }
    // The select() loop; returns the run result.
    virtual int32_t runLoop();
    // Runs the thread body in the calling thread.
    virtual void execute();
    virtual void start();
    virtual void wake();
    // Another thread: true once the thread has ended or when it never started.
    virtual bool waitForEnd(int64_t ms);
    // Own thread only.
    virtual void addEventSource(VThreadEventSrc* source);
    virtual void removeEventSource(VThreadEventSrc* source);
    // Delivers everything queued, then runs the timers; answers ms until the next timer is due.
    virtual int64_t processMessages();

    void stop();

    int32_t state() const { return m_state.load(std::memory_order_acquire); }
    VMsgReceiver* owner() const { return m_owner; }
    int32_t runResult() const { return m_runResult; }
    uint64_t threadId() const { return m_threadId.load(std::memory_order_acquire); }
    int32_t queueCount() const;
    int32_t timerCount() const { return m_timers.count(); }

    // Test seam: the sleep step of waitForEnd (0 restores kWaitForEndStepMs).
    static void setWaitStepForTest(int64_t ms);

protected:
    // Fires due timers; answers ms until the next one, at most kMaxTimerWaitMs.
    int64_t runTimerPass();
    void threadMain();
    // 0 or 1 becomes 2; answers the state before.
    int32_t enterStopping();
    // Deletes the messages still queued (posted after the loop ended), first handing each to freePayload
    // so a thread that knows its messages' payloads can free them; the base destructor can only delete
    // the envelopes.
    void dropQueued(void (*freePayload)(VThreadMsg*));
    // A message with no receiver of its own that arrives once the thread no longer runs: its envelope is
    // deleted after this, so a thread whose messages carry payloads frees them here.
    virtual void onMsgDropped(VThreadMsg* msg) { }

    VMsgReceiver* m_owner;
    VNotifyEvent m_wakeEvent;
    int m_maxFd = 0;
    int32_t m_runResult = 0;
    std::atomic<int32_t> m_state { StateCreated };
    mutable VThreadLock m_queueLock;
    bool m_draining = false;
    pthread_t m_handle {};
    bool m_hasHandle = false;
    std::atomic<uint64_t> m_threadId { 0 };
    VList<VThreadEventSrc*> m_sources;
    VThreadMsg* m_head = nullptr;
    VThreadMsg* m_tail = nullptr;
    int32_t m_queueCount = 0;
    VList<VTimerEntry> m_timers;

private:
    static void* threadEntry(void* self);
    void takeQueue(VThreadMsg** head);
};

// The timer service of a session. 600 registers a timer of the receiver in the object pointer
// (arguments id, interval), 601 removes the first match (argument id); a firing is posted to the
// owner as 602 (object pointer the receiver, argument id), the owner calling that receiver's onTimer.
class TimerThread : public VThread {
public:
    static constexpr int32_t kMsgAddTimer = 600;
    static constexpr int32_t kMsgRemoveTimer = 601;
    static constexpr int32_t kMsgTimerFired = 602;
    static constexpr uint32_t kNoTick = 100000000;
    static constexpr int32_t kOwnTimerId = 1;
    static constexpr int64_t kFireToleranceMs = 2;

    explicit TimerThread(VMsgReceiver* owner);
    ~TimerThread() override;

    void onThreadMsg(VThreadMsg* msg) override;
    void onTimer(int32_t id) override;
    void onThreadEnd() override;

    uint32_t tick() const { return m_tick; }
    int32_t registeredCount() const { return m_registered.count(); }

private:
    void addTimer(VThreadMsg* msg);
    void removeTimer(VThreadMsg* msg);

    VList<VTimerEntry> m_registered; // each entry holds one reference on its receiver
    uint32_t m_tick = kNoTick;
    int32_t m_ownTimerId = kOwnTimerId;
};
