#pragma once
// Timers and surveys alike: a content item whose type follows their display area, with their settings
// as the item's data block; storing a new one, and filling the properties dialog of a stored one.
#include "base/guid.h"
#include "store/dbItem.h"
#include "ui/models/roomModel.h"

// The item takes the left pane's type or the stage's by its display area.
template<class Item>
void storeNewCollabItem(
    RoomModel* room, const Guid& parentFolder, quint16 sortIndex, Item& made, quint16 centreType, quint16 leftType)
{
    made.itemID = Guid::generate();
    made.dataID = Guid::generate();
    DBItem item(made.itemID, room->roomId(), parentFolder, made.dataID, sortIndex, made.name,
        made.displayArea == Item::kLeftArea ? leftType : centreType, 0, 0);
    // The cache keeps a reference to the block.
    auto* data = new DBData;
    made.toDBItem(item, *data);
    data->type = item.type;
    room->addItemAndData(&item, data);
    data->release();
}

// The dialog gets the item with its block at once when the cache holds it (or the item has none), else
// it waits for the block, which loadPendingCollabDialog hands over.
template<class Dialog> void loadCollabDialog(RoomModel* room, Dialog* dialog, const DBItem& item)
{
    DBData* data = item.dataSize > 0 ? room->getData(item.dataID, item.type, true) : nullptr;
    if (data) {
        dialog->loadItem(item, *data);
        data->release();
    } else if (item.dataSize > 0) {
        dialog->loadItemPending(item);
    } else {
        dialog->loadItem(item, DBData());
    }
}

// A block that arrived: a dialog waiting for exactly this block loads its item with it.
template<class Dialog>
void loadPendingCollabDialog(
    RoomModel* room, Dialog* dialog, const Guid& itemId, const Guid& dataId, const DBData& data)
{
    if (!dialog || !dialog->isPending() || dataId != data.dataID)
        return;
    DBItem item;
    item.itemID = itemId;
    if (room->getItem(item))
        dialog->loadItem(item, data);
}
