#pragma once
// The slope and depth limits of a profile, and the corridor a segment's slope must lie in. The
// level computation places computed slopes inside the corridor and the project check measures
// every slope against it: both call SlopeCorridorFor, so the two never disagree about a limit.
#include <string>
#include <string_view>

namespace compute {

// The limit texts of a profile row or a project row: RC1 minimum slope and RC2 maximum slope in
// per cent, RC3 minimum cover and RC4 maximum depth in metres below the design terrain.
struct LimitTexts {
  std::string MinSlope, MaxSlope, MinCover, MaxDepth;
};

struct SlopeLimits {
  double MinSlope = 0, MaxSlope = 0;  // fractions; 0: no limit
  double MinCover = 0, MaxDepth = 0;  // metres
};

// The limits in force for a profile. A slope limit of the profile counts when it is not empty and
// holds no "/" (a "/" there gives way to the project's limit, it does not switch it off); the
// project's "/" means no limit. A depth limit of the profile counts when it is not empty; a text
// that does not begin with a number reads as 0.
SlopeLimits SlopeLimitsOf(const LimitTexts& profile, const LimitTexts& project);

// Where a segment's slope may lie. Gravity: from the self-cleaning slope 1/D[mm] (the minimum
// limit instead when that is lower) up to the maximum limit, or 10/D[mm] without one; signed, the
// pipe rises with the chainage. Pressure: the magnitude between the minimum limit and the maximum
// limit (the maximum only when it is above the minimum), either way without a limit.
struct SlopeCorridor {
  double Low = 0, High = 0;
  bool HasLow = false, HasHigh = false;
  bool OnMagnitude = false;
};
SlopeCorridor SlopeCorridorFor(const SlopeLimits& limits, bool gravity, double pipeDiameter);

// Whether a slope lies inside the corridor, or outside it by no more than the tolerance.
bool InsideSlopeCorridor(const SlopeCorridor& corridor, double slope, double tolerance = 0.0001);

// What the slope rule reads besides the segment itself.
struct SlopeSettings {
  SlopeLimits Limits;
  bool Gravity = true;
  bool RoundSlopes = false;  // option word 11, bit 0x800: computed slopes to 0.001
  char DecimalMark = ',';
};

// The slope of a segment (a fraction rising with the chainage). An entered slope (per cent, "," or
// "." as the mark) is taken as it stands; a run marker ("->", "<-") gives 0. Otherwise the slope
// follows the terrain (forward) or keeps the minimum cover at the far end (backward), no deeper
// than the maximum depth, within the window: the corridor for gravity, the cover and depth slopes
// for pressure. `dir` is +1 walking forward, -1 backward; `startLevel` the pipe level at the near
// node. Degenerate lengths and diameters never divide by zero.
double ComputeSegmentSlope(const SlopeSettings& settings, std::string_view entry, int dir, double length,
                           double pipeDiameter, double nearTerrain, double farTerrain, double startLevel);

// Whether an entry is a run marker: its first two characters are "->" or "<-".
bool IsRunMarker(std::string_view entry);

}  // namespace compute
