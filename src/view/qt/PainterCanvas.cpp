#include "view/qt/PainterCanvas.h"

#include <QFontMetrics>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace view::qt {

QColor ScreenColour(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

PainterCanvas::PainterCanvas(QPainter& painter, const QFont& font) : painter_(painter), font_(font) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setBrush(Qt::NoBrush);
}

void PainterCanvas::SetPen(const TPen& pen) {
  QPen p(ScreenColour(pen.Colour));
  p.setWidth(std::max(0, pen.Width));
  switch (pen.Style) {
    case TPenStyle::Solid: p.setStyle(Qt::SolidLine); break;
    case TPenStyle::Dotted: p.setStyle(Qt::DotLine); break;
    case TPenStyle::Dashed: p.setStyle(Qt::DashLine); break;
    case TPenStyle::DashDot: p.setStyle(Qt::DashDotLine); break;
  }
  painter_.setPen(p);
}

void PainterCanvas::Lines(std::span<const TPixelSegment> segments) {
  lines_.resize(static_cast<qsizetype>(segments.size()));
  for (size_t i = 0; i < segments.size(); ++i)
    lines_[static_cast<qsizetype>(i)] = QLine(segments[i].A.X, segments[i].A.Y, segments[i].B.X, segments[i].B.Y);
  painter_.drawLines(lines_);
}

void PainterCanvas::Polyline(std::span<const TPixelPoint> points) {
  QVector<QPoint> pts;
  pts.reserve(static_cast<qsizetype>(points.size()));
  for (const TPixelPoint& p : points) pts.push_back(QPoint(p.X, p.Y));
  painter_.drawPolyline(pts.constData(), static_cast<int>(pts.size()));
}

void PainterCanvas::Ellipse(int left, int top, int right, int bottom) {
  painter_.drawEllipse(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void PainterCanvas::Arc(int left, int top, int right, int bottom, TPixelPoint from, TPixelPoint to) {
  const QRect box(QPoint(left, top), QPoint(right, bottom));
  const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
  // Screen y runs down: an angle counter-clockwise on the sheet is measured with y negated.
  const double a1 = std::atan2(cy - from.Y, from.X - cx), a2 = std::atan2(cy - to.Y, to.X - cx);
  double span = a2 - a1;
  if (span <= 0) span += 2 * std::numbers::pi;
  const auto sixteenths = [](double radians) {
    return static_cast<int>(std::lround(radians * 180 / std::numbers::pi * 16));
  };
  painter_.drawArc(box, sixteenths(a1), sixteenths(span));
}

void PainterCanvas::Rectangle(int left, int top, int right, int bottom) {
  painter_.drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void PainterCanvas::Text(const TTextRun& text) {
  const QString s = QString::fromStdString(text.Text);
  if (s.isEmpty()) return;
  QFont f = font_;
  const int height = text.Boxed ? text.FontHeight : static_cast<int>(std::lround(text.HeightPx * 1.65));
  if (height < 1) return;
  f.setPixelSize(std::min(height, 4000));
  if (text.WidthFactor > 0 && std::isfinite(text.WidthFactor))
    f.setStretch(std::clamp(static_cast<int>(std::lround(text.WidthFactor * 100)), 1, 4000));
  painter_.save();
  painter_.setFont(f);
  painter_.setPen(ScreenColour(text.Colour));
  const QFontMetrics m(f);
  const int width = m.horizontalAdvance(s);
  int dx = 0;
  if (text.Justification == 1) dx = -width / 2;
  else if (text.Justification == 2) dx = -width;
  painter_.translate(text.X, text.Y);
  if (text.AngleDeg != 0) painter_.rotate(-text.AngleDeg);
  if (text.Justification == 5 && text.X2 != text.X && width > 0) {
    // A fitted text fills its base line.
    painter_.scale(std::abs(text.X2 - text.X) / static_cast<double>(width), 1.0);
    dx = 0;
  }
  painter_.drawText(QPoint(dx, 0), s);
  painter_.restore();
}

}  // namespace view::qt
