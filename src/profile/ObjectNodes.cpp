#include "profile/RouteNodes.h"

namespace profile {

void DrawObjectFamilyNode(uint8_t, int, int, TNodeValues&, TNodeRunState&) {}
void DrawValveFamilyNode(uint8_t, int, int, TNodeValues&, TNodeRunState&) {}
void DrawClosingSupportSpacing(uint8_t, int, int, TNodeRunState&) {}

}  // namespace profile
