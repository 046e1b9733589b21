#pragma once
// The base of the dialogs that stand for one invitation into a room while the invited user has not
// answered: it knows the room and the invited user, and tells its owner when the inviter withdraws
// the invitation (dragInviteWaitCanceled) and when the dialog closed (dlgClosed). The owner deletes it.
// GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <cstdint>

class AbstractDragInviteWaitDialog : public BaseDialog {
    Q_OBJECT
public:
    AbstractDragInviteWaitDialog(QWidget* parent, uint64_t roomId, uint64_t userId);

    uint64_t roomId() const { return m_roomId; }
    uint64_t userId() const { return m_userId; }

signals:
    void dragInviteWaitCanceled(quint64 roomId, quint64 userId);
    void dlgClosed(AbstractDragInviteWaitDialog* dialog);

protected:
    // Hidden first, so an owner that deletes the dialog at once leaves nothing on screen.
    void closeEvent(QCloseEvent* event) override;

private:
    uint64_t m_roomId = 0;
    uint64_t m_userId = 0;
};

// Shows, raises and activates the widget: the invitation dialogs bring their parent forward first.
void bringForward(QWidget* widget);
