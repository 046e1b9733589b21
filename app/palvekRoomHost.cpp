// The calls a room window makes on the main window while it follows its room link: each finds the main
// window's own record of the room window and answers from it.
#include "app/palvek.h"
#include "ui/presence/presenceWidget.h"
#include "ui/room/roomWidget.h"

void Palvek::reportLostRoomConnection(QClientRoom* room)
{
    if (auto* window = dynamic_cast<RoomWidget*>(room))
        reportLostRoomConnection(window);
}

int Palvek::countBreakoutRooms(QClientRoom* mainRoom) const
{
    auto* window = dynamic_cast<RoomWidget*>(mainRoom);
    return window ? countBreakoutRooms(window) : 0;
}

void Palvek::closeBreakoutRooms(QClientRoom* mainRoom)
{
    if (auto* window = dynamic_cast<RoomWidget*>(mainRoom))
        closeBreakoutRooms(window);
}

bool Palvek::isQuitting() const
{
    return m_exitRequested || m_closingRoomsQuietly;
}

void Palvek::roomWindowClosing(QClientRoom* room)
{
    if (auto* window = dynamic_cast<RoomWidget*>(room))
        onRoomWindowClosed(window);
}

void Palvek::forgetPendingBreakoutEntry(QClientRoom* mainRoom)
{
    if (mainRoom)
        removePendingRoomEntry(mainRoom->RoomApi::roomId());
}

void Palvek::enableEnterRoomButton()
{
    if (m_presenceWidget)
        m_presenceWidget->setEnterRoomEnabled(true);
}

void Palvek::roomWindowGone()
{
    // The audio thread lets go of the streams it mixed for that room.
    deleteUserAudioStream(0);
}
