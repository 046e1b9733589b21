#pragma once
// The in-process message and the interface of everything that receives one.
#include "base/refCounter.h"
#include "base/vlist.h"
#include "base/vvariant.h"

#include <cstdint>

class VMsgReceiver;

// A numbered message with its arguments. It belongs to its sender until postMsg, then to the
// destination queue, then to the handling thread, which deletes it after the handler.
class VThreadMsg : public VList<VVariant> {
public:
    VThreadMsg(int32_t code, VMsgReceiver* target);
    VThreadMsg(const VThreadMsg&) = delete;
    VThreadMsg& operator=(const VThreadMsg&) = delete;
    virtual ~VThreadMsg();

    int32_t code() const { return m_code; }
    // The receiver whose onThreadMsg handles the message instead of the thread's own; one reference
    // is held while the message lives.
    VMsgReceiver* target() const { return m_target; }

    // Payload slots agreed per code between sender and handler; none is owned by the message.
    void* object() const { return m_object; }
    void setObject(void* object) { m_object = object; }
    void* extra() const { return m_extra; }
    void setExtra(void* extra) { m_extra = extra; }
    int64_t value1() const { return m_value1; }
    void setValue1(int64_t value) { m_value1 = value; }
    int64_t value2() const { return m_value2; }
    void setValue2(int64_t value) { m_value2 = value; }

private:
    friend class VThread;

    int32_t m_code;
    VThreadMsg* m_queueNext = nullptr; // used only by the queue that holds the message
    VMsgReceiver* m_target;
    void* m_object = nullptr;
    void* m_extra = nullptr;
    int64_t m_value1 = 0;
    int64_t m_value2 = 0;
};

class VMsgReceiver : public RefCounter {
public:
    VMsgReceiver() = default;
    ~VMsgReceiver() override = default;

    // Takes the message over. A receiver that cannot be posted to has nothing to deliver it to and
    // deletes it.
    virtual void postMsg(VThreadMsg* msg);
    virtual void onThreadMsg(VThreadMsg* msg) { }
    virtual VThreadMsg* newMsg(int32_t code, VMsgReceiver* target = nullptr);
    virtual void deleteMsg(VThreadMsg* msg);
    virtual void onTimer(int32_t id) { }
    virtual void startTimer(VMsgReceiver* receiver, int32_t id, uint32_t intervalMs) { }
    virtual void killTimer(VMsgReceiver* receiver, int32_t id) { }
};
