// The manager's replies about room access and keys, handed to the presence pane's rooms tab.
#include "app/palvek.h"
#include "protocol/mgrApiTypes.h"
#include "store/roomRecord.h"
#include "ui/presence/presenceWidget.h"
#include "ui/room/roomKeys.h"
#include "ui/room/roomWidget.h"
#include "ui/rooms/roomKeysDlgs.h"
#include "ui/rooms/roomTreeWidget.h"

// Like the other replies here, this one is dropped when there is no presence pane; nothing is kept
// for a pane built later.
void Palvek::onRoomGroupKeys(uint64_t groupId, QList<GroupKey> keys)
{
    if (m_presenceWidget)
        m_presenceWidget->roomsTab()->onRoomGroupKeysReceived(groupId, keys);
}

// The rooms tab gets each kind, the room windows only presentation and persistent keys. A reply
// without a room record goes nowhere.
void Palvek::onRoomKeys(RoomRecord* room, uint8_t kind)
{
    if (!room)
        return;
    if (m_presenceWidget)
        m_presenceWidget->roomsTab()->onKeysReceived(*room, kind);
    if (kind != KT_PRESENTATION && kind != KT_PERSISTENT)
        return;
    // Each window shows the reply only when it asked for that kind.
    const QList<QPointer<RoomWidget>> windows = m_roomWindows;
    // The loop runs over a copy of the list, so a window that changes m_roomWindows while handling
    // the reply does not disturb it. The QPointer test skips windows deleted meanwhile.
    for (const QPointer<RoomWidget>& window : windows)
        if (window && window->roomId() == room->m_roomId)
            window->roomKeys().onRoomKeyLists(*room, kind);
}

// Built on the first request and then reused. Palvek keeps ownership, so callers must not delete
// the returned pointer.
RoomKeyDialogs* Palvek::roomKeyDialogs()
{
    if (!m_roomKeyDialogs)
        m_roomKeyDialogs = std::make_unique<RoomKeyDialogsOpener>(*this);
    return m_roomKeyDialogs.get();
}

void Palvek::onRolesReceived(uint64_t roomId, uint64_t userId, const QList<RoomAccessRole>& roles)
{
    if (m_presenceWidget)
        m_presenceWidget->roomsTab()->onAssignableRoomRoles(roomId, userId, roles);
}

void Palvek::onRoomAccessList(uint64_t roomId)
{
    if (m_presenceWidget)
        m_presenceWidget->roomsTab()->onRoomAccessList(roomId);
}
