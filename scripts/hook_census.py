#!/usr/bin/env python3
"""Counts the program's hooks and where each is filled and called, by layer.

Prints one line per hook: name, the layers that fill it, the layers that call it; then the totals
(hooks, never filled in src/, and the lines of src/ that call App(), ui::Shell() and
profile::Sheet()). Used to follow the hook set shrinking to calls up to windows and later work.

Usage: hook_census.py [ROOT] [--summary]
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_layers import LAYERS, layer_of  # noqa: E402

args = [a for a in sys.argv[1:] if not a.startswith("--")]
root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
src = root / "src"
header = src / "platform" / "ui" / "WindowHooks.h"

text = re.sub(r"//[^\n]*", "", header.read_text())
names = []
for m in re.finditer(r"std::function<(?:[^<>]|<[^<>]*>)*>\s*([^;]+);", text):
    for n in m.group(1).split(","):
        n = n.strip().split("=")[0].strip()
        if re.fullmatch(r"[A-Za-z_]\w*", n):
            names.append(n)

files = [p for p in src.rglob("*") if p.suffix in (".h", ".cpp") and p != header]
bodies = {p: p.read_text(errors="replace") for p in files}

rows, never = [], 0
for n in names:
    fill, call = set(), set()
    fill_re = re.compile(rf"\.\s*{n}\s*=[^=]")
    use_re = re.compile(rf"\b{n}\b")
    for p, b in bodies.items():
        rel = p.relative_to(src).as_posix()
        idx = layer_of(rel)
        layer = LAYERS[idx] if idx is not None else rel.split("/")[0]
        for line in b.splitlines():
            if not use_re.search(line):
                continue
            if fill_re.search(line):
                fill.add(layer)
            elif re.search(rf"\.\s*{n}\b", line):
                call.add(layer)
    if not fill:
        never += 1
    rows.append((n, sorted(fill), sorted(call)))

if "--summary" not in sys.argv:
    for n, f, c in rows:
        print(f"{n:36} filled: {','.join(f) or '-':28} called: {','.join(c) or '-'}")


def lines_calling(pattern):
    r = re.compile(pattern)
    return sum(1 for b in bodies.values() for line in b.splitlines() if r.search(line))


print(f"hooks: {len(names)}  never filled in src/: {never}")
app, shell, sheet = (lines_calling(p) for p in (r"\bApp\(\)", r"\bShell\(\)", r"\bSheet\(\)"))
print(f"lines calling App(): {app}  ui::Shell(): {shell}  profile::Sheet(): {sheet}")
