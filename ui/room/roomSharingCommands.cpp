// The room window's share commands: the share button and the actions menu start and end a share of the
// desktop, a region or one application window, the share and snapshot controls follow the share, and a
// button brings the windows that show other participants' shares to the front.
#include "base/globals.h"
#include "base/log.h"
#include "base/vutil.h"
#include "store/permissionIds.h"
#include "ui/foundation/arrowTooltip.h"
#include "ui/foundation/customButtons.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomSharingHost.h"
#include "ui/sharing/appShareX11Util.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/shareRegionWidget.h"
#include "ui/sharing/shareToolBar.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSet>

namespace {

const char kRoomIcons[] = ":sharedWidgets/images/room/";

QIcon roomIcon(const char* file)
{
    return QIcon(QLatin1String(kRoomIcons) + QLatin1String(file));
}

// The X windows of this program's own top-level windows (main window, room windows, a video panel of
// its own): never watched as someone else's shared window.
QSet<unsigned long> ownWindowIds()
{
    // Collects the native window ids of widgets that already have one. internalWinId() gives 0 for
    // a widget without a native window and creates none, whereas winId() would force one into
    // being for each top-level widget.
    QSet<unsigned long> ids;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->internalWinId())
            ids.insert(static_cast<unsigned long>(w->internalWinId()));
    return ids;
}

} // namespace

// ---- Starting and ending a share ----

void RoomSharing::toggleShare()
{
    // This test stands before everything else, so on Wayland neither the pop-ups nor the actions
    // menu nor a running session is touched.
    if (isWaylandSession()) {
        VLOG << "ERROR: Wayland detected-Screen capture is not going to work!!";
        if (m_window)
            m_window->refuseShareOnWayland();
        return;
    }
    if (m_window)
        m_window->hideSharePopups();
    aboutToShowActionsMenu();
    if (m_sharing) {
        endShareSession();
        return;
    }
    // The share menu is the window's: a bare bridge has no way to offer it.
    if (!m_window)
        return;
    m_window->rememberWindowStateForShare();
    if (gIsVessra) {
        shareDesktop();
        return;
    }
    // The menu opens at the button's bottom edge, kShareMenuOffset pixels in from its left: a
    // button 40 pixels high with its top left corner at global (500, 10) gives (536, 50). With the
    // button absent or hidden, the cursor position is used.
    QPushButton* button = m_window->shareControls().shareButton;
    const QPoint at = button && button->isVisible() ? button->mapToGlobal(QPoint(kShareMenuOffset, button->height()))
                                                    : QCursor::pos();
    buildShareMenu(true, at);
}

void RoomSharing::restoreShareControls()
{
    // Takes back the state that afterDesktopShareStarted() and shareRegion() set to true. It
    // stands before the window test because a bare bridge shares too and needs it cleared as well.
    m_room.setUserVideoState(m_room.localUserId(), 1, false);
    if (!m_window)
        return;
    setShareControlsSharing(false);
    const RoomShareControls controls = m_window->shareControls();
    if (controls.snapButton)
        controls.snapButton->setIcon(roomIcon("snap_v2.png"));
    if (controls.shareButton)
        controls.shareButton->setIcon(roomIcon("share_v2.png"));
    m_window->shareSessionEnded();
}

// Sets the controls for both directions: snapshots are off while sharing and on again afterwards.
// The struct is a fresh copy of pointers, and each one is tested because the window may lack that
// control.
void RoomSharing::setShareControlsSharing(bool sharing)
{
    if (!m_window)
        return;
    const RoomShareControls c = m_window->shareControls();
    if (c.shareButton) {
        // Must precede setChecked(), which Qt ignores on a button that is not checkable.
        c.shareButton->setCheckable(true);
        c.shareButton->setChecked(sharing);
    }
    if (c.snapScreenAction)
        c.snapScreenAction->setEnabled(!sharing);
    if (c.snapMenu)
        c.snapMenu->setEnabled(!sharing);
    if (c.snapButton)
        c.snapButton->setEnabled(!sharing);
    if (sharing)
        return;
    // The action itself has to be enabled again, not just its menu: aboutToShowActionsMenu()
    // derives the menu's state from the action's and would otherwise keep it greyed.
    if (c.shareScreenAction) {
        c.shareScreenAction->setEnabled(true);
        if (c.shareScreenAction->menu())
            c.shareScreenAction->menu()->setEnabled(true);
    }
    if (c.shareButton)
        c.shareButton->setEnabled(true);
}

// The share starters call this before they open the session. restoreShareControls() is the
// counterpart and puts the ordinary snapshot icon back.
void RoomSharing::beginShareControls()
{
    setShareControlsSharing(true);
    if (m_window)
        if (QPushButton* snap = m_window->shareControls().snapButton)
            snap->setIcon(roomIcon("snap_dark.png"));
}

void RoomSharing::afterDesktopShareStarted()
{
    // While press mode runs, the Vessra edition sends the present press state again at the start
    // of a desktop share, as 1 or 0.
    if (gIsVessra && m_room.pressModeRunning())
        m_room.sendPressState(m_room.isPressSafe() ? 1 : 0);
    m_room.setUserVideoState(m_room.localUserId(), 1, true);
}

void RoomSharing::shareDesktop()
{
    // Tested before the controls change, so a refused share leaves the button unchecked and the
    // snapshot controls usable.
    if (!m_room.hasPermission(RoomPermission::Share))
        return;
    beginShareControls();
    openDesktopShare();
    afterDesktopShareStarted();
}

void RoomSharing::shareDesktopForRemoteControl()
{
    // The controller's request was the consent: no share permission is asked for.
    beginShareControls();
    openDesktopShare();
    afterDesktopShareStarted();
}

void RoomSharing::shareRegion()
{
    // startApplicationShare() comes through here as well, so sharing an application window needs
    // the same permission.
    if (!m_room.hasPermission(RoomPermission::Share))
        return;
    beginShareControls();
    openShareRegion(false, false);
    m_room.setUserVideoState(m_room.localUserId(), 1, true);
}

void RoomSharing::aboutToShowActionsMenu()
{
    if (!m_window)
        return;
    const bool wayland = isWaylandSession();
    if (wayland)
        m_window->refuseShareOnWayland();
    const RoomShareControls c = m_window->shareControls();
    if (c.shareScreenAction) {
        if (m_sharing) {
            c.shareScreenAction->setMenu(c.stopSharingMenu);
        } else {
            // Repeated here because a share can be started from the menu entries without passing
            // through toggleShare(); the window state must be noted before that happens.
            m_window->rememberWindowStateForShare();
            buildShareMenu(false, QPoint());
            c.shareScreenAction->setMenu(m_menu);
        }
        // The menu is read back from the action because the one just set may be null. On Wayland
        // it is still attached, but greyed.
        if (QMenu* menu = c.shareScreenAction->menu())
            menu->setEnabled(!wayland && c.shareScreenAction->isEnabled());
    }
    // This only switches the snapshot menu off. Switching it on again is left to
    // setShareControlsSharing(), so a menu greyed by a running share is not revived here.
    if (wayland && c.snapMenu)
        c.snapMenu->setEnabled(false);
}

void RoomSharing::onClickedShareButton()
{
    if (m_sharing)
        m_room.toggleShare();
    else
        onShareDesktopMenu();
}

void RoomSharing::onShareDesktopMenu()
{
    // With two or more screens this does nothing.
    if (QGuiApplication::screens().size() < 2)
        shareDesktop();
}

// ---- One application window ----

void RoomSharing::startApplicationShare(unsigned long windowId)
{
    AppShareX11Util* util = AppShareX11Util::instance();
    // All three refusals come before any window is minimised, so a call that cannot lead to a
    // share leaves the desktop as it is.
    if (!windowId || m_sharing || util->sharedWindow())
        return;
    QMap<QString, XWindowId> windows;
    util->getWindowsByTitle(windows);
    for (XWindowId w : qAsConst(windows))
        if (w != windowId)
            util->iconifyWindow(w);

    // The frame is made in application window mode once the utility holds the window.
    util->setSharedWindow(windowId);
    util->setWatcher(&m_room);
    shareRegion();
    // shareRegion() opens no frame when the permission is missing. The utility's window and
    // watcher are then taken back, since a window left set there would make the test at the top
    // turn down later application shares.
    ShareRegionWidget* frame = m_frame;
    if (!frame) {
        util->setSharedWindow(0);
        util->setWatcher(nullptr);
        return;
    }
    util->setFrame(frame);
    util->learnStateAtoms(m_room.window());

    // Comes before the setGeometry() calls, because Qt enlarges a requested size to the widget's
    // minimum; a small application window would otherwise get a frame larger than itself.
    frame->setMinimumSize(4, 4);
    const int state = util->windowSizeState(windowId);
    QRect r;
    const bool placed = util->windowGeometry(windowId, r);
    const bool maximised = state == AppShareX11Util::StateMaximised || state == AppShareX11Util::StateBoth;
    // A normal or minimised window has its rectangle passed through adjustShareRect() first. A
    // maximised one is taken exactly as it is, and the screen border gets the same rectangle.
    // Without a known geometry the frame stays where shareRegion() put it.
    if (placed && (state == AppShareX11Util::StateNormal || state == AppShareX11Util::StateMinimised)) {
        util->adjustShareRect(r);
        frame->setGeometry(r);
    } else if (placed && maximised) {
        frame->setGeometry(r);
        if (QWidget* border = util->screenBorder())
            border->setGeometry(r);
    }
    util->setWindowState(state);
    // Reads the window id from the utility, so it can only follow setSharedWindow().
    watchSharedWindow();
    util->activateWindow(windowId);
    frame->updateFrameMask();
    // For a maximised window the screen border is shown in place of the frame; otherwise the
    // border goes and the frame is shown.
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

void RoomSharing::watchSharedWindow()
{
    AppShareX11Util* util = AppShareX11Util::instance();
    if (util->sharedWindow() && !ownWindowIds().contains(util->sharedWindow()))
        util->watchWindow(util->sharedWindow());
}

void RoomSharing::unwatchSharedWindow()
{
    AppShareX11Util* util = AppShareX11Util::instance();
    // Has to run before setSharedWindow(0), because the id to unwatch is read from the utility.
    // The test mirrors the one in watchSharedWindow().
    if (util->sharedWindow() && !ownWindowIds().contains(util->sharedWindow()))
        util->unwatchWindow(util->sharedWindow());
    util->setSharedWindow(0);
    util->setWatcher(nullptr);
    util->setFrame(nullptr);
}

// ---- Other participants' share windows ----

QList<MediaWidget*> RoomSharing::shareWindows() const
{
    QList<MediaWidget*> windows;
    if (!m_window)
        return windows;
    for (MediaWidget* tile : m_window->shareTiles())
        if (tile->ownWindow())
            windows << tile;
    return windows;
}

// Builds the menu, tooltip text and bubble anew from the tiles on each call, so it can be called
// after any change without knowing what changed.
void RoomSharing::updateShareWindowMenu(bool showTip)
{
    HoverButton* button = m_window ? m_window->shareControls().shareWindowButton : nullptr;
    if (!button)
        return;
    if (!m_shareWindowMenu) {
        m_shareWindowMenu = new QMenu(&m_room);
        m_shareWindowMenu->setStyleSheet(QStringLiteral("QMenu::item {padding-left: 6px;}"));
    }
    // QMenu::clear() deletes the actions the menu owns, and their connections go with them, so
    // repeated calls do not pile up handlers.
    m_shareWindowMenu->clear();
    m_shareWindowToolTip.clear();
    QStringList lines;
    const QList<MediaWidget*> windows = shareWindows();
    for (MediaWidget* tile : windows) {
        QAction* entry = m_shareWindowMenu->addAction(roomIcon("shareOn.png"), tile->windowTitle());
        // The tile is looked up again by its title when the entry is chosen, instead of being
        // captured, because its window may have gone by then. Tiles with equal titles all come to
        // the front.
        connect(entry, &QAction::triggered, this, [this, entry] {
            VLOG << "onShareWindowButtonMenuAction - action text = " << entry->text();
            for (MediaWidget* shown : shareWindows())
                if (shown->windowTitle() == entry->text())
                    bringShareWindowToFront(shown);
        });
        lines << QCoreApplication::translate("RoomWidget", "%0 is sharing in a separate window.")
                     .replace(QLatin1String("%0"), tile->titleText());
        m_shareWindowToolTip = tile->windowTitle();
    }
    // No window hides the button, one shows it without a menu and with that window's title as
    // tooltip, and two or more give it a menu with an entry for each plus one for all.
    button->setVisible(!windows.isEmpty());
    if (windows.size() < 2) {
        VLOG << "RoomWidget::updateShareWindowMenu - clear menu";
        button->setMenu(nullptr);
    } else {
        QAction* all = m_shareWindowMenu->addAction(QCoreApplication::translate("RoomWidget", "All share windows"));
        connect(all, &QAction::triggered, this, [this, all] {
            VLOG << "onShareWindowButtonMenuAction - action text = " << all->text();
            onShareWindowButtonClicked();
        });
        button->setMenu(m_shareWindowMenu);
        m_shareWindowToolTip = QCoreApplication::translate("RoomWidget", "Bring share windows to front");
    }
    if (!m_shareWindowTip) {
        m_shareWindowTip = new CustomTooltipWithArrow(QString(), &m_room);
        m_shareWindowTip->setLightStyle(true);
        m_shareWindowTip->setRoundedCorners(true);
        m_shareWindowTip->hide();
        connect(m_shareWindowTip, &CustomTooltipWithArrow::done, this, &RoomSharing::onShareWindowToolTipClosed);
    }
    // isHidden() is true just for a button that is itself hidden, not for one whose parent is not
    // shown yet. A bubble already on screen is refreshed even when showTip is false.
    if (button->isHidden()) {
        m_shareWindowTip->hide();
    } else if (m_shareWindowTip->isVisible() || showTip) {
        m_shareWindowTip->setText(lines.join(QLatin1Char('\n')));
        m_shareWindowTip->adjustSize();
        // Positions are in the room widget's coordinates, as the bubble is its child. mapTo()
        // requires the room widget to be an ancestor of the button.
        const QPoint centre = button->mapTo(&m_room, QPoint(button->width() / 2, button->height()));
        QWidget* bar = button->parentWidget();
        const int barBottom = bar ? bar->mapTo(&m_room, QPoint(0, bar->height())).y() : centre.y();
        const int right = centre.x() + kShareTipRightOfButton;
        // Uses the width that adjustSize() has just settled. With the button's centre at x 500, a
        // bubble 200 wide and the bar's bottom at 48, m_arrowX becomes 171 and the bubble moves to
        // (340, 40).
        m_shareWindowTip->m_arrowX = m_shareWindowTip->width() - kShareTipArrowInset;
        m_shareWindowTip->move(right - m_shareWindowTip->width(), barBottom - kShareTipAboveBarBottom);
        m_shareWindowTip->show();
        m_shareWindowTip->raise();
        // The button gives up its tooltip while the bubble is up; onShareWindowToolTipClosed()
        // puts it back from m_shareWindowToolTip.
        button->setToolTip(QString());
    }
    if (!m_shareWindowTip->isVisible())
        button->setToolTip(m_shareWindowToolTip);
}

void RoomSharing::onShareWindowToolTipClosed()
{
    HoverButton* button = m_window ? m_window->shareControls().shareWindowButton : nullptr;
    if (!m_shareWindowToolTip.isEmpty() && button)
        button->setToolTip(m_shareWindowToolTip);
}

void RoomSharing::onShareWindowButtonClicked()
{
    for (MediaWidget* tile : shareWindows())
        bringShareWindowToFront(tile);
}

void RoomSharing::bringShareWindowToFront(MediaWidget* tile)
{
    // A minimised window needs showNormal() to come back. One that is already open is activated
    // for the focus and raised for its place in the stack.
    if (tile->isMinimized()) {
        VLOG << "restore remote share window [" << tile->m_streamId << ", " << tile->m_userId << "] in room["
             << m_room.roomId() << "]";
        tile->showNormal();
        return;
    }
    VLOG << "bring remote share window to front [" << tile->m_streamId << ", " << tile->m_userId << "] in room["
         << m_room.roomId() << "]";
    tile->activateWindow();
    tile->raise();
}
