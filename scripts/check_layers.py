#!/usr/bin/env python3
"""Dependencies run one way: a folder of src/ uses only itself and the folders before it in LAYERS.

Fails, naming file and line, on:
- an include of a project header of a higher layer, in any form: "x/y.h", <x/y.h>, "../x/y.h",
  "./y.h"; a name is looked up beside the including file and under src/, as the compiler does;
- a forward declaration, in a lower layer, of a higher layer's name: a class whose only
  definitions are higher, or a free function that a higher layer's header declares (or that only a
  higher layer defines while no header at or below the declaring layer declares it). Names are
  compared with their namespaces, read by a small scanner over the files without comments;
- a Qt header included outside a qt/ folder.

A new folder takes its place in the list where its callers put it: the map readers and their
tiles above the view they paint into, drawing content above the view's primitives (the plan's
content above the profile's, whose symbols it shares), the drawing drivers above the content, the
user's edits (table events and the dispatcher) above the computation and the drawings they call,
the data sheets above the edits, the drawing-sheet windows above the data sheets, the shell (whose
main window makes the sheet windows) above them all. A folder inside another listed folder is a
layer of its own. A qt/ folder belongs to the layer it sits in. A folder of the list that does not
exist is fine.

Usage: check_layers.py [ROOT]   (ROOT holds src/; by default the repository of this script)
"""
import bisect
import os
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
    "map",
    "profile",
    "plan",
    "drawing",
    "statements",
    "printing",
    "edit",
    "editor",
    "sheets",
    "shell/sheetwindow",
    "shell",
    "app",
]

# Folder -> its layer's index in LAYERS.
RANKS = {folder: i for i, folder in enumerate(LAYERS)}

SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".cpp", ".cc", ".cxx", ".inc")
HEADER_SUFFIXES = (".h", ".hpp", ".hh")

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"\n]+)[>"]', re.M)
QT_HEADER = re.compile(r"^(Qt\w*(/.*)?|Q[A-Za-z]\w*(\.h)?)$")
IDENT = r"[A-Za-z_]\w*"
QUALIFIED = rf"(?:::\s*)?{IDENT}(?:\s*::\s*~?{IDENT})*"


def layer_of(rel):
    """Layer index of the longest folder of LAYERS that is a prefix of the path, or None."""
    best = None
    for name in RANKS:
        if rel == name or rel.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return None if best is None else RANKS[best]


def in_qt_folder(rel):
    return "qt" in rel.split("/")[:-1]


# ---------------------------------------------------------------------------------------------
# Text without comments (and, for the declarations, without literals and preprocessor lines);
# every removed character becomes a space so that offsets and lines stay where they were.

def strip_source(text, literals):
    out = list(text)
    n = len(text)
    i = 0

    def blank(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
        elif c == '"':
            k = i - 1
            while k >= 0 and (text[k].isalnum() or text[k] == "_"):
                k -= 1
            prefix = text[k + 1:i]
            if prefix.endswith("R") and prefix in ("R", "LR", "uR", "UR", "u8R"):
                open_paren = text.find("(", i)
                delim = text[i + 1:open_paren] if open_paren >= 0 else ""
                end = text.find(")" + delim + '"', open_paren + 1) if open_paren >= 0 else -1
                j = n if end < 0 else end + len(delim) + 2
            else:
                j = i + 1
                while j < n and text[j] != '"' and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                j = min(j + 1, n)
            if literals:
                blank(i + 1, j - 1)
            i = j
        elif c == "'":
            k = i - 1
            while k >= 0 and (text[k].isalnum() or text[k] in "_."):
                k -= 1
            if k + 1 < i and text[k + 1].isdigit():
                i += 1  # a digit separator: 1'000
                continue
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            if literals:
                blank(i + 1, j - 1)
            i = j
        else:
            i += 1
    result = "".join(out)
    if literals:
        # Preprocessor lines, with their continuations.
        lines = result.split("\n")
        cont = False
        for k, line in enumerate(lines):
            if cont or line.lstrip().startswith("#"):
                cont = line.rstrip().endswith("\\")
                lines[k] = " " * len(line)
        result = "\n".join(lines)
    return result


# ---------------------------------------------------------------------------------------------
# Declarations at namespace scope: class definitions and forward declarations, free functions
# declared and defined. Bodies of classes and functions are skipped; names in an anonymous
# namespace or declared static stay in their file and are left out.

class Decl:
    __slots__ = ("kind", "name", "line", "defines")

    def __init__(self, kind, name, line, defines):
        self.kind, self.name, self.line, self.defines = kind, name, line, defines


def drop_templates_and_attributes(s):
    s = s.strip()
    while True:
        s = re.sub(r"^\[\[.*?\]\]\s*", "", s, flags=re.S)
        m = re.match(r"template\s*<", s)
        if not m:
            return s
        depth, k = 1, m.end()
        while k < len(s) and depth:
            depth += {"<": 1, ">": -1}.get(s[k], 0)
            k += 1
        s = s[k:].lstrip()


CLASS_HEAD = re.compile(
    rf"^(?:(?:export|extern)\s+)?(class|struct|union)\s+(?:(?:\[\[.*?\]\]|alignas\s*\([^)]*\))\s*)*"
    rf"({QUALIFIED})\s*(?:final\b\s*)?(?::(?!:).*)?$", re.S)
FORWARD_CLASS = re.compile(rf"^(?:class|struct|union)\s+({QUALIFIED})\s*$", re.S)
NOT_FUNCTIONS = {"decltype", "alignas", "sizeof", "noexcept", "static_assert", "__attribute__",
                 "return", "requires"}


def function_name(head, definition):
    """The qualified name before the parameter list of a function declaration, or None."""
    head = drop_templates_and_attributes(head)
    skipped = r"(using|typedef|namespace|friend|static_assert|extern\s+template|template)\b"
    if re.match(skipped, head):
        return None
    head = re.sub(r'^extern\s*"[^"]*"\s*', "", head)
    if re.search(r"\boperator\b", head) or re.match(r"(static|constexpr\s+static)\b", head):
        return None
    angle = 0
    for k, c in enumerate(head):
        if c == "<":
            angle += 1
        elif c == ">" and angle and head[k - 1] != "-":
            angle -= 1
        elif c == "=" and not angle:
            return None  # a variable with an initializer
        elif c == "(" and not angle:
            m = re.search(rf"({QUALIFIED})\s*$", head[:k])
            if not m:
                return None
            name = re.sub(r"\s+", "", m.group(1))
            if name.split("::")[-1] in NOT_FUNCTIONS:
                return None
            before = head[:m.start()].strip()
            if not definition and (not before or re.search(r"\b(static|typedef)\b", before)):
                return None  # a macro call, not a declaration
            if re.search(r"\bstatic\b", before):
                return None
            return name
    return None


def scan_declarations(text):
    """Declarations at namespace scope of a stripped source text."""
    newlines = [k for k, c in enumerate(text) if c == "\n"]

    def line_at(pos):
        return bisect.bisect_right(newlines, pos) + 1

    def first_word_pos(a):
        m = re.compile(r"\S").search(text, a)
        return m.start() if m else a

    decls = []
    stack = []  # ("ns", [names] or None for anonymous) | ("open",) | ("block",) | ("inner",)
    start = 0
    parens = 0

    def at_namespace_scope():
        return all(e[0] in ("ns", "open") for e in stack)

    def namespace():
        names = []
        for e in stack:
            if e[0] == "ns":
                if e[1] is None:
                    return None
                names += e[1]
        return names

    def qualify(name):
        ns = namespace()
        if ns is None:
            return None
        if name.startswith("::"):
            return name[2:]
        return "::".join(ns + [name])

    for i, c in enumerate(text):
        if c in "()" and at_namespace_scope():
            parens = max(0, parens + (1 if c == "(" else -1))
        elif c == "{":
            if not at_namespace_scope():
                stack.append(("block",))
                continue
            if parens:
                stack.append(("inner",))
                continue
            head = text[start:i]
            m = re.match(r"\s*(?:inline\s+)?namespace\b([\w:\s]*)$", head)
            if m:
                parts = re.sub(r"\binline\b", " ", m.group(1)).split("::")
                names = [p.strip() for p in parts if p.strip()]
                stack.append(("ns", names or None))
            elif re.match(r'\s*extern\s*"[^"]*"\s*$', head):
                stack.append(("open",))
            else:
                stack.append(("block",))
                h = drop_templates_and_attributes(head)
                cm = CLASS_HEAD.match(h)
                if cm:
                    q = qualify(re.sub(r"\s+", "", cm.group(2)))
                    if q:
                        at = line_at(start + head.find(cm.group(2)))
                        decls.append(Decl("class", q, at, True))
                elif not re.search(r"\b(class|struct|union|enum)\b", h.split("(")[0]):
                    name = function_name(head, definition=True)
                    q = qualify(name) if name else None
                    if q:
                        decls.append(Decl("function", q, line_at(first_word_pos(start)), True))
            start = i + 1
        elif c == "}":
            if stack:
                e = stack.pop()
                if e[0] == "inner":
                    continue
            if at_namespace_scope():
                start = i + 1
                parens = 0
        elif c == ";" and at_namespace_scope() and not parens:
            stmt = drop_templates_and_attributes(text[start:i])
            fm = FORWARD_CLASS.match(stmt)
            if fm:
                q = qualify(re.sub(r"\s+", "", fm.group(1)))
                if q:
                    decls.append(Decl("class", q, line_at(first_word_pos(start)), False))
            else:
                name = function_name(text[start:i], definition=False)
                q = qualify(name) if name else None
                if q:
                    decls.append(Decl("function", q, line_at(first_word_pos(start)), False))
            start = i + 1
    return decls


# ---------------------------------------------------------------------------------------------

def resolve(src, path, target):
    """Files under src/ that an include may name: beside the including file, then under src/."""
    found = []
    for base in (path.parent, src):
        candidate = pathlib.Path(os.path.normpath(base / target))
        try:
            rel = candidate.relative_to(src).as_posix()
        except ValueError:
            continue
        if candidate.is_file() and rel not in found:
            found.append(rel)
    return found


def check(root):
    """Every breach as a line to print: file, line and what it reaches."""
    src = pathlib.Path(os.path.abspath(root)) / "src"
    files = []
    unplaced = set()
    for path in sorted(src.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        rel = path.relative_to(src).as_posix()
        own = layer_of(rel)
        if own is None:
            unplaced.add(rel.split("/")[0])
            continue
        files.append((path, rel, own, path.read_text(encoding="utf-8", errors="replace")))

    found = []

    # Includes.
    for path, rel, own, text in files:
        bare = strip_source(text, literals=False)
        for m in INCLUDE.finditer(bare):
            no = bare.count("\n", 0, m.start()) + 1
            written = text.splitlines()[no - 1].strip()
            target = m.group(2).strip()
            targets = resolve(src, path, target)
            if not targets and QT_HEADER.match(target) and not in_qt_folder(rel):
                found.append(f"src/{rel}:{no}: Qt outside a qt/ folder: {written}")
            for t in targets:
                other = layer_of(t)
                if other is None:
                    unplaced.add(t.split("/")[0])
                elif other > own:
                    found.append(f"src/{rel}:{no}: {LAYERS[own]} includes {LAYERS[other]} ({t}):"
                                 f" {written}")

    # Forward declarations.
    decls = []
    for path, rel, own, text in files:
        for d in scan_declarations(strip_source(text, literals=True)):
            decls.append((rel, own, path.suffix in HEADER_SUFFIXES, d))
    class_homes = {}  # name -> [(layer, rel, line)] of definitions
    func_headers = {}  # name -> [(layer, rel, line)] of declarations or definitions in headers
    func_defs = {}  # name -> [(layer, rel, line)] of definitions
    for rel, own, header, d in decls:
        where = (own, rel, d.line)
        if d.kind == "class" and d.defines:
            class_homes.setdefault(d.name, []).append(where)
        if d.kind == "function":
            if header:
                func_headers.setdefault(d.name, []).append(where)
            if d.defines:
                func_defs.setdefault(d.name, []).append(where)
    for rel, own, header, d in decls:
        if d.defines:
            continue
        home = None
        if d.kind == "class":
            homes = class_homes.get(d.name, [])
            if homes and min(h[0] for h in homes) > own:
                home = min(homes)
        else:
            headers = func_headers.get(d.name, [])
            higher = [h for h in headers if h[0] > own]
            if higher:
                home = min(higher)
            elif not any(h[0] <= own for h in headers):
                defs = [h for h in func_defs.get(d.name, []) if h[0] > own]
                if defs:
                    home = min(defs)
        if home:
            what = "class" if d.kind == "class" else "function"
            found.append(f"src/{rel}:{d.line}: {LAYERS[own]} forward-declares {what} {d.name}"
                         f" of {LAYERS[home[0]]} (src/{home[1]}:{home[2]})")

    breaches = [f"src/{folder}/ has no place in the layer order (scripts/check_layers.py)"
                for folder in sorted(unplaced)]
    return breaches + found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    breaches = check(root)
    for line in breaches:
        print(line)
    if breaches:
        return 1
    print("includes and declarations run one way: " + " <- ".join(LAYERS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
