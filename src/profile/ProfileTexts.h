#pragma once
// Descriptions on the profile sheet: a text of several lines, a leader label (leader, shelf, texts
// above and below) and a dimension label (dimension line, extension lines, ticks, texts).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace profile {

class TProfileSheet;

struct TMultilineText {
  int32_t Justification = 0;  // 0 left, 1 centre, 2 right, 5 fitted between the anchors
  int32_t Angle = 0;
  double LinePitch = 0;  // each next line moves 0.8 x LinePitch in y
  double LineStepX = 0;  // and LineStepX in x
  double EndY = 0, EndX = 0;
  double StartY = 0, StartX = 0;
  double WidthFactor = 1;
  double Height = 0;
  int32_t Style = 0;
  int32_t Layer = 0;
  std::string Text;  // lines separated by "|"
};

struct TLeaderLabel {
  double Dy = 0, Dx = 0;  // the leader's rise and run (mm)
  double Shelf = 0;       // shelf length (mm); its sign gives the side
  double Level = 0;       // level of the anchor point (m)
  double X = 0;           // sheet x of the anchor
  double WidthFactor = 1, Height = 0;
  int32_t Style = 0, Layer = 0;
  std::string Below2, Below1, Above2, Above1;
  std::string Orientation;  // "PIONOWY": vertical shelf
  std::string Kind;         // "TEKST": text only
  std::string LeaderMode;   // "ODNOSNIK": the shelf even without texts
};

struct TDimensionLabel {
  double Rise2 = 0, Rise1 = 0;
  double Offset = 0;
  double Length = 0;  // signed
  double Level = 0;   // m
  double X = 0;
  double WidthFactor = 1, Height = 0;
  int32_t Style = 0, Layer = 0;
  std::string Below2, Below1, Above2, Above1;
  std::string Orientation;  // "PIONOWY": vertical
  std::string Kind;         // not read here
};

// The lines of a text separated by "|", at most ten: from the tenth "|" on the rest is dropped.
std::vector<std::string_view> SplitTextLines(std::string_view text);
// A description's two parts: as two lines first|second, or the second only when the first is empty.
std::string JoinDescription(const std::string& first, const std::string& second, bool asTwoLines);
// How far inside each anchor a fitted line starts: centred at its natural width when that is less
// than the span, else 0.1 mm.
double FittedTextInset(size_t characters, double height, double widthFactor, double span);

void DrawMultilineText(const TProfileSheet& s, uint8_t mode, int group, int column, TMultilineText t);
// The labels join their texts by the project's Wersja: bit 0x4 Above1|Above2, bit 0x8 Below1|Below2.
void DrawLeaderLabel(const TProfileSheet& s, uint8_t mode, int group, int column, TLeaderLabel l);
void DrawDimensionLabel(const TProfileSheet& s, uint8_t mode, int group, int column, TDimensionLabel d);

}  // namespace profile
