#include "ui/invite/inviteRoomDialog.h"

#include "ui/foundation/shownText.h"
#include "ui/foundation/vDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTextStretch = 2;
} // namespace

InviteRoomDialog::InviteRoomDialog(const QString& title, const QString& text, QWidget* parent)
    : BaseDialog(parent)
{
    setTitle(title);
    m_label = plainLabel(text, mainWidget());
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setMinimumSize(messageTextMinimumSize(text));

    m_accept = new QPushButton(tr("Accept"), mainWidget());
    m_accept->setFocusPolicy(Qt::StrongFocus);
    m_accept->setAutoDefault(true);
    m_accept->setDefault(true);
    m_accept->setProperty("style", QStringLiteral("dark"));
    connect(m_accept, &QPushButton::clicked, this, &InviteRoomDialog::onAccept);
    m_decline = new QPushButton(tr("Decline"), mainWidget());
    m_decline->setFocusPolicy(Qt::StrongFocus);
    m_decline->setAutoDefault(true);
    connect(m_decline, &QPushButton::clicked, this, &InviteRoomDialog::onDecline);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_decline);
    buttons->addWidget(m_accept);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(mainWidget());
    layout->addStretch(kTextStretch);
    layout->addWidget(m_label);
    layout->addStretch(kTextStretch);
    layout->addLayout(buttons);

    setModal(false);
    adjustSize();
    show();
    centreOver(this, parent);
    raise();
    activateWindow();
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

void InviteRoomDialog::onAccept()
{
    m_accepted = true;
    close();
}

void InviteRoomDialog::onDecline()
{
    m_accepted = false;
    close();
}

void InviteRoomDialog::closeEvent(QCloseEvent* event)
{
    event->accept();
    hide();
    // Escape and the title-bar button end the dialog like Decline; the owner hears of it once.
    if (m_closed)
        return;
    m_closed = true;
    emit dlgClosed(this);
}
