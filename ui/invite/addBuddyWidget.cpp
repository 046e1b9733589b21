#include "ui/invite/addBuddyWidget.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddBuddyWidget::AddBuddyWidget(uint64_t groupId, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_groupId(groupId)
{
    setWindowTitle(tr("Add contact"));
    m_email = new QLineEdit(this);
    m_email->setPlaceholderText(tr("Enter email of contact"));
    m_email->setAccessibleName(tr("Enter email of contact"));
    m_email->setFont(sharedFont11pt());
    m_search = new QPushButton(tr("Search"), this);
    // The server's answer: a name and an address.
    m_result = plainLabel(QString(), this);
    m_result->setWordWrap(true);
    m_add = new QPushButton(tr("Add"), this);
    m_invite = new QPushButton(tr("Invite by email"), this);
    m_add->hide();
    m_invite->hide();
    connect(m_email, &QLineEdit::returnPressed, this, &AddBuddyWidget::onSearch);
    connect(m_search, &QPushButton::clicked, this, &AddBuddyWidget::onSearch);
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (m_foundId != 0)
            emit addMyBuddy(m_groupId, m_foundId);
    });
    connect(m_invite, &QPushButton::clicked, this, [this] {
        if (!m_failedAddress.isEmpty())
            emit inviteMyBuddy(m_failedAddress);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(m_email, 1);
    row->addWidget(m_search);
    auto* box = new QVBoxLayout(this);
    box->addLayout(row);
    box->addWidget(m_result);
    box->addWidget(m_add);
    box->addWidget(m_invite);
    setMinimumWidth(320);
}

void AddBuddyWidget::onSearch()
{
    const QString address = m_email->text().trimmed();
    if (!address.isEmpty())
        emit searchForBuddy(address);
}

void AddBuddyWidget::onBuddyFound(uint64_t userId, const QString& first, const QString& last, const QString& email,
    const QString&, const QString&, bool)
{
    m_foundId = userId;
    m_failedAddress.clear();
    m_result->setText(tr("%1 %2 (%3)").arg(first, last, email));
    m_add->show();
    m_invite->hide();
}

void AddBuddyWidget::onBuddySearchFailed(const QString& text)
{
    m_foundId = 0;
    m_failedAddress = text;
    m_result->setText(tr("No account was found for %1.").arg(text));
    m_add->hide();
    m_invite->show();
}

void AddBuddyWidget::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit done();
}
