#!/usr/bin/env bash
# Runs a command in a private D-Bus session whose Secret Service is an unlocked GNOME Keyring of its own
# (kept under $HOME, which the caller points at a scratch folder). The bus, and with it the keyring daemon,
# ends with the command.
# Usage: with-secret-service.sh <command> [arguments...]
set -euo pipefail
for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
    command -v "$tool" >/dev/null || { echo "with-secret-service: $tool is missing" >&2; exit 127; }
done
exec dbus-run-session -- bash -c '
    set -eu
    printf "%s" palvek-test-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    # The daemon takes its bus name a moment after it forked; ask until it has (10 s at most, for a loaded machine).
    for _ in $(seq 200); do
        if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; then
            exec "$@"
        fi
        sleep 0.05
    done
    echo "with-secret-service: the keyring daemon took no bus name" >&2
    exit 1
' with-secret-service "$@"
