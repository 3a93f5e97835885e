// Manhole elements: rings, cone, slabs, mortar, base and channel in section.
#include "profile/ManholeElements.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "data/NumberText.h"
#include "data/PlaneGeometry.h"
#include "profile/ProfileSheet.h"

namespace profile {

namespace {

// A point of a half: d from the axis toward the half's side, y as for the forward half.
struct THalfPoint {
  // D is an unsigned distance; DrawHalves multiplies it by the side's sign, so one outline serves
  // both halves and both profile directions.
  double D, Y;
};

// The sheet as an element reads it.
struct TElementContext {
  view::TFormView& V;
  int S;         // profile direction
  // Converted once from whole metres, because a half is raised by adding L straight to its sheet
  // y. With 0.1 m to the millimetre a step of 2 gives 20 mm.
  double L;      // level step, sheet mm
  bool Detail3;  // "Rzeczywisty"
  // The scales are metres per sheet millimetre, so a length is divided by them: 0.03 m at 0.1
  // becomes 0.3 mm. Horizontal and vertical scales are separate, so widths must go through Hs and
  // heights through Vs.
  double Hs(double metres) const { return metres / V.HorzScale; }
  double Vs(double metres) const { return metres / V.VertScale; }
};

TElementContext Context(const TProfileSheet& s, int levelStep) {
  return TElementContext{s.View, s.State.Direction, levelStep / s.View.VertScale, s.View.DetailLevel == 3};
}

void Line(TElementContext& c, uint8_t mode, int group, int column, double x1, double y1, double x2, double y2) {
  c.V.DrawLine(mode, group, column, x1, y1, x2, y2, 0, 0);
}

void Polygon(TElementContext& c, uint8_t mode, int group, int column, int hatch, int closed,
             const std::vector<TTaggedPoint>& points) {
  // DrawPolyline takes the index of the last point, not the number of points, hence the minus one.
  // The list must not be empty, or the index would be -1.
  c.V.DrawPolyline(mode, group, column, hatch, closed, points, static_cast<int>(points.size()) - 1, 0, 0);
}

// The two halves of an element: the forward half, then the backward half raised by the level step;
// with a level step each half followed by its break lines (from breaks[i] to the axis), without one
// the closing lines across the axis (half-width, y) after the second half.
void DrawHalves(TElementContext& c, uint8_t mode, int group, int column, double x, int hatch,
                const std::vector<THalfPoint>& outline, std::initializer_list<THalfPoint> breaks,
                std::initializer_list<THalfPoint> closing) {
  // The copy is bounded by this array: an outline with more points would be cut off silently, so
  // enlarge the array before adding steps to an element.
  std::array<TTaggedPoint, 12> points;  // the largest half has 12 points
  const size_t n = std::min(outline.size(), points.size());
  // The forward side is c.S and the other is its mirror. With x = 100, S = -1 and D = 10 the
  // forward point lies at 90 and the backward one at 110, the latter higher by L.
  for (const int sigma : {c.S, -c.S}) {
    const double raise = sigma == c.S ? 0 : c.L;
    for (size_t i = 0; i < n; ++i) points[i] = TTaggedPoint{x + sigma * outline[i].D, outline[i].Y + raise, 0, 0};
    c.V.DrawPolyline(mode, group, column, hatch, -1, points, static_cast<int>(n) - 1, 0, 0);
    // With a level step the halves no longer meet at the axis, so each edge stops there at its own
    // height instead of running across.
    if (c.L != 0)
      for (const THalfPoint& b : breaks) Line(c, mode, group, column, x + sigma * b.D, b.Y + raise, x, b.Y + raise);
  }
  if (c.L == 0)
    for (const THalfPoint& l : closing) Line(c, mode, group, column, x + c.S * l.D, l.Y, x - c.S * l.D, l.Y);
}

bool Typical(std::string_view system) { return system == "Typowy"; }

}  // namespace

// Works in sheet millimetres but takes its limits in metres, hence the scales. An opening of 10 mm
// at 0.1 m per mm is 1.0 m, so w is cut to 6 mm: a cone then has TopInner 3, TopOuter 3.75 and
// BottomInner 5, while a slab keeps 3 at the bottom as well and runs out to half the diameter at
// the top.
TConeShape ConeShapeOf(double opening, double diameter, double height, double horzScale, double vertScale) {
  TConeShape c;
  const double w = opening * horzScale < 0.6 ? opening : 0.6 / horzScale;
  c.Slab = height < 0.3 / vertScale;
  c.TopInner = w / 2;
  c.TopOuter = c.Slab ? diameter / 2 : 1.25 * w / 2;
  c.BottomInner = c.Slab ? w / 2 : opening / 2;
  // Three height ranges decide the closing lines: up to 0.25 m both follow the narrowed opening,
  // from there to below 0.3 m both take the full opening, and from 0.3 m the top is narrow and the
  // bottom full. The ranges differ only when the opening exceeds 0.6 m, since otherwise w equals
  // it.
  if (height <= 0.25 / vertScale) {
    c.ClosingTop = c.ClosingBottom = w / 2;
  } else {
    c.ClosingTop = c.Slab ? opening / 2 : w / 2;
    c.ClosingBottom = opening / 2;
  }
  return c;
}

// At detail 3 a ring that is not "Typowy" has its part beyond a + r shifted up by n at top and
// bottom alike. The raised top therefore fits the recess under the ring above, and the pitch of a
// stack stays exactly the height. The returned height lets the caller step down to the next ring.
double DrawAdjustmentRing(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double topY,
                          double innerD, double outerD, double height, int levelStep, std::string_view system) {
  TElementContext c = Context(s, levelStep);
  const double a = innerD / 2, b = outerD / 2, r = c.Hs(0.03), n = c.Vs(0.01), T = topY, H = height;
  std::vector<THalfPoint> outline;
  if (c.Detail3 && !Typical(system))
    outline = {{a, T},         {a + r, T},     {a + r, T + n}, {b, T + n},
               {b, T - H + n}, {a + r, T - H + n}, {a + r, T - H}, {a, T - H}};
  else
    outline = {{a, T}, {b, T}, {b, T - H}, {a, T - H}};
  DrawHalves(c, mode, group, column, x, 0, outline, {{a + r, T}, {a + r, T - H}}, {{a, T}, {a, T - H}});
  return height;
}

// Has no interlocking step at any detail level, and takes no system name for that reason. It
// returns nothing, so a caller stacking something below it must subtract the height itself.
void DrawLevellingRing(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double topY,
                       double innerD, double outerD, double height, int levelStep) {
  TElementContext c = Context(s, levelStep);
  const double a = innerD / 2, b = outerD / 2, r = c.Hs(0.03), T = topY, H = height;
  DrawHalves(c, mode, group, column, x, 0, {{a, T}, {b, T}, {b, T - H}, {a, T - H}}, {{a + r, T}, {a + r, T - H}},
             {{a, T}, {a, T - H}});
}

// The wall is split into thirds of width k, and from the inside outwards each third lies p lower,
// at the top and the bottom alike. The outer third therefore reaches 2p below topY - height, where
// it meets the stepped top of the next ring. Top and bottom offsets must change together or
// stacked rings would overlap or gape.
void DrawWellRing(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double topY, double innerD,
                  double outerD, double height, int hatchSign, int levelStep) {
  TElementContext c = Context(s, levelStep);
  const double a = innerD / 2, b = outerD / 2, k = (outerD - innerD) / 6, p = c.Vs(0.03), T = topY, H = height;
  std::vector<THalfPoint> outline;
  if (c.Detail3)
    outline = {{a, T},
               {a + k, T},
               {a + k, T - p},
               {a + 2 * k, T - p},
               {a + 2 * k, T - 2 * p},
               {b, T - 2 * p},
               {b, T - H - 2 * p},
               {a + 2 * k, T - H - 2 * p},
               {a + 2 * k, T - H - p},
               {a + k, T - H - p},
               {a + k, T - H},
               {a, T - H}};
  else
    outline = {{a, T}, {b, T}, {b, T - H}, {a, T - H}};
  // Only the lower inner edge gets a closing line, because in a stack the bottom of the ring above
  // falls on this ring's top and has already marked it.
  DrawHalves(c, mode, group, column, x, hatchSign == 1 ? 12 : -12, outline, {{a, T}, {a, T - H}}, {{a, T - H}});
}

// The diameter is the outer one. The top is raised by n to meet an adjustment ring, and the bottom
// steps down by 2p to sit on a well ring. A "Typowy" cone keeps flat faces, as its joint is filled
// by DrawTopJointMortar.
void DrawConeSection(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double topY, double opening,
                     double diameter, double height, int levelStep, std::string_view system) {
  TElementContext c = Context(s, levelStep);
  const TConeShape shape = ConeShapeOf(opening, diameter, height, c.V.HorzScale, c.V.VertScale);
  const double n = c.Vs(0.01), p = c.Vs(0.03), k = (diameter - opening) / 6, T = topY, H = height;
  // The joint steps at the bottom are measured from the real opening i2, while the inner edge uses
  // i2b. For a cover slab over a wide opening i2b is smaller, so the slab projects inwards past
  // the ring below.
  const double i1 = shape.TopInner, o1 = shape.TopOuter, i2 = opening / 2, i2b = shape.BottomInner,
               b = diameter / 2;
  std::vector<THalfPoint> outline;
  if (c.Detail3 && !Typical(system))
    outline = {{i1, T},
               {i1 + k, T},
               {i1 + k, T + n},
               {o1, T + n},
               {b, T - H - 2 * p},
               {i2 + 2 * k, T - H - 2 * p},
               {i2 + 2 * k, T - H - p},
               {i2 + k, T - H - p},
               {i2 + k, T - H},
               {i2b, T - H}};
  else
    outline = {{i1, T}, {o1, T}, {b, T - H}, {i2b, T - H}};
  DrawHalves(c, mode, group, column, x, 10, outline, {{i1, T}, {i2b, T - H}},
             {{shape.ClosingTop, T}, {shape.ClosingBottom, T - H}});
}

// topY is the flat face above the joint. The outline fills the space between it and the stepped
// top of a well ring, so k and p have to match DrawWellRing.
void DrawTopJointMortar(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double topY,
                        double innerD, double outerD, int levelStep) {
  TElementContext c = Context(s, levelStep);
  const double a = innerD / 2, b = outerD / 2, k = (outerD - innerD) / 6, p = c.Vs(0.03), T = topY;
  DrawHalves(c, mode, group, column, x, 23,
             {{a + k, T}, {a + k, T - p}, {a + 2 * k, T - p}, {a + 2 * k, T - 2 * p}, {b, T - 2 * p}, {b, T}}, {},
             {});
}

// The counterpart for a ring standing on a flat face at baseY: its inner third ends 2p above that
// face, the middle one p above, and the outer one touches it. The ring must therefore be placed 2p
// higher than the face.
void DrawBottomJointMortar(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double baseY,
                           double innerD, double outerD, int levelStep) {
  TElementContext c = Context(s, levelStep);
  const double a = innerD / 2, k = (outerD - innerD) / 6, p = c.Vs(0.03), Y = baseY;
  DrawHalves(c, mode, group, column, x, 23,
             {{a + 2 * k, Y}, {a + 2 * k, Y + p}, {a + k, Y + p}, {a + k, Y + 2 * p}, {a, Y + 2 * p}, {a, Y}}, {},
             {});
}

// Passes neither break nor closing lines, so the two cut parts stand alone and nothing is drawn
// across the opening.
void DrawSlabSection(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double topY, double innerD,
                     double outerD, double height, int levelStep) {
  TElementContext c = Context(s, levelStep);
  const double a = innerD / 2, b = outerD / 2, T = topY, H = height;
  DrawHalves(c, mode, group, column, x, 10, {{a, T}, {a, T - H}, {b, T - H}, {b, T}}, {}, {});
}

// The opening is fixed at 1.0 m, o being half of it, the same width ManholeDimensionsOf gives a
// shaft above a chamber. The upper steps descend by p like a ring top, while the lower ones use k
// of the chamber ring beneath.
void DrawReducingSlab(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double topY, double innerD,
                      double outerD, double height, int levelStep, std::string_view system) {
  TElementContext c = Context(s, levelStep);
  // r is a fixed 1/24 mm, not a length in metres: the rebate of the opening is only a mark.
  const double o = c.Hs(0.5), r = 1.0 / 24, a = innerD / 2, b = outerD / 2, k = (outerD - innerD) / 6,
               p = c.Vs(0.03), T = topY, H = height;
  std::vector<THalfPoint> outline;
  if (c.Detail3 && !Typical(system))
    outline = {{o, T},
               {o + r, T},
               {o + r, T - p},
               {o + 2 * r, T - p},
               {o + 2 * r, T - 2 * p},
               {b, T - 2 * p},
               {b, T - H - 2 * p},
               {a + 2 * k, T - H - 2 * p},
               {a + 2 * k, T - H - p},
               {a + k, T - H - p},
               {a + k, T - H},
               {o, T - H}};
  else
    outline = {{o, T}, {b, T}, {b, T - H}, {o, T - H}};
  DrawHalves(c, mode, group, column, x, 10, outline, {{o, T}, {a, T - H}}, {{o, T}, {a, T - H}});
}

void DrawBaseSection(const TProfileSheet& s, uint8_t mode, int group, int column, bool flatTop, double x, double floorY,
                     double bottomY, double innerD, double outerD, double wallHeight, int levelStep) {
  TElementContext c = Context(s, levelStep);
  // A, B and K carry the direction's sign, so adding them leads to the forward side in either
  // direction. L is zero without a level step.
  const double A = c.S * innerD / 2, B = c.S * outerD / 2, K = c.S * (outerD - innerD) / 6, p = c.Vs(0.03),
               L = c.L, E = floorY + wallHeight;
  const bool stepped = !flatTop && c.Detail3;

  if (L != 0) {
    Line(c, mode, group, column, x + A, E, x, E);
    Line(c, mode, group, column, x - A, E + L, x, E + L);
  } else {
    Line(c, mode, group, column, x + A, E, x - A, E);
  }

  // The outer edge drops by 2p when stepped, in line with the outer third of a well ring set on
  // the base.
  const double fwdTop = stepped ? E - 2 * p : E, backTop = stepped ? E + L - 2 * p : E + L;
  // Points 1..20 of the outline (index 0 unused).
  const std::array<TTaggedPoint, 21> pt = {
      TTaggedPoint{},
      TTaggedPoint{x, floorY, 0, 0},
      TTaggedPoint{x + A, floorY, 0, 0},
      TTaggedPoint{x + A, E, 0, 0},
      TTaggedPoint{x + A + K, E, 0, 0},
      TTaggedPoint{x + A + K, E - p, 0, 0},
      TTaggedPoint{x + A + 2 * K, E - p, 0, 0},
      TTaggedPoint{x + A + 2 * K, E - 2 * p, 0, 0},
      TTaggedPoint{x + B, fwdTop, 0, 0},
      TTaggedPoint{x + B, bottomY, 0, 0},
      TTaggedPoint{x, bottomY, 0, 0},
      TTaggedPoint{x, bottomY + L, 0, 0},
      TTaggedPoint{x - B, bottomY + L, 0, 0},
      TTaggedPoint{x - B, backTop, 0, 0},
      TTaggedPoint{x - A - 2 * K, E + L - 2 * p, 0, 0},
      TTaggedPoint{x - A - 2 * K, E + L - p, 0, 0},
      TTaggedPoint{x - A - K, E + L - p, 0, 0},
      TTaggedPoint{x - A - K, E + L, 0, 0},
      TTaggedPoint{x - A, E + L, 0, 0},
      TTaggedPoint{x - A, floorY + L, 0, 0},
      TTaggedPoint{x, floorY + L, 0, 0},
  };
  // The points run from the floor at the axis up the forward wall, down its outside, along the
  // bottom, then back over the raised backward half. A flat top skips 5 to 7 and 14 to 16, which
  // describe the steps.
  std::vector<int> order;
  if (stepped)
    for (int i = 1; i <= 20; ++i) order.push_back(i);
  else
    order = {1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 17, 18, 19, 20};
  // Without a level step the outline closes on point 1 and point 20 would repeat it.
  if (L == 0) order.pop_back();
  std::vector<TTaggedPoint> points;
  for (const int i : order) points.push_back(pt[static_cast<size_t>(i)]);
  // With a step the first and last points are L apart on the axis, so the outline is passed as
  // open and without a hatch.
  if (L != 0)
    Polygon(c, mode, group, column, 0, 0, points);
  else
    Polygon(c, mode, group, column, 11, 1, points);
}

void DrawInvertChannel(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double drop, double refY,
                       double bottomCentre, double bottomFwd, double invertCentreBack, double invertWallBack,
                       double invertCentreFwd, double invertWallFwd, double halfWidth, bool simple, int levelStep) {
  TElementContext c = Context(s, levelStep);
  // A drop lowers one side only: positive drops lower the forward inverts, negative ones the
  // backward. A drop of 3 gives dp = 3 and dn = 0; -3 gives dn = -3 and dp = 0.
  const double cw = halfWidth, L = c.L, dn = drop < 0 ? drop : 0, dp = drop > 0 ? drop : 0;
  // The shaped channel needs both bottoms at or below their centre inverts, otherwise its outline
  // would turn over. A centre bottom 0.1 m below refY, compared through rounded keys rather than
  // raw doubles, also selects the plain layer.
  const bool channel = !simple && ScaledRoundKey(bottomCentre) != ScaledRoundKey(refY - c.Vs(0.1)) &&
                       bottomCentre <= invertCentreBack && bottomFwd <= invertCentreFwd;
  auto P = [](double px, double py) { return TTaggedPoint{px, py, 0, 0}; };
  if (!channel) {
    // The floor layer runs from the centre bottom to the forward bottom raised by its thickness.
    c.V.DrawBar(mode, group, column, 14, -1, x - cw, bottomCentre, x + cw, bottomFwd, c.Vs(0.1), L);
    return;
  }
  // One outline can span both sides here because they share the axis points; x - cw is the
  // backward side, as halfWidth is signed.
  if (L == 0) {
    Polygon(c, mode, group, column, -14, -1,
            {P(x, bottomCentre), P(x - cw, bottomCentre), P(x - cw, invertWallBack + dn), P(x, invertCentreBack + dn),
             P(x + cw, invertWallFwd - dp), P(x + cw, bottomFwd)});
    return;
  }
  // With a step the backward part is drawn raised, then a line on the axis joins its bottom to the
  // forward invert, then the forward part follows at its own height.
  Polygon(c, mode, group, column, -14, -1,
          {P(x, bottomCentre + L), P(x - cw, bottomCentre + L), P(x - cw, invertWallBack + dn + L),
           P(x, invertCentreBack + dn + L)});
  Polygon(c, mode, group, column, -14, 0, {P(x, bottomCentre + L), P(x, invertCentreFwd - dp)});
  Polygon(c, mode, group, column, -14, -1,
          {P(x, invertCentreFwd - dp), P(x + cw, invertWallFwd - dp), P(x + cw, bottomFwd), P(x, bottomCentre)});
}

}  // namespace profile
