#pragma once
// Storing a new timer or survey: both are a content item whose type follows their display area, with
// their settings as the item's data block.
#include "base/guid.h"
#include "store/dbItem.h"
#include "ui/models/roomModel.h"

template<class Item> void storeNewCollabItem(RoomModel* room, const Guid& parentFolder, quint16 sortIndex, Item& made)
{
    made.itemID = Guid::generate();
    made.dataID = Guid::generate();
    DBItem item(made.itemID, room->roomId(), parentFolder, made.dataID, sortIndex, made.name,
        made.displayArea == Item::kLeftArea ? Item::kLeftType : Item::kCentreType, 0, 0);
    // The cache keeps a reference to the block.
    auto* data = new DBData;
    made.toDBItem(item, *data);
    data->type = item.type;
    room->addItemAndData(&item, data);
    data->release();
}
