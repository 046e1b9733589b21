#include "ui/invite/dragInviteWaitDialog.h"

#include <QPushButton>

DragInviteWaitDialog::DragInviteWaitDialog(
    QWidget* window, const QString& title, const QString& text, uint64_t roomId, uint64_t userId, QWidget* parent)
    : AbstractDragInviteWaitDialog(parent, roomId, userId)
    , m_face(this, InviteDialogFace::Mode::WaitForAnswer, title, text, parent)
{
    connect(cancelButton(), &QPushButton::clicked, this, &DragInviteWaitDialog::onCancel);
    connect(closeButton(), &QPushButton::clicked, this, &DragInviteWaitDialog::onClose);
    m_face.show(window, parent);
}

void DragInviteWaitDialog::onCancel()
{
    emit dragInviteWaitCanceled(roomId(), userId());
    close();
}

void DragInviteWaitDialog::onClose()
{
    close();
}
