#pragma once
// What one node edit found it must recompute: set by the steps of the edit (the node move, the
// terrain updates) and read by the steps after them. Program-wide, one set per program; cleared
// at the start and at the end of every node edit.
#include <array>
#include <cstdint>
#include <string_view>

namespace data {
class Program;
}

namespace compute {

// The status words of the main window's STxtObliczenia.
inline constexpr std::string_view kStatusPending = "oczekiwane";
inline constexpr std::string_view kStatusRunning = "realizacja";
inline constexpr std::string_view kStatusForced = "obowiązkowe";
inline constexpr std::string_view kStatusDone = "wykonane";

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

// The program's flags.
TRecalcFlags& RecalcFlags(data::Program& p);
void ClearRecalcFlags(data::Program& p);

}  // namespace compute
