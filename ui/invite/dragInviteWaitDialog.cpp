#include "ui/invite/dragInviteWaitDialog.h"

#include "ui/foundation/shownText.h"
#include "ui/foundation/vDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kTextStretch = 2;
} // namespace

DragInviteWaitDialog::DragInviteWaitDialog(
    QWidget* window, const QString& title, const QString& text, uint64_t roomId, uint64_t userId, QWidget* parent)
    : AbstractDragInviteWaitDialog(parent, roomId, userId)
{
    if (parent)
        bringForward(parent);
    setTitle(title);

    m_label = plainLabel(text, mainWidget());
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setMinimumSize(messageTextMinimumSize(text));

    m_cancel = new QPushButton(tr("Cancel"), mainWidget());
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    m_cancel->setAutoDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &DragInviteWaitDialog::onCancel);
    m_close = new QPushButton(tr("Close"), mainWidget());
    m_close->setFocusPolicy(Qt::StrongFocus);
    m_close->setAutoDefault(true);
    m_close->setProperty("style", QStringLiteral("dark"));
    connect(m_close, &QPushButton::clicked, this, &DragInviteWaitDialog::onClose);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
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
