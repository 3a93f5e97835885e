#pragma once
// Unit Odcinki (cell painting): how the segments sheet's grids draw a cell, as rules of a plain
// row and cell. An empty cell shows the automatic value (what the computation or the project
// defaults supply) over a hatch; the colours tell a value's source, a locked cell, an end level
// outside the depth corridor and a slope against the project's flow setting. The Qt delegate only
// carries out what these rules return; reading a row for them never moves a cursor.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sheets/SheetColours.h"

namespace sheets {

using TRgb = Rgb;

// Where a cell's text goes: from the left edge plus Offset, centred, or ending Offset pixels
// before the right edge.
enum class TTextPlace { Left, Centre, Right };

// The fields of the segments grids by position.
namespace segcol {
inline constexpr int Pkt = 11, Odl = 12, RTp = 18, K1 = 23, K2 = 24, K3 = 25, K4 = 26, RC3 = 29, RC4 = 30,
                     Ozn2 = 38, OID = 44, OOdl = 47, OK1 = 58, OK2 = 59, ORC1 = 62, ORC2 = 63, ORC3 = 64,
                     ORC4 = 65, ODn = 69, ODw = 70, OOzn1 = 72, OOzn2 = 73;
}  // namespace segcol

// The values of a segment row the painters and commands read.
struct TSegmentRow {
  int32_t Obiekt = 0, ONr = 0;
  std::string Kind, Pkt, OPkt, OID;
  double Mb = 0, Odl = 0, OOdl = 0, OMb = 0, RTp = 0, RN1 = 0, RN2 = 0, RN3 = 0, RN4 = 0, ORN4 = 0;
  // Derived texts: _Opis2, _Ozn2, _Text2; the trench's _OOpis1/2, _OOzn1/2, _OText1/2.
  std::string Opis2, Ozn2, Text2, OOpis1, OOpis2, OOzn1, OOzn2, OText1, OText2;
  double ODw = 0;  // _ODw, the trench bottom width in force
};

// A row's fields by position, however the caller reaches the row (the grid's model reads rows
// without moving the cursor; the handlers read the cursor's current row).
struct TRowReader {
  std::function<int32_t(int field)> Integer;
  std::function<double(int field)> Number;
  std::function<std::string(int field)> Text;
};
TSegmentRow ReadSegmentRow(const TRowReader& row);

// What the sheet, the main window, the project and the profile set for every cell.
struct TSegmentPaintSettings {
  bool ShowAutoValues = true;
  int Decimals = 2;          // item of the precision switch + 2
  bool SheetActive = true;   // the focus colour is navy while the sheet is the active form, grey otherwise
  int32_t ProjectWersja = 0;  // bit 0 dictionary on, bit 1 descriptions bilingual
  int32_t ProjectFlow = 0;    // the project's ODC: 0 means a slope below 0 runs against the flow
  int32_t ProfileProfil = 0;  // above 0: a branch, whose first point is locked
  std::string ProfileRC3, ProfileRC4;  // the depth corridor's bounds (texts; empty: 0 and no limit)
  bool CalcFromEnd = false;   // the profile's calculation direction is "K"
  bool EditOutletLevel = false;  // "Edycja rzędnej wylotu" checked
  // The profile's or the project's defaults: the pipe size text, the trench values formatted
  // (K1, K2 and the drainage values RN1, RN2 with 2 decimals), the wall angle and slope.
  std::string DnText, K1Text, K2Text, OK1Text, OK2Text;
  double K3 = 0, K4 = 0;
};

struct TSegmentCell {
  int Field = -1;      // the column's field position
  std::string Stored;  // the field's text
  bool Focused = false;  // drawn both selected and focused
};

// What to draw: a fill, an optional diagonal hatch over it, the text with its background, font
// and place, and for the slope column the actual slope in the right half.
struct TCellPaint {
  TRgb Fill = colour::White;
  bool Hatch = false;
  TRgb HatchColour = colour::Silver;
  TRgb TextBackground = colour::White;
  TRgb Font = colour::Black;
  bool Bold = false;
  std::string Text;
  TTextPlace Place = TTextPlace::Left;
  int Offset = 2;
  bool DrawnByGrid = false;  // the grid draws the stored value itself
  bool RightHalf = false;    // from the left edge + half the width + 5
  TRgb RightFill = colour::Silver, RightFont = colour::Black;
  std::string RightText;     // right-aligned 2 pixels before the right edge
};

bool IsArrow(std::string_view text);

// The depth corridor of the profile, in units of 0.0001 m, and whether a row's end level lies in
// it; only ORC4's cells are judged by it (every other column counts as inside).
struct TDepthCorridor {
  int64_t Min = 0, Max = 99990000;
};
TDepthCorridor DepthCorridor(std::string_view profileRC3, std::string_view profileRC4);
int64_t EndLevelDepth(const TSegmentRow& row);
bool EndLevelInCorridor(const TSegmentPaintSettings& s, const TSegmentRow& row);

// The automatic text the editable grids show in an empty (or arrow) cell; none when the column
// has none, the cell holds a value, or automatic values are switched off.
std::optional<std::string> SegmentAutoText(const TSegmentPaintSettings& s, const TSegmentRow& row, int field,
                                           std::string_view stored);
// The automatic text of the trench grid's empty cells (automatic values switched on).
std::optional<std::string> TrenchAutoText(const TSegmentPaintSettings& s, const TSegmentRow& row, int field);
// What Ctrl+Enter writes into an empty cell of the column ("" for a column that has none).
std::string ToggledAutoText(const TSegmentPaintSettings& s, const TSegmentRow& row, int field);

// A cell of the editable grids of the pages "SPADEK" and "MATERIAŁ".
TCellPaint PaintSegmentCell(const TSegmentPaintSettings& s, const TSegmentRow& row, const TSegmentCell& cell);
// A cell of the trench grid (page "WYKOPY").
TCellPaint PaintTrenchCell(const TSegmentPaintSettings& s, const TSegmentRow& row, const TSegmentCell& cell);

// The fixed grids beside the editable ones.
enum class TFixedGrid { Spadek, SpadekRight, Material, Trench };
// A fixed cell by the column's name ("Pkt", "__Mbo", "OID", ...); `selected`: the row drawn as
// selected.
TCellPaint PaintSegmentFixedCell(const TSegmentPaintSettings& s, const TSegmentRow& row, TFixedGrid grid,
                                 std::string_view column, bool selected);

}  // namespace sheets
