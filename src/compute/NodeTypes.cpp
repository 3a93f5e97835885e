/*
 * Works out what a route node or a route object shows: normalised type and kind words, system,
 * size, width, levels and descriptions in three variants. The rules are plain functions over input
 * structs; around them sit readers that fill the input from the current auxiliary row and writers
 * that put the result back. UpdateNodeDescription and UpdateFittingDescription chain these steps,
 * and their order matters because later readers take derived fields and catalogue values that
 * earlier steps left. While a NodeDescriptionPass is open, project values and shown words are kept
 * instead of being read again for each node.
 */
#include "compute/NodeTypes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "compute/LabelDictionary.h"
#include "compute/NamedFields.h"
#include "compute/OneOf.h"
#include "compute/PipeSizes.h"
#include "compute/RecentValues.h"
#include "compute/RouteLevels.h"
#include "compute/Wells.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/PlaneGeometry.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"

namespace compute {

using tables::Cursor;
namespace field = data::field;
namespace derived = data::derived;

namespace {

constexpr char kDiameterSign[] = "¤";

// ---- text pieces, counted in characters so that Polish letters are one character each ----

// Characters first..first+count-1 (1-based).
std::string Chars(std::string_view s, size_t first, size_t count) {
  // first must be at least 1, since first - 1 is unsigned. A start past the end gives an empty
  // text, so short entries need no length check: Chars("UL", 4, 5) is empty. Chars("ŚCIANA", 2, 3)
  // gives "CIA" although the first letter takes two bytes.
  const size_t start = text::Utf8PrefixBytes(s, first - 1);
  if (start >= s.size()) return {};
  return text::Utf8Truncate(s.substr(start), count);
}
// The first n characters, ASCII letters upper-cased.
std::string Head(std::string_view s, size_t n) { return AsciiUpper(Chars(s, 1, n)); }
std::string FirstCharUpper(std::string_view s) { return text::PolishUpper(Chars(s, 1, 1)); }

// A number as typed: the leading number, 0 where there is none.
double Value(std::string_view s) { return LeadingNumber(s); }
// A number above 10 is millimetres.
double MmRule(double v) { return std::fabs(v) > 10 ? v / 1000 : v; }

bool ContainsNoCase(std::string_view s, std::string_view what) {
  return AsciiUpper(s).find(AsciiUpper(what)) != std::string::npos;
}

// The precast systems take their type word from what follows the system's name ("BS 1000").
bool IsBsType(std::string_view type) { return type.starts_with("BS"); }
bool IsWavinType(std::string_view type) { return type.starts_with("WAV"); }
// KOMORA is not among these words, so PrepareWords, which wants chambers as well, tests for it
// separately.
bool IsWellType(std::string_view type) {
  return IsBsType(type) || IsWavinType(type) ||
         OneOf(type, {"STUDZIENKA", "STUDNIA", "ZBIORNIK", "OSADNIK", "WPUST"});
}

bool Option(const data::Program& p, int group, int bit) {
  return p.DrawingConfig && p.DrawingConfig->Option(group, bit);
}

bool HasRow(Cursor& c) { return c.Active() && !c.IsEmpty(); }

// A row already being edited or inserted is left in that state, so the writers can be called one
// after another on the same row. Nothing in these writers posts the row.
void EnsureEditing(Cursor& c) {
  if (c.State() != tables::DataSetState::Edit && c.State() != tables::DataSetState::Insert) c.Edit();
}

// Null has to stay apart from 0 here: ComputeNodeSize replaces a missing value by that of the
// other pipe, while a stored 0 is used as it is.
std::optional<double> Nullable(tables::Field& f) {
  if (f.IsNull()) return std::nullopt;
  return f.AsFloat();
}

// The route row's fields beyond the rows the route and object tables share, found once per
// cursor: a route row has hundreds of names.
enum RouteExtraAt : size_t { kD0, kRW0, kIndex };
tables::Field& RouteExtra(Cursor& row, RouteExtraAt at) {
  // The enumerators of RouteExtraAt are positions in this list, so a name added or moved here must
  // be added or moved there too.
  static NamedFields fields({"_D0", "_RW0", "Index"});
  return *fields.Of(row)[at];
}

// An entry of a type, kind or size cell: "AUTO" in any case means no entry, wherever the text
// came from (the sheets empty it, an imported row may still hold it).
std::string Entry(tables::Field& f) {
  std::string s = f.AsString();
  // Only four bytes can read "AUTO" in capitals: no other letter turns into one of its four.
  if (s.size() == 4 && text::PolishUpper(s) == "AUTO") s.clear();
  return s;
}

// What every node of a pass reads alike (the project's row, the profile's connection, the level
// reference), kept from its first reading while a pass is open: nothing in a pass writes them.
struct NodePassState {
  // Counts the open passes, which may be nested. At 0 the Kept functions read afresh on each call
  // and store nothing.
  int depth = 0;
  std::vector<std::pair<std::string, std::string>> projectTexts;
  std::vector<std::pair<std::string, double>> projectNumbers;
  std::optional<bool> connectedBranch;
  std::optional<float> axisFraction;
  std::optional<std::pair<std::string, std::string>> defaultType;  // the project's type, expanded
};

NodePassState& PassState(data::Program& p) { return p.LayerState<NodePassState>(); }

// Returns the value known under this field name, reading it on the first request of a pass. The
// list is searched from the start, which suits the few names asked for. A value changed in the
// table during a pass is not noticed until the pass ends.
template <class V, class Read>
V Kept(data::Program& p, std::vector<std::pair<std::string, V>>& known, std::string_view field, Read read) {
  if (PassState(p).depth == 0) return read();
  for (const auto& [name, value] : known)
    if (name == field) return value;
  known.emplace_back(std::string(field), read());
  return known.back().second;
}

// The optional tells "not read yet" from a value that happens to be false or 0, so such values are
// kept as well.
template <class V, class Read>
V Kept(data::Program& p, std::optional<V>& known, Read read) {
  if (PassState(p).depth == 0) return read();
  if (!known) known = read();
  return *known;
}

// Values of the main set's current project row; empty or 0 without one.
std::string ProjectText(data::Program& p, const char* field) {
  // The text goes through Entry, so a project cell reading "AUTO" counts as empty, just as it does
  // in a node's own cells.
  return Kept(p, PassState(p).projectTexts, field, [&] {
    Cursor& projects = p.DM->Projekty;
    return HasRow(projects) ? Entry(projects.FieldByName(field)) : std::string();
  });
}
double ProjectNumber(data::Program& p, const char* field) {
  return Kept(p, PassState(p).projectNumbers, field, [&] {
    Cursor& projects = p.DM->Projekty;
    return HasRow(projects) ? projects.FieldByName(field).AsFloat() : 0.0;
  });
}

// True for a profile that has both a connection point and a branch number other than 0. It decides
// whether the first node takes its diameter from the other pipe and whether its texts are left
// alone.
bool ConnectedBranchProfile(data::Program& p) {
  return Kept(p, PassState(p).connectedBranch, [&] {
    Cursor& profile = p.DP->ProfilePom;
    return HasRow(profile) && !profile.FieldByName("Pkt").AsString().empty() &&
           profile.FieldByName("Profil").AsInteger() != 0;
  });
}

float AxisFraction(data::Program& p) {
  return Kept(p, PassState(p).axisFraction, [&p] { return RouteLevelState(p).LevelAxisFraction; });
}

bool RelativeLevelsOnlyWithAt(const data::Program& p) {
  return p.DrawingConfig && (p.DrawingConfig->OptionWords[11] & 0x2) != 0;
}

// An empty text is stored as null rather than as an empty string.
void SetTextOrNull(tables::Field& f, const std::string& s) {
  if (s.empty())
    f.ClearIfDifferent();
  else
    f.SetStringIfDifferent(s);
}

// ---- kind rewrites ----

struct Rewrite {
  std::string_view head;  // compared with the kind's first characters (its length), ASCII upper-cased
  std::string_view kind;
};

// The first rewrite whose head matches; `emptyTo` is used for an empty kind when given.
bool ApplyRewrites(std::string& kind, std::initializer_list<Rewrite> rules, std::string_view emptyTo = {}) {
  // An empty kind never reaches the heads; it is either replaced by the default or left empty with
  // false returned. WPUST and SKRZYNKA use the returned value to choose their own fallback for
  // kinds that no rule knows.
  if (kind.empty()) {
    if (emptyTo.empty()) return false;
    kind = emptyTo;
    return true;
  }
  // The first match ends the search, so a longer head must stand before a shorter one that it
  // begins with, as KOM stands before KO for ZLACZKA.
  for (const Rewrite& r : rules)
    if (Head(kind, text::Utf8Length(r.head)) == r.head) {
      kind = r.kind;
      return true;
    }
  return false;
}

// ---- the size rules ----

// Half the extent of a bend of radius r over a drop h on a pipe of slope `slope`.
double BendSide(double r, double h, double slope) {
  // A drop that reaches the radius takes the whole radius. Below it, x is the side for the bare
  // drop h, and the slope over that side adds x * slope to the drop before the side is taken
  // again. With slope 0, m equals h and the second step repeats the first.
  if (h >= r) return r;
  const double x = HalfChord(r, r - h);
  const double m = x * slope + h;
  return HalfChord(r, r - m);
}

}  // namespace

// ---- ExpandNodeType ---------------------------------------------------------------------------

std::string ExpandNodeType(std::string_view t) {
  // "-" is passed through unchanged: it is an entry meaning no type, and unlike an empty cell it
  // must not be replaced by the project's type.
  if (t == "-") return "-";
  if (t.empty()) return {};
  const std::string h2 = Head(t, 2), h3 = Head(t, 3);
  // System names keep the whole entry, because the words after the name matter later: "bs 1000"
  // becomes "BS 1000". The other rules replace the entry by one fixed word.
  if (h2 == "BS" || Head(t, 4) == "BEWA" || h3 == "WAV") return text::PolishUpper(t);
  if (Head(t, 5) == "STUDZ") return "STUDZIENKA";
  struct Rule {
    std::string_view head, type;
  };
  static constexpr Rule kByHead3[] = {
      {"STU", "STUDNIA"}, {"KOM", "KOMORA"}, {"ZBI", "ZBIORNIK"}, {"OSA", "OSADNIK"},
      {"WPU", "WPUST"},   {"ARM", "ARMATURA"}, {"WYL", "WYLOT"}, {"WLO", "WLOT"},
  };
  for (const Rule& r : kByHead3)
    if (h3 == r.head) return std::string(r.type);
  // The Polish upper-casing is needed here because the accented letter is outside ASCII and Head
  // would leave a small one as it is.
  if (text::PolishUpper(Chars(t, 1, 3)) == "RÓW") return "ROW";
  if (h3 == "BUD") return "BUDYNEK";
  if (h3 == "RYN") return "RYNNA";
  // This test and the later ones that start past the first character skip the letters that may be
  // typed with or without Polish accents. "Łuk" and "Luk" both give LUK, and "Złączka" and
  // "Zlaczka" both match on "CZKA" at the fourth character.
  if (AsciiUpper(Chars(t, 2, 2)) == "UK") return "LUK";
  if (h2 == "TR") return "TROJNIK";
  if (AsciiUpper(Chars(t, 4, 4)) == "CZKA") return "ZLACZKA";
  if (AsciiUpper(Chars(t, 4, 5)) == "LEPKA") return "ZASLEPKA";
  static constexpr Rule kMore[] = {
      {"OBE", "OBEJMA"}, {"HYD", "HYDRANT"}, {"SKR", "SKRZYNKA"}, {"RED", "REDUKCJA"},
      {"POD", "PODPORA"}, {"ZNA", "ZNACZNIK"},
  };
  for (const Rule& r : kMore)
    if (h3 == r.head) return std::string(r.type);
  if (AsciiUpper(Chars(t, 3, 4)) == "UPEK") return "SLUPEK";
  if (h3 == "KOL") return "KOLUMNA";
  if (h3 == "GRA") return "GRANICA";
  if (h3 == "LIF") return "LIFT";
  if (AsciiUpper(t) == "PLIK") return "PLIK";
  // An unknown type is returned exactly as typed, in its own case, so it matches the capital type
  // words elsewhere only if it was entered that way.
  return std::string(t);
}

// ---- NormaliseTypeAndKind ----------------------------------------------------------------------

NodeTypeWords NormaliseTypeAndKind(std::string_view typeEntry, std::string_view kindEntry, bool prefabricated) {
  // The type is expanded first because the full word selects the kind rules below. A type without
  // a rule keeps its kind as typed and has no system.
  NodeTypeWords w{ExpandNodeType(typeEntry), std::string(kindEntry), {}};
  const std::string& type = w.Type;
  std::string& kind = w.Kind;
  if (type.starts_with("BS")) {
    w.System = "BS";
    kind = AsciiUpper(kind);
  } else if (type.starts_with("BEWA")) {
    w.System = "BEWA";
    kind = AsciiUpper(kind);
  } else if (type.starts_with("WAV")) {
    w.System = "WAVIN";
    kind = AsciiUpper(kind);
  } else if (type == "STUDNIA") {
    // A kind that matches no head stays as typed; "sta" becomes STARTOWA, for example. The system
    // is chosen afterwards from the rewritten kind, so a short entry beginning with "kam" already
    // leads to Kamionka.
    ApplyRewrites(kind, {{"TYP", "TYPOWA"},
                         {"SPA", "SPADOWA"},
                         {"PRZ", "PRZELEWOWA"},
                         {"KAS", "KASKADOWA"},
                         {"Z R", "KASKADOWA-W"},
                         {"POM", "POMIAROWA"},
                         {"WOD", "WODOMIERZOWA"},
                         {"STA", "STARTOWA"},
                         {"KAM", "KAMIONKOWA"}});
    w.System = kind == "KAMIONKOWA" ? "Kamionka" : "Typowy";
  } else if (type == "STUDZIENKA") {
    w.System = "PVC";
  } else if (type == "KOMORA") {
    w.System = "Typowy";
    ApplyRewrites(kind, {{"ZAS", "ZASUW"}, {"POM", "POMP"}, {"C.O", "C.O."}});
  } else if (type == "ZBIORNIK") {
    w.System = "Typowy";
    ApplyRewrites(kind, {{"POD", "PODZIEMNY"}});
  } else if (type == "OSADNIK") {
    w.System = "Typowy";
    ApplyRewrites(kind, {{"PIO", "PIONOWY"}, {"POZ", "POZIOMY"}}, "PIONOWY");
  } else if (type == "WPUST") {
    // Only the street gully, which is also the default for an empty kind, gets a system. KORYTO,
    // ACO and unknown kinds leave it empty, and ComputeNodeSize relies on that to reach its
    // separate width rules for gullies.
    if (kind.empty() || Head(kind, 3) == "ULI") {
      kind = "ULICZNY";
      w.System = "Typowy";
    } else if (!ApplyRewrites(kind, {{"KOR", "KORYTO"}, {"ACO", "ACO"}})) {
      kind = text::PolishUpper(kind);
    }
  } else if (type == "ARMATURA") {
    ApplyRewrites(kind, {{"POM", "POMPA"}, {"ZAS", "ZASUWA"}, {"ZAW", "ZAWOR"}, {"ODW", "ODWADN."}, {"ODP", "ODPOW."}});
  } else if (OneOf(type, {"BUDYNEK", "WYLOT", "WLOT", "ROW"})) {
    // Four tests, each on the kind as the previous one left it.
    if (Head(kind, 3) == "LEW") kind = "LEWY";
    if (Head(kind, 3) == "PRA") kind = "PRAWY";
    // The comparison starts at the second character, so the kind is recognised whether its first
    // letter was typed with an accent or not.
    if (AsciiUpper(Chars(kind, 2, 3)) == "CIA") kind = "SCIANA";
    if (Head(kind, 3) == "INS") kind = "INSTAL-I";
  } else if (type == "ZLACZKA") {
    ApplyRewrites(kind, {{"PRO", "PROSTKA"}, {"RED", "REDUKCJA"}, {"KOM", "KOMPENS."}, {"KO", "KOLNIERZ"}, {"KIE", "KIELICH"}});
  } else if (type == "OBEJMA") {
    ApplyRewrites(kind, {{"Z N", "NAWIERTKA"}});
  } else if (type == "HYDRANT") {
    ApplyRewrites(kind, {{"NAD", "NADZIEMNY"}, {"POD", "PODZIEMNY"}, {"BEZ", "BEZ ZASUWY"}, {"Z Z", "ZASUWA"}});
  } else if (type == "RYNNA") {
    ApplyRewrites(kind, {{"PRZ", "PRZY BUD."}});
  } else if (type == "SKRZYNKA") {
    // A kind that is given but not recognised falls back to PRZY BUD., while an empty one stays
    // empty. The two lead to different levels in FittingLevelsOf.
    if (!kind.empty() && !ApplyRewrites(kind, {{"ULI", "ULICZNA"}, {"WOL", "WOLNOST"}})) kind = "PRZY BUD.";
  } else if (type == "PODPORA") {
    ApplyRewrites(kind, {{"STA", "STALA"}, {"PRZ", "PRZESUWNA"}}, "STALA");
  } else if (type == "KOLUMNA") {
    ApplyRewrites(kind, {{"WYD", "WYDMUCHOWA"}});
  } else if (type == "ZNACZNIK") {
    if (AsciiUpper(Chars(kind, 3, 4)) == "UPEK") kind = "SLUPEK";
  }
  // Only the plain system is renamed; Kamionka, PVC and the named precast systems keep their names
  // even when the material entry marks the node as prefabricated.
  if (w.System == "Typowy" && prefabricated) w.System = "Pref.";
  return w;
}

// ---- ComputeNodeSize ---------------------------------------------------------------------------

NodeDimensions ComputeNodeSize(const NodeDimensionInput& in) {
  NodeDimensions out;
  const std::string& type = in.Type;
  const std::string& kind = in.Kind;
  std::string sizeText = in.SizeText;
  // Taken from the node's own entry and not updated when a catalogue or project size is
  // substituted below. The later tests for "K" therefore concern only what was typed on the node.
  const std::string letter0 = FirstCharUpper(in.SizeText);
  const double offset = in.LevelAxisFraction;

  double D = in.D;
  // The level lies at the fraction offset of the diameter above the invert, so the axis is (0.5 -
  // offset) * D higher. With level 100, D 0.2 and offset 0 the axis is at 100.1; with offset 0.5
  // it is the level itself.
  const double axisOut = in.Level + (0.5 - offset) * D;
  double Din = D, axisIn = axisOut;
  if (in.RouteNode) {
    // A missing D0 takes the diameter of the other pipe, and a missing RW0 leaves both axes equal,
    // so the drop is then 0. Objects have no second pipe and always take this fallback.
    if (in.D0) Din = *in.D0;
    if (in.RW0) axisIn = *in.RW0 + (0.5 - offset) * Din;
  }
  // Positive when the incoming axis is the higher one. The sign matters only for the slope
  // correction of branch fittings; the other rules use the absolute value.
  const double drop = axisIn - axisOut;
  const double absDrop = std::fabs(drop);
  // A first node without a pipe of its own borrows the other diameter, except on a connected
  // branch. This comes after the axes are computed, so the drop still rests on the original D.
  if (in.Key == 0 && D == 0 && !in.ConnectedBranch) D = Din;

  const bool precast = OneOf(in.System, {"BS", "BEWA", "WAVIN"});
  if (precast) {
    // Precast systems have fixed sizes below, so a typed size is ignored and also removed from the
    // route row.
    out.ClearSizeText = true;
    sizeText.clear();
  } else if (letter0.empty()) {
    // A catalogue size "A" asks for the size from the pipes: the project's default size must not
    // stand in for it.
    const bool fromPipes = AsciiUpper(in.CatalogueSize) == "A";
    // Order of precedence: the node's own entry, then the catalogue's size, then the project's
    // size, the last only for a node of the project's default type.
    if (!in.CatalogueSize.empty() && !fromPipes)
      sizeText = in.CatalogueSize;
    else if (!fromPipes && !type.empty() && type == in.DefaultType && !in.ProjectSizeText.empty())
      sizeText = in.ProjectSizeText;
  }

  const bool branchFitting = OneOf(type, {"ZLACZKA", "LIFT", "TROJNIK", "OBEJMA"});
  // A text beginning with K holds an angle, not a size. On the first route node the branch
  // fittings are always sized from the pipes, whatever was typed.
  const bool fromText = !sizeText.empty() && letter0 != "K" && !(in.RouteNode && in.Key == 0 && branchFitting);
  double size = 0;
  if (!fromText) {
    if (IsBsType(type) && OneOf(kind, {"A", "B", "C"})) {
      size = 1.0;
    } else if (IsBsType(type) && kind.starts_with("D")) {
      size = 1.2;
    } else if (IsBsType(type) && kind.starts_with("E")) {
      size = 1.5;
    } else if (IsWavinType(type)) {
      size = 0.425;
    } else if (type == "STUDNIA") {
      size = 1.2;
      // The larger of the two pipes decides: with D 0.5 and Din 0.3 the well becomes 1.5, and with
      // either at 0.8 or more it becomes 2.0. Smaller pipes keep 1.2.
      if (AsciiUpper(in.CatalogueSize) == "A") {
        if (D >= 0.8 || Din >= 0.8)
          size = 2.0;
        else if (D >= 0.45 || Din >= 0.45)
          size = 1.5;
      }
    } else if (type == "STUDZIENKA") {
      size = 0.425;
    } else if (OneOf(type, {"KOMORA", "ZBIORNIK", "OSADNIK"})) {
      size = 3.0;
    } else if (type == "WPUST") {
      size = OneOf(kind, {"ACO", "KORYTO"}) ? 1.5 * D : 0.6;
    } else if (type == "RYNNA" || type == "HYDRANT" || (type == "SKRZYNKA" && kind != "ULICZNA")) {
      // These types get a size only on the last node of the route; elsewhere it stays 0. The size
      // is a number of pipe widths, with the width capped at 0.15: a HYDRANT of kind NADZIEMNY on
      // D 0.1 gives (4 + 5) * 0.1 = 0.9.
      if (in.RouteNode && in.Key == in.LastNodeKey) {
        const double w = std::min(D, 0.15);
        double h = 0;
        if (OneOf(kind, {"NADZIEMNY", "ZASUWA"})) {
          h = 4;
        } else if (kind == "PRZY BUD.") {
          const double bottom = ParseLevelValue(in.BottomEntry, in.Terrain, in.RelativeLevelsOnlyWithAt);
          // The six extra widths are added only when the pipe's invert lies less than 0.4 above
          // the bottom level or under it. in.D is used here, not the D that may have been borrowed
          // above.
          if (in.Level < bottom + 0.3 + 0.1 + offset * in.D) h = 6;
        }
        size = (h + (type == "HYDRANT" ? 5 : 3)) * w;
      }
    } else if (type == "ZNACZNIK") {
      size = 0.2;
    } else if (type == "KOLUMNA") {
      size = 0.3;
    } else if (type == "ROW") {
      size = 0;
    } else if (OneOf(type, {"WYLOT", "WLOT"})) {
      size = Din;
    } else if (type == "BUDYNEK") {
      size = 0.3;
    } else if (branchFitting || OneOf(type, {"LUK", "REDUKCJA", "ZASLEPKA"})) {
      if (in.Key != 0) {
        // With the axes less than half a diameter apart the fitting counts as straight. Equality
        // goes to the bends, so D 0 with no drop takes that path too.
        if (0.5 * D > absDrop) {
          size = (type == "TROJNIK" || type == "REDUKCJA" || kind == "REDUKCJA") ? 2 * D : D;
        } else {
          // The drop is split equally between two bends, each with a radius of 1.5 times its own
          // pipe's diameter and with its own pipe's slope.
          const double h = absDrop / 2;
          size = BendSide(1.5 * D, h, in.SlopeOut) + BendSide(1.5 * Din, h, in.SlopeIn);
        }
      } else {
        size = D / 2;
        if (branchFitting) {
          // This is the starting value for branch fittings. It survives for a 90 degree angle or a
          // drop of 0.01 or less; otherwise the extent worked out from the angle replaces it.
          if (0.5 * D > absDrop)
            size = D > 0 ? 2 * HalfChord(0.5 * D, 0.5 * Din) : 0;
          else
            size = 3 * Din;
          const double R = 1.5 * Din;
          int32_t angle = 90;
          try {
            angle = ParseKAngle(sizeText);
          } catch (const ConversionError&) {
            angle = 90;  // an unreadable angle counts as none
          }
          // The test looks at the node's own entry, so on a heating network 45 degrees applies
          // even when sizeText was filled from the catalogue or the project.
          if (in.SizeText.empty() && in.HeatingNetwork) angle = 45;
          if (letter0 != "K") out.ClearSizeText = true;
          const double a = DegreesToRadians(angle);
          const double tanA = std::tan(a);
          double ext = std::max(0.5 * D * std::cos(a), R);
          if (angle > 0 && angle < 90 && tanA != 0) {
            // The bend itself takes up R - R * cos(a) of the drop, and the rest runs along the
            // slanted pipe. With Din 0.1, 45 degrees and a drop of 0.5, R is 0.15, d is 0.456 and
            // along is 0.456 + 0.106 = 0.562. With SlopeIn 0 and no heating network the size then
            // becomes 1.124.
            const double d = std::max(0.0, absDrop - (R - R * std::cos(a)));
            const double along = d / tanA + R * std::sin(a);
            if (along > ext) ext = along;
          }
          if (in.SlopeIn != 0 && tanA > 0) ext += (drop >= 0 ? 1 : -1) * in.SlopeIn * ext / tanA;
          if (absDrop > 0.01 && angle > 0 && angle < 90) size = 2 * ext;
          if (in.HeatingNetwork) size += (drop == 0 ? 1.6 : -1.6) * D;
        }
      }
    } else if (type == "PLIK") {
      size = 1.0;
    } else if (type.empty() || type == "-" || type == "GRANICA" || (type == "ARMATURA" && kind == "ODWADN.")) {
      size = 0;
    } else {
      size = D;
    }
  } else {
    const std::string letter = FirstCharUpper(sizeText);
    // The number starts at the second character, and above 10 it is read as millimetres: "B1500"
    // gives 1.5, while "B2" gives 2. The letter B also records the size as RectWidth, except for
    // the chamber and meter kinds listed.
    if (letter == "B" || letter == "M") {
      size = MmRule(Value(Chars(sizeText, 2, 8)));
      if (letter == "B" && !OneOf(kind, {"ZASUW", "POMP", "C.O.", "WODOMIERZOWA", "POMIAROWA"})) out.RectWidth = size;
    } else if (letter == "U" || letter == "Z") {
      size = MmRule(Value(Chars(sizeText, 2, 8)));
      // A gully entry may be the letter alone, as in "U"; the missing number reads as 0 and the
      // usual 0.6 is used.
      if (type == "WPUST" && size == 0) size = 0.6;
    } else if (type == "LIFT") {
      // The entry is the rise to which the other pipe's diameter is added. "50cm" with Din 0.2
      // gives 0.5 + 0.2 = 0.7, while a bare "50" is taken as millimetres and gives 0.25.
      double v = Value(sizeText);
      if (v > 10) v = ContainsNoCase(sizeText, "cm") ? v / 100 : v / 1000;
      size = MmRule(v + Din);
    } else {
      size = MmRule(Value(sizeText));
    }
  }

  // A second dimension may follow a slash: "1200/800" gives size 1.2 and width 0.8, each converted
  // from millimetres on its own. A building without one is 0.2 wider than its size.
  const size_t slash = sizeText.find('/');
  auto afterSlash = [&] { return MmRule(Value(Chars(sizeText.substr(slash + 1), 1, 15))); };
  double w2 = 0;
  if (type == "BUDYNEK")
    w2 = slash != std::string::npos ? afterSlash() : size + 0.2;
  else if (type == "PLIK")
    w2 = size;

  out.Size = size;
  // Objects need no system, siphon or end-of-route rules, so they finish here with the pipe's
  // diameter as width, apart from buildings.
  if (!in.RouteNode) {
    out.Width = type == "BUDYNEK" ? w2 : D;
    out.Index = sizeText;
    return out;
  }

  const std::string upperSize = AsciiUpper(sizeText);
  // The letters are searched for anywhere in the size text, and U is tested before Z below. A
  // typed slash width takes precedence over both in the first group of systems.
  const bool siphonU = upperSize.find('U') != std::string::npos;
  const bool siphonZ = upperSize.find('Z') != std::string::npos;
  if (type == "BUDYNEK") {
    out.Width = w2;
  } else if (type == "PLIK") {
    out.Width = 1.0;
  } else if (OneOf(in.System, {"Kamionka", "Typowy", "Pref.", "BS", "BEWA", "PVC"})) {
    // PVC and Kamionka may be smaller than 1.0 without being marked. WAVIN is in neither list, so
    // its width comes from the last branch as the plain pipe diameter.
    out.Undersized = size < 1.0 && OneOf(in.System, {"Typowy", "Pref.", "BS", "BEWA"});
    if (slash != std::string::npos)
      out.Width = afterSlash();
    else if (siphonU)
      out.Width = size + 0.35 * D + 5 * 2.122 * D;
    else if (siphonZ)
      out.Width = size + 2 * 4.244 * D;
    else
      out.Width = size;
  } else if (type == "WPUST" && OneOf(kind, {"ACO", "KORYTO"})) {
    // A channel has its width on the last node only: 7.5 diameters for ACO and 3 for KORYTO. On
    // the other nodes it is 0.
    out.Width = in.Key == in.LastNodeKey ? (kind == "ACO" ? 1.5 * D + 6 * D : 3 * D) : 0;
  } else if (type == "WPUST") {
    out.Width = siphonU ? size + 0.35 * D + 5 * 2.122 * D : siphonZ ? size + 2 * 4.244 * D : D;
  } else {
    out.Width = D;
  }
  out.Index = sizeText;
  return out;
}

// ---- NormaliseNodeType, fitting levels ----------------------------------------------------------

namespace {

// The words of the last few entries met: a pass over a profile meets the same few types and kinds
// on node after node, and the rule depends on nothing else.
const NodeTypeWords& NormalisedWords(const std::string& type, const std::string& kind, bool prefabricated) {
  // The key has to hold every argument of NormaliseTypeAndKind. A new argument that influences the
  // words must be added here, or words worked out for another node would be returned.
  struct Entries {
    std::string type, kind;
    bool prefabricated;
    bool operator==(const Entries&) const = default;
  };
  thread_local RecentValues<Entries, NodeTypeWords> known;
  return known.Of({type, kind, prefabricated}, [&] { return NormaliseTypeAndKind(type, kind, prefabricated); });
}

}  // namespace

NodeTypeValues ComputeNodeType(const NodeTypeInput& in) {
  NodeTypeValues out;
  out.Words = NormalisedWords(in.Type, in.Kind, in.Prefabricated);
  if (in.RouteNode) {
    out.Code = kRouteNodeCode;
    return out;
  }
  out.Code = kFittingObjectCode;
  // Only an empty cell gives the default offset; a typed 0 stays 0, and so does a text without a
  // leading number.
  out.Dx = in.RC3.empty() ? -0.05 : Value(in.RC3);
  out.Dy = in.RC4.empty() ? 0.1 : Value(in.RC4);
  return out;
}

FittingLevels FittingLevelsOf(const FittingLevelInput& in) {
  const std::string& type = in.Type;
  const std::string& kind = in.Kind;
  const double T = in.Terrain, d = in.D, L = in.Level;
  const double offset = in.LevelAxisFraction;
  const double invert = L - offset * d;
  const double axis = L + (0.5 - offset) * d;

  // A leading L or P, in either case, is not part of the level and is dropped, so "L+0.5" leaves
  // "+0.5". It is removed before the test for empty, so an entry holding only that letter still
  // takes the catalogue's value.
  auto withoutSide = [](std::string s) {
    if (!s.empty() && std::string_view("LlPp").find(s[0]) != std::string_view::npos) s = Chars(s, 2, 10);
    return s;
  };
  std::string top = withoutSide(in.TopEntry);
  std::string bottom = withoutSide(in.BottomEntry);
  if (top.empty()) top = withoutSide(in.CatalogueTop);
  if (bottom.empty()) bottom = withoutSide(in.CatalogueBottom);
  // The words are compared upper-cased however they were typed.
  bottom = text::PolishUpper(bottom);

  const bool byBuilding = (type == "RYNNA" || type == "SKRZYNKA") && kind == "PRZY BUD.";
  FittingLevels out;
  // The top is settled before the bottom because the default bottom of buildings depends on it.
  double& topLevel = out.Top;
  topLevel = T;
  if (!top.empty())
    topLevel = ParseLevelValue(top, T, in.RelativeLevelsOnlyWithAt);
  else if (type == "ZNACZNIK")
    topLevel = T + 0.5;
  else if (type == "HYDRANT" && OneOf(kind, {"NADZIEMNY", "BEZ ZASUWY"}))
    topLevel = T + 1.0;
  else if (type == "KOLUMNA" || (type == "BUDYNEK" && kind == "SCIANA") || (type == "RYNNA" && kind != "PRZY BUD."))
    topLevel = T + 2.0;

  double& bottomLevel = out.Bottom;
  const bool gully = type == "WPUST" && OneOf(kind, {"KORYTO", "ACO"});
  // ARMATURA ignores any bottom entry and always takes the default, which for it is the last
  // branch: the pipe's axis or its invert, depending on the project.
  if (bottom.empty() || type == "ARMATURA") {
    if (type == "OSADNIK")
      bottomLevel = invert - 2.0;
    else if (gully)
      bottomLevel = T - 1.5 * d;
    else if (type == "WPUST")
      bottomLevel = invert - 0.8;
    else if (type == "PODPORA")
      bottomLevel = invert;
    else if (type == "ZNACZNIK")
      bottomLevel = T - 0.3;
    else if (type == "KOLUMNA")
      bottomLevel = T + 0.5;
    else if (type == "BUDYNEK" || byBuilding)
      bottomLevel = std::min(topLevel, T) - 1.0;
    else
      bottomLevel = in.AxisLevels ? axis : invert;
  } else if (bottom == "DNO") {
    bottomLevel = invert;
  } else if (bottom == "OŚ") {
    bottomLevel = axis;
  } else if (bottom == "STROP") {
    bottomLevel = invert + d;
  } else {
    // A leading mark only affects how a description shows the level, so it is removed before the
    // number is read. The text is not empty at this point, since that case was handled above.
    if (bottom[0] == '#' || bottom[0] == '~' || bottom[0] == '^') bottom.erase(0, 1);
    // Entries relative to something start from the level itself, from the invert for PODPORA, or
    // from the terrain for things that stand on the ground or belong to a building.
    double reference = L;
    if (type == "PODPORA")
      reference = invert;
    else if (OneOf(type, {"ZNACZNIK", "KOLUMNA", "BUDYNEK"}) || byBuilding || gully)
      reference = T;
    bottomLevel = ParseLevelValue(bottom, reference, in.RelativeLevelsOnlyWithAt);
  }
  return out;
}

// ---- descriptions and masks ---------------------------------------------------------------------

namespace {

// The words of a description as the entries give them.
struct DescriptionWords {
  std::string Own, System, TypeWord, KindWord, Material, LevelMark;
  bool ShowSize = false;
};

DescriptionWords PrepareWords(const NodeDescriptionInput& in) {
  DescriptionWords w;
  w.Own = in.OwnText;
  if (!in.Fitting) {
    // At most one of each sign is removed, and only in this order: "^&text" becomes "text", but
    // "&^text" becomes "^text".
    if (w.Own.starts_with("^")) w.Own.erase(0, 1);
    if (w.Own.starts_with("&")) w.Own.erase(0, 1);
  } else {
    w.System = in.System;
    std::string material = in.Material;
    // "JT" counts as no material. This matters beyond the word itself, because a material that
    // remains suppresses the size in ShowSize.
    if (AsciiUpper(material) == "JT") material.clear();
    if (!material.empty() && (material[0] == '^' || material[0] == '|' || material[0] == '.'))
      material = Chars(material, 2, 15);
    w.Material = material;
  }
  w.TypeWord = in.TypeEntry == "-" ? std::string() : in.TypeEntry;
  w.KindWord = in.KindEntry;
  // The size is shown only when something was typed in the size cell, although the number printed
  // later is the computed one. A bare U or Z is not a size; with WPUST it adds the siphon word
  // below instead.
  const std::string upperSize = AsciiUpper(in.SizeEntry);
  w.ShowSize = !in.SizeEntry.empty() && !in.Type.empty() && w.Material.empty() && upperSize != "U" && upperSize != "Z";
  if (in.Type == "ARMATURA") w.TypeWord.clear();
  if (OneOf(in.Type, {"BUDYNEK", "WYLOT", "WLOT"}) && OneOf(in.Kind, {"LEWY", "PRAWY", "SCIANA"})) w.KindWord.clear();
  if (in.Type == "WPUST" && upperSize.find_first_of("UZ") != std::string::npos)
    w.KindWord = w.KindWord.empty() ? "zasyfonowany" : w.KindWord + " zasyfonowany";
  if (w.KindWord == "-") w.KindWord.clear();

  const bool wellType = IsWellType(in.Type) || in.Type == "KOMORA";
  auto mark = [](const std::string& s) {
    return !s.empty() && (s[0] == '#' || s[0] == '~' || s[0] == '^') ? s.substr(0, 1) : std::string();
  };
  // "#" means that no bottom level is printed. Fittings, other node types and wells without any
  // bottom entry get it. Otherwise "~98.5" gives the mark "~", while "98.5" gives an empty mark
  // and the level is printed without one.
  if (in.Fitting || (in.BottomEntry.empty() && in.CatalogueBottom.empty()) || !wellType)
    w.LevelMark = "#";
  else
    w.LevelMark = !mark(in.BottomEntry).empty() ? mark(in.BottomEntry) : mark(in.CatalogueBottom);
  return w;
}

// The system, type and kind words of one variant as a description shows them, and whether the
// dictionary gave any of them.
struct VariantWords {
  std::string System, Type, Kind;
  bool Translated = false;
};
using WordsInVariants = std::array<VariantWords, 3>;

WordsInVariants ShownWords(const DescriptionWords& w, bool capitals, const TTranslator& translator) {
  WordsInVariants out;
  for (int variant = 0; variant < 3; ++variant) {
    VariantWords& v = out[static_cast<size_t>(variant)];
    std::string sys = w.System, t = w.TypeWord, k = w.KindWord;
    if (variant > 0) {
      // Each variant has its own translator with a cleared flag, so Translated tells about this
      // variant alone and can be kept in the memo along with the words.
      TTranslator look{translator.Dictionary, translator.WordByWord, false};
      const bool brackets = variant >= 2;
      sys = look.Label(w.System, variant, brackets);
      t = look.Label(w.TypeWord, variant, brackets);
      k = look.Label(w.KindWord, variant, brackets);
      v.Translated = look.Replaced;
    }
    if (capitals) {
      sys = text::PolishUpper(sys);
      t = text::PolishUpper(t);
      k = text::PolishUpper(k);
    } else {
      // The system word is cut to its first eleven characters here, one upper-cased and up to ten
      // lower-cased.
      sys = text::PolishUpper(Chars(sys, 1, 1)) + text::PolishLower(Chars(sys, 2, 10));
      // Only a word that came back unchanged is lower-cased; a translated one keeps the case the
      // dictionary gives it. In variant 0 nothing is looked up, so both words are lower-cased.
      if (t == w.TypeWord) t = text::PolishLower(t);
      if (k == w.KindWord) k = text::PolishLower(k);
    }
    v.System = std::move(sys);
    v.Type = std::move(t);
    v.Kind = std::move(k);
  }
  return out;
}

// One variant of the first description. Leaves the translator's flag set when the text used the
// dictionary (cleared where an own text or the catalogue's takes the place of the words).
std::string ComposeNodeDescription(const NodeDescriptionInput& in, const DescriptionWords& w,
                                   const VariantWords& shown, int variant, TTranslator& translator) {
  // The flag is passed on from the kept words because, with a memo, the look-up that would have
  // raised it may have happened on an earlier node.
  if (shown.Translated) translator.Replaced = true;
  const std::string &sys = shown.System, &t = shown.Type, &k = shown.Kind;

  const std::string& own = w.Own;
  // A single "-" asks for no description at all, and the early return also leaves out the bottom
  // level that other own texts still get.
  if (own == "-") {
    translator.Replaced = false;
    return {};
  }
  const bool addition = !own.empty() && own[0] == '+';
  std::string result;
  if (ReplacesCatalogueDescription(own)) {
    translator.Replaced = false;
    result = translator.Phrase(own, variant);
  } else {
    if (!in.CatalogueText.empty()) {
      result = in.CatalogueText;
      translator.Replaced = false;
    } else {
      // Words with single blanks between them; an empty word leaves no blank behind.
      const std::array<const std::string*, 4> words =
          variant == 2 ? std::array<const std::string*, 4>{&sys, &k, &t, &w.Material}
                       : std::array<const std::string*, 4>{&sys, &t, &k, &w.Material};
      for (const std::string* word : words) {
        if (word->empty()) continue;
        if (!result.empty()) result += ' ';
        result += *word;
      }
    }
    // Text after "+" is appended to the words or to the catalogue's text and takes the place of
    // the size, which is then not shown.
    if (addition) {
      result += " " + translator.Phrase(Chars(own, 2, 50), variant);
    } else if (w.ShowSize) {
      const bool chamber = in.Type == "KOMORA";
      const bool well = IsWellType(in.Type) && !chamber;
      const bool millimetres = in.Size > 10;
      // Sizes below 1.0 keep three decimals so that 0.425 is not shortened to 0.4; a well of 1.2
      // reads "1.2m". Chambers always have one decimal and a label in front instead of the sign.
      const std::string number = millimetres ? FormatFixedDot(in.Size * 1000, 0)
                                             : FormatFixedDot(in.Size, chamber ? 1 : (in.Size < 1.0 ? 3 : 1)) + "m";
      const std::string blank = result.empty() ? "" : " ";
      if (chamber)
        result += blank + in.WidthLabel[static_cast<size_t>(variant)] + number;
      else if (well)
        result += blank + kDiameterSign + number;
    }
  }
  // This stands outside the choice of text, so the level also follows an own text. The comma is
  // written only when something precedes it.
  if (w.LevelMark != "#") {
    if (!result.empty()) result += ", ";
    result += in.BottomLabel[static_cast<size_t>(variant)] + w.LevelMark + FormatFixedDot(in.BottomLevel, 2);
  }
  return result;
}

// The shown words of the last few entries met while a pass is open: a profile's nodes repeat a few
// types and kinds, and neither the dictionary nor the options change under a pass.
struct ShownWordsMemo {
  // The key holds the dictionary's address, not its content or the word-by-word setting. The memo
  // is therefore used only while a pass is open and is emptied when the last pass closes.
  struct Entries {
    std::string system, type, kind;
    bool capitals;
    const TLabelDictionary* dictionary;
    bool operator==(const Entries&) const = default;
  };
  RecentValues<Entries, WordsInVariants> known;

  const WordsInVariants& Of(const DescriptionWords& w, bool capitals, const TTranslator& translator) {
    return known.Of({w.System, w.TypeWord, w.KindWord, capitals, translator.Dictionary},
                    [&] { return ShownWords(w, capitals, translator); });
  }
};

NodeDescriptions ComposeNodeDescriptions(const NodeDescriptionInput& in, TTranslator& translator,
                                         ShownWordsMemo* memo) {
  NodeDescriptions out;
  const DescriptionWords w = PrepareWords(in);
  WordsInVariants fresh;
  // Without a memo the words are placed in the local fresh, which keeps the reference valid until
  // the variants are composed.
  const WordsInVariants& shown = memo ? memo->Of(w, in.Capitals, translator)
                                      : (fresh = ShownWords(w, in.Capitals, translator));
  // Cleared once for the three variants together, so FirstTranslated reports whether any of them
  // used the dictionary. The second text is counted separately below.
  translator.Replaced = false;
  for (int v = 0; v < 3; ++v)
    out.First[static_cast<size_t>(v)] =
        ComposeNodeDescription(in, w, shown[static_cast<size_t>(v)], v, translator);
  out.FirstTranslated = translator.Replaced;
  out.ClearCatalogueDescription = ReplacesCatalogueDescription(w.Own);
  if (!in.Fitting) return out;
  translator.Replaced = false;
  out.Second = {in.SecondText, translator.Phrase(in.SecondText, 1), translator.Phrase(in.SecondText, 2)};
  out.SecondTranslated = translator.Replaced;
  return out;
}

}  // namespace

NodeDescriptions ComposeNodeDescriptions(const NodeDescriptionInput& in, TTranslator& translator) {
  return ComposeNodeDescriptions(in, translator, nullptr);
}

// One bit for each source that contributed to the node. Catalogue values in RC1 and Opis1 together
// with a translated node text give 1 + 8 + 16 = 25.
int32_t FittingSourceMask(const TFittingCatalogueValues& f, bool nodeTextTranslated, bool segmentTextTranslated) {
  return (f.RC1.empty() ? 0 : 1) | (f.RC2.empty() ? 0 : 2) | (f.Dn.empty() ? 0 : 4) | (f.Opis1.empty() ? 0 : 8) |
         (nodeTextTranslated ? 16 : 0) | (segmentTextTranslated ? 32 : 0);
}

int32_t NodeSourceMask(const TLabelDictionary& l) {
  const TSegmentCatalogueValues& s = l.SegmentCatalogueValues;
  const TWellCatalogueValues& w = l.WellCatalogueValues;
  int32_t mask = FittingSourceMask(l.FittingCatalogueValues, l.NodeTextTranslated, l.SegmentTextTranslated);
  if (!s.RC1.empty() || !s.RC2.empty() || !s.RC3.empty() || !s.RC4.empty()) mask |= 64;
  if (!s.Opis1.empty()) mask |= 128;
  const std::array<const std::string*, 8> wellValues = {&w.RC1, &w.RC2, &w.RC3, &w.RC4, &w.Typ, &w.Rodz, &w.Dn, &w.Dw};
  // The order of the list fixes the bits from 256 up to 32768: RC1 is 256, and Dn, at index 6, is
  // 16384. Moving an entry changes the meaning of masks already stored.
  for (size_t i = 0; i < wellValues.size(); ++i)
    if (!wellValues[i]->empty()) mask |= 256 << i;
  return mask;
}

std::string WellCatalogueKey(std::string_view sizeText, std::string_view catalogueSize, bool typeGiven,
                             std::string_view type, std::string_view defaultType, std::string_view projectSize) {
  // The same precedence as for the size in ComputeNodeSize, except that the key is upper-cased:
  // "b1200" looks up "B1200". A project size applies only when a type is given and equals the
  // default type.
  if (!sizeText.empty()) return AsciiUpper(sizeText);
  if (!catalogueSize.empty()) return AsciiUpper(catalogueSize);
  if (typeGiven && type == defaultType && !projectSize.empty()) return AsciiUpper(projectSize);
  return {};
}

// ---- on the cursors -----------------------------------------------------------------------------

namespace {

// Any source other than kFittingSource counts as the route, so RowOf never fails on an unknown
// word.
bool IsRouteSource(std::string_view source) { return source != kFittingSource; }

Cursor& RowOf(data::Program& p, std::string_view source) {
  data::TDP& dp = *p.DP;
  return IsRouteSource(source) ? dp.TrasaPom : dp.ObiektyPom;
}

}  // namespace

NodeTypeInput ReadNodeTypeInput(data::Program& p, std::string_view source) {
  Cursor& route = p.DP->TrasaPom;
  Cursor& row = RowOf(p, source);
  NodeTypeInput in;
  in.RouteNode = IsRouteSource(source);
  in.Type = Entry(row.Fields(field::Typ));
  // Only route nodes inherit the project's type; an object with an empty type stays without one.
  if (in.RouteNode && in.Type.empty()) in.Type = ProjectText(p, "Typ");
  in.Kind = Entry(row.Fields(field::Rodz));
  // The material test reads the route node for both sources, as the sheets expect.
  in.Prefabricated = HasRow(route) && Value(route.Fields(field::Mat).AsString()) > 0;
  if (!in.RouteNode) {
    in.RC3 = row.Fields(field::RC3).AsString();
    in.RC4 = row.Fields(field::RC4).AsString();
  }
  return in;
}

void WriteNodeType(data::Program& p, std::string_view source, const NodeTypeValues& v) {
  Cursor& row = RowOf(p, source);
  EnsureEditing(row);
  row.Fields(derived::Typ).SetStringIfDifferent(v.Words.Type);
  row.Fields(derived::Rodz).SetStringIfDifferent(v.Words.Kind);
  if (IsRouteSource(source)) {
    // For route nodes the system name goes into the plain Stat field, from which
    // ReadNodeDimensionInput takes it, and the code goes into the derived one. Objects get the
    // code only, and their own Stat is left alone.
    row.Fields(field::Stat).SetStringIfDifferent(v.Words.System);
    row.Fields(derived::Stat).SetStringIfDifferent(v.Code);
    return;
  }
  row.Fields(derived::Stat).SetStringIfDifferent(v.Code);
  row.Fields(derived::Dx).SetFloatIfDifferent(v.Dx);
  row.Fields(derived::Dy).SetFloatIfDifferent(v.Dy);
}

void NormaliseNodeType(data::Program& p, std::string_view source) {
  if (!HasRow(RowOf(p, source))) return;
  WriteNodeType(p, source, ComputeNodeType(ReadNodeTypeInput(p, source)));
}

NodeDimensionInput ReadNodeDimensionInput(data::Program& p, std::string_view source, int32_t lastNodeKey) {
  Cursor& row = RowOf(p, source);
  NodeDimensionInput in;
  in.RouteNode = IsRouteSource(source);
  // Type and kind come from the derived fields, so WriteNodeType must have run on this row first.
  // The catalogue size likewise has to be looked up for the same row beforehand.
  in.Type = row.Fields(derived::Typ).AsString();
  in.Kind = row.Fields(derived::Rodz).AsString();
  in.SizeText = Entry(row.Fields(field::Dn));
  in.Level = row.Fields(field::RN4).AsFloat();
  in.LevelAxisFraction = AxisFraction(p);
  in.ConnectedBranch = ConnectedBranchProfile(p);
  in.HeatingNetwork = ProjectNumber(p, "Mb") == 2;
  in.DefaultType = p.DefaultNodeType;
  in.ProjectSizeText = ProjectText(p, "Dw");
  in.CatalogueSize = LabelDictionary(p).FittingCatalogueValues.Dn;
  in.RelativeLevelsOnlyWithAt = RelativeLevelsOnlyWithAt(p);
  if (in.RouteNode) {
    in.Key = row.Fields(field::PZ).AsInteger();
    in.LastNodeKey = lastNodeKey;
    in.System = row.Fields(field::Stat).AsString();
    if (in.Type.empty()) in.Type = in.DefaultType;
    in.D = row.Fields(derived::OtherEnd(derived::Dn)).AsFloat();
    in.SlopeOut = row.Fields(field::RN3).AsFloat();
    in.SlopeIn = row.Fields(field::OtherEnd(field::RN3)).AsFloat();
    in.D0 = Nullable(RouteExtra(row, kD0));
    in.RW0 = Nullable(RouteExtra(row, kRW0));
    in.BottomEntry = row.Fields(field::RC2).AsString();
    in.Terrain = row.Fields(field::RTp).AsFloat();
  } else {
    // Objects have no node number, so their position in hundredths serves as the key: 12.34 gives
    // 1234. One at 0.004 rounds to 0 and is sized like a first node.
    in.Key = static_cast<int64_t>(std::nearbyint(row.Fields(field::Mb).AsFloat() * 100));
    in.D = row.Fields(field::RN2).AsFloat();
    in.SlopeOut = in.SlopeIn = row.Fields(field::RN3).AsFloat();
  }
  return in;
}

void WriteNodeDimensions(data::Program& p, std::string_view source, const NodeDimensions& out) {
  Cursor& row = RowOf(p, source);
  EnsureEditing(row);
  row.Fields(derived::Dn).SetFloatIfDifferent(out.Size);
  row.Fields(derived::Dw).SetFloatIfDifferent(out.Width);
  if (!IsRouteSource(source)) return;
  if (out.ClearSizeText) row.Fields(field::Dn).ClearIfDifferent();
  // This overwrites the system name in the field it was read from. Before the size is computed
  // again, NormaliseNodeType has to put the name back, as it does at the start of
  // UpdateNodeDescription.
  if (out.Undersized) row.Fields(field::Stat).SetStringIfDifferent(kUndersizedWell);
  row.Fields(derived::Dx).SetFloatIfDifferent(out.RectWidth);
  SetTextOrNull(RouteExtra(row, kIndex), out.Index);
}

void ComputeNodeDimensions(data::Program& p, std::string_view source, int32_t lastNodeKey) {
  if (!HasRow(RowOf(p, source))) return;
  WriteNodeDimensions(p, source, ComputeNodeSize(ReadNodeDimensionInput(p, source, lastNodeKey)));
}

FittingLevelInput ReadFittingLevelInput(data::Program& p) {
  Cursor& row = p.DP->ObiektyPom;
  // The catalogue values are those of the last look-up, so LookUpFittingCatalogue has to be called
  // for this object first; they fill in for empty level entries.
  const TFittingCatalogueValues& cat = LabelDictionary(p).FittingCatalogueValues;
  FittingLevelInput in;
  in.Type = row.Fields(derived::Typ).AsString();
  in.Kind = row.Fields(derived::Rodz).AsString();
  in.Terrain = row.Fields(field::RTp).AsFloat();
  in.D = row.Fields(field::RN2).AsFloat();
  in.Level = row.Fields(field::RN4).AsFloat();
  in.LevelAxisFraction = AxisFraction(p);
  in.AxisLevels = ProjectNumber(p, "Kt") > 0;
  in.RelativeLevelsOnlyWithAt = RelativeLevelsOnlyWithAt(p);
  in.TopEntry = row.Fields(field::RC1).AsString();
  in.BottomEntry = row.Fields(field::RC2).AsString();
  in.CatalogueTop = cat.RC1;
  in.CatalogueBottom = cat.RC2;
  return in;
}

void WriteFittingLevels(data::Program& p, const FittingLevels& v) {
  Cursor& row = p.DP->ObiektyPom;
  EnsureEditing(row);
  row.Fields(derived::RC1).SetFloatIfDifferent(v.Top);
  row.Fields(derived::RC2).SetFloatIfDifferent(v.Bottom);
}

void ComputeFittingLevels(data::Program& p) {
  if (!HasRow(p.DP->ObiektyPom)) return;
  WriteFittingLevels(p, FittingLevelsOf(ReadFittingLevelInput(p)));
}

NodeDescriptionInput ReadNodeDescriptionInput(data::Program& p, std::string_view source) {
  Cursor& row = RowOf(p, source);
  const TLabelDictionary& labels = LabelDictionary(p);
  NodeDescriptionInput in;
  in.Fitting = !IsRouteSource(source);
  in.Capitals = Option(p, 27, in.Fitting ? 1 : 0);
  in.OwnText = row.Fields(field::Ozn1).AsString();
  in.TypeEntry = Entry(row.Fields(field::Typ));
  in.KindEntry = Entry(row.Fields(field::Rodz));
  in.SizeEntry = Entry(row.Fields(field::Dn));
  in.Type = row.Fields(derived::Typ).AsString();
  in.Kind = row.Fields(derived::Rodz).AsString();
  in.Size = row.Fields(derived::Dn).AsFloat();
  in.BottomLevel = row.Fields(derived::RC2).AsFloat();
  in.BottomEntry = row.Fields(field::RC2).AsString();
  if (in.Fitting) {
    in.System = row.Fields(field::Stat).AsString();
    in.Material = row.Fields(field::Mat).AsString();
    in.SecondText = row.Fields(field::Ozn2).AsString();
  }
  in.CatalogueText = labels.FittingCatalogueValues.Opis1;
  in.CatalogueBottom = labels.FittingCatalogueValues.RC2;
  in.WidthLabel = labels.Labels.WidthLabel;
  in.BottomLabel = labels.Labels.InvertLevelLabel;
  return in;
}

void WriteNodeDescriptions(data::Program& p, std::string_view source, const NodeDescriptions& v) {
  Cursor& row = RowOf(p, source);
  TLabelDictionary& labels = LabelDictionary(p);
  // An own text has replaced the catalogue's description, so the latter no longer counts as a
  // source. It is cleared before the mask is built, and bit 8 then stays off.
  if (v.ClearCatalogueDescription) labels.FittingCatalogueValues.Opis1.clear();
  EnsureEditing(row);
  row.Fields(derived::Text1).SetStringIfDifferent(v.First[0]);
  row.Fields(derived::Ozn1).SetStringIfDifferent(v.First[1]);
  row.Fields(derived::Opis1).SetStringIfDifferent(v.First[2]);
  labels.DictionaryReplaced = v.FirstTranslated;
  // The flags are only raised here and never lowered; the two update methods clear them
  // beforehand, so that a translation on the previous row does not count for this one.
  if (v.FirstTranslated) labels.NodeTextTranslated = true;
  if (IsRouteSource(source)) return;

  row.Fields(derived::Text2).SetStringIfDifferent(v.Second[0]);
  row.Fields(derived::Ozn2).SetStringIfDifferent(v.Second[1]);
  row.Fields(derived::Opis2).SetStringIfDifferent(v.Second[2]);
  labels.DictionaryReplaced = v.SecondTranslated;
  if (v.SecondTranslated) labels.SegmentTextTranslated = true;
}

void BuildNodeDescriptions(data::Program& p, std::string_view source) {
  if (!HasRow(RowOf(p, source))) return;
  const NodeDescriptionInput in = ReadNodeDescriptionInput(p, source);
  TTranslator translator = ProjectTranslator(p);
  ShownWordsMemo* memo = PassState(p).depth > 0 ? &p.LayerState<ShownWordsMemo>() : nullptr;
  WriteNodeDescriptions(p, source, ComposeNodeDescriptions(in, translator, memo));
}

void UpdateFittingDescription(data::Program& p) {
  Cursor& row = p.DP->ObiektyPom;
  if (!HasRow(row)) return;
  // The catalogue comes first because levels, size and description all fall back to its values.
  // The type follows because those same steps read the derived type and kind.
  LookUpFittingCatalogue(p, Entry(row.Fields(field::Typ)), Entry(row.Fields(field::Rodz)));
  NormaliseNodeType(p, kFittingSource);
  ComputeFittingLevels(p);
  // The last node key has no meaning for objects and is not copied into their input, so 0 is
  // passed.
  ComputeNodeDimensions(p, kFittingSource, 0);
  TLabelDictionary& labels = LabelDictionary(p);
  labels.NodeTextTranslated = false;
  labels.SegmentTextTranslated = false;
  BuildNodeDescriptions(p, kFittingSource);
  row.Fields(field::OtherEnd(field::Nr)).SetIntegerIfDifferent(
      FittingSourceMask(labels.FittingCatalogueValues, labels.NodeTextTranslated, labels.SegmentTextTranslated));
}

NodeDescriptionPass::NodeDescriptionPass(data::Program& p) : p_(p), catalogue_(p) {
  NodePassState& s = PassState(p);
  // Only the outermost pass starts with an empty state; one opened inside it goes on using the
  // values already kept.
  if (s.depth++ == 0) s = {.depth = 1};
}

NodeDescriptionPass::~NodeDescriptionPass() {
  NodePassState& s = PassState(p_);
  // When the last pass closes, the kept values and the shown words are dropped, so that later
  // changes to the project row, the options or the dictionary are seen again.
  if (--s.depth == 0) {
    s = {};
    p_.LayerState<ShownWordsMemo>() = {};
  }
}

void UpdateNodeDescription(data::Program& p, int32_t lastNodeKey) {
  Cursor& row = p.DP->TrasaPom;
  if (!HasRow(row)) return;
  const std::string projectType = ProjectText(p, "Typ");
  // Stored for the whole program object because ReadNodeDimensionInput compares node types with
  // it. Within a pass the expansion is done once.
  p.DefaultNodeType = Kept(p, PassState(p).defaultType, [&] {
                        return std::pair{projectType, projectType.empty() ? std::string() : ExpandNodeType(projectType)};
                      }).second;
  TLabelDictionary& labels = LabelDictionary(p);
  // Cleared at the start and read again only for the mask at the end, so a mark left by the
  // previous node does not get into this one.
  labels.SegmentTextTranslated = false;
  NormaliseNodeType(p, kRouteSource);
  ResolvePipeDimensions(p);

  // The catalogue is searched with the type as entered, not the expanded word. An empty cell takes
  // the project's type, whereas "-" becomes empty and so also rules out the project's size in the
  // well key.
  std::string t = Entry(row.Fields(field::Typ));
  if (t.empty()) t = projectType;
  if (t == "-") t.clear();
  LookUpFittingCatalogue(p, t, Entry(row.Fields(field::Rodz)));
  // This look-up must follow the fitting catalogue, whose size is part of the key, and
  // NormaliseNodeType, which wrote the derived type that is compared with the default.
  LookUpWellCatalogue(p, WellCatalogueKey(Entry(row.Fields(field::Dn)), labels.FittingCatalogueValues.Dn, !t.empty(),
                                       row.Fields(derived::Typ).AsString(), p.DefaultNodeType, ProjectText(p, "Dw")));

  BuildWellConstruction(p, ProjectNumber(p, "Kt") > 0);
  ComputeNodeDimensions(p, kRouteSource, lastNodeKey);
  // The first row of a connected branch is a copy of its parent's point: its texts stay.
  if (row.Fields(field::Obiekt).AsInteger() <= 0 && ConnectedBranchProfile(p)) return;

  labels.NodeTextTranslated = false;
  BuildNodeDescriptions(p, kRouteSource);
  // The mask is built last because BuildNodeDescriptions may still clear the catalogue's
  // description and raise the translation flags that go into it.
  row.Fields(field::OtherEnd(field::Nr)).SetIntegerIfDifferent(NodeSourceMask(labels));
}

}  // namespace compute
