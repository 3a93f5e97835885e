#pragma once
// Pipe and trench-layer objects: the element rows ("elem") of the objects table and the second part
// that every object row may carry in its other-end fields (a casing around a crossing utility, a
// bedding under a pipe). For each part: the expanded type and kind, the sizes and length, the
// levels against the profile's pipe, the two descriptions in the three text variants, the leader
// directions and the row's value-source mask ONr.
//
// A row has two halves: number 0, its own (Typ, Rodz, Dn, RC1..RC4, Ozn1, Ozn2 -> _Typ ... _Opis2),
// and number 1, the second (OTyp, ORodz, ODn, ORC1..ORC4, OOzn1, OOzn2 -> _OTyp ... _OOpis2).
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "compute/LabelDictionary.h"

namespace data {
class Program;
}

namespace compute {

// ---- rules ------------------------------------------------------------------------------------

// The full type word of an abbreviated element type ("rur" -> "RURA", "sączek" -> "SACZEK");
// a text that no rule knows comes back unchanged (case kept).
std::string ExpandPipeObjectType(std::string_view type);
// The derived kind: a "RURA"'s kind by its entry ("RURA", "RURA-S", "RURA-W", "AROT"); every
// other type keeps its kind entry.
std::string PipeObjectKind(std::string_view type, std::string_view kindEntry);

// Pipe-like types (they have a second size) and the annotation texts.
bool IsPipeLikeElement(std::string_view type);
bool IsTextElement(std::string_view type);

// What the sizes and length of one part are derived from.
struct ElementSizeInput {
  int Part = 0;
  std::string TypeEntry, KindEntry, SizeEntry, LengthEntry;  // Typ, Rodz, Dn, RC2 (or the O-fields)
  std::string CatalogueDn, CatalogueRC2;                      // the element catalogue of the part
  std::string FirstDescription;                               // Ozn1 (OOzn1): a text's length
  double PipeSize = 0;                                        // RN2
  std::array<double, 3> TextHeights{};                        // text styles 26, 27, 25
  // The own part, for a second part.
  std::string OwnType;  // _Typ
  double OwnSize = 0, OwnLength = 0;  // _Dn, _RC4
};
struct ElementSizes {
  std::string Type, Kind;  // _Typ, _Rodz
  bool ClearKindEntry = false;  // no type: the kind entry goes too
  double Size = 0, SecondSize = 0, Length = 0;  // _Dn, _Dw, _RC4
};
ElementSizes ElementSizesOf(const ElementSizeInput& in);

// What the levels of one part are derived from.
struct ElementLevelInput {
  int Part = 0;
  std::string Code;            // RC1 (ORC1); empty takes the catalogue's RC1
  std::string CatalogueRC1;
  std::string Type, Kind;      // derived, of this part
  double Size = 0, SecondSize = 0, Length = 0;  // _Dn, _Dw, _RC4 of this part
  double Offset = 0;           // OOdl for the second part
  // The own part, for a second part.
  std::string OwnType, OwnKind;
  double OwnSize = 0, OwnLength = 0, OwnLevel = 0;  // _Dn, _RC4, _RC1
  // The pipe at the object: stored level P, diameter D, slope s, outer size W; and where the
  // stored level lies on the section (0 invert, 0.5 axis).
  double PipeLevel = 0, PipeSize = 0, Slope = 0, OuterSize = 0;
  double LevelAxisFraction = 0;
  double DesignTerrain = 0;                  // RTp
  double TerrainAtOffset = 0;                // design terrain at Mb + Offset
  double ComparisonLevel = 0;                // the datum at Mb ("PP")
  bool RelativeOnlyWithAt = false;           // option word 11, bit 1
};
struct ElementLevels {
  double Level = 0, Bottom = 0, Top = 0;  // _RC1, _RC2, _RC3
};
ElementLevels ElementLevelsOf(const ElementLevelInput& in);
// The code a part's level is read from: its entry, else the catalogue's, upper-cased.
std::string ElementLevelCode(std::string_view entry, std::string_view catalogueRC1);

// What the texts and leader directions of one part are made of.
struct ElementTextInput {
  int Part = 0;
  bool ElemRow = false;          // the row's ID is "elem"
  std::string TypeEntry, KindEntry, State, Material;  // Typ, Rodz, Stat (own part only), Mat
  std::string Type, Kind;        // derived
  double Length = 0, Size = 0;   // _RC4, _Dn
  std::string Description1, Description2;  // Ozn1, Ozn2 (OOzn1, OOzn2)
  std::string CatalogueOpis1;
  std::string LeaderX, LeaderY;  // RC3, RC4 (ORC3, ORC4)
  bool Capitals = false;         // option 27 bit 4
  bool TextsVertical = false;    // option 22 bit 1
  bool LeadersVertical = false;  // option 22 bit 0
  bool Downwards = false;        // option 22 bit 2
};
struct ElementTexts {
  std::array<std::string, 3> First, Second;  // variants 0, 1, 2
  bool FirstTranslated = false, SecondTranslated = false;
  double Dx = 0, Dy = 0;
};
ElementTexts ElementTextsOf(const ElementTextInput& in, TTranslator& translator);

// The value-source bits of a part: 1, 2, 4, 8 for the catalogue's RC1, RC2, Dn, Opis1 and 16, 32
// for the two translation flags; the second part's are these shifted (64, 128 for the flags,
// 256 .. 2048 for the catalogue).
int32_t ElementSourceBits(int part, const TElementCatalogueValues& catalogue, bool firstTranslated,
                          bool secondTranslated);

// ---- on ObiektyPom's current row (in edit state; the caller posts) -----------------------------

// The own part of an "elem" row; ONr replaced.
void DescribeElement(data::Program& p, int terrainRows);
// The second part of any row, or its cleared fields; its bits of ONr replaced.
void DescribeElementSecondPart(data::Program& p, int terrainRows);
// The levels of one part (the placement calls it for part 1).
void ResolveElementLevels(data::Program& p, int terrainRows, int part);

}  // namespace compute
