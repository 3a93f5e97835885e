#pragma once
// The terrain levels of a profile's rows. The user enters the existing terrain (ORTi) and the
// design terrain (ORTp) at some rows; every row carries the levels in force (RTi, RTp), linear
// along the chainage between the rows with entries. The design terrain bridges one row without an
// entry but breaks at two, and falls back to the existing terrain where it is not defined.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Reporter.h"

namespace tables {
class Cursor;
}

namespace data {
class Program;
class TDP;
struct TRecalcFlags;
}

namespace compute {

// ---- rules ------------------------------------------------------------------------------------

enum class TerrainKind { Existing, Design };  // "TI", "TP"

// One row of a profile (a route node or a terrain point) as the terrain line reads it.
struct TerrainRow {
  double Mb = 0;
  bool HasExistingEntry = false, HasDesignEntry = false;  // ORTi, ORTp not empty
  double ExistingEntry = 0, DesignEntry = 0;              // ORTi, ORTp
  double Existing = 0, Design = 0;                        // RTi, RTp: the levels that searches read
};

struct TerrainLevelPair {
  double Existing = 0, Design = 0;
};

// The box reasons of searches that looked at more rows than they were allowed.
inline constexpr std::string_view kTerrainSearchForward = "Przekroczony zakres przeszukiwania terenu +1.";
inline constexpr std::string_view kTerrainSearchBackward = "Przekroczony zakres przeszukiwania terenu -1.";

// The rows of one profile in key order. `designLikeExisting` is option word 11, bit value 128:
// the design terrain is interpolated like the existing terrain, without the gap rule.
class TerrainLine {
 public:
  TerrainLine(std::vector<TerrainRow> rows, bool designLikeExisting);

  // The level of the kind at chainage x, by the walk from the first row: the entries say which
  // rows count, their current levels (RTi, RTp) are the values. Every search looks at no more
  // than count + 1 rows; a search cut short adds its reason to `stops` and the walk goes on with
  // what it has. With count 0 or less, the level of the row at `standing` (0 without rows).
  double LevelAt(TerrainKind kind, double x, int count, std::vector<std::string>* stops,
                 size_t standing = static_cast<size_t>(-1)) const;

  const std::vector<TerrainRow>& Rows() const { return rows_; }
  // The levels a row carries from now on (a pass posts them): later evaluations read them.
  void SetLevels(size_t row, double existing, double design);

  // LevelAt for a count that bounds no search (count + 1 >= the number of rows), from an index
  // of the entries made once: every call costs a binary search, not a walk. Entries and
  // chainages must not change after the first call; levels may.
  double IndexedLevelAt(TerrainKind kind, double x) const;

 private:
  struct WalkState {
    size_t pos = 0;
    bool a = true, b = true, eof = false;
    double m = 0;
  };
  void BuildIndex() const;
  double Interpolate(size_t from, size_t to, TerrainKind kind, double x) const;
  double IndexedExisting(double x) const;
  double IndexedDesign(double x) const;

  std::vector<TerrainRow> rows_;
  bool designLikeExisting_ = false;

  mutable bool indexed_ = false;
  mutable std::vector<size_t> existingRows_, designRows_;       // rows with entries, in order
  mutable std::vector<double> existingReach_, designReach_;     // prefix maxima of their chainages
  mutable std::vector<WalkState> designWalk_;                   // the gap rule's walk, state by state
  mutable std::vector<double> designWalkReach_;
  mutable std::vector<size_t> designBefore_, designAfter_;      // last entry at or before / first at or after
};

// The pass over every row of a profile: each row gets its entry, else the level the terrain line
// gives at its chainage, as if the rows were posted one after the other (a row reads the rows
// before it with their new levels, the rows after it as they were). The design terrain is the
// existing terrain on every row but the first when no row has a design entry. `keepFirstRow`
// (a branch with a connection point): the first row keeps its levels. Gives the levels of every
// row, the first row's included; one sweep, unless the count bounds the searches.
std::vector<TerrainLevelPair> RouteTerrainPass(const std::vector<TerrainRow>& rows, bool designLikeExisting,
                                               bool keepFirstRow, int count, std::vector<std::string>* stops,
                                               size_t standing = static_cast<size_t>(-1));

// ---- on the cursors -------------------------------------------------------------------------

// Every row of a cursor over the route table, first to last (the cursor ends after its last row).
std::vector<TerrainRow> ReadTerrainRows(tables::Cursor& rows);

// The logged box "Kontrolowane przerwanie obliczeń" with the reason; true.
bool StopComputation(ui::Reporter& report, std::string_view reason);

// Move TerenSpr from its current row forward (backward) to the first row with an entry of the
// kind ("TI" or "TP"), that row included; false when there is none or the search looked at more
// than count + 1 rows (then with the logged box).
bool FindNextEnteredTerrain(data::TDP& dp, ui::Reporter& report, std::string_view kind, int count);
bool FindPriorEnteredTerrain(data::TDP& dp, ui::Reporter& report, std::string_view kind, int count);

// The terrain level of the kind ("TI" existing, "TP" design) at the chainage along the auxiliary
// profile (TerenSpr); count is the number of its rows and bounds every search (a search cut short
// shows the logged box and the walk goes on). TerenSpr is read to its end.
double TerrainLevelAt(data::Program& p, ui::Reporter& report, int count, std::string_view kind, double chainage);

// RTi and RTp of the profile's rows (TrasaAll). While a point is appended at the end of the route
// only the last row, unless `all`.
void UpdateRouteTerrainLevels(data::Program& p, ui::Reporter& report, int count, bool all);
// The same for the edited node at TrasaPom: existing and design terrain, or the design terrain
// alone. Both mark the edit's terrain, descriptions and levels for recomputation in `recalc`.
void UpdateNodeExistingTerrain(data::Program& p, data::TRecalcFlags& recalc, ui::Reporter& report, int count);
void UpdateNodeDesignTerrain(data::Program& p, data::TRecalcFlags& recalc, ui::Reporter& report, int count);

// Whether the profile is computed from the end, or a node before the chainage carries a run
// marker ("->", "<-"). Walks TrasaPom from the first node and leaves it where the walk stopped.
bool RunMarkerBefore(data::TDP& dp, double chainage);

}  // namespace compute
