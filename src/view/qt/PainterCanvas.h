#pragma once
// The sheet painter's canvas over a QPainter: pens, batched lines, outlines, arcs and texts as the
// display list's painter hands them over, in pixels of the surface being painted.
#include <QFont>
#include <QFontMetrics>
#include <QPen>
#include <QPainter>
#include <QSize>

#include <span>
#include <utility>
#include <vector>

#include "view/DisplayPainter.h"

namespace view::qt {

// Screen colour 0x00BBGGRR as a Qt colour.
QColor ScreenColour(uint32_t bgr);

class PainterCanvas : public TCanvas {
 public:
  // `font` is the base of every text (its family); sizes come with each text.
  PainterCanvas(QPainter& painter, const QFont& font);
  // Dashes, dots and dash-dots kept in step with each shape's own start wherever the surface's edge
  // cuts it, so that a picture moved by a pan matches one painted at its new place: thin straight
  // lines keep the paint engine's pattern, started a whole number of its steps inside the surface;
  // other shapes and wide pens get theirs laid out here in pieces drawn with a solid pen, in Qt's
  // pattern (dashes 4 on 2 off, dots 1 on 2 off, dash-dots 4, 2, 1, 2, times the pen's width).
  void LayDashes() { layDashes_ = true; }
  // Lines end where they end, without caps beyond their end points (a print measures true).
  void FlatCaps() { flatCaps_ = true; }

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
  // The pieces of the pattern along a to b that can show on the surface, from `phase` pixels into
  // the pattern; the phase at b.
  double DashAlong(QPointF a, QPointF b, double phase);
  void DrawPieces();
  // Thin dashed lines drawn by the engine, each started where the surface's edge does not cut it.
  void EngineDashedLines(std::span<const TPixelSegment> segments);
  // A closed or open outline through points, dashed from its first point.
  void DashedOutline(const std::vector<QPointF>& points);
  // The outline of the ellipse in the box from `start` over `span` radians (counter-clockwise on
  // the sheet), as short chords.
  void EllipsePoints(int left, int top, int right, int bottom, double start, double span);

  QPainter& painter_;
  QFont font_;
  QPen pen_;
  QVector<QLine> lines_;
  bool layDashes_ = false;
  bool flatCaps_ = false;
  std::vector<double> pattern_;  // pixels, on and off in turn; empty for a solid pen
  double period_ = 0;
  QSize surface_;
  QPen engineDashes_;  // the pen with the engine's own pattern
  std::vector<std::pair<QLineF, int>> cuts_;
  QVector<QLineF> pieces_;
  std::vector<QPointF> outline_;
  std::vector<Face> faces_;
  const Face* current_ = nullptr;
  QString text_;
};

}  // namespace view::qt
