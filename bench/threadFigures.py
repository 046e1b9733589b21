"""Each thread's processor time and wake-ups of a running process, read from /proc: what the bench scripts
that run the installed client print and compare."""

import os


def sample(pid):
    """Nanoseconds on a processor and context switches of each kind of thread (by name)."""
    out = {}
    task = f"/proc/{pid}/task"
    for t in os.listdir(task):
        try:
            with open(f"{task}/{t}/comm") as f:
                name = f.read().strip()
            with open(f"{task}/{t}/schedstat") as f:
                ns = int(f.read().split()[0])
            with open(f"{task}/{t}/status") as f:
                switches = sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)
        except (FileNotFoundError, ProcessLookupError):
            continue
        was = out.get(name, (0, 0))
        out[name] = (was[0] + ns, was[1] + switches)
    return out


def total(by_thread):
    return sum(v[0] for v in by_thread.values()), sum(v[1] for v in by_thread.values())


def spent(before, after, seconds):
    """Each kind of thread's share of a core and wake-ups per second between two samples."""
    out = {}
    for name, (ns, switches) in after.items():
        ns0, s0 = before.get(name, (0, 0))
        out[name] = ((ns - ns0) / 1e9 / seconds, (switches - s0) / seconds)
    return out
