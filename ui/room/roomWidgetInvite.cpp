// The room window's part in inviting people and in the room's keys: the Invite menu, the controls it
// lends to the room's invitations and keys, the callbacks and commands it hands on to them, drops onto
// the window and the people menu's "Move to room" entries.
#include "store/permissionIds.h"
#include "store/roomRecord.h"
#include "ui/models/managerItems.h"
#include "ui/models/mgrModel.h"
#include "ui/room/peopleWidget.h"
#include "ui/room/roomInvitations.h"
#include "ui/room/roomKeys.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"

#include <QAction>
#include <QMenu>

// ---- The Invite menu ----

bool RoomWidget::updateInviteMenu()
{
    const int kind = sessionKind();
    if (kind == SessionKindBreakout || kind == SessionKindPrivateCall)
        return false;
    updateMoveToRoomMenu();
    const bool invite = m_invitations->updateEntries();
    // The window opens no events dialog of its own (events open in the rooms tab).
    const bool events = hasPermission(RoomPermission::ScheduleEvents) || hasPermission(RoomPermission::Events);
    if (m_eventsAct)
        m_eventsAct->setVisible(events);
    const bool keys = m_keys->updateEntries();
    return invite || events || keys;
}

void RoomWidget::onEvents()
{
    if (host())
        host()->showMeetingEvents(roomId());
}

// ---- Room keys ----

RoomKeyControls RoomWidget::keyControls() const
{
    return { m_quickKeyLabel, m_quickKeyAct, m_presentationKeysAct, m_persistentKeysAct };
}

void RoomWidget::onQuickKey()
{
    m_keys->onQuickKey();
}

void RoomWidget::onPresentationKey()
{
    m_keys->onPresentationKey();
}

void RoomWidget::onPersistentKey()
{
    m_keys->onPersistentKey();
}

// ---- Invitations ----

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
