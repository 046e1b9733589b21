// The room window's screen snapshots: the snap menu and its desktop and region grabs, the Wayland
// refusal, and the pictures that end as image items in the room's content.
#include "base/globals.h"
#include "base/log.h"
#include "base/vutil.h"
#include "store/permissionIds.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/imageRegionCopyWidget.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

// Snapshots run in steps joined by timers and a signal, and each finished picture ends in
// pixmapToContent. A desktop snapshot waits briefly and grabs the primary screen. A new region
// snapshot hides the window, grabs the whole desktop, lets the user select on an overlay and
// brings the window back when the overlay reports done. The other region path hands over to the
// sharing code's region picker. Permissions are tested again at later steps, since they can change
// in between.
ImageRegionCopyWidget* RoomWidget::snapOverlay() const
{
    return m_snapOverlay;
}

// ---- Snapshots ----

bool RoomWidget::refuseOnWayland()
{
    if (!isWaylandSession())
        return false;
    // The notice appears once per window, but every later call still returns true, and the caller
    // must stop on that.
    if (!m_waylandNoticeShown) {
        m_waylandNoticeShown = true;
        m_waylandNotice = new VDialog(nullptr, nullptr, gProductName,
            tr("Screen capture is not supported on Wayland.  Please switch your display server to X11 to use "
               "screen sharing."),
            this);
    }
    return true;
}

void RoomWidget::onSnapButton()
{
    if (refuseOnWayland() || !hasPermission(RoomPermission::Snapshots) || !m_snapMenu)
        return;
    m_snapWasMaximized = isMaximized();
    if (m_snapButton && m_snapButton->isVisible()) {
        const QPoint inWindow = m_snapButton->mapTo(this, QPoint(kSnapMenuOffset, m_snapButton->height()));
        m_snapMenu->popup(mapToGlobal(inWindow));
    } else {
        m_snapMenu->popup(QCursor::pos());
    }
}

void RoomWidget::snapDesktop()
{
    if (!hasPermission(RoomPermission::Snapshots))
        return;
    m_snapWasMaximized = isMaximized();
    QTimer::singleShot(kSnapDesktopDelayMs, this, &RoomWidget::snapDesktopDelay);
}

void RoomWidget::snapDesktopDelay()
{
    if (!hasPermission(RoomPermission::Snapshots))
        return;
    // Window id 0 grabs the whole screen. With no primary screen nothing is added, though the log
    // line is still written.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        pixmapToContent(screen->grabWindow(0));
    VLOG << "___uEvent38   ___ Snap Desktop.  Room(id=" << roomId() << ", name=" << roomName() << ")";
}

void RoomWidget::newSnapRegion()
{
    if (!hasPermission(RoomPermission::Snapshots))
        return;
    m_snapWasMaximized = isMaximized();
    // Keeps the window out of the picture. Every way out from here has to call show() again, as
    // shootScreen and onNewSnapFinish do.
    hide();
    QTimer::singleShot(kQuickSnapDelayMs, this, &RoomWidget::shootScreen);
}

void RoomWidget::shootScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!hasPermission(RoomPermission::Snapshots) || screens.isEmpty()) {
        // Nothing to choose from: the window comes back rather than staying hidden.
        show();
        return;
    }
    // Covers all screens of the virtual desktop, and its origin may be negative: a 1920 wide
    // screen left of a primary one of equal size gives x = -1920 and width 3840.
    const QRect desktop = screens.first()->virtualGeometry();
    m_fullScreenGrab = screens.first()->grabWindow(0, desktop.x(), desktop.y(), desktop.width(), desktop.height());
    // The overlay is made once and reused, so the signal is connected once and each selection is
    // handled once.
    if (!m_snapOverlay) {
        m_snapOverlay = new ImageRegionCopyWidget(this);
        connect(m_snapOverlay, &ImageRegionCopyWidget::done, this, &RoomWidget::onNewSnapFinish);
    }
    m_snapOverlay->begin(m_fullScreenGrab, nullptr, desktop);
}

void RoomWidget::onNewSnapFinish(bool ok)
{
    // The grab goes either way: a refused snapshot keeps nothing of the screen.
    m_fullScreenGrab = QPixmap();
    show();
    if (!hasPermission(RoomPermission::ModifyContent) || !hasPermission(RoomPermission::Snapshots)) {
        new VDialog(nullptr, nullptr, gProductName, tr("Sorry, you do not have permission to add content"), this, true);
        return;
    }
    // A cancelled selection adds nothing.
    if (ok && m_snapOverlay)
        pixmapToContent(m_snapOverlay->selectedPixmap());
}

void RoomWidget::snapRegion()
{
    if (!hasPermission(RoomPermission::Snapshots))
        return;
    // The cast gives both buttons one common type for the list; either may be null.
    for (QWidget* w : { static_cast<QWidget*>(m_shareButton), static_cast<QWidget*>(m_snapButton) })
        if (w)
            w->setEnabled(false);
    for (QAction* a : { m_snapScreenAct, m_shareScreenAct }) {
        if (!a)
            continue;
        a->setEnabled(false);
        if (a->menu())
            a->menu()->setEnabled(false);
    }
    m_snapWasMaximized = isMaximized();
    openShareRegion(false, true);
}

void RoomWidget::pixmapToContent(const QPixmap& picture)
{
    QClientRoom::pixmapToContent(picture);
    const bool coverFlow = m_carouselSection && m_carouselSection->isVisible();
    // The picture is already added by now; the rest only reveals the content area. isVisibleTo
    // also counts a pane as shown while the window itself is hidden.
    if ((m_contentPane && m_contentPane->isVisibleTo(this)) || coverFlow)
        return;
    if (m_contentAct)
        m_contentAct->setVisible(true);
    if (!m_toolbarConfig.flag(ToolbarConfig::Content))
        m_toolbarConfig.setTransient(ToolbarConfig::TransientContent, true);
    onContentButton();
}
