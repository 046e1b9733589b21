// The room window's side of the centre-stage tool bar: the tiles' colour, erase, pointer and snapshot
// requests, pointers received from the room, the stage's controls by the permissions, and the screen
// snapshots that end as image items in the room's content.
#include "base/globals.h"
#include "base/log.h"
#include "base/vutil.h"
#include "store/permissionIds.h"
#include "ui/content/centerStage.h"
#include "ui/content/centerStageToolBar.h"
#include "ui/foundation/receivedPictures.h"
#include "ui/models/roomPeople.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/imageRegionCopyWidget.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/whiteBoard.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStandardItem>
#include <QTimer>

namespace {

constexpr int kFindAnyStream = 3;
constexpr int kSmallestOwnPicture = 16;

} // namespace

CenterStageToolBar* RoomWidget::stageToolBar() const
{
    return m_stage ? m_stage->stageToolBar() : nullptr;
}

ImageRegionCopyWidget* RoomWidget::snapOverlay() const
{
    return m_snapOverlay;
}

// ---- Requests of the tiles and the whiteboard ----

void RoomWidget::onChooseColor()
{
    if (CenterStageToolBar* bar = stageToolBar())
        bar->onChooseColor();
}

void RoomWidget::onEraseAll()
{
    if (CenterStageToolBar* bar = stageToolBar())
        bar->onErase();
}

void RoomWidget::requestEraseAll()
{
    onEraseAll();
}

void RoomWidget::onWhiteBoardEraseAll(WhiteBoard* board)
{
    // The stage's erase asks once and erases the board and every tile together.
    if (stageToolBar())
        requestEraseAll();
    else
        QClientRoom::onWhiteBoardEraseAll(board);
}

void RoomWidget::stopTextTool()
{
    CenterStageToolBar* bar = stageToolBar();
    if (bar && bar->toolOn(StageTool::Text))
        bar->onText();
}

void RoomWidget::unclearNotify15()
{
    stopTextTool();
}

void RoomWidget::connectStageTile(MediaWidget* tile)
{
    connect(tile, &MediaWidget::laserInput, this,
        [this](ushort streamId, qulonglong ownerId, int x, int y) { onLaserInput(streamId, ownerId, x, y); });
    connect(tile, &MediaWidget::chooseColor, this, &RoomWidget::onChooseColor);
    connect(tile, &MediaWidget::eraseAll, this, &RoomWidget::onEraseAll);
    connect(tile, &MediaWidget::snap, this, &RoomWidget::onVideoSnap);
    // A tile's own fit button: the stage's fit action shows the tile's new mode.
    connect(tile, &MediaWidget::syncToolBarStretch, this, [this](bool fit) {
        if (CenterStageToolBar* bar = stageToolBar())
            bar->syncStretchAction(fit);
    });
}

// ---- Pointers ----

void RoomWidget::onLaserInput(ushort streamId, qulonglong ownerId, int x, int y)
{
    const int kind = centerStagePointerType();
    if (kind == 0)
        return;
    sendLaserInput(streamId, ownerId, uint32_t(x), uint32_t(y), uint32_t(kind));
    onLaserInput(streamId, ownerId, ownUserId(), uint32_t(x), uint32_t(y), uint32_t(kind));
}

void RoomWidget::onLaserInput(
    uint16_t streamId, uint64_t ownerId, uint64_t senderId, uint32_t x, uint32_t y, uint32_t kind)
{
    const int px = int32_t(x);
    const int py = int32_t(y);
    if (streamId == WhiteBoard::kPointerStream) {
        if (m_whiteBoardView)
            m_whiteBoardView->showUserPointer(senderId, px, py, int(kind));
        return;
    }
    auto* tile = dynamic_cast<MediaWidget*>(findStream(ownerId, streamId, kFindAnyStream));
    if (!tile)
        return;
    if (tile->hasUserPointer(senderId)) {
        tile->updateUserPointer(senderId, px, py, int(kind));
        return;
    }
    const int row = findUserRow(senderId);
    VStandardItemModel* people = peopleModel();
    if (row < 0 || !people || !people->item(row, 0))
        return;
    QPixmap picture = userPicture(senderId);
    if (picture.width() <= kSmallestOwnPicture)
        picture = QPixmap(QStringLiteral(":sharedWidgets/userGray55.png"));
    picture = picture.scaled(kPointerPictureSide, kPointerPictureSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    tile->addUserPointer(senderId, people->item(row, 0)->text(), picture, px, py, int(kind));
}

// ---- The stage's controls ----

void RoomWidget::hideStageTools()
{
    if (!m_stage)
        return;
    m_stage->setPointersVisible(false);
    m_stage->setToolsVisible(false);
    m_stage->setPrintVisible(false);
    m_stage->setExportVisible(false);
    m_stage->setPagingVisible(false);
}

void RoomWidget::applyStagePermissions()
{
    if (!m_stage)
        return;
    m_stage->setPointersVisible(hasPermission(RoomPermission::Pointers));
    m_stage->setToolsVisible(hasPermission(RoomPermission::DrawingTools));
    const bool board = m_stage->whiteBoardVisible();
    m_stage->setPrintVisible(board && hasPermission(RoomPermission::Print));
    m_stage->setExportVisible(board && hasPermission(RoomPermission::Export));
    m_stage->setPagingVisible(board && hasPermission(RoomPermission::NavigateContent));
    m_stage->updateToolsVisibility();
}

// ---- Snapshots ----

bool RoomWidget::refuseOnWayland()
{
    if (!isWaylandSession())
        return false;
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
    if (QScreen* screen = QGuiApplication::primaryScreen())
        pixmapToContent(screen->grabWindow(0));
    VLOG << "___uEvent38   ___ Snap Desktop.  Room(id=" << roomId() << ", name=" << roomName() << ")";
}

void RoomWidget::newSnapRegion()
{
    if (!hasPermission(RoomPermission::Snapshots))
        return;
    m_snapWasMaximized = isMaximized();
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
    const QRect desktop = screens.first()->virtualGeometry();
    m_fullScreenGrab = screens.first()->grabWindow(0, desktop.x(), desktop.y(), desktop.width(), desktop.height());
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
    if (ok && m_snapOverlay)
        pixmapToContent(m_snapOverlay->selectedPixmap());
}

void RoomWidget::snapRegion()
{
    if (!hasPermission(RoomPermission::Snapshots))
        return;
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

void RoomWidget::onSnap(const QPixmap& picture)
{
    pixmapToContent(picture);
}

void RoomWidget::onVideoSnap(int, const QPixmap& picture)
{
    pixmapToContent(picture);
}

void RoomWidget::pixmapToContent(const QPixmap& picture)
{
    QClientRoom::pixmapToContent(picture);
    const bool coverFlow = m_carouselSection && m_carouselSection->isVisible();
    if ((m_contentPane && m_contentPane->isVisibleTo(this)) || coverFlow)
        return;
    if (m_contentAct)
        m_contentAct->setVisible(true);
    if (!m_toolbarConfig.flag(ToolbarConfig::Content))
        m_toolbarConfig.setTransient(ToolbarConfig::TransientContent, true);
    onContentButton();
}

// ---- What the stage asks of the window ----

void RoomWidget::setTileTool(StageTool tool, bool on)
{
    for (MediaWidget* tile : mediaTiles()) {
        switch (tool) {
        case StageTool::Text:
            tile->setTextTool(on);
            break;
        case StageTool::Pencil:
            tile->setPencilTool(on);
            break;
        case StageTool::Calligraphy:
            tile->setCalligraphyTool(on);
            break;
        case StageTool::HiLiter:
            tile->setHighlighterTool(on);
            break;
        case StageTool::Oval:
            tile->setOvalTool(on);
            break;
        case StageTool::FilledOval:
            tile->setFilledOvalTool(on);
            break;
        case StageTool::Square:
            tile->setSquareTool(on);
            break;
        case StageTool::FilledSquare:
            tile->setFilledSquareTool(on);
            break;
        case StageTool::Line:
            tile->setLineTool(on);
            break;
        }
    }
}

void RoomWidget::setTilePointerType(int kind, bool hideOwn)
{
    const uint64_t me = ownUserId();
    for (MediaWidget* tile : mediaTiles()) {
        tile->setPointerType(kind);
        if (!hideOwn)
            continue;
        sendLaserInput(tile->m_streamId, tile->m_userId, uint32_t(-1), uint32_t(-1), 0);
        tile->updateUserPointer(me, -1, -1, 0);
    }
}

void RoomWidget::sendBoardPointer(int x, int y, int kind)
{
    const uint64_t me = ownUserId();
    sendLaserInput(WhiteBoard::kPointerStream, me, uint32_t(x), uint32_t(y), uint32_t(kind));
    onLaserInput(WhiteBoard::kPointerStream, me, me, uint32_t(x), uint32_t(y), uint32_t(kind));
}

bool RoomWidget::stageInUse() const
{
    return isCenterStageInUse();
}

bool RoomWidget::centralViewsHidden() const
{
    for (const RoomContentView* view : { m_taskList.data(), m_notesWidget.data(), m_tableWidget.data() })
        if (view && view->isVisible())
            return false;
    return true;
}

QString RoomWidget::boardItemName()
{
    DBItem item;
    item.itemID = m_whiteBoardView ? m_whiteBoardView->itemId() : Guid();
    if (!item.itemID.isNotNull() || !getItem(item))
        return QString();
    return item.name;
}

bool RoomWidget::exportBoardImage(const QString& path)
{
    DBItem item;
    item.itemID = m_whiteBoardView ? m_whiteBoardView->itemId() : Guid();
    if (!item.itemID.isNotNull() || !getItem(item))
        return false;
    return saveBoardImage(item, path);
}

bool RoomWidget::saveBoardImage(const DBItem& item, const QString& path)
{
    WhiteBoard board(this);
    board.hide();
    board.setImageBased(hasDataType2(item));
    QList<DBSubItem*> subItems;
    const bool haveSubItems = getSubItems(item.itemID, subItems) && !subItems.isEmpty();
    if (!(item.type == kContentTypeWhiteboard && haveSubItems)) {
        if (DBData* data = getData(item.dataID, item.type, false)) {
            const QPixmap picture = decodedPicture(data->blob, data->size);
            if (!picture.isNull())
                board.setBackgroundPixmap(picture, true);
            data->release();
        }
    }
    // Every sub-item of the item goes on the board with its id.
    board.setItemId(item.itemID);
    return board.saveImage(path);
}
