/*
 * Ties each message to one counted reference on its target, and gives receivers defaults that
 * create messages and delete a posted one without delivering it.
 */
#include "base/vthreadMsg.h"

VThreadMsg::VThreadMsg(int32_t code, VMsgReceiver* target)
    : m_code(code)
    , m_target(target)
{
    if (m_target)
        m_target->addRef();
}

VThreadMsg::~VThreadMsg()
{
    if (m_target)
        m_target->release();
    clear();
}

void VMsgReceiver::postMsg(VThreadMsg* msg)
{
    deleteMsg(msg);
}

VThreadMsg* VMsgReceiver::newMsg(int32_t code, VMsgReceiver* target)
{
    return new VThreadMsg(code, target);
}

void VMsgReceiver::deleteMsg(VThreadMsg* msg)
{
    delete msg;
}
