/*
 * Breaks compound shapes (bars, slanted bands, scaled arcs, the utility symbol) down into the
 * virtual primitives that a format class implements, and supplies helpers for scales, arc vertices
 * and text checks. Vertex chains go through PolylineOf, which adds the extremes before it calls
 * Polyline. Both arc forms reduce to a start angle and a step in degrees and meet in
 * ElevenPointArc. The base class holds no data: what a call needs arrives in its arguments and
 * DrawCtx. Input that cannot be drawn, such as a zero step, ends in a silent return.
 */
#include "cad/DrawingTarget.h"

#include <cmath>
#include <vector>

#include "cad/DrawingOutput.h"
#include "data/DrawingConfig.h"
#include "platform/text/CodePage.h"

namespace cad {

// The text width d is an estimate: length 10, height 2 and factor 0.8 give 16. With X = 100 and
// angle 0 the point lands at 116 for left, 108 for centred and 84 for right-justified text.
TPoint2D TextAlignmentPoint(const TTextArgs& t, double styleHeight, double styleWidthFactor) {
  const double d = static_cast<double>(text::Utf8Length(t.Text)) * styleHeight * styleWidthFactor;
  if (t.Angle == 0) {
    switch (t.Justification) {
      case 1: return {t.X + d / 2, t.Y};
      case 2: return {t.X - d, t.Y};
      default: return {t.X + d, t.Y};
    }
  }
  const double a = t.Angle * M_PI / 180.0;
  switch (t.Justification) {
    case 1: return {t.X + std::cos(a) * d / 2, t.Y + std::sin(a) * d / 2};
    case 2: return {t.X - std::cos(a) * d, t.Y - std::sin(a) * d};
    default: return {t.X + std::cos(a) * d, t.Y + std::sin(a) * d};
  }
}

void DrawingTarget::PolylineOf(const DrawCtx& c, int hatch, int closed, std::span<const TTaggedPoint> vertices,
                               int colour, double width) {
  // Polyline implementations may rely on at least two vertices, so shorter chains stop here.
  if (vertices.size() < 2) return;
  Polyline(c, hatch, closed, vertices, FindExtremes(vertices), colour, width);
}

void DrawingTarget::Bar(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2,
                        double thickness, double step) {
  if (kind != 1 && kind != -1) kind = 1;
  if (step == 0) {
    SectionRectangle(c, hatch, kind, x1, y1, x2, y2 + thickness);
    return;
  }
  // A step splits the bar at mid-width and lifts the left half. With x 0..4, y1 = y2 = 0,
  // thickness 0.2 and step 0.05, the left half spans y 0.05..0.25 and the right half 0..0.2.
  const double m = (x1 + x2) / 2;
  SectionRectangle(c, hatch, kind, x1, y1 + step, m, y1 + thickness + step);
  SectionRectangle(c, hatch, kind, m, y1, x2, y2 + thickness);
}

void DrawingTarget::SlantedBand(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2,
                                double width) {
  const bool filledSingle = c.Out.Settings.SectionMode == TSectionMode::Filled && kind == 1;
  // The corners run round the outline, so closing the chain does not cross it. Width is added to
  // y, hence it is the vertical thickness, not the one square to the slant.
  const TTaggedPoint v[4] = {{x1, y1, 0, 0}, {x2, y2, 0, 0}, {x2, y2 + width, 0, 0}, {x1, y1 + width, 0, 0}};
  PolylineOf(c, filledSingle ? -1 : hatch, 1, v, 0, 0);
}

void DrawingTarget::ElevenPointArc(const DrawCtx& c, double startAngle, double sweepStep, double x, double y,
                                   double radius, double divisorX, double divisorY, int sign) {
  // A zero divisor would put the arc at infinity.
  if (divisorX == 0 || divisorY == 0 || !std::isfinite(divisorX) || !std::isfinite(divisorY)) return;
  // Eleven vertices make ten segments, so the arc spans ten times sweepStep: start 0 and step 9
  // cover 0 to 90 degrees. The sign mirrors x alone.
  TTaggedPoint v[11];
  for (int k = 0; k <= 10; ++k) {
    const double t = (startAngle + k * sweepStep) * M_PI / 180.0;
    v[k] = {x + std::cos(t) * radius * sign / divisorX, y + std::sin(t) * radius / divisorY, 0, 0};
  }
  PolylineOf(c, 0, 0, v, 0, 0);
}

void DrawingTarget::ScaledArc(const DrawCtx& c, double startAngle, double x, double y, double radius, double step,
                              double divisorX, double divisorY, int sign) {
  if (step == 0) return;
  ElevenPointArc(c, startAngle, step, x, y, radius, divisorX, divisorY, sign);
}

void DrawingTarget::StepArc(const DrawCtx& c, double startAngle, double x, double y, double radius, double limit,
                            double step, double enable, double divisorX, double divisorY, int sign) {
  if (enable == 0) return;
  double sweep = 0;
  if (limit >= 0) {
    const double s = std::fabs(step);
    // No whole multiple of a zero step lies above the limit.
    if (s == 0 || !std::isfinite(s) || !std::isfinite(limit)) return;
    // Takes the first multiple of the step strictly above the limit: limit 90 and step 30 give
    // 120, not 90, and so 12 degrees per segment.
    sweep = (std::floor(limit / s) + 1) * s;
    if (!std::isfinite(sweep)) return;
  }
  ElevenPointArc(c, startAngle, sweep / 10, x, y, radius, divisorX, divisorY, sign);
}

void DrawingTarget::UtilitySymbol(const DrawCtx& c, std::string_view kind, std::string_view text, double x, double y,
                                  double angle, double lengthAfter, double lengthBefore, int justification,
                                  int style) {
  if (kind != "uzbr" || !c.Out.Settings.PlanUtilities) return;
  const double a = angle * M_PI / 180.0;
  const double ax = std::cos(a) * lengthAfter, ay = std::sin(a) * lengthAfter;
  const double bx = std::cos(a) * lengthBefore, by = std::sin(a) * lengthBefore;
  Line3D(c, x + ax, y + ay, 0, x - bx, y - by, 0, 0, 0);
  double textAngle = angle;
  if (c.Scales.ViewMode == kPlanViewMode && c.Group > 0 && justification == 2) textAngle -= 180;
  // The line is already drawn at this point, so an unusable style costs just the label. Height 0
  // makes the check depend on the style's own height.
  if (!TextDrawable(c.Out, style, 0)) return;
  TTextArgs t;
  t.Convert = 1;
  t.Text = text;
  t.X = x + 1.2 * ax;
  t.Y = y + 1.2 * ay;
  t.Angle = static_cast<int>(std::nearbyint(textAngle));  // halves to even
  t.Justification = justification;
  t.Style = style;
  Text(c, t);
}

double SafeScale(double scale) { return (scale == 0 || !std::isfinite(scale)) ? 1 : scale; }

std::pair<double, double> CircleDivisors(const TSheetScales& view, int scaleMode) {
  if (scaleMode == 0) return {1, 1};
  const double v = SafeScale(view.VertScale);
  if (scaleMode == 10) return {v, v};
  return {SafeScale(view.HorzScale), v};
}

std::vector<TTaggedPoint> ArcVertices(double x, double y, double radius, double startAngle, double endAngle) {
  // An end not beyond the start is taken one turn later: 3π/2 to π/2 sweeps π, and equal angles
  // give a full circle.
  double sweep = endAngle > startAngle ? endAngle - startAngle : endAngle + 2 * M_PI - startAngle;
  if (sweep > 2 * M_PI) sweep -= 2 * M_PI;
  std::vector<TTaggedPoint> v;
  // The negated comparison also rejects NaN, which a plain "<= 0.01" would let through.
  if (!(std::fabs(sweep) > 0.01) || !std::isfinite(sweep)) return v;
  const int n = sweep <= M_PI / 6 ? 10 : 20;
  v.reserve(static_cast<size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) {
    const double t = startAngle + k * sweep / n;
    v.push_back({x + radius * std::cos(t), y + radius * std::sin(t), 0, 0});
  }
  return v;
}

std::pair<double, double> InsertScales(const DrawCtx& c, int scaleKind, double sx, double sy) {
  const TSheetScales& view = c.Scales;
  const bool variantB = c.Out.Settings.Variant == TOutputVariant::B;
  const double xScale = (scaleKind == 3 && !variantB) ? view.VertScale : view.HorzScale;
  return {sx / (SafeScale(xScale) * 10), sy / (SafeScale(view.VertScale) * 10)};
}

bool TextDrawable(const TDrawingOutput& out, int style, double height) {
  // This range check must come first, because style indexes TextStyles below.
  if (style <= 0 || style > 56) return false;
  if (height > 0) return true;
  return out.Config().TextStyles[style].Height > 0;
}


}  // namespace cad
