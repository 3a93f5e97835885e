// The earthworks rule against volumes integrated by hand: a straight length whose trench depth
// runs linearly from h0 to h1, vertical and sloped walls, lengths partly above the terrain, the
// level reference of the pipe levels, the bedding and pipe volumes, the wall-kind choice and the
// running totals across profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "statements/Earthworks.h"

namespace {

using statements::ComputeEarthworksProfile;
using statements::TEarthworksChoice;
using statements::TEarthworksProfile;
using statements::TEarthworksRow;
using statements::TEarthworksTotals;
using statements::TTrenchLength;

constexpr double kTerrain = 100;

// One length from chainage `start` to start + len under flat terrain, its bottom (pipe, bedding
// and pipe size 0, invert levels) h0 and h1 below the terrain at its ends; the route's nodes and
// terrain rows are the length's two ends.
TEarthworksProfile Straight(double b, double w, double h0, double h1, double len = 10, double start = 0) {
  TEarthworksProfile p;
  p.Number = "1";
  p.StartMb = start;
  p.StartExisting = p.StartDesign = kTerrain;
  TTrenchLength l;
  l.Mb = start + len;
  l.Existing = l.Design = kTerrain;
  l.PipeLevel = kTerrain - h1;
  l.Slope = ((kTerrain - h1) - (kTerrain - h0)) / len;
  l.Length = len;
  l.Width = b;
  l.WallSlope = w;
  l.Id = "W1 - W2";
  l.Type = "wykop";
  l.Kind = "umocniony";
  p.Lengths.push_back(l);
  p.Terrain = {{start, kTerrain, kTerrain}, {start + len, kTerrain, kTerrain}};
  const auto key = [](double mb) { return static_cast<int32_t>(std::lround(mb * 100)); };
  p.Nodes = {{key(start), start, kTerrain - h0, kTerrain - h0, false, 0},
             {key(start + len), start + len, kTerrain - h0, kTerrain - h1, false, 0}};
  return p;
}

TEST(EarthworksRule, VolumesAgainstIntegralsByHand) {
  struct Case {
    const char* name;
    double b, w, h0, h1;
    double s1, s2, vr;  // top widths, volume integrated by hand
    double np;          // wall angle, degrees
  };
  // A(h) = (b + h/w) h for sloped walls, b h for vertical ones; V = integral of A along the length.
  const Case cases[] = {
      {"sloped 2 to 3", 1, 1, 2, 3, 5, 7, 88.0 + 1.0 / 3, 45},  // A0 6, A1 12, Am 8.75
      {"vertical 2 to 3", 1, 0, 2, 3, 1, 1, 25, 90},
      {"negative wall slope is vertical", 1, -1, 2, 3, 1, 1, 25, 90},
      {"steep walls 1 to 1", 1, 0.5, 1, 1, 5, 5, 30, std::atan(0.5) * 180 / std::numbers::pi},
      {"vertical, rising out of the ground", 1, 0, -2, 2, 1, 1, 5, 90},
      {"sloped, rising out of the ground", 1, 1, -2, 2, 1, 5, 11.0 + 2.0 / 3, 45},
      {"sloped, sinking into the ground", 1, 1, 2, -2, 5, 1, 11.0 + 2.0 / 3, 45},
      {"vertical, wet three quarters", 2, 0, 3, -1, 2, 2, 22.5, 90},
      {"from zero depth", 1, 0, 0, 2, 1, 1, 10, 90},
      {"from zero depth, sloped", 1, 1, 0, 2, 1, 5, 5.0 * (2 + 8.0 / 3), 45},
      {"above the terrain", 1, 1, -1, -2, 1, 1, 0, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEarthworksTotals totals;
    const auto rows = ComputeEarthworksProfile(Straight(c.b, c.w, c.h0, c.h1), {}, totals);
    ASSERT_EQ(rows.size(), 1u);
    const TEarthworksRow& r = rows[0];
    EXPECT_FALSE(r.NoTrench);
    EXPECT_EQ(r.Lp, "1");
    EXPECT_DOUBLE_EQ(r.Mb, 0);
    EXPECT_DOUBLE_EQ(r.LR, 10);
    EXPECT_EQ(r.OID, "W1 - W2");
    EXPECT_EQ(r.Typ, "wykop");
    EXPECT_EQ(r.Rodz, "umocniony");
    EXPECT_DOUBLE_EQ(r.DR, c.b);
    EXPECT_NEAR(r.NP, c.np, 1e-9);
    EXPECT_NEAR(r.Z1, c.h0, 1e-9);
    EXPECT_NEAR(r.Z2, c.h1, 1e-9);
    EXPECT_NEAR(r.S1, c.s1, 1e-9);
    EXPECT_NEAR(r.S2, c.s2, 1e-9);
    EXPECT_NEAR(r.Vr, c.vr, 1e-9);
    EXPECT_NEAR(r.Vc, c.vr, 1e-9);
  }
}

// The sections of the first case: A0 6 at 2 m, A1 12 at 3 m, the middle one 8.75 at 2.5 m; 1 m deep
// between vertical walls a metre apart, 1 m²; nothing at or above the bottom.
TEST(EarthworksRule, CrossSections) {
  using statements::TrenchArea;
  EXPECT_DOUBLE_EQ(TrenchArea(1, 1, 2), 6);
  EXPECT_DOUBLE_EQ(TrenchArea(1, 1, 3), 12);
  EXPECT_DOUBLE_EQ(TrenchArea(1, 1, 2.5), 8.75);
  EXPECT_DOUBLE_EQ(TrenchArea(1, 0, 1), 1);
  EXPECT_DOUBLE_EQ(TrenchArea(1, 1, 0), 0);
  EXPECT_DOUBLE_EQ(TrenchArea(1, 1, -1), 0);
}

TEST(EarthworksRule, BeddingAndPipeVolumes) {
  struct Case {
    const char* name;
    double w, bedding, cover, outer;
    double hp, vp;
  };
  // b = 1, L = 10: the bedding band is a trapezium of height Hp with the trench's walls.
  const Case cases[] = {
      {"bedding, pipe and cover, sloped", 1, 0.1, 0.2, 0.4, 0.7, (1 + 0.7) * 0.7 * 10},
      {"no cover: the bedding alone", 1, 0.1, 0, 0.4, 0.1, (1 + 0.1) * 0.1 * 10},
      {"vertical walls", 0, 0.1, 0.2, 0.4, 0.7, 0.7 * 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEarthworksProfile p = Straight(1, c.w, 2, 2);
    p.Lengths[0].Bedding = c.bedding;
    p.Lengths[0].Cover = c.cover;
    p.Lengths[0].OuterSize = c.outer;
    TEarthworksTotals totals;
    const auto rows = ComputeEarthworksProfile(p, {}, totals);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].Hp, c.hp, 1e-12);
    EXPECT_NEAR(rows[0].Vp, c.vp, 1e-9);
    EXPECT_NEAR(rows[0].Vk, std::numbers::pi * c.outer * c.outer / 4 * 10, 1e-12);
    EXPECT_DOUBLE_EQ(rows[0].Dzkan, c.outer);
    EXPECT_DOUBLE_EQ(rows[0].Pods, c.bedding);
    EXPECT_DOUBLE_EQ(rows[0].Obs, c.cover);
  }
}

// The trench bottom lies the bedding and half the pipe's outer size below the pipe's underside
// face: an axis level is the axis, an invert level is half the inside diameter below it.
TEST(EarthworksRule, AxisAgainstInvertLevels) {
  TEarthworksProfile p = Straight(1, 0, 2, 2);
  TTrenchLength& l = p.Lengths[0];
  l.InnerSize = 0.3;
  l.OuterSize = 0.35;
  l.Bedding = 0.1;
  l.PipeLevel = 98;
  l.Slope = 0;
  for (auto& n : p.Nodes) n.StartLevel = n.EndLevel = 98;
  struct Case {
    bool axis;
    double depth;
  };
  for (const Case c : {Case{false, 100 - (98 + 0.15 - 0.175 - 0.1)}, Case{true, 100 - (98 - 0.175 - 0.1)}}) {
    SCOPED_TRACE(c.axis ? "axis" : "invert");
    TEarthworksChoice choice;
    choice.AxisLevels = c.axis;
    TEarthworksTotals totals;
    const auto rows = ComputeEarthworksProfile(p, choice, totals);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].Z1, c.depth, 1e-9);
    EXPECT_NEAR(rows[0].Z2, c.depth, 1e-9);
    EXPECT_NEAR(rows[0].Vr, c.depth * 10, 1e-9);
  }
}

// The existing or the design terrain at both ends and at the middle section.
TEST(EarthworksRule, DesignTerrainChoice) {
  TEarthworksProfile p = Straight(1, 0, 2, 2);
  p.StartDesign = 101;
  p.Lengths[0].Design = 101;
  for (auto& t : p.Terrain) t.Design = 101;
  TEarthworksChoice choice;
  choice.Design = true;
  TEarthworksTotals totals;
  const auto rows = ComputeEarthworksProfile(p, choice, totals);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].Z1, 3, 1e-9);
  EXPECT_NEAR(rows[0].Vr, 30, 1e-9);
}

// Three lengths: vertical walls, sloped walls and no trench (bottom width 0). The choice of wall
// kind leaves out the others, without a row and without adding to the totals; a length without a
// trench shows under every choice, with its bedding and cover and nothing after them.
TEST(EarthworksRule, WallKindChoiceAndRunningTotals) {
  TEarthworksProfile p = Straight(1, 0, 2, 2);
  TTrenchLength sloped = p.Lengths[0], none = p.Lengths[0];
  sloped.Mb = 20;
  sloped.WallSlope = 1;
  sloped.Id = "W2 - W3";
  none.Mb = 30;
  none.Width = 0;
  none.Bedding = 0.1;
  none.Cover = 0.3;
  none.Id = "W3 - W4";
  p.Lengths.push_back(sloped);
  p.Lengths.push_back(none);
  p.Terrain.push_back({30, kTerrain, kTerrain});
  p.Nodes.push_back({2000, 20, 98, 98, false, 0});
  p.Nodes.push_back({3000, 30, 98, 98, false, 0});
  struct Case {
    int range;
    std::vector<std::string> ids;
    double total;
  };
  // 20 m³ of vertical trench, 60 m³ of sloped trench ((1 + 2) x 2 x 10).
  const Case cases[] = {{0, {"W1 - W2", "W2 - W3", "W3 - W4"}, 20 + 60},
                        {1, {"W1 - W2", "W3 - W4"}, 20},
                        {2, {"W2 - W3", "W3 - W4"}, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    TEarthworksChoice choice;
    choice.Range = c.range;
    TEarthworksTotals totals;
    const auto rows = ComputeEarthworksProfile(p, choice, totals);
    std::vector<std::string> ids;
    for (const auto& r : rows) ids.push_back(r.OID);
    EXPECT_EQ(ids, c.ids);
    EXPECT_NEAR(static_cast<double>(totals.Trench), c.total, 1e-9);
    const TEarthworksRow& last = rows.back();
    EXPECT_TRUE(last.NoTrench);
    EXPECT_EQ(last.Typ, "brak");
    EXPECT_EQ(last.Rodz, "wykopu");
    EXPECT_DOUBLE_EQ(last.Mb, 20);  // the start of its length
    EXPECT_DOUBLE_EQ(last.NP, 0);
    EXPECT_DOUBLE_EQ(last.DR, 0);
    EXPECT_DOUBLE_EQ(last.Pods, 0.1);
    EXPECT_DOUBLE_EQ(last.Obs, 0.3);
    EXPECT_DOUBLE_EQ(last.Vr, 0);
    // The running total of the last length with a trench is the statement's total.
    EXPECT_NEAR(rows[rows.size() - 2].Vc, c.total, 1e-9);
  }
  // The totals run on across profiles: a second profile adds to them.
  TEarthworksTotals totals;
  ComputeEarthworksProfile(p, {}, totals);
  const auto second = ComputeEarthworksProfile(Straight(1, 1, 2, 3, 10, 5), {}, totals);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_DOUBLE_EQ(second[0].Mb, 5);
  EXPECT_NEAR(second[0].Vc, 80 + 88.0 + 1.0 / 3, 1e-9);
  EXPECT_NEAR(static_cast<double>(totals.Trench), second[0].Vc, 1e-9);
}

// The middle section takes the terrain and the pipe level where they stand at its chainage: a
// terrain point in the middle of the length that rises above the straight line gives a deeper
// middle section.
TEST(EarthworksRule, MiddleSectionFollowsTheTerrainAtItsChainage) {
  TEarthworksProfile p = Straight(1, 0, 2, 2);
  p.Terrain = {{0, 100, 100}, {5, 101, 101}, {10, 100, 100}};
  TEarthworksTotals totals;
  const auto rows = ComputeEarthworksProfile(p, {}, totals);
  ASSERT_EQ(rows.size(), 1u);
  // A0 = A1 = 2, Am = 3: (2 + 12 + 2) * 10 / 6.
  EXPECT_NEAR(rows[0].Vr, 16.0 * 10 / 6, 1e-9);
}

TEST(EarthworksRule, LevelsAlongTheRoute) {
  using statements::NetworkLevelAt;
  using statements::TerrainLevelAt;
  const std::vector<statements::TTerrainSample> terrain = {{0, 100, 110}, {10, 102, 112}, {10, 104, 114}, {20, 100, 110}};
  struct T {
    double x, existing, design;
  };
  for (const T t : {T{-5, 100, 110}, T{0, 100, 110}, T{5, 101, 111}, T{10, 102, 112}, T{15, 102, 112},
                    T{25, 100, 110}}) {
    SCOPED_TRACE(t.x);
    EXPECT_NEAR(TerrainLevelAt(terrain, false, t.x), t.existing, 1e-12);
    EXPECT_NEAR(TerrainLevelAt(terrain, true, t.x), t.design, 1e-12);
  }
  EXPECT_EQ(TerrainLevelAt({}, false, 3), 0);
  // Rows a hand's width apart are still a slope, not a step.
  EXPECT_NEAR(TerrainLevelAt({{30, 100, 100}, {30.2, 101, 101}}, false, 30.05), 100.25, 1e-9);
  // Nodes at 0, 10 (a 2 m chamber) and 20; RN2 is the pipe level at the segment's start. The
  // segment is the one of the first node whose key lies above the chainage's: at the chamber's
  // own chainage the next one, whose line starts a metre on.
  const std::vector<statements::TNetworkNode> nodes = {
      {0, 0, 0, 95, false, 0}, {1000, 10, 95, 94, true, 2}, {2000, 20, 93, 92, false, 0}};
  struct N {
    double x, level;
  };
  for (const N n : {N{-1, 95}, N{0, 95}, N{4.5, 94.5}, N{9, 94}, N{10, 93 + 1.0 / 9}, N{11, 93}, N{15.5, 92.5},
                    N{20, 92}, N{30, 92}}) {
    SCOPED_TRACE(n.x);
    EXPECT_NEAR(NetworkLevelAt(nodes, n.x), n.level, 1e-12);
  }
}


// A length short of a metre, first on its route, or on a route whose chainage starts below zero,
// still has its middle section: V = L (h̄ + (h0² + h0 h1 + h1²) / 3) for b = 1 and walls at 45°.
TEST(EarthworksRule, ShortAndEarlyLengthsKeepTheirMiddleSection) {
  struct Case {
    const char* name;
    double len, start;
  };
  for (const Case c : {Case{"0.8 m from chainage 0", 0.8, 0}, Case{"10 m from chainage -20", 10, -20}}) {
    SCOPED_TRACE(c.name);
    TEarthworksTotals totals;
    const auto rows = ComputeEarthworksProfile(Straight(1, 1, 2, 3, c.len, c.start), {}, totals);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].Vr, c.len * (2.5 + (4.0 + 6 + 9) / 3), 1e-9);
  }
}

// Collector A (0) - B (12) - C (20) with a terrain point b1 at 6, so three lengths: A - b1 and
// b1 - B of the segment A - B, then B - C. Terrain 102 - x / 10; the pipe (0.2 m, inverts, 0.1 m
// of bedding, so the bottom lies 0.1 m under the level) falls 1 % from 100.1: depths 2, 1.46,
// 0.92 and 0.2; b = 1, walls at 45°, so A(h) = h + h². Each length's volume integrated by hand:
// L ((h0 + h1) / 2 + (h0² + h0 h1 + h1²) / 3).
TEarthworksProfile Collector() {
  TEarthworksProfile p;
  p.Number = "2";
  p.StartMb = 0;
  p.StartExisting = p.StartDesign = 102;
  auto terrain = [](double x) { return 102 - x / 10; };
  auto level = [](double x) { return 100.1 - x / 100; };
  const auto key = [](double mb) { return static_cast<int32_t>(std::lround(mb * 100)); };
  double start = 0;
  for (const double end : {6.0, 12.0, 20.0}) {
    TTrenchLength l;
    l.Mb = end;
    l.Existing = l.Design = terrain(end);
    l.PipeLevel = level(end);
    l.Slope = -0.01;
    l.Length = end - start;
    l.Width = 1;
    l.WallSlope = 1;
    l.Bedding = 0.1;
    l.InnerSize = l.OuterSize = 0.2;
    l.Id = end == 6 ? "A - b1" : end == 12 ? "b1 - B" : "B - C";
    p.Lengths.push_back(l);
    start = end;
  }
  for (const double x : {0.0, 6.0, 12.0, 20.0}) p.Terrain.push_back({x, terrain(x), terrain(x)});
  p.Nodes = {{key(0), 0, level(0), level(0), false, 0},
             {key(12), 12, level(0), level(12), false, 0},
             {key(20), 20, level(12), level(20), false, 0}};
  return p;
}

// A level or terrain that is not a number or lies beyond the program's range (a damaged row)
// leaves empty what it is used for and nothing else: the length it ends has no depths, top widths
// or trench volume, its pipe and bedding stand; the other lengths of its segment keep their true
// volumes; the totals go on without it.
TEST(EarthworksRule, ADamagedValueEmptiesOnlyWhatUsesIt) {
  auto integral = [](double len, double h0, double h1) {
    return len * ((h0 + h1) / 2 + (h0 * h0 + h0 * h1 + h1 * h1) / 3);
  };
  const double v[] = {integral(6, 2, 1.46), integral(6, 1.46, 0.92), integral(8, 0.92, 0.2)};
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  {
    TEarthworksTotals totals;
    const auto rows = ComputeEarthworksProfile(Collector(), {}, totals);
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(rows[i].Vr, v[i], 1e-9) << i;
  }
  struct Case {
    const char* name;
    void (*damage)(TEarthworksProfile&, double);
    double value;
    size_t damaged;  // the length left without a volume
  };
  auto levelAtB = [](TEarthworksProfile& p, double x) { p.Lengths[1].PipeLevel = p.Nodes[1].EndLevel = x; };
  auto terrainInTheFirstLength = [](TEarthworksProfile& p, double x) {
    p.Terrain.insert(p.Terrain.begin() + 1, {3, x, x});
  };
  const Case cases[] = {
      {"level at B not a number", levelAtB, nan, 1},
      {"level at B infinite", levelAtB, inf, 1},
      {"level at B infinitely low", levelAtB, -inf, 1},
      {"terrain under the first length's middle not a number", terrainInTheFirstLength, nan, 0},
      {"terrain under the first length's middle infinitely low", terrainInTheFirstLength, -inf, 0},
      // A finite level beyond the program's range is as damaged as a NaN.
      {"level at B of 1e300", levelAtB, 1e300, 1},
      {"level at B of -1e300", levelAtB, -1e300, 1},
      {"level at B just beyond the range", levelAtB, 10000, 1},
      {"terrain under the first length's middle of 1e300", terrainInTheFirstLength, 1e300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEarthworksProfile p = Collector();
    c.damage(p, c.value);
    TEarthworksTotals totals;
    const auto rows = ComputeEarthworksProfile(p, {}, totals);
    ASSERT_EQ(rows.size(), 3u);
    double total = 0;
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const TEarthworksRow& r = rows[i];
      if (i == c.damaged) {
        EXPECT_TRUE(std::isnan(r.Vr));
      } else {
        EXPECT_NEAR(r.Vr, v[i], 1e-9);
        total += v[i];
      }
      EXPECT_NEAR(r.Vc, total, 1e-9);
      EXPECT_NEAR(r.Vk, std::numbers::pi * 0.01 * r.LR, 1e-12);
      EXPECT_NEAR(r.Vp, (1.2 + 1) / 2 * 0.1 * r.LR, 1e-12);
      EXPECT_DOUBLE_EQ(r.Hp, 0.1);
    }
    EXPECT_NEAR(static_cast<double>(totals.Trench), total, 1e-9);
    if (c.damaged == 1) {
      for (const double x : {rows[1].Z1, rows[1].Z2, rows[1].S1, rows[1].S2}) EXPECT_FALSE(std::isfinite(x));
    }
  }
}

}  // namespace
