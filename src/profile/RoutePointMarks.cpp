#include "profile/RoutePointMarks.h"

namespace profile {

bool DrawInletScheme(uint8_t, int, int, double, double, bool) { return false; }
void DrawRoutePointMarks(uint8_t, int, int, int32_t) {}

}  // namespace profile
