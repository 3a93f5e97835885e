// The route cursor's events as the route sheet drives them: what goes to the route engine and
// what only posts, the guards of edit, insert and delete, the work after a node was deleted, the
// column advance, and that no guard is left set however a handler ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../data/RouteEditFixture.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "edit/RouteEvents.h"
#include "data/SettingsModules.h"
#include "data/RouteEditState.h"
#include "platform/ui/ShellServices.h"

namespace {

using datatest::RouteRowSpec;
using datatest::Text;
using datatest::Values;
using tables::Value;
namespace field = data::field;

constexpr int kOPkt = field::OtherEnd(field::Pkt);
constexpr int kORC1 = 62, kORC2 = 63;

// Project 1, collector 1: nodes S1 (0), S2 (50), S3 (100), S4 (150) along the X axis, terrain
// points t1 (20) and t2 (120); a branch 1.1 at S2 with its nodes K1 (0) and K2 (30).
class RouteEventsTest : public datatest::RouteEditFixture {
 protected:
  void SetUp() override {
    RouteEditFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    AddProfile(1, 1, 1, 0, {{"N11", Text("S2")}, {"N6", int64_t(0)}, {"N7", int64_t(0)}});
    auto node = [](double mb, const char* name, const char* kind = "PZ") {
      return RouteRowSpec{mb, kind, {{"N11", Text(name)}, {"N15", mb}, {"N16", 0.0}}};
    };
    AddRoute(1, 1, 0, 0,
             {node(0, "S1"), {20, "punkt", {{"N11", Text("t1")}}}, node(50, "S2", "PW"), node(100, "S3"),
              {120, "punkt", {{"N11", Text("t2")}}}, node(150, "S4")});
    AddRoute(1, 1, 1, 0, {node(0, "K1"), node(30, "K2")});
    Select(1);
    OnRouteSheet();
    RecordViews();
  }

  void SetConfig(const char* name, const Value& v) {
    tables::Cursor& c = P().DMC->Config;
    datatest::Busy busy(P());
    c.First();
    if (c.IsEmpty())
      c.Append();
    else
      c.Edit();
    c.FieldByName(name).SetValue(v);
    c.Post();
  }

  int RouteRows(int k, int b) {
    tables::Cursor c("fxCount");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    int n = 0;
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Kolektor).AsInteger() == k && c.Fields(field::Profil).AsInteger() == b) ++n;
    return n;
  }
};

// ---- what an entry starts

// "AUTO" in Dw (any case) and the fields that feed no computation only post and redraw the profile.
TEST_F(RouteEventsTest, EntriesWithoutComputationOnlyPostAndRedrawTheProfile) {
  struct Case {
    int field;
    const char* value;
    const char* storedDw;
  } cases[] = {{field::Dw, "AUTO", ""}, {field::Dw, "auto", ""}, {field::Dw, "Auto", ""}, {field::Dw, "B-1", "B-1"},
               {74, "opis", nullptr},   {75, "opis", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.value);
    calls.clear();
    ASSERT_TRUE(RowNamed(Route(), "S3"));
    EXPECT_TRUE(Enter(Route(), c.field, Text(c.value)));
    EXPECT_EQ(calls, (std::vector<std::string>{"profile"}));
    if (c.storedDw) {
      EXPECT_EQ(RouteText("S3", field::Dw), c.storedDw);
    }
    ExpectNoGuardLeft();
  }
}

// The on-sheet editor writes OK3 under the marker 61 (OK4's number): the angle in force follows.
TEST_F(RouteEventsTest, TheEditorsAngleMarkerRefreshesTheAngleInForce) {
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  {
    edit::TCommit editor(P(), ui::Shell(), {61, -1, 1});
    edit::WriteInCommit(editor, Route(), [](tables::Cursor& row) { row.Fields(60).SetFloat(35); });
  }
  EXPECT_EQ(RouteNumber("S3", 60), 35);
  EXPECT_EQ(RouteNumber("S3", 61), 35);
  EXPECT_EQ(calls, (std::vector<std::string>{"profile"}));
  ExpectNoGuardLeft();
}

// Other entries go to the route engine: a node's type is computed and the profile drawn again.
TEST_F(RouteEventsTest, OtherEntriesGoToTheRouteEngine) {
  P().Controls.SetItemIndex(ctl::FormTrasa.RGPunkt, 1);
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), field::Typ, Text("STUDNIA")));
  EXPECT_EQ(RouteText("S3", data::derived::Typ), "STUDNIA");
  EXPECT_EQ(calls, (std::vector<std::string>{"profile", "plan"}));
  ExpectNoGuardLeft();
}

// A block-file node: its kind names the block; a missing file only warns.
TEST_F(RouteEventsTest, ABlockFileNodeWarnsWhenItsBlockIsMissing) {
  const auto blocks = folder / "BLOKI";
  std::filesystem::create_directories(blocks);
  { std::ofstream(blocks / "Zasuwa.dxf") << "0\nEOF\n"; }
  SetConfig("Path6", Text(blocks.string()));
  SetConfig("R1", int64_t(4));  // DXF output: blocks are ".dxf" drawings
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  ASSERT_TRUE(Enter(Route(), field::Typ, Text("plik")));
  shell.ClearCalls();
  calls.clear();
  EXPECT_TRUE(Enter(Route(), field::Rodz, Text("Brak")));
  EXPECT_EQ(Hints(), (std::vector<std::string>{"3:Nie odnaleziono pliku:  " + blocks.string() + "/Brak.dxf"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"profile", "plan"}));  // the edit goes on
  shell.ClearCalls();
  EXPECT_TRUE(Enter(Route(), field::Rodz, Text("zasuwa")));
  EXPECT_TRUE(Hints().empty());
  EXPECT_EQ(CallsOf(ui::ShellCall::Kind::HideHintStrip).size(), 1u);
  EXPECT_EQ(RouteText("S3", field::Rodz), "zasuwa");
}

// A silent abort inside the engine (a terrain point's distance below a hundredth, put back): the
// flag is clear, the column does not advance, and the next entry reaches the engine again.
TEST_F(RouteEventsTest, AnAbortInsideTheEngineLeavesNoGuardSet) {
  SetConfig("K3", int64_t(1));
  RecordFocus();
  Route().SetFiltered(false);  // the terrain points shown
  ASSERT_TRUE(RowNamed(Route(), "t1"));
  EXPECT_FALSE(Enter(Route(), field::Odl, 0.005));
  EXPECT_NEAR(RouteNumber("t1", field::Mb), 20, 1e-9);  // put back
  EXPECT_TRUE(calls.empty());  // no column advance, no view
  ExpectNoGuardLeft();
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), field::Rodz, Text("D")));
  EXPECT_EQ(calls, (std::vector<std::string>{"profile", "plan", "focus(Trasa,27)"}));
  EXPECT_EQ(RouteText("S3", field::Rodz), "D");
  ExpectNoGuardLeft();
}

// ---- the column advance

TEST_F(RouteEventsTest, TheColumnAdvanceFollowsTheSheetsSwitches) {
  struct Case {
    int entered;
    bool planXY, geodetic;
    int next;
  } cases[] = {
      {field::Mb, false, false, field::Pkt}, {field::Odl, false, false, 52}, {53, false, false, 41},
      {41, false, false, -1},                {41, true, false, field::Kt},   {field::Az, true, false, field::X},
      {field::X, true, false, field::Y},     {field::X, true, true, -1},     {field::Y, true, true, field::X},
      {field::Y, true, false, -1},           {field::RC2, false, false, field::Dn},
      {field::Dw, false, false, field::Ozn1}, {field::Dn, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entered);
    EXPECT_EQ(edit::NextRouteColumn(c.entered, c.planXY, c.geodetic), c.next);
  }

  // Through an entry: CONFIG K3 switches it on; the Down key and the demonstration hold it.
  RecordFocus();
  ui::Controls& ui = P().Controls;
  // The preview windows closed: no repaint among the focus notes.
  ui.SetChecked(ctl::ProfileView.Showing, false);
  ui.SetChecked(ctl::PlanView.Showing, false);
  ui.SetChecked(ctl::FormTrasa.CBPlanXY, true);
  ui.SetChecked(ctl::FormMain.CBGeoXY, true);
  SetConfig("K3", int64_t(0));
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), field::Y, 1.0));
  EXPECT_TRUE(calls.empty());  // K3 is not 1
  SetConfig("K3", int64_t(1));
  EXPECT_TRUE(Enter(Route(), field::Y, 2.0));
  EXPECT_EQ(calls, (std::vector<std::string>{"focus(Trasa,15)"}));
  calls.clear();
  EXPECT_TRUE(Enter(Route(), field::X, 3.0));
  EXPECT_TRUE(calls.empty());  // with "Wsp. geodezyjne" X comes after Y
  ui.SetChecked(ctl::FormTrasa.MovedDown, true);
  EXPECT_TRUE(Enter(Route(), field::Y, 4.0));
  EXPECT_TRUE(calls.empty());
  ui.SetChecked(ctl::FormTrasa.MovedDown, false);
  P().Hooks.DemoRunning = [] { return true; };
  EXPECT_TRUE(Enter(Route(), field::Y, 5.0));
  EXPECT_TRUE(calls.empty());
}

// ---- the edit guard

TEST_F(RouteEventsTest, ProtectedCellsRefuseTheEditSilently) {
  struct Case {
    const char* what;
    int page;
    ui::ControlId grid;
    int column;
    int changedField;
    const char* row;  // profile "1" or "1.1", and the point
    bool refused;
  } cases[] = {
      {"azimuth", 0, ctl::FormTrasa.DBGrid1, field::Az, field::Az, "1 S3", true},
      {"distance of a node", 0, ctl::FormTrasa.DBGrid1, field::Odl, field::Odl, "1 S3", false},
      {"distance of the first point", 0, ctl::FormTrasa.DBGrid1, field::Odl, field::Odl, "1 S1", true},
      {"datum of the first point", 0, ctl::FormTrasa.DBGrid1, 41, 41, "1 S1", true},
      {"name of the first point", 0, ctl::FormTrasa.DBGrid1, field::Pkt, field::Pkt, "1 S1", false},
      {"any column of a connected branch's first point", 0, ctl::FormTrasa.DBGrid1, field::Pkt, field::Pkt, "1.1 K1",
       true},
      {"coordinates from the coordinate grid", 0, ctl::FormTrasa.DBGrid21, field::Az, field::Az, "1 S3", true},
      {"terrain point's angle", 0, ctl::FormTrasa.DBGrid1, field::Kt, field::Kt, "1 t2", true},
      {"terrain point's distance", 0, ctl::FormTrasa.DBGrid1, field::Odl, field::Odl, "1 t2", false},
      {"slot of a node", 1, ctl::FormTrasa.DBGrid2, field::Stat, field::Stat, "1 S3", true},
      {"material of a node without a well", 1, ctl::FormTrasa.DBGrid2, field::Mat, field::Mat, "1 S3", true},
      {"type of a node", 1, ctl::FormTrasa.DBGrid2, field::Typ, field::Typ, "1 S3", false},
      {"terrain point's type", 1, ctl::FormTrasa.DBGrid2, field::Typ, field::Typ, "1 t2", true},
      {"terrain point's table text", 1, ctl::FormTrasa.DBGrid2, field::Dw, field::Dw, "1 t2", false},
      {"a branch's first point", 1, ctl::FormTrasa.DBGrid2, field::Typ, field::Typ, "1.1 K1", true},
      {"well text of a node without a system", 2, ctl::FormTrasa.DBGrid3, 139, 139, "1 S3", true},
      {"dimensions of a terrain point", 2, ctl::FormTrasa.DBGrid3, 139, 139, "1 t2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string row = c.row;
    const bool branch = row.starts_with("1.1");
    Select(1, 1, branch ? 1 : 0, 0);
    OnRouteSheet(c.page);
    Route().SetFiltered(false);  // the terrain-point preview shows every row
    P().Controls.SetVisible(ctl::FormTrasa.DBGrid1, c.grid.Name == ctl::FormTrasa.DBGrid1.Name);
    SelectColumn(c.grid, c.column);
    ASSERT_TRUE(RowNamed(Route(), row.substr(row.find(' ') + 1)));
    bool refused = false;
    try {
      edit::TCommit cell(P(), ui::Shell(), {c.changedField, c.page, 1});
      edit::WriteInCommit(cell, Route(), [](tables::Cursor&) {});
    } catch (const tables::SilentAbort&) {
      refused = true;
    }
    EXPECT_EQ(refused, c.refused);
    if (!refused) Route().Cancel();
    Route().SetFiltered(true);
    ExpectNoGuardLeft();
  }
}

// Before a node is edited, slot 1 holds it as it was and RouteLastKey the profile's last key.
TEST_F(RouteEventsTest, TheEditStartsWithASnapshotOfTheNode) {
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  {
    edit::TCommit cell(P(), ui::Shell(), {field::Odl, 0, 1});
    edit::WriteInCommit(cell, Route(), [](tables::Cursor&) {});
    EXPECT_EQ(cell.Route().RouteLastKey, 15000);
    EXPECT_EQ(cell.Route().Origin.ChangedField, field::Odl);
  }
  EXPECT_EQ(P().CarryOver.RouteSlots[1].Pkt, "S3");
  EXPECT_EQ(P().CarryOver.RouteSlots[1].PZ, 10000);
  EXPECT_FALSE(P().Controls.Enabled(ctl::FormTrasa.CBProjektPZ));  // a node's distance or position
  Route().Cancel();
}

// ---- insert

TEST_F(RouteEventsTest, AnInsertNeedsThePreviousRowsLengthAndName) {
  RecordFocus();
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  {
    datatest::Busy busy(P());
    Route().Edit();
    Route().Fields(field::Odl).SetFloat(0.000001);
    Route().Post();
  }
  EXPECT_FALSE(StartInsert(Route()));
  EXPECT_EQ(Hints(), (std::vector<std::string>{"2:Dostawienie rekordu niedostępne: Brak odległości przy PZ = S3"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"focus(Trasa,12)"}));

  shell.ClearCalls();
  calls.clear();
  ASSERT_TRUE(RowNamed(Route(), "S2"));
  {
    datatest::Busy busy(P());
    Route().Edit();
    Route().Fields(field::Pkt).SetString("");
    Route().Post();
  }
  EXPECT_FALSE(StartInsert(Route()));
  EXPECT_EQ(Hints(), (std::vector<std::string>{"2:Dostawienie rekordu niedostępne: Brak nazwy bieżącego PZ"}));
  EXPECT_EQ(calls, (std::vector<std::string>{"focus(Trasa,11)"}));

  shell.ClearCalls();
  OnRouteSheet(1);
  ASSERT_TRUE(RowNamed(Route(), "S4"));
  EXPECT_FALSE(StartInsert(Route()));
  EXPECT_EQ(Hints(), (std::vector<std::string>{
                         "2:Nieodpowiednie miejsce polecenia. Dostawienie węzła możliwe jest w tabeli: PRZEBIEG TRASY"}));
  ExpectNoGuardLeft();
}

// The Down key on the last node appends after it; slot 1 is the last node, slot 0 the one before.
TEST_F(RouteEventsTest, TheDownKeyOnTheLastNodeAppendsAtTheEnd) {
  RecordFocus();
  ASSERT_TRUE(RowNamed(Route(), "S4"));
  P().Controls.SetChecked(ctl::FormTrasa.MovedDown, true);
  ASSERT_TRUE(StartInsert(Route()));
  EXPECT_EQ(P().CarryOver.AppendAtEnd, 1);
  EXPECT_EQ(P().CarryOver.RouteSlots[1].Pkt, "S4");
  EXPECT_EQ(P().CarryOver.RouteSlots[0].Pkt, "S3");
  EXPECT_FALSE(P().Controls.Checked(ctl::FormTrasa.MovedDown));
  EXPECT_EQ(calls, (std::vector<std::string>{"focus(Trasa,12)"}));
  EXPECT_TRUE(P().Controls.Checked(ctl::FormTrasa.CBProjektPZ));
  EXPECT_FALSE(P().Controls.Enabled(ctl::FormTrasa.CBProjektPZ));
  Route().Cancel();

  // Before a node inside the route: not at the end; the import box only in the spatial model.
  ui::Controls& ui = P().Controls;
  ui.SetChecked(ctl::FormTrasa.CBPlanXY, true);
  ui.SetChecked(ctl::FormTrasa.CBEditXY, true);
  ui.SetVisible(ctl::FormTrasa.EditXY, false);
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  ASSERT_TRUE(StartInsert(Route()));
  EXPECT_EQ(P().CarryOver.AppendAtEnd, 0);
  EXPECT_EQ(Hints(), (std::vector<std::string>{"1:Pole importu X, Y dostępne jest wyłącznie w modelu przestrzennym."}));
  Route().Cancel();
  SetRouteModel(1);
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  ASSERT_TRUE(StartInsert(Route()));
  EXPECT_TRUE(ui.Visible(ctl::FormTrasa.EditXY));
  Route().Cancel();  // the cancel hides it again
  EXPECT_FALSE(ui.Visible(ctl::FormTrasa.EditXY));
  EXPECT_EQ(P().CarryOver.RouteModelSpatial, 1);
}

// ---- delete

TEST_F(RouteEventsTest, TheFirstPointAndBranchPointsAreNotDeleted) {
  ASSERT_TRUE(RowNamed(Route(), "S1"));
  EXPECT_FALSE(Remove(Route()));
  EXPECT_EQ(Hints(), (std::vector<std::string>{"2:Niedozwolone polecenie: Pierwszy punkt nie może być usunięty."}));
  shell.ClearCalls();
  ASSERT_TRUE(RowNamed(Route(), "S2"));  // "PW": a branch connects here
  EXPECT_FALSE(Remove(Route()));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Niedozwolone polecenie:|Do tego punktu są włączone inne profile,|"
                                               "należy rozłączyć profile lub zmienić ich wyloty."}));
  EXPECT_EQ(RouteRows(1, 0), 6);
  ExpectNoGuardLeft();
}

// The only point of a profile stays as its start, without its position and previous name.
TEST_F(RouteEventsTest, TheOnlyPointIsResetInsteadOfDeleted) {
  AddProfile(1, 2, 0, 0);
  AddRoute(1, 2, 0, 0, {{0, "PZ", {{"N11", Text("C1")}, {"N15", 7.0}, {"N16", 8.0}, {"N46", Text("X")}}}});
  Select(1, 2, 0, 0);
  OnRouteSheet();
  ASSERT_TRUE(RowNamed(Route(), "C1"));
  EXPECT_FALSE(Remove(Route()));
  EXPECT_EQ(RouteRows(2, 0), 1);
  EXPECT_EQ(RouteText("C1", kOPkt), "");
  EXPECT_EQ(RouteNumber("C1", field::X), 0);
  EXPECT_EQ(RouteNumber("C1", field::Y), 0);
  ExpectNoGuardLeft();
}

TEST_F(RouteEventsTest, ANodeIsDeletedOnlyAfterTheQuestion) {
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  shell.QueueAnswer(ui::TModalAnswer::No);
  EXPECT_FALSE(Remove(Route()));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Potwierdzenie usunięcia punktu trasy!|Usunięty zostanie punkt: S3 "
                                               "wyznaczający odcinek: -S3|Nowy odcinek utworzony zostanie z punktów "
                                               "sąsiednich."}));
  EXPECT_EQ(RouteRows(1, 0), 6);
  EXPECT_TRUE(calls.empty());

  shell.QueueAnswer(ui::TModalAnswer::Yes);
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Remove(Route()));
  EXPECT_EQ(RouteRows(1, 0), 5);
  // The merged segment runs from S2 to S4.
  EXPECT_EQ(calls, (std::vector<std::string>{"profile", "plan"}));
  EXPECT_NEAR(RouteNumber("S4", field::Odl), 100, 1e-9);
  EXPECT_NEAR(RouteNumber("S4", field::Mb), 150, 1e-9);
  EXPECT_TRUE(P().File.DataModified);
  EXPECT_FALSE(shell.WaitNoticeShown());
  ExpectNoGuardLeft();

  // A terrain point goes without a question.
  shell.ClearCalls();
  Route().SetFiltered(false);
  ASSERT_TRUE(RowNamed(Route(), "t2"));
  EXPECT_TRUE(Remove(Route()));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(RouteRows(1, 0), 4);
  ExpectNoGuardLeft();
}

// The node after a deleted one starts its segment where the deleted one's began: it takes the
// deleted node's entered drop and start level where it has none, the profile's last node too.
TEST_F(RouteEventsTest, TheFollowingNodeTakesTheDeletedNodesSegmentStart) {
  struct Case {
    const char* deleted;
    const char* deletedDrop;
    const char* deletedStart;
    const char* heir;
    const char* heirDrop;
    const char* expectedDrop;
    const char* expectedStart;
  } cases[] = {
      {"S3", "0.5", "98.20", "S4", "", "0.5", "98.20"},     // the last node inherits too
      {"S3", "0.5", "", "S4", "0.3", "0.3", ""},            // its own entry stays
      {"S4", "0.5", "97.00", "S3", "", "", ""},             // the last node deleted: none follows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deleted);
    TearDown();
    SetUp();
    {
      datatest::Busy busy(P());
      ASSERT_TRUE(RowNamed(Route(), c.deleted));
      Route().Edit();
      Route().Fields(kORC1).SetString(c.deletedDrop);
      Route().Fields(kORC2).SetString(c.deletedStart);
      Route().Post();
      ASSERT_TRUE(RowNamed(Route(), c.heir));
      Route().Edit();
      Route().Fields(kORC1).SetString(c.heirDrop);
      Route().Post();
    }
    shell.QueueAnswer(ui::TModalAnswer::Yes);
    ASSERT_TRUE(RowNamed(Route(), c.deleted));
    ASSERT_TRUE(Remove(Route()));
    EXPECT_EQ(RouteText(c.heir, kORC1), c.expectedDrop);
    EXPECT_EQ(RouteText(c.heir, kORC2), c.expectedStart);
    ExpectNoGuardLeft();
  }
}

// Terrain points and objects the delete left off their place: one hint counts them.
TEST_F(RouteEventsTest, TheRelocationHintCountsWhatMustBeChecked) {
  EXPECT_EQ(edit::RelocationHint(1, 3),
            "Niezbędna jest korekta lokalizacji jednego punktu terenu i 3 obiektów.   (zaznaczone znakiem: ~ )");
  EXPECT_EQ(edit::RelocationHint(2, 0),
            "Niezbędna jest korekta lokalizacji 2 punktów terenu.   (zaznaczone znakiem: ~ )");
  EXPECT_EQ(edit::RelocationHint(0, 1), "Niezbędna jest korekta lokalizacji jednego obiektu.   (zaznaczone znakiem: ~ )");

  // S3 moved off the line: the segment that merges S2 to S4 is shorter than the two it replaces,
  // and t2, which lay on the deleted node's segment, is placed again with its mark.
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  ASSERT_TRUE(Enter(Route(), field::Y, 30.0));
  shell.ClearCalls();
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  ASSERT_TRUE(Remove(Route()));
  EXPECT_EQ(Hints(), (std::vector<std::string>{"4:" + edit::RelocationHint(1, 0)}));
}

// ---- calculated fields

TEST_F(RouteEventsTest, CalculatedFieldsGiveTheSegmentStartAndTheDepth) {
  {
    datatest::Busy busy(P());
    ASSERT_TRUE(RowNamed(Route(), "S3"));
    Route().Edit();
    Route().Fields(field::RTp).SetFloat(104.5);
    Route().Fields(field::RN4).SetFloat(102.25);
    Route().Post();
  }
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_DOUBLE_EQ(Route().FieldByName("__Mbo").AsFloat(), 50);
  EXPECT_DOUBLE_EQ(Route().FieldByName("__Zgo").AsFloat(), 2.25);
  EXPECT_EQ(Route().FieldByName("__LB2").AsString(), ", Gł.=");
  EXPECT_EQ(Route().FieldByName("__LB6").AsString(), "");
}

}  // namespace
