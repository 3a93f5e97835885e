#pragma once
// Surface features that a profile crosses, drawn at a crossing: a grass strip, a road or pavement
// (a flat band at the crossing's level or a strip along the terrain) and a railway track. The
// crossings call them on the layer they have selected. Widths and levels are metres, positions
// sheet millimetres.
#include <cstdint>
#include <string_view>

namespace profile {

class TProfileSheet;

// "ISTN.", "LIKW." and "NIECZ." (any case) follow the existing terrain ("TI"); anything else the
// designed terrain ("TP").
std::string_view SurfaceTerrainKind(std::string_view status);

// The grass points across a feature: how many steps (points 0..Count) and how far apart (sheet mm).
// The count comes from the data, so it is bounded by the sheet: at most `sheetMm` mm are covered
// (the drawn profile's length, at most the sheet's; a feature wider than that is wider than the
// sheet).
struct TGrassSteps {
  int Count = 0;
  double Step = 1;
};
TGrassSteps GrassSteps(double width, double horzScale, double sheetMm);
// The metre steps of a road strip, bounded the same way (`sheetMetres`: the drawn profile's length,
// at most the sheet's).
int StripSteps(double width, double sheetMetres);

// `recordCount` is the number of TerenSpr rows. X and the divisor are not read by the grass.
void DrawGrassSymbol(TProfileSheet& s, uint8_t mode, int group, int column, int32_t recordCount, double mb, double x,
                     double yAxis, double yTerrain, double width, double divisor, std::string_view status);
// hatch 1 road, 2 pavement.
void DrawRoadSymbol(TProfileSheet& s, uint8_t mode, int group, int column, int32_t hatch, int32_t recordCount,
                    double mb, double x, double yAxis, double yTerrain, double width, double divisor,
                    std::string_view status);
// The width is not read: a track is 1.6 m wide.
void DrawTrackSymbol(const TProfileSheet& s, uint8_t mode, int group, int column, int32_t recordCount, double mb,
                     double x, double yAxis, double width, double divisor, std::string_view status);
// Whether a TerenSpr row lies at lower < Mb <= chainage; the cursor is left on the first such row.
// A key seek finds the row a scan from the first row would stop on.
bool FindTerrainPointBetween(const TProfileSheet& s, int32_t recordCount, double chainage, double lower);

}  // namespace profile
