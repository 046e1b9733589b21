#include "base/vqthread.h"

#include "base/tsanAnnotations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <algorithm>

VQthread::VQthread(VMsgReceiver* owner)
    : QThread(nullptr)
    , VThread(owner)
{
    moveToThread(this);
}

VQthread::~VQthread()
{
    // Whoever destroys the object has seen the thread end, through Qt's own (uninstrumented) wait.
    tsanTakeOver(static_cast<VThread*>(this));
}

bool VQthread::isOwnThread() const
{
    return QThread::currentThread() == static_cast<const QThread*>(this);
}

void VQthread::start()
{
    QThread::start(QThread::InheritPriority);
}

void VQthread::wake()
{
    const int32_t s = state();
    if (s != StateStopping && s != StateEnded) {
        // One event at a time: the queued one takes every message posted before it is handled.
        if (m_wakePending.exchange(true, std::memory_order_acq_rel))
            return;
        auto* event = new QEvent(QEvent::Type(kWakeEventType));
        tsanHandOver(event);
        QCoreApplication::postEvent(this, event, Qt::NormalEventPriority);
    } else
        stopLoop();
}

void VQthread::stopLoop()
{
    enterStopping();
    quit();
    if (!isOwnThread())
        QThread::wait(1);
}

bool VQthread::waitForEnd(int64_t ms)
{
    enterStopping();
    quit();
    if (isOwnThread())
        return true;
    const bool ended = QThread::wait(ms > 0 ? static_cast<unsigned long>(ms) : 0UL);
    if (ended)
        tsanTakeOver(static_cast<VThread*>(this));
    return ended;
}

void VQthread::onThreadStart()
{
    m_ownThreadId.store(currentVThreadId(), std::memory_order_release);
}

void VQthread::run()
{
    int32_t expected = StateCreated;
    if (!m_state.compare_exchange_strong(expected, StateRunning)) {
        tsanHandOver(static_cast<VThread*>(this));
        return; // stopped before it started: never runs
    }
    QTimer checkTimer;
    checkTimer.setSingleShot(true);
    checkTimer.setTimerType(Qt::PreciseTimer);
    connect(&checkTimer, &QTimer::timeout, this, &VQthread::checkTimer);
    m_checkTimer = &checkTimer;
    checkTimer.start(kFirstTimerCheckMs);

    m_runResult = 0;
    m_threadId.store(currentVThreadId(), std::memory_order_release);
    onThreadStart();
    exec();

    m_checkTimer = nullptr;
    m_state.store(StateEnded, std::memory_order_release);
    cleanVThread();
    // The end of the thread, taken over by whoever sees it end (waitForEnd, the destructor).
    tsanHandOver(static_cast<VThread*>(this));
}

bool VQthread::event(QEvent* event)
{
    tsanTakeOver(event);
    return QThread::event(event);
}

void VQthread::customEvent(QEvent* event)
{
    if (event->type() != kWakeEventType)
        return;
    // Cleared before the queue is taken: a message posted from here on brings an event of its own.
    m_wakePending.store(false, std::memory_order_seq_cst);
    armTimerCheck(processMessages());
}

void VQthread::checkTimer()
{
    if (state() != StateRunning || !m_checkTimer)
        return;
    // A handler that drains the queue from here must not start a second timer pass.
    const bool wasDraining = m_draining;
    m_draining = true;
    const int64_t wait = runTimerPass();
    m_draining = wasDraining;
    if (m_checkTimer)
        m_checkTimer->start(int(wait));
}

void VQthread::startTimer(VMsgReceiver* receiver, int32_t id, uint32_t intervalMs)
{
    VThread::startTimer(receiver, id, intervalMs);
    if (isOwnThread())
        armTimerCheck(intervalMs);
}

void VQthread::armTimerCheck(int64_t ms)
{
    if (!m_checkTimer || state() != StateRunning)
        return;
    if (!m_checkTimer->isActive() || m_checkTimer->remainingTime() > ms)
        m_checkTimer->start(int(std::min<int64_t>(ms, kMaxTimerWaitMs)));
}
