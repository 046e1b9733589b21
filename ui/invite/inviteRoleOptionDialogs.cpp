#include "ui/invite/inviteRoleOptionDialogs.h"

#include "base/log.h"
#include "store/chatRecords.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/managerItems.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kRoleColumnMargin = 10;
constexpr int kOptionColumnMargin = 20;
constexpr int kButtonRowTopMargin = 5;
constexpr int kCancelLinkGap = 10;

const char* const kNoticeStyle = "QLabel{background-color: gray; color: white; border: 2px solid darkGray; "
                                 "border-radius: 6px; font-size: 10pt; font-weight: normal; padding: 4px;}";

// A centred link label whose activation the dialog handles itself.
QLabel* linkLabel(const QString& html, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    label->setAlignment(Qt::AlignCenter);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    label->setOpenExternalLinks(false);
    return label;
}

// The row of the dialogs' one button: a stretch and the button, kept to the bottom centre.
QHBoxLayout* buttonRow(QPushButton* button)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, kButtonRowTopMargin, 0, 0);
    row->addStretch();
    row->addWidget(button);
    row->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    row->addStretch();
    return row;
}

QPushButton* plainButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(false);
    return button;
}

struct Presence {
    const char* icon;
    QString text;
};

Presence presenceOf(UserMode mode)
{
    switch (mode) {
    case UserModeAvailable:
        return { ":sharedWidgets/statusAvailable.png", InviteContactSelectRoleDialog::tr("Available") };
    case UserModeAway:
        return { ":sharedWidgets/statusAway.png", InviteContactSelectRoleDialog::tr("Away") };
    case UserModeDoNotDisturb:
        return { ":sharedWidgets/statusDND.png", InviteContactSelectRoleDialog::tr("Do not disturb") };
    case UserModeOffline:
        return { ":sharedWidgets/blank.png", InviteContactSelectRoleDialog::tr("Offline") };
    }
    return { ":sharedWidgets/blank.png", QString() };
}

} // namespace

QString choiceLink(const QString& href, const QString& text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text.toHtmlEscaped());
}

// ---- The role ----

InviteContactSelectRoleDialog::InviteContactSelectRoleDialog(QWidget* room, quint64 userId, const QString& email,
    const QString& telephone, const QString& name, UserMode mode, const QList<InviteRole>& roles)
    : BaseDialog(room)
    , m_userId(userId)
    , m_email(email)
    , m_telephone(telephone)
    , m_name(name)
    , m_mode(mode)
    , m_roles(roles)
{
    setTitle(tr("Invite %1").arg(name));

    auto* header = new QHBoxLayout;
    QString headerText = tr("Select role for %1").arg(name);
    if (userId != 0)
        headerText += QLatin1Char(':');
    m_header = plainLabel(headerText, mainWidget());
    m_header->setAlignment(Qt::AlignLeft);
    header->addWidget(m_header);
    if (userId != 0) {
        const Presence presence = presenceOf(mode);
        header->addSpacing(kPresenceGap);
        m_presenceIcon = new QLabel(mainWidget());
        m_presenceIcon->setPixmap(QPixmap(QString::fromLatin1(presence.icon)));
        m_presenceIcon->setAlignment(Qt::AlignRight);
        header->addWidget(m_presenceIcon);
        m_presenceText = plainLabel(presence.text, mainWidget());
        m_presenceText->setAlignment(Qt::AlignLeft);
        header->addWidget(m_presenceText);
    }
    header->addStretch();

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, kRoleColumnMargin, 0, kRoleColumnMargin);
    for (const InviteRole& role : qAsConst(m_roles)) {
        QLabel* link = linkLabel(choiceLink(role.id, role.name), mainWidget());
        connect(link, &QLabel::linkActivated, this, &InviteContactSelectRoleDialog::onSelectRole);
        column->addWidget(link);
        m_roleLinks.append(link);
    }
    column->addStretch();

    m_cancel = plainButton(tr("Cancel"), mainWidget());
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(mainWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    layout->addLayout(column);
    layout->addLayout(buttonRow(m_cancel));
    layout->addStretch();
    setFixedSizeLayout(true);
    adjustSize();
    showRaiseActivate(true);
}

void InviteContactSelectRoleDialog::onSelectRole(const QString& id)
{
    for (const InviteRole& role : qAsConst(m_roles)) {
        if (role.id == id) {
            emit roleSelected(m_userId, m_email, m_telephone, m_name, m_mode, role);
            return;
        }
    }
    qCWarning(logCategoryGeneral).noquote()
        << QStringLiteral("Selected room invitation role(id=%1) not found in role choices.").arg(id);
}

void InviteContactSelectRoleDialog::onBuddyChanged(const BuddyItem* changed)
{
    if (!changed || changed->userId() != m_userId || !m_presenceIcon || !changed->statusItem())
        return;
    const QStandardItem* status = changed->statusItem();
    const QSize size = m_presenceIcon->pixmap(Qt::ReturnByValue).size();
    m_presenceIcon->setPixmap(status->icon().pixmap(size, QIcon::Normal, QIcon::On));
    m_presenceText->setText(status->text());
}

void InviteContactSelectRoleDialog::closeEvent(QCloseEvent* event)
{
    hide();
    emit dlgClosed();
    event->accept();
}

// ---- The way of inviting ----

InviteContactSelectOptionsDialog::InviteContactSelectOptionsDialog(QWidget* room, quint64 roomId, quint64 userId,
    const QString& email, const QString& telephone, const QString& name, UserMode mode, const InviteRole& role,
    bool popupSent)
    : AbstractDragInviteWaitDialog(room, roomId, userId)
    , m_email(email)
    , m_telephone(telephone)
    , m_name(name)
    , m_role(role)
    , m_popupSent(popupSent)
{
    setTitle(tr("Invite %1").arg(name));

    auto* top = new QHBoxLayout;
    if (popupSent) {
        auto* lines = new QVBoxLayout;
        m_nameLabel = plainLabel(tr("Pop-up invitation was sent to %1").arg(name), mainWidget());
        m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        lines->addWidget(m_nameLabel);
        auto* waiting = new QHBoxLayout;
        m_waitingLabel = plainLabel(tr("Waiting for a response..."), mainWidget());
        m_waitingLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        waiting->addWidget(m_waitingLabel);
        waiting->addSpacing(kCancelLinkGap);
        m_cancelLink = linkLabel(choiceLink(QStringLiteral("cancel"), tr("Cancel pop-up.")), mainWidget());
        m_cancelLink->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        connect(m_cancelLink, &QLabel::linkActivated, this, &InviteContactSelectOptionsDialog::onCancelPopup);
        waiting->addWidget(m_cancelLink);
        waiting->addStretch();
        lines->addLayout(waiting);
        top->addLayout(lines);
    } else {
        m_nameLabel = plainLabel(name, mainWidget());
        m_nameLabel->setAlignment(Qt::AlignLeft);
        top->addWidget(m_nameLabel);
    }
    m_nameLabel->setWordWrap(false);
    if (userId != 0)
        top->addSpacing(InviteContactSelectRoleDialog::kPresenceGap);
    top->addStretch();

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, kOptionColumnMargin, 0, kOptionColumnMargin);
    for (const InviteOption& option : qAsConst(m_role.options)) {
        // A pop-up is sent by the room window itself, never chosen here.
        if (option.type == kPopupType)
            continue;
        QLabel* link = linkLabel(choiceLink(QString::number(option.type), option.name), mainWidget());
        connect(link, &QLabel::linkActivated, this, &InviteContactSelectOptionsDialog::onSelectOption);
        column->addWidget(link);
        m_optionLinks.append(link);
    }
    m_notice = plainLabel(QString(), mainWidget());
    m_notice->setStyleSheet(QString::fromLatin1(kNoticeStyle));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->hide();
    column->addWidget(m_notice);
    m_noticeTimer = new QTimer(this);
    m_noticeTimer->setSingleShot(true);
    m_noticeTimer->setInterval(kNoticeMs);
    connect(m_noticeTimer, &QTimer::timeout, m_notice, &QWidget::hide);
    column->addStretch();

    m_close = plainButton(tr("Close"), mainWidget());
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(mainWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addLayout(column);
    layout->addLayout(buttonRow(m_close));
    layout->addStretch();
    setFixedSizeLayout(true);
    adjustSize();
    m_notice->clear();
    m_notice->hide();

    if (!popupSent && mode == UserModeDoNotDisturb) {
        QPointer<VDialog> notice = new VDialog(
            room, nullptr, QString(), tr("Sorry, %1 does not wish to be disturbed right now.").arg(name), this, true);
        QEventLoop wait;
        connect(notice, &VDialog::vdlgClosed, &wait, &QEventLoop::quit);
        connect(notice, &QObject::destroyed, &wait, &QEventLoop::quit);
        if (notice && notice->isVisible())
            wait.exec();
    }
}

void InviteContactSelectOptionsDialog::onSelectOption(const QString& href)
{
    bool ok = false;
    const int type = href.toInt(&ok, 10);
    if (ok) {
        for (const InviteOption& option : qAsConst(m_role.options)) {
            if (option.type == type) {
                emit sendInvitation(this, option);
                return;
            }
        }
    }
    qCWarning(logCategoryGeneral).noquote()
        << QStringLiteral("Failed to send invitation because invitation type (%1) not found for %2 role.")
               .arg(href, m_role.name);
}

void InviteContactSelectOptionsDialog::onCancelPopup(const QString&)
{
    // The invitation is withdrawn once; afterwards the dialog only shows the name and the options.
    if (!m_waitingLabel || m_popupCancelled)
        return;
    m_popupCancelled = true;
    emit cancelPopupInvitation(userId());
    m_nameLabel->setText(m_name);
    m_nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_waitingLabel->hide();
    m_cancelLink->hide();
}

void InviteContactSelectOptionsDialog::showSentNotice(int type)
{
    for (const InviteOption& option : qAsConst(m_role.options)) {
        if (option.type != type)
            continue;
        m_notice->setText(
            option.name + QStringLiteral(" - ") + (type == kCopyToClipboardType ? tr("copied") : tr("sent")));
        m_notice->show();
        m_noticeTimer->start();
        return;
    }
}
