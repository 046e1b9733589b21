// The room bridge's share of the whiteboard: what the room reports of the shown board's sub-items, its
// image blocks and the participants' pointers reaches the board.
#include "store/cache.h"
#include "store/dbItem.h"
#include "ui/content/contentTree.h"
#include "ui/room/qClientRoom.h"
#include "ui/sharing/whiteBoard.h"

void QClientRoom::onSubItemAdded(const DBSubItem& subItem)
{
    RoomModel::onSubItemAdded(subItem);
    WhiteBoard* board = whiteBoardView();
    if (board && board->itemId().isNotNull() && subItem.itemID == board->itemId())
        board->loadSubItem(subItem, true);
    if (ContentTree* tree = contentTree())
        tree->onProcessingStatus(subItem);
}

void QClientRoom::onSubItemModified(const DBSubItem& subItem)
{
    RoomModel::onSubItemModified(subItem);
    markChangedThumbnail(subItem);
    WhiteBoard* board = whiteBoardView();
    if (board && board->itemId().isNotNull() && subItem.itemID == board->itemId())
        board->loadSubItem(subItem, false);
    // A changed processing state marks the row as a new one does.
    if (ContentTree* tree = contentTree())
        tree->onProcessingStatus(subItem);
}

void QClientRoom::onSubItemRemoved(const Guid& subItemId)
{
    RoomModel::onSubItemRemoved(subItemId);
    WhiteBoard* board = whiteBoardView();
    if (board && board->findItem(subItemId))
        board->removeAnnotation(subItemId);
    ContentTree* tree = contentTree();
    DBSubItem cached;
    cached.subitemID = subItemId;
    if (tree && cache()->getSubItem(&cached))
        tree->onProcessingStatusRemoved(cached);
}

void QClientRoom::onItemReady(const Guid& itemId, const QList<DBSubItem*>& subItems)
{
    const bool hadThumbnail = rowHasThumbnail(itemId);
    RoomModel::onItemReady(itemId, subItems);
    markReadyThumbnail(itemId, hadThumbnail);
    ContentTree* tree = contentTree();
    if (tree)
        tree->onContentSubitemsDownloaded(itemId, subItems);
    WhiteBoard* board = whiteBoardView();
    const bool boardShows = board && itemId.isNotNull() && itemId == board->itemId();
    for (const DBSubItem* sub : subItems) {
        if (!sub)
            continue;
        if (boardShows)
            board->loadSubItem(*sub, true);
        if (tree)
            tree->onProcessingStatus(*sub);
    }
}

void QClientRoom::onDataDownloaded(DBData* data)
{
    RoomModel::onDataDownloaded(data);
    if (WhiteBoard* board = whiteBoardView())
        board->onItemDataDownloaded(data);
}

void QClientRoom::onLaserInput(
    uint16_t streamId, uint64_t targetUserId, uint64_t senderId, uint32_t x, uint32_t y, uint32_t state)
{
    WhiteBoard* board = whiteBoardView();
    if (streamId != WhiteBoard::kPointerStream || !board || senderId == localUserId())
        return;
    // (-1, -1) takes the pointer away.
    board->showUserPointer(senderId, int32_t(x), int32_t(y), int(state));
}
