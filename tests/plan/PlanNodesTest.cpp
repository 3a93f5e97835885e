// Node symbols and labels on the plan: the label's rules (backwards texts, the lower-case rule,
// the texts and the places of the level lines) by case tables; the drawing through the recorder in
// both modes, where the file holds world coordinates divided by the base scale and the preview
// holds metres with sheet sizes multiplied by it; and a small plan of every kind of node written as
// DXF under test-output/plans/nodes/ and rendered to PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../cad/DxfTestSupport.h"
#include "../profile/ProfileFixture.h"
#include "cad/DrawingOutput.h"
#include "data/ControlNames.h"
#include "plan/PlanNodes.h"
#include "platform/ui/ShellServices.h"

namespace plantest {
namespace {

namespace fs = std::filesystem;
using cad::rec::Circle;
using cad::rec::Line3D;
using cad::rec::Polyline;
using cad::rec::SlantedBand;
using cad::rec::Text;
using computetest::Str;
using computetest::Values;
using plan::TPlanLevelLine;

constexpr double kDeg = M_PI / 180;

// ---- rules

TEST(PlanNodeRules, BackwardsFlagByTextAngle) {
  struct Case {
    double leader;
    int32_t word18;
    bool backwards;
  } cases[] = {
      {60, 0, false},  {120, 0, true},   {90, 0, false},  {270, 0, false}, {180, 0, true},
      {60, 1, false},  {240, 1, true},   {-30, 1, true},  {180, 1, false},
      {60, 2, true},   {120, 2, false},  {90, 2, true},
      {60, 3, true},   {240, 3, false},  {0, 3, true},
      {120, 7, true},  {120, -1, true},  // any other value reads as "0°"
  };
  for (const Case& c : cases)
    EXPECT_EQ(plan::PlanLabelBackwards(c.leader, plan::PlanTextAngle(c.word18)), c.backwards)
        << c.leader << " at word 18 = " << c.word18;
  EXPECT_EQ(plan::PlanTextAngle(2), 180);
  EXPECT_EQ(plan::PlanTextAngle(3), 270);
}

TEST(PlanNodeRules, LowerCaseRuleInCodePage1250) {
  struct Case {
    const char* pkt;
    bool onlyUpper, lower;
  } cases[] = {
      {"a1", true, true},  {"A1", true, false}, {"Z9", true, false}, {"[1", true, true},  // "[" is 91
      {"ł1", true, true},  {"Ł1", true, true},  {"ś", true, true},   {"1a", true, false},
      {"", true, false},   {"a1", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(plan::PlanNameLowerCase(c.pkt, c.onlyUpper), c.lower) << c.pkt;
}

TEST(PlanNodeRules, DepthBracketsByFormat) {
  using F = cad::TOutputFormat;
  using V = cad::TOutputVariant;
  struct Case {
    F format;
    V variant;
    bool square;
  } cases[] = {{F::Scr1, V::A, false}, {F::Scr1, V::B, true}, {F::Scr2, V::A, true}, {F::Scr3, V::B, true},
               {F::Mst, V::B, false},  {F::Dxf, V::A, false}, {F::Dxf, V::B, false}, {F::Cdl, V::A, false}};
  for (const Case& c : cases)
    EXPECT_EQ(plan::PlanDepthSquareBrackets(c.format, c.variant), c.square)
        << static_cast<int>(c.format) << "/" << static_cast<int>(c.variant);
}

plan::TPlanNodeValues Sample(const char* typ) {
  plan::TPlanNodeValues v;
  v.Typ = typ;
  v.X = 5432109.87654;
  v.Y = 6543210.1237;
  v.RTp = 100;
  v.RN4 = 95.5;
  v.RC1 = 100.2;
  v.RC2 = 94.8;
  return v;
}

TEST(PlanNodeRules, Texts) {
  plan::TPlanLabelOptions o;
  plan::TPlanNodeValues well = Sample("STUDNIA");
  well.RW[0] = 96.25;
  well.RW[3] = 97;

  plan::TPlanNodeTexts t = plan::PlanNodeTexts(well, o);
  EXPECT_EQ(t.Tt, "100.00");  // the terrain without "właz"
  EXPECT_EQ(t.Td, "94.80");
  EXPECT_EQ(t.Ts, "95.50");
  EXPECT_EQ(t.RW[0], "96.25");
  EXPECT_EQ(t.RW[1], "");
  EXPECT_EQ(t.RW[3], "97.00");
  EXPECT_EQ(t.TsDepth, "(-4.50)");
  EXPECT_EQ(t.RWDepth[0], "(-3.75)");
  EXPECT_EQ(t.RWDepth[1], "");
  EXPECT_EQ(t.XText, "X=5432109.88");
  EXPECT_EQ(t.YText, "Y=6543210.12");

  o.Word25 = 0x40;  // "właz"
  o.SquareBrackets = true;
  o.Precision = 2;
  o.GeoXY = true;
  t = plan::PlanNodeTexts(well, o);
  EXPECT_EQ(t.Tt, "100.20");
  EXPECT_EQ(t.TsDepth, "[-4.50]");
  EXPECT_EQ(t.XText, "X=6543210.1237");
  EXPECT_EQ(t.YText, "Y=5432109.8765");

  // Not a well: the terrain even with "właz", and no settler bottom.
  t = plan::PlanNodeTexts(Sample("TRÓJNIK"), o);
  EXPECT_EQ(t.Tt, "100.00");
  EXPECT_EQ(t.Td, "");

  // No terrain: no depths.
  plan::TPlanNodeValues bare = Sample("STUDNIA");
  bare.RTp.reset();
  t = plan::PlanNodeTexts(bare, plan::TPlanLabelOptions{});
  EXPECT_EQ(t.Tt, "");
  EXPECT_EQ(t.TsDepth, "");

  o.Precision = 1;
  o.GeoXY = false;
  EXPECT_EQ(plan::PlanNodeTexts(well, o).XText, "X=5432109.877");
}

TEST(PlanNodeRules, LevelLines) {
  struct Case {
    const char* name;
    double rw0 = NAN, rw1 = NAN, rw2 = NAN, rw4 = NAN, rc2 = 94.8;
    int32_t word25 = 0x10, word26 = 0;
    bool well = true, backwards = false;
    std::vector<TPlanLevelLine> lines;
  };
  const Case cases[] = {
      {.name = "outgoing only", .word25 = 0, .lines = {{"95.50", 1.2}, {"100.00", -0.2}}},
      {.name = "prefixes", .lines = {{"Rs=95.50", 1.2}, {"Rt=100.00", -0.2}}},
      {.name = "incoming equal to outgoing", .rw0 = 95.5, .lines = {{"Rs=95.50", 1.2}, {"Rt=100.00", -0.2}}},
      {.name = "incoming above", .rw0 = 96, .lines = {{"RD2=96.00", 1.2}, {"RD1=95.50", 2.5}, {"Rt=100.00", -0.2}}},
      {.name = "incoming below", .rw0 = 95, .lines = {{"RD2=95.00", 2.5}, {"RD1=95.50", 1.2}, {"Rt=100.00", -0.2}}},
      {.name = "settler bottom", .word26 = 0x1000, .lines = {{"Rd=94.80", 2.5}, {"Rs=95.50", 1.2}, {"Rt=100.00", -0.2}}},
      {.name = "settler bottom under an incoming pipe", .rw0 = 96, .word26 = 0x1000,
       .lines = {{"Rd=94.80", 3.8}, {"RD2=96.00", 1.2}, {"RD1=95.50", 2.5}, {"Rt=100.00", -0.2}}},
      {.name = "settler bottom at the outgoing level", .rc2 = 95.5, .word26 = 0x1000,
       .lines = {{"Rs=95.50", 1.2}, {"Rt=100.00", -0.2}}},
      {.name = "inlets without their switch", .rw2 = 97, .lines = {{"Rs=95.50", 1.2}, {"Rt=100.00", -0.2}}},
      {.name = "inlets first, from the fourth", .rw0 = 96, .rw2 = 97, .rw4 = 98, .word26 = 0x11000,
       .lines = {{"Rd=94.80", 6.2}, {"RD2=96.00", 3.6}, {"RD1=95.50", 4.9}, {"Rw4=98.00", 1.2}, {"Rw2=97.00", 2.4},
                 {"Rt=100.00", -0.2}}},
      {.name = "cover", .word25 = 0x50, .lines = {{"Rs=95.50", 1.2}, {"Rw=100.20", -0.2}}},
      {.name = "cover of a fitting is its terrain", .word25 = 0x50, .well = false,
       .lines = {{"Rs=95.50", 1.2}, {"Rt=100.00", -0.2}}},
      {.name = "depths", .rw0 = 96, .rw1 = 97, .word25 = 0x8010, .word26 = 0x10000,
       .lines = {{"RD2=96.00 (-4.00)", 2.4}, {"RD1=95.50 (-4.50)", 3.7}, {"Rw1=97.00 (-3.00)", 1.2},
                 {"Rt=100.00", -0.2}}},
      {.name = "depths read backwards", .rw0 = 96, .word25 = 0x8010, .backwards = true,
       .lines = {{"(-4.00) RD2=96.00", 1.2}, {"(-4.50) RD1=95.50", 2.5}, {"Rt=100.00", -0.2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plan::TPlanNodeValues v = Sample(c.well ? "STUDNIA" : "TRÓJNIK");
    v.RC2 = c.rc2;
    const double rw[] = {c.rw0, c.rw1, c.rw2, NAN, c.rw4};
    for (size_t i = 0; i < 5; ++i)
      if (!std::isnan(rw[i])) v.RW[i] = rw[i];
    plan::TPlanLabelOptions o;
    o.Word25 = c.word25;
    o.Word26 = c.word26;
    const auto lines = plan::PlanLevelLines(plan::PlanNodeTexts(v, o), c.well, o, c.backwards);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].Text, c.lines[i].Text) << i;
      EXPECT_NEAR(lines[i].G, c.lines[i].G, 1e-9) << i;
    }
    double lowest = 0;
    for (const auto& l : c.lines) lowest = std::max(lowest, l.G);
    EXPECT_NEAR(plan::PlanLowestLevelLine(lines), lowest, 1e-9);
  }
}

TEST(PlanNodeRules, LeaderAndLevelWidth) {
  EXPECT_DOUBLE_EQ(plan::PlanDefaultLeaderLength(true, 2, 0), 6);
  EXPECT_DOUBLE_EQ(plan::PlanDefaultLeaderLength(false, 2, 0), 2);
  EXPECT_DOUBLE_EQ(plan::PlanDefaultLeaderLength(false, 2, 1.2), 3.2);
  struct Case {
    const char* ts;
    bool prefix;
    double h30, w30, width;
  } cases[] = {{"95.50", false, 2, 1, 9},  {"95.50", true, 2, 1, 14.4}, {"95.50", true, 2, 0.5, 7.2},
               {"", true, 2, 1, 5.4},      {"95.50", true, 0, 0.5, 9},  {"95.50", false, 0, 0.5, 6}};
  for (const Case& c : cases)
    EXPECT_NEAR(plan::PlanLevelWidth(c.ts, c.prefix, c.h30, c.w30), c.width, 1e-9) << c.ts << " " << c.h30;
}

// ---- drawing

// Field positions of the route rows the nodes are built from.
constexpr const char *kObiekt = "N5", *kRTp = "N18", *kRN4 = "N22", *kRC1 = "N78", *kRC2 = "N79", *kTyp = "N83",
                     *kRodz = "N84", *kDn = "N85", *kDw = "N86", *kODn = "N103", *kRW0 = "N112", *kOAz = "N49",
                     *kOK4 = "N61";

// A node of `typ` (kind `rodz`) sized dn by dw with the levels terrain 100, outgoing 95.5.
Values Sized(const char* typ, const char* rodz, double dn, double dw, Values extra = {}) {
  Values v{{kTyp, Str(typ)}, {kRodz, Str(rodz)}, {kDn, dn}, {kDw, dw}, {kRTp, 100.0}, {kRN4, 95.5}};
  v.insert(v.end(), extra.begin(), extra.end());
  return v;
}

// Nodes of every kind on one collector, 20 m apart in x. The plan at the base scale k = 0.5 (1:500).
class PlanNodesTest : public profiletest::ProfileFixture {
 protected:
  static constexpr double kK = 0.5;
  static constexpr double kH29 = 3, kH30 = 2, kW30 = 0.8, kH31 = 1.5, kW31 = 0.9, kH43 = 4;

  void SetUp() override {
    ProfileFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    const std::vector<Node> nodes = {
        {"S1", 0, 0, "PZ", Sized("STUDNIA", "", 1.0, 1.0)},
        {"K2", 20, 0, "PZ", Sized("KOMORA", "", 2.0, 1.2, {{kODn, 1.0}})},
        {"W3", 40, 0, "PZ", Sized("WPUST", "ACO", 0.5, 0.3, {{kODn, 0.4}})},
        {"W4", 60, 0, "PZ", Sized("WPUST", "ACO", 0.5, 0.5)},
        {"W5", 80, 0, "PZ", Sized("WPUST", "", 0.5, 0.3)},
        {"T6", 100, 0, "PZ", Sized("TRÓJNIK", "", 0.3, 0)},
        {"T7", 120, 0, "PZ", Sized("TRÓJNIK", "", 0.05, 0)},
        {"B8", 140, 0, "PZ", Sized("BUDYNEK", "", 1.0, 1.0)},
        {".9", 160, 0, "PZ", Sized("STUDNIA", "", 1.0, 1.0)},
        {"a10", 180, 0, "PZ", Sized("STUDNIA", "", 1.0, 1.0)},
        {"Ł11", 200, 0, "PZ", Sized("STUDNIA", "", 1.0, 1.0)},
        {"S12", 220, 10, "PZ", Sized("STUDNIA", "", 1.0, 1.0, {{kRW0, 95.5}, {kRC2, 94.0}})},
    };
    AddRouteAt(1, 1, 0, 0, nodes);
    Select(1);
    auto& cfg = Config();
    cfg.TextStyles[29].Height = kH29;
    cfg.TextStyles[30].Height = kH30;
    cfg.TextStyles[30].WidthFactor = kW30;
    cfg.TextStyles[31].Height = kH31;
    cfg.TextStyles[31].WidthFactor = kW31;
    cfg.TextStyles[43].Height = kH43;
    cfg.OptionWords[18] = 0;
    cfg.OptionWords[25] = 0x7;  // name, levels, coordinates
    cfg.OptionWords[26] = 0;
    cfg.OptionFloats[25] = 0;
    Scale(kK, 2);
    planView.DetailLevel = 2;
    output.Settings.Format = cad::TOutputFormat::Dxf;
    output.Settings.PlanScale = cad::TPlanDrawingScale::AsScreen;
  }
  void Scale(double k, double planScale) {
    planView.BaseHorzScale = k;
    planView.VertScale = k;
    planView.PlanScale = planScale;
  }
  // Node `tag` drawn in `mode` into a fresh recording.
  void Draw(uint8_t mode, const std::string& tag, int number = 2, double firstAzimuth = 0) {
    Record(mode);
    AtNode(tag);
    plan::DrawPlanNode(*sheet, mode, 1, 1, number, firstAzimuth, DP().TrasaPom.FieldByName("_Dn").AsFloat());
  }
  // A field of node `tag`, posted through a cursor of its own (no route events).
  void SetNode(const std::string& tag, const char* field, const tables::Value& v) {
    auto row = Row(tag);
    row->c.Edit();
    row->c.FieldByName(field).SetValue(v);
    row->c.Post();
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const Text& t : Recorded<Text>()) out.push_back(t.Value);
    return out;
  }
  // The layers the recorded calls of kind T were made on.
  template <class T>
  std::vector<int> LayersOf() {
    std::vector<int> out;
    for (const auto& c : recorder.Calls())
      if (std::holds_alternative<T>(c.Args)) out.push_back(c.Layer);
    return out;
  }
};

TEST_F(PlanNodesTest, SymbolsByTypeAndSize) {
  // Circles: radii in metres (world size, scale mode 10); outlines: the polygons' corner counts.
  struct Case {
    const char* tag;
    int detail;
    std::vector<double> radii;
    int polygons = 0, bands = 0;
  } cases[] = {
      {"S1", 2, {0.5, 0.6}},   {"S1", 1, {0.5}},       {"S1", 0, {}},
      {"K2", 2, {}, 2},        {"K2", 1, {}, 1},       {"W3", 2, {}, 2},  // a channel gully
      {"W4", 3, {0.25, 0.3}},  // ACO with _Dw = _Dn
      {"W5", 2, {0.25, 0.3}},  // a plain gully is round whatever its sizes
      {"T6", 2, {0.15}},       {"T6", 0, {}},          {"T7", 2, {}},     // too small for a symbol
      {"B8", 2, {}},           {".9", 2, {0.5, 0.6}},
  };
  for (const Case& c : cases) {
    for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
      SCOPED_TRACE(std::string(c.tag) + " detail " + std::to_string(c.detail) + " mode " + std::to_string(mode));
      planView.DetailLevel = c.detail;
      Draw(mode, c.tag);
      std::vector<double> radii;
      for (const Circle& ci : Recorded<Circle>()) {
        radii.push_back(ci.Radius);
        EXPECT_EQ(ci.ScaleMode, 10);
      }
      EXPECT_EQ(radii, c.radii);
      int polygons = 0;
      for (const Polyline& p : Recorded<Polyline>()) polygons += p.Closed == 1 && p.Vertices.size() == 4;
      EXPECT_EQ(polygons, c.polygons);
      EXPECT_EQ(Recorded<SlantedBand>().size(), size_t(c.bands));
      for (int layer : LayersOf<Circle>()) EXPECT_EQ(layer, 5);
    }
  }
}

TEST_F(PlanNodesTest, SquareFittingSideIsAWorldSize) {
  Config().OptionWords[26] = 0x8000;
  for (const auto& [k, planScale] : {std::pair{0.5, 2.0}, std::pair{0.001, 0.002}, std::pair{1.0, 2.0}}) {
    Scale(k, planScale);
    SCOPED_TRACE(k);
    Draw(1, "T6");
    ASSERT_EQ(Recorded<SlantedBand>().size(), 1u);
    const SlantedBand file = Recorded<SlantedBand>()[0];
    const double x = 100 / k, side = 0.3 / k;
    EXPECT_NEAR(file.X1, x - side / 2, 1e-6);
    EXPECT_NEAR(file.Y1, -side / 2, 1e-6);
    EXPECT_NEAR(file.X2, x + side / 2, 1e-6);
    EXPECT_NEAR(file.Y2, -side / 2, 1e-6);
    EXPECT_NEAR(file.Width, side, 1e-6);
    EXPECT_EQ(LayersOf<SlantedBand>(), std::vector<int>{5});

    Draw(0, "T6");
    const SlantedBand preview = Recorded<SlantedBand>().at(0);
    EXPECT_NEAR(preview.X1, 100 - 0.15, 1e-9);
    EXPECT_NEAR(preview.Width, 0.3, 1e-9);
  }
  EXPECT_TRUE(Recorded<Circle>().empty());
}

TEST_F(PlanNodesTest, OutlinesAlongTheirDirection) {
  // 2 m by 1 m along 90 degrees about (10, 20); in file mode at k = 0.5 all of it doubles (the
  // expected corners are metres).
  struct Case {
    bool channel;
    uint8_t mode;
    int detail;
    std::vector<std::vector<std::pair<double, double>>> polygons;
  } cases[] = {
      // Corners from the back left (the left is +90 degrees from the direction, here -x).
      {false, 0, 1, {{{9.5, 19}, {9.5, 21}, {10.5, 21}, {10.5, 19}}}},
      {false, 1, 1, {{{9.5, 19}, {9.5, 21}, {10.5, 21}, {10.5, 19}}}},
      {false, 0, 2, {{{9.5, 19}, {9.5, 21}, {10.5, 21}, {10.5, 19}}, {{9.4, 18.9}, {9.4, 21.1}, {10.6, 21.1}, {10.6, 18.9}}}},
      // The channel reaches half its length to the right of its direction.
      {true, 0, 1, {{{9.5, 19}, {9.5, 21}, {11, 21}, {11, 19}}}},
      {true, 1, 2, {{{9.5, 19}, {9.5, 21}, {11, 21}, {11, 19}}, {{9.4, 18.9}, {9.4, 21.1}, {11.1, 21.1}, {11.1, 18.9}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channel) + " mode " + std::to_string(c.mode) + " detail " + std::to_string(c.detail));
    planView.DetailLevel = c.detail;
    Record(c.mode);
    const double cx = c.mode ? 10 / kK : 10, cy = c.mode ? 20 / kK : 20;
    if (c.channel)
      plan::DrawPlanChannelOutline(*sheet, c.mode, 1, 1, 2, 1, cx, cy, 90, kK);
    else
      plan::DrawPlanChamberOutline(*sheet, c.mode, 1, 1, 2, 1, cx, cy, 90, kK);
    const auto polylines = Recorded<Polyline>();
    ASSERT_EQ(polylines.size(), c.polygons.size());
    for (size_t i = 0; i < polylines.size(); ++i) {
      EXPECT_EQ(polylines[i].Closed, 1);
      EXPECT_EQ(polylines[i].Hatch, 0);
      ASSERT_EQ(polylines[i].Vertices.size(), 4u);
      for (size_t k = 0; k < 4; ++k) {
        const double s = c.mode ? 2 : 1;  // the expected corners are metres
        EXPECT_NEAR(polylines[i].Vertices[k].X, c.polygons[i][k].first * s, 1e-9) << i << "/" << k;
        EXPECT_NEAR(polylines[i].Vertices[k].Y, c.polygons[i][k].second * s, 1e-9) << i << "/" << k;
      }
    }
  }
}

TEST_F(PlanNodesTest, NodeOutlinesTakeTheirSizesAndDirection) {
  // The chamber K2: Dn 2 along the node's Az (0 here), _Dw 1.2 across; as the first node it turns to
  // the first segment's azimuth instead.
  Draw(0, "K2", 2, 45);
  auto p = Recorded<Polyline>().at(0).Vertices;
  EXPECT_NEAR(p[1].X - p[0].X, 2, 1e-9);
  EXPECT_NEAR(p[0].Y - p[3].Y, 1.2, 1e-9);
  Draw(0, "K2", 1, 90);
  p = Recorded<Polyline>().at(0).Vertices;
  EXPECT_NEAR(p[1].Y - p[0].Y, 2, 1e-9);
  EXPECT_NEAR(p[1].X - p[0].X, 0, 1e-9);
  // The ACO gully W3: 1.5 x _ODn long, Dn wide on the left and half its length on the right.
  Draw(0, "W3");
  p = Recorded<Polyline>().at(0).Vertices;
  EXPECT_NEAR(p[1].X - p[0].X, 0.6, 1e-9);
  EXPECT_NEAR(p[0].Y, 0.25, 1e-9);
  EXPECT_NEAR(p[3].Y, -0.3, 1e-9);
}

// Every point of the file recording times k is the preview's: the coordinate rule, checked over
// whole label blocks at a scale where the file is neither metres nor the preview's millimetres.
TEST_F(PlanNodesTest, FileAndPreviewAgreeThroughTheBaseScale) {
  Config().OptionWords[25] = 0x7 | 0x10 | 0x8000;
  Config().OptionWords[26] = 0x11000;
  SetNode("S12", "N49", 1.5);  // a dragged leader: 15 sheet millimetres
  for (int32_t word18 : {0, 1, 2, 3}) {
    Config().OptionWords[18] = word18;
    for (const char* tag : {"S1", "K2", "W3", "T6", "a10", "S12"}) {
      SCOPED_TRACE(std::string(tag) + " at word 18 = " + std::to_string(word18));
      Draw(1, tag);
      const auto file = recorder.Calls();
      Draw(0, tag);
      const auto preview = recorder.Calls();
      ASSERT_EQ(file.size(), preview.size());
      ASSERT_FALSE(file.empty());
      for (size_t i = 0; i < file.size(); ++i) {
        EXPECT_EQ(file[i].Layer, preview[i].Layer) << i;
        if (const Text* t = std::get_if<Text>(&file[i].Args)) {
          const Text& u = std::get<Text>(preview[i].Args);
          EXPECT_EQ(t->Value, u.Value);
          EXPECT_NEAR(t->X * kK, u.X, 1e-9) << t->Value;
          EXPECT_NEAR(t->Y * kK, u.Y, 1e-9) << t->Value;
          EXPECT_EQ(t->Angle, u.Angle);
          EXPECT_EQ(t->Angle, 90 * word18);
          EXPECT_EQ(t->Justification, u.Justification);
          EXPECT_EQ(t->Height, 0);
        } else if (const Polyline* p = std::get_if<Polyline>(&file[i].Args)) {
          const Polyline& q = std::get<Polyline>(preview[i].Args);
          ASSERT_EQ(p->Vertices.size(), q.Vertices.size());
          for (size_t k = 0; k < p->Vertices.size(); ++k) {
            EXPECT_NEAR(p->Vertices[k].X * kK, q.Vertices[k].X, 1e-9) << i << "/" << k;
            EXPECT_NEAR(p->Vertices[k].Y * kK, q.Vertices[k].Y, 1e-9) << i << "/" << k;
          }
        } else if (const Line3D* l = std::get_if<Line3D>(&file[i].Args)) {
          const Line3D& m = std::get<Line3D>(preview[i].Args);
          EXPECT_NEAR(l->X1 * kK, m.X1, 1e-9);
          EXPECT_NEAR(l->Y2 * kK, m.Y2, 1e-9);
        } else if (const Circle* c = std::get_if<Circle>(&file[i].Args)) {
          const Circle& d = std::get<Circle>(preview[i].Args);
          EXPECT_NEAR(c->X * kK, d.X, 1e-9);
          EXPECT_EQ(c->Radius, d.Radius);  // a world size: the writer divides it
        }
      }
    }
  }
}

// The label of S1 (at the origin) with the default leader of 60 degrees, in the file at k = 0.5.
TEST_F(PlanNodesTest, LabelBlockGeometry) {
  planView.DetailLevel = 1;
  Draw(1, "S1", 1);
  const double L = 3 * kH43;  // levels shown; no well addition at "Uproszczony"
  const double px = L * std::cos(60 * kDeg), py = L * std::sin(60 * kDeg);
  const double wd = 0.9 * kH30 * kW30 * 5 + 0.2 * kH29;

  const auto texts = Recorded<Text>();
  ASSERT_EQ(Texts(), (std::vector<std::string>{"X=0.00", "Y=0.00", "95.50", "100.00", "S1"}));
  // Coordinates under the Ts line (g = 1.2), their underline on layer 28.
  const double ay = py - (1.2 * kH30 + 1.5 * kH31);
  EXPECT_NEAR(texts[0].X, px, 1e-9);
  EXPECT_NEAR(texts[0].Y, ay + 0.2 * kH31, 1e-9);
  EXPECT_NEAR(texts[1].Y, ay - 1.2 * kH31, 1e-9);
  EXPECT_EQ(texts[0].Style, 31);
  const auto lines = Recorded<Line3D>();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].X2 - lines[0].X1, 0.8 * kH31 * kW31 * 6, 1e-9);
  EXPECT_NEAR(lines[0].Y1, ay, 1e-9);
  // Levels: Ts 1.2 heights below the leader's end, the terrain 0.2 above it.
  EXPECT_NEAR(texts[2].Y, py - 1.2 * kH30, 1e-9);
  EXPECT_NEAR(texts[3].Y, py + 0.2 * kH30, 1e-9);
  EXPECT_EQ(texts[2].Style, 30);
  // The name after the levels' width, half a level height down.
  EXPECT_NEAR(texts[4].X, px + wd, 1e-9);
  EXPECT_NEAR(texts[4].Y, py - 0.5 * kH30, 1e-9);
  EXPECT_EQ(texts[4].Style, 29);
  for (const Text& t : texts) EXPECT_EQ(t.Justification, 0);
  EXPECT_EQ(LayersOf<Text>(), (std::vector<int>{26, 26, 26, 26, 19}));
  // The leader: node, leader's end, along 0.9 of the width.
  const auto leader = Recorded<Polyline>().back();
  EXPECT_EQ(leader.Closed, 0);
  ASSERT_EQ(leader.Vertices.size(), 3u);
  EXPECT_NEAR(leader.Vertices[0].X, 0, 1e-9);
  EXPECT_NEAR(leader.Vertices[1].X, px, 1e-9);
  EXPECT_NEAR(leader.Vertices[1].Y, py, 1e-9);
  EXPECT_NEAR(leader.Vertices[2].X, px + 0.9 * wd, 1e-9);
  EXPECT_EQ(LayersOf<Polyline>().back(), 28);

  // At "Szczegółowy" the well adds 0.6 x Dn at the sheet's scale to the leader.
  planView.DetailLevel = 2;
  Draw(1, "S1", 1);
  EXPECT_NEAR(Recorded<Polyline>().back().Vertices[1].X, (L + 0.6 * 1.0 / kK) * std::cos(60 * kDeg), 1e-9);
  Draw(0, "S1", 1);
  EXPECT_NEAR(Recorded<Polyline>().back().Vertices[1].X, (L * kK + 0.6) * std::cos(60 * kDeg), 1e-9);
}

TEST_F(PlanNodesTest, LeftPointingLeaderTurnsTheBlockRight) {
  SetNode("S1", kOK4, 150.0);
  Config().OptionWords[25] = 0x17;
  planView.DetailLevel = 1;
  Draw(1, "S1", 1);
  const double L = 3 * kH43;
  const double px = L * std::cos(150 * kDeg);
  const double wd = -(0.9 * kH30 * kW30 * 8 + 0.2 * kH29);
  const auto texts = Recorded<Text>();
  ASSERT_FALSE(texts.empty());
  for (const Text& t : texts) EXPECT_EQ(t.Justification, 2) << t.Value;
  EXPECT_EQ(texts.back().Value, "S1");
  EXPECT_NEAR(texts.back().X, px + wd, 1e-9);
  // The coordinates' underline runs to the left.
  EXPECT_LT(Recorded<Line3D>().at(0).X2, Recorded<Line3D>().at(0).X1);
  EXPECT_NEAR(Recorded<Polyline>().back().Vertices[2].X, px + 0.9 * wd, 1e-9);

  // The same leader under "180°" reads forwards.
  Config().OptionWords[18] = 2;
  Draw(1, "S1", 1);
  for (const Text& t : Recorded<Text>()) EXPECT_EQ(t.Justification, 0) << t.Value;
}

TEST_F(PlanNodesTest, DraggedLeaderLength) {
  SetNode("S1", kOAz, 1.5);  // 15 sheet millimetres on the screen at 1:500
  SetNode("S1", kOK4, 0.0);
  struct Case {
    cad::TPlanDrawingScale scale;
    double k, planScale;
    uint8_t mode;
    double px;
  } cases[] = {
      {cad::TPlanDrawingScale::AsScreen, 0.5, 2, 1, 15},        // sheet millimetres as on the screen
      {cad::TPlanDrawingScale::Scale1000, 1, 2, 1, 7.5},        // 7.5 m of the world
      {cad::TPlanDrawingScale::Scale1, 0.001, 0.002, 1, 7500},  // in millimetres
      {cad::TPlanDrawingScale::Scale1000, 0.5, 2, 0, 7.5},      // the preview keeps metres
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.px);
    output.Settings.PlanScale = c.scale;
    Scale(c.k, c.planScale);
    Draw(c.mode, "S1", 1);
    const auto leader = Recorded<Polyline>().back();
    EXPECT_NEAR(leader.Vertices[1].X, c.px, 1e-6);
    EXPECT_NEAR(leader.Vertices[1].Y, 0, 1e-6);
  }
}

TEST_F(PlanNodesTest, EdgeCases) {
  // A "." name: the symbol, no label and no leader.
  Draw(1, ".9");
  EXPECT_EQ(Recorded<Circle>().size(), 2u);
  EXPECT_TRUE(Recorded<Text>().empty());
  EXPECT_TRUE(Recorded<Polyline>().empty());
  EXPECT_TRUE(Recorded<Line3D>().empty());

  // "Schematowy": the labels without a symbol.
  planView.DetailLevel = 0;
  Draw(1, "S1");
  EXPECT_TRUE(Recorded<Circle>().empty());
  EXPECT_EQ(Texts().back(), "S1");
  planView.DetailLevel = 2;

  // RW0 equal to Ts is not shown, and Ts takes "Rs=".
  Config().OptionWords[25] = 0x13;
  Draw(1, "S12");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Rs=95.50", "Rt=100.00", "S12"}));
  // The settler bottom shows with its switch.
  Config().OptionWords[26] = 0x1000;
  Draw(1, "S12");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Rd=94.00", "Rs=95.50", "Rt=100.00", "S12"}));
  Config().OptionWords[26] = 0;

  // "Tylko dla PZ z dużą literą": a lower-case or Polish first letter shows its name only, on a
  // leader one style-43 height long (no well addition at "Uproszczony").
  Config().OptionWords[25] = 0x7 | 0x4000;
  planView.DetailLevel = 1;
  for (const char* tag : {"a10", "Ł11"}) {
    SCOPED_TRACE(tag);
    Draw(1, tag);
    EXPECT_EQ(Texts(), std::vector<std::string>{tag});
    const auto leader = Recorded<Polyline>().back();
    const double x = leader.Vertices[0].X;
    EXPECT_NEAR(std::hypot(leader.Vertices[1].X - x, leader.Vertices[1].Y), kH43, 1e-9);
    // The name's width shrinks to a fifth without levels.
    EXPECT_NEAR(Recorded<Text>()[0].X - leader.Vertices[1].X, 0.9 * kH30 * kW30 * 5 / 5 + 0.2 * kH29, 1e-9);
  }
  Draw(1, "S1");
  EXPECT_EQ(Texts().size(), 5u);  // a capital: the whole block

  // Without the name and the levels there is no leader.
  Config().OptionWords[25] = 0x4;
  Draw(1, "S1");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"X=0.00", "Y=0.00"}));
  EXPECT_TRUE(Recorded<Polyline>().empty());
}

TEST_F(PlanNodesTest, DepthBracketsFollowTheFormat) {
  using F = cad::TOutputFormat;
  Config().OptionWords[25] = 0x8002;
  struct Case {
    F format;
    cad::TOutputVariant variant;
    const char* ts;
  } cases[] = {{F::Scr1, cad::TOutputVariant::B, "95.50 [-4.50]"}, {F::Scr2, cad::TOutputVariant::A, "95.50 [-4.50]"},
               {F::Scr3, cad::TOutputVariant::A, "95.50 [-4.50]"}, {F::Scr1, cad::TOutputVariant::A, "95.50 (-4.50)"},
               {F::Mst, cad::TOutputVariant::A, "95.50 (-4.50)"},  {F::Dxf, cad::TOutputVariant::A, "95.50 (-4.50)"},
               {F::Cdl, cad::TOutputVariant::A, "95.50 (-4.50)"}};
  for (const Case& c : cases) {
    output.Settings.Format = c.format;
    output.Settings.Variant = c.variant;
    Draw(1, "S1");
    EXPECT_EQ(Texts().at(0), c.ts) << static_cast<int>(c.format);
  }
}

TEST_F(PlanNodesTest, GeodeticAxesExchangeTheCoordinateTexts) {
  Config().OptionWords[25] = 0x4;
  Config().OptionFloats[25] = 1;
  Draw(1, "S12");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"X=220.000", "Y=10.000"}));
  P().Controls.SetChecked(ctl::FormMain.CBGeoXY, true);
  Draw(1, "S12");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"X=10.000", "Y=220.000"}));
}

TEST_F(PlanNodesTest, FirstNodeOfABranchDrawsNothing) {
  AddProfile(1, 1, 1, 0);
  AddRouteAt(1, 1, 1, 0, {{"S1", 0, 0, "PZ", Sized("STUDNIA", "", 1, 1)}, {"X2", 0, 30, "PZ", Sized("STUDNIA", "", 1, 1)}});
  Select(1, 1, 1, 0);
  Record(1);
  DP().TrasaPom.First();
  plan::DrawPlanNode(*sheet, 1, 1, 1, 1, 90, 1.0);
  EXPECT_TRUE(recorder.Calls().empty());
  DP().TrasaPom.Next();
  plan::DrawPlanNode(*sheet, 1, 1, 1, 2, 90, 1.0);
  EXPECT_FALSE(Recorded<Text>().empty());
}

// A well's circle in the DXF file is its world size at the output scale: "1 : 1000" metres as
// millimetres, "1 : 1" millimetres, "wg ustawień" the screen's 1:500; the scales as a run sets them.
TEST_F(PlanNodesTest, WellCircleInTheFileAtEachDrawingScale) {
  output.OverrideTarget(1, nullptr);
  const fs::path folder = fs::path(TEST_OUTPUT_DIR) / "plans" / "nodes";
  fs::create_directories(folder);
  planView.DetailLevel = 1;
  P().Controls.SetItemIndex(ctl::PlanView.CmBoxSkalaX, 3);  // 1 : 500
  const struct {
    cad::TPlanDrawingScale scale;
    const char* radius;
  } cases[] = {{cad::TPlanDrawingScale::Scale1000, "0.5"},
               {cad::TPlanDrawingScale::Scale1, "500.0"},
               {cad::TPlanDrawingScale::AsScreen, "1.0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radius);
    P().Controls.SetItemIndex(ctl::FormGDR.RGSkala, static_cast<int>(c.scale));
    output.Settings.PlanScale = c.scale;
    planView.SetupScale(true);
    const fs::path dxf = folder / (std::string("scale-") + c.radius + ".dxf");
    output.OpenDrawingFile(ui::Shell(), dxf);
    output.WriteDrawingDefinitions(0);
    AtNode("S1");
    plan::DrawPlanNode(*sheet, 1, 1, 1, 1, 0, 1.0);
    output.CloseDrawingFile();
    std::ifstream in(dxf, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    const auto entities = cadtest::Section(cadtest::Groups(lines), "ENTITIES");
    bool circle = false;
    std::vector<std::string> radii;
    for (const auto& g : entities) {
      if (g.first == "  0") circle = g.second == "CIRCLE";
      if (circle && g.first == " 40") radii.push_back(g.second);
    }
    ASSERT_EQ(radii.size(), 1u);
    EXPECT_NEAR(std::stod(radii[0]), std::stod(c.radius), 1e-9);
    const auto [code, log] = cadtest::RenderDxfToPng(dxf);
    EXPECT_EQ(code, 0) << log;
  }
}

// A plan of every kind of node, written as DXF and rendered to PNG for a person to look at; the
// independent reader's audit must find nothing to fix.
TEST_F(PlanNodesTest, SamplePlanRendersClean) {
  output.OverrideTarget(1, nullptr);
  const fs::path folder = fs::path(TEST_OUTPUT_DIR) / "plans" / "nodes";
  fs::create_directories(folder);
  Scale(1, 2);
  Config().OptionWords[25] = 0x7 | 0x10 | 0x8000;
  Config().OptionWords[26] = 0x1000;
  SetNode("K2", kOK4, 120.0);
  SetNode("S12", kRW0, 96.0);
  struct Sheet {
    const char* name;
    int detail;
    int32_t word18;
    int32_t word26;
  } sheets[] = {{"nodes-detail2", 2, 0, 0x1000}, {"nodes-detail0-90deg", 0, 1, 0x1000}, {"nodes-square-fittings", 3, 0, 0x9000}};
  for (const Sheet& sh : sheets) {
    SCOPED_TRACE(sh.name);
    planView.DetailLevel = sh.detail;
    Config().OptionWords[18] = sh.word18;
    Config().OptionWords[26] = sh.word26;
    const fs::path dxf = folder / (std::string(sh.name) + ".dxf");
    output.OpenDrawingFile(ui::Shell(), dxf);
    output.WriteDrawingDefinitions(0);
    int i = 0;
    for (DP().TrasaPom.First(); !DP().TrasaPom.Eof(); DP().TrasaPom.Next()) {
      ++i;
      plan::DrawPlanNode(*sheet, 1, 1, 1, i, 0, DP().TrasaPom.FieldByName("_Dn").AsFloat());
    }
    output.CloseDrawingFile();
    const auto [code, log] = cadtest::RenderDxfToPng(dxf);
    EXPECT_EQ(code, 0) << log;
    fs::path png = dxf;
    EXPECT_TRUE(fs::exists(png.replace_extension(".png")));
  }
}

}  // namespace
}  // namespace plantest
