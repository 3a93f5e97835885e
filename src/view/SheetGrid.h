#pragma once
// The sheet's grid ("Siatka 10cm" on the plan, "Siatka co 1m" on the profile): its range in sheet
// millimetres and its lines in a pane's pixels, in the CAD colour 5 under the background rule.
#include "view/DisplayPainter.h"
#include "view/SheetTransform.h"

namespace view {

struct TGridRange {
  double Left = 0, Bottom = 0, Right = 0, Top = 0;  // sheet mm
};
// The plan's extents widened outwards to whole 100 mm.
TGridRange PlanGridRange(double xmin, double ymin, double xmax, double ymax);

// The grid of `range` with `acrossMm` between its vertical lines and `upMm` between its horizontal
// ones, on a pane of width x height pixels whose top is at `panY`. A direction whose lines would
// stand 20 px apart or closer is left out; on the profile each horizontal line then becomes a row of
// dots at the vertical lines' places.
void PaintGrid(const TSheetTransform& t, const TGridRange& range, double acrossMm, double upMm, int width, int height,
               double panY, TBackground background, TCanvas& canvas);

// The grid of the sheet in `t`: the plan's every 100 mm over its widened extents, the profile's
// every metre of chainage across and every 10 mm up over its extents.
void PaintSheetGrid(const TSheetTransform& t, int width, int height, double panY, TBackground background,
                    TCanvas& canvas);

}  // namespace view
