// The room bridge's screen sharing: the share menu, opening and ending a share or snapshot session, the
// capture each frame tick asks for, and what becomes of the picture (a frame for the room, a snapshot,
// or the local recording's share picture).
#include "ui/room/qClientRoom.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/vthreadMsg.h"
#include "base/vutil.h"
#include "engine/vClientManager.h"
#include "media/vclientCodec.h"
#include "protocol/opcodes.h"
#include "store/permissionIds.h"
#include "store/streamFrame.h"
#include "ui/foundation/pendingFeature.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/roomWindowHost.h"
#include "ui/sharing/appShareX11Util.h"
#include "ui/sharing/regionCapture.h"
#include "ui/sharing/shareRegionWidget.h"
#include "ui/sharing/shareToolBar.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMutexLocker>
#include <QScreen>

namespace {

const char kShareIcon[] = ":sharedWidgets/images/room/share_dark.png";

// The region capture's pixels, released with the engine session, after its engine has stopped.
struct RegionCaptureHolder : RefCounter {
    RegionCapture capture;
};

} // namespace

RegionCapture& QClientRoom::regionCapture()
{
    if (!m_regionCaptureHolder) {
        auto* holder = new RegionCaptureHolder;
        m_regionCaptureHolder = holder;
        keepUntilEngineStops(holder);
    }
    return static_cast<RegionCaptureHolder*>(m_regionCaptureHolder)->capture;
}

void QClientRoom::createShareMenu()
{
    if (m_shareMenu)
        return;
    m_shareMenu = new QMenu(this);
    if (RegionCapture::screenGeometries().size() <= 1) {
        QIcon icon(QString::fromLatin1(kShareIcon));
        if (QScreen* primary = QGuiApplication::primaryScreen())
            icon = QIcon(primary->grabWindow(0));
        m_shareMenuDesktopAction = new QAction(icon, tr("Share entire &desktop"), this);
    } else {
        m_shareMenuDesktopAction
            = new QAction(QIcon(QString::fromLatin1(kShareIcon)), tr("Share &primary desktop"), this);
    }
    connect(m_shareMenuDesktopAction, &QAction::triggered, this, &QClientRoom::shareDesktop);
    m_shareMenu->addAction(m_shareMenuDesktopAction);
    m_shareMenuRegionAction = new QAction(QIcon(QString::fromLatin1(kShareIcon)), tr("Share r&egion"), this);
    connect(m_shareMenuRegionAction, &QAction::triggered, this, &QClientRoom::shareRegion);
    if (!gIsVessra)
        m_shareMenu->addAction(m_shareMenuRegionAction);
    m_shareAppMenu = new QMenu(this);
}

void QClientRoom::buildShareMenu(bool popup, const QPoint& position)
{
    createShareMenu();
    if (m_shareAppMenuAction) {
        m_shareMenu->removeAction(m_shareAppMenuAction);
        m_shareAppMenuAction->deleteLater();
        m_shareAppMenuAction = nullptr;
    }
    if (m_shareAppMenu)
        m_shareAppMenu->deleteLater();
    m_shareAppMenu = new QMenu(this);
    m_shareAppTitles.clear();
    m_shareAppWindows.clear();

    AppShareX11Util* util = AppShareX11Util::instance();
    QMap<QString, XWindowId> windows;
    util->getWindowsByTitle(windows);
    for (auto it = windows.cbegin(); it != windows.cend(); ++it) {
        QIcon icon;
        if (!util->windowIcon(it.value(), icon))
            continue;
        QAction* action = m_shareAppMenu->addAction(icon, it.key());
        connect(action, &QAction::triggered, this, &QClientRoom::singleAppShareSelected);
        m_shareAppTitles.insert(action, it.key());
        m_shareAppWindows.insert(it.key(), it.value());
    }
    m_shareAppMenuAction = m_shareMenu->addMenu(m_shareAppMenu);
    m_shareAppMenuAction->setText(tr("An applicatio&n"));
    m_shareAppMenuAction->setIcon(QIcon(QString::fromLatin1(kShareIcon)));
    if (popup)
        m_shareMenu->popup(position);
}

void QClientRoom::singleAppShareSelected()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action || !hasPermission(RoomPermission::Share))
        return;
    const QString title = m_shareAppTitles.value(action);
    if (title.isEmpty())
        return;
    shareApplicationWindow(m_shareAppWindows.value(title, 0));
}

void QClientRoom::onShareSingleApp()
{
    chooseApplicationToShare();
}

void QClientRoom::confirmShareDesktop()
{
    if (isWaylandSession() || m_sharing)
        return;
    if (m_shareRegionWidget && !m_shareRegionWidget->isHidden()) {
        m_shareRegionWidget->hide();
        m_shareRegionHiddenForConfirm = true;
    }
    auto* dialog = new VYesNoDialog(this, tr("Share desktop"), tr("Do you want to share your desktop now?"),
        SLOT(shareDesktop()), SLOT(shouldShareRegionDlgVisible()), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void QClientRoom::shouldShareRegionDlgVisible()
{
    if (m_shareRegionWidget && m_shareRegionHiddenForConfirm)
        m_shareRegionWidget->show();
    m_shareRegionHiddenForConfirm = false;
}

void QClientRoom::shareDesktop()
{
    if (m_shareRegionWidget && m_shareRegionHiddenForConfirm) {
        disconnect(m_shareRegionWidget, nullptr, this, nullptr);
        delete m_shareRegionWidget;
        m_shareRegionWidget = nullptr;
    }
    m_shareRegionHiddenForConfirm = false;
    openShareRegion(true, false);
}

void QClientRoom::shareDesktopForRemoteControl()
{
    shareDesktop();
}

void QClientRoom::shareRegion()
{
    openShareRegion(false, false);
}

void QClientRoom::restartDesktopShare(int screenNumber)
{
    m_shareScreen = screenNumber;
    shareDesktop();
}

bool QClientRoom::isShareSnapAllowed() const
{
    // A snapshot adds content: it needs room for one and both permissions; and the snapshots themselves.
    return !isPending(PendingFeature::Snapshots) && contentLimit() >= 1 && hasPermission(RoomPermission::ModifyContent)
        && hasPermission(RoomPermission::Snapshots);
}

void QClientRoom::updateShareSnapAllowed()
{
    if (m_shareRegionWidget)
        m_shareRegionWidget->setSnapAllowed(isShareSnapAllowed());
}

void QClientRoom::tellShareState()
{
    onShareStateChanged(m_shareRegionWidget, m_sharing, m_sharePaused);
}

void QClientRoom::openShareRegion(bool wholeDesktop, bool snapshotOnly)
{
    m_shareSnapshotOnly = snapshotOnly;
    m_sharePaused = false;
    m_sharing = true;
    if (!snapshotOnly && managerSession())
        managerSession()->onRoomShareStarted(this);
    if (!m_captureThread) {
        m_captureThread = new CaptureThread;
        connect(
            m_captureThread, &CaptureThread::captured, this, &QClientRoom::appShareFrameReady, Qt::QueuedConnection);
    }
    if (!m_shareRegionWidget) {
        m_shareRegionWidget = new ShareRegionWidget(this, window()->windowTitle(), wholeDesktop, isShareSnapAllowed(),
            hasPermission(RoomPermission::TransferControl), snapshotOnly, nullptr,
            AppShareX11Util::instance()->sharedWindow() != 0);
        connect(m_shareRegionWidget, &ShareRegionWidget::stopShare, this, &QClientRoom::toggleShare);
        connect(m_shareRegionWidget, &ShareRegionWidget::pauseShare, this, &QClientRoom::onPauseShare);
        connect(m_shareRegionWidget, &ShareRegionWidget::restartShare, this, &QClientRoom::onRestartShare);
    }
    ShareRegionWidget* frame = m_shareRegionWidget;
    if (wholeDesktop) {
        const QList<QRect> screens = RegionCapture::screenGeometries();
        const QRect screen = screens.isEmpty() ? QRect() : screens.value(m_shareScreen, screens.first());
        int height = screen.height();
        const int distribution = AppShareX11Util::instance()->distributionCode();
        if (distribution == 6 || distribution == 7)
            height -= kRedHatShorterBy;
        frame->resize(screen.width(), height);
        frame->move(screen.topLeft());
        frame->setSnapshotOnly(snapshotOnly);
        frame->show();
        tellShareState();
        if (ShareToolBar* bar = frame->toolBar())
            bar->onStart();
        window()->showMinimized();
        if (host())
            host()->minimizeMainWindow();
        return;
    }
    frame->resize(kRegionWidth, kRegionHeight);
    frame->move(window()->frameGeometry().topLeft() + QPoint(kRegionOffset, kRegionOffset));
    frame->setSnapshotOnly(snapshotOnly);
    frame->show();
    tellShareState();
    QTimer::singleShot(kRegionResizeDelayMs, this, &QClientRoom::delayResizeRegionWindow);
}

void QClientRoom::delayResizeRegionWindow()
{
    // A frame laid around a shared window keeps that window's size.
    if (m_shareRegionWidget && !m_shareRegionWidget->isApplicationWindowMode())
        m_shareRegionWidget->resize(kRegionResizedWidth, kRegionResizedHeight);
}

void QClientRoom::requestRegionCapture(int x, int y, int width, int height)
{
    // One picture at a time: the next waits until the last one was captured and left.
    if (m_shareFramePending || shareInFlight() || !isConnected())
        return;
    m_shareFramePending = true;
    if (!m_captureThread) {
        m_captureThread = new CaptureThread;
        connect(
            m_captureThread, &CaptureThread::captured, this, &QClientRoom::appShareFrameReady, Qt::QueuedConnection);
    }
    VThreadMsg msg(CaptureThread::kMsgCapture, nullptr);
    msg.setObject(&regionCapture());
    msg.append(VVariant(x));
    msg.append(VVariant(y));
    msg.append(VVariant(width));
    msg.append(VVariant(height));
    m_captureThread->onThreadMsg(&msg);
}

void QClientRoom::snapNextFrame()
{
    m_shareSnapshotRequested = true;
}

void QClientRoom::appShareFrameReady(bool captured)
{
    if (!captured || !m_sharing) {
        m_shareFramePending = false;
        return;
    }
    RegionCapture& c = regionCapture();
    if (m_shareSnapshotRequested) {
        m_shareSnapshotRequested = false;
        m_shareFramePending = false;
        // An empty capture has no picture to keep, and its header would not fit the buffer.
        if (c.width <= 0 || c.height <= 0 || !c.pixels)
            return;
        const int row = (c.width * 3 + 3) / 4 * 4;
        const int size = kBmpHeaderSize + c.height * row;
        if (m_snapshotBitmap.size() < size_t(size))
            m_snapshotBitmap.resize(size_t(size));
        uint8_t* cursor = m_snapshotBitmap.data();
        writeBmpHeader(cursor, c.width, -c.height, 24);
        for (int y = 0; y < c.height; ++y) {
            memcpy(cursor, c.pixels + size_t(y) * size_t(c.width) * 3, size_t(c.width) * 3);
            memset(cursor + c.width * 3, 0, size_t(row - c.width * 3));
            cursor += row;
        }
        QPixmap pixmap;
        if (pixmap.loadFromData(m_snapshotBitmap.data(), uint(size), "BMP"))
            pixmapToContent(pixmap);
        return;
    }
    if (m_shareSnapshotOnly) {
        m_shareFramePending = false;
        return;
    }
    if (isLocalRecordingRunning() && !m_sharePaused) {
        const QImage picture = QImage(c.pixels, c.width, c.height, c.width * 3, QImage::Format_BGR888).copy();
        {
            QMutexLocker lock(&m_lastSharedFrameMutex);
            m_lastSharedFrame = picture;
        }
        onLatestSharePicture(picture);
    }
    // The pixels stay the capture's: the frame only points at them.
    auto* frame = new StreamFrame(shareStreamId(), c.pixels, c.width * c.height * 3, uint16_t(c.width),
        uint16_t(c.height), screenShareCodec(), 3, 35);
    sendAppShareFrame(frame, false);
    // The engine's in-flight mark holds the next capture back until the frame is reported.
    m_shareFramePending = false;
}

QImage QClientRoom::lastSharedFrame() const
{
    QMutexLocker lock(&m_lastSharedFrameMutex);
    return m_lastSharedFrame;
}

void QClientRoom::onPauseShare()
{
    m_sharePaused = true;
    onTakeControl(localUserId(), false);
    auto* msg = new ObjMsg(OP_PAUSE_VIDEO);
    msg->writeU16(shareStreamId());
    msg->writeU64(localUserId());
    msg->writeU8(1);
    send(msg, SendFlag::Request, SendStream::Share);
    if (!m_shareSnapshotOnly)
        VLOG << QStringLiteral("___uEvent32   ___ Pause Sharing.   ") + roomLogText();
    tellShareState();
}

void QClientRoom::onRestartShare()
{
    if (!m_shareRegionWidget)
        return;
    setShareStreamId(nextStreamId());
    m_sharePaused = false;
    setShareBytesSent(0);
    if (!m_shareRegionWidget->isSnapshotOnly()) {
        const QRect r = m_shareRegionWidget->captureRect();
        sendStartVideo(shareStreamId(), localUserId(), kShareStreamType, uint8_t(screenShareCodec()),
            uint32_t(r.width()), uint32_t(r.height()));
    }
    tellShareState();
}

void QClientRoom::endShareSession()
{
    endControlWithShare();
    m_sharing = false;
    m_sharePaused = false;
    m_shareFramePending = false;
    m_shareSnapshotRequested = false;
    onShareSessionEnded();
    if (m_shareRegionWidget) {
        disconnect(m_shareRegionWidget, nullptr, this, nullptr);
        // The frame lives on until its deferred deletion, possibly longer than this room.
        m_shareRegionWidget->releaseHost();
        m_shareRegionWidget->hide();
        if (ShareToolBar* bar = m_shareRegionWidget->toolBar())
            bar->hide();
        m_shareRegionWidget->deleteLater();
        m_shareRegionWidget = nullptr;
    }
    if (!m_shareSnapshotOnly) {
        sendStopVideo(shareStreamId(), localUserId(), kShareStreamType);
        VLOG << QStringLiteral("___uEvent33   ___ End Share session.   ") + roomLogText();
        if (managerSession())
            managerSession()->onRoomShareEnded(this);
    }
    {
        QMutexLocker lock(&m_lastSharedFrameMutex);
        m_lastSharedFrame = QImage();
    }
    onLatestSharePicture(QImage());
    tellShareState();
}

void QClientRoom::setShareComputerAudio(bool)
{
    // The computer's own sound is not mixed into a share (the check box is never shown).
}

void QClientRoom::setShareKeepScreenOn(bool on)
{
    if (managerSession())
        managerSession()->updateKeepScreenOn(on);
}

void QClientRoom::raiseRoomWindow()
{
    window()->raise();
}
