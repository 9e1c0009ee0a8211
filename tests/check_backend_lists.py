#!/usr/bin/env python3
"""Each backend's checklist of what it supports, against the tests.

A backend's header opens with its checklist: "- [x]" a thing it supports,
ending "(shown by Suite.Name, ...)", the tests that show it; "- [ ]" a thing it
does not. Every backend has one; every supported line names a test, and every
test named is one that the tests define (GoogleTest's TEST, TEST_F and TEST_P,
a shared behaviour as SharedBehaviour.Name, a Python test case as
Class.test_name). A line whose test is gone, renamed or never was is named.

    check_backend_lists.py VCL TESTS --backends NAME...
"""
import argparse
import pathlib
import re
import sys

ITEM = re.compile(r"^// - \[([ x])\] ?(.*)$")
SHOWN_BY = re.compile(r"\(shown by ([^)]*)\)\s*$")


def defined_tests(tests):
    """Every test name the tests define, as Suite.Name."""
    names = set()
    for source in sorted(tests.rglob("*")):
        if source.suffix in (".cpp", ".h"):
            text = source.read_text(errors="replace")
            names.update(f"{s}.{n}" for s, n in re.findall(r"^TEST(?:_F|_P)?\((\w+), (\w+)\)", text, re.M))
            if "sharedBehaviours[]" in text:
                names.update(f"SharedBehaviour.{n}" for n in re.findall(r'^\s+\{"(\w+)", TProgramKind::', text, re.M))
        elif source.suffix == ".py":
            suite = None
            for line in source.read_text().splitlines():
                if m := re.match(r"^class (\w+)\(", line):
                    suite = m.group(1)
                elif suite and (m := re.match(r"^    def (test_\w+)\(", line)):
                    names.add(f"{suite}.{m.group(1)}")
    return names


def checklist(header):
    """The header's items: (supported, text), each continued over the comment lines after it."""
    items = []
    for line in header.read_text().splitlines():
        if not line.startswith("//"):
            break
        if m := ITEM.match(line):
            items.append([m.group(1) == "x", m.group(2)])
        elif items and line.startswith("//   "):
            items[-1][1] += " " + line[2:].strip()
        elif items:
            break
    return [(supported, text) for supported, text in items]


def faults(vcl, tests, backends):
    vcl, known = pathlib.Path(vcl), defined_tests(pathlib.Path(tests))
    found = []
    for backend in backends:
        headers = [h for h in sorted((vcl / backend).glob("*.h")) if checklist(h)]
        if len(headers) != 1:
            found.append(f"vcl/{backend}/ has {len(headers)} headers with a checklist, not one")
            continue
        where = headers[0].relative_to(vcl)
        for supported, text in checklist(headers[0]):
            shown = SHOWN_BY.search(text)
            if not supported:
                if shown:
                    found.append(f"{where}: not supported, yet shown by a test: {text}")
                continue
            if not shown:
                found.append(f"{where}: names no test: {text}")
                continue
            for name in (n.strip() for n in shown.group(1).split(",")):
                if name not in known:
                    found.append(f"{where}: {name} is not a test: {text}")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("vcl")
    parser.add_argument("tests")
    parser.add_argument("--backends", nargs="+", required=True)
    args = parser.parse_args()
    found = faults(args.vcl, args.tests, args.backends)
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
