#pragma once
// The one compact font of the data sheets: their windows are held at a fixed width laid out for a
// small interface font, so the sheets and everything on them share it.
#include <QFont>

class QWidget;

namespace qtgrid {

// A condensed sans at 8 points, drawn without smoothing; without the condensed family, the
// application's family at 8 points.
QFont SheetFont();
// The sheet's window and its children take the sheet font (a sheet calls it before it lays out).
void ApplySheetFont(QWidget& sheet);
// The text in the grids' cells: DejaVu Sans a pixel smaller than the sheet font, as solid, hinted in
// full. Node names mix letters and digits ("S1", "S5"), which the condensed face at the sheet size
// draws with nearly the same pixels; the plain face a pixel smaller keeps them apart and takes the
// same width, so the values still fit the columns the pages are laid out with. Titles and captions
// keep the sheet font.
QFont CellFont(bool bold = false);

}  // namespace qtgrid
