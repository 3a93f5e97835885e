#pragma once
// The designed (layer 1) and existing (layer 2) terrain lines of a profile with their datum steps
// and the surface features cut into them, the existing line's table values and level markers, and
// the comparison level in force at a chainage.
#include <cstdint>
#include <span>
#include <string>

#include "data/PlaneGeometry.h"

namespace profile {

// The comparison level in force at a chainage (OODC of the last terrain row at or before it);
// leaves TerenSpr on the row read.
int32_t ComparisonLevelAt(double chainage);

void DrawDesignedTerrain(uint8_t mode, int group, int column);
void DrawExistingTerrain(uint8_t mode, int group, int column);

// "TP", "TI", "EXIT" or empty; moves OpisyPom.
std::string NextSurfaceKind(bool useStatus, double chainage, double previousChainage);
// The first `count` vertices as an open polyline on `layer`; nothing below two.
void DrawTerrainPolyline(uint8_t mode, int group, int column, int count, std::span<const TTaggedPoint> vertices,
                         int layer);

}  // namespace profile
