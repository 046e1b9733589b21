#!/usr/bin/python3
"""The installed client in a room, beside the bare Qt Widgets program on the same private desktop: resident
memory, wake-ups per second (context switches of every thread) and CPU over a few idle seconds, for each of
two clients signed on at the loopback servers, then in the room with microphone and camera off, with one microphone on, then with
both test cameras on (each client shows two video tiles: its own preview and the other's camera).

The journey's desktop and first steps drive the clients (an accessibility bus is on, for the clients and
the bare program alike).

Usage: bash scripts/in-private-net.sh python3 bench/room-memory.py --build <bench build> --out <folder>
       (after cmake --build <bench build> --target palvek palvek_test_server bench_bare_qt)"""

import argparse
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "journey"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from journey import Journey  # noqa: E402
from roomSteps import both_cameras_on  # noqa: E402
from threadFigures import sample, total  # noqa: E402

IDLE_S = float(os.environ.get("IDLE_S", "8"))
# After a change of state, what the clients do once (tiles laid out, decoders made) is left out.
SETTLE_S = 5


def rss_mb(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Rss:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def measure(label, pids):
    """The figures of each process over the same idle seconds, and the threads that woke most."""
    before = {name: sample(p) for name, p in pids.items()}
    start = time.monotonic()
    time.sleep(IDLE_S)
    seconds = time.monotonic() - start
    for name, p in pids.items():
        after = sample(p)
        (ns0, s0), (ns1, s1) = total(before[name]), total(after)
        print(f"{label + ', ' + name:<44} {rss_mb(p):7.1f} MB {(s1 - s0) / seconds:7.1f} wake-ups/s "
              f"{100 * (ns1 - ns0) / 1e9 / seconds:6.3f} % of a core", flush=True)
        woke = sorted(((v[1] - before[name].get(t, (0, 0))[1]) / seconds, t) for t, v in after.items())
        busiest = [f"{t} {n:.0f}" for n, t in reversed(woke[-4:]) if n >= 1]
        if busiest:
            print(f"    wake-ups/s by thread: {'; '.join(busiest)}", flush=True)


class RoomMemory(Journey):
    def steps(self):
        cara, dev = self.cara, self.dev
        bare = subprocess.Popen([os.path.join(self.build, "bench", "bench_bare_qt")],
                                env=dict(self.desk.base_env, QT_XCB_GL_INTEGRATION="none"),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(SETTLE_S)
            measure("bare Qt Widgets", {"the program": bare.pid})
        finally:
            bare.kill()
            bare.wait()
        clients = lambda: {"Cara": cara.process.pid, "Dev": dev.process.pid}  # noqa: E731

        self.start_both()
        self.sign_on_both()
        time.sleep(SETTLE_S)
        measure("signed on", clients())

        self.enter_room_both()
        time.sleep(SETTLE_S)
        measure("in the room, microphone and camera off", clients())

        # The call still works: Cara's microphone on, Dev hears it.
        cara.click(self.button(cara, "Microphone"))
        cara.wait_for("the microphone on", lambda nodes: self.button(cara, "Microphone", nodes).checked)
        if not self.button(dev, "Speakers").checked:
            dev.click(self.button(dev, "Speakers"))
            dev.wait_for("the speaker on", lambda nodes: self.button(dev, "Speakers", nodes).checked)
        time.sleep(SETTLE_S)
        measure("in the room, Cara's microphone on", clients())
        cara.click(self.button(cara, "Microphone"))
        cara.wait_for("the microphone off", lambda nodes: not self.button(cara, "Microphone", nodes).checked)

        both_cameras_on(self)
        time.sleep(SETTLE_S)
        measure("in the room, two video tiles", clients())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    failures = RoomMemory(os.path.abspath(args.build), os.path.abspath(args.out)).run()
    for f in failures:
        print("- " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
