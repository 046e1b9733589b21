#include "ui/invite/inviteByEmailDialogs.h"

#include "base/vutil.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char* const kRecipientFormat = "application/x-qt-windows-mime;value=\"MsOffice 8.0 Recipient\"";

} // namespace

QString invitationEmailBody(const QString& pre, const QString& text, const QString& post)
{
    QStringList parts;
    for (const QString& part : { pre, text, post })
        if (!part.isEmpty())
            parts << part;
    return parts.join(QLatin1Char('\n'));
}

// ---- No e-mail choice made ----

SendEmailChoiceUndefinedDlg::SendEmailChoiceUndefinedDlg(QWidget* parent)
    : BaseDialog(parent)
{
    setTitle(tr("Invite by email - Email option not selected"));
    auto* label = new QLabel(tr("Invite by email cannot be performed without an email option. Please choose an "
                                "option for 'Invite by email' in Palvek Settings. Then try again."),
        mainWidget());
    label->setWordWrap(true);
    m_settings = new QPushButton(tr("Go to Palvek Settings"), mainWidget());
    m_cancel = new QPushButton(tr("Cancel"), mainWidget());
    connect(m_settings, &QPushButton::clicked, this, &SendEmailChoiceUndefinedDlg::onOpenPalvekSettings);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_settings);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(mainWidget());
    layout->addStretch();
    layout->addWidget(label);
    layout->addStretch();
    layout->addLayout(buttons);
    adjustSize();
}

void SendEmailChoiceUndefinedDlg::onOpenPalvekSettings()
{
    emit openEmailSettings(parentWidget());
    close();
}

// ---- The invitation's text to copy ----

InviteByEmailInvitationDetailsDlg::InviteByEmailInvitationDetailsDlg(
    QWidget* parent, const QString& subject, const QString& body)
    : BaseDialog(parent)
    , m_subject(subject)
    , m_body(body)
{
    setTitle(tr("Invite by email - Invitation details"));
    m_form.setupUi(mainWidget());
    m_form.toolButton_emailSettings->setIcon(QIcon(QStringLiteral(":sharedWidgets/settings_gray.png")));
    m_form.toolButton_emailSettings->setIconSize(QSize(22, 22));
    m_form.toolButton_emailSettings->setToolTip(tr("Palvek Settings"));
    connect(m_form.toolButton_emailSettings, &QToolButton::clicked, this,
        &InviteByEmailInvitationDetailsDlg::onEmailSettingsClicked);
    m_form.frame->setStyleSheet(QStringLiteral("QFrame{ border: 1px solid lightgrey; }"));
    m_form.toolButton_copyMessageBody->setStyleSheet(
        QStringLiteral("QToolButton{background-color: transparent; min-width: 20px; min-height: 10px; border: 1px "
                       "solid #01A982; border-radius: 0; padding: 2px; margin: 2px;} QToolButton:hover{border-color: "
                       "#01A982; margin: 0px; }"));
    m_form.textEdit_messageBody->setStyleSheet(
        QStringLiteral("QTextEdit{border-color: transparent;} QTextEdit:focus{border-color: transparent;}"));
    connect(m_form.toolButton_copyMessageBody, &QToolButton::clicked, this,
        &InviteByEmailInvitationDetailsDlg::onCopyMessage);
    connect(m_form.pushButton_close, &QPushButton::clicked, this, &QWidget::close);
    // The body is shown as plain text: it comes from the room server.
    m_form.textEdit_messageBody->setPlainText(body);

    m_notice = new QLabel(tr("Invitation details copied to clipboard"), mainWidget());
    m_notice->setStyleSheet(
        QStringLiteral("QLabel{background-color: gray; color: white; border: 2px solid darkGray; border-radius: 6px; "
                       "font-size: 10pt; font-weight: normal; padding: 4px;}"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->hide();
    adjustSize();
}

void InviteByEmailInvitationDetailsDlg::onCopyMessage()
{
    QApplication::clipboard()->setText(m_body, QClipboard::Clipboard);
    const QRect f = m_form.frame->geometry();
    const int h = m_notice->fontMetrics().boundingRect(f, Qt::AlignCenter, m_notice->text()).height();
    const int width = int((f.right() - f.left() + 1) * 0.9);
    const int height = h + 15;
    const int left = (f.left() + f.right()) / 2 - (width - 1) / 2;
    const int top = int(f.bottom() - height / 2.0 - 4) - (height - 1) / 2;
    m_notice->setGeometry(left, top, width, height);
    m_notice->show();
    m_notice->raise();
    // Each copy hides the notice on its own timer, a child of the notice.
    auto* timer = new QTimer(m_notice);
    timer->setSingleShot(true);
    timer->setInterval(kNoticeMs);
    connect(timer, &QTimer::timeout, m_notice, &QWidget::hide);
    connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
    timer->start();
}

void InviteByEmailInvitationDetailsDlg::onEmailSettingsClicked()
{
    emit openGeneralSettings();
}

// ---- The recipients ----

QString EmailAddressesEdit::bracketedAddresses(const QString& text)
{
    static const QRegularExpression bracketed(QStringLiteral("\\<(.*?)\\>"));
    QStringList found;
    auto it = bracketed.globalMatch(text);
    while (it.hasNext()) {
        const QString run = it.next().captured(1);
        if (!run.isEmpty())
            found << run;
    }
    return found.join(QLatin1Char(' '));
}

void EmailAddressesEdit::insertFromMimeData(const QMimeData* source)
{
    if (source && source->formats().contains(QString::fromLatin1(kRecipientFormat))) {
        textCursor().insertText(bracketedAddresses(source->text()));
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

InviteEmailAddressesDlg::InviteEmailAddressesDlg(
    QWidget* parent, quint64 roomId, const QString& subject, const QString& roomKey, const QString& jsonParams)
    : BaseDialog(parent)
    , m_roomId(roomId)
    , m_subject(subject)
    , m_roomKey(roomKey)
    , m_jsonParams(jsonParams)
{
    setTitle(tr("Event invitation email addresses"));
    auto* to = new QLabel(tr("Send invitation to:"), mainWidget());
    to->setAlignment(Qt::AlignTop);
    const QString hint = tr("enter addresses separated by space or by semicolon(;)");
    auto* hintLabel = new QLabel(hint, mainWidget());
    m_send = new QPushButton(tr("Send"), mainWidget());
    m_cancel = new QPushButton(tr("Cancel"), mainWidget());
    connect(m_send, &QPushButton::clicked, this, &InviteEmailAddressesDlg::onSend);
    connect(m_cancel, &QPushButton::clicked, this, &InviteEmailAddressesDlg::onCancel);
    m_error = new QLabel(mainWidget());
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setStyleSheet(QStringLiteral("QLabel{ color: red; font: italic; }"));
    m_edit = new EmailAddressesEdit(mainWidget());
    m_edit->setPlaceholderText(hint);
    m_edit->setAcceptRichText(false);
    connect(m_edit, &QTextEdit::textChanged, this, &InviteEmailAddressesDlg::onTextChanged);

    auto* left = new QVBoxLayout;
    left->addWidget(to);
    auto* right = new QVBoxLayout;
    right->addWidget(m_edit, 0, Qt::AlignTop);
    right->addStretch();
    right->addWidget(hintLabel);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_send);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(mainWidget());
    layout->addLayout(top);
    layout->addWidget(m_error);
    layout->addStretch();
    layout->addLayout(buttons);
    adjustSize();
    m_edit->setFocus();
    showRaiseActivate(true);
}

void InviteEmailAddressesDlg::onTextChanged()
{
    m_error->clear();
}

void InviteEmailAddressesDlg::onCancel()
{
    close();
}

void InviteEmailAddressesDlg::selectPart(const QString& text, const QString& part)
{
    const int at = text.indexOf(part);
    if (at < 0)
        return;
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(at);
    cursor.setPosition(at + part.size(), QTextCursor::KeepAnchor);
    m_edit->setTextCursor(cursor);
    m_edit->setFocus();
}

void InviteEmailAddressesDlg::onSend()
{
    const QString text = m_edit->toPlainText();
    static const QRegularExpression separators(QStringLiteral("[;\\s]"));
    const QStringList parts = text.simplified().split(separators, Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        m_error->setText(tr("Please enter at least one valid email address."));
        return;
    }
    if (parts.size() > kMaxAddresses) {
        m_error->setText(tr("Exceeded limit of 100 email addresses.  Please remove some addresses."));
        // The parts stand in the text in order: the first one over the limit is found after the others.
        int at = 0;
        for (int i = 0; i < kMaxAddresses; ++i)
            at = text.indexOf(parts.at(i), at) + parts.at(i).size();
        at = text.indexOf(parts.at(kMaxAddresses), at);
        if (at > 0) {
            QTextCursor cursor = m_edit->textCursor();
            cursor.setPosition(at);
            cursor.setPosition(text.size(), QTextCursor::KeepAnchor);
            m_edit->setTextCursor(cursor);
        }
        m_edit->setFocus();
        return;
    }
    QStringList addresses;
    for (const QString& raw : parts) {
        QString part = raw.simplified();
        if (part.startsWith(QLatin1Char(';')))
            part.remove(0, 1);
        if (part.endsWith(QLatin1Char(';')))
            part.chop(1);
        if (!isValidEmailAddress(part)) {
            selectPart(text, part);
            m_error->setText(tr("\"%1\" is not a valid email address.").arg(part));
            return;
        }
        if (!addresses.contains(part))
            addresses << part;
    }
    emit send(addresses, m_roomId, m_subject, m_roomKey, m_jsonParams, parentWidget());
    close();
}
