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

// Installs (and replaces) the handlers of these requests.
void installMgrRoomsTab(FakeManagerServer& server);
