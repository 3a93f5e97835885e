// The slope and depth limits of a profile and the corridor of a segment's slope: which limit is in
// force, the corridor the computation keeps to and the project check measures by, and the slope
// rule itself (entered slopes, the window, the minimum, the rounding).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "compute/SlopeCorridor.h"

namespace {

using compute::ComputeSegmentSlope;
using compute::InsideSlopeCorridor;
using compute::LimitTexts;
using compute::SlopeCorridor;
using compute::SlopeCorridorFor;
using compute::SlopeLimits;
using compute::SlopeLimitsOf;
using compute::SlopeSettings;

TEST(SlopeLimitsTest, ProfileSlashFallsBackToTheProjectAndProjectSlashMeansNoLimit) {
  const struct {
    const char* what;
    LimitTexts profile, project;
    SlopeLimits expected;
  } cases[] = {
      {"profile values win", {"0,4", "3", "1.2", "4"}, {"0.5", "5", "0.8", "2"}, {0.004, 0.03, 1.2, 4}},
      {"empty profile takes the project", {"", "", "", ""}, {"0.5", "5", "0.8", "2"}, {0.005, 0.05, 0.8, 2}},
      {"profile \"/\" takes the project", {"/", "/", "", ""}, {"0.5", "5", "", ""}, {0.005, 0.05, 0, 0}},
      {"project \"/\": no limit", {"", "", "", ""}, {"/", "/", "1", "3"}, {0, 0, 1, 3}},
      {"profile \"/\" over project \"/\": no limit", {"/", "/", "", ""}, {"/", "/", "", ""}, {0, 0, 0, 0}},
      {"a \"/\" among other characters", {"1/2", "", "", ""}, {"0.3", "2/", "", ""}, {0.003, 0, 0, 0}},
      {"depth limits know no \"/\" rule", {"", "", "/", ""}, {"", "", "1.5", "/"}, {0, 0, 0, 0}},
      {"texts that are no number read as 0", {"abc", "", "", "x"}, {"", "", "", "5"}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const SlopeLimits l = SlopeLimitsOf(c.profile, c.project);
    EXPECT_NEAR(l.MinSlope, c.expected.MinSlope, 1e-12) << c.what;
    EXPECT_NEAR(l.MaxSlope, c.expected.MaxSlope, 1e-12) << c.what;
    EXPECT_NEAR(l.MinCover, c.expected.MinCover, 1e-12) << c.what;
    EXPECT_NEAR(l.MaxDepth, c.expected.MaxDepth, 1e-12) << c.what;
  }
}

// The computation and the project check share this corridor. The maximum gravity slope is the
// project's limit, also above 10/D[mm] (where the check alone once stopped at 10/D[mm]).
TEST(SlopeCorridorTest, GravityFromOneOverDiameterToTheMaximumLimit) {
  const struct {
    const char* what;
    double min, max, diameter;
    double low, high;
  } cases[] = {
      {"200 mm without limits: 0.50 % to 5.00 %", 0, 0, 0.2, 0.005, 0.05},
      {"a minimum below 1/D replaces it", 0.003, 0, 0.2, 0.003, 0.05},
      {"a minimum above 1/D does not", 0.008, 0, 0.2, 0.005, 0.05},
      {"a maximum below 10/D", 0, 0.03, 0.2, 0.005, 0.03},
      {"a maximum above 10/D governs too", 0, 0.08, 0.2, 0.005, 0.08},
      {"no pipe: a millimetre of a million", 0, 0, 0.0005, 0.000001, 0.00001},
  };
  for (const auto& c : cases) {
    const SlopeCorridor k = SlopeCorridorFor({c.min, c.max, 0, 0}, true, c.diameter);
    EXPECT_FALSE(k.OnMagnitude) << c.what;
    EXPECT_TRUE(k.HasLow && k.HasHigh) << c.what;
    EXPECT_NEAR(k.Low, c.low, 1e-12) << c.what;
    EXPECT_NEAR(k.High, c.high, 1e-12) << c.what;
  }
}

TEST(SlopeCorridorTest, PressureBoundsTheMagnitudeByTheLimitsAlone) {
  const struct {
    const char* what;
    double min, max;
    bool hasLow, hasHigh;
  } cases[] = {
      {"no limits: no corridor at all", 0, 0, false, false},
      {"both limits", 0.002, 0.1, true, true},
      {"a maximum not above the minimum does not count", 0.02, 0.01, true, false},
      {"a maximum alone", 0, 0.1, false, true},
  };
  for (const auto& c : cases) {
    const SlopeCorridor k = SlopeCorridorFor({c.min, c.max, 0, 0}, false, 0.2);
    EXPECT_TRUE(k.OnMagnitude) << c.what;
    EXPECT_EQ(k.HasLow, c.hasLow) << c.what;
    EXPECT_EQ(k.HasHigh, c.hasHigh) << c.what;
  }
  // A falling pressure pipe is as good as a rising one.
  const SlopeCorridor k = SlopeCorridorFor({0.002, 0.1, 0, 0}, false, 0.2);
  EXPECT_TRUE(InsideSlopeCorridor(k, -0.05));
  EXPECT_FALSE(InsideSlopeCorridor(k, -0.001));
  EXPECT_FALSE(InsideSlopeCorridor(k, -0.2));
  EXPECT_TRUE(InsideSlopeCorridor(SlopeCorridorFor({}, false, 0.2), -7));
}

TEST(SlopeCorridorTest, ASlopeAtALimitOrBeyondItByLessThanATenthOfAMilleIsInside) {
  const SlopeCorridor k = SlopeCorridorFor({}, true, 0.2);  // 0.005 .. 0.05
  const struct {
    double slope;
    bool inside;
  } cases[] = {{0.005, true},  {0.00491, true}, {0.00489, false}, {0.05, true},
               {0.05009, true}, {0.05011, false}, {-0.01, false},   {0.02, true}};
  for (const auto& c : cases) EXPECT_EQ(InsideSlopeCorridor(k, c.slope), c.inside) << c.slope;
}

SlopeSettings Gravity(double min = 0, double max = 0, double cover = 1.2, double depth = 5) {
  SlopeSettings s;
  s.Limits = {min, max, cover, depth};
  s.Gravity = true;
  return s;
}

// A 50 m segment of a 0.2 m pipe under level terrain at 100 (cover 1.2 m): walking back from a
// node at level S0, the slope that puts the far end at minimum cover is (S0 - 98.8) / 50; the
// window (the corridor) and the minimum limit bound it.
TEST(ComputeSegmentSlopeTest, GravityComputedSlopesLieInTheCorridor) {
  const struct {
    const char* what;
    SlopeSettings settings;
    int dir;
    double farTerrain, start;
    double expected;
  } cases[] = {
      {"backward, target below the window", Gravity(), -1, 100, 98.8, 0.005},
      {"backward, target inside", Gravity(), -1, 100, 99.8, 0.02},
      {"backward, target at the window's top", Gravity(), -1, 100, 101.3, 0.05},
      {"backward, target above the window", Gravity(), -1, 100, 102.3, 0.05},
      {"maximum limit 3 %", Gravity(0, 0.03), -1, 100, 102.3, 0.03},
      {"maximum limit 8 %, above 10/D", Gravity(0, 0.08), -1, 100, 102.3, 0.07},
      {"minimum limit 0.3 % lowers the window", Gravity(0.003), -1, 100, 98.8, 0.003},
      {"minimum limit 0.8 % raises the result", Gravity(0.008), -1, 100, 98.8, 0.008},
      {"forward follows the terrain", Gravity(), +1, 101, 98.0, 0.02},
  };
  for (const auto& c : cases) {
    const double s = ComputeSegmentSlope(c.settings, "", c.dir, 50, 0.2, 100, c.farTerrain, c.start);
    EXPECT_NEAR(s, c.expected, 1e-12) << c.what;
    EXPECT_TRUE(InsideSlopeCorridor(SlopeCorridorFor(c.settings.Limits, true, 0.2), s)) << c.what;
  }
}

TEST(ComputeSegmentSlopeTest, TargetsOfTheTwoWalks) {
  // Backward: the far node at minimum cover; forward: the terrain, between the depth and cover
  // slopes (the cover wins). Pressure, so that no gravity window hides the target.
  SlopeSettings s;
  s.Gravity = false;
  s.Limits = {0, 0, 1.0, 3.0};
  const struct {
    const char* what;
    int dir;
    double nearTerrain, farTerrain, start;
    double expected;
  } cases[] = {
      {"backward: far end at cover", -1, 100, 100, 98, -(100 - 1.0 - 98) / 10},
      {"forward: terrain slope", +1, 100, 100.5, 98, 0.05},
      {"forward: not deeper than the maximum depth", +1, 100, 98, 96.5, (98 - 3.0 - 96.5) / 10},
      {"forward: not shallower than the cover", +1, 100, 101, 99.9, (101 - 1.0 - 99.9) / 10},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(ComputeSegmentSlope(s, "", c.dir, 10, 0.2, c.nearTerrain, c.farTerrain, c.start), c.expected, 1e-12)
        << c.what;
}

TEST(ComputeSegmentSlopeTest, PressureKeepsTheMagnitudeBetweenTheLimits) {
  SlopeSettings s;
  s.Gravity = false;
  s.Limits = {0.002, 0.01, 1.0, 3.0};
  // Following a falling terrain of -5 % the magnitude stops at the maximum; a level terrain gets
  // the minimum.
  EXPECT_NEAR(ComputeSegmentSlope(s, "", +1, 10, 0.2, 100, 99.5, 97.5), -0.01, 1e-12);
  EXPECT_NEAR(ComputeSegmentSlope(s, "", +1, 10, 0.2, 100, 100, 97.5), 0.002, 1e-12);
  // A maximum not above the minimum bounds nothing.
  s.Limits = {0.002, 0.001, 1.0, 3.0};
  EXPECT_NEAR(ComputeSegmentSlope(s, "", +1, 10, 0.2, 100, 99.5, 97.5), -0.05, 1e-12);
}

TEST(ComputeSegmentSlopeTest, EnteredSlopesSkipTheWindowTheMinimumAndTheRounding) {
  SlopeSettings s = Gravity(0.008, 0.03);
  s.RoundSlopes = true;
  const struct {
    const char* entry;
    char mark;
    double expected;
  } cases[] = {
      {"1,5", ',', 0.015},   {"1.5", ',', 0.015}, {"1.5", '.', 0.015},  {"1,5", '.', 0.015},
      {"0.1234", ',', 0.001234}, {"-2", ',', -0.02}, {"12", ',', 0.12}, {"->", ',', 0},
      {"<-", ',', 0},        {"->x", ',', 0},     {"abc", ',', 0},
  };
  for (const auto& c : cases) {
    s.DecimalMark = c.mark;
    EXPECT_NEAR(ComputeSegmentSlope(s, c.entry, -1, 50, 0.2, 100, 100, 90), c.expected, 1e-12) << c.entry;
  }
}

TEST(ComputeSegmentSlopeTest, RoundingToAMilleStaysInsideTheCorridor) {
  SlopeSettings s = Gravity();
  s.RoundSlopes = true;
  const struct {
    const char* what;
    double pipe, start;
    double expected;
  } cases[] = {
      // 300 mm: the window's low end 0.00333 would round to 0.003, below it; 0.004 is taken.
      {"300 mm at the window's low end", 0.3, 98.8, 0.004},
      // 400 mm: 0.0025 rounds half to even to 0.002, below 0.0025; 0.003 is taken.
      {"400 mm at the window's low end", 0.4, 98.8, 0.003},
      {"200 mm at the window's low end", 0.2, 98.8, 0.005},
      {"inside the window, to the nearest", 0.2, 98.8 + 0.6123, 0.012},
  };
  for (const auto& c : cases) {
    const double slope = ComputeSegmentSlope(s, "", -1, 50, c.pipe, 100, 100, c.start);
    EXPECT_NEAR(slope, c.expected, 1e-12) << c.what;
    EXPECT_TRUE(InsideSlopeCorridor(SlopeCorridorFor(s.Limits, true, c.pipe), slope, 0)) << c.what;
  }
  s.RoundSlopes = false;
  EXPECT_NEAR(ComputeSegmentSlope(s, "", -1, 50, 0.3, 100, 100, 98.8), 1.0 / 300, 1e-15);
}

TEST(ComputeSegmentSlopeTest, DegenerateLengthsAndDiametersDoNotDivideByZero) {
  SlopeSettings s = Gravity();
  s.Gravity = false;
  // A segment shorter than a centimetre counts as a million metres: the target is ~0.
  EXPECT_NEAR(ComputeSegmentSlope(s, "", +1, 0.005, 0.2, 100, 100, 97), 0, 1e-5);
  EXPECT_NEAR(ComputeSegmentSlope(s, "", -1, 0, 0.2, 100, 100, 97), 0, 1e-5);
  s.Gravity = true;
  const double slope = ComputeSegmentSlope(s, "", -1, 10, 0, 100, 100, 98.8);
  EXPECT_TRUE(std::isfinite(slope));
  EXPECT_NEAR(slope, 0.000001, 1e-12);
}

TEST(IsRunMarkerTest, ArrowsInEitherDirection) {
  EXPECT_TRUE(compute::IsRunMarker("->"));
  EXPECT_TRUE(compute::IsRunMarker("<-"));
  EXPECT_TRUE(compute::IsRunMarker("-> "));
  EXPECT_FALSE(compute::IsRunMarker("-"));
  EXPECT_FALSE(compute::IsRunMarker(" ->"));
  EXPECT_FALSE(compute::IsRunMarker("1.5"));
  EXPECT_FALSE(compute::IsRunMarker(""));
}

}  // namespace
