#pragma once
// The preview: every primitive appends its record to the display list of the sheet window whose
// operation was called, on the current layer of entry (group, column).
#include <span>

#include "cad/DisplayList.h"
#include "cad/DrawingTarget.h"
#include "platform/ui/Reporter.h"

namespace cad {

class DisplayListTarget : public DrawingTarget {
 public:
  uint8_t Mode() const override { return 0; }
  void SelectLayer(TDrawingOutput& out, int n) override;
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
  void UtilitySymbol(const DrawCtx& c, std::string_view kind, std::string_view text, double x, double y, double angle,
                     double lengthAfter, double lengthBefore, int justification, int style) override;
  void InsertBlock(const DrawCtx& c, int scaleKind, std::string_view name, double x, double y, double sx,
                   double sy) override;
  void InsertTitleBlock(const DrawCtx& c, std::string_view name, double x, double y) override;
};

// The most vertices of one polyline record: its extreme indices are 16-bit.
inline constexpr size_t kMaxRecordVertices = 32768;

// Appends a chain of at least two vertices as polyline records (kind 2). A chain longer than
// kMaxRecordVertices becomes several open records, each starting at the vertex where the one before
// ends (a closed chain ends at its first vertex again), so the painter draws the same line.
// `extremes` are used when they name vertices of a chain stored whole, else they are found.
// False (the warning added to `found`) when a record could not be stored.
bool AppendPolylineRecords(ui::Messages& found, WarstwaEntycji& layer, std::span<const TDisplayVertex> vertices, bool closed, float width,
                           int32_t colour, const TPolylineExtremes* extremes = nullptr);

}  // namespace cad
