#pragma once
// The profile driver: which profiles a sheet shows and in which order, each profile's place,
// range, scales, comparison level and direction, the content in its fixed order, and the frame.
// File mode is called by the generation command; preview mode by RegenerateProfileView after
// every change that can alter the profile picture.
#include <cstdint>

namespace profile {
class TProfileSheet;
}

namespace drawing {

void GenerateProfileDrawing(uint8_t mode, int group, bool updateCrossings);
// The profile at the auxiliary profile cursor at place `column`; objects 0 leaves out fittings,
// crossings, elements and geology.
void DrawProfile(uint8_t mode, int objects, int group, int column, bool updateCrossings);
void RegenerateProfileView(bool updateCrossings, bool fitX, bool fitY);
void ReleaseProfileViewSlot();

}  // namespace drawing
