// The edit dispatcher with the real computation: an edit of each field leaves the profile as a
// whole recalculation does and draws the previews as the edit needs, which entry a new segment
// entry clears by the calculation direction, the status word and the scope, the name refused, the
// branch's parent, and that no guard is left set however an edit ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "../data/RouteEditFixture.h"
#include "edit/EditDispatcher.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "platform/text/DecimalMark.h"
#include "platform/ui/ShellServices.h"

namespace {

using edit::ConflictingEntry;
using edit::EntryContext;
using datatest::RouteRowSpec;
using datatest::Text;
using tables::Value;
namespace field = data::field;

constexpr int kORC1 = 62, kORC2 = 63, kORC3 = 64, kORC4 = 65;

// ---- which entry a new one clears

TEST(ConflictingEntries, TheCalculationDirectionDecidesWhichEntryGives) {
  struct Case {
    const char* what;
    int entered;
    const char* value;
    bool fromEnd, firstPoint, hasPrevious, previousIsFirst, hasNext;
    const char* ownSlope;
    int row, field;  // field 0: nothing is cleared
  } cases[] = {
      {"drop, from the start", kORC1, "0.3", false, false, true, false, true, "", 0, kORC2},
      {"drop, from the end", kORC1, "0.3", true, false, true, false, true, "", -1, kORC4},
      {"drop, from the end, after the first point", kORC1, "0.3", true, false, true, true, true, "", 0, 0},
      {"start level, from the start", kORC2, "98", false, false, true, false, true, "", 0, kORC1},
      {"start level, from the end", kORC2, "98", true, false, true, false, true, "1.5", 0, kORC3},
      {"start level, from the end, run marker", kORC2, "98", true, false, true, false, true, "->", 0, 0},
      {"slope, from the start", kORC3, "1.5", false, false, true, false, true, "1.5", 0, kORC4},
      {"slope, from the end", kORC3, "1.5", true, false, true, false, true, "1.5", 0, kORC2},
      {"run marker", kORC3, "<-", true, false, true, false, true, "<-", 0, 0},
      {"end level, from the end", kORC4, "97", true, false, true, false, true, "1.5", +1, kORC1},
      {"end level, from the end, last node", kORC4, "97", true, false, true, false, false, "1.5", 0, 0},
      {"end level, from the end, first point", kORC4, "97", true, true, false, false, true, "1.5", 0, kORC3},
      {"end level, from the start", kORC4, "97", false, false, true, false, true, "1.5", 0, kORC3},
      {"end level, from the start, run marker", kORC4, "97", false, false, true, false, true, "->", 0, 0},
      {"empty entry", kORC2, "", false, false, true, false, true, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EntryContext at;
    at.FromEnd = c.fromEnd;
    at.FirstPoint = c.firstPoint;
    at.HasPrevious = c.hasPrevious;
    at.PreviousIsFirst = c.previousIsFirst;
    at.HasNext = c.hasNext;
    at.OwnSlope = c.ownSlope;
    const auto clear = ConflictingEntry(c.entered, c.value, at);
    ASSERT_EQ(clear.has_value(), c.field != 0);
    if (!clear) continue;
    EXPECT_EQ(clear->Row, c.row);
    EXPECT_EQ(clear->Field, c.field);
  }
}

TEST(CategoryTexts, EmptyPartsKeepTheirSeparators) {
  EXPECT_EQ(edit::JoinCategoryTexts({"a", "", "c", "", ""}), "a||c||");
  EXPECT_EQ(edit::JoinCategoryTexts({"", "", "", "", ""}), "||||");
}

// Project 1: collector 1 (S1 0, S2 50, S3 100, S4 150 along X, terrain 101.3 at every node) and
// collector 2 (C1 0, C2 40); profile 1's comparison level 95. The real computation runs; the
// previews are recorded.
class EditDispatcherTest : public datatest::RouteEditFixture {
 protected:
  void SetUp() override {
    RouteEditFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0, {{"N18", 95.0}});
    AddProfile(1, 2, 0, 0);
    auto node = [](double mb, const char* name) {
      return RouteRowSpec{mb, "PZ", {{"N11", Text(name)}, {"N15", mb}, {"N16", 0.0}, {"N17", 101.3}}};
    };
    AddRoute(1, 1, 0, 0, {node(0, "S1"), node(50, "S2"), node(100, "S3"), node(150, "S4")});
    AddRoute(1, 2, 0, 0, {node(0, "C1"), node(40, "C2")});
    Select(1);
    OnRouteSheet();
    RecordViews();
    // The network computed, as the program leaves it.
    RecalculateWhole();
  }

  // A branch 1.1 of two nodes (B0 on the collector's point, B1 20 m on) joined at that point, which
  // becomes a "PW" point.
  void AddBranchAt(const std::string& point) {
    AddProfile(1, 1, 1, 0, {{"N11", Text(point)}, {"N6", int64_t(0)}, {"N7", int64_t(0)}});
    const double x = RouteNumber(point, field::X);
    AddRoute(1, 1, 1, 0,
             {{0, "PZ", {{"N11", Text(point)}, {"N15", x}, {"N16", 0.0}, {"N17", 101.3}}},
              {20, "PZ", {{"N11", Text("B1")}, {"N15", x}, {"N16", 20.0}, {"N17", 101.0}}}});
    {
      datatest::Busy busy(P());
      ASSERT_TRUE(RowNamed(Route(), point));
      Route().Edit();
      Route().Fields(field::ID).SetString("PW");
      Route().Post();
    }
    Select(1);
    OnRouteSheet();
    RecalculateWhole();
  }
  // The branch's row of that name (its own, not the collector's point of the same name).
  double BranchNumber(const std::string& name, int n) {
    tables::Cursor c("fxBranch");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Profil).AsInteger() == 1 && c.Fields(field::Pkt).AsString() == name)
        return c.Fields(n).AsFloat();
    ADD_FAILURE() << "no branch row " << name;
    return 0;
  }

  void SetDirectionFromEnd(bool fromEnd) {
    datatest::Busy busy(P());
    tables::Cursor& profile = P().DM->Profile;
    profile.Edit();
    profile.Fields(field::Typ).SetString(fromEnd ? "K" : "P");
    profile.Post();
  }
  void SetEntries(const std::string& node, std::vector<std::pair<int, std::string>> entries) {
    datatest::Busy busy(P());
    ASSERT_TRUE(RowNamed(Route(), node));
    Route().Edit();
    for (const auto& [n, v] : entries) Route().Fields(n).SetString(v);
    Route().Post();
  }
  std::string Status() { return P().Controls.Text(ctl::FormMain.STxtObliczenia); }
};

// Each field's recomputation leaves the profile as a whole recalculation does, with the previews
// drawn again in full after a move of the node in the plan, else as they stand.
TEST_F(EditDispatcherTest, EachFieldLeavesTheProfileAsAWholeRecalculation) {
  struct Case {
    int field;
    Value value;
    std::vector<std::string> views;
    std::function<void()> effect;
  } cases[] = {
      {field::Odl, 50.5, {"profile", "plan"},
       [this] { EXPECT_NEAR(RouteNumber("S4", field::Mb), 150.5, 1e-9); }},
      {field::Kt, 10.0, {"profile", "plan"},
       [this] { EXPECT_GT(std::fabs(RouteNumber("S4", field::Y)), 1); }},
      {field::X, 101.0, {"profile", "plan"},
       [this] { EXPECT_NEAR(RouteNumber("S3", field::Odl), 51, 1e-6); }},
      {52, 102.0, {"profile", "plan"},
       [this] { EXPECT_NEAR(RouteNumber("S3", field::RTi), 102, 1e-9); }},
      {41, Value(int64_t(2)), {"profile", "plan"}, nullptr},
      {field::Typ, Text("STUDNIA"), {"profile", "plan"},
       [this] { EXPECT_EQ(RouteText("S3", data::derived::Typ), "STUDNIA"); }},
      {field::Opis1, Text("opis"), {"profile", "plan"},
       [this] { EXPECT_EQ(RouteText("S3", field::Opis1), "opis"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    TearDown();
    SetUp();
    calls.clear();
    P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, true);
    ASSERT_TRUE(RowNamed(Route(), "S3"));
    EXPECT_TRUE(Enter(Route(), c.field, c.value));
    EXPECT_EQ(calls, c.views);
    if (c.effect) c.effect();
    ExpectNoGuardLeft();
    EXPECT_FALSE(shell.WaitNoticeShown());
    EXPECT_EQ(LastEntryEdit().Recalc.RegenerateAll, 0);  // cleared at the edit's end
    ExpectAsWholeRecalculation();
  }
}

// The comparison level follows any edit when the profile's level is the node's terrain, and only
// then: a type changes no terrain.
TEST_F(EditDispatcherTest, TheComparisonLevelFollowsANodeWhoseTerrainItIs) {
  for (double level : {55.5, 101.3}) {
    SCOPED_TRACE(level);
    {
      datatest::Busy busy(P());
      P().DM->Profile.Edit();
      P().DM->Profile.Fields(field::RTp).SetFloat(level);
      P().DM->Profile.Post();
    }
    ASSERT_TRUE(RowNamed(Route(), "S3"));
    EXPECT_TRUE(Enter(Route(), field::Typ, Text(level == 55.5 ? "STUDNIA" : "KOMORA")));
    P().DM->Profile.Refresh();
    EXPECT_EQ(P().DM->Profile.Fields(field::RTp).AsFloat() == level, level == 55.5);
  }
}

TEST_F(EditDispatcherTest, ARefusedNameKeepsTheOldOneAndComputesNothing) {
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  Enter(Route(), field::Pkt, Text("S2"));
  EXPECT_EQ(RouteText("S3", field::Pkt), "S3");
  EXPECT_TRUE(calls.empty());  // no step, no view
  ExpectNoGuardLeft();

  // Accepted: a node that is not the last shows how the next names follow; the branch joined at
  // it learns the new name whatever the scope.
  ASSERT_NO_FATAL_FAILURE(AddBranchAt("S3"));
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  shell.ClearCalls();
  EXPECT_TRUE(Enter(Route(), field::Pkt, Text("W3")));
  EXPECT_EQ(RouteText("W3", field::Pkt), "W3");
  EXPECT_EQ(Hints(), (std::vector<std::string>{
                         "1:Automatyczne przenumerowanie nazwy PZ w kolejnym wierszu umożliwia polecenie <Ctrl + Down>."}));
  tables::Cursor branch("fxBranchProfile");
  branch.SetTable(P().WorkDb(), "Baza2.db");
  branch.Open();
  ASSERT_TRUE(branch.FindKey({int64_t(1), int64_t(1), int64_t(1), int64_t(0)}));
  EXPECT_EQ(branch.Fields(field::Pkt).AsString(), "W3");
  // The last node: no hint.
  shell.ClearCalls();
  ASSERT_TRUE(RowNamed(Route(), "S4"));
  EXPECT_TRUE(Enter(Route(), field::Pkt, Text("W4")));
  EXPECT_TRUE(Hints().empty());
  ExpectNoGuardLeft();
}

// The steps of one edit hand each other its state: what an earlier step noted decides what a later
// one does. A terrain entry at a node marks the edit's terrain changed, so the profile run traces
// the branch at that node; the edited node and the profile's last key, noted before the geometry,
// make the length change move the nodes after the edited one.
TEST_F(EditDispatcherTest, AnEditsLaterStepsSeeWhatItsEarlierStepsNoted) {
  struct Case {
    const char* what;
    const char* node;
    int field;
    Value value;
    std::function<void()> expect;
  } cases[] = {
      {"the terrain changed: the branch is traced", "S3", 52, 102.0,
       [this] {
         EXPECT_NEAR(RouteNumber("S3", field::RTi), 102, 1e-9);
         EXPECT_NEAR(BranchNumber("S3", field::RTi), 102, 1e-9) << "the branch's start follows its point";
       }},
      {"the edited node and the last key: the nodes after it move", "S2", field::Odl, 60.0,
       [this] {
         EXPECT_NEAR(RouteNumber("S3", field::Mb), 110, 1e-9);
         EXPECT_NEAR(RouteNumber("S4", field::Mb), 160, 1e-9);
         EXPECT_NEAR(BranchNumber("B1", field::X), 110, 1e-6) << "the branch moved with its point";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(AddBranchAt("S3"));
    P().Controls.SetChecked(ctl::FormMain.RBProfileAll, true);
    ASSERT_TRUE(RowNamed(Route(), c.node));
    EXPECT_TRUE(Enter(Route(), c.field, c.value));
    c.expect();
    const compute::TRecalcFlags& f = LastEntryEdit().Recalc;
    EXPECT_EQ(f.RegenerateAll + f.TerrainChanged + f.LevelChanged, 0) << "the flags are cleared at the edit's end";
    ExpectNoGuardLeft();
  }
}

// With the local scope, a level change leaves the branches as they were and says so; a move of
// a node is carried into them all the same, and the scope "wszystkie" carries every edit through.
TEST_F(EditDispatcherTest, TheLocalScopeLeavesTheBranchesAndWarns) {
  ASSERT_NO_FATAL_FAILURE(AddBranchAt("S4"));
  ui::Controls& ui = P().Controls;
  ui.SetChecked(ctl::FormMain.RBProfileLokal, true);
  ui.SetChecked(ctl::FormMain.RBProfileAll, false);
  const double branchX = BranchNumber("B1", field::X);
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), field::Typ, Text("STUDNIA")));
  EXPECT_EQ(Status(), "oczekiwane");
  EXPECT_EQ(Hints(), (std::vector<std::string>{
                         "4:Obliczenia bieżącego profilu nie obejmują włączeń. Ilustracja włączeń jest nieaktualna."}));

  // A node move: the branch moves with its point, "wykonane", and the scope comes back.
  shell.ClearCalls();
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), field::Odl, 49.0));
  EXPECT_NEAR(BranchNumber("B1", field::X), branchX - 1, 1e-6);
  EXPECT_EQ(Status(), "wykonane");
  EXPECT_TRUE(ui.Checked(ctl::FormMain.RBProfileLokal));
  EXPECT_FALSE(ui.Checked(ctl::FormMain.RBProfileAll));
  EXPECT_TRUE(Hints().empty());

  // The scope "wszystkie": the network follows, "wykonane".
  ui.SetChecked(ctl::FormMain.RBProfileLokal, false);
  ui.SetChecked(ctl::FormMain.RBProfileAll, true);
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), field::Typ, Text("KOMORA")));
  EXPECT_EQ(Status(), "wykonane");
  ExpectNoGuardLeft();
  ExpectAsWholeRecalculation();
}

TEST_F(EditDispatcherTest, AWellTextRewritesTheNodesCategoryTexts) {
  P().Controls.SetItemIndex(ctl::FormTrasa.PageControl1, 2);
  SetEntries("S3", {{field::Stat, "Typowy"}, {139, "a"}});
  SelectColumn(ctl::FormTrasa.DBGrid3, 141);
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), 141, Text("c")));
  EXPECT_EQ(RouteText("S3", field::Opis1), "a||c||");
  EXPECT_EQ(RouteText("S3", field::Opis2), "||||");
  ExpectNoGuardLeft();
}

// A new segment entry clears the one it overrides; the direction comes from the profile's Typ,
// and with none from option word 14, bit 0.
TEST_F(EditDispatcherTest, ANewSegmentEntryClearsTheOneItOverrides) {
  P().Controls.SetText(ctl::Screen.ActiveForm, "FormOdcinki");
  struct Case {
    const char* direction;  // profile Typ: "P", "K", or "" with option 14 bit 0 on / off
    bool option14;
    int entered;
    const char* ownSlope;
    std::vector<std::pair<std::string, int>> cleared, kept;
  } cases[] = {
      {"P", false, kORC2, "1.5", {{"S3", kORC1}}, {{"S3", kORC3}}},
      {"K", false, kORC2, "1.5", {{"S3", kORC3}}, {{"S3", kORC1}}},
      {"K", false, kORC2, "->", {}, {{"S3", kORC3}, {"S3", kORC1}}},
      {"", true, kORC2, "1.5", {{"S3", kORC3}}, {{"S3", kORC1}}},
      {"", false, kORC2, "1.5", {{"S3", kORC1}}, {{"S3", kORC3}}},
      {"K", false, kORC1, "1.5", {{"S2", kORC4}}, {{"S3", kORC2}}},
      {"K", false, kORC4, "1.5", {{"S4", kORC1}}, {{"S3", kORC3}}},
      {"P", false, kORC3, "", {{"S3", kORC4}}, {{"S3", kORC2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.direction) + (c.option14 ? "+14 " : " ") + std::to_string(c.entered));
    {
      datatest::Busy busy(P());
      tables::Cursor& profile = P().DM->Profile;
      profile.Edit();
      profile.Fields(field::Typ).SetString(c.direction);
      profile.Post();
    }
    int32_t& word = P().DrawingConfig->OptionWords[14];
    word = c.option14 ? (word | 1) : (word & ~1);
    // The entries the case names, and none besides: the levels computed after the edit keep them.
    auto entry = [](int n) -> std::string { return n == kORC1 ? "0.1" : n == kORC2 ? "99" : n == kORC3 ? "1.5" : "98"; };
    for (const char* node : {"S2", "S3", "S4"}) SetEntries(node, {{kORC1, ""}, {kORC2, ""}, {kORC3, ""}, {kORC4, ""}});
    for (const auto& [node, n] : c.cleared) SetEntries(node, {{n, entry(n)}});
    for (const auto& [node, n] : c.kept) SetEntries(node, {{n, entry(n)}});
    SetEntries("S3", {{kORC3, c.ownSlope}});
    ASSERT_TRUE(RowNamed(Segments(), "S3"));
    EXPECT_TRUE(Enter(Segments(), c.entered, Text(c.entered == kORC3 ? "2.5" : "97.5")));
    for (const auto& [node, n] : c.cleared) EXPECT_EQ(RouteText(node, n), "") << node << " " << n;
    for (const auto& [node, n] : c.kept) EXPECT_NE(RouteText(node, n), "") << node << " " << n;
    ExpectNoGuardLeft();
  }
}

// While DeferRecalc is set an edit is only posted; the status and the flag stay as they were.
TEST_F(EditDispatcherTest, ADeferredEditIsOnlyPosted) {
  P().Hooks.DeferRecalc = [] { return true; };
  P().Controls.SetText(ctl::FormMain.STxtObliczenia, "wykonane");
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), field::Odl, 45.0));
  EXPECT_EQ(RouteNumber("S3", field::Odl), 45);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Status(), "wykonane");
  ExpectNoGuardLeft();
}

// A step that ends the edit by a silent abort (an appended node's distance below a hundredth):
// the new row goes, the route model and every guard are back, nothing is drawn, and the next edit
// is carried out.
TEST_F(EditDispatcherTest, AnAbortedEditLeavesNoGuardAndTheNextEditRuns) {
  SetRouteModel(0);
  const int rows = Route().RecordCount();
  ASSERT_TRUE(RowNamed(Route(), "S4"));
  P().Controls.SetChecked(ctl::FormTrasa.MovedDown, true);  // the Down key on the last node
  ASSERT_TRUE(StartInsert(Route()));
  bool aborted = false;
  try {
    Route().Fields(field::Odl).SetFloat(0.009);
    if (Route().State() != tables::DataSetState::Browse) Route().Post();
  } catch (const tables::SilentAbort&) {
    aborted = true;
    if (Route().State() != tables::DataSetState::Browse) Route().Cancel();
  }
  EXPECT_TRUE(aborted);
  Route().Refresh();
  EXPECT_EQ(Route().RecordCount(), rows);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(P().CarryOver.RouteModelSpatial, 0);
  ExpectNoGuardLeft();

  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), field::Typ, Text("STUDNIA")));
  EXPECT_EQ(calls, (std::vector<std::string>{"profile", "plan"}));
  ExpectNoGuardLeft();
}

// An appended point recomputes neither the items nor the network unless computed from the end.
TEST_F(EditDispatcherTest, AnAppendedPointLeavesTheItemsUnlessComputedFromTheEnd) {
  ASSERT_NO_FATAL_FAILURE(AddBranchAt("S2"));
  AddRoute(1, 1, 0, 0, {{120, "punkt", {{"N11", Text("t1")}}}});
  P().Controls.SetChecked(ctl::FormMain.RBProfileAll, true);
  for (bool fromEnd : {false, true}) {
    SCOPED_TRACE(fromEnd);
    SetDirectionFromEnd(fromEnd);
    // Levels that no computation wrote: the branch's and the terrain point's.
    {
      datatest::Busy busy(P());
      tables::Cursor c("fxStale");
      c.SetTable(P().WorkDb(), "Baza3.db");
      c.Open();
      for (c.First(); !c.Eof(); c.Next())
        if (c.Fields(field::Pkt).AsString() == "B1" || c.Fields(field::Pkt).AsString() == "t1") {
          c.Edit();
          c.Fields(field::RN4).SetFloat(0);
          c.Post();
        }
    }
    Select(1);
    P().CarryOver.AppendAtEnd = 1;
    P().CarryOver.RouteSlots[1].Nr = 0;
    data::TRouteEdit edit;  // the flags are the edit's
    edit.Recalc.LevelChanged = 1;
    {
      datatest::Busy busy(P());
      tables::Session::ActionScope action(P().Session);
      edit::UpdateProfileRun(P(), edit, ui::Shell(), field::Odl);
    }
    EXPECT_EQ(RouteNumber("t1", field::RN4) != 0, fromEnd) << "the items placed again";
    EXPECT_EQ(BranchNumber("B1", field::RN4) != 0, fromEnd) << "the branch traced";
    P().CarryOver.AppendAtEnd = 0;
  }
}

// A branch's first segment tells its parent's connection point about it.
TEST_F(EditDispatcherTest, ABranchsFirstSegmentIsRecordedAtItsParent) {
  AddProfile(1, 1, 1, 0,
             {{"N11", Text("S2")}, {"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N31", Text("pierwszy")},
              {"N9", Text("Boczny")}, {"N40", Text("+opis")}});
  AddRoute(1, 1, 1, 0,
           {{0, "PZ", {{"N11", Text("S2")}, {"N15", 50.0}, {"N16", 0.0}, {"N17", 101.3}}},
            {20, "PZ", {{"N11", Text("B1")}, {"N15", 50.0}, {"N16", 20.0}, {"N17", 101.0}, {"N69", Text("0.2")}}}});
  {
    datatest::Busy busy(P());
    tables::Cursor c("fxBranch");
    c.SetTable(P().WorkDb(), "Baza2.db");
    c.Open();
    ASSERT_TRUE(c.FindKey({int64_t(1), int64_t(1), int64_t(1), int64_t(0)}));
    c.Edit();
    c.FieldByName("N42").SetFloat(98.5);  // _RW2
    c.FieldByName("N44").SetFloat(0.2);   // _D2
    c.FieldByName("N46").SetFloat(90);    // _Kt2
    c.FieldByName("N48").SetString("¤200");     // _Rodz2
    c.FieldByName("N52").SetString("PVC 200");  // _Mat
    c.Post();
  }
  Select(1, 1, 1, 0);
  OnRouteSheet();
  // The collector's point of that name, by its field's name.
  auto parent = [this](const char* fieldName) {
    tables::Cursor c("fxParent");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Profil).AsInteger() == 0 && c.Fields(field::Pkt).AsString() == "S2")
        return c.FieldByName(fieldName).AsValue();
    ADD_FAILURE() << "no parent row";
    return Value{};
  };
  ASSERT_TRUE(RowNamed(Route(), "B1"));
  EXPECT_TRUE(Enter(Route(), field::Typ, Text("STUDNIA")));
  // Slot "pierwszy" of the parent's point (_RW1, _D1, _Kt1, OpisW1) holds the branch's level, size
  // and angle at its outlet as the branch's profile row has them now (_RW2, _D2, _Kt2), and its text.
  tables::Cursor branch("fxBranchRow");
  branch.SetTable(P().WorkDb(), "Baza2.db");
  branch.Open();
  ASSERT_TRUE(branch.FindKey({int64_t(1), int64_t(1), int64_t(1), int64_t(0)}));
  EXPECT_EQ(datatest::Str(parent("N9")), "PW");
  EXPECT_NEAR(datatest::Num(parent("N113")), branch.FieldByName("N42").AsFloat(), 1e-9);
  EXPECT_NEAR(datatest::Num(parent("N118")), branch.FieldByName("N44").AsFloat(), 1e-9);
  EXPECT_NEAR(datatest::Num(parent("N122")), branch.FieldByName("N46").AsFloat(), 1e-9);
  EXPECT_NE(datatest::Str(parent("N126")), "");
  EXPECT_EQ(Route().Fields(field::Pkt).AsString(), "B1");  // the main cursor back on the edited row
  ExpectNoGuardLeft();

  // The outlet level entered on the branch's first point goes to the parent's point, whose
  // profile is computed again and traced.
  P().Controls.SetText(ctl::Screen.ActiveForm, "FormOdcinki");
  P().Controls.SetChecked(ctl::FormOdcinki.CBEdycja, true);
  P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, true);
  SelectColumn(ctl::FormOdcinki.DBGrid1, kORC4);
  ASSERT_TRUE(RowNamed(Segments(), "S2"));
  EXPECT_TRUE(Enter(Segments(), kORC4, Text("97.80")));
  EXPECT_EQ(RouteText("S2", kORC4), "97.80");
  EXPECT_EQ(datatest::Str(parent("N65")), "97.80");
  EXPECT_NEAR(datatest::Num(parent("N22")), 97.8, 1e-9) << "the parent's level at its point";
  ExpectNoGuardLeft();
}

// A branch typed at S3 as a new user types it: its first point, then the Down key and a length.
// The parent's point records the branch with its level when the branch starts at one; a branch
// whose first point has no level yet (its levels walk from nothing) is recorded without a level,
// never as "0.00", and leaves no blank before a comma.
struct BranchRecordCase {
  const char* what;
  bool startLevel;
  const char* text;
};
void PrintTo(const BranchRecordCase& c, std::ostream* os) { *os << c.what; }
class BranchRecordTest : public EditDispatcherTest, public ::testing::WithParamInterface<BranchRecordCase> {};

TEST_P(BranchRecordTest, TheParentRecordsTheLevelOnlyWhenThereIsOne) {
  const BranchRecordCase& c = GetParam();
  datatest::Values first{{"N11", Text("S3")}, {"N15", RouteNumber("S3", field::X)}, {"N16", 0.0}, {"N17", 101.3}};
  if (c.startLevel) first.push_back({"N22", RouteNumber("S3", field::RN4)});
  AddProfile(1, 1, 1, 0, {{"N11", Text("S3")}, {"N6", int64_t(0)}, {"N7", int64_t(0)}});
  AddRoute(1, 1, 1, 0, {{0, "PZ", first}});
  Select(1, 1, 1, 0);
  OnRouteSheet();
  P().Controls.SetChecked(ctl::FormTrasa.MovedDown, true);
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  ASSERT_TRUE(StartInsert(Route()));
  {
    edit::TCommit typed(P(), ui::Shell(), SheetEdit(Route(), field::Odl));
    edit::WriteInCommit(typed, Route(), [](tables::Cursor& row) { row.Fields(field::Odl).SetValue(20.0); });
    if (Route().State() != tables::DataSetState::Browse) Route().Post();
  }
  // The collector's S3: slot "pierwszy" (_RW1 N113, OpisW1 N126).
  tables::Cursor parent("fxParentSlot");
  parent.SetTable(P().WorkDb(), "Baza3.db");
  parent.Open();
  bool found = false;
  for (parent.First(); !parent.Eof() && !found; parent.Next()) {
    if (parent.Fields(field::Profil).AsInteger() != 0 || parent.Fields(field::Pkt).AsString() != "S3") continue;
    found = true;
    EXPECT_EQ(parent.Fields(field::ID).AsString(), "PW");
    EXPECT_EQ(parent.Fields(126).AsString(), c.text);
    EXPECT_EQ(parent.Fields(113).IsNull(), !c.startLevel) << parent.Fields(113).AsString();
  }
  EXPECT_TRUE(found);
  ExpectNoGuardLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Branches, BranchRecordTest,
    ::testing::Values(BranchRecordCase{"AtItsParentsLevel", true, "Proj. włączenie kanału, Rz.d.=101.30"},
                      BranchRecordCase{"WithNoLevelYet", false, "Proj. włączenie kanału"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
