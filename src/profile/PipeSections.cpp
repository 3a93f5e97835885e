// Unit RysProfil (pipe sections and outlines).
#include "profile/PipeSections.h"

#include <array>
#include <cmath>

#include "cad/DrawingOutput.h"
#include "profile/ProfileSheet.h"

namespace profile {

namespace {

// Converts pipe, duct and fence sizes from metres to sheet millimetres and hands the resulting
// lines, closed quads, circles and arcs to the sheet's view. Vertical sizes are divided by
// VertScale and horizontal ones by HorzScale or the caller's scaleB, so a symbol is stretched just
// as the profile is. The view's DetailLevel decides how much of a symbol appears, and option words
// 12 and 13 switch the axes and the thin hydrant form. The selected layer is shared state: the
// sections put back the caller's layer after an axis cross, while the pipe outline does not, so
// its callers select a layer again.
constexpr int kAxisLayer = 14;
constexpr double kDegree = M_PI / 180;

TTaggedPoint Pt(double x, double y) { return TTaggedPoint{x, y, 0, 0}; }

void Line(const TProfileSheet& s, uint8_t mode, int group, int column, double x1, double y1, double x2, double y2,
          int colour = 0) {
  s.View.DrawLine(mode, group, column, x1, y1, x2, y2, 0, colour);
}

// The corners must go round the shape in order, since they are joined in sequence; swapping two
// neighbours would cross the sides.
void ClosedQuad(const TProfileSheet& s, uint8_t mode, int group, int column, const std::array<TTaggedPoint, 4>& p) {
  s.View.DrawPolyline(mode, group, column, 0, 1, p, 3, 0, 0);
}

bool AxisOn(const TProfileSheet& s) { return s.Word(12) & 0x1; }        // CB1201 "Oś kanału / rurociągu"
bool AxisCrossOn(const TProfileSheet& s) { return s.Word(13) & 0x10; }  // CB1305 "Zaznaczenie osi uzbrojenia"
bool ThinHydrant(const TProfileSheet& s) { return s.Word(13) & 0x40; }  // CB1307 "Zmiana symbolu hydrantu"

// The circle's scale kind; a scale that gives no number falls back to world units (kind 1).
int RoundScaleKind(double scaleB, double vertScale) {
  // With scaleB 0.5 and vertScale 0.1 this gives 50; with equal scales it gives 10.
  const double k = std::nearbyint(10 * scaleB / vertScale);
  // A zero vertScale yields infinity or NaN, and casting that or a huge value to int is undefined,
  // so the range is tested before the cast.
  return std::isfinite(k) && std::fabs(k) < 1e6 ? static_cast<int>(k) : 1;
}

}  // namespace

void DrawRoundSection(const TProfileSheet& s, uint8_t mode, int group, int column, int restoreLayer, double x, double y,
                      double radius, double guard, double wall, double scaleB) {
  // Written as negated comparisons so that NaN is turned away too. The guard value only decides
  // whether anything is drawn; it does not affect the size.
  if (!(radius > 0) || !(guard > 0)) return;
  view::TFormView& v = s.View;
  const int kind = RoundScaleKind(scaleB, v.VertScale);
  v.DrawCircle(mode, group, column, x, y, 0, radius, kind);
  if (v.DetailLevel >= 2 && wall > 0) v.DrawCircle(mode, group, column, x, y, 0, radius + wall, kind);
  if (!AxisCrossOn(s)) return;
  v.SelectLayer(mode, kAxisLayer);
  // Each arm is one and a half radii long, so it sticks out by half a radius: 0.2 m at a scale of
  // 0.1 gives arms of 3 mm.
  const double w = 1.5 * radius / scaleB, t = 1.5 * radius / v.VertScale;
  Line(s, mode, group, column, x - w, y, x + w, y);
  Line(s, mode, group, column, x, y - t, x, y + t);
  // Without this the caller's next lines would land on the axis layer.
  v.SelectLayer(mode, restoreLayer);
}

void DrawRectSection(const TProfileSheet& s, uint8_t mode, int group, int column, int restoreLayer, double x, double y,
                     double height, double width, double scaleB) {
  view::TFormView& v = s.View;
  const double w = (width / 2) / scaleB, t = (height / 2) / v.VertScale;
  ClosedQuad(s, mode, group, column, {Pt(x - w, y - t), Pt(x + w, y - t), Pt(x + w, y + t), Pt(x - w, y + t)});
  if (!AxisCrossOn(s)) return;
  v.SelectLayer(mode, kAxisLayer);
  // The arms pass the edge by a fixed 1 mm whatever the duct's size, unlike the round section,
  // where they grow with the radius.
  Line(s, mode, group, column, x - w - 1, y, x + w + 1, y);
  Line(s, mode, group, column, x, y - t - 1, x, y + t + 1);
  v.SelectLayer(mode, restoreLayer);
}

void DrawFenceSymbol(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double height) {
  const double g = height / s.View.VertScale;
  Line(s, mode, group, column, x, y, x, y + g);
  // Three crosses, each a tenth of the post high and 2 mm wide. A 2 m post at VertScale 0.1 is 20
  // mm tall, so the first cross spans 5 to 7 mm above the foot.
  for (const double low : {0.25, 0.55, 0.85}) {
    const double high = low + 0.1;
    Line(s, mode, group, column, x - 1, y + low * g, x + 1, y + high * g);
    Line(s, mode, group, column, x - 1, y + high * g, x + 1, y + low * g);
  }
}

void DrawPipeOutline(const TProfileSheet& s, uint8_t mode, int group, int column, int joint, double x2, double y2,
                     double x1, double y1, double /*jointY*/, double diameter, double wall, int8_t sides) {
  view::TFormView& v = s.View;
  // Both offsets are purely vertical, so the edges are shifted up and down rather than at right
  // angles to a sloping pipe, and its ends stand upright. A 0.2 m pipe with a 0.01 m wall at
  // VertScale 0.05 gives p = 2 and q = 0.2.
  const double p = diameter / 2 / v.VertScale, q = wall / v.VertScale;
  // Has to be the last thing drawn in each branch, because it leaves the axis layer selected.
  const auto axis = [&] {
    v.SelectLayer(mode, kAxisLayer);
    Line(s, mode, group, column, x2, y2, x1, y1);
  };

  if (v.DetailLevel <= 0) {
    // At this level sides 2 draws both edges and -2 just the upper one; sides 1 is a single centre
    // line, which the axis replaces when it is on.
    if (sides == 2 || sides == -2) Line(s, mode, group, column, x2, y2 + p, x1, y1 + p);
    if (sides == 2) Line(s, mode, group, column, x2, y2 - p, x1, y1 - p);
    if (AxisOn(s))
      axis();
    else if (sides == 1)
      Line(s, mode, group, column, x2, y2, x1, y1);
    return;
  }

  if (v.DetailLevel == 1) {
    Line(s, mode, group, column, x2, y2 + p, x1, y1 + p);
    // The half outline closes its ends from the upper edge down to the axis; the full one closes
    // them from edge to edge.
    if (sides < 1) {
      Line(s, mode, group, column, x2, y2 + p, x2, y2);
      Line(s, mode, group, column, x1, y1 + p, x1, y1);
    } else {
      Line(s, mode, group, column, x2, y2 + p, x2, y2 - p);
      Line(s, mode, group, column, x1, y1 + p, x1, y1 - p);
      Line(s, mode, group, column, x1, y1 - p, x2, y2 - p);
    }
    if (AxisOn(s)) axis();
    return;
  }

  // The wall strip lies outside the diameter, between p and p + q. Without a wall the strip would
  // collapse, so a single line is drawn instead.
  if (q > 0) {
    ClosedQuad(s, mode, group, column, {Pt(x2, y2 + p), Pt(x1, y1 + p), Pt(x1, y1 + p + q), Pt(x2, y2 + p + q)});
    if (joint == 0) {
      // The joints show on screen only.
      Line(s, mode, group, column, x2, y2 + p, x2, y2 - p, -7);
      Line(s, mode, group, column, x1, y1 + p, x1, y1 - p, -8);
    }
  } else {
    Line(s, mode, group, column, x2, y2 + p, x1, y1 + p);
  }
  if (sides >= 1) {
    if (q > 0)
      ClosedQuad(s, mode, group, column, {Pt(x2, y2 - p), Pt(x1, y1 - p), Pt(x1, y1 - p - q), Pt(x2, y2 - p - q)});
    else
      Line(s, mode, group, column, x2, y2 - p, x1, y1 - p);
  }
  if (AxisOn(s)) axis();
}

void DrawPipePiece(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double diameter,
                   double wall, double length, double angle, bool bothWalls) {
  view::TFormView& v = s.View;
  const double dir = s.State.Direction;
  const double c = std::cos(angle * kDegree), d = std::sin(angle * kDegree);
  const auto h = [&](double a) { return a / v.HorzScale; };
  const auto vv = [&](double a) { return a / v.VertScale; };
  // Length, half diameter and wall are turned by the angle in metres first and scaled per axis
  // afterwards, so unequal scales distort the piece correctly. At angle 0 the first wall strip
  // lies below the axis and the second above it.
  const double lx = dir * h(length) * c, ly = vv(length) * d;
  const double nx = dir * h(diameter / 2) * d, ny = vv(diameter / 2) * c;
  const double wx = dir * h(wall) * d, wy = vv(wall) * c;

  if (v.DetailLevel <= 0) {
    Line(s, mode, group, column, x, y, x + lx, y + ly);
  } else if (v.DetailLevel == 1) {
    ClosedQuad(s, mode, group, column,
               {Pt(x + nx, y - ny), Pt(x + nx + lx, y - ny + ly), Pt(x - nx + lx, y + ny + ly), Pt(x - nx, y + ny)});
  } else {
    ClosedQuad(s, mode, group, column,
               {Pt(x + nx, y - ny), Pt(x + nx + lx, y - ny + ly), Pt(x + nx + wx + lx, y - ny - wy + ly),
                Pt(x + nx + wx, y - ny - wy)});
    if (bothWalls)
      ClosedQuad(s, mode, group, column,
                 {Pt(x - nx, y + ny), Pt(x - nx + lx, y + ny + ly), Pt(x - nx - wx + lx, y + ny + wy + ly),
                  Pt(x - nx - wx, y + ny + wy)});
  }
}

void DrawBendOutline(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double diameter,
                     double wall, double sweep, int quadrant, int extraAngle, bool hydrantStyle) {
  struct QuadrantSigns {
    double Start;
    int R, T;
  };
  // Start is the arc's first angle; R is the vertical and T the horizontal side on which the end
  // lines lie. Quadrant 2, for example, starts at 90 with its ends above and to the left of the
  // centre.
  static constexpr QuadrantSigns kQuadrants[] = {{0, 1, 1}, {90, 1, -1}, {180, -1, -1}, {270, -1, 1}};
  if (quadrant < 1 || quadrant > 4) return;
  const QuadrantSigns& q = kQuadrants[quadrant - 1];
  view::TFormView& v = s.View;
  const int dir = s.State.Direction;
  const double a0 = q.Start + extraAngle;
  const bool detailed = v.DetailLevel >= 2;
  const auto arc = [&](double radius) {
    v.DrawScaledArc(mode, group, column, a0, x, y, radius, sweep / 10, v.HorzScale, v.VertScale, dir);
  };
  const double D = diameter;

  if (v.DetailLevel <= 0) {
    arc(1.5 * D);
    return;
  }
  // The thin form replaces the full bend with two arcs a tenth of the diameter apart around the
  // same 1.5 D axis, without end lines.
  if (hydrantStyle && ThinHydrant(s)) {
    arc(1.45 * D);
    if (detailed) arc(1.45 * D - wall);
    arc(1.55 * D);
    if (detailed) arc(1.55 * D + wall);
    return;
  }
  // The end lines run straight up or down and sideways, so they fit just an unturned quarter bend.
  // They reach from 0.9 D to 2.1 D, passing both arcs by 0.1 D.
  if (sweep == 90 && extraAngle == 0) {
    const double vd = D / v.VertScale, hd = dir * D / v.HorzScale;
    Line(s, mode, group, column, x, y + 0.9 * q.R * vd, x, y + 2.1 * q.R * vd);
    Line(s, mode, group, column, x + 0.9 * q.T * hd, y, x + 2.1 * q.T * hd, y);
  }
  // The arcs at D and 2 D lie one diameter apart; the walls are added outwards, towards the centre
  // on the inner arc.
  arc(D);
  if (detailed) arc(D - wall);
  arc(2 * D);
  if (detailed) arc(2 * D + wall);
}

}  // namespace profile
