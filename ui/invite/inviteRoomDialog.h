#pragma once
// Asks whether to accept an invitation into a room. Yes and No both close the dialog; the owner
// learns of the end through dlgClosed, reads accepted() and cancelledByInviter() and deletes the dialog.
// The invitation's values travel with the dialog so that the owner can join the room afterwards.
// Not modal. GUI thread only.
#include "ui/foundation/baseDialog.h"
#include "ui/invite/inviteDialogFace.h"

#include <QString>
#include <cstdint>

class QLabel;
class QPushButton;

class InviteRoomDialog : public BaseDialog {
    Q_OBJECT
public:
    // Shows itself, centred over the parent, or over the window when there is no parent; a parent is
    // raised first. Yes is the default button and has the focus.
    InviteRoomDialog(QWidget* window, const QString& title, const QString& text, QWidget* parent = nullptr);

    void setInvitation(uint64_t roomId, int sessionKind, int entryKind, uint64_t inviterId, int flag, int showMode,
        const QString& token);
    uint64_t roomId() const { return m_roomId; }
    int sessionKind() const { return m_sessionKind; }
    int entryKind() const { return m_entryKind; }
    uint64_t inviterId() const { return m_inviterId; }
    int flag() const { return m_flag; }
    int showMode() const { return m_showMode; }
    const QString& token() const { return m_token; }

    bool accepted() const { return m_accepted; }
    bool cancelledByInviter() const { return m_cancelledByInviter; }
    // The inviter withdrew the invitation: no decline is sent when the dialog closes.
    void setCancelledByInviter() { m_cancelledByInviter = true; }

    QLabel* messageLabel() const { return m_face.messageLabel(); }
    QPushButton* yesButton() const { return m_face.firstButton(); }
    QPushButton* noButton() const { return m_face.secondButton(); }

signals:
    void dlgClosed(InviteRoomDialog* dialog);

public slots:
    void onYes();
    void onNo();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the dialog like its title-bar button, so dlgClosed is never skipped.
    void reject() override { close(); }

private:
    InviteDialogFace m_face;
    uint64_t m_roomId = 0;
    int m_sessionKind = 0;
    int m_entryKind = 0;
    uint64_t m_inviterId = 0;
    int m_flag = 0;
    int m_showMode = 0;
    QString m_token;
    bool m_accepted = false;
    bool m_cancelledByInviter = false;
    bool m_closed = false;
};
