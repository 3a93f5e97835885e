#include "cad/MstTarget.h"

namespace cad {

void MstTarget::WritePreamble() {}
void MstTarget::WriteDefinitions(int) {}
void MstTarget::WriteClosing() {}
void MstTarget::WriteLayerLine(int) {}
void MstTarget::Line3D(const DrawCtx&, double, double, double, double, double, double, double, int) {}
void MstTarget::RouteLine(const DrawCtx&, double, double, double, double, double, int, long double, long double) {}
void MstTarget::Polyline(const DrawCtx&, int, int, std::span<const TTaggedPoint>, const TPolylineExtremes&, int, double) {}
void MstTarget::SectionRectangle(const DrawCtx&, int, int, double, double, double, double) {}
void MstTarget::Circle(const DrawCtx&, double, double, double, double, int) {}
void MstTarget::Arc(const DrawCtx&, double, double, double, double, double, double, int, double, uint8_t) {}
void MstTarget::Text(const DrawCtx&, const TTextArgs&) {}
void MstTarget::FittedText(const DrawCtx&, int, std::string_view, double, double, double, double, double, int) {}
void MstTarget::InsertBlock(const DrawCtx&, int, std::string_view, double, double, double, double) {}
void MstTarget::InsertTitleBlock(const DrawCtx&, std::string_view, double, double) {}

}  // namespace cad
