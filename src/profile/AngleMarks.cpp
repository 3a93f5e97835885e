// Unit RysProfil (angle marks and arrows).
#include "profile/AngleMarks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/PlaneGeometry.h"
#include "data/RowFields.h"
#include "platform/text/CodePage.h"
#include "profile/ProfileSheet.h"

namespace profile {

namespace {

constexpr double kDegree = M_PI / 180;
double Cos(double degrees) { return std::cos(degrees * kDegree); }
double Sin(double degrees) { return std::sin(degrees * kDegree); }

constexpr int kMarkStyle = 28;
constexpr int kTextLayer = 27;

// A closed triangle (hatch 0, colour `colour`, width `width`).
void DrawTriangle(view::TFormView& v, uint8_t mode, int group, int column, const std::array<TTaggedPoint, 3>& p,
                  int colour, double width) {
  // The 2 is the index of the last point, not the number of points; the 1 before the points closes
  // the outline.
  v.DrawPolyline(mode, group, column, 0, 1, p, 2, colour, width);
}

TTaggedPoint Pt(double x, double y) { return TTaggedPoint{x, y, 0, 0}; }

// The project's network kind (Mb read as an integer) and flow kind (ODC) of ProjektyPom: a gravity
// sewer when neither is positive.
bool GravitySewer(const TProfileSheet& s) {
  tables::Cursor& p = s.DP().ProjektyPom;
  return WholeNumber(p.Fields(data::field::Mb).AsFloat()) <= 0 && p.Fields(data::field::ODC).AsInteger() <= 0;
}

}  // namespace

// Draws the arc, then an arrowhead where it meets `direction`, then the value as text, and leaves
// the text layer selected. Without the between-legs option the arc starts from the reference leg
// extended past the node (referenceDirection - 180). With referenceDirection 180, direction 30 and
// angle 30 it spans 0 to 30; for direction and angle -30 the ends are swapped and it spans -30 to
// 0.
void DrawAngleMark(const TProfileSheet& s, uint8_t mode, int group, int column, int flags, int kind, double x, double y,
                   double radius, double angle, double referenceDirection, double direction) {
  view::TFormView& v = s.View;
  const bool betweenLegs = s.Word(12) & 0x8000;  // RG1212 "Kąt"
  const bool wholeDegrees = s.Word(12) & 0x4000;  // CB1215

  if (betweenLegs)
    v.DrawArc(mode, group, column, x, y, 0, radius, 0, direction, referenceDirection, 0, 0, 0);
  else if (std::fabs(angle) >= 1) {
    if (angle >= 0)
      v.DrawArc(mode, group, column, x, y, 0, radius, 0, referenceDirection - 180, direction, 0, 0, 0);
    else
      v.DrawArc(mode, group, column, x, y, 0, radius, 0, direction, referenceDirection - 180, 0, 0, 0);
  }

  // direction - 90 is the clockwise tangent at the arc's end; sense -1 turns the head
  // counter-clockwise, the way a positive arc runs. The limit is lower than the arc's, so a
  // deviation of 0.5 degrees has a head and a text but no arc.
  if (std::fabs(angle) > 0.01)
    DrawArrowhead(s, mode, group, column, !betweenLegs && angle >= 0 ? -1 : 1, x + radius * Cos(direction),
                  y + radius * Sin(direction), direction - 90, 0.5);

  // The text sits this many degrees past the leg. A small radius needs a larger angle to get clear
  // of it.
  const double offset = radius >= 4 ? 30 : 50;
  const double a = std::nearbyint(direction - 90 + offset);
  // `a` is the tangent at the text. Text that would read upside down is turned by 180 when drawn:
  // direction 200 with radius 5 gives a = 140, drawn at 320.
  const bool upright = std::fabs(a) < 90 || a > 270;
  double extra;
  if (radius < 4) {
    extra = upright ? -2.0 : -0.5;
  } else {
    // Upright text grows outwards from its base line, turned text grows towards the centre, so the
    // turned one starts 1.0 further out (1.5 for small radii, where both start inside the arc).
    extra = upright ? 0.2 : 1.2;
    if (kind >= 1 && kind <= 4) {
      tables::Cursor& route = s.DP().TrasaPom;
      auto kt = [&](int i) { return route.FieldByName("_Kt" + std::to_string(i)).AsFloat(); };
      // Inlets close to the one before them push the text further out.
      if (kind == 1) {
        // Inlet 1 has none before it, so it is compared with inlet 2, and only when flag 0x2 is
        // set.
        if ((flags & 0x2) && std::fabs(kt(2) - kt(1)) < 30) extra += 0.5;
      } else if (std::fabs(kt(kind) - kt(kind - 1)) < 30) {
        // For example, _Kt3 = 100 and _Kt2 = 80 are 20 apart, so upright text for kind 3 moves
        // from 0.2 to 1.4 beyond the arc.
        extra += 1.2;
      }
    }
  }
  const double tx = x + (radius + extra) * Cos(direction + offset);
  const double ty = y + (radius + extra) * Sin(direction + offset);

  v.SelectLayer(mode, 16);

  double value = angle;
  // The angle between the legs is measured round one fixed side: a deviation of 30 gives 150, one
  // of -30 gives 210.
  if (betweenLegs) value = angle >= 0 ? 180 - angle : std::fabs(angle) + 180;
  std::string text = FormatFixedDot(value, wholeDegrees ? 0 : 1) + "°";

  const data::TTextStyleEntry& st = s.Style(kMarkStyle);
  const double h = st.Height;
  // Text higher than 1.0 does not follow the arc. It is written level to the right of the mark,
  // one row per inlet and 1.2 heights apart: with h = 2, kind 2 lands at y - 2.8. The suffix tells
  // which inlet a row belongs to.
  if (h > 1.0) {
    if (kind > 0) {
      if (s.Word(13) & 0x4000) {  // CB1216: the inlet's pipe size in place of its number
        const double d = s.DP().TrasaPom.FieldByName("_D" + std::to_string(kind)).AsFloat();
        text += "¤" + FormatInt(static_cast<int32_t>(std::nearbyint(d * 1000)));
      } else {
        text += "(K" + FormatInt(kind) + ")";
      }
    }
    v.DrawText(mode, group, column, 1, text, x + radius + h, y + h - 1.2 * kind * h, h, 0, 0, 0, kMarkStyle);
  } else {
    v.DrawText(mode, group, column, 1, text, tx, ty, h, 0, static_cast<int>(upright ? a : a + 180), 1, kMarkStyle);
  }

  v.SelectLayer(mode, kTextLayer);
}

// The tip is at (x, y) and the other two corners lie `size` away, 15 degrees either side of the
// axis. Sense -1 makes the length negative, which mirrors the head through its tip to point along
// angle + 180.
void DrawArrowhead(const TProfileSheet& s, uint8_t mode, int group, int column, int sense, double x, double y,
                   double angle, double size) {
  const double l = size * sense;
  DrawTriangle(s.View, mode, group, column,
               {Pt(x, y), Pt(x - l * Cos(angle - 15), y - l * Sin(angle - 15)),
                Pt(x - l * Cos(angle + 15), y - l * Sin(angle + 15))},
               0, 0);
}

// `sense` moves the head along the line as well as turning it: 1 puts it at the far end pointing
// away, -1 puts its tip 0.4 from the start pointing back. For 0 the network kind decides, with
// fixed distances that do not depend on `length`.
void DrawDirectionArrow(const TProfileSheet& s, uint8_t mode, int group, int column, int sense, double x, double y,
                        double length, double angle, double width) {
  s.View.DrawLine(mode, group, column, x, y, x + length * Cos(angle), y + length * Sin(angle), width, 0);
  double d = length;
  int k = 1;
  if (sense == -1) {
    d = 0.4;
    k = -1;
  } else if (sense == 0) {
    // A gravity sewer points at the node from close by; pressure networks point away from it.
    if (GravitySewer(s)) {
      d = 1.7;
      k = -1;
    } else {
      d = 3;
    }
  }
  DrawArrowhead(s, mode, group, column, k, x + d * Cos(angle), y + d * Sin(angle), angle, 1);
}

// The sides leave the tip 60 degrees apart, so the head is equilateral with side `size`.
void DrawFlowArrowhead(const TProfileSheet& s, uint8_t mode, int group, int column, int sense, int colour, double x,
                       double y, double angle, double size) {
  view::TFormView& plan = s.PlanView;
  const double l = size * sense;
  const double c1 = l * Cos(angle - 30), s1 = l * Sin(angle - 30);
  const double c2 = l * Cos(angle + 30), s2 = l * Sin(angle + 30);
  const std::array<TTaggedPoint, 3> outline{Pt(x, y), Pt(x - c1, y - s1), Pt(x - c2, y - s2)};
  DrawTriangle(plan, mode, group, column, outline, colour, 0);
  DrawTriangle(plan, mode, group, column, outline, colour, 0);

  tables::Cursor& project = s.DP().ProjektyPom;
  const std::string id = project.Fields(data::field::ID).AsString();
  // Solid when no project ID is set, or when Mb rounds to zero and the ID has no D in either case;
  // otherwise the head stays an outline.
  const bool fill = id.empty() || (WholeNumber(project.Fields(data::field::Mb).AsFloat()) == 0 &&
                                   text::PolishUpper(id).find('D') == std::string::npos);
  if (!fill) return;
  // Fills the head with lines parallel to its base, the 19th lying on the base itself. With size
  // 3.8 they meet the sides every 0.2.
  for (int i = 1; i <= 19; ++i)
    plan.DrawLine(mode, group, column, x - i * c1 / 19, y - i * s1 / 19, x - i * c2 / 19, y - i * s2 / 19, 0,
                  colour);
}

// Any sense other than 0 points the head along `angle`; 0 turns it back for a gravity sewer.
void DrawFlowArrow(const TProfileSheet& s, uint8_t mode, int group, int column, int sense, int colour, double x,
                   double y, double angle, double size) {
  const int k = sense == 0 && GravitySewer(s) ? -1 : 1;
  DrawFlowArrowhead(s, mode, group, column, k, colour, x, y, angle, size);
}

// Angle 0 points up the sheet and a negative length reverses the arrow. The head is a right-angled
// triangle whose base lies on the line's end, so the tip reaches beyond `length`: for length 6 the
// side is 1 and the tip is at 6.707, for length 1.5 the side is 0.5 and the tip is at about 1.854.
void DrawArrowLine(const TProfileSheet& s, uint8_t mode, int group, int column, int, double x, double y, double length,
                   double angle, double width) {
  const double m = length > 0 ? 1 : -1;
  const double side = std::min(std::fabs(length) / 3, 1.0);  // short arrows get a smaller head
  const double k = 0.707107 * side;
  s.View.DrawLine(mode, group, column, x, y, x - length * Sin(angle), y + length * Cos(angle), width, 0);
  const double tx = x - (length + m * k) * Sin(angle), ty = y + (length + m * k) * Cos(angle);
  s.View.DrawPolyline(
      mode, group, column, 0, 1,
      std::array<TTaggedPoint, 3>{Pt(tx, ty), Pt(tx + m * side * Sin(angle - 45), ty - m * side * Cos(angle - 45)),
                                  Pt(tx + m * side * Sin(angle + 45), ty - m * side * Cos(angle + 45))},
      2, 0, width);
}

void DrawElementAngleMark(const TProfileSheet& s, uint8_t mode, int group, int column, int, double x, double y,
                          double length, double angle, std::string_view kind) {
  s.View.SelectLayer(mode, kMarkStyle);
  const bool vertical = kind == "PIONOWY";
  const double base = vertical ? 0 : -90;
  const int e = length > 0 ? -1 : 1;
  // Picks the quadrant whose start is the first arrow's direction, counted from +x as the arc
  // needs: 90 or 270 for a vertical element, 0 or 180 otherwise, by the sign of `length`.
  const int quadrant = vertical ? e + 3 : e + 2;
  DrawArrowLine(s, mode, group, column, 1, x, y, length, base, 0);
  if (angle == 0) return;
  DrawArrowLine(s, mode, group, column, 1, x, y, length, base + angle, 0);

  const double start = 90.0 * (quadrant - 1);
  const data::TTextStyleEntry& st = s.Style(kMarkStyle);
  const double h = st.Height, f = st.WidthFactor;
  const double r = 2 * h;
  // Signed, so the ten chords run clockwise for a negative angle and still end on the second
  // arrow.
  const double step = angle / 10;
  std::array<TTaggedPoint, 11> arc;
  for (int i = 0; i <= 10; ++i) {
    const double t = start + i * step;
    arc[static_cast<size_t>(i)] = Pt(x + r * Cos(t), y + r * Sin(t));
  }
  s.View.DrawPolyline(mode, group, column, 0, 0, arc, 10, 0, 0);

  s.View.SelectLayer(mode, kTextLayer);
  const std::string number = FormatFixedDot(std::fabs(angle), 0);
  const double mid = angle / 2 + start;
  const double n = static_cast<double>(number.size());
  // Centred on the bisector at twice the arc's radius. The width is estimated from the digits
  // alone, without the degree sign: "45" with h = 2 and f = 1 moves 2 to the left.
  s.View.DrawText(mode, group, column, 1, number + "°", x + 2 * r * Cos(mid) - n * h * f / 2,
                  y + 2 * r * Sin(mid) - h / 2, h, 0, 0, 0, kMarkStyle);
}

void DrawLevelMarker(const TProfileSheet& s, uint8_t mode, int group, int column, int styleSelect, bool shortLeader,
                     double x, double y, double size, int row, double level, int horizontalSide, int verticalSide) {
  view::TFormView& v = s.View;
  v.SelectLayer(mode, 28);
  const int style = styleSelect == 0 ? 22 : 23;
  const double h = s.Style(style).Height, f = s.Style(style).WidthFactor;
  const double hs = horizontalSide, vs = verticalSide;
  const double u = x + hs * (size / 2) / v.HorzScale;
  // Height of the shelf that carries the text. Each row adds one text height, so markers at the
  // same point can be stacked; the sign of `row` is ignored. With h = 2, row 1 and a downward side
  // it lies at y - 4.
  const double e = y + (std::abs(row) + 1) * h * vs;
  const double x7 = u + 7 * hs * h * f;
  // The shelf ends seven character widths from u, whatever the length of the level text.
  const double textY = verticalSide == 1 ? e + 0.4 * h * vs : e + 1.4 * h * vs;
  // Keeps a gap of 0.4 heights to the shelf on either side; below it, the text's own height is
  // added.
  const int justification = horizontalSide == 1 ? 0 : 2;
  const double leaderTop = e + (shortLeader ? 0.5 : 1.5) * vs * h;
  double textX;
  if (size > 0) {
    const double x3 = u + 3 * hs * h * f;
    const double xv = u + 1.5 * hs * h;
    v.DrawLine(mode, group, column, x, y, x3, y, 0, 0);
    v.DrawLine(mode, group, column, xv, leaderTop, xv, y, 0, 0);
    v.DrawLine(mode, group, column, xv, y, u + hs * h, e, 0, 0);
    v.DrawLine(mode, group, column, u + hs * h, e, x7, e, 0, 0);
    textX = u + 2 * hs * h;
  } else {
    v.DrawLine(mode, group, column, u, leaderTop, u, y, 0, 0);
    v.DrawLine(mode, group, column, u, y, u - 0.5 * hs * h, e, 0, 0);
    v.DrawLine(mode, group, column, u - 0.5 * hs * h, e, x7, e, 0, 0);
    textX = u + 0.5 * hs * h;
  }
  v.SelectLayer(mode, kTextLayer);
  v.DrawText(mode, group, column, 0, FormatFixedDot(level, 2), textX, textY, h, 0, 0, justification, style);
}

TCornerSides LeaderCornerDirection(const TProfileSheet& s, int style) {
  // Mirrors the horizontal side alone: setting 2 gives (-1, 1) for direction 1 and (1, 1) for
  // direction -1. Values other than 1 to 3 fall to the default corner.
  const int d = s.State.Direction;
  switch (static_cast<int>(std::nearbyint(s.Float(style)))) {
    case 1: return {d, -1};
    case 2: return {-d, 1};
    case 3: return {-d, -1};
    default: return {d, 1};
  }
}

}  // namespace profile
