#include "profile/ProfileTexts.h"

namespace profile {

void DrawMultilineText(uint8_t, int, int, TMultilineText) {}
void DrawLeaderLabel(uint8_t, int, int, TLeaderLabel) {}
void DrawDimensionLabel(uint8_t, int, int, TDimensionLabel) {}

}  // namespace profile
