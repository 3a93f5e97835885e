// A sample profile with every kind of fitting the sheet draws: gate valve, valve, pump, other
// armature, street boxes (one at the start), the six pipe fittings, a clamp, buildings on either
// side, hydrants, a gutter and a box, a post, a marker, a column and an external drawing, with level
// markers, strip texts (vertical and level) and bubbles near enough to stack. F4 writes it in every
// format under build/test-output/profiles/fittings/, once as drawn forwards and once from the
// profile's end; each DXF is rendered to a PNG by ezdxf for a person to look at and by LibreCAD,
// which must accept it. The preview and the files agree.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../cad/CadFixture.h"
#include "../cad/DrawingAgreement.h"
#include "../cad/DxfTestSupport.h"
#include "../cad/ScriptGrammar.h"
#include "SheetFixture.h"
#include "cad/DrawingOutput.h"
#include "data/Program.h"
#include "edit/DrawingViews.h"
#include "edit/Install.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/RowFields.h"
#include "drawing/GenerateDrawing.h"
#include "drawing/ProfileDriver.h"
#include "platform/ui/ShellServices.h"

namespace drawingtest {
namespace {

namespace fs = std::filesystem;
using cad::TOutputFormat;
using computetest::Str;
using computetest::Values;

// An external drawing: a small tank outline, in block units.
const char* kTankDxf =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n-1.0\r\n 20\r\n0.0\r\n 11\r\n1.0\r\n 21\r\n0.0\r\n"
    "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n-1.0\r\n 20\r\n1.0\r\n 11\r\n1.0\r\n 21\r\n1.0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

// One fitting: its type and kind words, length and height, the upper level above the terrain and
// the lower level above the pipe's invert (metres), the description with its mark, the two
// level-marker codes.
struct Fitting {
  double mb;
  const char *typ, *rodz;
  double dn, dw, upper, lower;
  const char *mat, *rc1, *rc2;
};

// Every symbol of the dispatch, with a level marker on a few, plain, vertical and hidden texts, and
// three bubbles 3 m apart (6 mm at 1:500) that stack, a fourth far from them.
const Fitting kFittings[] = {
    {0, "SKRZYNKA", "ULICZNA", 0.3, 0, -0.1, 0, "|skrzynka", "", ""},  // at the start: only its spindle
    {12, "ARMATURA", "ZASUWA", 0.4, 0, -0.3, 0, "zasuwa 300", "P", ""},
    {24, "ARMATURA", "ZAWOR", 0.4, 0, -0.3, 0, "|zawór", "", ""},
    {36, "ARMATURA", "POMPA", 1.0, 0, -0.3, 0, "^pompa", "", ""},
    {48, "ARMATURA", "ZWROTNY", 0.5, 0, -0.4, 0, "|zwrotny", "", "xL2"},
    {60, "SKRZYNKA", "ULICZNA", 0.3, 0, -0.1, 0, "skrzynka", "", ""},
    {72, "ZLACZKA", "", 0.4, 0, 0, 0, "|złączka", "", ""},
    {84, "LIFT", "", 0.6, 0, 0, 0, "|lift", "", ""},
    {96, "LUK", "", 0.5, 0, 0, 0, "|łuk 45°", "", ""},
    {110, "REDUKCJA", "", 0.5, 0, 0, 0, "^redukcja", "", ""},
    {113, "TROJNIK", "", 0.5, 0, 0, 0, "^trójnik", "", ""},
    {116, "ZASLEPKA", "", 0.3, 0, 0, 0, "^zaślepka", "", ""},
    {130, "OBEJMA", "", 0.6, 0, 0, 0, "obejma", "", ""},
    {145, "BUDYNEK", "PRAWY", 1.0, 0.6, 3.0, -0.3, "|budynek", "P2", "l"},
    {160, "HYDRANT", "NADZIEMNY", 1.0, 0, 0.8, 0, "|hydrant", "", ""},
    {175, "HYDRANT", "PODZIEMNY", 1.0, 0, -0.2, 0, "|hydrant podz.", "", ""},
    {190, "RYNNA", "", 0.5, 0, 0, -0.2, "|rynna", "", ""},
    {205, "SKRZYNKA", "ZAWOROWA", 0.5, 0, 0, -0.2, "|skrzynka zaw.", "", ""},
    {220, "SLUPEK", "SLUPEK", 0.3, 0, 1.2, 1.5, "^słupek", "P", ""},
    {235, "ZNACZNIK", "", 0.4, 0, 0.8, 1.5, "|znacznik", "", ""},
    {250, "KOLUMNA", "", 0.5, 0, 1.0, 1.2, "|kolumna", "", ""},
    {265, "PLIK", "zbiornik", 1.5, 1.0, 0, 0, "|zbiornik", "", ""},
    {280, "OPIS", "", 0, 0, 0.5, 0, ".ukryty", "L1", ""},  // no symbol, no text: a marker only
    {300, "BUDYNEK", "", 1.0, 0.6, 3.0, -0.3, "budynek", "", ""},  // at the end: the left side when drawn from it
};

class FittingsSheet : public SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    const fs::path blocks = folder / "RYSUNEK" / "BLOKI";
    fs::create_directories(blocks);
    for (const char* ext : {".dxf", ".dwg", ".prt"}) std::ofstream(blocks / (std::string("zbiornik") + ext)) << kTankDxf;
    KeepFilesIn("profiles/fittings");
    // A water network (N8) at 1:500 / 1:100 whose flow runs with the chainage (N7).
    AddProject(1, {{"N7", int64_t(1)}, {"N8", 1.0}, {"N10", Str("200")}, {"N15", 500.0}, {"N16", 100.0},
                   {"N27", Str("0.3")}, {"N29", Str("1.6")}, {"N30", Str("4")}, {"N32", Str("stu")},
                   {"N34", Str("300mm")}, {"N35", Str("1200")}});
    // The same route twice: drawn forwards, and from its end ("K").
    Profile(1, "");
    Profile(2, "K");
    data::WriteDrawingConfigRows(DP().CfgDwgPom, 1, Config());
    RecalculateWholeNetwork();
    for (int k : {1, 2}) {
      On(k);
      for (const Fitting& f : kFittings) Add(k, f);
    }
    auto& ui = P().Controls;
    ui.SetItemIndex(ctl::ProfileView.RGTrasa, 0);
    ui.SetChecked(ctl::ProfileView.Showing, true);
  }

  void Profile(int k, const char* direction) {
    AddProfile(1, k, 0, 0, {{"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N9", Str("F" + std::to_string(k))},
                            {"N4", int64_t(k)}, {"N17", 96.0}, {"N33", Str(direction)}});
    const double x0 = 1000.0 * k;
    AddRouteAt(1, k, 0, 0,
               {{"F1", x0, 0, "PZ", {{"N52", Str("100.80")}}},
                {"F2", x0 + 100, 0, "PZ", {{"N52", Str("100.20")}}},
                {"F3", x0 + 200, 0, "PZ", {{"N52", Str("100.50")}, {"N53", Str("100.70")}}},
                {"F4", x0 + 300, 0, "PZ", {{"N52", Str("100.90")}}}});
  }

  // A fitting of the profile at the auxiliary cursors, placed on its route as the object
  // computation places one: the segment's pipe size and slope, the pipe level and the designed
  // terrain at its chainage.
  void Add(int k, const Fitting& f) {
    namespace fd = data::field;
    namespace dd = data::derived;
    data::TDP& dp = DP();
    const int64_t key = std::llround(f.mb * 100);
    dp.SeekTrasaSprAfter(static_cast<int32_t>(key));
    tables::Cursor& route = dp.TrasaSpr;
    const double size = route.Fields(dd::OtherEnd(dd::Dn)).AsFloat();
    const double slope = route.Fields(fd::RN3).AsFloat();
    const int64_t start = route.Fields(fd::ODC).AsInteger();
    const double pipe = dp.InterpolateNetworkLevel(f.mb);
    int rows = dp.TerenSpr.RecordCount();
    const double terrain = dp.InterpolateTerrainLevel(rows, "TP", f.mb);
    const int64_t pz = f.mb >= 300 ? 30000 : start;
    Values v{{"N0", int64_t(1)},  {"N1", int64_t(k)},
             {"N2", int64_t(0)},  {"N3", int64_t(0)},
             {"N4", int64_t(1)},  {"N5", int64_t(1)},
             {"N6", pz},          {"N7", pz},
             {"N8", f.mb},        {"N9", Str("arm")},
             {"N12", f.mb - double(pz) / 100},
             {"N17", terrain},    {"N18", terrain},
             {"N20", size},       {"N21", slope},
             {"N22", pipe},       {"N27", Str(f.rc1)},
             {"N28", Str(f.rc2)}, {"N36", Str(f.mat)},
             {"N78", terrain + f.upper},
             {"N79", pipe + f.lower},
             {"N83", Str(f.typ)}, {"N84", Str(f.rodz)},
             {"N85", f.dn},       {"N86", f.dw}};
    datatest::Busy busy(P());
    Append("Baza4.db", v);
  }


};

TEST_F(FittingsSheet, EveryFormatBothWaysAgreesWithThePreview) {
  output.BlocksFolder = folder / "RYSUNEK" / "BLOKI";
  for (int k : {1, 2}) {
    const std::string stem = k == 1 ? "fittings" : "fittings-from-end";
    SCOPED_TRACE(stem);
    On(k);
    edit::RegenerateProfileView(data::App(), shell);
    const cadtest::Expected e = cadtest::CollectViews({&profileView});
    ASSERT_GT(e.Texts, 20);
    EXPECT_GE(e.Inserts, 1);  // the external drawing

    for (const auto& c : cadtest::AllFormatCases()) {
      const fs::path file = Generate(c, stem);
      const auto lines = cadtest::ReadCrlfLines(file);
      EXPECT_EQ(cadtest::MissingAnchors(e, lines, c.Format, c.Variant), "") << c.Name;
      EXPECT_EQ(cadtest::CountTexts(lines, c.Format), e.Texts) << c.Name;
      EXPECT_EQ(cadtest::CountInserts(lines, c.Format), c.Format == TOutputFormat::Dxf ? 0 : e.Inserts) << c.Name;
      if (c.Format == TOutputFormat::Dxf) {
        const auto [code, text] = cadtest::RenderDxfToPng(file);
        EXPECT_EQ(code, 0) << c.Name << ": " << text;
        EXPECT_NE(text.find("OK"), std::string::npos) << text;
        const auto [librecad, log] = cadtest::RenderDxfWithLibreCad(file, out / "librecad");
        EXPECT_EQ(librecad, 0) << c.Name << ": " << log;
      } else {
        // Every line a command of its format; the strip texts are there.
        const cadtest::Parsed parsed = cadtest::Parse(lines, c.Format, c.Variant);
        bool pump = false, tee = false;
        for (const auto& t : parsed.texts) {
          pump = pump || t == "pompa";
          tee = tee || t.find("jnik") != std::string::npos;
        }
        EXPECT_TRUE(pump) << c.Name;
        EXPECT_TRUE(tee) << c.Name;
      }
    }
  }
}

}  // namespace
}  // namespace drawingtest
