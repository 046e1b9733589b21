#include "ui/invite/inviteRoomDialog.h"

#include <QCloseEvent>
#include <QPushButton>

InviteRoomDialog::InviteRoomDialog(QWidget* window, const QString& title, const QString& text, QWidget* parent)
    : BaseDialog(parent)
    , m_face(this, InviteDialogFace::Mode::AskToAccept, title, text, parent)
{
    connect(yesButton(), &QPushButton::clicked, this, &InviteRoomDialog::onYes);
    connect(noButton(), &QPushButton::clicked, this, &InviteRoomDialog::onNo);
    m_face.show(window, parent);
}

void InviteRoomDialog::setInvitation(
    uint64_t roomId, int sessionKind, int entryKind, uint64_t inviterId, int flag, int showMode, const QString& token)
{
    m_roomId = roomId;
    m_sessionKind = sessionKind;
    m_entryKind = entryKind;
    m_inviterId = inviterId;
    m_flag = flag;
    m_showMode = showMode;
    m_token = token;
}

void InviteRoomDialog::onYes()
{
    m_accepted = true;
    close();
}

void InviteRoomDialog::onNo()
{
    m_accepted = false;
    close();
}

void InviteRoomDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    hide();
    // Escape and the title-bar button end the dialog like No; the owner hears of it once.
    if (m_closed)
        return;
    m_closed = true;
    emit dlgClosed(this);
}
