#pragma once
// The sheet's grid ("Siatka 10cm" on the plan, "Siatka co 1m" on the profile): its range in sheet
// millimetres and its lines in a pane's pixels, in the CAD colour 5 under the background rule.
#include <array>
#include <optional>
#include <string>
#include <string_view>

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

// The range the sheet's grid spans: the plan's extents widened to whole 100 mm; the profile's from
// its frame values when the settings carry them, else its extents.
TGridRange SheetGridRange(const TSheetTransform& t, const TPaintSettings& s);

// The grid of the sheet in `t` over `range`: the plan's every 100 mm, the profile's every metre of
// chainage across and every 10 mm up.
void PaintSheetGrid(const TSheetTransform& t, const TGridRange& range, int width, int height, double panY,
                    TBackground background, TCanvas& canvas);

// The profile's grid range by its frame values: from the sheet x where the profile starts to one
// sheet width (less both inner margins) further, from the comparison line at 100 mm up to the inner
// frame's top. None while the frame values give no range (no frame height or sheet width).
std::optional<std::array<double, 4>> ProfileGridRangeOf(double profileOriginX, double frameBottomY,
                                                        double frameHeight, double innerMargin, double sheetWidth);

// The coordinate marker's labels: upward "Y=" and rightward "X=" ("X=" and "Y=" with the geodetic
// axes), with the origin edits' values as whole numbers.
void OriginMarkerLabels(bool geodeticAxes, std::string_view editWX, std::string_view editWY, std::string& up,
                        std::string& right);

// The profile sheet's switches and current profile that decide the dashed frame around one profile.
struct TProfileFrameInput {
  int Scope = 0;               // "Profil", "Odgał.", "Projekt"
  bool Exact = false;          // "Dokładnie"
  bool SingleProfile = false;  // the generator's one profile a sheet
  bool Variants = false;       // "Wariantowo"
  int32_t Kolektor = 0, Profil = 0, Trasa = 0;
};
// The entry of the profile's group 0 framed dashed: only with several profiles on the sheet (scope
// "Projekt", neither "Dokładnie", the generator's one profile a sheet nor "Wariantowo"), the entry
// drawn for the current profile (found by its keys, whatever order the profiles were drawn in);
// -1 for none.
int FramedProfileEntry(const cad::TDisplayList& list, const TProfileFrameInput& in);

// What the screen shows over the drawing of a pane `width` x `height` whose sheet top lies at
// `panY` (never printed): the grid while it is on; on the plan the frame around the grid range,
// on or off, and the coordinate origin marker; on the profile the dashed frame 10 mm around the
// entry the settings name, from `list`.
void PaintGridAndFrame(const TSheetTransform& t, const TPaintSettings& s, const cad::TDisplayList* list, int width,
                       int height, double panY, TCanvas& canvas);

}  // namespace view
