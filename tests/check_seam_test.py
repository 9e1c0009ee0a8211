#!/usr/bin/env python3
"""The seam check on small trees of its own: a backend nobody listed is held
to the seam from its first line, and is itself a fault."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_seam  # noqa: E402

# The core as the check sees it: headers to reach, and the layout reader.
CORE = {
    "Platform.h": "#pragma once\n",
    "Form.h": '#pragma once\n#include "Control.h"\n',
    "Control.h": "#pragma once\n",
    "LayoutReader.cpp": "// reads layouts\n",
    "x11/X11Platform.cpp": '#include "Platform.h"\n',
    "atk/AtkBridge.cpp": '#include "Form.h"\n',  # a bridge, declared so: it may
}
LISTED = ["x11"]
DECLARED = ["atk"]

CASES = [
    # (what, files added to the core, faults expected)
    ("the core as it is", {}, []),
    ("a listed backend reaching the control tree",
     {"x11/X11Window.cpp": '#include "Form.h"\n'},
     ["x11/X11Window.cpp reaches Control.h", "x11/X11Window.cpp reaches Form.h"]),
    ("a new folder reaching the control tree",
     {"foo/FooPlatform.cpp": '#include "Platform.h"\n#include "Form.h"\n'},
     ["vcl/foo/ is not in the list of backends, nor declared something else",
      "foo/FooPlatform.cpp reaches Control.h", "foo/FooPlatform.cpp reaches Form.h"]),
    ("a new folder reaching it through a header of its own",
     {"foo/FooWindow.h": '#include "Form.h"\n', "foo/FooWindow.cpp": '#include "FooWindow.h"\n'},
     ["vcl/foo/ is not in the list of backends, nor declared something else",
      "foo/FooWindow.cpp reaches Control.h", "foo/FooWindow.cpp reaches Form.h"]),
    ("a new folder true to the seam, but not in the list",
     {"foo/FooPlatform.cpp": '#include "Platform.h"\n'},
     ["vcl/foo/ is not in the list of backends, nor declared something else"]),
    ("a backend that names the program",
     {"x11/X11Names.cpp": 'const char* app = "Skelmira"; // "skelmira" in a comment is fine\n'},
     ['x11/X11Names.cpp holds the program\'s name: "Skelmira"']),
]


class SeamCheck(unittest.TestCase):
    def tree(self, files):
        root = pathlib.Path(tempfile.mkdtemp(dir=self.folder.name)) / "vcl"
        for name, text in {**CORE, **files}.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        return root

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()  # in TMPDIR: ./test gives one in the build tree

    def tearDown(self):
        self.folder.cleanup()

    def test_cases(self):
        for what, files, expected in CASES:
            with self.subTest(what):
                self.assertEqual(check_seam.faults(self.tree(files), LISTED, DECLARED), expected)

    def test_a_listed_backend_whose_folder_is_gone(self):
        self.assertEqual(check_seam.faults(self.tree({}), LISTED + ["web"], DECLARED),
                         ["web is in the list of backends, but vcl/web/ is not there"])


if __name__ == "__main__":
    unittest.main()
