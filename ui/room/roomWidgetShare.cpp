// The room window's side of screen sharing: the share button starts a share through the share menu or
// ends the open one, and the window follows the share's frame and picture for its local recording.
#include "ui/room/roomWidget.h"

#include "ui/sharing/appShareX11Util.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/shareRegionWidget.h"
#include "ui/sharing/shareToolBar.h"

#include <QApplication>
#include <QPushButton>
#include <QSet>

namespace {

// The X windows of this program's own top-level windows (main window, room windows, a video panel of
// its own): never watched as someone else's shared window.
QSet<unsigned long> ownWindowIds()
{
    QSet<unsigned long> ids;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->internalWinId())
            ids.insert(static_cast<unsigned long>(w->internalWinId()));
    return ids;
}

} // namespace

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
        if (tile->streamType() == StreamDesktop)
            onPartnerSharePaused(ownerId);
    }
}

void RoomWidget::watchSharedWindow()
{
    AppShareX11Util* util = AppShareX11Util::instance();
    if (util->sharedWindow() && !ownWindowIds().contains(util->sharedWindow()))
        util->watchWindow(util->sharedWindow());
}

void RoomWidget::unwatchSharedWindow()
{
    AppShareX11Util* util = AppShareX11Util::instance();
    if (util->sharedWindow() && !ownWindowIds().contains(util->sharedWindow()))
        util->unwatchWindow(util->sharedWindow());
    util->setSharedWindow(0);
    util->setWatcher(nullptr);
    util->setFrame(nullptr);
}

void RoomWidget::onShareSessionEnded()
{
    // Only the room whose share holds the window lets it go.
    if (AppShareX11Util::instance()->watcher() == this)
        unwatchSharedWindow();
}
