#pragma once
// One content item gathered for a copy or a drag: its record and its total size in bytes (data plus
// sub-items, whiteboards counting their data only, folders summed over what the cache holds below
// them). Reference-counted: the clipboard or drag object that carries it holds a reference. GUI thread.
#include "base/refCounter.h"
#include "store/dbItem.h"

#include <cstdint>

class ObjMsg;
class RoomApi;

class ItemContent : public RefCounter {
public:
    ItemContent() = default;
    ~ItemContent() override;

    // The record of a newly made item (null ids, room 0, type 6, sizes 0) and a size of 0.
    void clear();
    // clear, then the record from the message; false when the message does not hold a whole record.
    bool read(ObjMsg& msg);
    // clear, then collect. The number of pieces still missing (each asked for when request is set), 0
    // once everything is at hand.
    int load(RoomApi& room, const DBItem& item, bool request);
    int collect(RoomApi& room, const DBItem& item, bool request);
    // A folder's own data size, its sub-items' unless it is a whiteboard, and each child the cache holds
    // computed the same way (folders recursively).
    static int64_t folderSize(RoomApi& room, const DBItem& folder);

    const DBItem& item() const { return m_item; }
    int64_t totalSize() const { return m_totalSize; }

private:
    DBItem m_item;
    int64_t m_totalSize = 0;
};
