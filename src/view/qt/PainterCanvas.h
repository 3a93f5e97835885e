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
  // Dashes, dots and dash-dots laid out here from each shape's own start, in whole pieces drawn
  // with a solid pen, instead of by the paint engine from where the surface's edge cuts a shape:
  // a picture moved by a pan then matches one painted at its new place. Pixels of the pattern as
  // Qt's: dashes 4 on 2 off, dots 1 on 2 off, dash-dots 4, 2, 1, 2, times the pen's width.
  void LayDashes() { layDashes_ = true; }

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
  std::vector<double> pattern_;  // pixels, on and off in turn; empty for a solid pen
  double period_ = 0;
  QVector<QLineF> pieces_;
  std::vector<QPointF> outline_;
  std::vector<Face> faces_;
  const Face* current_ = nullptr;
  QString text_;
};

}  // namespace view::qt
