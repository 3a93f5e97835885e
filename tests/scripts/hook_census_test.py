#!/usr/bin/env python3
"""The callback census, run on small trees: every way the program fills a callback counts; one that
is called and never filled, and one that nobody fills or calls, fail the check with their place;
tests filling a callback do not count, nor do look-alikes in comments, literals, locals and
parameters."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent.parent / "scripts" / "hook_census.py"

HOOKS = ("#pragma once\n#include <functional>\nnamespace ui {\nstruct WindowHooks {\n"
         "  std::function<void()> RepaintAll;\n};\n}\n")

CLEAN = {
    "platform/ui/WindowHooks.h": HOOKS,
    "sheets/Links.h": (
        "#pragma once\n#include <functional>\n#include <string>\n"
        "namespace sheets {\n"
        "class Sheet;\n"
        "struct Links {\n"
        "  // std::function<void()> InAComment;\n"
        "  std::function<void(int)> Moved, Shown;\n"
        "  std::function<bool()> Ready{};\n"
        "  std::function<int()> Count = [] { return 1; };\n"
        "  void Run(std::function<void()> Parameter);\n"
        "};\n"
        "class Panel {\n public:\n"
        "  explicit Panel(std::function<void()> run) : run_(std::move(run)) {}\n"
        "  void Click() { run_(); }\n"
        " private:\n  std::function<void()> run_;\n};\n"
        "}  // namespace sheets\n"),
    "sheets/Links.cpp": (
        '#include "sheets/Links.h"\n'
        "namespace sheets {\n"
        'const char* kText = "std::function<void()> InALiteral;";\n'
        "void Links::Run(std::function<void()> Parameter) {\n"
        "  std::function<void()> local = Parameter;\n"
        "  if (Moved) Moved(1);\n  if (Shown) Shown(2);\n  if (Ready && Ready()) local();\n"
        "}\n}\n"),
    "shell/Window.cpp": (
        '#include "sheets/Links.h"\n#include "platform/ui/WindowHooks.h"\n'
        "void Fill(sheets::Links& l, ui::WindowHooks& h) {\n"
        "  l.Moved = [](int) {};\n"
        "  h.RepaintAll = [] {};\n"
        "  l.Ready = [] { return true; };\n"
        "}\n"
        "sheets::Links Made() { return sheets::Links{.Shown = [](int) {}}; }\n"),
}

CHEATS = [
    ("called and filled only by a test",
     {"sheets/Links.cpp": CLEAN["sheets/Links.cpp"].replace("if (Ready && Ready())", "if (Other && Other())"),
      "sheets/Links.h": CLEAN["sheets/Links.h"].replace("  std::function<bool()> Ready{};\n",
                                                        "  std::function<bool()> Ready{}, Other;\n")},
     ["called, never filled: Links::Other  (src/sheets/Links.h:9)"]),
    ("a hook nobody fills",
     {"shell/Window.cpp": CLEAN["shell/Window.cpp"].replace("  h.RepaintAll = [] {};\n", "")},
     ["hooks: 1  never filled in src/: 1"]),
    ("declared and never used",
     {"sheets/Links.h": CLEAN["sheets/Links.h"].replace("  void Run(", "  std::function<void()> Forgotten = nullptr;\n  void Run(")},
     ["never filled nor called: Links::Forgotten  (src/sheets/Links.h:11)"]),
]


def run_census(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = pathlib.Path(root, "src", rel)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        test = pathlib.Path(root, "tests", "LinksTest.cpp")
        test.parent.mkdir(parents=True)
        test.write_text("void T(sheets::Links& l) { l.Other = [] { return true; }; }\n", encoding="utf-8")
        done = subprocess.run([sys.executable, str(SCRIPT), root, "--summary", "--check"],
                              capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class CallbackCensus(unittest.TestCase):
    def test_clean_tree_passes(self):
        code, out = run_census(CLEAN)
        self.assertEqual(code, 0, out)
        self.assertIn("callbacks: 5  called and never filled in src/: 0  never filled nor called: 0", out)

    def test_each_gap_fails_and_is_named(self):
        for name, planted, expected in CHEATS:
            with self.subTest(name):
                code, out = run_census(dict(CLEAN, **planted))
                self.assertEqual(code, 1, out)
                for line in expected:
                    self.assertIn(line, out)


if __name__ == "__main__":
    unittest.main()
