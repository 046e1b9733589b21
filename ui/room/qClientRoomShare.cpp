// The room bridge hands screen sharing and the remote control of a shared desktop to the room's sharing
// and remote control: the share commands others run, and the room's callbacks about control and the
// partners' clipboard.
#include "ui/room/qClientRoom.h"
#include "ui/room/roomRemoteControl.h"
#include "ui/room/roomSharing.h"
#include "ui/sharing/shareRegionWidget.h"

void QClientRoom::toggleShare()
{
    m_sharing->toggleShare();
}

void QClientRoom::openShareRegion(bool wholeDesktop, bool snapshotOnly)
{
    m_sharing->openShareRegion(wholeDesktop, snapshotOnly);
}

QWidget* QClientRoom::shareFrame() const
{
    return m_sharing->shareRegionWidget();
}

void QClientRoom::restartDesktopShare(int screenNumber)
{
    m_sharing->restartDesktopShare(screenNumber);
}

void QClientRoom::shareApplicationWindow(unsigned long windowId)
{
    m_sharing->startApplicationShare(windowId);
}

void QClientRoom::onGiveControl(uint64_t giverId)
{
    m_remoteControl->onGiveControl(giverId);
}

void QClientRoom::onGiveControlCancelled(uint64_t giverId)
{
    m_remoteControl->onGiveControlCancelled(giverId);
}

void QClientRoom::onTakeControl(uint64_t takerId, bool accepted)
{
    m_remoteControl->onTakeControl(takerId, accepted);
}

void QClientRoom::onReleaseControl(uint64_t userId, bool fromNetwork)
{
    m_remoteControl->onReleaseControl(userId, fromNetwork);
}

void QClientRoom::onRequestRemoteControl(uint64_t requesterId)
{
    m_remoteControl->onRequestRemoteControl(requesterId);
}

void QClientRoom::onRequestShareScreen(uint64_t requesterId)
{
    m_remoteControl->onRequestShareScreen(requesterId);
}

void QClientRoom::onRequestRemoteControlResp(uint64_t answeringId, bool answer)
{
    m_remoteControl->onRequestRemoteControlResp(answeringId, answer);
}

void QClientRoom::onRequestShareScreenDeclined(uint64_t declinerId, bool value)
{
    m_remoteControl->onRequestShareScreenDeclined(declinerId, value);
}

void QClientRoom::getRemoteClipboard(uint64_t userId)
{
    m_remoteControl->getRemoteClipboard(userId);
}

void QClientRoom::replyWithLocalClipboard(uint64_t requesterId)
{
    m_remoteControl->replyWithLocalClipboard(requesterId);
}

void QClientRoom::onGetRemoteClipboard(uint64_t requesterId)
{
    m_remoteControl->onGetRemoteClipboard(requesterId);
}

void QClientRoom::onRemoteClipboard(uint64_t senderId, uint64_t requesterId, const QString& text)
{
    m_remoteControl->onRemoteClipboard(senderId, requesterId, text);
}
