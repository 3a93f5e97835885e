#include "drawing/GenerateDrawing.h"

namespace drawing {

void GenerateDrawing(int) {}
TProfileNumber ParseProfileNumber(std::string_view, int) { return {}; }

}  // namespace drawing
