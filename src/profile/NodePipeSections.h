#pragma once
// MERGE POINT: the two end-on pipe sections the connection labels draw. These declarations stand
// for the pipe-section operations (DrawRoundSection, DrawRectSection) until their own header
// exists; at the merge this header includes that one and NodePipeSectionsStandIn.cpp goes away.
// Sizes in metres, positions in sheet millimetres, scaleB in metres per sheet millimetre.
#include <cstdint>

namespace profile {

void DrawRoundSection(uint8_t mode, int group, int column, int restoreLayer, double x, double y, double radius,
                      double guard, double wall, double scaleB);
void DrawRectSection(uint8_t mode, int group, int column, int restoreLayer, double x, double y, double height,
                     double width, double scaleB);

}  // namespace profile
