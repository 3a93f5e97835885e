#pragma once
// The columns of the route sheet's grids, page by page, as one table the Qt window binds: the
// field by position (or a calculated field by name), title, width, whether it is read-only, its
// colour and its alignment.
#include <cstdint>
#include <span>

#include "sheets/RouteSheetKeys.h"
#include "sheets/RouteSheetPaint.h"

namespace sheets {

enum class RouteGridKind {
  Fixed,      // left (or right) of the editable grid: silver, read-only, whole-row selection
  Editable,   // the page's editable grid
  Defaults,   // the project-defaults grid of the nodes page (the project row)
};

enum class ColumnAlign { Left, Centre, Right };

struct RouteColumn {
  RoutePage Page;
  const char* Grid;  // "DBGrid1", ...
  RouteGridKind Kind;
  int Field;         // position in the route row (the project row for Defaults); -1: by Name
  const char* Name;  // a calculated field ("__LB1") when Field is -1, else the field's name
  const char* Title;
  int Width;
  bool ReadOnly;
  Rgb Colour;        // the column's background
  ColumnAlign Align;
  bool GrayFont = false;
};

// Every column of every grid, in page order and, within a grid, left to right. PRZEBIEG carries
// both layouts (DBGrid1 spatial, DBGrid21 linear) and columns 8 and 9 of DBGrid1 as bound on
// surveyors' axes off (X, Y); see RouteCoordinateFields.
std::span<const RouteColumn> RouteSheetColumns();

// Columns 8 and 9 of the spatial layout keep their titles "X" and "Y"; on geodetic axes they show
// and edit Y and X.
struct CoordinateBinding {
  int TitledX, TitledY;
};
CoordinateBinding RouteCoordinateFields(bool geodeticAxes);

// The description fields by the project's dictionary mode (its Wersja bits 0 and 1): the two
// columns of the connections page and the edit panel's description. Basic without bit 0, the
// meaning with bit 0 alone, the translation with both.
struct DescriptionBinding {
  int Connection1, Connection2, EditDescription;
  bool operator==(const DescriptionBinding&) const = default;
};
DescriptionBinding RouteDescriptionFields(int32_t projectWersja);

}  // namespace sheets
