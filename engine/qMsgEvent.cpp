#include "engine/qMsgEvent.h"

#include "base/vthreadMsg.h"
#include "engine/vClientManager.h"

QMsgEvent::QMsgEvent(VThreadMsg* msg)
    : QEvent(kType)
    , m_msg(msg)
{
}

QMsgEvent::~QMsgEvent()
{
    SessionRelay::dropMsg(m_msg);
}

VThreadMsg* QMsgEvent::takeMessage()
{
    VThreadMsg* msg = m_msg;
    m_msg = nullptr;
    return msg;
}
