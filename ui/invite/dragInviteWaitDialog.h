#pragma once
// The dialog that shows that an invitation into a room waits for the invited user's answer. Cancel
// withdraws the invitation (dragInviteWaitCanceled), Close only closes; either way the owner learns of
// the end through dlgClosed and deletes the dialog. Not modal. GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <QString>
#include <cstdint>

class QLabel;
class QPushButton;

class DragInviteWaitDialog : public BaseDialog {
    Q_OBJECT
public:
    // Centred over the parent, or over the window when there is no parent; a parent is raised first.
    DragInviteWaitDialog(
        QWidget* window, const QString& title, const QString& text, uint64_t roomId, uint64_t userId, QWidget* parent);

    uint64_t roomId() const { return m_roomId; }
    uint64_t userId() const { return m_userId; }
    QLabel* messageLabel() const { return m_label; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }

signals:
    void dragInviteWaitCanceled(quint64 roomId, quint64 userId);
    void dlgClosed(DragInviteWaitDialog* dialog);

public slots:
    void onCancel();
    void onClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    uint64_t m_roomId = 0;
    uint64_t m_userId = 0;
    QLabel* m_label = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
};
