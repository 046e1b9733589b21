// Cameras of the room window: the two camera buttons, pause and resume from the local preview tile,
// the camera pop-ups with the video panel's position and layout, the camera reports of the manager and
// the capture size of local previews. The camera state lives in the room session (0 off, 1 sending,
// 2 paused); the buttons follow it only through these operations.
#include "base/log.h"
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "engine/vClientManager.h"
#include "media/codecThreads.h"
#include "protocol/opcodes.h"
#include "protocol/roomSend.h"
#include "store/permissionIds.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/customPopup.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/mgrModel.h"
#include "ui/models/roomPeople.h"
#include "ui/room/roomWidget.h"
#include "ui/room/roomWindowHost.h"
#include "ui/room/toolbarWidget.h"
#include "ui/sharing/mediaWidget.h"

#include <QStandardItem>
#include <QStandardItemModel>

namespace {

// Turns clicks, tile events and manager reports into changes of the two cameras. A click goes
// through cameraClick to cameraOn, cameraOff or the paused tile, and a failed start or resume ends
// in cameraOff, so button, request and stream change together. The manager starts, pauses and
// stops the capture, and stopLocalVideo is where the window takes down its own tile. Both cameras
// share one camera mark in the people list, which is why turning one off looks at the state of the
// other.
constexpr int kCameraOnIcon = 26;
constexpr int kCameraOffIcon = 27;
constexpr int kCameraPausedIcon = 28;
constexpr int kPopupCloseMs = 100;
// findStream's kind that matches the stream id alone.
constexpr int kFindByStreamId = 3;
// Tiles of kind 1 are shared desktops.
constexpr int kDesktopTileKind = 1;

} // namespace

// ---- Helpers ----

void RoomWidget::mirrorCamera(int icon, bool checked)
{
    if (m_recordingAvMirror)
        m_recordingAvMirror->mirrorCameraButton(themeImagePath(icon), checked);
}

MediaWidget* RoomWidget::ownCameraTile(uint16_t streamId) const
{
    // Id 0 means that the camera has no stream, so it is not looked up. The cast gives null both
    // when nothing is found and when the object found is no MediaWidget.
    if (streamId == 0)
        return nullptr;
    return dynamic_cast<MediaWidget*>(findStream(ownUserId(), streamId, kFindByStreamId));
}

int RoomWidget::tileCamera(const MediaWidget* tile) const
{
    if (!tile)
        return 0;
    // The test for 0 matters because a camera without a stream has id 0 as well: a tile with no
    // stream would otherwise pass for camera one. The result 0 means that the tile belongs to
    // neither camera.
    if (tile->m_streamId != 0 && tile->m_streamId == cameraOneStreamId())
        return 1;
    if (tile->m_streamId != 0 && tile->m_streamId == cameraTwoStreamId())
        return 2;
    return 0;
}

void RoomWidget::setOwnVideoState(bool on)
{
    const int row = findUserRow(ownUserId());
    QStandardItemModel* model = peopleModel();
    // The user may have no row in the people list; the mark is then simply not set.
    if (row < 0 || !model)
        return;
    if (QStandardItem* cell = model->item(row, PeopleVideo))
        cell->setData(on, kPeopleCameraOnRole);
}

void RoomWidget::noCameraMessage()
{
    // An open video message dialog becomes the parent, so the notice belongs to the window the
    // user is working in.
    QWidget* parent = m_videoMessageDialog ? m_videoMessageDialog.data() : static_cast<QWidget*>(this);
    // The host offers the dialog only if it also implements RoomAvHost. With another host, or
    // none, the cast gives null and a plain message is shown.
    if (auto* avHost = dynamic_cast<RoomAvHost*>(host()))
        avHost->showNoCameraDialog(parent);
    else
        showAvMessage(tr("No Camera Found"));
}

QSize RoomWidget::captureSizeForTiles(int videoTiles)
{
    // More tiles mean smaller pictures: 4 tiles give 640x480, 5 to 9 give 320x240, and 10 or more
    // give 160x120.
    if (videoTiles > 9)
        return QSize(160, 120);
    if (videoTiles > 4)
        return QSize(320, 240);
    return QSize(640, 480);
}

// ---- Clicks and the camera operations ----

void RoomWidget::onVideoOneButton()
{
    cameraClick(1);
}

void RoomWidget::onVideoTwoButton()
{
    cameraClick(2);
}

void RoomWidget::cameraClick(int camera)
{
    const int state = camera == 1 ? videoOneState() : videoTwoState();
    if (state == 2) {
        // A paused camera with its tile resumes through the tile, which reports back to onVideoResume.
        if (MediaWidget* tile = ownCameraTile(camera == 1 ? cameraOneStreamId() : cameraTwoStreamId())) {
            tile->onResumeButton();
            return;
        }
    }
    // A paused camera whose tile is gone also gets here. Its state is 2, not 0, so the click turns
    // it off.
    if (state == 0)
        cameraOn(camera);
    else
        cameraOff(camera);
}

void RoomWidget::cameraOn(int camera)
{
    HoverButton* button = camera == 1 ? m_videoOneButton : m_videoTwoButton;
    if (camera == 1) {
        // Request, mirror and button are set to on before the start is tried; if the start fails,
        // cameraOff takes all three back.
        setCameraOneRequest(1);
        VLOG << "onVideoOneButton: turn video ON...";
    } else {
        setCameraTwoRequest(1);
    }
    mirrorCamera(kCameraOnIcon, true);
    setAvButton(button, kCameraOnIcon, true, true);
    const QSize size = hdVideoSetting() ? QSize(1280, 720) : QSize(640, 480);
    // A missing manager counts as a failed start, because the expression stops at the null
    // pointer.
    const bool started
        = managerModel() && managerModel()->startRoomVideo(this, camera, size.width(), size.height(), false);
    if (started) {
        setOwnVideoState(true);
        rescaleAvIcons();
    } else {
        // A camera that could not start is off, its button too.
        cameraOff(camera);
        noCameraMessage();
    }
}

void RoomWidget::cameraOff(int camera)
{
    HoverButton* button = camera == 1 ? m_videoOneButton : m_videoTwoButton;
    // Read before anything is switched off, so the steps below work on the stream that was running
    // when the call began.
    const uint16_t streamId = camera == 1 ? cameraOneStreamId() : cameraTwoStreamId();
    if (camera == 1)
        setCameraOneRequest(0);
    else
        setCameraTwoRequest(0);
    mirrorCamera(kCameraOffIcon, false);
    setAvButton(button, kCameraOffIcon, false, false);
    // After a start that failed before a stream existed the id is 0, and there is nothing to stop:
    // only the request and the button had to be reset.
    if (streamId != 0) {
        if (camera == 1)
            VLOG << "onVideoOneButton: turn video OFF...";
        cameraOffPanelSteps(streamId);
        if (managerModel())
            managerModel()->stopRoomVideo(this, camera, false);
        else
            stopLocalVideo(camera);
        // The people list has one camera mark for both cameras. If camera one stops while camera
        // two has state 1, the mark stays; it is cleared when the other camera has state 0.
        if ((camera == 1 ? videoTwoState() : videoOneState()) == 0)
            setOwnVideoState(false);
    }
    reapplyVideoPosition();
    rescaleAvIcons();
}

void RoomWidget::videoOneButtonOn()
{
    // Acts only on a camera that is off. A paused camera has state 2 and stays paused.
    if (videoOneState() == 0)
        cameraClick(1);
}

void RoomWidget::videoOneButtonOff()
{
    // Every off path stops the camera, a paused one too: only the user resumes a camera.
    if (videoOneState() != 0)
        cameraOff(1);
}

void RoomWidget::videoTwoButton()
{
    // Despite its general name this only ever turns camera two off; it does not toggle.
    videoTwoButtonOff();
}

void RoomWidget::videoTwoButtonOn()
{
    if (videoTwoState() == 0)
        cameraClick(2);
}

void RoomWidget::videoTwoButtonOff()
{
    if (videoTwoState() != 0)
        cameraOff(2);
}

// ---- Pause and resume from the tile ----

void RoomWidget::onVideoPause(MediaWidget* tile)
{
    const int camera = tileCamera(tile);
    // Tiles of other streams, such as another participant's, do not pause a camera of this user.
    if (camera == 0)
        return;
    HoverButton* button = camera == 1 ? m_videoOneButton : m_videoTwoButton;
    const uint16_t streamId = camera == 1 ? cameraOneStreamId() : cameraTwoStreamId();
    if (camera == 1)
        setCameraOneRequest(2);
    else
        setCameraTwoRequest(2);
    if (button) {
        // The icon, the avIconId property that records it and the style are set one by one here.
        // The checked state is not touched, and the recording mirror below gets it as it is.
        button->setIcon(crispIcon(themeImagePath(kCameraPausedIcon)));
        button->setProperty("avIconId", kCameraPausedIcon);
        button->setStyleSheet(avButtonStyle(false));
    }
    auto* msg = new ObjMsg(OP_PAUSE_VIDEO);
    // The order of the writes is the layout of the message: 16-bit stream id, 64-bit user id, then
    // one byte. Changing the order or a width would change what the receiver reads.
    msg->writeU16(streamId);
    msg->writeU64(ownUserId());
    msg->writeU8(0);
    send(msg, SendFlag::Request, SendStream::None);
    if (managerModel())
        managerModel()->pauseRoomVideo(this, camera, false);
    // The button may not exist; the mirror then gets an unchecked one.
    mirrorCamera(kCameraPausedIcon, button && button->isChecked());
    rescaleAvIcons();
}

void RoomWidget::onVideoResume(MediaWidget* tile)
{
    const int camera = tileCamera(tile);
    if (camera == 0)
        return;
    HoverButton* button = camera == 1 ? m_videoOneButton : m_videoTwoButton;
    if (camera == 1)
        setCameraOneRequest(1);
    else
        setCameraTwoRequest(1);
    setAvButton(button, kCameraOnIcon, true, true);
    // Resuming keeps the capture size the manager has now, while cameraOn chooses the size from
    // the HD setting.
    const bool started = managerModel()
        && managerModel()->startRoomVideo(
            this, camera, managerModel()->captureWidth(), managerModel()->captureHeight(), false);
    if (started) {
        setOwnVideoState(true);
        mirrorCamera(kCameraOnIcon, true);
        rescaleAvIcons();
    } else {
        // A camera that could not resume is off, its stream ended and its button off too.
        cameraOff(camera);
        noCameraMessage();
    }
}

// ---- Camera pop-ups ----

void RoomWidget::onVideoOneHover()
{
    hideHoverPopups();
    onDeviceNotFound();
    // The pointer stays set until the pop-up reports done, so hovering again does not put a second
    // pop-up over the first.
    if (!m_cameraOnePopup)
        showCameraPopup(1);
}

void RoomWidget::onVideoTwoHover()
{
    hideHoverPopups();
    if (!m_cameraTwoPopup)
        showCameraPopup(2);
}

void RoomWidget::showCameraPopup(int camera)
{
    HoverButton* button = camera == 1 ? m_videoOneButton : m_videoTwoButton;
    // The pop-up is placed relative to both the button and its bar, so without either it is not
    // built.
    if (!button || !m_mediaButtons)
        return;
    const uint16_t streamId = camera == 1 ? cameraOneStreamId() : cameraTwoStreamId();
    // A stream id decides the wording, so a paused camera that still has its stream reads as ON.
    auto* popup = new VideoCustomPopup(streamId != 0 ? tr("Video is ON") : tr("Video is OFF"),
        camera == 1 ? m_cameraOneLabel : m_cameraTwoLabel, m_videoPanelPosition, m_videoPanelLayout, this);
    (camera == 1 ? m_cameraOnePopup : m_cameraTwoPopup) = popup;
    connect(popup, &CustomPopup::done, this,
        camera == 1 ? &RoomWidget::onVideoOnePopupDone : &RoomWidget::onVideoTwoPopupDone);
    connect(popup, &CustomPopup::settings, this, &RoomWidget::onConfigButton);
    connect(popup, &VideoCustomPopup::valueChanged, this, &RoomWidget::onMoveVideoPosition);
    connect(popup, &VideoCustomPopup::videoLayoutChanged, this, &RoomWidget::onVideoPanelLayoutChanged);
    const double s = m_scaleFactor;
    popup->adjustSize();
    // The pop-up ends a little to the right of the button, with its arrow under it. At scale 1,
    // with the bar at x 200 and a button at x 100 that is 40 wide, right is 350. A pop-up 200 wide
    // then starts at 150 and its arrow is at 170, which is 320 in the window, the middle of the
    // button.
    const int right = m_mediaButtons->x() + button->x() + button->width() + int(10 * s);
    popup->move(right - popup->width(), m_mediaButtons->y() + m_mediaButtons->height() + 2);
    popup->m_arrowX = popup->width() - int(30 * s);
    popup->show();
}

void RoomWidget::onVideoOneLeave()
{
    // Leaving the button starts a short timer instead of closing the pop-up at once.
    if (m_cameraOnePopup)
        m_cameraOnePopup->startCloseTimer(kPopupCloseMs);
}

void RoomWidget::onVideoTwoLeave()
{
    if (m_cameraTwoPopup)
        m_cameraTwoPopup->startCloseTimer(kPopupCloseMs);
}

void RoomWidget::onVideoOnePopupDone()
{
    // The slot runs inside a signal of the pop-up itself, so deleting it directly would destroy
    // the sender while it is still emitting. Clearing the pointer lets the next hover build a new
    // one.
    if (m_cameraOnePopup)
        m_cameraOnePopup->deleteLater();
    m_cameraOnePopup = nullptr;
}

void RoomWidget::onVideoTwoPopupDone()
{
    if (m_cameraTwoPopup)
        m_cameraTwoPopup->deleteLater();
    m_cameraTwoPopup = nullptr;
}

// ---- Capture size of local previews ----

void RoomWidget::setCaptureSize(int width, int height)
{
    m_captureWidth = width;
    m_captureHeight = height;
    // A camera without a stream has id 0, for which ownCameraTile returns null, so only running
    // cameras are resized. The new layout is made once, after both.
    for (uint16_t id : { cameraOneStreamId(), cameraTwoStreamId() }) {
        if (MediaWidget* tile = ownCameraTile(id)) {
            tile->setStreamSize(QSize(width, height));
            tile->setLocalPreview(true);
        }
    }
    relayout();
}

void RoomWidget::onSmallVidRes()
{
    setCaptureSize(160, 120);
}

void RoomWidget::onMediumVidRes()
{
    setCaptureSize(320, 240);
}

void RoomWidget::onLargeVidRes()
{
    setCaptureSize(640, 480);
}

// Picture in picture needs exactly two tiles that are not shared desktops, and exactly one local
// preview. The own camera and one remote video give 2 and 1, so true; two own cameras alone give 2
// and 2, so false. localTile is written only when a preview is found, and the last one found wins,
// so callers should use it only after a true result. The buttons are hidden whatever the result.
bool RoomWidget::canShowPicInPic(MediaWidget*& localTile, bool hidePicInPicButtons)
{
    int tiles = 0;
    int locals = 0;
    for (int i = 0; i < mediaObjects().count(); ++i) {
        VideoPlayerInterface* object = mediaObjects().at(i);
        if (object->m_kind != kDesktopTileKind)
            ++tiles;
        auto* tile = dynamic_cast<MediaWidget*>(object);
        if (tile && tile->isLocalPreview()) {
            ++locals;
            localTile = tile;
            if (hidePicInPicButtons)
                tile->setPicInPicVisible(false);
        }
    }
    return tiles == 2 && locals == 1;
}

// ---- Camera reports ----

void RoomWidget::onWebcamStartFailure(int camera)
{
    showAvMessage(tr("Webcam start failure") + QLatin1Char('\n')
        + tr("Please check if the webcam is in use by another application"));
    stopLocalVideo(camera);
}

void RoomWidget::onNoCamera()
{
    if (videoOneState() == 0)
        return;
    videoOneButtonOff();
    videoTwoButtonOff();
    showAvMessage(tr("No camera found"));
}

void RoomWidget::onCamerasChanged()
{
    VClientManager* m = managerModel();
    const int cameras = m ? m->cameraList().size() : 0;
    if (videoOneState() != 0) {
        for (int i = 0; i < mediaObjects().count(); ++i) {
            auto* tile = dynamic_cast<MediaWidget*>(mediaObjects().at(i));
            if (tile && tile->isLocalPreview())
                tile->setSwitchCameraEnabled(cameras > 1);
        }
    }
    // An open video message dialog gets camera one started again at the manager's present size,
    // with audio loopback on.
    if (m_videoMessageDialog && m) {
        setAudioLoopback(true);
        m->startRoomVideo(this, 1, m->captureWidth(), m->captureHeight(), true);
    }
    // The second camera button needs the permission, a toolbar that allows it, a manager that
    // supports two videos and at least two cameras.
    if (m_videoTwoButton)
        m_videoTwoButton->setVisible(
            hasPermission(RoomPermission::Camera) && toolbarAllowsSecondCamera() && m && m->twoVideos() && cameras > 1);
    // A paused camera two ends off as well.
    videoTwoButtonOff();
}

void RoomWidget::updateButtonIcons(bool show)
{
    if (!m_videoTwoButton)
        return;
    if (show) {
        // While a visible, enabled call button is there and the preference does not ask for the
        // video button, the second camera button is left as it is.
        if (m_callButton && m_callButton->isVisible() && m_callButton->isEnabled() && !userPrefs().showVideoButton)
            return;
        m_videoTwoButton->setVisible(hasPermission(RoomPermission::Camera) && toolbarAllowsSecondCamera());
        return;
    }
    // The request and icon are reset before the button is hidden, so it shows the off state when
    // it comes back.
    setCameraTwoRequest(0);
    setAvButton(m_videoTwoButton, kCameraOffIcon, false, false);
    m_videoTwoButton->hide();
    rescaleAvIcons();
}

void RoomWidget::stopLocalVideo(int camera)
{
    VClientManager* m = managerModel();
    // The settings window's device test takes the cameras for a while: the room keeps wanting its camera,
    // which the manager starts again for it when the test ends.
    const bool cameraGone = m && !m->isAVSettingsTestActive();
    if (camera == 1) {
        if (m_cameraOnePopup)
            m_cameraOnePopup->setText(tr("Video is OFF"));
        // The button goes off only if the manager is not running a device test and has no receiver
        // left for this camera.
        if (cameraGone && !m->findVideoReceiver(1))
            videoOneButtonOff();
    } else if (camera == 2) {
        if (m_cameraTwoPopup)
            m_cameraTwoPopup->setText(tr("Video is OFF"));
        if (cameraGone && !m->findVideoReceiver(2))
            videoTwoButtonOff();
    }
    // The session lets go of the own tile of the stream it stops; the panel takes it down.
    MediaWidget* own = ownCameraTile(camera == 1 ? cameraOneStreamId() : camera == 2 ? cameraTwoStreamId() : 0);
    // The base class does the session's part of the stop. The tile was looked up before this call
    // and is taken down after it, which takeDownOwnTile must be ready for with null when there was
    // no tile.
    QClientRoom::stopLocalVideo(camera);
    takeDownOwnTile(own);
    // Both cameras are checked, whichever one was stopped: one that is still paused is turned off
    // as well, and the mark in the people list goes with it.
    if (videoOneState() == 2) {
        videoOneButtonOff();
        setOwnVideoState(false);
    }
    if (videoTwoState() == 2) {
        videoTwoButtonOff();
        setOwnVideoState(false);
    }
    relayout();
    update();
}

void RoomWidget::onVideoOneFrame(CapturedFrame* frame)
{
    // A null frame keeps the last known size but is still passed on to the base class.
    if (frame)
        m_cameraOneFrameSize = QSize(frame->m_width, frame->m_height);
    QClientRoom::onVideoOneFrame(frame);
}
