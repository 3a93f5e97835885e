#pragma once
// Hydrant and gate valve symbols of the profile sheet: the hydrant at a node or fitting of a water
// network in its four kinds ("NADZIEMNY", "PODZIEMNY", "ZASUWA", "BEZ ZASUWY"), composed of the
// pipe symbols, and the gate valve seen from the side with its spindle and handwheel. Levels and
// sizes are metres, positions sheet millimetres; everything mirrors with the profile direction.
#include <cstdint>
#include <string_view>

namespace profile {

class TProfileSheet;

// pz equal to lastPZ marks the profile's last node (the hydrant moves back by half the node size).
// inSize and typ are not read. Leaves layer 5 selected.
void DrawHydrant(const TProfileSheet& s, uint8_t mode, int group, int column, int pz, int lastPZ, double x,
                 double inSize, double nodeSize, double diameter, double wall, double axisLevel, double slope,
                 double terrainLevel, double topLevel, std::string_view typ, std::string_view kind);
// Two triangles meeting at (x, y); a level step (whole metres) raises the backward one.
void DrawValveSymbol(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double length,
                     double height, double topY, int levelStep, bool withSpindle, double scaleB);
void DrawValveSpindle(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double topY,
                      int levelStep, double scaleB);

}  // namespace profile
