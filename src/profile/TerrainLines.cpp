#include "profile/TerrainLines.h"

namespace profile {

int32_t ComparisonLevelAt(double) { return 0; }
void DrawDesignedTerrain(uint8_t, int, int) {}
void DrawExistingTerrain(uint8_t, int, int) {}
std::string NextSurfaceKind(bool, double, double) { return {}; }
void DrawTerrainPolyline(uint8_t, int, int, int, std::span<const TTaggedPoint>, int) {}

}  // namespace profile
