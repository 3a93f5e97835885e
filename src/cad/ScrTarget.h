#pragma once
// The AutoCAD-family command scripts SCR-1, SCR-2 and SCR-3 (".scr"). Work in progress: entities not written yet.
#include "cad/FileTarget.h"

namespace cad {

class ScrTarget : public FileTarget {
 public:
  using FileTarget::FileTarget;
  void WritePreamble() override;
  void WriteDefinitions(int kind) override;
  void WriteClosing() override;
  void WriteLayerLine(int n) override;
  void Line3D(const DrawCtx& c, double x1, double y1, double z1, double x2, double y2, double z2, double width,
              int colour) override;
  void RouteLine(const DrawCtx& c, double x1, double y1, double x2, double y2, double width, int colour,
                 long double z1, long double z2) override;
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
};

}  // namespace cad
