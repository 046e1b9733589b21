#include "ui/invite/inviteDialogFace.h"

#include "ui/foundation/baseDialog.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/vDialog.h"
#include "ui/invite/abstractDragInviteWaitDialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTextStretch = 2;

QPushButton* makeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(true);
    return button;
}

} // namespace

InviteDialogFace::InviteDialogFace(
    BaseDialog* dialog, Mode mode, const QString& title, const QString& text, QWidget* parent)
    : m_dialog(dialog)
    , m_mode(mode)
{
    if (parent)
        bringForward(parent);
    dialog->setTitle(title);
    QWidget* main = dialog->mainWidget();
    m_label = plainLabel(text, main);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setMinimumSize(messageTextMinimumSize(text));

    // The buttons keep the translations of the dialogs they were written for.
    if (mode == Mode::AskToAccept) {
        m_first = makeButton(QCoreApplication::translate("InviteRoomDialog", "Yes"), main);
        m_first->setDefault(true);
        m_first->setFocus();
        m_second = makeButton(QCoreApplication::translate("InviteRoomDialog", "No"), main);
    } else {
        m_first = makeButton(QCoreApplication::translate("DragInviteWaitDialog", "Cancel"), main);
        m_second = makeButton(QCoreApplication::translate("DragInviteWaitDialog", "Close"), main);
    }
    m_second->setProperty("style", QStringLiteral("dark"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_first);
    buttons->addWidget(m_second);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(main);
    layout->addStretch(kTextStretch);
    layout->addWidget(m_label);
    layout->addStretch(kTextStretch);
    layout->addLayout(buttons);
}

void InviteDialogFace::show(QWidget* window, QWidget* parent)
{
    m_dialog->setModal(false);
    m_dialog->adjustSize();
    m_dialog->show();
    if (parent)
        centreOver(m_dialog, parent);
    else if (window)
        centreOver(m_dialog, window);
    m_dialog->raise();
    m_dialog->activateWindow();
    if (m_mode == Mode::AskToAccept)
        m_first->setFocus();
}
