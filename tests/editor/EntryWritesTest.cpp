// The on-sheet editor's confirmations on a real profile: typed values read strictly, a confirmation
// as one action that a restore point takes back, a refused addition taken back whole, nodes added
// inside the route or at its end, moves with and without the following points, and the delete
// commands' checks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../compute/RouteFixture.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "editor/EntryWrites.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/RestorePointCommands.h"

namespace {

using editor::TEditOperation;
using editor::TEditTable;
using tables::Value;

TEST(TypedNumbers, AreReadWholeOrNotAtAll) {
  struct Case {
    const char* typed;
    bool empty;
    std::optional<double> value;
  } cases[] = {
      {"12.5", false, 12.5}, {" 7 ", false, 7},         {"-3", false, -3},          {"1e3", false, 1000},
      {"12a", false, {}},    {".", false, {}},          {"--5", false, {}},         {"", true, {}},
      {"  ", true, {}},      {"nan", false, {}},        {"1.2.3", false, {}},       {"+4", false, 4},
      {"12,5", false, 12.5}, {"1.234,5", false, {}},
  };
  for (const Case& c : cases) {
    const editor::TTypedNumber t = editor::ReadTypedNumber(c.typed);
    EXPECT_EQ(t.Empty, c.empty) << c.typed;
    EXPECT_EQ(t.Value, c.value) << c.typed;
    EXPECT_EQ(t.Bad(), !c.empty && !c.value) << c.typed;
  }
}

// P1 (0, 0) - P2 (30, 40) - P3 (90, 40): chainages 0, 50, 110; a terrain point at 20 and a
// fitting at 70.
class EntryWritesTest : public computetest::RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    AddRouteAt(1, 1, 0, 0,
               {{"P1", 0, 0, "PZ", {{"N17", 100.0}, {"N52", 100.0}}},
                {"P2", 30, 40, "PZ", {{"N17", 101.0}, {"N52", 101.0}}},
                {"P3", 90, 40, "PZ", {{"N17", 102.0}, {"N52", 102.0}}}},
               {{"t1", 20, "punkt", {{"N52", 100.4}, {"N17", 100.4}}}, {"o-valve", 70, "arm"}});
    Select(1);
    // Each confirmation is a user's action of its own.
    EndTestAction();
    shell.ClearCalls();
  }

  int32_t Nr(const std::string& tag, const char* table = "Baza3.db") {
    return static_cast<int32_t>(Row(tag, table)->Int("N10"));
  }

  // Every route row of the project: kind, name, chainage, plan position, entered terrain level.
  std::vector<std::string> RouteRows() {
    tables::Cursor c("fxRows");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    std::vector<std::string> out;
    for (c.First(); !c.Eof(); c.Next()) {
      auto num = [&](int n) { return c.Fields(n).IsNull() ? std::string("-") : std::to_string(std::llround(c.Fields(n).AsFloat() * 1000)); };
      out.push_back(c.Fields(data::field::ID).AsString() + " " + c.Fields(data::field::Pkt).AsString() + " " +
                    num(data::field::Mb) + " " + num(data::field::X) + " " + num(data::field::Y) + " " +
                    num(data::field::OtherEnd(data::field::RTi)));
    }
    return out;
  }
  size_t ObjectCount() {
    tables::Cursor c("fxObjects");
    c.SetTable(P().WorkDb(), "Baza4.db");
    c.Open();
    return static_cast<size_t>(c.RecordCount());
  }
  uint64_t Commits() { return P().WorkDb().Commits(); }

  static editor::TEditorState Editor(bool plan, TEditTable table, bool adding, TEditOperation op = TEditOperation::None) {
    editor::TEditorState s;
    s.Plan = plan;
    s.On = true;
    s.Table = table;
    s.Adding = adding;
    s.Operation = op;
    return s;
  }

  static editor::TRouteGrid Grid(std::map<int, std::string> cells, int32_t tag = 0) {
    editor::TRouteGrid g;
    for (const auto& [c, v] : cells) g.Values[static_cast<size_t>(c)] = v;
    g.Tag = tag;
    return g;
  }

  // Every field of every row of the route and object tables: whatever a confirmation may change.
  std::vector<std::string> AllRows() {
    std::vector<std::string> out;
    for (const char* table : {"Baza3.db", "Baza4.db"}) {
      tables::Cursor c("fxAll");
      c.SetTable(P().WorkDb(), table);
      c.Open();
      for (c.First(); !c.Eof(); c.Next()) {
        std::string row = table;
        for (int i = 0; i < c.FieldCount(); ++i) row += "|" + c.Fields(i).AsString();
        out.push_back(row);
      }
    }
    return out;
  }

  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) out.push_back(c.line1 + "|" + c.line2);
    return out;
  }
};

// A terrain point's level typed in the level operation: numbers go in whole, anything else is
// refused with a hint or a box and leaves the tables and the journal as they were.
TEST_F(EntryWritesTest, TypedLevelsAreReadStrictly) {
  struct Case {
    const char* typed;
    double stored;      // ORTi afterwards (100.4: unchanged)
    bool hint, box;
  } cases[] = {
      {"101.25", 101.25, false, false},
      {"12a", 100.4, true, false},
      {"1e3", 1000, false, false},
      {".", 100.4, true, false},
      {"--5", 100.4, true, false},
      // Nothing typed: the pointed level of the grid.
      {"", 99.5, false, false},
      {"12000", 100.4, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A fresh project for each case (the fixture's own set-up made the first).
    TearDown();
    SetUp();
    editor::TPicks picks;
    picks.TerrainPointNr = Nr("t1");
    const uint64_t commits = Commits();
    const auto r = editor::ConfirmRouteEntry(P(), Editor(false, TEditTable::Terrain, false, TEditOperation::Level),
                                             picks, Grid({{0, "20.00"}, {1, "20.00"}, {2, "99.50"}}), c.typed, {});
    const bool refused = c.hint || c.box;
    EXPECT_EQ(r.Written, !refused);
    EXPECT_EQ(!r.Hint.empty(), c.hint) << r.Hint;
    EXPECT_EQ(r.Box.has_value(), c.box);
    EXPECT_NEAR(Row("t1")->Num("N52"), c.stored, 1e-9);
    EXPECT_NEAR(Row("t1")->Num("N17"), c.stored, 1e-9);
    EXPECT_EQ(Commits(), commits + (refused ? 0 : 1));
    EXPECT_FALSE(P().BusyFlag);
    EXPECT_EQ(P().Session.ActionDepth(), 0);
  }
}

// A node added at the route's end on the plan is one journal action, and one undo step takes it
// back.
TEST_F(EntryWritesTest, AConfirmationIsOneActionThatUndoTakesBack) {
  const std::vector<std::string> before = RouteRows();
  ASSERT_TRUE(shell::SaveRestorePoint(P()));
  const uint64_t commits = Commits();
  editor::TPicks picks;
  picks.PickedRouteNr = Nr("P3");
  picks.PickAfterLastRow = true;
  const auto r = editor::ConfirmRouteEntry(P(), Editor(true, TEditTable::Route, true), picks,
                                           Grid({{0, "30.00"}, {1, "120.000"}, {2, "40.000"}}), "", {});
  ASSERT_TRUE(r.Written) << r.Hint;
  EXPECT_TRUE(r.NodeAdded);
  EXPECT_EQ(Commits(), commits + 1);
  const std::vector<std::string> after = RouteRows();
  ASSERT_EQ(after.size(), before.size() + 1);
  // The new node lies where it was placed, at the end of the route.
  const auto order = RouteOrder();
  ASSERT_FALSE(order.empty());
  tables::Cursor& route = P().DP->TrasaPom;
  route.Refresh();
  route.Last();
  EXPECT_NEAR(route.Fields(data::field::X).AsFloat(), 120, 1e-6);
  EXPECT_NEAR(route.Fields(data::field::Y).AsFloat(), 40, 1e-6);
  EXPECT_NEAR(route.Fields(data::field::Mb).AsFloat(), 140, 1e-6);
  EXPECT_EQ(picks.PickedRouteNr, route.Fields(data::field::Nr).AsInteger());
  EXPECT_TRUE(picks.PickAfterLastRow);
  P().SetDataModified(true);
  ASSERT_TRUE(shell::UndoRestorePoint(P()));
  EXPECT_EQ(RouteRows(), before);
  P().SetDataModified(false);
}

// A node added with a name another node holds is refused by the name check: the row appended
// for it goes too, nothing is left behind.
TEST_F(EntryWritesTest, ARefusedAdditionLeavesNoRowBehind) {
  const std::vector<std::string> before = RouteRows();
  const uint64_t commits = Commits();
  editor::TPicks picks;
  picks.PickedRouteNr = Nr("P3");
  picks.PickAfterLastRow = true;
  const editor::TRouteGrid grid = Grid({{0, "30.00"}, {1, "120.000"}, {2, "40.000"}, {3, "P1"}});
  const auto r = editor::ConfirmRouteEntry(P(), Editor(true, TEditTable::Route, true), picks, grid, "", {});
  EXPECT_FALSE(r.Written);
  EXPECT_EQ(RouteRows(), before);
  EXPECT_EQ(picks.PickedRouteNr, Nr("P3"));
  EXPECT_EQ(r.Grid.Values, grid.Values);
  EXPECT_FALSE(Boxes().empty());
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_EQ(P().Session.ActionDepth(), 0);
  // What the refused road journalled was taken back in the same action.
  EXPECT_LE(Commits(), commits + 1);
}

// On the profile a node goes after the picked node, or after the last one when the pick lies
// beyond the route; the names of the nodes around stay.
TEST_F(EntryWritesTest, ANodeGoesAfterThePickedNodeOrAfterTheLast) {
  struct Case {
    const char* picked;
    bool afterLast;
    const char* distance;
    double mb;
    size_t index;  // among the nodes afterwards
  } cases[] = {
      {"P1", false, "20.00", 20, 1},
      {"P2", false, "30.00", 80, 2},
      {"P3", true, "15.00", 125, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picked);
    // A fresh project for each case (the fixture's own set-up made the first).
    TearDown();
    SetUp();
    editor::TPicks picks;
    picks.PickedRouteNr = Nr(c.picked);
    picks.PickAfterLastRow = c.afterLast;
    const auto r = editor::ConfirmRouteEntry(P(), Editor(false, TEditTable::Route, true), picks,
                                             Grid({{0, "0.00"}, {1, c.distance}, {2, "100.00"}}), "", {});
    ASSERT_TRUE(r.Written) << r.Hint;
    tables::Cursor& nodes = P().DP->TrasaPom;
    nodes.Refresh();
    ASSERT_EQ(nodes.RecordCount(), 4);
    std::vector<double> mbs;
    for (nodes.First(); !nodes.Eof(); nodes.Next()) mbs.push_back(nodes.Fields(data::field::Mb).AsFloat());
    EXPECT_NEAR(mbs[c.index], c.mb, 1e-6);
    // The nodes that were there keep their chainages.
    std::vector<double> kept;
    for (size_t i = 0; i < mbs.size(); ++i)
      if (i != c.index) kept.push_back(mbs[i]);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_NEAR(kept[0], 0, 1e-6);
    EXPECT_NEAR(kept[1], 50, 1e-6);
    EXPECT_NEAR(kept[2], 110, 1e-6);
  }
}

// A typed length of a profile node's segment: with "Przesuń pozostałe" the next node moves along,
// without it the next node keeps its plan position, and a length that would pass it is refused.
TEST_F(EntryWritesTest, AMoveTakesTheFollowingNodesAlongOrNot) {
  struct Case {
    bool following;
    const char* typed;
    bool written;
    double p2;
    double p3x, p3y, p3mb;
  } cases[] = {
      // P2 moves 10 m on along its segment (36, 48); P3 follows by as much, or stays at (90, 40).
      {true, "60", true, 60, 96, 48, 120},
      {false, "60", true, 60, 90, 40, 60 + std::hypot(54.0, 8.0)},
      {false, "120", false, 50, 90, 40, 110},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.following ? "following " : "staying ") + c.typed);
    // A fresh project for each case (the fixture's own set-up made the first).
    TearDown();
    SetUp();
    editor::TPicks picks;
    picks.PickedRouteNr = Nr("P2");
    editor::TEntryContext ctx;
    ctx.MoveFollowing = c.following;
    const auto r = editor::ConfirmRouteEntry(P(), Editor(false, TEditTable::Route, false, TEditOperation::Location),
                                             picks, Grid({{0, "50.00"}, {1, "0.00"}, {2, "101.00"}}), c.typed, ctx);
    EXPECT_EQ(r.Written, c.written);
    EXPECT_EQ(r.Box.has_value(), !c.written);
    EXPECT_NEAR(Row("P2")->Num("N8"), c.p2, 1e-6);
    EXPECT_NEAR(Row("P3")->Num("N15"), c.p3x, 1e-6);
    EXPECT_NEAR(Row("P3")->Num("N16"), c.p3y, 1e-6);
    EXPECT_NEAR(Row("P3")->Num("N8"), c.p3mb, 1e-6);
  }
}

// A node moved on the plan, by its placed point or by a typed length in the clicked direction:
// the following node keeps its place whatever the hidden "Przesuń pozostałe" holds (it is shown
// on the profile only), and its segment takes up the change.
TEST_F(EntryWritesTest, APlanMoveLeavesTheFollowingNodesWhereTheyAre) {
  struct Case {
    bool switchChecked;
    const char* typed;
    double p2x, p2y;
  } cases[] = {
      // P2 from (30, 40) to (30, 20); typed 25: the same direction from P1, 25 m long.
      {true, "", 30, 20},
      {false, "", 30, 20},
      {true, "25", 25 * 30 / std::hypot(30.0, 20.0), 25 * 20 / std::hypot(30.0, 20.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.switchChecked ? "checked " : "unchecked ") + c.typed);
    TearDown();
    SetUp();
    editor::TPicks picks;
    picks.PickedRouteNr = Nr("P2");
    editor::TEntryContext ctx;
    ctx.MoveFollowing = c.switchChecked;
    const auto r = editor::ConfirmRouteEntry(P(), Editor(true, TEditTable::Route, false, TEditOperation::Location),
                                             picks, Grid({{0, "50.00"}, {1, "30.00"}, {2, "20.00"}}), c.typed, ctx);
    ASSERT_TRUE(r.Written) << r.Hint;
    EXPECT_NEAR(Row("P2")->Num("N15"), c.p2x, 1e-6);
    EXPECT_NEAR(Row("P2")->Num("N16"), c.p2y, 1e-6);
    EXPECT_NEAR(Row("P3")->Num("N15"), 90, 1e-9);
    EXPECT_NEAR(Row("P3")->Num("N16"), 40, 1e-9);
    EXPECT_NEAR(Row("P3")->Num("N8"), std::hypot(c.p2x, c.p2y) + std::hypot(90 - c.p2x, 40 - c.p2y), 1e-6);
  }
}

// A node moved along the profile by the pointer lands at the pointed chainage, and a typed length
// is checked against the next node, whether the segments' lengths are stored or the route is kept
// as coordinates only (no lengths stored).
TEST_F(EntryWritesTest, AProfileMoveMeasuresTheSegmentWithOrWithoutStoredLengths) {
  struct Case {
    bool lengthsStored;
    bool following;
    const char* pointed;  // the pointer's distance from the node
    const char* typed;
    double p2, p3mb;
  } cases[] = {
      {true, true, "10.00", "", 60, 120},
      {false, true, "10.00", "", 60, 120},
      {false, true, "-20.00", "", 30, 90},
      // A typed length short of the next node is no overrun.
      {true, false, "0.00", "70", 70, 70 + std::hypot(90 - 42.0, 40 - 56.0)},
      {false, false, "0.00", "70", 70, 70 + std::hypot(90 - 42.0, 40 - 56.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lengthsStored ? "stored " : "coordinates ") + c.pointed + " " + c.typed);
    TearDown();
    SetUp();
    if (!c.lengthsStored) {
      tables::Session::ActionScope action(P().Session);
      data::BusyScope busy(P());
      for (const char* tag : {"P1", "P2", "P3"}) {
        auto row = Row(tag);
        row->c.Edit();
        row->c.FieldByName("N12").Clear();
        row->c.Post();
      }
      P().DM->RefreshProjectTables();
      P().DP->RefreshAuxTables();
    }
    editor::TPicks picks;
    picks.PickedRouteNr = Nr("P2");
    editor::TEntryContext ctx;
    ctx.MoveFollowing = c.following;
    const auto r = editor::ConfirmRouteEntry(P(), Editor(false, TEditTable::Route, false, TEditOperation::Location),
                                             picks, Grid({{0, "50.00"}, {1, c.pointed}, {2, "101.00"}}), c.typed, ctx);
    ASSERT_TRUE(r.Written) << r.Hint;
    EXPECT_FALSE(r.Box.has_value());
    EXPECT_NEAR(Row("P2")->Num("N8"), c.p2, 1e-6);
    EXPECT_NEAR(Row("P3")->Num("N8"), c.p3mb, 1e-6);
  }
}

// "Usuń cały obiekt" for the terrain points deletes a terrain point, never the node that the
// pick left current; a route with one node keeps it.
TEST_F(EntryWritesTest, DeletingTerrainPointsTouchesOnlyTerrainPoints) {
  const auto state = Editor(true, TEditTable::Terrain, false, TEditOperation::Location);
  editor::TPicks picks;
  picks.TerrainPointNr = Nr("P2");
  const size_t rows = RouteRows().size();
  EXPECT_FALSE(editor::DeleteWholeRecord(P(), state, picks).Written);
  EXPECT_EQ(RouteRows().size(), rows);
  picks.TerrainPointNr = Nr("t1");
  EXPECT_TRUE(editor::DeleteWholeRecord(P(), state, picks).Written);
  EXPECT_EQ(RouteRows().size(), rows - 1);
  for (const std::string& r : RouteRows()) EXPECT_EQ(r.find("punkt"), std::string::npos) << r;
}

// "Usuń wartość bieżącą" empties the chosen value of a terrain point, and of nothing else.
TEST_F(EntryWritesTest, DeletingAValueEmptiesItOnATerrainPointOnly) {
  const auto state = Editor(false, TEditTable::Terrain, false, TEditOperation::Level);
  editor::TPicks picks;
  picks.TerrainPointNr = Nr("P2");
  EXPECT_FALSE(editor::DeleteCurrentValue(P(), state, picks).Written);
  EXPECT_NEAR(Row("P2")->Num("N52"), 101, 1e-9);
  picks.TerrainPointNr = Nr("t1");
  EXPECT_TRUE(editor::DeleteCurrentValue(P(), state, picks).Written);
  EXPECT_TRUE(std::isnan(Row("t1")->Num("N52")));
}


// A terrain point moved by a typed distance lands that far from its segment's start, whether its
// own distance is stored or was left empty (a row from an older file).
TEST_F(EntryWritesTest, ATerrainPointMovedByATypedDistanceLandsFromItsSegmentStart) {
  struct Case {
    bool plan;
    bool odlStored;
  } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plan ? "plan" : "profile") + (c.odlStored ? ", Odl stored" : ", Odl empty"));
    TearDown();
    SetUp();
    if (!c.odlStored) {
      auto row = Row("t1");
      row->c.Edit();
      row->c.Fields(data::field::Odl).Clear();
      row->c.Post();
      EndTestAction();
      ASSERT_TRUE(Row("t1")->c.Fields(data::field::Odl).IsNull());
    }
    editor::TPicks picks;
    picks.TerrainPointNr = Nr("t1");
    const auto r = editor::ConfirmRouteEntry(P(), Editor(c.plan, TEditTable::Terrain, false, TEditOperation::Location),
                                             picks, Grid({{0, "20.00"}, {1, "20.00"}, {2, "99.50"}}), "45", {});
    EXPECT_TRUE(r.Written);
    auto row = Row("t1");
    EXPECT_NEAR(row->c.Fields(data::field::Mb).AsFloat(), 45, 1e-9);
    EXPECT_NEAR(row->c.Fields(data::field::Odl).AsFloat(), 45, 1e-9);
  }
}

// A node re-levelled: a typed level goes in as typed, a pointed one as an absolute level, and with
// neither nothing is written (not a level of 0).
TEST_F(EntryWritesTest, ANodeLevelIsTheTypedOrThePointedOneOrNone) {
  struct Case {
    const char* typed;
    const char* pointed;
    bool written;
    const char* rc2;
  } cases[] = {
      {"98.25", "", true, "98.25"},
      {"", "99.50", true, "$99.50"},
      {"", "", false, "old"},
      {"  ", " ", false, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed '") + c.typed + "', pointed '" + c.pointed + "'");
    TearDown();
    SetUp();
    {
      auto row = Row("P2");
      row->c.Edit();
      row->c.Fields(data::field::RC2).SetString("old");
      row->c.Post();
      EndTestAction();
    }
    editor::TPicks picks;
    picks.PickedRouteNr = Nr("P2");
    const uint64_t commits = Commits();
    const auto r = editor::ConfirmRouteEntry(P(), Editor(false, TEditTable::Route, false, TEditOperation::Level), picks,
                                             Grid({{0, "50.00"}, {1, "0.00"}, {2, c.pointed}}), c.typed, {});
    EXPECT_EQ(r.Written, c.written);
    EXPECT_EQ(Row("P2")->c.Fields(data::field::RC2).AsString(), c.rc2);
    EXPECT_EQ(Commits(), commits + (c.written ? 1 : 0));
  }
}

// Enter again after a confirmation finds the placement's cells emptied and nothing typed: no
// operation writes anything then (no node, point or object at 0, no value of 0), while the same
// operation with its cells placed does write.
TEST_F(EntryWritesTest, NothingPlacedAndNothingTypedWritesNothing) {
  using O = TEditOperation;
  using T = TEditTable;
  struct Case {
    const char* what;
    bool plan;
    T table;
    bool adding;
    O op;
    std::map<int, std::string> placed;  // the cells a placement fills
    int32_t tag = 0;
    bool noSearch = false;
  } cases[] = {
      {"plan: node added at the end", true, T::Route, true, O::None, {{0, "30.00"}, {1, "120.000"}, {2, "40.000"}}, 0, false},
      {"plan: node moved", true, T::Route, false, O::Location, {{0, "5.00"}, {1, "35.000"}, {2, "45.000"}}, 0, false},
      {"plan: node's leader", true, T::Route, false, O::Adjust, {{0, "50.00"}, {1, "30.00"}, {2, "5.00"}}, 0, false},
      {"profile: node moved", false, T::Route, false, O::Location, {{0, "55.00"}, {1, "5.00"}, {2, "101.00"}}, 0, false},
      {"profile: segment's slope", false, T::Route, false, O::Adjust, {{0, "50.00"}, {1, "1.50"}}, 0, false},
      {"profile: node's level", false, T::Route, false, O::Level, {{0, "50.00"}, {1, "0.00"}, {2, "99.50"}}, 0, false},
      {"plan: terrain point added", true, T::Terrain, true, O::None, {{0, "10.00"}, {1, "6.00"}, {2, "8.00"}}, 0, true},
      {"profile: terrain point added", false, T::Terrain, true, O::None, {{0, "30.00"}, {1, "30.00"}}, 0, true},
      {"plan: terrain point moved", true, T::Terrain, false, O::Location, {{0, "25.00"}, {1, "15.00"}, {2, "20.00"}}, 0, false},
      {"profile: terrain point moved", false, T::Terrain, false, O::Location, {{0, "25.00"}, {1, "25.00"}}, 0, false},
      {"plan: terrain point's leader", true, T::Terrain, false, O::Adjust, {{0, "20.00"}, {1, "45.00"}, {2, "3.00"}}, 0, false},
      {"profile: terrain point's level", false, T::Terrain, false, O::Level, {{0, "20.00"}, {1, "20.00"}, {2, "99.75"}}, 0, false},
      {"plan: fitting added", true, T::Fittings, true, O::None, {{0, "60.00"}}, 5000, true},
      {"plan: fitting moved", true, T::Fittings, false, O::Location, {{0, "75.00"}}, 0, false},
      {"plan: fitting's description", true, T::Fittings, false, O::Adjust, {{1, "30.00"}, {2, "4.00"}}, 0, false},
      {"profile: fitting's level", false, T::Fittings, false, O::Level, {{0, "70.00"}, {2, "99.60"}}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool placed : {false, true}) {
      TearDown();
      SetUp();
      editor::TEditorState state = Editor(c.plan, c.table, c.adding, c.op);
      state.NoSearch = c.noSearch;
      editor::TPicks picks;
      picks.PickedRouteNr = Nr(c.adding && c.table == T::Route ? "P3" : "P2");
      picks.PickAfterLastRow = c.adding && c.table == T::Route;
      picks.LevelSource = editor::TLevelSource::SegmentStart;
      picks.TerrainPointNr = Nr("t1");
      picks.ObjectPointNr = Nr("o-valve", "Baza4.db");
      const std::map<int, std::string> none;
      const std::map<int, std::string>& cells = placed ? c.placed : none;
      const std::vector<std::string> before = AllRows();
      const uint64_t commits = Commits();
      bool written;
      if (c.table == T::Route || c.table == T::Terrain) {
        written = editor::ConfirmRouteEntry(P(), state, picks, Grid(cells, c.tag), "", {}).Written;
      } else {
        editor::TItemGrid grid;
        for (const auto& [column, value] : cells) grid.Values[static_cast<size_t>(column)] = value;
        grid.Tag = c.tag;
        written = editor::ConfirmItemEntry(P(), state, picks, grid, "", {}).Written;
      }
      EXPECT_EQ(written, placed);
      if (placed) continue;
      EXPECT_EQ(AllRows(), before);
      EXPECT_EQ(Commits(), commits);
      EXPECT_TRUE(Boxes().empty());
    }
  }
}

// Every number typed into the editor's entry is read by one reader, the sheets' own: an exponent
// is the number it writes ("1e3" is 1000 in every operation), leading zeros are read whole, and a
// level text is stored as the level parser reads it; what no one means is refused with a message.
TEST_F(EntryWritesTest, EveryTypedNumberIsReadOneWay) {
  enum class Where { NodeLevel, FittingLevel, NodeLeader };
  struct Case {
    Where where;
    const char* typed;
    const char* stored;  // nullptr: refused, the field as it was
    bool box;            // refused with a box rather than a hint
  } cases[] = {
      {Where::NodeLevel, "98.25", "98.25", false},
      {Where::NodeLevel, "0000000000123.5", "123.5", false},
      {Where::NodeLevel, "1e3", "1000", false},
      {Where::NodeLevel, "@0.5", "@0.5", false},
      {Where::NodeLevel, "$1e1", "$10", false},
      {Where::NodeLevel, "L 98.5", "L98.5", false},
      {Where::NodeLevel, "12a", nullptr, false},
      {Where::NodeLevel, "1e300", nullptr, true},
      {Where::NodeLevel, "123.456789012", nullptr, true},
      {Where::FittingLevel, "1e3", "$1000", false},
      {Where::FittingLevel, "0000000000123.5", "$123.5", false},
      {Where::FittingLevel, "1e5", nullptr, true},
      {Where::NodeLeader, "12.5", "12.5", false},
      {Where::NodeLeader, "1e1", "10", false},
      {Where::NodeLeader, "1e300", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TearDown();
    SetUp();
    editor::TPicks picks;
    picks.PickedRouteNr = Nr("P2");
    picks.ObjectPointNr = Nr("o-valve", "Baza4.db");
    std::function<std::string()> stored;
    editor::TEntryResult r;
    switch (c.where) {
      case Where::NodeLevel:
        stored = [this] { return Row("P2")->c.Fields(data::field::RC2).AsString(); };
        r = editor::ConfirmRouteEntry(P(), Editor(false, TEditTable::Route, false, TEditOperation::Level), picks,
                                      Grid({{0, "50.00"}, {1, "0.00"}, {2, "99.50"}}), c.typed, {});
        break;
      case Where::FittingLevel:
        stored = [this] { return Object("o-valve")->c.Fields(data::field::RC1).AsString(); };
        {
          editor::TItemGrid grid;
          grid.Values[0] = "70.00";
          grid.Values[2] = "99.60";
          r = editor::ConfirmItemEntry(P(), Editor(false, TEditTable::Fittings, false, TEditOperation::Level), picks,
                                       grid, c.typed, {});
        }
        break;
      case Where::NodeLeader:
        stored = [this] { return Row("P2")->c.Fields(data::field::OtherEnd(data::field::Az)).AsString(); };
        r = editor::ConfirmRouteEntry(P(), Editor(true, TEditTable::Route, false, TEditOperation::Adjust), picks,
                                      Grid({{0, "50.00"}, {1, "30.00"}, {2, "5.00"}}), c.typed, {});
        break;
    }
    if (c.stored) {
      EXPECT_TRUE(r.Written) << r.Hint;
      EXPECT_EQ(stored(), c.stored);
      continue;
    }
    EXPECT_FALSE(r.Written);
    EXPECT_EQ(r.Box.has_value(), c.box);
    EXPECT_EQ(r.Hint.empty(), c.box);
  }
}

}  // namespace
