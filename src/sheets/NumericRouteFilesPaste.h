#pragma once
// Unit GeoXY (the text page): pasted lines of coordinates read into the work sheet of named
// points. Four forms: labelled ("X=... Y=... Z=... PZ=name"), separated values, fixed columns
// (a survey listing) and the vertex listing a CAD program prints.
#include <string>
#include <string_view>
#include <vector>

namespace sheets::numeric {

// The texts of one pasted line, trimmed; "" for a part the line does not hold.
struct PastedPoint {
  std::string Name, X, Y, Z;
};
using LabelledPoint = PastedPoint;

// A number that comes from outside (files, pasted text): an optional sign, digits with at most
// one decimal mark ("." or ","), and an optional exponent ("2.5E+3", "1e-2"). Anything else is
// refused rather than read loosely: a letter inside a coordinate is damaged input, not a
// different number. A value of `limit` or more, and one too large or too small for a double
// ("1e999"), is out of range.
enum class NumberState { Ok, Missing, Bad, OutOfRange };
NumberState ReadNumber(std::string_view t, double limit, double& out);

// Labels are found in either case; "Z=" is never the end of "PZ=", so a line without a level
// keeps its name and its Y. A missing label leaves it and everything after it empty.
PastedPoint ParseCoordinateLabels(std::string_view line);
// X before the first separator, Y and Z the next parts; no name. `separator` "" is a blank.
PastedPoint ParseSeparatedValues(std::string_view line, std::string_view separator);
// A listing with a name column: the name is the first 8 characters when the first blank is among
// characters 2 to 8 (blanks kept: the column is fixed), else what precedes the first blank; then
// three values separated by blanks.
PastedPoint ParseFixedColumns(std::string_view line);
// "Vertex #n ... (m) (x, y, z)": the values start two characters after "(m)"; nothing without it.
PastedPoint ParseVertexLine(std::string_view line);

// The settings of the text page.
struct PasteSettings {
  bool SeparatorMode = false;  // "Z separatorem"
  std::string Separator;       // "" is a blank
};
enum class PasteForm { Skipped, Separated, FixedColumns, Vertex, Labels };
// Which form reads a line; Skipped for a line the page does not take.
PasteForm FormOf(std::string_view line, const PasteSettings& settings);
PastedPoint ParsePastedLine(std::string_view line, PasteSettings const& settings);

// Where generated names start: the profile's route when the text page is parsed.
struct NameSeed {
  int RouteNodes = 0;
  std::string FirstNode, LastNode;
  bool Connected = false;  // the profile's Pkt is not empty
};
// A row of the work sheet: X and Y with 3 decimals, Z with 2 ("" when the line held none).
struct WorkRow {
  int Line = 0;  // the pasted text's line, from 1
  std::string Name, X, Y, Z;
};
struct PastedSheet {
  std::vector<WorkRow> Rows;
  // One message per line left out: a taken line without a readable X or Y never becomes a point
  // (it would land at 0, 0), and the user is told which line it was and why.
  std::vector<std::string> Problems;
};
// The whole text into work-sheet rows. `millimetres`: drawing scale 1 : 1, X and Y are divided by
// 1000. A 0 is a coordinate like any other.
PastedSheet ReadPastedText(std::string_view text, const PasteSettings& settings, const NameSeed& seed,
                           bool millimetres);

}  // namespace sheets::numeric
