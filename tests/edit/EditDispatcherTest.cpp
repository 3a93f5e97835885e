// The edit dispatcher: which steps an edit of each field runs and in which order, which entry a
// new segment entry clears by the calculation direction, the status word and the scope, the name
// refused, the branch's parent, and that no guard is left set however an edit ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../data/RouteEditFixture.h"
#include "edit/EditDispatcher.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "platform/text/DecimalMark.h"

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
// collector 2 (C1 0, C2 40); profile 1's comparison level 95.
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
    RecordSteps();
  }

  // The steps the geometry, terrain and level computation provide, and those of the network
  // and the views, recorded in their order.
  void RecordSteps() {
    auto& h = P().Hooks;
    RecordViews();
    auto note = [this](const char* name) { return [this, name] { Note(name); }; };
    h.LoadLabelDictionary = note("dictionary");
    h.ResetRouteChangeReport = note("report-reset");
    h.ShowRouteChangeReport = note("report");
    h.LinkRouteSegments = note("link");
    h.CheckSegmentLengthEdit = note("length-check");
    h.ApplyDeflectionAngleEdit = note("angle");
    h.ApplyCoordinateEdit = note("coordinates");
    h.PropagateNodeMove = [this] {
      Note("move");
      compute::RecalcFlags().RegenerateAll = 1;  // what the node move reports
    };
    // The node's terrain reports what it changed.
    auto terrainChanged = [] {
      compute::TRecalcFlags& f = compute::RecalcFlags();
      f.TerrainChanged = f.DescriptionChanged = f.LevelChanged = 1;
    };
    h.UpdateNodeExistingTerrain = [this, terrainChanged](int) {
      Note("node-terrain-ti");
      terrainChanged();
    };
    h.UpdateNodeDesignTerrain = [this, terrainChanged](int) {
      Note("node-terrain-tp");
      terrainChanged();
    };
    h.UpdateRouteTerrainLevels = [this](int&, bool all) { Note(all ? "terrain-all" : "terrain"); };
    h.UpdateComparisonLevel = note("datum");
    h.RecalculateRouteLevels = [this](int tag) { Note("levels(" + std::to_string(tag) + ")"); };
    h.RefreshPointDescriptions = note("items");
    h.UpdateBranchConnectionData = note("own-connection");
    h.HasConnectedProfiles = [this](bool) {
      Note("connected?");
      return connected;
    };
    h.TraceProfileRun = [this](bool all, bool) {
      Note(std::string("trace(") + (all ? "all" : "PW") + "," + P().Controls.Text(ctl::FormMain.STxtObliczenia) + ")");
    };
    h.UpdateDirectConnections = note("rename-connections");
    h.CheckNodeNameUnique = [this](std::string_view name) {
      Note("name?");
      return name != "S2";
    };
  }
  bool connected = false;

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

// The order of the recomputation: the node moves before the terrain line follows it, node types
// before the levels, the levels before the items on the route.
TEST_F(EditDispatcherTest, EachFieldRunsItsStepsInTheFixedOrder) {
  struct Case {
    int field;
    Value value;
    std::vector<std::string> steps;
  } cases[] = {
      {field::Odl,
       50.5,
       {"dictionary", "report-reset", "link", "length-check", "move", "terrain", "link", "datum", "levels(9)", "items",
        "connected?", "trace(PW,obowiązkowe)", "own-connection", "profile(111)", "plan(1,1)"}},
      {field::Kt,
       10.0,
       {"dictionary", "report-reset", "link", "angle", "move", "terrain", "link", "levels(9)", "items", "connected?",
        "trace(PW,obowiązkowe)", "own-connection", "profile(111)", "plan(1,1)"}},
      {field::X,
       101.0,
       {"dictionary", "report-reset", "link", "coordinates", "move", "terrain", "link", "datum", "levels(9)", "items",
        "connected?", "trace(PW,obowiązkowe)", "own-connection", "profile(111)", "plan(1,1)"}},
      {52,
       102.0,
       {"dictionary", "report-reset", "link", "node-terrain-ti", "terrain", "link", "datum", "levels(9)", "items",
        "own-connection", "profile(000)", "plan(1,0)", "connected?"}},
      {41,
       Value(int64_t(2)),
       {"dictionary", "report-reset", "link", "link", "datum", "levels(9)", "items", "own-connection", "profile(000)",
        "plan(1,0)"}},
      {field::Typ,
       Text("STUDNIA"),
       {"dictionary", "report-reset", "link", "link", "levels(9)", "items", "own-connection", "profile(000)", "plan(1,0)",
        "connected?"}},
      {field::Opis1, Text("opis"),
       {"dictionary", "report-reset", "link", "link", "levels(9)", "own-connection", "profile(000)", "plan(1,0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    TearDown();
    SetUp();
    calls.clear();
    P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, true);
    connected = true;
    ASSERT_TRUE(RowNamed(Route(), "S3"));
    EXPECT_TRUE(Enter(Route(), c.field, c.value));
    EXPECT_EQ(calls, c.steps);
    ExpectNoGuardLeft();
    EXPECT_FALSE(shell.WaitNoticeShown());
    EXPECT_EQ(compute::RecalcFlags().RegenerateAll, 0);  // cleared after the edit
  }
}

// The comparison level follows any edit when the profile's level is the node's terrain.
TEST_F(EditDispatcherTest, TheComparisonLevelFollowsANodeWhoseTerrainItIs) {
  {
    datatest::Busy busy(P());
    P().DM->Profile.Edit();
    P().DM->Profile.Fields(field::RTp).SetFloat(101.3);
    P().DM->Profile.Post();
  }
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), field::Typ, Text("STUDNIA")));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "datum"), 1);
}

TEST_F(EditDispatcherTest, ARefusedNameKeepsTheOldOneAndComputesNothing) {
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  Enter(Route(), field::Pkt, Text("S2"));
  EXPECT_EQ(RouteText("S3", field::Pkt), "S3");
  EXPECT_EQ(calls, (std::vector<std::string>{"name?"}));  // no step, no view
  ExpectNoGuardLeft();

  // Accepted: a node that is not the last shows how the next names follow.
  calls.clear();
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), field::Pkt, Text("W3")));
  EXPECT_EQ(RouteText("W3", field::Pkt), "W3");
  EXPECT_EQ(Hints(), (std::vector<std::string>{
                         "1:Automatyczne przenumerowanie nazwy PZ w kolejnym wierszu umożliwia polecenie <Ctrl + Down>."}));
  // The connected profiles learn the new name whatever the scope.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "rename-connections"), calls.end());
  // The last node: no hint.
  shell.ClearCalls();
  ASSERT_TRUE(RowNamed(Route(), "S4"));
  EXPECT_TRUE(Enter(Route(), field::Pkt, Text("W4")));
  EXPECT_TRUE(Hints().empty());
  ExpectNoGuardLeft();
}

// With the local scope, a level change leaves the branches as they were and says so.
TEST_F(EditDispatcherTest, TheLocalScopeLeavesTheBranchesAndWarns) {
  ui::Controls& ui = P().Controls;
  ui.SetChecked(ctl::FormMain.RBProfileLokal, true);
  ui.SetChecked(ctl::FormMain.RBProfileAll, false);
  connected = true;
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), field::Typ, Text("STUDNIA")));
  EXPECT_EQ(Status(), "oczekiwane");
  EXPECT_EQ(Hints(), (std::vector<std::string>{
                         "4:Obliczenia bieżącego profilu nie obejmują włączeń. Ilustracja włączeń jest nieaktualna."}));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "trace(PW,realizacja)"), 0);

  // A node move is carried into the branches all the same: "obowiązkowe", and the scope comes back.
  calls.clear();
  shell.ClearCalls();
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), field::Odl, 49.0));
  EXPECT_NE(std::find(calls.begin(), calls.end(), "trace(PW,obowiązkowe)"), calls.end());
  EXPECT_EQ(Status(), "wykonane");
  EXPECT_TRUE(ui.Checked(ctl::FormMain.RBProfileLokal));
  EXPECT_FALSE(ui.Checked(ctl::FormMain.RBProfileAll));
  EXPECT_TRUE(Hints().empty());

  // The scope "wszystkie" carries every edit through: "realizacja", then "wykonane".
  calls.clear();
  ui.SetChecked(ctl::FormMain.RBProfileLokal, false);
  ui.SetChecked(ctl::FormMain.RBProfileAll, true);
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), field::Typ, Text("KOMORA")));
  EXPECT_NE(std::find(calls.begin(), calls.end(), "trace(PW,realizacja)"), calls.end());
  EXPECT_EQ(Status(), "wykonane");
  ExpectNoGuardLeft();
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
    for (const char* node : {"S2", "S3", "S4"})
      SetEntries(node, {{kORC1, "0.1"}, {kORC2, "99"}, {kORC3, "1.5"}, {kORC4, "98"}});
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

// A step that ends the edit by a silent abort (a refused distance of a new point) after posting:
// the row stays as posted, nothing else runs, the route model and every guard are back, and the
// next edit is carried out.
TEST_F(EditDispatcherTest, AnAbortedEditLeavesNoGuardAndTheNextEditRuns) {
  ui::Controls& ui = P().Controls;
  ui.SetItemIndex(ctl::FormMain.RGModel, 0);
  P().Hooks.CheckSegmentLengthEdit = [this] {
    Note("length-check");
    P().RouteModelSpatial = 1;  // a step may switch the model for its own work
    throw tables::SilentAbort();
  };
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_FALSE(Enter(Route(), field::Odl, 0.001));
  EXPECT_EQ(RouteNumber("S3", field::Odl), 0.001);  // posted before the step refused it
  EXPECT_EQ(calls, (std::vector<std::string>{"dictionary", "report-reset", "link", "length-check"}));
  EXPECT_EQ(P().RouteModelSpatial, 0);
  EXPECT_EQ(compute::RecalcFlags().RegenerateAll, 0);
  ExpectNoGuardLeft();

  calls.clear();
  ASSERT_TRUE(RowNamed(Route(), "S3"));
  EXPECT_TRUE(Enter(Route(), field::Typ, Text("STUDNIA")));
  EXPECT_NE(std::find(calls.begin(), calls.end(), "levels(9)"), calls.end());
  ExpectNoGuardLeft();
}

// An appended point recomputes neither the items nor the network unless computed from the end.
TEST_F(EditDispatcherTest, AnAppendedPointLeavesTheItemsUnlessComputedFromTheEnd) {
  P().Controls.SetChecked(ctl::FormMain.RBProfileAll, true);
  connected = true;
  for (bool fromEnd : {false, true}) {
    SCOPED_TRACE(fromEnd);
    SetDirectionFromEnd(fromEnd);
    calls.clear();
    P().AppendAtEnd = 1;
    P().RouteSlots[1].Nr = 0;
    compute::ClearRecalcFlags();
    compute::RecalcFlags().LevelChanged = 1;
    {
      datatest::Busy busy(P());
      edit::UpdateProfileRun(field::Odl);
    }
    const bool items = std::find(calls.begin(), calls.end(), "items") != calls.end();
    const bool traced = std::find(calls.begin(), calls.end(), "trace(PW,realizacja)") != calls.end();
    EXPECT_EQ(items, fromEnd);
    EXPECT_EQ(traced, fromEnd);
    P().AppendAtEnd = 0;
  }
}

// A branch's first segment tells its parent's connection point about it.
TEST_F(EditDispatcherTest, ABranchsFirstSegmentIsRecordedAtItsParent) {
  AddProfile(1, 1, 1, 0,
             {{"N11", Text("S2")}, {"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N31", Text("pierwszy")},
              {"N9", Text("Boczny")}, {"N40", Text("+opis")}});
  AddRoute(1, 1, 1, 0,
           {{0, "PZ", {{"N11", Text("S2")}, {"N15", 50.0}, {"N16", 0.0}}},
            {20, "PZ", {{"N11", Text("B1")}, {"N15", 50.0}, {"N16", 20.0}}}});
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
  std::vector<data::ProgramHooks::TConnectionSlotEntry> recorded;
  P().Hooks.ChooseConnectionSlot = [&](data::ProgramHooks::TConnectionSlotEntry& e) {
    Note("slot(" + P().DP->TrasaPom.Fields(field::Pkt).AsString() + ")");
    recorded.push_back(e);
  };
  ASSERT_TRUE(RowNamed(Route(), "B1"));
  EXPECT_TRUE(Enter(Route(), field::Typ, Text("STUDNIA")));
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "slot(S2)"), calls.end());  // at the parent's point
  const auto& e = recorded[0];
  EXPECT_EQ(e.SlotName, "pierwszy");
  EXPECT_EQ(e.DescriptionMode, "+opis");
  EXPECT_EQ(e.ProfileId, "Boczny ");
  EXPECT_EQ(e.Mode, 2);
  EXPECT_EQ(e.LevelText, "98" + std::string(1, text::DecimalSeparator) + "50");
  EXPECT_EQ(e.DiameterText, "0" + std::string(1, text::DecimalSeparator) + "200");
  EXPECT_EQ(e.Text0, "PVC 200");
  EXPECT_EQ(e.SizeLabel, "¤200");
  EXPECT_EQ(Route().Fields(field::Pkt).AsString(), "B1");  // the main cursor back on the edited row
  ExpectNoGuardLeft();

  // The outlet level entered on the branch's first point goes to the parent's point, whose
  // profile is recomputed and traced with the linear model.
  calls.clear();
  P().Controls.SetText(ctl::Screen.ActiveForm, "FormOdcinki");
  P().Controls.SetChecked(ctl::FormOdcinki.CBEdycja, true);
  P().Controls.SetChecked(ctl::FormMain.RBProfileLokal, true);
  SelectColumn(ctl::FormOdcinki.DBGrid1, kORC4);
  ASSERT_TRUE(RowNamed(Segments(), "S2"));
  EXPECT_TRUE(Enter(Segments(), kORC4, Text("97.80")));
  EXPECT_EQ(RouteText("S2", kORC4), "97.80");
  tables::Cursor parent("fxParent");
  parent.SetTable(P().WorkDb(), "Baza3.db");
  parent.Open();
  bool found = false;
  for (parent.First(); !parent.Eof(); parent.Next())
    if (parent.Fields(field::Profil).AsInteger() == 0 && parent.Fields(field::Pkt).AsString() == "S2") {
      EXPECT_EQ(parent.Fields(kORC4).AsString(), "97.80");
      found = true;
    }
  EXPECT_TRUE(found);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "levels(10)"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "trace(all,obowiązkowe)"), calls.end());
  ExpectNoGuardLeft();
}

}  // namespace
