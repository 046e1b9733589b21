// The offer-of-control question and its two answers.
#include "ui/room/giveControlQuery.h"

#include "ui/room/roomRemoteControl.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

GiveControlQuery::GiveControlQuery(
    QWidget* room, RoomRemoteControl& control, uint64_t offeringUser, const QString& name)
    : BaseDialog(room)
    , m_control(control)
    , m_offeringUser(offeringUser)
{
    // Closing deletes the dialog, so it must be created with new, and a pointer kept elsewhere
    // must be dropped at the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setTitle(tr("Remote control request"));
    setAccessibleDescription(tr("Palvek request remote control dialog"));
    // arg runs once, so a "%1" inside the name itself stays as it is.
    const QString text = name.isEmpty()
        ? tr("You have received a request for remote control.\n\nDo you want to accept?")
        : tr("You have received a request for remote control from %1.\n\nDo you want to accept?").arg(name);
    m_message = new QLabel(mainWidget());
    // A peer's name is shown as it is, never as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setText(text);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);

    m_yes = new QPushButton(tr("Yes"), mainWidget());
    m_yes->setDefault(true);
    m_yes->setAutoDefault(true);
    m_yes->setFocusPolicy(Qt::StrongFocus);
    // The spaces around "from" are part of its translated text. For the name Guest this reads
    // "Yes, accept request for remote control from Guest".
    const QString yesName = name.isEmpty() ? tr("Yes, accept request for remote control")
                                           : tr("Yes, accept request for remote control") + tr(" from ") + name;
    m_yes->setAccessibleName(yesName);
    m_yes->setAccessibleDescription(yesName);
    m_no = new QPushButton(tr("No"), mainWidget());
    m_no->setFocusPolicy(Qt::StrongFocus);
    m_no->setProperty("style", QStringLiteral("dark"));
    m_no->setAccessibleName(tr("No"));
    m_no->setAccessibleDescription(tr("No, do not accept remote control request"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(mainWidget());
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    connect(m_yes, &QPushButton::clicked, this, &GiveControlQuery::onYes);
    connect(m_no, &QPushButton::clicked, this, &GiveControlQuery::onNo);

    adjustSize();
    // Centring needs the final size, so it follows adjustSize; it comes before show so that the
    // dialog does not appear elsewhere first.
    centreOver(this, room ? room->window() : nullptr);
    show();
    raise();
    activateWindow();
    m_yes->setFocus();
}

void GiveControlQuery::onYes()
{
    // Set before close, because closeEvent declines an offer that is still unanswered and would
    // follow the acceptance with a refusal.
    m_answered = true;
    m_control.acceptControl(m_offeringUser);
    close();
}

void GiveControlQuery::onNo()
{
    m_answered = true;
    m_control.declineControl(m_offeringUser);
    close();
}

void GiveControlQuery::closeEvent(QCloseEvent* event)
{
    // Reached unanswered when the dialog is closed without either button. The flag keeps a second
    // close event from declining again.
    if (!m_answered) {
        m_answered = true;
        m_control.declineControl(m_offeringUser);
    }
    // Done for answered and unanswered offers alike, while this object still exists; the deletion
    // comes only after the close event.
    m_control.forgetOfferDialog(this);
    BaseDialog::closeEvent(event);
}
