// The previews after an undo or a redo: the restore draws again only what the rows it put back
// touch, and what the previews then hold is what a whole regeneration of both draws, entity by
// entity, with the same extents; the plan entries drawn are those of the profiles changed.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../cad/DisplayListDump.h"
#include "../profile/ProfileFixture.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "drawing/PlanDriver.h"
#include "edit/DrawingViews.h"
#include "edit/Install.h"
#include "plan/PlanNodes.h"
#include "shell/RestorePointCommands.h"

namespace drawingtest {
namespace {

using computetest::Str;
using tables::Cursor;
namespace field = data::field;

// A preview's entities, its entries' places and extents, and its view's extents and place.
std::vector<std::string> Picture(const view::TFormView& v) {
  std::vector<std::string> out = cadtest::DumpDisplayList(v);
  for (size_t g = 0; g < v.DisplayList.size(); ++g)
    for (size_t e = 0; e < v.DisplayList[g].Entries.size(); ++e) {
      const auto& x = v.DisplayList[g].Entries[e];
      out.push_back("g" + std::to_string(g) + " e" + std::to_string(e) + " " + std::to_string(x.Kolektor) + "." +
                    std::to_string(x.Profil) + "." + std::to_string(x.Trasa) + " " + std::to_string(double(x.XMin)) +
                    " " + std::to_string(double(x.YMin)) + " " + std::to_string(double(x.XMax)) + " " +
                    std::to_string(double(x.YMax)));
    }
  out.push_back("sheet " + std::to_string(v.SheetXMin) + " " + std::to_string(v.SheetXMax) + " " +
                std::to_string(v.SheetYMin) + " " + std::to_string(v.SheetYMax) + " zoom " + std::to_string(v.Zoom) +
                " pan " + std::to_string(v.PanX) + " " + std::to_string(v.PanY));
  return out;
}

// The first line where two pictures differ, for the failure's message.
std::string FirstDifference(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  for (size_t i = 0; i < got.size() && i < want.size(); ++i)
    if (got[i] != want[i]) return "got  " + got[i] + "\nwant " + want[i];
  return got.size() == want.size() ? "" : "lines " + std::to_string(got.size()) + " vs " + std::to_string(want.size());
}

// Project 1 with two collectors, project 2 with one; the plan and profile previews shown, the
// current profile collector 1 of project 1.
class RestoredPreviews : public profiletest::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    edit::Install(P(), ui::Shell());
    AddProject(1, {{"N10", Str("200")}, {"N15", 1000.0}, {"N16", 100.0}});
    AddProject(2, {{"N10", Str("200")}, {"N15", 1000.0}, {"N16", 100.0}});
    AddNet(1, 0, 0, {{"A", 0, 0}, {"B", 40, 0}, {"C", 90, 0}, {"D", 150, 0}});
    AddNet(2, 0, 0, {{"E", 0, 50}, {"F", 60, 50}, {"G", 120, 80}});
    AddProfile(2, 1, 0, 0, {{"N9", Str("1")}});
    AddRouteAt(2, 1, 0, 0, {{"H", 0, -60, "PZ", {{"N52", Str("100")}}}, {"J", 80, -40, "PZ", {{"N52", Str("100")}}}});
    for (int32_t project : {1, 2}) data::WriteDrawingConfigRows(DP().CfgDwgPom, project, Config());
    RecalculateWholeNetwork();
    On(1);
    EndTestAction();
    ShowBothPreviewsOverTheRouteSheet();
    P().CurrentProject = 1;
    edit::RegeneratePlanView(P(), shell, 0, false);
    edit::RegenerateProfileView(P(), shell, {.UpdateCrossings = true, .FitX = true, .FitY = true});
    shell::ResetRestorePoints(P());
  }
  void TearDown() override {
    P().SetDataModified(false);
    ProfileFixture::TearDown();
  }

  // The user types a distance into the route sheet: the current profile's last segment longer.
  void TypeDistance(double odl) {
    Cursor& route = P().DM->Trasa;
    route.Last();
    ASSERT_EQ(route.Fields(field::Pkt).AsString(), "D");
    P().Controls.SetItemIndex(ctl::FormTrasa.DBGrid1, field::Odl);
    route.Edit();
    route.Fields(field::Odl).SetFloat(odl);
    route.Post();
  }

  // A change written as one action by another window: `write` on a cursor of its own over `table`.
  void Write(const char* table, const std::function<void(Cursor&)>& write) {
    tables::Session::ActionScope action(P().Session);
    datatest::Busy busy(P());
    Cursor c("restoredPreviewsWrite");
    c.SetTable(P().WorkDb(), table);
    c.Open();
    write(c);
  }
  static void MoveNode(Cursor& c, int project, int collector, const std::string& name, double dx) {
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(field::Projekt).AsInteger() == project && c.Fields(field::Kolektor).AsInteger() == collector &&
          c.Fields(field::Pkt).AsString() == name) {
        c.Edit();
        c.Fields(field::X).SetFloat(c.Fields(field::X).AsFloat() + dx);
        c.Post();
        return;
      }
    FAIL() << "no node " << name;
  }
};

TEST_F(RestoredPreviews, AnUndoOrRedoDrawsWhatAWholeRegenerationDraws) {
  data::Program& p = P();
  // What the user does after the first point: S saves a point, C makes the case's change, U and R
  // undo and redo. Plan entries drawn by the last step, as (group, entry); empty: not checked.
  const struct {
    const char* what;
    const char* script;
    std::function<void()> change;
    std::set<std::pair<int, int>> drawn;
  } cases[] = {
      {"a distance typed on the current profile, undone (the change kept as a point)", "CU",
       [&] { TypeDistance(70); }, {{1, 1}}},
      {"a distance typed, a point saved, undone", "CSU", [&] { TypeDistance(75); }, {{1, 1}}},
      {"a distance typed, undone and redone", "CUR", [&] { TypeDistance(80); }, {{1, 1}}},
      {"a node moved on another profile of the project", "CU",
       [&] { Write("Baza3.db", [](Cursor& c) { MoveNode(c, 1, 2, "F", 7); }); }, {{1, 2}}},
      {"a node moved in another project", "CUR",
       [&] { Write("Baza3.db", [](Cursor& c) { MoveNode(c, 2, 1, "J", -9); }); }, {{2, 1}}},
      {"a profile added", "CU",
       [&] { AddNet(3, 0, 0, {{"K", 10, 20}, {"L", 70, 25}}); }, {}},
      {"a profile deleted", "CUR",
       [&] {
         Write("Baza2.db", [](Cursor& c) {
           ASSERT_TRUE(c.FindKey({int64_t(1), int64_t(2), int64_t(0), int64_t(0)}));
           c.Delete();
         });
       },
       {}},
      {"a project added", "CU", [&] { AddProject(3); }, {}},
      {"a project's row changed", "CUR",
       [&] {
         Write("Baza1.db", [](Cursor& c) {
           ASSERT_TRUE(c.FindKey({int64_t(2)}));
           c.Edit();
           c.Fields(field::Nr).SetInteger(5);
           c.Post();
         });
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    shell::ResetRestorePoints(p);
    ASSERT_TRUE(shell::SaveRestorePoint(p));
    std::set<std::pair<int, int>> drawn;
    drawing::ScopedPlanContent recorded(
        p, {.Node = [&](uint8_t mode, int group, int entry, int i, double firstAz, double dn) {
          drawn.insert({group, entry});
          plan::DrawPlanNode(*sheet, mode, group, entry, i, firstAz, dn);
        }});
    for (const char* step = c.script; *step; ++step) {
      drawn.clear();
      switch (*step) {
        case 'C':
          c.change();
          p.SetDataModified(true);
          break;
        case 'S': ASSERT_TRUE(shell::SaveRestorePoint(p)); break;
        case 'U': ASSERT_TRUE(shell::UndoRestorePoint(p)); break;
        case 'R': ASSERT_TRUE(shell::RedoRestorePoint(p)); break;
      }
    }
    if (!c.drawn.empty()) EXPECT_EQ(drawn, c.drawn);
    const std::vector<std::string> plan = Picture(planView), profile = Picture(profileView);
    edit::RegeneratePlanView(p, shell, 0, false);
    edit::RegenerateProfileView(p, shell, {.UpdateCrossings = true, .FitX = true, .FitY = true});
    EXPECT_EQ(FirstDifference(plan, Picture(planView)), "");
    EXPECT_EQ(FirstDifference(profile, Picture(profileView)), "");
    // Back to the first point for the next case.
    while (p.Restore.UndoEnabled) ASSERT_TRUE(shell::UndoRestorePoint(p));
  }
}

}  // namespace
}  // namespace drawingtest
