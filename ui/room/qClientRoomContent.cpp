// The room bridge's share of the content events: the delayed setting of the current item, the watchdog
// of a change of the current item that never got its answer, and the questions views ask of the tree and
// the cache.
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "ui/content/centerStage.h"
#include "ui/content/contentTree.h"
#include "ui/room/qClientRoom.h"
#include "ui/room/roomWindowHost.h"

namespace {

} // namespace

bool QClientRoom::isBookmarked(const Guid& itemId) const
{
    ContentTree* tree = contentTree();
    return tree && tree->isBookmarked(itemId);
}

bool QClientRoom::hasDataType2(const DBItem& item)
{
    DBData* data = getData(item.dataID, item.type, false);
    if (!data)
        return false;
    const bool image = data->type == DataTypeImage;
    data->release();
    return image;
}

void QClientRoom::updateItemIcon(QStandardItem* row, const Guid& itemId)
{
    if (ContentTree* tree = contentTree())
        tree->updateItemIcon(row, itemId);
}

void QClientRoom::setStartPageIcon(QStandardItem* row)
{
    if (ContentTree* tree = contentTree())
        tree->setStartPageIcon(row);
}

void QClientRoom::setVoiceDetection(bool on)
{
    if (host())
        host()->setVoiceDetection(on);
}

void QClientRoom::openWhiteBoardItem(const Guid& itemId)
{
    StageBoard* board = stageBoard();
    if (!board)
        return;
    board->reset();
    board->setBackgroundPixmap(QPixmap(), true);
    board->setItemId(itemId);
    DBItem item;
    item.itemID = itemId;
    board->setImageBased(itemId.isNotNull() && getItem(item) && hasDataType2(item));
}

void QClientRoom::delaySetItem(const Guid& itemId)
{
    m_delayedItemId = itemId;
    m_delaySetItemTimer.start();
}

void QClientRoom::delaySetItem()
{
    setCurrentContent(m_delayedItemId, 0, true);
}

void QClientRoom::onContentTimer()
{
    // A change of the current item whose answer was lost never blocks the next one for long.
    m_busy = false;
}
