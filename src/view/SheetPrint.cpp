// The working print's page zoom, its view of the sheet, the preview's size and the print
// alignment.
#include "view/SheetPrint.h"

#include <cmath>

namespace view {

double PrintZoom(TPrintScale scale, const TPageMetrics& page, double surfaceWidth, double screenZoom, int paneWidth) {
  double z = 0;
  if (scale == TPrintScale::DrawingScale) {
    // One sheet millimetre per millimetre of paper, made small on the preview.
    const double p = page.PxPerMm();
    if (p > 0) z = surfaceWidth * p / page.WidthPx;
  } else if (paneWidth > 0) {
    // The pane's width over the surface's.
    z = screenZoom * surfaceWidth / paneWidth;
  }
  return std::isfinite(z) && z > 0 ? z : 0;
}

TSheetTransform PrintTransform(const TSheetTransform& screen, double z) {
  TSheetTransform t = screen;
  // Pixel (0, 0) keeps its sheet point: the pans scale with the zoom.
  const double f = screen.Zoom > 0 ? z / screen.Zoom : 0;
  t.Zoom = z;
  t.PanX = screen.PanX * f;
  t.PanY = screen.PanY * f;
  t.Pane2PanY = screen.Pane2PanY * f;
  t.DrawingWidthPx = screen.DrawingWidthPx * f;
  t.DrawingHeightPx = screen.DrawingHeightPx * f;
  return t;
}

TPreviewSize PreviewSize(bool landscape, const TPageMetrics& page) {
  TPreviewSize s;
  s.Width = landscape ? 600 : 400;
  s.Height = page.WidthPx > 0 ? int(std::nearbyint(double(s.Width) * page.HeightPx / page.WidthPx)) : s.Width;
  return s;
}

void AlignToPageEdge(TSheetTransform& t, TPageEdge edge, TPrintScale scale, const TPageMetrics& page,
                     int paneWidth, int paneHeight, int previewWidth, int previewHeight) {
  const double p = page.PxPerMm();
  const bool drawingScale = scale == TPrintScale::DrawingScale;
  switch (edge) {
    case TPageEdge::Left:
      t.PanX = 0;
      return;
    case TPageEdge::Up:
      t.PanY = 0;
      t.Pane2PanY = -paneHeight;
      return;
    case TPageEdge::Right:
      if (drawingScale) {
        if (p > 0) t.PanX = (page.WidthPx - std::fabs(t.SheetXMax - t.SheetXMin) * p) / p * t.Zoom;
      } else {
        t.PanX = paneWidth - t.DrawingWidthPx;
      }
      return;
    case TPageEdge::Down:
      // The page's height follows from the preview's proportions.
      if (previewWidth <= 0) return;
      if (drawingScale) {
        if (!(p > 0)) return;
        t.PanY = (double(page.WidthPx) * previewHeight / previewWidth - std::fabs(t.SheetYMax - t.SheetYMin) * p) /
                 p * t.Zoom;
      } else {
        t.PanY = double(paneWidth) * previewHeight / previewWidth - t.DrawingHeightPx;
      }
      t.Pane2PanY = t.PanY - paneHeight;
      return;
  }
}

}  // namespace view
