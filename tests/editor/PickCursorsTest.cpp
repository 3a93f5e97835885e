// The picks over a real profile: what the reader takes of the auxiliary set's current profile, and
// the main cursors moved onto the rows the picks found.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../compute/RouteFixture.h"
#include "../drawing/PreviewSheets.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "editor/PickCursors.h"
#include "editor/PickSnapshot.h"
#include "editor/Picks.h"
#include "platform/tables/Cursor.h"

namespace {

using editor::TObjectKind;
using editor::TObjectShape;
using tables::Value;

Value Text(const char* s) { return std::string(s); }

// P1 (0, 0) - P2 (30, 40), a well with a stored description distance - P3 (90, 40), with a terrain
// point and four objects along it; a second profile whose rows the reader must not take.
class PickCursorsTest : public computetest::RouteFixture {
 protected:
  void SetUp() override {
    RouteFixture::SetUp();
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    AddProfile(1, 2, 0, 0);
    AddRouteAt(1, 1, 0, 0,
               {{"P1", 0, 0, "PZ", {{"N17", 100.0}, {"N78", 99.0}, {"N79", 98.0}}},
                {"P2", 30, 40, "PW",
                 {{"N17", 101.0}, {"N49", 1.5}, {"N61", 30.0}, {"N83", Text("STUDNIA")}, {"N85", 1.2},
                  {"N103", 0.3}}},
                {"P3", 90, 40, "PZ", {{"N17", 102.0}, {"N103", 0.4}}}},
               {{"t1", 20, "punkt", {{"N15", 12.0}, {"N16", 16.0}, {"N17", 101.2}, {"N18", 101.4}}},
                {"o-cable", 10, "uzbr"},
                {"o-valve", 60, "arm"},
                {"o-pipe", 70, "elem", {{"N83", Text("RURA")}, {"N81", 4.0}, {"N14", 0.0}, {"N56", 1.5}}},
                {"o-dim", 80, "elem", {{"N83", Text("WYMIAR")}}}});
    AddRouteAt(1, 2, 0, 0, {{"Q1", 0, 0}, {"Q2", 10, 0}}, {{"q-valve", 5, "arm"}});
    Select(1);
  }

  int32_t Nr(const std::string& tag, const char* table = "Baza3.db") {
    return static_cast<int32_t>(Row(tag, table)->Int("N10"));
  }
};

TEST_F(PickCursorsTest, SnapshotTakesTheCurrentProfilesRows) {
  const editor::TPickSnapshot s = editor::ReadPickSnapshot(P());
  EXPECT_EQ(s.Projekt, 1);
  EXPECT_EQ(s.Kolektor, 1);
  ASSERT_EQ(s.Nodes.size(), 3u);
  const char* names[] = {"P1", "P2", "P3"};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(s.Nodes[i].Nr, Nr(names[i])) << names[i];
  const editor::TPickNode& p2 = s.Nodes[1];
  EXPECT_EQ(p2.X, 30);
  EXPECT_EQ(p2.Y, 40);
  EXPECT_EQ(p2.OX, 0);
  EXPECT_EQ(p2.OY, 0);
  EXPECT_EQ(p2.Mb, 50);
  EXPECT_EQ(p2.Odl, 50);
  EXPECT_EQ(p2.PZ, 5000);
  EXPECT_EQ(p2.RTi, 101);
  EXPECT_TRUE(p2.HasOAz);
  EXPECT_EQ(p2.OAz, 1.5);
  EXPECT_EQ(p2.OK4, 30);
  EXPECT_TRUE(p2.Well);
  EXPECT_EQ(p2.Dn, 1.2);
  EXPECT_EQ(p2.ODn, 0.3);
  EXPECT_TRUE(p2.HasXY);
  EXPECT_FALSE(s.Nodes[2].HasOAz);
  EXPECT_FALSE(s.Nodes[2].Well);
  EXPECT_EQ(s.Nodes[0].RC1, 99);
  EXPECT_EQ(s.Nodes[0].RC2, 98);
  EXPECT_FALSE(s.RouteWithoutCoordinates());
  // Every route row of the profile in key order, the terrain point marked; its plan position.
  ASSERT_EQ(s.Rows.size(), 4u);
  std::vector<int32_t> rows;
  for (const auto& r : s.Rows) rows.push_back(r.Nr);
  EXPECT_EQ(rows, (std::vector<int32_t>{Nr("P1"), Nr("t1"), Nr("P2"), Nr("P3")}));
  EXPECT_TRUE(s.Rows[1].Point);
  EXPECT_FALSE(s.Rows[2].Point);
  EXPECT_EQ(s.Rows[1].RTp, 101.4);
  ASSERT_EQ(s.Terrain.size(), 1u);
  EXPECT_EQ(s.Terrain[0].Nr, Nr("t1"));
  EXPECT_EQ(s.Terrain[0].X, 12);
  // The profile's objects only, with their kinds and shapes.
  ASSERT_EQ(s.Objects.size(), 4u);
  std::vector<std::pair<TObjectKind, TObjectShape>> kinds;
  for (const auto& o : s.Objects) kinds.push_back({o.Kind, o.Shape});
  const std::vector<std::pair<TObjectKind, TObjectShape>> expected{{TObjectKind::Utility, TObjectShape::Other},
                                                                    {TObjectKind::Fitting, TObjectShape::Other},
                                                                    {TObjectKind::Element, TObjectShape::Pipe},
                                                                    {TObjectKind::Element, TObjectShape::Dimension}};
  EXPECT_EQ(kinds, expected);
  // Without a sheet no description point is known.
  EXPECT_EQ(s.Objects[2].LabelDx, 0);
  EXPECT_EQ(s.Objects[2].LabelDy, 0);
}

// With the drawing sheets, a pipe element's description point on the plan: half its 4 m along its
// direction (0°) and its stored 1.5 cm of paper (1 m per mm) across it (90°, no rotation stored).
TEST_F(PickCursorsTest, PipeElementsDescriptionPointOnThePlan) {
  drawingtest::PreviewSheets previews(P(), {1});
  Select(1);
  const editor::TPickSnapshot s = editor::ReadPickSnapshot(P());
  ASSERT_EQ(s.Objects.size(), 4u);
  EXPECT_NEAR(s.Objects[2].LabelDx, 2, 1e-9);
  EXPECT_NEAR(s.Objects[2].LabelDy, 15, 1e-9);
  EXPECT_EQ(s.Objects[3].LabelDx, 0);  // not a pipe
}

TEST_F(PickCursorsTest, MainCursorsFollowThePicks) {
  data::Program& p = P();
  tables::Cursor& route = Route();
  // A route pick that asks for it: the node, and the trench cursor on its segment.
  editor::TRoutePick pick;
  pick.Picks.PickedRouteNr = Nr("P3");
  pick.MoveMain = false;
  editor::MoveToRoutePick(p, pick);
  EXPECT_EQ(TagOf(route), "P1");
  pick.MoveMain = true;
  editor::MoveToRoutePick(p, pick);
  EXPECT_EQ(TagOf(route), "P3");
  EXPECT_EQ(TagOf(p.DM->Wykopy), "P3");

  // A terrain point: not while the main cursor shows the nodes only.
  editor::TPicks picks;
  picks.TerrainPointNr = Nr("t1");
  ASSERT_TRUE(route.Filtered());
  editor::MoveToTerrainPick(p, picks);
  EXPECT_EQ(TagOf(route), "P3");
  route.SetFiltered(false);
  editor::MoveToTerrainPick(p, picks);
  EXPECT_EQ(TagOf(route), "t1");
  picks.TerrainPointNr = -1;
  route.First();
  editor::MoveToTerrainPick(p, picks);
  EXPECT_EQ(TagOf(route), "P1");

  // An object.
  tables::Cursor& objects = p.DM->Obiekty;
  picks.ObjectPointNr = Nr("o-dim", "Baza4.db");
  editor::MoveToObjectPick(p, picks);
  EXPECT_EQ(TagOf(objects), "o-dim");
  EXPECT_FALSE(editor::MainObjectHorizontal(p));
  {
    auto dim = Object("o-dim");
    dim->c.Edit();
    dim->c.Fields(data::derived::Rodz).SetString("Poziomy");
    dim->c.Post();
  }
  objects.Refresh();
  EXPECT_TRUE(editor::MainObjectHorizontal(p));
}

// The whole road of a move on the plan: the snapshot read once, the nearest node picked, the main
// cursor on it.
TEST_F(PickCursorsTest, PlanMoveSelectsTheNearestNode) {
  data::Program& p = P();
  const editor::TPickSnapshot rows = editor::ReadPickSnapshot(p);
  view::TFormView plan(view::kPlanViewMode);
  view::TSheetTransform t;
  t.HorzScale = t.VertScale = 1;
  const editor::TPickSheet sheet = editor::PickSheetOf(plan, t);
  editor::TEditorState e;
  e.On = true;
  e.Operation = editor::TEditOperation::Location;
  for (const auto& [x, y, tag] : std::vector<std::tuple<double, double, std::string>>{
           {29, 41, "P2"}, {80, 30, "P3"}, {-5, 2, "P1"}}) {
    editor::TPicks now;
    now.Points.Cursor = sheet.PlanPoint(x, y);
    const editor::TRoutePick r = editor::HitTestRoute({rows, sheet, e}, now);
    editor::MoveToRoutePick(p, r);
    EXPECT_EQ(TagOf(Route()), tag) << x << " " << y;
  }
}

}  // namespace
