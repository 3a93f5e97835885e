// The editor panel's rules over the switches: shown and enabled controls, the route grid's headers,
// the captions, the search switch, the prompts and what a mode change asks for.
#include <gtest/gtest.h>

#include <string>

#include "editor/EditorPanel.h"
#include "editor/EditorState.h"
#include "editor/PickSnapshot.h"
#include "editor/Picks.h"
#include "editor/PlacementGrid.h"

namespace {

using editor::TEditOperation;
using editor::TEditorState;
using editor::TEditTable;
using O = editor::TEditOperation;
using T = editor::TEditTable;

// Builds the switches for one case with the editor turned on; NoSearch, LevelFromPointer and
// TerrainLevel stay at their defaults until a test sets them. An operation may be given together
// with adding, which lets the tests check which of the two wins.
TEditorState State(bool plan, T table, bool adding, O op = O::None) {
  TEditorState e;
  e.Plan = plan;
  e.On = true;
  e.Table = table;
  e.Adding = adding;
  e.Operation = op;
  return e;
}

// Holds the rows, picks and grids a prompt depends on, all empty until a test fills them. Fields
// filled for one expectation stay filled for the next ones in the same test.
struct Fixture {
  editor::TPickSnapshot Rows;
  editor::TPicks Picks;
  editor::TRouteGrid RouteGrid;
  editor::TItemGrid ItemGrid;
  // A state built inside the call lives until the end of the full statement, so the tests use the
  // returned input in that same statement and do not store it. originX is compared with the
  // cursor's SheetX in the profile prompts below.
  editor::TPromptInput In(const TEditorState& e, double originX = 50) const {
    return {e, Rows, Picks, RouteGrid, ItemGrid, originX};
  }
};

TEST(EditorPanel, ControlsFollowTheSwitches) {
  struct Case {
    const char* name;
    TEditorState e;
    // The rows are filled by position, so these flags must keep the order of the values in the
    // table; two swapped flags would still compile and check the wrong control. The first row, for
    // example, expects the route grid, placement, azimuth and rounding shown and the library
    // enabled.
    bool routeGrid, itemGrid, operations, placement, dataFields, azimuth, rounding, moveFollowing, levelFromPointer,
        terrainLevelShown, terrainLevelEnabled, library;
    const char* header0;  // "" none
    const char* header1;
  };
  const Case cases[] = {
      {"plan, adding nodes", State(true, T::Route, true), true, false, false, true, false, true, true, false, false,
       false, false, true, "Odl.", "Wsp. X"},
      {"profile, adding nodes", State(false, T::Route, true), true, false, false, true, false, false, true, false,
       true, true, false, true, "Mb", "Odl."},
      {"plan, node description", State(true, T::Route, false, O::Adjust), false, false, true, false, false, false,
       false, false, false, false, true, true, "Mb", "Az odn."},
      // The button is down though greyed on the profile's route: the panel still offers the rest.
      {"profile, moving a node", State(false, T::Route, false, O::Location), false, false, true, false, false, false,
       false, true, false, false, false, true, "Mb", "Odl."},
      {"profile, utilities' data", State(false, T::Utilities, false, O::Data), false, false, true, true, true, false,
       false, false, false, false, false, true, "", ""},
      {"plan, terrain data", State(true, T::Terrain, false, O::Data), false, false, true, false, true, false, false,
       false, false, false, false, false, "Odl.", "Wsp. X"},
      {"profile, terrain level", State(false, T::Terrain, false, O::Level), false, false, true, false, false, false,
       false, false, false, true, true, false, "Mb", "Odl."},
      {"plan, adding elements", State(true, T::Elements, true), false, true, false, true, false, false, false, false,
       false, false, false, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture for each row, so the panel depends on the row's switches alone, with nothing
    // picked and both grids empty.
    Fixture f;
    const editor::TEditorPanel p = editor::RefreshEditorPanel(f.In(c.e));
    EXPECT_EQ(p.RouteGridVisible, c.routeGrid);
    EXPECT_EQ(p.ItemGridVisible, c.itemGrid);
    EXPECT_EQ(p.OperationsVisible, c.operations);
    EXPECT_EQ(p.PlacementVisible, c.placement);
    EXPECT_EQ(p.DataFieldsVisible, c.dataFields);
    EXPECT_EQ(p.AzimuthVisible, c.azimuth);
    EXPECT_EQ(p.RoundingVisible, c.rounding);
    EXPECT_EQ(p.MoveFollowingVisible, c.moveFollowing);
    EXPECT_EQ(p.LevelFromPointerVisible, c.levelFromPointer);
    EXPECT_EQ(p.TerrainLevelVisible, c.terrainLevelShown);
    // Shown and enabled are checked apart because they can differ: adding nodes on the profile
    // shows the terrain level greyed, while the plan's node description hides it but leaves it
    // enabled.
    EXPECT_EQ(p.TerrainLevelEnabled, c.terrainLevelEnabled);
    EXPECT_EQ(p.LibraryEnabled, c.library);
    // Has no column in the table because the entry field is expected in each case.
    EXPECT_TRUE(p.EntryVisible);
    if (*c.header0) {
      // Must be an ASSERT: reading the headers of an empty optional would be undefined. A failure
      // here leaves the whole test, so the later rows are not run.
      ASSERT_TRUE(p.RouteHeaders.has_value());
      EXPECT_EQ((*p.RouteHeaders)[0], c.header0);
      EXPECT_EQ((*p.RouteHeaders)[1], c.header1);
    } else {
      EXPECT_FALSE(p.RouteHeaders.has_value());
    }
  }
}

TEST(EditorPanel, ButtonsCaptionsFocusAndSheets) {
  Fixture f;
  const editor::TEditorPanel profileRoute = editor::RefreshEditorPanel(f.In(State(false, T::Route, true)));
  EXPECT_TRUE(profileRoute.LevelEnabled);
  // Moving is greyed for the profile's route but offered for its fittings below, and the
  // adjustment is the other way round.
  EXPECT_FALSE(profileRoute.LocationEnabled);
  EXPECT_TRUE(profileRoute.AdjustEnabled);
  EXPECT_EQ(profileRoute.AdjustCaption, "Dostoso&wanie spadku");
  EXPECT_EQ(profileRoute.DataFieldCaptions[5], "Opis odcinka");
  // The optional has three states, and this comparison holds only when it contains false. An empty
  // one, as expected for the fittings below, would fail here.
  EXPECT_EQ(profileRoute.RouteSheetTerrain, false);
  EXPECT_EQ(profileRoute.Focus, 1);

  const editor::TEditorPanel profileFittings = editor::RefreshEditorPanel(f.In(State(false, T::Fittings, true)));
  EXPECT_TRUE(profileFittings.LocationEnabled);
  EXPECT_FALSE(profileFittings.AdjustEnabled);
  EXPECT_EQ(profileFittings.AdjustCaption, "Dostoso&wanie opisu");
  EXPECT_EQ(profileFittings.ObjectSheetRange, 1);
  EXPECT_FALSE(profileFittings.RouteSheetTerrain.has_value());
  EXPECT_EQ(profileFittings.Focus, 2);
  // The caption of the same field, index 3, follows the table: the elements below expect a length
  // there instead.
  EXPECT_EQ(profileFittings.DataFieldCaptions[3], "Opis w tabeli");

  const editor::TEditorPanel planElements = editor::RefreshEditorPanel(f.In(State(true, T::Elements, false, O::Data)));
  EXPECT_FALSE(planElements.LevelEnabled);
  EXPECT_EQ(planElements.DataFieldCaptions[3], "Długość");
  EXPECT_EQ(planElements.ObjectSheetRange, 2);

  // The terrain table relabels only its first field.
  const auto terrain = editor::DataFieldCaptions(1, {"a", "b", "c", "d", "e", "f"});
  // Only index 0 is replaced; the caption passed in for index 1 must come back unchanged.
  EXPECT_EQ(terrain[0], "Opis w tabeli");
  EXPECT_EQ(terrain[1], "b");
}

// The search switch: always while adding; greyed for moving, the data fields and the profile's
// adjustment. Moving searches whatever the greyed switch holds; the others do not search while it
// is greyed or checked, and the hint says how to pick by the double click.
TEST(EditorPanel, SearchSwitchRule) {
  struct Case {
    bool plan, adding;
    O op;
    // moving marks the two rows where the search goes on although its switch is greyed, so enabled
    // alone cannot tell which hint to expect.
    bool enabled, moving;
  };
  const Case cases[] = {
      {true, true, O::Location, true, false},   {false, true, O::Data, true, false},
      {true, false, O::None, true, false},      {false, false, O::Level, true, false},
      {true, false, O::Adjust, true, false},    {false, false, O::Adjust, false, false},
      {true, false, O::Location, false, true},  {false, false, O::Location, false, true},
      {true, false, O::Data, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "plan " << c.plan << " adding " << c.adding << " op " << int(c.op));
    Fixture f;
    TEditorState e = State(c.plan, T::Route, c.adding, c.op);
    // Each of the nine rows runs with the switch unchecked and checked, 18 mode changes in all.
    for (bool checked : {false, true}) {
      SCOPED_TRACE(checked ? "checked" : "unchecked");
      e.NoSearch = checked;
      const editor::TModeChange m = editor::ChangeMode(f.In(e), true);
      EXPECT_EQ(m.Panel.SearchSwitchEnabled, c.enabled);
      // The plan's adjustment removes the hint when unchecked and shows it when checked. The data
      // fields show it both times, since their switch is greyed and they are not moving, and a
      // move removes it both times.
      if (c.moving || (c.enabled && !checked)) {
        EXPECT_EQ(m.Hint, editor::THint::Remove());
      } else {
        EXPECT_EQ(m.Hint.Text, "W trybie bez wyszukiwania obiekt można wskazać podwójnym kliknięciem.");
      }
    }
  }
}

TEST(EditorPanel, ModeChangeRepicksForMovesAndAdjustmentsOnly) {
  Fixture f;
  // Takes the state by value, so each call stands alone; active is the flag ChangeMode receives
  // beside the input.
  const auto change = [&](TEditorState e, bool active) { return editor::ChangeMode(f.In(e), active); };
  EXPECT_TRUE(change(State(true, T::Route, false, O::Location), true).Repick);
  EXPECT_TRUE(change(State(true, T::Utilities, false, O::Adjust), true).Repick);
  // The same state as in the first call, so the inactive flag alone stops the repick. In the next
  // line adding stops it, although the move is still set.
  EXPECT_FALSE(change(State(true, T::Route, false, O::Location), false).Repick);
  EXPECT_FALSE(change(State(true, T::Route, true, O::Location), true).Repick);
  EXPECT_FALSE(change(State(false, T::Route, false, O::Level), true).Repick);
  EXPECT_TRUE(change(State(true, T::Route, false, O::Data), true).DeleteEnabled);
  EXPECT_FALSE(change(State(true, T::Route, true, O::Data), true).DeleteEnabled);

  // Alt+1 after Alt+2 keeps the operation; the popup's item toggles; the table shortcuts need the
  // editor on.
  TEditorState e = State(true, T::Route, true, O::Location);
  e = editor::ApplyMenuItem(e, editor::TEditorMenuItem::Edit);
  EXPECT_TRUE(e.Chosen(O::Location));
  e = editor::ApplyMenuItem(e, editor::TEditorMenuItem::EditAddToggle);
  // The toggle ends in adding, so the Edit item before it must have switched adding off while
  // keeping the operation.
  EXPECT_TRUE(e.Adding);
  e.On = false;
  // SelectTable returns a new state and e is not assigned, so the second call also starts from the
  // route table and only On differs.
  EXPECT_EQ(editor::SelectTable(e, T::Elements).Table, T::Route);
  e.On = true;
  EXPECT_EQ(editor::SelectTable(e, T::Elements).Table, T::Elements);
}

// The expectations share one fixture and their order matters: the cursor, the pick after the last
// row and the grid value set along the way stay in force for the later prompts.
TEST(EditorPrompts, RouteTable) {
  Fixture f;
  editor::TPickNode n;
  n.Nr = 7;
  n.HasORTi = true;
  f.Rows.Nodes = {n};
  // This is the node's own Nr, 7, and not its position in Rows.Nodes, which is 0.
  f.Picks.PickedRouteNr = 7;
  // Lies between the two origins used below: 60 is right of 50, which gives the appending wording,
  // and left of 70, which gives the inserting one.
  f.Picks.Points.Cursor.SheetX = 60;
  TEditorState e = State(true, T::Route, true);
  EXPECT_EQ(editor::RoutePrompt(f.In(e)), "Dostawienie nowego punktu wewnątrz trasy");
  f.Picks.PickAfterLastRow = true;
  EXPECT_EQ(editor::RoutePrompt(f.In(e)), "Dostawienie nowego punktu na końcu trasy");
  EXPECT_EQ(editor::RoutePrompt(f.In(State(true, T::Route, false, O::Level))), "Wybierz typ operacji edytora.");

  e = State(false, T::Route, true);
  EXPECT_EQ(editor::RoutePrompt(f.In(e, 50)), "Dostawienie punktu węzłowego (bez rzędnej terenu)");
  EXPECT_EQ(editor::RoutePrompt(f.In(e, 70)), "Wstawienie punktu węzłowego (bez rzędnej terenu)");
  f.RouteGrid.Values[5] = "101";
  EXPECT_EQ(editor::RoutePrompt(f.In(e, 50)), "Dostawienie punktu węzłowego (rzędna z tabeli)");
  // The level from the pointer outranks the one in the grid: slot 5 still holds "101", yet the
  // prompt no longer names the table.
  e.LevelFromPointer = true;
  e.TerrainLevel = 1;
  EXPECT_EQ(editor::RoutePrompt(f.In(e, 50)), "Dostawienie punktu węzłowego (lokalizacja i rzędna terenu proj.)");

  // Moving keeps the entered terrain level of the chosen kind.
  e = State(false, T::Route, false, O::Location);
  EXPECT_EQ(editor::RoutePrompt(f.In(e)), "Zmiana lokalizacji punktu węzłowego (bez zmiany rzędnej terenu).");
  e.TerrainLevel = 1;
  EXPECT_EQ(editor::RoutePrompt(f.In(e)), "Zmiana lokalizacji punktu węzłowego (z interpolacją rzędnej terenu).");

  e = State(false, T::Route, false, O::Level);
  // For a level change the source found by the pick chooses the wording: the pipe at the pointer
  // means the segment's starting level, the segment's start means the lower level.
  f.Picks.LevelSource = editor::TLevelSource::PipeAtPointer;
  EXPECT_EQ(editor::RoutePrompt(f.In(e)), "Zmiana rzędnej początkowej odcinka.");
  f.Picks.LevelSource = editor::TLevelSource::SegmentStart;
  EXPECT_EQ(editor::RoutePrompt(f.In(e)), "Zmiana rzędnej dolnej.");
  EXPECT_EQ(editor::RoutePrompt(f.In(State(false, T::Route, false, O::Adjust))), "Zmiana spadku odcinka.");
  EXPECT_EQ(editor::RoutePrompt(f.In(State(false, T::Route, false, O::Data))),
            "Wybierz pole edycji, wskaż obiekt i naciśnij prawy klawisz myszki.");
}

TEST(EditorPrompts, OtherTables) {
  Fixture f;
  editor::TPickNode n;
  // Sets the limit for the plan's prompts: half of 0.4 plus 0.2 gives 0.4. A distance of exactly
  // 0.4 still counts as within it, and 0.41 is the first one tested beyond.
  n.ODn = 0.4;
  f.Rows.Nodes = {n};
  // Here the pick is a row index into Rows.Nodes, unlike PickedRouteNr in the route prompts.
  f.Picks.NodeRow = 0;
  // Plan: the ending by the distance from the route (half the pipe plus 0.2 m).
  EXPECT_EQ(editor::ItemPrompt(f.In(State(true, T::Utilities, true)), 0.4), "Dostawienie nowego uzbrojenia.");
  EXPECT_EQ(editor::ItemPrompt(f.In(State(true, T::Utilities, true)), 0.41),
            "Dostawienie nowego uzbrojenia (aktywne w obszarze odcinka sieci).");
  EXPECT_EQ(editor::ItemPrompt(f.In(State(true, T::Fittings, false, O::Location)), 5),
            "Zmiana lokalizacji armatury (aktywna w obszarze odcinka sieci).");
  // The distance of 5 is far past the limit, yet moving an element's description gets no ending
  // about the segment's area.
  EXPECT_EQ(editor::ItemPrompt(f.In(State(true, T::Elements, false, O::Adjust)), 5),
            "Zmiana położenia opisu elementu.");
  EXPECT_EQ(editor::ItemPrompt(f.In(State(true, T::Terrain, false, O::Data)), 5),
            "Wybierz pole edycji, wskaż obiekt i naciśnij prawy klawisz myszki.");

  // Profile.
  f.Picks.Points.Cursor.SheetX = 10;
  // The distance of 100 adds no ending to the profile's prompts, unlike the plan's. The cursor at
  // 10 is left of the origin at 50.
  EXPECT_EQ(editor::ItemPrompt(f.In(State(false, T::Terrain, true), 50), 100),
            "Wstawienie dodatkowego punktu terenu (bez rzędnej)");
  TEditorState e = State(false, T::Terrain, false, O::Level);
  e.TerrainLevel = 1;
  EXPECT_EQ(editor::ItemPrompt(f.In(e), 100), "Zmiana rzędnej terenu proj.");
  EXPECT_EQ(editor::ItemPrompt(f.In(State(false, T::Utilities, true)), 100),
            "Wstawienie nowego uzbrojenia (rzędna domyślna).");
  // A filled slot 8 changes the wording from the default level to the table's. It stays filled
  // below, where the level from the pointer still takes precedence over it.
  f.ItemGrid.Values[8] = "97.5";
  EXPECT_EQ(editor::ItemPrompt(f.In(State(false, T::Utilities, true)), 100),
            "Wstawienie nowego uzbrojenia (rzędna z tabeli).");
  e = State(false, T::Utilities, true);
  e.LevelFromPointer = true;
  EXPECT_EQ(editor::ItemPrompt(f.In(e), 100), "Wstawienie nowego uzbrojenia (lokalizacja i rzędna).");
  EXPECT_EQ(editor::ItemPrompt(f.In(State(false, T::Fittings, false, O::Level)), 100), "Zmiana rzędnej armatury.");
  // A protective pipe has no level of its own to change.
  editor::TPickObject pipe;
  pipe.Kind = editor::TObjectKind::Element;
  pipe.Shape = editor::TObjectShape::Pipe;
  f.Rows.Objects = {pipe};
  // Picks the pipe by its row, 0, so the prompt can see its kind and shape; without a picked
  // object the case below would not be about a pipe.
  f.Picks.ObjectRow = 0;
  EXPECT_EQ(editor::ItemPrompt(f.In(State(false, T::Elements, false, O::Level)), 100), "---");
  // The pipe is still picked and slot 8 still holds "97.5", but adding an element speaks of the
  // location alone.
  EXPECT_EQ(editor::ItemPrompt(f.In(State(false, T::Elements, true)), 100),
            "Wstawienie nowego elementu (lokalizacja).");
}

}  // namespace
