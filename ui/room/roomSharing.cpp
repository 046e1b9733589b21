// The share session of a room: the share menu, opening and ending a share or snapshot session, the
// capture each frame tick asks for, and what becomes of the picture (a frame for the room, a snapshot,
// or the local recording's share picture).
#include "ui/room/roomSharing.h"
#include "ui/room/roomRecording.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/vthreadMsg.h"
#include "base/vutil.h"
#include "engine/vClientManager.h"
#include "media/vclientCodec.h"
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"
#include "store/permissionIds.h"
#include "store/streamFrame.h"
#include "ui/foundation/pendingFeature.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomRemoteControl.h"
#include "ui/room/roomWindowHost.h"
#include "ui/sharing/appShareX11Util.h"
#include "ui/sharing/regionCapture.h"
#include "ui/sharing/shareRegionWidget.h"
#include "ui/sharing/shareToolBar.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMutexLocker>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

// Carries a share session from the menu entry or Ctrl+D to its teardown. Opening a session sets
// the state flags, makes the capture thread and lays a frame widget over the desktop or a region.
// Each capture request hands one shared pixel buffer to the thread, and a queued signal brings the
// result to appShareFrameReady, which turns it into a snapshot, a recording picture or a stream
// frame. m_framePending keeps a second capture from starting before the first is handled, and
// m_sharing makes late results drop out. Calls about remote control pass through to the room's
// remote-control object.
const char kShareIcon[] = ":sharedWidgets/images/room/share_dark.png";

// The region capture's pixels, released with the engine session, after its engine has stopped.
struct RegionCaptureHolder : RefCounter {
    RegionCapture capture;
};

} // namespace

// ---------------------------------------------------------------- the latest picture

void SharePicture::set(const QImage& picture)
{
    // The lock lets one thread replace the picture while another copies or paints it.
    QMutexLocker lock(&m_mutex);
    m_picture = picture;
}

// The returned QImage shares its pixels with the stored one; a later set() swaps the member and
// leaves the caller's image as it was.
QImage SharePicture::picture() const
{
    QMutexLocker lock(&m_mutex);
    return m_picture;
}

// Returns false when nothing was drawn: no device, not showing, or no picture yet. The device is
// then untouched.
bool SharePicture::paint(QPaintDevice* device, bool showing) const
{
    QMutexLocker lock(&m_mutex);
    if (!device || !showing || m_picture.isNull())
        return false;
    const QRect target(0, 0, device->width(), device->height());
    QImage image = m_picture;
    // Larger pictures shrink and smaller ones keep their size. A 3840x2160 picture on a 1920x1200
    // device becomes 1920x1080 and is placed at y = 60, leaving 60 black rows above and below.
    if (image.width() > target.width() || image.height() > target.height())
        image = image.scaled(target.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QRect placed(QPoint(0, 0), image.size());
    placed.moveCenter(target.center());
    QPainter painter(device);
    painter.drawImage(placed, image);
    // The clip leaves out the picture's rectangle, so the black fill reaches only the margins. It
    // must be set after drawImage, or the picture itself would be clipped away.
    painter.setClipRegion(QRegion(target).subtracted(QRegion(placed)));
    painter.fillRect(target, Qt::black);
    return true;
}

// ---------------------------------------------------------------- construction

RoomSharing::RoomSharing(QClientRoom& room)
    : m_room(room)
{
    // Ctrl+D offers the desktop share.
    m_confirmAction = new QAction(QIcon(QStringLiteral(":sharedWidgets/blank.png")), QString(), &room);
    m_confirmAction->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_D));
    connect(m_confirmAction, &QAction::triggered, this, &RoomSharing::confirmShareDesktop);
    // A shortcut works only once its action belongs to a widget; this one is in no menu, so the
    // room window carries it.
    room.addAction(m_confirmAction);
}

// The frame holds this object as its host, so it is deleted at once, while the host still exists.
// After an ended session m_frame is already null. The capture buffer is not deleted here, because
// the room was given it to keep.
RoomSharing::~RoomSharing()
{
    delete m_frame;
    m_frame = nullptr;
    delete m_captureThread;
    m_captureThread = nullptr;
}

// Made on first use, then the same buffer on every call. The capture thread fills it and
// appShareFrameReady reads it, so a second capture must not start while the first is still being
// read.
RegionCapture& RoomSharing::regionCapture()
{
    if (!m_regionCaptureHolder) {
        auto* holder = new RegionCaptureHolder;
        m_regionCaptureHolder = holder;
        m_room.keepUntilEngineStops(holder);
    }
    return static_cast<RegionCaptureHolder*>(m_regionCaptureHolder)->capture;
}

// ---------------------------------------------------------------- the share menu

void RoomSharing::createShareMenu()
{
    // The menu and its fixed entries are built once; buildShareMenu calls this every time and
    // renews only the application submenu.
    if (m_menu)
        return;
    m_menu = new QMenu(&m_room);
    if (RegionCapture::screenGeometries().size() <= 1) {
        QIcon icon(QString::fromLatin1(kShareIcon));
        // The thumbnail is grabbed when the menu is first created and is not refreshed afterwards.
        if (QScreen* primary = QGuiApplication::primaryScreen())
            icon = QIcon(primary->grabWindow(0));
        m_desktopAction = new QAction(icon, tr("Share entire &desktop"), &m_room);
    } else {
        m_desktopAction = new QAction(QIcon(QString::fromLatin1(kShareIcon)), tr("Share &primary desktop"), &m_room);
    }
    connect(m_desktopAction, &QAction::triggered, this, &RoomSharing::shareDesktop);
    m_menu->addAction(m_desktopAction);
    m_regionAction = new QAction(QIcon(QString::fromLatin1(kShareIcon)), tr("Share r&egion"), &m_room);
    connect(m_regionAction, &QAction::triggered, this, &RoomSharing::shareRegion);
    if (!gIsVessra)
        m_menu->addAction(m_regionAction);
    m_appMenu = new QMenu(&m_room);
}

// Rebuilds the application submenu from the windows open at this moment, so call it each time
// before the menu is shown.
void RoomSharing::buildShareMenu(bool popup, const QPoint& position)
{
    createShareMenu();
    if (m_appMenuAction) {
        // The old entry leaves the menu now but is deleted later, so an action still handling its
        // own signal is not destroyed under it.
        m_menu->removeAction(m_appMenuAction);
        m_appMenuAction->deleteLater();
        m_appMenuAction = nullptr;
    }
    if (m_appMenu)
        m_appMenu->deleteLater();
    m_appMenu = new QMenu(&m_room);
    m_appTitles.clear();
    m_appWindows.clear();

    AppShareX11Util* util = AppShareX11Util::instance();
    // Keyed by title, so windows with equal titles share one entry, and the submenu comes out
    // sorted by title.
    QMap<QString, XWindowId> windows;
    util->getWindowsByTitle(windows);
    for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
        QIcon icon;
        // A window without an icon gets no entry.
        if (!util->windowIcon(it.value(), icon))
            continue;
        QAction* action = m_appMenu->addAction(icon, it.key());
        connect(action, &QAction::triggered, this, [this, action] { singleAppShareSelected(action); });
        m_appTitles.insert(action, it.key());
        m_appWindows.insert(it.key(), it.value());
    }
    m_appMenuAction = m_menu->addMenu(m_appMenu);
    m_appMenuAction->setText(tr("An applicatio&n"));
    m_appMenuAction->setIcon(QIcon(QString::fromLatin1(kShareIcon)));
    if (popup)
        m_menu->popup(position);
}

void RoomSharing::singleAppShareSelected(QAction* entry)
{
    // Checked again at the moment of choice, since the permission may have changed after the menu
    // was built.
    if (!entry || !m_room.hasPermission(RoomPermission::Share))
        return;
    const QString title = m_appTitles.value(entry);
    // An action from an earlier build is no longer in the map, which gives an empty title and ends
    // here.
    if (title.isEmpty())
        return;
    m_room.shareApplicationWindow(m_appWindows.value(title, 0));
}

// ---------------------------------------------------------------- opening a session

void RoomSharing::confirmShareDesktop()
{
    if (isWaylandSession() || m_sharing)
        return;
    // A visible frame would stand in the way of the question. The flag records that it was hidden
    // here, so that a "no" brings back only such a frame.
    if (m_frame && !m_frame->isHidden()) {
        m_frame->hide();
        m_frameHiddenForConfirm = true;
    }
    auto* dialog = new VYesNoDialog(
        nullptr, tr("Share desktop"), tr("Do you want to share your desktop now?"), nullptr, nullptr, &m_room);
    connect(dialog, &QDialog::accepted, this, &RoomSharing::shareDesktop);
    connect(dialog, &QDialog::rejected, this, &RoomSharing::shouldShareRegionDlgVisible);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // show() returns at once; the answer arrives later through the two connections above.
    dialog->show();
}

void RoomSharing::shouldShareRegionDlgVisible()
{
    if (m_frame && m_frameHiddenForConfirm)
        m_frame->show();
    m_frameHiddenForConfirm = false;
}

void RoomSharing::openDesktopShare()
{
    // The frame takes whole-desktop mode as a constructor argument, so the hidden one cannot be
    // reused: with m_frame null, openShareRegion builds a new one.
    if (m_frame && m_frameHiddenForConfirm) {
        disconnect(m_frame, nullptr, this, nullptr);
        delete m_frame;
        m_frame = nullptr;
    }
    m_frameHiddenForConfirm = false;
    openShareRegion(true, false);
}

void RoomSharing::restartDesktopShare(int screenNumber)
{
    // Kept as an index into the screen list, and read when openShareRegion places the desktop
    // frame.
    m_screen = screenNumber;
    shareDesktop();
}

bool RoomSharing::isShareSnapAllowed() const
{
    // A snapshot adds content: it needs room for one and both permissions; and the snapshots themselves.
    return !isPending(PendingFeature::Snapshots) && m_room.contentLimit() >= 1
        && m_room.hasPermission(RoomPermission::ModifyContent) && m_room.hasPermission(RoomPermission::Snapshots);
}

void RoomSharing::updateShareSnapAllowed()
{
    if (m_frame)
        m_frame->setSnapAllowed(isShareSnapAllowed());
}

void RoomSharing::ensureCaptureThread()
{
    // One thread serves all sessions of this room and lives until the destructor.
    if (m_captureThread)
        return;
    m_captureThread = new CaptureThread;
    // Queued, so the handler runs in this object's thread and not in the capture thread.
    connect(m_captureThread, &CaptureThread::captured, this, &RoomSharing::appShareFrameReady, Qt::QueuedConnection);
}

void RoomSharing::openShareRegion(bool wholeDesktop, bool snapshotOnly)
{
    m_snapshotOnly = snapshotOnly;
    m_paused = false;
    // Set for snapshot-only sessions too, because appShareFrameReady discards captures while it is
    // false. The manager session hears only of real shares.
    m_sharing = true;
    if (!snapshotOnly && m_room.managerSession())
        m_room.managerSession()->onRoomShareStarted(&m_room);
    ensureCaptureThread();
    // An existing frame is kept with its connections; of the constructor's settings, only the
    // snapshot mode is set again below.
    if (!m_frame) {
        m_frame = new ShareRegionWidget(this, m_room.window()->windowTitle(), wholeDesktop, isShareSnapAllowed(),
            m_room.hasPermission(RoomPermission::TransferControl), snapshotOnly, nullptr,
            AppShareX11Util::instance()->sharedWindow() != 0);
        // The window's toggle ends the share, as its share button does.
        connect(m_frame, &ShareRegionWidget::stopShare, this, [this] { m_room.toggleShare(); });
        connect(m_frame, &ShareRegionWidget::pauseShare, this, &RoomSharing::onPauseShare);
        connect(m_frame, &ShareRegionWidget::restartShare, this, &RoomSharing::onRestartShare);
    }
    ShareRegionWidget* frame = m_frame;
    if (wholeDesktop) {
        const QList<QRect> screens = RegionCapture::screenGeometries();
        // An index past the end falls back to the first screen: m_screen 2 with two screens gives
        // screen 0. The empty check comes first because first() must not be called on an empty
        // list.
        const QRect screen = screens.isEmpty() ? QRect() : screens.value(m_screen, screens.first());
        int height = screen.height();
        const int distribution = AppShareX11Util::instance()->distributionCode();
        if (distribution == 6 || distribution == 7)
            height -= kRedHatShorterBy;
        frame->resize(screen.width(), height);
        frame->move(screen.topLeft());
        frame->setSnapshotOnly(snapshotOnly);
        frame->show();
        // A desktop share starts through its tool bar right away; the region path below does not
        // do this.
        if (ShareToolBar* bar = frame->toolBar())
            bar->onStart();
        // The room and main windows would otherwise cover the desktop being shared.
        m_room.window()->showMinimized();
        if (m_room.host())
            m_room.host()->minimizeMainWindow();
        return;
    }
    frame->resize(kRegionWidth, kRegionHeight);
    frame->move(m_room.window()->frameGeometry().topLeft() + QPoint(kRegionOffset, kRegionOffset));
    frame->setSnapshotOnly(snapshotOnly);
    frame->show();
    QTimer::singleShot(kRegionResizeDelayMs, this, &RoomSharing::delayResizeRegionWindow);
}

// Runs from a timer, so the session may have ended meanwhile and m_frame may be null.
void RoomSharing::delayResizeRegionWindow()
{
    // A frame laid around a shared window keeps that window's size.
    if (m_frame && !m_frame->isApplicationWindowMode())
        m_frame->resize(kRegionResizedWidth, kRegionResizedHeight);
}

// ---------------------------------------------------------------- capturing

void RoomSharing::requestRegionCapture(int x, int y, int width, int height)
{
    // One picture at a time: the next waits until the last one was captured and left.
    if (m_framePending || m_room.shareInFlight() || !m_room.isConnected())
        return;
    // Set before the request leaves. Every path through appShareFrameReady clears it, failed
    // captures included; otherwise no further capture would start.
    m_framePending = true;
    ensureCaptureThread();
    VThreadMsg msg(CaptureThread::kMsgCapture, nullptr);
    // The thread writes into this shared buffer. The four numbers after it are told apart only by
    // their order: x, y, width, height.
    msg.setObject(&regionCapture());
    msg.append(VVariant(x));
    msg.append(VVariant(y));
    msg.append(VVariant(width));
    msg.append(VVariant(height));
    m_captureThread->onThreadMsg(&msg);
}

void RoomSharing::appShareFrameReady(bool captured)
{
    // A capture finished after the session ended lands here and is dropped.
    if (!captured || !m_sharing) {
        m_framePending = false;
        return;
    }
    RegionCapture& c = regionCapture();
    if (m_snapshotRequested) {
        // The request is used up even if the capture turns out empty. A snapshot returns before
        // the streaming code, so this picture is not sent as a share frame.
        m_snapshotRequested = false;
        m_framePending = false;
        // An empty capture has no picture to keep, and its header would not fit the buffer.
        if (c.width <= 0 || c.height <= 0 || !c.pixels)
            return;
        // BMP rows are padded to a multiple of four bytes: width 5 needs 15 bytes and takes 16,
        // width 4 needs 12 and takes 12.
        const int row = (c.width * 3 + 3) / 4 * 4;
        const int size = kBmpHeaderSize + c.height * row;
        // The buffer only grows, so it may be longer than this picture; loadFromData is therefore
        // given size, not the buffer's length.
        if (m_snapshotBitmap.size() < size_t(size))
            m_snapshotBitmap.resize(size_t(size));
        uint8_t* cursor = m_snapshotBitmap.data();
        // A negative height marks a top-down bitmap, so the rows can be copied in capture order.
        writeBmpHeader(cursor, c.width, -c.height, 24);
        for (int y = 0; y < c.height; ++y) {
            memcpy(cursor, c.pixels + size_t(y) * size_t(c.width) * 3, size_t(c.width) * 3);
            // The buffer is reused, so the padding is cleared of bytes from an earlier snapshot.
            memset(cursor + c.width * 3, 0, size_t(row - c.width * 3));
            cursor += row;
        }
        QPixmap pixmap;
        if (pixmap.loadFromData(m_snapshotBitmap.data(), uint(size), "BMP"))
            m_room.pixmapToContent(pixmap);
        return;
    }
    if (m_snapshotOnly) {
        m_framePending = false;
        return;
    }
    // A QImage built over c.pixels only points at them, and the next capture overwrites them;
    // copy() gives the picture its own pixels. The row length is passed because these rows are not
    // padded.
    if (m_room.recording().isLocalRecordingRunning() && !m_paused)
        m_picture.set(QImage(c.pixels, c.width, c.height, c.width * 3, QImage::Format_BGR888).copy());
    // The pixels stay the capture's: the frame only points at them.
    auto* frame = new StreamFrame(m_room.shareStreamId(), c.pixels, c.width * c.height * 3, uint16_t(c.width),
        uint16_t(c.height), screenShareCodec(), 3, 35);
    m_room.sendAppShareFrame(frame, false);
    // The engine's in-flight mark holds the next capture back until the frame is reported.
    m_framePending = false;
}

bool RoomSharing::paintSharePicture(QPaintDevice* device) const
{
    // While paused the last picture is still held, but nothing is painted.
    return m_picture.paint(device, m_frame && m_sharing && !m_paused);
}

// ---------------------------------------------------------------- pause, restart and the end

void RoomSharing::onPauseShare()
{
    m_paused = true;
    // The own user's id tells onTakeControl that this is a pause; a local take-back passes 0
    // instead.
    m_room.remoteControl().onTakeControl(m_room.localUserId(), false);
    auto* msg = new ObjMsg(OP_PAUSE_VIDEO);
    msg->writeU16(m_room.shareStreamId());
    msg->writeU64(m_room.localUserId());
    msg->writeU8(1);
    m_room.send(msg, SendFlag::Request, SendStream::Share);
    if (!m_snapshotOnly)
        VLOG << QStringLiteral("___uEvent32   ___ Pause Sharing.   ") + m_room.roomLogText();
}

void RoomSharing::onRestartShare()
{
    if (!m_frame)
        return;
    // A restarted share is a new stream: later frames read this id from the room, and the byte
    // count starts again from zero.
    m_room.setShareStreamId(m_room.nextStreamId());
    m_paused = false;
    m_room.setShareBytesSent(0);
    if (!m_frame->isSnapshotOnly()) {
        const QRect r = m_frame->captureRect();
        m_room.sendStartVideo(m_room.shareStreamId(), m_room.localUserId(), kShareStreamType,
            uint8_t(screenShareCodec()), uint32_t(r.width()), uint32_t(r.height()));
    }
}

void RoomSharing::endShareSession()
{
    // Control comes back first, while the session still counts as shared and the frame still
    // exists.
    m_room.remoteControl().endWithShare();
    m_sharing = false;
    m_paused = false;
    m_framePending = false;
    m_snapshotRequested = false;
    // Only the room whose share holds the window lets it go.
    if (AppShareX11Util::instance()->watcher() == &m_room)
        unwatchSharedWindow();
    if (m_frame) {
        // Cut before hiding, so nothing the frame emits while closing can call toggleShare or the
        // pause handlers again.
        disconnect(m_frame, nullptr, this, nullptr);
        // The frame lives on until its deferred deletion, possibly longer than this room.
        m_frame->releaseHost();
        m_frame->hide();
        if (ShareToolBar* bar = m_frame->toolBar())
            bar->hide();
        // Deferred, because the end may have been set off by the frame's own stopShare signal,
        // which is then still running.
        m_frame->deleteLater();
        m_frame = nullptr;
    }
    // A snapshot-only session was not announced to the manager session when it opened, so its end
    // is not reported either.
    if (!m_snapshotOnly) {
        m_room.sendStopVideo(m_room.shareStreamId(), m_room.localUserId(), kShareStreamType);
        VLOG << QStringLiteral("___uEvent33   ___ End Share session.   ") + m_room.roomLogText();
        if (m_room.managerSession())
            m_room.managerSession()->onRoomShareEnded(&m_room);
    }
    // A null picture makes paint() return false, so the ended share's last image is not shown
    // again.
    m_picture.set(QImage());
    restoreShareControls();
}

// ---------------------------------------------------------------- ShareHost

void RoomSharing::setShareComputerAudio(bool)
{
    // The computer's own sound is not mixed into a share (the check box is never shown).
}

void RoomSharing::setShareKeepScreenOn(bool on)
{
    // Without a manager session the setting has no effect.
    if (m_room.managerSession())
        m_room.managerSession()->updateKeepScreenOn(on);
}

VClientRoom* RoomSharing::shareEngineRoom()
{
    return &m_room;
}

void RoomSharing::raiseRoomWindow()
{
    m_room.window()->raise();
}

uint64_t RoomSharing::userInControl() const
{
    return m_room.remoteControl().userInControl();
}

void RoomSharing::endRemoteControl()
{
    // Takes the same path as Escape, unlike takeBackControl, which goes straight to onTakeControl.
    m_room.remoteControl().onStopRemoteControl();
}

const QAbstractItemModel* RoomSharing::sharePeopleModel() const
{
    return m_room.peopleModel();
}

UserRecord* RoomSharing::findUser(uint64_t userId) const
{
    return m_room.findUser(userId);
}

uint64_t RoomSharing::shareOwnUserId() const
{
    return m_room.localUserId();
}

void RoomSharing::giveControl(uint64_t userId)
{
    m_room.remoteControl().giveControl(userId);
}

void RoomSharing::cancelGiveControl()
{
    m_room.remoteControl().cancelGiveControl();
}

void RoomSharing::takeBackControl()
{
    m_room.remoteControl().takeBackControl();
}

uint64_t RoomSharing::controlOfferedTo() const
{
    return m_room.remoteControl().controlOfferedTo();
}

// Hands out a reference, so changes made through it go straight into the logon kept by the
// remote-control object.
RemoteLogon& RoomSharing::remoteLogon()
{
    return m_room.remoteControl().remoteLogon();
}
