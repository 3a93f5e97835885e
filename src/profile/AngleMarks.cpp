#include "profile/AngleMarks.h"

namespace profile {

void DrawAngleMark(uint8_t, int, int, int, int, double, double, double, double, double, double) {}
void DrawArrowhead(uint8_t, int, int, int, double, double, double, double) {}
void DrawDirectionArrow(uint8_t, int, int, int, double, double, double, double, double) {}
void DrawFlowArrowhead(uint8_t, int, int, int, int, double, double, double, double) {}
void DrawFlowArrow(uint8_t, int, int, int, int, double, double, double, double) {}
void DrawArrowLine(uint8_t, int, int, int, double, double, double, double, double) {}
void DrawElementAngleMark(uint8_t, int, int, int, double, double, double, double, std::string_view) {}
void DrawLevelMarker(uint8_t, int, int, int, bool, double, double, double, int, double, int, int) {}
TCornerSides LeaderCornerDirection(int) { return {}; }

}  // namespace profile
