"""A private desktop for the journey: an X server (Xvfb) with a window manager (openbox) and a tray host
(trayer), a session bus with the accessibility bus a screen reader would use, one sound server per person
(a null sink whose monitor the test records, and a spoken phrase looped as the microphone), and the loopback
test servers.
Everything it starts ends with it, and with the test process if that one is killed."""

import array
import ctypes
import os
import random
import re
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import time

PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)

# How long a helper process may take to be ready.
READY_S = 30
# How long a process has to end after SIGTERM before it is killed.
END_S = 15


class JourneyError(Exception):
    pass


def _die_with_parent():
    # The helpers go with the test process, even when a time-out kills it.
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    os.setpgrp()


# How often wait_until asks again. What it waits for lives in other processes (a window on the X server, a
# widget on the accessibility bus, a device on a sound server, a file another client writes) that send this
# process no event: each check reads it anew. A twentieth of a second is well under what a person notices,
# and checks that cost more (a walk of the accessibility tree, a screen grab) ask for a longer step.
POLL_S = 0.05


def wait_until(what, check, limit_s, step_s=POLL_S):
    """Asks check until it returns something true, at most until the bound, which is the event's own:
    the wait ends as soon as the event has come, and the bound costs time only when it never does."""
    deadline = time.monotonic() + limit_s
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise JourneyError(f"not within {limit_s} s: {what}")
        # The pause between two checks of a condition, never the wait itself.
        time.sleep(min(step_s, max(0.0, deadline - time.monotonic())))


class Processes:
    """The helper processes, ended in the reverse order of their start."""

    def __init__(self, logs):
        self.logs = logs
        self.started = []

    def start(self, name, argv, env=None, stdin=None, pass_fds=()):
        out = open(os.path.join(self.logs, name + ".log"), "wb")
        p = subprocess.Popen(argv, env=env, stdout=out, stderr=subprocess.STDOUT, stdin=stdin or subprocess.DEVNULL,
                             preexec_fn=_die_with_parent, pass_fds=pass_fds)
        out.close()
        self.started.append((name, p))
        return p

    def log_of(self, name):
        with open(os.path.join(self.logs, name + ".log"), "rb") as f:
            return f.read().decode(errors="replace")

    def check_alive(self, name, p):
        if p.poll() is not None:
            raise JourneyError(f"{name} ended with {p.returncode}:\n{self.log_of(name)[-4000:]}")

    def stop(self, p, signum=signal.SIGTERM):
        if p.poll() is None:
            p.send_signal(signum)
            try:
                p.wait(END_S)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()

    def stop_all(self):
        for name, p in reversed(self.started):
            self.stop(p)
        self.started = []


class SoundServer:
    """One person's PulseAudio: a null sink (the headphones; its monitor is recorded) and a second null sink,
    the voice, into which a spoken phrase is played over and over at the sink's own pace; the voice's monitor
    is the microphone."""

    MICROPHONE = "voice.monitor"
    MICROPHONE_NAME = "Monitor of Voice"

    def __init__(self, desk, name, phrase_wav):
        self.desk = desk
        self.name = name
        # A short path: the socket's name must fit a unix socket address.
        self.dir = desk.short_dir("pa-" + name)
        self.runtime = os.path.join(self.dir, "run")
        os.makedirs(self.runtime, mode=0o700)
        home = os.path.join(self.dir, "home")
        os.makedirs(home)
        self.client_conf = os.path.join(self.dir, "client.conf")
        with open(self.client_conf, "w") as f:
            f.write("autospawn = no\n")
        # Not on the session bus: each server would claim the same name there.
        env = dict(desk.base_env, HOME=home, PULSE_RUNTIME_PATH=self.runtime,
                   PULSE_STATE_PATH=os.path.join(self.dir, "state"),
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(self.dir, "no-bus"))
        self.process = desk.processes.start("pulseaudio-" + name, [
            "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "--system=no",
            "--log-target=stderr", "-L", "module-native-protocol-unix auth-anonymous=1",
            "-L", "module-null-sink sink_name=headphones rate=48000",
            "-L", "module-null-sink sink_name=voice rate=48000 sink_properties=device.description=Voice",
        ], env=env)
        wait_until(f"the sound server of {name} answers",
                   lambda: self._alive() and self.pactl("info", check=False).returncode == 0, READY_S)
        self.pactl("set-default-sink", "headphones")
        self.pactl("set-default-source", self.MICROPHONE)
        # The phrase, again and again; the loop ends with the voice sink (unplug).
        self.speaker = desk.processes.start("voice-" + name, [
            "sh", "-c", 'while paplay --device=voice "$0"; do :; done', phrase_wav,
        ], env=dict(os.environ, **self.env))

    def _alive(self):
        self.desk.processes.check_alive("pulseaudio-" + self.name, self.process)
        return os.path.exists(os.path.join(self.runtime, "native"))

    @property
    def env(self):
        return {"PULSE_SERVER": "unix:" + os.path.join(self.runtime, "native"),
                "PULSE_RUNTIME_PATH": self.runtime, "PULSE_CLIENTCONFIG": self.client_conf}

    def pactl(self, *args, check=True):
        r = subprocess.run(["pactl", *args], env=dict(os.environ, **self.env), capture_output=True, text=True,
                           timeout=20)
        if check and r.returncode != 0:
            raise JourneyError(f"pactl {' '.join(args)}: {r.stderr}")
        return r

    def unplug(self):
        """Every device goes: the microphone and the headphones (whose monitor is a source too)."""
        for line in self.pactl("list", "short", "modules").stdout.splitlines():
            fields = line.split("\t")
            if len(fields) >= 2 and fields[1] == "module-null-sink":
                self.pactl("unload-module", fields[0])
        wait_until(f"no sound device left at {self.name}",
                   lambda: self.pactl("list", "short", "sources").stdout.strip() == "", READY_S)

    def record_headphones(self, seconds, rate=16000):
        """What reached the headphones for the given time: mono signed 16-bit samples."""
        # The time is the sound server's own: as many samples as it takes, read from parec as they come
        # (the bound only ends a recorder that stalls); then parec is stopped by its own PID.
        want = int(seconds * rate) * 2
        data = bytearray()
        p = subprocess.Popen(["parec", "--device=headphones.monitor", "--format=s16le", f"--rate={rate}",
                              "--channels=1", "--raw", "--latency-msec=50"],
                             env=dict(os.environ, **self.env), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             preexec_fn=_die_with_parent)
        try:
            deadline = time.monotonic() + seconds + READY_S
            while len(data) < want:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise JourneyError(f"the headphones of {self.name} brought {len(data)} of {want} bytes")
                ready, _, _ = select.select([p.stdout], [], [], left)
                if not ready:
                    continue
                block = os.read(p.stdout.fileno(), want - len(data))
                if not block:
                    raise JourneyError(f"parec at the headphones of {self.name} ended")
                data += block
        finally:
            self.desk.processes.stop(p, signal.SIGINT)
            p.stdout.close()
        samples = array.array("h")
        samples.frombytes(bytes(data))
        return samples, rate


class Desktop:
    """The private desktop. Use as a context manager; logs and screenshots go under the given folder."""

    WIDTH = 1920
    HEIGHT = 1080

    def __init__(self, folder):
        self.folder = folder
        self.logs = os.path.join(folder, "logs")
        self.shots = os.path.join(folder, "screenshots")
        # The last run's screenshots and logs are kept beside the new ones: a run retried after a failure
        # would otherwise take away what the failure showed.
        previous = os.path.join(folder, "previous")
        shutil.rmtree(previous, ignore_errors=True)
        os.makedirs(previous)
        for d in (self.logs, self.shots):
            if os.path.isdir(d):
                os.rename(d, os.path.join(previous, os.path.basename(d)))
            os.makedirs(d)
        self.processes = Processes(self.logs)
        self._short_dirs = []
        self.base_env = {k: v for k, v in os.environ.items()
                         if not k.startswith(("DBUS_", "PULSE_", "QT_", "XDG_", "DISPLAY", "XAUTHORITY",
                                              "AT_SPI", "WAYLAND"))}

    def short_dir(self, name):
        d = tempfile.mkdtemp(prefix=f"palvek-journey-{name}-", dir="/tmp")
        self._short_dirs.append(d)
        return d

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self.processes.stop_all()
        for d in self._short_dirs:
            shutil.rmtree(d, ignore_errors=True)
        return False

    def _start(self):
        self.home = os.path.join(self.folder, "desktop-home")
        shutil.rmtree(self.home, ignore_errors=True)
        self.runtime = self.short_dir("xdg")
        os.chmod(self.runtime, 0o700)
        os.makedirs(self.home)
        self.base_env.update(HOME=self.home, XDG_RUNTIME_DIR=self.runtime)

        # The X server picks a free display and writes its number to the pipe.
        read_fd, write_fd = os.pipe()
        self.xvfb = self.processes.start("xvfb", [
            "Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{self.WIDTH}x{self.HEIGHT}x24",
            "-nolisten", "tcp", "-noreset"], env=self.base_env, pass_fds=(write_fd,))
        os.close(write_fd)
        number = b""
        deadline = time.monotonic() + READY_S
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline:
                raise JourneyError("Xvfb did not name its display")
            chunk = os.read(read_fd, 16)
            if not chunk:
                self.processes.check_alive("xvfb", self.xvfb)
                raise JourneyError("Xvfb closed its display pipe")
            number += chunk
        os.close(read_fd)
        self.display = ":" + number.decode().strip()
        self.base_env["DISPLAY"] = self.display
        os.environ["DISPLAY"] = self.display

        # The session bus, with the accessibility bus a screen reader turns on.
        bus = os.path.join(self.runtime, "bus")
        self.bus_address = "unix:path=" + bus
        self.dbus = self.processes.start("dbus", [
            "dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + self.bus_address],
            env=self.base_env)
        wait_until("the session bus", lambda: os.path.exists(bus), READY_S)
        self.base_env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        os.environ["XDG_RUNTIME_DIR"] = self.runtime
        self._turn_on_accessibility()

        self.wm = self.processes.start("openbox", ["openbox", "--sm-disable"], env=self.base_env)
        wait_until("the window manager", self._window_manager_running, READY_S)
        self.tray = self.processes.start("trayer", [
            "trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
            "--height", "28", "--transparent", "false", "--SetDockType", "true"], env=self.base_env)
        wait_until("the tray", lambda: self.xdotool("search", "--class", "trayer", check=False).stdout.strip(),
                   READY_S)

    def _turn_on_accessibility(self):
        # What an assistive technology does: sets org.a11y.Status.IsEnabled on the session bus, which
        # starts the accessibility bus; applications that start later expose their widgets on it.
        r = subprocess.run([
            "dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
            "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
            "variant:boolean:true"], env=self.base_env, capture_output=True, text=True, timeout=30)
        if r.returncode != 0:
            raise JourneyError("the accessibility bus did not start: " + r.stderr)
        # Its registry answers before any application starts: one that starts while the registry is still
        # starting is never listed.
        wait_until("the accessibility registry", self._registry_answers, READY_S, step_s=0.2)

    def _registry_answers(self):
        r = subprocess.run([
            "dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
            "org.a11y.Bus.GetAddress"], env=self.base_env, capture_output=True, text=True, timeout=30)
        address = re.search(r'string "([^"]+)"', r.stdout)
        if not address:
            return False
        r = subprocess.run([
            "dbus-send", "--bus=" + address.group(1), "--print-reply", "--dest=org.a11y.atspi.Registry",
            "/org/a11y/atspi/accessible/root", "org.freedesktop.DBus.Properties.Get",
            "string:org.a11y.atspi.Accessible", "string:ChildCount"], env=self.base_env, capture_output=True,
            text=True, timeout=30)
        return r.returncode == 0

    def _window_manager_running(self):
        self.processes.check_alive("openbox", self.wm)
        r = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.base_env,
                           capture_output=True, text=True)
        return "window id" in r.stdout

    def xdotool(self, *args, check=True):
        r = subprocess.run(["xdotool", *args], env=self.base_env, capture_output=True, text=True, timeout=30)
        if check and r.returncode != 0:
            raise JourneyError(f"xdotool {' '.join(args)}: {r.stderr}")
        return r

    def screenshot(self, name, region=None):
        """The whole screen (or a region: x, y, width, height) as a PNG under screenshots/."""
        path = os.path.join(self.shots, name + ".png")
        argv = ["import", "-window", "root"]
        if region:
            x, y, w, h = region
            argv += ["-crop", f"{w}x{h}+{x}+{y}", "+repage"]
        subprocess.run(argv + [path], env=self.base_env, check=True, timeout=60)
        return path

    def grab(self, region):
        """The pixels of a screen region: (width, height, RGB bytes)."""
        x, y, w, h = region
        r = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8",
                            "rgb:-"], env=self.base_env, capture_output=True, check=True, timeout=60)
        return w, h, r.stdout


def free_loopback_address(port):
    """A 127.x.y.z address whose port nothing listens on."""
    for _ in range(50):
        a = f"127.{random.randint(1, 254)}.{random.randint(1, 254)}.{random.randint(2, 254)}"
        s = socket.socket()
        try:
            s.bind((a, port))
            return a
        except OSError:
            continue
        finally:
            s.close()
    raise JourneyError("no free loopback address")
