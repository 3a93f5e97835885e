#pragma once
// Pipe symbols of the profile sheet: a crossing pipe or duct seen end-on (round or rectangular,
// with its optional axis cross), the fence post, a pipe's longitudinal outline between two sheet
// points, a straight pipe piece at an angle and a bend drawn as scaled arcs. Sizes are metres,
// positions sheet millimetres (y upwards); pieces and bends mirror with the profile direction.
#include <cstdint>

namespace profile {

class TProfileSheet;

// The circle's scale kind is 10 x scaleB / VertScale rounded (metres per sheet millimetre).
void DrawRoundSection(const TProfileSheet& s, uint8_t mode, int group, int column, int restoreLayer, double x, double y,
                      double radius, double guard, double wall, double scaleB);
void DrawRectSection(const TProfileSheet& s, uint8_t mode, int group, int column, int restoreLayer, double x, double y,
                     double height, double width, double scaleB);
void DrawFenceSymbol(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double height);
// From the start (x1, y1) to the end (x2, y2) on the pipe axis. sides below 1 draws the upper half
// only; joint 0 adds the preview-only end lines. jointY is not read. Leaves layer 14 selected
// after the axis (option word 12 bit 0x1).
void DrawPipeOutline(const TProfileSheet& s, uint8_t mode, int group, int column, int joint, double x2, double y2,
                     double x1, double y1, double jointY, double diameter, double wall, int8_t sides);
// From (x, y) at `angle` degrees; bothWalls false leaves out the second wall strip.
void DrawPipePiece(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double diameter,
                   double wall, double length, double angle, bool bothWalls = true);
// A bend of axis radius 1.5 diameter about (x, y); quadrant 1 to 4 (anything else draws nothing).
void DrawBendOutline(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double diameter,
                     double wall, double sweep, int quadrant, int extraAngle, bool hydrantStyle);

}  // namespace profile
