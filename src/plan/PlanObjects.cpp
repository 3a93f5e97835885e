#include "plan/PlanObjects.h"

namespace plan {

int GetObjectTextStyle(std::string_view, std::string_view) { return 0; }
TPlanOffset ComputeLabelOffset(tables::Cursor&, uint8_t, std::string_view, int, int, double) { return {}; }
TPlanOffset ComputeTextShift(tables::Cursor&, uint8_t, int, std::string_view, int, double, double, double) {
  return {};
}
TPlanOffset ComputeBackOffset(tables::Cursor&, uint8_t, int, double) { return {}; }
TPlanOffset ComputeHalfSizeOffset(tables::Cursor&, uint8_t, double) { return {}; }

void DrawPlanObject(uint8_t, int, int, double, double) {}
void DrawPlanProtectivePipe(uint8_t, int, int, bool, int, double, double, double, double) {}
void DrawPlanBand(uint8_t, int, int, double, double, double, double, double, int) {}
void DrawPlanTerrainPoint(uint8_t, int, int) {}

}  // namespace plan
