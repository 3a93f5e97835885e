#pragma once
// The editor's placement grids as plain values: row 0 the headers, row 1 the values the pointer
// placed or the user typed. The placements fill them; a confirmation reads them and writes the
// tables. Tag: the key (PZ or ODC) of the route segment the placed position lies in.
#include <array>
#include <cstdint>
#include <string>

namespace editor {

// Route nodes and terrain points: "Odl." or "Mb", then by mode "Wsp. X"/"Odl."/"Az odn."/"Spadek"/
// "Rz. pocz.", "Wsp. Y"/"Rz. ter."/"R  odn."/"Rzędna", "PZ", "Ter. istn.", "Ter. proj.", "Typ",
// "Rodz", "Szer.".
inline constexpr int kRouteGridColumns = 9;
// Objects: "Mb", "PZ", "Odl", "Stat.", "Typ", "Rodz", "Ozn", "Rz. osi", "Rz. dna", "Dn".
inline constexpr int kItemGridColumns = 10;

template <int N>
struct TPlacementGrid {
  std::array<std::string, N> Headers{};
  std::array<std::string, N> Values{};
  int32_t Tag = 0;
};
using TRouteGrid = TPlacementGrid<kRouteGridColumns>;  // SGrid1
using TItemGrid = TPlacementGrid<kItemGridColumns>;    // SGrid2

}  // namespace editor
