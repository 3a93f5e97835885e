#pragma once
// The rules behind a node's table values and names, free of cursors and sheet: the values of one
// side of the node (incoming or outgoing pipe), how the left and right values of a row share their
// places, and when a name in the table steps down.
#include <array>
#include <optional>
#include <string>

namespace profile {

// The values of table rows 3 to 14 for one side of a node (index = row; Second = the depth below
// the existing terrain, rows 8, 10, 11, 12). Rows 9 and 13 (surround, bedding) are not levels.
struct TNodeTableSide {
  std::array<std::optional<double>, 15> Row{}, Second{};
  double TrenchBottom = 0;
};
TNodeTableSide NodeTableSideValues(double size, double outer, double level, double bedding, double invertFactor,
                                   double crownFactor, double designTerrain, double existingTerrain);

// A row's texts at a node.
struct TNodeTableCell {
  std::string Left, LeftSecond, Right, RightSecond;
};
// A second value equal to its first is cleared; a right value whose left place is empty or holds
// the same text moves there (first and second values separately).
TNodeTableCell MergeNodeTableCell(TNodeTableCell cell);

// Whether a name in the table steps 1.2 h13 below the running name y (at most twice below the
// first line), rather than starting again at the first line.
bool NameStepsDown(bool overlaps, double nameY0, double nameY, double h13);

}  // namespace profile
