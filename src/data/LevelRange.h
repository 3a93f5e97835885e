#pragma once
// The range of levels the program works in. A level typed beyond it is refused; one read beyond it
// from a file (a damaged or foreign project) is no level at all, as a NaN is: what it feeds shows
// empty instead of a number of hundreds of digits or a volume of a trench kilometres deep.
#include <cmath>
#include <limits>

namespace data {

// Levels in metres: no further than 9999.99 from 0. The deepest mine and the highest mountain lie
// well inside, the grids' level columns show every such value whole with two decimals, and a
// profile sheet drawn over such a range stays within what a CAD program draws.
inline constexpr double kLevelLimit = 9999.99;

// A level the computation can use: finite and inside the range.
inline bool IsUsableLevel(double level) { return std::isfinite(level) && std::fabs(level) <= kLevelLimit; }
// The level, or NaN for one the computation cannot use, so that it empties what it feeds.
inline double UsableLevel(double level) {
  return IsUsableLevel(level) ? level : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace data
