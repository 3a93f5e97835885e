#pragma once
// Beside the profile line: the plan sketch of a route point's side inlets, and the marks of all
// route points (network scheme, point names, dimension chain).
#include <cstdint>
#include <string>

namespace profile {

class TProfileSheet;

// The scheme of TrasaPom's current row centred at (x, y); true when at least one inlet exists.
bool DrawInletScheme(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y,
                     bool withAngleMarks);
// The bend text of the dimension chain: |kt| or, with option word 12 bit 0x8000, the inner angle
// 180 - |kt|; whole degrees with bit 0x4000, else one decimal; then "°".
std::string BendAngleText(double kt, int32_t word12);
// Sheet y of the dimension chain from its place (OptionFloats 18): above 0 at 100 + 10 place,
// 0 below the frame top by 10 mm and twelve dimension text heights, below 0 at frameTop + 10 place.
double DimensionChainY(double frameTop, double chainPlace, double h24);

// flags 0x1 writes the point names.
void DrawRoutePointMarks(const TProfileSheet& s, uint8_t mode, int group, int column, int32_t flags);

}  // namespace profile
