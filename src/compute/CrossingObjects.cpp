// Unit DataKol (crossing objects).
#include "compute/CrossingObjects.h"

#include <cmath>

#include "compute/CrossingDetection.h"
#include "compute/ObjectTextHelpers.h"
#include "compute/RouteLevels.h"
#include "compute/Wells.h"
#include "data/AuxCursorSet.h"
#include "data/CrossingCursors.h"
#include "data/DrawingConfig.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"

namespace compute {

using namespace objtext;
using tables::Cursor;
namespace f = data::field;
namespace d = data::derived;

namespace {
constexpr char kDiameterSign[] = "¤";
// The type word of a crossing with another project's segment.
constexpr char kOtherSegmentWords[] = "skrzyżowanie z";
}  // namespace

// ---- rules ------------------------------------------------------------------------------------

std::string ExpandCrossingType(std::string_view t) {
  // Tried before the rules below, so an entry that opens with one of these abbreviations takes
  // that type whatever follows it.
  static constexpr std::pair<const char*, const char*> kByHead[] = {
      {"KAN", "KAN."},   {"RUR", "RUR."},  {"S.C", "S.CIEPLNA"}, {"OBU", "OBUDOWA"},    {"WOD", "WOD."},
      {"GAZ", "GAZ."},   {"KAB", "KABEL"}, {"LIN", "LINIA"},     {"DRO", "DROGA"},      {"CHO", "CHODNIK"},
      {"TOR", "TORY"},   {"TRA", "TRAWKA"}, {"NAS", "NASYP"},    {"OGR", "OGRODZENIE"}, {"FUN", "FUNDAMENT"}};
  const std::string h = Head(t, 3);
  for (const auto& [head, type] : kByHead)
    if (h == head) return type;
  // The test starts at the fourth character, past the letters of WLACZENIE that may be typed with
  // or without Polish marks. The ROW test below skips the second character for the same effect.
  if (At(t, 4, 3) == "CZE") return "WLACZENIE";
  if (h == "PRZ") return "PRZYLACZE";
  if (Head(t, 1) + At(t, 3, 3) == "RW") return "ROW";
  if (text::PolishUpper(t) == "PLIK") return "PLIK";
  // An unknown entry is kept as typed. It then gets class code 0 and falls through to the general
  // defaults for size and level.
  return std::string(t);
}

// Expects the type already expanded by ExpandCrossingType. Within a listed type, a kind that
// matches nothing is returned as typed; other types get it in capitals. INNE keeps it untouched
// because there it is a segment name, which ReadOtherSegment compares exactly.
std::string CrossingKind(std::string_view t, std::string_view k) {
  const std::string h = Head(k, 3);
  if (t == "KAN.") {
    if (h == "SAN") return "SAN.";
    if (h == "DES") return "DESZCZ.";
    if (AsciiUpper(k) == "OG") return "OG.";
    if (h == "DRE") return "DREN.";
    if (h == "TEL") return "TELET.";
  } else if (t == "OBUDOWA") {
    if (h == "PRO") return "PROST.";
    if (h == "OKR") return "OKR.";
  } else if (t == "ROW") {
    if (h == "TRA") return "TRAPEZOWY";
    if (At(k, 7, 3) == "TNY") return "TROJKATNY";
  } else if (t == "WLACZENIE") {
    if (h == "KAN") return "KAN.";
    // The five-letter heads must come before the plain PRZ test, which would otherwise take both
    // of them.
    if (Head(k, 5) == "PRZEW") return "PRZEW.";
    if (Head(k, 5) == "PRZYK") return "PRZYK.";
    if (h == "PRZ") return "PRZYŁ.";
    if (h == "ODG") return "ODGAŁ.";
  } else if (t == "PRZYLACZE") {
    if (h == "KAN") return "KAN.";
    if (h == "WOD") return "WOD.";
    if (h == "CIE") return "CIEP.";
    if (h == "GAZ") return "GAZ.";
    if (h == "ELE") return "ELEKTR.";
  } else if (t != "INNE") {
    return text::PolishUpper(k);
  }
  return std::string(k);
}

// Each class is a separate bit, so ComposeCrossingText can AND the code with an option word to see
// whether the option covers the class. Code 0 matches no option: such a type is not put in
// capitals and its level is not suppressed by option.
int CrossingClassCode(std::string_view t) {
  if (t == "KAN.") return 1;
  if (t == "WOD.") return 2;
  if (t == "S.CIEPLNA") return 4;
  if (t == "GAZ.") return 8;
  if (t == "KABEL") return 16;
  if (OneOf(t, {"OGRODZENIE", "LINIA", "DROGA", "CHODNIK", "TORY", "ROW", "NASYP", "TRAWKA"})) return 32;
  if (t == "INNE") return 64;
  return 0;
}

// These types take Bottom and Top from the terrain at their two edges instead of from a height.
// TRAWKA is not among them, although it is sized like them.
bool IsSurfaceCrossing(std::string_view t) { return OneOf(t, {"DROGA", "CHODNIK", "TORY", "ROW", "NASYP"}); }

// Finds a size written behind a short material prefix, trying from the second to the fifth
// character: "PVC200" gives 200 at the fourth. A text that is itself a positive number gives 0, so
// a bare number in the material is not taken as a size.
double NumberAfterPrefix(std::string_view s) {
  if (s.empty() || Num(s) > 0) return 0;
  for (size_t from = 2; from <= 5; ++from) {
    const double v = Num(Chars(s, from, 15));
    if (v > 0) return v;
  }
  return 0;
}

// Four decimals, a tenth of a millimetre for values in metres. Exact halves go to the even digit
// in the default rounding mode.
double Round4(double v) { return std::nearbyint(v * 10000) / 10000; }

namespace {

// The number of a size entry, from its second character when it starts with "z" or "Z".
double SizeNumber(std::string_view entry) {
  if (!entry.empty() && (entry[0] == 'z' || entry[0] == 'Z')) entry.remove_prefix(1);
  return Num(entry);
}

// Used when neither the entry, the catalogue nor the material gives a size. Units are mixed on
// purpose of the caller's rule: ClassifyCrossing scales pipe-like values above 10 from
// millimetres, so 600 becomes 0.6, while 5 or 2 for a surface stay metres.
double DefaultCrossingSize(std::string_view t, std::string_view k, double pipe) {
  if (t == "OGRODZENIE") return 1;
  if (OneOf(t, {"DROGA", "FUNDAMENT", "TRAWKA"})) return 5;
  if (OneOf(t, {"CHODNIK", "TORY", "ROW", "NASYP"})) return 2;
  if (t == "OBUDOWA") return 600;
  // A connection follows the size of the pipe it joins up to a limit, then takes a fixed size. For
  // KAN. a pipe of 0.25 gives 0.25 and one of 0.3 gives 0.2; for other kinds 0.15 gives 0.15 and
  // 0.2 gives 0.1.
  if (t == "WLACZENIE") return k == "KAN." ? (pipe <= 0.25 ? pipe : 0.2) : (pipe <= 0.15 ? pipe : 0.1);
  if (t == "WOD.") return 90;
  if (t == "GAZ.") return 32;
  if (t == "PLIK") return 1;
  if (t == "KAN." || k == "KAN." || t == "S.CIEPLNA" || k == "CIEP.") return 200;
  return 50;
}

}  // namespace

CrossingClass ClassifyCrossing(const CrossingClassInput& in) {
  CrossingClass out;
  // A typed INNE counts as no type. The class INNE is reserved for rows whose "!" entry named a
  // project that was found, and their size comes later from the other segment.
  std::string t = text::PolishUpper(in.TypeEntry) == "INNE" ? std::string() : ExpandCrossingType(in.TypeEntry);
  if (in.OtherProject) t = "INNE";
  out.Type = t;
  out.Kind = CrossingKind(t, in.KindEntry);
  if (t != "INNE") {
    double q;
    // Sources in falling priority: the entry, the catalogue, a number in the material, the
    // default. An empty type stops at the entry even when that is empty, so a row without a type
    // gets no catalogue or default size.
    if (!in.SizeEntry.empty() || t.empty())
      q = SizeNumber(in.SizeEntry);
    else if (!in.CatalogueDn.empty())
      q = SizeNumber(in.CatalogueDn);
    else if (const double h = NumberAfterPrefix(in.Material); h > 0)
      q = h;
    else
      q = DefaultCrossingSize(t, out.Kind, in.PipeSize);
    double r;
    if (t == "OGRODZENIE") {
      // For a fence the number is its height, so it moves to the vertical size and the width
      // becomes 0.
      r = q;
      q = 0;
    } else if (t == "FUNDAMENT") {
      r = 0.5;
    } else if (t == "TRAWKA" || IsSurfaceCrossing(t)) {
      r = 0;
    } else {
      // Above 10 the number is read as millimetres: 200 becomes 0.2, while 0.2 stays as it is.
      // Surfaces and foundations do not pass here, so a road 12 wide keeps its 12 metres.
      if (q > 10) q *= 0.001;
      r = q;
    }
    out.Size = Round4(q);
    out.Vertical = Round4(r);
  }
  out.Code = CrossingClassCode(t);
  // The chainage of these types marks their near edge, so half the width leads to the middle,
  // where DescribeCrossing reads the terrain. TORY is left out because its chainage is already the
  // middle, as in SurfaceSpanOf.
  if (OneOf(t, {"FUNDAMENT", "TRAWKA", "DROGA", "CHODNIK", "ROW", "NASYP"})) out.TerrainOffset = out.Size / 2;
  out.SurfaceClass = OneOf(t, {"DROGA", "CHODNIK"}) ? "droga" : OneOf(t, {"ROW", "NASYP", "TORY"}) ? "teren" : "uzbr";
  return out;
}

// `g` is the distance from the segment's start node. With a start level of 100, slope 0.01 and
// length 20, g = 5 gives 100.05. At or past the end the end level is returned, and at zero or
// below the start level, so nothing is extrapolated.
double OtherSegmentLevel(double g, double startLevel, double slope, double length, double endLevel) {
  if (!(g > 0)) return startLevel;
  return length > g ? startLevel + slope * g : endLevel;
}

// The chainages at which the terrain is read for a surface's two edges. DROGA and its group reach
// half as far again as their width: size 6 at chainage 10 has its middle at 13 and spans 8.5 to
// 17.5. ROW of size 2 at 10 spans just 10 to 12.
SurfaceSpan SurfaceSpanOf(std::string_view t, double size, double mb) {
  const double half = OneOf(t, {"DROGA", "CHODNIK", "TORY"}) ? 0.75 * size : size / 2;
  const double middle = t == "TORY" ? mb : mb + size / 2;
  return {middle - half, middle + half};
}

// Decides whether depths and surface edges are taken from the TI terrain (true) or the TP terrain
// (false).
bool RefersToExistingTerrain(std::string_view state) {
  const std::string s = text::PolishUpper(state);
  return s == "ISTN." || s == "LIKW." || s == "NIECZ.";
}

namespace {

// A leading "L" or "P" (either case) marks a level as automatic.
bool TakeAutomaticMark(std::string& s) {
  // Removes one mark from the string in place, so "L1.50" leaves "1.50" and a lone "L" leaves an
  // empty entry.
  if (s.empty() || (s[0] != 'L' && s[0] != 'P' && s[0] != 'l' && s[0] != 'p')) return false;
  s.erase(0, 1);
  return true;
}

// A cable's voltage: its kind when that names one, else the material (the type pickers put it
// there).
std::string CableVoltage(std::string_view kind, std::string_view material) {
  const std::string k = text::PolishUpper(kind);
  if (k == "NN" || k == "SN" || k == "WN") return k;
  return text::PolishUpper(material);
}

}  // namespace

// Works in three stages: pick the entry and whether it means the axis ("Ro") or the bottom ("Rd"),
// turn it into one level z in that sense, then derive axis, bottom and top from z and the height
// r. Any branch that changes LevelKind must give z in the same sense.
CrossingLevels ResolveCrossingLevels(const CrossingLevelInput& in) {
  CrossingLevels out;
  const std::string& t = in.Type;
  const std::string& k = in.Kind;
  double r = in.Vertical;
  std::string e1 = in.RC1, e2 = in.RC2;
  // The marks go before the test for empty entries, so a lone "L" still falls back to the
  // catalogue. The "#" marker also keeps the level out of the description.
  if (TakeAutomaticMark(e1)) out.Marker = "#";
  if (TakeAutomaticMark(e2)) out.Marker = "#";
  if (e1.empty() && e2.empty()) {
    out.Marker = "#";
    if (!in.CatalogueRC1.empty()) e1 = in.CatalogueRC1;
    if (!in.CatalogueRC2.empty()) e2 = in.CatalogueRC2;
  }
  if (t == "TRAWKA") out.Marker = "#";

  std::string code;
  if (!e1.empty() && !e2.empty()) {
    // With both entries given, these types are placed by their bottom (RC2) and the rest by their
    // axis (RC1).
    const bool byBottom = OneOf(t, {"KAN.", "OBUDOWA", "FUNDAMENT", "OGRODZENIE"});
    code = byBottom ? e2 : e1;
    out.LevelKind = byBottom ? "Rd" : "Ro";
    if (e1 != e2) {
      const double z1 = ParseLevelValue(e1, in.Terrain, in.RelativeOnlyWithAt);
      const double z2 = ParseLevelValue(e2, in.Terrain, in.RelativeOnlyWithAt);
      // From bottom to axis is half the height, so the difference is doubled: axis 100.30 and
      // bottom 100.10 give 0.40. If the axis is not above the bottom, the classified height stays.
      if (z1 > z2) r = (z1 - z2) * 2;
    }
  } else if (!e1.empty()) {
    code = e1;
  } else if (!e2.empty()) {
    code = e2;
    out.LevelKind = "Rd";
  } else {
    code = "AUTO";
  }
  // Needed a second time because catalogue entries were filled in after the first stripping and
  // may carry a mark too.
  if (TakeAutomaticMark(code)) out.Marker = "#";
  if (code.empty()) code = "AUTO";
  code = text::PolishUpper(code);
  if (code == "AUTO") {
    // An automatic level in these states is tied to the current pipe, not to a depth below the
    // terrain.
    if (in.State == "Wylot") code = "DNO";
    else if (in.State == "Poł." || in.State == "Włącz.") code = "OŚ";
  }

  const double a = in.LevelAxisFraction, D = in.PipeSize, P = in.PipeLevel;
  // Bottom, axis and top of the current pipe. `a` is the share of its size that lies below the
  // level P: with P = 100 and D = 0.4, a = 0 gives 100, 100.2 and 100.4, and a = 0.5 gives 99.8,
  // 100 and 100.2.
  const double pb = P - D * a, pa = P + D * (0.5 - a), pt = P + D * (1 - a);
  const bool ro = out.LevelKind == "Ro";
  const double Tr = in.Terrain;
  double z;
  // The words line the crossing up with the current pipe: DNO bottom to bottom, OŚ axis to axis,
  // STROP top to top, SPAD resting on the pipe's top. Each has an axis and a bottom form; with the
  // pipe's top at 100.4 and r = 0.2, SPAD gives axis 100.5 or bottom 100.4.
  if (code == "DNO") {
    z = ro ? pb + r / 2 : pb;
  } else if (code == "OŚ") {
    z = ro ? pa : pa - r / 2;
  } else if (code == "STROP") {
    z = ro ? pt - r / 2 : pt - r;
  } else if (code == "SPAD") {
    z = ro ? pt + r / 2 : pt;
  } else if (code != "AUTO") {
    // The sign is cut off before the number is parsed and kept as the marker: "~" and "^" are
    // printed before the level, "#" hides it.
    if (code[0] == '#' || code[0] == '~' || code[0] == '^') {
      out.Marker = code.substr(0, 1);
      code.erase(0, 1);
    }
    z = ParseLevelValue(code, Tr, in.RelativeOnlyWithAt);
  } else if (t == "WLACZENIE") {
    out.LevelKind = k == "KAN." ? "Rd" : "Ro";
    z = k == "KAN." ? pb : pa;
  } else if (t == "KAN." || t == "FUNDAMENT" || (t == "OBUDOWA" && k != "OKR.") || (t == "PRZYLACZE" && k == "KAN.")) {
    // Leaves 0.8 of cover above the top: terrain 100 and r = 0.2 put the bottom at 99.0 and the
    // top at 99.2. The next branch keeps the same cover but gives the axis, 99.1.
    z = Tr - (r + 0.8);
    out.LevelKind = "Rd";
  } else if (t == "RUR." || t == "S.CIEPLNA" || k == "OKR." || (t == "PRZYLACZE" && (k == "RUR." || k == "CIEP."))) {
    z = Tr - (r / 2 + 0.8);
    out.LevelKind = "Ro";
  } else if (t == "WOD." || (t == "PRZYLACZE" && k == "WOD.")) {
    z = Tr - 1.5;
  } else if (t == "GAZ." || (t == "PRZYLACZE" && k == "GAZ.")) {
    z = Tr - 1.1;
  } else if (t != "KABEL" && !(t == "PRZYLACZE" && k == "ELEKTR.")) {
    // Ditches and embankments scale with their width: size 2 puts ROW 0.4 below the terrain and
    // NASYP 0.2 above it. Types with no rule of their own lie at terrain level.
    z = t == "LINIA" ? Tr + 3 : t == "ROW" ? Tr - 0.2 * in.Size : t == "NASYP" ? Tr + 0.1 * in.Size : Tr;
    if (t == "OGRODZENIE") out.LevelKind = "Rd";
  } else {
    const std::string voltage = CableVoltage(k, in.Material);
    // Any other or missing voltage text takes the deepest value, 0.8.
    z = voltage == "NN" ? Tr - 0.6 : voltage == "SN" ? Tr - 0.7 : Tr - 0.8;
  }

  out.Vertical = r;
  // For a surface, Bottom and Top hold the terrain at the low and high chainage edges, so on
  // falling ground Bottom can be the higher of the two.
  if (IsSurfaceCrossing(t)) {
    out.Axis = z;
    out.Bottom = in.SurfaceLow;
    out.Top = in.SurfaceHigh;
  } else if (out.LevelKind == "Ro") {
    out.Axis = z;
    out.Bottom = z - r / 2;
    out.Top = z + r / 2;
  } else {
    out.Axis = z + r / 2;
    out.Bottom = z;
    out.Top = z + r;
  }
  return out;
}

namespace {

std::string Dot1(double v) { return FormatFixedDot(v, 1); }

// Builds variant v of the first description: words or catalogue text, then an addition or the
// size, then the level. `catalogue` is shared by the three calls, and a pass that clears it leaves
// it empty for the later ones and for BuildCrossingTexts to notice.
std::string ComposeCrossingText(const CrossingTextInput& in, const TLabelTexts& labels, std::string_view source,
                                const std::string& typeWord, const std::string& kindWord, bool sizeFlag, int v,
                                TTranslator& tr, std::string& catalogue) {
  std::string state = in.State, type = typeWord, kind = kindWord;
  if (v > 0) {
    const bool brackets = v == 2;
    state = tr.Label(in.State, v, brackets);
    type = tr.Label(typeWord, v, brackets);
    kind = tr.Label(kindWord, v, brackets);
  }
  if ((in.Code & in.CapitalsWord) != 0) {
    state = text::PolishUpper(state);
    type = text::PolishUpper(type);
    kind = text::PolishUpper(kind);
  } else {
    state = StateCase(state);
    // Only a word the translator left unchanged is lowered; a translated label keeps the case it
    // has in the dictionary.
    if (type == typeWord) type = text::PolishLower(type);
    if (kind == kindWord) kind = text::PolishLower(kind);
  }
  // A lone "-" suppresses the whole description, level included.
  if (source == "-") {
    catalogue.clear();
    tr.Replaced = false;
    return {};
  }
  std::string out;
  const size_t vi = static_cast<size_t>(v);
  // A replacing text drops the words, the catalogue text and the size, but the level is still
  // added at the end.
  if (ReplacesCatalogueDescription(source)) {
    catalogue.clear();
    tr.Replaced = false;
    out = tr.Phrase(source, v);
  } else {
    if (!catalogue.empty()) {
      tr.Replaced = false;
      out = catalogue;
    } else {
      using Order = std::array<const std::string*, 4>;
      // The third variant puts the kind before the type. Empty words are skipped, so no double
      // spaces arise.
      const Order order = v == 2 ? Order{&state, &kind, &type, &in.Material} : Order{&state, &type, &kind, &in.Material};
      for (const std::string* w : order) {
        if (w->empty()) continue;
        if (!out.empty()) out += ' ';
        out += *w;
      }
    }
    const std::string& t = in.Type;
    // Text after "+" is added in place of the size. ReadOtherSegment uses this form to attach the
    // other project's name and segment.
    if (!source.empty() && source[0] == '+') {
      out += " " + tr.Phrase(Chars(source, 2, 50), v);
    } else if (sizeFlag) {
      if (t == "OGRODZENIE") {
        out += " h=" + Dot1(in.Vertical) + "m";
      } else if (in.Kind != "TELET." && (t != "OBUDOWA" || in.Kind == "OKR.")) {
        // Pipes print their size in millimetres, so 0.2 gives "¤200". Areas print metres, as a
        // width, except that FUNDAMENT, TRAWKA, DROGA and CHODNIK above 10 are labelled as a
        // length.
        if (!OneOf(t, {"FUNDAMENT", "TRAWKA", "DROGA", "CHODNIK", "ROW", "NASYP", "TORY"}))
          out += std::string(" ") + kDiameterSign + FormatFixedDot(in.Vertical * 1000, 0);
        else if (OneOf(t, {"ROW", "NASYP", "TORY"}) || in.Size <= 10)
          out += " " + labels.WidthLabel[vi] + Dot1(in.Size) + "m";
        else
          out += " " + labels.LengthLabel[vi] + Dot1(in.Size) + "m";
      } else if (in.BothLevelEntries) {
        out += " " + labels.WidthLabel[vi] + Dot1(in.Size) + "m, wys.=" + Dot1(in.Vertical) + "m";
      } else {
        out += " " + labels.WidthLabel[vi] + Dot1(in.Size) + "m";
      }
    }
  }
  // Levels that were assumed or marked automatic ("#") are not printed, nor are those of fences
  // and surfaces. The value shown is the axis for "Ro" and the bottom otherwise.
  if (in.Type != "OGRODZENIE" && !IsSurfaceCrossing(in.Type) && in.Marker != "#" && (in.Code & in.NoLevelWord) == 0) {
    out += ", ";
    out += in.LevelKind == "Ro" ? labels.AxisLevelLabel[vi] + in.Marker + FormatFixedDot(in.Axis, 2)
                                : labels.InvertLevelLabel[vi] + in.Marker + FormatFixedDot(in.Bottom, 2);
  }
  return out;
}

}  // namespace

CrossingTexts BuildCrossingTexts(const CrossingTextInput& in, const TLabelTexts& labels, TTranslator& tr) {
  CrossingTexts out;
  std::string typeWord = in.TypeEntry, kindWord = in.KindEntry;
  std::string material = in.Material;
  // On such a row the type entry holds "!" and a project ID, the kind a segment name and the
  // material a distance, none of which belongs in the text.
  if (in.Type == "INNE") {
    typeWord = kOtherSegmentWords;
    kindWord.clear();
    material.clear();
  }
  // The first description prefers Ozn1 to Opis1, while the second prefers Opis2 to Ozn2. A leading
  // "^" is removed before a leading "&", so "^&x" becomes "x".
  std::string source1 = in.Ozn1.empty() ? in.Opis1 : in.Ozn1;
  if (!source1.empty() && source1[0] == '^') source1.erase(0, 1);
  if (!source1.empty() && source1[0] == '&') source1.erase(0, 1);
  const std::string& source2 = in.Opis2.empty() ? in.Ozn2 : in.Opis2;
  // The size is printed only if it was typed for a known type and no material is given.
  bool sizeFlag = !in.SizeEntry.empty() && !in.Type.empty() && material.empty();
  if (in.Type == "TRAWKA") {
    typeWord.clear();
    sizeFlag = false;
  }
  if (in.Kind == "TRAPEZOWY" || in.Kind == "TROJKATNY") kindWord.clear();

  CrossingTextInput words = in;
  words.Material = material;
  std::string catalogue = in.CatalogueOpis1;
  tr.Replaced = false;
  for (int v = 0; v < 3; ++v)
    out.First[size_t(v)] = ComposeCrossingText(words, labels, source1, typeWord, kindWord, sizeFlag, v, tr, catalogue);
  out.FirstTranslated = tr.Replaced;
  // True only when there was a catalogue text and one of the three passes discarded it.
  out.ClearCatalogueDescription = catalogue.empty() && !in.CatalogueOpis1.empty();
  tr.Replaced = false;
  for (int v = 0; v < 3; ++v) out.Second[size_t(v)] = tr.Phrase(source2, v);
  out.SecondTranslated = tr.Replaced;
  // The test is for an empty entry, not for zero, so a typed 0 is kept as the offset.
  out.Dx = in.RC3.empty() ? -0.05 : Num(in.RC3);
  out.Dy = in.RC4.empty() ? 0.1 : Num(in.RC4);
  return out;
}

// ---- on the cursors ---------------------------------------------------------------------------

namespace {

Cursor& Row(data::Program& p) { return p.DP->ObiektyPom; }
std::string Text(data::Program& p, int field) { return Row(p).Fields(field).AsString(); }
double Number(data::Program& p, int field) { return Row(p).Fields(field).AsFloat(); }
// "JT" in any case stands for no material.
std::string MaterialOf(std::string m) { return text::PolishUpper(m) == "JT" ? std::string() : m; }

bool Option(data::Program& p, int group, int bit) {
  return p.DrawingConfig && p.DrawingConfig->Option(group, bit);
}
int32_t OptionWord(data::Program& p, int group) {
  return p.DrawingConfig ? p.DrawingConfig->OptionWords[size_t(group)] : 0;
}

// The segment of the project at ProjektyPlan named "previous node-node" (`name`): its level `g`
// along, written into the row's level entry, and the first description taken from it.
struct OtherSegment {
  bool Found = false;
  double Size = 0;
};
OtherSegment ReadOtherSegment(data::Program& p, std::string_view name) {
  data::TDTK& dtk = *p.DTK;
  Cursor& row = Row(p);
  OtherSegment out;
  for (dtk.ProfilePlan.First(); !dtk.ProfilePlan.Eof() && !out.Found; dtk.ProfilePlan.Next()) {
    // Reset for each profile, so a pair is never formed from nodes of two profiles.
    std::string previous;
    Cursor& route = dtk.TrasaPlan;
    for (route.First(); !route.Eof(); route.Next()) {
      const std::string node = route.Fields(f::Pkt).AsString();
      if (previous + "-" + node != name) {
        previous = node;
        continue;
      }
      // For a crossing with another project's segment, the material entry carries the distance
      // from that segment's start node.
      const double g = Num(MaterialOf(Text(p, f::Mat)));
      const double level = OtherSegmentLevel(g, route.Fields(f::RN2).AsFloat(), route.Fields(f::RN3).AsFloat(),
                                             route.Fields(f::Odl).AsFloat(), route.Fields(f::RN4).AsFloat());
      const bool axis = dtk.ProjektyPlan.Fields(f::Kt).AsInteger() != 0;
      // Goes into the entry that matches the project's level convention, axis or bottom.
      // DescribeCrossing must therefore read the level entries after this call.
      row.Fields(axis ? f::RC1 : f::RC2).SetString(FormatFixed8(level, 2));
      out.Found = true;
      out.Size = route.Fields(d::OtherEnd(d::Dn)).AsFloat();
      std::string project = dtk.ProjektyPlan.Fields(f::Opis2).AsString();
      if (project.empty()) project = dtk.ProjektyPlan.Fields(f::ID).AsString();
      std::string what;
      if (Option(p, 11, 3))
        what = CrossingSizeText(route.Fields(f::OtherEnd(f::Dn)).AsString(), dtk.ProfilePlan.Fields(f::Dn).AsString(),
                                dtk.ProjektyPlan.Fields(f::Dn).AsString());
      else
        what = route.Fields(d::Text2).AsString();
      row.Fields(f::Opis1).SetString("+" + project + " " + what);
      row.Fields(f::Opis2).SetString("");
      // Leaves only the route loop. The profile loop steps once more before it sees Found, so
      // ProfilePlan does not stay on the matching profile.
      break;
    }
  }
  return out;
}

}  // namespace

// On success ProjektyPlan stays on the project found, which ReadOtherSegment relies on. The
// comparison ignores case.
bool FindProjectByIdentifier(data::Program& p, std::string_view id) {
  Cursor& projects = p.DTK->ProjektyPlan;
  if (!projects.Active()) return false;
  const std::string key = text::PolishUpper(id);
  for (projects.First(); !projects.Eof(); projects.Next())
    if (text::PolishUpper(projects.Fields(f::ID).AsString()) == key) return true;
  return false;
}

// Recomputes the derived fields of the current ObiektyPom row from its entries. The order matters:
// class, other segment, terrain, levels, texts, each using what the step before wrote. The row is
// left in edit state for the caller to post.
void DescribeCrossing(data::Program& p, int terrainRows) {
  data::TDP& dp = *p.DP;
  Cursor& row = Row(p);
  if (row.State() != tables::DataSetState::Edit && row.State() != tables::DataSetState::Insert) row.Edit();
  TLabelDictionary& labels = LabelDictionary(p);
  LookUpUtilityCatalogue(p);
  TUtilityCatalogueValues& catalogue = labels.UtilityCatalogueValues;

  // The type and kind, sizes and class.
  CrossingClassInput ci;
  ci.TypeEntry = Text(p, f::Typ);
  ci.KindEntry = Text(p, f::Rodz);
  ci.SizeEntry = Text(p, f::Dn);
  ci.Material = MaterialOf(Text(p, f::Mat));
  ci.CatalogueDn = catalogue.Dn;
  ci.PipeSize = Number(p, f::RN2);
  const std::string typeEntry = text::PolishUpper(ci.TypeEntry) == "INNE" ? std::string() : ci.TypeEntry;
  // "!" and up to 15 characters of a project ID refer to another project. Its cursors are
  // refreshed first so that the search sees current rows. If the ID is not found, the row is
  // classified as an ordinary type.
  if (!typeEntry.empty() && typeEntry[0] == '!') {
    data::TDTK& dtk = *p.DTK;
    for (Cursor* c : {&dtk.ProjektyPlan, &dtk.ProfilePlan, &dtk.TrasaPlan})
      if (c->Active()) c->Refresh();
    ci.OtherProject = FindProjectByIdentifier(p, text::PolishUpper(Chars(typeEntry, 2, 15)));
  }
  CrossingClass cls = ClassifyCrossing(ci);
  // Cleared on every run, so the text of an earlier segment or error message cannot remain once
  // the entry changes.
  row.Fields(f::Opis1).SetString("");
  row.Fields(f::Opis2).SetString("");
  if (cls.Type == "INNE") {
    const std::string& k = cls.Kind;
    if (k.find('-') != std::string::npos) {
      const OtherSegment s = ReadOtherSegment(p, k);
      if (s.Found) cls.Size = cls.Vertical = Round4(s.Size);
      else row.Fields(f::Opis2).SetString("nie odnaleziony odcinek: " + k);
    } else {
      row.Fields(f::Opis2).SetString("projekt: " + Chars(typeEntry, 2, 15) + " brak nazwy odcinka");
    }
  }
  const double mb = Number(p, f::Mb);
  row.Fields(d::Stat).SetString(FormatInt(cls.Code));
  row.Fields(d::Typ).SetString(cls.Type);
  row.Fields(d::Rodz).SetString(cls.Kind);
  row.Fields(d::Dn).SetFloat(cls.Size);
  row.Fields(d::Dw).SetFloat(cls.Vertical);
  // Written after the placement's: foundations and grass strips take their terrain at their middle.
  row.Fields(f::RTi).SetFloat(dp.InterpolateTerrainLevel(terrainRows, "TI", mb + cls.TerrainOffset));
  row.Fields(f::RTp).SetFloat(dp.InterpolateTerrainLevel(terrainRows, "TP", mb + cls.TerrainOffset));
  row.Fields(f::OtherEnd(f::ID)).SetString(cls.SurfaceClass);

  // Levels.
  CrossingLevelInput li;
  li.RC1 = Text(p, f::RC1);
  li.RC2 = Text(p, f::RC2);
  li.CatalogueRC1 = catalogue.RC1;
  li.CatalogueRC2 = catalogue.RC2;
  li.Type = cls.Type;
  li.Kind = cls.Kind;
  li.State = Text(p, f::Stat);
  li.Material = MaterialOf(Text(p, f::Mat));
  li.Vertical = cls.Vertical;
  li.Size = cls.Size;
  const bool existing = RefersToExistingTerrain(li.State);
  // Reads back the terrain written above, which for foundations and grass strips is the one at
  // their middle.
  li.Terrain = Number(p, existing ? f::RTi : f::RTp);
  li.PipeLevel = Number(p, f::RN4);
  li.PipeSize = Number(p, f::RN2);
  li.LevelAxisFraction = RouteLevelState(p).LevelAxisFraction;
  li.RelativeOnlyWithAt = Option(p, 11, 1);
  if (IsSurfaceCrossing(cls.Type)) {
    const SurfaceSpan span = SurfaceSpanOf(cls.Type, cls.Size, mb);
    const char* kind = existing ? "TI" : "TP";
    li.SurfaceLow = dp.InterpolateTerrainLevel(terrainRows, kind, span.Low);
    li.SurfaceHigh = dp.InterpolateTerrainLevel(terrainRows, kind, span.High);
  }
  const CrossingLevels levels = ResolveCrossingLevels(li);
  row.Fields(d::Dw).SetFloat(levels.Vertical);
  row.Fields(d::RC1).SetFloat(levels.Axis);
  row.Fields(d::RC2).SetFloat(levels.Bottom);
  row.Fields(d::RC3).SetFloat(levels.Top);

  // Texts.
  labels.NodeTextTranslated = false;
  labels.SegmentTextTranslated = false;
  CrossingTextInput ti;
  ti.Code = cls.Code;
  ti.State = li.State;
  // The texts use the words as typed, while Type and Kind below hold the normalised forms that the
  // rules test.
  ti.TypeEntry = ci.TypeEntry;
  ti.KindEntry = ci.KindEntry;
  ti.Material = li.Material;
  ti.Type = cls.Type;
  ti.Kind = cls.Kind;
  ti.Ozn1 = Text(p, f::Ozn1);
  ti.Ozn2 = Text(p, f::Ozn2);
  ti.Opis1 = Text(p, f::Opis1);
  ti.Opis2 = Text(p, f::Opis2);
  ti.SizeEntry = ci.SizeEntry;
  // Counts the row's own entries, not levels supplied by the catalogue.
  ti.BothLevelEntries = !Text(p, f::RC1).empty() && !Text(p, f::RC2).empty();
  ti.RC3 = Text(p, f::RC3);
  ti.RC4 = Text(p, f::RC4);
  ti.CatalogueOpis1 = catalogue.Opis1;
  ti.LevelKind = levels.LevelKind;
  ti.Marker = levels.Marker;
  ti.Axis = levels.Axis;
  ti.Bottom = levels.Bottom;
  ti.Size = cls.Size;
  ti.Vertical = levels.Vertical;
  ti.CapitalsWord = OptionWord(p, 28);
  ti.NoLevelWord = OptionWord(p, 20);
  TTranslator tr = ProjectTranslator(p);
  const CrossingTexts texts = BuildCrossingTexts(ti, LabelTexts(p), tr);
  const int firsts[] = {d::Text1, d::Ozn1, d::Opis1}, seconds[] = {d::Text2, d::Ozn2, d::Opis2};
  for (size_t v = 0; v < 3; ++v) {
    row.Fields(firsts[v]).SetString(texts.First[v]);
    row.Fields(seconds[v]).SetString(texts.Second[v]);
  }
  labels.DictionaryReplaced = tr.Replaced;
  labels.NodeTextTranslated = texts.FirstTranslated;
  labels.SegmentTextTranslated = texts.SecondTranslated;
  // Must precede the mask below, so that bit 8 is set only while the catalogue description is
  // still in use.
  if (texts.ClearCatalogueDescription) catalogue.Opis1.clear();
  row.Fields(d::Dx).SetFloat(texts.Dx);
  row.Fields(d::Dy).SetFloat(texts.Dy);

  // Records which values the catalogue supplied and which texts were translated: RC1 and Dn from
  // the catalogue with a translated first description give 1 + 4 + 16 = 21.
  row.Fields(f::OtherEnd(f::Nr))
      .SetInteger((catalogue.RC1.empty() ? 0 : 1) | (catalogue.RC2.empty() ? 0 : 2) | (catalogue.Dn.empty() ? 0 : 4) |
                  (catalogue.Opis1.empty() ? 0 : 8) | (labels.NodeTextTranslated ? 16 : 0) |
                  (labels.SegmentTextTranslated ? 32 : 0));
}

}  // namespace compute
