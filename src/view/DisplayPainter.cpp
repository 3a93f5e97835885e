// Painting the display list: culling, pens and the pixels of each entity kind.
#include "view/DisplayPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace view {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMargin = 20;  // pixels around the surface kept when clipping

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// Ranges [a1, a2] and [b1, b2] in either orientation overlap.
bool Overlap(double a1, double a2, double b1, double b2) {
  return std::max(a1, a2) >= std::min(b1, b2) && std::min(a1, a2) <= std::max(b1, b2);
}

double NormalAngle(double a) {
  a = std::fmod(a, 2 * kPi);
  return a < 0 ? a + 2 * kPi : a;
}

double Direction(double x1, double y1, double x2, double y2) {
  return NormalAngle(std::atan2(y2 - y1, x2 - x1));
}

}  // namespace

// ---- Recording canvas.

void TRecordingCanvas::Lines(std::span<const TPixelSegment> segments) {
  Call c{Kind::Lines, pen_, {}, {}};
  for (const auto& s : segments) {
    c.Points.push_back(s.A);
    c.Points.push_back(s.B);
  }
  Calls.push_back(std::move(c));
}
void TRecordingCanvas::Polyline(std::span<const TPixelPoint> points) {
  Calls.push_back({Kind::Polyline, pen_, {points.begin(), points.end()}, {}});
}
void TRecordingCanvas::Ellipse(int l, int t, int r, int b) { Calls.push_back({Kind::Ellipse, pen_, {{l, t}, {r, b}}, {}}); }
void TRecordingCanvas::Arc(int l, int t, int r, int b, TPixelPoint from, TPixelPoint to) {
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
  size_t n = 0;
  for (const auto& c : Calls)
    if (c.What == Kind::Lines) n += c.Points.size() / 2;
  return n;
}

// ---- Geometry.

void ArcBox(double cx, double cy, double rx, double ry, double start, double end, double box[4]) {
  start = NormalAngle(start);
  double sweep = NormalAngle(end) - start;
  if (sweep <= 0) sweep += 2 * kPi;
  const double xs = cx + rx * std::cos(start), ys = cy + ry * std::sin(start);
  const double xe = cx + rx * std::cos(start + sweep), ye = cy + ry * std::sin(start + sweep);
  box[0] = std::min(xs, xe);
  box[1] = std::min(ys, ye);
  box[2] = std::max(xs, xe);
  box[3] = std::max(ys, ye);
  // Every axis direction the sweep passes widens the box to the full radius.
  for (int k = 0; k < 8; ++k) {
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
  const double L = std::hypot(x2 - x1, y2 - y1);
  if (!(L >= 0.0001) || !std::isfinite(c) || c == 0) return false;
  const double e = L / 2, f = std::fabs(c) * e;
  const double r = (e * e + f * f) / (2 * f);
  const double beta = Direction(x1, y1, x2, y2);
  double theta = 4 * std::atan(c);
  if (c > 1) theta = 2 * kPi - theta;
  if (c < -1) theta = theta + 2 * kPi;
  const double lambda = kPi / 2 - std::fabs(theta / 2);
  const double d = (c >= 0 && c <= 1) || c < -1 ? beta + lambda : beta - lambda;
  arc.X = x1 + r * std::cos(d);
  arc.Y = y1 + r * std::sin(d);
  arc.Radius = r;
  arc.Start = Direction(arc.X, arc.Y, x1, y1);
  arc.End = Direction(arc.X, arc.Y, x2, y2);
  if (c < 0) std::swap(arc.Start, arc.End);
  return true;
}

// ---- Painter.

TDisplayPainter::TDisplayPainter(const TSheetTransform& t, const TPaintSettings& s, TCanvas& canvas, double panY)
    : t_(t), s_(s), canvas_(canvas), plan_(t.Plan) {
  z_ = t.Zoom > 0 ? t.Zoom : 1;
  const double w = s.PaintWidth, h = s.PaintHeight, m = std::nearbyint(z_);
  double ax, ay, bx, by;
  t.PixelToSheet(-m, -m, t.PanX, panY, ax, ay);
  t.PixelToSheet(m + w, m + h, t.PanX, panY, bx, by);
  window_.Left = t.PanX >= 0 ? t.SheetXMin - 30 : ax;
  window_.Right = w >= t.DrawingWidthPx + t.PanX ? t.SheetXMax + 30 : bx;
  window_.Top = panY >= 0 ? t.SheetYMax + 30 : ay;
  window_.Bottom = h >= t.DrawingHeightPx + panY ? t.SheetYMin - 30 : by;
  const TSheetPoint origin = t.PixelToWorld(0, 0, t.PanX, panY);
  x0_ = plan_ ? origin.WorldX : origin.SheetX;
  y0_ = plan_ ? origin.WorldY : origin.SheetY;
  importLayer_ = s.ImportLayerKeepsColour ? AcceptMapLayer(s.ImportLayer, s.MapLayerCount) : -1;
  cull_ = w < z_ * std::fabs(t.SheetXMax - t.SheetXMin) || h < z_ * std::fabs(t.SheetYMax - t.SheetYMin);
}

double TDisplayPainter::Px(double x) const { return t_.ListToPixelX(x, x0_, z_); }
double TDisplayPainter::Py(double y) const { return t_.ListToPixelY(y, y0_, z_); }

void TDisplayPainter::Flush() {
  if (batch_.empty()) return;
  canvas_.Lines(batch_);
  batch_.clear();
}

void TDisplayPainter::Pen(const TPen& pen) {
  if (penSet_ && pen == pen_) return;
  Flush();
  pen_ = pen;
  penSet_ = true;
  canvas_.SetPen(pen);
}

int TDisplayPainter::WidthPx(double width, double scale) const {
  return std::clamp(ToPixel(width * z_ / scale), 0, 1000);
}

// Box in sheet mm: size culling (1 px for project content, 5 px for the map), then the window
// when the drawing does not fit the surface.
bool TDisplayPainter::SizeCulled(double x1, double y1, double x2, double y2, int group) const {
  const double s = !plan_ || group > 0 || s_.CurrentLayerOnly ? 1 : 5;
  return z_ * std::fabs(x2 - x1) <= s && z_ * std::fabs(y2 - y1) <= s;
}

bool TDisplayPainter::Outside(double x1, double y1, double x2, double y2) const {
  if (!cull_) return false;
  return !(Overlap(x1, x2, window_.Left, window_.Right) && Overlap(y1, y2, window_.Bottom, window_.Top));
}

uint32_t TDisplayPainter::EntityColour(int group, int layer, int32_t colour) const {
  if (plan_ && group == 0 && !s_.MapInColour && (importLayer_ < 0 || layer != importLayer_)) {
    return AciToColor(s_.Background == TBackground::White ? 9 : 8, false, s_.Background);
  }
  if (layer > 28 || layer < 0) layer = 0;
  const uint32_t aci = colour > 0 ? uint32_t(colour) : uint32_t(std::max(0, s_.Layers[layer].Colour));
  if (s_.Printing) return AciToColor(s_.MonoPrint ? 7 : aci, false, s_.Background);
  return AciToColor(aci, true, s_.Background);
}

void TDisplayPainter::Cross(int x, int y) {
  if (!plan_ || !s_.MarkVertices || tr_.Active) return;
  const TPen keep = pen_;
  Pen({pen_.Colour, 2, TPenStyle::Solid});
  batch_.push_back({{x - 3, y - 3}, {x + 3, y + 3}});
  batch_.push_back({{x - 3, y + 3}, {x + 3, y - 3}});
  Pen(keep);
}

void TDisplayPainter::Segment(double ax, double ay, double bx, double by, int group, int entry, int layer,
                              double width, uint8_t kind, int32_t colour, const TPen& pen) {
  double x1 = std::nearbyint(Px(ax)), y1 = std::nearbyint(Py(ay));
  double x2 = std::nearbyint(Px(bx)), y2 = std::nearbyint(Py(by));
  if (!Finite(x1, y1) || !Finite(x2, y2)) return;
  const double W = s_.PaintWidth, H = s_.PaintHeight;
  if (x1 == x2) {
    y1 = std::clamp(y1, -kMargin, H + kMargin);
    y2 = std::clamp(y2, -kMargin, H + kMargin);
  } else {
    const double A = y2 - y1, B = -(x2 - x1), C = -A * x1 - B * y1;
    x1 = std::clamp(x1, -kMargin, W + kMargin);
    x2 = std::clamp(x2, -kMargin, W + kMargin);
    y1 = std::nearbyint(-(A * x1 + C) / B);
    y2 = std::nearbyint(-(A * x2 + C) / B);
  }
  const TPixelPoint p1{ToPixel(x1), ToPixel(y1)}, p2{ToPixel(x2), ToPixel(y2)};
  TPen use = pen;
  if (kind == cad::kLine && colour < 0 && width == 0) use = {pen.Colour, 0, TPenStyle::Dotted};
  if (kind == cad::kRouteLine && width < 0) {
    const bool highlight = plan_ && s_.HighlightCurrent;
    if (highlight && (group != s_.CurrentProject || (!s_.HighlightWholeProject && entry != s_.CurrentEntry))) {
      Pen({pen.Colour, pen.Width, TPenStyle::Dotted});
      batch_.push_back({p1, p2});
      return;
    }
    const double theta = bx == ax ? kPi / 2 : std::atan((by - ay) / (bx - ax));
    const double half = std::fabs(width) * 0.5, weight = s_.Layers[std::clamp(layer, 0, 28)].Weight;
    const int Q = ToPixel(half * std::sin(theta) * z_ / t_.HorzScale);
    const int P = ToPixel(half * std::cos(theta) * z_ / t_.VertScale);
    if (plan_ && group > 0) {
      use.Width = highlight ? 2 : s_.DetailLevel == 2 ? WidthPx(std::fabs(width), t_.HorzScale)
                                                      : WidthPx(weight, t_.HorzScale);
    } else {
      use.Width = WidthPx(weight, t_.VertScale);
    }
    if (s_.DetailLevel == 3 && (Q != 0 || P != 0)) {
      Pen({use.Colour, WidthPx(weight, t_.HorzScale), use.Style});
      Flush();
      const TPixelPoint outline[5] = {{p1.X - Q, p1.Y - P}, {p2.X - Q, p2.Y - P}, {p2.X + Q, p2.Y + P},
                                      {p1.X + Q, p1.Y + P}, {p1.X - Q, p1.Y - P}};
      canvas_.Polyline(outline);
      return;
    }
  }
  Pen(use);
  batch_.push_back({p1, p2});
}

void TDisplayPainter::PaintRoute(const cad::EntycjaTr& r, int group, int entry, int layer) {
  cad::TPoint3 a = r.Points[0], b = r.Points[1];
  Place(a.X, a.Y);
  Place(b.X, b.Y);
  if (!Finite(a.X, a.Y) || !Finite(b.X, b.Y)) return;
  const double x1 = t_.ListToSheetX(a.X), y1 = t_.ListToSheetY(a.Y);
  const double x2 = t_.ListToSheetX(b.X), y2 = t_.ListToSheetY(b.Y);
  if (SizeCulled(x1, y1, x2, y2, group) || Outside(x1, y1, x2, y2)) return;
  TPen pen{EntityColour(group, layer, std::abs(r.Colour)), 0, layerStyle_};
  if (r.Width > 0) pen.Width = WidthPx(r.Width, t_.HorzScale);
  else if (!plan_ || group > 0) pen.Width = WidthPx(s_.Layers[std::clamp(layer, 0, 28)].Weight, 1);
  Segment(a.X, a.Y, b.X, b.Y, group, entry, layer, r.Width, cad::kRouteLine, r.Colour, pen);
}

void TDisplayPainter::PaintLine(const cad::TLineEntity& line, int group, int layer) {
  cad::TLineEntity l = line;
  Place(l.X1, l.Y1);
  Place(l.X2, l.Y2);
  if (!Finite(l.X1, l.Y1) || !Finite(l.X2, l.Y2)) return;
  const double x1 = t_.ListToSheetX(l.X1), y1 = t_.ListToSheetY(l.Y1);
  const double x2 = t_.ListToSheetX(l.X2), y2 = t_.ListToSheetY(l.Y2);
  if (SizeCulled(x1, y1, x2, y2, group) || Outside(x1, y1, x2, y2)) return;
  TPen pen{EntityColour(group, layer, l.Colour), 0, layerStyle_};
  if (l.Width > 0) pen.Width = WidthPx(l.Width, 1);
  else if (!plan_ || group > 0) pen.Width = WidthPx(s_.Layers[std::clamp(layer, 0, 28)].Weight, 1);
  if (l.Kind == cad::kSectionRect) {
    const double H = s_.PaintHeight;
    const int px1 = ToPixel(Px(l.X1)), px2 = ToPixel(Px(l.X2));
    const int py1 = ToPixel(std::clamp(Py(l.Y1), -1.0, H + 1)), py2 = ToPixel(std::clamp(Py(l.Y2), -1.0, H + 1));
    Pen(pen);
    if (std::abs(px1 - px2) < 2 || std::abs(py1 - py2) < 2) {
      const int mid = ToPixel((double(px1) + px2) / 2);
      batch_.push_back({{mid, py1}, {mid, py2}});
    } else {
      Flush();
      canvas_.Rectangle(std::min(px1, px2), std::min(py1, py2), std::max(px1, px2), std::max(py1, py2));
    }
  } else {
    // Preview-only lines stay off the printed sheet.
    if (s_.Printing && (!plan_ || group > 0) && l.Colour < 0) return;
    Segment(l.X1, l.Y1, l.X2, l.Y2, group, 0, layer, l.Width, l.Kind, l.Colour, pen);
  }
  Cross(ToPixel(Px(l.X1)), ToPixel(Py(l.Y1)));
  Cross(ToPixel(Px(l.X2)), ToPixel(Py(l.Y2)));
}

void TDisplayPainter::PaintPolyline(const cad::Entycja2& p, int group, int layer) {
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
  double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
  for (const auto& q : v) {
    if (!Finite(q.X, q.Y)) return;
    x1 = std::min(x1, q.X);
    x2 = std::max(x2, q.X);
    y1 = std::min(y1, q.Y);
    y2 = std::max(y2, q.Y);
  }
  // Bulged parts reach beyond their vertices.
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].Bulge == 0 || (i + 1 == v.size() && !p.Closed)) continue;
    const auto& b = v[(i + 1) % v.size()];
    TBulgeArc arc;
    if (!BulgeToArc(v[i].X, v[i].Y, b.X, b.Y, v[i].Bulge, arc)) continue;
    double box[4];
    ArcBox(arc.X, arc.Y, arc.Radius, arc.Radius, arc.Start, arc.End, box);
    x1 = std::min(x1, box[0]);
    y1 = std::min(y1, box[1]);
    x2 = std::max(x2, box[2]);
    y2 = std::max(y2, box[3]);
  }
  const double sx1 = t_.ListToSheetX(x1), sy1 = t_.ListToSheetY(y1), sx2 = t_.ListToSheetX(x2),
               sy2 = t_.ListToSheetY(y2);
  if (SizeCulled(sx1, sy1, sx2, sy2, group) || Outside(sx1, sy1, sx2, sy2)) return;
  TPen pen{EntityColour(group, layer, p.Colour), 0, layerStyle_};
  if (p.Width > 0) pen.Width = WidthPx(p.Width, 1);
  else if (!plan_ || group > 0) pen.Width = WidthPx(s_.Layers[std::clamp(layer, 0, 28)].Weight, 1);
  Pen(pen);
  auto mark = [&](const cad::TDisplayVertex& q) {
    const int x = ToPixel(Px(q.X)), y = ToPixel(Py(q.Y));
    if (s_.TerrainMarks && q.Z == 1.0) {
      const int h = z_ > 10 ? 5 : std::max(1, ToPixel(z_ * 0.5));
      Flush();
      canvas_.Rectangle(x - h, y - h, x + h, y + h);
    }
    Cross(x, y);
  };
  auto stretch = [&](const cad::TDisplayVertex& a, const cad::TDisplayVertex& b) {
    TBulgeArc arc;
    if (a.Bulge != 0 && BulgeToArc(a.X, a.Y, b.X, b.Y, a.Bulge, arc)) {
      PaintArc(arc.X, arc.Y, arc.Radius, arc.Start, arc.End, 10, pen);
    } else {
      Segment(a.X, a.Y, b.X, b.Y, group, 0, layer, p.Width, p.Kind, p.Colour, pen);
    }
  };
  mark(v[0]);
  for (size_t i = 1; i < v.size(); ++i) {
    mark(v[i]);
    if (cull_) {
      const double ax = t_.ListToSheetX(v[i - 1].X), ay = t_.ListToSheetY(v[i - 1].Y);
      const double bx = t_.ListToSheetX(v[i].X), by = t_.ListToSheetY(v[i].Y);
      // A bulged part reaches beyond its chord: test the arc's box instead.
      TBulgeArc arc;
      if (v[i - 1].Bulge != 0 && BulgeToArc(v[i - 1].X, v[i - 1].Y, v[i].X, v[i].Y, v[i - 1].Bulge, arc)) {
        double box[4];
        ArcBox(arc.X, arc.Y, arc.Radius, arc.Radius, arc.Start, arc.End, box);
        if (Outside(t_.ListToSheetX(box[0]), t_.ListToSheetY(box[1]), t_.ListToSheetX(box[2]),
                    t_.ListToSheetY(box[3])))
          continue;
      } else if (Outside(ax, ay, bx, by)) {
        continue;
      }
    }
    stretch(v[i - 1], v[i]);
  }
  if (p.Closed) stretch(v.back(), v.front());
}

void TDisplayPainter::PaintArc(double cx, double cy, double r, double start, double end, int mode, const TPen& pen,
                               double factorX, double factorY) {
  double ry = mode == 0 ? z_ * r : z_ * r / t_.VertScale;
  double rx = mode == 0 || mode == 10 ? ry : ry / (mode / 10.0);
  rx *= factorX;
  ry *= factorY;
  const double pcx = Px(cx), pcy = Py(cy);
  if (!Finite(pcx, pcy) || !Finite(rx, ry) || !std::isfinite(start) || !std::isfinite(end)) return;
  rx = std::fabs(rx);
  ry = std::fabs(ry);
  const TPixelPoint from{ToPixel(std::cos(start) * rx + pcx), ToPixel(pcy - std::sin(start) * ry)};
  const TPixelPoint to{ToPixel(std::cos(end) * rx + pcx), ToPixel(pcy - std::sin(end) * ry)};
  // The arc's own extent, not its end points, decides whether it touches the window.
  double box[4];
  ArcBox(0, 0, rx, ry, start, end, box);
  const double left = pcx + box[0], right = pcx + box[2], top = pcy - box[3], bottom = pcy - box[1];
  if (!(right >= -kMargin && left <= s_.PaintWidth + kMargin && bottom >= -kMargin &&
        top <= s_.PaintHeight + kMargin))
    return;
  double sweep = NormalAngle(end) - NormalAngle(start);
  if (sweep <= 0) sweep += 2 * kPi;
  const double chord = std::hypot(double(to.X) - from.X, double(to.Y) - from.Y);
  if (chord <= 1 && sweep < kPi) return;
  Pen(pen);
  const double limit = 4.0 * std::max({s_.PaintWidth, s_.PaintHeight, 1});
  if (std::max(rx, ry) > limit) {
    // Too large for the platform's arc: the part near the surface as a chain of short chords.
    const double W = s_.PaintWidth + kMargin, H = s_.PaintHeight + kMargin;
    const double ac = std::atan2((pcy - H / 2) / ry, (W / 2 - pcx) / rx);
    double dlo = 0, dhi = 0;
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
    const double rel = NormalAngle(ac + dlo - start), span = dhi - dlo;
    auto chords = [&](double a0, double a1) {
      a0 = std::max(a0, 0.0);
      a1 = std::min(a1, sweep);
      if (a1 <= a0) return;
      const int steps = 128;
      double px = 0, py = 0;
      for (int k = 0; k <= steps; ++k) {
        const double a = start + a0 + (a1 - a0) * k / steps;
        const double qx = pcx + std::cos(a) * rx, qy = pcy - std::sin(a) * ry;
        if (k > 0) batch_.push_back({{ToPixel(px), ToPixel(py)}, {ToPixel(qx), ToPixel(qy)}});
        px = qx;
        py = qy;
      }
    };
    chords(rel, rel + span);
    chords(rel - 2 * kPi, rel - 2 * kPi + span);
  } else {
    Flush();
    canvas_.Arc(ToPixel(pcx - rx), ToPixel(pcy - ry), ToPixel(pcx + rx), ToPixel(pcy + ry), from, to);
  }
  const int g = ToPixel(z_ * 0.01 / t_.HorzScale);
  if (g > 1) {
    Flush();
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
    a.StartAngle += tr_.AngleDeg * kPi / 180;
    a.EndAngle += tr_.AngleDeg * kPi / 180;
  }
  if (!Finite(a.X, a.Y) || !Finite(a.Radius, fx * fy) || !Finite(a.StartAngle, a.EndAngle)) return;
  // Radii in sheet mm by the record's scale mode.
  const double r = std::fabs(a.Radius);
  const double ryMm = a.Kind == cad::kPoint ? 1 / z_ : (a.ScaleMode == 0 ? r : r / t_.VertScale) * fy;
  const double rxMm = a.Kind == cad::kPoint ? ryMm
                      : a.ScaleMode == 0 || a.ScaleMode == 10
                          ? ryMm / fy * fx
                          : ryMm / fy * fx / (a.ScaleMode / 10.0);
  const double sx = t_.ListToSheetX(a.X), sy = t_.ListToSheetY(a.Y);
  double box[4] = {sx - rxMm, sy - ryMm, sx + rxMm, sy + ryMm};
  if (a.Kind == cad::kArc) ArcBox(sx, sy, rxMm, ryMm, a.StartAngle, a.EndAngle, box);
  if (SizeCulled(box[0], box[1], box[2], box[3], group) || Outside(box[0], box[1], box[2], box[3])) return;
  const TPen pen{EntityColour(group, layer, a.Colour), 0, layerStyle_};
  if (a.Kind == cad::kArc) {
    PaintArc(a.X, a.Y, a.Radius, a.StartAngle, a.EndAngle, a.ScaleMode, pen, fx, fy);
    return;
  }
  Pen(pen);
  const double cx = Px(a.X), cy = Py(a.Y), rx = rxMm * z_, ry = ryMm * z_;
  const double W = s_.PaintWidth, H = s_.PaintHeight;
  // Outside the surface, or the surface wholly inside the circle: no outline shows.
  if (cx + rx < -kMargin || cx - rx > W + kMargin || cy + ry < -kMargin || cy - ry > H + kMargin) return;
  bool inside = true;
  for (double px : {-kMargin, W + kMargin})
    for (double py : {-kMargin, H + kMargin}) {
      const double u = (px - cx) / rx, v = (py - cy) / ry;
      if (u * u + v * v >= 1) inside = false;
    }
  if (inside) return;
  if (std::max(rx, ry) > 4.0 * std::max({s_.PaintWidth, s_.PaintHeight, 1})) {
    PaintArc(a.X, a.Y, a.Radius, 0, 2 * kPi, a.ScaleMode, pen, fx, fy);
  } else {
    Flush();
    canvas_.Ellipse(ToPixel(cx - rx), ToPixel(cy - ry), ToPixel(cx + rx), ToPixel(cy + ry));
  }
  Cross(ToPixel(cx), ToPixel(cy));
}

void TDisplayPainter::PaintText(const cad::Entycja5& text, int group, int layer) {
  cad::Entycja5 t = text;
  const auto style = [&](const std::vector<double>& list, double fallback) {
    return t.Style >= 0 && size_t(t.Style) < list.size() ? list[t.Style] : fallback;
  };
  const double styleHeight = style(s_.TextStyleHeights, 2.5), styleWidth = style(s_.TextStyleWidths, 1);
  if (tr_.Active && t.Kind != cad::kUtilitySymbol && tr_.FactorY != 0) {
    // A block text of the style's size scales like one of its own size.
    t.Height = float((t.Height > 0 ? t.Height : styleHeight) * std::fabs(tr_.FactorY));
    t.WidthFactor = float((t.WidthFactor > 0 ? t.WidthFactor : styleWidth) * std::fabs(tr_.FactorX / tr_.FactorY));
    t.Angle = float(t.Angle + tr_.AngleDeg);
    Place(t.X, t.Y);
    Place(t.X2, t.Y2);
  }
  if (!Finite(t.X, t.Y) || !Finite(t.X2, t.Y2) || !Finite(t.Angle, t.Height) || !std::isfinite(t.WidthFactor))
    return;
  const double x1 = t_.ListToSheetX(t.X), y1 = t_.ListToSheetY(t.Y);
  const double x2 = t_.ListToSheetX(t.X2), y2 = t_.ListToSheetY(t.Y2);
  if (SizeCulled(x1, y1, x2, y2, group) || Outside(x1, y1, x2, y2)) return;
  double h, wf, angle = t.Angle, ax = t.X, ay = t.Y;
  if (t.Kind == cad::kUtilitySymbol) {
    const double a = angle * kPi / 180, len = t.Height, back = t.WidthFactor;
    TPen pen{EntityColour(group, layer, t.Colour), 0, layerStyle_};
    if (!plan_ || group > 0) pen.Width = WidthPx(s_.Layers[std::clamp(layer, 0, 28)].Weight, 1);
    Segment(t.X + std::cos(a) * len, t.Y + std::sin(a) * len, t.X - std::cos(a) * back, t.Y - std::sin(a) * back,
            group, 0, layer, 0, cad::kLine, 0, pen);
    h = z_ * styleHeight;
    wf = styleWidth;
    if (plan_ && group > 0 && t.Justification == 2) angle -= 180;
    ax = t.X + 1.2 * std::cos(a) * len;
    ay = t.Y + 1.2 * std::sin(a) * len;
  } else {
    h = z_ * (t.Height > 0 ? t.Height : styleHeight);
    wf = t.WidthFactor > 0 ? t.WidthFactor : styleWidth;
  }
  if (plan_ && group == 0) h /= t_.BaseHorzScale;
  if (!(h >= 1)) return;
  TTextRun run;
  run.Text = t.Text;
  run.X = ToPixel(Px(ax));
  run.Y = ToPixel(Py(ay));
  run.X2 = ToPixel(Px(t.X2));
  run.HeightPx = std::min(h, double(kPixelLimit));
  run.WidthFactor = wf;
  run.AngleDeg = ToPixel(angle);
  run.Colour = EntityColour(group, layer, t.Colour);
  run.Justification = t.Justification;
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
    run.FontHeight = ToPixel(h * 1.5);
  }
  if (!write) return;
  Flush();
  canvas_.Text(run);
  Cross(run.X, run.Y);
}

void TransformByInsert(const TInsertTransform& t, double& x, double& y) {
  const double xs = x * t.FactorX, ys = y * t.FactorY;
  const double d = std::hypot(xs, ys);
  double a = xs != 0 ? std::atan(ys / xs) : ys > 0 ? kPi / 2 : -kPi / 2;
  a += t.AngleDeg * kPi / 180;
  if (xs < 0) a += kPi;
  x = d * std::cos(a) + t.X;
  y = d * std::sin(a) + t.Y;
}

void TDisplayPainter::PaintInsert(const cad::TInsertEntity& insert, int group, int layer) {
  if (tr_.Active) return;  // a block's own inserts are not drawn
  if (insert.BlockIndex < 0 || size_t(insert.BlockIndex) >= blocks_.size()) return;
  if (!Finite(insert.X, insert.Y) || !Finite(insert.XScale, insert.YScale) || !std::isfinite(insert.Rotation)) return;
  const cad::WarstwaEntycji& b = blocks_[insert.BlockIndex].Entities;
  if (b.LineCount <= 0 && b.PolylineCount <= 0 && b.ArcCount <= 0 && b.TextCount <= 0) return;
  tr_ = {true, insert.X, insert.Y, insert.XScale, insert.YScale, insert.Rotation};
  auto n = [](int32_t count, size_t size) { return std::min<size_t>(size, size_t(std::max(count, 0))); };
  for (size_t k = 0; k < n(b.LineCount, b.Lines.size()); ++k) PaintLine(b.Lines[k], group, layer);
  for (size_t k = 0; k < n(b.PolylineCount, b.Polylines.size()); ++k) PaintPolyline(b.Polylines[k], group, layer);
  for (size_t k = 0; k < n(b.ArcCount, b.Arcs.size()); ++k) PaintCircle(b.Arcs[k], group, layer);
  for (size_t k = 0; k < n(b.TextCount, b.Texts.size()); ++k) PaintText(b.Texts[k], group, layer);
  tr_ = {};
}

void TDisplayPainter::PaintEntry(const cad::EntycjeProfilu& e, int group, int entry) {
  if (entry != 0 && cull_) {
    const double k = plan_ ? t_.BaseHorzScale : 1, ox = plan_ ? t_.OriginX : 0, oy = plan_ ? t_.OriginY : 0;
    const double x1 = (double(e.XMin) - ox) / k, x2 = (double(e.XMax) - ox) / k;
    const double y1 = (double(e.YMin) - oy) / k, y2 = (double(e.YMax) - oy) / k;
    if (!(Overlap(x1, x2, window_.Left, window_.Right) && Overlap(y1, y2, window_.Bottom, window_.Top))) return;
  }
  if (plan_ && group == 0) return;  // the map's entities are painted from its order lists
  for (size_t i = 0; i < e.Layers.size(); ++i) {
    const cad::WarstwaEntycji& L = e.Layers[i];
    const int layer = int(i);
    if (L.TrCount + L.LineCount + L.PolylineCount + L.ArcCount + L.TextCount + L.InsertCount <= 0) continue;
    layerStyle_ = i < s_.Layers.size() ? s_.Layers[i].LineType : TPenStyle::Solid;
    auto n = [](int32_t count, size_t size) { return std::min<size_t>(size, size_t(std::max(count, 0))); };
    for (size_t k = 0; k < n(L.TrCount, L.Tr.size()); ++k) PaintRoute(L.Tr[k], group, entry, layer);
    for (size_t k = 0; k < n(L.LineCount, L.Lines.size()); ++k) PaintLine(L.Lines[k], group, layer);
    for (size_t k = 0; k < n(L.PolylineCount, L.Polylines.size()); ++k) PaintPolyline(L.Polylines[k], group, layer);
    for (size_t k = 0; k < n(L.ArcCount, L.Arcs.size()); ++k) PaintCircle(L.Arcs[k], group, layer);
    for (size_t k = 0; k < n(L.TextCount, L.Texts.size()); ++k) PaintText(L.Texts[k], group, layer);
    for (size_t k = 0; k < n(L.InsertCount, L.Inserts.size()); ++k) PaintInsert(L.Inserts[k], group, layer);
  }
  layerStyle_ = TPenStyle::Solid;
}

void TDisplayPainter::PaintList(const cad::TDisplayList& list) {
  for (size_t g = 0; g < list.size(); ++g) {
    const auto& group = list[g];
    for (size_t k = 0; k <= group.HighestEntry && k < group.Entries.size(); ++k) PaintEntry(group.Entries[k], int(g), int(k));
  }
  Flush();
}

}  // namespace view
