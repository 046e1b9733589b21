#pragma once
// A thread message on its way to a window's GUI thread: the Qt event that carries it. The event owns the
// message; one that is destroyed without being delivered (its window went away, or the message was dropped
// while exiting) frees the message's payload too, as SessionRelay::dropMsg does for any message no one
// handles.
#include <QEvent>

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
