// The main window's side of the presence pane's room key row.
#include "app/palvek.h"
#include "ui/presence/presenceWidget.h"

void Palvek::reenableEnterRoom()
{
    if (m_presenceWidget)
        m_presenceWidget->setEnterRoomEnabled(true);
}

void Palvek::onRoomCapacity(uint64_t roomId, uint32_t capacity)
{
    if (m_presenceWidget)
        m_presenceWidget->onRoomCapacity(roomId, capacity);
}
