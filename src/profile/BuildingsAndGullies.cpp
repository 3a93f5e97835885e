#include "profile/BuildingsAndGullies.h"

namespace profile {

void DrawDitchSymbol(uint8_t, int, int, double, double, double, double, double, std::string_view, double, double,
                     int32_t) {}
void DrawOutletSymbol(uint8_t, int, int, double, double, double, double, double, std::string_view, double, double,
                      int32_t) {}
void DrawBuildingWall(uint8_t, int, int, double, double, double, double, double, double, std::string_view,
                      std::string_view, int32_t) {}
void DrawSurfaceInlet(uint8_t, int, int, int32_t, int32_t, double, double, double, double, double, double, double,
                      double, double, double, std::string_view, std::string_view) {}

}  // namespace profile
