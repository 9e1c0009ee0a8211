#!/usr/bin/env python3
"""The seam between the layer's core and its backends, as the sources have it.

A backend sees forms only through the window description: no backend
translation unit may reach the headers of forms, controls or the application
through its includes. Every folder of vcl/ is a backend, held to that, unless
the build declares it otherwise (a bridge, the faces, the Linux glue); a
backend folder that is not in the one list of backends, or a listed one that
is not there, is a fault too. The layout reader names no platform: it is told
the screen's resolution. No backend holds the program's name: the form's
description carries it.

    check_seam.py VCL --backends NAME... --not-backends NAME...
"""
import argparse
import pathlib
import re
import sys

UNITS = {".c", ".cc", ".cpp"}
CORE_HEADERS = {"Form.h", "Control.h", "Application.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def reached(source, search):
    """Every header of the tree that source reaches through quoted includes."""
    seen, todo = set(), [source]
    while todo:
        path = todo.pop()
        for name in INCLUDE.findall(path.read_text()):
            for folder in [path.parent] + search:
                found = folder / name
                if found.is_file():
                    if found not in seen:
                        seen.add(found)
                        todo.append(found)
                    break
    return {p.name for p in seen}


def faults(vcl, backends, not_backends):
    vcl = pathlib.Path(vcl)
    folders = sorted(d for d in vcl.iterdir() if d.is_dir())
    search = [vcl] + folders
    found = []
    for name in sorted(set(backends) - {d.name for d in folders}):
        found.append(f"{name} is in the list of backends, but vcl/{name}/ is not there")
    for folder in folders:
        if folder.name in not_backends:
            continue
        if folder.name not in backends:
            found.append(f"vcl/{folder.name}/ is not in the list of backends, nor declared something else")
        for source in sorted(p for p in folder.iterdir() if p.suffix in UNITS):
            where = source.relative_to(vcl)
            for header in sorted(reached(source, search) & CORE_HEADERS):
                found.append(f"{where} reaches {header}")
            code = re.sub(r"//[^\n]*", "", source.read_text())
            for literal in re.findall(r'"(?:[^"\\\n]|\\.)*"', code):
                if "skelmira" in literal.lower():
                    found.append(f"{where} holds the program's name: {literal}")
    reader = (vcl / "LayoutReader.cpp").read_text()
    for name in sorted(set(re.findall(r"\b(?:T?Platform|Application|RequirePlatform)\b", reader))):
        found.append(f"LayoutReader.cpp names {name}")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("vcl")
    parser.add_argument("--backends", nargs="+", required=True)
    parser.add_argument("--not-backends", nargs="*", default=[])
    args = parser.parse_args()
    found = faults(args.vcl, args.backends, args.not_backends)
    for fault in found:
        print(fault)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
