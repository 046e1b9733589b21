/*
 * Asks one yes-or-no question about a contact request and hands the answer to the pane with the
 * requester's id. Both buttons mark the dialog answered, report to the pane and close. closeEvent
 * then tells the pane that the dialog is going and schedules its deletion. Closing it unanswered
 * takes the same path as No.
 */
#include "ui/presence/confirmAddBuddyDlg.h"

#include "ui/foundation/shownText.h"
#include "ui/presence/presenceWidget.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmAddBuddyDlg::ConfirmAddBuddyDlg(PresenceWidget* pane, const QString& name, uint64_t requesterId)
    : BaseDialog(nullptr)
    , m_pane(pane)
    , m_requesterId(requesterId)
{
    m_label = plainLabel(tr("%1 would like to add you as a contact.\nDo you want to accept?").arg(name), mainWidget());
    m_yes = new QPushButton(tr("Yes"), mainWidget());
    m_yes->setDefault(true);
    m_no = new QPushButton(tr("No"), mainWidget());
    connect(m_yes, &QPushButton::clicked, this, &ConfirmAddBuddyDlg::onYes);
    connect(m_no, &QPushButton::clicked, this, &ConfirmAddBuddyDlg::onNo);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(14);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    auto* box = new QVBoxLayout(mainWidget());
    box->addStretch();
    box->addWidget(m_label);
    box->addStretch();
    box->addLayout(buttons);
    setContentsMargins(20, 10, 20, 20);
    adjustSize();
}

void ConfirmAddBuddyDlg::onYes()
{
    // Must be set before close(), because closeEvent would otherwise decline the request that was
    // just accepted.
    m_answered = true;
    if (m_pane)
        m_pane->acceptContactRequest(m_requesterId);
    accept();
    // Closed as well as hidden, so the answered dialog is released.
    close();
}

void ConfirmAddBuddyDlg::onNo()
{
    m_answered = true;
    if (m_pane)
        m_pane->declineContactRequest(m_requesterId);
    reject();
    close();
}

void ConfirmAddBuddyDlg::closeEvent(QCloseEvent* event)
{
    hide();
    // onNo sets the flag before its own close(), so a nested close event cannot decline a second
    // time.
    if (!m_answered)
        onNo();
    if (m_pane)
        m_pane->onRequestDialogClosed(this);
    // Deletion waits for the event loop, since the button handler that called close() is still
    // running on this object.
    deleteLater();
    event->accept();
}
