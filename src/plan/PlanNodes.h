#pragma once
// A route node on the plan: its symbol (well, chamber, gully or fitting outline) and its label
// block (point name, levels, coordinates) with its leader; and the two chamber outlines the segment
// labels also draw.
#include <cstdint>

namespace plan {

// The node at the auxiliary route cursor (TrasaPom); `nodeNumber` 1 for the profile's first node,
// `firstAzimuth` the direction of the profile's first segment (degrees), `dn` the node's _Dn.
void DrawPlanNode(uint8_t mode, int group, int entry, int nodeNumber, double firstAzimuth, double dn);

// Rectangular outline `length` along `angle` (degrees) by `width`, centred on (cx, cy); in file mode
// length and width are divided by `scale`. On the current layer.
void DrawPlanChamberOutline(uint8_t mode, int group, int entry, double length, double width, double cx, double cy,
                            double angle, double scale);
// Outline of a channel gully: as the chamber's, half-width width/2 on the left and length/2 on the
// right of the direction.
void DrawPlanChannelOutline(uint8_t mode, int group, int entry, double length, double width, double cx, double cy,
                            double angle, double scale);

}  // namespace plan
