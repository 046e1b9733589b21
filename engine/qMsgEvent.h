#pragma once
// A thread message on its way to a window's GUI thread: the Qt event that carries it. The event owns the
// message; one that is destroyed without being delivered (its window went away, or the message was dropped
// while exiting) frees the message's payload too, as SessionRelay::dropMsg does for any message no one
// handles.
#include <QEvent>

class QObject;
class VMsgReceiver;
class VThreadMsg;

class QMsgEvent : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 6);

    explicit QMsgEvent(VThreadMsg* msg);
    ~QMsgEvent() override;
    QMsgEvent(const QMsgEvent&) = delete;
    QMsgEvent& operator=(const QMsgEvent&) = delete;

    VThreadMsg* message() const { return m_msg; }
    // Hands the message over to its handler, which deletes it once handled; the event then owns nothing.
    VThreadMsg* takeMessage();

private:
    VThreadMsg* m_msg;
};

// The two ends of a window's bridge, the same for the manager's window and every room's.
// Any thread: queues the event to the object's thread, handing over what was written before.
void postMsgEvent(QObject* receiver, QMsgEvent* event);
// The receiver's thread: the message of a bridge event goes to its own target, else to the session,
// which then deletes it. Without a session the message stays with the event, which frees it. False
// for an event of another type, which is left alone.
bool deliverMsgEvent(QEvent* event, VMsgReceiver* session);
