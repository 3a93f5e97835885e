// The terrain lines of a profile drawn from its terrain rows and the road and terrain features of
// the description list: which vertices each line gets (stretches, datum steps, rows at one
// chainage, features cut in, held back or hidden), the level markers and table values of the
// existing line, and the description filter put back on every way out.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "cad/DrawingOutput.h"
#include "data/NumberText.h"
#include "profile/SheetConversions.h"
#include "profile/TerrainLines.h"

namespace profiletest {
namespace {

using computetest::RouteRow;
using computetest::Str;
using computetest::Values;
using profile::TSurfaceFeature;
using profile::TSurfaceMatch;

// ---------------------------------------------------------------- rules

TEST(SurfaceFeatureTest, WhichLineMeetsAFeature) {
  const TSurfaceFeature terrain{"teren", 50, 4, "", 99, 98, 97};  // reaches 48..52
  const TSurfaceFeature road{"droga", 50, 4, "", 99, 98, 97};     // reaches 47..53
  auto with = [](TSurfaceFeature f, std::string status, double width = -1) {
    f.Status = std::move(status);
    if (width >= 0) f.Width = width;
    return f;
  };
  struct Case {
    const char* what;
    TSurfaceFeature f;
    bool useStatus, roads;
    double chainage, previous;
    TSurfaceMatch want;
  };
  const Case cases[] = {
      {"inside, levels equal", terrain, false, false, 49, 45, TSurfaceMatch::Existing},
      {"inside, levels differ", terrain, true, false, 49, 45, TSurfaceMatch::Designed},
      {"an existing strip stays with the existing line", with(terrain, "istn."), true, false, 49, 45,
       TSurfaceMatch::Existing},
      {"liquidated", with(terrain, "LIKW."), true, false, 49, 45, TSurfaceMatch::Existing},
      {"not to be changed", with(terrain, "Niecz."), true, false, 49, 45, TSurfaceMatch::Existing},
      {"planned", with(terrain, "PROJ."), true, false, 49, 45, TSurfaceMatch::Designed},
      {"at its edges", terrain, false, false, 52, 45, TSurfaceMatch::Existing},
      {"ahead: no later feature either", terrain, false, false, 47.9, 45, TSurfaceMatch::Exit},
      {"jumped over", terrain, false, false, 60, 40, TSurfaceMatch::Existing},
      {"jumped over from the first row", terrain, false, false, 60, 0, TSurfaceMatch::Existing},
      {"passed before", terrain, false, false, 60, 49, TSurfaceMatch::Next},
      {"road without levelling", road, false, false, 50, 45, TSurfaceMatch::Next},
      {"road ahead without levelling", road, false, false, 40, 30, TSurfaceMatch::Exit},
      {"road with levelling", road, false, true, 47.5, 45, TSurfaceMatch::Existing},
      {"wider than 10 m", with(terrain, "", 10.5), false, false, 50, 45, TSurfaceMatch::Next},
      {"wider than 10 m, ahead", with(terrain, "", 10.5), false, false, 20, 10, TSurfaceMatch::Next},
      {"10 m exactly", with(terrain, "", 10), false, false, 50, 45, TSurfaceMatch::Existing},
      {"another kind", with(TSurfaceFeature{"opis", 50, 4, "", 0, 0, 0}, ""), false, true, 50, 45, TSurfaceMatch::Next},
  };
  for (const Case& c : cases)
    EXPECT_EQ(profile::MatchSurfaceFeature(c.f, c.useStatus, c.chainage, c.previous, c.roads), c.want) << c.what;
}

TEST(SurfaceFeatureTest, Reach) {
  EXPECT_EQ(profile::FeatureReach({"teren", 0, 4, "", 0, 0, 0}).Half, 2);
  EXPECT_EQ(profile::FeatureReach({"teren", 0, 4, "", 0, 0, 0}).Inner, 1);
  EXPECT_EQ(profile::FeatureReach({"droga", 0, 4, "", 0, 0, 0}).Half, 3);
  EXPECT_EQ(profile::FeatureReach({"droga", 0, 4, "", 0, 0, 0}).Inner, 2);
}

TEST(TerrainTableValueTest, KindAndForceOfARow) {
  // Style 2 is 2.5 mm high at 1 m per mm: rows further than 5 m apart are always written.
  struct Case {
    const char* id;
    const char* dw;
    double odl;
    bool write;
    int kind;
    const char* force;
  };
  const Case cases[] = {
      {"punkt", "", 6, true, 1, ""},
      {"punkt", "", 4, true, -1, ""},       // close: written only when forced
      {"punkt", "tak", 4, true, -1, "TAK"},  // forced
      {"punkt", "NIE", 20, false, 0, "NIE"},
      {"punkt", "nie", 20, false, 0, "NIE"},
      {"PZ", "TAK", 20, false, 0, ""},  // route nodes and connection points write their own
      {"PW", "", 20, false, 0, ""},
  };
  for (const Case& c : cases) {
    const auto v = profile::TerrainTableValue(c.id, c.dw, c.odl, 1.0, 2.5);
    EXPECT_EQ(v.Write, c.write) << c.id << " " << c.dw << " " << c.odl;
    if (!c.write) continue;
    EXPECT_EQ(v.Kind, c.kind) << c.id << " " << c.dw << " " << c.odl;
    EXPECT_EQ(v.Force, c.force);
  }
}

TEST(TerrainVertexTest, MarkerTravelsInTheTagWords) {
  for (double m : {0.0, 1.0}) {
    const TTaggedPoint p = profile::MarkedVertex(3, 4, m);
    EXPECT_EQ(profile::VertexMarker(p), m);
    EXPECT_EQ(p.X, 3);
  }
  EXPECT_EQ(profile::MarkedVertex(0, 0, 0).Tag, 0);
  EXPECT_EQ(profile::MarkedVertex(0, 0, 0).Extra, 0);
}

// ---------------------------------------------------------------- the lines

// A terrain row: existing and designed level; `entered` marks the levels given at the row (ORTi,
// ORTp); oodc the comparison level from the row on.
struct Terrain {
  double mb, rti, rtp;
  std::string kind = "punkt";
  int oodc = 100;
  bool enteredI = true, enteredP = false;
  Values extra = {};
};

class TerrainLinesTest : public ProfileFixture {
 protected:
  // One profile (project 1, collector 1) over its terrain rows, the sheet placed for chainages
  // 0..100 at x = 50 (1 mm per metre, 10 mm per metre of level, datum 100 at y = 100).
  void MakeProfile(const std::vector<Terrain>& rows, int direction = 1) {
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    std::vector<RouteRow> route;
    double prev = 0;
    for (const Terrain& t : rows) {
      Values v{{"N17", t.rti}, {"N18", t.rtp}, {"N42", int64_t(t.oodc)}, {"N12", t.mb - prev}};
      if (t.enteredI) v.push_back({"N52", t.rti});
      if (t.enteredP) v.push_back({"N53", t.rtp});
      v.insert(v.end(), t.extra.begin(), t.extra.end());
      route.push_back({t.mb, t.kind, v});
      prev = t.mb;
    }
    AddRoute(1, 1, 0, 0, route);
    Position(1);
    PlaceProfile(0, 100, 50, 100, direction);
    Record(1);
  }
  // A road ("droga") or terrain strip ("teren") of the description list.
  void AddFeature(const std::string& kind, double mb, double width, double middle, double low, double high,
                  const std::string& status = "") {
    Append("BAZA5.DB", {{"N9", Str(kind)}, {"N8", mb}, {"N85", width}, {"N31", Str(status)}, {"N78", middle},
                        {"N79", low}, {"N80", high}});
  }
  // The sheet y of a level under comparison level `datum`.
  double Y(double level, int32_t datum = 100) {
    const int32_t keep = State().CurrentDatum;
    State().CurrentDatum = datum;
    const double y = profile::LevelToSheetY(*sheet, level);
    State().CurrentDatum = keep;
    return y;
  }
  // The polylines drawn on a layer.
  std::vector<std::vector<TTaggedPoint>> Lines(int layer) const {
    std::vector<std::vector<TTaggedPoint>> out;
    for (const auto& c : recorder.Calls())
      if (const auto* p = std::get_if<cad::rec::Polyline>(&c.Args); p && c.Layer == layer)
        out.push_back(p->Vertices);
    return out;
  }
  static std::vector<double> Xs(const std::vector<TTaggedPoint>& v) {
    std::vector<double> out;
    for (const auto& p : v) out.push_back(std::round(p.X * 1000) / 1000);
    return out;
  }
  // The level marker texts (styles 22 and 23).
  std::vector<cad::rec::Text> Markers() const {
    std::vector<cad::rec::Text> out;
    for (const auto& t : Recorded<cad::rec::Text>())
      if (t.Style == 22 || t.Style == 23) out.push_back(t);
    return out;
  }
};

// Existing levels 100 + mb / 100; `differ` lists the chainages where the design lies 0.5 m above.
std::vector<Terrain> Rows(const std::vector<double>& mbs, const std::vector<double>& differ) {
  std::vector<Terrain> out;
  for (double mb : mbs) {
    const double rti = 100 + mb / 100;
    bool d = false;
    for (double m : differ) d = d || m == mb;
    out.push_back({mb, rti, d ? rti + 0.5 : rti, mb == mbs.front() || mb == mbs.back() ? "PZ" : "punkt"});
  }
  return out;
}

TEST_F(TerrainLinesTest, DesignedLineOnlyWhereTheLevelsDiffer) {
  const std::vector<double> mbs{0, 10, 20, 30, 40, 50, 60, 70, 100};
  struct Case {
    const char* what;
    std::vector<double> differ;
    std::vector<std::vector<double>> lines;  // x of each designed polyline's vertices
  };
  const std::vector<Case> cases = {
      {"equal everywhere", {}, {}},
      {"a stretch: from the row before to the row after", {20, 30}, {{60, 70, 80, 90}}},
      {"a stretch from the start", {0, 10}, {{50, 60, 70}}},
      {"two stretches", {20, 60}, {{60, 70, 80}, {100, 110, 120}}},
      {"up to the end", {70, 100}, {{110, 120, 150}}},
  };
  int project = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (project++) {
      TearDown();
      SetUp();
    }
    const auto rows = Rows(mbs, c.differ);
    MakeProfile(rows);
    profile::DrawDesignedTerrain(*sheet, 1, 0, 0);
    const auto lines = Lines(1);
    ASSERT_EQ(lines.size(), c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(Xs(lines[i]), c.lines[i]);
      // Every vertex on the design level of its row, the start on the existing terrain.
      for (const auto& v : lines[i]) {
        const double mb = v.X - 50;
        const Terrain* row = nullptr;
        for (const auto& r : rows)
          if (std::fabs(r.mb - mb) < 1e-9) row = &r;
        ASSERT_TRUE(row);
        EXPECT_NEAR(v.Y, Y(row->rtp), 1e-9) << mb;
      }
    }
    EXPECT_TRUE(Lines(2).empty());
  }
}

TEST_F(TerrainLinesTest, DatumChangeStepsBothLines) {
  std::vector<Terrain> rows = Rows({0, 10, 20, 30, 40, 100}, {20, 30, 40});
  for (auto& r : rows) r.oodc = r.mb >= 30 ? 102 : 100;
  MakeProfile(rows);
  State().DatumVaries = true;
  profile::DrawDesignedTerrain(*sheet, 1, 0, 0);
  profile::DrawExistingTerrain(*sheet, 1, 0, 0);
  // At 30 (x 80) each line gets the row's level under the old datum, then under the new one.
  const auto designed = Lines(1);
  ASSERT_EQ(designed.size(), 1u);
  EXPECT_EQ(Xs(designed[0]), (std::vector<double>{60, 70, 80, 80, 90, 150}));
  EXPECT_NEAR(designed[0][2].Y, Y(100.8, 100), 1e-9);
  EXPECT_NEAR(designed[0][3].Y, Y(100.8, 102), 1e-9);
  EXPECT_EQ(profile::VertexMarker(designed[0][2]), 0);
  const auto existing = Lines(2);
  ASSERT_EQ(existing.size(), 1u);
  EXPECT_EQ(Xs(existing[0]), (std::vector<double>{50, 60, 70, 80, 80, 90, 150}));
  EXPECT_NEAR(existing[0][3].Y, Y(100.3, 100), 1e-9);
  EXPECT_NEAR(existing[0][4].Y, Y(100.3, 102), 1e-9);
  EXPECT_EQ(profile::VertexMarker(existing[0][3]), 0);
  EXPECT_EQ(profile::VertexMarker(existing[0][4]), 1) << "the row's own vertex keeps its marker";
  EXPECT_EQ(State().CurrentDatum, 102);
  EXPECT_EQ(State().DatumStep, 0);
}

TEST_F(TerrainLinesTest, RowsAtOneChainageWhileTheDatumVaries) {
  // Two terrain rows 0.05 mm apart: while the datum varies the comparison level's look-up leaves
  // the cursor on the second and only it is drawn; otherwise both are.
  for (bool varies : {true, false}) {
    SCOPED_TRACE(varies);
    if (!varies) {
      TearDown();
      SetUp();
    }
    MakeProfile({{0, 100, 100, "PZ"}, {30, 101, 101}, {30.00005, 105, 105, "punkt", 100, false}, {100, 100, 100, "PZ"}});
    State().DatumVaries = varies;
    profile::DrawExistingTerrain(*sheet, 1, 0, 0);
    const auto lines = Lines(2);
    ASSERT_EQ(lines.size(), 1u);
    std::vector<double> at80;
    for (const auto& v : lines[0])
      if (std::fabs(v.X - 80) < 0.001) at80.push_back(v.Y);
    if (varies) {
      ASSERT_EQ(at80.size(), 1u);
      EXPECT_NEAR(at80[0], Y(105), 1e-9);
    } else {
      EXPECT_EQ(at80.size(), 2u);
    }
  }
}

TEST_F(TerrainLinesTest, FeaturesCutIntoTheExistingLine) {
  struct Feature {
    std::string kind;
    double mb, width;
  };
  struct Case {
    const char* what;
    std::vector<Feature> features;
    bool roads;
    std::vector<double> xs;
  };
  const std::vector<Case> cases = {
      {"a terrain strip 4 m wide at 50", {{"teren", 50, 4}}, false, {50, 90, 98, 99, 101, 102, 110, 150}},
      {"a road 4 m wide at 50: its far edge held to the row's end",
       {{"droga", 50, 4}},
       true,
       {50, 90, 97, 98, 102, 103, 110, 150}},
      {"the held edge before the next feature",
       {{"droga", 50, 4}, {"teren", 55, 2}},
       true,
       {50, 90, 97, 98, 102, 103, 104, 104.5, 105.5, 106, 110, 150}},
      {"the held edge after a strip that starts under the road",
       {{"droga", 50, 4}, {"teren", 53, 2}},
       true,
       {50, 90, 97, 98, 102, 102, 102.5, 103.5, 104, 103, 110, 150}},
      {"roads without levelling", {{"droga", 50, 4}}, false, {50, 90, 110, 150}},
      {"wider than 10 m", {{"teren", 50, 10.5}}, false, {50, 90, 110, 150}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    for (const auto& f : c.features) AddFeature(f.kind, f.mb, f.width, 99, 98, 97);
    MakeProfile({{0, 100, 100, "PZ"}, {40, 100, 100}, {60, 100, 100}, {100, 100, 100, "PZ"}});
    if (c.roads) Config().OptionWords[13] |= 0x8;
    profile::DrawExistingTerrain(*sheet, 1, 0, 0);
    const auto lines = Lines(2);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Xs(lines[0]), c.xs);
    // The first feature's near edge, middle and far edge levels.
    if (c.xs.size() > 4) {
      EXPECT_NEAR(lines[0][2].Y, Y(98), 1e-9);
      EXPECT_NEAR(lines[0][3].Y, Y(99), 1e-9);
      EXPECT_EQ(profile::VertexMarker(lines[0][2]), 0);
    }
    EXPECT_TRUE(Lines(1).empty()) << "the levels agree: no designed line";
    EXPECT_FALSE(DP().OpisyPom.Filtered());
    EXPECT_EQ(DP().OpisyPom.FilterText(), "");
  }
}

TEST_F(TerrainLinesTest, PlannedFeatureGoesIntoTheDesignedLine) {
  AddFeature("teren", 50, 4, 101, 100.5, 100.5);
  MakeProfile({{0, 100, 100, "PZ"}, {40, 100, 100}, {49, 100, 101}, {60, 100, 100}, {100, 100, 100, "PZ"}});
  profile::DrawDesignedTerrain(*sheet, 1, 0, 0);
  profile::DrawExistingTerrain(*sheet, 1, 0, 0);
  const auto designed = Lines(1);
  ASSERT_EQ(designed.size(), 1u);
  // From the row before, through the strip cut at 49, to the row after.
  EXPECT_EQ(Xs(designed[0]), (std::vector<double>{90, 98, 99, 101, 102, 110}));
  const auto existing = Lines(2);
  ASSERT_EQ(existing.size(), 1u);
  EXPECT_EQ(Xs(existing[0]), (std::vector<double>{50, 90, 99, 110, 150})) << "the existing line passes under it";
}

TEST_F(TerrainLinesTest, FeaturePartlyBeforeTheLinesEnd) {
  AddFeature("teren", 50, 4, 99, 98, 97);      // 48..52
  AddFeature("teren", 52.5, 4, 96, 95, 94);    // 50.5..54.5: its first half lies under the first
  const std::vector<Terrain> rows{{0, 100, 100, "PZ"}, {40, 100, 100}, {52, 100, 100}, {100, 100, 100, "PZ"}};
  MakeProfile(rows);
  profile::DrawExistingTerrain(*sheet, 1, 0, 0);
  auto lines = Lines(2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Xs(lines[0]), (std::vector<double>{50, 90, 98, 99, 101, 102, 103.5, 104.5, 150}));
  for (const auto& l : Recorded<cad::rec::Line3D>()) EXPECT_NE(l.Colour, -8) << "the file gets no grey lines";

  // The preview joins the hidden points with a grey line, and the row under the feature too.
  Record(0);
  profile::DrawExistingTerrain(*sheet, 0, 0, 0);
  lines = Lines(2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Xs(lines[0]), (std::vector<double>{50, 90, 98, 99, 101, 102, 103.5, 104.5, 150}));
  std::vector<cad::rec::Line3D> grey;
  for (const auto& c : recorder.Calls())
    if (const auto* l = std::get_if<cad::rec::Line3D>(&c.Args)) {
      EXPECT_EQ(l->Colour, -8);
      EXPECT_EQ(c.Layer, 2);
      grey.push_back(*l);
    }
  ASSERT_EQ(grey.size(), 3u);
  EXPECT_EQ(grey[0], (cad::rec::Line3D{100.5, Y(95), 0, 101.5, Y(96), 0, 0, -8}));
  // The row at 52 lies under the strips: joined from the row before at its level.
  EXPECT_EQ(grey[1], (cad::rec::Line3D{90, Y(100), 0, 102, Y(100), 0, 0, -8}));
  // The last row draws its vertex and the grey line from the hidden row.
  EXPECT_EQ(grey[2], (cad::rec::Line3D{102, Y(100), 0, 150, Y(100), 0, 0, -8}));
}

TEST_F(TerrainLinesTest, ProfileDrawnFromItsEnd) {
  MakeProfile({{0, 100, 100, "PZ"}, {40, 101, 101}, {60, 102, 102}, {100, 103, 103, "PZ"}}, -1);
  profile::DrawExistingTerrain(*sheet, 1, 0, 0);
  const auto lines = Lines(2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Xs(lines[0]), (std::vector<double>{150, 110, 90, 50}));
  EXPECT_EQ(sheet->LastTableValueX, profileView.SheetCursorX);
}

TEST_F(TerrainLinesTest, LevelMarkersOfTerrainPoints) {
  struct Case {
    const char* what;
    int word17, word16;
    std::vector<std::string> texts;
    int style;
  };
  const std::vector<Case> cases = {
      {"none asked", 0, 0, {}, 0},
      {"existing levels of entered points only, no route node", 0x2, 0, {"100.40", "100.70"}, 22},
      {"designed levels where they differ", 0x1, 0, {"101.10"}, 22},
      {"designed as the difference", 0x1, 0x1, {"0.70"}, 23},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    MakeProfile({{0, 100, 100, "PZ"},
                 {40, 100.4, 101.1, "punkt", 100, true, true},
                 {55, 100.55, 100.55, "punkt", 100, false},
                 {70, 100.7, 100.7},
                 {100, 101, 101, "PZ"}});
    Config().OptionWords[17] = c.word17;
    Config().OptionWords[16] = c.word16;
    profile::DrawExistingTerrain(*sheet, 1, 0, 0);
    const auto markers = Markers();
    ASSERT_EQ(markers.size(), c.texts.size());
    for (size_t i = 0; i < markers.size(); ++i) {
      EXPECT_EQ(markers[i].Value, c.texts[i]);
      EXPECT_EQ(markers[i].Style, c.style);
    }
    const auto lines = Lines(2);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 5u) << "route nodes get vertices";
    EXPECT_EQ(profile::VertexMarker(lines[0][1]), 1);
    EXPECT_EQ(profile::VertexMarker(lines[0][2]), 0) << "no level entered at 55";
  }
}

// A writer that fails at the first polyline.
class FailingTarget : public cad::RecordingTarget {
 public:
  FailingTarget() : RecordingTarget(1) {}
  void Polyline(const cad::DrawCtx&, int, int, std::span<const TTaggedPoint>, const cad::TPolylineExtremes&, int,
                double) override {
    throw std::runtime_error("disk full");
  }
};

TEST_F(TerrainLinesTest, DescriptionFilterPutBackOnEveryWayOut) {
  AddFeature("teren", 50, 4, 99, 98, 97);
  MakeProfile(Rows({0, 10, 20, 100}, {10}));
  tables::Cursor& opisy = DP().OpisyPom;
  opisy.SetFilter("N8 > 1");
  FailingTarget failing;
  output.OverrideTarget(1, &failing);
  EXPECT_THROW(profile::DrawDesignedTerrain(*sheet, 1, 0, 0), std::runtime_error);
  EXPECT_FALSE(opisy.Filtered());
  EXPECT_EQ(opisy.FilterText(), "N8 > 1");
  Record(1);
  opisy.SetFiltered(true);
  profile::DrawExistingTerrain(*sheet, 1, 0, 0);
  EXPECT_TRUE(opisy.Filtered()) << "a filter set before the run stays";
  EXPECT_EQ(opisy.FilterText(), "N8 > 1");
}

TEST_F(TerrainLinesTest, VertexBuffersGrowWithTheVertices) {
  // Three rows size the buffer for six vertices; the last point jumps over thirty strips, each
  // cut in with four points, and none of them is lost.
  for (int i = 0; i < 30; ++i) AddFeature("teren", i * 3 + 1.5, 1, 99, 98, 97);
  MakeProfile({{0, 100, 100, "PZ"}, {99, 100, 100}, {100, 100, 100, "PZ"}});
  profile::DrawExistingTerrain(*sheet, 1, 0, 0);
  const auto lines = Lines(2);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 1 + 30 * 4 + 2u);
  for (size_t k = 1; k + 2 < lines[0].size(); ++k) EXPECT_LT(lines[0][k - 1].X, lines[0][k].X) << k;
  EXPECT_DOUBLE_EQ(lines[0][120].X, 50 + 88.5 + 0.5);
  const size_t grown = sheet->ExistingVertices.size();
  EXPECT_GE(grown, lines[0].size());

  // A smaller profile next keeps the grown buffer.
  TearDown();
  SetUp();
  MakeProfile({{0, 100, 100, "PZ"}, {100, 100, 100, "PZ"}});
  sheet->ExistingVertices.resize(grown);
  profile::DrawExistingTerrain(*sheet, 1, 0, 0);
  EXPECT_EQ(sheet->ExistingVertices.size(), grown);
  EXPECT_EQ(Lines(2).size(), 1u);
}

}  // namespace
}  // namespace profiletest
