#pragma once
// Small helpers of the node drawing: the description lines of a node, the cross-section of a
// connected pipe, the length of a jacking start shaft on the profile, and a capped maximum.
#include <cstdint>
#include <string_view>

namespace profile {

class TProfileSheet;

void DrawNodeDescriptionLines(const TProfileSheet& s, uint8_t mode, bool advance, int group, int column, int layer,
                              int style, int justification, double dx, double y, double& x, std::string_view plainText,
                              std::string_view oznText, std::string_view opisText);
// How far along the text the longest of the lines DrawNodeDescriptionLines would draw reaches
// (sheet millimetres, style `style`): the extent a CAD program gives the text.
double NodeDescriptionLength(const TProfileSheet& s, int style, std::string_view plainText, std::string_view oznText,
                             std::string_view opisText);
void DrawConnectionSection(const TProfileSheet& s, uint8_t mode, bool riser, bool forceRiser, int group, int column,
                           int layer, double x, double y, double top, double bottom, double size, double wall,
                           double divisor);
// Sheet millimetres, by the pipe size (m) and the route row's integer code.
double ProfileStartShaftLength(const TProfileSheet& s, int32_t code, long double size);
// The same shaft's length in metres (the plan's start shafts take the same thresholds).
double StartShaftLengthMetres(int32_t code, long double size);
// The larger of a and b, at most 0.15.
double CappedMax(double a, double b);

}  // namespace profile
