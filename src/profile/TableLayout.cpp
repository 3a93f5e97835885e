#include "profile/TableLayout.h"

namespace profile {

double ComputeTableLayout(double, double) { return 0; }
void DrawProfileSheetFrame(uint8_t, int, int, int, std::string_view) {}

}  // namespace profile
