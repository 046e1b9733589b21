#pragma once
// Calls handed to another thread's Qt event loop in a way ThreadSanitizer can follow. A lambda given to
// QMetaObject::invokeMethod is copied into Qt's slot object inside the call, after anything the caller
// could annotate, and read in the other thread through Qt's uninstrumented event queue; here the call
// travels in an event of our own that is marked handed over once built and taken over before it runs
// (base/tsanAnnotations.h), and a blocking call reports its end through a std::mutex.
#include <QEvent>
#include <QObject>
#include <QThread>
#include <functional>

namespace testsupport {

// Runs the calls posted to it in its own thread.
class CallTarget : public QObject {
public:
    using QObject::QObject;

protected:
    bool event(QEvent* event) override;
};

// Queues f to run in target's thread; returns at once.
void postCall(CallTarget* target, std::function<void()> f);

// Runs f in the thread's event loop and waits for it; false when it did not run within limitMs (the
// thread's loop is not running), in which case f is never run.
bool runInThread(QThread* thread, std::function<void()> f, int limitMs = 10000);

} // namespace testsupport
