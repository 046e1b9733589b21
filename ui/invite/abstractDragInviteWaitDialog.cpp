/*
 * Ties a waiting dialog to one room and one user, fixed at construction, and announces its closing
 * with its own pointer.
 */
#include "ui/invite/abstractDragInviteWaitDialog.h"

#include <QCloseEvent>

void bringForward(QWidget* widget)
{
    widget->show();
    widget->raise();
    widget->activateWindow();
}

AbstractDragInviteWaitDialog::AbstractDragInviteWaitDialog(QWidget* parent, uint64_t roomId, uint64_t userId)
    : BaseDialog(parent)
    , m_roomId(roomId)
    , m_userId(userId)
{
}

void AbstractDragInviteWaitDialog::closeEvent(QCloseEvent* event)
{
    hide();
    emit dlgClosed(this);
    // No member is touched once the slots of dlgClosed have run.
    event->accept();
}
