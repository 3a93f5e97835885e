#pragma once
// The comparison (datum) level in force at a chainage of the auxiliary profile.
#include <cstdint>

namespace tables {
class Cursor;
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
int32_t ComparisonLevelAt(double chainage);

}  // namespace compute
