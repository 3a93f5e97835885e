#include "view/qt/PainterCanvas.h"

#include <QFontMetrics>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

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
  switch (pen.Style) {
    case TPenStyle::Solid: p.setStyle(Qt::SolidLine); break;
    case TPenStyle::Dotted: p.setStyle(Qt::DotLine); break;
    case TPenStyle::Dashed: p.setStyle(Qt::DashLine); break;
    case TPenStyle::DashDot: p.setStyle(Qt::DashDotLine); break;
  }
  pen_ = p;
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
