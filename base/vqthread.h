#pragma once
// A worker thread that runs a Qt event loop instead of the select() loop, so Qt objects can live in
// it. A wake-up is a posted event of kWakeEventType, at most one queued at a time; the VThread timers are served by a
// single-shot Qt timer re-armed for the next due timer.
#include "base/vthread.h"

#include <QThread>
#include <atomic>

class QTimer;

class VQthread : public QThread, public VThread {
    Q_OBJECT

public:
    static constexpr int kWakeEventType = 1008;
    static constexpr int kFirstTimerCheckMs = 1000;

    explicit VQthread(VMsgReceiver* owner = nullptr);
    ~VQthread() override;

    // Both timer families stay reachable: Qt's own and the VThread timers of receivers.
    using QObject::killTimer;
    using QObject::startTimer;
    using VThread::killTimer;
    // Own thread only; a timer started while running is served when it is due, not at the next check.
    void startTimer(VMsgReceiver* receiver, int32_t id, uint32_t intervalMs) override;

    // Stopping state, quit the event loop; from another thread wait for it briefly.
    virtual void stopLoop();
    // Stops and waits up to ms; true at once when called from the thread itself.
    bool waitForEnd(int64_t ms) override;
    void start() override;
    void wake() override;
    void onThreadStart() override;
    // Clean-up run in the thread after its event loop has ended.
    virtual void cleanVThread() { }
    void onThreadMsg(VThreadMsg* msg) override { }

    uint64_t ownThreadId() const { return m_ownThreadId.load(std::memory_order_acquire); }

public slots:
    void checkTimer();

protected:
    void run() override;
    // Takes over what the poster wrote before posting (see base/tsanAnnotations.h), then dispatches.
    bool event(QEvent* event) override;
    void customEvent(QEvent* event) override;

    std::atomic<uint64_t> m_ownThreadId { 0 };

private:
    bool isOwnThread() const;
    // Makes the next check come no later than ms from now.
    void armTimerCheck(int64_t ms);

    QTimer* m_checkTimer = nullptr; // lives in the thread while its loop runs
    // A wake-up event is queued and not yet handled: a burst of posts wakes the loop once.
    std::atomic<bool> m_wakePending { false };
};
