// TFormView.ComputeDrawingExtents: the drawing's extents from the display list.
#include <algorithm>
#include <cmath>

#include "view/FormView.h"

namespace view {

void TFormView::ComputeDrawingExtents(bool horizontal, bool vertical) {
  long double xmin = 1e9, ymin = 1e9, xmax = -1e9, ymax = -1e9;
  auto widen = [&](const cad::EntycjeProfilu& e) {
    xmin = std::min(xmin, e.XMin);
    ymin = std::min(ymin, e.YMin);
    xmax = std::max(xmax, e.XMax);
    ymax = std::max(ymax, e.YMax);
  };
  const bool plan = ViewMode == kPlanViewMode;
  for (size_t g = 0; g < DisplayList.size(); ++g) {
    const cad::TDisplayGroup& group = DisplayList[g];
    if (!plan) {
      for (const auto& e : group.Entries) widen(e);
      continue;
    }
    if (group.HighestEntry == 0) continue;
    const size_t last = std::min<size_t>(group.HighestEntry, group.Entries.empty() ? 0 : group.Entries.size() - 1);
    for (size_t i = 0; i <= last && i < group.Entries.size(); ++i) {
      const auto& e = group.Entries[i];
      // A profile counts by its route lines: a profile without coordinates would pull the
      // extents to the origin.
      if (g == 0 || (e.Layers.size() >= 9 && e.Layers[8].TrCount > 0)) widen(e);
    }
  }
  if (xmin > xmax) {
    xmin = xmax = OriginX;
    ymin = ymax = OriginY;
  }
  if (std::fabs(static_cast<double>(xmax - xmin)) < (plan ? 300 : 100)) {
    xmin -= 200;
    xmax += 200;
  }
  if (std::fabs(static_cast<double>(ymax - ymin)) < (plan ? 200 : 50)) {
    ymin -= 150;
    ymax += 150;
  }
  WorldXMin = static_cast<double>(xmin);
  WorldYMax = static_cast<double>(ymax);
  // The plan's list holds world metres; the sheet is in millimetres at the screen scale.
  const double k = plan && BaseHorzScale > 0 ? BaseHorzScale : 1;
  const double ox = plan ? OriginX : 0, oy = plan ? OriginY : 0;
  if (horizontal) {
    SheetXMin = (static_cast<double>(xmin) - ox) / k;
    SheetXMax = (static_cast<double>(xmax) - ox) / k;
  }
  if (vertical) {
    SheetYMin = (static_cast<double>(ymin) - oy) / k;
    SheetYMax = (static_cast<double>(ymax) - oy) / k;
  }
}

}  // namespace view
