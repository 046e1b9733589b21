#pragma once
// What the fake manager server does with the presence pane's key row and custom status messages:
// a quick-key request (31182) is answered with a new key of the room (31075, "QK-" and the room id,
// valid for an hour); a room-group key (31242) is taken without an answer; an added, changed or removed
// status message (31026, 31027, 31028) changes the signed-on user's "statusMessages" in the data file's
// "managerModel" and is answered with the whole contact list and its messages (31056).
#include "servers/fakeManagerServer.h"

#include <QString>

constexpr int64_t kFakeQuickKeyLifetimeSeconds = 3600;

// Installs (and replaces) the handlers of these requests.
void installMgrRoomKeys(FakeManagerServer& server);

// The quick key the server makes for a room.
QString fakeQuickKey(uint64_t roomId);

// The quick-key answer of 31182 alone (what installMgrRoomKeys installs for it).
bool answerQuickKeyRequest(ServerLink& link, ObjMsg& msg);
