#pragma once
// The working print of a sheet: the page shows what pane 1 shows from its top-left corner, either
// at the drawing's own scale (one sheet millimetre per millimetre of paper) or with the pane's
// width spread over the page's; the preview is the page made small. Also the print alignment's
// moves of the drawing to the page's edges. Plain values: the window paints with the transform.
#include "view/SheetTransform.h"

namespace view {

// "dopasuj do strony" (0) or "skala rysunku" (1): RGPrintSkala's items.
enum class TPrintScale { FitPage = 0, DrawingScale = 1 };

// The printer's printable area.
struct TPageMetrics {
  int WidthPx = 0, HeightPx = 0;
  double WidthMm = 0;
  // Printer pixels per millimetre; 0 when the metrics are not known.
  double PxPerMm() const { return WidthPx > 0 && WidthMm > 0 ? WidthPx / WidthMm : 0; }
};

// Pixels per sheet millimetre on a surface `surfaceWidth` pixels wide: the page itself
// (surfaceWidth = its WidthPx) or its preview. 0 when nothing can be printed (no page, no zoom).
double PrintZoom(TPrintScale scale, const TPageMetrics& page, double surfaceWidth, double screenZoom, int paneWidth);

// The screen's view at zoom z: the same sheet point at pixel (0, 0) of pane 1.
TSheetTransform PrintTransform(const TSheetTransform& screen, double z);

// The preview's size: 600 pixels wide in landscape, 400 in portrait, as high as the page's
// proportions make it (as wide as high while the page is not known).
struct TPreviewSize {
  int Width = 0, Height = 0;
};
TPreviewSize PreviewSize(bool landscape, const TPageMetrics& page);

// The print alignment: the drawing moved to an edge of the page. Left and top put the drawing's
// edge at the pane's; right and bottom at the page's, as the scale mode and the preview's
// proportions measure it. The transform's pans change (pane 2 continuing below pane 1).
enum class TPageEdge { Left, Up, Right, Down };
void AlignToPageEdge(TSheetTransform& t, TPageEdge edge, TPrintScale scale, const TPageMetrics& page,
                     int paneWidth, int paneHeight, int previewWidth, int previewHeight);

}  // namespace view
