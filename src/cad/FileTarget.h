#pragma once
// The base of the CAD format writers: what every format shares (the stroke and thickness rules,
// the outline of a thick line, the layer entry of the configuration) and the frame operations
// each format fills in (preamble, definitions, closing lines, set-layer line).
#include <array>
#include <memory>
#include <string>

#include "cad/DrawingOutput.h"
#include "cad/DrawingTarget.h"
#include "data/DrawingConfig.h"

namespace cad {

// The thickness and pen width of the plan's route line, and whether the profile's outside diameter
// gave them.
struct TRouteLineWidths {
  double Thickness = 0;
  double Stroke = 0;
  bool FromDiameter = false;
};

class FileTarget : public DrawingTarget {
 public:
  explicit FileTarget(TDrawingOutput& out) : out_(out) {}
  uint8_t Mode() const override { return 1; }

  // The preamble written when the file is created.
  virtual void WritePreamble() = 0;
  // WriteDrawingDefinitions after the style texts are rebuilt.
  virtual void WriteDefinitions(int kind) = 0;
  // The closing lines before the file is closed.
  virtual void WriteClosing() = 0;
  // SCR and MST: the set-layer line of SelectDrawingLayer (n as given); DXF and CDL write nothing.
  virtual void WriteLayerLine(int n) {}
  // A point of what was written past the target's own entities (the tables' file): DXF takes it
  // into the header's extents and the view.
  virtual void HoldDrawnPoint(double x, double y) {}

  void SelectLayer(TDrawingOutput& out, int n) override;
  // A line: nothing for a preview-only colour; above detail level 1 a negative width draws the
  // outline of its world thickness; else the format's segment with the pen width.
  void Line3D(const DrawCtx& c, double x1, double y1, double z1, double x2, double y2, double z2, double width,
              int colour) override;
  // The plan's route line: nothing for a preview-only colour; at detail level 3 a thickness not
  // given by the outside diameter draws its outline; else the format's route segment.
  void RouteLine(const DrawCtx& c, double x1, double y1, double x2, double y2, double width, int colour,
                 long double z1, long double z2) override;

 protected:
  DrawingFile& File() { return out_.File(); }
  const TGeneratorSettings& Settings() const { return out_.Settings; }
  const data::TDrawingConfig& Config() const { return out_.Config(); }
  // The layer entry of the current layer (layer 0 for numbers outside 0..28).
  const data::TLayerEntry& CurrentLayerEntry() const;
  // The width argument when above 0, else the current layer's weight (as the decimal it was typed as).
  double Stroke(double width) const;
  // The route line's thickness and pen width: from the profile's outside diameter, else a negative
  // width; the pen by detail level, scaled by the plan's drawing scale.
  TRouteLineWidths RouteLineWidths(const TSheetScales& view, double width) const;
  // Whether the outline is drawn also when the outside diameter gave the thickness.
  virtual bool OutlinesDiameterRoute() const { return false; }
  // The format's form of a route segment with its pen width.
  virtual void WriteRouteSegment(const DrawCtx& c, double x1, double y1, double x2, double y2, double stroke,
                                 int colour, long double z1, long double z2) = 0;
  // The format's form of one segment of a line primitive with its pen width.
  virtual void WriteSegment(const DrawCtx& c, double x1, double y1, double x2, double y2, double stroke) = 0;

  // Corners C1..C4 of the band of a world thickness around a segment (sheet millimetres): the
  // outline of a thick line drawn above detail level 1.
  static std::array<TTaggedPoint, 4> ThickOutlineCorners(double x1, double y1, double x2, double y2, double thickness,
                                                          double horzScale, double vertScale);
  // How the outline is drawn: one closed polygon (SCR, DXF) unless a format says four lines.
  virtual void DrawOutline(const DrawCtx& c, const std::array<TTaggedPoint, 4>& corners, double stroke, int colour);

  TDrawingOutput& out_;
};

// The writer of a format and variant.
std::unique_ptr<FileTarget> MakeFileTarget(TDrawingOutput& out);

}  // namespace cad
