// TFormView.ComputeDrawingExtents: the drawing's extents from the display list.
#include <cmath>

#include "view/FormView.h"
#include "view/SheetTransform.h"

namespace view {

void TFormView::ComputeDrawingExtents(bool horizontal, bool vertical) {
  const bool plan = ViewMode == kPlanViewMode;
  double box[4];
  DrawingBox(DisplayList, plan, OriginX, OriginY, box);
  WorldXMin = box[0];
  WorldYMax = box[3];
  // The plan's list holds world metres; the sheet is in millimetres at the screen scale.
  const double k = plan && BaseHorzScale > 0 ? BaseHorzScale : 1;
  const double ox = plan ? OriginX : 0, oy = plan ? OriginY : 0;
  if (horizontal) {
    SheetXMin = (box[0] - ox) / k;
    SheetXMax = (box[2] - ox) / k;
  }
  if (vertical) {
    SheetYMin = (box[1] - oy) / k;
    SheetYMax = (box[3] - oy) / k;
  }
}

void TFormView::TakeSheetInto(TSheetTransform& t) const {
  t.Plan = ViewMode == kPlanViewMode;
  t.HorzScale = HorzScale;
  t.VertScale = VertScale;
  t.BaseHorzScale = BaseHorzScale;
  t.RefLineY = RefLineY;
  t.OriginX = OriginX;
  t.OriginY = OriginY;
  double box[4];
  DrawingBox(DisplayList, t.Plan, OriginX, OriginY, box);
  t.SetExtents(box, true, true);
}

}  // namespace view
