// The content rows' thumbnails: each queued request is worked off once, from the item's thumbnail
// sub-item or, for a small picture, from its own data; what is not here yet is asked of the room and
// shows when it arrives.
#include "protocol/roomApi.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "ui/foundation/receivedPictures.h"
#include "ui/models/roomContent.h"

#include <QIcon>
#include <QStandardItem>

namespace {

QPixmap pictureOf(const uint8_t* bytes, int32_t size)
{
    if (!bytes || size <= 0)
        return QPixmap();
    return decodedPicture(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), size));
}

void showThumbnail(QStandardItem* row, const QPixmap& picture)
{
    row->setIcon(QIcon(picture));
    row->setData(true, kContentThumbnailRole);
}

} // namespace

QStandardItem* RoomContent::loadThumbnail(const ThumbnailRequest& request)
{
    QStandardItem* row = findContentItem(request.itemId);
    if (!row || row->data(kContentThumbnailRole).toBool())
        return nullptr;
    if (request.type == ItemTypeWhiteboard || request.dataSize > kThumbnailSizeThreshold) {
        const DBSubItem* sub = m_room.getThumbnail(request.itemId);
        if (!sub || sub->type != SubItemTypeThumbnail)
            return nullptr;
        const QPixmap picture = pictureOf(sub->blob, sub->size);
        if (picture.isNull())
            return nullptr;
        showThumbnail(row, picture);
        return row;
    }
    if (request.dataSize == 0 || request.type != ItemTypeImage)
        return nullptr;
    const Guid dataId = guidFromString(row->data(kContentDataIdRole).toString());
    DBData* data = m_room.getData(dataId, DataTypeImage, true);
    if (!data)
        return nullptr;
    const QPixmap picture = pictureOf(data->blob, data->size);
    data->release();
    if (!picture.isNull())
        showThumbnail(
            row, picture.scaled(kThumbnailWidth, kThumbnailHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return nullptr;
}

QStandardItem* RoomContent::applyThumbnailSubItem(const DBSubItem& subItem)
{
    if (subItem.type != SubItemTypeThumbnail)
        return nullptr;
    QStandardItem* row = findContentItem(subItem.itemID);
    if (!row)
        return nullptr;
    const QPixmap picture = pictureOf(subItem.blob, subItem.size);
    if (picture.isNull())
        return nullptr;
    showThumbnail(row, picture);
    return row;
}
