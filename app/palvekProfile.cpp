// The main window's side of the own account's name and camera: an applied account update renames the
// own user in every open room, and a camera that fails to start is reported where the user looks.
#include "app/palvek.h"

#include "ui/models/managerItems.h"
#include "ui/room/roomWidget.h"
#include "ui/settings/settings.h"

void Palvek::renameOwnUserInRooms(const QString& name)
{
    for (int i = 0; i < roomWindowCount(); ++i)
        if (RoomWidget* room = roomWindowAt(i))
            room->changeUserName(name);
}

void Palvek::renameOwnUserFromAccount()
{
    const BuddyItem* own = ownAccountItem();
    // An account without a display name keeps the name the rooms know.
    const QString name = own ? own->displayName().trimmed() : QString();
    if (name.isEmpty())
        return;
    for (int i = 0; i < roomWindowCount(); ++i)
        if (RoomWidget* room = roomWindowAt(i); room && room->userName() != name)
            room->changeUserName(name);
}

void Palvek::onWebcamStartFailure(int cameraId)
{
    QClientManager::onWebcamStartFailure(cameraId);
    if (roomWindowCount() == 0) {
        if (m_settingsDialog)
            m_settingsDialog->showWebcamStartFailure();
        return;
    }
    for (int i = 0; i < roomWindowCount(); ++i)
        if (RoomWidget* room = roomWindowAt(i))
            room->onWebcamStartFailure(cameraId);
}
