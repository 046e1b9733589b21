// The room bridge's share of remote control that the room window's clipboard and file requests need:
// who controls whose desktop, and the clipboard requests this user has sent and not yet seen answered.
#include "ui/room/qClientRoom.h"

bool QClientRoom::inRemoteControlWith(uint64_t userId) const
{
    return userId != 0 && (m_remoteControl.userInControl == userId || m_remoteControl.controlledUser == userId);
}

void QClientRoom::getRemoteClipboard(uint64_t userId)
{
    if (userId == 0)
        return;
    if (!m_clipboardRequests.contains(userId))
        m_clipboardRequests.append(userId);
    sendGetRemoteClipboard(userId);
}
