#include "support/threadCalls.h"

#include "base/tsanAnnotations.h"

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace testsupport {

namespace {

QEvent::Type callEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// What a blocking caller and the running thread share: whether the call ran or was given up.
struct CallState {
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    bool cancelled = false;
};

class CallEvent : public QEvent {
public:
    CallEvent(std::function<void()> f, std::shared_ptr<CallState> state)
        : QEvent(callEventType())
        , m_call(std::move(f))
        , m_state(std::move(state))
    {
    }
    void run()
    {
        if (m_state) {
            std::lock_guard<std::mutex> lock(m_state->lock);
            if (m_state->cancelled)
                return;
        }
        m_call();
        if (m_state) {
            std::lock_guard<std::mutex> lock(m_state->lock);
            m_state->done = true;
            m_state->changed.notify_all();
        }
    }

private:
    std::function<void()> m_call;
    std::shared_ptr<CallState> m_state;
};

void post(CallTarget* target, std::function<void()> f, std::shared_ptr<CallState> state)
{
    auto* event = new CallEvent(std::move(f), std::move(state));
    tsanHandOver(event);
    QCoreApplication::postEvent(target, event);
}

} // namespace

bool CallTarget::event(QEvent* event)
{
    // Before the event is read at all (no event of another kind was marked: nothing for those).
    tsanTakeOver(event);
    if (event->type() != callEventType())
        return QObject::event(event);
    static_cast<CallEvent*>(event)->run();
    return true;
}

void postCall(CallTarget* target, std::function<void()> f)
{
    post(target, std::move(f), nullptr);
}

bool runInThread(QThread* thread, std::function<void()> f, int limitMs)
{
    if (QThread::currentThread() == thread) {
        f();
        return true;
    }
    // A target of the thread for this one call, deleted there once the call has run.
    auto* target = new CallTarget;
    target->moveToThread(thread);
    auto state = std::make_shared<CallState>();
    post(
        target,
        [target, f = std::move(f)] {
            f();
            target->deleteLater();
        },
        state);
    std::unique_lock<std::mutex> lock(state->lock);
    if (state->changed.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return state->done; }))
        return true;
    state->cancelled = true;
    return false;
}

} // namespace testsupport
