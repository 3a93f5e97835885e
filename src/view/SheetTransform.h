#pragma once
// The sheet window's three coordinate spaces and the moves between them: pane pixels (y down),
// sheet millimetres and world values (plan: metres; profile: chainage and elevation, y up). Also
// the window's pan and zoom steps. Plain values, no window: the Qt widget owns one of these per
// sheet window and calls the steps with its pane sizes.
//
// Plan coordinates are geodetic (six and seven digits): every conversion subtracts the origin in
// double before it scales, and pixels are rounded (ties to even) in double and clamped to
// kPixelLimit before they become integers, so a huge or non-finite value never reaches a cast.
#include <array>
#include <cstdint>
#include <vector>

#include "cad/DisplayList.h"

namespace view {

// Pixel values handed to a canvas stay within this magnitude.
inline constexpr int kPixelLimit = 1 << 20;

// A double pixel value rounded to the nearest integer (ties to even), clamped to +-kPixelLimit; NaN
// goes to +kPixelLimit (off every surface).
int ToPixel(double v);

// The sizes the steps need of the window: pane 1, pane 2 (the lower pane of the split view) and
// the whole view panel's height.
struct TPaneSizes {
  int Width1 = 0, Height1 = 0, Height2 = 0, ViewHeight = 0;
  bool Split = false;
  // Pixels of pane 1's left side under a panel laid over it: the whole drawing is fitted right of
  // them (ignored when they leave less than half the pane).
  int CoveredLeft = 0;
};

// The current profile of the profile sheet, for pixel -> chainage and elevation.
struct TProfileReference {
  bool FromEnd = false;     // drawn from the end (direction "K"): chainage runs right to left
  double EndChainage = 0;   // end chainage of the profile being drawn
  double Datum = 0;         // the profile's comparison level (metres)
};

struct TSheetPoint {
  double SheetX = 0, SheetY = 0;  // sheet mm, y up
  double WorldX = 0, WorldY = 0;  // plan X and Y; profile chainage and elevation
};

struct TSheetTransform {
  bool Plan = true;
  double Zoom = -1;                 // pixels per sheet mm; -1 until first applied
  double PanX = 0, PanY = 0;        // pixel x of SheetXMin (both panes), pixel y of SheetYMax in pane 1
  double Pane2PanY = 0;             // pixel y of SheetYMax in pane 2
  double DrawingWidthPx = 0, DrawingHeightPx = 0;
  double SheetXMin = 0, SheetXMax = 0, SheetYMin = 0, SheetYMax = 0;
  double WorldXMin = 0, WorldYMax = 0;
  // Metres per sheet mm. The plan converts pixels to world with BaseHorzScale but world to pixels
  // with HorzScale and VertScale (equal on the plan after the scale set-up).
  double HorzScale = 1, VertScale = 1, BaseHorzScale = 1;
  double RefLineY = 100, ChainageOriginX = 0;
  double OriginX = 0, OriginY = 0;  // plan origin, whole metres
  TProfileReference Profile;

  // ---- Conversions. panY is PanY for pane 1, Pane2PanY for pane 2.
  void PixelToSheet(double px, double py, double panX, double panY, double& x, double& y) const;
  TSheetPoint PixelToWorld(double px, double py, double panX, double panY) const;
  // Display-list units (plan world metres, profile sheet mm) to unrounded pixels, given the values
  // at pixel (0, 0) and the pixels per mm z.
  double ListToPixelX(double x, double x0, double z) const;
  double ListToPixelY(double y, double y0, double z) const;
  // Display-list units to sheet mm (the plan subtracts its origin and divides by the scales).
  double ListToSheetX(double x) const { return Plan ? (x - OriginX) / HorzScale : x; }
  double ListToSheetY(double y) const { return Plan ? (y - OriginY) / VertScale : y; }
  // Sheet mm to pixels of a pane.
  double SheetToPixelX(double x) const { return PanX + (x - SheetXMin) * Zoom; }
  double SheetToPixelY(double y, double panY) const { return panY + (SheetYMax - y) * Zoom; }
  // The profile's chainage of a sheet x (from the end for direction "K") and its level of a sheet
  // y, and back: the sheet x of a chainage, the sheet y of a level.
  double ChainageOfSheetX(double x) const;
  double LevelOfSheetY(double y) const { return Profile.Datum + (y - RefLineY) * VertScale; }
  double SheetXOfChainage(double chainage) const;
  double SheetYOfLevel(double level) const { return (level - Profile.Datum) / VertScale + RefLineY; }

  // ---- Extents and zoom.
  // Zoom from DrawingWidthPx (1.0 when either is not positive); the drawing's pixel size follows.
  void ApplyZoom();
  // Takes the box (display-list units, margins added) as the drawing's extents in the directions
  // asked for; the pixel size follows at the current zoom.
  void SetExtents(const double box[4], bool horizontal, bool vertical);
  // The pan steps: dx, dy in -1..1 (dy +1 upwards), 100 / divisor pixels; false for a divisor < 1.
  bool PanStep(bool pane2, int dx, int dy, int divisor);
  // n < 0 zooms in (refused at 400 px per mm or more), n > 0 out (refused unless the drawing is more
  // than a twentieth of pane 1 high); the wheel's 4 and -3 keep the pointer's point still, the rest
  // the centre of pane 1. False when refused or n is 0.
  bool ZoomStep(int n, const TPaneSizes& panes, int lastMouseX, int lastMouseY);
  // Brings pixel (px, py) of pane 1 or 2 to the centre and divides the scale by `factor` (> 1 makes
  // the drawing smaller); the drawing never grows beyond about 100 widths of pane 1. False when
  // nothing changed.
  bool ZoomAt(int pane, int px, int py, double factor, const TPaneSizes& panes);
  // The whole drawing centred and fitted (after the extents were recomputed) into the part of the
  // panes no panel covers.
  bool ZoomAll(const TPaneSizes& panes);
};

// The parts the drawing's extents are made of, each a box {xmin, ymin, xmax, ymax} in
// display-list units without margins: on the plan the map's group and each project group by the
// entries that hold route lines in layer 8; on the profile each group by all its entries. Entries
// whose extents are not numbers are left out; a group with nothing that counts gives no part.
std::vector<std::array<double, 4>> DrawingParts(const cad::TDisplayList& list, bool plan);
// The drawing's box over the display list in display-list units, with the minimum-size margins:
// {xmin, ymin, xmax, ymax}. Plan: the map group's entries and the project entries that hold route
// lines in layer 8; profile: every entry; nothing: a box around the origin.
void DrawingBox(const cad::TDisplayList& list, bool plan, double originX, double originY, double box[4]);

}  // namespace view
