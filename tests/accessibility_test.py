"""Skelmira as a screen reader or an automation tool sees it, through AT-SPI.

Run with the system's Python (pyatspi is Debian's python3-pyatspi) inside
accessibility_session.sh, which gives each run its own X server, session bus
and accessibility bus:
    accessibility_test.py SKELMIRA DEMO [unittest arguments]
DEMO is the layer's small test form, whose "Fail" button opens the error box.
"""
import ctypes
import ctypes.util
import os
import re
import socket
import subprocess
import sys
import time
import unittest

try:
    import pyatspi
    from gi.repository import GLib
except ImportError:
    print("Skipped")
    print("pyatspi is not installed for this Python (python3-pyatspi)")
    sys.exit(77)

from window_pixels import window_pixels  # noqa: E402

SKELMIRA, DEMO = sys.argv[1], sys.argv[2]
del sys.argv[1:3]

# The main window as designed: each control's role, name and place in the client area.
TREE = [
    ("frame", "Skelmira", (0, 0, 327, 413)),
    ("label", "Random Number Generator Distribution", None),
    ("label", "[Plot of r(n), r(n+1)]", None),
    ("label", "Public domain: free of copyright", None),
    ("push button", "Clear", (12, 48, 75, 17)),
    ("panel", "", (12, 68, 304, 304)),
    ("image", "Plot of r(n), r(n+1)", (14, 70, 300, 300)),
    ("push button", "1000 x Rand", (240, 48, 75, 17)),
    ("label", "[300 x 300 Grid]", None),
    ("label", "Rand Count: 0", None),
    ("status bar", "Skelmira - a 64-bit generator, plotted in pairs", (0, 394, 327, 19)),
]
PLOT = (14, 70, 300, 300)


def pump(until, seconds=5.0):
    """Serves this client's bus until until() is true; its last value."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        value = until()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.01)


def application(name):
    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        return None
    return pump(find, 10)


def walk(accessible):
    yield accessible
    for child in accessible:
        yield from walk(child)


def states(accessible):
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


def extents(accessible):
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def window_geometry(title):
    """The client area's place on screen, as the X server has it."""
    out = subprocess.run(["xwininfo", "-name", title], capture_output=True, text=True, check=True).stdout
    field = lambda label: int(re.search(label + r":\s+(-?\d+)", out).group(1))
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"))


def black_pixels(title, rect):
    """Black pixels in rect of the window's client area."""
    pixel = window_pixels(title)
    assert pixel, "the window %r cannot be read" % title
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if pixel(x, y) == 0)


def close_window(title):
    """Asks the window to close as a window manager's close box does (WM_DELETE_WINDOW)."""
    out = subprocess.run(["xwininfo", "-name", title], capture_output=True, text=True, check=True).stdout
    window = int(re.search(r"Window id: (0x[0-9a-f]+)", out).group(1), 16)
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    display = x11.XOpenDisplay(None)
    event = ClientMessage(type=33, window=window, format=32,  # 33: ClientMessage
                          message_type=x11.XInternAtom(display, b"WM_PROTOCOLS", 0))
    event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XCloseDisplay(display)


class Program:
    def __init__(self, path, title, env=None):
        self.title = title
        self.process = subprocess.Popen([path], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def wait_for_window(self):
        """Until the window is on screen (not only made): a click before then goes elsewhere."""
        deadline = time.monotonic() + 10
        while "IsViewable" not in subprocess.run(["xwininfo", "-name", self.title], capture_output=True,
                                                 text=True).stdout:
            assert time.monotonic() < deadline, self.title + " shows no window"
            time.sleep(0.02)

    def close(self):
        """Closes the window as a user would; the exit code, stdout and stderr."""
        close_window(self.title)
        out, err = self.process.communicate(timeout=10)
        return self.process.returncode, out, err

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.communicate(timeout=10)


# What the tests listen for. A client registers before the program starts, as
# a screen reader would: an application hears of listeners added later only
# after a turn of its loop, and drops what they ask for until then.
EVENTS = ("window", "focus", "object:property-change:accessible-name", "object:text-changed",
          "object:state-changed:focused", "object:property-change:accessible-description")


class EventLog:
    def __init__(self, *names):
        self.events = []
        self.names = names
        pyatspi.Registry.registerEventListener(self.heard, *names)

    def heard(self, event):
        self.events.append((event.type, event.source.name, event.source.getRoleName(), event.detail1, event.any_data))

    def since(self, mark):
        """Type, source name, role and first detail of each event heard after mark events."""
        return [e[:4] for e in self.events[mark:]]

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.heard, *self.names)


class SkelmiraOnTheBus(unittest.TestCase):
    def setUp(self):
        self.log = EventLog(*EVENTS)
        self.program = Program(SKELMIRA, "Skelmira")
        self.app = application("Skelmira")
        self.assertIsNotNone(self.app, "no application named Skelmira on the accessibility bus")
        self.frame = self.app[0]
        # Ready once it has said where the focus is.
        self.assertTrue(pump(lambda: ("focus:", "Clear", "push button", 0) in self.log.since(0)), self.log.since(0))

    def tearDown(self):
        self.log.close()
        # It leaves the bus as cleanly as it works without one.
        try:
            self.assertEqual(self.program.close(), (0, "", ""))
        finally:
            self.program.stop()

    def find(self, role, name):
        for accessible in walk(self.frame):
            if accessible.getRoleName() == role and accessible.name == name:
                return accessible
        self.fail("no %s named %r" % (role, name))

    def test_tree_has_every_control_with_its_role_and_name(self):
        self.assertEqual(self.app.childCount, 1)
        self.assertEqual(self.app.getRoleName(), "application")
        self.assertEqual([(a.getRoleName(), a.name) for a in walk(self.frame)], [(r, n) for r, n, _ in TREE])
        for accessible in walk(self.frame):
            parent = accessible.parent
            self.assertEqual(parent[accessible.getIndexInParent()], accessible, accessible.name)
            self.assertTrue({"enabled", "sensitive", "visible", "showing"} <= states(accessible), accessible.name)
        self.assertIn("active", states(self.frame))
        self.assertEqual(self.find("push button", "Clear").queryAction().getName(0), "click")

    def test_start_is_announced_as_a_window_and_where_the_focus_is(self):
        heard = [e[:3] for e in self.log.since(0) if e[0] in ("window:activate", "focus:")]
        self.assertEqual(heard, [("window:activate", "Skelmira", "frame"), ("focus:", "Clear", "push button")])

    def test_extents_are_the_window_and_follow_it_when_it_moves(self):
        self.program.wait_for_window()
        for place in [None, (100, 50)]:
            if place:
                subprocess.run(["xdotool", "search", "--name", "^Skelmira$", "windowmove", str(place[0]), str(place[1])],
                               check=True)
                pump(lambda: extents(self.frame)[:2] == place)
            x, y, w, h = window_geometry("Skelmira")
            self.assertEqual((w, h), (327, 413))
            for role, name, rect in TREE:
                if rect:
                    want = (x + rect[0], y + rect[1], rect[2], rect[3])
                    self.assertEqual(extents(self.find(role, name)), want, "%s %r at %s" % (role, name, place))

    def test_click_action_plots_and_the_count_is_announced(self):
        """The count is a polite live region, and the button pressed comes to be
        described by it: a screen reader that speaks only the focused object
        hears the new count as the button's new description."""
        self.program.wait_for_window()
        count = self.find("label", "Rand Count: 0")
        rand = self.find("push button", "1000 x Rand")
        self.assertEqual(black_pixels("Skelmira", PLOT), 0)
        self.assertEqual(sorted(a for a in count.getAttributes() if "live" in a), ["container-live:polite", "live:polite"])
        self.assertEqual(rand.description, "")
        mark = len(self.log.events)
        self.assertTrue(rand.queryAction().doAction(0))
        self.assertTrue(pump(lambda: count.name == "Rand Count : 1000"), count.name)
        said = [("object:text-changed:delete", "Rand Count : 1000", "label", 0),
                ("object:property-change:accessible-name", "Rand Count : 1000", "label", 0),
                ("object:text-changed:insert", "Rand Count : 1000", "label", 0),
                ("object:property-change:accessible-description", "1000 x Rand", "push button", 0)]
        self.assertTrue(pump(lambda: self.log.since(mark) == said), self.log.since(mark))
        self.assertEqual(rand.description, "Rand Count : 1000")
        relations = {r.getRelationType(): r.getTarget(0) for r in rand.getRelationSet()}
        self.assertEqual(relations[pyatspi.RELATION_DESCRIBED_BY], count)
        self.assertEqual([r.getTarget(0) for r in count.getRelationSet()
                          if r.getRelationType() == pyatspi.RELATION_DESCRIPTION_FOR], [rand])
        self.assertEqual(count.queryText().getText(0, -1), "Rand Count : 1000")
        self.assertTrue(pump(lambda: black_pixels("Skelmira", PLOT) > 0))
        self.assertLessEqual(black_pixels("Skelmira", PLOT), 1000)

    def test_tab_moves_the_focused_state_and_says_so(self):
        self.program.wait_for_window()
        clear, rand = self.find("push button", "Clear"), self.find("push button", "1000 x Rand")
        self.assertIn("focused", states(clear))
        for key, gains, loses in [("Tab", rand, clear), ("shift+Tab", clear, rand)]:
            mark = len(self.log.events)
            subprocess.run(["xdotool", "search", "--name", "^Skelmira$", "windowfocus", "--sync", "key", key], check=True)
            self.assertTrue(pump(lambda: "focused" in states(gains)), key)
            self.assertNotIn("focused", states(loses), key)
            said = [("object:state-changed:focused", loses.name, "push button", 0),
                    ("object:state-changed:focused", gains.name, "push button", 1), ("focus:", gains.name, "push button", 0)]
            self.assertTrue(pump(lambda: self.log.since(mark) == said), self.log.since(mark))


    def test_a_screen_readers_key_listener_hears_every_key_first_and_keeps_its_own(self):
        self.program.wait_for_window()
        count = self.find("label", "Rand Count: 0")
        heard = []

        def listener(event):
            # As a screen reader's: it keeps the keys of its own commands (here Space).
            heard.append((event.type, event.event_string))
            return event.event_string == "space"
        pyatspi.Registry.registerKeystrokeListener(listener, mask=pyatspi.allModifiers(),
                                                   kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                                   synchronous=True, preemptive=True)
        try:
            def key(name):
                subprocess.run(["xdotool", "search", "--name", "^Skelmira$", "windowfocus", "--sync", "key", name],
                               check=True)
            key("Tab")  # not kept: the focus goes on to "1000 x Rand"
            tab = [(pyatspi.KEY_PRESSED_EVENT, "Tab"), (pyatspi.KEY_RELEASED_EVENT, "Tab")]
            self.assertTrue(pump(lambda: heard == tab), heard)
            self.assertTrue(pump(lambda: "focused" in states(self.find("push button", "1000 x Rand"))))
            key("space")  # kept: the button never hears it
            self.assertTrue(pump(lambda: len(heard) == 4), heard)
            self.assertEqual(heard[2:], [(pyatspi.KEY_PRESSED_EVENT, "space"), (pyatspi.KEY_RELEASED_EVENT, "space")])
            self.assertFalse(pump(lambda: count.name != "Rand Count: 0", 0.5), "a kept key pressed the button")
            key("Return")  # not kept: it presses the button
            self.assertTrue(pump(lambda: count.name == "Rand Count : 1000"), count.name)
        finally:
            pyatspi.Registry.deregisterKeystrokeListener(listener, mask=pyatspi.allModifiers(),
                                                         kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT))

    def test_idle_program_sleeps_in_one_wait_while_a_client_watches(self):
        self.program.wait_for_window()
        list(walk(self.app))  # the client has asked about every object and listens

        def wakeups():
            with open("/proc/%d/status" % self.program.process.pid) as status:
                return int(re.search(r"voluntary_ctxt_switches:\s+(\d+)", status.read()).group(1))
        time.sleep(0.3)
        before = wakeups()
        time.sleep(1)
        self.assertEqual(wakeups() - before, 0, "woke while idle: something polls")


class ErrorBoxOnTheBus(unittest.TestCase):
    def test_error_box_appears_as_an_alert_with_its_message(self):
        log = EventLog(*EVENTS)
        program = Program(DEMO, "Demo")
        try:
            app = application("Demo")
            self.assertIsNotNone(app)
            frame = app[0]
            fail = [a for a in walk(frame) if a.name == "Fail"][0]
            self.assertTrue(fail.queryAction().doAction(0))
            self.assertTrue(pump(lambda: app.childCount == 2))
            alert = app[1]
            self.assertEqual((alert.getRoleName(), alert.name), ("alert", "Demo"))
            # Its message is said once, as its label's, not again as its description.
            said = [alert.description] + [a.name for a in walk(alert)]
            self.assertEqual(said.count("Deliberate failure."), 1, said)
            self.assertIn("modal", states(alert))
            self.assertTrue(pump(lambda: ("window:activate", "Demo", "alert") in [e[:3] for e in log.events]),
                            log.events)
            self.assertIn(("label", "Deliberate failure."), [(a.getRoleName(), a.name) for a in walk(alert)])
            ok = [a for a in walk(alert) if a.name == "OK"][0]
            self.assertTrue(pump(lambda: "focused" in states(ok)))
            # The main window takes no input while the box shows, from a hand or
            # a tool. (The AT-SPI bridge answers every action at once, before
            # it is done, so what shows the refusal is that no second box opens.)
            fail.queryAction().doAction(0)
            self.assertFalse(pump(lambda: app.childCount != 2, 0.3))
            mark = len(log.events)
            ok.queryAction().doAction(0)
            self.assertTrue(pump(lambda: app.childCount == 1))
            # The window under it has the user again, and so does its focused button.
            told = [("window:activate", "Demo", "frame"), ("focus:", "Fail", "push button")]
            self.assertTrue(pump(lambda: [e[:3] for e in log.since(mark) if e[0] in ("window:activate", "focus:")] == told),
                            log.since(mark))
            self.assertFalse(pump(lambda: app.childCount != 1, 0.3), "a refused click ran later")
            self.assertIn("active", states(frame))
            self.assertEqual(program.close(), (0, "", ""))
        finally:
            log.close()
            program.stop()


class SkelmiraOnWayland(unittest.TestCase):
    """A Wayland client is not told where its window is: what a screen reader
    is told are places within the window, which stands at 0,0 (on the screen
    too, since nothing truer is known), as GTK tells them there."""

    def test_extents_are_within_the_window(self):
        socket = "skelmira-accessibility"
        weston = subprocess.Popen(["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=" + socket,
                                   "--width=1024", "--height=768", "--idle-time=0", "--shell=kiosk-shell.so"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        program = None
        try:
            path = os.path.join(os.environ["XDG_RUNTIME_DIR"], socket)
            self.assertTrue(pump(lambda: os.path.exists(path)), "weston did not start")
            program = Program(SKELMIRA, "Skelmira", dict(os.environ, WAYLAND_DISPLAY=socket, SKELMIRA_BACKEND="wayland"))
            app = application("Skelmira")
            self.assertIsNotNone(app, "no application named Skelmira on the accessibility bus")
            frame = app[0]
            for role, name, rect in TREE:
                if not rect:
                    continue
                accessible = [a for a in walk(frame) if a.getRoleName() == role and a.name == name][0]
                for coordinates in (pyatspi.DESKTOP_COORDS, pyatspi.WINDOW_COORDS):
                    e = accessible.queryComponent().getExtents(coordinates)
                    self.assertEqual((e.x, e.y, e.width, e.height), rect, "%s %r" % (role, name))
        finally:
            if program:
                program.stop()
            weston.terminate()
            weston.wait(timeout=10)


# A session bus that cannot start an accessibility bus (at-spi2-core missing).
BARE_SESSION_BUS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bare-session-bus.conf")


class WithoutABus(unittest.TestCase):
    """No session bus, accessibility turned off, or no accessibility bus to be
    had: the program starts and plots as before and says nothing of it; where
    it cannot tell before trying, it loads nothing of the bridge."""

    def plots_quietly(self, env, loads_bridge):
        program = Program(SKELMIRA, "Skelmira", env)
        try:
            program.wait_for_window()
            subprocess.run(["xdotool", "search", "--name", "^Skelmira$", "mousemove", "--window", "%1", "277", "56",
                            "click", "1"], check=True)
            deadline = time.monotonic() + 5
            while black_pixels("Skelmira", PLOT) == 0 and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertGreater(black_pixels("Skelmira", PLOT), 0)
            with open("/proc/%d/maps" % program.process.pid) as maps:
                loaded = maps.read()
            if not loads_bridge:
                self.assertNotIn("skelmira-atk", loaded)
                self.assertNotIn("libglib", loaded)
            self.assertEqual(program.close(), (0, "", ""))
        finally:
            program.stop()

    def test_program_starts_and_plots_without_the_bridge(self):
        bare = {k: v for k, v in os.environ.items() if k not in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")}
        # A stale address (a terminal's, a container's): a path where no bus
        # listens, a socket file nobody listens on, an abstract name nobody has.
        stale = os.path.join(os.environ["XDG_RUNTIME_DIR"], "stale-bus")
        dead = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        dead.bind(stale + "-socket")
        dead.close()
        for case, env in [("no session bus", bare), ("NO_AT_BRIDGE=1", dict(os.environ, NO_AT_BRIDGE="1")),
                          ("a session bus address where none listens", dict(bare, DBUS_SESSION_BUS_ADDRESS="unix:path=" + stale)),
                          ("a socket no one listens on", dict(bare, DBUS_SESSION_BUS_ADDRESS="unix:path=" + stale + "-socket")),
                          ("an abstract name no one has", dict(bare, DBUS_SESSION_BUS_ADDRESS="unix:abstract=/skelmira-stale,guid=0"))]:
            with self.subTest(case):
                self.plots_quietly(env, loads_bridge=False)
        with self.subTest("a session bus with no accessibility bus"):
            # This session's accessibility bus is also published on the root
            # window, where the bridge would find it: this run's is not.
            subprocess.run(["xprop", "-root", "-remove", "AT_SPI_BUS"], check=True)
            folder = os.environ["XDG_RUNTIME_DIR"]
            bus = subprocess.Popen(["dbus-daemon", "--config-file=" + BARE_SESSION_BUS, "--address=unix:dir=" + folder,
                                    "--nofork", "--print-address"],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            try:
                address = bus.stdout.readline().strip()
                self.plots_quietly(dict(bare, DBUS_SESSION_BUS_ADDRESS=address), loads_bridge=True)
            finally:
                bus.kill()
                bus.wait()


if __name__ == "__main__":
    unittest.main(verbosity=2)
