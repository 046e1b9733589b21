"""One person at one installed client: what the person sees (the widgets as the accessibility bus shows
them to a screen reader, the pixels of the screen) and what the person does (real pointer and key
events through XTest, by xdotool)."""

import os
import re
import signal
import subprocess
import time

from desktop import JourneyError, Processes, wait_until

# Bounds of what a person waits for.
SHOWN_S = 60
CLOSES_S = 5
ACTIVE_S = 10
# The sanitizers' reports in a client's output.
SANITIZER_REPORT = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: \w+Sanitizer")

_atspi = None


def atspi():
    """The accessibility library, loaded once the session bus of the desktop is set."""
    global _atspi
    if _atspi is None:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        _atspi = Atspi
    return _atspi


class Node:
    """A widget as the accessibility bus shows it, read once."""

    def __init__(self, acc, depth, window):
        A = atspi()
        self.acc = acc
        self.depth = depth
        self.window = window
        self.role = acc.get_role_name()
        self.name = acc.get_name() or ""
        states = acc.get_state_set()
        self.checked = states.contains(A.StateType.CHECKED)
        self.enabled = states.contains(A.StateType.ENABLED)
        self.focused = states.contains(A.StateType.FOCUSED)
        try:
            e = acc.get_extents(A.CoordType.SCREEN)
            self.box = (e.x, e.y, e.width, e.height)
        except Exception:
            self.box = (0, 0, 0, 0)
        self._text = None
        try:
            self.description = acc.get_description() or ""
        except Exception:
            self.description = ""

    @property
    def text(self):
        """The text the widget holds (a field's contents, a text view's plain text, a label's words), read
        through the bus's text interface when first asked; empty for a widget without one. (An accessible
        object answers the text interface's own calls too: acc.get_text is Text.get_text(start, end).)"""
        if self._text is None:
            self._text = ""
            try:
                iface = self.acc.get_text_iface()
                if iface is not None:
                    n = iface.get_character_count()
                    if n > 0:
                        self._text = iface.get_text(0, min(n, 4000)) or ""
            except Exception:
                pass
        return self._text

    @property
    def centre(self):
        x, y, w, h = self.box
        return x + w // 2, y + h // 2

    def says(self, words):
        return words in self.name or words in self.description or words in self.text

    def __repr__(self):
        return f"[{self.role}] {self.name!r} {self.box}" + (f" text={self.text[:80]!r}" if self.text else "")


class Person:
    """A person at one palvek process with its own HOME and sound server."""

    def __init__(self, desk, name, prefix, sound, extra_env=None):
        self.desk = desk
        self.name = name
        self.prefix = prefix
        self.sound = sound
        self.home = os.path.join(desk.folder, "home-" + name)
        subprocess.run(["rm", "-rf", self.home], check=True)
        os.makedirs(self.home)
        # Xvfb's software GL driver, which the X platform loads to probe for GL and unloads at exit, leaves
        # allocations that the leak check can no longer name; the client draws without GL.
        self.env = dict(desk.base_env, HOME=self.home, QT_QPA_PLATFORM="xcb", QT_XCB_GL_INTEGRATION="none",
                        **sound.env, **(extra_env or {}))
        # The sanitizers' settings of the test run, as every test gets them, but for one check: the X
        # keyboard library hands strndup a name that ends at its length, not at a NUL (legal for strndup),
        # which the strict string check reads past.
        for k in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"):
            if k in os.environ:
                self.env[k] = os.environ[k]
        if "ASAN_OPTIONS" in self.env:
            self.env["ASAN_OPTIONS"] = self.env["ASAN_OPTIONS"].replace("strict_string_checks=1",
                                                                        "strict_string_checks=0")
        self.output = os.path.join(desk.logs, f"palvek-{name}.log")
        self.process = None
        self.shot_count = 0

    # ---- the process ----

    def start(self, *args):
        out = open(self.output, "wb")
        self.process = subprocess.Popen([os.path.join(self.prefix, "bin", "palvek"), *args], env=self.env,
                                        stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                        cwd=self.home, preexec_fn=os.setpgrp)
        out.close()
        self.desk.processes.started.append((f"palvek-{self.name}", self.process))

    def output_text(self):
        with open(self.output, "rb") as f:
            return f.read().decode(errors="replace")

    def check_running(self):
        if self.process.poll() is not None:
            raise JourneyError(f"{self.name}'s palvek ended with {self.process.returncode}:\n"
                               + self.output_text()[-6000:])

    def wait_for_exit(self, limit_s):
        try:
            return self.process.wait(limit_s)
        except subprocess.TimeoutExpired:
            raise JourneyError(f"{self.name}'s palvek did not end within {limit_s} s")

    def sanitizer_reports(self):
        return [line for line in self.output_text().splitlines() if SANITIZER_REPORT.search(line)]

    # ---- what the person sees ----

    def application(self):
        A = atspi()
        desktop = A.get_desktop(0)
        desktop.clear_cache()
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    return app
            except Exception:
                continue
        return None

    def nodes(self, window_box=None):
        """Every widget on screen, in tree order; a widget that is not showing hides its children. With
        window_box, only the widgets of the window at that place (a shorter walk, for what shows briefly)."""
        A = atspi()
        self.check_running()
        app = self.application()
        if app is None:
            return []
        app.clear_cache()
        out = []
        stack = [(app, 0, None)]
        while stack:
            acc, depth, window = stack.pop()
            try:
                if depth > 0:
                    if not acc.get_state_set().contains(A.StateType.SHOWING):
                        continue
                    node = Node(acc, depth, window)
                    if depth == 1:
                        if window_box is not None and node.box != window_box:
                            continue
                        window = node
                        node.window = node
                    out.append(node)
                n = acc.get_child_count()
            except Exception:
                continue
            for i in reversed(range(min(n, 2000))):
                try:
                    child = acc.get_child_at_index(i)
                except Exception:
                    child = None
                if child is not None:
                    stack.append((child, depth + 1, window))
        return out

    def windows(self):
        return [n for n in self.nodes() if n.depth == 1]

    def find(self, role=None, name=None, says=None, window=None, nodes=None):
        """The showing widgets of that role whose name is (or matches) name, or that say the words."""
        found = []
        for n in nodes if nodes is not None else self.nodes():
            if role and n.role != role:
                continue
            if name is not None:
                if isinstance(name, re.Pattern):
                    if not name.search(n.name):
                        continue
                elif n.name != name:
                    continue
            if says is not None and not n.says(says):
                continue
            if window is not None and (n.window is None or n.window.name != window):
                continue
            found.append(n)
        return found

    def wait_for(self, what, check, limit_s=SHOWN_S, window_box=None):
        """Waits until check (given the widgets on screen) returns something true; on time-out the
        screen is kept and the widgets listed."""
        last = []

        def attempt():
            nonlocal last
            last = self.nodes(window_box)
            return check(last)

        try:
            return wait_until(f"{self.name}: {what}", attempt, limit_s, step_s=0.2)
        except JourneyError as e:
            shot = self.desk.screenshot(f"failed-{self.name}-{int(time.time())}")
            listing = "\n".join("  " * n.depth + repr(n) for n in last)
            raise JourneyError(f"{e}\nscreen: {shot}\nwidgets of {self.name}:\n{listing}") from None

    def wait_shown(self, role=None, name=None, says=None, window=None, limit_s=SHOWN_S):
        found = self.wait_for(f"{role or 'widget'} {name or says!r} shown",
                              lambda nodes: self.find(role, name, says, window, nodes), limit_s)
        return found[0]

    def wait_gone(self, role=None, name=None, says=None, window=None, limit_s=SHOWN_S):
        self.wait_for(f"{role or 'widget'} {name or says!r} gone",
                      lambda nodes: not self.find(role, name, says, window, nodes), limit_s)

    # ---- what the person does ----

    def x_window(self, window):
        """The X window of a top-level widget: this process's mapped window of that size nearest to it."""
        r = self.desk.xdotool("search", "--all", "--onlyvisible", "--pid", str(self.process.pid), "--name", "",
                              check=False)
        best = None
        for wid in r.stdout.split():
            geometry = self.desk.xdotool("getwindowgeometry", "--shell", wid, check=False).stdout
            values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
            x, y = int(values.get("X", 0)), int(values.get("Y", 0))
            w, h = int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))
            if (w, h) != tuple(window.box[2:]):
                continue
            distance = abs(x - window.box[0]) + abs(y - window.box[1])
            if best is None or distance < best[0]:
                best = (distance, wid)
        if best is None:
            raise JourneyError(f"{self.name}: no X window for {window!r}")
        return best[1]

    def bring_to_front(self, window):
        """What a click on its task-bar entry does, unless it is in front already."""
        wid = self.x_window(window)
        if self.desk.xdotool("getactivewindow", check=False).stdout.strip() == wid:
            return
        self.desk.xdotool("windowactivate", wid, check=False)
        try:
            wait_until(f"{self.name}: {window.name} in front",
                       lambda: self.desk.xdotool("getactivewindow", check=False).stdout.strip() == wid, ACTIVE_S)
        except JourneyError:
            # The window manager gave the focus to a window of its own (a modal one): raised, it is in front.
            self.desk.xdotool("windowraise", wid)

    def move_window(self, window, x, y):
        self.desk.xdotool("windowmove", "--sync", self.x_window(window), str(x), str(y))

    def point_at(self, node):
        x, y = node.centre
        self.desk.xdotool("mousemove", "--sync", str(x), str(y))

    def click(self, node, button=1, double=False):
        if node.box[2] <= 0 or node.box[3] <= 0:
            raise JourneyError(f"{self.name}: nothing to click on {node!r}")
        if node.window is not None and node.window.role == "frame":
            self.bring_to_front(node.window)
        self.point_at(node)
        args = ["click"] + (["--repeat", "2", "--delay", "120"] if double else []) + [str(button)]
        self.desk.xdotool(*args)

    def type(self, text):
        self.desk.xdotool("type", "--delay", "40", "--", text)

    def key(self, *keys):
        self.desk.xdotool("key", "--delay", "60", *keys)

    def fill(self, field, text):
        """Clicks into a text field, empties it and types the text."""
        self.click(field)
        self.wait_for(f"{field.name} focused",
                      lambda nodes: any(n.focused and n.box == field.box for n in nodes), SHOWN_S)
        self.key("ctrl+a", "BackSpace")
        self.type(text)

    def press(self, name, role="push button", window=None, limit_s=SHOWN_S):
        """Waits for a button, then clicks it."""
        node = self.wait_shown(role, name, window=window, limit_s=limit_s)
        self.click(node)
        return node

    # ---- message boxes ----

    def _geometry(self, wid):
        values = dict(line.split("=", 1) for line in
                      self.desk.xdotool("getwindowgeometry", "--shell", str(wid), check=False).stdout.split()
                      if "=" in line)
        return tuple(int(values.get(k, 0)) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def messages_in_front(self, nodes):
        """This client's message boxes at the place of its dialog window in front of its others (several
        when boxes lie exactly on one another), or none."""
        dialogs = [n for n in nodes if n.depth == 1 and n.role in ("dialog", "alert")]
        if not dialogs:
            return []
        mine = set(self.desk.xdotool("search", "--all", "--onlyvisible", "--pid", str(self.process.pid), "--name",
                                     "", check=False).stdout.split())
        # xwininfo lists the windows from the top of the stack down.
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.desk.base_env, capture_output=True,
                              text=True).stdout
        for wid in [str(int(h, 16)) for h in re.findall(r"^\s+(0x[0-9a-f]+)", tree, re.M)]:
            if wid not in mine:
                continue
            x, y, w, h = self._geometry(wid)
            same = [d for d in dialogs if tuple(d.box[2:]) == (w, h) and abs(d.box[0] - x) + abs(d.box[1] - y) <= 4]
            if same:
                return same
        return dialogs[-1:]

    @staticmethod
    def message_text(box, nodes):
        return "\n".join(n.name for n in nodes if n.window is box and n.role == "label" and n.name)

    def answer_messages(self, known, done, unexpected, required=(), limit_s=SHOWN_S):
        """Answers message boxes as a person does, the one in front first, until done(nodes) holds with no
        box open and a box with each of the required words has been answered: a box whose text has one of
        the known words gets that button; any other box is kept in unexpected (its text) and closed with
        OK (or its only button). Returns the texts answered."""
        answered = []

        def step(nodes):
            front = self.messages_in_front(nodes)
            if not front:
                return done(nodes) and all(any(words in t for t in answered) for words in required)
            texts = [self.message_text(b, nodes) for b in front]
            box, text = front[0], texts[0]
            button = next((b for words, b in known.items() if words in text), None)
            buttons = [n for n in nodes if n.window is box and n.role == "push button" and n.name]
            target = [n for n in buttons if n.name == (button or "OK")] or (buttons if len(buttons) == 1 else [])
            if not target:
                raise JourneyError(f"{self.name}: a message box without a button to answer: {text!r}")
            self.click(target[0])
            # Which box went tells which one was in front (boxes may lie on one another); when none went, a
            # new box came in front just before the click, and the next round sees it.
            try:
                gone = wait_until(f"{self.name}: a message box closes", lambda: self._closed(front, texts),
                                  CLOSES_S)[0]
            except JourneyError:
                return False
            answered.append(gone)
            if not any(words in gone for words in known):
                unexpected.append(gone)
            return False

        self.wait_for("the message boxes answered", step, limit_s)
        return answered

    def _closed(self, front, texts):
        nodes = self.nodes()
        left = [self.message_text(b, nodes) for b in nodes if b.depth == 1 and b.role in ("dialog", "alert")]
        gone = [t for t in texts if t not in left or left.count(t) < texts.count(t)]
        return gone

    def stop(self):
        if self.process and self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)

