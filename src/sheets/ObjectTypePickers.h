#pragma once
// The object-type pickers (TFormMenu's UzbrMenu, WezlyMenu, ElementyMenu and their choosers):
// a pick writes catalogue words into the target that PickerContext names. The menus are plain tables;
// a window builds its popup from them and calls ChooseType with the item's row and kind.
#include <string>
#include <string_view>
#include <vector>

#include "sheets/ObjectTypes.h"

namespace edit {
class TCommit;
}  // namespace edit

namespace sheets {

// The entry grids of a drawing sheet window (plan or profile) as a pick writes them. Grid 1 is the
// route-point entry grid, 2 the object entry grid, 3 the import grid.
class TSheetEntryGrids {
 public:
  virtual ~TSheetEntryGrids() = default;
  virtual bool ImportButtonDown() = 0;  // SBImport
  virtual int TableChoice() = 0;        // RGTabela: 0 "&Przebieg"
  // row -1: the grid's current row.
  virtual void SetCell(int grid, int column, int row, std::string_view text) = 0;
  // The object entry grid's own edit handler, after a pick wrote into it.
  virtual void ObjectEntryEdited() = 0;
};

// What the hidden menu form keeps between picks.
struct TPickerState {
  // "Obiekty", "Trasa", "Projekt", "Slownik", "Plan", "Profil", "Elementy"; anything else names no
  // target. Every caller sets it before it pops a menu up or passes a key.
  std::string PickerContext;
  // The node-only items of WezlyMenu (wells, chambers, tanks, settlers, gullies, supports): the
  // state the last caller gave them.
  bool NodeOnlyItemsEnabled = true;
  // The drawing sheet windows' grids, while those windows exist.
  TSheetEntryGrids* PlanGrids = nullptr;
  TSheetEntryGrids* ProfileGrids = nullptr;
};

// The current program's picker state.
TPickerState& Pickers();

// Type choosers (every menu item calls one): type, kind and, where the row has one, its size.
// `commit`: the user's edit of the route sheet's type or kind column the pick belongs to, which
// its write of the route row goes with (none: the write is the program's own).
void ChooseType(TypeFamily family, int row, int kind, edit::TCommit* commit = nullptr);
// Kind choosers (only the shortcuts call these): the kind alone, without a question.
void ChooseSubtype(TypeFamily family, int row, int kind, edit::TCommit* commit = nullptr);

inline void ChooseUtilityType(int row, int kind) { ChooseType(TypeFamily::Utility, row, kind); }
inline void ChooseNodeType(int row, int kind) { ChooseType(TypeFamily::Node, row, kind); }
inline void ChooseElementType(int row, int kind) { ChooseType(TypeFamily::Element, row, kind); }
inline void ChooseUtilitySubtype(int row, int kind) { ChooseSubtype(TypeFamily::Utility, row, kind); }
inline void ChooseNodeSubtype(int row, int kind) { ChooseSubtype(TypeFamily::Node, row, kind); }
inline void ChooseElementSubtype(int row, int kind) { ChooseSubtype(TypeFamily::Element, row, kind); }

// One item of a picker popup. An item with sub-items opens a submenu; an item without them picks
// (Row, Kind) of its menu's family. A separator has neither.
struct TPickerMenuItem {
  std::string_view Component;  // the top-level items' component names; empty below
  std::string_view Caption;    // "&" marks the accelerator; the type-alone item's caption is empty
  int Row = 0;
  int Kind = 0;
  bool Hidden = false;    // never shown
  bool NodeOnly = false;  // enabled only while TPickerState::NodeOnlyItemsEnabled
  bool Separator = false;
  std::vector<TPickerMenuItem> Items;
};

// The items of the family's popup, in menu order.
const std::vector<TPickerMenuItem>& PickerMenu(TypeFamily family);
// The family's popup as a window names it: "UzbrMenu", "WezlyMenu", "ElementyMenu".
std::string_view PickerMenuName(TypeFamily family);

}  // namespace sheets
