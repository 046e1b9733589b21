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
        if (tile->streamType() == StreamDesktop)
            onPartnerSharePaused(ownerId);
    }
}

void RoomWidget::shareApplicationWindow(unsigned long windowId)
{
    AppShareX11Util* util = AppShareX11Util::instance();
    if (!windowId || isShareSessionOpen() || util->sharedWindow())
        return;
    QMap<QString, XWindowId> windows;
    util->getWindowsByTitle(windows);
    for (XWindowId w : qAsConst(windows))
        if (w != windowId)
            util->iconifyWindow(w);

    // The frame is made in application window mode once the utility holds the window.
    util->setSharedWindow(windowId);
    util->setWatcher(this);
    shareRegion();
    ShareRegionWidget* frame = shareRegionWidget();
    if (!frame) {
        util->setSharedWindow(0);
        util->setWatcher(nullptr);
        return;
    }
    util->setFrame(frame);
    util->learnStateAtoms(window());

    frame->setMinimumSize(4, 4);
    const int state = util->windowSizeState(windowId);
    QRect r;
    const bool placed = util->windowGeometry(windowId, r);
    const bool maximised = state == AppShareX11Util::StateMaximised || state == AppShareX11Util::StateBoth;
    if (placed && (state == AppShareX11Util::StateNormal || state == AppShareX11Util::StateMinimised)) {
        util->adjustShareRect(r);
        frame->setGeometry(r);
    } else if (placed && maximised) {
        frame->setGeometry(r);
        if (QWidget* border = util->screenBorder())
            border->setGeometry(r);
    }
    util->setWindowState(state);
    watchSharedWindow();
    util->activateWindow(windowId);
    frame->updateFrameMask();
    if (maximised) {
        if (QWidget* border = util->screenBorder())
            border->show();
        util->hideFrame();
    } else {
        if (QWidget* border = util->screenBorder())
            border->hide();
        util->hideFrame();
        util->showFrame();
    }
    if (ShareToolBar* bar = frame->toolBar())
        bar->onStart();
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
