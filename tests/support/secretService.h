#pragma once
// Tests against a real Secret Service: the current test runs again in a child process of the test
// executable inside a private D-Bus session whose GNOME Keyring is fresh and unlocked
// (scripts/with-secret-service.sh). The keyring lives under the parent's test home, so a child's restarts
// and second installs all meet the same keyring. What the keyring holds is read back with secret-tool.
#include <QString>

namespace testsupport {

constexpr int kSecretChildTimeoutMs = 120000;

// True in a child that one of the runs below started.
bool inSecretChild();
// In the parent: runs the current test in the child and checks that it passed, then answers true (the
// test's body is the child's). In the child: answers false at once. A missing tool skips the test, or
// fails it under make test (support/requiredTools.h).
bool runUnderSecretService();
// The same, the child's session bus at the given address and no keyring started.
bool runWithSessionBus(const QString& address);
// What the keyring holds under the service and key, as secret-tool reads it; empty when nothing.
QString keyringLookup(const QString& service, const QString& key);
// Runs the event loop until the secret store has no keychain job in flight (runUntil's bound).
bool waitForSecretJobs();
// Switches the test process to a fresh home of its own, as a second install on the same machine would
// have (settings, data directory, install key).
QString useFreshHome();

} // namespace testsupport
