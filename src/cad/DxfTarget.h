#pragma once
// ASCII DXF, version 2000 (variant A) and R12 (variant B): the file frame through the section
// writers of DxfSections.h and one entity record per primitive. Entities carry their layer and
// style by the name of a record the tables hold; R12 entities carry a handle but no owner or
// subclass markers.
#include <cstdint>
#include <memory>
#include <string>

#include "cad/DxfFormat.h"
#include "cad/DxfSections.h"
#include "cad/FileTarget.h"

namespace cad {

class DxfTarget : public FileTarget {
 public:
  explicit DxfTarget(TDrawingOutput& out) : FileTarget(out), sink_(out) {}

  void WritePreamble() override;
  void WriteDefinitions(int kind) override;
  void WriteClosing() override;
  void HoldDrawnPoint(double x, double y) override { drawn_.Hold(x, y); }
  void WriteLayerLine(int n) override;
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

 private:
  bool R12() const { return out_.DxfVersion != 0; }
  // "  0" type, handle, (2000: owner, "AcDbEntity"), layer, (2000: the subclass marker).
  void EntityHead(const char* type, const char* subclass);
  // LWPOLYLINE (2000) or POLYLINE with its VERTEX and SEQEND records (R12).
  void WriteDxfPolyline(std::span<const TTaggedPoint> vertices, bool closed, double width);
  // The record names of the file's tables (DxfSections.h).
  const DxfTableNames& Names();
  // The layer entities of the current layer name.
  const std::string& LayerName();
  // The style a text of configured style `style` names.
  const std::string& TextStyleName(int style);
  // A text as the file gets it: converted when asked, escaped, in the file's form.
  std::string FileText(std::string_view text, bool convert) const;
  // The extents take in the box a text of `chars` characters covers: from its point along the angle
  // (degrees) by chars x height x width factor, placed by its justification, and up by its height.
  void HoldText(double x, double y, double height, double widthFactor, size_t chars, double angle, int justification);

  DxfSink sink_;
  uint64_t handseedAt_ = 0;
  DxfExtents drawn_;  // what the entities cover, for the header's extents and the view
  bool projectLayer_ = false;  // the last layer selected was a plan project's
  int64_t projectNumber_ = 0;
  // The names the project's layer was looked up in (kept alive here) and its record's name there.
  std::shared_ptr<const DxfTableNames> projectNames_;
  const std::string* projectLayerName_ = nullptr;
};

}  // namespace cad
