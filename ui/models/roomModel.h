#pragma once
// The application-side model of one room session: it turns the room protocol's participant and
// content callbacks into the item models that the room window and its panels show. The room bridge
// derives from it, and the room window from the bridge. GUI thread only.
#include "engine/vClientRoom.h"

#include <cstdint>

class VClientManager;

class RoomModel : public VClientRoom {
public:
    // The manager session is not owned. With the cache flag set and a negative first value the room's
    // content goes to the disk cache; room windows pass the room sequence number first.
    RoomModel(VClientManager* manager, uint64_t ownUserId, bool cacheFlag, int value1, int value2);
    ~RoomModel() override;

    uint64_t ownUserId() const { return m_ownUserId; }
    bool usesDiskCache() const { return m_useDiskCache; }

private:
    uint64_t m_ownUserId = 0;
    bool m_useDiskCache = false;
};
