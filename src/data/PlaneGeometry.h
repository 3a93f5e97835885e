#pragma once
// Plane geometry for the route and the drawings: points, segments as boxes, lines
// A·x + B·y + C = 0, circles and arcs, intersections, bearings and angle conversions.
// Angles are radians unless a name says degrees. Arithmetic runs in long double; results are
// stored as double.
#include <cstdint>
#include <span>

struct TPoint2D {
  double X = 0;
  double Y = 0;
};

// Tag and Extra travel with a vertex of a polyline or polygon; the drawing primitives give them
// their meaning.
struct TTaggedPoint {
  double X = 0;
  double Y = 0;
  int32_t Tag = 0;
  int32_t Extra = 0;
};

struct TTaggedPoint3D {
  double X = 0;
  double Y = 0;
  double Z = 0;
  int32_t Tag = 0;
  int32_t Extra = 0;
};

// A segment, also used as the box it spans.
struct TSegment2D {
  double X1 = 0;
  double Y1 = 0;
  double X2 = 0;
  double Y2 = 0;
};

struct TLine2D {
  double A = 0;
  double B = 0;
  double C = 0;
};

// The circle x² + y² + A·x + B·y + C = 0; the arc runs counter-clockwise from StartAngle to EndAngle.
struct TCircle2D {
  double A = 0;
  double B = 0;
  double C = 0;
  double StartAngle = 0;
  double EndAngle = 0;
  int32_t Tag = 0;
  int32_t Extra = 0;
};

struct TIntersectionResult {
  double X = 0;
  double Y = 0;
  // Four values that callers keep beside a point; only IntersectLines writes any (the last two,
  // -1). The other helpers leave them as they are.
  double Spare[4] = {0, 0, 0, 0};
  bool Found = false;
};

struct TLineIntersection {
  TIntersectionResult Result;
};

struct TQuadraticRoots {
  TIntersectionResult First;
  TIntersectionResult Second;
};

TPoint2D MakePoint2D(double x, double y);
TTaggedPoint MakeTaggedPoint(double x, double y, int32_t tag, int32_t extra);
TTaggedPoint3D MakeTaggedTriple(double x, double y, double z, int32_t tag, int32_t extra);
TSegment2D MakeSegment2D(double x1, double y1, double x2, double y2);

TLine2D LineThroughPoints(const TPoint2D& p1, const TPoint2D& p2);
TCircle2D CircleEquation(const TTaggedPoint& centre, double r, double startAngle, double endAngle);

double Tangent(double angle);
// The angle of the vector (x, y), -π to π; y comes first.
double ArcTangent2(double y, double x);
// x clamped to [-1, 1]: 0 to π.
double ArcCosClamped(double x);
// x clamped to [-1, 1]: -π/2 to π/2.
double ArcSinClamped(double x);
double DegreesToRadians(double degrees);
double RadiansToDegrees(double radians);

double PointDistance(const TPoint2D& p1, const TPoint2D& p2);
double PointDistance(const TTaggedPoint& p1, const TTaggedPoint& p2);
double PointDistance(double x1, double y1, double x2, double y2);

// Direction from p1 to p2, counter-clockwise from +X, in [0, 2π). Equal points have no direction;
// they give 0.
double SegmentBearing(const TPoint2D& p1, const TPoint2D& p2);

// Real roots of a2·t² + a1·t + a0 = 0: First.X = (-a1 - √D) / 2a2, Second.X = (-a1 + √D) / 2a2;
// a double root only in First. Y values are 0.
// With a2 = 0 the one root of the linear equation comes back in First.
TQuadraticRoots SolveQuadratic(double a2, double a1, double a0);
// Crossing of two lines; lines with |determinant| <= 1e-6 count as parallel (not found, (0, 0)).
TLineIntersection IntersectLines(const TLine2D& l1, const TLine2D& l2);
// Crossings of a line with the arc of a circle; a crossing counts only strictly inside the arc.
TQuadraticRoots IntersectLineCircle(const TLine2D& line, const TCircle2D& circle);

// P in the box of S, with 0.001 of tolerance; a box narrower than 0.1 is widened by 1 on each side.
bool PointInSegmentBox(const TSegment2D& s, const TPoint2D& p);
// The boxes of two segments overlap (touching counts).
bool SegmentBoxesOverlap(const TSegment2D& s1, const TSegment2D& s2);

// Smallest / largest value; 0 for an empty list.
double MinOfValues(std::span<const double> values);
double MaxOfValues(std::span<const double> values);
