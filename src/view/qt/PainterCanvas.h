#pragma once
// The sheet painter's canvas over a QPainter: pens, batched lines, outlines, arcs and texts as the
// display list's painter hands them over, in pixels of the surface being painted.
#include <QFont>
#include <QFontMetrics>
#include <QPen>
#include <QPainter>

#include <vector>

#include "view/DisplayPainter.h"

namespace view::qt {

// Screen colour 0x00BBGGRR as a Qt colour.
QColor ScreenColour(uint32_t bgr);

class PainterCanvas : public TCanvas {
 public:
  // `font` is the base of every text (its family); sizes come with each text.
  PainterCanvas(QPainter& painter, const QFont& font);

  void SetPen(const TPen& pen) override;
  void Lines(std::span<const TPixelSegment> segments) override;
  void Polyline(std::span<const TPixelPoint> points) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Arc(int left, int top, int right, int bottom, TPixelPoint from, TPixelPoint to) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Text(const TTextRun& text) override;

 private:
  // A font of one pixel size and stretch with its metrics, made once per painting.
  struct Face {
    int Size = 0, Stretch = 0;
    QFont Font;
    QFontMetrics Metrics;
  };
  const Face& FaceOf(int size, int stretch);

  QPainter& painter_;
  QFont font_;
  QPen pen_;
  QVector<QLine> lines_;
  std::vector<Face> faces_;
  const Face* current_ = nullptr;
  QString text_;
};

}  // namespace view::qt
