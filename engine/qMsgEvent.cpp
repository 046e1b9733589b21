#include "engine/qMsgEvent.h"

#include "base/tsanAnnotations.h"
#include "base/vthreadMsg.h"
#include "engine/vClientManager.h"

#include <QCoreApplication>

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

void postMsgEvent(QObject* receiver, QMsgEvent* event)
{
    // Through Qt's event queue, which ThreadSanitizer does not see into: the event carries what was
    // written before it was posted.
    tsanHandOver(event);
    QCoreApplication::postEvent(receiver, event, Qt::NormalEventPriority);
}

bool deliverMsgEvent(QEvent* event, VMsgReceiver* session)
{
    // Taken over before anything of it is read, its type included.
    tsanTakeOver(event);
    if (event->type() != QMsgEvent::kType)
        return false;
    VThreadMsg* msg = session ? static_cast<QMsgEvent*>(event)->takeMessage() : nullptr;
    if (!msg)
        return true;
    if (VMsgReceiver* target = msg->target())
        target->onThreadMsg(msg);
    else
        session->onThreadMsg(msg);
    session->deleteMsg(msg);
    return true;
}
