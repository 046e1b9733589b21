#include "ui/models/roomModel.h"

RoomModel::RoomModel(VClientManager* manager, uint64_t ownUserId, bool cacheFlag, int value1, int value2)
    : VClientRoom(manager, ownUserId, value1, value2)
    , m_ownUserId(ownUserId)
    , m_useDiskCache(cacheFlag && value1 < 0)
{
}

RoomModel::~RoomModel() = default;
