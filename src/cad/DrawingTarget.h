#pragma once
// One set of drawing calls, many receivers. Every drawing primitive of the sheets reaches a
// DrawingTarget: the display list of a sheet window in preview mode, or the writer of the selected
// CAD format in file mode (one class per format), or a recorder in tests. A target receives the
// primitive as the drawing code called it; the base class gives the generic forms (bars, bands,
// scaled arcs, the utility symbol's line and label) that a target overrides only when it has a
// form of its own.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad/SheetScales.h"
#include "data/PlaneGeometry.h"

namespace cad {

class TDrawingOutput;
class TPreviewSheet;

// The sheet a primitive is drawn for: the output it is drawn into (configuration, settings,
// current layer, what the drawing found), its scales, the display list the preview fills (the
// file writers never touch it), and the entry (group, column) of that list.
struct DrawCtx {
  TDrawingOutput& Out;
  const TSheetScales& Scales;
  TPreviewSheet* Sheet = nullptr;
  int Group = 0;
  int Column = 0;
};

// Indices of the first vertex with the smallest x, largest x, smallest y and largest y.
struct TPolylineExtremes {
  int MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
};
template <class Vertex>
TPolylineExtremes FindExtremes(std::span<const Vertex> v) {
  TPolylineExtremes e;
  for (int i = 1; i < static_cast<int>(v.size()); ++i) {
    if (v[i].X < v[e.MinX].X) e.MinX = i;
    if (v[i].X > v[e.MaxX].X) e.MaxX = i;
    if (v[i].Y < v[e.MinY].Y) e.MinY = i;
    if (v[i].Y > v[e.MaxY].Y) e.MaxY = i;
  }
  return e;
}

struct TTextArgs {
  int Convert = 0;  // non-zero: the text passes the CAD (file) or preview conversion
  std::string_view Text;
  double X = 0, Y = 0;
  double Height = 0;  // 0 = the style's height
  int Colour = 0;
  int Angle = 0;  // whole degrees
  int Justification = 0;  // 0 left, 1 centre, 2 right
  int Style = 0;  // 1..56
};

// The alignment point of a text (its far end by the style's height and width factor), as the
// preview record keeps it.
TPoint2D TextAlignmentPoint(const TTextArgs& t, double styleHeight, double styleWidthFactor);

class DrawingTarget {
 public:
  virtual ~DrawingTarget() = default;

  // The mode byte this target stands for: 0 preview, non-zero file.
  virtual uint8_t Mode() const = 0;

  // SelectDrawingLayer: layer 0, 1..28, or -project on the plan. Sets the current layer (|n|) of
  // the output.
  virtual void SelectLayer(TDrawingOutput& out, int n) = 0;

  virtual void Line3D(const DrawCtx& c, double x1, double y1, double z1, double x2, double y2, double z2,
                      double width, int colour) = 0;
  virtual void RouteLine(const DrawCtx& c, double x1, double y1, double x2, double y2, double width, int colour,
                         long double z1, long double z2) = 0;
  // At least two vertices; `closed` is the flag as given (1 or -1 closed).
  virtual void Polyline(const DrawCtx& c, int hatch, int closed, std::span<const TTaggedPoint> vertices,
                        const TPolylineExtremes& extremes, int colour, double width) = 0;
  virtual void SectionRectangle(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2) = 0;
  virtual void Bar(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2, double thickness,
                   double step);
  virtual void SlantedBand(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2,
                           double width);
  // Radius > 0.
  virtual void Circle(const DrawCtx& c, double x, double y, double z, double radius, int scaleMode) = 0;
  // Radius > 0; angles in radians.
  virtual void Arc(const DrawCtx& c, double x, double y, double z, double radius, double startAngle, double endAngle,
                   int colour, double width, uint8_t scaleMode) = 0;
  // Step != 0; angles in degrees.
  virtual void ScaledArc(const DrawCtx& c, double startAngle, double x, double y, double radius, double step,
                         double divisorX, double divisorY, int sign);
  // Enable != 0.
  virtual void StepArc(const DrawCtx& c, double startAngle, double x, double y, double radius, double limit,
                       double step, double enable, double divisorX, double divisorY, int sign);
  // Style > 0 and a height from the argument or the style.
  virtual void Text(const DrawCtx& c, const TTextArgs& t) = 0;
  virtual void FittedText(const DrawCtx& c, int convert, std::string_view text, double x1, double y1, double x2,
                          double y2, double height, int style) = 0;
  // The file form: the line and the label, only for kind "uzbr" with "dołącz uzbrojenie terenu".
  virtual void UtilitySymbol(const DrawCtx& c, std::string_view kind, std::string_view text, double x, double y,
                             double angle, double lengthAfter, double lengthBefore, int justification, int style);
  // The name is a bare name whose block file or DXF copy exists (MST: any bare name).
  virtual void InsertBlock(const DrawCtx& c, int scaleKind, std::string_view name, double x, double y, double sx,
                           double sy) = 0;
  virtual void InsertTitleBlock(const DrawCtx& c, std::string_view name, double x, double y) = 0;

 protected:
  // Hands a chain to Polyline with its extremes (at least two vertices).
  void PolylineOf(const DrawCtx& c, int hatch, int closed, std::span<const TTaggedPoint> vertices, int colour,
                  double width);
  // The eleven vertices of the scaled arcs.
  void ElevenPointArc(const DrawCtx& c, double startAngle, double sweepStep, double x, double y, double radius,
                      double divisorX, double divisorY, int sign);
};

// A sheet scale used as a divisor: a zero or non-finite scale counts as 1 m per sheet millimetre.
double SafeScale(double scale);
// The horizontal and vertical divisors of a circle's radius by its scale mode: 0 sheet units,
// 10 both by the vertical scale, any other the horizontal and the vertical scale.
std::pair<double, double> CircleDivisors(const TSheetScales& view, int scaleMode);
// The vertices of an arc given in radians as it is written to files: the sweep through the
// start (less one turn when over a full turn), 10 segments up to 30 degrees, else 20; none when
// the sweep is at most 0.01.
std::vector<TTaggedPoint> ArcVertices(double x, double y, double radius, double startAngle, double endAngle);
// The scale factors of a block insert: sx / (horizontal scale x 10), sy / (vertical scale x 10);
// scale kind 3 takes the vertical scale across as well, except in variant B.
std::pair<double, double> InsertScales(const DrawCtx& c, int scaleKind, double sx, double sy);

// Whether a text of the style can be drawn: style 1..56 and a height from the argument or the
// output's style.
bool TextDrawable(const TDrawingOutput& out, int style, double height);

}  // namespace cad
