#!/usr/bin/env bash
# What make run's script (scripts/run-client.sh) gives each client it starts: a HOME of its own under the
# install (with its settings folders and a secret store there, on a session bus of its own), or the
# folder RUN_HOME names, the user's own HOME included. Played with stand-ins: a build tree whose install
# writes a client that reports what it was given and exits, and a test server that only says it is
# ready; nothing listens and no real client starts.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
build=$tmp/build
prefix=$tmp/run
outer_home=$tmp/user
mkdir -p "$build/tests" "$outer_home"

# The stand-in client: its environment, and whether a secret it stores can be read back.
cat >"$build/palvek" <<'EOF'
#!/usr/bin/env bash
{
    echo "HOME=$HOME"
    echo "XDG_CONFIG_HOME=${XDG_CONFIG_HOME:-}"
    echo "XDG_DATA_HOME=${XDG_DATA_HOME:-}"
    echo "BUS=${DBUS_SESSION_BUS_ADDRESS:-}"
    if printf 'demo secret' | secret-tool store --label=palvek-run palvek run-client 2>/dev/null \
        && [ "$(secret-tool lookup palvek run-client 2>/dev/null)" = "demo secret" ]; then
        echo "SECRET=kept"
    else
        echo "SECRET=none"
    fi
} >"$PALVEK_RUN_REPORT"
EOF
cat >"$build/tests/palvek_test_server" <<'EOF'
#!/usr/bin/env bash
echo "fake manager server on the stand-in"
exec sleep 600
EOF
chmod +x "$build/palvek" "$build/tests/palvek_test_server"
cat >"$build/cmake_install.cmake" <<'EOF'
file(INSTALL "${CMAKE_CURRENT_LIST_DIR}/palvek" DESTINATION "${CMAKE_INSTALL_PREFIX}/bin" USE_SOURCE_PERMISSIONS)
file(MAKE_DIRECTORY "${CMAKE_INSTALL_PREFIX}/share/ostrelpalvek")
EOF

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
# The value a report line gives a key.
reported() {
    sed -n "s/^$1=//p" "$2"
}

# name | RUN_HOME | SERVER | the HOME the client must get | its own settings folders and secret store?
cases=(
    "make run|||$prefix/home|own"
    "make run SERVER=none||none|$prefix/home|own"
    "make run RUN_HOME=folder|$tmp/mine||$tmp/mine|own"
    "make run RUN_HOME=\$HOME|$outer_home|none|$outer_home|user's"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name run_home server expected kind <<<"$entry"
    report=$tmp/report
    rm -f "$report"
    if ! HOME=$outer_home XDG_CONFIG_HOME= XDG_DATA_HOME= DBUS_SESSION_BUS_ADDRESS=unix:path=$tmp/no-bus \
        RUN_HOME=$run_home PALVEK_RUN_PREFIX=$prefix PALVEK_RUN_REPORT=$report CAMERA= \
        timeout 120 bash "$root/scripts/run-client.sh" "$build" $server >"$tmp/out" 2>&1; then
        fail "$name: run-client.sh failed: $(cat "$tmp/out")"
        continue
    fi
    if [ ! -f "$report" ]; then
        fail "$name: the client did not start: $(cat "$tmp/out")"
        continue
    fi
    [ "$(reported HOME "$report")" = "$expected" ] || fail "$name: HOME is $(reported HOME "$report"), not $expected"
    if [ "$kind" = own ]; then
        [ "$(reported XDG_CONFIG_HOME "$report")" = "$expected/.config" ] \
            || fail "$name: settings in $(reported XDG_CONFIG_HOME "$report"), not under $expected"
        [ "$(reported XDG_DATA_HOME "$report")" = "$expected/.local/share" ] \
            || fail "$name: data in $(reported XDG_DATA_HOME "$report"), not under $expected"
        [ "$(reported SECRET "$report")" = kept ] || fail "$name: the client has no secret store of its own"
        [ "$(reported BUS "$report")" != "unix:path=$tmp/no-bus" ] || fail "$name: the client is on the user's bus"
        [ -d "$expected/.local/share/keyrings" ] || fail "$name: no keyring under $expected"
    else
        [ "$(reported BUS "$report")" = "unix:path=$tmp/no-bus" ] || fail "$name: the client is not on the user's bus"
        [ -z "$(reported XDG_CONFIG_HOME "$report")" ] || fail "$name: the user's settings folder was moved"
    fi
    # Nothing of make run is left running: the servers ended with the client.
    if [ -f "$prefix/servers.pid" ]; then
        fail "$name: the servers' file stayed"
    fi
done
# The user's own HOME got nothing from the demo runs but the one that asked for it.
[ ! -e "$outer_home/.local/share/keyrings" ] || fail "the user's HOME got a keyring from a demo run"

if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "every client got the HOME it should"
