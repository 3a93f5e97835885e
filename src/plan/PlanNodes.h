#pragma once
// A route node on the plan: its symbol (well, chamber, gully or fitting outline) and its label
// block (point name, levels, coordinates) with its leader; and the two chamber outlines the segment
// labels also draw.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/OutputFormat.h"

namespace profile {
class TProfileSheet;
}

namespace plan {

// The node at the auxiliary route cursor (TrasaPom); `nodeNumber` 1 for the profile's first node,
// `firstAzimuth` the direction of the profile's first segment (degrees), `dn` the node's _Dn.
void DrawPlanNode(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, int nodeNumber,
                  double firstAzimuth, double dn);

// Rectangular outline `length` along `angle` (degrees) by `width`, centred on (cx, cy); in file mode
// length and width are divided by `scale`. On the current layer.
void DrawPlanChamberOutline(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, double length,
                            double width, double cx, double cy, double angle, double scale);
// Outline of a channel gully: as the chamber's, half-width width/2 on the left and length/2 on the
// right of the direction.
void DrawPlanChannelOutline(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, double length,
                            double width, double cx, double cy, double angle, double scale);

// ---- The label's rules, without the sheet.

// "STUDNIA", "STUDZIENKA", "KOMORA", "OSADNIK", "ZBIORNIK", "WPUST".
bool IsPlanWellType(std::string_view typ);
// The well types, "BS" and "WAVIN": drawn with their true size.
bool IsPlanSymbolType(std::string_view typ);

// The plan's text angle by option word 18 ("0°", "90°", "180°", "270°"); any other value 0.
int PlanTextAngle(int32_t word18);
// Texts read backwards along a leader of direction `leaderAngle` at text angle `textAngle`: they are
// then right-justified and the block grows against the reading direction.
bool PlanLabelBackwards(double leaderAngle, int textAngle);
// "Tylko dla PZ z dużą literą": a name whose first character lies above "Z" in code page 1250
// (lower-case and Polish letters) gets its name only; an empty name counts as code 0.
bool PlanNameLowerCase(std::string_view pkt, bool onlyUpperCase);
// Depth texts in square brackets for SCR-1 B, SCR-2 and SCR-3, round ones elsewhere.
bool PlanDepthSquareBrackets(cad::TOutputFormat format, cad::TOutputVariant variant);

// What the label reads of the node row (levels in metres; empty fields as nullopt).
struct TPlanNodeValues {
  std::string Typ, Rodz, Pkt;
  double X = 0, Y = 0;
  std::optional<double> RTp, RN4, RC1, RC2;
  std::array<std::optional<double>, 5> RW;  // _RW0 .. _RW4
};

// The options of the label that shape its texts.
struct TPlanLabelOptions {
  int32_t Word25 = 0, Word26 = 0;
  double Precision = 0;  // option float 25: "RGDec" item, decimals - 2
  bool GeoXY = false;    // CBGeoXY: the coordinate texts exchange X and Y
  bool SquareBrackets = false;
};

struct TPlanNodeTexts {
  std::string Tt, Td, Ts;
  std::array<std::string, 5> RW;
  std::string TsDepth;
  std::array<std::string, 5> RWDepth;
  std::string XText, YText;
};
TPlanNodeTexts PlanNodeTexts(const TPlanNodeValues& v, const TPlanLabelOptions& o);

// One line of the levels block: its text and its place g below the leader's end in text heights
// (negative above it).
struct TPlanLevelLine {
  std::string Text;
  double G = 0;
  bool operator==(const TPlanLevelLine&) const = default;
};
// The levels block in drawing order: settler bottom, incoming pipe, outgoing pipe, the inlets, and
// the terrain or cover level last. A line with an empty level keeps its place but is not drawn.
std::vector<TPlanLevelLine> PlanLevelLines(const TPlanNodeTexts& t, bool wellType, const TPlanLabelOptions& o,
                                           bool backwards);
// g of the lowest of the settler, incoming and outgoing lines (the coordinates go under it).
double PlanLowestLevelLine(const std::vector<TPlanLevelLine>& lines);

// Default leader length in sheet millimetres: three heights of style 43 when the levels are shown,
// one otherwise, plus `wellAddition` (the well's 0.6 x Dn at the sheet's scale).
double PlanDefaultLeaderLength(bool levelsShown, double h43, double wellAddition);
// Width of the levels block in sheet millimetres from the outgoing level's text (style 30).
double PlanLevelWidth(std::string_view ts, bool withPrefix, double h30, double w30);

}  // namespace plan
