#pragma once
// The designed (layer 1) and existing (layer 2) terrain lines of a profile with their datum steps
// and the surface features cut into them, the existing line's table values and level markers, and
// the comparison level in force at a chainage.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/PlaneGeometry.h"

namespace profile {

class TProfileSheet;

// The comparison level in force at a chainage (OODC of the last terrain row at or before it);
// leaves TerenSpr on the row read.
int32_t ComparisonLevelAt(const TProfileSheet& s, double chainage);

void DrawDesignedTerrain(TProfileSheet& s, uint8_t mode, int group, int column);
void DrawExistingTerrain(TProfileSheet& s, uint8_t mode, int group, int column);

// "TP", "TI", "EXIT" or empty; moves OpisyPom.
std::string NextSurfaceKind(const TProfileSheet& s, bool useStatus, double chainage, double previousChainage);
// The first `count` vertices as an open polyline on `layer`; nothing below two.
void DrawTerrainPolyline(const TProfileSheet& s, uint8_t mode, int group, int column, int count,
                         std::span<const TTaggedPoint> vertices, int layer);

// ---- the rules behind the lines, free of cursors and sheet

// A road ("droga") or terrain strip ("teren") of the description list.
struct TSurfaceFeature {
  std::string Kind;     // ID
  double Mb = 0;        // centre chainage
  double Width = 0;     // _Dn
  std::string Status;   // Stat
  double MiddleLevel = 0, LowEdgeLevel = 0, HighEdgeLevel = 0;  // _RC1; _RC2 at the lower chainage; _RC3
};

// Half width and inner offset (m) of the four-point cross-section cut into a line.
struct TFeatureReach {
  double Half = 0, Inner = 0;
};
TFeatureReach FeatureReach(const TSurfaceFeature& f);

// What one description row means to the terrain row at `chainage`: go on with the next row, met by
// the designed line ("TP"), met by the existing line ("TI"), or no later row can be met ("EXIT").
// `roads`: option word 13 bit 0x8 ("Poziomowanie dróg i chodników").
enum class TSurfaceMatch { Next, Designed, Existing, Exit };
TSurfaceMatch MatchSurfaceFeature(const TSurfaceFeature& f, bool useStatus, double chainage,
                                  double previousChainage, bool roads);

// The table value a terrain row of the existing line writes: none for route nodes ("PZ"),
// connection points ("PW") and rows whose Dw is "NIE"; else Kind 1 when the row stands further than
// twice the height of text style 2 from the previous point, -1 (written only when forced) when
// closer, Force the upper-cased Dw.
struct TTerrainTableValue {
  bool Write = false;
  int Kind = 0;
  std::string Force;
};
TTerrainTableValue TerrainTableValue(std::string_view id, std::string_view dw, double odl, double horzScale,
                                     double style2Height);

// A line vertex with the marker of a terrain row whose own level was entered (1.0) or not (0.0).
// The marker's eight bytes take the place of the tag and extra words, as the display list keeps them.
TTaggedPoint MarkedVertex(double x, double y, double marker);
double VertexMarker(const TTaggedPoint& p);

}  // namespace profile
