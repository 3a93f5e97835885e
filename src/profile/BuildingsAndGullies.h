#pragma once
// Buildings, outlets, ditches and surface inlets at route nodes. X is the node's sheet x; LowerY,
// UpperY and TerrainY sheet y; sizes and levels of DrawSurfaceInlet in metres; datumStep the
// change of the comparison level at the node (whole metres).
#include <cstdint>
#include <string_view>

namespace profile {

class TProfileSheet;

void DrawDitchSymbol(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double size, double lowerY,
                     double upperY, double terrainY, std::string_view side, double pipeY, double pipeHeight,
                     int32_t datumStep);
void DrawOutletSymbol(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double size, double lowerY,
                      double upperY, double terrainY, std::string_view side, double pipeY, double pipeHeight,
                      int32_t datumStep);
void DrawBuildingWall(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double size, double size2,
                      double lowerY, double upperY, double terrainY, std::string_view code, std::string_view side,
                      int32_t datumStep);
void DrawSurfaceInlet(const TProfileSheet& s, uint8_t mode, int group, int column, int32_t pz, int32_t lastPz, double x,
                      double inSize, double lowerLevel, double nodeSize, double diameter, double wall, double axisLevel,
                      double slope, double terrainLevel, double topLevel, std::string_view typ, std::string_view kind);

}  // namespace profile
