#include "profile/NodeDrawingHelpers.h"

namespace profile {

void DrawNodeDescriptionLines(uint8_t, bool, int, int, int, int, int, double, double, double&, std::string_view,
                              std::string_view, std::string_view) {}
void DrawConnectionSection(uint8_t, bool, bool, int, int, int, double, double, double, double, double, double,
                           double) {}
double ProfileStartShaftLength(int32_t, long double) { return 0; }
double CappedMax(double a, double b) { return a > b ? a : b; }

}  // namespace profile
