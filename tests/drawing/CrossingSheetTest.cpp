// A sample profile with crossings: two collectors of one project that cross (the crossing
// computation writes the crossing row), utilities of every symbol family, a road, a fence, a
// removed pipe and a fitting. F4 writes it in every format under build/test-output/profiles/
// crossings/; the DXF also rendered to a PNG for a person to look at. The preview and the file
// agree, the DXF passes the audit, and the descriptions are written as data.
#include <gtest/gtest.h>

#include <filesystem>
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
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "drawing/GenerateDrawing.h"
#include "drawing/ProfileDriver.h"
#include "platform/ui/ShellServices.h"

namespace drawingtest {
namespace {

namespace fs = std::filesystem;
using cad::TOutputFormat;
using computetest::Str;
using computetest::Values;


class CrossingSheet : public SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    KeepFilesIn("profiles/crossings");
    AddProject(1, {{"N10", Str("200")}, {"N15", 500.0}, {"N16", 100.0}, {"N27", Str("0.3")}, {"N29", Str("1.2")},
                   {"N30", Str("4")}, {"N32", Str("stu")}, {"N34", Str("300mm")}, {"N35", Str("1200")}});
    Profile(1, {{"A1", 0, 0}, {"A2", 60, 0}, {"A3", 120, 0}, {"A4", 180, 0}}, "A");
    Profile(2, {{"B1", 90, -40}, {"B2", 90, 40}}, "B");  // crosses A at 90 m
    // The project's own drawing configuration, which every run loads and restores.
    data::WriteDrawingConfigRows(DP().CfgDwgPom, 1, Config());
    RecalculateWholeNetwork();
    // Utilities of A as the object computation leaves them (type, kind, sizes, levels, class).
    Utility(20, "KAN.", "SAN.", 0.4, 0.4, 98.2, "1", "kanał sanitarny ;\"x\" 0,40", "P");
    Utility(32, "KABEL", "X3", 0.05, 0.05, 99.3, "16", "kable nN 3x", "");
    Utility(40, "WOD.", "", 0.16, 0.16, 98.8, "2", "wodociąg do likw.", "L", {{"N31", Str("LIKW.")}});
    Utility(48, "S.CIEPLNA", "", 0.3, 0.3, 98.6, "4", "sieć cieplna 2x0,30", "");
    Utility(70, "DROGA", "", 7, 0.3, 100.3, "32", "droga gminna", "", {{"N9", Str("uzbr")}});
    Utility(105, "OGRODZENIE", "", 0.1, 1.5, 100.4, "32", "ogrodzenie", "", {{"N79", 100.4}});
    Utility(112, "OBUDOWA", "", 0.6, 0.4, 98.9, "16", "kanalizacja teletechniczna", "");
    Fitting(150, "zasuwa DN 300");
    auto& ui = P().Controls;
    ui.SetChecked(ctl::ProfileView.CBKolizje, true);
    ui.SetChecked(ctl::ProfileView.CBKolizjeWewn, true);
    ui.SetItemIndex(ctl::ProfileView.RGTrasa, 0);
    ui.SetChecked(ctl::ProfileView.Showing, true);
    On(1);
  }

  void Profile(int k, const std::vector<Node>& nodes, const std::string& id) {
    AddProfile(1, k, 0, 0, {{"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N9", Str(id)}, {"N4", int64_t(k)},
                            {"N17", 97.0}});
    std::vector<Node> withTerrain = nodes;
    for (Node& n : withTerrain) n.extra.insert(n.extra.begin(), {"N52", Str("100.5")});
    AddRouteAt(1, k, 0, 0, withTerrain);
  }
  void Object(double mb, Values v) {
    const int64_t pz = mb < 60 ? 0 : mb < 120 ? 6000 : 12000;
    Values base{{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}, {"N4", int64_t(1)},
                {"N5", int64_t(1)}, {"N6", pz}, {"N7", pz}, {"N8", mb}, {"N12", mb - double(pz) / 100},
                {"N17", 100.5}, {"N18", 100.5}};
    base.insert(base.end(), v.begin(), v.end());
    datatest::Busy busy(P());
    Append("Baza4.db", base);
  }
  void Utility(double mb, const char* type, const char* kind, double dn, double dw, double axis, const char* cls,
               const char* text, const char* code, Values extra = {}) {
    Values v{{"N9", Str("uzbr")}, {"N83", Str(type)}, {"N84", Str(kind)}, {"N85", dn}, {"N86", dw}, {"N78", axis},
             {"N79", axis - dw / 2}, {"N80", axis + dw / 2}, {"N82", Str(cls)}, {"N88", Str(text)},
             {"N27", Str(code)}, {"N35", Str("TAK")}};
    v.insert(v.end(), extra.begin(), extra.end());
    Object(mb, v);
  }
  void Fitting(double mb, const char* text) {
    Object(mb, {{"N9", Str("arm")}, {"N83", Str("ARMATURA")}, {"N84", Str("ZASUWA")}, {"N85", 0.4}, {"N22", 98.0}, {"N20", 0.3}, {"N82", Str("256")},
                {"N88", Str(text)}});
  }


};

TEST_F(CrossingSheet, EveryFormatAgreesWithThePreviewAndTheDescriptionsStayData) {
  edit::RegenerateProfileView(data::App(), shell, {.UpdateCrossings = true});
  // The list the preview drew from: the utilities, the road, the fitting and the crossing with B.
  int crossings = 0, rows = 0;
  tables::Cursor& list = DP().OpisyPom;
  for (list.First(); !list.Eof(); list.Next(), ++rows)
    if (list.FieldByName("N9").AsString() == "sk") ++crossings;
  EXPECT_EQ(crossings, 1);
  EXPECT_GE(rows, 9);
  const cadtest::Expected e = cadtest::CollectViews({&profileView});
  ASSERT_GT(e.Texts, 10);

  for (const auto& c : cadtest::AllFormatCases()) {
    const fs::path file = Generate(c, "crossings");
    const auto lines = cadtest::ReadCrlfLines(file);
    EXPECT_EQ(cadtest::MissingAnchors(e, lines, c.Format, c.Variant), "") << c.Name;
    EXPECT_EQ(cadtest::CountTexts(lines, c.Format), e.Texts) << c.Name;
    if (c.Format == TOutputFormat::Dxf) {
      const auto [code, text] = cadtest::RenderDxfToPng(file);
      EXPECT_EQ(code, 0) << c.Name << ": " << text;
      EXPECT_NE(text.find("OK"), std::string::npos) << text;
    } else {
      const cadtest::Parsed parsed = cadtest::Parse(lines, c.Format, c.Variant);
      bool described = false;
      for (const auto& t : parsed.texts) described = described || t.find(" sanitarny ") != std::string::npos;
      EXPECT_TRUE(described) << c.Name << ": the description with \";\" and quotes is written as data";
    }
  }
}

}  // namespace
}  // namespace drawingtest
