#pragma once
// Barriers on the manager link: a check that nothing (more) was sent or handled waits for an application
// ping sent behind it, never for a time.
#include "servers/fakeManagerServer.h"

#include <QList>
#include <cstdint>

class MgrApi;

// Everything the manager server sent the session signed on as the user before the call has been handled
// there: an application ping sent behind it has reached the session's handler, which notes its number in
// `handled` (the test's session class overrides onAppPing for that). False when it did not come within the
// bound.
bool sessionHasAllFromManager(FakeManagerServer& server, uint64_t userId, const QList<uint64_t>& handled);

// Everything the session sent the manager server before the call has reached it: an application ping sent
// behind it has arrived (the sessions of these tests send none of their own).
bool managerHasAllFrom(FakeManagerServer& server, MgrApi& session);
