#!/usr/bin/env python3
"""The backends' checklists against the tests, on small trees of their own:
a line whose test is not there is named, as is one that names none."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_backend_lists  # noqa: E402

TESTS = {
    "x11_test.cpp": "TEST(Skelmira, ShowsItsTitle)\n{\n}\nTEST_P(Depths, DrawsAtEach)\n{\n}\n",
    "SharedBehaviours.h": 'inline const TBehaviour sharedBehaviours[] = {\n    {"AClickPlots", TProgramKind::Skelmira,\n',
    "bus_test.py": "class OnTheBus(unittest.TestCase):\n    def test_tree(self):\n        pass\n",
}


def header(*items):
    return "// The backend.\n//\n" + "".join(items) + "#pragma once\n"


CASES = [
    # (what, the backend's header, faults expected)
    ("every kind of test named, over two lines",
     header("// - [x] a title (shown by Skelmira.ShowsItsTitle,\n//   Depths.DrawsAtEach, SharedBehaviour.AClickPlots)\n",
            "// - [x] a tree (shown by OnTheBus.test_tree)\n", "// - [ ] the wheel\n"), []),
    ("a test that is gone",
     header("// - [x] a title (shown by Skelmira.ShowsItsTitel)\n"),
     ["foo/Foo.h: Skelmira.ShowsItsTitel is not a test: a title (shown by Skelmira.ShowsItsTitel)"]),
    ("a line that names no test",
     header("// - [x] a title, trust me\n"), ["foo/Foo.h: names no test: a title, trust me"]),
    ("a line both not supported and shown",
     header("// - [ ] the wheel (shown by Skelmira.ShowsItsTitle)\n"),
     ["foo/Foo.h: not supported, yet shown by a test: the wheel (shown by Skelmira.ShowsItsTitle)"]),
    ("no checklist at all", "// The backend. Supports: everything.\n#pragma once\n",
     ["vcl/foo/ has 0 headers with a checklist, not one"]),
]


class BackendLists(unittest.TestCase):
    def test_cases(self):
        for what, text, expected in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                root = pathlib.Path(root)
                for name, source in {**{f"tests/{n}": t for n, t in TESTS.items()}, "vcl/foo/Foo.h": text}.items():
                    (root / name).parent.mkdir(parents=True, exist_ok=True)
                    (root / name).write_text(source)
                self.assertEqual(check_backend_lists.faults(root / "vcl", root / "tests", ["foo"]), expected)


if __name__ == "__main__":
    unittest.main()
