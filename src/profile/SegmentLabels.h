#pragma once
// Slope and pipe labels: the slope text of a segment, its cells in the profile table ("Spadki,
// długości" row 15, "Średnica, materiał" row 16), and where a text fits between a segment's ends.
// The pipe segments call the two cell routines once per run of equal values; the trenches place
// their texts with PlaceTextInSpan as well.
#include <cstdint>
#include <string>
#include <string_view>

namespace profile {

class TProfileSheet;

// The slope's label text: per cent, or per mille with `perMille`; one decimal of per mille is kept
// before the text is made, none with `rounded`.
std::string FormatSlope(double slope, bool rounded, bool perMille);
// The same with option word 1 (0x80 rounded, 0x1 per mille).
std::string FormatSlope(const TProfileSheet& s, double slope);

// Where a text of `height` and `widthFactor` stands between two segment ends, half the free span
// inside each (at least 0.5 mm); x1 is the end met first in chainage.
struct TTextSpan {
  double StartX = 0, EndX = 0;
};
TTextSpan TextSpan(std::string_view text, double span, double x1, double x2, double height, double widthFactor,
                   int direction);
void PlaceTextInSpan(const TProfileSheet& s, std::string_view text, double& startX, double& endX, double span,
                     double x1, double x2, double height, double widthFactor);

// The three lines of a segment's row-16 cell: the main text split at its first separator ("|", or
// a blank when it has no "|"), the second text, and the length "L=...m" where the segment is long
// enough. q is the segment's length in sheet millimetres, kind the caller's point count.
struct TMaterialLines {
  std::string L1, L2, L3;
};
TMaterialLines MaterialLabelLines(std::string_view text, std::string_view secondText, const std::string& lengthText,
                                  double q, int kind);

// Row 15 between xStart and xEnd: the cell lines, the slope line, the slope and the length; with
// `alternative` only the second slope "w=" / "rz=" on the current layer. Kind 2 forces the long
// form (a profile of two points).
void DrawSegmentSlopeLabel(const TProfileSheet& s, uint8_t mode, int group, int column, int kind, double xStart,
                           double xEnd, double length, double slope, bool alternative);
// Row 16 between x1 and x2: the description lines and the cell's end tick; with option word 21
// 0x1 the same lines as a dimension at dimLevel.
void DrawSegmentMaterialLabel(const TProfileSheet& s, uint8_t mode, int group, int column, int kind, double x1,
                              double x2, double length, const std::string& text, const std::string& secondText,
                              double dimLevel, double dimRise, double dimHeight, double dimWidthFactor);

}  // namespace profile
