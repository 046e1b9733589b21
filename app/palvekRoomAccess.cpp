// The manager's replies about room access and keys, handed to the presence pane's rooms tab.
#include "app/palvek.h"
#include "ui/presence/presenceWidget.h"
#include "ui/rooms/roomTreeWidget.h"

void Palvek::onRoomGroupKeys(uint64_t groupId, QList<GroupKey> keys)
{
    if (m_presenceWidget)
        m_presenceWidget->roomsTab()->onRoomGroupKeysReceived(groupId, keys);
}
