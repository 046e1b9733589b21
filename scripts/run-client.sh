#!/usr/bin/env bash
# make run: installs the release build into build/run and runs the client there, pointed at the loopback
# test servers (manager and room server, test accounts of tests/servers/data/signOn.json).
# Usage: run-client.sh <release build dir> [SERVER]   SERVER=none runs the installed client alone
# (product edition, built-in default manager host). Extra client arguments go in PALVEK_ARGS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
server_mode=${2:-}
prefix=$root/build/run
share=$prefix/share/ostrelpalvek
ready_limit_s=${PALVEK_SERVER_READY_S:-20}

# 1. The installed layout: bin/palvek, lib/ostrelpalvek, share/ostrelpalvek (the product edition file).
cmake --install "$build" --prefix "$prefix" >/dev/null
# cmake --install skips a file whose time stamp matches; the server's edition file must never outlive it.
cp "$root/resources/edition/palvek.alpha.ini" "$share/palvek.alpha.ini"

if [ "$server_mode" = none ]; then
    exec "$prefix/bin/palvek" ${PALVEK_ARGS:-}
fi

# 2. A free loopback address: nothing listens on its manager port yet.
pick_address() {
    local tries a
    for tries in $(seq 1 20); do
        a="127.$((RANDOM % 254 + 1)).$((RANDOM % 254 + 1)).$((RANDOM % 253 + 2))"
        if ! ss -Hltn "src $a:5228" 2>/dev/null | grep -q .; then
            echo "$a"
            return 0
        fi
    done
    return 1
}
address=$(pick_address) || { echo "run-client: no free loopback address" >&2; exit 1; }

# 3. The servers: they write the edition file (naming them) and the test CA into the share folder.
log=$(mktemp -t palvek-test-server.XXXXXX)
"$build/tests/palvek_test_server" --address "$address" --ports 5228 \
    --data "$root/tests/servers/data/signOn.json" --dir "$share" >"$log" 2>&1 &
server_pid=$!
client_pid=
stop_server() {
    if [ -n "$client_pid" ] && kill -0 "$client_pid" 2>/dev/null; then
        kill "$client_pid" 2>/dev/null || true
        wait "$client_pid" 2>/dev/null || true
    fi
    if kill -0 "$server_pid" 2>/dev/null; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -f "$log"
}
trap stop_server EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# 4. Its ready line, within the limit.
deadline=$((SECONDS + ready_limit_s))
until grep -q '^fake manager server on' "$log"; do
    if ! kill -0 "$server_pid" 2>/dev/null; then
        echo "run-client: the test server ended before it was ready:" >&2
        cat "$log" >&2
        exit 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
        echo "run-client: the test server was not ready within ${ready_limit_s} s" >&2
        cat "$log" >&2
        exit 1
    fi
    sleep 0.1
done
cat "$log"

# 5. The client; 6. its exit code is ours, the server ends by its PID (trap).
"$prefix/bin/palvek" ${PALVEK_ARGS:-} &
client_pid=$!
set +e
wait "$client_pid"
code=$?
set -e
client_pid=
exit $code
