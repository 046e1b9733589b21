#include "base/vthread.h"

#include "base/log.h"
#include "base/sysInfo.h"
#include "base/vutil.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/eventfd.h>
#include <sys/select.h>
#include <unistd.h>

namespace {

std::atomic<int64_t> g_waitStepMs { 0 };

void sleepMs(int64_t ms)
{
    timeval tv {};
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    select(0, nullptr, nullptr, nullptr, &tv);
}

// select() can only watch descriptors below FD_SETSIZE.
bool watchable(int fd)
{
    return fd >= 0 && fd < FD_SETSIZE;
}

} // namespace

uint64_t currentVThreadId()
{
    return static_cast<uint64_t>(pthread_self());
}

// ---- locks

VThreadLock::VThreadLock()
{
    pthread_mutex_init(&m_mutex, nullptr);
}

VThreadLock::~VThreadLock()
{
    pthread_mutex_destroy(&m_mutex);
}

void VThreadLock::lock()
{
    pthread_mutex_lock(&m_mutex);
}

void VThreadLock::unlock()
{
    pthread_mutex_unlock(&m_mutex);
}

void VRecursiveLock::lock()
{
    const uint64_t me = currentVThreadId();
    if (m_owner.load(std::memory_order_relaxed) == me) {
        ++m_depth;
        return;
    }
    pthread_mutex_lock(&m_mutex);
    m_owner.store(me, std::memory_order_relaxed);
    m_depth = 1;
}

bool VRecursiveLock::tryLock()
{
    const uint64_t me = currentVThreadId();
    if (m_owner.load(std::memory_order_relaxed) == me) {
        ++m_depth;
        return true;
    }
    if (pthread_mutex_trylock(&m_mutex) != 0)
        return false;
    m_owner.store(me, std::memory_order_relaxed);
    m_depth = 1;
    return true;
}

void VRecursiveLock::unlock()
{
    if (m_owner.load(std::memory_order_relaxed) != currentVThreadId())
        abend("Please don't do that");
    if (--m_depth > 0)
        return;
    m_depth = 0;
    m_owner.store(0, std::memory_order_relaxed);
    pthread_mutex_unlock(&m_mutex);
}

// ---- events

VBaseEvent::~VBaseEvent()
{
    close();
}

bool VBaseEvent::open()
{
    close();
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    m_fd1 = fds[0];
    m_fd2 = fds[1];
    if (!setCloseOnExec(m_fd1) || !setNonBlocking(m_fd1) || !setCloseOnExec(m_fd2)) {
        close();
        return false;
    }
    return true;
}

void VBaseEvent::close()
{
    if (m_fd1 >= 0)
        ::close(m_fd1);
    if (m_fd2 >= 0)
        ::close(m_fd2);
    m_fd1 = -1;
    m_fd2 = -1;
}

bool VNotifyEvent::open()
{
    close();
    m_fd1 = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_fd1 >= 0)
        return true;
    if (errno != EINVAL)
        return false;
    // Kernels without eventfd flags: set them afterwards.
    m_fd1 = eventfd(0, 0);
    if (m_fd1 < 0 || !setCloseOnExec(m_fd1) || !setNonBlocking(m_fd1)) {
        close();
        return false;
    }
    return true;
}

void VNotifyEvent::signal()
{
    if (m_fd1 < 0)
        return;
    const uint64_t one = 1;
    // A full counter (EAGAIN) already means "wake up".
    [[maybe_unused]] const ssize_t n = write(m_fd1, &one, sizeof one);
}

void VNotifyEvent::consume()
{
    if (m_fd1 < 0)
        return;
    uint64_t value = 0;
    [[maybe_unused]] const ssize_t n = read(m_fd1, &value, sizeof value);
}

// ---- VThread

VThread::VThread(VMsgReceiver* owner)
    : m_owner(owner)
{
    m_wakeEvent.open();
}

VThread::~VThread()
{
    // Messages still queued (posted after the loop ended) belong to the queue.
    dropQueued(nullptr);
}

void VThread::dropQueued(void (*freePayload)(VThreadMsg*))
{
    VThreadMsg* msg = nullptr;
    takeQueue(&msg);
    while (msg) {
        VThreadMsg* next = msg->m_queueNext;
        if (freePayload)
            freePayload(msg);
        deleteMsg(msg);
        msg = next;
    }
}

void VThread::setWaitStepForTest(int64_t ms)
{
    g_waitStepMs.store(ms, std::memory_order_relaxed);
}

int32_t VThread::queueCount() const
{
    m_queueLock.lock();
    const int32_t n = m_queueCount;
    m_queueLock.unlock();
    return n;
}

void VThread::postMsg(VThreadMsg* msg)
{
    if (!msg)
        return;
    msg->m_queueNext = nullptr;
    m_queueLock.lock();
    if (m_tail)
        m_tail->m_queueNext = msg;
    else
        m_head = msg;
    m_tail = msg;
    ++m_queueCount;
    m_queueLock.unlock();
    wake();
}

void VThread::takeQueue(VThreadMsg** head)
{
    m_queueLock.lock();
    *head = m_head;
    m_head = nullptr;
    m_tail = nullptr;
    m_queueCount = 0;
    m_queueLock.unlock();
}

int64_t VThread::processMessages()
{
    if (m_draining)
        return kMaxTimerWaitMs;
    m_draining = true;

    VThreadMsg* msg = nullptr;
    takeQueue(&msg);
    // Messages posted by the handlers below wait for the next pass.
    while (msg) {
        if (VMsgReceiver* target = msg->target())
            target->onThreadMsg(msg);
        else if (state() == StateRunning)
            onThreadMsg(msg);
        else
            onMsgDropped(msg);
        VThreadMsg* next = msg->m_queueNext;
        deleteMsg(msg);
        msg = next;
    }

    const int64_t wait = runTimerPass();
    m_draining = false;
    return wait;
}

int64_t VThread::runTimerPass()
{
    const int64_t now = timerNowMs();
    int64_t result = kMaxTimerWaitMs;
    // The cursor keeps the walk right when a handler starts or kills timers.
    m_timers.resetCursor();
    while (m_timers.hasNext()) {
        VTimerEntry& entry = m_timers.next();
        int64_t remaining;
        if (now < entry.lastMs) {
            // The clock went back: count the interval again from now.
            entry.lastMs = now;
            remaining = int64_t(entry.intervalMs);
        } else if (uint64_t(now - entry.lastMs) < entry.intervalMs) {
            remaining = int64_t(entry.intervalMs - uint64_t(now - entry.lastMs));
        } else {
            // The next due time counts from this firing, not from when it was due.
            entry.lastMs = now;
            remaining = int64_t(entry.intervalMs);
            VMsgReceiver* receiver = entry.receiver;
            const int32_t id = entry.id;
            receiver->onTimer(id); // may change the list: entry is not used after this
        }
        result = std::min(result, remaining);
    }
    return result;
}

void VThread::startTimer(VMsgReceiver* receiver, int32_t id, uint32_t intervalMs)
{
    if (!receiver)
        return;
    killTimer(receiver, id);
    VTimerEntry entry;
    entry.intervalMs = intervalMs;
    entry.lastMs = timerNowMs();
    entry.receiver = receiver;
    entry.id = id;
    m_timers.append(entry);
}

void VThread::killTimer(VMsgReceiver* receiver, int32_t id)
{
    for (int32_t i = 0; i < m_timers.count(); ++i) {
        const VTimerEntry& entry = m_timers.at(i);
        if (entry.receiver == receiver && entry.id == id) {
            m_timers.removeAt(i);
            return;
        }
    }
}

void VThread::addEventSource(VThreadEventSrc* source)
{
    m_sources.append(source);
}

void VThread::removeEventSource(VThreadEventSrc* source)
{
    m_sources.removeOne(source);
}

int32_t VThread::enterStopping()
{
    int32_t s = state();
    while ((s == StateCreated || s == StateRunning) && !m_state.compare_exchange_weak(s, StateStopping))
        ;
    return s;
}

void VThread::stop()
{
    // Before start the thread will never run; while running the loop leaves after its pass.
    if (enterStopping() == StateRunning)
        wake();
}

void VThread::wake()
{
    m_wakeEvent.signal();
}

void* VThread::threadEntry(void* self)
{
    static_cast<VThread*>(self)->threadMain();
    return nullptr;
}

void VThread::start()
{
    // A thread runs at most once, and never after a stop. Claiming the running state here, before
    // the thread exists, means a started thread always reaches the ended state its owner waits for.
    int32_t expected = StateCreated;
    if (!m_state.compare_exchange_strong(expected, StateRunning))
        return;
    pthread_t handle;
    if (pthread_create(&handle, nullptr, &VThread::threadEntry, this) != 0) {
        vlogPrintf("VThread: could not create a thread");
        m_state.store(StateEnded, std::memory_order_release);
        return;
    }
    // Nobody joins a worker thread; its owner waits for the ended state instead.
    m_handle = handle;
    m_hasHandle = true;
    pthread_detach(handle);
}

void VThread::execute()
{
    int32_t expected = StateCreated;
    if (m_state.compare_exchange_strong(expected, StateRunning))
        threadMain();
}

void VThread::threadMain()
{
    m_runResult = 0;
    m_threadId.store(currentVThreadId(), std::memory_order_release);
    onThreadStart();
    m_runResult = runLoop(); // returns at once when stopped meanwhile
    onThreadEnd();
    // Last touch of the object: the owner may release it as soon as it sees the end.
    m_state.store(StateEnded, std::memory_order_release);
}

int32_t VThread::runLoop()
{
    if (state() != StateRunning)
        return 0;
    while (state() == StateRunning) {
        // Sleeps until the next timer is due (a second at most), as every post wakes the loop anyway.
        const int64_t untilTimer = processMessages();

        fd_set readSet;
        fd_set writeSet;
        FD_ZERO(&readSet);
        FD_ZERO(&writeSet);
        int highest = -1;
        auto watch = [&highest](int fd, fd_set* set) {
            if (!watchable(fd))
                return;
            FD_SET(fd, set);
            highest = std::max(highest, fd);
        };
        const int wakeFd = m_wakeEvent.firstFd();
        watch(wakeFd, &readSet);
        for (int32_t i = 0; i < m_sources.count(); ++i) {
            const VThreadEventSrc* source = m_sources.at(i);
            if (source->readFd() != 0)
                watch(source->readFd(), &readSet);
            if (source->writeFd() != 0 && source->pendingOutput() > 0)
                watch(source->writeFd(), &writeSet);
        }
        m_maxFd = highest + 1;

        // Without a wake-up descriptor nothing would end an early sleep: poll as before.
        const int64_t waitMs = watchable(wakeFd) ? std::max<int64_t>(0, untilTimer) : kSelectTimeoutMs;
        timeval timeout {};
        timeout.tv_sec = waitMs / 1000;
        timeout.tv_usec = (waitMs % 1000) * 1000;
        const int ready = select(m_maxFd, &readSet, &writeSet, nullptr, &timeout);
        if (ready == -1) {
            if (errno == EINTR)
                continue;
            std::printf("select() failed\n");
            std::fflush(stdout);
            break;
        }
        if (ready > 0) {
            auto isSet = [](int fd, const fd_set* set) { return watchable(fd) && FD_ISSET(fd, set); };
            // A source descriptor of 0 means none.
            auto sourceSet = [&isSet](int fd, const fd_set* set) { return fd != 0 && isSet(fd, set); };
            const int32_t sources = m_sources.count();
            for (int32_t i = 0; i < sources && i < m_sources.count(); ++i) {
                VThreadEventSrc* source = m_sources.at(i);
                if (sourceSet(source->writeFd(), &writeSet))
                    source->onEvent(VThreadEventSrc::EventWritable);
                // The write handler may have removed (and destroyed) the source.
                if (i >= m_sources.count() || m_sources.at(i) != source)
                    continue;
                if (sourceSet(source->readFd(), &readSet))
                    source->onEvent(VThreadEventSrc::EventReadable);
            }
            if (isSet(wakeFd, &readSet))
                m_wakeEvent.consume();
        }

        processMessages();
    }
    return 0;
}

bool VThread::waitForEnd(int64_t ms)
{
    auto alive = [this] {
        const int32_t s = state();
        return s == StateRunning || s == StateStopping;
    };
    if (!alive())
        return true;
    if (ms <= 0)
        return false;
    const int64_t configured = g_waitStepMs.load(std::memory_order_relaxed);
    const int64_t step = configured > 0 ? configured : kWaitForEndStepMs;
    for (;;) {
        ms -= step;
        sleepMs(step);
        if (!alive())
            return true;
        if (ms <= 0)
            return false;
    }
}

// ---- TimerThread

TimerThread::TimerThread(VMsgReceiver* owner)
    : VThread(owner)
{
}

TimerThread::~TimerThread()
{
    for (int32_t i = 0; i < m_registered.count(); ++i)
        m_registered.at(i).receiver->release();
}

void TimerThread::onThreadMsg(VThreadMsg* msg)
{
    switch (msg->code()) {
    case kMsgAddTimer:
        addTimer(msg);
        break;
    case kMsgRemoveTimer:
        removeTimer(msg);
        break;
    default:
        break;
    }
}

void TimerThread::addTimer(VThreadMsg* msg)
{
    auto* receiver = static_cast<VMsgReceiver*>(msg->object());
    if (!receiver || msg->count() < 2) {
        vlogPrintf("TimerThread: timer request without receiver or arguments");
        return;
    }
    const int32_t id = int32_t(msg->at(0).toInt64());
    const uint64_t interval = uint64_t(msg->at(1).toInt64());
    receiver->addRef();
    VTimerEntry entry;
    entry.intervalMs = interval;
    entry.lastMs = timerNowMs();
    entry.receiver = receiver;
    entry.id = id;
    m_registered.append(entry);
    if (interval < m_tick) {
        m_tick = uint32_t(interval);
        killTimer(this, m_ownTimerId);
        startTimer(this, m_ownTimerId, m_tick);
    }
}

void TimerThread::removeTimer(VThreadMsg* msg)
{
    auto* receiver = static_cast<VMsgReceiver*>(msg->object());
    if (!receiver || msg->count() < 1)
        return;
    const int32_t id = int32_t(msg->at(0).toInt64());
    for (int32_t i = 0; i < m_registered.count(); ++i) {
        const VTimerEntry& entry = m_registered.at(i);
        if (entry.receiver != receiver || entry.id != id)
            continue;
        m_registered.removeAt(i);
        receiver->release();
        // The tick is not raised again while other timers remain.
        if (m_registered.isEmpty()) {
            killTimer(this, m_ownTimerId);
            m_tick = kNoTick;
        }
        return;
    }
}

void TimerThread::onTimer(int32_t id)
{
    if (id != m_ownTimerId)
        return;
    const int64_t now = timerNowMs();
    for (int32_t i = 0; i < m_registered.count(); ++i) {
        VTimerEntry& entry = m_registered.at(i);
        if (now < entry.lastMs) {
            // The clock went back: count from now instead of waiting for the old time.
            entry.lastMs = now;
            continue;
        }
        if (entry.lastMs == now || uint64_t(now - entry.lastMs) + kFireToleranceMs < entry.intervalMs)
            continue;
        entry.lastMs = now;
        if (!m_owner)
            continue;
        VMsgReceiver* receiver = entry.receiver;
        VThreadMsg* fired = newMsg(kMsgTimerFired, m_owner);
        fired->setObject(receiver);
        fired->append(VVariant(int(entry.id)));
        // Keeps the receiver alive while the message travels, even if 601 removes it meanwhile.
        fired->append(VVariant(static_cast<RefCounter*>(receiver)));
        m_owner->postMsg(fired);
    }
}

void TimerThread::onThreadEnd()
{
    killTimer(this, m_ownTimerId);
}
