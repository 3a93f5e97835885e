#pragma once
// How the route sheet's grids paint a cell: functions of a plain row and cell input, which the Qt
// delegate draws. Reading the row never moves the route cursor.
#include <cstdint>
#include <optional>
#include <string>

#include "sheets/RouteSheetKeys.h"

#include "sheets/SheetColours.h"

namespace sheets {

// Where a cell's text stands: the offset is from the left edge, or from the right edge for Right.
enum class TextAlign { Left, Centre, Right };

// What one cell shows. With Default the grid draws the field's own display text and nothing else.
struct CellPaint {
  bool Default = false;
  Rgb Background = colour::White;
  bool Hatched = false;  // white-bordered rectangle, backward-diagonal hatch over the background
  Rgb Hatch = colour::Black;
  bool TextBox = false;  // a solid box behind the text
  Rgb Box = colour::White;
  std::string Text;
  Rgb Font = colour::Black;
  bool Bold = false;
  TextAlign Align = TextAlign::Left;
  int Offset = 2;
};

// The route row as the painters read it (the reader fills it from the current row of the grid's
// cursor). Empty values are empty optionals.
struct RouteRowFacts {
  std::string ID, Stat, Typ, Rodz;  // Typ, Rodz: the node's effective type and kind (_Typ, _Rodz)
  std::string OwnTyp;               // the row's own Typ (fixed grid)
  std::string MbText;
  double Mb = 0, Odl = 0;
  int32_t ONr = 0;
  std::optional<double> RTi, RTp, RN4, dRC1, dRC2, dRC4, dDn, OK4, SK14, SK27;
  std::string OODC, Index, dText1, dOzn1, dOpis1;
  std::optional<double> SKAuto[10];  // SK11..SK20, the catalogue's SK1..SK10
  bool TerrainRow() const { return ID != "PZ" && ID != "PW"; }
};

// The cell: its column's field, its own value, and what the sheet and the program around it say.
struct RouteCellFacts {
  RoutePage Page = RoutePage::Course;
  int Field = -1;
  std::optional<std::string> OwnText;  // the field's display text; empty value: nullopt
  std::optional<double> OwnNumber;     // numeric fields
  bool Focused = false;                // selected and focused
  bool Selected = false;               // the current row (fixed grids)
  bool SheetActive = true;
  bool ShowAutoValues = true;
  int Precision = 0;                   // 0: 2 decimals for Mb and Odl, 1: 3
  int PointKind = 1;                   // new-point kind: 0 "---", 1 node, 2 terrain point
  // Project and profile.
  int32_t ProjectWersja = 0;
  std::string ProjectTyp;
  int32_t ProjectKt = 0;
  int32_t ProfileBranch = 0;
  // Drawing settings the automatic values depend on.
  double ProfileTextHeight3 = 0, ProfileHorzScale = 0;
  double PlanTextHeightNodes = 0, PlanTextHeightTerrain = 0;  // configuration rows 16 and 9
  int PlanDrawingKind = 0;
  double PlanBaseHorzScale = 1;
  bool OptionWordsHitMask1 = false;
};

// A number with fixed decimals and the program's decimal mark, rounded as every shown number is.
std::string FixedText(double value, int decimals);
// The column's automatic value for an empty cell ("" when it has none).
std::string RouteAutoValue(const RouteRowFacts& row, const RouteCellFacts& cell);
// Whether the column does not apply to the row's kind or node type.
bool RouteCellNotApplicable(const RouteRowFacts& row, int field);
// The value-source colour of an empty cell.
Rgb RouteSourceColour(const RouteRowFacts& row, const RouteCellFacts& cell);

// The editable grids (not the notes page).
CellPaint PaintRouteCell(const RouteRowFacts& row, const RouteCellFacts& cell);
// The fixed grids; `calc` names a calculated label field ("__LB1", ...) instead of a position.
CellPaint PaintRouteFixedCell(const RouteRowFacts& row, const RouteCellFacts& cell, const std::string& calc = "");

}  // namespace sheets
