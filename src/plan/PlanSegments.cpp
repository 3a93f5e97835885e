#include "plan/PlanSegments.h"

namespace plan {

void DrawPlanSegment(uint8_t, int, int, TPlanSegmentArgs&) {}

TShaftSize StartShaftSize(double, int) { return {}; }

bool PlanTextFlipped(double, int) { return false; }
bool PlanTextFlipped(double) { return false; }

void DrawPlanPerMilleSign(uint8_t, int, int, double, double, double, double) {}

}  // namespace plan
