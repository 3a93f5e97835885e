#include "plan/PlanNodes.h"

namespace plan {

void DrawPlanNode(uint8_t, int, int, int, double, double) {}

void DrawPlanChamberOutline(uint8_t, int, int, double, double, double, double, double, double) {}

void DrawPlanChannelOutline(uint8_t, int, int, double, double, double, double, double, double) {}

}  // namespace plan
