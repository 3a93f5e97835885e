#include "view/qt/PainterCanvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>

namespace view::qt {

QColor ScreenColour(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

PainterCanvas::PainterCanvas(QPainter& painter, const QFont& font) : painter_(painter), font_(font) {
  // Antialiasing off for shapes and texts: sharper, faster, and the same pixels wherever on the
  // picture a shape is painted.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, false);
  font_.setStyleStrategy(QFont::NoAntialias);
  painter_.setBrush(Qt::NoBrush);
  faces_.reserve(64);  // faces stay where they are while the list fills
}

void PainterCanvas::SetPen(const TPen& pen) {
  QPen p(ScreenColour(pen.Colour));
  p.setWidth(std::max(0, pen.Width));
  static constexpr double kDash[] = {4, 2}, kDot[] = {1, 2}, kDashDot[] = {4, 2, 1, 2};
  std::span<const double> pattern;
  switch (pen.Style) {
    case TPenStyle::Solid: p.setStyle(Qt::SolidLine); break;
    case TPenStyle::Dotted: p.setStyle(Qt::DotLine), pattern = kDot; break;
    case TPenStyle::Dashed: p.setStyle(Qt::DashLine), pattern = kDash; break;
    case TPenStyle::DashDot: p.setStyle(Qt::DashDotLine), pattern = kDashDot; break;
  }
  if (flatCaps_) p.setCapStyle(Qt::FlatCap);
  pattern_.clear();
  period_ = 0;
  engineDashes_ = p;
  if (layDashes_ && !pattern.empty()) {
    if (const QPaintDevice* device = painter_.device()) surface_ = QSize(device->width(), device->height());
    // The pieces are drawn solid and end where they end.
    const double unit = std::max(1, pen.Width);
    for (double v : pattern) pattern_.push_back(v * unit);
    for (double v : pattern_) period_ += v;
    p.setStyle(Qt::SolidLine);
    p.setCapStyle(Qt::FlatCap);
  }
  pen_ = p;
  painter_.setPen(p);
}

double PainterCanvas::DashAlong(QPointF a, QPointF b, double phase) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y(), length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0) || !std::isfinite(length)) return phase;
  double after = phase + length;
  if (after >= period_) after = std::fmod(after, period_);
  // The part of a to b within the surface and the pen's width around it (Liang-Barsky), unless
  // both ends lie there.
  const double m = pen_.widthF() + 2, w = surface_.width(), h = surface_.height();
  const auto inside = [&](QPointF p) { return p.x() >= -m && p.x() <= w + m && p.y() >= -m && p.y() <= h + m; };
  double t0 = 0, t1 = 1;
  if (!inside(a) || !inside(b)) {
    for (const auto& [p, q] : {std::pair{-dx, a.x() + m}, std::pair{dx, w + m - a.x()}, std::pair{-dy, a.y() + m},
                               std::pair{dy, h + m - a.y()}}) {
      if (p == 0) {
        if (q < 0) return after;
        continue;
      }
      const double r = q / p;
      if (p < 0) t0 = std::max(t0, r);
      else t1 = std::min(t1, r);
    }
    if (t0 >= t1) return after;
  }
  // From the pattern's element where the visible part starts, piece by piece.
  double s = t0 * length;
  const double end = t1 * length;
  double into = phase + s < period_ ? phase + s : std::fmod(phase + s, period_);
  size_t i = 0;
  while (into >= pattern_[i]) into -= pattern_[i], i = (i + 1) % pattern_.size();
  const auto at = [&](double d) { return QPointF(a.x() + dx * d / length, a.y() + dy * d / length); };
  while (s < end) {
    const double next = std::min(end, s + pattern_[i] - into);
    if (i % 2 == 0) pieces_.push_back(QLineF(at(s), at(next)));
    s = next;
    into = 0;
    i = (i + 1) % pattern_.size();
  }
  return after;
}

void PainterCanvas::DrawPieces() {
  if (!pieces_.isEmpty()) painter_.drawLines(pieces_);
  pieces_.clear();
}

void PainterCanvas::DashedOutline(const std::vector<QPointF>& points) {
  double phase = 0;
  for (size_t i = 1; i < points.size(); ++i) phase = DashAlong(points[i - 1], points[i], phase);
  DrawPieces();
}

void PainterCanvas::EllipsePoints(int left, int top, int right, int bottom, double start, double span) {
  // The ellipse the paint engine draws in the box: from its left and top edge to one pixel past
  // its right and bottom.
  const double rx = (right - left + 1) / 2.0, ry = (bottom - top + 1) / 2.0;
  const double cx = left + rx, cy = top + ry;
  // Chords of about 4 px: less than half a pixel from the curve from a radius of 4 px on.
  const int n = static_cast<int>(std::clamp(std::ceil(span * std::max(rx, ry) / 4), 8.0, 10000.0));
  outline_.clear();
  for (int k = 0; k <= n; ++k) {
    const double a = start + span * k / n;
    outline_.push_back(QPointF(cx + rx * std::cos(a), cy - ry * std::sin(a)));
  }
}

void PainterCanvas::EngineDashedLines(std::span<const TPixelSegment> segments) {
  // The engine draws a thin line pixel by pixel along its longer axis from its start, its pattern
  // reckoned in those steps from the start: the same whole-pixel pan moves it whole, unless the
  // surface's edge cuts the start, from where the pattern would start again. Such a line is cut
  // here first, a whole number of steps into the surface, and its pattern moved on by as many.
  lines_.clear();
  cuts_.clear();
  const double w = surface_.width(), h = surface_.height();
  for (const TPixelSegment& s : segments) {
    const int dx = s.B.X - s.A.X, dy = s.B.Y - s.A.Y;
    if (s.A.X >= 0 && s.A.X < w && s.A.Y >= 0 && s.A.Y < h) {
      lines_.push_back(QLine(s.A.X, s.A.Y, s.B.X, s.B.Y));
      continue;
    }
    const bool alongY = std::abs(dx) < std::abs(dy);
    const int steps = std::abs(alongY ? dy : dx);
    if (steps == 0) continue;
    // Where the line enters the surface and a pixel around it (Liang-Barsky).
    double t0 = 0, t1 = 1;
    bool seen = true;
    for (const auto& [p, q] : {std::pair{-double(dx), s.A.X + 1.0}, std::pair{double(dx), w - s.A.X},
                               std::pair{-double(dy), s.A.Y + 1.0}, std::pair{double(dy), h - s.A.Y}}) {
      if (p == 0) {
        seen = seen && q >= 0;
        continue;
      }
      if (p < 0) t0 = std::max(t0, q / p);
      else t1 = std::min(t1, q / p);
    }
    const int n = static_cast<int>(std::ceil(t0 * steps));
    if (!seen || t0 > t1 || n >= steps) continue;
    const double f = double(n) / steps;
    const QPointF start = alongY ? QPointF(s.A.X + dx * f, s.A.Y + (dy > 0 ? n : -n))
                                 : QPointF(s.A.X + (dx > 0 ? n : -n), s.A.Y + dy * f);
    cuts_.push_back({QLineF(start, QPointF(s.B.X, s.B.Y)), n});
  }
  painter_.setPen(engineDashes_);
  if (!lines_.isEmpty()) painter_.drawLines(lines_);
  for (const auto& [line, steps] : cuts_) {
    QPen moved = engineDashes_;
    moved.setDashOffset(steps);
    painter_.setPen(moved);
    painter_.drawLine(line);
  }
  painter_.setPen(pen_);
}

void PainterCanvas::Lines(std::span<const TPixelSegment> segments) {
  if (!pattern_.empty() && engineDashes_.width() <= 1) return EngineDashedLines(segments);
  if (!pattern_.empty()) {
    for (const TPixelSegment& s : segments) DashAlong(QPointF(s.A.X, s.A.Y), QPointF(s.B.X, s.B.Y), 0);
    DrawPieces();
    return;
  }
  lines_.resize(static_cast<qsizetype>(segments.size()));
  for (size_t i = 0; i < segments.size(); ++i)
    lines_[static_cast<qsizetype>(i)] = QLine(segments[i].A.X, segments[i].A.Y, segments[i].B.X, segments[i].B.Y);
  painter_.drawLines(lines_);
}

void PainterCanvas::Polyline(std::span<const TPixelPoint> points) {
  if (!pattern_.empty()) {
    outline_.clear();
    for (const TPixelPoint& p : points) outline_.push_back(QPointF(p.X, p.Y));
    DashedOutline(outline_);
    return;
  }
  QVector<QPoint> pts;
  pts.reserve(static_cast<qsizetype>(points.size()));
  for (const TPixelPoint& p : points) pts.push_back(QPoint(p.X, p.Y));
  painter_.drawPolyline(pts.constData(), static_cast<int>(pts.size()));
}

void PainterCanvas::Ellipse(int left, int top, int right, int bottom) {
  if (!pattern_.empty()) {
    EllipsePoints(left, top, right, bottom, 0, 2 * std::numbers::pi);
    DashedOutline(outline_);
    return;
  }
  painter_.drawEllipse(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void PainterCanvas::Arc(int left, int top, int right, int bottom, TPixelPoint from, TPixelPoint to) {
  const QRect box(QPoint(left, top), QPoint(right, bottom));
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  // Screen y runs down: an angle counter-clockwise on the sheet is measured with y negated.
  const double a1 = std::atan2(cy - from.Y, from.X - cx), a2 = std::atan2(cy - to.Y, to.X - cx);
  double span = a2 - a1;
  if (span <= 0) span += 2 * std::numbers::pi;
  if (!pattern_.empty()) {
    EllipsePoints(left, top, right, bottom, a1, span);
    DashedOutline(outline_);
    return;
  }
  const auto sixteenths = [](double radians) {
    return static_cast<int>(std::lround(radians * 180 / std::numbers::pi * 16));
  };
  painter_.drawArc(box, sixteenths(a1), sixteenths(span));
}

void PainterCanvas::Rectangle(int left, int top, int right, int bottom) {
  if (!pattern_.empty()) {
    DashedOutline({QPointF(left, top), QPointF(right, top), QPointF(right, bottom), QPointF(left, bottom),
                   QPointF(left, top)});
    return;
  }
  painter_.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
}

const PainterCanvas::Face& PainterCanvas::FaceOf(int size, int stretch) {
  for (const Face& f : faces_)
    if (f.Size == size && f.Stretch == stretch) return f;
  // A sheet shows few sizes; a list that grows past them starts again.
  if (faces_.size() >= 64) {
    faces_.clear();
    current_ = nullptr;
  }
  QFont f = font_;
  f.setPixelSize(size);
  if (stretch > 0) f.setStretch(stretch);
  faces_.push_back({size, stretch, f, QFontMetrics(f)});
  return faces_.back();
}

void PainterCanvas::Text(const TTextRun& text) {
  if (text.Text.empty()) return;
  const int height = text.Boxed ? text.FontHeight : static_cast<int>(std::lround(text.HeightPx * 1.65));
  if (height < 1) return;
  text_ = QString::fromUtf8(text.Text.data(), static_cast<qsizetype>(text.Text.size()));
  const int stretch = text.WidthFactor > 0 && std::isfinite(text.WidthFactor)
                          ? std::clamp(static_cast<int>(std::lround(text.WidthFactor * 100)), 1, 4000)
                          : 0;
  const Face& face = FaceOf(std::min(height, 4000), stretch);
  if (current_ != &face) {
    painter_.setFont(face.Font);
    current_ = &face;
  }
  painter_.setPen(ScreenColour(text.Colour));
  const int width = face.Metrics.horizontalAdvance(text_);
  int dx = 0;
  if (text.Justification == 1) dx = -width / 2;
  else if (text.Justification == 2) dx = -width;
  const bool fitted = text.Justification == 5 && text.X2 != text.X && width > 0;
  if (text.AngleDeg == 0 && !fitted) {
    painter_.drawText(QPoint(text.X + dx, text.Y), text_);
  } else {
    QTransform m;
    m.translate(text.X, text.Y);
    if (text.AngleDeg != 0) m.rotate(-text.AngleDeg);
    if (fitted) {
      // A fitted text fills its base line.
      m.scale(std::abs(text.X2 - text.X) / static_cast<double>(width), 1.0);
      dx = 0;
    }
    const QTransform base = painter_.worldTransform();
    painter_.setTransform(m * base);
    painter_.drawText(QPoint(dx, 0), text_);
    painter_.setTransform(base);
  }
  painter_.setPen(pen_);
}

}  // namespace view::qt
