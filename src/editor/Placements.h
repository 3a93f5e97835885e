#pragma once
// Placing points and objects on the sheet: the values a confirmation will write (distance,
// coordinates, chainage, level, direction, offset), computed from the pointer and from what the
// picks found, into row 1 of the placement grids, with the prompt, whether the placement may be
// confirmed, and the hint that says why not. Nothing here writes a table.
//
// The route grid and the object grid keep what the user typed in the columns the placement does
// not fill; the object grid's columns 3 to 9 are remembered per object table (ItemDefaults) so that
// a series of similar objects needs the type only once.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "editor/EditFeedback.h"
#include "editor/EditorPanel.h"
#include "editor/EditorState.h"
#include "editor/PickSnapshot.h"
#include "editor/Picks.h"
#include "editor/PlacementGrid.h"

namespace editor {

// A point of the DXF map that caught the pointer, world metres.
struct TSnapPoint {
  double X = 0, Y = 0;
};

// What the placements read besides the picks.
struct TPlacementInput {
  const TPickSnapshot& Rows;
  const TPickSheet& Sheet;
  const TEditorState& Editor;
  // The main route cursor's row has both X and Y: the plan rounds the pointer only then.
  bool CurrentRowHasXY = true;
  // The current profile's number in network order (its Wersja), for the hints.
  int32_t ProfileNumber = 0;
  // Plan: the pointer caught by a map vertex or crossing (SnapToMapVertices); the placement takes
  // that point's world X and Y instead of the pointer's.
  const std::optional<TSnapPoint>* Snap = nullptr;
};

// One window's placement: the two grids, the confirm button's state ("BBOK1") and the plan's
// pointed angle ("LabelAzymut"). The placements also mark the window's feedback as waiting for a
// confirmation (TEditFeedback's RouteFeedbackPending and RecordFeedbackPending).
struct TPlacement {
  TRouteGrid RouteGrid;
  TItemGrid ItemGrid;
  bool ConfirmEnabled = false;
  std::string AzimuthLabel = "---";
};

struct TPlaceResult {
  bool Accepted = false;  // shown in the grid and marked for the feedback
  std::string Prompt;
  THint Hint;
};

// A route node (table 0): always shown, the confirm button enabled. The plan may move the pointer
// onto its rounded polar position; the profile's level operation with the search off pins its
// chainage.
TPlaceResult PlaceRoutePoint(const TPlacementInput& in, TPicks& picks, TPlacement& placement, TEditFeedback& feedback);
// A terrain point or an object (tables 1 to 4); `report`: a click, whose refusals say why.
TPlaceResult PlaceItem(const TPlacementInput& in, TPicks& picks, TPlacement& placement, TEditFeedback& feedback,
                       bool report);

// Row 1 of the route grid for a route node at world (x, y) with the distance or chainage
// difference d.
void ShowRoutePlacement(const TPlacementInput& in, const TPicks& picks, TPlacement& placement, double y, double x,
                        double d);
// Row 1 of the route grid (table 1) or of the object grid (tables 2 to 4).
void ShowItemPlacement(const TPlacementInput& in, const TPicks& picks, TPlacement& placement, double y, double x,
                       double d);

// A grid cell was typed into: with the search off the grid is filled again from the anchor (the
// route point, or the object's point); the prompt follows (the route's; the others' on the profile
// only).
std::optional<std::string> RefreshPlacementGrid(const TPlacementInput& in, const TPicks& picks,
                                                TPlacement& placement);

// The object grid's columns 3 to 9 ("Stat.", "Typ", "Rodz", "Ozn", "Rz. osi", "Rz. dna", "Dn") for
// utilities, fittings and elements in turn.
using TItemDefaults = std::array<std::string, 21>;
// Typed into the object grid while an object table is chosen: remembered for that table.
void StoreItemDefaults(TItemDefaults& defaults, TEditTable table, const TItemGrid& grid);
// The panel refreshed with an object table: its remembered values back into the grid.
void RestoreItemDefaults(const TItemDefaults& defaults, TEditTable table, TItemGrid& grid);

// A level taken from the pointer as the text stored for it: 2 decimals with the program's decimal
// mark, "$" first (an absolute level for the level parser) when it prints as 10 m or less, or
// always. Empty for a value that is no number.
std::string PointedLevelText(double level, bool always = false);

// A grid value with `decimals` decimals and the program's decimal mark; empty for no number.
std::string GridNumber(double value, int decimals);

}  // namespace editor
