#pragma once
// Number forms and small rules that the command-script writers (SCR, MST, CDL) share.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/PlaneGeometry.h"

namespace cad {

struct TSheetScales;
class TDrawingOutput;

// The real format of width 23: scientific notation, 15 significant digits, a 4-digit exponent and
// a blank in place of the sign of a positive value (0.5 is " 5.00000000000000E-0001").
std::string FormatReal23(double value);
// The same as a field that follows another number or a name: a positive value brings its own
// leading blank; a negative one gets a blank before its "-", so that it never runs into the text
// before it.
std::string Real23Field(double value);


// The OSMODE edit's integer: optional blanks, an optional "-", digits; anything else is 0.
long long ParseOsMode(const std::string& text);

// Vertex ranges of a chain of vertices 0..n cut into pieces of at most 101 vertices that share
// their end vertices: piece k holds 100k .. min(100k + 100, n).
std::vector<std::pair<int, int>> ChainPieces(int n);

// The height text of a text primitive: a positive height with 2 decimals (on the plan at the
// drawing scales "1 : 1000" and "1 : 1" times the plan's base scale; `planScaled` false for fitted
// texts), else the style's height text.
std::string TextHeightText(const TDrawingOutput& out, const TSheetScales& view, double height, int style, bool planScaled);
// The width-factor text of a style.
std::string TextWidthText(const TDrawingOutput& out, int style);
// The text as it goes into the file of the selected format: converted when the caller asks, and
// escaped always.
std::string FileText(const TDrawingOutput& out, std::string_view text, int convert);




}  // namespace cad
