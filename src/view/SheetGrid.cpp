#include "view/SheetGrid.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace view {

namespace {
// The value less its remainder modulo `step` (the remainder keeps the value's sign).
double Down(double v, double step) { return v - std::fmod(v, step); }
// A line count or index as an int, whatever the doubles it came from.
int Count(double v) { return std::isfinite(v) ? int(std::clamp(v, -1e9, 1e9)) : 0; }
}  // namespace

TGridRange PlanGridRange(double xmin, double ymin, double xmax, double ymax) {
  constexpr double kStep = 100;
  TGridRange r;
  r.Left = Down(xmin, kStep);
  if (xmin == 0 || (xmin < 0 && std::fmod(xmin, kStep) != 0)) r.Left -= kStep;
  r.Right = Down(xmax, kStep) + (std::fmod(xmax, kStep) != 0 ? kStep : 0);
  r.Bottom = Down(ymin, kStep) - (ymin < 0 && std::fmod(ymin, kStep) != 0 ? kStep : 0);
  r.Top = Down(ymax, kStep) + (std::fmod(ymax, kStep) != 0 ? kStep : 0);
  return r;
}

void PaintGrid(const TSheetTransform& t, const TGridRange& range, double acrossMm, double upMm, int width, int height,
               double panY, TBackground background, TCanvas& canvas) {
  if (!(acrossMm > 0) || !(upMm > 0) || !(t.Zoom > 0) || !std::isfinite(acrossMm + upMm)) return;
  canvas.SetPen({AciToColor(5, true, background), 0, TPenStyle::Solid});
  const double acrossPx = acrossMm * t.Zoom, upPx = upMm * t.Zoom;
  const double leftPx = std::max(0.0, t.SheetToPixelX(range.Left));
  const double rightPx = std::min(double(width), t.SheetToPixelX(range.Right));
  const double bottomPx = std::min(double(height), t.SheetToPixelY(range.Bottom, panY));
  const double topPx = std::max(0.0, t.SheetToPixelY(range.Top, panY));
  // Only the lines that fall inside the pane are walked: the range may be far larger than it.
  auto visible = [](double from, double step, double lo, double hi, int count, auto each) {
    const int first = std::max(1, Count(std::ceil((lo - from) / step)));
    const int last = std::min(count, Count(std::floor((hi - from) / step)));
    for (int k = first; k <= last; ++k) each(from + k * step);
  };
  std::vector<TPixelSegment> lines;
  const int across = Count(std::trunc((range.Right - range.Left) / acrossMm));
  const int up = Count(std::trunc((range.Top - range.Bottom) / upMm));
  const double sheetLeftVisible = range.Left + (0 - t.SheetToPixelX(range.Left)) / t.Zoom;
  const double sheetRightVisible = sheetLeftVisible + width / t.Zoom;
  const double sheetTopVisible = t.SheetYMax + (panY - 0) / t.Zoom;
  const double sheetBottomVisible = sheetTopVisible - height / t.Zoom;
  if (acrossPx > 20) {
    visible(range.Left, acrossMm, sheetLeftVisible, sheetRightVisible, across, [&](double x) {
      const int px = int(std::lround(t.SheetToPixelX(x)));
      if (px > 0 && px < width) lines.push_back({{px, int(bottomPx)}, {px, int(topPx)}});
    });
  }
  if (upPx > 20) {
    visible(range.Bottom, upMm, sheetBottomVisible, sheetTopVisible, up, [&](double y) {
      const int py = int(std::lround(t.SheetToPixelY(y, panY)));
      if (py <= 0 || py >= height) return;
      if (acrossPx > 20 || t.Plan) {
        lines.push_back({{int(leftPx), py}, {int(rightPx), py}});
        return;
      }
      // The profile's metre lines too dense to draw: dots where they would cross this line.
      visible(range.Left, acrossMm, sheetLeftVisible, sheetRightVisible, across, [&](double x) {
        const int px = int(std::lround(t.SheetToPixelX(x)));
        if (px > 0 && px < width) canvas.Ellipse(px - 1, py - 1, px + 1, py + 1);
      });
    });
  }
  if (!lines.empty()) canvas.Lines(lines);
}

void PaintSheetGrid(const TSheetTransform& t, int width, int height, double panY, TBackground background,
                    TCanvas& canvas) {
  if (t.Plan) {
    PaintGrid(t, PlanGridRange(t.SheetXMin, t.SheetYMin, t.SheetXMax, t.SheetYMax), 100, 100, width, height, panY,
              background, canvas);
    return;
  }
  if (!(t.HorzScale > 0)) return;
  PaintGrid(t, {t.SheetXMin, t.SheetYMin, t.SheetXMax, t.SheetYMax}, 1 / t.HorzScale, 10, width, height, panY,
            background, canvas);
}

}  // namespace view
