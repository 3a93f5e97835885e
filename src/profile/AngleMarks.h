#pragma once
// Symbols shared by the profile content and the plan labels: angle marks, arrowheads and arrows,
// the plan's flow arrow, the direction mark of a profile element, and the level marker.
// Angles in degrees counter-clockwise from +x (DrawArrowLine: from +y towards -x).
#include <cstdint>
#include <string_view>

namespace profile {

class TProfileSheet;

void DrawAngleMark(const TProfileSheet& s, uint8_t mode, int group, int column, int flags, int kind, double x, double y,
                   double radius, double angle, double referenceDirection, double direction);
void DrawArrowhead(const TProfileSheet& s, uint8_t mode, int group, int column, int sense, double x, double y,
                   double angle, double size);
void DrawDirectionArrow(const TProfileSheet& s, uint8_t mode, int group, int column, int sense, double x, double y,
                        double length, double angle, double width);
// Into the plan sheet window.
void DrawFlowArrowhead(const TProfileSheet& s, uint8_t mode, int group, int column, int sense, int colour, double x,
                       double y, double angle, double size);
void DrawFlowArrow(const TProfileSheet& s, uint8_t mode, int group, int column, int sense, int colour, double x,
                   double y, double angle, double size);
void DrawArrowLine(const TProfileSheet& s, uint8_t mode, int group, int column, int sense, double x, double y,
                   double length, double angle, double width);
void DrawElementAngleMark(const TProfileSheet& s, uint8_t mode, int group, int column, int withArc, double x, double y,
                          double length, double angle, std::string_view kind);
void DrawLevelMarker(const TProfileSheet& s, uint8_t mode, int group, int column, int styleSelect, bool shortLeader,
                     double x, double y, double size, int row, double level, int horizontalSide, int verticalSide);

// The configured leader corner of a text style (1 terrain points, 5 nodes and fittings, 6
// crossings) as (horizontal side, vertical side), each +1 or -1; the horizontal side mirrored for
// a profile drawn from its end.
struct TCornerSides {
  int Horizontal = 1, Vertical = 1;
};
TCornerSides LeaderCornerDirection(const TProfileSheet& s, int style);

}  // namespace profile
