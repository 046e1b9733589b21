#!/usr/bin/python3
"""The main road as a person meets it: the client of this build, installed into a tree of its own, run
twice on a private desktop against the loopback test servers, as Cara and as Dev, each with a HOME and a
sound server of their own, and driven from outside with real pointer and key events. Each step keeps a
screenshot under <out>/screenshots. What a step must see and does not is a failure; the journey goes on
where it can and fails at the end with all of them.

Usage: journey.py --build <build tree> --out <folder>
Every issue that adds a user-facing feature adds its step here (docs/journey.md)."""

import argparse
import glob
import os
import re
import subprocess
import sys
import traceback

# The helpers beside this file, imported without leaving compiled copies in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import measure  # noqa: E402
from desktop import Desktop, JourneyError, SoundServer, free_loopback_address, wait_until  # noqa: E402
from person import SHOWN_S, Person  # noqa: E402
from person import atspi as person_atspi  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MANAGER_PORT = 5228
CARA = ("cara@example.test", "open sesame")
DEV = ("dev@example.test", "tr0ub4dor")
ROOM = "Sign-on Room"
ROOM_KEY = "ROOM-KEY-6001"
ROOM_WINDOW = re.compile(r"^Sign-on Room - ")
# The microphones: a phrase spoken by espeak-ng, looped, a different one at each side. Voiced sounds only,
# nearly: the sender's noise suppressor all but silences a hiss ("s", "f"), which would pass for a gap.
CARA_PHRASE = "we were all alone and we rolled along the lane in the rain remembering a million yellow melons"
DEV_PHRASE = "my only aunt mary and her yellow llama wandered over the meadow in the morning rain alarming a warm lemur"
# The sanitized client starts slowly.
START_S = 120
# A voice is heard whole: of the 100 ms blocks recorded at the far headphones over this time, at least this
# share of the share of the phrase's own voiced blocks carry it.
LISTEN_S = 6
CONTINUITY = 0.95
# What the capture path writes when it had to drop samples.
CAPTURE_LOSS = "capture ring was full"
RECORDING_S = 5
EXIT_S = 60
# Message boxes a person meets on the way and how they answer them.
KNOWN_MESSAGES = {
    "make sure your audio is ready": "No",  # the audio check of a first sign-on
    "adjust the audio using": "OK",
    "would like to add you as a contact": "No",  # Dev's data has contact requests
    "declined to be added as a contact": "OK",
    "offered access to a room": "No",  # the demo data offers both of them the Waiting room
}
NO_MICROPHONE = "No Microphone Found"
TEST_CAMERA = "Test camera (test build)"
# How long Cara's video message records.
MESSAGE_S = 3


def file_holds(path, payload):
    """The file exists and holds exactly these bytes."""
    if not os.path.isfile(path) or os.path.getsize(path) != len(payload):
        return False
    with open(path, "rb") as f:
        return f.read() == payload


class Journey:
    def __init__(self, build, out):
        self.build = build
        self.out = out
        self.failures = []
        self.step_number = 0
        self.step_name = "start"

    # ---- bookkeeping ----

    def check(self, ok, what):
        """A failure that does not stop the journey."""
        if ok:
            return True
        shot = self.desk.screenshot(f"failed-{self.step_number:02d}-{len(self.failures)}")
        self.failures.append(f"step {self.step_number} ({self.step_name}): {what} [{shot}]")
        print(f"  FAILED: {what}", flush=True)
        return False

    def step(self, name):
        self.step_number += 1
        self.step_name = name
        print(f"== step {self.step_number}: {name}", flush=True)

    def done(self):
        self.desk.screenshot(f"{self.step_number:02d}-{re.sub(r'[^a-z0-9]+', '-', self.step_name.lower())}")

    def settle_messages(self, person, done, expected=None, required=()):
        """Answers the message boxes that come up until done holds and the required ones came; an unknown
        one is a failure."""
        unexpected = []
        person.answer_messages(dict(KNOWN_MESSAGES, **(expected or {})), done, unexpected, required)
        for text in unexpected:
            self.check(False, f"{person.name} was shown an unexpected message: {text!r}")

    # ---- helpers on what a person sees ----

    @staticmethod
    def room(nodes):
        return [n for n in nodes if n.depth == 1 and ROOM_WINDOW.search(n.name)]

    def in_room(self, person, nodes):
        return [n for n in nodes if n.window is not None and ROOM_WINDOW.search(n.window.name)]

    def button(self, person, name, nodes=None):
        """A button of the room window; a checkable one shows as a check box while it is on."""
        nodes = nodes if nodes is not None else person.nodes()
        found = [n for n in self.in_room(person, nodes) if n.name == name
                 and n.role in ("push button", "check box", "toggle button")]
        if not found:
            raise JourneyError(f"{person.name}: no {name} button in the room window")
        return found[0]

    def looks_on(self, node):
        """A media button looks on when its face is green (the "on" style)."""
        grab = self.desk.grab(node.box)
        return measure.count(grab, measure.green) >= node.box[2] * node.box[3] // 6

    def check_av_looks(self, person, when):
        nodes = person.nodes()
        for name in ("Microphone", "Speakers", "Webcam"):
            b = self.button(person, name, nodes)
            looks = self.looks_on(b)
            self.check(looks == b.checked,
                       f"{person.name}'s {name} button {when} looks {'on' if looks else 'off'} "
                       f"while it is {'on' if b.checked else 'off'}")

    @staticmethod
    def contact_status(person, nodes, contact):
        """The status column of a contact's row in the presence pane."""
        for n in nodes:
            if n.role == "table cell" and n.name == contact and n.window is not None and n.window.role == "frame":
                row = [c for c in nodes if c.role == "table cell" and c.box[1] == n.box[1] and c.box[0] > n.box[0]
                       and c.window is n.window]
                return row[0].name if row else None
        return None

    def people_row(self, person, nodes, who):
        """The marks of a person's row in the room's people pane: the cells right of the name."""
        for n in self.in_room(person, nodes):
            if n.role == "table cell" and n.name == who:
                cells = [c for c in self.in_room(person, nodes) if c.role == "table cell" and not c.name
                         and c.box[1] == n.box[1] and c.box[0] >= n.box[0] + n.box[2]]
                if cells:
                    x0 = min(c.box[0] for c in cells)
                    x1 = max(c.box[0] + c.box[2] for c in cells)
                    return (x0, n.box[1], x1 - x0, n.box[3])
        return None

    def marks(self, person, who, colour):
        box = self.people_row(person, person.nodes(), who)
        return measure.count(self.desk.grab(box), colour) if box else -1

    def content_row(self, person, nodes, name):
        """A row of the room window's content tree, or None."""
        rows = [n for n in self.in_room(person, nodes) if n.name == name and n.role in ("tree item", "table cell")]
        return rows[0] if rows else None

    def content_row_starting(self, person, nodes, prefix):
        """The first row of the room window's content tree whose name starts with prefix, or None."""
        rows = [n for n in self.in_room(person, nodes) if n.role in ("tree item", "table cell")
                and n.name.startswith(prefix)]
        return rows[0] if rows else None

    def below_rows(self, person):
        """A screen point of the content tree beside its rows (near its bottom edge)."""
        trees = [n for n in self.in_room(person, person.nodes()) if n.role in ("tree", "tree table")]
        if not trees:
            raise JourneyError(f"{person.name}: no content tree in the room window")
        x, y, w, h = trees[0].box
        return (x + w // 2, y + h - 12)

    def open_menu(self, person, menu, item):
        """A menu of the room window's menu bar, then one of its items."""
        person.click([n for n in self.in_room(person, person.nodes()) if n.role == "menu item" and n.name == menu][0])
        person.click(person.wait_shown("menu item", item))

    def popup(self, person, opener, key):
        """A pop-up menu (opened by clicking opener, a widget or an X window's place) answered by its
        mnemonic key: pop-up menus are not on the accessibility bus, but their window is on the screen."""
        before = self.visible_windows(person)
        if isinstance(opener, tuple):
            x, y = opener
            self.desk.xdotool("mousemove", "--sync", str(x), str(y))
            self.desk.xdotool("click", "3")
        else:
            person.click(opener)
        # Only a menu's window: a tool tip that comes up meanwhile is a new window too, and a key typed
        # before the menu is there goes to the window behind it.
        menus = wait_until(f"{person.name}: a pop-up menu opens",
                           lambda: {w for w in self.visible_windows(person) - before if self.is_menu(w)}, SHOWN_S)
        person.key(key)
        return menus

    def visible_windows(self, person):
        return set(self.desk.xdotool("search", "--all", "--onlyvisible", "--pid", str(person.process.pid),
                                     "--name", "", check=False).stdout.split())

    def is_menu(self, wid):
        r = subprocess.run(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"], env=self.desk.base_env, capture_output=True,
                           text=True, timeout=30)
        return "_MENU" in r.stdout

    def tray_icon(self, person):
        """The person's icon in the tray: a small window of the client inside the tray's strip at the top."""
        for wid in self.visible_windows(person):
            x, y, w, h = person._geometry(wid)
            if y < 40 and w <= 40 and h <= 40:
                return x + w // 2, y + h // 2
        raise JourneyError(f"{person.name} has no icon in the tray")

    # ---- the first steps, which the room measurements in bench/ take too ----

    def start_both(self):
        cara, dev = self.cara, self.dev
        # One after the other: an application that starts while the other registers on the
        # accessibility bus may be missed there.
        for p, x in ((cara, 0), (dev, self.desk.WIDTH - 402)):
            p.start()
            field = p.wait_shown("text", "Email or key", limit_s=START_S)
            p.move_window(field.window, x, 30)

    def sign_on_both(self):
        cara, dev = self.cara, self.dev
        for p, (email, password) in ((cara, CARA), (dev, DEV)):
            p.fill(p.wait_shown("text", "Email or key"), email)
            p.key("Return")
            p.fill(p.wait_shown("password text", "Password"), password)
            p.key("Return")
            # A first sign-on asks once whether to check the audio devices.
            self.settle_messages(p, lambda nodes, p=p: p.find("push button", "Rooms", nodes=nodes),
                                 required=("make sure your audio is ready", "adjust the audio using"))
            pane = [w for w in p.windows() if w.role == "frame"][0]
            p.move_window(pane, 0 if p is cara else self.desk.WIDTH - pane.box[2] - 2, 30)
            if p is cara:
                # Nobody else is signed on yet.
                self.check(cara.wait_for("Dev in the contacts",
                                         lambda nodes: self.contact_status(cara, nodes, "Dev Test")) == "Offline",
                           "Cara's pane shows Dev as not offline before Dev signed on")
        cara.wait_for("Dev shown online",
                      lambda nodes: self.contact_status(cara, nodes, "Dev Test") == "Available")
        # The live report, not the data file's scripted one ("In the office").
        dev.wait_for("Cara shown online", lambda nodes: self.contact_status(dev, nodes, "Cara T") == "Available")

    def enter_room_both(self):
        cara, dev = self.cara, self.dev
        cara.press("Rooms")
        cara.click(cara.wait_shown("table cell", ROOM), double=True)
        # Cara's room window takes the focus when it opens: Dev types the key once it is there.
        cara.wait_for("the room window", self.room)
        dev.fill(dev.wait_shown("text", "Room key"), ROOM_KEY)
        dev.press("Enter room")
        for p, x in ((cara, 0), (dev, self.desk.WIDTH - 835)):
            window = p.wait_for("the room window", self.room)[0]
            p.move_window(window, x, 420)
        for p in (cara, dev):
            p.wait_for("both in the people pane", lambda nodes, p=p: all(
                any(n.role == "table cell" and n.name == who for n in self.in_room(p, nodes))
                for who in ("Cara Test", "Dev Test")))
            self.settle_messages(p, lambda nodes: True)
            self.check_av_looks(p, "at entry")

    # ---- the journey ----

    # ---- The voice: each microphone a looped spoken phrase, measured at the far headphones ----

    @staticmethod
    def spoken_phrase(desk, who, phrase):
        """espeak-ng's phrase, its silent ends cut, ten times over in one file (no gap between the loops);
        the file and the share of the phrase's blocks that are voiced."""
        folder = desk.short_dir("voice-" + who)
        spoken = os.path.join(folder, "spoken.wav")
        subprocess.run(["espeak-ng", "-w", spoken, "-s", "150", "-g", "0", phrase], check=True,
                       stdout=subprocess.DEVNULL)
        samples, rate = measure.read_wav(spoken)
        once = measure.trimmed(samples)
        looped = once * 10
        path = os.path.join(folder, "looped.wav")
        measure.write_wav(path, looped, rate)
        _, voiced = measure.voice_reference(once, rate)
        return path, voiced

    def hears_whole(self, talker, listener):
        """The listener's headphones carry the talker's voice in nearly every block the phrase is voiced."""
        voiced = self.voices[talker.name][1]
        samples, rate = listener.sound.record_headphones(LISTEN_S)
        carrying, blocks, levels = measure.carrying_blocks(samples, rate)
        share = carrying / blocks if blocks else 0.0
        print(f"  {talker.name} -> {listener.name}: {carrying}/{blocks} blocks carry the voice "
              f"(the phrase is voiced in {voiced:.0%} of its blocks)", flush=True)
        if share < CONTINUITY * voiced:
            print(f"  block levels (RMS): {' '.join(str(int(v)) for v in levels)}", flush=True)
        self.check(share >= CONTINUITY * voiced,
                   f"{listener.name}'s headphones carry {talker.name}'s voice in {carrying} of {blocks} 100 ms "
                   f"blocks, under {CONTINUITY:.0%} of the phrase's voiced share {voiced:.0%}")

    def voice_back(self, cara, dev):
        """Dev speaks and Cara listens, Cara's microphone off meanwhile: Cara hears Dev whole too; then
        Cara's microphone on and Dev's off again, as before. Neither capture path dropped a sample."""
        speaker = self.button(cara, "Speakers")
        if not speaker.checked:
            cara.click(speaker)
            cara.wait_for("Cara's speaker on", lambda nodes: self.button(cara, "Speakers", nodes).checked)
        cara.click(self.button(cara, "Microphone"))
        cara.wait_for("Cara's microphone off", lambda nodes: not self.button(cara, "Microphone", nodes).checked)
        dev.click(self.button(dev, "Microphone"))
        dev.wait_for("Dev's microphone on", lambda nodes: self.button(dev, "Microphone", nodes).checked)
        cara.wait_for("Dev marked as speaking", lambda nodes: self.marks(cara, "Dev Test", measure.teal) >= 10)
        self.hears_whole(dev, cara)
        dev.click(self.button(dev, "Microphone"))
        dev.wait_for("Dev's microphone off", lambda nodes: not self.button(dev, "Microphone", nodes).checked)
        cara.click(self.button(cara, "Microphone"))
        cara.wait_for("Cara's microphone on", lambda nodes: self.button(cara, "Microphone", nodes).checked)
        for p in (cara, dev):
            log = self.client_log(p)
            # The log is the one of a running audio path, or the check would prove nothing.
            self.check("WebRtc Audio initialized" in log or "Using Qt audio library" in log,
                       f"{p.name}'s client log does not tell of its audio back end")
            lost = [line.strip() for line in log.splitlines() if CAPTURE_LOSS in line]
            self.check(not lost, f"{p.name}'s capture dropped samples: {lost[:3]}")

    @staticmethod
    def client_log(person):
        """Every log file the client wrote under the person's home, one after the other."""
        text = []
        for folder, _, names in os.walk(person.home):
            for name in sorted(names):
                if "log" in name.lower() and name.endswith((".txt", ".log")):
                    with open(os.path.join(folder, name), errors="replace") as f:
                        text.append(f.read())
        return "\n".join(text)

    def install(self):
        """The client installed from the build; the folder it went to."""
        prefix = os.path.join(self.out, "install")
        subprocess.run(["rm", "-rf", prefix], check=True)
        subprocess.run(["cmake", "--install", self.build, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
        return prefix

    def run(self):
        prefix = self.install()
        share = os.path.join(prefix, "share", "ostrelpalvek")
        with Desktop(self.out) as desk:
            self.desk = desk
            address = free_loopback_address(MANAGER_PORT)
            desk.processes.start("servers", [
                os.path.join(self.build, "tests", "palvek_test_server"), "--address", address, "--ports",
                str(MANAGER_PORT), "--data", os.path.join(SOURCE, "tests", "servers", "data", "signOn.json"),
                "--content", os.path.join(SOURCE, "tests", "servers", "data", "roomContent.json"),
                "--dir", share], env=desk.base_env)
            wait_until("the loopback servers", lambda: "fake manager server on" in desk.processes.log_of("servers"),
                       START_S)
            camera = {"PALVEK_TEST_CAMERA": "1", "BROWSER": self.browser_stand_in()}
            self.voices = {who: self.spoken_phrase(desk, who, phrase)
                           for who, phrase in (("cara", CARA_PHRASE), ("dev", DEV_PHRASE))}
            self.cara = Person(desk, "cara", prefix, SoundServer(desk, "cara", self.voices["cara"][0]), camera)
            self.dev = Person(desk, "dev", prefix, SoundServer(desk, "dev", self.voices["dev"][0]), camera)
            try:
                self.steps()
            except Exception as e:
                self.failures.append(f"step {self.step_number} ({self.step_name}) could not go on: {e}")
                traceback.print_exc()
            finally:
                for p in (self.cara, self.dev):
                    p.stop()
        return self.failures

    def steps(self):
        cara, dev = self.cara, self.dev

        self.step("both clients show the sign-on page")
        self.start_both()
        self.done()

        self.step("Cara opens the connection settings from the sign-on page, saves a proxy user name and "
                  "closes them")
        cara.press("settings")
        dialog = cara.wait_shown("check box", "Let Palvek find its own connection (recommended)").window

        def in_connection_dialog(nodes):
            return [n for n in nodes if n.window is not None and n.window.box == dialog.box]

        # With discovery ticked the only plain text field is the proxy user name (the bus names it by its
        # group); the manual proxy fields are hidden.
        fields = [n for n in in_connection_dialog(cara.nodes()) if n.role == "text"]
        if len(fields) != 1:
            raise JourneyError(f"Cara's connection settings show {len(fields)} text fields, not the user name alone")
        user = fields[0]

        self.check(any(n.role == "check box" and n.name == "Let Palvek find its own connection (recommended)"
                       and n.checked for n in in_connection_dialog(cara.nodes())),
                   "Cara's connection settings do not show automatic discovery ticked")
        cara.fill(user, "cara-proxy")
        cara.click([n for n in in_connection_dialog(cara.nodes()) if n.role == "push button" and n.name == "Save"][0])
        cara.wait_for("the connection saved message", lambda nodes: [
            n for n in in_connection_dialog(nodes) if n.says("Connection Settings Saved")], window_box=dialog.box)
        cara.click([n for n in in_connection_dialog(cara.nodes()) if n.role == "push button" and n.name == "Close"][0])
        cara.wait_gone("check box", "Let Palvek find its own connection (recommended)")
        logs = glob.glob(os.path.join(cara.home, ".*", "*_log.txt"))
        text = "".join(open(f, encoding="utf-8", errors="replace").read() for f in logs)
        self.check("Setting Changed: Authentication Proxy Username:  -> cara-proxy" in text,
                   "Cara's log has no change line for the proxy user name")
        self.done()

        self.step("sign on as Cara and as Dev; each sees the other online")
        self.sign_on_both()
        self.done()

        self.step("Cara enters from the rooms tab, Dev with the key row; both are in both people panes")
        self.enter_room_both()
        self.done()

        self.step("chat both ways")
        for p in (cara, dev):
            self.open_menu(p, "View", "Chat")
        for writer, reader, line in ((cara, dev, "Hello Dev, this is Cara"), (dev, cara, "Hi Cara, Dev here")):
            entry = [n for n in self.in_room(writer, writer.nodes()) if n.role == "text" and n.name == "Enter chat here"]
            writer.fill(entry[0] if entry else writer.wait_shown("text", "Enter chat here"), line)
            writer.key("Return")
            reader.wait_for(f"the line {line!r} in the chat tab", lambda nodes, r=reader, l=line: [
                n for n in self.in_room(r, nodes) if n.role != "text" and n.says(l)])
        self.done()

        self.step("Cara opens Settings from the presence pane, changes the chat's date and clock, saves and "
                  "closes it; Dev's next line reaches her room")
        settings = [n for n in cara.find("push button", "Settings")
                    if n.window is not None and not ROOM_WINDOW.search(n.window.name)]
        if not settings:
            raise JourneyError("Cara's presence pane has no Settings button")
        cara.click(settings[0])
        # The window opens on its Audio/Video page; the Chat/Questions row is picked from the list.
        rows = cara.wait_for("the Chat/Questions row of Cara's settings window", lambda nodes: [
            n for n in nodes if n.name == "Chat/Questions" and n.role not in ("label", "push button")])
        cara.click(rows[0])
        month_first = cara.wait_shown("radio button", "Month/Day/Year")
        dialog = month_first.window

        def in_dialog(nodes):
            return [n for n in nodes if n.window is not None and n.window.box == dialog.box]

        nodes = in_dialog(cara.nodes())
        choice = {n.name: n for n in nodes if n.role in ("radio button", "check box")}
        # The other date order and clock than the locale gave, and details on every line.
        day_first = choice["Month/Day/Year"].checked
        twelve_hours = choice["24-hour"].checked
        for name in (("Month/Day/Year" if not day_first else "Day/Month/Year"),
                     ("12-hour" if twelve_hours else "24-hour")):
            cara.click(choice[name])
        for name in ("Show details for each chat entry", "Include date and time in chat details"):
            if not choice[name].checked:
                cara.click(choice[name])
        cara.click([n for n in nodes if n.role == "push button" and n.name == "Save"][0])
        # The message shows for three seconds: only the settings window is read while waiting for it.
        cara.wait_for("the saved message",
                      lambda nodes: [n for n in in_dialog(nodes) if n.says("Account update succeeded!")],
                      window_box=dialog.box)
        cara.click([n for n in in_dialog(cara.nodes()) if n.role == "push button" and n.name == "Close"][0])
        cara.wait_gone("radio button", "Month/Day/Year")
        line = "Dev again, after Cara saved"
        entry = [n for n in self.in_room(dev, dev.nodes()) if n.role == "text" and n.name == "Enter chat here"]
        dev.fill(entry[0] if entry else dev.wait_shown("text", "Enter chat here"), line)
        dev.key("Return")
        cara.wait_for("Dev's new line in Cara's chat", lambda nodes: [
            n for n in self.in_room(cara, nodes) if n.role != "text" and n.says(line)])
        # The history does not give its text to the accessibility bus, only its last line: the stamp is
        # seen in the step's screenshot, and the saved choices in Cara's change log.
        wanted = ["Date in day/month/year format: " + ("no -> yes" if day_first else "yes -> no"),
                  "Time in 24 hour format: " + ("yes -> no" if twelve_hours else "no -> yes")]
        logs = glob.glob(os.path.join(cara.home, ".*", "*_log.txt"))
        text = "".join(open(f, encoding="utf-8", errors="replace").read() for f in logs)
        for change in wanted:
            self.check("Setting Changed: " + change in text, f"Cara's log has no change line {change!r}")
        self.done()
        for p in (cara, dev):
            close = [n for n in self.in_room(p, p.nodes()) if n.role == "push button" and n.name == "Close"]
            if close:
                p.click(close[0])

        self.step("Cara invites by e-mail from her room: without a choice the General page asks for one; with the "
                  "service's mail chosen, her typed address is mailed and named")
        self.open_menu(cara, "Invite", "Invite by email")
        service = cara.wait_shown("radio button", "Use Palvek email service")
        dialog = service.window

        def in_settings(nodes):
            return [n for n in nodes if n.window is not None and n.window.box == dialog.box]

        cara.click(service)
        cara.click([n for n in in_settings(cara.nodes()) if n.role == "push button" and n.name == "Save"][0])
        cara.wait_for("the saved message",
                      lambda nodes: [n for n in in_settings(nodes) if n.says("Account update succeeded!")],
                      window_box=dialog.box)
        cara.click([n for n in in_settings(cara.nodes()) if n.role == "push button" and n.name == "Close"][0])
        cara.wait_gone("radio button", "Use Palvek email service")
        self.open_menu(cara, "Invite", "Invite by email")
        send = cara.wait_shown("push button", "Send")
        addresses = [n for n in cara.nodes() if n.window is not None and n.window.box == send.window.box
                     and n.role == "text"]
        if not addresses:
            raise JourneyError("Cara's address list has no field to type into")
        cara.fill(addresses[0], DEV[0])
        cara.click(send)
        sent = "Palvek has sent an email invitation for this event to " + DEV[0]
        self.settle_messages(cara, lambda nodes: True, {sent: "OK"}, required=(sent,))
        self.done()

        self.step("both content panels, open from the room's entry, list the room's items; Cara opens the folder, "
                  "chooses the notes, then the whiteboard, which both stages show")
        for p in (cara, dev):
            # The room's options open the content panel as the window starts: nobody has to look for it.
            p.wait_for("the room's folder in the content panel open on entry",
                       lambda nodes, p=p: self.content_row(p, nodes, "Lessons"))
        cara.click(self.content_row(cara, cara.nodes(), "Lessons"), double=True)
        notes = cara.wait_for("the folder's items", lambda nodes: self.content_row(cara, nodes, "Notes"))
        for name in ("Board", "report.pdf"):
            self.check(self.content_row(cara, cara.nodes(), name) is not None, f"Cara's folder has no row {name!r}")
        cara.click(notes)
        self.settle_messages(cara, lambda nodes: self.content_row(cara, nodes, "Notes"))
        # The whiteboard she chooses next comes up on both stages.
        cara.click(self.content_row(cara, cara.nodes(), "Board"))
        for p in (cara, dev):
            self.settle_messages(p, lambda nodes, p=p: [n for n in self.in_room(p, nodes) if n.name == "Whiteboard"])
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
        self.done()

        self.step("Cara imports a picture onto the board from the board's menu; both boards show it")
        picture = os.path.join(self.out, "board-picture.png")
        subprocess.run(["convert", "-size", "160x120", "xc:rgb(230,0,200)", picture], check=True, timeout=60)

        def board_of(p, nodes):
            found = [n for n in self.in_room(p, nodes) if n.name == "Whiteboard" and n.box[2] > 0]
            return found[0] if found else None

        board = cara.wait_for("Cara's board", lambda nodes: board_of(cara, nodes))
        self.popup(cara, (board.box[0] + board.box[2] // 2, board.box[1] + board.box[3] // 2), "i")
        cara.wait_for("the import chooser", lambda nodes: [
            n for n in nodes if n.window is not None and n.window.name == "Import image"])
        # The chooser opens with its file name field focused: the path and Return choose the file.
        cara.type(picture)
        cara.key("Return")
        for p in (cara, dev):
            # The picture's own colour on the board; Dev's board fetches its block from the room first.
            p.wait_for("the picture on the board", lambda nodes, p=p: board_of(p, nodes) and measure.count(
                self.desk.grab(board_of(p, nodes).box), measure.magenta) >= 200)
        self.settle_messages(cara, lambda nodes: board_of(cara, nodes))
        self.done()

        self.step("Cara makes a folder from the content menu; Dev's tree shows it")
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
            p.wait_for("the content tree", lambda nodes, p=p: self.content_row(p, nodes, "Lessons"))
        # Beside the rows: the bottom of the tree, below its few rows.
        self.popup(cara, self.below_rows(cara), "a")
        cara.key("f")
        name = cara.wait_shown("text", "Folder name")
        cara.fill(name, "Homework")
        cara.key("Return")
        dev.wait_for("Cara's folder in Dev's content tree", lambda nodes: self.content_row(dev, nodes, "Homework"))
        self.done()

        self.step("Cara imports a file from the content menu; it uploads and Dev's tree shows it")
        with open(os.path.join(cara.home, "Upload me.txt"), "w") as f:
            f.write("words for the room\n")
        self.popup(cara, self.below_rows(cara), "i")
        picked = cara.wait_for("the file in the chooser", lambda nodes: [
            n for n in nodes if n.name == "Upload me.txt" and n.role in ("tree item", "table cell", "list item")])
        cara.click(picked[0])
        cara.press("Upload", window="Upload files")
        for p in (cara, dev):
            p.wait_for("the uploaded file's row", lambda nodes, p=p: self.content_row(p, nodes, "Upload me.txt"))
        self.settle_messages(cara, lambda nodes: self.content_row(cara, nodes, "Upload me.txt")
                             and not [n for n in nodes if n.name.startswith("Upload 1 files.")])
        self.done()

        self.step("Cara makes a timer from the content menu and opens it; Dev's stage shows it counting")
        self.popup(cara, self.below_rows(cara), "a")
        cara.key("r")
        cara.fill(cara.wait_shown("text", "Timer name"), "Tea")
        cara.fill(cara.wait_shown("text", "Duration in minutes"), "5")
        cara.press("OK")
        tea = cara.wait_for("the timer's row", lambda nodes: self.content_row(cara, nodes, "Tea"))
        dev.wait_for("the timer's row in Dev's tree", lambda nodes: self.content_row(dev, nodes, "Tea"))
        cara.click(tea)
        # Chosen by Cara (who may run timers), it starts for the room: both views show it running.
        for p in (cara, dev):
            p.wait_for("the running timer on the stage", lambda nodes, p=p: [
                n for n in self.in_room(p, nodes) if n.role == "label" and n.says("Tea")]
                and [n for n in self.in_room(p, nodes) if n.role == "label" and n.says("Minutes")]
                and [n for n in self.in_room(p, nodes) if n.role in ("push button", "toggle button")
                     and n.says("Stop")])
        self.settle_messages(cara, lambda nodes: self.content_row(cara, nodes, "Tea"))
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
        self.done()

        self.step("Cara exports the room's folder from its menu: the chosen directory then holds its notes and file")
        target = os.path.join(cara.home, "Exported")
        os.makedirs(target, exist_ok=True)
        for p in (cara,):
            self.open_menu(p, "View", "Content")
        lessons = cara.wait_for("the room's folder", lambda nodes: self.content_row(cara, nodes, "Lessons"))
        self.popup(cara, lessons.centre, "x")
        field = cara.wait_for("the folder chooser", lambda nodes: cara.find("text", window="Export folder to",
                                                                            nodes=nodes))[0]
        cara.fill(field, target)
        cara.key("Return")
        written = os.path.join(target, "Lessons")
        wait_until("the exported folder on disk", lambda: os.path.isfile(os.path.join(written, "report.pdf"))
                   and os.path.isfile(os.path.join(written, "Notes.html")), SHOWN_S)
        with open(os.path.join(written, "report.pdf"), "rb") as f:
            self.check(f.read() == b"%PDF-1.4", "the exported report.pdf holds the room's bytes")
        with open(os.path.join(written, "Notes.html"), "rb") as f:
            self.check(b"Agenda: the room content tree" in f.read(), "the exported notes hold the room's text")
        cara.wait_for("the export notice", lambda nodes: [
            n for n in self.in_room(cara, nodes) if n.role == "label" and n.says("Export finished.")])
        for p in (cara,):
            self.open_menu(p, "View", "Content")
        self.done()
        self.step("Cara types in the shared notes: Dev's notes follow read-only and name her; Dev takes the editing")
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
            p.wait_for("the room's folder in the content tree", lambda nodes, p=p: self.content_row(p, nodes, "Lessons"))
        if self.content_row(cara, cara.nodes(), "Notes") is None:
            cara.click(self.content_row(cara, cara.nodes(), "Lessons"), double=True)
        cara.click(cara.wait_for("the notes' row", lambda nodes: self.content_row(cara, nodes, "Notes")))
        self.settle_messages(cara, lambda nodes: self.content_row(cara, nodes, "Notes"))
        # The content and people panels go, so the notes' tool bar has the window's whole width.
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
            self.open_menu(p, "View", "People")

        def notes_editor(p):
            def find(nodes):
                bars = [n for n in self.in_room(p, nodes) if n.role == "tool bar" and n.name == "Format actions"
                        and n.box[2] > 0]
                if not bars:
                    return None
                x, y, w, h = bars[0].box
                edits = [n for n in self.in_room(p, nodes) if n.role == "text" and abs(n.box[0] - x) <= 2
                         and abs(n.box[1] - (y + h)) <= 3 and n.box[3] > 40]
                return edits[0] if edits else None
            return find

        def named(p, name):
            return lambda nodes: [n for n in self.in_room(p, nodes) if n.name == name]

        def take_button(p, name):
            """The take button with that name, from the tool bar's overflow when the stage is narrow."""
            found = named(p, name)(p.nodes())
            if not found:
                bars = [n for n in self.in_room(p, p.nodes()) if n.role == "tool bar" and n.name == "Format actions"]
                more = [n for n in self.in_room(p, p.nodes()) if bars and n.role == "push button" and not n.name
                        and n.box[0] + n.box[2] >= bars[0].box[0] + bars[0].box[2] - 2
                        and bars[0].box[1] <= n.box[1] <= bars[0].box[1] + bars[0].box[3]]
                if more:
                    p.click(more[0])
            return p.wait_for(f"the take button reading {name!r}", named(p, name))

        editors = {p: p.wait_for("the notes on the stage", notes_editor(p)) for p in (cara, dev)}
        before = self.desk.grab(editors[dev].box)
        cara.click(editors[cara])
        cara.key("ctrl+End")
        cara.type(" and its notes")
        wait_until("Cara's words in Dev's notes",
                   lambda: measure.changed_share(before, self.desk.grab(editors[dev].box)) > 0.001, SHOWN_S, step_s=0.3)
        self.desk.screenshot(f"{self.step_number:02d}-notes-followed")
        take = take_button(dev, "Cara Test is editing this note")
        dev.click(take[0])
        take_button(cara, "Dev Test is editing this note")
        self.done()
        self.new_note_after_bold_step(notes_editor, take_button)
        for p in (cara, dev):
            self.open_menu(p, "View", "People")
        self.step("Cara makes a survey from the content menu and starts it; Dev votes; Cara shares the results, "
                  "which both views show")
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
            p.wait_for("the content tree", lambda nodes, p=p: self.content_row(p, nodes, "Lessons"))
        self.popup(cara, self.below_rows(cara), "a")
        cara.key("s")
        cara.fill(cara.wait_shown("text", "Survey name"), "Lunch")
        cara.fill(cara.wait_shown("text", "Question"), "Soup or salad?")
        cara.fill(cara.wait_shown("text", "Answer 1"), "Soup")
        cara.fill(cara.wait_shown("text", "Answer 2"), "Salad")
        cara.press("OK")
        lunch = cara.wait_for("the survey's row", lambda nodes: self.content_row(cara, nodes, "Lunch"))
        dev.wait_for("the survey's row in Dev's tree", lambda nodes: self.content_row(dev, nodes, "Lunch"))
        cara.click(lunch)
        self.settle_messages(cara, lambda nodes: self.content_row(cara, nodes, "Lunch"))

        def survey_button(person, nodes, words):
            return [n for n in self.in_room(person, nodes)
                    if n.role in ("push button", "toggle button") and n.box[2] > 0 and n.says(words)]

        cara.click(cara.wait_for("the survey's start button", lambda nodes: survey_button(cara, nodes, "Start survey"))[0])
        # Started, the survey reaches Dev's stage with its answers to press.
        salad = dev.wait_for("the survey's answers on Dev's stage", lambda nodes: [
            n for n in survey_button(dev, nodes, "Salad") if n.name == "Salad" and n.enabled])
        self.check(not [n for n in self.in_room(dev, dev.nodes()) if n.role == "label" and n.says("100%")],
                   "Dev sees results before anybody voted or shared them")
        dev.click(salad[0])

        def shows_result(person, nodes):
            return [n for n in self.in_room(person, nodes) if n.role == "label" and n.name == "100%"]

        cara.wait_for("Dev's vote in Cara's results", lambda nodes: shows_result(cara, nodes))
        cara.click(survey_button(cara, cara.nodes(), "Share survey results with participants")[0])
        dev.wait_for("the shared results on Dev's stage", lambda nodes: shows_result(dev, nodes))
        self.check([n for n in self.in_room(dev, dev.nodes()) if n.role == "label" and n.says("Participation")],
                   "Dev's shared results show no participation")
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
        self.done()

        self.step("Cara schedules an event on the room from her rooms tab: the list shows it with its keys; she "
                  "deletes it and it leaves the list")
        event = "Planning"
        # Dev's demo account does not list the room in his rooms tab, so only Cara sees its events.
        self.popup(cara, cara.wait_shown("table cell", ROOM).centre, "v")
        events = cara.wait_shown("push button", "Copy URL").window

        def in_events(nodes):
            return [n for n in nodes if n.window is not None and n.window.box == events.box]

        def event_row(nodes):
            return [n for n in in_events(nodes) if n.role == "table cell" and n.name == event]

        cara.press("Create event", window=events.name)
        cara.fill(cara.wait_shown("text", "Event name"), event)
        cara.press("Save")
        cara.wait_for("the new event in Cara's list", event_row)
        # The server's answer gives the event its presenter and participant keys.
        cells = [n.name for n in in_events(cara.nodes()) if n.role == "table cell"]
        self.check(any(c.upper().startswith("MEH") for c in cells) and any(c.upper().startswith("MEP") for c in cells),
                   f"the new event's row shows no presenter and participant keys: {cells}")
        cara.click(event_row(cara.nodes())[0])
        cara.press("Delete", window=events.name)
        # The question opens over the events dialog, which is itself a dialog: it is answered directly.
        question = cara.wait_shown("label", says="Delete event?").window
        cara.click([n for n in cara.nodes() if n.window is not None and n.window.box == question.box
                    and n.role == "push button" and n.name == "Yes"][0])
        cara.wait_for("the event gone from Cara's list", lambda nodes: not event_row(nodes))
        cara.click([n for n in in_events(cara.nodes()) if n.role == "push button" and n.name == "Close"][0])
        cara.wait_gone("push button", "Copy URL")
        # Back to the meeting: the room window comes up over the pane again.
        cara.bring_to_front(self.room(cara.nodes())[0])
        self.done()

        self.room_access_and_events()

        self.step("Cara makes a table from the content menu and opens it; a word she types into a cell shows in "
                  "Dev's table")
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
            p.wait_for("the content tree", lambda nodes, p=p: self.content_row(p, nodes, "Lessons"))
        self.popup(cara, self.below_rows(cara), "a")
        cara.key("t")

        def table_row(p, nodes):
            return self.content_row_starting(p, nodes, "Table ")
        table = cara.wait_for("the table's row", lambda nodes: table_row(cara, nodes))
        dev.wait_for("the table's row in Dev's tree", lambda nodes: table_row(dev, nodes))
        cara.click(table)
        # Both frames open it with the table's column headers.
        for p in (cara, dev):
            p.wait_for("the table frame", lambda nodes, p=p: [
                n for n in self.in_room(p, nodes) if n.role == "table column header" and n.name == "1"])
        header = [n for n in self.in_room(cara, cara.nodes()) if n.role == "table column header" and n.name == "1"][0]
        x, y, w, h = header.box
        self.desk.xdotool("mousemove", "--sync", str(x + w // 2), str(y + h + h // 2))
        self.desk.xdotool("click", "1")
        cara.type("Pens")
        cara.key("Return")
        dev.wait_for("Cara's word in Dev's table", lambda nodes: [
            n for n in self.in_room(dev, nodes) if n.role == "table cell" and n.name == "Pens"])
        self.settle_messages(cara, lambda nodes: table_row(cara, nodes))
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
        self.done()

        self.step("Cara chooses the document: it opens on Dev's file page; Cara bookmarks the board: both trees mark it")
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
            p.wait_for("the room's folder in the content tree", lambda nodes, p=p: self.content_row(p, nodes, "Lessons"))
        if self.content_row(dev, dev.nodes(), "Board") is None:
            dev.click(self.content_row(dev, dev.nodes(), "Lessons"), double=True)
            dev.wait_for("the folder's items", lambda nodes: self.content_row(dev, nodes, "Board"))
        cara.click(cara.wait_for("the document's row", lambda nodes: self.content_row(cara, nodes, "report.pdf")))
        self.settle_messages(cara, lambda nodes: self.content_row(cara, nodes, "report.pdf"))
        dev.wait_for("the document on Dev's file page", lambda nodes: [
            n for n in self.in_room(dev, nodes) if n.role == "label" and n.says("report.pdf")])
        # The tree's menu works on its current row: Cara chooses the board first.
        cara.click(self.content_row(cara, cara.nodes(), "Board"))
        self.settle_messages(cara, lambda nodes: self.content_row(cara, nodes, "Board"))
        self.popup(cara, self.button(cara, "Content file menu"), "m")
        for p in (cara, dev):
            # The bookmark bar: red over the left of the row's icon.
            p.wait_for("the bookmark bar on the board's row", lambda nodes, p=p: measure.count(
                self.desk.grab(self.content_row(p, nodes, "Board").box), measure.red) >= 6)
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
        self.done()

        self.step("Cara sends Dev a file from the Actions menu; Dev accepts it into a folder of his and it arrives "
                  "whole")
        payload = os.urandom(40 * 1024)
        sent = os.path.join(cara.home, "minutes.bin")
        with open(sent, "wb") as f:
            f.write(payload)
        inbox = os.path.join(dev.home, "Received")
        os.makedirs(inbox, exist_ok=True)
        cara.bring_to_front(self.room(cara.nodes())[0])
        # Nobody chosen in a room of two: the file goes to the other one.
        self.open_menu(cara, "Actions", "Transfer file")
        cara.wait_for("the file chooser", lambda nodes: [
            n for n in nodes if n.role == "text" and n.focused and n.window is not None and n.window.role != "frame"])
        # The chooser opens with its file name field focused: the path and Return choose the file.
        cara.type(sent)
        cara.key("Return")
        cara.press("Send files")
        offer = dev.wait_shown("push button", "Accept files")
        self.check(dev.find(says="Files from: Cara Test"), "Dev's transfer dialog does not name Cara")
        dev.click(offer)
        dev.wait_for("the save directory chooser", lambda nodes: [
            n for n in nodes if n.window is not None and n.window.name == "Select Save Directory"])
        dev.type(inbox)
        dev.key("Return")
        received = os.path.join(inbox, "minutes.bin")

        def arrived():
            if not os.path.isfile(received) or os.path.getsize(received) != len(payload):
                return False
            with open(received, "rb") as f:
                return f.read() == payload

        try:
            wait_until("the file whole in Dev's folder", arrived, SHOWN_S, step_s=0.2)
        except JourneyError:
            size = os.path.getsize(received) if os.path.isfile(received) else None
            self.check(False, f"Dev's folder does not hold Cara's {len(payload)} bytes (file size {size})")
        # Done, both dialogs close by themselves.
        for p in (cara, dev):
            p.wait_gone(says="Transfer size")
        self.settle_messages(cara, lambda nodes: True)
        self.settle_messages(dev, lambda nodes: True)
        self.done()

        self.step("Cara's microphone on: Dev's pane shows her speaking and Dev hears her whole; then Dev's")
        before = self.marks(dev, "Cara Test", measure.teal)
        self.check(before == 0, f"Cara's row in Dev's people pane has a talker mark before she spoke ({before})")
        cara.click(self.button(cara, "Microphone"))
        cara.wait_for("the microphone on", lambda nodes: self.button(cara, "Microphone", nodes).checked)
        speaker = self.button(dev, "Speakers")
        if not speaker.checked:
            # What the button shows is what a person goes by.
            dev.click(speaker)
            dev.wait_for("the speaker on", lambda nodes: self.button(dev, "Speakers", nodes).checked)
        dev.wait_for("Cara marked as speaking", lambda nodes: self.marks(dev, "Cara Test", measure.teal) >= 10)
        self.hears_whole(cara, dev)
        for p in (cara, dev):
            self.check_av_looks(p, "with the microphone on")
        self.voice_back(cara, dev)
        self.done()

        self.step("Cara's test camera on: Dev's tile shows a moving picture")
        cara.click(self.button(cara, "Webcam"))
        cara.wait_for("the camera on", lambda nodes: self.button(cara, "Webcam", nodes).checked)
        self.check(cara.wait_for("the test camera named", lambda nodes: [n for n in nodes if n.says(TEST_CAMERA)]),
                   "the camera list does not name the test camera")
        picture = dev.wait_for("a video tile", lambda nodes: self.tile_picture(dev, nodes))
        x, y, w, h = picture.box
        region = (x + w // 8, y + h // 8, w * 3 // 4, h * 3 // 4)
        first = self.desk.grab(region)
        self.check(measure.dark_share(first) < 0.5 and measure.brightness(first) > 40,
                   f"Dev's tile is black (brightness {measure.brightness(first):.0f}, "
                   f"dark share {measure.dark_share(first):.2f})")
        try:
            wait_until("the tile's picture moves",
                       lambda: measure.changed_share(first, self.desk.grab(region)) > 0.01, SHOWN_S, step_s=0.3)
        except JourneyError:
            self.check(False, "Dev's tile shows a still picture")
        self.camera_tile_named()
        self.done()

        self.step("Cara picks the picture pointer on the stage and points at her camera: Dev's tile shows it")
        more = [n for n in self.in_room(cara, cara.nodes()) if n.name == "Show more whiteboard tools"]
        self.check(more, "Cara's stage has no See more button")
        if more:
            # The camera's bubble covers the stage's tool bar; it closes when the mouse leaves it.
            bubble = [n for n in cara.nodes() if n.says("Video is ON")]
            if bubble:
                bx, by = bubble[0].centre
                self.desk.xdotool("mousemove", "--sync", str(bx), str(by))
                # Out to the people pane at the window's left.
                self.desk.xdotool("mousemove", "--sync", str(more[0].window.box[0] + 60), str(by))
                cara.wait_gone(says="Video is ON")
            cara.click(more[0])
            pointer = cara.wait_shown(name="Laser Pointer")
            menu = self.popup(cara, pointer, "p")
            try:
                wait_until("Cara's pointer menu closes", lambda: not menu & self.visible_windows(cara), SHOWN_S)
            except JourneyError:
                self.check(False, "Cara's pointer menu stayed open after its key")
            own = cara.wait_for("Cara's preview tile", lambda nodes: self.tile_picture(cara, nodes))
            theirs = dev.wait_for("Dev's tile of Cara's camera", lambda nodes: self.tile_picture(dev, nodes))
            region = theirs.box
            before = measure.count(self.desk.grab(region), measure.pointer_red)
            own_before = measure.count(self.desk.grab(own.box), measure.pointer_red)
            x, y, w, h = own.box
            reds = []
            own_reds = []

            def pointer_shown():
                # The mouse moves over the picture's upper left; the tile sends the position itself.
                for dx in (0, 8):
                    self.desk.xdotool("mousemove", "--sync", str(x + w // 4 + dx), str(y + h // 4 + dx))
                reds.append(measure.count(self.desk.grab(region), measure.pointer_red))
                # Cara's own tile draws her pointer too: it tells a pointer never made from one that did not
                # reach Dev.
                own_reds.append(measure.count(self.desk.grab(own.box), measure.pointer_red))
                return reds[-1] > before + 150

            try:
                wait_until("Cara's pointer on Dev's tile", pointer_shown, SHOWN_S, step_s=0.3)
            except JourneyError:
                now_theirs = self.tile_picture(dev, dev.nodes())
                now_own = self.tile_picture(cara, cara.nodes())
                self.check(False, f"Dev's tile shows no pointer (red pixels {before} before, {reds[-1]} after, "
                                  f"at most {max(reds)} in {len(reds)} looks; Dev's tile at {region}, now at "
                                  f"{now_theirs.box if now_theirs else None}; Cara's tile at {own.box}, now at "
                                  f"{now_own.box if now_own else None}, its red pixels {own_before} before, "
                                  f"{own_reds[-1]} after, at most {max(own_reds)})")
            print(f"  pointer red pixels: Dev's tile {before} before, {', '.join(map(str, reds))}; Cara's tile "
                  f"{own_before} before, {', '.join(map(str, own_reds))}", flush=True)
            self.desk.screenshot(f"{self.step_number:02d}-pointer-on-tile")
            # No pointer again: its entry in the same menu.
            self.popup(cara, pointer, "n")
        self.done()

        self.step("a raised hand in both panes; a recording is a WebM with VP8 and Vorbis")
        cara.key("Escape")
        self.open_menu(cara, "Actions", "Raise hand")
        for p in (cara, dev):
            p.wait_for("Cara's raised hand", lambda nodes, p=p: self.marks(p, "Cara Test", measure.orange) >= 10)
        self.open_menu(cara, "Actions", "Recording controls")
        cara.press("Start", window="Recording")
        cara.wait_shown("label", re.compile(r"^Recording 00:00:0[1-9]"), window="Recording")
        # The preview shows what is recorded, the camera's picture, within the recording's first seconds.
        preview = cara.wait_shown("image", window="Recording")
        seen = []

        def preview_shown():
            seen.append(measure.dark_share(self.desk.grab(preview.box)))
            return seen[-1] < 0.5

        try:
            wait_until("the recording preview shows the picture", preview_shown, RECORDING_S, step_s=0.3)
        except JourneyError:
            self.check(False, f"the recording preview stays black (dark shares {seen[0]:.2f} to {seen[-1]:.2f})")
        self.desk.screenshot(f"{self.step_number:02d}-recording-in-progress")
        # The clock at RECORDING_S or later: a loaded desktop may show a second only between two looks.
        seconds = "|".join("%02d" % n for n in range(RECORDING_S, 60))
        cara.wait_shown("label", re.compile(r"^Recording (00:00:(%s)|00:(0[1-9]|[1-5]\d):\d\d|(0[1-9]|[1-9]\d):\d\d:\d\d)" % seconds),
                        window="Recording", limit_s=SHOWN_S)
        cara.press("Stop", window="Recording")
        finished = cara.wait_shown("label", re.compile(r"^Recording complete - .*\.webm$"))
        name = finished.name.split(" - ", 1)[1]
        files = glob.glob(os.path.join(cara.home, "**", name), recursive=True)
        if self.check(len(files) == 1, f"the recording {name} is not in Cara's home"):
            self.check_recording(files[0])
        self.done()
        self.settle_messages(cara, lambda nodes: True, {"Recording complete": "Close"},
                             required=("Recording complete",))

        self.step("Cara leaves a video message from the content menu; Dev opens it from his tree and it plays "
                  "the camera's picture")
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
            p.wait_for("the content tree", lambda nodes, p=p: self.content_row(p, nodes, "Lessons"))
        self.popup(cara, self.below_rows(cara), "a")
        cara.key("m")
        record = cara.wait_shown("push button", "Record")
        recorder = record.window
        cara.press("Add video", role="check box", window=recorder.name)
        cara.press("Record", window=recorder.name)
        cara.wait_shown("push button", "Pause", window=recorder.name)
        self.wait_message_recorded(cara, recorder.name, MESSAGE_S)
        cara.press("Pause", window=recorder.name)
        cara.press("Save new message", window=recorder.name)
        cara.wait_gone("push button", "Save new message")
        message = dev.wait_for("Cara's message in Dev's tree", lambda nodes: [
            n for n in self.in_room(dev, nodes) if n.role in ("tree item", "table cell") and n.name.startswith("Cara ")])
        dev.click(message[0])
        delete = dev.wait_shown("push button", "Delete")
        player = delete.window
        x, y, w, h = player.box
        # The message view: 320 x 180 at scale 1, centred below the header band.
        view = (x + w // 2 - 120, y + h * 115 // 450 + 20, 240, h * 180 // 450 - 40)
        shares = []

        def playing():
            shares.append(measure.dark_share(self.desk.grab(view)))
            return shares[-1] < 0.5

        try:
            wait_until("the message plays the camera's picture", playing, SHOWN_S, step_s=0.3)
        except JourneyError:
            self.check(False, f"Dev's message view stays dark (dark shares {shares[0]:.2f} to {shares[-1]:.2f})")
        self.desk.screenshot(f"{self.step_number:02d}-message-playing")
        dev.press("Close", window=player.name)
        dev.wait_gone("push button", "Delete", window=player.name)
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
        self.done()

        self.content_item_steps()

        self.step("Dev saves a bridge line and calls the room's audio bridge: answered, hidden and brought back, Cara sees the call, Dev hangs up")
        self.open_menu(dev, "Actions", "Join audio bridge")
        # Dev first keeps a bridge line of his own: added by hand in the bridge manager and saved.
        manager = "Manage My Bridge Lines"
        dev.press("Add/Edit My Audio Bridge Entries", window="Palvek Audio Conferencing")
        dev.wait_shown("table cell", "Mine", window=manager)
        dev.press("Add manually", window=manager)
        dev.wait_shown("table cell", "default", window=manager)

        def save_enabled(nodes):
            return [n.enabled for n in dev.find("push button", "Save", window=manager, nodes=nodes)]

        self.check(save_enabled(dev.nodes()) == [True], "the bridge manager's Save stays off after an added row")
        dev.press("Save", window=manager)
        dev.wait_for("the bridge manager's Save off once saved", lambda nodes: save_enabled(nodes) == [False])
        # The dialog's own Close, below the table (the title bar's close button is named "Close" too).
        closes = dev.find("push button", "Close", window=manager)
        if self.check(bool(closes), "the bridge manager has no Close button"):
            dev.click(max(closes, key=lambda n: n.box[1]))
        dev.wait_gone(window=manager)
        dev.wait_shown("push button", "Make Call", window="Palvek Audio Conferencing")
        dev.press("Make Call", window="Palvek Audio Conferencing")
        # Answered, the call runs on behind "Hide" (the status box's lines are not on the accessibility bus).
        dev.wait_shown("push button", "Hide", window="Making Call")
        # Cara placed no call: her actions menu offers to hang up the room's call, not to join one she cannot.
        person_menu = [n for n in self.in_room(cara, cara.nodes()) if n.role == "menu item" and n.name == "Actions"]
        if self.check(bool(person_menu), "Cara's room window has no Actions menu"):
            cara.click(person_menu[0])
            try:
                cara.wait_shown("menu item", "Hang up active call")
            except JourneyError:
                self.check(False, "Cara's actions menu does not offer to hang up the running bridge call")
            self.check(not cara.find("menu item", "Join audio bridge"),
                       "Cara's actions menu offers to join a bridge call she cannot join")
            cara.key("Escape")
        dev.press("Hide", window="Making Call")
        dev.wait_gone("push button", "Hang up", window="Making Call")
        self.open_menu(dev, "Actions", "Join audio bridge")
        dev.press("Hang up", window="Making Call")
        dev.wait_gone("push button", "Hang up", window="Making Call")
        dev.press("Close", window="Making Call")
        dev.wait_gone(window="Making Call")
        self.done()

        self.step("Cara's settings list her sound devices and draw her microphone's live level; another theme "
                  "changes her room window's look")
        cara_room = self.room(cara.nodes())[0]
        settings = [n for n in cara.find("push button", "Settings")
                    if n.window is not None and not ROOM_WINDOW.search(n.window.name)]
        if not settings:
            raise JourneyError("Cara's presence pane has no Settings button")
        cara.click(settings[0])
        start = cara.wait_shown("push button", "Start test")
        # Right of her room window, over Dev's side of the screen; the window widens while the test runs.
        left = cara_room.box[0] + cara_room.box[2] + 20
        cara.move_window(start.window, left, 0)
        cara.wait_for("the settings window moved", lambda nodes: [
            n for n in nodes if n.role == "push button" and n.name == "Start test"
            and abs(n.window.box[0] - left) <= 12])

        def in_settings(nodes):
            """The widgets of the settings window: the one whose page list has the Customization row."""
            windows = [n.window for n in nodes if n.name == "Customization" and n.role not in ("label", "push button")]
            return [n for n in nodes if any(n.window is w for w in windows)]

        # The choosers show the devices of her sound server by PulseAudio's names for them.
        combos = {n.name or n.text for n in in_settings(cara.nodes()) if n.role == "combo box"}
        for device in ("Null Output", SoundServer.MICROPHONE_NAME):
            self.check(device in combos, f"Cara's Audio/Video page does not show {device!r}: {sorted(combos)}")
        cara.click([n for n in in_settings(cara.nodes()) if n.role == "push button" and n.name == "Start test"][0])
        cara.wait_shown("push button", "Stop test")

        def level_region(nodes):
            heading = [n for n in in_settings(nodes) if n.role == "label" and n.name == "Audio signals"]
            labels = [n for n in in_settings(nodes) if n.role == "label" and n.name == "Microphone" and heading
                      and n.box[1] > heading[0].box[1]]
            if not labels:
                return None
            x, y, w, h = labels[0].box
            return (x, y + h, w, 60)

        region = cara.wait_for("the microphone's level graph", level_region)
        first = self.desk.grab(region)
        shares = []

        def level_moves():
            shares.append(measure.changed_share(first, self.desk.grab(region)))
            return shares[-1] > 0.01

        try:
            wait_until("the microphone's level moves", level_moves, SHOWN_S, step_s=0.3)
        except JourneyError:
            self.check(False, f"Cara's microphone level graph stays still (changed share up to {max(shares):.3f})")
        self.desk.screenshot(f"{self.step_number:02d}-audio-video-test")
        cara.press("Stop test")
        cara.wait_shown("push button", "Start test")
        rows = cara.wait_for("the Customization row", lambda nodes: [
            n for n in in_settings(nodes) if n.name == "Customization" and n.role not in ("label", "push button")])
        cara.click(rows[0])
        themes = {n.name: n for n in cara.wait_for("the theme choices", lambda nodes: [
            n for n in in_settings(nodes) if n.role == "radio button" and n.name.startswith("Theme ")])}
        own = [name for name, n in themes.items() if n.checked]
        self.check(own == ["Theme 9"], f"Cara's theme choice is not the first sign-on's: {own}")
        # The room window's title band right of her presence pane, which lies over its left.
        x, y, w, h = cara_room.box
        pane = [n for n in cara.windows() if n.role == "frame" and not ROOM_WINDOW.search(n.name)]
        x0 = max([x + 4] + [p.box[0] + p.box[2] + 4 for p in pane if p.box[1] + p.box[3] > y])
        top = (x0, y + 4, x + w - 4 - x0, 36)
        before = self.desk.grab(top)

        def choose_theme(name):
            def radio(nodes):
                return [n for n in in_settings(nodes) if n.role == "radio button" and n.name == name]
            cara.click(cara.wait_for(f"the choice {name}", radio)[0])
            cara.wait_for(f"{name} chosen", lambda nodes: [n for n in radio(nodes) if n.checked])

        choose_theme("Theme 1")
        looks = []

        def restyled():
            looks.append(measure.changed_share(before, self.desk.grab(top)))
            return looks[-1] > 0.3

        try:
            wait_until("Cara's room window in the other theme", restyled, SHOWN_S, step_s=0.3)
        except JourneyError:
            self.check(False, f"Cara's room window looks the same in another theme (changed share {looks[-1]:.2f})")
        self.desk.screenshot(f"{self.step_number:02d}-other-theme")
        config = glob.glob(os.path.join(cara.home, ".config", "Ostrel", "*.conf"))
        text = "".join(open(f, encoding="utf-8", errors="replace").read() for f in config)
        self.check("themeIndex=0" in text, f"Cara's settings do not keep the chosen theme ({config})")
        # Back to her own theme: the looks the later steps measure.
        choose_theme("Theme 9")
        try:
            wait_until("Cara's room window in her own theme again",
                       lambda: measure.changed_share(before, self.desk.grab(top)) < 0.05, SHOWN_S, step_s=0.3)
        except JourneyError:
            self.check(False, "Cara's room window does not look as before in her own theme again")
        cara.click([n for n in in_settings(cara.nodes()) if n.role == "push button" and n.name == "Close"][0])
        cara.wait_gone("radio button", "Theme 1")
        self.settle_messages(cara, lambda nodes: True)
        cara.bring_to_front(self.room(cara.nodes())[0])
        self.done()

        self.profile_and_picture()
        self.personal_information_saved()

        self.step("a failed microphone is shown off with the no-device text")
        mic = self.button(cara, "Microphone")
        if mic.checked:
            cara.click(mic)
            cara.wait_for("the microphone off", lambda nodes: not self.button(cara, "Microphone", nodes).checked)
        cara.sound.unplug()
        cara.click(self.button(cara, "Microphone"))
        cara.point_at(self.button(cara, "Microphone"))
        try:
            cara.wait_shown(says=NO_MICROPHONE)
        except JourneyError:
            self.check(False, f"Cara is not shown {NO_MICROPHONE!r} with no sound device")
        mic = self.button(cara, "Microphone")
        self.check(not mic.checked, "the microphone without a device is shown on")
        self.check(not self.looks_on(mic), "the microphone without a device looks on")
        # The notice of the clicked microphone is a message box; a person answers it before going on (it is
        # modal, so the presence pane takes no click while it is open).
        cara.press("OK")
        self.done()

        self.step("Cara shares her desktop from her Actions menu: Dev's share window shows the picture, and his "
                  "share-windows button brings it back to the front")
        room = cara.wait_for("the room window", self.room)[0]
        cara_windows = {w.name for w in cara.windows() if w.name}
        dev_room = dev.wait_for("the room window", self.room)[0].name
        self.check(not dev.find("push button", "Share window", window=dev_room),
                   "Dev's share-windows button shows before anybody shares")
        cara.bring_to_front(room)
        # "Share screen" holds the share menu while nothing is shared; its desktop entry asks nothing more.
        self.open_menu(cara, "Actions", "Share screen")
        cara.click(cara.wait_shown("menu item", "Share entire desktop"))
        share = dev.wait_for("a share window", lambda nodes: [
            w for w in self.room(nodes) if w.name != dev_room and w.box[2] > 100 and w.box[3] > 100])[0]
        x, y, w, h = share.box
        region = (x + w // 8, y + h // 8, w * 3 // 4, h * 3 // 4)
        shares = []

        def picture_shown():
            # The desktop is black where no window lies: a picture of it may be mostly black. Then the
            # share window shows itself in it, its title bar again and again.
            grab = self.desk.grab(region)
            shares.append(measure.commonest_share(grab))
            return shares[-1] < 0.6 or measure.count(grab, measure.title_blue) > grab[0] * grab[1] // 100

        try:
            wait_until("the share window shows the desktop", picture_shown, SHOWN_S, step_s=0.3)
        except JourneyError:
            self.check(False, f"Dev's share window shows no picture (commonest colour {shares[0]:.2f} to "
                              f"{shares[-1]:.2f} of it)")
        self.desk.screenshot(f"{self.step_number:02d}-desktop-shared")
        self.share_window_named(share)
        self.share_window_to_front(share, dev_room)
        self.done()

        self.step("Cara hands her keyboard and mouse to Dev: he accepts, she takes control back, then stops sharing")
        cara.press("Transfer control", window="Share control")
        cara.wait_shown("list item", "Dev Test")
        cara.press("Assign")
        cara.wait_shown("push button", "Take back control", window="Share control")
        dev.wait_shown(says="You have received a request for remote control from Cara Test.")
        dev.press("Yes, accept request for remote control from Cara Test")
        # Accepted: Dev's share window turns into the controls of Cara's desktop.
        dev.wait_shown("push button", "Release control")
        self.desk.screenshot(f"{self.step_number:02d}-dev-in-control")
        cara.press("Take back control", window="Share control")
        dev.wait_gone("push button", "Release control")
        cara.wait_shown("push button", "Transfer control", window="Share control")
        cara.press("Stop", window="Share control")
        dev.wait_for("the share window closed", lambda nodes: not [
            w for w in self.room(nodes) if w.name != dev_room])
        # With no share window left, the button that brings them to the front goes.
        try:
            dev.wait_gone("push button", "Share window", window=dev_room)
        except JourneyError:
            self.check(False, "Dev's share-windows button stays after the share ended")
        # Sharing put Cara's windows aside; she brings them back as from the task bar.
        for name in cara_windows:
            for wid in self.desk.xdotool("search", "--all", "--pid", str(cara.process.pid), "--name",
                                         "^" + re.escape(name) + "$", check=False).stdout.split():
                self.desk.xdotool("windowactivate", wid, check=False)
        cara.wait_for("the room window back", lambda nodes: [
            n for n in self.room(nodes) if n.box[2] > 100 and n.box[3] > 100])
        self.done()

        self.content_road_steps()

        self.step("Dev leaves the room; Cara drags Dev from her contacts onto her room window; Dev answers Yes "
                  "and both people panes list him again")
        self.dev_leaves_room()
        cara.press("Contacts")
        row = cara.wait_for("Dev in Cara's contacts", lambda nodes: [
            n for n in nodes if n.role == "table cell" and n.name == "Dev Test" and n.window is not None
            and n.window.role == "frame" and not ROOM_WINDOW.search(n.window.name)])[0]
        # The drop lands on the room window's menu bar, right of its last menu: nothing there takes drops
        # of its own, so the window does.
        help_menu = [n for n in self.in_room(cara, cara.nodes()) if n.role == "menu item" and n.name == "Help"][0]
        x0, y0 = row.centre
        x1, y1 = help_menu.box[0] + help_menu.box[2] + 120, help_menu.centre[1]
        cara.bring_to_front(row.window)
        self.desk.xdotool("mousemove", "--sync", str(x0), str(y0))
        self.desk.xdotool("mousedown", "1")
        for i in range(1, 13):
            self.desk.xdotool("mousemove", "--sync", str(x0 + (x1 - x0) * i // 12), str(y0 + (y1 - y0) * i // 12))
        self.desk.xdotool("mouseup", "1")
        self.dev_accepts_invitation()
        self.done()

        self.invite_from_picker()
        self.contact_added()

        self.step("sign-out returns to the sign-on page; Exit from the tray ends both with status 0")
        self.popup(dev, dev.wait_shown("push button", "Options"), "l")
        dev.wait_shown("text", "Email or key")
        cara.press("Contacts")
        cara.wait_for("Dev shown offline", lambda nodes: self.contact_status(cara, nodes, "Dev Test") == "Offline")
        self.done()
        for p in (cara, dev):
            self.popup(p, self.tray_icon(p), "x")
            code = p.wait_for_exit(EXIT_S)
            self.check(code == 0, f"{p.name}'s palvek ended with status {code}")
        self.desk.screenshot(f"{self.step_number:02d}-after-exit")

    # ---- a participant's profile, the profile picture and the share windows ----

    # The colour of the picture Cara uploads; the loopback manager server's own picture of her is a yellow green.
    CARA_PICTURE_RGB = (30, 80, 230)

    @staticmethod
    def server_yellow(r, g, b):
        return r >= 150 and g >= 150 and b <= 130

    @staticmethod
    def uploaded_blue(r, g, b):
        return b >= 170 and r <= 100 and g <= 140 and b - g >= 60

    def covered(self, box, colour, share=0.5):
        """Whether that share of the screen region has the colour."""
        if not box or box[2] <= 0 or box[3] <= 0:
            return False
        return measure.count(self.desk.grab(box), colour) >= box[2] * box[3] * share

    @staticmethod
    def profile_dialog(nodes, title):
        """The widgets of the open profile dialog whose title label reads title."""
        windows = [n.window for n in nodes if n.role == "label" and n.name == title and n.window is not None]
        return [n for n in nodes if windows and n.window is windows[0]]

    @staticmethod
    def profile_picture(widgets):
        """The picture of a profile dialog: its unnamed label of a picture's size."""
        found = [n for n in widgets if n.role in ("label", "image", "icon") and not n.name
                 and 40 <= n.box[2] <= 200 and 40 <= n.box[3] <= 200]
        return found[0].box if found else None

    def profile_and_picture(self):
        cara, dev = self.cara, self.dev
        title = "Profile - Cara T"

        self.step("Dev opens Cara's profile from his people pane's menu: her name, address, country and picture")
        dev_room = dev.wait_for("Dev's room window", self.room)[0]
        dev.bring_to_front(dev_room)
        row = dev.wait_for("Cara in Dev's people pane", lambda nodes: [
            n for n in self.in_room(dev, nodes) if n.role == "table cell" and n.name == "Cara Test"])[0]
        # "Vie&w profile" of the menu on her row.
        self.popup(dev, row.centre, "w")
        profile = dev.wait_for("Cara's profile", lambda nodes: self.profile_dialog(nodes, title))
        texts = {n.name for n in profile if n.role == "label"}
        # A contact's profile: the name the contact list gives her, her address, and the country code of the
        # contact item as the country chooser names it.
        for words in ("Name", "Cara T", "Email", "cara@example.test", "Country/Region", "United States"):
            self.check(words in texts, f"Dev's profile of Cara does not show {words!r}: {sorted(texts)}")
        picture = self.profile_picture(profile)
        self.check(self.covered(picture, self.server_yellow),
                   f"Dev's profile of Cara does not show her picture from the server ({picture})")
        shown_country = [n for n in profile if n.role == "label" and n.name == "United States"]
        self.done()

        self.step("Cara sets her profile picture from an image file in her personal information: her page shows it, "
                  "and so do Dev's open profile of her, his people pane and his contacts")
        image = os.path.join(cara.home, "Cara picture.png")
        rgb = ",".join(str(c) for c in self.CARA_PICTURE_RGB)
        subprocess.run(["convert", "-size", "120x90", f"xc:rgb({rgb})", image], check=True, timeout=60)
        settings = [n for n in cara.find("push button", "Settings")
                    if n.window is not None and not ROOM_WINDOW.search(n.window.name)]
        if not settings:
            raise JourneyError("Cara's presence pane has no Settings button")
        cara.click(settings[0])

        def in_settings(nodes):
            windows = [n.window for n in nodes if n.name == "Customization" and n.role not in ("label", "push button")]
            return [n for n in nodes if any(n.window is w for w in windows)]

        def page_row(nodes):
            return [n for n in in_settings(nodes) if n.name == "Personal information"
                    and n.role not in ("label", "push button")]

        # Over her own side of the screen: Dev's profile stays in view on his.
        cara.move_window(cara.wait_for("the Personal information row", page_row)[0].window, 0, 0)
        cara.wait_for("the settings window moved", lambda nodes: [
            n for n in in_settings(nodes) if n.depth == 1 and abs(n.box[0]) <= 12])
        cara.click(cara.wait_for("the Personal information row", page_row)[0])
        edit = cara.wait_for("the picture's edit button", lambda nodes: [
            n for n in in_settings(nodes) if n.name == "Change profile picture" and n.role != "label"])[0]

        def page_picture(nodes):
            found = [n for n in in_settings(nodes) if n.name == "Profile picture" and n.box[2] > 20]
            return found[0].box if found else None

        before = cara.wait_for("her page's picture", page_picture)
        self.check(self.covered(before, self.server_yellow),
                   f"Cara's page does not show her picture from the server ({before})")
        # Her own country as the chooser on her page names it, the same as Dev's profile shows.
        countries = {n.name or n.text for n in in_settings(cara.nodes()) if n.role == "combo box"}
        self.check(bool(shown_country) and "United States" in countries,
                   f"Cara's country chooser does not show the country Dev saw: {sorted(countries)}")
        cara.click(edit)
        picker = "Change profile picture"
        cara.press("Upload photo", window=picker)
        cara.wait_for("the image chooser", lambda nodes: [
            n for n in nodes if n.window is not None and n.window.name == "Profile Image File"])
        # The chooser opens with its file name field focused: the path and Return choose the file.
        cara.type(image)
        cara.key("Return")
        cara.wait_gone(window="Profile Image File")

        def dialog_picture(nodes):
            found = [n for n in nodes if n.window is not None and n.window.name == picker
                     and n.name == "Profile picture" and n.box[2] >= 100]
            return found[0].box if found else None

        cara.wait_for("the chosen picture in the picture dialog", lambda nodes: self.covered(
            dialog_picture(nodes), self.uploaded_blue, 0.8))
        cara.wait_for("Save on", lambda nodes: [
            n for n in cara.find("push button", "Save", window=picker, nodes=nodes) if n.enabled])
        cara.press("Save", window=picker)
        cara.wait_gone(window=picker)
        try:
            cara.wait_for("the new picture on her page", lambda nodes: self.covered(
                page_picture(nodes), self.uploaded_blue, 0.8))
        except JourneyError:
            self.check(False, "Cara's personal information page does not show her new picture")
        self.desk.screenshot(f"{self.step_number:02d}-cara-new-picture")

        # Dev: the open profile, her row in the room's people pane and in his contacts, once the picture came.
        def dev_sees(nodes):
            widgets = self.profile_dialog(nodes, title)
            people = [n for n in self.in_room(dev, nodes) if n.role == "table cell" and n.name == "Cara Test"]
            contacts = [n for n in nodes if n.role == "table cell" and n.name == "Cara T" and n.window is not None
                        and n.window.role == "frame" and not ROOM_WINDOW.search(n.window.name)]
            return {"profile": self.covered(self.profile_picture(widgets), self.uploaded_blue, 0.8),
                    "people pane": bool(people) and self.covered(people[0].box, self.uploaded_blue, 0.1),
                    "contacts": bool(contacts) and self.covered(contacts[0].box, self.uploaded_blue, 0.05)}

        seen = {}

        def all_seen(nodes):
            seen.update(dev_sees(nodes))
            return all(seen.values())

        try:
            dev.wait_for("Cara's new picture at Dev's", all_seen)
        except JourneyError:
            self.check(False, f"Dev does not see Cara's new picture everywhere: {seen}")
        self.desk.screenshot(f"{self.step_number:02d}-dev-sees-the-picture")
        closes = [n for n in self.profile_dialog(dev.nodes(), title) if n.role == "push button" and n.name == "Close"]
        if self.check(bool(closes), "Dev's profile of Cara has no Close button"):
            dev.click(max(closes, key=lambda n: n.box[1]))
        dev.wait_for("Cara's profile closed", lambda nodes: not self.profile_dialog(nodes, title))
        cara.click([n for n in in_settings(cara.nodes()) if n.role == "push button" and n.name == "Close"][0])
        cara.wait_gone(says="Personal information")
        self.settle_messages(cara, lambda nodes: True)
        cara.bring_to_front(self.room(cara.nodes())[0])
        self.done()

    def share_window_to_front(self, share, dev_room):
        """Dev's room window over his share window, then its share-windows button brings the share window
        back to the front."""
        dev = self.dev
        room = [w for w in self.room(dev.nodes()) if w.name == dev_room][0]
        dev.bring_to_front(room)
        button = dev.wait_shown("push button", "Share window", window=dev_room)
        self.check(bool(dev.find(says="is sharing in a separate window.")),
                   "Dev's room window does not say who shares in a separate window")
        share = [w for w in self.room(dev.nodes()) if w.name == share.name][0]
        wid = dev.x_window(share)
        dev.click(button)
        try:
            wait_until("Dev's share window in front",
                       lambda: self.desk.xdotool("getactivewindow", check=False).stdout.strip() == wid, SHOWN_S)
        except JourneyError:
            self.check(False, "Dev's share-windows button does not bring his share window to the front")
        self.desk.screenshot(f"{self.step_number:02d}-share-window-in-front")

    # ---- what the newcomer meets: names, saved details, the contact picker, a new contact ----

    def camera_tile_named(self):
        """Dev's tile of Cara's camera carries her name (the one a screen reader reads; its name box is
        painted), never the text of her room session."""
        dev = self.dev

        def named(nodes):
            return [n for n in self.in_room(dev, nodes) if n.name == "Cara Test" and n.box[2] > 100
                    and n.box[3] > 60 and n.role not in ("table cell", "label", "list item", "menu item")]

        try:
            dev.wait_for("Dev's tile named after Cara", named)
        except JourneyError:
            names = sorted({n.name for n in self.in_room(dev, dev.nodes()) if n.box[2] > 100 and n.name})
            self.check(False, f"Dev's tile of Cara's camera is not named after her: {names}")
        leaked = [n for n in self.in_room(dev, dev.nodes()) if n.says("session-")]
        self.check(not leaked, f"Dev's room window shows the text of Cara's room session: {leaked}")

    def share_window_named(self, share):
        """Dev's share window names the person who shares."""
        self.check(share.name == f"{ROOM} - Desktop sharing by Cara Test",
                   f"Dev's share window is titled {share.name!r}")

    def settings_of(self, person, nodes):
        """The widgets of the person's open settings window (the one with a Customization row)."""
        windows = [n.window for n in nodes if n.name == "Customization" and n.role not in ("label", "push button")]
        return [n for n in nodes if any(n.window is w for w in windows)]

    def open_personal_information(self, person):
        """The presence pane's Settings, then its Personal information page; its widgets."""
        settings = [n for n in person.find("push button", "Settings")
                    if n.window is not None and not ROOM_WINDOW.search(n.window.name)]
        if not settings:
            raise JourneyError(f"{person.name}'s presence pane has no Settings button")
        person.click(settings[0])
        row = person.wait_for("the Personal information row", lambda nodes: [
            n for n in self.settings_of(person, nodes) if n.name == "Personal information"
            and n.role not in ("label", "push button")])[0]
        person.click(row)
        return person.wait_for("the telephone field", lambda nodes: [
            n for n in self.settings_of(person, nodes) if n.role == "text" and n.name == "Telephone"])[0]

    def close_settings(self, person):
        person.click([n for n in self.settings_of(person, person.nodes())
                      if n.role == "push button" and n.name == "Close"][0])
        person.wait_for("the settings closed", lambda nodes: not self.settings_of(person, nodes))

    def personal_information_saved(self):
        cara = self.cara
        phone = "555 0142"
        self.step("Cara types a new telephone number into her personal information and saves: the server "
                  "answers, and the page opened again shows the number")
        field = self.open_personal_information(cara)
        cara.fill(field, phone)
        save = cara.wait_for("Save on", lambda nodes: [
            n for n in self.settings_of(cara, nodes) if n.role == "push button" and n.name == "Save" and n.enabled])
        cara.click(save[0])
        try:
            cara.wait_shown(says="Account update succeeded!")
        except JourneyError:
            self.check(False, "Cara's personal information is not reported saved")
        self.desk.screenshot(f"{self.step_number:02d}-personal-information-saved")
        self.close_settings(cara)
        field = self.open_personal_information(cara)
        self.check(field.text == phone, f"Cara's page opened again shows the telephone {field.text!r}")
        undo = [n for n in self.settings_of(cara, cara.nodes()) if n.role == "push button" and n.name == "Undo changes"]
        self.check(bool(undo) and not undo[0].enabled, "Cara's saved page still offers to undo changes")
        self.close_settings(cara)
        self.settle_messages(cara, lambda nodes: True)
        cara.bring_to_front(self.room(cara.nodes())[0])
        self.done()

    def dev_leaves_room(self):
        """Dev closes his room window (Alt+F4): Cara's people pane no longer lists him."""
        cara, dev = self.cara, self.dev
        dev.bring_to_front(self.room(dev.nodes())[0])
        dev.key("alt+F4")
        dev.wait_for("Dev's room window closed", lambda nodes: not self.room(nodes))
        cara.wait_for("Dev gone from Cara's people pane", lambda nodes: not [
            n for n in self.in_room(cara, nodes) if n.role == "table cell" and n.name == "Dev Test"])

    def dev_accepts_invitation(self):
        """Dev answers Cara's invitation into her room with Yes: both people panes list him, and Cara's wait
        for the answer ends."""
        cara, dev = self.cara, self.dev
        self.settle_messages(dev, lambda nodes: bool(self.room(nodes)), {"is inviting you into a room": "Yes"},
                             required=("is inviting you into a room",))
        window = dev.wait_for("Dev's room window", self.room)[0]
        dev.move_window(window, self.desk.WIDTH - 835, 420)
        for p in (cara, dev):
            p.wait_for("Dev in the people pane", lambda nodes, p=p: [
                n for n in self.in_room(p, nodes) if n.role == "table cell" and n.name == "Dev Test"])
        # Cara's wait for the answer ends when Dev enters.
        cara.wait_gone(says="Waiting for")

    def invite_from_picker(self):
        cara, dev = self.cara, self.dev
        self.step("Dev leaves the room; Cara invites him from the contact picker of her Invite menu: Dev answers "
                  "Yes, enters, and his people pane shows her new picture")
        self.dev_leaves_room()
        cara.bring_to_front(self.room(cara.nodes())[0])
        self.open_menu(cara, "Invite", "Invite contact")

        def picker_row(nodes):
            # The room window is a dialog too, whose people pane lists Dev once he is back.
            return [n for n in nodes if n.name == "Dev Test" and n.role in ("tree item", "table cell")
                    and n.window is not None and n.window.role == "dialog" and not ROOM_WINDOW.search(n.window.name)]

        try:
            row = cara.wait_for("Dev in Cara's contact picker", picker_row)[0]
        except JourneyError:
            self.check(False, "Cara's contact picker does not list Dev")
            return
        picker = row.window

        def invite_button(nodes):
            return [n for n in nodes if n.role == "push button" and n.name == "Invite" and n.window is not None
                    and n.window.box == picker.box]

        buttons = invite_button(cara.nodes())
        self.check(bool(buttons) and not buttons[0].enabled,
                   "the picker's Invite button is on with nobody chosen")
        cara.click(row)
        button = cara.wait_for("Invite on", lambda nodes: [n for n in invite_button(nodes) if n.enabled])[0]
        cara.click(button)
        self.dev_accepts_invitation()
        # A room entered after Cara's upload lists her with the new picture, not the one the room had first.
        try:
            dev.wait_for("Cara's new picture in Dev's people pane", lambda nodes: [
                n for n in self.in_room(dev, nodes) if n.role == "table cell" and n.name == "Cara Test"
                and self.covered(n.box, self.uploaded_blue, 0.1)])
        except JourneyError:
            self.check(False, "Dev's people pane of the room entered again shows Cara's old picture")
        closes = [n for n in cara.nodes() if n.role == "push button" and n.name == "Close" and n.window is not None
                  and n.window.box == picker.box]
        if self.check(bool(closes), "Cara's contact picker has no Close button"):
            # Dev's entry brought her room window over the picker (it is a window of its own).
            cara.bring_to_front(closes[0].window)
            cara.click(closes[0])
        cara.wait_for("the picker closed", lambda nodes: not picker_row(nodes))
        self.done()

    def contact_added(self):
        cara = self.cara
        self.step("Cara adds Sam as a contact: Find shows his details, Add ends in his row in her contacts")
        cara.press("Contacts")
        add = [n for n in cara.find("push button", "Add contact")
               if n.window is not None and not ROOM_WINDOW.search(n.window.name)]
        if not self.check(bool(add), "Cara's presence pane has no Add contact button"):
            return
        cara.click(add[0])
        # The add-contact window, or a refusal instead of it.
        shown = cara.wait_for("the add-contact window", lambda nodes: [
            n for n in nodes if (n.role == "text" and n.name == "Email address of contact to add")
            or n.says("maximum number of contacts") or n.says("have not arrived yet")])
        if not self.check(shown[0].role == "text", f"Cara is refused adding a contact: {shown[0].name!r}"):
            self.settle_messages(cara, lambda nodes: True, {"maximum number of contacts": "OK"})
            return

        def dialog_button(name):
            # The window of the address field (it grows with the search's answer).
            def found(nodes):
                windows = [n.window for n in nodes if n.role == "text" and n.name == "Email address of contact to add"]
                return [n for n in nodes if n.role == "push button" and n.name == name and n.enabled
                        and any(n.window is w for w in windows)]
            return cara.wait_for(f"the add-contact window's {name} on", found)[0]

        cara.fill(shown[0], "sam@example.test")
        cara.click(dialog_button("Find"))
        try:
            cara.wait_for("Sam's details", lambda nodes: [
                n for n in nodes if n.name == "Search results" and "sam@example.test" in n.text])
        except JourneyError:
            self.check(False, "Find does not show Sam's details")
            return
        cara.click(dialog_button("Add"))
        try:
            cara.wait_for("Sam in Cara's contacts", lambda nodes: [
                n for n in nodes if n.role == "table cell" and n.name.startswith("Sam") and n.window is not None
                and n.window.role == "frame" and not ROOM_WINDOW.search(n.window.name)])
        except JourneyError:
            self.check(False, "Cara's contacts do not list Sam after Add")
        self.settle_messages(cara, lambda nodes: True)
        self.done()

    # ---- Web links, business cards, task lists and the hosted recording with its tags ----

    def browser_stand_in(self):
        """The desktop's web browser for both people: it keeps each address it is handed in the person's
        home, which is what the journey reads of a launched link."""
        path = os.path.join(self.out, "browser-stand-in")
        with open(path, "w") as f:
            f.write('#!/bin/sh\nprintf "%s\\n" "$*" >> "$HOME/opened-links.txt"\n')
        os.chmod(path, 0o755)
        return path

    @staticmethod
    def opened_links(person):
        path = os.path.join(person.home, "opened-links.txt")
        if not os.path.isfile(path):
            return []
        with open(path, encoding="utf-8", errors="replace") as f:
            return [line.strip() for line in f if line.strip()]

    def wait_opened(self, person, addresses):
        """Waits until the person's browser has been handed these addresses, in this order, and no other."""
        try:
            wait_until(f"{person.name}'s browser handed {addresses}",
                       lambda: self.opened_links(person) == addresses, SHOWN_S, step_s=0.2)
        except JourneyError:
            self.check(False, f"{person.name}'s browser was handed {self.opened_links(person)}, not {addresses}")

    @staticmethod
    def texts_of(nodes):
        return [(n.role, n.name, n.text[:80]) for n in nodes if n.box[2] > 0]

    def content_tree(self, person, nodes):
        trees = [n for n in self.in_room(person, nodes) if n.role in ("tree", "tree table") and n.box[3] > 0]
        return trees[0] if trees else None

    def delete_content(self, what, row_of):
        """Cara deletes an item she made from the content file menu; it goes from both trees."""
        cara, dev = self.cara, self.dev
        cara.click(cara.wait_for(f"the row of {what}", lambda nodes: row_of(cara, nodes)))
        self.popup(cara, self.button(cara, "Content file menu"), "d")
        question = "Are you sure you want to delete"
        self.settle_messages(cara, lambda nodes: not row_of(cara, nodes), {question: "Delete"}, required=(question,))
        dev.wait_for(f"{what} gone from Dev's tree", lambda nodes: not row_of(dev, nodes))

    def stage_shows(self, person, nodes, role, name=None, says=None):
        return [n for n in self.in_room(person, nodes) if n.role == role and n.box[2] > 0
                and (name is None or n.name == name) and (says is None or n.says(says))]

    def leaves_stage(self, what, shown):
        """After an item on the stage is deleted, its view goes from both room windows."""
        for p in (self.cara, self.dev):
            try:
                p.wait_for(f"{what} gone from the stage", lambda nodes, p=p: not shown(p, nodes))
            except JourneyError:
                self.check(False, f"{p.name}'s room window still shows {what} after it was deleted")

    def board_shown(self, person, nodes):
        """The room's board with the picture imported onto it, as the earlier steps left the stage."""
        boards = [n for n in self.in_room(person, nodes) if n.name == "Whiteboard" and n.box[2] > 0]
        return boards and measure.count(self.desk.grab(boards[0].box), measure.magenta) >= 200

    def content_item_steps(self):
        cara, dev = self.cara, self.dev
        for p in (cara, dev):
            self.check(self.board_shown(p, p.nodes()), f"{p.name}'s stage does not show the board before the "
                                                         "content items")
        # The people panel steps aside, so that the tree, full of the earlier steps' rows, shows them all.
        for p in (cara, dev):
            self.open_menu(p, "View", "People")
            self.open_menu(p, "View", "Content")
            p.wait_for("the content tree", lambda nodes, p=p: self.content_tree(p, nodes))
        self.web_link_step()
        self.business_card_step()
        self.task_list_step()
        self.hosted_recording_step()
        # The stage as the earlier steps left it: Cara chooses the board again.
        if self.content_row(cara, cara.nodes(), "Board") is None:
            cara.click(self.content_row(cara, cara.nodes(), "Lessons"), double=True)
        cara.click(cara.wait_for("the board's row", lambda nodes: self.content_row(cara, nodes, "Board")))
        self.settle_messages(cara, lambda nodes: self.content_row(cara, nodes, "Board"))
        for p in (cara, dev):
            try:
                p.wait_for("the board with its picture on the stage again",
                           lambda nodes, p=p: self.board_shown(p, nodes))
            except JourneyError:
                self.check(False, f"{p.name}'s stage does not show the board with its picture again")
            self.check(not self.stage_shows(p, p.nodes(), "push button", "Launch video for me"),
                       f"{p.name}'s stage still shows the recording beside the board")
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
            self.open_menu(p, "View", "People")
            p.wait_for("the people panel back", lambda nodes, p=p: [
                n for n in self.in_room(p, nodes) if n.role == "table cell" and n.name == "Dev Test"])

    def web_link_step(self):
        cara, dev = self.cara, self.dev
        self.step("Cara makes a web link launched for all from the content menu: both trees list it; when she "
                  "chooses it, Dev's stage shows its panel and both browsers open it; Dev's Launch for me opens "
                  "it again; deleted, it leaves both stages")
        self.popup(cara, self.below_rows(cara), "a")
        cara.key("u")
        link, address = "Team agenda", "https://www.example.test/agenda"
        cara.fill(cara.wait_shown("text", "Name", window="URL"), link)
        cara.fill(cara.wait_shown("text", "URL", window="URL"), address)
        self.check(cara.find("radio button", "Do not auto launch", window="URL")[0].checked,
                   "a new web link is not set to stay unlaunched")
        cara.press("Auto launch for all", role="radio button", window="URL")
        cara.wait_for("Auto launch for all chosen", lambda nodes: [
            n for n in cara.find("radio button", "Auto launch for all", window="URL", nodes=nodes) if n.checked])
        cara.press("OK", window="URL")
        row = cara.wait_for("the link's row", lambda nodes: self.content_row(cara, nodes, link))
        dev.wait_for("the link's row in Dev's tree", lambda nodes: self.content_row(dev, nodes, link))
        opened = {p: self.opened_links(p) for p in (cara, dev)}
        cara.click(row)
        self.settle_messages(cara, lambda nodes: self.content_row(cara, nodes, link))

        def panel(p, nodes):
            return self.stage_shows(p, nodes, "label", link) and self.stage_shows(p, nodes, "push button",
                                                                                    "Launch for me")

        dev.wait_for("the link's panel on Dev's stage", lambda nodes: panel(dev, nodes))
        for p in (cara, dev):
            self.wait_opened(p, opened[p] + [address])
        self.desk.screenshot(f"{self.step_number:02d}-link-on-stage")
        dev.click(self.stage_shows(dev, dev.nodes(), "push button", "Launch for me")[0])
        self.wait_opened(dev, opened[dev] + [address, address])
        self.check(self.opened_links(cara) == opened[cara] + [address],
                   f"Dev's launch opened the link for Cara too: {self.opened_links(cara)}")
        self.delete_content(link, lambda p, nodes: self.content_row(p, nodes, link))
        self.leaves_stage("the link's panel", panel)
        self.done()

    def business_card_step(self):
        cara, dev = self.cara, self.dev
        self.step("Cara makes a business card from the content menu and chooses it: Dev's left pane shows its "
                  "name and title, and its details list the telephone; deleted, it leaves both panes")
        card = {"Name": "Ann Example", "Title": "Team lead", "Telephone": "+1 555 0100"}
        self.popup(cara, self.below_rows(cara), "a")
        cara.key("b")
        for field, text in card.items():
            cara.fill(cara.wait_shown("text", field, window="Business card"), text)
        cara.press("OK", window="Business card")
        row = cara.wait_for("the card's row", lambda nodes: self.content_row(cara, nodes, card["Name"]))
        dev.wait_for("the card's row in Dev's tree", lambda nodes: self.content_row(dev, nodes, card["Name"]))
        cara.click(row)
        self.settle_messages(cara, lambda nodes: self.content_row(cara, nodes, card["Name"]))

        def pane(p, nodes):
            return self.stage_shows(p, nodes, "label", card["Name"]) and self.stage_shows(p, nodes, "label",
                                                                                           card["Title"])

        for p in (cara, dev):
            p.wait_for("the card in the left pane", lambda nodes, p=p: pane(p, nodes))
        details = dev.wait_for("the card's details button", lambda nodes: self.stage_shows(
            dev, nodes, "push button", "Show business card"))
        dev.click(details[0])
        try:
            dev.wait_for("the telephone in the card's details", lambda nodes: [
                n for n in dev.find("label", window="Business card", nodes=nodes) if n.says(card["Telephone"])])
        except JourneyError:
            self.check(False, "Dev's business card details do not list the telephone")
        self.desk.screenshot(f"{self.step_number:02d}-card-details")
        dev.press("OK", window="Business card")
        dev.wait_gone(window="Business card")
        self.delete_content("the card", lambda p, nodes: self.content_row(p, nodes, card["Name"]))
        self.leaves_stage("the business card", pane)
        self.done()

    def task_header(self, person, nodes):
        headers = [n for n in self.in_room(person, nodes) if n.role == "label" and n.name.startswith("Task List ")
                   and n.box[2] > 0]
        return headers[0].box if headers else (0, 1 << 30, 0, 0)

    def drag(self, x, y, to_y):
        self.desk.xdotool("mousemove", "--sync", str(x), str(y))
        self.desk.xdotool("mousedown", "1")
        for i in range(1, 11):
            self.desk.xdotool("mousemove", "--sync", str(x), str(y + (to_y - y) * i // 10))
        self.desk.xdotool("mouseup", "1")

    def make_room(self, person, anchor):
        """Beside the stage's video and the earlier steps' timer and survey a view on the stage (anchor: a
        point at its top) may get a narrow band: the person drags the divider above it up and the one below
        it down, so that its controls fit. Nothing to do for a view alone on the stage."""
        def handles(nodes):
            return [n for n in self.in_room(person, nodes) if n.role == "unknown" and n.box[2] > 200
                    and 0 < n.box[3] <= 8 and n.box[0] <= anchor[0] < n.box[0] + n.box[2]]

        top = anchor[1]
        nodes = person.nodes()
        x, y, w, h = self.room(nodes)[0].box
        above = [n for n in handles(nodes) if n.box[1] + n.box[3] <= top + 4 and top - n.box[1] <= 60]
        if above:
            hx, hy = max(above, key=lambda n: n.box[1]).centre
            self.drag(hx, hy, max(hy - 300, y + 130))
        below = [n for n in handles(person.nodes()) if n.box[1] > top + 20]
        if below:
            hx, hy = min(below, key=lambda n: n.box[1]).centre
            self.drag(hx, hy, y + h - 30)

    def task_list_step(self):
        cara, dev = self.cara, self.dev
        self.step("Cara makes a task list from the content menu, chooses it and adds a step: both stages show the "
                  "step, and Dev reads its title and description; deleted, it leaves both stages")
        self.popup(cara, self.below_rows(cara), "a")
        cara.key("l")

        def task_row(p, nodes):
            return self.content_row_starting(p, nodes, "Task List ")

        def room_button(p, nodes, name):
            return self.stage_shows(p, nodes, "push button", name)

        tasks = cara.wait_for("the task list's row", lambda nodes: task_row(cara, nodes))
        dev.wait_for("the task list's row in Dev's tree", lambda nodes: task_row(dev, nodes))
        cara.click(tasks)
        empty = "This task is empty."
        for p in (cara, dev):
            p.wait_for("the empty task list on the stage", lambda nodes, p=p: self.stage_shows(p, nodes, "label",
                                                                                               says=empty))
        self.settle_messages(cara, lambda nodes: task_row(cara, nodes))
        # The editor needs the stage's width: the content panels step aside.
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
        self.make_room(cara, self.task_header(cara, cara.nodes()))
        cara.click(cara.wait_for("the task list's Edit button", lambda nodes: room_button(cara, nodes, "Edit"))[0])
        cara.click(cara.wait_for("the editor's Add step", lambda nodes: room_button(cara, nodes, "Add step"))[0])
        title, description = "Unpack the boxes", "Open the lid and count the pens."
        def title_inside(nodes):
            return [n for n in self.stage_shows(cara, nodes, "text", "Title")
                    if n.box[1] >= self.task_header(cara, nodes)[1]]

        # In a band still short of the editor's height the new step sits above the view: the person scrolls
        # the editor up with the wheel over its scroll bar.
        def scrolled_up(nodes):
            if title_inside(nodes):
                return True
            x, y, w, h = self.task_header(cara, nodes)
            bars = [n for n in self.in_room(cara, nodes) if n.role == "scroll bar" and n.box[2] > 0
                    and y <= n.box[1] <= y + h]
            if bars:
                cara.point_at(bars[0])
                self.desk.xdotool("click", "--repeat", "5", "4")
            return False

        cara.wait_for("the new step's title field in the editor", lambda nodes: [
            n for n in self.stage_shows(cara, nodes, "text", "Title")])
        cara.wait_for("the new step's title field inside the list", scrolled_up)
        cara.fill(cara.wait_for("the title field", title_inside)[0], title)
        # The description is a rich text field, which the bus shows as a label.
        cara.fill(cara.wait_for("the new step's description field", lambda nodes: [
            n for n in self.in_room(cara, nodes) if n.role in ("text", "label") and n.name == "Description"
            and n.box[2] > 0])[0], description)
        # Back saves the edited steps.
        cara.click(cara.wait_for("the editor's Back", lambda nodes: room_button(cara, nodes, "Back"))[0])
        for p in (cara, dev):
            p.wait_for("the step's title on the stage", lambda nodes, p=p: self.stage_shows(p, nodes, "label", title))
        try:
            dev.wait_for("the step's description on Dev's stage", lambda nodes: [
                n for n in self.in_room(dev, nodes) if n.role in ("text", "label") and n.box[2] > 0
                and description in n.text])
        except JourneyError:
            self.check(False, "Dev's task list view does not show the step's description: "
                              f"{self.texts_of(self.in_room(dev, dev.nodes()))}")
        self.desk.screenshot(f"{self.step_number:02d}-task-step")
        for p in (cara, dev):
            self.open_menu(p, "View", "Content")
            p.wait_for("the content tree", lambda nodes, p=p: self.content_tree(p, nodes))
        self.delete_content("the task list", task_row)
        self.leaves_stage("the task list", lambda p, nodes: self.stage_shows(p, nodes, "label", title))
        self.done()

    def hosted_recording_step(self):
        cara, dev = self.cara, self.dev
        self.step("Cara chooses the room's hosted recording: both stages show its owner and description; Dev's "
                  "Launch video for me opens the address the room gives; Cara tags it and changes its description "
                  "in its properties: Dev's view and Tags show both")
        name, description = "Kickoff recording", "The kickoff of the term, recorded by the service."
        cara.click(cara.wait_for("the recording's row", lambda nodes: self.content_row(cara, nodes, name)))
        self.settle_messages(cara, lambda nodes: self.content_row(cara, nodes, name))

        def view(p, nodes, words=description):
            return (self.stage_shows(p, nodes, "label", says="Cara Test") and self.stage_shows(p, nodes, "label", name)
                    and self.stage_shows(p, nodes, "label", says=words))

        for p in (cara, dev):
            p.wait_for("the recording on the stage", lambda nodes, p=p: view(p, nodes))
            # The owner's line sits just below the view's header strip.
            owner = self.stage_shows(p, p.nodes(), "label", says="Cara Test")[0]
            self.make_room(p, (owner.box[0], owner.box[1] - 20))
            p.wait_for("the recording's Launch video for me", lambda nodes, p=p: self.stage_shows(
                p, nodes, "push button", "Launch video for me"))
        address = "https://recordings.example.invalid/kickoff"
        opened = self.opened_links(dev)
        dev.click(dev.wait_for("Launch video for me", lambda nodes: self.stage_shows(
            dev, nodes, "push button", "Launch video for me"))[0])
        self.wait_opened(dev, opened + [address])
        # Tags: one name and value, one keyword.
        cara.click(cara.wait_for("the recording's Tags", lambda nodes: self.stage_shows(cara, nodes, "push button",
                                                                                         "Tags"))[0])
        cara.fill(cara.wait_shown("text", "Name", window="Tags"), "team")
        cara.fill(cara.wait_shown("text", "Value", window="Tags"), "blue")
        cara.key("Tab")
        cara.fill(cara.wait_shown("text", "Keyword", window="Tags"), "demo")
        cara.key("Tab")
        cara.press("OK", window="Tags")
        cara.wait_gone(window="Tags")
        # A new description in the recording's properties, which show its length and size.
        cara.click(cara.wait_for("the recording's Properties", lambda nodes: self.stage_shows(
            cara, nodes, "push button", "Properties"))[0])
        for words in ("01:02:05", "117.74 MB"):
            try:
                cara.wait_for(f"{words} in the recording's properties", lambda nodes, words=words: [
                    n for n in cara.find(window="Recording", nodes=nodes) if n.says(words)])
            except JourneyError:
                self.check(False, f"the recording's properties do not show {words}")
        changed = "The kickoff, with the plan for the term."
        cara.fill(cara.wait_shown("text", "Description", window="Recording"), changed)
        cara.press("OK", window="Recording")
        cara.wait_gone(window="Recording")
        try:
            dev.wait_for("the new description on Dev's stage", lambda nodes: view(dev, nodes, changed))
        except JourneyError:
            self.check(False, "Dev's recording view does not show the changed description")
        dev.click(dev.wait_for("the recording's Tags on Dev's stage", lambda nodes: self.stage_shows(
            dev, nodes, "push button", "Tags"))[0])
        for words in ("team", "blue", "demo"):
            try:
                dev.wait_for(f"{words} in Dev's tags", lambda nodes, words=words: [
                    n for n in dev.find("text", window="Tags", nodes=nodes) if n.text == words])
            except JourneyError:
                self.check(False, f"Dev's Tags dialog does not show {words!r}: "
                                  f"{self.texts_of(dev.find(window='Tags'))}")
        self.desk.screenshot(f"{self.step_number:02d}-tags-on-dev")
        dev.press("Cancel", window="Tags")
        dev.wait_gone(window="Tags")
        self.done()

    # ---- the content road: large uploads, tables from comma-separated files, deleting all content ----

    def content_panels_open(self):
        """Both room windows in front with their content panels open and the people panels aside, so that
        the tree, full of the earlier steps' rows, shows them all."""
        for p in (self.cara, self.dev):
            p.bring_to_front(self.room(p.nodes())[0])
            self.open_menu(p, "View", "People")
            if self.content_tree(p, p.nodes()) is None:
                self.open_menu(p, "View", "Content")
            p.wait_for("the content tree", lambda nodes, p=p: self.content_tree(p, nodes))

    def content_panels_closed(self):
        for p in (self.cara, self.dev):
            if self.content_tree(p, p.nodes()) is not None:
                self.open_menu(p, "View", "Content")
            self.open_menu(p, "View", "People")
            p.wait_for("the people panel back", lambda nodes, p=p: [
                n for n in self.in_room(p, nodes) if n.role == "table cell" and n.name == "Dev Test"])

    def shown_row(self, person, nodes, name):
        """A row of the content tree that lies inside the tree's visible box, or None."""
        row, tree = self.content_row(person, nodes, name), self.content_tree(person, nodes)
        if row is None or tree is None:
            return None
        x, y, w, h = tree.box
        return row if x <= row.centre[0] < x + w and y <= row.centre[1] < y + h else None

    def import_typed(self, person, path):
        """The content menu's "&Import" beside the tree's rows; the path typed into the chooser's name field."""
        self.popup(person, self.below_rows(person), "i")
        person.wait_for("the upload chooser's name field", lambda nodes: [
            n for n in nodes if n.role == "text" and n.focused and n.window is not None
            and n.window.name == "Upload files"])
        person.type(path)
        person.key("Return")

    def content_road_steps(self):
        self.large_upload_step()
        self.csv_table_step()
        self.delete_all_step()

    def large_upload_step(self):
        cara, dev = self.cara, self.dev
        self.step("Cara imports a file larger than a room hands back: the upload dialog refuses it, naming the "
                  "limit, before anything is sent; a file she can upload comes back byte for byte in Dev's export")
        self.content_panels_open()
        big = os.path.join(cara.home, "Too big.bin")
        with open(big, "wb") as f:
            f.truncate(200 * 1000 * 1000)
        self.import_typed(cara, big)
        refusal = "cannot be uploaded"
        refused = cara.wait_shown("label", says=refusal)
        self.check(refused.says("a room takes files of at most 95.00 MB"),
                   f"the refusal does not name the limit: {refused.name!r}")
        self.settle_messages(cara, lambda nodes: not self.find_says(cara, nodes, refusal), {refusal: "OK"},
                             required=(refusal,))
        for p in (cara, dev):
            self.check(self.content_row(p, p.nodes(), "Too big.bin") is None,
                       f"{p.name}'s tree lists the refused file")
        payload = os.urandom(3 * 1024 * 1024)
        whole = os.path.join(cara.home, "Whole.bin")
        with open(whole, "wb") as f:
            f.write(payload)
        self.import_typed(cara, whole)
        for p in (cara, dev):
            p.wait_for("the uploaded file's row", lambda nodes, p=p: self.content_row(p, nodes, "Whole.bin"))
        self.settle_messages(cara, lambda nodes: not [n for n in nodes if n.name.startswith("Upload 1 files.")])
        # Dev takes it back from the room: his client never held it.
        target = os.path.join(dev.home, "Whole back.bin")
        self.popup(dev, dev.wait_for("the file's row in view", lambda nodes: self.shown_row(dev, nodes, "Whole.bin"))
                   .centre, "x")
        field = dev.wait_for("the export's save chooser", lambda nodes: [
            n for n in nodes if n.role == "text" and n.focused and n.window is not None
            and n.window.name.endswith("Save as")])[0]
        dev.fill(field, target)
        dev.key("Return")

        # The notice stays a few seconds: it is read first, then the file it speaks of.
        dev.wait_for("the export notice", lambda nodes: [
            n for n in self.in_room(dev, nodes) if n.role == "label" and n.says("Export finished.")])
        size = os.path.getsize(target) if os.path.isfile(target) else None
        self.check(file_holds(target, payload),
                   f"Dev's export of the uploaded file is not its {len(payload)} bytes (file size {size})")
        self.content_panels_closed()
        self.done()

    def find_says(self, person, nodes, words):
        return [n for n in nodes if n.role == "label" and n.says(words)]

    def csv_table_step(self):
        cara, dev = self.cara, self.dev
        self.step("Cara imports a comma-separated file as a table: both trees list it, and the values show in "
                  "Dev's table")
        self.content_panels_open()
        sheet = os.path.join(cara.home, "Scores.csv")
        with open(sheet, "w") as f:
            f.write("name,points,place\nAnn,17,2\nBo,21,1\n")
        self.import_typed(cara, sheet)
        prompt = "should be converted for displaying"
        self.settle_messages(cara, lambda nodes: self.content_row(cara, nodes, "Scores.csv"), {prompt: "OK"},
                             required=(prompt,))
        dev.wait_for("the table's folder in Dev's tree", lambda nodes: self.content_row(dev, nodes, "Scores.csv"))
        cara.click(cara.wait_for("the table's folder in view", lambda nodes: self.shown_row(cara, nodes, "Scores.csv")),
                   double=True)

        def table_in_folder(nodes):
            # The room has an older table too: this one is the row right under its folder's.
            folder = self.shown_row(cara, nodes, "Scores.csv")
            rows = [n for n in self.in_room(cara, nodes) if n.role in ("tree item", "table cell")
                    and n.name.startswith("Table ") and folder and n.box[1] > folder.box[1]]
            tree = self.content_tree(cara, nodes)
            row = min(rows, key=lambda n: n.box[1]) if rows else None
            return row if row and tree and row.centre[1] < tree.box[1] + tree.box[3] else None

        cara.click(cara.wait_for("the table in its folder", table_in_folder))

        def cell(p, nodes, name):
            return [n for n in self.in_room(p, nodes) if n.role == "table cell" and n.name == name
                    and n.box[2] > 0]

        for p in (cara, dev):
            try:
                p.wait_for("the file's values in the table", lambda nodes, p=p: all(
                    cell(p, nodes, v) for v in ("name", "Ann", "21", "place")))
            except JourneyError:
                self.check(False, f"{p.name}'s table does not show the file's values")
        self.settle_messages(cara, lambda nodes: self.content_row(cara, nodes, "Scores.csv"))
        self.content_panels_closed()
        self.done()

    def delete_all_step(self):
        cara, dev = self.cara, self.dev
        self.step("Cara puts the survey on the stage and deletes all room content: both trees empty, and the "
                  "survey leaves both stages")
        self.content_panels_open()
        cara.click(cara.wait_for("the survey's row in view", lambda nodes: self.shown_row(cara, nodes, "Lunch")))
        self.settle_messages(cara, lambda nodes: self.content_row(cara, nodes, "Lunch"))

        def survey_shown(p, nodes):
            return [n for n in self.in_room(p, nodes) if n.box[2] > 0 and (
                (n.role == "label" and n.says("Soup or salad?"))
                or (n.role in ("push button", "toggle button") and n.name == "Salad"))]

        for p in (cara, dev):
            p.wait_for("the survey on the stage", lambda nodes, p=p: survey_shown(p, nodes))
        self.popup(cara, self.button(cara, "Content file menu"), "t")
        question = "Delete ALL room content?"
        self.settle_messages(cara, lambda nodes: not self.content_row(cara, nodes, "Lunch"), {question: "Delete"},
                             required=(question,))
        for p in (cara, dev):
            p.wait_for("an empty content tree", lambda nodes, p=p: not self.content_row(p, nodes, "Lunch")
                       and not self.content_row(p, nodes, "Lessons"))
        self.leaves_stage("the survey", survey_shown)
        self.content_panels_closed()
        self.done()

    def tile_picture(self, person, nodes):
        """The picture of the first video tile: the smallest wide widget around the tile's zoom box."""
        zooms = [n for n in self.in_room(person, nodes) if n.role == "check box" and n.name == "Zoom"]
        if not zooms:
            return None
        x, y = zooms[0].box[:2]
        around = [n for n in self.in_room(person, nodes) if n.role == "filler" and n.box[2] > 100
                  and n.box[0] <= x < n.box[0] + n.box[2] and n.box[1] <= y < n.box[1] + n.box[3]]
        return min(around, key=lambda n: n.box[2] * n.box[3]) if around else None

    # ---- room access, room keys and meeting events ----

    def room_access_and_events(self):
        """Cara's room keys and access list, the access she offers Dev, his view of the room's events, and the
        access she takes back."""
        self.room_keys_and_access_offer()
        self.offered_room_events()
        self.access_taken_back()

    def pane_of(self, person, nodes):
        """The person's presence pane: the frame that is not a room window."""
        panes = [n for n in nodes if n.depth == 1 and n.role == "frame" and not ROOM_WINDOW.search(n.name)]
        return panes[0] if panes else None

    def pane_press(self, person, name):
        """A button of the presence pane (its Contacts and Rooms tabs)."""
        found = person.wait_for(f"the pane's {name} button", lambda nodes: [
            n for n in nodes if n.role == "push button" and n.name == name and n.window is not None
            and n.window is self.pane_of(person, nodes)])
        person.click(found[0])

    def pane_cell(self, person, nodes, name):
        pane = self.pane_of(person, nodes)
        cells = [n for n in nodes if n.role == "table cell" and n.name == name and n.window is pane and pane]
        return cells[0] if cells else None

    @staticmethod
    def in_window(window, nodes):
        """The widgets of a dialog, known by its title (its size changes as its panels come and go), or by its
        place when it has none."""
        if not window.name:
            return [n for n in nodes if n.window is not None and n.window.box == window.box]
        return [n for n in nodes if n.window is not None and n.window.name == window.name]

    @staticmethod
    def table_rows(cells):
        """Table cells by row (the same top edge), left to right: the first cell's name keys its row."""
        rows = {}
        for c in sorted(cells, key=lambda c: (c.box[1], c.box[0])):
            rows.setdefault(c.box[1], []).append(c.name)
        return {names[0]: names[1:] for names in rows.values()}

    def clipboard(self):
        r = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.desk.base_env, capture_output=True,
                           text=True, timeout=10)
        return r.stdout if r.returncode == 0 else ""

    def answer_question(self, person, words, button):
        """A question box over a dialog (a dialog itself): answered directly with its button."""
        question = person.wait_shown("label", says=words).window
        person.click([n for n in self.in_window(question, person.nodes())
                      if n.role == "push button" and n.name == button][0])
        person.wait_gone("label", says=words)

    def access_dialog(self, person):
        return person.wait_for("Cara's access dialog", lambda nodes: [
            n for n in nodes if n.depth == 1 and n.name == "Room access: " + ROOM])[0]

    def access_rows(self, person, dialog, nodes=None):
        nodes = nodes if nodes is not None else person.nodes()
        return self.table_rows([n for n in self.in_window(dialog, nodes) if n.role == "table cell"])

    def room_keys_and_access_offer(self):
        cara, dev = self.cara, self.dev
        self.step("Cara makes persistent keys of her room from her rooms tab, copies the participant's attend link "
                  "and revokes them; her access list names who holds access; she drags Dev from her contacts into "
                  "it and offers him a role, which he accepts")
        room_cell = cara.wait_for("the room in Cara's rooms tab", lambda nodes: self.pane_cell(cara, nodes, ROOM))
        # The room's menu: Room keys, then Persistent.
        self.popup(cara, room_cell.centre, "k")
        cara.key("t")
        title = "Persistent keys for " + ROOM
        keys = cara.wait_for("the persistent keys dialog", lambda nodes: [
            n for n in nodes if n.depth == 1 and n.name == title])[0]
        self.check(cara.find(says="There are no persistent keys for this room."),
                   "the persistent keys dialog of a room without keys does not say so")
        cara.press("Create keys", window=title)
        participant_key = "PK-3-6001"
        label = cara.wait_for("the new keys in the dialog", lambda nodes: [
            n for n in self.in_window(keys, nodes) if n.role == "label" and n.name == participant_key])[0]
        self.check([n for n in self.in_window(keys, cara.nodes()) if n.role == "label" and n.name == "PK-1-6001"],
                   "the new persistent keys show no presenter key")
        self.desk.screenshot(f"{self.step_number:02d}-keys-made")
        # The participant's row: its attend-link button beside the key.
        links = [n for n in self.in_window(keys, cara.nodes()) if n.name == "Copy attend URL to clipboard"
                 and abs(n.centre[1] - label.centre[1]) <= label.box[3]]
        if not links:
            raise JourneyError("the participant's key row has no attend-link button")
        cara.click(links[0])
        try:
            link = wait_until("the attend link on the clipboard",
                              lambda: (lambda text: participant_key in text and text)(self.clipboard()), SHOWN_S)
            self.check(link.startswith("https://"), f"the copied attend link is no web address: {link!r}")
        except JourneyError:
            self.check(False, f"the clipboard does not hold the participant key's attend link: {self.clipboard()!r}")
        cara.press("Revoke keys", window=title)
        self.answer_question(cara, "Are you sure you want to destroy these keys?", "Yes")
        cara.wait_for("the keys gone from the dialog", lambda nodes: not [
            n for n in self.in_window(keys, nodes) if n.role == "label" and n.name == participant_key])
        self.desk.screenshot(f"{self.step_number:02d}-keys-revoked")
        cara.click([n for n in self.in_window(keys, cara.nodes()) if n.role == "push button" and n.name == "Close"][0])
        cara.wait_gone(name=title)
        # Opened again, the room has none.
        self.popup(cara, self.pane_cell(cara, cara.nodes(), ROOM).centre, "k")
        cara.key("t")
        keys = cara.wait_for("the persistent keys dialog again", lambda nodes: [
            n for n in nodes if n.depth == 1 and n.name == title])[0]
        cara.wait_for("no keys in the dialog", lambda nodes: [
            n for n in self.in_window(keys, nodes) if n.says("There are no persistent keys for this room.")])
        cara.click([n for n in self.in_window(keys, cara.nodes()) if n.role == "push button" and n.name == "Close"][0])
        cara.wait_gone(name=title)

        # The access list: Olga holds the room as presenter.
        self.popup(cara, self.pane_cell(cara, cara.nodes(), ROOM).centre, "s")
        dialog = self.access_dialog(cara)
        rows = cara.wait_for("the access list", lambda nodes: self.access_rows(cara, dialog, nodes).get("Olga Org"))
        self.check(rows == ["Presenter", "Accepted"], f"Cara's access list shows Olga as {rows}")
        # Opened beside the pane's left edge it lies over the pane: Cara moves it aside to reach her contacts.
        cara.move_window(dialog, self.pane_of(cara, cara.nodes()).box[2] + 20, 30)
        dialog = cara.wait_for("the moved access dialog", lambda nodes: [
            n for n in nodes if n.depth == 1 and n.name == dialog.name and n.box[0] > 100])[0]
        self.pane_press(cara, "Contacts")
        row = cara.wait_for("Dev in Cara's contacts", lambda nodes: self.pane_cell(cara, nodes, "Dev Test"))
        hint = cara.wait_for("the drag hint in Cara's access dialog", lambda nodes: [
            n for n in self.in_window(dialog, nodes) if n.role == "label" and n.says("To offer someone room access")])
        x0, y0 = row.centre
        x1, y1 = hint[0].centre
        cara.bring_to_front(row.window)
        self.desk.xdotool("mousemove", "--sync", str(x0), str(y0))
        self.desk.xdotool("mousedown", "1")
        for i in range(1, 13):
            self.desk.xdotool("mousemove", "--sync", str(x0 + (x1 - x0) * i // 12), str(y0 + (y1 - y0) * i // 12))
        self.desk.xdotool("mouseup", "1")
        # The roles Cara may offer him, the default one chosen.
        choice = cara.wait_for("the roles for Dev", lambda nodes: [
            n for n in self.in_window(dialog, nodes) if n.role == "radio button" and n.name == "Participant"])[0]
        self.check(cara.find(says="Available roles for Dev Test"), "the offered roles do not name Dev")
        self.check(choice.checked, "the default role is not chosen for the offer")
        cara.click(choice)
        cara.press("Send offer", window=dialog.name)
        offer = dev.wait_shown("label", says="You have been offered access to a room")
        self.desk.screenshot(f"{self.step_number:02d}-offer")
        for words in ("Room name: " + ROOM, "Room owner: Cara Test", "Access role: Participant"):
            self.check(words in offer.name, f"Dev's offer does not say {words!r}: {offer.name!r}")
        self.settle_messages(dev, lambda nodes: True, {"offered access to a room": "Yes"},
                             required=("offered access to a room",))
        # His Yes reaches her list.
        cara.wait_for("Dev accepted in Cara's access list",
                      lambda nodes: self.access_rows(cara, dialog, nodes).get("Dev Test") == ["Participant", "Accepted"])
        self.done()

    def offered_room_events(self):
        cara, dev = self.cara, self.dev
        self.step("Dev's rooms tab lists Cara's room; its events show the room's scheduled event with its keys, "
                  "read-only; he copies the participant key's attend link and writes the event as a calendar file")
        self.pane_press(dev, "Rooms")
        name = f"{ROOM} (Cara Test)"
        cell = dev.wait_for("Cara's room in Dev's rooms tab", lambda nodes: self.pane_cell(dev, nodes, name))
        self.popup(dev, cell.centre, "v")
        events = dev.wait_shown("push button", "Copy URL").window
        event = "Weekly review"
        rows = dev.wait_for("the room's event in Dev's list", lambda nodes: self.table_rows(
            [n for n in self.in_window(events, nodes) if n.role == "table cell"]).get(event))
        self.check("MEH-REVIEW-6001" in rows and "MEP-REVIEW-6001" in rows,
                   f"the event's row does not show its presenter and participant keys: {rows}")
        # Dev may see the room's events, not schedule them.
        shown = [n.name for n in self.in_window(events, dev.nodes()) if n.role == "push button"]
        self.check("Create event" not in shown and "Delete" not in shown,
                   f"Dev's events dialog offers to change the events: {shown}")
        key = [n for n in self.in_window(events, dev.nodes()) if n.role == "table cell" and n.name == "MEP-REVIEW-6001"]
        dev.click(key[0])
        dev.press("Copy URL", window=events.name)
        try:
            wait_until("the event's attend link on the clipboard", lambda: "MEP-REVIEW-6001" in self.clipboard(),
                       SHOWN_S)
        except JourneyError:
            self.check(False, f"the clipboard does not hold the event key's attend link: {self.clipboard()!r}")
        # The event's menu writes the calendar file into his home.
        title = [n for n in self.in_window(events, dev.nodes()) if n.role == "table cell" and n.name == event][0]
        self.popup(dev, title.centre, "i")
        written = os.path.join(dev.home, event + ".ics")
        try:
            wait_until("the calendar file in Dev's home", lambda: os.path.isfile(written)
                       and b"END:VCALENDAR" in open(written, "rb").read(), SHOWN_S)
        except JourneyError:
            self.check(False, f"Dev's home has no calendar file {written}")
        else:
            data = open(written, "rb").read()
            self.check(data.startswith(b"\xef\xbb\xbf"), "the calendar file does not begin with the byte-order mark")
            text = data.decode("utf-8-sig")
            lines = text.split("\r\n")
            for line in ("BEGIN:VEVENT", "SUMMARY:Weekly review", "DTSTART:20270115T100000Z",
                         "DTEND:20270115T110000Z"):
                self.check(line in lines, f"the calendar file has no line {line!r}: {text!r}")
            self.check("MEP-REVIEW-6001" in text, "the calendar file does not give the participant key")
        self.desk.screenshot(f"{self.step_number:02d}-events")
        # The dialog's own Close (at its top), not the one of the event shown in it; the pane lies over the
        # dialog's corner, so Dev moves the dialog aside first.
        pane = self.pane_of(dev, dev.nodes())
        dev.move_window(events, max(pane.box[0] - events.box[2] - 20, 0), events.box[1])
        events = dev.wait_for("the moved events dialog", lambda nodes: [
            n.window for n in nodes if n.role == "push button" and n.name == "Copy URL"
            and n.window.box[0] + n.window.box[2] <= pane.box[0]])[0]
        dev.click(min((n for n in self.in_window(events, dev.nodes()) if n.role == "push button" and n.name == "Close"),
                      key=lambda n: n.box[1]))
        dev.wait_gone("push button", "Copy URL")
        self.done()

    def access_taken_back(self):
        cara, dev = self.cara, self.dev
        self.step("Cara takes Dev's access back in her access list: Dev's rooms tab no longer lists her room")
        dialog = self.access_dialog(cara)
        member = [n for n in self.in_window(dialog, cara.nodes()) if n.role == "table cell" and n.name == "Dev Test"]
        cara.click(member[0])
        cara.press("Delete", window=dialog.name)
        self.answer_question(cara, "Delete room access for Dev Test?", "Yes")
        dev.wait_for("Cara's room gone from Dev's rooms tab",
                     lambda nodes: not self.pane_cell(dev, nodes, f"{ROOM} (Cara Test)"))
        cara.wait_for("Dev gone from Cara's access list",
                      lambda nodes: "Dev Test" not in self.access_rows(cara, dialog, nodes)
                      and "Olga Org" in self.access_rows(cara, dialog, nodes))
        self.done()
        # Both as the next steps expect them: dialogs closed, the panes on their tabs, the room windows in front.
        cara.click([n for n in self.in_window(dialog, cara.nodes()) if n.role == "push button" and n.name == "Close"][0])
        cara.wait_gone(name=dialog.name)
        self.pane_press(cara, "Rooms")
        self.pane_press(dev, "Contacts")
        for p in (cara, dev):
            self.settle_messages(p, lambda nodes: True)
            p.bring_to_front(self.room(p.nodes())[0])

    # ---- a new note after a bold one ----

    @staticmethod
    def text_look(node, offset):
        """(bold, underlined) of the character at offset as the bus gives its text attributes, or None when
        it gives none."""
        A = person_atspi()
        try:
            run = A.Text.get_attribute_run(node.acc, offset, True)
        except Exception:
            try:
                run = A.Text.get_text_attributes(node.acc, offset)
            except Exception:
                return None
        attributes = dict((run[0] if isinstance(run, tuple) else run) or {})
        if not attributes:
            return None
        # A text of the normal weight and no underline may name neither.
        weights = [v for k, v in attributes.items() if "weight" in k]
        bold = any(v.lower() == "bold" or (v.isdigit() and int(v) >= 600) for v in weights)
        underlined = any(v.lower() not in ("none", "", "false") for k, v in attributes.items() if "underline" in k)
        return bold, underlined

    def toggled(self, person, nodes, name):
        """Whether the notes' tool button of that name is pressed (None when it is not on the screen)."""
        buttons = [n for n in self.in_room(person, nodes) if n.role in ("check box", "toggle button", "push button")
                   and n.name == name and n.box[2] > 0]
        return buttons[0].checked if buttons else None

    def new_note_after_bold_step(self, notes_editor, take_button):
        """Cara's notes made bold and underlined, then a note she makes anew: what she types there is plain in
        her window (Bold and Underline not pressed) and in Dev's."""
        cara, dev = self.cara, self.dev
        self.step("Cara makes her notes bold and underlined, then a new note: what she types there is plain in "
                  "her window and in Dev's")
        cara.click(take_button(cara, "Dev Test is editing this note")[0])
        take_button(dev, "Cara Test is editing this note")
        editor = cara.wait_for("Cara's notes", notes_editor(cara))
        cara.click(editor)
        cara.key("ctrl+a", "ctrl+b", "ctrl+u", "ctrl+End")
        cara.wait_for("Bold and Underline pressed in Cara's notes",
                      lambda nodes: self.toggled(cara, nodes, "Bold") and self.toggled(cara, nodes, "Underline"))
        def bold_in_dev(nodes):
            shown = notes_editor(dev)(nodes)
            look = self.text_look(shown, 1) if shown is not None else None
            return [look] if look and look[0] else None

        # Dev's notes follow in bold: the bus tells the look of a text.
        look = dev.wait_for("Cara's bold notes in Dev's window", bold_in_dev)[0]
        self.check(look == (True, True), f"Dev's notes show Cara's text as (bold, underlined) {look}")

        self.open_menu(cara, "View", "Content")
        cara.wait_for("the content tree", lambda nodes: self.content_row(cara, nodes, "Lessons"))
        self.popup(cara, self.below_rows(cara), "a")
        cara.key("n")
        row = cara.wait_for("the new note's row", lambda nodes: self.content_row_starting(cara, nodes, "Notes "))
        cara.click(row)
        self.settle_messages(cara, lambda nodes: self.content_row_starting(cara, nodes, "Notes "))
        self.open_menu(cara, "View", "Content")
        def editor_holding(p, words):
            def find(nodes):
                shown = notes_editor(p)(nodes)
                if shown is None:
                    return None
                return shown if (words in shown.text if words else not shown.text.strip()) else None
            return find

        editors = {p: p.wait_for("the new, empty note on the stage", editor_holding(p, None)) for p in (cara, dev)}
        cara.click(editors[cara])
        cara.type("plain words")
        typed = dev.wait_for("Cara's words in Dev's new note", editor_holding(dev, "plain words"))
        self.desk.screenshot(f"{self.step_number:02d}-new-note-plain")
        offset = typed.text.index("plain words") + 2
        self.check(self.text_look(typed, offset) == (False, False),
                   f"Dev's new note shows Cara's words as (bold, underlined) {self.text_look(typed, offset)}")
        mine = cara.wait_for("Cara's words in her new note", editor_holding(cara, "plain words"))
        self.check(self.text_look(mine, mine.text.index("plain words") + 2) == (False, False),
                   "Cara's new note shows her words bold or underlined")
        nodes = cara.nodes()
        self.check(self.toggled(cara, nodes, "Bold") is False and self.toggled(cara, nodes, "Underline") is False,
                   "Cara's Bold or Underline is still pressed in her new note")
        # The tree goes back to the rows the later steps expect.
        self.open_menu(cara, "View", "Content")
        self.delete_content("the new note", lambda p, nodes: self.content_row_starting(p, nodes, "Notes "))
        self.open_menu(cara, "View", "Content")
        self.done()

    def wait_message_recorded(self, person, recorder, seconds):
        """Waits until the video message recorder's progress bar shows the given time recorded, as the
        person sees it grow; its value is the recorded length in milliseconds."""

        def recorded(nodes):
            for n in person.find("progress bar", window=recorder, nodes=nodes):
                try:
                    value = n.acc.get_value_iface()
                    if value is not None and value.get_current_value() >= seconds * 1000:
                        return n
                except Exception:
                    continue
            return None

        person.wait_for(f"{seconds} s of the message recorded", recorded, limit_s=seconds + SHOWN_S)

    def check_recording(self, path):
        r = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_type,codec_name", "-of",
                            "csv=p=0", path], capture_output=True, text=True, timeout=60)
        streams = sorted(line.strip() for line in r.stdout.splitlines() if line.strip())
        self.check(r.returncode == 0, f"ffprobe cannot read {path}: {r.stderr}")
        self.check("vp8,video" in streams, f"the recording has no VP8 video track: {streams}")
        self.check("vorbis,audio" in streams, f"the recording has no Vorbis audio track: {streams}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    journey = Journey(os.path.abspath(args.build), os.path.abspath(args.out))
    failures = journey.run()
    for p in (journey.cara, journey.dev) if hasattr(journey, "dev") else ():
        reports = p.sanitizer_reports()
        if reports:
            failures.append(f"{p.name}'s palvek has sanitizer reports (see {p.output}):\n  " + "\n  ".join(reports))
    print(f"screenshots: {os.path.join(args.out, 'screenshots')}")
    if failures:
        print("\nThe journey failed:\n" + "\n".join("- " + f for f in failures))
        return 1
    print("The journey passed.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
