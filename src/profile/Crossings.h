#pragma once
// Crossings on the profile: for every row of the description list in the profile's range, the
// crossing utility or surface feature seen end-on, the crossings with other routes, inserted
// drawings and cable bundles; the status cross, the level marker and the row's description.
#include <cstdint>
#include <string_view>

namespace profile {

class TProfileSheet;

// The centres of a cable bundle's circles, as offsets from the row's x in units of size/divisor:
// n circles alternate left and right, an odd bundle has its middle conductor on the axis.
// count: from a kind "Xnn" (either case), else 1.
int CableCount(std::string_view kind);
double CableOffset(int i, int n);  // i = 1..n

// Half size of the status cross and whether the row's axis is lowered first (surface features).
struct TStatusCross {
  bool Draw = false, Surface = false;
  double Half = 0;
};
TStatusCross StatusCrossOf(std::string_view stat, std::string_view firstLine, std::string_view type, double width,
                           double horzScale, double vertScale);

void DrawCrossings(TProfileSheet& s, uint8_t mode, int group, int column, double startOffset);

}  // namespace profile
