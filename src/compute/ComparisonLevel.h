#pragma once
// The comparison (datum) level in force at a chainage of the auxiliary profile.
#include <cstdint>

namespace tables {
class Cursor;
}

namespace compute {

// The OODC of the last terrain row (in chainage order) whose Mb is at most chainage + 0.0001; the
// first row's before every row, the last row's beyond them; 0 when the profile has no rows. Leaves
// the cursor on the row read.
int32_t ComparisonLevelAt(tables::Cursor& terrainRows, double chainage);
// The same on the auxiliary set's TerenSpr.
int32_t ComparisonLevelAt(double chainage);

}  // namespace compute
