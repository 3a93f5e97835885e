#pragma once
// The wheel over the small grids beside a sheet (the editor's placement grids, the import grid,
// the map list) zooms the sheet as the wheel over the sheet does: down out, up in, about the
// pointer's last place on the sheet.
class QAbstractScrollArea;

namespace view::qt {

class SheetPane;

enum class TGridWheel {
  ZoomAndScroll,  // the sheet zooms and the grid scrolls as well
  ZoomOnly,       // the sheet zooms, the grid stays
  ShiftZoomOnly,  // with Shift alone held the sheet zooms and the grid stays; otherwise the grid scrolls
};

// From now on, for the life of `grid`; nothing for a null grid.
void ZoomSheetByWheel(QAbstractScrollArea* grid, SheetPane& pane, TGridWheel how);

}  // namespace view::qt
