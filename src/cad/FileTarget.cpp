#include "cad/FileTarget.h"

#include <cmath>
#include <cstdlib>


namespace cad {

void FileTarget::SelectLayer(TDrawingOutput& /*out*/, int n) {
  out_.CurrentLayer = std::abs(n);
  WriteLayerLine(n);
}

const data::TLayerEntry& FileTarget::CurrentLayerEntry() const {
  const int layer = out_.CurrentLayer;
  const auto& table = Config().LayerTable;
  return table[(layer >= 0 && layer < static_cast<int>(table.size())) ? layer : 0];
}

double FileTarget::Stroke(double width) const {
  return width > 0 ? width : data::StoredDrawingNumber(CurrentLayerEntry().Weight);
}

TRouteLineWidths FileTarget::RouteLineWidths(const TSheetScales& view, double width) const {
  TRouteLineWidths r;
  const double fromDiameter = out_.AuxProfileThickness();
  r.FromDiameter = fromDiameter >= 0;
  if (r.FromDiameter) {
    r.Thickness = fromDiameter;
  } else if (width < 0) {
    r.Thickness = -width;
  }
  r.Stroke = (r.FromDiameter || view.DetailLevel == 2) ? r.Thickness : Stroke(0);
  switch (Settings().PlanScale) {
    case TPlanDrawingScale::Scale1: r.Stroke *= 1000; break;
    case TPlanDrawingScale::AsScreen: r.Stroke /= SafeScale(view.BaseHorzScale); break;
    case TPlanDrawingScale::Scale1000: break;
  }
  return r;
}

void FileTarget::RouteLine(const DrawCtx& c, double x1, double y1, double x2, double y2, double width, int colour,
                           long double z1, long double z2) {
  if (colour < 0) return;  // preview only
  const TRouteLineWidths r = RouteLineWidths(c.Scales, width);
  if (r.Thickness > 0 && c.Scales.DetailLevel == 3 && (!r.FromDiameter || OutlinesDiameterRoute())) {
    DrawOutline(c, ThickOutlineCorners(x1, y1, x2, y2, r.Thickness, c.Scales.HorzScale, c.Scales.VertScale), r.Stroke,
                colour);
    return;
  }
  WriteRouteSegment(c, x1, y1, x2, y2, r.Stroke, colour, z1, z2);
}

void FileTarget::Line3D(const DrawCtx& c, double x1, double y1, double, double x2, double y2, double, double width,
                        int colour) {
  if (colour < 0) return;  // preview only
  const double stroke = Stroke(width);
  if (width < 0 && c.Scales.DetailLevel > 1) {
    DrawOutline(c, ThickOutlineCorners(x1, y1, x2, y2, -width, c.Scales.HorzScale, c.Scales.VertScale), stroke, colour);
    return;
  }
  WriteSegment(c, x1, y1, x2, y2, stroke);
}

std::array<TTaggedPoint, 4> FileTarget::ThickOutlineCorners(double x1, double y1, double x2, double y2,
                                                           double thickness, double horzScale, double vertScale) {
  const double a = (x2 - x1) == 0 ? M_PI / 2 : std::atan((y2 - y1) / (x2 - x1));
  const double h = SafeScale(horzScale);
  const double v = SafeScale(vertScale);
  const double dx = std::sin(a) * thickness * 0.5 / h;
  const double dy = std::cos(a) * thickness * 0.5 / v;
  return {{{x1 - dx, y1 + dy, 0, 0}, {x2 - dx, y2 + dy, 0, 0}, {x2 + dx, y2 - dy, 0, 0}, {x1 + dx, y1 - dy, 0, 0}}};
}

void FileTarget::DrawOutline(const DrawCtx& c, const std::array<TTaggedPoint, 4>& corners, double stroke,
                             int colour) {
  PolylineOf(c, 0, 1, corners, colour, stroke);
}

}  // namespace cad
