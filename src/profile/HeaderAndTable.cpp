#include "profile/HeaderAndTable.h"

namespace profile {

void DrawProfileHeader(uint8_t, int, int, double, double) {}
void DrawTableGrid(uint8_t, int, int) {}
int CountEnabledTableRows(int) { return 0; }
void WriteTableValue(uint8_t, int, int, int, std::string_view, double, double, double, double, tables::Cursor&, bool) {}

}  // namespace profile
