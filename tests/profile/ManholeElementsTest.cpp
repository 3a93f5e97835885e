// Manhole elements: the halves and their lines, ring joints, the cone or slab, the base outline and
// the invert channel or its floor layer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ManholeFixture.h"
#include "profile/ManholeElements.h"

namespace profiletest {
namespace {

using cad::rec::Bar;
using cad::rec::Line3D;
using cad::rec::Polyline;

// The table is in metres and ConeShapeOf works in sheet units, so sizes are divided by s going in
// and results multiplied by s coming out: a 0.6 m opening enters as 12 units and its half returns
// as 6, or 0.3 m. Both cones have a top outer half of 0.375 m, while a slab runs out to half the
// diameter given, 0.75 m for 1.5 m.
TEST(ConeShape, SlabOrConeOpeningAndClosingLines) {
  // Scales 1:50 both ways: 1 m is 20 sheet mm.
  constexpr double s = 0.05;
  struct Case {
    const char* name;
    double opening, diameter, height;  // metres
    bool slab;
    double topInner, topOuter, bottomInner, closingTop, closingBottom;  // metres
  };
  // The last two rows differ only in height, and only the closing lines move: at 0.28 m they sit
  // at half the opening, 0.4 m, and at 0.2 m they are drawn in to 0.3 m.
  const Case cases[] = {
      {"cone", 0.6, 1.0, 0.6, false, 0.3, 0.375, 0.3, 0.3, 0.3},
      {"0.28 m: a slab closed at the opening", 0.6, 1.2, 0.28, true, 0.3, 0.6, 0.3, 0.3, 0.3},
      {"0.8 m opening narrowed at the top of a cone", 0.8, 1.25, 0.6, false, 0.3, 0.375, 0.4, 0.3, 0.4},
      {"0.8 m opening narrowed at the top of a slab", 0.8, 1.5, 0.28, true, 0.3, 0.75, 0.3, 0.4, 0.4},
      {"0.25 m or less: closed at w both ends", 0.8, 1.5, 0.2, true, 0.3, 0.75, 0.3, 0.3, 0.3},
  };
  for (const Case& c : cases) {
    const profile::TConeShape k = profile::ConeShapeOf(c.opening / s, c.diameter / s, c.height / s, s, s);
    EXPECT_EQ(k.Slab, c.slab) << c.name;
    EXPECT_NEAR(k.TopInner * s, c.topInner, 1e-12) << c.name;
    EXPECT_NEAR(k.TopOuter * s, c.topOuter, 1e-12) << c.name;
    EXPECT_NEAR(k.BottomInner * s, c.bottomInner, 1e-12) << c.name;
    EXPECT_NEAR(k.ClosingTop * s, c.closingTop, 1e-12) << c.name;
    EXPECT_NEAR(k.ClosingBottom * s, c.closingBottom, 1e-12) << c.name;
  }
}

class ManholeElementsTest : public ManholeFixture {
 protected:
  void SetUp() override {
    ManholeFixture::SetUp();
    PlaceProfile(0, 100);
    Record(1);
  }
};

// Each two-half element: with LevelStep 0 its halves, then its closing lines; with LevelStep 1
// each half followed by its break lines, the backward half 1 m higher.
TEST_F(ManholeElementsTest, HalvesBreakLinesAndClosingLines) {
  constexpr double X = 100, T = 50;
  struct Case {
    const char* name;
    // Only the level step is left open, so both drawings of a case share every other argument and
    // a difference between them comes from the step.
    std::function<void(int levelStep)> draw;
    std::string flat, stepped;
  };
  // The well ring has a single closing line when flat but two break lines after each half when
  // stepped. Mortar and slab draw no lines in either form, so the line checks below have nothing
  // to test for them.
  const std::vector<Case> cases = {
      {"adjustment ring", [&](int l) { profile::DrawAdjustmentRing(*sheet, 1, 0, 0, X, T, 6, 7.5, 1, l, "Typowy"); },
       "P0 P0 L L", "P0 L L P0 L L"},
      {"levelling ring", [&](int l) { profile::DrawLevellingRing(*sheet, 1, 0, 0, X, T, 6, 6.9, 0.1, l); }, "P0 P0 L L",
       "P0 L L P0 L L"},
      {"well ring", [&](int l) { profile::DrawWellRing(*sheet, 1, 0, 0, X, T, 10, 12.5, 10, 1, l); }, "P12 P12 L",
       "P12 L L P12 L L"},
      {"cone", [&](int l) { profile::DrawConeSection(*sheet, 1, 0, 0, X, T, 6, 7.5, 6, l, "Typowy"); }, "P10 P10 L L",
       "P10 L L P10 L L"},
      {"reducing slab", [&](int l) { profile::DrawReducingSlab(*sheet, 1, 0, 0, X, T, 12, 15, 2, l, "Typowy"); },
       "P10 P10 L L", "P10 L L P10 L L"},
      {"top joint mortar", [&](int l) { profile::DrawTopJointMortar(*sheet, 1, 0, 0, X, T, 10, 12.5, l); }, "P23 P23",
       "P23 P23"},
      {"bottom joint mortar", [&](int l) { profile::DrawBottomJointMortar(*sheet, 1, 0, 0, X, T, 10, 12.5, l); },
       "P23 P23", "P23 P23"},
      {"slab", [&](int l) { profile::DrawSlabSection(*sheet, 1, 0, 0, X, T, 13, 15, 1.5, l); }, "P10 P10", "P10 P10"},
  };
  for (const Case& c : cases) {
    recorder.Clear();
    c.draw(0);
    EXPECT_EQ(Tokens(), c.flat) << c.name;
    // Kept by value, because the recorder is cleared before the stepped drawing that is compared
    // with it.
    const auto flat = Recorded<Polyline>();
    // The closing lines run across the axis.
    for (const Line3D& l : Recorded<Line3D>()) EXPECT_LT((l.X1 - X) * (l.X2 - X), 0) << c.name;

    recorder.Clear();
    c.draw(1);
    EXPECT_EQ(Tokens(), c.stepped) << c.name;
    const auto stepped = Recorded<Polyline>();
    ASSERT_EQ(stepped.size(), 2u) << c.name;
    // Forward half as without a step; backward half the mirror raised by v(1 m).
    ASSERT_EQ(stepped[0].Vertices.size(), flat[0].Vertices.size()) << c.name;
    // The forward half must not move even by a rounding error, hence the exact comparison. The
    // backward half is computed as 2 * X - x and gets a tolerance: a point at 106 has its mirror
    // at 94, and V(1) raises it by 10 units at 1:100.
    for (size_t i = 0; i < flat[0].Vertices.size(); ++i) {
      EXPECT_EQ(stepped[0].Vertices[i].X, flat[0].Vertices[i].X) << c.name;
      EXPECT_EQ(stepped[0].Vertices[i].Y, flat[0].Vertices[i].Y) << c.name;
    }
    ASSERT_EQ(stepped[1].Vertices.size(), flat[0].Vertices.size()) << c.name;
    for (size_t i = 0; i < stepped[1].Vertices.size(); ++i) {
      EXPECT_NEAR(stepped[1].Vertices[i].X, 2 * X - flat[0].Vertices[i].X, 1e-12) << c.name;
      EXPECT_NEAR(stepped[1].Vertices[i].Y, flat[0].Vertices[i].Y + V(1), 1e-12) << c.name;
    }
    // Break lines end at the axis, on their half's side.
    for (const Line3D& l : Recorded<Line3D>()) {
      EXPECT_EQ(l.X2, X) << c.name;
      EXPECT_EQ(l.Y1, l.Y2) << c.name;
    }
  }
}

TEST_F(ManholeElementsTest, WellRingJointsStackWithoutGaps) {
  // H is the height of one ring here and hides the fixture's H(). The upper ring spans 80 to 70
  // and the lower one starts at 70, so joint shapes that differ would leave a gap or an overlap.
  constexpr double X = 100, T = 80, H = 10, p = 0.3;  // v(0.03) at 1:100 vertically
  struct Case {
    int detail;
    size_t points;
  };
  for (const Case c : {Case{2, 4}, Case{3, 12}}) {
    profileView.DetailLevel = c.detail;
    recorder.Clear();
    profile::DrawWellRing(*sheet, 1, 0, 0, X, T, 10, 16, H, 1, 0);
    profile::DrawWellRing(*sheet, 1, 0, 0, X, T - H, 10, 16, H, 0, 0);
    const auto rings = Recorded<Polyline>();
    ASSERT_EQ(rings.size(), 4u);
    EXPECT_EQ(rings[0].Hatch, 12);
    EXPECT_EQ(rings[2].Hatch, -12) << "hatch sign 0 turns the hatch";
    const auto& upper = rings[0].Vertices;
    const auto& lower = rings[2].Vertices;
    ASSERT_EQ(upper.size(), c.points) << c.detail;
    // At detail 2 a half is a plain outline of 4 points. The pass ends here because the indices up
    // to 11 used below exist only in the 12-point form.
    if (c.detail == 2) {
      EXPECT_DOUBLE_EQ(upper[2].Y, T - H);
      continue;
    }
    // The outer part sits 2p lower than the inner part at both joints...
    EXPECT_NEAR(upper[0].Y, T, 1e-12);
    // With p = 0.3 the outer part lies at 80 - 0.6 = 79.4 at the top joint and at 70 - 0.6 = 69.4
    // at the bottom one; 8 is half the outer width of 16.
    EXPECT_NEAR(upper[5].Y, T - 2 * p, 1e-12);
    EXPECT_NEAR(upper[5].X, X + 8, 1e-12);
    EXPECT_NEAR(upper[6].Y, T - H - 2 * p, 1e-12);
    // ...so the upper ring's bottom steps are the lower ring's top steps.
    for (int i = 0; i < 6; ++i) {
      // Points 0 to 5 run outwards along the top and 6 to 11 back inwards along the bottom, so 11
      // - i is the point facing i: upper[6] at 69.4 meets lower[5] at 70 - 0.6.
      const auto& a = upper[static_cast<size_t>(11 - i)];
      const auto& b = lower[static_cast<size_t>(i)];
      EXPECT_NEAR(a.X, b.X, 1e-12) << i;
      EXPECT_NEAR(a.Y, b.Y, 1e-12) << i;
    }
  }
}

TEST_F(ManholeElementsTest, RebatedProfilesOnlyAtDetailThreeOutsideTypical) {
  struct Case {
    int detail;
    const char* system;
    size_t ring, cone, slab;
  };
  // A plain half has 4 points. Both conditions are needed for more: "Typowy" stays plain at detail
  // 3, and "Pref." stays plain at detail 2.
  const Case cases[] = {
      {3, "Pref.", 8, 10, 12}, {3, "BS", 8, 10, 12}, {3, "Typowy", 4, 4, 4}, {2, "Pref.", 4, 4, 4},
  };
  for (const Case& c : cases) {
    // The element functions take no detail argument and follow the view's level, so it has to be
    // set before they are called.
    profileView.DetailLevel = c.detail;
    recorder.Clear();
    profile::DrawAdjustmentRing(*sheet, 1, 0, 0, 100, 50, 6, 7.5, 1, 0, c.system);
    profile::DrawConeSection(*sheet, 1, 0, 0, 100, 40, 6, 7.5, 6, 0, c.system);
    profile::DrawReducingSlab(*sheet, 1, 0, 0, 100, 30, 12, 15, 2, 0, c.system);
    const auto p = Recorded<Polyline>();
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[0].Vertices.size(), c.ring) << c.system << c.detail;
    EXPECT_EQ(p[2].Vertices.size(), c.cone) << c.system << c.detail;
    EXPECT_EQ(p[4].Vertices.size(), c.slab) << c.system << c.detail;
  }
}

TEST_F(ManholeElementsTest, AdjustmentRingReturnsItsHeight) {
  EXPECT_EQ(profile::DrawAdjustmentRing(*sheet, 1, 0, 0, 100, 50, 6, 7.5, 0.8, 0, "Typowy"), 0.8);
}

TEST_F(ManholeElementsTest, BaseOutlineOpenWithStepClosedAndHatchedWithout) {
  constexpr double X = 100, floorY = 20, bottomY = 18, E = 20 + 5;
  struct Case {
    bool flatTop;
    int detail, levelStep;
    std::string tokens;
    size_t points;
  };
  // An outline left open by the level step has one point more than the closed one, 20 against 19.
  // The stepped wall joint adds six points, 19 against 13, and appears only at detail 3 without a
  // flat top.
  const Case cases[] = {
      {false, 3, 0, "L P11", 19}, {false, 3, 1, "L L P0o", 20}, {false, 2, 0, "L P11", 13},
      {false, 2, 1, "L L P0o", 14}, {true, 3, 0, "L P11", 13},   {true, 3, 1, "L L P0o", 14},
  };
  for (const Case& c : cases) {
    profileView.DetailLevel = c.detail;
    recorder.Clear();
    profile::DrawBaseSection(*sheet, 1, 0, 0, c.flatTop, X, floorY, bottomY, 12, 15, 5, c.levelStep);
    const std::string where = std::to_string(c.flatTop) + "/" + std::to_string(c.detail) + "/" +
                              std::to_string(c.levelStep);
    EXPECT_EQ(Tokens(), c.tokens) << where;
    const auto outline = Recorded<Polyline>();
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].Closed, c.levelStep ? 0 : 1) << where;
    ASSERT_EQ(outline[0].Vertices.size(), c.points) << where;
    // Forward wall top at E (stepped: outer corner 2p lower); backward wall raised by the step.
    const auto& v = outline[0].Vertices;
    EXPECT_DOUBLE_EQ(v[2].Y, E);
    const double L = V(c.levelStep);
    EXPECT_NEAR(v.back().Y, floorY + L, 1e-12) << where;
    // This means the stepped joint of the wall, not the level step. The joint puts three more
    // points before the outer forward corner, which moves it from index 4 to 7 and lowers it from
    // 25 to 24.4.
    const bool stepped = !c.flatTop && c.detail == 3;
    const auto outerFwd = stepped ? v[7] : v[4];
    EXPECT_NEAR(outerFwd.Y, stepped ? E - 0.6 : E, 1e-12) << where;
    EXPECT_NEAR(outerFwd.X, X + 7.5, 1e-12) << where;
  }
}

TEST_F(ManholeElementsTest, ChannelOrFloorLayer) {
  constexpr double X = 100, ref = 30;  // the well bottom
  struct Case {
    const char* name;
    double bottomCentre, bottomFwd, invertBack, invertFwd;
    bool simple;
    int levelStep;
    std::string tokens;
  };
  // The channel rows keep the bottom at 25, under both inverts and well below the reference of 30.
  // The other rows get the floor layer: at 29 the bottom is only V(0.1) = 1 below the reference,
  // 34 is above the backward invert of 33, 33 is above the forward invert of 32, and the simple
  // form gets it whatever the levels.
  const Case cases[] = {
      {"channel", 25, 25, 33, 32, false, 0, "P-14"},
      {"channel with a level step", 25, 25, 33, 32, false, 1, "P-14 P-14o P-14"},
      {"bottom 0.1 m under the well bottom", ref - 1, ref - 1, 33, 32, false, 0, "B14"},
      {"simple form", 25, 25, 33, 32, true, 0, "B14"},
      {"bottom above the backward invert", 34, 25, 33, 32, false, 0, "B14"},
      {"forward bottom above the forward invert", 25, 33, 33, 32, false, 0, "B14"},
  };
  for (const Case& c : cases) {
    recorder.Clear();
    profile::DrawInvertChannel(*sheet, 1, 0, 0, X, 0, ref, c.bottomCentre, c.bottomFwd, c.invertBack,
                               c.invertBack + 0.5, c.invertFwd, c.invertFwd - 0.5, 6, c.simple, c.levelStep);
    EXPECT_EQ(Tokens(), c.tokens) << c.name;
    // Channel rows record no bar, so these checks bear on the layer rows alone. For a bottom at 29
    // the top of the layer comes to 29 + 1 = 30, the well bottom itself.
    for (const Bar& b : Recorded<Bar>()) {
      EXPECT_EQ(b.Kind, -1);
      EXPECT_EQ(b.X1, X - 6);
      EXPECT_EQ(b.X2, X + 6);
      EXPECT_EQ(b.Y1, c.bottomCentre);
      EXPECT_DOUBLE_EQ(b.Y2 + b.Thickness, c.bottomFwd + V(0.1)) << "the layer is 0.1 m thick";
      EXPECT_EQ(b.Step, V(c.levelStep));
    }
  }
}

TEST_F(ManholeElementsTest, DropLowersOneSideOfTheChannelTop) {
  constexpr double X = 100;
  struct Case {
    double drop, backShift, fwdShift;
  };
  // The sign of the drop selects the side and its size is taken off there: -2 lowers the backward
  // levels from 33.5 and 33 to 31.5 and 31, while 3 lowers the forward one from 31.5 to 28.5. The
  // channel bottom stays at 25.
  for (const Case c : {Case{0, 0, 0}, Case{-2, -2, 0}, Case{3, 0, -3}}) {
    recorder.Clear();
    profile::DrawInvertChannel(*sheet, 1, 0, 0, X, c.drop, 30, 25, 25, 33, 33.5, 32, 31.5, 6, false, 0);
    const auto p = Recorded<Polyline>();
    ASSERT_EQ(p.size(), 1u);
    const auto& v = p[0].Vertices;
    ASSERT_EQ(v.size(), 6u);
    EXPECT_DOUBLE_EQ(v[2].Y, 33.5 + c.backShift) << c.drop;
    EXPECT_DOUBLE_EQ(v[3].Y, 33 + c.backShift) << c.drop;
    EXPECT_DOUBLE_EQ(v[4].Y, 31.5 + c.fwdShift) << c.drop;
    EXPECT_DOUBLE_EQ(v[5].Y, 25);
    EXPECT_DOUBLE_EQ(v[1].X, X - 6);
    EXPECT_DOUBLE_EQ(v[4].X, X + 6);
  }
}

}  // namespace
}  // namespace profiletest
