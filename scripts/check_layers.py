#!/usr/bin/env python3
"""Dependencies run one way: a folder of src/ includes only itself and the folders before it in
LAYERS. Prints every include that reaches to the right, with its file and line, and fails.

A new folder takes its place in the list where its callers put it: drawing content above the
view's primitives (the plan's content above the profile's, whose symbols it shares), the drawing
drivers above the content, the data sheets and quantities above the computation, the shell above
them all. A qt/ folder belongs to the layer it sits in.
"""
import pathlib
import re
import sys

LAYERS = [
    "platform/text",
    "platform/files",
    "platform/tables",
    "platform/ui",
    "platform/qt",
    "data",
    "compute",
    "cad",
    "view",
    "profile",
    "plan",
    "drawing",
    "edit",
    "sheets",
    "shell",
    "app",
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(rel):
    """Index of the longest entry of LAYERS that is a prefix of the path, or None."""
    best = None
    for i, name in enumerate(LAYERS):
        if rel == name or rel.startswith(name + "/"):
            if best is None or len(name) > len(LAYERS[best]):
                best = i
    return best


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    src = root / "src"
    bad = []
    unplaced = set()
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".inc") or not path.is_file():
            continue
        rel = path.relative_to(src).as_posix()
        own = layer_of(rel)
        if own is None:
            unplaced.add(rel.split("/")[0])
            continue
        for no, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            if not (src / target).exists():
                continue  # a header beside the file or a generated one
            other = layer_of(target)
            if other is None:
                unplaced.add(target.split("/")[0])
            elif other > own:
                bad.append(f"src/{rel}:{no}: {LAYERS[own]} includes {LAYERS[other]}: {line.strip()}")
    for folder in sorted(unplaced):
        print(f"src/{folder}/ has no place in the layer order (scripts/check_layers.py)")
    for b in bad:
        print(b)
    if bad or unplaced:
        return 1
    print("includes run one way: " + " <- ".join(LAYERS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
