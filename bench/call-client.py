#!/usr/bin/python3
"""Two installed clients in a call over the loopback servers, beside the bare codec work of the same media
in the same run: a two-way audio call (both microphones hear a spoken phrase, both speakers on) and a
two-way video call of the test cameras at 640x480 (microphones off). For each, every kind of thread's share
of a core and wake-ups per second in each client, and the client's whole share less the test camera's own
thread, which stands for a real camera's driver (it draws the picture a camera would deliver).

Beside them, from the same run: call_bench's bare codec rows (Opus, echo canceller, noise suppressor and
voice detector; VP8 encode and decode of the same frames) and the engine's calls without windows, and, when
Debian's linphone-cli is installed, a two-way audio call of two linphonec processes on the same desktop.

The journey's desktop and first steps drive the clients (an accessibility bus is on, as for a screen
reader). Everything the script starts runs on the cores of CORES (default: the script's own), the bare rows
too, so that the figures share one load.

Usage: python3 bench/call-client.py --build <bench build> --out <folder> [--json <file>] [--installed <prefix>]
           [--perf]
       (after cmake --build <bench build> --target palvek palvek_test_server call_bench)
  --json       the rows as Google Benchmark writes them (program "call_client" of bench/goals.txt)
  --installed  a client installed before (cmake --install), to compare two builds in one run
  --perf       records each call's GUI thread of the first client with perf (perf report -i <folder>/*.perf)"""

import argparse
import json
import os
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "tests", "journey"))
sys.path.insert(0, HERE)

import measure  # noqa: E402
from desktop import SoundServer, wait_until  # noqa: E402
from journey import Journey  # noqa: E402
from roomSteps import both_cameras_on  # noqa: E402
from threadFigures import sample, spent  # noqa: E402

CALL_S = float(os.environ.get("CALL_S", "10"))
# After a change of state, what the clients do once (decoders made, tiles laid out) is left out.
SETTLE_S = 5
# The threads that stand for devices outside the client.
DEVICE_THREADS = ("testcamera",)
# The main thread carries the process's name.
GUI_THREAD = "palvek"
LINPHONE_READY_S = 30
REFERENCE_ROWS = ("BM_AudioCodecReference", "BM_VideoCodecReference640x480", "BM_AudioCall", "BM_VideoCall640x480")


def row(name, seconds, counters):
    return dict({"name": name, "run_name": name, "run_type": "iteration", "repetitions": 1, "iterations": 1,
                 "real_time": seconds * 1000, "cpu_time": seconds * 1000, "time_unit": "ms"}, **counters)


def print_threads(label, figures):
    """Each client's threads, the busiest first."""
    names = sorted({t for f in figures.values() for t in f}, key=lambda t: -sum(f.get(t, (0, 0))[0]
                                                                                for f in figures.values()))
    print(f"{label}, % of a core (wake-ups per second) by thread kind:", flush=True)
    for t in names:
        cells = [f"{100 * f.get(t, (0, 0))[0]:6.2f} % ({f.get(t, (0, 0))[1]:5.0f})" for f in figures.values()]
        if any(f.get(t, (0, 0))[0] >= 0.0005 for f in figures.values()):
            print(f"    {t:<20} " + "  ".join(cells), flush=True)


class CallClient(Journey):
    def __init__(self, build, out, installed, perf):
        super().__init__(build, out)
        self.installed = installed
        self.perf = perf
        self.rows = []

    def install(self):
        return self.installed or super().install()

    def measure_call(self, label, pids, row_name, perf_tid=None):
        """Both processes over the same seconds; the row holds the mean of the two."""
        recorder = None
        if self.perf and perf_tid:
            recorder = subprocess.Popen(
                ["perf", "record", "--call-graph", "dwarf,16384", "-F", "499", "-t", str(perf_tid), "-o",
                 os.path.join(self.out, row_name + ".perf"), "--", "sleep", str(CALL_S)],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        before = {who: sample(p) for who, p in pids.items()}
        start = time.monotonic()
        time.sleep(CALL_S)
        seconds = time.monotonic() - start
        figures = {who: spent(before[who], sample(p), seconds) for who, p in pids.items()}
        if recorder:
            recorder.wait()
        print_threads(f"{label} ({' | '.join(pids)})", figures)
        cores, gui, wakeups = [], [], []
        for who, f in figures.items():
            client = sum(c for t, (c, _) in f.items() if t not in DEVICE_THREADS)
            cores.append(client)
            gui.append(f.get(GUI_THREAD, (0, 0))[0])
            wakeups.append(sum(w for t, (_, w) in f.items() if t not in DEVICE_THREADS))
            print(f"    {who}: {100 * client:.2f} % of a core (less the device threads), GUI thread "
                  f"{100 * gui[-1]:.2f} %, {wakeups[-1]:.0f} wake-ups/s", flush=True)
        n = len(figures)
        self.rows.append(row(row_name, seconds, {"core_per_client": sum(cores) / n,
                                                 "gui_thread_core_per_client": sum(gui) / n,
                                                 "wakeups_per_s_per_client": sum(wakeups) / n}))

    def speakers_and_microphones(self, on):
        for p in (self.cara, self.dev):
            for name in ("Speakers", "Microphone") if on else ("Microphone",):
                if self.button(p, name).checked != on:
                    p.click(self.button(p, name))
                    p.wait_for(f"{p.name}'s {name} {'on' if on else 'off'}",
                               lambda nodes, p=p, name=name: self.button(p, name, nodes).checked == on)

    def steps(self):
        cara, dev = self.cara, self.dev
        self.start_both()
        self.sign_on_both()
        self.enter_room_both()
        pids = {"Cara": cara.process.pid, "Dev": dev.process.pid}

        self.speakers_and_microphones(True)
        cara.wait_for("Dev marked as speaking", lambda nodes: self.marks(cara, "Dev Test", measure.teal) >= 10)
        dev.wait_for("Cara marked as speaking", lambda nodes: self.marks(dev, "Cara Test", measure.teal) >= 10)
        time.sleep(SETTLE_S)
        self.measure_call("two-way audio call", pids, "BM_InstalledAudioCall", cara.process.pid)
        self.desk.screenshot("audio-call")

        self.speakers_and_microphones(False)
        both_cameras_on(self)
        time.sleep(SETTLE_S)
        self.measure_call("two-way video call at 640x480", pids, "BM_InstalledVideoCall640x480", cara.process.pid)
        self.desk.screenshot("video-call")
        for p in (cara, dev):
            p.stop()
        self.linphone_call()

    # ---- the peer's call: two linphonec processes ----

    def linphone_call(self):
        name = "BM_LinphonecAudioCall"
        if not shutil_which("linphonec"):
            self.rows.append(dict(row(name, 0, {}), error_occurred=True, error_message="linphonec not installed"))
            return
        phrases = {who: self.voices[who][0] for who in ("cara", "dev")}
        ends = {}
        for who, port in (("cara", 5070), ("dev", 5072)):
            sound = SoundServer(self.desk, "linphone-" + who, phrases[who])
            home = self.desk.short_dir("linphone-" + who)
            config = os.path.join(home, "linphonerc")
            with open(config, "w") as f:
                f.write(f"[sip]\nsip_port={port}\nsip_tcp_port=0\nsip_tls_port=0\n"
                        f"contact=\"{who}\" <sip:{who}@127.0.0.1:{port}>\n"
                        f"[rtp]\naudio_rtp_port={port + 1000}\n"
                        "[sound]\nplayback_dev_id=PulseAudio Unknown: PulseAudio\n"
                        "capture_dev_id=PulseAudio Unknown: PulseAudio\n"
                        "ringer_dev_id=PulseAudio Unknown: PulseAudio\n"
                        "[video]\nenabled=0\ncapture=0\ndisplay=0\n")
            args = ["linphonec", "-c", config, "-d", "0"]
            args += ["-a"] if who == "dev" else ["-s", "sip:dev@127.0.0.1:5072"]
            env = dict(self.desk.base_env, HOME=home, **sound.env)
            # linphonec reads commands until its input ends: the pipe stays open for the call's length.
            read_end, write_end = os.pipe()
            if who == "cara":
                # The answering side listens first.
                time.sleep(1)
            p = self.desk.processes.start("linphonec-" + who, args, env=env, stdin=read_end)
            os.close(read_end)
            ends[who] = (p, write_end)
        try:
            wait_until("the linphonec call connected",
                       lambda: "connected" in self.desk.processes.log_of("linphonec-cara").lower(),
                       LINPHONE_READY_S)
            time.sleep(SETTLE_S)
            self.measure_call("two-way audio call of linphonec", {w: p.pid for w, (p, _) in ends.items()}, name)
        except Exception as e:  # the peer's row fails alone
            self.rows.append(dict(row(name, 0, {}), error_occurred=True, error_message=str(e)))
        finally:
            for p, write_end in ends.values():
                os.close(write_end)
                self.desk.processes.stop(p, signal.SIGTERM)

    # ---- the bare codec work and the engine's calls, in the same run ----

    def reference_rows(self):
        out = os.path.join(self.out, "call_bench.json")
        pattern = "^(" + "|".join(REFERENCE_ROWS) + ")(/|$)"
        r = subprocess.run([os.path.join(self.build, "bench", "call_bench"), "--benchmark_filter=" + pattern,
                            "--benchmark_out=" + out, "--benchmark_out_format=json"])
        try:
            with open(out) as f:
                rows = json.load(f).get("benchmarks", [])
        except (OSError, ValueError):
            rows = []
        if r.returncode != 0 or not rows:
            print(f"call_bench ended with {r.returncode} and {len(rows)} rows", flush=True)
        for reference in rows:
            # The summary finds a row by its name before the first "/".
            reference["name"] = reference["run_name"] = reference["name"].split("/")[0]
        self.rows += rows


def shutil_which(program):
    return any(os.access(os.path.join(d, program), os.X_OK) for d in os.environ.get("PATH", "").split(os.pathsep))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--json")
    parser.add_argument("--installed")
    parser.add_argument("--perf", action="store_true")
    args = parser.parse_args()
    if os.environ.get("CORES"):
        cores = set()
        for part in os.environ["CORES"].split(","):
            first, _, last = part.partition("-")
            cores.update(range(int(first), int(last or first) + 1))
        os.sched_setaffinity(0, cores)
    os.makedirs(args.out, exist_ok=True)
    bench = CallClient(os.path.abspath(args.build), os.path.abspath(args.out),
                       os.path.abspath(args.installed) if args.installed else None, args.perf)
    failures = bench.run()
    bench.reference_rows()
    by_name = {r["name"]: r for r in bench.rows}
    for project, reference in (("BM_InstalledAudioCall", "BM_AudioCodecReference"),
                               ("BM_InstalledAudioCall", "BM_LinphonecAudioCall"),
                               ("BM_InstalledAudioCall", "BM_AudioCall"),
                               ("BM_InstalledVideoCall640x480", "BM_VideoCodecReference640x480"),
                               ("BM_InstalledVideoCall640x480", "BM_VideoCall640x480")):
        a, b = by_name.get(project, {}), by_name.get(reference, {})
        if a.get("core_per_client") and b.get("core_per_client"):
            print(f"{project} {100 * a['core_per_client']:.2f} % per client vs {reference} "
                  f"{100 * b['core_per_client']:.2f} %: {a['core_per_client'] / b['core_per_client']:.2f} x",
                  flush=True)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"context": {"program": "call-client.py"}, "benchmarks": bench.rows}, f, indent=1)
    for f in failures:
        print("- " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
