#include "profile/RouteNodes.h"

namespace profile {

void DrawWellFamilyNode(uint8_t, int, int, TNodeValues&, TNodeRunState&) {}

}  // namespace profile
