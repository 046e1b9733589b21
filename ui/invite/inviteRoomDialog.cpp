#include "ui/invite/inviteRoomDialog.h"

#include "ui/foundation/shownText.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/abstractDragInviteWaitDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTextStretch = 2;
} // namespace

InviteRoomDialog::InviteRoomDialog(QWidget* window, const QString& title, const QString& text, QWidget* parent)
    : BaseDialog(parent)
{
    if (parent)
        bringForward(parent);
    setTitle(title);
    m_label = plainLabel(text, mainWidget());
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setMinimumSize(messageTextMinimumSize(text));

    m_yes = new QPushButton(tr("Yes"), mainWidget());
    m_yes->setFocusPolicy(Qt::StrongFocus);
    m_yes->setAutoDefault(true);
    m_yes->setDefault(true);
    m_yes->setFocus();
    connect(m_yes, &QPushButton::clicked, this, &InviteRoomDialog::onYes);
    m_no = new QPushButton(tr("No"), mainWidget());
    m_no->setFocusPolicy(Qt::StrongFocus);
    m_no->setAutoDefault(true);
    m_no->setProperty("style", QStringLiteral("dark"));
    connect(m_no, &QPushButton::clicked, this, &InviteRoomDialog::onNo);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(mainWidget());
    layout->addStretch(kTextStretch);
    layout->addWidget(m_label);
    layout->addStretch(kTextStretch);
    layout->addLayout(buttons);

    setModal(false);
    adjustSize();
    show();
    if (parent)
        centreOver(this, parent);
    else if (window)
        centreOver(this, window);
    raise();
    activateWindow();
    m_yes->setFocus();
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
