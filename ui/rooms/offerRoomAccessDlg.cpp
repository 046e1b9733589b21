/*
 * Asks whether the user takes up the offer and sends the manager one answer. Yes, No, Escape and
 * sign-out all end in closeEvent, where m_answered decides whether a refusal still has to go out:
 * onYes and onSignOut set it before closing, the other ways leave it false. The constructor shows
 * the window itself, and closing hides it and emits offerRoomDlgClosed.
 */
#include "ui/rooms/offerRoomAccessDlg.h"

#include "protocol/mgrApi.h"
#include "ui/models/managerItems.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The server writes "0" where it knows no owner or role.
QString knownOr(const QString& text)
{
    return text.isEmpty() || text == QLatin1String("0") ? OfferRoomAccessDlg::tr("Unknown") : text;
}

} // namespace

OfferRoomAccessDlg::OfferRoomAccessDlg(const RoomItem& room, MgrApi& manager)
    : BaseDialog(nullptr)
    , m_manager(manager)
    , m_roomId(room.roomId())
{
    setWindowModality(Qt::ApplicationModal);
    setTitle(tr("Room access offer"));
    setWindowTitle(tr("Room access offer"));

    m_message = new QLabel(tr("You have been offered access to a room:\n\nRoom name: %1\nRoom owner: %2\n"
                              "Access role: %3\n\nDo you want to accept?")
                               .arg(room.text(), knownOr(room.ownerDescription()), knownOr(room.roleText())),
        mainWidget());
    // Room, owner and role names come from the server and other users.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    setAccessibleName(tr("Room access offer"));

    m_yes = new QPushButton(tr("Yes"), mainWidget());
    m_yes->setDefault(true);
    m_yes->setAutoDefault(true);
    m_no = new QPushButton(tr("No"), mainWidget());
    connect(m_yes, &QPushButton::clicked, this, &OfferRoomAccessDlg::onYes);
    connect(m_no, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(mainWidget());
    layout->addWidget(m_message);
    layout->addSpacing(25);
    layout->addLayout(buttons);
    adjustSize();
    showRaiseActivate(true);
    m_yes->setFocus();
}

OfferRoomAccessDlg::~OfferRoomAccessDlg() = default;

QString OfferRoomAccessDlg::text() const
{
    return m_message->text();
}

void OfferRoomAccessDlg::onYes()
{
    m_manager.sendRoomAccessAnswer(m_roomId, true);
    m_answered = true;
    // close() sets no result code of its own, so it is stored before the window goes.
    setResult(QDialog::Accepted);
    close();
}

void OfferRoomAccessDlg::onSignOut()
{
    // The session is going: the offer stays unanswered.
    m_answered = true;
    close();
}

void OfferRoomAccessDlg::reject()
{
    // Goes through closeEvent, which sends the refusal; QDialog::reject() would hide the dialog
    // without it.
    close();
}

void OfferRoomAccessDlg::closeEvent(QCloseEvent* event)
{
    // The flag also keeps a second close from sending another answer.
    if (!m_answered) {
        m_answered = true;
        m_manager.sendRoomAccessAnswer(m_roomId, false);
    }
    // The base handler is left out: QDialog::closeEvent calls reject(), which here calls close()
    // again.
    event->accept();
    hide();
    emit offerRoomDlgClosed(this);
}
