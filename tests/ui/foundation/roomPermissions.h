#pragma once
// Gives the local user of a test room exactly the listed room permissions.
#include "protocol/roomApi.h"
#include "store/attributeList.h"

#include <cstdint>
#include <initializer_list>

inline void grantRoomPermissions(RoomApi& room, std::initializer_list<RoomPermission> ids)
{
    uint8_t bytes[kPermissionAddressBytes] = {};
    for (RoomPermission permission : ids) {
        const int id = int(permission);
        bytes[id / 8] |= uint8_t(0x80 >> (id % 8));
    }
    room.setRoomSettings(MeetingRolePresenter, kPermissionAddressBytes, bytes, AttributeList());
}
