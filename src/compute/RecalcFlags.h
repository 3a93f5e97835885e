#pragma once
// What one node edit has changed so far, for the dispatcher to decide what to recompute and
// regenerate at its end. The node move and the terrain operations set the flags during the edit;
// the item mover marks the route-change report entries whose items it had to flag as doubtful.
// One set per program (App().LayerState), cleared at the start and at the end of every node edit.
#include <array>
#include <cstdint>

namespace compute {

struct RecalcFlags {
  uint8_t RegenerateAll = 0;       // a node moved in the plan: both views rebuilt, items re-placed
  uint8_t NameChanged = 0;         // a node name was edited
  uint8_t TerrainChanged = 0;      // an entered terrain level changed
  uint8_t DescriptionChanged = 0;  // a field that feeds descriptions or node types changed
  uint8_t LevelChanged = 0;        // a field that changes pipe levels changed
  uint8_t DatumEntryChanged = 0;   // a comparison-level entry (OPZ) changed
  // One per route-change report entry: an item belonging to that entry was marked doubtful.
  std::array<uint8_t, 5> ReportEntryRelocated{};
};

// The current program's flags.
RecalcFlags& Recalc();
// Clears every flag, the report marks included.
void ClearRecalcFlags();

}  // namespace compute
