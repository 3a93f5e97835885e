#include "cad/DxfTarget.h"

namespace cad {

void DxfTarget::WritePreamble() {}
void DxfTarget::WriteDefinitions(int) {}
void DxfTarget::WriteClosing() {}
void DxfTarget::WriteLayerLine(int) {}
void DxfTarget::Line3D(const DrawCtx&, double, double, double, double, double, double, double, int) {}
void DxfTarget::RouteLine(const DrawCtx&, double, double, double, double, double, int, long double, long double) {}
void DxfTarget::Polyline(const DrawCtx&, int, int, std::span<const TTaggedPoint>, const TPolylineExtremes&, int, double) {}
void DxfTarget::SectionRectangle(const DrawCtx&, int, int, double, double, double, double) {}
void DxfTarget::Circle(const DrawCtx&, double, double, double, double, int) {}
void DxfTarget::Arc(const DrawCtx&, double, double, double, double, double, double, int, double, uint8_t) {}
void DxfTarget::Text(const DrawCtx&, const TTextArgs&) {}
void DxfTarget::FittedText(const DrawCtx&, int, std::string_view, double, double, double, double, double, int) {}
void DxfTarget::InsertBlock(const DrawCtx&, int, std::string_view, double, double, double, double) {}
void DxfTarget::InsertTitleBlock(const DrawCtx&, std::string_view, double, double) {}

}  // namespace cad
