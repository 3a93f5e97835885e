/*
 * Checks sheets::PlanRouteKey, which turns one key press in the route sheet into a plan: whether
 * to stop at the last row, which page to go to, which column command to run. The tests build a
 * RouteKeyInput through In, set the extra flags a case needs and compare single members of the
 * returned plan. The planner is called directly, without a grid, so facts such as a terrain row or
 * a cell being edited arrive as plain flags. Where several facts combine, the cases sit in tables,
 * and a new rule is a new row.
 */
#include "sheets/RouteSheetKeys.h"

#include <gtest/gtest.h>

#include "sheets/RouteSheetFields.h"

namespace {

using sheets::GridKey;
using sheets::KeyModifiers;
using sheets::RouteKeyAction;
using sheets::RouteKeyInput;
using sheets::RoutePage;
namespace rf = sheets::rf;

// The initialisers are positional, Ctrl, then Alt, then Shift, so reordering the members of
// KeyModifiers would change what these constants press without a compile error.
constexpr KeyModifiers kNone{}, kCtrl{true, false, false}, kAlt{false, true, false}, kCtrlShift{true, false, true};

// Sets only the four facts the tests share. Flags such as TerrainRow, SpatialLayout, Editing and
// TerrainPreview keep the defaults of RouteKeyInput until a test overrides them.
RouteKeyInput In(GridKey key, KeyModifiers mods, RoutePage page, int field) {
  RouteKeyInput in;
  in.Key = key;
  in.Mods = mods;
  in.Page = page;
  in.Field = field;
  return in;
}

// Ctrl alone stops at the last row even on the Course page, and also on a terrain row of a route
// without rows. With no modifier, Nodes stops only if the row is not terrain and the route has
// rows; either exception lets the key through.
TEST(RouteSheetKeysTest, DownAppendsOnlyOnTheCoursePageWithoutCtrl) {
  const struct {
    KeyModifiers mods;
    RoutePage page;
    bool terrainRow, hasRows;
    bool stops;
  } cases[] = {
      {kNone, RoutePage::Course, false, true, false},
      {kCtrl, RoutePage::Course, false, true, true},
      {kNone, RoutePage::Nodes, false, true, true},
      {kNone, RoutePage::Dimensions, false, true, true},
      {kNone, RoutePage::Notes, false, true, true},
      {kCtrl, RoutePage::Notes, false, true, true},
      // Other pages let a terrain row or an empty route through.
      {kNone, RoutePage::Nodes, true, true, false},
      {kNone, RoutePage::Nodes, false, false, false},
      {kCtrl, RoutePage::Nodes, true, false, true},
      // Ctrl with another modifier is not Ctrl alone.
      {kCtrlShift, RoutePage::Course, false, true, false},
  };
  for (const auto& c : cases) {
    RouteKeyInput in = In(GridKey::Down, c.mods, c.page, rf::Mb);
    in.TerrainRow = c.terrainRow;
    in.RouteHasRows = c.hasRows;
    const auto plan = sheets::PlanRouteKey(in);
    EXPECT_EQ(plan.StopAtLastRow, c.stops) << int(c.page) << c.mods.Ctrl << c.terrainRow << c.hasRows;
    // Expected for stopped and passed cases alike, so the flag reports the key and not the
    // outcome.
    EXPECT_TRUE(plan.LastKeyWasDown);
  }
  EXPECT_FALSE(sheets::PlanRouteKey(In(GridKey::Up, kNone, RoutePage::Course, rf::Mb)).LastKeyWasDown);
}

TEST(RouteSheetKeysTest, InsertIsCheckedAgainstTheFirstPointOnEveryPage) {
  // The cast relies on the pages being numbered from 0 without gaps up to kRoutePageCount.
  for (int page = 0; page < sheets::kRoutePageCount; ++page)
    EXPECT_TRUE(sheets::PlanRouteKey(In(GridKey::Insert, kNone, RoutePage(page), rf::Pkt)).RefuseInsertAtFirst);
  EXPECT_FALSE(sheets::PlanRouteKey(In(GridKey::Down, kNone, RoutePage::Course, rf::Pkt)).RefuseInsertAtFirst);
}

// goesTo is a page number with Course as 0, and -1 means stay. The right edge of Course moves with
// the layout: with SpatialLayout it is Y, or X under GeodeticAxes, and without it OPZ. On
// Connections, OpisW2, dOpisW2 and dOOpisW2 each count as the right edge, because the dictionary
// mode decides which of them the column binds.
TEST(RouteSheetKeysTest, CtrlArrowsMoveBetweenPagesFromTheEdgeColumns) {
  const struct {
    GridKey key;
    RoutePage page;
    int field;
    bool spatial, geodetic;
    int goesTo;
  } cases[] = {
      {GridKey::Right, RoutePage::Course, rf::Y, true, false, 1},
      {GridKey::Right, RoutePage::Course, rf::X, true, false, -1},
      {GridKey::Right, RoutePage::Course, rf::X, true, true, 1},
      {GridKey::Right, RoutePage::Course, rf::Y, true, true, -1},
      {GridKey::Right, RoutePage::Course, rf::OPZ, false, false, 1},
      {GridKey::Right, RoutePage::Course, rf::OPZ, true, false, -1},
      {GridKey::Right, RoutePage::Nodes, rf::OAz, true, false, 2},
      {GridKey::Right, RoutePage::Nodes, rf::Dn, true, false, -1},
      {GridKey::Right, RoutePage::Dimensions, rf::SK10, true, false, 3},
      {GridKey::Right, RoutePage::Connections, rf::OpisW2, true, false, 4},
      {GridKey::Right, RoutePage::Connections, rf::dOpisW2, true, false, 4},
      {GridKey::Right, RoutePage::Connections, rf::dOOpisW2, true, false, 4},
      {GridKey::Right, RoutePage::Connections, rf::OpisW1, true, false, -1},
      {GridKey::Right, RoutePage::Notes, rf::OOpis2, true, false, -1},
      {GridKey::Left, RoutePage::Course, rf::Mb, true, false, -1},
      {GridKey::Left, RoutePage::Nodes, rf::Typ, true, false, 0},
      {GridKey::Left, RoutePage::Nodes, rf::Rodz, true, false, -1},
      {GridKey::Left, RoutePage::Dimensions, rf::RC1, true, false, 1},
      {GridKey::Left, RoutePage::Connections, rf::OpisW1, true, false, 2},
      {GridKey::Left, RoutePage::Connections, rf::dOOpisW1, true, false, 2},
      {GridKey::Left, RoutePage::Notes, rf::OOpis1, true, false, 3},
  };
  for (const auto& c : cases) {
    RouteKeyInput in = In(c.key, kCtrl, c.page, c.field);
    in.SpatialLayout = c.spatial;
    in.GeodeticAxes = c.geodetic;
    EXPECT_EQ(sheets::PlanRouteKey(in).GoToPage, c.goesTo) << int(c.page) << " " << c.field;
    in.Mods = kNone;  // the plain arrow only moves inside the grid
    EXPECT_EQ(sheets::PlanRouteKey(in).GoToPage, -1);
    // Ctrl has to be restored first; otherwise the missing modifier alone would give -1 and the
    // Editing check would prove nothing.
    in.Mods = kCtrl;
    in.Editing = true;  // nor while a cell is being edited
    EXPECT_EQ(sheets::PlanRouteKey(in).GoToPage, -1);
    EXPECT_FALSE(sheets::PlanRouteKey(in).RefreshEditPanel);
  }
}

// The command follows from key, modifiers and field together. Ctrl+Down steps the name in Pkt but
// copies the value in Typ, and Ctrl+Enter toggles the automatic value in RC1 and Dn but does
// nothing in Odl. TerrainPreview suppresses the name step.
TEST(RouteSheetKeysTest, CtrlKeysChooseTheColumnCommand) {
  const struct {
    GridKey key;
    KeyModifiers mods;
    int field;
    bool preview;
    RouteKeyAction action;
  } cases[] = {
      {GridKey::Up, kCtrl, rf::Pkt, false, RouteKeyAction::StepNameBack},
      {GridKey::Down, kCtrl, rf::Pkt, false, RouteKeyAction::StepNameForward},
      {GridKey::Down, kCtrl, rf::Pkt, true, RouteKeyAction::None},
      {GridKey::Down, kNone, rf::Pkt, false, RouteKeyAction::None},
      {GridKey::Enter, kCtrl, rf::Odl, false, RouteKeyAction::None},
      {GridKey::Enter, kCtrl, rf::RC1, false, RouteKeyAction::ToggleAutoValue},
      {GridKey::Enter, kCtrl, rf::Dn, false, RouteKeyAction::ToggleAutoValue},
      {GridKey::Down, kCtrl, rf::Typ, false, RouteKeyAction::CopyValue},
      {GridKey::Up, kCtrl, rf::Rodz, false, RouteKeyAction::CopyValue},
      {GridKey::PageDown, kCtrl, rf::Dn, false, RouteKeyAction::CopyValue},
      {GridKey::PageUp, kCtrl, rf::OPZ, false, RouteKeyAction::CopyValue},
      {GridKey::PageDown, kCtrl, rf::Kt, false, RouteKeyAction::None},
      {GridKey::PageDown, kNone, rf::Dn, false, RouteKeyAction::None},
      {GridKey::PageDown, kCtrlShift, rf::Dn, false, RouteKeyAction::None},
      {GridKey::Enter, kAlt, rf::Mb, false, RouteKeyAction::ToggleSideways},
      {GridKey::Enter, kNone, rf::Mb, false, RouteKeyAction::None},
  };
  for (const auto& c : cases) {
    RouteKeyInput in = In(c.key, c.mods, RoutePage::Nodes, c.field);
    in.TerrainPreview = c.preview;
    EXPECT_EQ(sheets::PlanRouteKey(in).Action, c.action) << int(c.key) << " " << c.field;
  }
}

// Page and column must both match: Typ is refused on Dimensions, and Dn is refused on Nodes.
TEST(RouteSheetKeysTest, TypeShortcutsOnlyInTheNodeTypeColumns) {
  EXPECT_TRUE(sheets::PlanRouteKey(In(GridKey::Other, kCtrl, RoutePage::Nodes, rf::Typ)).TypeShortcut);
  EXPECT_TRUE(sheets::PlanRouteKey(In(GridKey::Other, kCtrl, RoutePage::Nodes, rf::Rodz)).TypeShortcut);
  EXPECT_FALSE(sheets::PlanRouteKey(In(GridKey::Other, kCtrl, RoutePage::Nodes, rf::Dn)).TypeShortcut);
  EXPECT_FALSE(sheets::PlanRouteKey(In(GridKey::Other, kCtrl, RoutePage::Dimensions, rf::Typ)).TypeShortcut);
}

}  // namespace
