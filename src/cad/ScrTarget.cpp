#include "cad/ScrTarget.h"

namespace cad {

void ScrTarget::WritePreamble() {}
void ScrTarget::WriteDefinitions(int) {}
void ScrTarget::WriteClosing() {}
void ScrTarget::WriteLayerLine(int) {}
void ScrTarget::Line3D(const DrawCtx&, double, double, double, double, double, double, double, int) {}
void ScrTarget::RouteLine(const DrawCtx&, double, double, double, double, double, int, long double, long double) {}
void ScrTarget::Polyline(const DrawCtx&, int, int, std::span<const TTaggedPoint>, const TPolylineExtremes&, int, double) {}
void ScrTarget::SectionRectangle(const DrawCtx&, int, int, double, double, double, double) {}
void ScrTarget::Circle(const DrawCtx&, double, double, double, double, int) {}
void ScrTarget::Arc(const DrawCtx&, double, double, double, double, double, double, int, double, uint8_t) {}
void ScrTarget::Text(const DrawCtx&, const TTextArgs&) {}
void ScrTarget::FittedText(const DrawCtx&, int, std::string_view, double, double, double, double, double, int) {}
void ScrTarget::InsertBlock(const DrawCtx&, int, std::string_view, double, double, double, double) {}
void ScrTarget::InsertTitleBlock(const DrawCtx&, std::string_view, double, double) {}

}  // namespace cad
