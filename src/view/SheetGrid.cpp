#include "view/SheetGrid.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "data/NumberText.h"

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

TGridRange SheetGridRange(const TSheetTransform& t, const TPaintSettings& s) {
  if (t.Plan) return PlanGridRange(t.SheetXMin, t.SheetYMin, t.SheetXMax, t.SheetYMax);
  if (s.ProfileGridRange) {
    const auto& r = *s.ProfileGridRange;
    return {r[0], r[1], r[2], r[3]};
  }
  return {t.SheetXMin, t.SheetYMin, t.SheetXMax, t.SheetYMax};
}

void PaintSheetGrid(const TSheetTransform& t, const TGridRange& range, int width, int height, double panY,
                    TBackground background, TCanvas& canvas) {
  if (t.Plan) {
    PaintGrid(t, range, 100, 100, width, height, panY, background, canvas);
    return;
  }
  if (!(t.HorzScale > 0)) return;
  PaintGrid(t, range, 1 / t.HorzScale, 10, width, height, panY, background, canvas);
}

std::optional<std::array<double, 4>> ProfileGridRangeOf(double profileOriginX, double frameBottomY,
                                                        double frameHeight, double innerMargin, double sheetWidth) {
  constexpr double kComparisonLine = 100;
  const double right = profileOriginX + sheetWidth - 2 * innerMargin;
  const double top = frameBottomY + frameHeight - 2 * innerMargin;
  // No frame drawn, or one that leaves nothing above the comparison line: the extents hold.
  if (!(frameHeight > 0) || !(sheetWidth > 0) || !std::isfinite(right + top) || !(right > profileOriginX) ||
      !(top > kComparisonLine))
    return std::nullopt;
  return std::array<double, 4>{profileOriginX, kComparisonLine, right, top};
}

void OriginMarkerLabels(bool geodeticAxes, std::string_view editWX, std::string_view editWY, std::string& up,
                        std::string& right) {
  // An edit holding no number labels its axis 0, as its origin is.
  const auto whole = [](std::string_view text) {
    double v = 0;
    try {
      v = ParseFloatLoose(text);
    } catch (const std::exception&) {
      v = 0;
    }
    return FormatFixedDot(std::isfinite(v) ? v : 0, 0);
  };
  up = (geodeticAxes ? "X=" : "Y=") + whole(editWY);
  right = (geodeticAxes ? "Y=" : "X=") + whole(editWX);
}

int FramedProfileEntry(const cad::TDisplayList& list, const TProfileFrameInput& in) {
  if (in.Scope != 2 || in.Exact || in.SingleProfile || in.Variants || list.empty()) return -1;
  const cad::TDisplayGroup& g = list[0];
  // Entry 0 is the sheet's frame; the profiles follow in the order they were drawn.
  const size_t last = std::min<size_t>(g.HighestEntry, g.Entries.empty() ? 0 : g.Entries.size() - 1);
  for (size_t i = 1; i <= last; ++i) {
    const cad::EntycjeProfilu& e = g.Entries[i];
    if (e.Kolektor == in.Kolektor && e.Profil == in.Profil && e.Trasa == in.Trasa) return int(i);
  }
  return -1;
}

namespace {

// Pixels of a pane rectangle given by its sheet corners, ordered and within the canvas's range.
struct TPixelBox {
  int Left, Top, Right, Bottom;
};
TPixelBox PixelBoxOf(const TSheetTransform& t, double left, double bottom, double right, double top, double panY) {
  const int x1 = ToPixel(t.SheetToPixelX(left)), x2 = ToPixel(t.SheetToPixelX(right));
  const int y1 = ToPixel(t.SheetToPixelY(top, panY)), y2 = ToPixel(t.SheetToPixelY(bottom, panY));
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Whether any of the box's edges can show on a pane of width x height.
bool EdgesShow(const TPixelBox& b, int width, int height) {
  if (b.Right < 0 || b.Left > width || b.Bottom < 0 || b.Top > height) return false;
  // A box around the whole pane shows none of its edges.
  return !(b.Left < 0 && b.Right > width && b.Top < 0 && b.Bottom > height);
}

// The arrows from (u, v) up and to the right, 100 px long, each with a head of two 10 px strokes,
// and their labels: the upward one ending left of its arrow, the rightward one under its arrow.
void PaintOriginMarker(int u, int v, const std::string& upLabel, const std::string& rightLabel, uint32_t colour,
                       TCanvas& canvas) {
  constexpr int kLength = 100, kHeadBack = 9, kHeadSide = 5, kFont = 20;
  canvas.SetPen({colour, 3, TPenStyle::Dotted});
  const TPixelSegment arrows[] = {
      {{u, v}, {u, v - kLength}},
      {{u, v - kLength}, {u - kHeadSide, v - kLength + kHeadBack}},
      {{u, v - kLength}, {u + kHeadSide, v - kLength + kHeadBack}},
      {{u, v}, {u + kLength, v}},
      {{u + kLength, v}, {u + kLength - kHeadBack, v - kHeadSide}},
      {{u + kLength, v}, {u + kLength - kHeadBack, v + kHeadSide}},
  };
  canvas.Lines(arrows);
  canvas.SetPen({colour, 0, TPenStyle::Solid});
  // Texts anchor on their base line: a label whose top is given stands one font ascent lower.
  constexpr int kAscent = kFont * 4 / 5;
  TTextRun label;
  label.Boxed = true;
  label.FontHeight = kFont;
  label.Colour = colour;
  label.Text = upLabel;
  label.Justification = 2;
  label.X = u - 5;
  label.Y = v - 25 + kAscent;
  canvas.Text(label);
  label.Text = rightLabel;
  label.Justification = 0;
  label.X = u + 10;
  label.Y = v + 5 + kAscent;
  canvas.Text(label);
}

}  // namespace

void PaintGridAndFrame(const TSheetTransform& t, const TPaintSettings& s, const cad::TDisplayList* list, int width,
                       int height, double panY, TCanvas& canvas) {
  if (!(t.Zoom > 0) || !std::isfinite(t.Zoom)) return;
  const TGridRange range = SheetGridRange(t, s);
  if (s.Grid) PaintSheetGrid(t, range, width, height, panY, s.Background, canvas);
  const uint32_t ink = AciToColor(7, true, s.Background);
  if (t.Plan) {
    // The frame around the grid range stands whether or not the grid is on.
    const TPixelBox b = PixelBoxOf(t, range.Left, range.Bottom, range.Right, range.Top, panY);
    if (EdgesShow(b, width, height)) {
      canvas.SetPen({ink, 0, TPenStyle::Solid});
      canvas.Rectangle(b.Left, b.Top, b.Right, b.Bottom);
    }
    if (s.OriginMarker) {
      const int u = ToPixel(t.SheetToPixelX(0)), v = ToPixel(t.SheetToPixelY(0, panY));
      // The marker reaches 100 px from its point, its labels some 200 px to the left.
      if (u > -120 && u < width + 400 && v > -120 && v < height + 60)
        PaintOriginMarker(u, v, s.OriginUpLabel, s.OriginRightLabel, ink, canvas);
    }
    return;
  }
  if (s.FramedEntry < 1 || !list || list->empty()) return;
  const cad::TDisplayGroup& g = (*list)[0];
  if (size_t(s.FramedEntry) >= g.Entries.size() || s.FramedEntry > g.HighestEntry) return;
  const cad::EntycjeProfilu& e = g.Entries[size_t(s.FramedEntry)];
  constexpr double kAround = 10;  // sheet mm
  const double x1 = double(e.XMin) - kAround, x2 = double(e.XMax) + kAround;
  const double y1 = double(e.YMin) - kAround, y2 = double(e.YMax) + kAround;
  if (!std::isfinite(x1 + x2 + y1 + y2) || !(x1 < x2) || !(y1 < y2)) return;
  const TPixelBox b = PixelBoxOf(t, x1, y1, x2, y2, panY);
  if (!EdgesShow(b, width, height)) return;
  canvas.SetPen({ink, 0, TPenStyle::Dashed});
  canvas.Rectangle(b.Left, b.Top, b.Right, b.Bottom);
}

}  // namespace view
