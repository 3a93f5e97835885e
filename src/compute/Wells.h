#pragma once
// A route node's levels (top, bottom, floor) and, for a node with a construction system, its
// vertical well construction: cover, levelling, top element, relief ring, chimney rings, reducing
// slab, lower rings, base and foundation layers with heights, ring counts, outside sizes, element
// codes and dimension texts. The computation itself is a pure function of the node's entries and
// the catalogue values found for it; BuildWellConstruction reads them from the auxiliary route
// cursor and writes the result back into the row.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compute/LabelDictionary.h"

namespace tables {
class Cursor;
}

namespace data {
class Program;
}

namespace compute {

// Everything the construction reads about one node.
struct WellNodeInput {
  int32_t PZ = 1;             // 0 on the first row of a profile
  std::string Stat;           // construction system; empty: levels only
  std::string Typ, Rodz;      // full type and normalised kind (_Typ, _Rodz)
  std::string Dn;             // size text as entered (only its first character is used)
  std::string Mat;            // prefabricated base height text
  double T = 0;               // design terrain level (RTp)
  double L = 0;               // level of the outgoing pipe (RN4)
  double SlopeOut = 0;        // RN3
  double SlopeIn = 0;         // ORN3
  double D = 0;               // outgoing pipe diameter (_ODn)
  double Size = 0;            // node size in metres (_Dn)
  std::optional<double> D0;   // incoming pipe's outside diameter (_D0), null when absent
  std::optional<double> RW0;  // incoming pipe's level (_RW0), null when absent
  std::string RC1, RC2;       // top and bottom level entries
  std::array<std::string, 10> SK;  // construction entries SK1..SK10

  bool ConnectedBranch = false;   // the profile has a connection point and a branch number
  bool Axis = false;              // the project's levels refer to the pipe axis
  float LevelAxisFraction = 0;    // 0 or 0.5
  bool RelativeLevelsOnlyWithAt = false;  // option word 11 bit 0x2
  TWellCatalogueValues Well;        // the wells-catalogue entry of the node (all empty: none)
  TFittingCatalogueValues Fitting;  // the fittings-catalogue entry (its RC1 and RC2 are read)
};

// The result, as it goes into the row.
struct WellConstruction {
  std::string RC1, RC2;             // level entries, possibly replaced by their mark
  std::array<std::string, 10> SK;   // construction entries; SK2, SK4, SK6 emptied when rejected
  double Top = 0, Bottom = 0, Floor = 0;
  // SK11..SK40 as stored (index 0 = SK11): single-precision values widened, except SK27, which
  // holds the base height relative to the bottom level outside the precast systems.
  std::array<double, 30> Values{};
  std::array<std::string, 10> W;    // dimension texts W1..W10
  std::array<std::string, 10> Sm;   // element codes Sm1..Sm10

  double Sk(int n) const { return Values[static_cast<size_t>(n - 11)]; }
};

// What the dimension texts W1..W10 are made of, and nothing else: a construction's values as its
// last steps left them (SK11..SK40, index 0 = SK11; only those the texts read, the rest 0), the
// node size, the system's kind and the decimal mark of the moment (a length too long for eight
// digits is written with it).
struct WellTextInput {
  bool BsLike = false;         // "BS" or "BEWA": only the part rings are described
  bool Prefabricated = false;  // "Pref.": the base is described by its height
  char DecimalMark = ',';
  double Size = 0;             // _Dn
  std::array<float, 30> Sk{};

  bool operator==(const WellTextInput& o) const;
};
// The texts, and which of them are written (bit i for W(i + 1)); the others keep what the element
// look-ups gave them.
struct WellTexts {
  std::array<std::string, 10> W;
  uint16_t Written = 0;
};
WellTexts ComposeWellTexts(const WellTextInput& in);
// The same, computed once per distinct input: the wells of a profile repeat a few sizes and ring
// counts, and formatting the lengths was half of a construction.
const WellTexts& WellTextsOf(const WellTextInput& in);

// The well class by kind and type: 1 to 3 precast of 1000/1200/1500 mm, 4 "STUDNIA", 5 "KOMORA",
// 6 "ZBIORNIK", 7 "OSADNIK", 8 "WPUST", 0 none of them.
int WellClassOf(std::string_view kind, std::string_view type);

// The level a level entry stands for (entry trimmed; "@v" reference + v, "$v" v, "#v" or a plain
// v: v, but reference + v for v of 10 or less unless relative levels need "@").
double ParseLevelValue(std::string_view entry, double reference, bool relativeOnlyWithAt);

// The levels and construction of one node.
WellConstruction ComputeWellConstruction(const WellNodeInput& in);

// Reads the node of a route cursor (fields by name); the context values are left as they are.
void ReadWellNode(tables::Cursor& route, WellNodeInput& in);
// Writes the result into the route row; puts the cursor into edit state when it is not in edit or
// insert state already. The caller posts.
void WriteWellConstruction(tables::Cursor& route, const WellConstruction& result);

// The current node of the auxiliary route cursor (TrasaPom), with the current auxiliary profile,
// the drawing configuration's options, the label dictionary's catalogue values as its last
// look-ups left them and the level computation's placement of pipe levels (the program's hook
// LevelAxisFraction; invert levels without it); leaves the cursor in edit state (does nothing when
// the profile has no node).
void BuildWellConstruction(data::Program& p, bool axis);

// ---- the read side for the profile drawing ----

// One node's row as the drawing reads it; construction heights in sheet units.
struct TWellDrawRecord {
  int32_t Profil = 0, Obiekt = 0, PZ = 0;
  double Mb = 0;
  std::string Pkt;
  double Az = 0;
  long double X = 0, Y = 0;
  double RTi = 0, RTp = 0, RN3 = 0, RN4 = 0;
  std::string RC1, RC2, Stat, Typ, Rodz, Dn, Mat, Ozn1, Ozn2;
  int32_t ONr = 0;
  std::string ORTi, ORTp;
  double ORN3 = 0;
  std::string ORC4, ODn;
  double ODnValue = 0;  // _ODn
  std::string DrawingText;  // kept by the drawing; not filled here
  std::string Text2, Ozn2Derived, Opis2;  // _Text2, _Ozn2, _Opis2
  double Dx = 0, Dy = 0, RC1Level = 0, RC2Level = 0, RC3Level = 0, RC4Level = 0;  // _Dx .. _RC4
  std::string StatDerived, TypDerived, RodzDerived;  // _Stat, _Typ, _Rodz
  double DnValue = 0, DwValue = 0;                   // _Dn, _Dw
  std::string MatDerived, Text1D, Text2D, Ozn1D, Ozn2D, Opis1D, Opis2D;  // _Mat, _Text1 .. _Opis2
  double ORC1 = 0, ORC2 = 0, ORC3 = 0, ORC4Level = 0, ODnOther = 0;     // _ORC1 .. _ORC4, _ODn
  std::array<std::string, 10> SK;     // SK1..SK10
  std::array<float, 30> Values{};     // SK11..SK40, converted
  std::array<std::string, 10> W, Sm;  // W1..W10, Sm1..Sm10

  float Sk(int n) const { return Values[static_cast<size_t>(n - 11)]; }
};

// Fills the record from the node row the cursor stands on. Construction values are divided by the
// profile sheet's vertical scale (metres of level per sheet millimetre), counts SK15 and SK17 are
// taken as stored, null values give 0; for systems other than "Pref.", "BS" and "BEWA" the stored
// SK27 is turned back into the base height first. A scale that is not a positive number leaves the
// heights in metres.
TWellDrawRecord LoadWellRecord(tables::Cursor& route, double vertScale);

}  // namespace compute
