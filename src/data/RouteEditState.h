#pragma once
// The state of one route edit: the edited node, the profile's last key, the items it had to mark
// for relocation, what it found it must recompute. The commit that carries a user's edit holds it
// (edit::TCommit) and hands it as a parameter to every step that reads or writes it; code that
// runs with no commit around it (a row deleted in the grid, a recalculation, a branch traced)
// makes one of its own for its length. What an edit leaves for a later command is on the program
// (Program::CarryOver).
#include <array>
#include <cstdint>

#include "data/Program.h"

namespace data {

// What one node edit found it must recompute: set by the steps of the edit (the node move, the
// terrain updates) and read by the steps after them.
struct TRecalcFlags {
  uint8_t RegenerateAll = 0;       // a node moved in the plan: both views in full, objects re-placed
  uint8_t NameChanged = 0;         // a node name was edited
  uint8_t TerrainChanged = 0;      // an entered terrain level changed
  uint8_t DescriptionChanged = 0;  // a field that feeds descriptions or node types changed
  uint8_t LevelChanged = 0;        // a field that changes pipe levels changed
  uint8_t DatumEntryChanged = 0;   // a comparison-level entry (OPZ) changed
  // One per entry of the route-change report: a terrain point or object of that entry had to be
  // marked doubtful. Cleared together with the flags.
  std::array<uint8_t, 5> ReportEntryRelocated{};
};

struct TRouteEdit {
  int32_t EditedNodeKey = 0;  // PZ of the edited node (of the node after a deleted one)
  int32_t RouteLastKey = 0;   // PZ of the edited profile's last node
  uint8_t EditedIsLast = 0;   // the edited node is the profile's last
  // A branch being re-seated on its parent has a first segment that does not match its
  // coordinates: the item mover then leaves its items where they are.
  uint8_t FirstSegmentMismatch = 0;
  // Terrain points and objects a length change had to mark for relocation (told after a delete).
  int32_t RelocatedTerrainCount = 0, RelocatedObjectCount = 0;
  TRouteEditOrigin Origin;
  TRecalcFlags Recalc;
};

// Clears AppendAtEnd, enables the route sheet's "Stałe wsp. PZ" and takes the route model from the
// main window's RGModel; inside an edit it also clears the edit's EditedIsLast.
void ApplyRouteModel(TRouteEdit& edit);
// The same where no edit is under way: there is no edit's state to clear.
void ApplyRouteModel();

}  // namespace data
