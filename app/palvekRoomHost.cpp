// The calls a room window makes on the main window while it follows its room link: each finds the main
// window's own record of the room window and answers from it.
#include "app/palvek.h"
#include "protocol/roomRoles.h"
#include "ui/presence/presenceWidget.h"
#include "ui/room/roomNetworkHealth.h"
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
        removePendingRoomEntry(mainRoom->roomId());
}

void Palvek::enableEnterRoomButton()
{
    reenableEnterRoom();
}

QList<QClientRoom*> Palvek::privateRoomWindowsWithUser(uint64_t userId, uint64_t exceptRoomId) const
{
    QList<QClientRoom*> windows;
    for (int i = 0; i < roomWindowCount(); ++i) {
        RoomWidget* room = roomWindowAt(i);
        if (!room || room->roomId() == exceptRoomId)
            continue;
        const RoomWindowState* state = findRoomState(room);
        const bool partner = state && state->partner == userId;
        const bool present = room->hasUser(userId) || room->isPendingUser(userId);
        if (partner || (present && room->sessionKind() == SessionKindPrivateCall && room->isEntered()))
            windows << room;
    }
    return windows;
}

int Palvek::entryKindOf(const QClientRoom* room) const
{
    auto* window = dynamic_cast<const RoomWidget*>(room);
    return window ? roomEntryKind(window) : -1;
}

void Palvek::roomWindowGone()
{
    // The audio thread lets go of the streams it mixed for that room.
    deleteUserAudioStream(0);
}

bool Palvek::roomConnectionSummary(uint64_t roomId, QString* summary) const
{
    RoomWidget* room = findRoomWindow(roomId);
    if (!room)
        return false;
    *summary = room->networkHealth().connectionLossSummary();
    return true;
}
