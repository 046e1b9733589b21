#pragma once
// A reference-counted stand-in receiver for threads that may outlive the object they post to. The owner
// creates it, hands it out instead of itself and detaches it when it goes; from then on every message
// posted to it is dropped, its payload freed by the drop function (which knows the owner's codes).
#include "base/vthreadMsg.h"

#include <mutex>

class ReceiverRelay : public VMsgReceiver {
public:
    using DropFunction = void (*)(VThreadMsg* msg);

    ReceiverRelay(VMsgReceiver* target, DropFunction drop)
        : m_target(target)
        , m_drop(drop)
    {
    }

    void postMsg(VThreadMsg* msg) override
    {
        if (!msg)
            return;
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_target)
            m_target->postMsg(msg);
        else
            drop(msg);
    }
    void onThreadMsg(VThreadMsg* msg) override
    {
        VMsgReceiver* target = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            target = m_target;
        }
        if (target)
            target->onThreadMsg(msg);
    }
    // After this returns no message reaches the target any more.
    void detach()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_target = nullptr;
    }
    bool attached() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_target != nullptr;
    }
    int droppedCount() const { return m_dropped; }

private:
    void drop(VThreadMsg* msg)
    {
        ++m_dropped;
        if (m_drop)
            m_drop(msg);
        delete msg;
    }

    mutable std::mutex m_lock;
    VMsgReceiver* m_target;
    DropFunction m_drop;
    int m_dropped = 0; // under m_lock
};
