// The share frame: its three modes, the start, pause and stop of its capture timer, the rectangle each
// tick asks the room for, and the mask, painting, moving and stretching of the frame itself.
#include "ui/sharing/shareRegionWidget.h"

#include "base/log.h"
#include "engine/inputPlayer.h"
#include "engine/vClientRoom.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/sharing/appShareX11Util.h"
#include "ui/sharing/giveCtrlDlg.h"
#include "ui/sharing/regionCapture.h"
#include "ui/sharing/shareHost.h"
#include "ui/sharing/shareToolBar.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kTranslucentBlack(0, 0, 0, 200);
const QColor kGreen(Qt::green);
const QColor kRed(Qt::red);

// Used for the sizes of captureRect(), which are not negative: 1081 gives 1088 / 8 * 8 = 1088,
// while 1080 gives 1087 / 8 * 8 = 1080 and so stays as it is.
int roundUp8(int n)
{
    return (n + 7) / 8 * 8;
}

// Toward zero, to a multiple of 8.
int truncate8(int n)
{
    return n / 8 * 8;
}

// Appended to the style sheets of both bar buttons. The frame's own sheet, a white background with
// a black border and no selector, cascades to its children, so their tool tips carry an explicit
// rule.
const char kToolTipRule[]
    = "QToolTip{font-size: 10pt; font-weight: normal; border: 1px solid black; background-color:white; }";

} // namespace

// ---- snapshot bar ----

RegionShareToolBar::RegionShareToolBar(ShareRegionWidget* frame)
    : QWidget(frame)
    , m_frame(frame)
{
    m_snap = new QToolButton(this);
    m_snap->setText(tr("Snap"));
    m_snap->setAccessibleName(tr("Snap"));
    m_snap->setToolTip(tr("Snap"));
    m_snap->setStyleSheet(QStringLiteral("QToolButton{background-color: #01A982; color:white; border: none; font-size: "
                                         "10pt; font-weight: bold; padding: 4px; margin: 2px;} "
                                         "QPushButton:hover{border-width: 2px; margin: 0px;} ")
        + QLatin1String(kToolTipRule));
    connect(m_snap, &QToolButton::clicked, this, &RegionShareToolBar::onSnapButton);

    m_close = new QToolButton(this);
    m_close->setIcon(QIcon(QStringLiteral(":sharedWidgets/closebtn.png")));
    m_close->setStyleSheet(QStringLiteral("QToolButton{background-color: transparent; border: none; outline: none;} ")
        + QLatin1String(kToolTipRule));
    m_close->setMaximumSize(18, 18);
    m_close->setIconSize(QSize(18, 18));
    m_close->setToolTip(tr("Close"));
    m_close->setAccessibleName(tr("Close"));
    // Closing the frame goes through its closeEvent(), which is what tells the room that the share
    // has stopped.
    connect(m_close, &QToolButton::clicked, frame, &QWidget::close);

    // The stretches on both sides of Snap keep it near the middle, with Close at the right end.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->addStretch();
    row->addWidget(m_snap);
    row->addStretch();
    row->addWidget(m_close);
    // Without tracking, moves with no button held would not arrive here, and the frame could not
    // change its cursor while the pointer passes over the bar.
    setMouseTracking(true);
}

// The snapshot-only choice has to come before onStart(), which sets the frame to sharing. A snap
// pressed during a running share leaves the mode alone. The snapshot request can follow onStart()
// because after a fresh start the capture timer waits for the start-up delay, so the request is in
// place before the first tick.
void RegionShareToolBar::onSnapButton()
{
    if (!m_frame->isSharing())
        m_frame->setSnapshotOnly(true);
    m_frame->onStart();
    if (m_frame->host())
        m_frame->host()->snapNextFrame();
}

// The bar drags and stretches the frame: its events go to the frame in the frame's coordinates.
void RegionShareToolBar::mousePressEvent(QMouseEvent* event)
{
    // Only the local position is mapped. The screen position passes through unchanged, since the
    // frame measures a drag by global coordinates.
    QMouseEvent e(event->type(), mapTo(m_frame, event->pos()), event->screenPos(), event->button(), event->buttons(),
        event->modifiers());
    m_frame->mousePressEvent(&e);
}

void RegionShareToolBar::mouseReleaseEvent(QMouseEvent* event)
{
    QMouseEvent e(event->type(), mapTo(m_frame, event->pos()), event->screenPos(), event->button(), event->buttons(),
        event->modifiers());
    m_frame->mouseReleaseEvent(&e);
}

void RegionShareToolBar::mouseMoveEvent(QMouseEvent* event)
{
    QMouseEvent e(event->type(), mapTo(m_frame, event->pos()), event->screenPos(), event->button(), event->buttons(),
        event->modifiers());
    m_frame->mouseMoveEvent(&e);
}

// ---- the frame ----

namespace {

// A free function because it runs in the constructor's initialiser list, before the frame's
// members are set. Desktop mode wins if both modes are given. Its frame bypasses the window
// manager, which therefore neither decorates nor places it.
Qt::WindowFlags frameFlags(bool desktopMode, bool applicationWindowMode)
{
    if (desktopMode)
        return Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint
            | Qt::CustomizeWindowHint;
    if (applicationWindowMode)
        return Qt::FramelessWindowHint | Qt::CustomizeWindowHint;
    return Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint;
}

} // namespace

ShareRegionWidget::ShareRegionWidget(ShareHost* host, const QString& title, bool desktopMode, bool snapAllowed,
    bool transferAllowed, bool snapshotOnly, QWidget* parent, bool applicationWindowMode)
    : QWidget(parent, frameFlags(desktopMode, applicationWindowMode))
    , m_desktopMode(desktopMode)
    , m_snapAllowed(snapAllowed)
    , m_snapshotOnly(snapshotOnly)
    , m_transferAllowed(transferAllowed)
    , m_fontFamily(defaultFontFamily())
    , m_host(host)
    , m_title(title)
    , m_applicationWindowMode(applicationWindowMode)
{
    // A top-level window even with a parent: the flags above need it.
    setWindowFlags(windowFlags() | Qt::Window);
    // Single shot: it bridges the time between onStart() and the first run of the capture timer,
    // and delayBegin() does the rest.
    m_startUpTimer = new QTimer(this);
    m_startUpTimer->setSingleShot(true);
    m_startUpTimer->setInterval(kStartDelayMs);
    connect(m_startUpTimer, &QTimer::timeout, this, &ShareRegionWidget::delayBegin);
    setFont(QFont(m_fontFamily, 14));
    setMinimumSize(50, 60);
    setStyleSheet(QStringLiteral("background-color:white; border: 2px solid black;"));

    m_toolBar = new ShareToolBar(this, desktopMode);
    if (snapshotOnly)
        m_toolBar->hide();
    m_snapshotBar = new RegionShareToolBar(this);
    if (desktopMode) {
        m_snapshotBar->hide();
        // The desktop frame takes no mouse or keyboard input, and neither do its child widgets.
        setEnabled(false);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addWidget(m_snapshotBar);
    column->addStretch();
    setWindowOpacity(0.8);
    setWindowIcon(QIcon(themeImagePath(30)));
    setWindowTitle(title);
    setMouseTracking(true);

    if (desktopMode) {
        if (!snapshotOnly)
            m_toolBar->raise();
    } else {
        // The region mode flag must be set before updateFrameMask(), because innerRect() picks the
        // opening by it. The frame is opaque here from the start, whereas other idle frames stay
        // at 0.8.
        if (snapshotOnly) {
            setWindowOpacity(1);
            m_snapshotRegionMode = true;
        }
        updateFrameMask();
        if (!host || !host->isSnapshotSession())
            m_snapshotBar->hide();
    }
}

// The dialog and both bars go while the frame is still whole. A child widget deleted here leaves
// its parent's list of children, so QWidget's destructor does not delete it a second time.
ShareRegionWidget::~ShareRegionWidget()
{
    delete m_giveControlDialog;
    if (m_toolBar)
        m_toolBar->hide();
    delete m_toolBar;
    m_toolBar = nullptr;
    delete m_snapshotBar;
    m_snapshotBar = nullptr;
}

// Picks the screen holding the frame's centre, else the one holding its top left corner, else the
// first; with no screens the result is a null rectangle. A frame at x 1500 and 1000 wide has its
// centre at 1999, so beside a 1920 wide screen it belongs to the one on the right.
QRect ShareRegionWidget::shareScreenGeometry() const
{
    const QList<QRect> screens = RegionCapture::screenGeometries();
    if (screens.isEmpty())
        return QRect();
    const QPoint centre = geometry().center();
    for (const QRect& s : screens)
        if (s.contains(centre))
            return s;
    for (const QRect& s : screens)
        if (s.contains(geometry().topLeft()))
            return s;
    return screens.first();
}

// The opening of the frame in its own coordinates, which updateFrameMask() cuts out. It depends on
// m_sharing as well as on the mode, so the mask has to be cut again whenever either changes or the
// frame is resized.
QRect ShareRegionWidget::innerRect() const
{
    const int w = width();
    const int h = height();
    if (m_snapshotRegionMode) {
        // With a bar 30 high, a 400 x 300 frame gets the opening (5, 33, 390, 262): 3 pixels below
        // the bar and 5 at the other sides.
        const int b = m_snapshotBar->height();
        return QRect(5, b + 3, w - 10, h - b - 8);
    }
    if (m_applicationWindowMode || (m_desktopMode && m_sharing))
        return QRect(kBorder, kBorder, w - 2 * kBorder, h - 2 * kBorder);
    if (m_desktopMode)
        return QRect(kBorder, kBorder, w - 2 * kBorder, h - 62);
    if (m_sharing)
        return QRect(kBorder, kTitleBand, w - 2 * kBorder, h - 30);
    // An idle region frame keeps 58 pixels more at its bottom than a sharing one (88 against 30),
    // so starting a share enlarges the opening.
    return QRect(kBorder, kTitleBand, w - 2 * kBorder, h - 88);
}

// Pixels outside a window's mask are neither drawn nor hit by the mouse, so what lies under the
// opening stays visible and usable. If the frame is too low for its opening, as an idle region
// frame 60 high is (60 - 88 is negative), the rectangle is empty and nothing is cut out.
void ShareRegionWidget::updateFrameMask()
{
    setMask(QRegion(rect()).subtracted(QRegion(innerRect())));
}

// The rectangle to grab, in global desktop coordinates, worked out afresh at every tick so that it
// follows a frame that is moved or stretched. First the outer rectangle is chosen by mode, then
// its sides are rounded up to multiples of 8, then the border is taken off.
QRect ShareRegionWidget::captureRect() const
{
    int x = geometry().x();
    int y = geometry().y();
    int wf = width();
    int hf = height();
    if (m_desktopMode) {
        // The frame's own size does not count here, but the whole screen it lies on. Rounding up
        // can reach past the screen's edge: a width of 1366 becomes 1368, and the grab fills the
        // surplus with black.
        const QRect s = shareScreenGeometry();
        x = s.x();
        y = s.y();
        wf = s.width();
        hf = s.height();
    } else if (m_applicationWindowMode) {
        AppShareX11Util* util = AppShareX11Util::instance();
        const int state = util->windowState();
        if (state == AppShareX11Util::StateMaximised || state == AppShareX11Util::StateBoth) {
            // Without a border widget the frame's own geometry stays in force.
            if (QWidget* border = util->screenBorder()) {
                x = border->x();
                y = border->y();
                wf = border->width();
                hf = border->height();
            }
        } else if (state == AppShareX11Util::StateMinimised
            && (util->distributionCode() == 6 || util->distributionCode() == 7)) {
            const QRect r = util->rememberedRect();
            x = r.x();
            y = r.y();
            wf = r.width();
            hf = r.height();
        }
        // Cancels most of the 32 pixels added for the title band below, as this frame has none. A
        // frame at y 100 and 600 high becomes y 72 and height 628, rounded to 632; the grab then
        // starts at 104 and is 592 high, ending 4 pixels above the frame's bottom.
        y -= 28;
        hf += 28;
    }
    const int w8 = roundUp8(wf);
    const int h8 = roundUp8(hf);
    if (m_desktopMode)
        return QRect(x, y, w8, h8);
    // The snapshot area is not brought back to a multiple of 8 after the border is taken off: 400
    // x 300 with a bar 30 high gives 388 x 262.
    if (m_snapshotRegionMode) {
        const int b = m_snapshotBar->height();
        return QRect(x + 4, y + b + 4, w8 - 12, h8 - 12 - b);
    }
    // Both sides end as multiples of 8. A frame of 805 x 603 is rounded to 808 x 608, then 796 is
    // cut to 792 and 8 added, giving 800 x 568.
    return QRect(x + 4, y + 32, truncate8(w8 - 12) + 8, truncate8(h8 - 40));
}

// One tick of the capture timer: asks for the picture, then sends the engine the current geometry.
// Sending it every time means that a moved frame needs no notice of its own.
void ShareRegionWidget::onTimer()
{
    const QRect r = captureRect();
    if (m_host)
        m_host->requestRegionCapture(r.x(), r.y(), r.width(), r.height());
    if (m_desktopMode && m_snapshotOnly && m_host)
        m_host->raiseRoomWindow();

    // Without an engine session the picture has still been requested, and just the geometry is
    // left out.
    VClientRoom* room = m_host ? m_host->shareEngineRoom() : nullptr;
    if (!room)
        return;
    ShareArea area;
    if (m_desktopMode) {
        // The screen this frame covers, which is the one captured.
        const QRect s = shareScreenGeometry();
        area.left = s.x();
        area.top = s.y();
        area.screenWidth = s.width();
        area.screenHeight = s.height();
    } else {
        const QList<QRect> screens = RegionCapture::screenGeometries();
        const QRect first = screens.isEmpty() ? QRect() : screens.first();
        area.left = geometry().x() + 4;
        area.top = geometry().y();
        area.clientTop = geometry().y() + 3;
        area.frameTop = frameGeometry().y();
        area.titleBarHeight = style()->pixelMetric(QStyle::PM_TitleBarHeight);
        area.screenWidth = first.width();
        area.screenHeight = first.height();
    }
    room->setShareRegion(area);
}

// Puts the frame into its sharing look at once and leaves the capture itself to delayBegin(),
// after the start-up delay. Serves a first start as well as going on after onPause().
void ShareRegionWidget::onStart()
{
    m_sharing = true;
    // A start is already under way: its pending delayBegin() reads m_sharing, so setting the flag
    // above is enough and the delay is not begun again.
    if (m_starting)
        return;
    m_starting = true;
    emit restartShare();
    if (!m_snapshotRegionMode) {
        m_snapshotBar->hide();
        if (!isMaximized())
            setWindowOpacity(1);
        // Comes after m_sharing is set, since the opening for a sharing frame differs from the
        // idle one.
        updateFrameMask();
        VClientRoom* room = m_host ? m_host->shareEngineRoom() : nullptr;
        if (m_desktopMode) {
            if (room)
                room->setShareDesktopMode(true);
            // onPause() hides the desktop frame, so going on has to show it again.
            show();
            if (!m_snapshotOnly && m_toolBar) {
                m_toolBar->show();
                m_toolBar->raise();
            }
        } else if (room) {
            room->setShareDesktopMode(false);
        }
        if (room) {
            room->setShareSmallFrame(m_applicationWindowMode);
            room->setRemoteInputOffset(0, 0);
        }
    }
    m_startUpTimer->start();
    // Painted immediately instead of with the next event round, so the sharing colour does not
    // wait for the delay.
    repaint();
    scheduleBorderRepaint();
}

// End of the start-up delay. If the share was paused or stopped meanwhile, m_sharing is false and
// no capture begins; otherwise the timer starts and the screen is kept on from here.
void ShareRegionWidget::delayBegin()
{
    m_starting = false;
    if (!m_sharing) {
        if (m_captureTimer)
            m_captureTimer->stop();
        return;
    }
    // Made at the first start that gets this far and kept afterwards, so other methods must test
    // it for null.
    if (!m_captureTimer) {
        m_captureTimer = new QTimer(this);
        connect(m_captureTimer, &QTimer::timeout, this, &ShareRegionWidget::onTimer);
    }
    m_captureTimer->stop();
    m_captureTimer->start(m_desktopMode ? kDesktopIntervalMs : kRegionIntervalMs);
    setKeepScreenOn(true);
}

// Stops the ticks but keeps the timer, the host and the frame for a later onStart(). A start-up
// delay still running is left alone, because delayBegin() finds m_sharing false.
void ShareRegionWidget::onPause()
{
    setKeepScreenOn(false);
    if (m_captureTimer)
        m_captureTimer->stop();
    m_sharing = false;
    // The mask and the painting both read m_sharing, so they are redone after it is cleared. A
    // snapshot region looks the same in both states and skips this.
    if (!m_snapshotRegionMode) {
        setWindowOpacity(0.8);
        updateFrameMask();
        repaint();
        if (m_desktopMode)
            hide();
    }
    emit pauseShare();
    scheduleBorderRepaint();
}

void ShareRegionWidget::onStop()
{
    // Cleared before the signal, so that a directly connected slot already sees a frame that is
    // not sharing.
    m_sharing = false;
    emit stopShare();
    setKeepScreenOn(false);
    if (m_applicationWindowMode)
        AppShareX11Util::instance()->hideScreenBorder();
}

// The bar's Close button and the window's own one both end here, so closing is announced as a
// stop.
void ShareRegionWidget::closeEvent(QCloseEvent* event)
{
    setKeepScreenOn(false);
    event->accept();
    emit stopShare();
    if (m_applicationWindowMode)
        AppShareX11Util::instance()->hideScreenBorder();
}

// The screen border is a widget apart from this frame, and repainting the frame does not reach it.
void ShareRegionWidget::scheduleBorderRepaint()
{
    if (!m_applicationWindowMode)
        return;
    if (QWidget* border = AppShareX11Util::instance()->screenBorder())
        border->update();
}

// Cuts the link to the room, to be called before the host goes away. The timers stop first, then
// the dialog goes, as it was built on the host. Afterwards the methods that use m_host find it
// null and do nothing with it. No signal is sent.
void ShareRegionWidget::releaseHost()
{
    m_startUpTimer->stop();
    if (m_captureTimer)
        m_captureTimer->stop();
    m_sharing = false;
    m_starting = false;
    delete m_giveControlDialog;
    m_giveControlDialog = nullptr;
    m_host = nullptr;
}

void ShareRegionWidget::setSnapAllowed(bool allowed)
{
    if (allowed == m_snapAllowed)
        return;
    m_snapAllowed = allowed;
    if (!m_toolBar)
        return;
    // The tool bar has one layout for sharing and one for idle, and the change must rebuild the
    // one in use.
    if (m_sharing)
        m_toolBar->layoutSharing();
    else
        m_toolBar->layoutIdle();
}

void ShareRegionWidget::requestSnapshot()
{
    // During a share the snapshot is taken from the running pictures and the share goes on. This
    // call does not start the capture timer itself.
    m_snapshotOnly = !m_sharing;
    if (m_host)
        m_host->snapNextFrame();
    VLOG << (m_desktopMode ? QStringLiteral("___uEvent38   ___ Snap Desktop")
                           : QStringLiteral("___uEvent37   ___ Snap Region"));
}

void ShareRegionWidget::onTransferControl()
{
    if (!m_host)
        return;
    // A second press ends what the first started: the control held, else the offer still open.
    if (m_host->userInControl() != 0) {
        m_host->takeBackControl();
        return;
    }
    if (m_host->controlOfferedTo() != 0) {
        m_host->cancelGiveControl();
        return;
    }
    if (!m_giveControlDialog)
        // A window of its own: the desktop frame takes no input, and a child would share that.
        m_giveControlDialog = new GiveCtrlDlg(m_host);
    // The dialog is kept between uses, so its list is filled again at each opening to match the
    // people now in the room.
    m_giveControlDialog->fillUsers();
    if (!m_giveControlDialog->isMaximized() && m_toolBar)
        m_giveControlDialog->move(m_toolBar->geometry().topLeft() + QPoint(-100, 100));
    m_giveControlDialog->show();
    m_giveControlDialog->raise();
    m_giveControlDialog->activateWindow();
}

void ShareRegionWidget::setSystemAudio(bool on)
{
    if (m_host)
        m_host->setShareComputerAudio(on);
}

void ShareRegionWidget::setKeepScreenOn(bool on)
{
    if (m_host)
        m_host->setShareKeepScreenOn(on);
}

// Stretching a region frame during capture also chooses the tick interval anew. The desktop
// interval applies above 500 high or 900 wide; exactly 900 x 500 still has the region one.
// Starting an active timer begins its countdown again, so a tick waits while resize events keep
// coming.
void ShareRegionWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_desktopMode && m_captureTimer && m_captureTimer->isActive())
        m_captureTimer->start(height() > 500 || width() > 900 ? kDesktopIntervalMs : kRegionIntervalMs);
    // The mask is in pixels of the old size and does not stretch with the window.
    updateFrameMask();
}

void ShareRegionWidget::paintEvent(QPaintEvent*)
{
    if (m_snapshotRegionMode)
        return;
    QPainter p(this);
    const int w = width();
    const int h = height();
    if (m_applicationWindowMode) {
        // Filling everything is enough: the mask leaves just the ring to be seen.
        p.fillRect(rect(), m_sharing ? kGreen : kRed);
        return;
    }
    if (m_sharing) {
        if (m_desktopMode) {
            p.fillRect(rect(), kGreen);
            return;
        }
        p.fillRect(QRect(0, 26, w, h - 26), kGreen);
        p.fillRect(QRect(0, 0, w, 26), kTranslucentBlack);
        p.setPen(Qt::white);
        p.setFont(QFont(m_fontFamily, 12));
        p.drawText(QRect(10, 0, w - 20, 28), Qt::AlignCenter | Qt::TextWordWrap, m_title);
        return;
    }
    p.fillRect(rect(), kTranslucentBlack);
    if (m_toolBar)
        m_toolBar->raise();
    p.setPen(Qt::white);
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    // These frames show an instruction and no title. If both flags are set, the snapshot text
    // wins.
    if (m_snapshotOnly || m_desktopMode) {
        p.setFont(QFont(m_fontFamily, 18));
        p.drawText(QRect(10, 30, w - 20, h - 30), flags,
            m_snapshotOnly ? tr("Drag or stretch this window to an area that you want to snap and click Snap")
                           : tr("Select Start sharing"));
        return;
    }
    p.setFont(QFont(m_fontFamily, 12));
    p.drawText(QRect(10, 0, w - 20, 28), flags, m_title);
    p.setFont(QFont(m_fontFamily, 18));
    p.drawText(QRect(10, 60, w - 20, h - 60), flags,
        tr("Drag or stretch this window to an area that you want to share and select Start sharing"));
}

// ---- moving and stretching ----

int ShareRegionWidget::zoneAt(const QPoint& pt) const
{
    // A hidden bar takes no room, so the top edge then begins the frame's sides directly below it.
    const int b = m_snapshotBar && !m_snapshotBar->isHidden() ? m_snapshotBar->height() : 0;
    const int x = pt.x();
    const int y = pt.y();
    const int w = width();
    const int h = height();
    // The whole height of the bar moves the frame, even at its left and right ends. With a bar 30
    // high, y 0 to 5 stretches the top and y 6 to 35 moves.
    if (y <= b + 5) {
        if (y > 5)
            return ZoneMove;
        if (x <= 5)
            return ZoneTopLeft;
        if (x >= w - 5)
            return ZoneTopRight;
        return ZoneTop;
    }
    // In a 400 x 300 frame without the bar, the point (3, 298) is the bottom left corner, as 298
    // is at least 295, and (3, 150) is the left side.
    if (x <= 5)
        return y >= h - 5 ? ZoneBottomLeft : ZoneLeft;
    if (x >= w - 5)
        return y >= h - 5 ? ZoneBottomRight : ZoneRight;
    if (y >= h - 5)
        return ZoneBottom;
    return ZoneMove;
}

void ShareRegionWidget::setZoneCursor(int zone)
{
    switch (zone) {
    case ZoneTopLeft:
    case ZoneBottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case ZoneTopRight:
    case ZoneBottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case ZoneTop:
    case ZoneBottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case ZoneLeft:
    case ZoneRight:
        setCursor(Qt::SizeHorCursor);
        break;
    default:
        unsetCursor();
        break;
    }
}

void ShareRegionWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (m_applicationWindowMode || m_desktopMode || event->button() != Qt::LeftButton)
        return;
    m_zone = zoneAt(event->pos());
    setZoneCursor(m_zone);
    // The start of the drag is kept in global coordinates, because local ones would shift as the
    // frame moves under the pointer.
    m_pressPos = event->globalPos();
    m_pressGeometry = geometry();
    m_pressed = true;
}

void ShareRegionWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (m_applicationWindowMode || m_desktopMode)
        return;
    m_pressed = false;
    m_zone = ZoneMove;
    unsetCursor();
}

void ShareRegionWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_applicationWindowMode || m_desktopMode)
        return;
    // Also covers a move that arrives with the left button no longer down: it counts as hovering
    // and does not drag the frame.
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        m_zone = zoneAt(event->pos());
        setZoneCursor(m_zone);
        return;
    }
    // Measured from the press and applied to the geometry of that moment, not to the last move, so
    // what the minimum size held back is not lost when the pointer returns.
    const QPoint d = event->globalPos() - m_pressPos;
    QRect g = m_pressGeometry;
    const QSize least = minimumSize();
    // The moved edges follow the pointer; the opposite ones stay where they were at the press.
    const bool left = m_zone == ZoneLeft || m_zone == ZoneTopLeft || m_zone == ZoneBottomLeft;
    const bool right = m_zone == ZoneRight || m_zone == ZoneTopRight || m_zone == ZoneBottomRight;
    const bool top = m_zone == ZoneTop || m_zone == ZoneTopLeft || m_zone == ZoneTopRight;
    const bool bottom = m_zone == ZoneBottom || m_zone == ZoneBottomLeft || m_zone == ZoneBottomRight;
    if (m_zone == ZoneMove) {
        g.translate(d);
    } else {
        // QRect::right() is left + width - 1, hence the ones. With left 100, right 499 and a least
        // width of 50, the left edge stops at 450, which leaves 499 - 450 + 1 = 50 pixels.
        if (left)
            g.setLeft(qMin(g.left() + d.x(), g.right() + 1 - least.width()));
        if (right)
            g.setRight(qMax(g.right() + d.x(), g.left() - 1 + least.width()));
        if (top)
            g.setTop(qMin(g.top() + d.y(), g.bottom() + 1 - least.height()));
        if (bottom)
            g.setBottom(qMax(g.bottom() + d.y(), g.top() - 1 + least.height()));
    }
    // A changed size leads to resizeEvent(), which cuts the mask again; a mere move needs no new
    // mask.
    setGeometry(g);
}
