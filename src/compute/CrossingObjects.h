#pragma once
// Crossing objects: the utility rows ("uzbr") of the objects table, what the profile's trench
// crosses (sewers, mains, cables, roads, ditches, fences, foundations, casings, connections, or a
// segment of another project of the file). From the entries of the row: the expanded type and
// kind, sizes, class, terrain levels and surface class, the axis, bottom and top levels, the two
// descriptions in the three text variants, the leader offsets and the value-source mask ONr.
#include <array>
#include <string>
#include <string_view>

#include "compute/LabelDictionary.h"

namespace data {
class Program;
}

namespace compute {

// ---- rules ------------------------------------------------------------------------------------

// The full type word of an abbreviated crossing type ("kan" -> "KAN.", "rów" -> "ROW"); a text that
// no rule knows comes back unchanged.
std::string ExpandCrossingType(std::string_view type);
// The kind by the type's table ("KAN." + "san" -> "SAN."); other types upper-case the kind, "INNE"
// keeps it as entered.
std::string CrossingKind(std::string_view type, std::string_view kind);
// The class code: 1 sewers, 2 water, 4 heating, 8 gas, 16 cables, 32 surfaces and lines, 64 another
// project's segment, 0 anything else.
int CrossingClassCode(std::string_view type);
// "DROGA", "CHODNIK", "TORY", "ROW", "NASYP".
bool IsSurfaceCrossing(std::string_view type);
// 0 for an empty text or one that starts with a positive number; else the first positive number
// from character 2, 3, 4 or 5 on; else 0.
double NumberAfterPrefix(std::string_view text);

// What the type, kind and sizes of a crossing come from.
struct CrossingClassInput {
  std::string TypeEntry, KindEntry, SizeEntry, Material;  // Typ, Rodz, Dn, Mat ("JT" already empty)
  std::string CatalogueDn;
  double PipeSize = 0;        // RN2
  bool OtherProject = false;  // the type names a project of the file ("!" + its identifier)
};
struct CrossingClass {
  std::string Type, Kind;        // _Typ, _Rodz
  double Size = 0, Vertical = 0;  // _Dn, _Dw (another project's segment: 0, the caller fills them)
  int Code = 0;                  // _Stat
  std::string SurfaceClass;      // OID
  double TerrainOffset = 0;      // where the terrain is taken, from Mb
};
CrossingClass ClassifyCrossing(const CrossingClassInput& in);
// Rounding to 4 decimals (halves to even).
double Round4(double v);

// The level of a point `distance` along another project's segment ending at node N.
double OtherSegmentLevel(double distance, double startLevel, double slope, double length, double endLevel);

// Where a surface's edges lie: from its middle m, half its width each way.
struct SurfaceSpan {
  double Low = 0, High = 0;
};
SurfaceSpan SurfaceSpanOf(std::string_view type, double size, double mb);

// What the levels of a crossing come from.
struct CrossingLevelInput {
  std::string RC1, RC2;                      // level entries
  std::string CatalogueRC1, CatalogueRC2;
  std::string Type, Kind, State, Material;   // _Typ, _Rodz, Stat, Mat
  double Vertical = 0, Size = 0;             // _Dw, _Dn
  double Terrain = 0;                        // existing terrain for a level-reference state, else design
  double PipeLevel = 0, PipeSize = 0, LevelAxisFraction = 0;  // RN4, RN2
  double SurfaceLow = 0, SurfaceHigh = 0;    // the terrain at a surface's two edges
  bool RelativeOnlyWithAt = false;           // option word 11, bit 1
};
struct CrossingLevels {
  std::string LevelKind = "Ro";  // "Ro" the axis is given, "Rd" the bottom
  std::string Marker;            // "", "#" (automatic: kept out of the text), "~", "^"
  double Vertical = 0;           // _Dw, changed when two levels give it
  double Axis = 0, Bottom = 0, Top = 0;  // _RC1, _RC2, _RC3
};
CrossingLevels ResolveCrossingLevels(const CrossingLevelInput& in);
// Whether a state word refers the levels to the existing terrain ("ISTN.", "LIKW.", "NIECZ.").
bool RefersToExistingTerrain(std::string_view state);

// What the texts of a crossing are made of.
struct CrossingTextInput {
  int Code = 0;                         // the class code
  std::string State, TypeEntry, KindEntry, Material;  // Stat, Typ, Rodz, Mat ("JT" already empty)
  std::string Type, Kind;               // _Typ, _Rodz
  std::string Ozn1, Ozn2, Opis1, Opis2; // description entries and second sources
  std::string SizeEntry;                // Dn
  bool BothLevelEntries = false;        // RC1 and RC2 both entered
  std::string RC3, RC4;                 // leader offsets
  std::string CatalogueOpis1;
  std::string LevelKind, Marker;
  double Axis = 0, Bottom = 0, Size = 0, Vertical = 0;  // _RC1, _RC2, _Dn, _Dw
  int32_t CapitalsWord = 0, NoLevelWord = 0;  // option words 28 and 20
};
struct CrossingTexts {
  std::array<std::string, 3> First, Second;
  bool FirstTranslated = false, SecondTranslated = false;
  bool ClearCatalogueDescription = false;  // an own entry took the catalogue description's place
  double Dx = 0, Dy = 0;
};
CrossingTexts BuildCrossingTexts(const CrossingTextInput& in, const TLabelTexts& labels, TTranslator& translator);

// ---- on the cursors ---------------------------------------------------------------------------

// Scans the projects of the open file (the crossing cursors' ProjektyPlan) from the first for one
// whose ID upper-cased equals `id`, and leaves the cursor there.
bool FindProjectByIdentifier(data::Program& p, std::string_view id);
// Everything above for ObiektyPom's current row (in edit state; the caller posts).
void DescribeCrossing(data::Program& p, int terrainRows);

}  // namespace compute
