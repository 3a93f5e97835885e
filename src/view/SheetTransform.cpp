// The sheet transform: pixels, sheet millimetres and world values; pan and zoom.
#include "view/SheetTransform.h"

#include <algorithm>
#include <cmath>

namespace view {

int ToPixel(double v) {
  // Tested first because std::clamp passes a NaN through, and casting a NaN to int is undefined.
  if (std::isnan(v)) return kPixelLimit;
  const double r = std::nearbyint(std::clamp(v, -double(kPixelLimit), double(kPixelLimit)));
  return static_cast<int>(r);
}

void TSheetTransform::PixelToSheet(double px, double py, double panX, double panY, double& x, double& y) const {
  // Exact inverse of SheetToPixelX, so Zoom must not be 0: with PanX 10, Zoom 4 and SheetXMin 0,
  // pixel 50 is sheet 10 mm.
  x = (px - panX) / Zoom + SheetXMin;
  y = SheetYMax - (py - panY) / Zoom;
}

TSheetPoint TSheetTransform::PixelToWorld(double px, double py, double panX, double panY) const {
  TSheetPoint p;
  PixelToSheet(px, py, panX, panY, p.SheetX, p.SheetY);
  if (Plan) {
    p.WorldX = p.SheetX * BaseHorzScale + OriginX;
    p.WorldY = p.SheetY * BaseHorzScale + OriginY;
    return p;
  }
  p.WorldX = ChainageOfSheetX(p.SheetX);
  p.WorldY = LevelOfSheetY(p.SheetY);
  return p;
}

double TSheetTransform::ChainageOfSheetX(double x) const {
  const double along = (x - ChainageOriginX) * HorzScale;
  // The reflection is its own inverse, so SheetXOfChainage applies the same one before it divides:
  // with an end chainage of 500, 120 along the sheet reads 380, and 380 leads back to 120.
  return Profile.FromEnd ? Profile.EndChainage - along : along;
}

double TSheetTransform::SheetXOfChainage(double chainage) const {
  const double along = Profile.FromEnd ? Profile.EndChainage - chainage : chainage;
  return along / HorzScale + ChainageOriginX;
}

double TSheetTransform::ListToPixelX(double x, double x0, double z) const {
  // Plan entries are in metres and need the division to become millimetres; profile entries are in
  // millimetres already.
  return Plan ? z * (x - x0) / HorzScale : z * (x - x0);
}

double TSheetTransform::ListToPixelY(double y, double y0, double z) const {
  return Plan ? z * (y0 - y) / VertScale : z * (y0 - y);
}

// DrawingWidthPx is the input here and Zoom the result, so the zoom steps change the width first
// and then call this. 800 px over 200 mm gives Zoom 4, and a height of 100 mm then becomes 400 px.
// A zero extent leaves its old pixel size.
void TSheetTransform::ApplyZoom() {
  const double w = SheetXMax - SheetXMin, h = SheetYMax - SheetYMin;
  Zoom = DrawingWidthPx > 0 && w > 0 ? DrawingWidthPx / w : 1.0;
  if (std::fabs(w) > 0) DrawingWidthPx = std::fabs(w) * Zoom;
  if (std::fabs(h) > 0) DrawingHeightPx = std::fabs(h) * Zoom;
}

// Works the other way round from ApplyZoom: Zoom stays and the pixel sizes follow. While Zoom is
// still -1 they are left alone. The world corner is taken whichever directions are asked for.
void TSheetTransform::SetExtents(const double box[4], bool horizontal, bool vertical) {
  WorldXMin = box[0];
  WorldYMax = box[3];
  if (horizontal) {
    SheetXMin = ListToSheetX(box[0]);
    SheetXMax = ListToSheetX(box[2]);
  }
  if (vertical) {
    SheetYMin = ListToSheetY(box[1]);
    SheetYMax = ListToSheetY(box[3]);
  }
  if (Zoom > 0) {
    if (std::fabs(SheetXMax - SheetXMin) > 0) DrawingWidthPx = std::fabs(SheetXMax - SheetXMin) * Zoom;
    if (std::fabs(SheetYMax - SheetYMin) > 0) DrawingHeightPx = std::fabs(SheetYMax - SheetYMin) * Zoom;
  }
}

bool TSheetTransform::PanStep(bool pane2, int dx, int dy, int divisor) {
  if (divisor < 1) return false;
  // Whole-number division: a divisor of 3 pans by 33 pixels.
  const int step = 100 / divisor;
  PanX -= std::clamp(dx, -1, 1) * step;
  (pane2 ? Pane2PanY : PanY) += std::clamp(dy, -1, 1) * step;
  return true;
}

bool TSheetTransform::ZoomStep(int n, const TPaneSizes& panes, int lastMouseX, int lastMouseY) {
  if (n == 0) return false;
  if (n < 0 && Zoom >= 400) return false;
  if (n > 0 && !(DrawingHeightPx * 20 > panes.Height1)) return false;
  // The scale is divided by f: n = 4 gives 1.105 (smaller), n = -3 gives 0.9 (larger).
  const double f = n > 0 ? 0.42 / n + 1 : 0.3 / n + 1;
  if (!(f > 0)) return false;  // n = -1 gives 0.7; no integer n brings it to 0 or below
  const bool wheel = n == 4 || n == -3;
  const double cx = wheel ? lastMouseX : panes.Width1 / 2, cy = wheel ? lastMouseY : panes.Height1 / 2;
  const double h2 = panes.Height2 / 2;
  // The pan's distance from the fixed point scales with the drawing, which keeps that point still:
  // with cx 400, PanX 130 and f 0.9, PanX becomes 100.
  PanX = cx + (PanX - cx) / f;
  PanY = cy + (PanY - cy) / f;
  DrawingWidthPx /= f;
  Pane2PanY = h2 + (Pane2PanY - h2) / f;
  ApplyZoom();
  return true;
}

bool TSheetTransform::ZoomAt(int pane, int px, int py, double factor, const TPaneSizes& panes) {
  if (!std::isfinite(factor) || factor <= 0 || panes.Width1 <= 0) return false;
  const double q = std::floor(std::nearbyint(std::min(DrawingWidthPx, 1e15)) / 100);
  if (factor < 1 && !(q < panes.Width1)) return false;
  // Raises the factor so that the new width stays near 100 pane widths: for a 40000 px drawing in
  // an 800 px pane q is 400, so the factor is at least 0.5 and the width at most 80000.
  factor = std::max(factor, q / panes.Width1);
  const double w2 = panes.Width1 / 2;
  const double h2 = (pane == 2 ? panes.Height2 : panes.Height1) / 2;
  // First the pixel is moved to the centre, then the pan is scaled about that centre; the other
  // order would scale about the wrong point.
  PanX -= px - w2;
  PanX = w2 + (PanX - w2) / factor;
  const double d = h2 - py;
  PanY += d;
  Pane2PanY += d;
  DrawingWidthPx /= factor;
  if (pane == 2) {
    Pane2PanY = h2 + (Pane2PanY - h2) / factor;
    // In the split view the other pane's pan is derived from the one just scaled, so that pane 2
    // goes on where pane 1 ends.
    PanY = panes.Split ? panes.Height1 + Pane2PanY : h2 + (PanY - h2) / factor;
  } else {
    PanY = h2 + (PanY - h2) / factor;
    Pane2PanY = panes.Split ? PanY - panes.Height1 : h2 + (Pane2PanY - h2) / factor;
  }
  ApplyZoom();
  return true;
}

bool TSheetTransform::ZoomAll(const TPaneSizes& panes) {
  if (panes.Width1 <= 0 || panes.ViewHeight <= 0) return false;
  const int covered = panes.CoveredLeft > 0 && panes.CoveredLeft <= panes.Width1 / 2 ? panes.CoveredLeft : 0;
  // The tighter direction decides: 1600 x 300 px into 800 x 600 gives max(0.5, 2) = 2.
  const double fit = std::max(DrawingHeightPx / panes.ViewHeight, DrawingWidthPx / (panes.Width1 - covered));
  if (!ZoomAt(1, ToPixel(DrawingWidthPx / 2 + PanX), ToPixel(DrawingHeightPx / 2 + PanY), fit, panes)) return false;
  // Centred in the part right of the panel.
  PanX += covered / 2;
  return true;
}

std::vector<std::array<double, 4>> DrawingParts(const cad::TDisplayList& list, bool plan) {
  std::vector<std::array<double, 4>> parts;
  for (size_t g = 0; g < list.size(); ++g) {
    const cad::TDisplayGroup& group = list[g];
    // Starts inside out, so the first counted entry replaces it and a box still inside out at the
    // end means nothing counted.
    std::array<double, 4> box{1e300, 1e300, -1e300, -1e300};
    auto widen = [&](const cad::EntycjeProfilu& e) {
      const double x1 = double(e.XMin), y1 = double(e.YMin), x2 = double(e.XMax), y2 = double(e.YMax);
      // An entry whose extents are not numbers would make the whole drawing unusable.
      if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
      box = {std::min(box[0], x1), std::min(box[1], y1), std::max(box[2], x2), std::max(box[3], y2)};
    };
    if (!plan) {
      for (const auto& e : group.Entries) widen(e);
    } else if (group.HighestEntry != 0) {
      // HighestEntry is an index, hence the inclusive bound; the size check guards against one
      // beyond the list.
      for (size_t i = 0; i <= group.HighestEntry && i < group.Entries.size(); ++i) {
        const auto& e = group.Entries[i];
        // A profile counts by its route lines: a profile without coordinates would pull the
        // extents to the origin.
        if (g == 0 || (e.Layers.size() >= 9 && e.Layers[8].TrCount > 0)) widen(e);
      }
    }
    if (box[0] <= box[2]) parts.push_back(box);
  }
  return parts;
}

void DrawingBox(const cad::TDisplayList& list, bool plan, double originX, double originY, double box[4]) {
  double xmin = 1e9, ymin = 1e9, xmax = -1e9, ymax = -1e9;
  for (const auto& part : DrawingParts(list, plan)) {
    xmin = std::min(xmin, part[0]);
    ymin = std::min(ymin, part[1]);
    xmax = std::max(xmax, part[2]);
    ymax = std::max(ymax, part[3]);
  }
  // Nothing counted: the box shrinks to a point, which the margins below then widen to 400 by 300.
  if (xmin > xmax) {
    xmin = xmax = plan ? originX : 0;
    ymin = ymax = plan ? originY : 0;
  }
  if (std::fabs(xmax - xmin) < (plan ? 300 : 100)) {
    xmin -= 200;
    xmax += 200;
  }
  if (std::fabs(ymax - ymin) < (plan ? 200 : 50)) {
    ymin -= 150;
    ymax += 150;
  }
  box[0] = xmin;
  box[1] = ymin;
  box[2] = xmax;
  box[3] = ymax;
}

}  // namespace view
