"""The desktop's look on X11, as the XDG desktop portal says it: run inside
accessibility_session.sh (an Xvfb and a session bus of its own):
    desktop_look_test.py SKELMIRA [unittest arguments]
A stand-in portal (portal_standin.py) serves the real interface on the
session's bus and changes its settings while the program runs."""
import os
import subprocess
import sys
import time
import unittest

from window_pixels import window_pixels

SKELMIRA = sys.argv[1]
del sys.argv[1:2]
STANDIN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "portal_standin.py")
CLASSIC, DARK, HIGH_CONTRAST, WHITE = 0xC0C0C0, 0x2B2B2B, 0x000000, 0xFFFFFF
FACE, PLOT = (2, 2), (150, 200)  # the form's face; inside the plot


def pixel(title, x, y):
    """The colour of (x, y) of the window's client area, or None."""
    at = window_pixels(title)
    return at(x, y) if at else None


def until(what, seconds=10.0):
    deadline = time.monotonic() + seconds
    while True:
        value = what()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.02)


class DesktopLook(unittest.TestCase):
    def start(self):
        program = subprocess.Popen([SKELMIRA], stderr=subprocess.PIPE, text=True)
        self.addCleanup(lambda: (program.kill(), program.wait()))
        self.assertTrue(until(lambda: pixel("Skelmira", *FACE) is not None), "no window")
        return program

    def portal(self, color_scheme, contrast):
        portal = subprocess.Popen(["/usr/bin/python3", STANDIN, str(color_scheme), str(contrast)],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(lambda: (portal.kill(), portal.wait()))
        self.assertEqual(portal.stdout.readline().strip(), "ready")
        return portal

    def test_the_face_follows_the_portal_live_and_the_plot_stays_white(self):
        portal = self.portal(1, 0)  # dark
        self.start()
        self.assertTrue(until(lambda: pixel("Skelmira", *FACE) == DARK), hex(pixel("Skelmira", *FACE) or 0))
        self.assertEqual(pixel("Skelmira", *PLOT), WHITE)
        for line, face in [("contrast 1", HIGH_CONTRAST), ("contrast 0", DARK), ("color-scheme 2", CLASSIC),
                           ("color-scheme 1", DARK)]:
            portal.stdin.write(line + "\n")
            portal.stdin.flush()
            self.assertTrue(until(lambda: pixel("Skelmira", *FACE) == face),
                            "%s: %s" % (line, hex(pixel("Skelmira", *FACE) or 0)))
            self.assertEqual(pixel("Skelmira", *PLOT), WHITE, line)

    def test_without_a_portal_it_is_classic(self):
        self.start()
        self.assertTrue(until(lambda: pixel("Skelmira", *FACE) == CLASSIC))


if __name__ == "__main__":
    unittest.main(verbosity=2)
