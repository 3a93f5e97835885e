#pragma once
// The painters' inputs read from the current row of a route cursor. Reading never moves the
// cursor: the grid hands over a cursor already on the row it paints.
#include "sheets/RouteSheetPaint.h"

namespace tables {
class Cursor;
}

namespace sheets {

RouteRowFacts ReadRouteRow(tables::Cursor& c);
// The cell's own value (text, and number for numeric fields); empty values stay empty.
void ReadOwnValue(tables::Cursor& c, int field, RouteCellFacts& cell);

}  // namespace sheets
