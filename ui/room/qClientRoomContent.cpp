// The room bridge's share of the content events: the delayed setting of the current item, the watchdog
// of a change of the current item that never got its answer, and the questions views ask of the tree and
// the cache.
#include "ui/content/contentTree.h"
#include "ui/room/qClientRoom.h"
#include "store/dbItem.h"

namespace {

constexpr uint16_t kImageDataType = 2;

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
    const bool image = data->type == kImageDataType;
    data->release();
    return image;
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
