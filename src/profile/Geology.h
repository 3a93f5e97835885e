#pragma once
// Geology on the profile: the geological layer lines of a profile (object rows "warstwa") and its
// boreholes (rows "odwiert"), with their water table, seepage and layer-code marks, level or depth
// values and level leaders.
#include <cstdint>
#include <string_view>

namespace profile {

class TProfileSheet;

// What a mark code draws (compared upper-cased).
enum class TGeologyMark { None, Water, Seepage, Bracket, Text };
TGeologyMark ClassifyGeologyMark(std::string_view code);

// The bracket mark's reach left (Before) and right (After) of its x, for a text width w:
// alignment 1 centred, 2 to the left, anything else to the right.
struct TBracketReach {
  double Before = 0, After = 0;
};
TBracketReach BracketReach(double w, int alignment);

// The open triangle with its apex at (x, y), filled when `filled`; "WW" draws two 3 mm apart.
void DrawWaterLevelMark(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y,
                        std::string_view code);
// Seven strokes zigzagging between y and y + 1, each `step` further in x, first upwards.
void DrawSeepageMark(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double step);
// A bracket over a layer code of text style `style`.
void DrawBracketMark(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, int style,
                     int alignment);

void DrawGeology(TProfileSheet& s, uint8_t mode, int group, int column);

}  // namespace profile
