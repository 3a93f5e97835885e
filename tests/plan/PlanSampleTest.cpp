// The plan of a sample network as Ctrl+F4 writes it and as the preview shows it: three projects
// numbered 1, 3 and 31 (gaps, and one above the 28 configured layers), a collector with a branch,
// nodes of several kinds, terrain points, objects of every kind, and names and texts holding ";",
// quotes, line breaks, "%%", control characters and 300 characters. Every drawing scale in every
// format is written under build/test-output/plans/, each DXF audited and rendered to a PNG by
// ezdxf for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../cad/CadFixture.h"
#include "../cad/DrawingAgreement.h"
#include "../cad/DxfTestSupport.h"
#include "../cad/ScriptGrammar.h"
#include "../drawing/SheetFixture.h"
#include "cad/DrawingOutput.h"
#include "data/Program.h"
#include "data/ShownWindows.h"
#include "edit/DrawingViews.h"
#include "edit/Install.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "drawing/GenerateDrawing.h"
#include "drawing/PlanDriver.h"
#include "data/RowFields.h"
#include "plan/PlanSegments.h"
#include "plan/PlanUnits.h"
#include "map/DxfMap.h"
#include "map/DxfMapTiles.h"
#include "platform/ui/ShellServices.h"
#include "view/FormView.h"

namespace plantest {
namespace {

namespace fs = std::filesystem;
namespace f = data::field;
using cad::TOutputFormat;
using computetest::Str;
using computetest::Values;

const std::string kLong(300, 'W');

class PlanSample : public drawingtest::SheetFixture {
 protected:
  void SetUp() override {
    drawingtest::SheetFixture::SetUp();
    BuildNetwork();
    KeepFilesIn("plans");
  }

  // Objects of every kind along a segment of profile (project, k), each with a description.
  static std::vector<Item> Objects(double x0, double y0) {
    const struct {
      const char* kind;
      const char* typ;
      const char* text;
    } kinds[] = {{"uzbr", "gaz", "G;\"1\""},        {"uzbr", "TORY", "tory\r\nx"}, {"arm", "zasuwa", "%%u zasuwa"},
                 {"elem", "RURA", "rura;(../)"},     {"elem", "TEKST", "tekst \x01\x1f"},
                 {"bloki", "blok", "b\"l\"ok"},       {"odwiert", "O1", "o;dwiert"}, {"warstwa", "piasek", "w%%c"},
                 {"sk", "kanal", "kolizja;"}};
    std::vector<Item> items;
    double mb = 3;
    for (const auto& k : kinds) {
      items.push_back({k.text, mb, k.kind,
                       // N83 _Typ, N85 _Dn, N81 _RC4 (the protective pipe's length)
                       {{"N15", x0 + mb}, {"N16", y0 + 3}, {"N14", 0.0}, {"N83", Str(k.typ)}, {"N40", Str(kLong)},
                        {"N85", 0.3}, {"N81", 12.5}}});
      mb += 4;
    }
    return items;
  }

  void AddPlanProject(int project, int colour, const std::string& id) {
    AddProject(project, {{"N10", int64_t(colour)}, {"N9", Str(id)}, {"N15", 1000.0}, {"N16", 100.0},
                         {"N11", Str("TABELKA")}, {"N14", 1.0}, {"N27", Str("0.3")}, {"N29", Str("1.2")},
                         {"N30", Str("4")}, {"N32", Str("stu")}, {"N34", Str("300mm")}, {"N35", Str("1200")},
                         {"N23", 0.15}, {"N24", 0.3}});
    data::TDrawingConfig cfg = Config();
    cfg.OptionWords[26] |= 0x7f;  // objects of every kind, flow arrows
    data::WriteDrawingConfigRows(DP().CfgDwgPom, project, cfg);
  }
  void AddPlanProfile(int project, int k, int b, const std::vector<Node>& nodes, const std::string& id,
                      const std::string& pkt = "", const std::vector<Item>& items = {}) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Node& n : nodes) {
      x0 = std::min(x0, n.x);
      y0 = std::min(y0, n.y);
      x1 = std::max(x1, n.x);
      y1 = std::max(y1, n.y);
    }
    AddProfile(project, k, b, 0,
               {{"N11", Str(pkt)}, {"N9", Str(id)}, {"N4", int64_t(k * 10 + b)}, {"N17", 97.0}, {"N13", x0},
                {"N14", y0}, {"N15", x1}, {"N16", y1}});
    std::vector<Node> withTerrain = nodes;
    for (Node& n : withTerrain) n.extra.insert(n.extra.begin(), {"N52", Str("100")});
    AddRouteAt(project, k, b, 0, withTerrain, items);
  }

  void BuildNetwork() {
    AddPlanProject(1, 1, "P1;\"x\"");
    AddPlanProject(3, 3, "P3 %%c");
    AddPlanProject(31, 5, kLong);
    auto kind = [](const char* stat, const char* typ, const char* rodz, const char* dn) {
      Values v;
      if (*stat) v.push_back({"N31", Str(stat)});
      v.push_back({"N32", Str(typ)});
      if (*rodz) v.push_back({"N33", Str(rodz)});
      if (*dn) v.push_back({"N34", Str(dn)});
      return v;
    };
    std::vector<Item> items = Objects(0, 0);
    items.push_back({"t;1", 20});
    items.push_back({"t\"2\"", 100});
    items.push_back({"t\r\n3", 170});
    AddPlanProfile(1, 1, 0,
                   {{"S1", 0, 0, "PZ", kind("Typowy", "studnia", "", "1200")},
                    {"S;2", 45, 2, "PZ", kind("", "wpust", "", "")},
                    {"S\"3\"", 90, 0, "PZ", kind("", "armatura", "zasuwa", "")},
                    {"S(4)", 140, 6, "PW", kind("Pref.", "studnia", "", "1000")},
                    {"%%u5", 190, 40, "PZ", kind("", "hydrant", "nadziemny", "")},
                    {"S\r\n6", 240, 45, "PZ", kind("BS", "studnia", "", "1500")},
                    {"S\x01" "7", 300, 5, "PZ", kind("Typowy", "studnia", "", "1200")}},
                   "K1;\"x\"(../)", "", items);
    AddPlanProfile(1, 1, 1, {{"S(4)", 140, 6}, {"B1", 150, 40}, {"Bąk2", 165, 80}}, "1.1 odg.", "S(4)");
    AddPlanProfile(3, 1, 0, {{"K1", 1000, 0}, {"K2", 1040, 30}, {"K3", 1090, 10}}, "3;1", "", Objects(1000, 0));
    AddPlanProfile(31, 1, 0, {{"T1", 2000, 0}, {"T2", 2060, -40}, {"T3", 2110, 0}, {kLong, 2160, 20}}, kLong, "",
                   {{kLong, 30}});
    RecalculateWholeNetwork();
    On(1);
    auto& ui = P().Controls;
    ui.SetItemIndex(ctl::PlanView.RGTrasa, 2);  // "Projekt": Ctrl+F4 draws every project
    ui.SetChecked(ctl::PlanView.Showing, true);
    // "dołącz uzbrojenie terenu": the road strips and their texts go into the files as the preview
    // shows them.
    ui.SetChecked(ctl::FormGDR.CBUzbrojenie, true);
  }


  // Ctrl+F4 at each drawing scale in every format, checked against the preview.
  void EveryScaleInEveryFormat(const std::string& stem);

};

void PlanSample::EveryScaleInEveryFormat(const std::string& stem) {
  const struct {
    int choice;       // RGSkala
    int screen;       // CmBoxSkalaX
    const char* name;
    double k;         // the output's metres per sheet millimetre; 0: no preview at that scale
  } scales[] = {{0, 4, "1-1000", 1.0}, {1, 4, "1-1", 0}, {2, 3, "wg-ustawien", 0.5}};
  for (const auto& s : scales) {
    SCOPED_TRACE(s.name);
    P().Controls.SetItemIndex(ctl::FormGDR.RGSkala, s.choice);
    P().Controls.SetItemIndex(ctl::PlanView.CmBoxSkalaX, s.screen);
    edit::RegeneratePlanView(data::App(), shell, 0, true);
    // Projects 1, 3 and 31 in groups 1, 2 and 3.
    ASSERT_EQ(planView.DisplayList.size(), 4u);
    EXPECT_EQ(planView.DisplayList[3].Entries.at(1).Kolektor, 1) << "project 31 is in the preview";
    EXPECT_EQ(planView.DisplayList[2].HighestEntry, 1);
    EXPECT_EQ(planView.DisplayList[1].HighestEntry, 2);
    const cadtest::Expected preview = cadtest::CollectViews({&planView});
    const cadtest::Expected e = s.k > 0 ? cadtest::InPlanFileUnits(preview, s.k) : preview;

    for (const auto& c : cadtest::AllFormatCases()) {
      const fs::path file = Generate(c, stem + "-" + s.name, 0, "plan");
      const auto lines = cadtest::ReadCrlfLines(file);
      // The same numbers of texts and inserts at every scale; the same points where the preview's
      // scale is the output's.
      EXPECT_EQ(cadtest::CountTexts(lines, c.Format), e.Texts) << c.Name;
      EXPECT_EQ(cadtest::CountInserts(lines, c.Format), c.Format == TOutputFormat::Dxf ? 0 : e.Inserts) << c.Name;
      if (s.k > 0) {
        EXPECT_EQ(cadtest::MissingAnchors(e, lines, c.Format, c.Variant), "") << c.Name;
      }
      if (c.Format == TOutputFormat::Dxf) {
        const auto [code, text] = cadtest::RenderDxfToPng(file);
        EXPECT_EQ(code, 0) << c.Name << ": " << text;
        EXPECT_TRUE(fs::exists(fs::path(file).replace_extension(".png")));
        // LibreCAD opens it too.
        const auto [librecad, log] = cadtest::RenderDxfWithLibreCad(file, out / "librecad");
        EXPECT_EQ(librecad, 0) << c.Name << ": " << log;
      } else {
        // Every line a command of its format; a hostile text is only ever inside a text command.
        const cadtest::Parsed parsed = cadtest::Parse(lines, c.Format, c.Variant);
        for (const char* fragment : {"\"x\"(../)", "S;2", "G;\"1\"", "rura;(", "kolizja;", "o;dwiert"}) {
          bool inLine = false, inText = false;
          for (const auto& l : lines) inLine = inLine || l.find(fragment) != std::string::npos;
          for (const auto& t : parsed.texts) inText = inText || t.find(fragment) != std::string::npos;
          EXPECT_TRUE(!inLine || inText) << c.Name << ": \"" << fragment << "\" outside a text";
        }
      }
      for (const auto& l : lines) {
        for (char ch : l)
          EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 && ch != '\t') << c.Name << ": a control character in " << l;
        EXPECT_EQ(l.find(kLong), std::string::npos) << c.Name << ": a 300-character text written whole";
      }
    }
  }
}

TEST_F(PlanSample, EachScaleInEveryFormatAgreeingWithThePreview) { EveryScaleInEveryFormat("plan"); }

// The same runs with a stand-in content that draws through the plan's coordinate rule in both
// modes: each segment's route line on layer 8 and each node's name, each object's circle (a world
// size) and name, each terrain point's name beside the route's first node. The driver's part of
// the agreement holds whatever the content, and the PNGs show the network's shape.
TEST_F(PlanSample, AStandInContentAgreesAtEveryScale) {
  view::TFormView& v = planView;
  auto text = [&v](uint8_t mode, int group, int entry, int layer, const std::string& t, double x, double y) {
    cad::Output().SelectLayer(mode, layer);
    v.DrawText(mode, group, entry, 1, t,
               plan::World(profile::Sheet(), mode, x) + plan::Size(profile::Sheet(), mode, 1.5),
               plan::World(profile::Sheet(), mode, y) + plan::Size(profile::Sheet(), mode, 1.5), 0, 0, 0, 0, 29);
  };
  drawing::ScopedPlanContent content(data::App(), drawing::TPlanContent{
      [&](uint8_t mode, int group, int entry, int, double, double) {
        tables::Cursor& r = DP().TrasaPom;
        text(mode, group, entry, 19, r.Fields(f::Pkt).AsString(), r.Fields(f::X).AsFloat(), r.Fields(f::Y).AsFloat());
      },
      [&](uint8_t mode, int group, int entry, plan::TPlanSegmentArgs& a) {
        tables::Cursor& r = DP().TrasaPom;
        cad::Output().SelectLayer(mode, 8);
        v.DrawRouteLine(mode, group, entry, plan::World(*sheet, mode, r.Fields(f::OtherEnd(f::X)).AsFloat()),
                        plan::World(*sheet, mode, r.Fields(f::OtherEnd(f::Y)).AsFloat()),
                        plan::World(*sheet, mode, r.Fields(f::X).AsFloat()),
                        plan::World(*sheet, mode, r.Fields(f::Y).AsFloat()), 0, a.Colour, 0, 0);
      },
      [&](uint8_t mode, int group, int entry) {
        tables::Cursor& r = DP().TrasaAll;
        text(mode, group, entry, 26, r.Fields(f::Pkt).AsString(), r.Fields(f::Mb).AsFloat(), -5);
      },
      [&](uint8_t mode, int group, int entry, double, double) {
        tables::Cursor& r = DP().ObiektyPom;
        const double x = r.Fields(f::X).AsFloat(), y = r.Fields(f::Y).AsFloat();
        cad::Output().SelectLayer(mode, 6);
        v.DrawCircle(mode, group, entry, plan::World(*sheet, mode, x), plan::World(*sheet, mode, y), 0, 0.5, 10);
        text(mode, group, entry, 20, r.Fields(f::Pkt).AsString(), x, y);
      }});
  edit::RegeneratePlanView(data::App(), shell, 0, true);
  const cadtest::Expected e = cadtest::CollectViews({&planView});
  EXPECT_GT(e.Texts, 30);
  EXPECT_GT(e.Anchors.size(), 60u);
  EveryScaleInEveryFormat("standin");
}

// The preview of every project regenerated after the file runs is the preview before them: a run
// leaves the plan's screen scales and the current project's configuration.
TEST_F(PlanSample, FileRunsLeaveThePreviewAsItWas) {
  P().Controls.SetItemIndex(ctl::PlanView.CmBoxSkalaX, 3);
  edit::RegeneratePlanView(data::App(), shell, 0, true);
  const cadtest::Expected before = cadtest::CollectViews({&planView});
  const double k = planView.BaseHorzScale;
  for (int choice : {0, 1, 2}) {
    P().Controls.SetItemIndex(ctl::FormGDR.RGSkala, choice);
    SetConfig("R1", int64_t(static_cast<int>(TOutputFormat::Dxf)));
    SetConfig("Txt4", Str("plan"));
    drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 0);
    EXPECT_DOUBLE_EQ(planView.BaseHorzScale, k) << choice;
  }
  edit::RegeneratePlanView(data::App(), shell, 0, true);
  const cadtest::Expected after = cadtest::CollectViews({&planView});
  EXPECT_EQ(after.Texts, before.Texts);
  ASSERT_EQ(after.Anchors.size(), before.Anchors.size());
  for (size_t i = 0; i < after.Anchors.size(); ++i) {
    EXPECT_DOUBLE_EQ(after.Anchors[i].X, before.Anchors[i].X) << after.Anchors[i].What;
    EXPECT_DOUBLE_EQ(after.Anchors[i].Y, before.Anchors[i].Y) << after.Anchors[i].What;
  }
}

// What Ctrl+F4 writes reads back as the plan's DXF map whole, R2000 and R12: every entity of the
// file, as ezdxf counts them, is stored on the map and placed in its tiles, but the texts of blanks
// only that some objects write, which a map refuses and its report counts as rejected.
TEST_F(PlanSample, ThePlansDxfReadsBackAsAMapWhole) {
  for (const auto& c : cadtest::AllFormatCases()) {
    if (c.Format != TOutputFormat::Dxf) continue;
    SCOPED_TRACE(c.Name);
    const fs::path file = Generate(c, "plan-as-map", 0, "plan");
    EXPECT_EQ(cadtest::RenderDxfToPng(file).first, 0);
    // ezdxf's count of each entity type of the file.
    const fs::path census = fs::path(file).replace_extension(".census.txt");
    ASSERT_EQ(cadtest::RunCommand("/usr/bin/python3 '" FIXTURES_DIR "/../map/dxf_map_census.py' '" + file.string() + "'",
                                  census)
                  .first,
              0);
    std::map<std::string, int64_t> want, left, stored;
    std::ifstream in(census);
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string key, type;
      int64_t n = 0;
      words >> key;
      ASSERT_NE(key, "ERROR") << line;
      if (key == "LEFT" && words >> type >> n) left[type] = n;
      else if (key != "FILE" && words >> n) want[key] = n;
    }
    ASSERT_FALSE(want.empty());
    for (const auto& [type, n] : left) want[type] -= n;
    const view::TDxfMapResult r = view::ReadDxfMapFile(file);
    ASSERT_EQ(r.Status, view::TDxfMapStatus::Ok);
    int64_t total = 0, blank = 0;
    for (const auto& [name, count] : r.Map.Census) {
      stored[name] = count.Stored;
      total += count.Stored;
    }
    for (const auto& [type, n] : left) blank += n;
    EXPECT_EQ(stored, want);
    EXPECT_EQ(r.Map.EntityTotal, total + blank);
    EXPECT_EQ(r.Map.SkippedInEntities[view::kSkipRejected][0].Count, blank);
    EXPECT_EQ(r.Map.SkippedInEntities[view::kSkipUnsupported][0].Count, 0);
    EXPECT_EQ(r.Map.SkippedInEntities[view::kSkipLayerOff][0].Count, 0);
    EXPECT_EQ(r.Map.SkippedInEntities[view::kSkipOutside][0].Count, 0);
    const view::TMapTiles tiles = view::BuildMapTiles(r.Map);
    ASSERT_EQ(tiles.Result, view::TMapTiles::Ok);
    size_t records = 0, placed = 0;
    for (const auto& L : r.Map.LayerLists) records += L.Lines.size() + L.Polylines.size() + L.Arcs.size() + L.Texts.size();
    for (const auto& e : tiles.Group.Entries)
      for (const auto& L : e.Layers) placed += L.Order.size();
    EXPECT_EQ(placed, records);
  }
}

}  // namespace
}  // namespace plantest
