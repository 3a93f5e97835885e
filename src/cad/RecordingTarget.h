#pragma once
// A target that keeps every drawing call with all its arguments (texts and vertex lists copied),
// the sheet window, group and column of the call and the current layer at the time, and plays
// the calls back into any other target: a drawing recorded once can go to the display list and
// to each file format. Install it with OverrideTarget(mode, &recorder) on the output drawn into.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "cad/DrawingTarget.h"

namespace cad {

namespace rec {

struct SelectLayer {
  int N = 0;
  bool operator==(const SelectLayer&) const = default;
};
struct Line3D {
  double X1 = 0, Y1 = 0, Z1 = 0, X2 = 0, Y2 = 0, Z2 = 0, Width = 0;
  int Colour = 0;
  bool operator==(const Line3D&) const = default;
};
struct RouteLine {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Width = 0;
  int Colour = 0;
  long double Z1 = 0, Z2 = 0;
  bool operator==(const RouteLine&) const = default;
};
struct Polyline {
  int Hatch = 0, Closed = 0;
  std::vector<TTaggedPoint> Vertices;
  TPolylineExtremes Extremes;
  int Colour = 0;
  double Width = 0;
  bool operator==(const Polyline& o) const;
};
struct SectionRectangle {
  int Hatch = 0, Kind = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  bool operator==(const SectionRectangle&) const = default;
};
struct Bar {
  int Hatch = 0, Kind = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Thickness = 0, Step = 0;
  bool operator==(const Bar&) const = default;
};
struct SlantedBand {
  int Hatch = 0, Kind = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Width = 0;
  bool operator==(const SlantedBand&) const = default;
};
struct Circle {
  double X = 0, Y = 0, Z = 0, Radius = 0;
  int ScaleMode = 0;
  bool operator==(const Circle&) const = default;
};
struct Arc {
  double X = 0, Y = 0, Z = 0, Radius = 0, StartAngle = 0, EndAngle = 0;
  int Colour = 0;
  double Width = 0;
  uint8_t ScaleMode = 0;
  bool operator==(const Arc&) const = default;
};
struct ScaledArc {
  double StartAngle = 0, X = 0, Y = 0, Radius = 0, Step = 0, DivisorX = 0, DivisorY = 0;
  int Sign = 0;
  bool operator==(const ScaledArc&) const = default;
};
struct StepArc {
  double StartAngle = 0, X = 0, Y = 0, Radius = 0, Limit = 0, Step = 0, Enable = 0, DivisorX = 0, DivisorY = 0;
  int Sign = 0;
  bool operator==(const StepArc&) const = default;
};
struct Text {
  int Convert = 0;
  std::string Value;
  double X = 0, Y = 0, Height = 0;
  int Colour = 0, Angle = 0, Justification = 0, Style = 0;
  bool operator==(const Text&) const = default;
};
struct FittedText {
  int Convert = 0;
  std::string Value;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, Height = 0;
  int Style = 0;
  bool operator==(const FittedText&) const = default;
};
struct UtilitySymbol {
  std::string Kind, Text;
  double X = 0, Y = 0, Angle = 0, LengthAfter = 0, LengthBefore = 0;
  int Justification = 0, Style = 0;
  bool operator==(const UtilitySymbol&) const = default;
};
struct InsertBlock {
  int ScaleKind = 0;
  std::string Name;
  double X = 0, Y = 0, Sx = 0, Sy = 0;
  bool operator==(const InsertBlock&) const = default;
};
struct InsertTitleBlock {
  std::string Name;
  double X = 0, Y = 0;
  bool operator==(const InsertTitleBlock&) const = default;
};

using Args = std::variant<SelectLayer, Line3D, RouteLine, Polyline, SectionRectangle, Bar, SlantedBand, Circle, Arc,
                          ScaledArc, StepArc, Text, FittedText, UtilitySymbol, InsertBlock, InsertTitleBlock>;

}  // namespace rec

struct TRecordedCall {
  // The sheet the call was made for; nullptr for SelectLayer, which has none.
  const TSheetScales* Scales = nullptr;
  TPreviewSheet* Sheet = nullptr;
  int Group = 0, Column = 0;
  int32_t Layer = 0;  // CurrentLayer when the call was made (for SelectLayer: before it)
  rec::Args Args;
  bool operator==(const TRecordedCall&) const = default;
};

class RecordingTarget : public DrawingTarget {
 public:
  // The mode the recorder stands for: 0 in place of the preview, non-zero of the file writer.
  explicit RecordingTarget(uint8_t mode = 0) : mode_(mode) {}

  const std::vector<TRecordedCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }

  // Plays the calls in their order into `target` for `out`, starting on the layer the recording
  // started on.
  void Replay(DrawingTarget& target, TDrawingOutput& out) const;

  uint8_t Mode() const override { return mode_; }
  // Sets the current layer as every target does.
  void SelectLayer(TDrawingOutput& out, int n) override;
  void Line3D(const DrawCtx& c, double x1, double y1, double z1, double x2, double y2, double z2, double width,
              int colour) override;
  void RouteLine(const DrawCtx& c, double x1, double y1, double x2, double y2, double width, int colour,
                 long double z1, long double z2) override;
  void Polyline(const DrawCtx& c, int hatch, int closed, std::span<const TTaggedPoint> vertices,
                const TPolylineExtremes& extremes, int colour, double width) override;
  void SectionRectangle(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2) override;
  void Bar(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2, double thickness,
           double step) override;
  void SlantedBand(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2,
                   double width) override;
  void Circle(const DrawCtx& c, double x, double y, double z, double radius, int scaleMode) override;
  void Arc(const DrawCtx& c, double x, double y, double z, double radius, double startAngle, double endAngle,
           int colour, double width, uint8_t scaleMode) override;
  void ScaledArc(const DrawCtx& c, double startAngle, double x, double y, double radius, double step,
                 double divisorX, double divisorY, int sign) override;
  void StepArc(const DrawCtx& c, double startAngle, double x, double y, double radius, double limit, double step,
               double enable, double divisorX, double divisorY, int sign) override;
  void Text(const DrawCtx& c, const TTextArgs& t) override;
  void FittedText(const DrawCtx& c, int convert, std::string_view text, double x1, double y1, double x2, double y2,
                  double height, int style) override;
  void UtilitySymbol(const DrawCtx& c, std::string_view kind, std::string_view text, double x, double y, double angle,
                     double lengthAfter, double lengthBefore, int justification, int style) override;
  void InsertBlock(const DrawCtx& c, int scaleKind, std::string_view name, double x, double y, double sx,
                   double sy) override;
  void InsertTitleBlock(const DrawCtx& c, std::string_view name, double x, double y) override;

 private:
  void Add(const DrawCtx* c, int32_t layer, rec::Args args);

  uint8_t mode_;
  std::vector<TRecordedCall> calls_;
};

}  // namespace cad
