#!/usr/bin/env bash
# Runs a command in a private network namespace that has only loopback, so no test can reach a
# real address. Needs root (CI runs as root); elsewhere the command runs as it is, with a warning.
set -euo pipefail
if [ "${PALVEK_IN_PRIVATE_NET:-}" = 1 ]; then
    exec "$@"
fi
if unshare -n true 2>/dev/null; then
    exec unshare -n env PALVEK_IN_PRIVATE_NET=1 bash -c 'ip link set lo up && exec "$@"' bash "$@"
fi
echo "in-private-net: cannot create a network namespace (not root?); running without one" >&2
exec "$@"
