// The give-control dialog: its list of participants who may take control, the optional logon fields, and
// the offer made through the room.
#include "ui/sharing/giveCtrlDlg.h"

#include "base/globals.h"
#include "base/log.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomPeople.h"
#include "ui/sharing/shareHost.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

QLineEdit* logonEdit(QWidget* parent, const QString& text)
{
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(text);
    edit->setToolTip(text);
    edit->setAccessibleName(text);
    edit->setMaxLength(GiveCtrlDlg::kFieldLength);
    edit->setFont(sharedFont10pt());
    return edit;
}

} // namespace

GiveCtrlDlg::GiveCtrlDlg(ShareHost* room, QWidget* parent)
    : BaseDialog(parent)
    , m_room(room)
{
    setTitle(tr("Transfer control to: "), false);
    m_group = new QGroupBox(tr("Esc to stop remote control"), mainWidget());
    m_boxLayout = new QVBoxLayout(m_group);
    // The style sheet draws the title over the box's top edge: the list starts below it.
    const int margin = m_boxLayout->contentsMargins().left();
    m_boxLayout->setContentsMargins(margin, m_group->fontMetrics().height() + margin, margin, margin);
    m_contentLayout = new QVBoxLayout(mainWidget());
    m_contentLayout->addWidget(m_group);

    m_assign = new QPushButton(tr("Assign"), m_group);
    m_assign->setFocusPolicy(Qt::StrongFocus);
    m_close = new QPushButton(tr("Close"), m_group);
    m_close->setFocusPolicy(Qt::StrongFocus);
    m_userModel = new QStandardItemModel(0, 1, this);
    m_userList = new QListView(m_group);
    m_userList->setModel(m_userModel);
    m_userList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_continue = new QCheckBox(tr("Automatically continue remote control after restart"), m_group);
    m_logonName = logonEdit(m_group, tr("Windows logon name"));
    m_password = logonEdit(m_group, tr("Windows password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_domain = logonEdit(m_group, tr("Domain(optional)"));

    m_boxLayout->addWidget(m_userList);
    m_boxLayout->addWidget(m_continue);
    m_boxLayout->addWidget(m_logonName);
    m_boxLayout->addWidget(m_password);
    m_boxLayout->addWidget(m_domain);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_assign);
    buttons->addWidget(m_close);
    m_boxLayout->addLayout(buttons);

    connect(m_continue, &QCheckBox::toggled, this, &GiveCtrlDlg::onContinueAfterRestartChanged);
    connect(m_userList, &QListView::doubleClicked, this, &GiveCtrlDlg::selectUser);
    connect(m_assign, &QPushButton::clicked, this, &GiveCtrlDlg::giveCtrl);
    connect(m_close, &QPushButton::clicked, this, &GiveCtrlDlg::cancel);

    if (gIsVessra) {
        if (m_room && !m_room->remoteLogon().name.isEmpty()) {
            const RemoteLogon& logon = m_room->remoteLogon();
            m_logonName->setText(logon.name);
            m_password->setText(logon.password);
            m_domain->setText(logon.domain);
        }
    } else {
        for (QWidget* w : { static_cast<QWidget*>(m_continue), static_cast<QWidget*>(m_logonName),
                 static_cast<QWidget*>(m_password), static_cast<QWidget*>(m_domain) })
            w->hide();
    }
    onContinueAfterRestartChanged(false);
    // A few rows of the list and the whole check box text, at any scale.
    m_userList->setMinimumHeight(4 * m_userList->fontMetrics().height());
    resize(sizeHint().expandedTo(size()));
}

bool GiveCtrlDlg::fillUsers()
{
    m_userModel->removeRows(0, m_userModel->rowCount());
    const QAbstractItemModel* people = m_room ? m_room->sharePeopleModel() : nullptr;
    if (people) {
        for (int row = 0; row < people->rowCount(); ++row) {
            const QModelIndex cell = people->index(row, 0);
            if (!cell.isValid())
                continue;
            const uint64_t userId = cell.data(kPeopleIdRole).toULongLong();
            if (userId == 0 || userId == m_room->shareOwnUserId())
                continue;
            const UserRecord* user = m_room->findUser(userId);
            if (!user || !user->hasPermission(RoomPermission::TakeRemoteControl))
                continue;
            const QString name = cell.data(Qt::DisplayRole).toString();
            auto* item = new QStandardItem(name);
            item->setData(cell.data(Qt::DecorationRole), Qt::DecorationRole);
            item->setToolTip(toolTipText(name));
            item->setData(QVariant::fromValue<qulonglong>(userId), kUserIdRole);
            item->setEditable(false);
            m_userModel->appendRow(item);
        }
    }
    if (m_userModel->rowCount() > 0)
        m_userList->setCurrentIndex(m_userModel->index(0, 0));
    return m_userModel->rowCount() > 0;
}

void GiveCtrlDlg::giveCtrl()
{
    const QModelIndex current = m_userList->currentIndex();
    if (!current.isValid()) {
        new VDialog(nullptr, nullptr, gFullProductName, tr("Please select a user before assigning control."), this);
        return;
    }
    selectUser(current);
}

void GiveCtrlDlg::selectUser(const QModelIndex& index)
{
    if (!index.isValid() || !m_room)
        return;
    const uint64_t userId = index.data(kUserIdRole).toULongLong();
    RemoteLogon& logon = m_room->remoteLogon();
    logon.continueAfterRestart = m_continue->isChecked();
    if (m_continue->isChecked()) {
        bool complete = true;
        const QString name = m_logonName->text().trimmed();
        const QString password = m_password->text().trimmed();
        const QString domain = m_domain->text().trimmed();
        if (!name.isEmpty())
            logon.name = name;
        else
            complete = false;
        if (!password.isEmpty())
            logon.password = password;
        else
            complete = false;
        if (!domain.isEmpty())
            logon.domain = domain;
        if (complete) {
            VLOG << "....... information provided for windows auto logon .......";
        } else {
            logon.name.clear();
            new VDialog(nullptr, nullptr, gFullProductName,
                tr("Information to log into Windows was not supplied, so will not perform an automated login.  "
                   "Remote control will continue after windows login."),
                parentWidget());
        }
    }
    m_room->giveControl(userId);
    close();
}

void GiveCtrlDlg::cancel()
{
    close();
}

void GiveCtrlDlg::onContinueAfterRestartChanged(bool on)
{
    m_logonName->setEnabled(on);
    m_password->setEnabled(on);
    m_domain->setEnabled(on);
}

void GiveCtrlDlg::closeEvent(QCloseEvent* event)
{
    // Kept for the next Transfer control, with what was typed.
    event->ignore();
    hide();
}
