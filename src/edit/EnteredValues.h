#pragma once
// The bounds a value typed into a route row must keep: levels, distances and slopes outside what
// the grids can show and the drawings can draw are refused before they reach the computation, and
// so is an entry text whose number the program would read as another number ("1e9" read as 1).
// The rules know no cursor; RefuseAbsurdRouteEntry applies them to the field a user just changed.
#include <optional>
#include <string>
#include <string_view>

#include "data/LevelRange.h"

namespace tables {
class Field;
}
namespace ui {
class ShellServices;
}

namespace edit {

using data::kLevelLimit;
// A segment's length in metres, the limit the route computation holds new points to.
inline constexpr double kDistanceLimit = 1000;
// Entered slopes in per cent.
inline constexpr double kSlopeLimit = 1000;

// The box of a refused value: caption "Nieodpowiednia wartość!" and these two lines.
struct ValueRefusal {
  std::string Line1, Line2;
  bool operator==(const ValueRefusal&) const = default;
};

// How a route-row field typed by the user is checked, by its N-number.
enum class EntryRule {
  None,
  Level,          // ORTi, ORTp (N52, N53) and the datum change OPZ (N41, whole metres)
  Distance,       // Odl (N12)
  LevelText,      // RC1, RC2 (N27, N28: well levels), ORC1 (drop or joining word), ORC2, ORC4
  SlopeText,      // ORC3: per cent, or a run marker "->" / "<-"
};
EntryRule EntryRuleOf(int field);

// A number field's value. Distances below 0.01 m are left to the route computation, which has its
// own answer for them (the previous length, or the point's place on its segment).
std::optional<ValueRefusal> CheckEnteredNumber(EntryRule rule, double value);
// An entry text as the levels computation reads it: an optional side letter ("L", "P"), the marks
// "@", "$", "#", "~", "^", then a number or a word ("Dno", "STROP"). The number must be one the
// readers take as it stands: digits with at most one decimal mark and a leading minus, no exponent,
// no "+", no further minus; "nan" and "inf" are no words of the program. Empty texts clear the entry.
std::optional<ValueRefusal> CheckEnteredText(EntryRule rule, std::string_view text);

// A text typed into a text field: refused when the field would cut it (more than `chars`
// characters) or when the table's code page has no byte for one of its characters (it would be
// stored as "?"): what is stored is what was typed, or nothing.
std::optional<ValueRefusal> CheckStoredText(std::string_view text, size_t chars, int codePage);

// The rule of the field's N-number applied to the value the field holds now; a refusal shows its
// box and ends the edit with a silent abort (the field takes its previous value back).
void RefuseAbsurdRouteEntry(ui::ShellServices& shell, const tables::Field& field);

}  // namespace edit
