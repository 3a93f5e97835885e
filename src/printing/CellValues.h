#pragma once
// The texts of a printable row's cells: which value a cell shows (entered or computed, by the
// "Wartości" setting), its number format, and whether a long text is cut (paper and CAD file) or
// kept whole (text file). Also each column's alignment on paper and whether it counts as text in
// the text file.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "printing/PrintCanvas.h"
#include "printing/PrintLayouts.h"

namespace printing {

// One row of the rows cursor, read by field name.
class TRowValues {
 public:
  virtual ~TRowValues() = default;
  // The stored text; "" when the field is null (numbers in their shortest form).
  virtual std::string Text(std::string_view field) = 0;
  // The number; 0 when null or no number.
  virtual double Number(std::string_view field) = 0;
};

enum class TCellPurpose { Print, File };

// What a row's cells read besides the row.
struct TCellContext {
  TPrintTableKind Kind = 0;
  int Bit = 1;
  TCellPurpose Purpose = TCellPurpose::Print;
  int ValueKind = 0;          // A7: 0 absolute, 1 screen, 2 user
  bool GeodeticXY = false;    // "Wsp. geodezyjne": X shows N16, Y shows N15
  int CoordinateDecimals = 2; // the plan's precision + 2
  std::string ProfileNumber;  // "k", "k.b", "k.b.c" of the auxiliary profile
  std::string CalcDirection;  // its calculation direction letter
  std::string ProfileDn;      // its Dn, or the project's
  int DictionarySwitches = 0; // the project's N4: bit 0, bit 1 choose the description variant
  std::array<std::string, 41> ProjectFields;  // texts of the auxiliary project row N0..N40
};

struct TPrintCell {
  std::string Text;
  int Width = 0;  // the column's width in its output's units
  friend bool operator==(const TPrintCell&, const TPrintCell&) = default;
};

// The cells of the current row; rowNo counts from 1 within the table.
std::vector<TPrintCell> FormatPrintRowCells(const TCellContext& ctx, const TPrintTableLayout& layout, int rowNo,
                                            TRowValues& row);
// One cell (exposed for the case tables).
std::string FormatPrintCell(const TCellContext& ctx, const std::string& field, int rowNo, TRowValues& row);

// "Cut n": a text of more than n characters (not bytes) becomes its first n and "...".
std::string CutText(std::string_view text, size_t n);

// Alignment of a data cell on paper.
TTextAlign PrintCellAlign(TPrintTableKind kind, const std::string& field);
// Whether the column counts as text in the text file (delimited, widened); kind -1 is the head row.
bool IsTextColumn(TPrintTableKind kind, const std::string& field);

}  // namespace printing
