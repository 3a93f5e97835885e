#include "drawing/ProfileDriver.h"

namespace drawing {

void GenerateProfileDrawing(uint8_t, int, bool) {}
void DrawProfile(uint8_t, int, int, int, bool) {}
void RegenerateProfileView(bool, bool, bool) {}
void ReleaseProfileViewSlot() {}

}  // namespace drawing
