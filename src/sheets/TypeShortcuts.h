#pragma once
// Type and kind shortcuts: Ctrl+letter (and Ctrl+top-row digit) in a grid's type or kind column
// chooses without a menu, through the pickers' choosers. The resolution is a rule of its inputs;
// the dispatchers resolve and call the chooser.
#include <cstdint>
#include <optional>
#include <string_view>

#include "sheets/ObjectTypes.h"

namespace edit {
class TCommit;
}  // namespace edit

namespace sheets {

// Modifier bits as the grids pass them; a shortcut acts only when the state is exactly Ctrl.
enum : uint8_t { kShiftState = 1, kAltState = 2, kCtrlState = 4 };
// Key codes: a letter's code is its capital letter, the top-row digits are '0'..'9'; the keypad
// digits have codes of their own (kKeypad0 + n) and choose nothing.
inline constexpr int kKeypad0 = 0x60;

// What a key chooses: the type chooser (type column) or the kind chooser (kind column).
struct TShortcutPick {
  bool Subtype = false;
  int Row = 0;
  int Kind = 0;
  bool operator==(const TShortcutPick&) const = default;
};

// The pick of a key in field `field` (32 Typ, 33 Rodz; for elements also 67 OTyp, 68 ORodz), for a
// row whose type's key form is `typeKey` (compared exactly). routeNodes: the grid holds route nodes.
// elementOptions: option word 22 (bit 0 leaders vertical, bit 1 texts vertical).
std::optional<TShortcutPick> ResolveTypeShortcut(TypeFamily family, int field, bool routeNodes,
                                                 std::string_view typeKey, int key, uint8_t shift,
                                                 int32_t elementOptions = 0);

// The dispatchers a grid's key handler calls after setting PickerContext. True when the key is a
// shortcut there: the grid then leaves it alone (no select-all, copy or undo of its own).
bool UtilityTypeShortcut(int field, std::string_view typeKey, int key, uint8_t shift);
// `commit`: the route sheet's edit of the column the key was pressed in (see ChooseType).
bool NodeTypeShortcut(int field, bool routeNodes, std::string_view typeKey, uint8_t shift, int key,
                      edit::TCommit* commit = nullptr);
bool ElementTypeShortcut(int field, std::string_view typeKey, int key, uint8_t shift);

}  // namespace sheets
