// The invitation wait dialog, the General settings link of the e-mail invitation dialogs and breakout
// reconnects that wait until the room can send.
#include "base/globals.h"
#include "ui/invite/dragInviteWaitDialog.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomWindowHost.h"

AbstractDragInviteWaitDialog* QClientRoom::showInviteWaitDialog(uint64_t inviteeId, const QString& name)
{
    const QString text = name.isEmpty() ? tr("Invitation sent...\nWaiting for a response")
                                        : tr("Invitation sent...\nWaiting for %1 to respond").arg(name);
    return new DragInviteWaitDialog(nullptr, gFullProductName, text, roomId(), inviteeId, this);
}

void QClientRoom::onOpenGeneralSettings()
{
    onOpenSettings(0);
    if (m_host && m_host->openSettingsDialog())
        m_host->showGeneralSettingsPage(false);
}

void QClientRoom::requestBreakoutReconnect(uint64_t breakoutId)
{
    if (isConnected()) {
        sendBreakoutReconnect(breakoutId);
        return;
    }
    if (!m_pendingBreakoutReconnects.contains(breakoutId))
        m_pendingBreakoutReconnects.append(breakoutId);
}

void QClientRoom::sendBreakoutReconnects()
{
    const QList<uint64_t> pending = m_pendingBreakoutReconnects;
    m_pendingBreakoutReconnects.clear();
    for (uint64_t breakoutId : pending)
        sendBreakoutReconnect(breakoutId);
}
