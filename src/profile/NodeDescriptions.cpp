#include "profile/RouteNodes.h"

namespace profile {

void DrawNodeInletMarks(uint8_t, int, int, TNodeValues&, TNodeRunState&) {}
bool DrawNodeDescriptions(uint8_t, int, int, TNodeValues&, TNodeRunState&) { return false; }

}  // namespace profile
