#pragma once
// The comparison (datum) level of a profile: the level in force at a chainage, and the level the
// profile takes (entered, the project's, or derived from the terrain's range and the vertical
// scale) with the datum changes entered along the route.
#include <cstdint>
#include <optional>
#include <vector>

namespace tables {
class Cursor;
}

namespace data {
class Program;
class TDP;
}

namespace compute {

// Whether a row at `rowChainage` is in force at `chainage`: it lies at most 0.0001 m beyond it.
bool ComparisonRowApplies(double rowChainage, double chainage);

// The OODC of the last terrain row (in chainage order) whose Mb is at most chainage + 0.0001; the
// first row's before every row, the last row's beyond them; 0 when the profile has no rows. Leaves
// the cursor on the row read, its flags as a walk from the first row leaves them: Bof on the first
// row before every row, Eof on the last row beyond them. The cursor's rows must come in chainage
// order, as a profile's rows do; a key seek finds the row.
int32_t ComparisonLevelAt(tables::Cursor& terrainRows, double chainage);
// The same on the auxiliary set's TerenSpr.
int32_t ComparisonLevelAt(data::TDP& dp, double chainage);

// ---- the profile's comparison level -----------------------------------------------------------

// The level below a terrain range, in whole metres: from the lowest and the highest existing
// terrain level, each brought down to a step of 5 f metres and lowered by 5 f (the lowest) or
// 10 f (the highest), where f follows the vertical scale 1 : Y (Y / 100, its square root below
// 1 : 100); the lower of the two, truncated towards zero. -10 when both levels are 0.
int32_t DerivedComparisonLevel(double lowest, double highest, double verticalScale);

struct ComparisonLevelInput {
  std::optional<double> EnteredLevel;  // the profile's RTi
  bool ProjectWide = false;            // option word 11, bit value 1: one level for the whole project
  bool MainCollector = true;           // collector 1, branch 0
  bool WritesProject = false;          // collector 1 without a connection point: sets the project's
  double ProjectLevel = 0;             // the project's RTp
  double VerticalScale = 100;          // the project's Y
  std::vector<double> TerrainLevels;   // RTi of the rows from the first row with a kind on
  std::vector<int32_t> DatumEntries;   // OPZ of every row, in order
};

struct ComparisonLevelResult {
  double ProfileLevel = 0;             // the profile's RTp
  std::optional<double> ProjectLevel;  // the project's RTp, when the profile sets it
  std::vector<int32_t> RowLevels;      // OODC of every row: a change above 10 m sets, any other shifts
};
ComparisonLevelResult ComputeComparisonLevel(const ComparisonLevelInput& in);

// The comparison level of the profile at ProfilePom and the level in force at each of its rows
// (TrasaAll).
ComparisonLevelInput ReadComparisonLevelInput(data::Program& p);
void WriteComparisonLevel(data::Program& p, const ComparisonLevelResult& result);
void UpdateComparisonLevel(data::Program& p);

}  // namespace compute
