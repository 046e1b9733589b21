// The user's theme reaching an open room window: the main window calls applyTheme when a theme is picked.
#include "ui/room/roomWidget.h"

void RoomWidget::applyTheme()
{
    // The room's own colours and pictures are read again too, so they keep overriding the user's choice.
    onRoomSettingsChanged();
}
