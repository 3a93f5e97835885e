#!/usr/bin/env python3
"""Counts the program's hooks and callbacks, and where each is filled and called.

The window hooks (platform/ui/WindowHooks.h): one line per hook with the layers that fill it and
the layers that call it (left out with --summary), then their totals. Then every other
std::function member of a class or struct in src/: those the program calls and never fills, and
those nobody fills or calls, each named with its place. A callback counts as filled where src/
assigns it (`x.Name = ...`, a designated initializer, an assignment in its own class, a
constructor's initializer list) or where its declaration brings a value; tests do not count.
Last, the lines of src/ that call App(), ui::Shell() and profile::Sheet().

The names are matched by name, not by type: two classes' callbacks of one name count as one.

Usage: hook_census.py [ROOT] [--summary] [--check]
  --check  exit status 1 when a hook or callback is called and never filled, or is dead
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from check_layers import LAYERS, layer_of, strip_source  # noqa: E402
from callback_scan import members  # noqa: E402

# Callbacks left for tests to fill on purpose, with the reason. The program runs without them.
TEST_SEAMS = {
    "TProfileContent": "the profile driver's tests put recorders in place of the drawn content",
    "TPlanContent": "the plan driver's tests put recorders in place of the drawn content",
    "ProgramRun::OnSplashStep": "the start's tests take a picture of the splash after each step",
    "FileLinks::Clock": "the numeric import's tests and benchmark count its notices on their own clock",
}
# Structs whose callbacks are filled by position in a braced list, which the scan does not read,
# with where that list is.
FILLED_BY_POSITION = {
    "ObjectRowReader": "sheets/ObjectsSheet.cpp CursorRowReader",
    "TRowReader": "sheets/SegmentsSheet.cpp and sheets/qt/SegmentsSheetWindow.cpp, ReadSegmentRow({...})",
    "Task": "shell/qt/TrainingWindow.cpp, Task{delay, step}",
}
# Empty values that fill nothing.
EMPTY_INIT = re.compile(r"^(?:=\s*)?(?:nullptr|\{\s*(?:nullptr)?\s*\})$")

args = [a for a in sys.argv[1:] if not a.startswith("--")]
root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
src = root / "src"
header = src / "platform" / "ui" / "WindowHooks.h"

files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
raw = {p: p.read_text(errors="replace") for p in files}
bodies = {p: strip_source(t, literals=True) for p, t in raw.items()}


def layer_name(p):
    rel = p.relative_to(src).as_posix()
    idx = layer_of(rel)
    if idx is None:
        return rel.split("/")[0]
    layer = LAYERS[idx]  # a layer of several rooms is named by its first
    return layer if isinstance(layer, str) else layer[0]


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def fills_of(name):
    """(file, line) of every place src/ fills a callback of this name."""
    r = re.compile(rf"(?:(?:\.|->)\s*|(?<![\w.>:~])){name}\s*=(?!=)"
                   rf"|(?:(?<=[^:]:)|(?<=,))\s*{name}\s*[({{](?!\s*[)}}])")
    return [(p, line_of(b, m.start())) for p, b in bodies.items() for m in r.finditer(b)]


def uses_of(name):
    """(file, line) of every other mention of a callback of this name: calls and tests of it."""
    r = re.compile(rf"(?:\.|->)\s*{name}\b(?!\s*=(?!=))|(?<![\w.>:~]){name}\s*\(|\bif\s*\(\s*!?\s*{name}\b")
    return [(p, line_of(b, m.start())) for p, b in bodies.items() for m in r.finditer(b)]


# ---- the window hooks ------------------------------------------------------------------------

hooks = [(name, line) for cls, name, init, line in members(raw[header]) if cls == "WindowHooks"]
rows, never = [], 0
for name, line in hooks:
    fill = {layer_name(p) for p, _ in fills_of(name) if p != header}
    call = {layer_name(p) for p, _ in uses_of(name) if p != header} - fill
    if not fill:
        never += 1
    rows.append((name, sorted(fill), sorted(call)))

if "--summary" not in sys.argv:
    for n, f, c in rows:
        print(f"{n:36} filled: {','.join(f) or '-':28} called: {','.join(c) or '-'}")
print(f"hooks: {len(hooks)}  never filled in src/: {never}")

# ---- every other callback --------------------------------------------------------------------

callbacks = []
for p in files:
    if p == header:
        continue
    for cls, name, init, line in members(raw[p]):
        callbacks.append((p, cls, name, init, line))

unfilled, dead, seams = [], [], []
for p, cls, name, init, line in callbacks:
    if f"{cls}::{name}" in TEST_SEAMS or cls in TEST_SEAMS:
        seams.append((p, cls, name, line))
        continue
    if cls in FILLED_BY_POSITION:
        continue
    if init:
        decl = raw[p].splitlines()[line - 1]
        m = re.search(rf"\b{name}\s*(=.*|\{{.*\}})\s*[;,]", decl)
        if not (m and EMPTY_INIT.match(m.group(1).strip())):
            continue
    here = lambda hit: hit[0] == p and hit[1] == line  # noqa: E731
    if any(not here(h) for h in fills_of(name)):
        continue
    used = [h for h in uses_of(name) if not here(h)]
    (unfilled if used else dead).append((p, cls, name, line))

print(f"callbacks: {len(callbacks)}  called and never filled in src/: {len(unfilled)}  "
      f"never filled nor called: {len(dead)}  test seams: {len(seams)}")
for kind, items in (("called, never filled", unfilled), ("never filled nor called", dead)):
    for p, cls, name, line in items:
        print(f"  {kind}: {cls}::{name}  ({p.relative_to(root).as_posix()}:{line})")


def lines_calling(pattern):
    r = re.compile(pattern)
    return sum(1 for b in raw.values() for text_line in b.splitlines() if r.search(text_line))


app, shell, sheet = (lines_calling(p) for p in (r"\bApp\(\)", r"\bShell\(\)", r"\bSheet\(\)"))
print(f"lines calling App(): {app}  ui::Shell(): {shell}  profile::Sheet(): {sheet}")

if "--check" in sys.argv and (never or unfilled or dead):
    sys.exit(1)
