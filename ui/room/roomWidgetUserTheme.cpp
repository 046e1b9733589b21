// The user's theme reaching an open room window.
#include "ui/room/roomWidget.h"

void RoomWidget::applyTheme()
{
    // The room's own theme is laid over the user's again, the styles follow the dark flag, and the
    // background is painted anew.
    onRoomSettingsChanged();
}
