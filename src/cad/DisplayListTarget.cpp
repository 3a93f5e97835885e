#include "cad/DisplayListTarget.h"

#include <cstdlib>

#include "cad/DrawingOutput.h"

namespace cad {

DisplayListTarget& PreviewTarget() {
  static DisplayListTarget target;
  return target;
}

void DisplayListTarget::SelectLayer(int n) { Output().CurrentLayer = std::abs(n); }
void DisplayListTarget::Line3D(const DrawCtx&, double, double, double, double, double, double, double, int) {}
void DisplayListTarget::RouteLine(const DrawCtx&, double, double, double, double, double, int, long double, long double) {}
void DisplayListTarget::Polyline(const DrawCtx&, int, int, std::span<const TTaggedPoint>, const TPolylineExtremes&, int, double) {}
void DisplayListTarget::SectionRectangle(const DrawCtx&, int, int, double, double, double, double) {}
void DisplayListTarget::Circle(const DrawCtx&, double, double, double, double, int) {}
void DisplayListTarget::Arc(const DrawCtx&, double, double, double, double, double, double, int, double, uint8_t) {}
void DisplayListTarget::Text(const DrawCtx&, const TTextArgs&) {}
void DisplayListTarget::FittedText(const DrawCtx&, int, std::string_view, double, double, double, double, double, int) {}
void DisplayListTarget::UtilitySymbol(const DrawCtx&, std::string_view, std::string_view, double, double, double, double, double, int, int) {}
void DisplayListTarget::InsertBlock(const DrawCtx&, int, std::string_view, double, double, double, double) {}
void DisplayListTarget::InsertTitleBlock(const DrawCtx&, std::string_view, double, double) {}

}  // namespace cad
