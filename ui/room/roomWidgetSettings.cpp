// The room window's side of the settings window closing: the room reads the preferences again and an
// invitation held back for the e-mail choice is asked for again.
#include "ui/room/roomWidget.h"

#include "base/userPrefs.h"
#include "ui/room/roomInvitations.h"

void RoomWidget::onSettingsDlgClosed()
{
    UserPrefs prefs;
    prefs.load();
    setUserPrefs(prefs);
    m_invitations->onEmailChoiceMaybeMade(prefs.sendEmailChoice);
}
