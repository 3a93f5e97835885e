/*
 * Holds the fixed column layout of the route sheet's grids as one constant table, and picks the
 * fields behind the few columns whose binding depends on project settings. The table gives the
 * starting binding of each column. Two small functions then answer, for an axis switch or a
 * project's mode bits, which fields the coordinate and description columns should show. Nothing
 * here keeps state or touches a grid, so a caller has to ask again when a setting changes and
 * compare the answer with the binding it holds.
 */
#include "sheets/RouteSheetColumns.h"

#include <array>

#include "sheets/RouteSheetFields.h"

namespace sheets {

namespace {

using P = RoutePage;
using K = RouteGridKind;
using A = ColumnAlign;
// Short names keep one table row to one line. In the table the colour goes with the flag before
// it: false is always white, true is silver in a Fixed grid and yellow in an Editable one, so
// change the two together. A field number of -1 marks a column with no route field behind it. A
// field alone does not identify a row: Mb stands in both DBGrid1 and DBGrid21 on the Course page,
// so a search needs the grid name too.
constexpr Rgb W = colour::White, Yl = colour::Yellow, S = colour::Silver;

// clang-format off
constexpr RouteColumn kColumns[] = {
    // PRZEBIEG
    {P::Course, "DBGrid11", K::Fixed, rf::ID, "ID", "", 45, true, S, A::Left},
    {P::Course, "DBGrid11", K::Fixed, rf::Typ, "Typ", "", 75, true, S, A::Left, true},
    {P::Course, "DBGrid1", K::Editable, rf::Mb, "Mb", "Mb", 70, true, Yl, A::Right},
    {P::Course, "DBGrid1", K::Editable, rf::Pkt, "Pkt", "PZ", 80, false, W, A::Centre},
    {P::Course, "DBGrid1", K::Editable, rf::Odl, "Odl", "Odl.", 60, false, W, A::Right},
    {P::Course, "DBGrid1", K::Editable, rf::ORTi, "ORTi", "Ter. istn.", 70, false, W, A::Right},
    {P::Course, "DBGrid1", K::Editable, rf::ORTp, "ORTp", "Ter. proj.", 70, false, W, A::Right},
    {P::Course, "DBGrid1", K::Editable, rf::OPZ, "OPZ", "PP", 55, false, W, A::Right},
    {P::Course, "DBGrid1", K::Editable, rf::Kt, "Kt", "Zał.[°]", 40, false, W, A::Right},
    {P::Course, "DBGrid1", K::Editable, rf::Az, "Az", "Az. [°]", 40, true, Yl, A::Right},
    {P::Course, "DBGrid1", K::Editable, rf::X, "X", "X", 77, false, W, A::Right},
    {P::Course, "DBGrid1", K::Editable, rf::Y, "Y", "Y", 77, false, W, A::Right},
    {P::Course, "DBGrid21", K::Editable, rf::Mb, "Mb", "Mb", 70, true, Yl, A::Right},
    {P::Course, "DBGrid21", K::Editable, rf::Pkt, "Pkt", "PZ", 80, false, W, A::Centre},
    {P::Course, "DBGrid21", K::Editable, rf::Odl, "Odl", "Odl.", 60, false, W, A::Right},
    {P::Course, "DBGrid21", K::Editable, rf::ORTi, "ORTi", "Ter. istn.", 70, false, W, A::Right},
    {P::Course, "DBGrid21", K::Editable, rf::ORTp, "ORTp", "Ter. proj.", 70, false, W, A::Right},
    {P::Course, "DBGrid21", K::Editable, rf::OPZ, "OPZ", "PP", 55, false, W, A::Right},
    {P::Course, "DBGrid31", K::Fixed, -1, "__LB1", "", 45, true, S, A::Right},
    {P::Course, "DBGrid31", K::Fixed, rf::RTp, "RTp", "", 45, true, S, A::Right},
    {P::Course, "DBGrid31", K::Fixed, -1, "__LB6", "", 44, true, S, A::Left},
    {P::Course, "DBGrid31", K::Fixed, rf::RN4, "RN4", "", 45, true, S, A::Right},
    {P::Course, "DBGrid31", K::Fixed, -1, "__LB2", "", 28, true, S, A::Left},
    {P::Course, "DBGrid31", K::Fixed, -1, "__Zgo", "", 30, true, S, A::Left},
    // WĘZŁY
    {P::Nodes, "DBGridTyp", K::Defaults, rf::Typ, "Typ", "", 90, false, W, A::Left},
    {P::Nodes, "DBGridTyp", K::Defaults, rf::Dw, "Dw", "", 60, false, W, A::Left},
    {P::Nodes, "DBGrid12", K::Fixed, rf::Mb, "Mb", "", 60, true, S, A::Right},
    {P::Nodes, "DBGrid12", K::Fixed, rf::Pkt, "Pkt", "PZ", 70, true, S, A::Centre},
    {P::Nodes, "DBGrid2", K::Editable, rf::Typ, "Typ", "Typ", 80, false, W, A::Left},
    {P::Nodes, "DBGrid2", K::Editable, rf::Rodz, "Rodz", "Rodz", 80, false, W, A::Left},
    {P::Nodes, "DBGrid2", K::Editable, rf::Dn, "Dn", "Szer.", 50, false, W, A::Right},
    {P::Nodes, "DBGrid2", K::Editable, rf::Mat, "Mat", "H pref.", 50, false, W, A::Right},
    {P::Nodes, "DBGrid2", K::Editable, rf::Ozn1, "Ozn1", "Opis nad tabelą", 209, false, W, A::Left},
    {P::Nodes, "DBGrid2", K::Editable, rf::Dw, "Dw", "Tabela", 50, false, W, A::Right},
    {P::Nodes, "DBGrid2", K::Editable, rf::OK3, "OK3", "Kt [°]", 40, false, W, A::Right},
    {P::Nodes, "DBGrid2", K::Editable, rf::OAz, "OAz", "[cm]", 35, false, W, A::Right},
    {P::Nodes, "DBGrid22", K::Fixed, rf::dRC4, "_RC4", "Gł.[m]", 40, true, S, A::Left},
    // WYMIARY
    {P::Dimensions, "DBGrid13", K::Fixed, rf::Pkt, "Pkt", "PZ", 80, true, S, A::Centre},
    {P::Dimensions, "DBGrid13", K::Fixed, -1, "__LB6", "", 45, true, S, A::Left},
    {P::Dimensions, "DBGrid13", K::Fixed, rf::RN4, "RN4", "", 45, true, S, A::Right},
    {P::Dimensions, "DBGrid3", K::Editable, rf::RC1, "RC1", "Rz. górna", 52, false, W, A::Right},
    {P::Dimensions, "DBGrid3", K::Editable, rf::RC2, "RC2", "Rz. dolna", 52, false, W, A::Right},
    {P::Dimensions, "DBGrid3", K::Editable, rf::SK(1), "SK1", "Właz", 32, false, W, A::Right},
    {P::Dimensions, "DBGrid3", K::Editable, rf::SK(2), "SK2", "PP", 34, false, W, A::Right},
    {P::Dimensions, "DBGrid3", K::Editable, rf::SK(3), "SK3", "P. odc.", 40, false, W, A::Right},
    {P::Dimensions, "DBGrid3", K::Editable, rf::SK(4), "SK4", "Kr.- komin", 54, false, W, A::Right},
    {P::Dimensions, "DBGrid3", K::Editable, rf::SK(5), "SK5", "liczba", 36, false, W, A::Right},
    {P::Dimensions, "DBGrid3", K::Editable, rf::SK(6), "SK6", "Kr.- komora", 60, false, W, A::Right},
    {P::Dimensions, "DBGrid3", K::Editable, rf::SK(7), "SK7", "liczba", 36, false, W, A::Right},
    {P::Dimensions, "DBGrid3", K::Editable, rf::SK(8), "SK8", "F1", 34, false, W, A::Right},
    {P::Dimensions, "DBGrid3", K::Editable, rf::SK(9), "SK9", "F2", 34, false, W, A::Right},
    {P::Dimensions, "DBGrid3", K::Editable, rf::SK(10), "SK10", "pods", 34, false, W, A::Right},
    {P::Dimensions, "DBGrid23", K::Fixed, rf::SK27, "SK27", "Hs[m]", 40, true, S, A::Left},
    {P::Dimensions, "DBGrid23", K::Fixed, rf::dRC4, "_RC4", "Gł.[m]", 40, true, S, A::Left},
    // WŁĄCZENIA
    {P::Connections, "DBGrid14", K::Fixed, rf::Mb, "Mb", "", 60, true, S, A::Right},
    {P::Connections, "DBGrid14", K::Fixed, rf::Pkt, "Pkt", "PZ", 65, true, S, A::Centre},
    {P::Connections, "DBGrid4", K::Editable, rf::OpisW1, "OpisW1", "Włączenie 1", 325, true, Yl, A::Left},
    {P::Connections, "DBGrid4", K::Editable, rf::OpisW2, "OpisW2", "Włączenie 2", 324, true, Yl, A::Left},
    // UWAGI
    {P::Notes, "DBGrid15", K::Fixed, rf::Mb, "Mb", "", 60, true, S, A::Right},
    {P::Notes, "DBGrid15", K::Fixed, rf::Pkt, "Pkt", "PZ", 65, true, S, A::Centre},
    {P::Notes, "DBGrid5", K::Editable, rf::OOpis1, "OOpis1", "Informacja 1", 325, false, W, A::Left},
    {P::Notes, "DBGrid5", K::Editable, rf::OOpis2, "OOpis2", "Informacja 2", 324, false, W, A::Left},
};
// clang-format on

}  // namespace

// The span views the constant array without copying it. The array lives as long as the program, so
// the result may be kept, and its length follows the table when rows are added. Rows come in table
// order, with those of one grid next to each other.
std::span<const RouteColumn> RouteSheetColumns() { return kColumns; }

// The first member is the field for the column titled X, the second for the one titled Y.
CoordinateBinding RouteCoordinateFields(bool geodeticAxes) {
  // With geodetic axes the two fields trade places while the titles stay, so the X column shows
  // rf::Y. The other case equals the binding written in the table.
  return geodeticAxes ? CoordinateBinding{rf::Y, rf::X} : CoordinateBinding{rf::X, rf::Y};
}

// Only the two lowest bits count, and bit 0 is tested first. So 0 and 2 both give the first
// binding, 1 and 5 the second, 3 and 7 the third. The first two members are for the connection
// columns, the third for the edit panel's description.
DescriptionBinding RouteDescriptionFields(int32_t wersja) {
  namespace d = data::derived;
  // Bit 0 clear settles it whatever bit 1 holds. These are the fields the table gives to DBGrid4.
  if (!(wersja & 1)) return {rf::OpisW1, rf::OpisW2, d::Text1};
  // Bit 0 is known to be set here, so this case means low bits 01. Swapping the two tests would
  // send the value 0 here instead of to the first binding.
  if (!(wersja & 2)) return {rf::dOpisW1, rf::dOpisW2, d::Ozn1};
  return {rf::dOOpisW1, rf::dOOpisW2, d::Opis1};
}

}  // namespace sheets
