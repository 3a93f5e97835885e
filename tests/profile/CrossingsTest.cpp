// Crossings on the profile: cable bundles, the status cross, the range of the profile, the
// level-marker codes sharing one row, and what a row draws with and without its descriptions
// (texts, leader, table value) in each category. Rules as functions; the rows through the
// recorder, over a description list filled directly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "cad/DrawingOutput.h"
#include "profile/Crossings.h"
#include "profile/RouteNodes.h"

namespace profiletest {
namespace {

using computetest::Str;
using computetest::Values;

TEST(CrossingRules, CableBundles) {
  struct Case {
    const char* kind;
    int count;
    std::vector<double> offsets;
  } cases[] = {
      {"", 1, {0}},
      {"ENERG.", 1, {0}},
      {"X2", 2, {-1, 1}},
      {"x2", 2, {-1, 1}},  // either case
      {"X3", 3, {0, -2, 2}},
      {"X4", 4, {-1, 1, -3, 3}},
      {"X5", 5, {0, -2, 2, -4, 4}},
      {"X", 0, {}},     // no count: nothing to draw as a bundle
      {"X99", 99, {}},  // two digits at most
      {"X..", 0, {}},   // a count that is no number is none, not an error
      {"X-.", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(profile::CableCount(c.kind), c.count);
    for (size_t i = 0; i < c.offsets.size(); ++i)
      EXPECT_EQ(profile::CableOffset(int(i) + 1, c.count), c.offsets[i]) << i + 1;
  }
}

TEST(CrossingRules, StatusCross) {
  struct Case {
    const char *stat, *line, *type;
    double width;
    bool draw, surface;
    double half;
  } cases[] = {
      {"ISTN.", "", "KAN.", 0.4, false, false, 0},
      {"likw.", "", "KAN.", 0.4, true, false, 2},        // a / 10 <= 0.4: 0.2 / V
      {"NIECZ.", "", "KAN.", 10, true, false, 5},        // a = 1: a / 2 / V
      {"", "rura do likwidacji", "WOD.", 0.4, true, false, 2},
      {"", "kabel do przełożenia", "KABEL", 0.4, true, false, 2},
      {"", "DO PRZEL", "KABEL", 0.4, false, false, 0},   // the letter with its mark is needed
      {"LIKW.", "", "DROGA", 8, true, true, 2},
      {"LIKW.", "", "TORY", 12, true, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stat) + "|" + c.line + "|" + c.type);
    const profile::TStatusCross s = profile::StatusCrossOf(c.stat, c.line, c.type, c.width, 1, 0.1);
    EXPECT_EQ(s.Draw, c.draw);
    if (!c.draw) continue;
    EXPECT_EQ(s.Surface, c.surface);
    EXPECT_NEAR(s.Half, c.half, 1e-12);
  }
}

TEST(CrossingRules, BothMarkerCodesShareOneRow) {
  struct Case {
    const char *a, *b, *letterA, *letterB;
    double row;
  } cases[] = {
      {"xL5", "yP7", "L", "P", 7},  // the bottom code's number wins
      {"xL5", "P", "L", "P", 5},    // a letter first leaves the row
      {"L", "", "L", "", 0},
      {"STROP", "aL2", "", "L", 2},
      {"zP4", "STROP", "P", "", 4},
      {"xL5", "yP..", "L", "P", 0},  // a number that is none reads as no number, not as an error
  };
  for (const Case& c : cases) {
    std::string a, b;
    double row = 0;
    profile::ParseLevelMarkerCodes(c.a, c.b, a, row, row, b);
    EXPECT_EQ(a, c.letterA) << c.a;
    EXPECT_EQ(b, c.letterB) << c.b;
    EXPECT_EQ(row, c.row) << c.a << " " << c.b;
  }
}

// ---- rows through the recorder

class CrossingsTest : public ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    AddRouteAt(1, 1, 0, 0, {{"A", 0, 0}, {"B", 100, 0}, {"C", 200, 0}});
    Position(1, 1);
    PlaceProfile(0, 200);  // x = 50 + Mb; level 100 at y 100, 10 mm a metre
    State().StartFound = State().EndFound = true;
  }
  // A description row; terrain 102, the utility's axis at 99.
  void Desc(const char* id, double mb, const char* type, const char* kind, double dn, double dw, const char* text,
            Values extra = {}) {
    Values v{{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}, {"N8", mb},
             {"N9", Str(id)}, {"N83", Str(type)}, {"N84", Str(kind)}, {"N85", dn}, {"N86", dw}, {"N78", 99.0},
             {"N79", 99.0 - dw / 2}, {"N17", 102.0}, {"N18", 102.0}, {"N88", Str(text)}, {"N82", Str("16")}};
    v.insert(v.end(), extra.begin(), extra.end());
    datatest::Busy busy(P());
    Append("BAZA5.DB", v);
  }
  void Draw() {
    DP().OpisyPom.Refresh();
    Record(1);
    profile::DrawCrossings(*sheet, 1, 0, 1, 0);
  }
  std::vector<cad::rec::Circle> Circles() { return Recorded<cad::rec::Circle>(); }
  // Calls made on a layer (what was drawn there, SelectLayer excluded).
  int OnLayer(int layer) {
    int n = 0;
    for (const auto& c : recorder.Calls())
      if (c.Layer == layer && !std::holds_alternative<cad::rec::SelectLayer>(c.Args)) ++n;
    return n;
  }
};

TEST_F(CrossingsTest, CableBundlesAndOverheadLines) {
  struct Case {
    const char* kind;
    double axis;
    std::vector<double> xs;
  } cases[] = {
      {"X3", 99, {100, 99, 101}},  // d / divisor = 0.05 / 0.1 = 0.5 mm
      {"X4", 99, {99.5, 100.5, 98.5, 101.5}},
      {"x2", 99, {99.5, 100.5}},
      {"ENERG.", 104, {99.5, 100.5}},  // above the terrain: two wires, whatever the count
      {"ENERG.", 99, {100}},
      {"X..", 99, {100}},  // a mistyped count: one cable, and the profile goes on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    DP().OpisyPom.EmptyTable();
    Desc("uzbr", 50, "KABEL", c.kind, 0.05, 0.05, "", {{"N78", c.axis}});
    Draw();
    const auto circles = Circles();
    ASSERT_EQ(circles.size(), c.xs.size());
    for (size_t i = 0; i < c.xs.size(); ++i) {
      EXPECT_NEAR(circles[i].X, c.xs[i], 1e-9);
      EXPECT_NEAR(circles[i].Radius, 0.025, 1e-12);
      EXPECT_NEAR(circles[i].Y, (c.axis - 100) * 10 + 100, 1e-9);
    }
  }
}

TEST_F(CrossingsTest, RowsBeyondTheFoundEndAreSkipped) {
  Desc("uzbr", 200.01, "KAN.", "SAN.", 0.4, 0.4, "");
  Draw();
  EXPECT_TRUE(Circles().empty());
  State().EndFound = false;
  Draw();
  EXPECT_FALSE(Circles().empty());
}

TEST_F(CrossingsTest, ASewerIsAnEllipseWithItsWallUnlessItsSizeStartsWithZ) {
  Desc("uzbr", 50, "KAN.", "SAN.", 0.4, 0.4, "");
  Draw();
  auto circles = Circles();
  ASSERT_EQ(circles.size(), 2u);  // the pipe and its wall (detail level 2)
  EXPECT_NEAR(circles[0].Radius, 0.2, 1e-12);
  EXPECT_NEAR(circles[1].Radius, 0.22, 1e-12);  // wall _Dn / 20 for sewers
  DP().OpisyPom.EmptyTable();
  Desc("uzbr", 50, "KAN.", "SAN.", 0.4, 0.4, "", {{"N34", Str("Z400")}});
  Draw();
  EXPECT_EQ(Circles().size(), 1u);
}

TEST_F(CrossingsTest, WithoutDescriptionsNoLeaderAndNoTableValue) {
  Desc("uzbr", 50, "WOD.", "", 0.2, 0.2, "", {{"N35", Str("TAK")}});
  Draw();
  EXPECT_TRUE(Recorded<cad::rec::Text>().empty());
  EXPECT_EQ(OnLayer(25), 0);
  EXPECT_EQ(OnLayer(16), 0);

  DP().OpisyPom.EmptyTable();
  Desc("uzbr", 50, "WOD.", "", 0.2, 0.2, "wodociąg", {{"N35", Str("TAK")}});
  Draw();
  const auto texts = Recorded<cad::rec::Text>();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].Value, "wodociąg");
  EXPECT_EQ(texts[0].Angle, 90);
  EXPECT_EQ(texts[0].Style, 19);
  EXPECT_EQ(OnLayer(23), 1);  // the description
  EXPECT_EQ(OnLayer(25), 1);  // one straight leader
  const auto leader = Recorded<cad::rec::Line3D>().back();
  EXPECT_NEAR(leader.X1, 100, 1e-9);
  EXPECT_NEAR(leader.Y1, 90, 1e-9);   // from the axis (99)
  EXPECT_NEAR(leader.Y2, 100, 1e-9);  // to the comparison-level line
}

TEST_F(CrossingsTest, AFenceAboveTheTerrainHasTextsButNoLeader) {
  Config().OptionWords[24] = 32;
  Desc("uzbr", 50, "OGRODZENIE", "", 0.2, 1.5, "ogrodzenie", {{"N82", Str("32")}, {"N79", 102.0}});
  Draw();
  EXPECT_EQ(Recorded<cad::rec::Text>().size(), 1u);
  EXPECT_EQ(OnLayer(24), 1);  // the class-32 description layer
  EXPECT_EQ(OnLayer(25), 0);
}

TEST_F(CrossingsTest, AFittingIsDescribedOnItsOwnLayerAndStyleAndDrawsNoSymbol) {
  Desc("arm", 50, "Armatura", "", 0.2, 0.2, "zasuwa", {{"N82", Str("256")}});
  Draw();
  EXPECT_TRUE(Circles().empty());
  const auto texts = Recorded<cad::rec::Text>();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].Style, 16);
  EXPECT_EQ(OnLayer(20), 1);
}

TEST_F(CrossingsTest, AStatusCrossOverARoadLowersTheRowsAxis) {
  Desc("droga", 50, "DROGA", "", 8, 0.3, "", {{"N31", Str("LIKW.")}, {"N82", Str("32")}});
  Draw();
  std::vector<cad::rec::Polyline> cross;
  for (const auto& p : Recorded<cad::rec::Polyline>())
    if (p.Width == 0.3) cross.push_back(p);
  ASSERT_EQ(cross.size(), 2u);
  // The axis at 99 (y 90) lowered by 0.05 m (0.5 mm); half size 2 for a road narrower than 10 mm.
  EXPECT_NEAR(cross[0].Vertices[0].X, 98, 1e-9);
  EXPECT_NEAR(cross[0].Vertices[0].Y, 87.5, 1e-9);
  EXPECT_NEAR(cross[0].Vertices[1].Y, 91.5, 1e-9);
}

TEST_F(CrossingsTest, AProfileDrawnFromItsEndWalksTheRowsBackwards) {
  PlaceProfile(0, 200, 50, 100, -1);
  Desc("uzbr", 20, "KABEL", "", 0.05, 0.05, "");
  Desc("uzbr", 150, "KABEL", "", 0.05, 0.05, "");
  Draw();
  const auto circles = Circles();
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_NEAR(circles[0].X, 100, 1e-9);  // 150 m first, mirrored
  EXPECT_NEAR(circles[1].X, 230, 1e-9);
}

}  // namespace
}  // namespace profiletest
