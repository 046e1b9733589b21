// The room window's side of screen sharing: it lends the sharing its top-bar controls, its Wayland
// notice and hover pop-ups, and takes its windows back once a share ends; another participant's paused
// share shows on its tile.
#include "ui/room/roomRecording.h"
#include "ui/room/roomWidget.h"

#include "ui/room/handupQueue.h"
#include "ui/room/recordWindow.h"
#include "ui/room/roomRemoteControl.h"
#include "ui/sharing/mediaWidget.h"

void RoomWidget::onPauseVideo(uint16_t streamId, uint64_t ownerId)
{
    if (auto* tile = dynamic_cast<MediaWidget*>(findStream(ownerId, streamId, 0))) {
        tile->setPaused(true);
        tile->update();
        if (tile->streamType() == StreamDesktop)
            remoteControl().onPartnerSharePaused(ownerId);
    }
}

RoomShareControls RoomWidget::shareControls() const
{
    RoomShareControls controls;
    controls.shareButton = m_shareButton;
    controls.snapButton = m_snapButton;
    controls.shareScreenAction = m_shareScreenAct;
    controls.snapScreenAction = m_snapScreenAct;
    controls.snapMenu = m_snapMenu;
    controls.stopSharingMenu = m_stopSharingMenu;
    controls.shareWindowButton = m_shareWindowButton;
    return controls;
}

void RoomWidget::refuseShareOnWayland()
{
    refuseOnWayland();
}

void RoomWidget::hideSharePopups()
{
    hideHoverPopups();
}

void RoomWidget::rememberWindowStateForShare()
{
    m_snapWasMaximized = isMaximized();
}

void RoomWidget::shareSessionEnded()
{
    if (m_handUpWindow)
        m_handUpWindow->hide();
    if (RecordWindow* window = recording().recordWindow())
        window->hide();
    // Minimised for the share: back as it was before.
    if (isMinimized()) {
        if (!m_snapWasMaximized) {
            showNormal();
            refreshLayout();
            return;
        }
        showMaximized();
    }
    raise();
    activateWindow();
}

QList<MediaWidget*> RoomWidget::shareTiles() const
{
    return mediaTiles();
}
