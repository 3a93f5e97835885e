#pragma once
// The pipe segment that ends at a route node, on the plan: the start shaft, the route line, the
// flow arrow and the two label rows (slope and length; size and the profile's designation), with
// repeated labels left out.
#include <cstdint>
#include <string>

namespace profile {
class TProfileSheet;
}

namespace plan {

// What the driver carries from segment to segment.
struct TPlanSegmentArgs {
  double D0 = 0, R0 = 0;           // the node's _D0 and ORN3 as the driver chose them
  std::string SizeText, SlopeText;  // this segment's; cleared here when a label left out must show next time
  std::string PrevSizeText, PrevSlopeText;
  std::string PrevKind;            // _Rodz of the previous node
  double PrevSize = 0;             // size of the previous node (metres) as the driver chose it
  double NodeSize = 0;             // _Dn of this node
  double FirstAz = 0;              // azimuth of the profile's first segment (degrees)
  bool Side = false;               // PlanTextFlipped(FirstAz)
  int I = 0;                       // node number: 2 at the end of the first segment
  int Count = 0;                   // route nodes of the profile
  int Colour = 0;                  // the project's colour
};

// The segment ending at the node of the auxiliary route cursor (TrasaPom).
void DrawPlanSegment(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, TPlanSegmentArgs& a);

struct TShaftSize {
  double Length = 0, Width = 0;  // metres
};
// The jacking start shaft's outline by pipe size (metres) and the row's M7 code.
TShaftSize StartShaftSize(double pipeSize, int code);

// A text along `angle` (degrees) must be turned by 180 degrees to read upright under the text angle
// reference `reference` (option word 18: 0 "0°", 1 "90°", 2 "180°", 3 "270°").
bool PlanTextFlipped(double angle, int reference);
// The same under the drawing configuration's option word 18.
bool PlanTextFlipped(const profile::TProfileSheet& s, double angle);

// The per-mille sign as a symbol at (x, y) of size `size`, along `angle` (radians); current layer.
void DrawPlanPerMilleSign(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, double x, double y,
                          double size, double angle);

}  // namespace plan
