// The pipe, valve and fitting symbols together: each drawn for a profile from its end equals the
// mirrored symbol drawn from its start, at every detail level; a pipe's joints reach the preview
// but not the CAD file; and a close-up sheet of every symbol at each detail level is written as DXF
// under test-output/profiles/symbols/ and rendered to PNG by an independent reader, whose audit
// must find nothing to fix.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "SymbolsFixture.h"
#include "cad/OutputFormat.h"
#include "profile/PipeSections.h"
#include "profile/ReducerSymbols.h"
#include "profile/SheetConversions.h"
#include "profile/ValveSymbols.h"
#include "platform/ui/ShellServices.h"

namespace profiletest {
namespace {

namespace fs = std::filesystem;
using namespace profile;

// A symbol drawn about the sheet x it is given, with the options it needs set.
struct Symbol {
  const char* Name;
  std::function<void(uint8_t mode, double x, double y)> Draw;
  // Written to option word 13 before the symbol is drawn. The default 0 matters too, as it clears
  // what the previous symbol left there.
  int32_t Word13 = 0;
};

// Builds a reducer or an offset piece from a few numbers. Walls are a twentieth of the diameter
// and reference sizes 0.04 more than it, so d1 = 0.5 gives a wall of 0.025 and a Ref1 of 0.54.
// Pass outer1 as 0 to let the outer size follow Ref1.
TReducerSpec Reducer(double x, double d2, double d1, double offset, int32_t levelStep, double outer1) {
  TReducerSpec s;
  s.Typ = "REDUKCJA";
  s.LevelStep = levelStep;
  s.MidLevel = 99.2;
  s.Offset = offset;
  s.D1 = d1;
  // The offset raises only one side and never lowers the other. An offset of 0.6 puts side 1 at
  // 99.8 and leaves side 2 at 99.2; -0.6 does the reverse, through Level2 below.
  s.Level1 = 99.2 + (offset > 0 ? offset : 0);
  s.Wall1 = d1 / 20;
  s.Ref1 = d1 + 0.04;
  s.Outer1 = outer1 > 0 ? outer1 : s.Ref1;
  s.D2 = d2;
  s.Level2 = 99.2 + (offset < 0 ? -offset : 0);
  s.Wall2 = d2 / 20;
  s.Outer2 = s.Ref2 = d2 + 0.04;
  s.Length = 1.2;
  s.X = x;
  s.NodeSizeText = "";
  return s;
}

// x moved forward by dx sheet millimetres: the callers place a symbol's parts this way.
double Fwd(double x, double dx) { return x + Sheet().State.Direction * dx; }

// Every symbol of the three families; `y` is the sheet y of level 99 m where levels are drawn.
std::vector<Symbol> AllSymbols() {
  // Makes one drawing function per hydrant kind. The pointer is captured by value and refers to a
  // string literal, so it stays valid after this function returns. The sheet y is ignored because
  // the hydrant is placed by levels; the caller must have set the datum and the reference line to
  // suit.
  const auto hydrant = [](const char* kind) {
    return [kind](uint8_t mode, double x, double) {
      DrawHydrant(profile::Sheet(), mode, 0, 1, 1, 5, Fwd(x, -12), 0.2, 0.8, 0.1, 0.005, 99.2, 0.01, 100, 99.9,
                  "HYDRANT", kind);
    };
  };
  // The order decides each symbol's cell on the close-up sheet. The names are printed there as
  // labels, and the mirror test picks its exceptions by them, so renaming a section or the fence
  // changes what that test skips.
  std::vector<Symbol> s = {
      {"przekrój okrągły",
       [](uint8_t mode, double x, double y) {
         DrawRoundSection(profile::Sheet(), mode, 0, 1, 8, x, y + 20, 0.3, 1, 0.03, Sheet().View.VertScale);
       },
       0x10},
      {"przekrój prostokątny",
       [](uint8_t mode, double x, double y) {
         DrawRectSection(profile::Sheet(), mode, 0, 1, 8, x, y + 20, 0.6, 0.8, Sheet().View.HorzScale);
       },
       0x10},
      {"płot", [](uint8_t mode, double x, double y) { DrawFenceSymbol(profile::Sheet(), mode, 0, 1, x, y + 5, 1.2); }},
      {"rura",
       [](uint8_t mode, double x, double y) {
         DrawPipeOutline(profile::Sheet(), mode, 0, 1, 0, Fwd(x, -20), y + 18, Fwd(x, 20), y + 24, y + 24, 0.4, 0.03,
                         1);
       }},
      {"rura - połowa",
       [](uint8_t mode, double x, double y) {
         DrawPipeOutline(profile::Sheet(), mode, 0, 1, -1, Fwd(x, -20), y + 18, Fwd(x, 20), y + 24, y + 24, 0.4, 0.03,
                         -2);
       }},
      {"odcinek rury 60°",
       [](uint8_t mode, double x, double y) {
         DrawPipePiece(profile::Sheet(), mode, 0, 1, Fwd(x, -8), y + 8, 0.3, 0.015, 1.2, 60);
       }},
      {"łuk 90°",
       [](uint8_t mode, double x, double y) {
         DrawBendOutline(profile::Sheet(), mode, 0, 1, Fwd(x, -10), y + 30, 0.3, 0.015, 90, 4, 0, false);
       }},
      {"łuk 45°",
       [](uint8_t mode, double x, double y) {
         DrawBendOutline(profile::Sheet(), mode, 0, 1, Fwd(x, -10), y + 5, 0.3, 0.015, 45, 1, 0, false);
       }},
      {"hydrant NADZIEMNY", hydrant("NADZIEMNY")},
      {"hydrant PODZIEMNY", hydrant("PODZIEMNY")},
      {"hydrant ZASUWA", hydrant("ZASUWA")},
      {"hydrant BEZ ZASUWY", hydrant("BEZ ZASUWY")},
      {"hydrant NADZIEMNY cienki", hydrant("NADZIEMNY"), 0x40},
      {"hydrant PODZIEMNY cienki", hydrant("PODZIEMNY"), 0x40},
      {"hydrant ZASUWA cienki", hydrant("ZASUWA"), 0x40},
      {"hydrant BEZ ZASUWY cienki", hydrant("BEZ ZASUWY"), 0x40},
      {"zasuwa",
       [](uint8_t mode, double x, double y) {
         DrawValveSymbol(profile::Sheet(), mode, 0, 1, x, y + 10, 0.3, 0.3, y + 40, 0, true, Sheet().View.HorzScale);
       }},
      {"zasuwa, skok poziomu",
       [](uint8_t mode, double x, double y) {
         DrawValveSymbol(profile::Sheet(), mode, 0, 1, x, y + 5, 0.3, 0.3, y + 15, 1, true, 1);
       }},
      {"redukcja", [](uint8_t mode, double x,
                      double) { DrawReducerSection(profile::Sheet(), mode, 0, 1, Reducer(x, 0.3, 0.5, 0, 0, 0.6)); }},
      {"redukcja, skok poziomu",
       [](uint8_t mode, double x, double) {
         DrawReducerSection(profile::Sheet(), mode, 0, 1, Reducer(x, 0.3, 0.5, 0, 1, 0));
       }},
      {"przesunięcie w górę",
       [](uint8_t mode, double x, double) {
         DrawReducerSection(profile::Sheet(), mode, 0, 1, Reducer(x, 0.3, 0.3, 0.6, 0, 0.4));
       }},
      {"przesunięcie w dół",
       [](uint8_t mode, double x, double) {
         DrawReducerSection(profile::Sheet(), mode, 0, 1, Reducer(x, 0.3, 0.3, -0.6, 0, 0));
       }},
      {"przesunięcie, kształtka",
       [](uint8_t mode, double x, double) {
         // The same 0.6 offset as the upward piece, but with a node size text and no outer size of
         // its own, so Outer1 falls back to 0.3 + 0.04 = 0.34.
         TReducerSpec s = Reducer(x, 0.3, 0.3, 0.6, 0, 0);
         s.NodeSizeText = "S1";
         DrawReducerSection(profile::Sheet(), mode, 0, 1, s);
       }},
      {"odgałęzienie 45°",
       [](uint8_t mode, double x, double) {
         DrawBranchBend(profile::Sheet(), mode, 0, 1, Fwd(x, -12), 1.2, 98.6, 0.4, 99.6, 0.2, 0.6, 45, 0);
       }},
      {"odgałęzienie 90°",
       [](uint8_t mode, double x, double) {
         DrawBranchBend(profile::Sheet(), mode, 0, 1, Fwd(x, -12), 1.2, 98.6, 0.4, 99.6, 0.2, 0.6, 90, 0);
       }},
      {"odgałęzienie 90° w dół",
       [](uint8_t mode, double x, double) {
         DrawBranchBend(profile::Sheet(), mode, 0, 1, Fwd(x, -12), 1.2, 99.6, 0.4, 98.8, 0.2, -0.6, 90, 2);
       }},
      {"odgałęzienie 0°",
       [](uint8_t mode, double x, double) {
         DrawBranchBend(profile::Sheet(), mode, 0, 1, Fwd(x, -12), 1.2, 98.6, 0.4, 99.6, 0.2, 0.6, 0, 0);
       }},
  };
  return s;
}

class SymbolSheetTest : public SymbolsFixture {
 protected:
  void Use(const Symbol& s) { Config().OptionWords[13] = s.Word13; }
};

TEST_F(SymbolSheetTest, DrawnFromTheEndEqualsTheMirroredSymbol) {
  const double x0 = 200, y0 = 90;  // level 99 m at datum 100
  // Takes the shapes by value and reflects each x about x0, so 188 becomes 400 - 188 = 212. The ys
  // are left alone, as a profile drawn from its end is turned round only along its length.
  const auto mirrored = [&](std::vector<Shape> shapes) {
    for (auto& s : shapes) {
      for (double& x : s.Xs) x = 2 * x0 - x;
      // A bar without a step has no backward half: only its extent mirrors.
      if (s.Kind == 'B' && s.Extra[1] == 0) std::sort(s.Xs.begin(), s.Xs.end());
    }
    return shapes;
  };
  for (const Symbol& sym : AllSymbols()) {
    // rfind with position 0 matches only at the start of the name, so this leaves out both
    // sections and the fence.
    if (std::string(sym.Name).rfind("przekrój", 0) == 0 || std::string(sym.Name) == "płot")
      continue;  // symmetric about x
    for (int detail = 0; detail <= 3; ++detail) {
      SCOPED_TRACE(std::string(sym.Name) + " at detail " + std::to_string(detail));
      Use(sym);
      Detail(detail);
      State().Direction = 1;
      recorder.Clear();
      sym.Draw(1, x0, y0);
      // The shapes have to be taken before the recorder is cleared for the second drawing.
      const std::vector<Shape> forward = mirrored(Shapes());
      State().Direction = -1;
      recorder.Clear();
      sym.Draw(1, x0, y0);
      std::vector<Shape> backward = Shapes();
      // The backward bars need the same sorting as the mirrored ones, otherwise equal extents
      // would differ in the order of their ends. Bars with a step keep their order, so there the
      // order is compared as well.
      for (auto& s : backward)
        if (s.Kind == 'B' && s.Extra[1] == 0) std::sort(s.Xs.begin(), s.Xs.end());
      // Without this a symbol that draws nothing would count as equal to its mirror. The size
      // check after it keeps the indexing below within both vectors.
      ASSERT_FALSE(forward.empty());
      ASSERT_EQ(backward.size(), forward.size());
      for (size_t i = 0; i < forward.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(backward[i].Kind, forward[i].Kind);
        ASSERT_EQ(backward[i].Xs.size(), forward[i].Xs.size());
        for (size_t k = 0; k < forward[i].Xs.size(); ++k) {
          EXPECT_NEAR(backward[i].Xs[k], forward[i].Xs[k], 1e-9) << k;
          EXPECT_NEAR(backward[i].Ys[k], forward[i].Ys[k], 1e-9) << k;
        }
        // Only the coordinates get a tolerance; the remaining attributes have to match exactly.
        EXPECT_EQ(backward[i].Extra, forward[i].Extra);
      }
    }
  }
}

// Runs a command with its output into `log`; the exit code and the log's text.
std::pair<int, std::string> RunCommand(const std::string& command, const fs::path& log) {
  // Standard error is redirected after standard output and so lands in the same log. The call
  // blocks until the command ends, which makes the log complete when it is read below.
  const int status = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  // A command ended by a signal has no exit code and is reported as -1, so it cannot pass for a
  // success.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

class SymbolFileTest : public SymbolSheetTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first, and the output settings are then changed on top of it.
    SymbolSheetTest::SetUp();
    output.OverrideTarget(1, nullptr);
    auto& s = output.Settings;
    s.Format = cad::TOutputFormat::Dxf;
    s.Variant = cad::TOutputVariant::A;
    s.SectionMode = cad::TSectionMode::Filled;
    s.HatchDensity = 1;
    s.LtScale = 150;
    s.UcsWorld = true;
  }
  static fs::path Folder() {
    const fs::path f = fs::path(TEST_OUTPUT_DIR) / "profiles" / "symbols";
    // Creates missing parent folders too and accepts a folder that is already there, so repeated
    // runs work.
    fs::create_directories(f);
    return f;
  }
  template <class Draw>
  fs::path Write(const std::string& name, Draw draw) {
    // The drawing runs between the definitions and the closing of the file, so what it emits
    // follows the definitions. The file is closed before the path is returned because the callers
    // read it straight away, one of them from another process.
    const fs::path path = Folder() / (name + ".dxf");
    output.OpenDrawingFile(ui::Shell(), path);
    output.WriteDrawingDefinitions(2);
    draw();
    output.CloseDrawingFile();
    return path;
  }
};

TEST_F(SymbolFileTest, PipeJointsShowOnScreenOnly) {
  Detail(2);
  const fs::path path = Write("joints", [&] {
    cad::Output().SelectLayer(1, 8);
    DrawPipeOutline(profile::Sheet(), 1, 0, 1, 0, 60, 100, 80, 110, 110, 0.4, 0.05, 1);
  });
  // Binary mode keeps the line ends as written; the search below depends on finding the carriage
  // returns.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string all = bytes.str();
  // Lines inside block definitions come before this section and must not be counted. If the
  // section is missing, substr throws and the test fails.
  const std::string text = all.substr(all.find("ENTITIES"));
  // Two wall strips and not one line: the joints are preview-only.
  size_t lines = 0, polylines = 0;
  // In DXF a group code 0 on its own line starts an entity, and its name is on the next line. The
  // pattern is six characters long, so the name begins at at + 6 and ends before the next carriage
  // return.
  for (size_t at = text.find("\n  0\r\n"); at != std::string::npos; at = text.find("\n  0\r\n", at + 1)) {
    const std::string name = text.substr(at + 6, text.find('\r', at + 6) - at - 6);
    // The whole name is compared, so LWPOLYLINE does not count as a LINE. The vertices of an
    // old-style POLYLINE are entities with names of their own and add nothing to either count.
    lines += name == "LINE";
    polylines += name == "LWPOLYLINE" || name == "POLYLINE";
  }
  EXPECT_EQ(lines, 0u);
  EXPECT_EQ(polylines, 2u);

  // The preview keeps them, with their colours.
  Record(0);
  // The same pipe with the same arguments, only in mode 0 instead of 1, so the two lines found
  // here can only come from the difference between preview and file.
  DrawPipeOutline(profile::Sheet(), 0, 0, 1, 0, 60, 100, 80, 110, 110, 0.4, 0.05, 1);
  EXPECT_EQ(Count('L'), 2);
}

TEST_F(SymbolFileTest, CloseUpSheetOfEverySymbolAtEachDetailLevel) {
  // 1:40 both ways, so that the symbols show their walls.
  profileView.HorzScale = profileView.VertScale = 0.04;
  const std::vector<Symbol> symbols = AllSymbols();
  constexpr int kColumns = 7;
  constexpr double kCell = 60;
  struct Page {
    std::string name;
    int detail, direction;
  };
  // One page per detail level drawn from the start, and the fullest level once more from the end,
  // to show the mirrored symbols as well.
  const Page pages[] = {{"symbols-detail0", 0, 1},
                          {"symbols-detail1", 1, 1},
                          {"symbols-detail2", 2, 1},
                          {"symbols-detail3", 3, 1},
                          {"symbols-detail3-from-end", 3, -1}};
  for (const Page& sh : pages) {
    SCOPED_TRACE(sh.name);
    Detail(sh.detail);
    State().Direction = sh.direction;
    // The function captures by reference, which is fine because Write runs it before returning.
    // When the path comes back the DXF is closed and ready for the converter.
    const fs::path dxf = Write(sh.name, [&] {
      for (size_t i = 0; i < symbols.size(); ++i) {
        const double cx = 30 + kCell * static_cast<double>(i % kColumns);
        // Integer division gives the row, counted down from the top. With 27 symbols the first has
        // row 3 - 0 and cy = 200, while the ninth is in the second column at cx = 90, cy = 140.
        // The subtraction is unsigned but cannot wrap, since i is always below the size.
        const double cy = 20 + kCell * static_cast<double>(symbols.size() / kColumns - i / kColumns);
        // Level 99 m 10 mm above the cell's label.
        profileView.RefLineY = cy + 10 + (100 - 99) / profileView.VertScale;
        // Many symbols are placed by level and ignore the y they are given, so the reference line
        // has to move with each cell. For cy = 200 it lies at 200 + 10 + 25 = 235, and level 99
        // falls at 235 - 25 = 210, the same cy + 10 that is passed to Draw below.
        State().CurrentDatum = 100;
        Use(symbols[i]);
        cad::Output().SelectLayer(1, 15);
        profileView.DrawText(1, 0, 1, 1, symbols[i].Name, cx, cy, 2.0, 0, 0, 1, 1);
        // The rule is 56 wide in a cell of 60, which leaves a gap of 4 to the next cell's rule.
        profileView.DrawLine(1, 0, 1, cx - 28, cy - 3, cx + 28, cy - 3, 0, 0);
        // The label and rule go on layer 15 and the symbol on layer 8, so the layer is selected
        // twice in each cell.
        cad::Output().SelectLayer(1, 8);
        symbols[i].Draw(1, cx, cy + 10);
      }
    });
    fs::path png = dxf;
    png.replace_extension(".png");
    fs::path log = dxf;
    log.replace_extension(".log");
    // The adjacent literals are joined at compile time, so FIXTURES_DIR has to be a string
    // literal. If the converter hangs, timeout stops it after 300 seconds and returns a non-zero
    // code, which fails the check below.
    const auto [code, text] = RunCommand("timeout 300 /usr/bin/python3 '" FIXTURES_DIR "/../profile/dxf_to_png.py' '" +
                                             dxf.string() + "' '" + png.string() + "'",
                                         log);
    // The log text is added to the message so that the converter's own complaint shows up in the
    // test output.
    EXPECT_EQ(code, 0) << dxf << ":\n" << text;
    EXPECT_TRUE(fs::exists(png)) << png;
  }
}

}  // namespace
}  // namespace profiletest
