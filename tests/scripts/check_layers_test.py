#!/usr/bin/env python3
"""The layer check, run on small trees: a clean one passes; each way around the layer order is
caught, with the file and line that does it."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent.parent / "scripts" / "check_layers.py"

# Every form the check must see through, used the allowed way round: includes by quotes, angle
# brackets, "./" and "../"; an interface declared low and implemented by a window; forward
# declarations of lower names; braces, quotes and declarations hidden in comments and literals.
CLEAN = {
    "platform/ui/Shell.h": (
        "#pragma once\nnamespace ui {\nvoid ShowMessageBox(const char* text);\n}\n"),
    "data/Program.h": (
        "#pragma once\n"
        "#include <vector>\n"
        '#include "platform/ui/Shell.h"\n'
        "namespace data {\n"
        "class Program {\n public:\n  std::vector<int> rows;\n};\n"
        "struct ProgramHooks;\n"
        "}  // namespace data\n"),
    "data/Events.cpp": (
        '#include "Program.h"\n'
        '#include "./Program.h"\n'
        "#include <data/Program.h>\n"
        '#include "../platform/ui/Shell.h"\n'
        '// #include "sheets/RouteSheet.h"\n'
        "/* Not here any more:\n#include <compute/Profile.h>\n"
        "namespace compute { void RecalculateProfile(); } */\n"
        "namespace ui {\nvoid ShowMessageBox(const char* text);\n}\n"
        "namespace data {\n"
        'const char* kText = "}} namespace compute { void RecalculateProfile(); }";\n'
        'const char* kRaw = R"x({ class RouteSheetWindow; )x";\n'
        "const char kBrace = '{';\n"
        "const long kMany = 1'000'000;\n"
        "class Program;\n"
        "void Touch(Program& p) { p.rows.push_back(int{1}); }\n"
        "}  // namespace data\n"),
    "compute/Profile.h": (
        "#pragma once\n"
        "#include <data/Program.h>\n"
        "namespace compute {\n"
        "void RecalculateProfile();\n"
        "class ProfileRun {};\n"
        "}  // namespace compute\n"),
    "compute/Profile.cpp": (
        '#include "compute/Profile.h"\n'
        "namespace compute {\n"
        "namespace {\nvoid Refresh() {}\n}  // namespace\n"
        "void RecalculateProfile() { Refresh(); }\n"
        "}  // namespace compute\n"),
    "drawing/Generate.h": (
        '#pragma once\n#include "../compute/Profile.h"\n'
        "namespace drawing {\nvoid Generate();\n}\n"),
    "sheets/RouteSheet.h": (
        "#pragma once\n"
        '#include "../compute/Profile.h"\n'
        "namespace sheets {\n"
        "class RouteSheet : public compute::ProfileRun {\n public:\n  void Refresh();\n};\n"
        "}  // namespace sheets\n"),
    "sheets/RouteSheet.cpp": (
        '#include "sheets/RouteSheet.h"\n'
        "namespace sheets {\n"
        "void RouteSheet::Refresh() { compute::RecalculateProfile(); }\n"
        "void RedrawAll() {}\n"
        "}  // namespace sheets\n"),
    "sheets/qt/RouteSheetWindow.h": (
        "#pragma once\n#include <QWidget>\n"
        '#include "sheets/RouteSheet.h"\n'
        "namespace sheets::qt {\n"
        "class RouteSheetWindow final : public QWidget {};\n"
        "}  // namespace sheets::qt\n"),
    "shell/qt/Shell.cpp": (
        '#include "platform/ui/Shell.h"\n'
        "#include <QMessageBox>\n"
        "namespace sheets::qt {\nclass RouteSheetWindow;\n}\n"
        "void ui::ShowMessageBox(const char* text) { (void)text; }\n"),
}

# The user's edits sit above the computation and the drawings and below the sheets.
EDIT = {
    "edit/Dispatcher.h": (
        "#pragma once\n"
        '#include "compute/Profile.h"\n'
        "#include <drawing/Generate.h>\n"
        "namespace edit {\nvoid FieldChanged(int field);\n}\n"),
    "sheets/Dispatch.cpp": (
        '#include "../edit/Dispatcher.h"\n'
        "namespace edit {\nvoid FieldChanged(int field);\n}\n"),
}

# The sheet window, a folder inside the shell's, is a layer below it: the shell's main window makes
# it and implements the host it declares; the sheet window sees nothing of the shell.
SHEET_WINDOW = {
    "shell/sheetwindow/qt/SheetWindowHost.h": (
        "#pragma once\n"
        "namespace shell::qt {\nclass SheetWindowHost {\n public:\n  virtual void Run() = 0;\n};\n}\n"),
    "shell/sheetwindow/qt/SheetWindow.h": (
        "#pragma once\n#include <QWidget>\n"
        '#include "SheetWindowHost.h"\n'
        '#include "sheets/qt/RouteSheetWindow.h"\n'
        "namespace shell::qt {\nclass SheetWindow final : public QWidget {};\n}\n"),
    "shell/qt/Shell.h": (
        "#pragma once\n"
        '#include "shell/sheetwindow/qt/SheetWindowHost.h"\n'
        "namespace shell::qt {\nclass SheetWindow;\n"
        "class MainWindow final : public SheetWindowHost {\n public:\n  void Run() override;\n};\n}\n"),
    "shell/qt/MainWindow.cpp": (
        '#include "../sheetwindow/qt/SheetWindow.h"\n'
        '#include "shell/qt/Shell.h"\n'),
}

# (what is planted, files added to the clean tree, the start of each breach's line expected)
CHEATS = [
    ("angle include of a higher layer",
     {"data/Cheat.cpp": "#include <vector>\n#include <compute/Profile.h>\n"},
     ["src/data/Cheat.cpp:2:"]),
    ("relative include of a higher layer",
     {"data/Cheat.cpp": '#include "Program.h"\n\n#include "../sheets/RouteSheet.h"\n'},
     ["src/data/Cheat.cpp:3:"]),
    ("include through ./ and ../",
     {"compute/Cheat.h": '#pragma once\n#  include "./../drawing/Generate.h"\n'},
     ["src/compute/Cheat.h:2:"]),
    ("relative include from a subfolder into a higher qt/ folder",
     {"data/sub/Cheat.cpp": '#include "../../sheets/qt/RouteSheetWindow.h"\n'},
     ["src/data/sub/Cheat.cpp:1:"]),
    ("forward-declared higher function in a source file",
     {"data/Cheat.cpp": '#include "Program.h"\nnamespace compute { void RecalculateProfile(); }\n'},
     ["src/data/Cheat.cpp:2:"]),
    ("forward-declared higher function in a header, nested namespaces",
     {"data/Cheat.h": "#pragma once\nnamespace compute {\ninline namespace v1 {}\n}\n"
                      "namespace compute {\n\n[[nodiscard]] void\n  RecalculateProfile();\n}\n"},
     ["src/data/Cheat.h:7:"]),
    ("forward-declared function that only a higher source file defines",
     {"data/Cheat.cpp": "namespace sheets {\nvoid RedrawAll();\n}\n"},
     ["src/data/Cheat.cpp:2:"]),
    ("forward-declared higher class",
     {"data/Cheat.h": "#pragma once\nnamespace sheets::qt {\nclass RouteSheetWindow;\n}\n"},
     ["src/data/Cheat.h:3:"]),
    ("forward-declared higher class after literals that look like code",
     {"compute/Cheat.cpp": ('const char* a = "}}";\nconst char b = \'}\';\n'
                            'const char* c = R"(}} namespace {)";\nconst int d = 1\'000;\n'
                            "namespace sheets {\nnamespace qt {\nstruct RouteSheetWindow;\n}\n}\n"
                            )},
     ["src/compute/Cheat.cpp:7:"]),
    ("forward-declared higher class in the global namespace",
     {"sheets/Global.h": "#pragma once\nclass GlobalSheet {};\n",
      "data/Cheat.h": "#pragma once\n\nclass GlobalSheet;\n"},
     ["src/data/Cheat.h:3:"]),
    ("Qt header outside a qt/ folder",
     {"data/Cheat.cpp": "#include <string>\n#include <QWidget>\n",
      "compute/Cheat.h": '#pragma once\n#include "QtCore/QString"\n'},
     ["src/data/Cheat.cpp:2:", "src/compute/Cheat.h:2:"]),
    ("computation including the edits",
     dict(EDIT, **{"compute/Cheat.cpp": '#include "edit/Dispatcher.h"\n'}),
     ["src/compute/Cheat.cpp:1:"]),
    ("edits including the sheets",
     dict(EDIT, **{"edit/Cheat.cpp": "#include <sheets/RouteSheet.h>\n"}),
     ["src/edit/Cheat.cpp:1:"]),
    ("data sheets including the sheet window",
     dict(SHEET_WINDOW, **{"sheets/Cheat.cpp": '#include "shell/sheetwindow/qt/SheetWindow.h"\n',
                           "sheets/Cheat.h": "#pragma once\nnamespace shell::qt {\nclass SheetWindow;\n}\n"}),
     ["src/sheets/Cheat.cpp:1:", "src/sheets/Cheat.h:3:"]),
    ("sheet window including the shell, by its name and through ../",
     dict(SHEET_WINDOW, **{"shell/sheetwindow/qt/Cheat.cpp": '#include "shell/qt/Shell.h"\n',
                           "shell/sheetwindow/Cheat.h": '#pragma once\n\n#include "../qt/Shell.h"\n'}),
     ["src/shell/sheetwindow/qt/Cheat.cpp:1:", "src/shell/sheetwindow/Cheat.h:3:"]),
    ("sheet window forward-declaring the shell's main window",
     dict(SHEET_WINDOW, **{"shell/sheetwindow/qt/Cheat.h": "#pragma once\nnamespace shell::qt {\nclass MainWindow;\n}\n"}),
     ["src/shell/sheetwindow/qt/Cheat.h:3:"]),
    ("folder outside the layer order",
     {"quantities/Sums.h": "#pragma once\n"},
     ["src/quantities/ has no place"]),
]


def run_check(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = pathlib.Path(root, "src", rel)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, str(SCRIPT), root], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class LayerCheck(unittest.TestCase):
    def test_clean_trees_pass(self):
        for name, files in (("without edit/", CLEAN), ("with edit/", dict(CLEAN, **EDIT)),
                            ("with the sheet window below the shell", dict(CLEAN, **SHEET_WINDOW))):
            with self.subTest(name):
                code, out = run_check(files)
                self.assertEqual(code, 0, out)

    def test_each_cheat_fails_at_its_file_and_line(self):
        for name, planted, expected in CHEATS:
            with self.subTest(name):
                code, out = run_check(dict(CLEAN, **planted))
                self.assertEqual(code, 1, out)
                reported = [line for line in out.splitlines() if line.strip()]
                for where in expected:
                    self.assertTrue(any(line.startswith(where) for line in reported),
                                    f"{where} missing from:\n{out}")
                self.assertEqual(len(reported), len(expected), out)


if __name__ == "__main__":
    unittest.main()
