#pragma once
// What the fake manager server does with the rooms tab's requests: a new, renamed or deleted room group
// (31207, 31209, 31210), a room moved between groups (31211), a new, renamed, favourite or deleted room
// (31212, 31214, 31215, 31216) and an answer to an access offer (31217) change the signed-on user's
// "roomGroups" and "rooms" in the data file's "managerModel"; then every link signed on as that user
// gets the whole room list again (31305), so a second client of the same account sees the change too.
// A deleted group's rooms become ungrouped; a declined or released room leaves the list, an accepted
// offer becomes access kind 2. New rooms and groups take the next free id; a new room grants the
// account's "newRoomPermissionsHex". An account without a "managerModel" entry keeps the data file's
// rooms and only gets its list again.
#include "servers/fakeManagerServer.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

// Installs (and replaces) the handlers of these requests.
void installMgrRoomsTab(FakeManagerServer& server);

// A room group's provisioning keys, kept in the account's "groupKeys" by group id (key, description,
// FILETIME expiry as decimal text, 0 = never): 31244 is answered with 31240 (no keys for a group without an
// entry); 31239 makes a key of the asked lifetime (0xFFFF hours: never expires) and answers 31240 again;
// 31243 drops the group's keys; 31241 (group, flag byte, address) is only recorded.
struct GroupKeyRequests {
    struct Request {
        uint16_t opcode = 0;
        uint64_t groupId = 0;
        int hours = 0; // 31239
        QString language; // 31244, 31239
        uint8_t flag = 0; // 31241
        QString address; // 31241
    };
    QList<Request> requests;
};

// Installs (and replaces) the handlers of 31244, 31239, 31243 and 31241.
std::shared_ptr<GroupKeyRequests> installMgrGroupKeys(FakeManagerServer& server);

// Room access as the owner changes it, in the owner's "accessLists" (by room id) and the members' rooms:
// an offer (22115: user, room, role ids) lists the user as pending (status 1) with the roles (from the
// owner's "assignableRoles") and gives the user's room list the room as an offer (access kind 1, the role
// names, the owner's name, and the room rights an offered role names in "permissionsHex"; names an entry
// leaves out are the accounts' own); the user's answer (31217, in installMgrRoomsTab) makes the member accepted
// (status 2) or takes the member off; 22118 changes the member's roles; 22117 takes one member off and
// 31248 all of them, each member losing the room. Every changed account gets its room list again.
struct RoomAccessRequests {
    struct Request {
        uint16_t opcode = 0;
        uint64_t userId = 0; // 22115, 22117, 22118
        uint64_t roomId = 0;
        QList<uint32_t> roleIds; // 22115, 22118
    };
    QList<Request> requests;
};

// Installs (and replaces) the handlers of 22115, 22117, 22118 and 31248.
std::shared_ptr<RoomAccessRequests> installMgrRoomAccess(FakeManagerServer& server);
