// Painting the display list: culling, pens and the pixels of each entity kind.
#include "view/DisplayPainter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace view {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMargin = 20;  // pixels around the surface kept when clipping

// Both values must be real numbers; a NaN or an infinity in either makes the painters leave the
// entity out before its coordinates become pixels.
bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// Ranges [a1, a2] and [b1, b2] in either orientation overlap.
bool Overlap(double a1, double a2, double b1, double b2) {
  // Ranges that only touch count as overlapping. Because either orientation is accepted, a box
  // that was never widened (1e300 to -1e300) reads as reaching everywhere, so a part whose extent
  // could not be found is painted rather than passed over.
  return std::max(a1, a2) >= std::min(b1, b2) && std::min(a1, a2) <= std::max(b1, b2);
}

double NormalAngle(double a) {
  // fmod keeps the sign of its argument, so a negative remainder needs one turn added: -pi/2
  // becomes 3pi/2, and 5pi becomes pi.
  a = std::fmod(a, 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}

// Pixel positions round half up, not to even: a pan by whole pixels then moves every rounded
// position by exactly the pan, so a shifted picture matches one painted at the new place.
double Half(double v) { return std::floor(v + 0.5); }
int Pix(double v) { return ToPixel(Half(v)); }

// Half the width (sheet mm) of a pen set by an entity's own width, and of a pipe's outline.
double WidthPad(double width) { return width > 0 && std::isfinite(width) ? 0.5 * width : 0; }

// A text's font in heights, a glyph's width and the ascent and descent in font heights.
constexpr double kFontHeights = 1.65, kGlyphWidth = 1.2, kAscent = 1.2, kDescent = 0.5;

// UTF-8 characters of a text: its width in glyphs.
size_t Characters(std::string_view s) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are not counted, so a two-byte letter such as C3
  // A9 adds one glyph.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

double Direction(double x1, double y1, double x2, double y2) {
  return NormalAngle(std::atan2(y2 - y1, x2 - x1));
}

}  // namespace

// ---- Recording canvas.

void TRecordingCanvas::Lines(std::span<const TPixelSegment> segments) {
  // Two points are stored per segment, in order; SegmentCount relies on this when it halves the
  // number of points.
  Call c{Kind::Lines, pen_, {}, {}};
  for (const auto& s : segments) {
    c.Points.push_back(s.A);
    c.Points.push_back(s.B);
  }
  Calls.push_back(std::move(c));
}
void TRecordingCanvas::Polyline(std::span<const TPixelPoint> points) {
  // The points are copied because the span only borrows the caller's storage. Each record also
  // keeps the pen current at the time of the call.
  Calls.push_back({Kind::Polyline, pen_, {points.begin(), points.end()}, {}});
}
void TRecordingCanvas::Ellipse(int l, int t, int r, int b) { Calls.push_back({Kind::Ellipse, pen_, {{l, t}, {r, b}}, {}}); }
void TRecordingCanvas::Arc(int l, int t, int r, int b, TPixelPoint from, TPixelPoint to) {
  // Four points are stored in a fixed order: the box's two corners, then the arc's start and end.
  Calls.push_back({Kind::Arc, pen_, {{l, t}, {r, b}, from, to}, {}});
}
void TRecordingCanvas::Rectangle(int l, int t, int r, int b) {
  Calls.push_back({Kind::Rectangle, pen_, {{l, t}, {r, b}}, {}});
}
void TRecordingCanvas::Text(const TTextRun& text) { Calls.push_back({Kind::Text, pen_, {}, text}); }
size_t TRecordingCanvas::Count(Kind k) const {
  return std::count_if(Calls.begin(), Calls.end(), [k](const Call& c) { return c.What == k; });
}
size_t TRecordingCanvas::SegmentCount() const {
  // One Lines call can carry a whole batch, so this differs from Count(Kind::Lines), which gives
  // the number of batches.
  size_t n = 0;
  for (const auto& c : Calls)
    if (c.What == Kind::Lines) n += c.Points.size() / 2;
  return n;
}

// ---- Geometry.

void ArcBox(double cx, double cy, double rx, double ry, double start, double end, double box[4]) {
  // Angles are in radians and the sweep runs counterclockwise with y up. The result is {min x, min
  // y, max x, max y}, first from the two end points and then widened by the axis directions passed
  // between them.
  start = NormalAngle(start);
  double sweep = NormalAngle(end) - start;
  // Equal angles mean a full turn, not an empty arc. PaintCircle relies on it when it asks for 0
  // to 2pi, since both normalise to 0.
  if (sweep <= 0) sweep += 2 * kPi;
  const double xs = cx + rx * std::cos(start), ys = cy + ry * std::sin(start);
  const double xe = cx + rx * std::cos(start + sweep), ye = cy + ry * std::sin(start + sweep);
  box[0] = std::min(xs, xe);
  box[1] = std::min(ys, ye);
  box[2] = std::max(xs, xe);
  box[3] = std::max(ys, ye);
  // Every axis direction the sweep passes widens the box to the full radius.
  for (int k = 0; k < 8; ++k) {
    // Eight quarter turns are tried because the start may be near 2pi and the sweep may add almost
    // another turn. From 315 to 45 degrees the end is 405, and k = 4 (360 degrees) widens the
    // right side.
    const double axis = k * kPi / 2;
    if (axis <= start || axis >= start + sweep) continue;
    switch (k % 4) {
      case 0: box[2] = cx + rx; break;
      case 1: box[3] = cy + ry; break;
      case 2: box[0] = cx - rx; break;
      case 3: box[1] = cy - ry; break;
    }
  }
}

bool BulgeToArc(double x1, double y1, double x2, double y2, double c, TBulgeArc& arc) {
  // The bulge c is the tangent of a quarter of the arc's angle, so the arc rises |c| times half
  // the chord above it. For a chord from (0,0) to (2,0) and c = 0.5: e = 1, f = 0.5, r = 1.25 / 1
  // = 1.25.
  const double L = std::hypot(x2 - x1, y2 - y1);
  // The negated test also refuses a NaN length. A bulge of 0 must stop here, because f would be 0
  // and the radius would divide by it.
  if (!(L >= 0.0001) || !std::isfinite(c) || c == 0) return false;
  const double e = L / 2, f = std::fabs(c) * e;
  const double r = (e * e + f * f) / (2 * f);
  const double beta = Direction(x1, y1, x2, y2);
  double theta = 4 * std::atan(c);
  // Past a half circle the centre changes to the other side of the chord, so theta is folded back
  // below pi and the choice of d below turns the other way. For c = 2 on the chord (0,0) to (2,0),
  // theta is about 253.7 degrees, folded to 106.3.
  if (c > 1) theta = 2 * kPi - theta;
  if (c < -1) theta = theta + 2 * kPi;
  const double lambda = kPi / 2 - std::fabs(theta / 2);
  const double d = (c >= 0 && c <= 1) || c < -1 ? beta + lambda : beta - lambda;
  // The centre is found from the first point, at distance r in direction d. In the example with c
  // = 0.5, lambda is about 36.87 degrees and the centre is (1, 0.75); with c = 2 it is (1, -0.75).
  arc.X = x1 + r * std::cos(d);
  arc.Y = y1 + r * std::sin(d);
  arc.Radius = r;
  arc.Start = Direction(arc.X, arc.Y, x1, y1);
  arc.End = Direction(arc.X, arc.Y, x2, y2);
  // A negative bulge runs clockwise from the first vertex, while ArcBox and PaintArc take arcs
  // counterclockwise from start to end, so the ends change places.
  if (c < 0) std::swap(arc.Start, arc.End);
  return true;
}

// ---- Painter.

TDisplayPainter::TDisplayPainter(const TSheetTransform& t, const TPaintSettings& s, TCanvas& canvas, double panY)
    : t_(t), s_(s), panY_(panY), canvas_(canvas), plan_(t.Plan) {
  // Later steps divide by z_, so a zoom that is not positive is replaced by 1.
  z_ = t.Zoom > 0 ? t.Zoom : 1;
  const double w = s.PaintWidth, h = s.PaintHeight, m = std::nearbyint(z_);
  double ax, ay, bx, by;
  t.PixelToSheet(-m, -m, t.PanX, panY, ax, ay);
  t.PixelToSheet(m + w, m + h, t.PanX, panY, bx, by);
  // Where the drawing's edge lies on the surface, the window reaches 30 beyond the sheet instead
  // of stopping at the surface, so entities lying somewhat off the sheet are still painted.
  // Otherwise it ends round(zoom) pixels outside the surface.
  window_.Left = t.PanX >= 0 ? t.SheetXMin - 30 : ax;
  window_.Right = w >= t.DrawingWidthPx + t.PanX ? t.SheetXMax + 30 : bx;
  window_.Top = panY >= 0 ? t.SheetYMax + 30 : ay;
  window_.Bottom = h >= t.DrawingHeightPx + panY ? t.SheetYMin - 30 : by;
  const TSheetPoint origin = t.PixelToWorld(0, 0, t.PanX, panY);
  x0_ = plan_ ? origin.WorldX : origin.SheetX;
  y0_ = plan_ ? origin.WorldY : origin.SheetY;
  // z (X - X0) / scale with X0 the value at pixel (0, 0), split into a part that does not depend
  // on the pan and the pan itself (identical in exact arithmetic).
  refX_ = plan_ ? t.SheetXMin * t.BaseHorzScale + t.OriginX : t.SheetXMin;
  refY_ = plan_ ? t.SheetYMax * t.BaseHorzScale + t.OriginY : t.SheetYMax;
  if (t.Zoom > 0) {
    // The pan is added as a separate term after scaling. When the base and the drawing scale are
    // equal it is the pan itself, so a pan by whole pixels changes each unrounded position by
    // exactly that amount.
    panTermX_ = plan_ ? t.PanX * (t.BaseHorzScale / t.HorzScale) : t.PanX;
    panTermY_ = plan_ ? panY * (t.BaseHorzScale / t.VertScale) : panY;
  } else {
    // Without a positive zoom the pan cannot be split off this way; the term is then the pixel
    // position of the reference corner itself, worked out with z_ = 1.
    panTermX_ = t.ListToPixelX(refX_, x0_, z_);
    panTermY_ = t.ListToPixelY(refY_, y0_, z_);
  }
  ClipRange(panTermX_, w, false, clipX_);
  ClipRange(panTermY_, h, false, clipY_);
  // -1 matches no layer, so EntityColour then gives the whole map the same grey.
  importLayer_ = s.ImportLayerKeepsColour ? AcceptMapLayer(s.ImportLayer, s.MapLayerCount) : -1;
  // Window culling is worth its tests only when the drawing is larger than the surface in at least
  // one direction.
  cull_ = w < z_ * std::fabs(t.SheetXMax - t.SheetXMin) || h < z_ * std::fabs(t.SheetYMax - t.SheetYMin);
  cullWindow_ = window_;
  // A size of zero keeps window_ as it is and only works out the padding and the padded window. It
  // must come after z_, window_ and cull_ are set.
  ClipTo(0, 0, 0, 0);
}

double TDisplayPainter::Px(double x) const {
  // On the plan the list holds world units, which the drawing scale turns into sheet units;
  // otherwise they already are sheet units, so no scale is applied.
  return (plan_ ? z_ * (x - refX_) / t_.HorzScale : z_ * (x - refX_)) + panTermX_;
}
double TDisplayPainter::Py(double y) const {
  // Sheet y grows upwards and pixel y downwards, so the distance is measured down from the top
  // edge refY_.
  return (plan_ ? z_ * (refY_ - y) / t_.VertScale : z_ * (refY_ - y)) + panTermY_;
}

void TDisplayPainter::ClipRange(double pan, double size, bool onTheDrawing, double range[2]) {
  // Gives the pixel range that Segment cuts lines to. Normally it is fixed to the surface; with
  // onTheDrawing it moves along with the pan, so that a line is cut at the same place of the
  // drawing after a small pan.
  range[0] = -kMargin;
  range[1] = size + kMargin;
  if (!onTheDrawing) return;
  // Whole pixels of the pan within its block of kClipBlock pixels (blocks centred on pan 0).
  const double p = std::isfinite(pan) ? std::floor(std::clamp(pan, -double(kPixelLimit), double(kPixelLimit))) : 0;
  // r runs from 0 up to, but not including, kClipBlock and grows by one with each pixel of pan; at
  // pan 0 it is half a block. When the pan enters the next block r starts again at 0 and the
  // cutting places jump.
  const double r = p + kClipBlock / 2 - kClipBlock * std::floor((p + kClipBlock / 2) / kClipBlock);
  // The left end is moved out by a whole block, so for each r the range still covers the surface
  // and its margin on both sides.
  range[0] = -kMargin - kClipBlock + r;
  range[1] = size + kMargin + r;
}

void TDisplayPainter::CutOnTheDrawing() {
  // Changes only where Segment cuts lines; the culling window stays as it was. Call it before
  // painting, since segments already in the batch keep their old ends.
  ClipRange(panTermX_, s_.PaintWidth, true, clipX_);
  ClipRange(panTermY_, s_.PaintHeight, true, clipY_);
}

void TDisplayPainter::ClipTo(int left, int top, int width, int height) {
  // Limits culling to a part of the surface, given in pixels, or keeps the window of the whole
  // surface when the size is not positive. Either way the window ends up padded by what pens and
  // marks may add around an entity.
  TSheetWindow w = window_;
  if (width > 0 && height > 0) {
    const double m = std::nearbyint(z_);
    t_.PixelToSheet(left - m, top - m, t_.PanX, panY_, w.Left, w.Top);
    t_.PixelToSheet(left + width + m, top + height + m, t_.PanX, panY_, w.Right, w.Bottom);
    // Even a drawing that fits the surface may lie partly outside a smaller area, so culling is
    // switched on regardless of what the constructor chose.
    cull_ = true;
  }
  // Drawn in pixels around a shape: vertex crosses (3 px and a 2 px pen), terrain marks (5 px), the
  // rounding of ends and of pen widths. Drawn in sheet units: half the widest layer pen (its width
  // is rounded from the layer weight over the scale) and the arcs' end squares.
  double weight = 0;
  auto widest = [&weight](const std::array<TLayerStyle, 29>& layers) {
    for (const TLayerStyle& l : layers)
      if (std::isfinite(l.Weight)) weight = std::max(weight, l.Weight);
  };
  widest(s_.Layers);
  for (const auto& own : s_.ProjectStyles)
    if (own) widest(own->Layers);
  // Pen widths are divided by 1, the horizontal or the vertical scale depending on the entity, and
  // the smallest divisor gives the widest pen.
  const double smallest = std::min({1.0, t_.HorzScale, t_.VertScale});
  // With zoom 2, a widest weight of 0.5 and a smallest scale of 0.5, the pad is 8 / 2 + 0.5 * 0.5
  // / 0.5 = 4.5. The end squares add 0.01 over the horizontal scale, 0.02 if that is also 0.5.
  double pad = 8 / z_ + (smallest > 0 ? 0.5 * weight / smallest : 0);
  if (t_.HorzScale > 0) pad += 0.01 / t_.HorzScale;
  if (!std::isfinite(pad)) pad = 0;
  cullPad_ = pad;
  // The pixel rectangle's top has the larger sheet y, and the corners may come in either order, so
  // each side is taken by min and max before it is padded outwards.
  cullWindow_.Left = std::min(w.Left, w.Right) - pad;
  cullWindow_.Right = std::max(w.Left, w.Right) + pad;
  cullWindow_.Bottom = std::min(w.Bottom, w.Top) - pad;
  cullWindow_.Top = std::max(w.Bottom, w.Top) + pad;
}

void TDisplayPainter::Flush() {
  // Batched segments belong to the pen now set on the canvas and come before whatever is drawn
  // next. They must go out before the pen changes or another kind of call is made, or colours and
  // stacking order would change.
  if (batch_.empty()) return;
  canvas_.Lines(batch_);
  batch_.clear();
}

double TDisplayPainter::Steps(TPixelPoint a, TPixelPoint b) const {
  // Estimates the pixels a line costs as its longer axis, capped by the surface with its margins:
  // 30 across and 10 down count as 30, and an end far outside does not inflate the cost.
  const double w = s_.PaintWidth + 2 * kMargin, h = s_.PaintHeight + 2 * kMargin;
  const double dx = std::min(std::fabs(double(b.X) - a.X), w), dy = std::min(std::fabs(double(b.Y) - a.Y), h);
  return std::max(dx, dy);
}

void TDisplayPainter::Drew(double steps) {
  // One call is charged at most four times the sum of the surface's sides with margins: for 800 by
  // 600, 4 * (1400 + 80) = 5920. A cost that is not finite is charged this maximum. PaintInsert
  // reads the growth of drawn_ to limit repeated blocks.
  const double most = 4.0 * (s_.PaintWidth + s_.PaintHeight + 4 * kMargin);
  drawn_ += kCallWork + uint64_t(std::isfinite(steps) ? std::clamp(steps, 0.0, most) : most);
}

void TDisplayPainter::Pen(const TPen& pen) {
  // An unchanged pen returns without a flush, which lets runs of entities with the same pen share
  // one Lines call. penSet_ forces the first pen through even if it equals the initial value of
  // pen_.
  if (penSet_ && pen == pen_) return;
  Flush();
  pen_ = pen;
  penSet_ = true;
  canvas_.SetPen(pen);
}

int TDisplayPainter::WidthPx(double width, double scale) const {
  // Negative widths become 0 and very wide pens stop at 1000 pixels.
  return std::clamp(ToPixel(width * z_ / scale), 0, 1000);
}

// Box in sheet mm: size culling (1 px for project content, 5 px for the map), then the window
// when the drawing does not fit the surface.
bool TDisplayPainter::SizeCulled(double x1, double y1, double x2, double y2, int group) const {
  // Both directions must be small, so a long thin line survives. A NaN extent compares false and
  // is not culled here.
  const double s = SizeCullPx(group);
  return z_ * std::fabs(x2 - x1) <= s && z_ * std::fabs(y2 - y1) <= s;
}

bool TDisplayPainter::Outside(double x1, double y1, double x2, double y2) const {
  // The window already contains the padding from ClipTo, so callers pass the bare box; widths the
  // entity brings itself are the business of OutsidePadded.
  if (!cull_) return false;
  return !(Overlap(x1, x2, cullWindow_.Left, cullWindow_.Right) &&
           Overlap(y1, y2, cullWindow_.Bottom, cullWindow_.Top));
}

const TProjectStyle* TDisplayPainter::OwnStyle(int group) const {
  // Only the plan's projects can have styles of their own. Group 0 is the map, and it, like a
  // group without an entry in the list, uses the common styles.
  if (!plan_ || group <= 0 || size_t(group) >= s_.ProjectStyles.size()) return nullptr;
  const auto& own = s_.ProjectStyles[size_t(group)];
  return own ? &*own : nullptr;
}

const TLayerStyle& TDisplayPainter::LayerOf(int group, int layer) const {
  // Layers outside 0 to 28 take the nearest end, so the index always fits the 29 styles.
  const size_t i = size_t(std::clamp(layer, 0, 28));
  const TProjectStyle* own = OwnStyle(group);
  return own ? own->Layers[i] : s_.Layers[i];
}

const std::vector<double>& TDisplayPainter::TextHeightsOf(int group) const {
  const TProjectStyle* own = OwnStyle(group);
  return own ? own->TextStyleHeights : s_.TextStyleHeights;
}

const std::vector<double>& TDisplayPainter::TextWidthsOf(int group) const {
  const TProjectStyle* own = OwnStyle(group);
  return own ? own->TextStyleWidths : s_.TextStyleWidths;
}

uint32_t TDisplayPainter::EntityColour(int group, int layer, int32_t colour) const {
  // This comes before the printing test, so a map that is not in colour is grey on paper too. The
  // import layer, when it keeps its colour, falls through to the ordinary rules.
  if (plan_ && group == 0 && !s_.MapInColour && (importLayer_ < 0 || layer != importLayer_)) {
    return AciToColor(s_.Background == TBackground::White ? 9 : 8, false, s_.Background);
  }
  // Here a layer outside the range counts as layer 0, before LayerOf could take the nearest end:
  // layer 40 gets the colour of layer 0, not of 28.
  if (layer > 28 || layer < 0) layer = 0;
  // A positive colour of the entity wins; zero or less means the layer's colour, and a negative
  // layer colour counts as 0.
  const uint32_t aci = colour > 0 ? uint32_t(colour) : uint32_t(std::max(0, LayerOf(group, layer).Colour));
  if (s_.Printing) return AciToColor(s_.MonoPrint ? 7 : aci, false, s_.Background);
  return AciToColor(aci, true, s_.Background);
}

void TDisplayPainter::Cross(int x, int y) {
  if (!plan_ || !s_.MarkVertices || tr_.Active) return;
  // The cross takes the colour of the pen in use, so a caller must set its own pen first. That pen
  // is put back afterwards, so the mark leaves no trace in the state.
  const TPen keep = pen_;
  Pen({pen_.Colour, 2, TPenStyle::Solid});
  Emit({{x - 3, y - 3}, {x + 3, y + 3}});
  Emit({{x - 3, y + 3}, {x + 3, y - 3}});
  Pen(keep);
}

void TDisplayPainter::Segment(double ax, double ay, double bx, double by, int group, int entry, int layer,
                              double width, uint8_t kind, int32_t colour, const TPen& pen) {
  // Ends are rounded before they are cut, so the cut line follows the same rounded slope as the
  // whole one and does not shift when only the surface's edge moves along it.
  double x1 = Half(Px(ax)), y1 = Half(Py(ay));
  double x2 = Half(Px(bx)), y2 = Half(Py(by));
  if (!Finite(x1, y1) || !Finite(x2, y2)) return;
  if (x1 == x2) {
    // A vertical line has no slope to work with (B below would be 0), so only its y values are
    // cut.
    y1 = std::clamp(y1, clipY_[0], clipY_[1]);
    y2 = std::clamp(y2, clipY_[0], clipY_[1]);
  } else {
    // The line is kept as A x + B y + C = 0 and y is worked out again at each cut x. From (0,0) to
    // (100,50), A = 50, B = -100 and C = 0; cut at x = 40 this gives y = 20. A segment wholly
    // beyond one side shrinks to a point on the range's edge.
    const double A = y2 - y1, B = -(x2 - x1), C = -A * x1 - B * y1;
    x1 = std::clamp(x1, clipX_[0], clipX_[1]);
    x2 = std::clamp(x2, clipX_[0], clipX_[1]);
    y1 = std::nearbyint(-(A * x1 + C) / B);
    y2 = std::nearbyint(-(A * x2 + C) / B);
  }
  const TPixelPoint p1{ToPixel(x1), ToPixel(y1)}, p2{ToPixel(x2), ToPixel(y2)};
  TPen use = pen;
  // A line of zero width with a negative colour is drawn dotted and as thin as possible, whatever
  // pen the caller chose.
  if (kind == cad::kLine && colour < 0 && width == 0) use = {pen.Colour, 0, TPenStyle::Dotted};
  // A negative route width is a real width to be shown according to the detail level: as a pen of
  // the layer's weight, as a pen of that width, or as an outline.
  if (kind == cad::kRouteLine && width < 0) {
    const bool highlight = plan_ && s_.HighlightCurrent;
    // While highlighting, routes other than the current entry, or other than the current project
    // when all of it is highlighted, are only dotted and never get an outline.
    if (highlight && (group != s_.CurrentProject || (!s_.HighlightWholeProject && entry != s_.CurrentEntry))) {
      Pen({pen.Colour, pen.Width, TPenStyle::Dotted});
      Emit({p1, p2});
      return;
    }
    // Equal x values would divide by zero, so a vertical route gets its angle directly.
    const double theta = bx == ax ? kPi / 2 : std::atan((by - ay) / (bx - ax));
    const double half = std::fabs(width) * 0.5, weight = LayerOf(group, layer).Weight;
    // (Q, P) is the offset at a right angle to the route in pixels. For a horizontal route theta
    // is 0, so Q = 0 and P is half the width: the outline runs that far above and below the axis.
    const int Q = ToPixel(half * std::sin(theta) * z_ / t_.HorzScale);
    const int P = ToPixel(half * std::cos(theta) * z_ / t_.VertScale);
    if (plan_ && group > 0) {
      use.Width = highlight ? 2 : s_.DetailLevel == 2 ? WidthPx(std::fabs(width), t_.HorzScale)
                                                      : WidthPx(weight, t_.HorzScale);
    } else {
      use.Width = WidthPx(weight, t_.VertScale);
    }
    // When both offsets round to 0 the outline would fall together into one line, so the route is
    // drawn as an ordinary segment instead.
    if (s_.DetailLevel == 3 && (Q != 0 || P != 0)) {
      Pen({use.Colour, WidthPx(weight, t_.HorzScale), use.Style});
      // Pen flushes only when the pen changes. Segments waiting with the same pen must still be
      // drawn before the outline.
      Flush();
      const TPixelPoint outline[5] = {{p1.X - Q, p1.Y - P}, {p2.X - Q, p2.Y - P}, {p2.X + Q, p2.Y + P},
                                      {p1.X + Q, p1.Y + P}, {p1.X - Q, p1.Y - P}};
      for (size_t k = 1; k < 5; ++k) Drew(Steps(outline[k - 1], outline[k]));
      canvas_.Polyline(outline);
      return;
    }
  }
  Pen(use);
  Emit({p1, p2});
}

void TDisplayPainter::PaintRoute(const cad::EntycjaTr& r, int group, int entry, int layer) {
  cad::TPoint3 a = r.Points[0], b = r.Points[1];
  // Place works on local copies, because the entity in the list must stay as it is for the next
  // painting.
  Place(a.X, a.Y);
  Place(b.X, b.Y);
  if (!Finite(a.X, a.Y) || !Finite(b.X, b.Y)) return;
  const double x1 = t_.ListToSheetX(a.X), y1 = t_.ListToSheetY(a.Y);
  const double x2 = t_.ListToSheetX(b.X), y2 = t_.ListToSheetY(b.Y);
  // Culling comes before colours and pens are looked up, so entities that cannot be seen cost
  // little. The width is passed as padding because a wide route can reach the window when its axis
  // does not.
  if (SizeCulled(x1, y1, x2, y2, group) || OutsidePadded(x1, y1, x2, y2, RoutePad(r.Width))) return;
  TPen pen{EntityColour(group, layer, std::abs(r.Colour)), 0, layerStyle_};
  // A width above 0 is in the drawing's units and goes through the horizontal scale. Otherwise the
  // layer's weight is used, except for the map on the plan, which keeps width 0; Segment replaces
  // this width for negative route widths.
  if (r.Width > 0) pen.Width = WidthPx(r.Width, t_.HorzScale);
  else if (!plan_ || group > 0) pen.Width = WidthPx(LayerOf(group, layer).Weight, 1);
  Segment(a.X, a.Y, b.X, b.Y, group, entry, layer, r.Width, cad::kRouteLine, r.Colour, pen);
}

void TDisplayPainter::PaintLine(const cad::TLineEntity& line, int group, int layer) {
  // The copy is placed, not the original: one block line is shared by every insert of that block.
  cad::TLineEntity l = line;
  Place(l.X1, l.Y1);
  Place(l.X2, l.Y2);
  if (!Finite(l.X1, l.Y1) || !Finite(l.X2, l.Y2)) return;
  const double x1 = t_.ListToSheetX(l.X1), y1 = t_.ListToSheetY(l.Y1);
  const double x2 = t_.ListToSheetX(l.X2), y2 = t_.ListToSheetY(l.Y2);
  if (SizeCulled(x1, y1, x2, y2, group) || OutsidePadded(x1, y1, x2, y2, WidthPad(l.Width))) return;
  const int32_t colour = OwnColour(l.Colour);
  TPen pen{EntityColour(group, layer, colour), 0, PenStyleOf(l.Colour)};
  if (l.Width > 0) pen.Width = WidthPx(l.Width, 1);
  else if (!plan_ || group > 0) pen.Width = WidthPx(LayerOf(group, layer).Weight, 1);
  // The two points of this kind are opposite corners of a rectangle, not the ends of a line.
  if (l.Kind == cad::kSectionRect) {
    const double H = s_.PaintHeight;
    const int px1 = Pix(Px(l.X1)), px2 = Pix(Px(l.X2));
    // Heights are held to one pixel beyond the surface, so a very tall rectangle keeps its sides
    // while its top and bottom fall just outside the view.
    const int py1 = Pix(std::clamp(Py(l.Y1), -1.0, H + 1)), py2 = Pix(std::clamp(Py(l.Y2), -1.0, H + 1));
    Pen(pen);
    // Under 2 pixels in either direction the rectangle becomes one vertical line through its
    // middle: sides at 10 and 11 give a line at 11.
    if (std::abs(px1 - px2) < 2 || std::abs(py1 - py2) < 2) {
      const int mid = Pix((double(px1) + px2) / 2);
      Emit({{mid, py1}, {mid, py2}});
    } else {
      Flush();
      Drew(2.0 * (std::abs(px1 - px2) + std::abs(py1 - py2)));
      canvas_.Rectangle(std::min(px1, px2), std::min(py1, py2), std::max(px1, px2), std::max(py1, py2));
    }
  } else {
    // Preview-only lines stay off the printed sheet.
    if (s_.Printing && (!plan_ || group > 0) && colour < 0) return;
    // The entry is passed as 0 because Segment reads it only for route lines.
    Segment(l.X1, l.Y1, l.X2, l.Y2, group, 0, layer, l.Width, l.Kind, colour, pen);
  }
  Cross(Pix(Px(l.X1)), Pix(Py(l.Y1)));
  Cross(Pix(Px(l.X2)), Pix(Py(l.Y2)));
}

void TDisplayPainter::PaintPolyline(const cad::Entycja2& p, int group, int layer) {
  // Vertices are copied only inside a block, where they have to be moved; other polylines are read
  // where they stand.
  std::vector<cad::TDisplayVertex> placed;
  if (tr_.Active) {
    placed = p.Vertices;
    // A mirrored block turns its arcs the other way.
    const bool mirrored = tr_.FactorX * tr_.FactorY < 0;
    for (auto& q : placed) {
      Place(q.X, q.Y);
      if (mirrored) q.Bulge = -q.Bulge;
    }
  }
  const auto& v = tr_.Active ? placed : p.Vertices;
  if (v.size() < 2) return;
  // The box starts inside out, so the first vertex sets all four sides.
  double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
  bool bulged = false;
  for (const auto& q : v) {
    // One vertex that is not finite drops the whole polyline, not only the parts next to it;
    // SpanOfRange follows the same rule.
    if (!Finite(q.X, q.Y)) return;
    x1 = std::min(x1, q.X);
    x2 = std::max(x2, q.X);
    y1 = std::min(y1, q.Y);
    y2 = std::max(y2, q.Y);
    bulged = bulged || q.Bulge != 0;
  }
  // Bulged parts reach beyond their vertices. Their arcs, found once, by the vertex they start at
  // (an empty one where the part is straight).
  std::vector<TBulgeArc>& arcs = arcs_;
  arcs.clear();
  // A radius of -1 marks a straight part. Without any bulge the list stays empty, and arcFrom
  // answers nullptr through its size test.
  if (bulged) arcs.assign(v.size(), TBulgeArc{0, 0, -1, 0, 0});
  for (size_t i = 0; bulged && i < v.size(); ++i) {
    // The last vertex's bulge describes the closing part, so it counts only for a closed polyline;
    // the modulo below then leads back to vertex 0.
    if (v[i].Bulge == 0 || (i + 1 == v.size() && !p.Closed)) continue;
    const auto& b = v[(i + 1) % v.size()];
    TBulgeArc& arc = arcs[i];
    // Where no arc can be formed, for example when two vertices coincide, the part is drawn as a
    // straight one.
    if (!BulgeToArc(v[i].X, v[i].Y, b.X, b.Y, v[i].Bulge, arc)) {
      arc.Radius = -1;
      continue;
    }
    double box[4];
    ArcBox(arc.X, arc.Y, arc.Radius, arc.Radius, arc.Start, arc.End, box);
    x1 = std::min(x1, box[0]);
    y1 = std::min(y1, box[1]);
    x2 = std::max(x2, box[2]);
    y2 = std::max(y2, box[3]);
  }
  // The arc of the part from vertex i, or nullptr for a straight part.
  const auto arcFrom = [&](size_t i) -> const TBulgeArc* {
    return i < arcs.size() && !(arcs[i].Radius < 0) ? &arcs[i] : nullptr;
  };
  const double sx1 = t_.ListToSheetX(x1), sy1 = t_.ListToSheetY(y1), sx2 = t_.ListToSheetX(x2),
               sy2 = t_.ListToSheetY(y2);
  const double pad = WidthPad(p.Width);
  if (SizeCulled(sx1, sy1, sx2, sy2, group) || OutsidePadded(sx1, sy1, sx2, sy2, pad)) return;
  const int32_t colour = OwnColour(p.Colour);
  TPen pen{EntityColour(group, layer, colour), 0, PenStyleOf(p.Colour)};
  if (p.Width > 0) pen.Width = WidthPx(p.Width, 1);
  else if (!plan_ || group > 0) pen.Width = WidthPx(LayerOf(group, layer).Weight, 1);
  // Set before the marks, since vertex crosses take their colour from the current pen.
  Pen(pen);
  // Marks only where they are drawn: terrain points, or vertex crosses on the plan outside blocks.
  const bool marks = s_.TerrainMarks || (plan_ && s_.MarkVertices && !tr_.Active);
  auto mark = [&](const cad::TDisplayVertex& q) {
    if (!marks) return;
    const int x = Pix(Px(q.X)), y = Pix(Py(q.Y));
    if (s_.TerrainMarks && q.Z == 1.0) {
      // The half side grows with the zoom up to 5 pixels: zoom 4 gives 2 pixels, a zoom above 10
      // gives 5, and it is never less than 1.
      const int h = z_ > 10 ? 5 : std::max(1, ToPixel(z_ * 0.5));
      Flush();
      Drew(8.0 * h);
      canvas_.Rectangle(x - h, y - h, x + h, y + h);
    }
    Cross(x, y);
  };
  auto stretch = [&](size_t from, size_t to) {
    const cad::TDisplayVertex &a = v[from], &b = v[to];
    if (const TBulgeArc* arc = arcFrom(from)) {
      // These vertices are already placed and scaled, so the arc takes mode 10 (equal radii) and
      // the default factors of 1; passing the insert's factors would scale it twice.
      PaintArc(arc->X, arc->Y, arc->Radius, arc->Start, arc->End, 10, pen);
    } else {
      Segment(a.X, a.Y, b.X, b.Y, group, 0, layer, p.Width, p.Kind, colour, pen);
    }
  };
  mark(v[0]);
  for (size_t i = 1; i < v.size(); ++i) {
    // Marked before the window test below, so that a vertex gets its mark even when the part
    // leading to it is passed over.
    mark(v[i]);
    if (cull_) {
      const double ax = t_.ListToSheetX(v[i - 1].X), ay = t_.ListToSheetY(v[i - 1].Y);
      const double bx = t_.ListToSheetX(v[i].X), by = t_.ListToSheetY(v[i].Y);
      // A bulged part reaches beyond its chord: test the arc's box instead.
      if (const TBulgeArc* a = arcFrom(i - 1)) {
        const TBulgeArc& arc = *a;
        double box[4];
        ArcBox(arc.X, arc.Y, arc.Radius, arc.Radius, arc.Start, arc.End, box);
        if (OutsidePadded(t_.ListToSheetX(box[0]), t_.ListToSheetY(box[1]), t_.ListToSheetX(box[2]),
                          t_.ListToSheetY(box[3]), pad))
          continue;
      } else if (OutsidePadded(ax, ay, bx, by, pad)) {
        continue;
      }
    }
    stretch(i - 1, i);
  }
  // The closing part has no window test here; Segment cuts it to the clip range, and PaintArc
  // tests its own extent.
  if (p.Closed) stretch(v.size() - 1, 0);
}

void TDisplayPainter::PaintArc(double cx, double cy, double r, double start, double end, int mode, const TPen& pen,
                               double factorX, double factorY) {
  // Mode 0 takes the radius in sheet units; other modes divide it by the vertical scale, and modes
  // besides 10 also divide the x radius by mode / 10. With zoom 2, r = 30 and a vertical scale of
  // 0.5, ry is 120, and mode 50 makes rx 24.
  double ry = mode == 0 ? z_ * r : z_ * r / t_.VertScale;
  double rx = mode == 0 || mode == 10 ? ry : ry / (mode / 10.0);
  rx *= factorX;
  ry *= factorY;
  const double pcx = Px(cx), pcy = Py(cy);
  if (!Finite(pcx, pcy) || !Finite(rx, ry) || !std::isfinite(start) || !std::isfinite(end)) return;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  // Angles turn counterclockwise on the sheet, so the sine is subtracted from the pixel y, which
  // grows downwards.
  const TPixelPoint from{Pix(std::cos(start) * rx + pcx), Pix(pcy - std::sin(start) * ry)};
  const TPixelPoint to{Pix(std::cos(end) * rx + pcx), Pix(pcy - std::sin(end) * ry)};
  // The arc's own extent, not its end points, decides whether it touches the window.
  double box[4];
  ArcBox(0, 0, rx, ry, start, end, box);
  // box has y upwards around a centre at 0, so its largest y becomes the pixel top.
  const double left = pcx + box[0], right = pcx + box[2], top = pcy - box[3], bottom = pcy - box[1];
  if (!(right >= -kMargin && left <= s_.PaintWidth + kMargin && bottom >= -kMargin &&
        top <= s_.PaintHeight + kMargin))
    return;
  double sweep = NormalAngle(end) - NormalAngle(start);
  if (sweep <= 0) sweep += 2 * kPi;
  const double chord = std::hypot(double(to.X) - from.X, double(to.Y) - from.Y);
  // Ends on the same pixel mean either a tiny arc, which is dropped, or an almost full turn, which
  // must stay; the sweep tells them apart.
  if (chord <= 1 && sweep < kPi) return;
  Pen(pen);
  // For a surface of 800 by 600, radii above 3200 pixels are drawn as chords.
  const double limit = 4.0 * std::max({s_.PaintWidth, s_.PaintHeight, 1});
  if (std::max(rx, ry) > limit) {
    // Too large for the platform's arc: the part near the surface as a chain of short chords.
    const double W = s_.PaintWidth + kMargin, H = s_.PaintHeight + kMargin;
    // The direction from the curve's centre towards about the middle of the surface. Corner angles
    // are measured from it, so their differences stay clear of the jump at a full turn.
    const double ac = std::atan2((pcy - H / 2) / ry, (W / 2 - pcx) / rx);
    double dlo = 0, dhi = 0;
    // An ellipse is convex: if all four corners lie inside it, the whole rectangle does, and no
    // part of the outline crosses the surface.
    bool inside = true;
    for (double cxp : {-kMargin, W})
      for (double cyp : {-kMargin, H}) {
        const double u = (cxp - pcx) / rx, v = (pcy - cyp) / ry;
        if (u * u + v * v >= 1) inside = false;
        double d = std::atan2(v, u) - ac;
        d = std::remainder(d, 2 * kPi);
        dlo = std::min(dlo, d);
        dhi = std::max(dhi, d);
      }
    if (inside) return;  // the surface lies within the curve
    // The visible stretch is expressed as angles from the arc's start, where the arc itself covers
    // 0 to sweep.
    const double rel = NormalAngle(ac + dlo - start), span = dhi - dlo;
    auto chords = [&](double a0, double a1) {
      // Only the common part of the visible stretch and the arc is divided, so all 128 chords are
      // spent near the surface.
      a0 = std::max(a0, 0.0);
      a1 = std::min(a1, sweep);
      if (a1 <= a0) return;
      const int steps = 128;
      double px = 0, py = 0;
      for (int k = 0; k <= steps; ++k) {
        const double a = start + a0 + (a1 - a0) * k / steps;
        const double qx = pcx + std::cos(a) * rx, qy = pcy - std::sin(a) * ry;
        if (k > 0) Emit({{Pix(px), Pix(py)}, {Pix(qx), Pix(qy)}});
        px = qx;
        py = qy;
      }
    };
    chords(rel, rel + span);
    // The visible stretch may run across the arc's start. With rel at 350 degrees and a span of
    // 20, the first call covers 350 to 370, cut at the sweep, and this one covers -10 to 10, of
    // which 0 to 10 is drawn.
    chords(rel - 2 * kPi, rel - 2 * kPi + span);
  } else {
    Flush();
    // A full turn costs 4 * (rx + ry), the same as PaintCircle charges for an ellipse.
    Drew(2 * (rx + ry) * sweep / kPi);
    canvas_.Arc(Pix(pcx - rx), Pix(pcy - ry), Pix(pcx + rx), Pix(pcy + ry), from, to);
  }
  // The end squares have a fixed size in the drawing's units and show only above 1 pixel: zoom 100
  // over a horizontal scale of 0.5 gives a half side of 2.
  const int g = ToPixel(z_ * 0.01 / t_.HorzScale);
  if (g > 1) {
    Flush();
    Drew(16.0 * g);
    canvas_.Rectangle(from.X - g, from.Y - g, from.X + g, from.Y + g);
    canvas_.Rectangle(to.X - g, to.Y - g, to.X + g, to.Y + g);
  }
  Cross(from.X, from.Y);
  Cross(to.X, to.Y);
}

void TDisplayPainter::PaintCircle(const cad::TArcEntity& arc, int group, int layer) {
  cad::TArcEntity a = arc;
  double fx = 1, fy = 1;
  if (tr_.Active) {
    Place(a.X, a.Y);
    fx = std::fabs(tr_.FactorX);
    fy = std::fabs(tr_.FactorY);
    // The insert's rotation is in degrees, the arc's angles in radians. The factors are taken
    // without sign because they only stretch the radii.
    a.StartAngle += tr_.AngleDeg * kPi / 180;
    a.EndAngle += tr_.AngleDeg * kPi / 180;
  }
  if (!Finite(a.X, a.Y) || !Finite(a.Radius, fx * fy) || !Finite(a.StartAngle, a.EndAngle)) return;
  // Radii in sheet mm by the record's scale mode.
  const double r = std::fabs(a.Radius);
  // A point has no size of its own: 1 / z_ gives it a radius of one pixel at each zoom. For
  // circles and arcs this box must follow the radii PaintArc works out, or shapes that show would
  // be culled.
  const double ryMm = a.Kind == cad::kPoint ? 1 / z_ : (a.ScaleMode == 0 ? r : r / t_.VertScale) * fy;
  const double rxMm = a.Kind == cad::kPoint ? ryMm
                      : a.ScaleMode == 0 || a.ScaleMode == 10
                          ? ryMm / fy * fx
                          : ryMm / fy * fx / (a.ScaleMode / 10.0);
  const double sx = t_.ListToSheetX(a.X), sy = t_.ListToSheetY(a.Y);
  double box[4] = {sx - rxMm, sy - ryMm, sx + rxMm, sy + ryMm};
  // An arc may fill only a corner of its circle, so its own extent is tested; circles and points
  // keep the full box.
  if (a.Kind == cad::kArc) ArcBox(sx, sy, rxMm, ryMm, a.StartAngle, a.EndAngle, box);
  if (SizeCulled(box[0], box[1], box[2], box[3], group) || Outside(box[0], box[1], box[2], box[3])) return;
  const TPen pen{EntityColour(group, layer, OwnColour(a.Colour)), 0, PenStyleOf(a.Colour)};
  if (a.Kind == cad::kArc) {
    PaintArc(a.X, a.Y, a.Radius, a.StartAngle, a.EndAngle, a.ScaleMode, pen, fx, fy);
    return;
  }
  Pen(pen);
  const double cx = Px(a.X), cy = Py(a.Y), rx = rxMm * z_, ry = ryMm * z_;
  const double W = s_.PaintWidth, H = s_.PaintHeight;
  // Outside the surface, or the surface wholly inside the circle: no outline shows.
  if (cx + rx < -kMargin || cx - rx > W + kMargin || cy + ry < -kMargin || cy - ry > H + kMargin) return;
  // With all corners of the surface inside the curve its outline passes outside them, and there is
  // nothing to draw.
  bool inside = true;
  for (double px : {-kMargin, W + kMargin})
    for (double py : {-kMargin, H + kMargin}) {
      const double u = (px - cx) / rx, v = (py - cy) / ry;
      if (u * u + v * v >= 1) inside = false;
    }
  if (inside) return;
  if (std::max(rx, ry) > 4.0 * std::max({s_.PaintWidth, s_.PaintHeight, 1})) {
    // Beyond the size limit the circle is handed on as an arc from 0 to 2pi, which PaintArc reads
    // as a full turn and draws in chords.
    PaintArc(a.X, a.Y, a.Radius, 0, 2 * kPi, a.ScaleMode, pen, fx, fy);
  } else {
    Flush();
    Drew(4 * (rx + ry));
    canvas_.Ellipse(Pix(cx - rx), Pix(cy - ry), Pix(cx + rx), Pix(cy + ry));
  }
  Cross(Pix(cx), Pix(cy));
}

bool TDisplayPainter::TextPlace(const cad::Entycja5& t, int group, TTextPlace& at) const {
  const auto style = [&](const std::vector<double>& list, double fallback) {
    // A style number outside the list falls back to a height of 2.5 and a width factor of 1.
    return t.Style >= 0 && size_t(t.Style) < list.size() ? list[t.Style] : fallback;
  };
  const double styleHeight = style(TextHeightsOf(group), 2.5), styleWidth = style(TextWidthsOf(group), 1);
  at.X = t.X;
  at.Y = t.Y;
  at.X2 = t.X2;
  at.Y2 = t.Y2;
  double height = t.Height, widthFactor = t.WidthFactor, angle = t.Angle;
  if (tr_.Active && t.Kind != cad::kUtilitySymbol && tr_.FactorY != 0) {
    // A block text of the style's size scales like one of its own size.
    height = float((t.Height > 0 ? t.Height : styleHeight) * std::fabs(tr_.FactorY));
    // The width factor is relative to the height, which already took the y factor, so only the
    // ratio of x to y is applied. With factors 1 and -2, a height of 2.5 becomes 5 and a width
    // factor of 1 becomes 0.5.
    widthFactor = float((t.WidthFactor > 0 ? t.WidthFactor : styleWidth) * std::fabs(tr_.FactorX / tr_.FactorY));
    angle = float(t.Angle + tr_.AngleDeg);
    Place(at.X, at.Y);
    Place(at.X2, at.Y2);
  }
  if (!Finite(at.X, at.Y) || !Finite(at.X2, at.Y2) || !Finite(angle, height) || !std::isfinite(widthFactor))
    return false;
  at.AnchorX = at.X;
  at.AnchorY = at.Y;
  at.Angle = angle;
  if (t.Kind == cad::kUtilitySymbol) {
    const double a = angle * kPi / 180;
    // For a utility symbol the height and width fields are the lengths of its line ahead of and
    // behind the point, so the lettering takes its size from the style alone.
    at.Length = height;
    at.Back = widthFactor;
    at.HeightMm = styleHeight;
    at.WidthFactor = styleWidth;
    // Only the lettering is turned by half a turn; the symbol's line and the anchor keep the
    // text's own angle.
    if (plan_ && group > 0 && t.Justification == 2) at.Angle -= 180;
    // The lettering starts 1.2 lengths along the line, past its end: length 10 at angle 0 puts the
    // anchor 12 to the right.
    at.AnchorX = at.X + 1.2 * std::cos(a) * height;
    at.AnchorY = at.Y + 1.2 * std::sin(a) * height;
  } else {
    at.HeightMm = height > 0 ? height : styleHeight;
    at.WidthFactor = widthFactor > 0 ? widthFactor : styleWidth;
  }
  // Map text heights are in world units and become sheet units through the base scale: 2 with a
  // base scale of 0.5 gives 4.
  if (plan_ && group == 0) at.HeightMm /= t_.BaseHorzScale;
  return true;
}

void TDisplayPainter::TextBox(const cad::Entycja5& t, const TTextPlace& at, double box[4]) const {
  // In the text's own frame (x along its base line from the anchor, y up), the font is 1.65
  // heights tall, a glyph at most 1.2 times as wide as the font is tall (times the width factor),
  // ascent and descent within 1.2 and 0.5 font heights; the box of that rectangle turned by the
  // text's angle.
  const double f = kFontHeights * std::fabs(at.HeightMm), wf = std::max(1.0, std::fabs(at.WidthFactor));
  // An estimate from above, since a box too small would cull visible text. Three letters of height
  // 2 give f = 3.3 and w = 1.2 * 3.3 * 3 = 11.88; width factors below 1 are not used to shrink it.
  double w = kGlyphWidth * f * wf * double(Characters(t.Text));
  // Justification 5 runs to the second point, so the box must cover that distance when it is
  // longer than the letters.
  if (t.Justification == 5) w = std::max(w, std::fabs(t_.ListToSheetX(at.X2) - t_.ListToSheetX(at.X)));
  double x1 = 0, x2 = w;
  if (t.Justification == 1) x1 = -w / 2, x2 = w / 2;
  else if (t.Justification == 2) x1 = -w, x2 = 0;
  // The angle is rounded to whole degrees because the text run receives it as a whole number.
  const double a = std::nearbyint(at.Angle) * kPi / 180, c = std::cos(a), sn = std::sin(a);
  const double ax = t_.ListToSheetX(at.AnchorX), ay = t_.ListToSheetY(at.AnchorY);
  box[0] = box[1] = 1e300;
  box[2] = box[3] = -1e300;
  for (double u : {x1, x2})
    for (double v : {-kDescent * f, kAscent * f}) {
      const double x = ax + u * c - v * sn, y = ay + u * sn + v * c;
      if (!Finite(x, y)) continue;
      box[0] = std::min(box[0], x);
      box[1] = std::min(box[1], y);
      box[2] = std::max(box[2], x);
      box[3] = std::max(box[3], y);
    }
  // When no corner was finite the box falls back to the anchor point instead of staying inside
  // out.
  if (box[0] > box[2]) box[0] = box[2] = ax, box[1] = box[3] = ay;
  if (t.Kind == cad::kUtilitySymbol) {
    // The symbol's line runs in both directions from the point and may reach beyond the letters,
    // so both its ends widen the box.
    const double la = t.Angle * kPi / 180;
    for (double k : {at.Length, -at.Back}) {
      const double x = t_.ListToSheetX(at.X + std::cos(la) * k), y = t_.ListToSheetY(at.Y + std::sin(la) * k);
      if (!Finite(x, y)) continue;
      box[0] = std::min(box[0], x);
      box[1] = std::min(box[1], y);
      box[2] = std::max(box[2], x);
      box[3] = std::max(box[3], y);
    }
  }
}

void TDisplayPainter::PaintText(const cad::Entycja5& t, int group, int layer) {
  // The distance between the text's two points is measured, not its letters. SpanOfRange uses the
  // same differences for whole chunks, so the two must change together. Inside a block these are
  // block coordinates, so only the placed points further down are tested.
  if (!tr_.Active && SizeCulled(t_.ListToSheetX(t.X), t_.ListToSheetY(t.Y), t_.ListToSheetX(t.X2),
                                t_.ListToSheetY(t.Y2), group))
    return;
  TTextPlace at;
  if (!TextPlace(t, group, at)) return;
  const double x1 = t_.ListToSheetX(at.X), y1 = t_.ListToSheetY(at.Y);
  const double x2 = t_.ListToSheetX(at.X2), y2 = t_.ListToSheetY(at.Y2);
  if (SizeCulled(x1, y1, x2, y2, group)) return;
  if (cull_) {
    double box[4];
    TextBox(t, at, box);
    if (Outside(box[0], box[1], box[2], box[3])) return;
  }
  double angle = at.Angle;
  if (t.Kind == cad::kUtilitySymbol) {
    const double a = t.Angle * kPi / 180;
    TPen pen{EntityColour(group, layer, t.Colour), 0, layerStyle_};
    if (!plan_ || group > 0) pen.Width = WidthPx(LayerOf(group, layer).Weight, 1);
    // Colour 0 with width 0 keeps the given pen; a negative colour would make Segment draw the
    // line dotted.
    Segment(at.X + std::cos(a) * at.Length, at.Y + std::sin(a) * at.Length, at.X - std::cos(a) * at.Back,
            at.Y - std::sin(a) * at.Back, group, 0, layer, 0, cad::kLine, 0, pen);
  }
  const double h = z_ * at.HeightMm, wf = at.WidthFactor, ax = at.AnchorX, ay = at.AnchorY;
  // Text under one pixel high stops here, but a symbol's line has already been drawn. The negated
  // test also stops a NaN height.
  if (!(h >= 1)) return;
  TTextRun run;
  run.Text = t.Text;
  run.X = Pix(Px(ax));
  run.Y = Pix(Py(ay));
  run.X2 = Pix(Px(at.X2));
  run.HeightPx = std::min(h, double(kPixelLimit));
  run.WidthFactor = wf;
  run.AngleDeg = ToPixel(angle);
  run.Colour = EntityColour(group, layer, t.Colour);
  run.Justification = t.Justification;
  // Small text is filtered by its height in pixels. On the plan's screen view, text above 5 is
  // written; from there down to 2 only nearly level text is, boxed and in a larger font.
  bool write = false;
  if (!plan_) {
    write = s_.Printing || h > 1;
  } else if (s_.Printing) {
    write = h > 1;
  } else if (h > 5) {
    write = true;
  } else if (h > 2 && (std::fabs(angle) < 10 || angle > 350)) {
    write = true;
    run.Boxed = true;
    // A text 4 pixels high gets a font height of 6.
    run.FontHeight = ToPixel(h * 1.5);
  }
  if (!write) return;
  // Lines waiting in the batch were painted earlier and must reach the canvas first, so that the
  // text stays above them.
  Flush();
  Drew(double(Characters(run.Text)) * (run.Boxed ? run.FontHeight : run.HeightPx));
  canvas_.Text(run);
  Cross(run.X, run.Y);
}

double TextReach(std::string_view text, double height, double widthFactor) {
  // The result is a distance from the anchor that holds at whatever angle the text is turned.
  // Three letters of height 2 and width factor 1 give 11.88 + 1.2 * 3.3 = 15.84.
  const double f = kFontHeights * std::fabs(height), wf = std::max(1.0, std::fabs(widthFactor));
  // Every corner of the text's box lies within its length and its ascent of the anchor.
  return kGlyphWidth * f * wf * double(Characters(text)) + std::max(kAscent, kDescent) * f;
}

void TransformByInsert(const TInsertTransform& t, double& x, double& y) {
  // The order is scale, turn, move. The point (2,0) with factors 3 and 1, turned by 90 degrees and
  // inserted at (10,5), becomes (6,0), then (0,6), then (10,11).
  const double xs = x * t.FactorX, ys = y * t.FactorY;
  const double d = std::hypot(xs, ys);
  // atan covers only the right half plane: x = 0 is handled here and a negative x by the half turn
  // added below. For the block's origin the distance is 0, so its angle does not matter.
  double a = xs != 0 ? std::atan(ys / xs) : ys > 0 ? kPi / 2 : -kPi / 2;
  a += t.AngleDeg * kPi / 180;
  if (xs < 0) a += kPi;
  x = d * std::cos(a) + t.X;
  y = d * std::sin(a) + t.Y;
}

bool TDisplayPainter::InsertUnseen(const cad::TInsertEntity& r, const TBlockReach& b, int group) const {
  // Without a y factor a block's texts stay where the block gives them.
  if (!b.Known || r.YScale == 0) return false;
  // The larger factor bounds the growth in any direction, so the answer also holds for a rotated
  // or unevenly scaled insert.
  const double factor = std::max(std::fabs(double(r.XScale)), std::fabs(double(r.YScale)));
  // Block units to sheet mm at most: by the smaller scale (the profile's list is in sheet mm, its
  // circles' radii by the vertical scale), texts' heights on the map by the base scale and in the
  // projects as they stand.
  const double sizeScale = plan_ ? std::min(t_.HorzScale, t_.VertScale) : std::min(1.0, t_.VertScale);
  const double reachScale = std::min({sizeScale, 1.0, plan_ && group == 0 ? t_.BaseHorzScale : 1.0});
  if (!(reachScale > 0)) return false;
  // Kept clear of the rounding of the painter's own measures by a margin.
  const double size = factor * b.Size / sizeScale;
  // The margin enlarges the estimate, so an insert at the very limit is painted. A true result
  // must mean that none of the block's entities would have been drawn.
  if (std::isfinite(size) && z_ * size * (1 + 1e-6) + 1e-6 <= SizeCullPx(group)) return true;
  if (!cull_) return false;
  const double x = t_.ListToSheetX(r.X), y = t_.ListToSheetY(r.Y);
  // The block's reach grows with the insert, while b.Pen is added as it stands.
  const double reach = factor * b.Reach / reachScale + b.Pen;
  if (!Finite(x, y) || !std::isfinite(reach)) return false;
  // The insertion point serves as a box without size, and the whole reach is passed as its
  // padding.
  return OutsidePadded(x, y, x, y, reach * (1 + 1e-6) + 1e-6 * (1 + std::fabs(x) + std::fabs(y)));
}

void TDisplayPainter::PaintInsert(const cad::TInsertEntity& insert, int group, int layer) {
  if (tr_.Active) return;  // a block's own inserts are not drawn
  if (insert.BlockIndex < 0 || size_t(insert.BlockIndex) >= blocks_.size()) return;
  if (!Finite(insert.X, insert.Y) || !Finite(insert.XScale, insert.YScale) || !std::isfinite(insert.Rotation)) return;
  const cad::WarstwaEntycji& b = blocks_[insert.BlockIndex].Entities;
  if (b.LineCount <= 0 && b.PolylineCount <= 0 && b.ArcCount <= 0 && b.TextCount <= 0) return;
  // A different number of blocks starts all records again, so that an index never meets the state
  // of another list.
  if (blockStates_.size() != blocks_.size()) blockStates_.assign(blocks_.size(), {});
  TBlockState& state = blockStates_[size_t(insert.BlockIndex)];
  // The first visible insert of a block is painted outside the work limit, so even after the limit
  // is reached each block can show once; repeated ones share blockWork_.
  const bool first = !state.Walked;
  if (!first && blockWorkSpent_) return;
  if (!state.Found) {
    state.Reach = BlockReachOf(blocks_[insert.BlockIndex]);
    // The reach depends on the block and not on the insert, so it is found once and reused by
    // later inserts.
    state.Found = true;
  }
  if (InsertUnseen(insert, state.Reach, group)) return;
  // Set only after the visibility test: an insert that cannot be seen does not use up the block's
  // unlimited first walk.
  state.Walked = true;
  // From here Place and the painters work in block coordinates through tr_. It is reset at the
  // end, also when the work limit stops a walk.
  tr_ = {true, insert.X, insert.Y, insert.XScale, insert.YScale, insert.Rotation};
  // A count may be negative or larger than the list; both are brought within the list, so a count
  // of 5 over 3 records gives 3.
  auto n = [](int32_t count, size_t size) { return std::min<size_t>(size, size_t(std::max(count, 0))); };
  // Records are painted while work is left, and each is charged its visit and what it drew.
  const auto walk = [&](const auto& list, int32_t count, auto&& paint, auto&& visits) {
    for (size_t k = 0; k < n(count, list.size()); ++k) {
      if (!first && blockWork_ >= blockWorkLimit_) {
        blockWorkSpent_ = true;
        return false;
      }
      const uint64_t before = drawn_;
      paint(list[k]);
      // The growth of drawn_ is what this record sent to the canvas. The visit charge covers
      // records that were culled but still had to be examined, by vertex for polylines.
      if (!first) blockWork_ += kVisitWork * visits(list[k]) + (drawn_ - before);
    }
    return true;
  };
  const auto one = [](const auto&) { return uint64_t(1); };
  const auto vertices = [](const cad::Entycja2& p) { return std::max<uint64_t>(1, p.Vertices.size()); };
  // The && chain skips the remaining lists once one walk reports that the work is spent. The
  // entities take the insert's group and layer.
  walk(b.Lines, b.LineCount, [&](const auto& r) { PaintLine(r, group, layer); }, one) &&
      walk(b.Polylines, b.PolylineCount, [&](const auto& r) { PaintPolyline(r, group, layer); }, vertices) &&
      walk(b.Arcs, b.ArcCount, [&](const auto& r) { PaintCircle(r, group, layer); }, one) &&
      walk(b.Texts, b.TextCount, [&](const auto& r) { PaintText(r, group, layer); }, one);
  tr_ = {};
}

size_t TDisplayPainter::ListSize(const cad::WarstwaEntycji& L, int kind) {
  // The numbers 0 to 5 are shared with PaintRange, WidenByRange and SpanOfRange, and their order
  // also fixes the numbering of chunks in EntryBox and PaintEntry.
  auto n = [](int32_t count, size_t size) { return std::min<size_t>(size, size_t(std::max(count, 0))); };
  switch (kind) {
    case 0: return n(L.TrCount, L.Tr.size());
    case 1: return n(L.LineCount, L.Lines.size());
    case 2: return n(L.PolylineCount, L.Polylines.size());
    case 3: return n(L.ArcCount, L.Arcs.size());
    case 4: return n(L.TextCount, L.Texts.size());
    case 5: return n(L.InsertCount, L.Inserts.size());
    default: return 0;
  }
}

void TDisplayPainter::WidenByEntity(const cad::WarstwaEntycji& L, int group, double box[4]) {
  // Widens the box it is given without resetting it, so the caller starts with an empty box or one
  // to extend.
  for (int kind = 0; kind < 6; ++kind) WidenByRange(L, kind, 0, ListSize(L, kind), group, box);
}

void TDisplayPainter::WidenByRange(const cad::WarstwaEntycji& L, int kind, size_t from, size_t to, int group,
                                   double box[4]) {
  auto widen = [&](double x, double y, double pad) {
    // Points are placed by the caller and converted here. One that is not finite is ignored, since
    // it would spoil the box for all the others.
    const double sx = t_.ListToSheetX(x), sy = t_.ListToSheetY(y);
    if (!Finite(sx, sy) || !std::isfinite(pad)) return;
    box[0] = std::min(box[0], sx - pad);
    box[1] = std::min(box[1], sy - pad);
    box[2] = std::max(box[2], sx + pad);
    box[3] = std::max(box[3], sy + pad);
  };
  auto widenSheet = [&](const double b[4]) {
    if (!Finite(b[0], b[1]) || !Finite(b[2], b[3])) return;
    box[0] = std::min(box[0], b[0]);
    box[1] = std::min(box[1], b[1]);
    box[2] = std::max(box[2], b[2]);
    box[3] = std::max(box[3], b[3]);
  };
  if (kind == 0)
  for (size_t k = from; k < to; ++k) {
    const cad::EntycjaTr& r = L.Tr[k];
    for (const auto& q : r.Points) {
      double x = q.X, y = q.Y;
      Place(x, y);
      widen(x, y, RoutePad(r.Width));
    }
  }
  if (kind == 1)
  for (size_t k = from; k < to; ++k) {
    const cad::TLineEntity& l = L.Lines[k];
    double x1 = l.X1, y1 = l.Y1, x2 = l.X2, y2 = l.Y2;
    Place(x1, y1);
    Place(x2, y2);
    widen(x1, y1, WidthPad(l.Width));
    widen(x2, y2, WidthPad(l.Width));
  }
  if (kind == 2)
  for (size_t k = from; k < to; ++k) {
    const cad::Entycja2& p = L.Polylines[k];
    const auto& v = p.Vertices;
    const double pad = WidthPad(p.Width);
    for (size_t i = 0; i < v.size(); ++i) {
      double x = v[i].X, y = v[i].Y;
      Place(x, y);
      widen(x, y, pad);
      if (v[i].Bulge == 0 || v.size() < 2 || (i + 1 == v.size() && !p.Closed)) continue;
      double x2 = v[(i + 1) % v.size()].X, y2 = v[(i + 1) % v.size()].Y;
      Place(x2, y2);
      // A bulged part reaches as far as its whole circle at most.
      TBulgeArc arc;
      if (!BulgeToArc(x, y, x2, y2, v[i].Bulge, arc)) continue;
      widen(arc.X - arc.Radius, arc.Y - arc.Radius, pad);
      widen(arc.X + arc.Radius, arc.Y + arc.Radius, pad);
    }
  }
  if (kind == 3)
  for (size_t k = from; k < to; ++k) {
    const cad::TArcEntity& a = L.Arcs[k];
    double x = a.X, y = a.Y, fx = 1, fy = 1;
    if (tr_.Active) {
      Place(x, y);
      fx = std::fabs(tr_.FactorX);
      fy = std::fabs(tr_.FactorY);
    }
    if (a.Kind == cad::kPoint) {
      widen(x, y, 0);
      continue;
    }
    // The whole circle, in the largest of its radii.
    const double r = std::fabs(a.Radius), v = a.ScaleMode == 0 ? r : r / t_.VertScale;
    const double mode = a.ScaleMode == 0 || a.ScaleMode == 10 ? 1 : a.ScaleMode / 10.0;
    const double reach = std::max(v * fy, v * fx / mode);
    const double sx = t_.ListToSheetX(x), sy = t_.ListToSheetY(y);
    const double b[4] = {sx - reach, sy - reach, sx + reach, sy + reach};
    widenSheet(b);
  }
  if (kind == 4)
  for (size_t k = from; k < to; ++k) {
    TTextPlace at;
    // A text that cannot be placed is not painted either, so it adds nothing.
    if (!TextPlace(L.Texts[k], group, at)) continue;
    double b[4];
    TextBox(L.Texts[k], at, b);
    widenSheet(b);
  }
  if (tr_.Active || kind != 5) return;  // a block's own inserts are not drawn
  for (size_t k = from; k < to; ++k) {
    const cad::TInsertEntity& insert = L.Inserts[k];
    if (insert.BlockIndex < 0 || size_t(insert.BlockIndex) >= blocks_.size()) continue;
    if (!Finite(insert.X, insert.Y) || !Finite(insert.XScale, insert.YScale) || !std::isfinite(insert.Rotation))
      continue;
    tr_ = {true, insert.X, insert.Y, insert.XScale, insert.YScale, insert.Rotation};
    // While tr_ is active the nested call returns before its own inserts, so the recursion goes
    // one level deep and a block that inserts itself still ends.
    WidenByEntity(blocks_[insert.BlockIndex].Entities, group, box);
    tr_ = {};
  }
}

void TDisplayPainter::EntryBox(const cad::EntycjeProfilu& e, int group, TDrawnBoxes::TEntry& out) {
  const double k = plan_ ? t_.BaseHorzScale : 1, ox = plan_ ? t_.OriginX : 0, oy = plan_ ? t_.OriginY : 0;
  // Starts from the extents stored with the entry, turned into sheet units, and grows by what its
  // entities really draw. If these extents are not finite the box starts empty.
  double box[4] = {(double(e.XMin) - ox) / k, (double(e.YMin) - oy) / k, (double(e.XMax) - ox) / k,
                   (double(e.YMax) - oy) / k};
  if (box[0] > box[2]) std::swap(box[0], box[2]);
  if (box[1] > box[3]) std::swap(box[1], box[3]);
  if (!Finite(box[0], box[1]) || !Finite(box[2], box[3])) box[0] = box[1] = 1e300, box[2] = box[3] = -1e300;
  // The entry must be measured without an insert's transform; the previous one is put back at the
  // end.
  const TInsertTransform keep = tr_;
  tr_ = {};
  out.Chunks.clear();
  out.Spans.clear();
  for (const cad::WarstwaEntycji& L : e.Layers)
    for (int kind = 0; kind < 6; ++kind) {
      const size_t n = ListSize(L, kind);
      // Chunks are stored by layer, then kind, then position. PaintEntry counts in the same order,
      // so a change to one loop must be made in the other. A list of kChunk + 1 entities gives two
      // chunks.
      for (size_t from = 0; from < n; from += TDrawnBoxes::kChunk) {
        double part[4] = {1e300, 1e300, -1e300, -1e300};
        const size_t to = std::min(n, from + TDrawnBoxes::kChunk);
        WidenByRange(L, kind, from, to, group, part);
        out.Chunks.push_back({part[0], part[1], part[2], part[3]});
        // Spans runs parallel to Chunks: one largest extent for each box.
        out.Spans.push_back(SpanOfRange(L, kind, from, to));
        box[0] = std::min(box[0], part[0]);
        box[1] = std::min(box[1], part[1]);
        box[2] = std::max(box[2], part[2]);
        box[3] = std::max(box[3], part[3]);
      }
    }
  tr_ = keep;
  out.Box = {box[0], box[1], box[2], box[3]};
}

// Exactly the differences the painters of route lines, lines, unbulged polylines, circles and
// texts (its first test) hand to SizeCulled, so that a part passed over by its span holds no
// entity they would have drawn.
double TDisplayPainter::SpanOfRange(const cad::WarstwaEntycji& L, int kind, size_t from, size_t to) const {
  // Infinity means that the part may not be passed over for its size.
  constexpr double kAny = std::numeric_limits<double>::infinity();
  double span = 0;
  // NaN compares false in SizeCulled: such an entity is never culled by size, nor its part.
  auto widen = [&](double d) { span = std::isnan(d) ? kAny : std::max(span, d); };
  auto take = [&](double x1, double y1, double x2, double y2) {
    widen(std::fabs(t_.ListToSheetX(x2) - t_.ListToSheetX(x1)));
    widen(std::fabs(t_.ListToSheetY(y2) - t_.ListToSheetY(y1)));
  };
  switch (kind) {
    case 0:
      for (size_t k = from; k < to; ++k) {
        const auto& p = L.Tr[k].Points;
        take(p[0].X, p[0].Y, p[1].X, p[1].Y);
      }
      return span;
    case 1:
      for (size_t k = from; k < to; ++k) take(L.Lines[k].X1, L.Lines[k].Y1, L.Lines[k].X2, L.Lines[k].Y2);
      return span;
    case 2:
      // PaintPolyline's box of the vertices; a bulged one reaches further.
      for (size_t k = from; k < to; ++k) {
        const auto& v = L.Polylines[k].Vertices;
        double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
        // Polylines that PaintPolyline refuses, with fewer than two vertices or one not finite,
        // draw nothing and add nothing to the span.
        bool drawn = v.size() >= 2;
        for (const auto& q : v) {
          if (!Finite(q.X, q.Y)) drawn = false;
          if (q.Bulge != 0) return kAny;
          x1 = std::min(x1, q.X);
          x2 = std::max(x2, q.X);
          y1 = std::min(y1, q.Y);
          y2 = std::max(y2, q.Y);
        }
        if (drawn) take(x1, y1, x2, y2);
      }
      return span;
    case 3:
      // PaintCircle's box of a whole circle; an arc's box or a point's depends on more.
      for (size_t k = from; k < to; ++k) {
        const cad::TArcEntity& a = L.Arcs[k];
        if (a.Kind != cad::kCircle) return kAny;
        const double r = std::fabs(a.Radius);
        const double ry = a.ScaleMode == 0 ? r : r / t_.VertScale;
        const double rx = a.ScaleMode == 0 || a.ScaleMode == 10 ? ry : ry / (a.ScaleMode / 10.0);
        const double sx = t_.ListToSheetX(a.X), sy = t_.ListToSheetY(a.Y);
        // Written as the difference of the two sides and not as 2 * rx, so that rounding matches
        // the box PaintCircle hands to SizeCulled.
        widen(std::fabs((sx + rx) - (sx - rx)));
        widen(std::fabs((sy + ry) - (sy - ry)));
      }
      return span;
    case 4:
      for (size_t k = from; k < to; ++k) take(L.Texts[k].X, L.Texts[k].Y, L.Texts[k].X2, L.Texts[k].Y2);
      return span;
    default:
      // An insert's size depends on its block, so inserts are left to InsertUnseen.
      return kAny;
  }
}

void TDrawnBoxes::Follow(uint64_t generation, const TSheetTransform& t, const TPaintSettings& s) {
  // With the largest value for laidOut the partial update can never apply, so a new generation
  // empties all boxes.
  Follow(generation, ~0ull, {}, t, s);
}

void TDrawnBoxes::Follow(uint64_t generation, uint64_t laidOut,
                         std::span<const cad::TPreviewSheet::TChangedEntry> changed, const TSheetTransform& t,
                         const TPaintSettings& s) {
  // Only what changes a box in sheet units is compared. Zoom and pan are not among it, so the
  // boxes stay valid while the view moves.
  const double scales[5] = {t.HorzScale, t.VertScale, t.BaseHorzScale, t.OriginX, t.OriginY};
  const bool sameScales = std::equal(scales, scales + 5, scales_) && s.TextStyleHeights == heights_ &&
                          s.TextStyleWidths == widths_ && s.ProjectStyles == styles_;
  if (generation == generation_ && sameScales) return;
  // An entry not drawn again since the boxes were found draws what it drew then.
  if (sameScales && generation_ != ~0ull && laidOut <= generation_ && generation > generation_) {
    // With boxes from generation 5, a layout from 3 and a drawing now at 7, only entries changed
    // in 6 or 7 are forgotten.
    for (const auto& c : changed)
      if (c.Generation > generation_) Forget(c.Group, c.Entry);
    generation_ = generation;
    return;
  }
  generation_ = generation;
  std::copy(scales, scales + 5, scales_);
  heights_ = s.TextStyleHeights;
  widths_ = s.TextStyleWidths;
  styles_ = s.ProjectStyles;
  // Scales or text styles reach into each box, so after such a change nothing can be kept.
  boxes_.clear();
  known_.clear();
}

const TDrawnBoxes::TEntry* TDrawnBoxes::Find(int group, int entry) const {
  // Returns nullptr for an entry never stored or since forgotten. The pointer leads into the
  // vectors, so it must not be used after a Store that makes them grow.
  if (group < 0 || size_t(group) >= known_.size() || entry < 0 || size_t(entry) >= known_[group].size() ||
      !known_[group][entry])
    return nullptr;
  return &boxes_[group][entry];
}

void TDrawnBoxes::Forget(int group, int entry) {
  // Only the mark is cleared; the old boxes stay in place until Store overwrites them.
  if (group >= 0 && size_t(group) < known_.size() && entry >= 0 && size_t(entry) < known_[group].size())
    known_[group][entry] = 0;
}

void TDisplayPainter::PixelReach(const std::array<double, 4>& box, int out[4]) const {
  // The culling window is the pixels grown by round(zoom) px and by the pad in sheet mm: what
  // lies in the box reaches as far out as that, and a pixel more for the rounding.
  const double reach = std::nearbyint(z_) + cullPad_ * z_ + 2;
  const double x1 = t_.SheetToPixelX(box[0]) - reach, x2 = t_.SheetToPixelX(box[2]) + reach;
  // The box's top, box[3], is the smaller pixel y. The results are left, top, right and bottom,
  // rounded outwards.
  const double y1 = t_.SheetToPixelY(box[3], panY_) - reach, y2 = t_.SheetToPixelY(box[1], panY_) + reach;
  out[0] = ToPixel(std::floor(x1));
  out[1] = ToPixel(std::floor(y1));
  out[2] = ToPixel(std::ceil(x2));
  out[3] = ToPixel(std::ceil(y2));
}

const TDrawnBoxes::TEntry* TDrawnBoxes::Store(int group, int entry, TEntry&& boxes) {
  if (group < 0 || entry < 0) return nullptr;
  if (size_t(group) >= boxes_.size()) {
    // boxes_ and known_ grow together, because Find checks only known_ before it reads boxes_. New
    // places start as not known.
    boxes_.resize(group + 1);
    known_.resize(group + 1);
  }
  if (size_t(entry) >= boxes_[group].size()) {
    boxes_[group].resize(entry + 1);
    known_[group].resize(entry + 1);
  }
  boxes_[group][entry] = std::move(boxes);
  known_[group][entry] = 1;
  return &boxes_[group][entry];
}

void TDisplayPainter::PaintRange(const cad::WarstwaEntycji& L, int kind, size_t from, size_t to, int group,
                                 int entry, int layer) {
  // Only routes need the entry, to tell the highlighted one from the rest.
  switch (kind) {
    case 0: for (size_t k = from; k < to; ++k) PaintRoute(L.Tr[k], group, entry, layer); break;
    case 1: for (size_t k = from; k < to; ++k) PaintLine(L.Lines[k], group, layer); break;
    case 2: for (size_t k = from; k < to; ++k) PaintPolyline(L.Polylines[k], group, layer); break;
    case 3: for (size_t k = from; k < to; ++k) PaintCircle(L.Arcs[k], group, layer); break;
    case 4: for (size_t k = from; k < to; ++k) PaintText(L.Texts[k], group, layer); break;
    case 5: for (size_t k = from; k < to; ++k) PaintInsert(L.Inserts[k], group, layer); break;
    default: break;
  }
}

void TDisplayPainter::PaintEntry(const cad::EntycjeProfilu& e, int group, int entry) {
  const TDrawnBoxes::TEntry* boxes = nullptr;
  auto outside = [&](const std::array<double, 4>& b) {
    return !(Overlap(b[0], b[2], cullWindow_.Left, cullWindow_.Right) &&
             Overlap(b[1], b[3], cullWindow_.Bottom, cullWindow_.Top));
  };
  if (plan_ && group == 0) return;  // the map's entities are painted from its order lists
  // everyBox_ asks for the boxes even when nothing is culled, so they are there for later use.
  if (cull_ || everyBox_) {
    // The boxes of everything the entry draws, found once per drawing.
    TDrawnBoxes& kept = boxes_ ? *boxes_ : ownBoxes_;
    boxes = kept.Find(group, entry);
    if (!boxes) {
      TDrawnBoxes::TEntry found;
      EntryBox(e, group, found);
      boxes = kept.Store(group, entry, std::move(found));
    }
    // Entry 0 is never passed over as a whole, though its single chunks can be.
    if (cull_ && entry != 0 && outside(boxes->Box)) return;
  }
  // Runs through all layers and kinds of the entry to find each chunk's box. It advances in the
  // loop header, so chunks that are passed over still count; otherwise later ones would be judged
  // by the wrong box.
  size_t chunk = 0;
  for (size_t i = 0; i < e.Layers.size(); ++i) {
    const cad::WarstwaEntycji& L = e.Layers[i];
    // Most of an entry's layers draw nothing: every list counted empty, so no chunks to count either.
    if (L.TrCount <= 0 && L.LineCount <= 0 && L.PolylineCount <= 0 && L.ArcCount <= 0 && L.TextCount <= 0 &&
        L.InsertCount <= 0)
      continue;
    const int layer = int(i);
    const bool drawn = L.TrCount + L.LineCount + L.PolylineCount + L.ArcCount + L.TextCount + L.InsertCount > 0;
    // Kept in a member because the painters of routes and texts read it without being passed the
    // style.
    layerStyle_ = i < s_.Layers.size() ? LayerOf(group, layer).LineType : TPenStyle::Solid;
    for (int kind = 0; kind < 6; ++kind) {
      const size_t n = ListSize(L, kind);
      for (size_t from = 0; from < n; from += TDrawnBoxes::kChunk, ++chunk) {
        if (!drawn) continue;
        // Parts of the list that cannot reach the window, or whose every entity is too small to
        // show, are passed over whole.
        if (boxes && chunk < boxes->Chunks.size() &&
            ((cull_ && outside(boxes->Chunks[chunk])) ||
             (!tr_.Active && chunk < boxes->Spans.size() && z_ * boxes->Spans[chunk] <= SizeCullPx(group))))
          continue;
        PaintRange(L, kind, from, std::min(n, from + TDrawnBoxes::kChunk), group, entry, layer);
      }
    }
  }
  layerStyle_ = TPenStyle::Solid;
}

bool PlanEntryShown(const TPaintSettings& s, int group, int entry, const cad::EntycjeProfilu& e) {
  if (group == 0) return s.ShowMap;
  if (!s.ShowRoutes) return false;
  // Scope 2 shows all projects; any other value stops at the current one.
  if (s.Scope != 2 && group != s.CurrentProject) return false;
  // Scope 0 narrows the current project to its current entry, unless EditorDown is set.
  if (s.Scope != 0 || s.EditorDown || entry == s.CurrentEntry) return true;
  // What is left are entries shown as connections: Kolektor must match, while a current value of 0
  // for the other two accepts any positive number. With CurrentProfil 0, entries with Profil 1 and
  // 2 both pass.
  return s.WithConnections && e.Kolektor == s.CurrentKolektor &&
         (e.Profil == s.CurrentProfil || (s.CurrentProfil == 0 && e.Profil > 0)) &&
         (e.ODC == s.CurrentTrasa || (s.CurrentTrasa == 0 && e.ODC > 0));
}

void TDisplayPainter::PaintList(const cad::TDisplayList& list) {
  // Groups are painted in ascending order, so later ones lie on top.
  for (size_t g = 0; g < list.size(); ++g) {
    const auto& group = list[g];
    // HighestEntry is itself included; the second test protects against one beyond the stored
    // entries.
    for (size_t k = 0; k <= group.HighestEntry && k < group.Entries.size(); ++k)
      if (!plan_ || PlanEntryShown(s_, int(g), int(k), group.Entries[k])) PaintEntry(group.Entries[k], int(g), int(k));
  }
  // The last segments are still waiting in the batch and would otherwise not reach the canvas.
  Flush();
}

}  // namespace view
