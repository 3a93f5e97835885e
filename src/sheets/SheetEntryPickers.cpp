// The editor's type pickers of a drawing sheet window (SBBiblioteka1Click, SGrid1KeyDown,
// SGrid2KeyDown, SGrid3KeyDown).
#include "sheets/SheetEntryPickers.h"

#include "compute/CrossingObjects.h"
#include "compute/ElementObjects.h"
#include "compute/NodeTypes.h"
#include "data/RowFields.h"
#include "editor/MapImport.h"
#include "editor/PlacementGrid.h"
#include "sheets/TypeShortcuts.h"

namespace sheets {

using editor::TEditTable;

// Combines two independent choices: where the pick is written depends on the data mode, which menu
// opens depends on the table alone.
TLibraryPopup EditorLibraryPopup(const editor::TEditorState& e) {
  TLibraryPopup p;
  // The data operation writes the picked record; otherwise the choice goes to the grids.
  if (e.DataMode()) {
    switch (e.Table) {
      case TEditTable::Route: p.PickerContext = "Trasa"; break;
      case TEditTable::Terrain: p.PickerContext = "xxx"; break;
      default: p.PickerContext = "Obiekty"; break;
    }
  } else {
    p.PickerContext = std::string(SheetPickerContext(e.Plan));
  }
  switch (e.Table) {
    case TEditTable::Route: p.Menu = TypeFamily::Node; break;
    case TEditTable::Fittings:
      p.Menu = TypeFamily::Node;
      // Fittings share the node menu with the route, so this flag is what tells the two apart.
      p.NodeOnlyItemsEnabled = false;
      break;
    case TEditTable::Utilities: p.Menu = TypeFamily::Utility; break;
    case TEditTable::Elements: p.Menu = TypeFamily::Element; break;
    // A table without a case, terrain included, leaves Menu empty, so there is no menu to open.
    default: break;
  }
  return p;
}

std::optional<TGridPicker> PlacementGridPicker(bool itemGrid, TEditTable table, int column) {
  // The two grids place type and kind in their own columns, so itemGrid selects the constants to
  // compare with. The result is Typ, Rodz or 0, and 0 marks a column without a picker.
  const int field = column == (itemGrid ? editor::kItemTypeColumn : editor::kRouteTypeColumn)   ? int(data::field::Typ)
                    : column == (itemGrid ? editor::kItemKindColumn : editor::kRouteKindColumn) ? int(data::field::Rodz)
                                                                                                : 0;
  if (field == 0) return std::nullopt;
  if (!itemGrid) {
    // The route grid also serves other tables, such as terrain, whose rows get no picker even in
    // the type or kind column.
    if (table != TEditTable::Route) return std::nullopt;
    return TGridPicker{TypeFamily::Node, field, true};
  }
  switch (table) {
    case TEditTable::Utilities: return TGridPicker{TypeFamily::Utility, field, false};
    case TEditTable::Fittings: return TGridPicker{TypeFamily::Node, field, false};
    case TEditTable::Elements: return TGridPicker{TypeFamily::Element, field, false};
    default: return std::nullopt;
  }
}

std::optional<TGridPicker> ImportGridPicker(bool utilities, int column) {
  // Checked before the column, because the same grid columns have no picker while something other
  // than utilities is read.
  if (!utilities) return std::nullopt;
  if (column == editor::kImportTypeColumn) return TGridPicker{TypeFamily::Utility, int(data::field::Typ), false};
  if (column == editor::kImportKindColumn) return TGridPicker{TypeFamily::Utility, int(data::field::Rodz), false};
  return std::nullopt;
}

std::string GridTypeKey(TypeFamily family, std::string_view typeText) {
  switch (family) {
    case TypeFamily::Utility: return compute::ExpandCrossingType(typeText);
    case TypeFamily::Node: return compute::ExpandNodeType(typeText);
    case TypeFamily::Element: return compute::ExpandPipeObjectType(typeText);
  }
  // Reached only if family holds a value outside the three enumerators; the text then passes
  // through unexpanded.
  return std::string(typeText);
}

// Expands the typed text first, so the shortcuts compare full type keys, then hands the key to the
// family's own function and passes on its answer.
bool RunGridPicker(const TGridPicker& picker, std::string_view typeText, int key, uint8_t shift) {
  const std::string typeKey = GridTypeKey(picker.Family, typeText);
  switch (picker.Family) {
    case TypeFamily::Utility: return UtilityTypeShortcut(picker.Field, typeKey, key, shift);
    // Here shift comes before key, unlike in the other two calls. Both are integers, so swapping
    // them would still compile but would cut the key code down to eight bits if the parameter is
    // as narrow as shift.
    case TypeFamily::Node: return NodeTypeShortcut(picker.Field, picker.RouteNodes, typeKey, shift, key);
    case TypeFamily::Element: return ElementTypeShortcut(picker.Field, typeKey, key, shift);
  }
  return false;
}

}  // namespace sheets
