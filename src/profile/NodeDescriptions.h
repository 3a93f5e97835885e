#pragma once
// The rules of a node's inlet marks and descriptions that the node steps use.
#include "profile/RouteNodes.h"

namespace profile {

class TProfileSheet;

// Sheet y of the node's inlet scheme: above the node (option word 12 bit 0x10) or below it, at the
// place of option 13, stacked 12 mm away from the previous node's scheme when the two crowd.
double InletSchemeY(const TProfileSheet& s, const TNodeValues& v, const TNodeRunState& run);

}  // namespace profile
