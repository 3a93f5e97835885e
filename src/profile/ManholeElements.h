#pragma once
// The precast and cast elements that manhole and gully sections are stacked from: adjustment and
// levelling rings, well rings with stepped joints, the cone or cover slab, plain slabs, the reducing
// slab of a working chamber, the joint mortar, the U-shaped base and the invert channel.
// Sheet millimetres, y upwards; diameters horizontal, heights vertical sheet millimetres; the level
// step in whole metres. Each element but the base and the channel is drawn in two halves, forward
// first, the backward half raised by the level step; the caller has selected the layer.
#include <cstdint>
#include <string_view>

namespace profile {

class TProfileSheet;

// The shape of a cone or cover slab, in sheet millimetres from the axis.
struct TConeShape {
  bool Slab = false;       // lower than 0.3 m: a cover slab
  double TopInner = 0;     // i1: half the top opening w (an opening of more than 0.6 m narrowed to 0.6 m)
  double TopOuter = 0;     // o1
  double BottomInner = 0;  // i2': w / 2 for a slab, Opening / 2 for a cone
  double ClosingTop = 0, ClosingBottom = 0;  // half-widths of the closing lines across the axis
};
TConeShape ConeShapeOf(double opening, double diameter, double height, double horzScale, double vertScale);

// Returns Height, which the caller adds up.
double DrawAdjustmentRing(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double topY,
                          double innerD, double outerD, double height, int levelStep, std::string_view system);
void DrawLevellingRing(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double topY,
                       double innerD, double outerD, double height, int levelStep);
// hatchSign 1: hatch row 12; 0: the same row turned by 90 degrees.
void DrawWellRing(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double topY, double innerD,
                  double outerD, double height, int hatchSign, int levelStep);
void DrawConeSection(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double topY, double opening,
                     double diameter, double height, int levelStep, std::string_view system);
void DrawTopJointMortar(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double topY,
                        double innerD, double outerD, int levelStep);
void DrawBottomJointMortar(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double baseY,
                           double innerD, double outerD, int levelStep);
void DrawSlabSection(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double topY, double innerD,
                     double outerD, double height, int levelStep);
void DrawReducingSlab(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double topY, double innerD,
                      double outerD, double height, int levelStep, std::string_view system);
void DrawBaseSection(const TProfileSheet& s, uint8_t mode, int group, int column, bool flatTop, double x, double floorY,
                     double bottomY, double innerD, double outerD, double wallHeight, int levelStep);
// halfWidth is signed toward the forward side.
void DrawInvertChannel(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double drop, double refY,
                       double bottomCentre, double bottomFwd, double invertCentreBack, double invertWallBack,
                       double invertCentreFwd, double invertWallFwd, double halfWidth, bool simple, int levelStep);

}  // namespace profile
