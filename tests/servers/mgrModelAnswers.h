#pragma once
// The fake manager server's answers that fill a signed-on client's item models: the account (31077, with
// the contact limit, attribute 5001, of 200 where the data names none; what the user saved on the
// personal information page, 22006, answered with 9999 code 0, overrides the data's details),
// the contact list with status messages (31004 -> 31056, followed by the scripted presence reports 32004
// and 73), the room list with groups and keys (31305), access lists (22121 -> 22122), offered roles
// (22119 -> 22120), SIP settings (31306 -> 31307) and pictures (22101 -> 31054, JPGs made on the spot, or
// the ones a client uploaded with 22100; an upload is also sent to the signed-on contacts at once).
// Played from the data file's "managerModel" object, keyed by the signed-on user id; an account without
// an entry gets its data file contacts in one group and the data file's rooms; an entry without "contacts"
// gets the data file contacts too.
#include "servers/fakeManagerServer.h"

#include <QJsonValue>
#include <QString>
#include <cstdint>

// Installs (and replaces) the handlers of these requests.
void installMgrModelAnswers(FakeManagerServer& server);
// The version of a user's profile picture now: that of the last upload or removal, else the account's
// "pictureStamp" (0: none).
uint64_t currentPictureStamp(FakeManagerServer& server, uint64_t userId);
// The room server's people lists carry the versions the manager holds now, uploads included, as the
// service's servers share them. The manager must outlive the room server.
class FakeRoomServer;
void followManagerPictures(FakeRoomServer& rooms, FakeManagerServer& manager);
// The user ids the user's contact list shows as confirmed contacts (state 0).
QList<uint64_t> confirmedContactsOf(FakeManagerServer& server, uint64_t userId);

// Sets one field of a contact in an account's "managerModel" entry, as if the data file said so (a test
// that needs a contact in a state the shared data file does not give it).
void setWorldContactField(
    FakeManagerServer& server, uint64_t ownerId, uint64_t contactId, const QString& field, const QJsonValue& value);

// ---- Room key row and custom status messages (mgrRoomKeys.cpp) ----
// Sends the signed-on user's contact list with its status messages (31056), as the answer to 31004 does.
void sendPresenceInfo(ServerLink& link, FakeManagerServer& server);
// ---- end of room key row and custom status messages ----

// ---- Rooms tab (mgrRoomsTab.cpp) ----
// Sends the signed-on user's room list with groups and keys (31305), as the answer to 31304 does.
void sendRoomList(ServerLink& link, FakeManagerServer& server);
// ---- end of rooms tab ----
