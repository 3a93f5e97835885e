#include "cad/FileTarget.h"

#include <cmath>
#include <cstdlib>

#include "view/FormView.h"

namespace cad {

void FileTarget::SelectLayer(int n) {
  out_.CurrentLayer = std::abs(n);
  WriteLayerLine(n);
}

const data::TLayerEntry& FileTarget::CurrentLayerEntry() const {
  const int layer = out_.CurrentLayer;
  const auto& table = Config().LayerTable;
  return table[(layer >= 0 && layer < static_cast<int>(table.size())) ? layer : 0];
}

double FileTarget::Stroke(double width) const { return width > 0 ? width : CurrentLayerEntry().Weight; }

std::array<TTaggedPoint, 4> FileTarget::ThickOutlineCorners(double x1, double y1, double x2, double y2,
                                                           double thickness, double horzScale, double vertScale) {
  const double a = (x2 - x1) == 0 ? M_PI / 2 : std::atan((y2 - y1) / (x2 - x1));
  // A scale of 0 would give an outline at infinity; such a sheet draws it at 1 m per millimetre.
  const double h = horzScale != 0 ? horzScale : 1;
  const double v = vertScale != 0 ? vertScale : 1;
  const double dx = std::sin(a) * thickness * 0.5 / h;
  const double dy = std::cos(a) * thickness * 0.5 / v;
  return {{{x1 - dx, y1 + dy, 0, 0}, {x2 - dx, y2 + dy, 0, 0}, {x2 + dx, y2 - dy, 0, 0}, {x1 + dx, y1 - dy, 0, 0}}};
}

void FileTarget::DrawOutline(const DrawCtx& c, const std::array<TTaggedPoint, 4>& corners, double stroke,
                             int colour) {
  PolylineOf(c, 0, 1, corners, colour, stroke);
}

}  // namespace cad
