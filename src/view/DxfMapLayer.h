#pragma once
// A layer of the plan's DXF background map, as its LAYER table gives it.
#include <cstdint>
#include <string>
#include <string_view>

namespace view {

// One layer of the map.
struct TMapLayerRecord {
  std::string Name;
  int32_t Colour = 8;      // ACI
  int32_t LineWeight = 0;  // hundredths of a millimetre; 0 none
  std::string LineType = "CONTINUOUS";
  uint8_t Reserved = 0;
  uint8_t Dashed = 0;
};

// Whether an (upper-cased) line type name draws dashed.
bool IsDashedLineType(std::string_view upperName);

}  // namespace view
