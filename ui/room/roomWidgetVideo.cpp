// The room window's video panel and video tiles: remote streams become tiles when the room session
// reports them and go when they stop, the local camera gets its tile once the session announced it,
// a participant's share opens in a window of its own, and the panel moves between its three places.
#include "base/globals.h"
#include "base/log.h"
#include "base/userPrefs.h"
#include "engine/vClientManager.h"
#include "store/permissionIds.h"
#include "ui/chat/chatWidget.h"
#include "ui/content/centerStage.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/customPopup.h"
#include "ui/models/mgrModel.h"
#include "ui/models/roomPeople.h"
#include "ui/room/roomRemoteControl.h"
#include "ui/room/roomSharing.h"
#include "ui/room/roomStage.h"
#include "ui/room/roomWidget.h"
#include "ui/room/videoPanelWidget.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/whiteBoardMediaWidget.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>

// The room window as the centre stage sees it.
class RoomStageHost : public QObject, public StageHost {
public:
    explicit RoomStageHost(RoomWidget* room)
        : QObject(room)
        , m_room(room)
    {
    }
    void moveCameraTiles(QWidget* parent) override { m_room->moveCameraTiles(parent); }
    int cameraTileCount() const override { return m_room->cameraTileCount(); }
    void dockVideoPanelLeft(QWidget* panel) override { m_room->dockVideoPanelLeft(panel); }
    void cleanLeftPane(bool resize) override { m_room->cleanLeftPane(resize); }
    void cleanCenterStage() override { m_room->cleanCenterStage(); }
    int stageItemType() override { return m_room->stage().stageItemType(); }
    bool stagePermission(RoomPermission permission) const override { return m_room->hasPermission(permission); }
    int mediaTileCount() const override { return int(m_room->mediaTiles().size()); }
    void applyTileTools(const StageToolState& tools) override
    {
        // The tiles draw with the arrow until the tool bar picks a tool.
        for (MediaWidget* tile : m_room->mediaTiles()) {
            if (tools.selected.isEmpty())
                tile->setArrowTool();
            tile->setPointerType(tools.pointerType);
        }
        for (StageTool tool : tools.selected) {
            m_room->stage().setTileTool(tool, true);
            for (MediaWidget* tile : m_room->mediaTiles())
                tile->setAnnotationColor(tools.colourOf(tool));
        }
    }
    void setTileStretch(bool fit) override
    {
        for (MediaWidget* tile : m_room->mediaTiles())
            if (tile->streamType() != StreamDesktop)
                tile->setStretch(fit);
    }
    void setTileTool(StageTool tool, bool on) override { m_room->stage().setTileTool(tool, on); }
    void setTileSelectTool() override
    {
        for (MediaWidget* tile : m_room->mediaTiles())
            tile->setArrowTool();
    }
    void setTileAnnotationColor(const QColor& colour) override
    {
        for (MediaWidget* tile : m_room->mediaTiles())
            tile->setAnnotationColor(colour);
    }
    void eraseTileAnnotations() override
    {
        for (MediaWidget* tile : m_room->mediaTiles())
            tile->eraseAllAnnotations();
    }
    void setTilePointerType(int kind, bool hideOwn) override { m_room->stage().setTilePointerType(kind, hideOwn); }
    void sendBoardPointer(int x, int y, int kind) override { m_room->stage().sendBoardPointer(x, y, kind); }
    int videoStreamCount() const override { return m_room->videoStreamCount(); }
    bool centerStageInUse() const override { return m_room->isCenterStageInUse(); }
    bool centralViewsHidden() const override { return m_room->stage().centralViewsHidden(); }
    bool reducedLayout() const override { return false; }
    QWidget* dialogParent() override { return m_room; }
    bool roomOpen() const override { return !m_room->m_closePrepared; }
    void closeRoom() override { m_room->closeRoom(); }
    void setPrintDialog(QWidget* dialog) override { m_room->setPrintPreview(dialog); }
    void pageLeft() override { m_room->onPageLeft(); }
    void pageRight() override { m_room->onPageRight(); }
    void closeStageContent() override { m_room->stage().closeWhiteBoard(); }
    void openTimeKiller() override
    {
        m_room->setTimeKillerArmed(true);
        m_room->openTimeKiller();
    }
    QString boardItemName() override { return m_room->stage().boardItemName(); }
    bool exportBoardImage(const QString& path) override { return m_room->stage().exportBoardImage(path); }

private:
    RoomWidget* m_room;
};

namespace {

constexpr int kFindAnyShare = 3;
constexpr int kCameraOffIcon = 27;

QString firstWord(const QString& text)
{
    return text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

} // namespace

void RoomWidget::buildVideoPanel()
{
    m_stageHost = new RoomStageHost(this);
    if (!m_centerStage) {
        m_stage = new CenterStageWidget(m_stageHost, this);
        m_centerStage = m_stage;
    }
    m_tileParent = m_videoPanelPosition == VideoLayoutCenter ? static_cast<QWidget*>(m_stage) : nullptr;
    m_panel = new VideoPanelWidget(this, m_stage);
    if (!m_tileParent)
        m_tileParent = m_panel;
    m_videoPanel = m_panel;
    m_stage->setVideoPanel(m_panel);
    m_panel->hide();
    m_stage->setVideoPosition(currentVideoPosition());
    m_roomStage->hideStageTools();
}

QList<MediaWidget*> RoomWidget::mediaTiles() const
{
    QList<MediaWidget*> out;
    const VList<VideoPlayerInterface*>& objects = mediaObjects();
    for (int32_t i = 0; i < objects.count(); ++i)
        if (auto* tile = dynamic_cast<MediaWidget*>(objects.at(i)))
            out.append(tile);
    return out;
}

int RoomWidget::cameraTileCount() const
{
    int n = 0;
    for (MediaWidget* tile : mediaTiles())
        n += tile->streamType() == StreamCamera ? 1 : 0;
    return n;
}

void RoomWidget::moveCameraTiles(QWidget* parent)
{
    m_tileParent = parent;
    for (MediaWidget* tile : mediaTiles()) {
        if (tile->streamType() != StreamCamera)
            continue;
        tile->setParent(parent);
        tile->show();
    }
}

void RoomWidget::dockVideoPanelLeft(QWidget* panel)
{
    if (!m_leftSplitter)
        return;
    panel->setParent(this, Qt::Widget);
    m_leftSplitter->insertWidget(0, panel);
    layoutLeftPane();
}

void RoomWidget::cleanLeftPane(bool resize)
{
    if (resize && m_leftSplitter)
        layoutLeftPane();
    if (m_stage)
        m_stage->layoutStage();
    cleanCenterStage();
}

void RoomWidget::cleanCenterStage()
{
    if (!m_stage)
        return;
    const bool inUse = isCenterStageInUse();
    if (m_centreSplitter)
        m_stage->setVisible(inUse);
    // The local previews take the capture size for the number of tiles in the room.
    const QSize capture = captureSizeForTiles(int(mediaObjects().count()));
    if (capture.width() == 160)
        onSmallVidRes();
    else if (capture.width() == 320)
        onMediumVidRes();
    else
        onLargeVidRes();
    m_stage->layoutStage();
    m_stage->updateToolsVisibility();
    m_stage->applyToolSettings();
}

// ---- Positions and layouts ----

void RoomWidget::onVideoPanelLayoutChanged(VideoPanelLayout layout)
{
    if (int(layout) == m_videoPanelLayout)
        return;
    VLOG << "RoomWidget::onVideoPanelLayoutChanged: room[" << roomId() << "] " << int(layout);
    m_videoPanelLayout = layout;
    m_panel->onVideoLayoutChanged(layout);
}

void RoomWidget::onMoveVideoPosition(VideoLayouts position)
{
    setVideoLayout(position);
}

void RoomWidget::setVideoLayout(int position)
{
    VLOG << "RoomWidget::setVideoLayout: room[" << roomId() << "] " << position;
    m_videoPanelPosition = position;
    // The session's own step keeps the choice in the settings, as closing the window does.
    QClientRoom::setVideoLayout(position);
    m_stage->setVideoPosition(VideoLayouts(position));
}

void RoomWidget::setPicInPic()
{
    m_stage->setVideoPosition(m_panel->position());
}

void RoomWidget::onPicInPicChanged(bool)
{
    setPicInPic();
}

void RoomWidget::relayoutVideoPanel()
{
    m_panel->resetWindowGeometry();
}

void RoomWidget::onDisplayOptionsChanged()
{
    // The settings window saved the preferences: the chat and the questions show them at once.
    UserPrefs prefs;
    prefs.load();
    setUserPrefs(prefs);
    m_chatPanel->setDisplayOptions(prefs.showChatTimes, prefs.times24HrFormat, prefs.dateDMYformat,
        prefs.nameOnEveryChatLine, prefs.chatAllOnOneLine);
    setQuestionTimeFormat();
    if (m_panel->position() == VideoLayoutPopout && cameraTileCount() > 0 && m_panel->isHidden())
        m_panel->showAsWindow();
}

void RoomWidget::onMediaWidgetDragBegin(ushort streamId, qulonglong userId, int, int)
{
    m_stage->setDraggedTile(dynamic_cast<MediaWidget*>(findStream(userId, streamId, kFindAnyShare)));
}

void RoomWidget::onMediaWidgetDragMove(ushort, qulonglong, int, int) { }

void RoomWidget::onMediaWidgetDragEnd(ushort, qulonglong, int, int)
{
    m_stage->setDraggedTile(nullptr);
}

// ---- Tiles ----

void RoomWidget::connectTile(MediaWidget* tile)
{
    m_roomStage->connectTile(tile);
    connect(tile, &MediaWidget::releaseControl, this,
        [this](quint64 userId, bool fromNetwork) { onReleaseControl(userId, fromNetwork); });
    connect(tile, &MediaWidget::keboardInput, &remoteControl(), &RoomRemoteControl::onKeyboardInput);
    connect(tile, &MediaWidget::mouseInput, &remoteControl(), &RoomRemoteControl::onMouseInput);
    if (tile->streamType() != StreamCamera)
        return;
    connect(tile, &MediaWidget::dragBegin, this, &RoomWidget::onMediaWidgetDragBegin);
    connect(tile, &MediaWidget::dragMove, this, &RoomWidget::onMediaWidgetDragMove);
    connect(tile, &MediaWidget::dragEnd, this, &RoomWidget::onMediaWidgetDragEnd);
    connect(tile, &MediaWidget::isSpeaking, m_panel, &VideoPanelWidget::onIsSpeaking);
    connect(tile, &MediaWidget::isPinnedChanged, m_panel, &VideoPanelWidget::onIsPinnedChanged);
    connect(tile, &MediaWidget::videoPanelLayoutChanged, this, &RoomWidget::onVideoPanelLayoutChanged);
}

void RoomWidget::setPeopleIndicator(uint64_t userId, int kind, bool on)
{
    const int row = findUserRow(userId);
    VStandardItemModel* model = peopleModel();
    if (row < 0 || !model)
        return;
    QStandardItem* video = model->item(row, PeopleVideo);
    if (video)
        video->setData(on, kind == StreamDesktop ? kPeopleSecondStreamRole : kPeopleCameraOnRole);
}

void RoomWidget::updatePeopleIndicators(uint64_t userId, bool stoppedShare)
{
    bool camera = false;
    bool share = false;
    for (MediaWidget* tile : mediaTiles()) {
        if (tile->m_userId != userId)
            continue;
        if (tile->streamType() == StreamDesktop)
            share = true;
        else
            camera = true;
    }
    if (!(stoppedShare && share && !camera))
        setPeopleIndicator(userId, StreamCamera, camera);
    setPeopleIndicator(userId, StreamDesktop, share);
}

QSize RoomWidget::shareWindowSize(int streamWidth, int streamHeight, const QSize& available)
{
    const int w = streamWidth == 640 ? 800 : streamWidth;
    const int h = streamHeight == 480 ? 600 : streamHeight;
    const int mw = int(0.8 * available.width());
    const int mh = int(0.8 * available.height());
    int width = w + 20 <= 299 ? mw - mw / 2 : w + 20;
    width = std::min(width, mw);
    int height = h + 60 <= 299 ? mh - mh / 2 : h + 60;
    height = std::min(height, mh) + 26;
    return QSize(width, height);
}

QScreen* RoomWidget::shareWindowScreen() const
{
    return screen() ? screen() : QGuiApplication::primaryScreen();
}

void RoomWidget::onStartVideo(uint16_t streamId, uint64_t ownerId, uint8_t streamType, uint8_t, const QString& text,
    uint32_t width, uint32_t height)
{
    VLOG << QStringLiteral("START stream %1 %2").arg(streamId).arg(ownerId);
    const int kind = streamType;
    setPeopleIndicator(ownerId, kind, true);
    const bool recordingFit = isRecordingMeeting();
    if (auto* tile = dynamic_cast<MediaWidget*>(findStream(ownerId, streamId, kind))) {
        tile->setStreamType(kind);
        if (kind == StreamCamera) {
            tile->setStatusText(text);
            tile->setScalingMode(0);
        } else {
            tile->setTitleText(firstWord(text));
        }
        tile->setOwner(ownerId, streamId);
        relayout();
        update();
        if (kind == StreamDesktop) {
            tile->setPaused(false);
            tile->show();
            tile->raise();
            tile->activateWindow();
            if (recordingFit)
                tile->setStretch(true);
        }
        return;
    }
    // A share opens in a window of its own; it is still the room's child so that it goes with the room.
    auto* tile = kind == StreamDesktop ? new WhiteBoardMediaWidget(this, -1, this, Qt::Window)
                                       : new WhiteBoardMediaWidget(this, -1, m_tileParent);
    // A shared desktop is controlled, not drawn on.
    if (kind == StreamDesktop)
        tile->setAnnotating(false);
    tile->setStreamType(kind);
    if (kind == StreamDesktop) {
        tile->setIsVideo(true);
        if (recordingFit)
            tile->setStretch(true);
        else
            tile->setStretch(m_hasNextShareFit ? m_nextShareFit : false);
        m_hasNextShareFit = false;
    } else {
        tile->setStretch(m_stage->stretch());
    }
    tile->setPointerType(m_stage->pointerType());
    tile->setPlaceholderImage(QStringLiteral(":sharedWidgets/userGray.png"));
    tile->setOwner(ownerId, streamId);
    tile->setStreamSize(QSize(int(width), int(height)));
    if (kind == StreamCamera) {
        tile->setScalingMode(0);
        tile->setPaused(false);
        tile->show();
        tile->setStatusText(text);
    } else if (kind == StreamDesktop) {
        tile->setPaused(false);
        tile->setTitleText(firstWord(text));
    } else {
        tile->show();
        tile->setTitleText(firstWord(text));
    }
    addMediaObject(tile);
    connectTile(tile);
    if (kind == StreamCamera)
        m_stage->setVideoPosition(m_panel->position());
    if (kind != StreamDesktop) {
        m_panel->setPosition(m_panel->position());
        if (m_panel->position() == VideoLayoutCenter) {
            m_stage->layoutStage();
            m_stage->update();
            m_stage->show();
        }
        if (kind == StreamCamera && m_panel->position() == VideoLayoutLeft)
            cleanLeftPane(true);
        return;
    }
    const QString title = tr("Desktop sharing by ") + text;
    VLOG << "___uEvent35   ___ Remote Share session started by " << text;
    tile->hide();
    tile->setWindowFlags(tile->windowFlags() & ~Qt::WindowCloseButtonHint);
    tile->setWindowTitle(roomName() + QStringLiteral(" - ") + title);
    tile->setOwnWindow(true);
    sharing().updateShareWindowMenu(true);
    QScreen* own = shareWindowScreen();
    if (!own) {
        qCInfo(logCategoryAppshare) << "No screen found to display share window";
        return;
    }
    const QRect area = own->availableGeometry();
    const QSize size = shareWindowSize(int(width), int(height), area.size());
    // The picture area centred: the frame is not known before the window shows.
    tile->setGeometry(QRect(
        QPoint(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2), size));
    tile->show();
    tile->raise();
    tile->activateWindow();
}

void RoomWidget::onStopVideo(uint16_t streamId, uint64_t ownerId)
{
    VLOG << QStringLiteral("STOP stream %1 %2").arg(streamId).arg(ownerId) << ".   room(id=" << roomId()
         << ", name=" << roomName() << ")";
    bool stoppedShare = false;
    bool stoppedOther = false;
    if (auto* tile = dynamic_cast<MediaWidget*>(findStream(ownerId, streamId, kFindAnyShare))) {
        if (tile->streamType() == StreamDesktop) {
            stoppedShare = true;
            if (findUserRow(ownerId) >= 0)
                VLOG << "___uEvent36   ___ Remote Share from " << tile->titleText() << " stopped";
        } else {
            stoppedOther = true;
            if (tile == m_panel->pipHostTile())
                m_panel->releasePicInPic(m_tileParent);
        }
        m_stage->setDraggedTile(nullptr);
        removeMediaObject(tile);
        tile->disconnect();
        disconnect(tile, nullptr, this, nullptr);
        tile->hide();
        tile->close();
        // Later, never at once: this may run inside one of the tile's own signals.
        tile->deleteLater();
        m_stage->setVideoPosition(m_panel->position());
    }
    updatePeopleIndicators(ownerId, stoppedShare);
    if (stoppedShare)
        sharing().updateShareWindowMenu(false);
    cleanCenterStage();
    if (stoppedOther && m_panel->position() == VideoLayoutLeft)
        cleanLeftPane(true);
}

bool RoomWidget::startLocalVideo(bool on, int camera)
{
    const int state = camera == 2 ? videoTwoState() : videoOneState();
    if (state == 2)
        return false;
    if (!QClientRoom::startLocalVideo(on, camera))
        return false;
    if (on) {
        const uint16_t streamId = camera == 2 ? cameraTwoStreamId() : cameraOneStreamId();
        if (VideoCustomPopup* popup = camera == 2 ? m_cameraTwoPopup.data() : m_cameraOnePopup.data())
            popup->setText(tr("Video is ON"));
        auto* tile = new WhiteBoardMediaWidget(this, camera, m_tileParent);
        tile->setPaused(false);
        tile->setStreamType(StreamCamera);
        connect(tile, &MediaWidget::pauseVideo, this, &RoomWidget::onVideoPause);
        connect(tile, &MediaWidget::resumeVideo, this, &RoomWidget::onVideoResume);
        connect(tile, &MediaWidget::picInPicChanged, this, &RoomWidget::onPicInPicChanged);
        connectTile(tile);
        tile->setPicInPicChecked(VideoPanelWidget::picInPicOption());
        tile->setSwitchCameraEnabled(managerModel() && managerModel()->cameraList().size() > 1);
        tile->setStretch(m_stage->stretch());
        tile->setPointerType(m_stage->pointerType());
        tile->setPlaceholderImage(QStringLiteral(":sharedWidgets/userGray.png"));
        tile->setLocalPreview(true);
        tile->setSnapAllowed(hasPermission(RoomPermission::Snapshots));
        tile->setScalingMode(0);
        const QSize capture(localVideoSettings().m_width, localVideoSettings().m_height);
        tile->setOwner(ownUserId(), streamId);
        tile->setStreamSize(capture);
        tile->setTitleText(firstWord(displayName()));
        tile->show();
        addMediaObject(tile);
        const VideoLayouts p = m_panel->position();
        if (p != VideoLayoutPopout)
            m_panel->setPosition(p);
        else if (cameraTileCount() == 1)
            m_panel->showAsWindow();
        else
            m_panel->setPosition(VideoLayoutPopout);
        m_stage->setVideoPosition(m_panel->position());
        if (m_panel->position() == VideoLayoutCenter) {
            m_stage->layoutStage();
            m_stage->update();
            m_stage->show();
            m_stage->updateToolsVisibility();
        }
    } else {
        // Announced off: the camera's button takes its off look.
        setAvButton(camera == 2 ? m_videoTwoButton : m_videoOneButton, kCameraOffIcon, false, false);
        if (camera == 1)
            mirrorCamera(kCameraOffIcon, false);
        rescaleAvIcons();
    }
    if (m_panel->position() == VideoLayoutLeft)
        cleanLeftPane(true);
    return true;
}

// ---- A local camera goes off ----

void RoomWidget::reapplyVideoPosition()
{
    if (m_stage && m_panel)
        m_stage->setVideoPosition(m_panel->position());
}

void RoomWidget::cameraOffPanelSteps(uint16_t streamId)
{
    if (!m_panel)
        return;
    MediaWidget* own = ownCameraTile(streamId);
    m_panel->hideWindow(own);
    if (own && own == m_panel->pipOwnTile())
        m_panel->releasePicInPic(m_tileParent);
}

void RoomWidget::takeDownOwnTile(MediaWidget* tile)
{
    if (!tile || !m_panel || mediaTiles().contains(tile))
        return;
    if (tile == m_panel->pipOwnTile())
        m_panel->releasePicInPic(m_tileParent);
    if (m_stage->draggedTile() == tile)
        m_stage->setDraggedTile(nullptr);
    tile->disconnect();
    disconnect(tile, nullptr, this, nullptr);
    tile->hide();
    // Later, never at once: the stop may come from one of the tile's own signals (its pause button).
    tile->deleteLater();
    reapplyVideoPosition();
    if (m_panel->position() == VideoLayoutLeft)
        cleanLeftPane(true);
}
