// The editor's type pickers of a drawing sheet window as rules of its switches: what the library
// button opens and where the choice goes, and which picker a Ctrl key in a placement grid's column
// runs, with the type it compares.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/RowFields.h"
#include "editor/EditorState.h"
#include "sheets/SheetEntryPickers.h"

namespace {

using editor::TEditOperation;
using editor::TEditTable;
using sheets::TypeFamily;

TEST(SheetEntryPickers, TheLibraryOpensTheTablesPickerForTheGridsOrThePickedRecord) {
  constexpr auto Data = TEditOperation::Data, Level = TEditOperation::Level;
  const struct {
    TEditTable table;
    bool adding;
    TEditOperation op;
    bool plan;
    std::string context;
    std::optional<TypeFamily> menu;
    bool nodeOnly;
  } cases[] = {
      // Adding, or changing without the data operation: the window's grids.
      {TEditTable::Route, true, Data, true, "Plan", TypeFamily::Node, true},
      {TEditTable::Route, true, Data, false, "Profil", TypeFamily::Node, true},
      {TEditTable::Fittings, true, TEditOperation::None, true, "Plan", TypeFamily::Node, false},
      {TEditTable::Utilities, false, Level, false, "Profil", TypeFamily::Utility, true},
      {TEditTable::Elements, true, TEditOperation::None, true, "Plan", TypeFamily::Element, true},
      {TEditTable::Terrain, true, TEditOperation::None, true, "Plan", std::nullopt, true},
      // "&1. Edycja" with "Dane (&i)": the picked record's row.
      {TEditTable::Route, false, Data, true, "Trasa", TypeFamily::Node, true},
      {TEditTable::Terrain, false, Data, true, "xxx", std::nullopt, true},
      {TEditTable::Utilities, false, Data, false, "Obiekty", TypeFamily::Utility, true},
      {TEditTable::Fittings, false, Data, true, "Obiekty", TypeFamily::Node, false},
      {TEditTable::Elements, false, Data, true, "Obiekty", TypeFamily::Element, true},
  };
  for (const auto& c : cases) {
    editor::TEditorState e;
    e.Table = c.table;
    e.Adding = c.adding;
    e.Operation = c.op;
    e.Plan = c.plan;
    const sheets::TLibraryPopup p = sheets::EditorLibraryPopup(e);
    SCOPED_TRACE(std::to_string(int(c.table)) + (c.adding ? " adding" : " changing") + (c.plan ? " plan" : " profile"));
    EXPECT_EQ(p.PickerContext, c.context);
    EXPECT_EQ(p.Menu, c.menu);
    if (p.Menu == TypeFamily::Node) EXPECT_EQ(p.NodeOnlyItemsEnabled, c.nodeOnly);
  }
}

TEST(SheetEntryPickers, APlacementGridsTypeAndKindColumnsRunTheTablesPicker) {
  const int typ = data::field::Typ, rodz = data::field::Rodz;
  const struct {
    bool itemGrid;
    TEditTable table;
    int column;
    std::optional<sheets::TGridPicker> picker;
  } cases[] = {
      {false, TEditTable::Route, 6, sheets::TGridPicker{TypeFamily::Node, typ, true}},
      {false, TEditTable::Route, 7, sheets::TGridPicker{TypeFamily::Node, rodz, true}},
      {false, TEditTable::Route, 8, std::nullopt},  // the width
      {false, TEditTable::Route, 3, std::nullopt},  // the point's name
      {false, TEditTable::Terrain, 6, std::nullopt},  // terrain points have no type
      {true, TEditTable::Utilities, 4, sheets::TGridPicker{TypeFamily::Utility, typ, false}},
      {true, TEditTable::Utilities, 5, sheets::TGridPicker{TypeFamily::Utility, rodz, false}},
      {true, TEditTable::Fittings, 4, sheets::TGridPicker{TypeFamily::Node, typ, false}},
      {true, TEditTable::Elements, 5, sheets::TGridPicker{TypeFamily::Element, rodz, false}},
      {true, TEditTable::Utilities, 3, std::nullopt},  // the status has its own keys
      {true, TEditTable::Utilities, 6, std::nullopt},
      {true, TEditTable::Route, 4, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sheets::PlacementGridPicker(c.itemGrid, c.table, c.column), c.picker)
        << (c.itemGrid ? "SGrid2" : "SGrid1") << " table " << int(c.table) << " column " << c.column;
}

TEST(SheetEntryPickers, TheKindKeysCompareTheTypeAsItsFamilyExpandsIt) {
  EXPECT_EQ(sheets::GridTypeKey(TypeFamily::Node, "stu"), "STUDNIA");
  EXPECT_EQ(sheets::GridTypeKey(TypeFamily::Node, "nic takiego"), "nic takiego");
  EXPECT_EQ(sheets::GridTypeKey(TypeFamily::Utility, "Kan."), "KAN.");
  EXPECT_EQ(sheets::GridTypeKey(TypeFamily::Utility, "gazociąg"), "GAZ.");
}

}  // namespace
