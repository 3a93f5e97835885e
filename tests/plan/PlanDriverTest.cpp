// The plan driver: which projects and profiles it draws into which display-list group and entry,
// what it hands the content in which order, and how a regeneration leaves the view and the program.
// The content is replaced by a recorder that also puts a route line on layer 8 at each node in
// preview, so that the plan's extents follow the drawn profiles.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../profile/ProfileFixture.h"
#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/ShownWindows.h"
#include "drawing/GenerateDrawing.h"
#include "drawing/PlanDriver.h"
#include "edit/DrawingViews.h"
#include "plan/PlanSegments.h"
#include "platform/ui/ShellServices.h"
#include "profile/ProfileSheet.h"

namespace plantest {
namespace {

namespace f = data::field;
using computetest::Str;
using computetest::Values;

// ---- Rules without the sheet.

TEST(PlanDriverRules, EveryProjectHasAGroupInTheOrderOfItsNumber) {
  const struct {
    std::vector<int32_t> numbers;
    std::vector<int> groups;  // of each number in turn
  } cases[] = {
      {{}, {}},
      {{1, 2, 3}, {1, 2, 3}},
      {{1, 2, 31}, {1, 2, 3}},  // gaps take no groups
      {{31, 2, 1}, {3, 2, 1}},  // whatever the order of the list
      {{5, 65535, 65536, 99999, 2147483647}, {1, 2, 3, 4, 5}},  // every number, 16 bits or more
      {{0, -4, 2}, {2, 1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.numbers));
    EXPECT_EQ(drawing::PlanGroupCount(c.numbers), static_cast<int>(c.numbers.size()));
    for (size_t i = 0; i < c.numbers.size(); ++i)
      EXPECT_EQ(drawing::PlanGroupOf(c.numbers, c.numbers[i]), c.groups[i]) << c.numbers[i];
    EXPECT_EQ(drawing::PlanGroupOf(c.numbers, 7), 0) << "a project not in the file has no group";
  }
}

TEST(PlanDriverRules, PreviousNodeSize) {
  // dw 1.5, dn 1.2 unless the case says otherwise.
  const struct {
    const char* type;
    double dw, dn, kt;
    int i;
    bool hangs;
    double expected;
  } cases[] = {
      {"STUDNIA", 1.5, 1.2, 60, 3, false, 1.5},
      {"KOMORA", 1.5, 1.2, -60, 3, false, 1.5},  // the turn either way
      {"OSADNIK", 1.5, 1.2, 46, 3, false, 1.5},
      {"ZBIORNIK", 1.5, 1.2, 90, 4, false, 1.5},
      {"WPUST", 1.5, 1.2, 90, 3, false, 1.5},
      {"STUDNIA", 1.5, 1.2, 45, 3, false, 1.2},      // exactly 45 is no turn
      {"STUDNIA", 1.5, 1.2, 60, 2, false, 1.2},      // the collector's first node
      {"STUDNIA", 1.5, 1.2, 60, 2, true, 1.5},       // a branch's first node is a well of its parent
      {"STUDNIA", 1.20005, 1.2, 60, 3, false, 1.2},  // sizes that do not differ
      {"ARMATURA", 1.5, 1.2, 60, 3, false, 1.2},     // not a well
      {"studnia", 1.5, 1.2, 60, 3, false, 1.2},      // the derived type is upper case
      {"", 0, 0.3, 90, 3, false, 0.3},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(drawing::PreviousNodeSize(c.type, c.dw, c.dn, c.kt, c.i, c.hangs), c.expected)
        << c.type << " kt " << c.kt << " i " << c.i;
}

TEST(PlanDriverRules, ProjectColour) {
  EXPECT_EQ(drawing::ProjectColour(5, 3), 5);
  EXPECT_EQ(drawing::ProjectColour(0, 3), 3);
  EXPECT_EQ(drawing::ProjectColour(-2, 3), 3);
}

// ---- The driver over real tables.

class PlanDriverTest : public profiletest::ProfileFixture {
 protected:
  struct Call {
    std::string what;  // "node", "segment", "point", "object"
    uint8_t mode;
    int group, entry;
    int32_t kolektor;
    int i = 0;                  // node and segment: the node number
    double value = 0;           // node: first azimuth; object: s2
    double styleHeight = 0;     // style 19's height as the content saw it
    plan::TPlanSegmentArgs args;
    std::string tag;            // terrain points and objects: the row's Pkt
  };

  void SetUp() override {
    ProfileFixture::SetUp();
    content = std::make_unique<drawing::ScopedPlanContent>(data::App(), drawing::TPlanContent{
        [this](uint8_t mode, int group, int entry, int i, double az, double) {
          Call c = Here("node", mode, group, entry);
          c.i = i;
          c.value = az;
          calls.push_back(c);
          if (mode == 0) {
            // A route line on layer 8 at the node, as the segments draw it: the extents count it.
            auto& route = DP().TrasaPom;
            const double x = route.Fields(f::X).AsFloat(), y = route.Fields(f::Y).AsFloat();
            cad::Output().SelectLayer(0, 8);
            planView.DrawRouteLine(0, group, entry, x, y, x + 1, y, 0, 1, 0, 0);
          }
        },
        [this](uint8_t mode, int group, int entry, plan::TPlanSegmentArgs& a) {
          Call c = Here("segment", mode, group, entry);
          c.i = a.I;
          c.args = a;
          calls.push_back(c);
          if (clearSlopeAt == a.I) a.SlopeText.clear();
        },
        [this](uint8_t mode, int group, int entry) {
          Call c = Here("point", mode, group, entry);
          c.tag = DP().TrasaAll.Fields(f::Pkt).AsString();
          calls.push_back(c);
        },
        [this](uint8_t mode, int group, int entry, double s2, double) {
          Call c = Here("object", mode, group, entry);
          c.value = s2;
          c.tag = DP().ObiektyPom.Fields(f::Pkt).AsString();
          calls.push_back(c);
        }});
    UI().SetChecked(ctl::PlanView.Showing, true);
    UI().SetItemIndex(ctl::PlanView.CmBoxSkalaX, 4);  // 1 : 1000
  }
  void TearDown() override {
    content.reset();
    ProfileFixture::TearDown();
  }

  Call Here(const char* what, uint8_t mode, int group, int entry) {
    Call c;
    c.what = what;
    c.mode = mode;
    c.group = group;
    c.entry = entry;
    c.kolektor = static_cast<int32_t>(DP().ProfilePom.Fields(f::Kolektor).AsInteger());
    c.styleHeight = sheet->Style(19).Height;
    return c;
  }

  ui::Controls& UI() { return P().Controls; }

  // A project with its own drawing configuration: style 19 of height `style19`.
  void AddPlanProject(int project, double style19, const Values& extra = {}) {
    AddProject(project, extra);
    data::TDrawingConfig cfg = Config();
    cfg.TextStyles[19].Height = style19;
    cfg.OptionWords[11] &= ~0x100;  // slopes as designed (RN3)
    data::WriteDrawingConfigRows(DP().CfgDwgPom, project, cfg);
  }
  // A profile of `nodes` nodes 10 m apart running east from (x0, y0); its row's extents set as
  // the route computation keeps them.
  void AddPlanProfile(int project, int k, int nodes, double x0, double y0, const std::vector<Item>& items = {}) {
    const double x1 = x0 + 10 * (nodes - 1);
    AddProfile(project, k, 0, 0,
               {{"N4", int64_t(k)}, {"N9", Str(std::to_string(k))}, {"N13", x0}, {"N14", y0}, {"N15", x1}, {"N16", y0}});
    std::vector<Node> route;
    for (int i = 0; i < nodes; ++i)
      route.push_back({"N" + std::to_string(k) + "_" + std::to_string(i), x0 + 10 * i, y0});
    AddRouteAt(project, k, 0, 0, route, items);
  }
  void SetProjectField(int project, int field, const tables::Value& value) {
    tables::Cursor c("fxProject");
    c.SetTable(P().WorkDb(), "Baza1.db");
    c.Open();
    ASSERT_TRUE(c.FindKey({int64_t(project)}));
    datatest::Busy busy(P());
    c.Edit();
    c.Fields(field).SetValue(value);
    c.Post();
  }

  std::vector<int32_t> Drawn(const char* what = "node", int i = 1) const {
    std::vector<int32_t> out;
    for (const Call& c : calls)
      if (c.what == what && (c.i == i || std::string(what) != "node")) out.push_back(c.kolektor);
    return out;
  }
  // The groups the content of a file run (mode 1) was drawn for, in their order.
  std::vector<int> FileGroups() const {
    std::vector<int> out;
    for (const Call& c : calls)
      if (c.mode == 1 && (out.empty() || out.back() != c.group)) out.push_back(c.group);
    return out;
  }
  const cad::TDisplayGroup& Group(int g) const { return planView.DisplayList.at(static_cast<size_t>(g)); }

  std::unique_ptr<drawing::ScopedPlanContent> content;
  std::vector<Call> calls;
  int clearSlopeAt = -1;
};

// Projects 1 (three profiles), 2 (none) and 31 (one), each with its own configuration; their plan
// groups are 1, 2 and 3.
class PlanProjects : public PlanDriverTest {
 protected:
  void SetUp() override {
    PlanDriverTest::SetUp();
    AddPlanProject(1, 2.0, {{"N15", 1000.0}, {"N16", 100.0}});
    AddPlanProject(2, 3.0, {{"N15", 1000.0}, {"N16", 100.0}});
    AddPlanProject(31, 4.0, {{"N15", 1000.0}, {"N16", 100.0}});
    for (int k = 1; k <= 3; ++k) AddPlanProfile(1, k, 3, 0, 100.0 * k);
    AddPlanProfile(31, 7, 2, 5000, 0);
    Select(1, 2);
    data::LoadProjectDrawingConfig();
  }
};

TEST_F(PlanProjects, AllProjectsEachWithItsOwnConfigurationIntoItsGroup) {
  shell.ClearCalls();
  edit::RegeneratePlanView(data::App(), shell, 0, false);
  ASSERT_EQ(planView.DisplayList.size(), 4u) << "the map and a group for each project";
  EXPECT_EQ(Drawn(), (std::vector<int32_t>{1, 2, 3, 7}));
  for (const Call& c : calls) {
    EXPECT_EQ(c.mode, 0);
    const double expected = c.group == 1 ? 2.0 : 4.0;
    EXPECT_EQ(c.group, c.kolektor == 7 ? 3 : 1);
    EXPECT_DOUBLE_EQ(c.styleHeight, expected) << "group " << c.group << " drawn with its own configuration";
  }
  // Project 1: entries 1..3 in key order, each with its numbers and extents.
  ASSERT_GE(Group(1).Entries.size(), 4u);
  EXPECT_EQ(Group(1).HighestEntry, 3);
  for (int k = 1; k <= 3; ++k) {
    const auto& e = Group(1).Entries[k];
    EXPECT_EQ(e.Kolektor, k);
    EXPECT_DOUBLE_EQ(static_cast<double>(e.XMin), 0);
    EXPECT_DOUBLE_EQ(static_cast<double>(e.XMax), 20);
    EXPECT_DOUBLE_EQ(static_cast<double>(e.YMin), 100.0 * k);
    EXPECT_GE(e.Layers.size(), 29u);
  }
  // Project 2 has no profiles: an empty group with one entry.
  EXPECT_EQ(Group(2).Entries.size(), 1u);
  EXPECT_EQ(Group(2).HighestEntry, 0);
  EXPECT_EQ(Group(3).Entries[1].Kolektor, 7);
  // The extents take every drawn profile, the one of project 31 as well.
  EXPECT_LE(planView.WorldXMin, 0);
  EXPECT_GE(planView.SheetXMax, 5010);
  EXPECT_FALSE(planView.RegenPending);
  // The wait notice names the regeneration and is taken down again.
  bool noticed = false;
  for (const auto& c : shell.Calls())
    noticed = noticed || (c.kind == ui::ShellCall::Kind::ShowWaitNotice && c.line2 == "Regeneracja planu");
  EXPECT_TRUE(noticed);
  EXPECT_FALSE(shell.WaitNoticeShown());
  // The current project and profile and the current project's configuration again.
  EXPECT_EQ(DP().ProjektyPom.Fields(f::Projekt).AsInteger(), 1);
  EXPECT_EQ(DP().ProfilePom.Fields(f::Kolektor).AsInteger(), 2);
  EXPECT_DOUBLE_EQ(sheet->Style(19).Height, 2.0);
}

TEST_F(PlanProjects, TheCurrentProjectNumberedAboveTheCountIsDrawnIntoItsGroup) {
  Select(31, 7);
  calls.clear();  // moving to the project drew it once already
  edit::RegeneratePlanView(data::App(), shell, 31, false);
  ASSERT_EQ(planView.DisplayList.size(), 4u);
  EXPECT_EQ(Drawn(), (std::vector<int32_t>{7}));
  EXPECT_EQ(Group(3).Entries[1].Kolektor, 7);
  EXPECT_EQ(calls.front().group, 3);
  EXPECT_DOUBLE_EQ(calls.front().styleHeight, 4.0);
}

// Project numbers of 16 bits and more (any a file can hold) are drawn like any other: in the
// preview, one by one and all at once, and by the generation command.
TEST_F(PlanProjects, ProjectsNumberedBeyondSixteenBitsAreDrawn) {
  AddPlanProject(65536, 5.0, {{"N15", 1000.0}, {"N16", 100.0}});
  AddPlanProject(99999, 6.0, {{"N15", 1000.0}, {"N16", 100.0}});
  AddPlanProfile(65536, 8, 2, 7000, 0);
  AddPlanProfile(99999, 9, 2, 8000, 0);
  edit::RegeneratePlanView(data::App(), shell, 0, false);
  ASSERT_EQ(planView.DisplayList.size(), 6u);
  EXPECT_EQ(Drawn(), (std::vector<int32_t>{1, 2, 3, 7, 8, 9}));
  EXPECT_EQ(Group(4).Entries.at(1).Kolektor, 8);
  EXPECT_EQ(Group(5).Entries.at(1).Kolektor, 9);
  EXPECT_GE(planView.SheetXMax, 8010) << "the extents take them in";

  Select(99999, 9);
  calls.clear();
  edit::RegeneratePlanView(data::App(), shell, 99999, false);
  EXPECT_EQ(Drawn(), (std::vector<int32_t>{9}));
  EXPECT_EQ(calls.front().group, 5);
  EXPECT_DOUBLE_EQ(calls.front().styleHeight, 6.0);

  calls.clear();
  std::filesystem::create_directories(folder / "RYSUNEK" / "BLOKI");
  SetConfig("Txt4", Str("plan"));
  UI().SetItemIndex(ctl::PlanView.RGTrasa, 2);
  drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 0);
  std::error_code ec;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
  // Project 2 has no profile to draw.
  EXPECT_EQ(FileGroups(), (std::vector<int>{1, 3, 4, 5})) << "every project goes into the file";
}

TEST_F(PlanProjects, TheGenerationCommandDrawsEveryProjectIntoItsGroup) {
  std::filesystem::create_directories(folder / "RYSUNEK" / "BLOKI");
  SetConfig("Txt4", Str("plan"));
  UI().SetItemIndex(ctl::PlanView.RGTrasa, 2);
  drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 0);
  std::error_code ec;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
  // Project 2 has no profile to draw.
  EXPECT_EQ(FileGroups(), (std::vector<int>{1, 3}));
  for (const Call& c : calls) {
    EXPECT_EQ(c.mode, 1);
    // Each project after its own configuration reload.
    EXPECT_DOUBLE_EQ(c.styleHeight, c.group == 1 ? 2.0 : 4.0) << c.group;
  }
  EXPECT_GE(planView.DisplayList.size(), 4u);
}

// No window shows the plan: a regeneration, forced or not, only marks it stale; showing the
// window draws every project then, and once.
TEST_F(PlanProjects, AHiddenPlanIsDrawnWhenItsWindowIsShown) {
  UI().SetChecked(ctl::PlanView.Showing, false);
  planView.EnterPending = true;
  for (const auto& [project, force] : {std::pair{1, false}, {1, true}, {0, true}}) {
    edit::RegeneratePlanView(data::App(), shell, project, force);
    EXPECT_TRUE(calls.empty()) << project << " " << force;
    EXPECT_TRUE(planView.RegenPending);
    EXPECT_FALSE(planView.EnterPending) << "a pending entry on the sheet is dropped";
  }
  edit::ShowPlanView(data::App(), shell);
  EXPECT_TRUE(UI().Checked(ctl::PlanView.Showing));
  EXPECT_EQ(Drawn(), (std::vector<int32_t>{1, 2, 3, 7}));
  EXPECT_FALSE(planView.RegenPending);
  calls.clear();
  edit::ShowPlanView(data::App(), shell);  // shown again with nothing stale: nothing drawn
  EXPECT_TRUE(calls.empty());
}

TEST_F(PlanProjects, ForcedRegenerationKeepsTheDrawingInPlaceOnScreen) {
  edit::RegeneratePlanView(data::App(), shell, 0, true);
  planView.Zoom = 2.5;
  planView.PanX = 40;
  planView.PanY = -30;
  planView.Pane2PanY = 10;
  // Where world point (0, 100) stands on screen: it must stay there.
  auto pixel = [&] {
    const double k = planView.BaseHorzScale;
    return std::pair{planView.PanX + (0 / k - planView.SheetXMin) * planView.Zoom,
                     planView.PanY + (planView.SheetYMax - 100 / k) * planView.Zoom};
  };
  const auto before = pixel();
  const double pane2 = planView.Pane2PanY + planView.SheetYMax * planView.Zoom;
  // A profile west of and above everything drawn moves the left and top edges.
  AddPlanProfile(1, 4, 2, -900, 2000);
  edit::RegeneratePlanView(data::App(), shell, 1, true);
  const auto after = pixel();
  EXPECT_NEAR(after.first, before.first, 1e-6);
  EXPECT_NEAR(after.second, before.second, 1e-6);
  EXPECT_NEAR(planView.Pane2PanY + planView.SheetYMax * planView.Zoom, pane2, 1e-6) << "the second pane likewise";
  EXPECT_LT(planView.WorldXMin, -800);

  // Without force the extents follow, the pans stay.
  const double panX = planView.PanX;
  AddPlanProfile(1, 5, 2, -3000, 0);
  edit::RegeneratePlanView(data::App(), shell, 1, false);
  EXPECT_DOUBLE_EQ(planView.PanX, panX);
  EXPECT_LT(planView.WorldXMin, -2900);
}

TEST_F(PlanProjects, ExplicitListDrawsTheListedProfilesIntoEntryZero) {
  AddPlanProfile(1, 4, 2, 0, 400);
  AddPlanProfile(1, 5, 2, 0, 500);
  UI().SetChecked(ctl::FormGDR.CBLpProfil1, true);
  const struct {
    const char* list;
    std::vector<int32_t> drawn;
    bool hint;
  } cases[] = {
      {"2-", {2, 3, 4, 5}, false},  // to the project's profile count
      {"-", {1, 2, 3, 4, 5}, false},
      {"5-3", {3, 4, 5}, false},  // bounds the wrong way round
      {"3", {3}, false},
      {"4,1-2", {4, 1, 2}, false},  // in the order of the list
      {"2,2", {2, 2}, false},       // named twice, drawn twice
      {",2", {2}, true},            // an empty first item: the hint, then the later items
      {"", {}, true},
      {"9", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    SetProjectField(1, f::Ozn2, Str(c.list));
    calls.clear();
    shell.ClearCalls();
    edit::RegeneratePlanView(data::App(), shell, 1, false);
    EXPECT_EQ(Drawn(), c.drawn);
    for (const Call& call : calls) EXPECT_EQ(call.entry, 0);
    bool hint = false;
    for (const auto& s : shell.Calls())
      hint = hint || (s.kind == ui::ShellCall::Kind::ShowHintStrip && s.line1 == "brak wskazania profili");
    EXPECT_EQ(hint, c.hint);
  }
}

TEST_F(PlanProjects, FileModeScopeProfilDrawsTheCurrentProfileOnly) {
  const struct {
    int scope;
    std::vector<int32_t> drawn;
    std::vector<int> entries;
  } cases[] = {{0, {2}, {1}}, {1, {1, 2, 3}, {1, 2, 3}}, {2, {1, 2, 3}, {1, 2, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scope);
    UI().SetItemIndex(ctl::PlanView.RGTrasa, c.scope);
    calls.clear();
    DP().LocateProject(1);
    drawing::GeneratePlanDrawing(shell, *sheet, output, data::ReadShownWindows(data::App().Controls), 1, 1);
    EXPECT_EQ(Drawn(), c.drawn);
    std::vector<int> entries;
    for (const Call& call : calls)
      if (call.what == "node" && call.i == 1) entries.push_back(call.entry);
    EXPECT_EQ(entries, c.entries);
    for (const Call& call : calls) EXPECT_EQ(call.mode, 1);
  }
  // The preview draws every profile whatever the scope.
  calls.clear();
  edit::RegeneratePlanView(data::App(), shell, 1, true);
  EXPECT_EQ(Drawn(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(PlanDriverTest, ProfilesWithoutTwoPlacedNodesDrawNothingButKeepTheirEntry) {
  AddPlanProject(1, 2.0, {{"N15", 1000.0}, {"N16", 100.0}});
  // 1: no route; 2: one node without coordinates; 3: one node with coordinates; 4: one node at
  // (0, 0), which is a place.
  for (int k = 1; k <= 4; ++k) AddProfile(1, k, 0, 0, {{"N4", int64_t(k)}, {"N13", 1.0}, {"N14", 2.0}, {"N15", 3.0}, {"N16", 4.0}});
  auto node = [&](int k, const Values& xy) {
    Values v{{"N0", int64_t(1)}, {"N1", int64_t(k)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}, {"N6", int64_t(0)},
             {"N8", 0.0},        {"N9", Str("PZ")},  {"N11", Str("A")}, {"N39", Str("A")}};
    v.insert(v.end(), xy.begin(), xy.end());
    Append("Baza3.db", v);
  };
  node(2, {});
  node(3, {{"N15", 70.0}, {"N16", 80.0}});
  node(4, {{"N15", 0.0}, {"N16", 0.0}});
  Select(1, 1);
  edit::RegeneratePlanView(data::App(), shell, 1, true);
  EXPECT_EQ(Drawn(), (std::vector<int32_t>{3, 4}));
  const struct {
    int k;
    double xmin, ymin, xmax, ymax;
  } entries[] = {{1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {3, 1, 2, 3, 4}, {4, 1, 2, 3, 4}};
  for (const auto& e : entries) {
    SCOPED_TRACE(e.k);
    const auto& entry = Group(1).Entries.at(static_cast<size_t>(e.k));
    EXPECT_EQ(entry.Kolektor, e.k) << "the entry is stored even when nothing is drawn";
    EXPECT_DOUBLE_EQ(static_cast<double>(entry.XMin), e.xmin);
    EXPECT_DOUBLE_EQ(static_cast<double>(entry.YMin), e.ymin);
    EXPECT_DOUBLE_EQ(static_cast<double>(entry.XMax), e.xmax);
    EXPECT_DOUBLE_EQ(static_cast<double>(entry.YMax), e.ymax);
  }
  EXPECT_EQ(Group(1).HighestEntry, 4);
}

// Per profile: each node's symbol followed by the segment ending at it, then the terrain points
// in table order, then the objects; and what the driver carries from segment to segment.
TEST_F(PlanDriverTest, ContentOrderAndWhatTheSegmentsAreGiven) {
  AddPlanProject(1, 2.0, {{"N15", 1000.0}, {"N16", 100.0}, {"N10", int64_t(6)}});
  AddProfile(1, 1, 0, 0, {{"N4", int64_t(1)}, {"N13", 0.0}, {"N14", 0.0}, {"N15", 20.0}, {"N16", 20.0}});
  // A well with a wider outside, then a turn of 90 degrees at the third node.
  namespace d = data::derived;
  auto n = [](int field) { return "N" + std::to_string(field); };
  const std::string d0 = n(117);  // _D0
  AddRouteAt(1, 1, 0, 0,
             {{"A", 0, 0, "PZ", {{n(d::Typ), Str("STUDNIA")}, {n(d::Dn), 1.2}, {n(d::Dw), 1.5}, {n(d::Rodz), Str("r1")}}},
              {"B", 10, 0, "PZ",
               {{n(f::RN3), 0.005}, {n(d::Typ), Str("STUDNIA")}, {n(d::Dn), 1.0}, {n(d::Dw), 1.4},
                {n(d::Rodz), Str("r2")}, {d0, 0.3}, {n(f::OtherEnd(f::RN3)), 0.004}}},
              {"C", 10, 10, "PZ", {{n(f::RN3), 0.005}, {n(d::Dn), 0.8}}}},
             {{"t1", 5}, {"o1", 7, "uzbr"}, {"t2", 15}, {"o2", 12, "arm"}});
  Select(1, 1);
  clearSlopeAt = 2;  // the segment left its slope label out: the next one must show it
  edit::RegeneratePlanView(data::App(), shell, 1, true);
  std::vector<std::string> order;
  for (const Call& c : calls) order.push_back(c.what + (c.i ? std::to_string(c.i) : "") + (c.tag.empty() ? "" : " " + c.tag));
  EXPECT_EQ(order, (std::vector<std::string>{"node1", "node2", "segment2", "node3", "segment3", "point t1", "point t2",
                                             "object o1", "object o2"}));
  const Call& s2 = calls[2];
  const Call& s3 = calls[4];
  EXPECT_DOUBLE_EQ(calls[0].value, 0) << "the first segment's azimuth, east";
  EXPECT_EQ(s2.args.SlopeText, "0.50");
  EXPECT_EQ(s2.args.PrevSlopeText, "");
  EXPECT_EQ(s2.args.Count, 3);
  EXPECT_EQ(s2.args.Colour, 6) << "the project's Nr";
  EXPECT_EQ(s2.args.PrevKind, "r1");
  EXPECT_DOUBLE_EQ(s2.args.PrevSize, 1.2) << "the first segment of a collector: the inner size";
  EXPECT_DOUBLE_EQ(s2.args.NodeSize, 1.0);
  EXPECT_DOUBLE_EQ(s2.args.D0, 0.3);
  EXPECT_DOUBLE_EQ(s2.args.R0, 0.004);
  EXPECT_DOUBLE_EQ(s2.args.FirstAz, 0);
  EXPECT_EQ(s2.args.Side, plan::PlanTextFlipped(profile::Sheet(), 0.0));
  EXPECT_EQ(s3.args.SlopeText, "0.50");
  EXPECT_EQ(s3.args.PrevSlopeText, "") << "cleared by the segment before";
  EXPECT_EQ(s3.args.PrevSizeText, s2.args.SizeText);
  EXPECT_EQ(s3.args.PrevKind, "r2");
  EXPECT_DOUBLE_EQ(s3.args.PrevSize, 1.4) << "a well turned by 90 degrees: its outer size";
  EXPECT_DOUBLE_EQ(s3.args.D0, 0) << "no _D0: no reference values";
  EXPECT_DOUBLE_EQ(s3.args.R0, 0);
  EXPECT_DOUBLE_EQ(s3.args.FirstAz, 0) << "taken at the first segment and kept";
  // The objects get a quarter and an eighth of style 19's height.
  EXPECT_DOUBLE_EQ(calls[7].value, 2.0 / 4);
  // Without a colour number the project takes the colour of layer 8.
  calls.clear();
  SetProjectField(1, f::Nr, int64_t(0));
  edit::RegeneratePlanView(data::App(), shell, 1, true);
  EXPECT_EQ(calls[2].args.Colour, Config().LayerTable[8].Colour);
}

TEST_F(PlanDriverTest, ReleasingTheWindowSlotDropsWhatItWaitedFor) {
  planView.RegenPending = planView.EnterPending = true;
  UI().SetChecked(ctl::FormMain.SBPlan, true);
  edit::ReleasePlanViewSlot(data::App());
  EXPECT_FALSE(UI().Checked(ctl::FormMain.SBPlan));
  EXPECT_FALSE(planView.RegenPending);
  EXPECT_FALSE(planView.EnterPending);
}

}  // namespace
}  // namespace plantest
