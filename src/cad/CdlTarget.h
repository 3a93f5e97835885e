#pragma once
// MegaCAD files (".cdl"): one record per line, fields separated by commas, points with their z.
// Every entity carries its layer; texts are written in code page 852 behind their length.
#include <string>
#include <string_view>

#include "cad/FileTarget.h"

namespace cad {

class CdlTarget : public FileTarget {
 public:
  using FileTarget::FileTarget;
  void WritePreamble() override;
  void WriteDefinitions(int kind) override;
  void WriteClosing() override;
  void WriteSegment(const DrawCtx& c, double x1, double y1, double x2, double y2, double stroke) override;
  void WriteRouteSegment(const DrawCtx& c, double x1, double y1, double x2, double y2, double stroke, int colour,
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

 protected:
  // CDL draws the outline of a thick line as four lines of the call's pen width.
  void DrawOutline(const DrawCtx& c, const std::array<TTaggedPoint, 4>& corners, double stroke, int colour) override;

 private:
  // ", 1," + the layer's colour + "," + the layer's number: the tail shared by the records.
  std::string LayerFields() const;
  void LineRecord(double x1, double y1, double x2, double y2, double stroke);
  // The FONT, ATTRIB and TEXT lines of a text at q.
  void WriteText(int style, double angle, double widthFactor, const std::string& heightText, double qx, double qy,
                 const std::string& cp852Text);
  void Write(std::string_view line) { File().WriteLine(line); }
};

}  // namespace cad
