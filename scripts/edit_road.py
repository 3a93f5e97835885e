#!/usr/bin/env python3
# Usage: scripts/edit_road.py TREE|COMMIT [--build DIR] [--jobs N] [--quiet-ms MS] [--list FILE] [--keep]
"""The road of one typed distance: the project functions, files and folders it enters in the running program.

Builds the tree's window-test code in its own build folder (TREE/build-road unless --build) with
-finstrument-functions and a small recorder (scripts/edit_road_recorder.cpp) linked in, runs the window test
TypedDistanceTest over the sample network (route sheet and both sheet windows open, a distance typed into
the route grid's editor and committed with Return), and prints, for the calls made from the Return key's
arrival until the event loop has no more work: the project functions entered (source under src/, found
from the executable's DWARF line tables with addr2line), their files and folders, the calls of data::App(),
cad::Output() and profile::Sheet(), the program's Qt event and paint handlers and event filters (functions of
qt/ folders) run before the first call into src/drawing/, with the events Qt delivered to widgets until then,
and the folders in the order the road first enters them. Where the road ends: see edit_road_recorder.cpp.

A COMMIT is checked out into a detached worktree beside the repository's (removed again unless --keep).
A tree without the window test gets this checkout's copy of it (as the first trees measured had none).
--list FILE writes every function entered, with its calls and file.
"""
import argparse
import collections
import json
import os
import pathlib
import re
import shlex
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
TEST = pathlib.Path("tests/view/qt/TypedDistanceTest.cpp")
MAIN = pathlib.Path("tests/shell/qt/QtTestMain.cpp")
FLAGS = "-finstrument-functions -finstrument-functions-exclude-file-list=/usr/ -g1"
COUNTED = ("data::App()", "cad::Output()", "profile::Sheet()")
HANDLER = re.compile(r"::(\w*Event|event|eventFilter)\([^()]*\)( const)?$")


def run(cmd, **kw):
    print("+", cmd if isinstance(cmd, str) else shlex.join(map(str, cmd)), file=sys.stderr)
    kw.setdefault("stdout", sys.stderr)  # the table alone goes to stdout
    subprocess.run(cmd, check=True, **kw)


def checkout(commit):
    repo = pathlib.Path(subprocess.check_output(["git", "-C", HERE, "rev-parse", "--show-toplevel"], text=True).strip())
    sha = subprocess.check_output(["git", "-C", repo, "rev-parse", "--short", commit], text=True).strip()
    tree = repo.parent / f"edit-road-{sha}"
    if tree.exists():
        return tree, False
    run(["git", "-C", repo, "worktree", "add", "--detach", tree, sha])
    return tree, True


def build(tree, out, jobs):
    env = dict(os.environ, CCACHE_NOHASHDIR="true")  # trees in other folders share the cache
    if not (tree / TEST).exists():
        shutil.copy(HERE.parent / TEST, tree / TEST)
        print(f"note: {TEST} copied into {tree}", file=sys.stderr)
    run(["cmake", "-S", tree, "-B", out, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release", f"-DCMAKE_CXX_FLAGS={FLAGS}"],
        env=env, stdout=subprocess.DEVNULL)
    run(["cmake", "--build", out, f"-j{jobs}", "--target", "qtshell", "templates"], env=env)
    commands = {pathlib.Path(c["file"]).resolve(): c for c in json.loads((out / "compile_commands.json").read_text())}
    work = out / "edit-road"
    work.mkdir(exist_ok=True)
    objects = []

    def compile_one(source, like, plain=False):
        entry = commands[(tree / like).resolve()]
        args = shlex.split(entry["command"])
        if plain:
            args = [a for a in args if not a.startswith("-finstrument-functions")]
        obj = work / (pathlib.Path(source).stem + ".o")
        i = args.index("-o")
        args[i + 1] = str(obj)
        j = args.index("-c")
        args[j + 1] = str(source)
        run(args, cwd=entry["directory"], env=env)
        objects.append(str(obj))

    compile_one(tree / TEST, TEST)
    compile_one(tree / MAIN, MAIN)
    compile_one(HERE / "edit_road_recorder.cpp", MAIN, plain=True)
    link = subprocess.check_output(["ninja", "-C", out, "-t", "commands", "qt_tests"], text=True).splitlines()[-1]
    # The window tests' own link line, with the driver's objects in place of theirs.
    # ": && c++ ... -o qt_tests LIBS && (test discovery) && :": the part after the first "&&".
    words = shlex.split(link)
    words = words[words.index("&&") + 1:]
    words = words[:words.index("&&")] if "&&" in words else words
    args = [a for a in words if "CMakeFiles/qt_tests.dir/" not in a]
    driver = work / "edit_road_driver"
    args[args.index("-o") + 1] = str(driver)
    args[1:1] = objects
    run(args, cwd=out, env=env)
    return driver


def symbols(driver, offsets):
    """offset -> (function, file) from the executable's line tables."""
    text = "\n".join(hex(o) for o in offsets)
    lines = subprocess.run(["addr2line", "-a", "-f", "-C", "-e", driver], input=text, capture_output=True,
                           text=True, check=True).stdout.splitlines()
    out = {}
    for k in range(0, len(lines), 3):
        name = re.sub(r" \[clone [^\]]*\]", "", lines[k + 1])
        out[int(lines[k], 16)] = (name, lines[k + 2].rsplit(":", 1)[0].split(" (discriminator")[0])
    return out


def under_src(tree, out, path):
    """The path under the tree's src/, or None. Objects the cache shared between trees name the other tree's
    src/ (with the same text): the part after /src/ is taken when the tree has that file."""
    if path.startswith("??"):
        return None
    full = os.path.normpath(out / path if not os.path.isabs(path) else path)
    if "/src/" not in full or full.startswith("/usr/"):
        return None
    parts = full.split("/src/")
    for i in range(1, len(parts)):
        rel = "/src/".join(parts[i:])
        if (tree / "src" / rel).is_file():
            return rel
    return None


def analyse(tree, out, driver, trace, listing):
    base = 0
    header, events, calls = {}, {}, []
    for line in trace.read_text().splitlines():
        kind, rest = line.split(" ", 1)
        if kind == "f":
            calls.append(int(rest, 16) - base)
        elif kind == "e":
            calls.append(("event", int(rest)))
        elif kind == "event":
            i, type_, receiver, window = rest.split(" ", 3)
            events[int(i)] = (int(type_), receiver, window)
        else:
            header[kind] = rest
            if kind == "base":
                base = int(rest, 16)
    if header.get("idle") != "1":
        sys.exit("the event loop never went idle before the test went on: "
                 "raise the test's last wait or lower --quiet-ms")
    names = symbols(driver, sorted({c for c in calls if isinstance(c, int)}))
    where = {o: (n, under_src(tree, out, f)) for o, (n, f) in names.items()}
    road = [c for c in calls if isinstance(c, tuple) or where[c][1]]

    counts = collections.Counter()
    folders_in_order, first_drawing = [], None
    handlers_before, windows_before, deliveries_before = collections.Counter(), set(), 0
    for c in road:
        if isinstance(c, tuple):
            if first_drawing is None:
                deliveries_before += 1
                windows_before.add(events[c[1]][2])
            continue
        name, file = where[c]
        counts[(name, file)] += 1
        folder = os.path.dirname(file)
        if folder not in folders_in_order:
            folders_in_order.append(folder)
        if first_drawing is None:
            if folder.split("/")[0] == "drawing":
                first_drawing = name
            elif folder.endswith("qt") and HANDLER.search(name):
                handlers_before[re.sub(r"\([^()]*\)( const)?$", "", name)] += 1
    files = {f for _, f in counts}
    folders = {os.path.dirname(f) for f in files}
    width = 52
    row = lambda k, v: print(f"{k:<{width}} {v}")  # noqa: E731
    print(f"tree {tree}  (commit {head(tree)})")
    row("project functions entered", len(counts))
    row("files", len(files))
    row("folders", len(folders))
    row("calls of project functions", sum(counts.values()))
    for n in COUNTED:
        row(f"calls of {n}", sum(v for (name, _), v in counts.items() if name == n))
    row("first call into drawing/", first_drawing or "none")
    row("window event/paint handlers run before it", sum(handlers_before.values()))
    for name, n in handlers_before.most_common():
        print(f"  {n:>5}  {name}")
    row("events Qt delivered to widgets before it", f"{deliveries_before} (in {len(windows_before)} windows)")
    row("calls on other threads (not counted)", header.get("other_threads", "?"))
    row("last work after the key / quiet period", f"{header.get('elapsed_ms')} ms / {header.get('quiet_ms')} ms")
    print("folders in the order the road enters them:")
    per_folder = collections.Counter(os.path.dirname(f) for f in files)
    fn_folder = collections.Counter(os.path.dirname(f) for _, f in counts)
    for i, folder in enumerate(folders_in_order, 1):
        print(f"  {i:>2}. {folder:<24} {fn_folder[folder]:>5} functions in {per_folder[folder]:>3} files")
    if listing:
        with open(listing, "w") as f:
            for (name, file), v in sorted(counts.items(), key=lambda kv: (kv[0][1], kv[0][0])):
                f.write(f"{v:>7}  {file}  {name}\n")


def head(tree):
    return subprocess.check_output(["git", "-C", tree, "rev-parse", "--short", "HEAD"], text=True).strip()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("tree", help="a source tree, or a commit of this repository")
    ap.add_argument("--build", type=pathlib.Path, help="build folder (default TREE/build-road)")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--quiet-ms", type=int, default=250, help="how long the event loop runs without work at the end")
    ap.add_argument("--list", help="write every function entered to this file")
    ap.add_argument("--keep", action="store_true", help="keep the worktree made for a commit")
    a = ap.parse_args()
    tree, made = checkout(a.tree) if not pathlib.Path(a.tree).is_dir() else (pathlib.Path(a.tree), False)
    tree = tree.resolve()
    out = (a.build or tree / "build-road").resolve()
    try:
        driver = build(tree, out, a.jobs)
        trace = out / "edit-road" / "trace.txt"
        trace.unlink(missing_ok=True)
        env = dict(os.environ, EDIT_ROAD_TRACE=str(trace), EDIT_ROAD_QUIET_MS=str(a.quiet_ms))
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        run([driver, "--gtest_filter=TypedDistanceTest.*"], cwd=out, env=env)
        if not trace.exists():
            sys.exit("no Return reached a line editor: nothing recorded")
        analyse(tree, out, driver, trace, a.list)
    finally:
        if made and not a.keep:
            subprocess.run(["git", "-C", HERE, "worktree", "remove", "--force", tree], check=False)


if __name__ == "__main__":
    main()
