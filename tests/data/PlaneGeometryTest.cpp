/*
 * Checks plane-geometry functions against hand-worked values: angles, distances, bearings,
 * quadratic roots, line and circle equations, and box tests. The routines build on one another in
 * the cases: points become line or circle equations, and those equations go into the intersection
 * calls. Results that may not exist carry a Found flag, and several cases pin the zero coordinates
 * left behind when it is false. The tests share only two constants, so they can run in any order.
 */
#include "data/PlaneGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
// Absolute tolerance for results that pass through trigonometry or roots. EXPECT_DOUBLE_EQ allows
// only 4 units in the last place, which is too strict near zero.
constexpr double kEps = 1e-12;

TEST(PlaneGeometryTest, RecordsCarryTheirValues) {
  const TTaggedPoint3D t = MakeTaggedTriple(1, 2, 3, 4, 5);
  EXPECT_EQ(t.X, 1);
  EXPECT_EQ(t.Z, 3);
  EXPECT_EQ(t.Tag, 4);
  EXPECT_EQ(t.Extra, 5);
  const TSegment2D s = MakeSegment2D(1, 2, 3, 4);
  EXPECT_EQ(s.Y1, 2);
  EXPECT_EQ(s.X2, 3);

  // The circle is held as x² + y² + Ax + By + C = 0. Centre (3, 4) and radius 5 give A = -2·3 =
  // -6, B = -2·4 = -8 and C = 9 + 16 - 25 = 0. The centre's tag and extra value travel into the
  // circle.
  const TCircle2D c = CircleEquation(MakeTaggedPoint(3, 4, 7, 9), 5, 0.5, 1.5);
  EXPECT_DOUBLE_EQ(c.A, -6);
  EXPECT_DOUBLE_EQ(c.B, -8);
  EXPECT_DOUBLE_EQ(c.C, 0);
  EXPECT_EQ(c.StartAngle, 0.5);
  EXPECT_EQ(c.EndAngle, 1.5);
  EXPECT_EQ(c.Tag, 7);
  EXPECT_EQ(c.Extra, 9);
}

TEST(PlaneGeometryTest, AnglesAndDistances) {
  // An argument just past 1, as rounding can produce, is pulled back to 1; std::acos would return
  // NaN for it.
  EXPECT_EQ(ArcCosClamped(1.0000001), 0);
  EXPECT_DOUBLE_EQ(ArcSinClamped(-2), -kPi / 2);
  EXPECT_DOUBLE_EQ(ArcCosClamped(-1), kPi);
  EXPECT_DOUBLE_EQ(ArcCosClamped(0), kPi / 2);
  EXPECT_NEAR(ArcSinClamped(0.5), kPi / 6, kEps);
  EXPECT_DOUBLE_EQ(ArcTangent2(1, 0), kPi / 2);  // y first
  EXPECT_DOUBLE_EQ(ArcTangent2(0, -1), kPi);
  EXPECT_NEAR(Tangent(kPi / 4), 1, kEps);
  EXPECT_DOUBLE_EQ(DegreesToRadians(180), kPi);
  EXPECT_DOUBLE_EQ(RadiansToDegrees(kPi / 2), 90);

  EXPECT_DOUBLE_EQ(PointDistance(MakePoint2D(0, 0), MakePoint2D(3, 4)), 5);
  EXPECT_DOUBLE_EQ(PointDistance(MakeTaggedPoint(1, 1, 0, 0), MakeTaggedPoint(4, 5, 2, 3)), 5);
  EXPECT_DOUBLE_EQ(PointDistance(-1, -1, 2, 3), 5);
}

TEST(PlaneGeometryTest, SegmentBearingCoversTheFourQuadrants) {
  const struct {
    double x, y, expected;
  } cases[] = {
      {0, -1, 3 * kPi / 2}, {-1, 0, kPi},          {1, 0, 0},
      {0, 1, kPi / 2},      {1, 1, kPi / 4},       {-1, 1, 3 * kPi / 4},
      {-1, -1, 5 * kPi / 4}, {1, -1, 7 * kPi / 4}, {0, 0, 0},  // equal points: 0
  };
  for (const auto& c : cases)
    EXPECT_NEAR(SegmentBearing(MakePoint2D(0, 0), MakePoint2D(c.x, c.y)), c.expected, kEps) << c.x << "," << c.y;
}

TEST(PlaneGeometryTest, SegmentBearingStaysBelowTwoPiAndAgreesWithAtan2) {
  // The raw angle here is about -1e-20, and adding 2π to it rounds to exactly 2π in a double. The
  // strict bound therefore needs more than adding a turn to negative angles.
  EXPECT_LT(SegmentBearing(MakePoint2D(0, 0), MakePoint2D(1, -1e-20)), 2 * kPi);
  const TPoint2D from = MakePoint2D(100, -50);
  for (int i = 0; i < 720; ++i) {
    // Half-degree steps, shifted by 0.001 so that no sample falls on an axis or on the wrap at 2π,
    // where a rounding error could flip the bearing between 0 and nearly 2π.
    const double a = i * kPi / 360 + 0.001;
    const double b = SegmentBearing(from, MakePoint2D(100 + 7 * std::cos(a), -50 + 7 * std::sin(a)));
    ASSERT_GE(b, 0);
    ASSERT_LT(b, 2 * kPi);
    EXPECT_NEAR(b, std::fmod(a, 2 * kPi), 1e-9) << i;
  }
}

TEST(PlaneGeometryTest, SolveQuadratic) {
  // First takes the minus sign of the square root: (3 - 1) / 2 = 1, then (3 + 1) / 2 = 2.
  TQuadraticRoots r = SolveQuadratic(1, -3, 2);
  EXPECT_TRUE(r.First.Found && r.Second.Found);
  EXPECT_DOUBLE_EQ(r.First.X, 1);
  EXPECT_DOUBLE_EQ(r.Second.X, 2);
  EXPECT_EQ(r.First.Y, 0);
  EXPECT_EQ(r.Second.Y, 0);

  r = SolveQuadratic(1, 2, 1);  // double root: only First
  EXPECT_TRUE(r.First.Found);
  EXPECT_DOUBLE_EQ(r.First.X, -1);
  EXPECT_FALSE(r.Second.Found);
  EXPECT_EQ(r.Second.X, 0);

  r = SolveQuadratic(1, 0, 1);
  EXPECT_FALSE(r.First.Found || r.Second.Found);
  EXPECT_EQ(r.First.X, 0);
  EXPECT_EQ(r.Second.X, 0);

  // With a negative leading coefficient the same formula gives (0 - 4) / -2 = 2 first, so callers
  // can't rely on ascending roots.
  r = SolveQuadratic(-1, 0, 4);  // the formula's order, not the smaller root first
  EXPECT_DOUBLE_EQ(r.First.X, 2);
  EXPECT_DOUBLE_EQ(r.Second.X, -2);

  r = SolveQuadratic(0, 2, -4);  // linear: no division by zero
  EXPECT_TRUE(r.First.Found);
  EXPECT_DOUBLE_EQ(r.First.X, 2);
  EXPECT_FALSE(r.Second.Found);
  r = SolveQuadratic(0, 0, 5);
  EXPECT_FALSE(r.First.Found || r.Second.Found);
}

TEST(PlaneGeometryTest, LinesThroughPointsAndTheirCrossing) {
  // A = y2 - y1 = -5, B = x1 - x2 = -3, and C makes the first point satisfy the equation: -5·1 -
  // 3·2 + 11 = 0.
  const TLine2D l = LineThroughPoints(MakePoint2D(1, 2), MakePoint2D(4, -3));
  EXPECT_DOUBLE_EQ(l.A, -5);
  EXPECT_DOUBLE_EQ(l.B, -3);
  EXPECT_DOUBLE_EQ(l.C, 11);

  const TLineIntersection x = IntersectLines(LineThroughPoints(MakePoint2D(0, 0), MakePoint2D(2, 2)),
                                             LineThroughPoints(MakePoint2D(0, 2), MakePoint2D(2, 0)));
  EXPECT_TRUE(x.Result.Found);
  EXPECT_DOUBLE_EQ(x.Result.X, 1);
  EXPECT_DOUBLE_EQ(x.Result.Y, 1);
  EXPECT_EQ(x.Result.Spare[0], 0);
  EXPECT_EQ(x.Result.Spare[1], 0);
  EXPECT_EQ(x.Result.Spare[2], -1.0);
  EXPECT_EQ(x.Result.Spare[3], -1.0);
}

TEST(PlaneGeometryTest, NearlyParallelLinesCountAsParallel) {
  const TLine2D l2{0, 1, -1};
  // Mathematically these lines cross at x = 1e7, but the determinant is treated as zero. The pair
  // of cases places the cutoff between 1e-7 and 1e-5.
  const TLineIntersection p = IntersectLines(TLine2D{1e-7, 0, -1}, l2);  // determinant 1e-7
  EXPECT_FALSE(p.Result.Found);
  EXPECT_EQ(p.Result.X, 0);
  EXPECT_EQ(p.Result.Y, 0);
  EXPECT_EQ(p.Result.Spare[2], -1.0);
  EXPECT_EQ(p.Result.Spare[3], -1.0);

  const TLineIntersection q = IntersectLines(TLine2D{1e-5, 0, -1e-5}, l2);  // determinant 1e-5
  EXPECT_TRUE(q.Result.Found);
  EXPECT_NEAR(q.Result.X, 1, kEps);
  EXPECT_NEAR(q.Result.Y, 1, kEps);
}

TEST(PlaneGeometryTest, LineThroughCentreOfUpperHalfArcKeepsOnePoint) {
  const TCircle2D upper = CircleEquation(MakeTaggedPoint(0, 0, 0, 0), 1, 0, kPi);
  // Each root keeps its own slot: when the arc test drops First, Second isn't moved up. Callers
  // must check both flags.
  const TQuadraticRoots r = IntersectLineCircle(LineThroughPoints(MakePoint2D(-1, -1), MakePoint2D(1, 1)), upper);
  EXPECT_FALSE(r.First.Found);  // angle 5π/4
  ASSERT_TRUE(r.Second.Found);  // angle π/4
  EXPECT_NEAR(r.Second.X, std::sqrt(0.5), kEps);
  EXPECT_NEAR(r.Second.Y, std::sqrt(0.5), kEps);
}

TEST(PlaneGeometryTest, LineCircleIntersectionsAndArcTests) {
  // A vertical line through an off-origin centre: x = 10 on the circle about (10, 20), r 5.
  const TLine2D vertical{1, 0, -10};
  // Angles are taken about the circle's centre. Seen from the origin, (10, 15) lies at about 56°
  // and would wrongly pass as part of the upper half.
  TQuadraticRoots r = IntersectLineCircle(vertical, CircleEquation(MakeTaggedPoint(10, 20, 0, 0), 5, 0, kPi));
  EXPECT_FALSE(r.First.Found);  // (10, 15), angle 3π/2
  ASSERT_TRUE(r.Second.Found);
  EXPECT_NEAR(r.Second.X, 10, kEps);
  EXPECT_NEAR(r.Second.Y, 25, kEps);

  // x = 0.5 on the unit circle, arc from 0 to 2π: both points, below first.
  r = IntersectLineCircle(TLine2D{1, 0, -0.5}, CircleEquation(MakeTaggedPoint(0, 0, 0, 0), 1, 0, 2 * kPi));
  ASSERT_TRUE(r.First.Found && r.Second.Found);
  EXPECT_NEAR(r.First.X, 0.5, kEps);
  EXPECT_NEAR(r.First.Y, -std::sqrt(0.75), kEps);
  EXPECT_NEAR(r.Second.Y, std::sqrt(0.75), kEps);

  // An arc through angle 0 (the right half): y = x keeps π/4, drops 5π/4.
  const TLine2D diagonal = LineThroughPoints(MakePoint2D(0, 0), MakePoint2D(1, 1));
  // A start angle greater than the end angle means the arc runs through 0, so π/4 is inside and
  // 5π/4 falls in the gap.
  r = IntersectLineCircle(diagonal, CircleEquation(MakeTaggedPoint(0, 0, 0, 0), 1, 3 * kPi / 2, kPi / 2));
  EXPECT_FALSE(r.First.Found);
  EXPECT_TRUE(r.Second.Found);

  // Equal angles: no arc, nothing found.
  r = IntersectLineCircle(diagonal, CircleEquation(MakeTaggedPoint(0, 0, 0, 0), 1, 1, 1));
  EXPECT_FALSE(r.First.Found || r.Second.Found);

  // Crossings on the arc's ends are not strictly inside: y = 0 on the upper half.
  r = IntersectLineCircle(TLine2D{0, 1, 0}, CircleEquation(MakeTaggedPoint(0, 0, 0, 0), 1, 0, kPi));
  EXPECT_FALSE(r.First.Found || r.Second.Found);

  // A line that misses, and no line at all.
  r = IntersectLineCircle(TLine2D{0, 1, -3}, CircleEquation(MakeTaggedPoint(0, 0, 0, 0), 1, 0, 2 * kPi));
  EXPECT_FALSE(r.First.Found || r.Second.Found);
  // With A and B both zero there is no direction to divide by; the coordinates must come back as
  // 0, not NaN.
  r = IntersectLineCircle(TLine2D{0, 0, 5}, CircleEquation(MakeTaggedPoint(0, 0, 0, 0), 1, 0, 2 * kPi));
  EXPECT_FALSE(r.First.Found || r.Second.Found);
  EXPECT_EQ(r.First.X, 0);
  EXPECT_EQ(r.Second.Y, 0);
}

TEST(PlaneGeometryTest, PointInSegmentBox) {
  // A segment with no width would have a box almost nothing can hit, hence one unit on each side.
  // The other cases show a margin of roughly 0.001: 5.0009 passes above an end at 5, while 10.002
  // fails beyond 10.
  const TSegment2D vertical = MakeSegment2D(3, 0, 3, 5);  // x-range widened to 2 .. 4
  const TSegment2D box = MakeSegment2D(10, 5, 0, 0);       // ends in either order
  const struct {
    TSegment2D s;
    double x, y;
    bool inside;
  } cases[] = {
      {vertical, 3.9, 2, true},      {vertical, 4.1, 2, false},     {vertical, 2.1, 2, true},
      {vertical, 1.9, 2, false},     {vertical, 3, 5.0009, true},   {vertical, 3, 5.01, false},
      {box, 10.0005, 5.0005, true},  {box, 10.002, 2, false},       {box, 5, -0.0009, true},
      {box, 5, 2.5, true},           {box, -0.5, 2.5, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PointInSegmentBox(c.s, MakePoint2D(c.x, c.y)), c.inside) << c.x << "," << c.y;
}

TEST(PlaneGeometryTest, SegmentBoxesOverlap) {
  const TSegment2D a = MakeSegment2D(0, 0, 1, 1);
  const struct {
    TSegment2D other;
    bool overlap;
  } cases[] = {
      {MakeSegment2D(1, 1, 2, 2), true},        // touching
      {MakeSegment2D(1.1, 0, 2, 1), false},     // right of it
      {MakeSegment2D(-2, 0, -0.1, 1), false},   // left of it
      {MakeSegment2D(0.5, 1.5, 0.6, 3), false}, // x overlaps, y apart
      {MakeSegment2D(2, -1, -1, 2), true},      // contains it, ends reversed
      {MakeSegment2D(0.4, 0.4, 0.6, 0.6), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SegmentBoxesOverlap(a, c.other), c.overlap) << c.other.X1 << "," << c.other.Y1;
    // Swapping the arguments must not change the answer, which also covers containment from both
    // sides.
    EXPECT_EQ(SegmentBoxesOverlap(c.other, a), c.overlap);
  }
}

TEST(PlaneGeometryTest, MinAndMaxOfValues) {
  const std::vector<double> v{3, 1, 2, -0.5, 7};
  EXPECT_EQ(MinOfValues(v), -0.5);
  EXPECT_EQ(MaxOfValues(v), 7);
  // A single positive value catches a minimum that starts from 0 instead of from the first
  // element.
  const std::vector<double> one{4};
  EXPECT_EQ(MinOfValues(one), 4);
  EXPECT_EQ(MaxOfValues(one), 4);
  EXPECT_EQ(MinOfValues({}), 0);
  EXPECT_EQ(MaxOfValues({}), 0);
}

}  // namespace
