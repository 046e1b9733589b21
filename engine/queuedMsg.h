#pragma once
// One reference of a wire message carried by a queued Qt signal between threads. Qt copies the value
// into the event and destroys it after the slot ran, or when it drops the event because its receiver
// is gone; either way the reference is released, so a message in flight never leaks. A slot that keeps
// the message takes a reference of its own.
//
// Qt makes the copy that travels inside the sending thread and the slot reads it in the receiving
// thread, ordered by Qt's own uninstrumented queue: the copy is marked handed over once made and taken
// over before it is read (base/tsanAnnotations.h), which also orders whatever the sender wrote into the
// message before it sent it.
#include "base/objMsg.h"
#include "base/tsanAnnotations.h"

#include <QMetaType>

class QueuedMsg {
public:
    QueuedMsg() = default;
    // Takes over one reference of msg.
    explicit QueuedMsg(ObjMsg* msg)
        : m_msg(msg)
    {
    }
    QueuedMsg(const QueuedMsg& other)
        : m_msg(other.m_msg)
    {
        tsanTakeOver(&other);
        if (m_msg)
            m_msg->addRef();
        tsanHandOver(this);
    }
    QueuedMsg& operator=(const QueuedMsg& other)
    {
        tsanTakeOver(&other);
        tsanTakeOver(this);
        if (other.m_msg)
            other.m_msg->addRef();
        if (m_msg)
            m_msg->release();
        m_msg = other.m_msg;
        tsanHandOver(this);
        return *this;
    }
    ~QueuedMsg()
    {
        tsanTakeOver(this);
        if (m_msg)
            m_msg->release();
    }

    ObjMsg* get() const
    {
        tsanTakeOver(this);
        return m_msg;
    }
    // A new reference for the caller (null when empty).
    ObjMsg* takeRef() const
    {
        tsanTakeOver(this);
        if (m_msg)
            m_msg->addRef();
        return m_msg;
    }

    // Registers the type for queued connections; safe to call more than once.
    static void registerType();

private:
    ObjMsg* m_msg = nullptr;
};

Q_DECLARE_METATYPE(QueuedMsg)

inline void QueuedMsg::registerType()
{
    qRegisterMetaType<QueuedMsg>("QueuedMsg");
}
