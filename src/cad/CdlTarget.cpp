#include "cad/CdlTarget.h"

namespace cad {

void CdlTarget::WritePreamble() {}
void CdlTarget::WriteDefinitions(int) {}
void CdlTarget::WriteClosing() {}
void CdlTarget::WriteLayerLine(int) {}
void CdlTarget::Line3D(const DrawCtx&, double, double, double, double, double, double, double, int) {}
void CdlTarget::RouteLine(const DrawCtx&, double, double, double, double, double, int, long double, long double) {}
void CdlTarget::Polyline(const DrawCtx&, int, int, std::span<const TTaggedPoint>, const TPolylineExtremes&, int, double) {}
void CdlTarget::SectionRectangle(const DrawCtx&, int, int, double, double, double, double) {}
void CdlTarget::Circle(const DrawCtx&, double, double, double, double, int) {}
void CdlTarget::Arc(const DrawCtx&, double, double, double, double, double, double, int, double, uint8_t) {}
void CdlTarget::Text(const DrawCtx&, const TTextArgs&) {}
void CdlTarget::FittedText(const DrawCtx&, int, std::string_view, double, double, double, double, double, int) {}
void CdlTarget::InsertBlock(const DrawCtx&, int, std::string_view, double, double, double, double) {}
void CdlTarget::InsertTitleBlock(const DrawCtx&, std::string_view, double, double) {}

}  // namespace cad
