// The room window's side of the settings window closing: the room reads the preferences again and an
// invitation held back for the e-mail choice is asked for again.
#include "ui/room/roomWidget.h"

#include "base/log.h"
#include "base/userPrefs.h"

void RoomWidget::onSettingsDlgClosed()
{
    UserPrefs prefs;
    prefs.load();
    setUserPrefs(prefs);
    if (prefs.sendEmailChoice == 0 || m_waitingInvitationText.isEmpty())
        return;
    VLOG << QStringLiteral("Invite - the e-mail choice is made: request roles and options again.");
    sendGetInviteRolesAndOptions(
        0, m_waitingInvitationText, QString(), language(), QString(), prefs.sendEmailChoice == 2 ? 1 : 0);
    m_waitingInvitationText.clear();
}
