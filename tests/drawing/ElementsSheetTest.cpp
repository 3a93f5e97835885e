// A profile with construction elements (a protective pipe on a crossing, bedding and fill, a block,
// a drain with its riser, a dimension, a free text, a vector, a cross-section), geological layers
// with water and seepage marks, boreholes, and the surface symbols (grass, road, pavement, track)
// drawn where a crossing stands, written by F4 in every format under build/test-output/profiles/
// (the DXF rendered to PNG by ezdxf for a person to look at), texts with ";" and quotes kept as data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../cad/CadFixture.h"
#include "../cad/DxfTestSupport.h"
#include "../cad/ScriptGrammar.h"
#include "SheetFixture.h"
#include "drawing/ProfileDriver.h"
#include "cad/DrawingOutput.h"
#include "profile/Crossings.h"
#include "edit/Install.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "drawing/GenerateDrawing.h"
#include "profile/ProfileSheet.h"
#include "profile/SheetConversions.h"
#include "profile/SurfaceSymbols.h"

namespace drawingtest {
namespace {

namespace fs = std::filesystem;
using cad::TOutputFormat;
using computetest::Str;
using computetest::Values;


class ElementsSheet : public SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    // Every surface symbol at a place of its own, besides what the crossings draw from the rows.
    content = std::make_unique<drawing::ScopedProfileContent>(
        data::App(),
        drawing::TProfileContent{.Crossings = [](uint8_t mode, int group, int column, double startOffset) {
          profile::DrawCrossings(profile::Sheet(), mode, group, column, startOffset);
          DrawSurfaces(mode, group, column);
        }});
    BuildNetwork();
    KeepFilesIn("profiles");
  }

  void TearDown() override {
    content.reset();
    SheetFixture::TearDown();
  }

  std::unique_ptr<drawing::ScopedProfileContent> content;

  static void DrawSurfaces(uint8_t mode, int group, int column) {
    profile::TProfileSheet& s = profile::Sheet();
    const auto& st = s.State;
    data::TDP& dp = s.DP();
    const int rows = dp.TerenSpr.RecordCount();
    int n = rows;
    auto at = [&](double mb, double above, auto draw) {
      const double x = st.SheetStartX + (mb - st.StartMb) / s.View.HorzScale;
      const double terrain = dp.InterpolateTerrainLevel(n, "TI", mb);
      draw(x, profile::LevelToSheetY(profile::Sheet(), terrain + above),
           profile::LevelToSheetY(profile::Sheet(), terrain));
    };
    cad::Output().SelectLayer(mode, 6);
    at(30, 0, [&](double x, double ya, double yt) {
      profile::DrawGrassSymbol(profile::Sheet(), mode, group, column, rows, 30, x, ya, yt, 12, 1, "istn.");
    });
    at(100, 0.3, [&](double x, double ya, double yt) {
      profile::DrawRoadSymbol(profile::Sheet(), mode, group, column, 1, rows, 100, x, ya, yt, 7, s.View.HorzScale, "");
    });
    at(125, 0.1, [&](double x, double ya, double yt) {
      profile::DrawRoadSymbol(profile::Sheet(), mode, group, column, 2, rows, 125, x, ya, yt, 3, s.View.HorzScale,
                              "istn.");
    });
    at(200, 0, [&](double x, double ya, double) {
      profile::DrawTrackSymbol(profile::Sheet(), mode, group, column, rows, 200, x, ya, 0, s.View.HorzScale, "");
    });
  }

  void AddObject(const std::string& kind, double mb, const Values& extra) {
    const int64_t key = std::llround(mb * 100);
    Values v{{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}, {"N4", int64_t(1)},
             {"N5", int64_t(1)}, {"N6", key},         {"N7", key},         {"N8", mb},          {"N9", Str(kind)}};
    v.insert(v.end(), extra.begin(), extra.end());
    Append("Baza4.db", v);
  }

  void BuildNetwork() {
    AddProject(1, {{"N10", Str("200")}, {"N15", 1000.0}, {"N16", 100.0}, {"N14", 1.0}, {"N27", Str("0.3")},
                   {"N29", Str("1.2")}, {"N30", Str("4")}, {"N32", Str("stu")}, {"N34", Str("300mm")},
                   {"N35", Str("1200")}});
    AddProfile(1, 1, 0, 0, {{"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N9", Str("E1")}, {"N4", int64_t(10)},
                            {"N17", 96.0}});
    AddRouteAt(1, 1, 0, 0,
               {{"E1", 0, 0, "PZ", {{"N52", Str("101.20")}}},
                {"E2", 80, 0, "PZ", {{"N52", Str("100.60")}}},
                {"E3", 160, 0, "PZ", {{"N52", Str("100.10")}, {"N53", Str("100.40")}}},
                {"E4", 240, 0, "PZ", {{"N52", Str("100.30")}}}});
    // Elements: entered fields and their derived values.
    auto element = [&](double mb, const char* typ, double level, double length, double size, const char* text,
                       Values more = {}) {
      Values v{{"N32", Str(typ)}, {"N83", Str(typ)}, {"N78", level}, {"N81", length}, {"N85", size},
               {"N88", Str(text)}, {"N37", Str(text)}};
      v.insert(v.end(), more.begin(), more.end());
      AddObject("elem", mb, v);
    };
    element(20, "PODSYPKA", 97.4, 30, 0.15, "podsypka; \"piasek\"",
            {{"N67", Str("OBS")}, {"N101", Str("OBSYPKA")}, {"N99", 30.0}, {"N96", 97.4}, {"N103", 0.4},
             {"N106", Str("obsypka")}});
    element(60, "BLOK", 97.0, 1.5, 0.5, "blok oporowy");
    element(90, "SACZEK", 98.8, 40, 0.16, "sączek fi 160");
    element(140, "WYMIAR", 99.0, 12, 0, "12 m", {{"N84", Str("POZIOMY")}});
    element(175, "TEKST", 102.0, 0, 0, "tekst wolny|druga linia");
    element(185, "WEKTOR", 99.5, 6, 30, "wektor");
    element(215, "RURA", 98.0, 0, 0.6, "przekrój", {{"N84", Str("AROT")}});
    // A crossing utility with a protective pipe.
    AddObject("uzbr", 110, {{"N83", Str("GAZ")}, {"N78", 98.5}, {"N67", Str("RURA")}, {"N101", Str("RURA")},
                            {"N99", 6.0}, {"N96", 98.5}, {"N103", 0.3}, {"N106", Str("rura ochronna 300")}});
    // Geology: two layers with marks, two boreholes.
    AddObject("warstwa", 5, {{"N17", 101.0}, {"N28", Str("99.8")}, {"N32", Str("w")}, {"N38", Str("40|90|150|230")},
                             {"N39", Str("99.5|99.0|98.9|99.3")}, {"N40", Str("Gp|S|PI|Pd")}});
    AddObject("warstwa", 5, {{"N17", 101.0}, {"N28", Str("96.5")}, {"N38", Str("120|230")},
                             {"N39", Str("96.0|96.8")}, {"N40", Str("WW|I")}});
    AddObject("odwiert", 50, {{"N27", Str("100.80")}, {"N36", Str("O-1")}, {"N39", Str("99.9|99.0|#98.2|96.5")},
                              {"N40", Str("Nm|w|Gp|Pd")}});
    AddObject("odwiert", 190, {{"N27", Str("100.20")}, {"N36", Str("O;2")}, {"N39", Str("99.6|99.5|97.0")},
                               {"N40", Str("Pg|S|Ps")}});
    // The project's own drawing configuration, which every run loads.
    data::WriteDrawingConfigRows(DP().CfgDwgPom, 1, Config());
    RecalculateWholeNetwork();
    On(1);
    auto& ui = P().Controls;
    ui.SetItemIndex(ctl::ProfileView.RGTrasa, 0);
    ui.SetChecked(ctl::ProfileView.Showing, true);
  }


};

TEST_F(ElementsSheet, EveryFormatWithElementsGeologyAndSurfaces) {
  for (const auto& c : cadtest::AllFormatCases()) {
    const fs::path file = Generate(c, "elements");
    const auto lines = cadtest::ReadCrlfLines(file);
    if (c.Format == TOutputFormat::Dxf) {
      const auto [code, text] = cadtest::RenderDxfToPng(file);
      EXPECT_EQ(code, 0) << c.Name << ": " << text;
      EXPECT_TRUE(fs::exists(fs::path(file).replace_extension(".png")));
    } else {
      // Every line a command of its format: the descriptions with ";" and quotes stayed data.
      const cadtest::Parsed parsed = cadtest::Parse(lines, c.Format, c.Variant);
      bool described = false, named = false;
      for (const auto& t : parsed.texts) {
        described = described || t.find("piasek") != std::string::npos;
        named = named || t.find("O") == 0 && t.find("2") != std::string::npos;
      }
      EXPECT_TRUE(described) << c.Name;
      EXPECT_TRUE(named) << c.Name;
    }
  }
}

}  // namespace
}  // namespace drawingtest
