#pragma once
// The MicroStation command files, variant A (".mst") and B (".skm"): one command per line, a
// letter and its fields separated by blanks. Layers are selected by number; a text stands at the
// end of a variant A line and between the fields of a variant B line.
#include <string>
#include <string_view>

#include "cad/FileTarget.h"

namespace cad {

class MstTarget : public FileTarget {
 public:
  using FileTarget::FileTarget;
  void WritePreamble() override;
  void WriteDefinitions(int kind) override;
  void WriteClosing() override;
  void WriteLayerLine(int n) override;
  void WriteSegment(const DrawCtx& c, double x1, double y1, double x2, double y2, double stroke) override;
  void WriteRouteSegment(const DrawCtx& c, double x1, double y1, double x2, double y2, double stroke, int colour,
                         long double z1, long double z2) override;
  // Variant B outlines a thick route also when the outside diameter gave the thickness.
  bool OutlinesDiameterRoute() const override { return !A(); }
  void Polyline(const DrawCtx& c, int hatch, int closed, std::span<const TTaggedPoint> vertices,
                const TPolylineExtremes& extremes, int colour, double width) override;
  void SectionRectangle(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2) override;
  void Circle(const DrawCtx& c, double x, double y, double z, double radius, int scaleMode) override;
  void Arc(const DrawCtx& c, double x, double y, double z, double radius, double startAngle, double endAngle,
           int colour, double width, uint8_t scaleMode) override;
  void Text(const DrawCtx& c, const TTextArgs& t) override;
  void FittedText(const DrawCtx& c, int convert, std::string_view text, double x1, double y1, double x2, double y2,
                  double height, int style) override;
  void InsertBlock(const DrawCtx& c, int scaleKind, std::string_view name, double x, double y, double sx,
                   double sy) override;
  void InsertTitleBlock(const DrawCtx& c, std::string_view name, double x, double y) override;

 protected:
  // MST draws the outline of a thick line as four lines.
  void DrawOutline(const DrawCtx& c, const std::array<TTaggedPoint, 4>& corners, double stroke, int colour) override;

 private:
  bool A() const { return Settings().Variant == TOutputVariant::A; }
  // A point: "x y" in variant A, "x,y" in B, 3 decimals.
  std::string Pt(double x, double y) const;
  void ThinLine(double x1, double y1, double x2, double y2);
  // The fill fields of a closed shape ("1 1 0 ", "1 1 h ", "1 0 0 ").
  std::string FillFields(int hatch) const;
  void Write(std::string_view line) { File().WriteLine(line); }
};

}  // namespace cad
