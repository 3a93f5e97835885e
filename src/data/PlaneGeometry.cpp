/*
 * Computes lines, circles, crossings, bearings and box tests in plane coordinates. The line,
 * circle and distance formulas widen their inputs to long double before the first subtraction or
 * product and narrow only the stored result. Points become line coefficients in LineThroughPoints,
 * a centre and radius become circle coefficients in CircleEquation, and the two Intersect
 * functions work on those coefficients. IntersectLineCircle combines the quadratic solver,
 * SegmentBearing and InsideArc. No state is kept between calls.
 */
#include "data/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Real = long double;
constexpr Real kPi = std::numbers::pi_v<long double>;

void SetPoint(TIntersectionResult& r, Real x, Real y, bool found) {
  r.X = static_cast<double>(x);
  r.Y = static_cast<double>(y);
  r.Found = found;
}

struct Roots {
  Real x[2] = {0, 0};
  bool found[2] = {false, false};
};

// Slots stay 0 and not found unless a branch fills them, so a2 = a1 = 0 gives no root whatever a0
// is. For 1, -3, 2 the discriminant is 1 and the roots are 1 and 2; x[0] is the smaller one only
// while a2 is positive.
Roots SolveQuadraticExtended(Real a2, Real a1, Real a0) {
  Roots r;
  if (a2 == 0) {
    // Not a quadratic: the formula would divide by zero. Give the root of the linear equation.
    if (a1 != 0) {
      r.x[0] = -a0 / a1;
      r.found[0] = true;
    }
    return r;
  }
  const Real d = a1 * a1 - 4 * a2 * a0;
  if (d < 0) return r;
  // The comparison is exact, so rounding can turn a touching case into two very close roots or
  // into none.
  if (d == 0) {
    r.x[0] = -a1 / (2 * a2);
    r.found[0] = true;
    return r;
  }
  const Real root = std::sqrt(d);
  r.x[0] = (-a1 - root) / (2 * a2);
  r.x[1] = (-a1 + root) / (2 * a2);
  r.found[0] = r.found[1] = true;
  return r;
}

// Whether angle lies strictly inside the counter-clockwise arc from start to end.
bool InsideArc(double angle, double start, double end) {
  if (end > start) return start < angle && angle < end;
  // The arc passes through angle 0 here: from 5 to 1, both 6 and 0.5 are inside and 3 is not.
  // Angles are not reduced by 2π, so both ends must use the same range as the angle tested.
  if (end < start) return angle > start || angle < end;
  // Equal ends describe an empty arc, not a full circle.
  return false;
}

}  // namespace

TPoint2D MakePoint2D(double x, double y) { return {x, y}; }

TTaggedPoint MakeTaggedPoint(double x, double y, int32_t tag, int32_t extra) { return {x, y, tag, extra}; }

TTaggedPoint3D MakeTaggedTriple(double x, double y, double z, int32_t tag, int32_t extra) {
  return {x, y, z, tag, extra};
}

TSegment2D MakeSegment2D(double x1, double y1, double x2, double y2) { return {x1, y1, x2, y2}; }

TLine2D LineThroughPoints(const TPoint2D& p1, const TPoint2D& p2) {
  // (A, B) is perpendicular to the segment and as long as it, not scaled to 1. Points (0, 0) and
  // (2, 2) give A = 2, B = -2, C = 0; equal points give all zeros, which IntersectLineCircle
  // treats as no line.
  const Real a = Real(p2.Y) - p1.Y;
  const Real b = Real(p1.X) - p2.X;
  const Real c = -a * p1.X - b * p1.Y;
  return {static_cast<double>(a), static_cast<double>(b), static_cast<double>(c)};
}

// Expands (X - x)² + (Y - y)² = r² into coefficients: centre (1, 2) with r = 3 gives A = -2, B =
// -4, C = -4. IntersectLineCircle gets the centre back as (-A/2, -B/2).
TCircle2D CircleEquation(const TTaggedPoint& centre, double r, double startAngle, double endAngle) {
  const Real x = centre.X;
  const Real y = centre.Y;
  const Real rr = r;
  TCircle2D c;
  c.A = static_cast<double>(-2 * x);
  c.B = static_cast<double>(-2 * y);
  c.C = static_cast<double>(x * x + y * y - rr * rr);
  c.StartAngle = startAngle;
  c.EndAngle = endAngle;
  c.Tag = centre.Tag;
  c.Extra = centre.Extra;
  return c;
}

double Tangent(double angle) { return static_cast<double>(std::tan(Real(angle))); }

double ArcTangent2(double y, double x) { return static_cast<double>(std::atan2(Real(y), Real(x))); }

double ArcCosClamped(double x) {
  // Clamping keeps 1 - v * v from going negative, so a ratio rounded to just above 1 gives 0
  // instead of NaN.
  const Real v = std::clamp(Real(x), Real(-1), Real(1));
  return static_cast<double>(std::atan2(std::sqrt(1 - v * v), v));
}

double ArcSinClamped(double x) {
  const Real v = std::clamp(Real(x), Real(-1), Real(1));
  return static_cast<double>(std::atan2(v, std::sqrt(1 - v * v)));
}

double DegreesToRadians(double degrees) { return static_cast<double>(Real(degrees) * kPi / 180); }

double RadiansToDegrees(double radians) { return static_cast<double>(Real(radians) * 180 / kPi); }

double PointDistance(double x1, double y1, double x2, double y2) {
  const Real dx = Real(x2) - x1;
  const Real dy = Real(y2) - y1;
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

double PointDistance(const TPoint2D& p1, const TPoint2D& p2) { return PointDistance(p1.X, p1.Y, p2.X, p2.Y); }

double PointDistance(const TTaggedPoint& p1, const TTaggedPoint& p2) {
  return PointDistance(p1.X, p1.Y, p2.X, p2.Y);
}

// Picks an inverse function by quadrant: arc cosine for dy >= 0, arc sine plus 2π below right, arc
// tangent plus π below left. From (0, 0), the point (1, -1) gives 7π/4 and (-1, -1) gives 5π/4.
double SegmentBearing(const TPoint2D& p1, const TPoint2D& p2) {
  const Real dx = Real(p2.X) - p1.X;
  const Real dy = Real(p2.Y) - p1.Y;
  const Real d = std::sqrt(dx * dx + dy * dy);
  if (d == 0) return 0;
  if (dy >= 0) return ArcCosClamped(static_cast<double>(dx / d));
  if (dx >= 0) {
    // A direction a hair below +X can round to 2π itself; that is 0 in [0, 2π).
    const double a = static_cast<double>(ArcSinClamped(static_cast<double>(dy / d)) + 2 * kPi);
    return a < static_cast<double>(2 * kPi) ? a : 0.0;
  }
  // Both differences are negative here, so the division is defined and the quotient is positive.
  return static_cast<double>(std::atan(dy / dx) + kPi);
}

TQuadraticRoots SolveQuadratic(double a2, double a1, double a0) {
  const Roots roots = SolveQuadraticExtended(a2, a1, a0);
  TQuadraticRoots r;
  SetPoint(r.First, roots.x[0], 0, roots.found[0]);
  SetPoint(r.Second, roots.x[1], 0, roots.found[1]);
  return r;
}

TLineIntersection IntersectLines(const TLine2D& l1, const TLine2D& l2) {
  TLineIntersection out;
  TIntersectionResult& r = out.Result;
  const Real det = Real(l1.A) * l2.B - Real(l2.A) * l1.B;
  // The determinant grows with the lengths of both (A, B) vectors, so with unscaled lines the
  // limit is not a fixed angle: short segments count as parallel sooner than long ones.
  if (std::fabs(det) <= 1e-6L) {
    SetPoint(r, 0, 0, false);
  } else {
    // Cramer's rule: x = 2 as (1, 0, -2) and y = 3 as (0, 1, -3) have determinant 1 and meet at
    // (2, 3).
    SetPoint(r, (Real(l1.B) * l2.C - Real(l2.B) * l1.C) / det, (Real(l1.C) * l2.A - Real(l2.C) * l1.A) / det, true);
  }
  r.Spare[2] = -1.0;
  r.Spare[3] = -1.0;
  return out;
}

TQuadraticRoots IntersectLineCircle(const TLine2D& line, const TCircle2D& circle) {
  const Real ca = circle.A;
  const Real cb = circle.B;
  const Real cc = circle.C;
  TQuadraticRoots r;
  TIntersectionResult* results[2] = {&r.First, &r.Second};
  // Puts y = m·x + k into the circle equation. The leading coefficient m² + 1 is at least 1, so
  // the solver never takes its linear branch and First has the smaller x. A vertical line is
  // solved for y instead, with First the lower crossing.
  if (line.B != 0) {
    const Real m = -Real(line.A) / line.B;
    const Real k = -Real(line.C) / line.B;
    const Roots roots = SolveQuadraticExtended(m * m + 1, ca + 2 * m * k + cb * m, k * k + cb * k + cc);
    for (int i = 0; i < 2; ++i) SetPoint(*results[i], roots.x[i], roots.found[i] ? k + m * roots.x[i] : 0, roots.found[i]);
  } else if (line.A != 0) {
    const Real c = -Real(line.C) / line.A;
    const Roots roots = SolveQuadraticExtended(1, cb, c * c + ca * c + cc);
    for (int i = 0; i < 2; ++i) SetPoint(*results[i], roots.found[i] ? c : 0, roots.x[i], roots.found[i]);
  } else {
    return r;  // no line: nothing found, all zero
  }

  const TPoint2D centre{static_cast<double>(-ca / 2), static_cast<double>(-cb / 2)};
  // A crossing outside the arc loses only its Found flag and keeps its coordinates, and Second can
  // be found without First. Callers must therefore test each flag.
  for (TIntersectionResult* p : results) {
    if (p->Found && !InsideArc(SegmentBearing(centre, TPoint2D{p->X, p->Y}), circle.StartAngle, circle.EndAngle))
      p->Found = false;
  }
  return r;
}

bool PointInSegmentBox(const TSegment2D& s, const TPoint2D& p) {
  const auto inside = [](double a, double b, double v) {
    // Gives a nearly vertical or horizontal segment a box with some width: X1 = X2 = 5 accepts
    // 3.999 to 6.001. Without this, only the 0.001 tolerance would remain.
    if (std::fabs(b - a) < 0.1) {
      a -= 1;
      b += 1;
    }
    const double lo = std::min(a, b) - 0.001;
    const double hi = std::max(a, b) + 0.001;
    return v >= lo && v <= hi;
  };
  return inside(s.X1, s.X2, p.X) && inside(s.Y1, s.Y2, p.Y);
}

// Being apart on one axis is enough to separate the boxes. Diagonal segments can share box area
// without meeting, so true does not prove a crossing.
bool SegmentBoxesOverlap(const TSegment2D& s1, const TSegment2D& s2) {
  // Both ends of one strictly beyond both ends of the other, on either axis, keep them apart.
  const auto apart = [](double a1, double a2, double b1, double b2) {
    const bool below = a1 < b1 && a1 < b2 && a2 < b1 && a2 < b2;
    const bool above = a1 > b1 && a1 > b2 && a2 > b1 && a2 > b2;
    return below || above;
  };
  return !apart(s1.X1, s1.X2, s2.X1, s2.X2) && !apart(s1.Y1, s1.Y2, s2.Y1, s2.Y2);
}

double MinOfValues(std::span<const double> values) {
  if (values.empty()) return 0;
  // Starting from the first value rather than 0 keeps the result right when all values are
  // positive; MaxOfValues does the same for negative ones.
  double m = values[0];
  for (double v : values.subspan(1))
    if (v < m) m = v;
  return m;
}

double MaxOfValues(std::span<const double> values) {
  if (values.empty()) return 0;
  double m = values[0];
  for (double v : values.subspan(1))
    if (v > m) m = v;
  return m;
}
