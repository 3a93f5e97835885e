#pragma once
// The rules of the well family's node drawing that need no sheet: the cascade kind a drop entry
// turns a node into, the sizes of a channel drain and of a meter symbol, the bend height of a
// cascade pipe and the sides a level label's letter sets. DrawWellFamilyNode (RouteNodes.h) draws.
#include <string>
#include <string_view>

namespace profile {

// The kind the marks use: a next-row drop entry with "W" makes an inside cascade ("KASKADOWA-W"),
// else one with "K" an outside cascade ("KASKADOWA"); otherwise the node's own kind.
std::string CascadeKind(std::string_view kind, std::string_view nextDropEntry);

// A channel drain takes the full incoming size at the route's last node, elsewhere at most 0.2 m.
double ChannelDrainSize(double inSize, bool lastNode);

// The meter chamber's circle: the incoming size, at most the well width (as a plain number) and at
// least 0.1.
double MeterSymbolSize(double inSize, double widthMm);

// The height of a cascade's bend over its base level: 0.09 inside and 0.125 outside the well, or
// the number after the first "K" of the RC2 text (at most 10 characters) plus 0.075.
double CascadeBendOffset(std::string_view rc2, bool inside);

// A level label's side letter: "L" left above, "l" left below, "P" right above, "p" right below.
// false (the sides unchanged) for an empty or any other text.
bool LevelLabelSides(std::string_view letter, int& side, int& rise);

}  // namespace profile
