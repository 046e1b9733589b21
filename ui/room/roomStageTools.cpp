// The stage's side of the centre-stage tool bar: the tiles' colour, erase, pointer and snapshot requests,
// pointers received from the room, the stage's controls by the permissions, and the whiteboard's item
// drawn into a picture file.
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/content/centerStage.h"
#include "ui/content/centerStageToolBar.h"
#include "ui/foundation/receivedPictures.h"
#include "ui/models/roomPeople.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomStage.h"
#include "ui/room/stageDrawingTools.h"
#include "ui/sharing/mediaWidget.h"
#include "ui/sharing/whiteBoard.h"

#include <QStandardItem>

namespace {

// Passed to the room's findStream when a received pointer names a tile.
constexpr int kFindAnyStream = 3;
// A picture this wide or narrower does not count as the person's own: 16 pixels is replaced by the
// grey figure, 17 is kept. A null pixmap has width 0 and so falls under the same test.
constexpr int kSmallestOwnPicture = 16;
// Both sides are scaled to this without keeping the ratio, so a picture that is not square is
// stretched to one.
constexpr int kPointerPictureSide = 64;

} // namespace

// Null while there is no centre stage, or when the stage has no bar; callers test the result
// before they use it.
CenterStageToolBar* RoomStage::stageToolBar() const
{
    CenterStageWidget* centre = m_window.centreStage();
    return centre ? centre->stageToolBar() : nullptr;
}

// ---- Requests of the tiles and the whiteboard ----

void RoomStage::onChooseColor()
{
    if (CenterStageToolBar* bar = stageToolBar())
        bar->onChooseColor();
}

void RoomStage::onEraseAll()
{
    if (CenterStageToolBar* bar = stageToolBar())
        bar->onErase();
}

// The result says only whether there was a tool bar to take the request, not whether anything on
// the board was erased.
bool RoomStage::eraseAllFromBoard()
{
    if (!stageToolBar())
        return false;
    onEraseAll();
    return true;
}

// The bar's text command is called only while the tool is on, so a call with the tool already off
// leaves the bar as it is.
void RoomStage::stopTextTool()
{
    CenterStageToolBar* bar = stageToolBar();
    if (bar && bar->toolOn(StageTool::Text))
        bar->onText();
}

// Meant to be called once for each tile: a second call would add a second set of connections, and
// one click on the tile would then be handled twice. The stage is the context of each connection,
// so they end with the tile or with the stage, whichever goes first.
void RoomStage::connectTile(MediaWidget* tile)
{
    connect(tile, &MediaWidget::laserInput, this,
        [this](ushort streamId, qulonglong ownerId, int x, int y) { onLaserFromTile(streamId, ownerId, x, y); });
    connect(tile, &MediaWidget::chooseColor, this, &RoomStage::onChooseColor);
    connect(tile, &MediaWidget::eraseAll, this, &RoomStage::onEraseAll);
    // The signal's first argument is dropped; just the picture goes on to the room's content.
    connect(tile, &MediaWidget::snap, this, [this](int, const QPixmap& picture) { m_room.pixmapToContent(picture); });
    // A tile's own fit button: the stage's fit action shows the tile's new mode.
    connect(tile, &MediaWidget::syncToolBarStretch, this, [this](bool fit) {
        if (CenterStageToolBar* bar = stageToolBar())
            bar->syncStretchAction(fit);
    });
}

// ---- Pointers ----

void RoomStage::onLaserFromTile(uint16_t streamId, uint64_t ownerId, int x, int y)
{
    // Kind 0 means that no pointer is chosen. A missing centre stage is read the same way, so
    // nothing is sent or drawn in either case.
    CenterStageWidget* centre = m_window.centreStage();
    const int kind = centre ? centre->pointerType() : 0;
    if (kind == 0)
        return;
    // The pointer goes to the room first and is then shown here through the same method that
    // handles received pointers, with the own user id as the sender.
    m_room.sendLaserInput(streamId, ownerId, uint32_t(x), uint32_t(y), uint32_t(kind));
    onLaserInput(streamId, ownerId, m_room.ownUserId(), uint32_t(x), uint32_t(y), uint32_t(kind));
}

void RoomStage::onLaserInput(
    uint16_t streamId, uint64_t ownerId, uint64_t senderId, uint32_t x, uint32_t y, uint32_t kind)
{
    // Positions travel as unsigned numbers but can be negative. The cast back restores them: -1 is
    // sent as 4294967295 and becomes -1 again here.
    const int px = int32_t(x);
    const int py = int32_t(y);
    // The whiteboard is no tile and is known by a stream id of its own, so it is sorted out before
    // the search for a tile. Without a board the pointer is dropped.
    if (streamId == WhiteBoard::kPointerStream) {
        if (m_whiteBoard)
            m_whiteBoard->showUserPointer(senderId, px, py, int(kind));
        return;
    }
    // The cast gives null both when no stream is found and when the one found is not a media tile.
    auto* tile = dynamic_cast<MediaWidget*>(m_room.findStream(ownerId, streamId, kFindAnyStream));
    if (!tile)
        return;
    // A pointer that the tile already has is just moved. The sender's name and picture are looked
    // up for the first one alone, as pointer messages can follow each other quickly.
    if (tile->hasUserPointer(senderId)) {
        tile->updateUserPointer(senderId, px, py, int(kind));
        return;
    }
    // A new pointer needs the sender's name from the people list. While the sender has no row
    // there the message is dropped, and a later one adds the pointer once the row exists.
    const int row = m_room.findUserRow(senderId);
    VStandardItemModel* people = m_room.peopleModel();
    if (row < 0 || !people || !people->item(row, 0))
        return;
    QPixmap picture = m_room.userPicture(senderId);
    if (picture.width() <= kSmallestOwnPicture)
        picture = QPixmap(QStringLiteral(":sharedWidgets/userGray55.png"));
    picture = picture.scaled(kPointerPictureSide, kPointerPictureSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    tile->addUserPointer(senderId, people->item(row, 0)->text(), picture, px, py, int(kind));
}

// ---- The stage's controls ----

void RoomStage::hideStageTools()
{
    // Hides the five groups whatever the permissions say; applyStagePermissions brings back those
    // that the user may have.
    CenterStageWidget* centre = m_window.centreStage();
    if (!centre)
        return;
    centre->setPointersVisible(false);
    centre->setToolsVisible(false);
    centre->setPrintVisible(false);
    centre->setExportVisible(false);
    centre->setPagingVisible(false);
}

void RoomStage::applyStagePermissions()
{
    CenterStageWidget* centre = m_window.centreStage();
    if (!centre)
        return;
    centre->setPointersVisible(m_room.hasPermission(RoomPermission::Pointers));
    centre->setToolsVisible(m_room.hasPermission(RoomPermission::DrawingTools));
    // Printing, exporting and paging need the whiteboard in view as well as the permission. A user
    // who may print still sees no print control while the board is hidden, so this method has to
    // run again when the board appears or goes.
    const bool board = centre->whiteBoardVisible();
    centre->setPrintVisible(board && m_room.hasPermission(RoomPermission::Print));
    centre->setExportVisible(board && m_room.hasPermission(RoomPermission::Export));
    centre->setPagingVisible(board && m_room.hasPermission(RoomPermission::NavigateContent));
    // Comes last, when the five settings above are in place.
    centre->updateToolsVisibility();
}

// ---- What the centre stage asks of the room ----

void RoomStage::setTileTool(StageTool tool, bool on)
{
    // Reaches the media tiles alone; the whiteboard is not switched here.
    for (MediaWidget* tile : m_window.mediaTiles())
        switchDrawingTool(*tile, tool, on);
}

void RoomStage::setTilePointerType(int kind, bool hideOwn)
{
    const uint64_t me = m_room.ownUserId();
    for (MediaWidget* tile : m_window.mediaTiles()) {
        tile->setPointerType(kind);
        if (!hideOwn)
            continue;
        // The position (-1, -1) with kind 0 withdraws the user's own pointer. It is sent once for
        // each tile, because the others find a pointer's tile by stream and owner.
        m_room.sendLaserInput(tile->m_streamId, tile->m_userId, uint32_t(-1), uint32_t(-1), 0);
        // Goes straight to the tile and not through onLaserInput, which would add a pointer to a
        // tile that has none of this user's.
        tile->updateUserPointer(me, -1, -1, 0);
    }
}

void RoomStage::sendBoardPointer(int x, int y, int kind)
{
    const uint64_t me = m_room.ownUserId();
    // The user is both owner and sender here. Unlike onLaserFromTile, this path does not hold back
    // kind 0, so a withdrawn pointer reaches the room too.
    m_room.sendLaserInput(WhiteBoard::kPointerStream, me, uint32_t(x), uint32_t(y), uint32_t(kind));
    onLaserInput(WhiteBoard::kPointerStream, me, me, uint32_t(x), uint32_t(y), uint32_t(kind));
}

QString RoomStage::boardItemName() const
{
    // The lookup works in place: the id is set first, and getItem fills in the rest of the item.
    // No board, a board without an item and an item the room cannot find all give the empty name.
    DBItem item;
    item.itemID = m_whiteBoard ? m_whiteBoard->itemId() : Guid();
    if (!item.itemID.isNotNull() || !m_room.getItem(item))
        return QString();
    return item.name;
}

bool RoomStage::exportBoardImage(const QString& path)
{
    DBItem item;
    // The item is the one now on the shown board; with none there, nothing is written and the
    // result is false.
    item.itemID = m_whiteBoard ? m_whiteBoard->itemId() : Guid();
    if (!item.itemID.isNotNull() || !m_room.getItem(item))
        return false;
    return m_room.saveBoardImage(item, path);
}

bool RoomStage::saveBoardImage(const DBItem& item, const QString& path)
{
    // The picture is drawn on a hidden board of its own, so the one on the stage keeps its item
    // and its view. As a local object it is destroyed at the return, which also takes it out of
    // its parent's children.
    WhiteBoard board(&m_room);
    board.hide();
    board.setImageBased(m_room.hasDataType2(item));
    QList<DBSubItem*> subItems;
    const bool haveSubItems = m_room.getSubItems(item.itemID, subItems) && !subItems.isEmpty();
    // A whiteboard item with sub-items is drawn from those alone. Other items, and a whiteboard
    // without sub-items, first get their data decoded as the background picture; data that is no
    // picture leaves the background unset.
    if (!(item.type == ItemTypeWhiteboard && haveSubItems)) {
        if (DBData* data = m_room.getData(item.dataID, item.type, false)) {
            const QPixmap picture = decodedPicture(data->blob, data->size);
            if (!picture.isNull())
                board.setBackgroundPixmap(picture, true);
            // Released whether or not the data decoded. A return added between getData and this
            // line would leave the data held.
            data->release();
        }
    }
    // Every sub-item of the item goes on the board with its id.
    board.setItemId(item.itemID);
    return board.saveImage(path);
}
