// Room keys by mail, the invitation wait dialog, the General settings link of the e-mail invitation
// dialogs and breakout reconnects that wait until the room can send.
#include "base/globals.h"
#include "base/serverTexts.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "ui/foundation/serverLinks.h"
#include "ui/invite/dragInviteWaitDialog.h"
#include "ui/models/mgrModel.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomWindowHost.h"

#include <QDateTime>
#include <QUrl>

void QClientRoom::createRoomKeys()
{
    m_presentationKeysRequested = true;
    m_keyEmailPending = true;
    if (MgrModel* model = managerModel())
        model->sendCreateRoomKeys(roomId(), kMailKeyKind, kMailKeyCount);
}

void QClientRoom::emailRoomKey(const QString& key, const QDateTime& expiry)
{
    if (!m_keyEmailPending)
        return;
    QString note;
    if (expiry.isValid() && expiry > QDateTime::currentDateTime())
        note = tr("Note: The link to join this meeting expires %1.")
                   .arg(expiry.toString(gDateTimeFormat + QStringLiteral(" t")));
    m_presentationKeysRequested = false;
    m_keyEmailPending = false;

    // The room name and the server's attend address go in encoded: neither can add fields to the mail.
    const QString newLine = QStringLiteral("\n");
    const QString blank = QStringLiteral(" ");
    QString body = tr("Room:") + blank + roomName() + newLine + blank + newLine;
    body += tr("Please meet me online by clicking the link below.") + blank + newLine;
    body += tr("Attend link:") + blank + clientUrlArg(QStringLiteral("Attend"), key) + blank + newLine;
    body += blank + newLine + note;
    openMailLink(mailLink({}, gFullProductName + tr(" Access Information "), body));
}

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
