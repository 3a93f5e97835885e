#pragma once
// Beside the profile line: the plan sketch of a route point's side inlets, and the marks of all
// route points (network scheme, point names, dimension chain).
#include <cstdint>

namespace profile {

// The scheme of TrasaPom's current row centred at (x, y); true when at least one inlet exists.
bool DrawInletScheme(uint8_t mode, int group, int column, double x, double y, bool withAngleMarks);
// flags 0x1 writes the point names.
void DrawRoutePointMarks(uint8_t mode, int group, int column, int32_t flags);

}  // namespace profile
