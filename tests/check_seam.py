#!/usr/bin/env python3
"""The seam between the layer's core and its backends, as the sources have it.

A backend sees forms only through the window description: no backend
translation unit may reach the headers of forms, controls or the application
through its includes. The layout reader names no platform: it is told the
screen's resolution. No backend holds the program's name: the form's
description carries it.
"""
import pathlib
import re
import sys

vcl = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "vcl")
search = [vcl] + [d for d in vcl.iterdir() if d.is_dir()]
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def reached(source):
    """Every header of the tree that source reaches through quoted includes."""
    seen, todo = set(), [source]
    while todo:
        path = todo.pop()
        for name in include.findall(path.read_text()):
            for folder in [path.parent] + search:
                found = folder / name
                if found.is_file():
                    if found not in seen:
                        seen.add(found)
                        todo.append(found)
                    break
    return {p.name for p in seen}


backends = sorted(p for d in ("x11", "wayland", "win32") for p in (vcl / d).glob("*.cpp"))
backends.append(vcl / "memory" / "MemoryBackend.cpp")
faults = []
for source in backends:
    for header in sorted(reached(source) & {"Form.h", "Control.h", "Application.h"}):
        faults.append(f"{source.relative_to(vcl)} reaches {header}")
    code = re.sub(r"//[^\n]*", "", source.read_text())
    literals = re.findall(r'"(?:[^"\\\n]|\\.)*"', code)
    for literal in literals:
        if "skelmira" in literal.lower():
            faults.append(f"{source.relative_to(vcl)} holds the program's name: {literal}")
reader = (vcl / "LayoutReader.cpp").read_text()
for name in sorted(set(re.findall(r"\b(?:T?Platform|Application|RequirePlatform)\b", reader))):
    faults.append(f"LayoutReader.cpp names {name}")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
