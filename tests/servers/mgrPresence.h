#pragma once
// Live presence between the accounts signed on at one fake manager server, as a manager server relays
// it. An account that signs on is reported online (73) to every signed-on account that lists it as a
// contact, and after its own contact list it hears theirs in one buddy-status list (32004); a status it
// sets (73 from the client) reaches them the same way, and the close of its last link reports it
// offline. The data file's scripted reports go out before the live list, so for a signed-on contact the
// live state is the last word.
#include "servers/fakeManagerServer.h"

#include <cstdint>

// Online state and presence mode of the reports (the contacts model's meaning).
constexpr uint8_t kPresenceOnline = 0;
constexpr uint8_t kPresenceOffline = 2;
constexpr uint8_t kPresenceModeAvailable = 0;

// Installs the relay of the client's own status (73) and the offline report when a link closes.
void installMgrPresence(FakeManagerServer& server);
// The link's account has just signed on: its watchers hear that it is online.
void reportSignedOn(ServerLink& link, FakeManagerServer& server);
// After the link's contact list: the presence of its signed-on contacts, when any is.
void sendLivePresence(ServerLink& link, FakeManagerServer& server);
