#pragma once
// The type pickers of a drawing sheet window's editor: what its library button opens and where the
// choice goes, and which picker a Ctrl key in a placement grid's type or kind column runs. Rules of
// the editor's switches; the window pops the menu or passes the key.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "editor/EditorState.h"
#include "sheets/ObjectTypes.h"

namespace sheets {

// The editor panel's library button: the target the pickers write (the picked record's row in the
// data operation, else the window's placement grid) and the menu, none for terrain points.
struct TLibraryPopup {
  std::string PickerContext;
  std::optional<TypeFamily> Menu;
  // The node menu's wells, chambers, tanks, settlers, inlets and supports: for route nodes, not
  // for fittings.
  bool NodeOnlyItemsEnabled = true;
  bool operator==(const TLibraryPopup&) const = default;
};
TLibraryPopup EditorLibraryPopup(const editor::TEditorState& e);
// The target of the window's own grids: "Plan" or "Profil".
inline std::string_view SheetPickerContext(bool plan) { return plan ? "Plan" : "Profil"; }

// The picker a Ctrl key runs in a placement grid's column: the route grid's type and kind for route
// nodes (terrain points have no type), the object grid's type and kind by the table (utilities,
// fittings through the node picker, elements). `Field` is the column's field as the shortcuts take
// it (Typ or Rodz).
struct TGridPicker {
  TypeFamily Family = TypeFamily::Utility;
  int Field = 0;
  bool RouteNodes = false;
  bool operator==(const TGridPicker&) const = default;
};
std::optional<TGridPicker> PlacementGridPicker(bool itemGrid, editor::TEditTable table, int column);
// The picker a Ctrl key runs in a column of the map import's crossings grid: the utility picker in
// the type and kind columns while the import reads utilities; terrain points have no type.
std::optional<TGridPicker> ImportGridPicker(bool utilities, int column);
// The type column's text as the shortcuts compare it (the family's expansion of a short form).
std::string GridTypeKey(TypeFamily family, std::string_view typeText);
// The key run through the picker's shortcut (PickerContext set by the caller); true when it was one.
bool RunGridPicker(const TGridPicker& picker, std::string_view typeText, int key, uint8_t shift);

}  // namespace sheets
