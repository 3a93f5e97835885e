#include "profile/RouteNodes.h"

namespace profile {

void DrawNodeNameAndTableValues(uint8_t, int, int, TNodeValues&, TNodeRunState&) {}

}  // namespace profile
