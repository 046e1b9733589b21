// The room window's part in inviting people: its Invite controls lent to the room's invitations, the
// callbacks it hands on to them, drops onto the window and the people menu's "Move to room" entries.
#include "store/permissionIds.h"
#include "store/roomRecord.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/roomInvitations.h"
#include "ui/room/roomWidget.h"

#include <QAction>
#include <QMenu>

RoomInviteControls RoomWidget::inviteControls() const
{
    return { m_inviteMenu, m_inviteContactAct, m_inviteEmailAct };
}

bool RoomWidget::isInPeoplePane(const QObject* object) const
{
    const RoomPeopleWidget* pane = peoplePane();
    for (const QObject* o = object; o && pane; o = o->parent())
        if (o == pane)
            return true;
    return false;
}

void RoomWidget::onContacts(const QString& json)
{
    m_invitations->onContacts(json);
}

void RoomWidget::onInviteRolesAndOptions(uint64_t userId, const QString& email, const QString& telephone,
    const QString& name, UserMode mode, const QList<InviteRole>& roles)
{
    m_invitations->onInviteRolesAndOptions(userId, email, telephone, name, mode, roles);
}

AbstractDragInviteWaitDialog* RoomWidget::showInviteWaitDialog(uint64_t inviteeId, const QString& name)
{
    if (AbstractDragInviteWaitDialog* handed = m_invitations->takeWaitDialog(inviteeId))
        return handed;
    return QClientRoom::showInviteWaitDialog(inviteeId, name);
}

void RoomWidget::onContactPresenceChanged(BuddyItem* contact)
{
    m_invitations->onContactPresenceChanged(contact);
}

void RoomWidget::onInviteContact()
{
    m_invitations->onInviteContact();
}

void RoomWidget::onInviteByEmail()
{
    m_invitations->onInviteByEmail();
}

bool RoomWidget::inviteOtherUsers(bool waitForAnswer, bool allowOffline)
{
    return m_invitations->inviteOtherUsers(waitForAnswer, allowOffline);
}

void RoomWidget::dropEvent(QDropEvent* event)
{
    m_invitations->dropContacts(event);
}

// ---- Moving users to another room ----

void RoomWidget::getAvailableRooms()
{
    if (!m_moveToRoomMenu)
        return;
    m_moveToRoomMenu->clear();
    MgrModel* model = managerModel();
    if (!model || sessionKind() == SessionKindBreakout)
        return;
    QList<QAction*> actions;
    for (int i = 0; i < model->roomCount(); ++i) {
        const RoomRecord* room = model->roomAt(i);
        const uint64_t id = room ? room->m_roomId : 0;
        const RoomItem* item = model->findRoomItem(id);
        if (!item || id == roomId() || !item->hasPermission(RoomPermission::Invite))
            continue;
        auto* action = new QAction(item->text(), m_moveToRoomMenu);
        action->setData(QVariant::fromValue<quint64>(id));
        actions << action;
    }
    m_moveToRoomMenu->addActions(actions);
}

void RoomWidget::updateMoveToRoomMenu()
{
    if (!m_moveToRoomMenu)
        return;
    if (!hasPermission(RoomPermission::MoveUsers))
        m_moveToRoomMenu->clear();
    else if (m_moveToRoomMenu->actions().isEmpty())
        getAvailableRooms();
}
