// The room window's share commands: the share button and the actions menu start and end a share of the
// desktop, a region or one application window, the share and snapshot controls follow the share, and a
// button brings the windows that show other participants' shares to the front.
#include "base/globals.h"
#include "base/log.h"
#include "base/vutil.h"
#include "store/permissionIds.h"
#include "ui/foundation/arrowTooltip.h"
#include "ui/foundation/customButtons.h"
#include "ui/room/handupQueue.h"
#include "ui/room/recordWindow.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/appShareX11Util.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/shareRegionWidget.h"
#include "ui/sharing/shareToolBar.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

namespace {

const char kRoomIcons[] = ":sharedWidgets/images/room/";

} // namespace

// ---- Starting and ending a share ----

void RoomWidget::toggleShare()
{
    if (isWaylandSession()) {
        VLOG << "ERROR: Wayland detected-Screen capture is not going to work!!";
        refuseOnWayland();
        return;
    }
    hideHoverPopups();
    aboutToShowActionsMenu();
    if (isShareSessionOpen()) {
        endShareFromWindow();
        return;
    }
    m_snapWasMaximized = isMaximized();
    if (gIsVessra) {
        shareDesktop();
        return;
    }
    const QPoint at = m_shareButton && m_shareButton->isVisible()
        ? m_shareButton->mapToGlobal(QPoint(kShareMenuOffset, m_shareButton->height()))
        : QCursor::pos();
    buildShareMenu(true, at);
}

void RoomWidget::endShareFromWindow()
{
    endShareSession();
    setUserVideoState(localUserId(), 1, false);
    if (m_handUpWindow)
        m_handUpWindow->hide();
    if (m_recordWindow)
        m_recordWindow->hide();
    setShareControlsSharing(false);
    if (m_snapButton)
        m_snapButton->setIcon(QIcon(QLatin1String(kRoomIcons) + QLatin1String("snap_v2.png")));
    if (m_shareButton)
        m_shareButton->setIcon(QIcon(QLatin1String(kRoomIcons) + QLatin1String("share_v2.png")));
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

void RoomWidget::setShareControlsSharing(bool sharing)
{
    if (m_shareButton) {
        m_shareButton->setCheckable(true);
        m_shareButton->setChecked(sharing);
    }
    if (m_snapScreenAct)
        m_snapScreenAct->setEnabled(!sharing);
    if (m_snapMenu)
        m_snapMenu->setEnabled(!sharing);
    if (m_snapButton)
        m_snapButton->setEnabled(!sharing);
    if (sharing)
        return;
    if (m_shareScreenAct) {
        m_shareScreenAct->setEnabled(true);
        if (m_shareScreenAct->menu())
            m_shareScreenAct->menu()->setEnabled(true);
    }
    if (m_shareButton)
        m_shareButton->setEnabled(true);
}

void RoomWidget::beginShareControls()
{
    setShareControlsSharing(true);
    if (m_snapButton)
        m_snapButton->setIcon(QIcon(QLatin1String(kRoomIcons) + QLatin1String("snap_dark.png")));
}

void RoomWidget::afterDesktopShareStarted()
{
    if (gIsVessra && pressTimer())
        sendPressState(isPressSafe() ? 1 : 0);
    setUserVideoState(localUserId(), 1, true);
}

void RoomWidget::shareDesktop()
{
    if (!hasPermission(RoomPermission::Share))
        return;
    beginShareControls();
    QClientRoom::shareDesktop();
    afterDesktopShareStarted();
}

void RoomWidget::shareDesktopForRemoteControl()
{
    // The controller's request was the consent: no share permission is asked for.
    beginShareControls();
    QClientRoom::shareDesktop();
    afterDesktopShareStarted();
}

void RoomWidget::shareRegion()
{
    if (!hasPermission(RoomPermission::Share))
        return;
    beginShareControls();
    QClientRoom::shareRegion();
    setUserVideoState(localUserId(), 1, true);
}

void RoomWidget::onPauseShare()
{
    QClientRoom::onPauseShare();
}

void RoomWidget::onRestartShare()
{
    QClientRoom::onRestartShare();
}

void RoomWidget::aboutToShowActionsMenu()
{
    const bool wayland = isWaylandSession();
    if (wayland)
        refuseOnWayland();
    if (m_shareScreenAct) {
        if (isShareSessionOpen()) {
            m_shareScreenAct->setMenu(m_stopSharingMenu);
        } else {
            m_snapWasMaximized = isMaximized();
            buildShareMenu(false, QPoint());
            m_shareScreenAct->setMenu(shareMenu());
        }
        if (QMenu* menu = m_shareScreenAct->menu())
            menu->setEnabled(!wayland && m_shareScreenAct->isEnabled());
    }
    if (wayland && m_snapMenu)
        m_snapMenu->setEnabled(false);
}

void RoomWidget::onClickedShareButton()
{
    if (isShareSessionOpen())
        toggleShare();
    else
        onShareDesktopMenu();
}

void RoomWidget::onShareDesktopMenu()
{
    if (QGuiApplication::screens().size() < 2)
        shareDesktop();
}

// ---- One application window ----

void RoomWidget::shareApplicationWindow(unsigned long windowId)
{
    startApplicationShare(windowId);
}

void RoomWidget::startApplicationShare(unsigned long windowId)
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

// ---- Other participants' share windows ----

QList<MediaWidget*> RoomWidget::shareWindows() const
{
    QList<MediaWidget*> windows;
    for (MediaWidget* tile : mediaTiles())
        if (tile->ownWindow())
            windows << tile;
    return windows;
}

void RoomWidget::updateShareWindowMenu(bool showTip)
{
    if (!m_shareWindowButton)
        return;
    if (!m_shareWindowMenu) {
        m_shareWindowMenu = new QMenu(this);
        m_shareWindowMenu->setStyleSheet(QStringLiteral("QMenu::item {padding-left: 6px;}"));
    }
    m_shareWindowMenu->clear();
    m_shareWindowToolTip.clear();
    QStringList lines;
    const QList<MediaWidget*> windows = shareWindows();
    for (MediaWidget* tile : windows) {
        QAction* entry = m_shareWindowMenu->addAction(
            QIcon(QLatin1String(kRoomIcons) + QLatin1String("shareOn.png")), tile->windowTitle());
        connect(entry, &QAction::triggered, this, &RoomWidget::onShareWindowButtonMenuAction);
        lines << tr("%0 is sharing in a separate window.").replace(QLatin1String("%0"), tile->titleText());
        m_shareWindowToolTip = tile->windowTitle();
    }
    m_shareWindowButton->setVisible(!windows.isEmpty());
    if (windows.size() < 2) {
        VLOG << "RoomWidget::updateShareWindowMenu - clear menu";
        m_shareWindowButton->setMenu(nullptr);
    } else {
        QAction* all = m_shareWindowMenu->addAction(tr("All share windows"));
        connect(all, &QAction::triggered, this, &RoomWidget::onShareWindowButtonMenuAction);
        m_shareWindowButton->setMenu(m_shareWindowMenu);
        m_shareWindowToolTip = tr("Bring share windows to front");
    }
    if (!m_shareWindowTip) {
        m_shareWindowTip = new CustomTooltipWithArrow(QString(), this);
        m_shareWindowTip->setLightStyle(true);
        m_shareWindowTip->setRoundedCorners(true);
        m_shareWindowTip->hide();
        connect(m_shareWindowTip, &CustomTooltipWithArrow::done, this, &RoomWidget::onShareWindowToolTipClosed);
    }
    if (m_shareWindowButton->isHidden()) {
        m_shareWindowTip->hide();
    } else if (m_shareWindowTip->isVisible() || showTip) {
        m_shareWindowTip->setText(lines.join(QLatin1Char('\n')));
        m_shareWindowTip->adjustSize();
        const QPoint centre
            = m_shareWindowButton->mapTo(this, QPoint(m_shareWindowButton->width() / 2, m_shareWindowButton->height()));
        QWidget* bar = m_shareWindowButton->parentWidget();
        const int barBottom = bar ? bar->mapTo(this, QPoint(0, bar->height())).y() : centre.y();
        const int right = centre.x() + kShareTipRightOfButton;
        m_shareWindowTip->m_arrowX = m_shareWindowTip->width() - kShareTipArrowInset;
        m_shareWindowTip->move(right - m_shareWindowTip->width(), barBottom - kShareTipAboveBarBottom);
        m_shareWindowTip->show();
        m_shareWindowTip->raise();
        m_shareWindowButton->setToolTip(QString());
    }
    if (!m_shareWindowTip->isVisible())
        m_shareWindowButton->setToolTip(m_shareWindowToolTip);
}

void RoomWidget::onShareWindowToolTipClosed()
{
    if (!m_shareWindowToolTip.isEmpty() && m_shareWindowButton)
        m_shareWindowButton->setToolTip(m_shareWindowToolTip);
}

void RoomWidget::onShareWindowButtonClicked()
{
    for (MediaWidget* tile : shareWindows())
        bringShareWindowToFront(tile);
}

void RoomWidget::onShareWindowButtonMenuAction()
{
    auto* entry = qobject_cast<QAction*>(sender());
    if (!entry)
        return;
    VLOG << "onShareWindowButtonMenuAction - action text = " << entry->text();
    const bool all = entry->text() == tr("All share windows");
    for (MediaWidget* tile : shareWindows())
        if (all || tile->windowTitle() == entry->text())
            bringShareWindowToFront(tile);
}

void RoomWidget::bringShareWindowToFront(MediaWidget* tile)
{
    if (tile->isMinimized()) {
        VLOG << "restore remote share window [" << tile->m_streamId << ", " << tile->m_userId << "] in room["
             << roomId() << "]";
        tile->showNormal();
        return;
    }
    VLOG << "bring remote share window to front [" << tile->m_streamId << ", " << tile->m_userId << "] in room["
         << roomId() << "]";
    tile->activateWindow();
    tile->raise();
}
