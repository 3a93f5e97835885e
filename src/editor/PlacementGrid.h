#pragma once
// The editor's placement grids as plain values: row 0 the headers, row 1 the values the pointer
// placed or the user typed. The placements fill them; a confirmation reads them and writes the
// tables. Tag: the key (PZ or ODC) of the route segment the placed position lies in.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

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

// The columns of the grids where Ctrl keys act: the object grid's status, type and kind; the route
// grid's type and kind.
inline constexpr int kItemStatusColumn = 3, kItemTypeColumn = 4, kItemKindColumn = 5;
inline constexpr int kRouteTypeColumn = 6, kRouteKindColumn = 7;

// The status a Ctrl key writes into a status column (the object grid's, the import grid's): I
// "Istn.", P "Proj.", W "Włącz.", L "Likw.", Y "Wylot", N "Niecz."; empty for any other key (a
// letter's code is its capital).
inline std::string_view StatusKeyWord(int key) {
  switch (key) {
    case 'I': return "Istn.";
    case 'P': return "Proj.";
    case 'W': return "Włącz.";
    case 'L': return "Likw.";
    case 'Y': return "Wylot";
    case 'N': return "Niecz.";
    default: return {};
  }
}

}  // namespace editor
