// The room window's side of screen sharing: the share button starts a share through the share menu or
// ends the open one, and the window follows the share's frame and picture for its local recording.
#include "ui/room/roomWidget.h"

#include "ui/sharing/mediaWidget.h"

#include <QPushButton>

void RoomWidget::toggleShare()
{
    if (isShareSessionOpen()) {
        endShareSession();
        return;
    }
    const QPoint at = m_shareButton && m_shareButton->isVisible()
        ? m_shareButton->mapToGlobal(QPoint(0, m_shareButton->height()))
        : mapToGlobal(rect().center());
    buildShareMenu(true, at);
}

void RoomWidget::onShareStateChanged(QWidget* frame, bool active, bool paused)
{
    setShareState(frame, active, paused);
}

void RoomWidget::onLatestSharePicture(const QImage& picture)
{
    setLatestShareImage(picture);
}

void RoomWidget::onPauseVideo(uint16_t streamId, uint64_t ownerId)
{
    if (auto* tile = dynamic_cast<MediaWidget*>(findStream(ownerId, streamId, 0))) {
        tile->setPaused(true);
        tile->update();
    }
}
