#pragma once
// The dialog that shows that an invitation into a room waits for the invited user's answer. Cancel
// withdraws the invitation (dragInviteWaitCanceled), Close only closes; either way the owner learns of
// the end through dlgClosed and deletes the dialog. Not modal. GUI thread only.
#include "ui/invite/abstractDragInviteWaitDialog.h"
#include "ui/invite/inviteDialogFace.h"

#include <QString>
#include <cstdint>

class QLabel;
class QPushButton;

class DragInviteWaitDialog : public AbstractDragInviteWaitDialog {
    Q_OBJECT
public:
    // Centred over the parent, or over the window when there is no parent; a parent is raised first.
    DragInviteWaitDialog(
        QWidget* window, const QString& title, const QString& text, uint64_t roomId, uint64_t userId, QWidget* parent);

    QLabel* messageLabel() const { return m_face.messageLabel(); }
    QPushButton* cancelButton() const { return m_face.firstButton(); }
    QPushButton* closeButton() const { return m_face.secondButton(); }

public slots:
    void onCancel();
    void onClose();

private:
    InviteDialogFace m_face;
};
