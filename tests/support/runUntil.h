#pragma once
// Waiting in a test for what the event loop brings: an answer over loopback, a thread's message, a window.
#include <functional>

namespace testsupport {

// The bound of every wait: a condition that did not hold after twenty seconds is a failure. A wait ends as
// soon as its condition holds, so the bound costs time only when the test fails; it is long for runs under
// the sanitizers on a machine busy with other tests.
constexpr int kWaitLimitMs = 20000;

// Runs the event loop until done() holds or limitMs have passed; answers done(). The condition is checked
// every millisecond and the loop never sleeps between rounds, so clients and loopback servers sharing the
// test's thread answer each other at once. Objects deleted later are deleted on the way.
bool runUntil(const std::function<bool()>& done, int limitMs = kWaitLimitMs);

// Delivers what is already posted to this thread - queued calls and events, then deleteLater()s - and
// returns. It waits for nothing: what a socket or another thread brings later is for runUntil.
void deliverPosted();

} // namespace testsupport
