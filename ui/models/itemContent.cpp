/*
 * Keeps one item's record and, once all its data is at hand, its total size. load empties the
 * object and passes on to collect, which takes the record, probes the room for each piece of data
 * and works out the size only when none is missing. read fills the record alone and leaves the
 * size at 0.
 */
#include "ui/models/itemContent.h"

#include "base/log.h"
#include "base/objMsg.h"
#include "protocol/roomApi.h"
#include "store/cache.h"
#include "store/contentTypes.h"
#include "ui/models/roomContent.h"

#include <QList>

namespace {

constexpr int kLoggedItemChars = 316;

bool isFolder(int type)
{
    return type == ItemTypeFolder || type == ItemTypeHandoutsFolder;
}

int64_t ownSize(const DBItem& item)
{
    int64_t size = item.dataSize;
    if (item.type != ItemTypeWhiteboard)
        size += item.subitemsSize;
    return size;
}

} // namespace

ItemContent::~ItemContent()
{
    clear();
}

void ItemContent::clear()
{
    m_item = DBItem();
    m_totalSize = 0;
}

bool ItemContent::read(ObjMsg& msg)
{
    clear();
    return m_item.read(msg);
}

int ItemContent::load(RoomApi& room, const DBItem& item, bool request)
{
    clear();
    return collect(room, item, request);
}

int ItemContent::collect(RoomApi& room, const DBItem& item, bool request)
{
    // The record is taken before the checks, so item() is valid even when pieces are missing.
    m_item = item;
    int missing = 0;
    const bool folder = isFolder(item.type);
    if (item.dataID.isNotNull() && item.dataSize > 0) {
        // getData serves only as a test of presence here, so the reference it returns is released
        // at once.
        DBData* data = room.getData(item.dataID, item.type, request);
        if (data)
            data->release();
        else if (folder)
            return 1;
        else
            ++missing;
    }
    if (!folder) {
        QList<DBSubItem*> subItems;
        if (!room.getSubItems(item.itemID, subItems)) {
            ++missing;
        } else {
            for (DBSubItem* sub : qAsConst(subItems)) {
                if (!sub->dataID.isNotNull())
                    continue;
                DBData* data = room.getData(sub->dataID, DataTypeImage, request);
                if (data)
                    data->release();
                else
                    ++missing;
            }
        }
    }
    // Until nothing is missing the size keeps its former value, which is 0 after load.
    if (missing > 0)
        return missing;
    m_totalSize = folder ? folderSize(room, item) : ownSize(item);
    qCInfo(logCategoryContent).noquote() << "Downloaded content for " + item.toQString().left(kLoggedItemChars);
    qCInfo(logCategoryContent).noquote() << QStringLiteral("_askServer=")
            + (request ? QStringLiteral("true") : QStringLiteral("false"));
    return 0;
}

// A folder with 10 bytes of data, holding a file of 100 plus 20 in sub-items and a whiteboard of
// 50 plus 30, gives 10 + 120 + 50 = 180.
int64_t ItemContent::folderSize(RoomApi& room, const DBItem& folder)
{
    int64_t size = ownSize(folder);
    QList<DBItem*> all;
    room.cache()->allItems(all);
    for (const DBItem* child : qAsConst(all)) {
        // An item that names itself as parent must be skipped, or the recursion would never end.
        if (child->parentID != folder.itemID || child->itemID == folder.itemID)
            continue;
        size += isFolder(child->type) ? folderSize(room, *child) : ownSize(*child);
    }
    return size;
}
