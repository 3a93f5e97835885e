// Type and kind shortcuts (UtilityTypeShortcut, NodeTypeShortcut, ElementTypeShortcut).
#include "sheets/TypeShortcuts.h"

#include <initializer_list>

#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "sheets/ObjectTypePickers.h"

namespace sheets {

namespace {

// Fields 32 and 33 are the type and kind columns in every family. Fields 67 and 68 are a second
// pair that ResolveTypeShortcut accepts for elements alone.
constexpr int kTypeField = 32, kKindField = 33, kOtherTypeField = 67, kOtherKindField = 68;

// One letter of a type column. An entry with routeOnly set is passed over when the grid does not
// hold route nodes.
struct TypeKey {
  char key;
  int row, kind;
  bool routeOnly;
};

struct KindKey {
  char key;
  int kind;
};

// The kind keys of one type. typeKey must equal the row's text exactly, so "KAN." matches and
// "KAN" does not. The key lists live as long as the table they initialise, so a copy of an entry
// must not outlive the table.
struct KindTable {
  std::string_view typeKey;
  int row;
  std::initializer_list<KindKey> keys;
};

// Each letter stands here once, and so does each row from 1 to 18. Ctrl+K gives row 1, kind 0.
constexpr TypeKey kUtilityTypes[] = {
    {'A', 18, 0, false}, {'C', 10, 0, false}, {'D', 9, 0, false},  {'E', 7, 0, false},  {'F', 15, 0, false},
    {'G', 6, 0, false},  {'I', 16, 0, false}, {'K', 1, 0, false},  {'L', 8, 0, false},  {'N', 12, 0, false},
    {'O', 4, 0, false},  {'R', 13, 0, false}, {'S', 3, 0, false},  {'T', 11, 0, false}, {'U', 2, 0, false},
    {'W', 5, 0, false},  {'Y', 17, 0, false}, {'Z', 14, 0, false},
};

// Row numbers agree with kUtilityTypes. A type with no entry here, such as row 11, has no kind
// shortcuts, and its keys go back to the grid unused.
const KindTable kUtilityKinds[] = {
    {"KAN.", 1, {{'S', 1}, {'D', 2}, {'O', 3}, {'N', 4}, {'T', 5}}},
    {"RUR.", 2, {{'T', 1}, {'P', 2}}},
    {"S.CIEPLNA", 3, {{'J', 1}, {'D', 2}}},
    {"OBUDOWA", 4, {{'P', 1}, {'O', 2}}},
    {"WOD.", 5, {{'M', 1}, {'P', 2}, {'D', 3}, {'Z', 4}, {'W', 5}}},
    {"GAZ.", 6, {{'N', 1}, {'S', 2}, {'W', 3}}},
    {"KABEL", 7, {{'E', 1}, {'N', 2}, {'S', 3}, {'W', 4}, {'T', 5}}},
    {"LINIA", 8, {{'E', 1}, {'T', 2}, {'N', 3}}},
    {"DROGA", 9, {{'A', 1}, {'T', 2}, {'G', 3}}},
    {"CHODNIK", 10, {{'A', 1}, {'T', 2}, {'G', 3}}},
    {"WLACZENIE", 16, {{'K', 1}, {'W', 2}, {'P', 3}, {'Y', 4}, {'O', 5}}},
    {"PRZYLACZE", 17, {{'K', 1}, {'W', 2}, {'C', 3}, {'G', 4}, {'E', 5}}},
};

// The first seven letters work in a route grid only; elsewhere Ctrl+K finds no entry and is no
// shortcut. The kind is not 0 throughout: Ctrl+O gives row 4 with kind 1, Ctrl+A row 6 with kind
// 2.
constexpr TypeKey kNodeTypes[] = {
    {'K', 2, 0, true},    {'O', 4, 1, true},    {'P', 10, 0, true},   {'S', 1, 0, true},    {'U', 20, 0, true},
    {'W', 5, 1, true},    {'Z', 3, 0, true},    {'A', 6, 2, false},   {'B', 7, 0, false},   {'C', 9, 0, false},
    {'D', 19, 0, false},  {'E', 16, 0, false},  {'F', 30, 0, false},  {'G', 29, 1, false},  {'I', 18, 0, false},
    {'J', 17, 0, false},  {'L', 14, 0, false},  {'M', 12, 1, false},  {'N', 11, 1, false},  {'R', 8, 0, false},
    {'T', 15, 0, false},  {'Y', 13, 0, false},
};

// Outlets, ditches and inlets share the outlet's kinds.
const KindTable kNodeKinds[] = {
    {"BS-1000", 21, {{'A', 0}, {'B', 1}, {'C', 2}}},
    {"BS-1200", 22, {{'1', 0}, {'2', 1}, {'3', 2}, {'4', 3}}},
    {"BS-1500", 23, {{'1', 0}, {'2', 1}, {'3', 2}, {'4', 3}}},
    {"STUDNIA", 1, {{'T', 1}, {'S', 2}, {'P', 3}, {'K', 4}, {'O', 5}, {'W', 6}, {'A', 7}, {'M', 8}}},
    {"KOMORA", 2, {{'Z', 1}, {'P', 2}, {'C', 3}}},
    {"ZBIORNIK", 3, {{'P', 1}}},
    {"OSADNIK", 4, {{'N', 1}, {'Z', 2}}},
    {"WPUST", 5, {{'U', 1}, {'K', 2}, {'A', 3}}},
    {"ARMATURA", 6, {{'P', 1}, {'Z', 2}, {'W', 3}, {'O', 4}, {'D', 5}}},
    {"WYLOT", 28, {{'L', 1}, {'P', 2}}},
    {"ROW", 28, {{'L', 1}, {'P', 2}}},
    {"WLOT", 28, {{'L', 1}, {'P', 2}}},
    {"BUDYNEK", 7, {{'L', 1}, {'P', 2}, {'S', 3}, {'C', 4}, {'G', 5}}},
    {"RYNNA", 8, {{'P', 1}}},
    {"ZLACZKA", 9, {{'P', 1}, {'R', 2}, {'K', 3}, {'O', 4}, {'L', 5}}},
    {"PODPORA", 10, {{'P', 1}, {'S', 2}}},
    {"SKRZYNKA", 11, {{'U', 1}, {'P', 2}, {'N', 3}, {'S', 4}, {'W', 5}}},
    {"KOLUMNA", 12, {{'W', 1}}},
    {"HYDRANT", 13, {{'N', 1}, {'P', 2}, {'B', 3}, {'Z', 4}}},
    {"LUK", 14, {{'G', 1}, {'S', 2}}},
    {"TROJNIK", 15, {{'R', 1}, {'D', 2}, {'S', 3}}},
    {"ZASLEPKA", 16, {{'P', 1}, {'K', 2}, {'Z', 3}}},
    {"OBEJMA", 17, {{'Z', 1}, {'N', 2}}},
    {"ZNACZNIK", 18, {{'S', 1}, {'T', 2}}},
};

// The row numbers must agree with those in ElementTypePick, which picks the same types by letter:
// BLOK is 11 in both, though it stands before ODNOSNIK here.
const KindTable kElementKinds[] = {
    {"RURA", 1, {{'O', 1}, {'P', 2}, {'S', 3}, {'D', 4}, {'C', 5}, {'A', 6}}},
    {"SACZEK", 2, {{'L', 1}}},
    {"PODSYPKA", 3, {{'P', 1}, {'Z', 2}}},
    {"OBSYPKA", 4, {{'P', 1}, {'Z', 2}}},
    {"TLUCZEN", 5, {{'C', 1}}},
    {"FUNDAMENT", 6, {{'B', 1}}},
    {"BLOK", 11, {{'O', 1}}},
    {"ODNOSNIK", 7, {{'N', 1}, {'Z', 2}}},
    {"WYMIAR", 8, {{'N', 1}, {'Z', 2}}},
    {"TEKST", 9, {{'N', 1}, {'Z', 2}}},
    {"WEKTOR", 10, {{'N', 1}, {'Z', 2}}},
};

// Takes the first entry that has the key and is allowed in this grid. With routeNodes false, 'S'
// in the node table yields nothing, while 'R' still yields row 8.
std::optional<TShortcutPick> FromTypes(const TypeKey* begin, const TypeKey* end, bool routeNodes, int key) {
  for (const TypeKey* t = begin; t != end; ++t)
    if (t->key == key && (routeNodes || !t->routeOnly)) return TShortcutPick{false, t->row, t->kind};
  return std::nullopt;
}

// Finds the table of the row's present type, then the key in it. "WOD." with 'D' gives row 5, kind
// 3, marked as a subtype so that Dispatch calls the kind chooser.
template <size_t N>
std::optional<TShortcutPick> FromKinds(const KindTable (&tables)[N], std::string_view typeKey, int key) {
  for (const KindTable& t : tables) {
    if (t.typeKey != typeKey) continue;
    for (const KindKey& k : t.keys)
      if (k.key == key) return TShortcutPick{true, t.row, k.kind};
    // The search ends at the first table with this type, so a type's keys must all stand in one
    // entry. Several types may still share a row, as WYLOT, ROW and WLOT share 28.
    return std::nullopt;
  }
  return std::nullopt;
}

// A switch and not a table, because the kind for 'O', 'W' and 'T' depends on the option bits. With
// options 2 only the texts bit is set: 'T' gives kind 1, 'O' and 'W' give kind 2.
std::optional<TShortcutPick> ElementTypePick(int key, int32_t options) {
  const bool leadersVertical = options & 1, textsVertical = options & 2;
  switch (key) {
    case 'R': return TShortcutPick{false, 1, 1};
    case 'S': return TShortcutPick{false, 2, 1};
    case 'P': return TShortcutPick{false, 3, 1};
    case 'B': return TShortcutPick{false, 4, 1};
    case 'C': return TShortcutPick{false, 5, 1};
    case 'F': return TShortcutPick{false, 6, 1};
    case 'K': return TShortcutPick{false, 10, 1};
    case 'L': return TShortcutPick{false, 11, 1};
    case 'O': return TShortcutPick{false, 7, leadersVertical ? 1 : 2};
    case 'W': return TShortcutPick{false, 8, leadersVertical ? 1 : 2};
    case 'T': return TShortcutPick{false, 9, textsVertical ? 1 : 2};
    default: return std::nullopt;
  }
}

// Without a drawing configuration both bits read as 0, so ElementTypePick falls to kind 2 for 'O',
// 'W' and 'T'.
int32_t ElementOptions() {
  const data::Program& p = data::App();
  return p.DrawingConfig ? p.DrawingConfig->OptionWords[22] : 0;
}

// Resolves first and calls a chooser only when there is a pick, so a key that is no shortcut
// changes nothing here. True means that a chooser was called; it does not tell what the chooser
// did.
bool Dispatch(TypeFamily family, int field, bool routeNodes, std::string_view typeKey, int key, uint8_t shift,
              edit::TCommit* commit = nullptr) {
  const int32_t options = family == TypeFamily::Element ? ElementOptions() : 0;
  const std::optional<TShortcutPick> pick = ResolveTypeShortcut(family, field, routeNodes, typeKey, key, shift, options);
  if (!pick) return false;
  if (pick->Subtype)
    ChooseSubtype(family, pick->Row, pick->Kind, commit);
  else
    ChooseType(family, pick->Row, pick->Kind, commit);
  return true;
}

}  // namespace

// Depends on its arguments alone and reads no program state, which is why the element options are
// passed in. For an element, field 67 with Ctrl+R gives row 1, kind 1; in a node grid the same
// field gives nothing.
std::optional<TShortcutPick> ResolveTypeShortcut(TypeFamily family, int field, bool routeNodes,
                                                 std::string_view typeKey, int key, uint8_t shift,
                                                 int32_t elementOptions) {
  // An exact comparison, not a bit test: Ctrl+Shift is 4 + 1 = 5 and is refused, which leaves such
  // combinations to the grid.
  if (shift != kCtrlState) return std::nullopt;
  const bool element = family == TypeFamily::Element;
  const bool typeColumn = field == kTypeField || (element && field == kOtherTypeField);
  const bool kindColumn = field == kKindField || (element && field == kOtherKindField);
  if (typeColumn) {
    switch (family) {
      case TypeFamily::Utility: return FromTypes(std::begin(kUtilityTypes), std::end(kUtilityTypes), true, key);
      case TypeFamily::Node: return FromTypes(std::begin(kNodeTypes), std::end(kNodeTypes), routeNodes, key);
      case TypeFamily::Element: return ElementTypePick(key, elementOptions);
    }
  }
  if (kindColumn) {
    switch (family) {
      case TypeFamily::Utility: return FromKinds(kUtilityKinds, typeKey, key);
      case TypeFamily::Node: return FromKinds(kNodeKinds, typeKey, key);
      case TypeFamily::Element: return FromKinds(kElementKinds, typeKey, key);
    }
  }
  return std::nullopt;
}

// routeNodes is passed as true but has no effect, since no utility entry is marked routeOnly.
bool UtilityTypeShortcut(int field, std::string_view typeKey, int key, uint8_t shift) {
  return Dispatch(TypeFamily::Utility, field, true, typeKey, key, shift);
}
// Here shift comes before key, the reverse of the other two dispatchers. Both are integers, so
// swapped arguments would compile without an error.
bool NodeTypeShortcut(int field, bool routeNodes, std::string_view typeKey, uint8_t shift, int key,
                      edit::TCommit* commit) {
  return Dispatch(TypeFamily::Node, field, routeNodes, typeKey, key, shift, commit);
}
bool ElementTypeShortcut(int field, std::string_view typeKey, int key, uint8_t shift) {
  return Dispatch(TypeFamily::Element, field, false, typeKey, key, shift);
}

}  // namespace sheets
