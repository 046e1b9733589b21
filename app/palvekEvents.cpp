// The manager's event lists and accepted event changes reach the rooms tab's events dialog; a room
// window's events button opens that dialog.
#include "app/palvek.h"
#include "ui/presence/presenceWidget.h"
#include "ui/rooms/roomTreeWidget.h"

void Palvek::onEventList(uint64_t roomId)
{
    if (m_presenceWidget && m_presenceWidget->roomsTab())
        m_presenceWidget->roomsTab()->onEventsReceived(roomId);
}

void Palvek::onEventChanged()
{
    if (m_presenceWidget && m_presenceWidget->roomsTab())
        m_presenceWidget->roomsTab()->reloadEvents();
}

void Palvek::showMeetingEvents(uint64_t roomId)
{
    if (m_presenceWidget && m_presenceWidget->roomsTab())
        m_presenceWidget->roomsTab()->showEventsDialog(roomId);
}
