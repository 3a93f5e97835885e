// The editor's picks over plain rows: the nearest node and the segments on the plan, the
// half-segments and the level operation's tenths in the profile, the terrain points and the objects,
// and which picks move the main cursors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "editor/EditorState.h"
#include "editor/PickSnapshot.h"
#include "editor/Picks.h"

namespace {

using editor::TEditOperation;
using editor::TEditorState;
using editor::TEditTable;
using editor::TLevelSource;
using editor::TPickInput;
using editor::TPickNode;
using editor::TPicks;
using editor::TPickSheet;
using editor::TPickSnapshot;

TPickNode Node(int nr, double mb, double odl, double x, double y, double ox, double oy, double az) {
  TPickNode n;
  n.Nr = nr;
  n.PZ = static_cast<int32_t>(std::lround(mb * 100));
  n.Mb = mb;
  n.Odl = odl;
  n.X = x;
  n.Y = y;
  n.OX = ox;
  n.OY = oy;
  n.Az = az;
  n.ODn = 0.3;
  n.HasXY = true;
  return n;
}

// On the plan (0.5 m per mm, origin 1000, 2000): a diagonal of 50 m, a vertical pipe of 40 m, a
// horizontal one of 60 m.
TPickSnapshot PlanRoute() {
  TPickSnapshot s;
  s.Nodes = {Node(10, 0, 0, 1000, 2000, 1000, 2000, 0), Node(11, 50, 50, 1030, 2040, 1000, 2000, 53.13),
             Node(12, 90, 40, 1030, 2080, 1030, 2040, 90), Node(13, 150, 60, 1090, 2080, 1030, 2080, 0)};
  return s;
}

TPickSheet PlanSheet() {
  TPickSheet s;
  s.Transform.Plan = true;
  s.Transform.HorzScale = s.Transform.VertScale = 0.5;
  s.Transform.OriginX = 1000;
  s.Transform.OriginY = 2000;
  return s;
}

// In the profile (0.5 m of chainage and 0.05 m of level per mm; chainage 0 at x 50, level 90 at
// y 100): nodes at 0, 20 and 50 with their two levels, the terrain and the pipe's levels.
TPickSnapshot ProfileRoute() {
  TPickSnapshot s;
  s.Nodes = {Node(1, 0, 0, 0, 0, 0, 0, 10), Node(2, 20, 20, 0, 0, 0, 0, 20), Node(3, 50, 30, 0, 0, 0, 0, 30)};
  const double rti[] = {102, 101.5, 101}, rc1[] = {101, 100.5, 100}, rc2[] = {99, 98.5, 98};
  const double rn2[] = {0, 98.8, 98.2}, rn4[] = {99.1, 98.6, 98.1};
  for (size_t i = 0; i < 3; ++i) {
    s.Nodes[i].RTi = rti[i];
    s.Nodes[i].RC1 = rc1[i];
    s.Nodes[i].RC2 = rc2[i];
    s.Nodes[i].RN2 = rn2[i];
    s.Nodes[i].RN4 = rn4[i];
  }
  return s;
}

TPickSheet ProfileSheet() {
  TPickSheet s;
  s.Transform.Plan = false;
  s.Transform.HorzScale = 0.5;
  s.Transform.VertScale = 0.05;
  s.Transform.ChainageOriginX = 50;
  s.Transform.RefLineY = 100;
  s.Transform.Profile.Datum = 90;
  s.ProfileOriginX = 50;
  return s;
}

TEditorState Editor(bool plan, TEditTable table, bool adding, TEditOperation op = TEditOperation::None) {
  TEditorState e;
  e.Plan = plan;
  e.On = true;
  e.Table = table;
  e.Adding = adding;
  e.Operation = op;
  return e;
}

// The pointer at a world point of the sheet.
TPicks Pointer(const TPickSheet& sheet, bool plan, double x, double y) {
  TPicks p;
  if (plan) {
    p.Points.Cursor = sheet.PlanPoint(x, y);
  } else {
    p.Points.Cursor = {sheet.SheetX(x), sheet.SheetY(y), x, y};
  }
  return p;
}

// ---- The switches.

TEST(EditorStateTest, OperationsCountOnlyWhileEnabled) {
  // `searching`: whether the pointer looks for a record with "bez wyszukiwania" unchecked, and
  // with it checked.
  const struct {
    bool plan;
    TEditTable table;
    bool adding;
    TEditOperation op;
    bool chosen, searchSwitch;
    bool searching[2];
  } cases[] = {
      // The level operation exists in the profile only; on the plan its button may stay down, greyed.
      {false, TEditTable::Route, false, TEditOperation::Level, true, true, {true, false}},
      {true, TEditTable::Route, false, TEditOperation::Level, false, true, {true, false}},
      // Moving: the plan's route, and any other table; never the profile's route, which takes it by
      // its key. It always searches, whatever its greyed switch holds.
      {true, TEditTable::Route, false, TEditOperation::Location, true, false, {true, true}},
      {false, TEditTable::Route, false, TEditOperation::Location, false, false, {true, true}},
      {false, TEditTable::Terrain, false, TEditOperation::Location, true, false, {true, true}},
      // Adjusting: plan, route and elements; the profile's switch is greyed and looks for nothing.
      {false, TEditTable::Elements, false, TEditOperation::Adjust, true, false, {false, false}},
      {false, TEditTable::Fittings, false, TEditOperation::Adjust, false, false, {false, false}},
      {true, TEditTable::Fittings, false, TEditOperation::Adjust, true, true, {true, false}},
      // The data fields pick by the click.
      {false, TEditTable::Route, false, TEditOperation::Data, true, false, {false, false}},
      // Adding chooses no change operation and can always switch the search off.
      {false, TEditTable::Route, true, TEditOperation::Location, false, true, {true, false}},
  };
  for (const auto& c : cases) {
    TEditorState e = Editor(c.plan, c.table, c.adding, c.op);
    EXPECT_EQ(e.Chosen(c.op), c.chosen) << c.plan << " " << e.TableIndex() << " " << int(c.op);
    EXPECT_EQ(e.SearchSwitchEnabled(), c.searchSwitch) << c.plan << " " << e.TableIndex() << " " << int(c.op);
    for (bool noSearch : {false, true}) {
      e.NoSearch = noSearch;
      EXPECT_EQ(e.Searching(), c.searching[noSearch]) << c.plan << " " << e.TableIndex() << " " << int(c.op) << " "
                                                      << noSearch;
    }
  }
}

// ---- Route rows on the plan.

// Changing the route on the plan picks the nearest node however far it is; of two equally near the
// earlier in chainage order.
TEST(HitTestRouteTest, PlanPicksTheNearestNodeWithoutTolerance) {
  const TPickSnapshot rows = PlanRoute();
  const TPickSheet sheet = PlanSheet();
  const TEditorState e = Editor(true, TEditTable::Route, false, TEditOperation::Location);
  const struct {
    double x, y;
    int nr;
    const char* why;
  } cases[] = {
      {1001, 2001, 10, "next to the first node"},
      {1030, 2060, 11, "halfway between two nodes: the earlier"},
      {1030, 2060.001, 12, "just nearer the later one"},
      {90000, 90000, 13, "far from everything: still the nearest"},
  };
  for (const auto& c : cases) {
    const editor::TRoutePick r = editor::HitTestRoute({rows, sheet, e}, Pointer(sheet, true, c.x, c.y));
    const TPickNode& n = rows.Nodes[static_cast<size_t>(c.nr - 10)];
    EXPECT_EQ(r.Picks.PickedRouteNr, c.nr) << c.why;
    EXPECT_TRUE(r.MoveMain) << c.why;
    EXPECT_EQ(r.Picks.Points.Route.WorldX, n.X) << c.why;
    EXPECT_EQ(r.Picks.Points.Route.WorldY, n.Y) << c.why;
    EXPECT_DOUBLE_EQ(r.Picks.Points.Route.SheetX, (n.X - 1000) / 0.5) << c.why;
    EXPECT_DOUBLE_EQ(r.Picks.Points.Route.SheetY, (n.Y - 2000) / 0.5) << c.why;
    EXPECT_EQ(r.Picks.Points.ReferenceAzimuth, n.Az) << c.why;
    EXPECT_EQ(r.Picks.Points.Anchor.WorldX, n.X) << c.why;
    EXPECT_FALSE(r.Picks.PickAfterLastRow) << c.why;
    // The walk went through every node.
    EXPECT_EQ(r.Picks.NodeRow, 3) << c.why;
    EXPECT_TRUE(r.Picks.PastLastNode) << c.why;
  }
}

// Adjusting a node's description on the plan anchors at the end of its leader: its stored length
// (cm of paper), else the node label's height (three of them with the levels shown), longer by half
// a well's size on the detailed plans.
TEST(HitTestRouteTest, PlanAdjustAnchorsAtTheDescriptionPoint) {
  const TPickSheet base = PlanSheet();
  const struct {
    bool hasOAz;
    double oaz;
    bool levels, well;
    int detail;
    double mm;  // expected leader length in sheet mm
  } cases[] = {
      {true, 1.5, true, true, 0, 15},    // the stored length, cm of paper
      {false, 0, false, false, 2, 2.5},  // the label height
      {false, 0, true, false, 2, 7.5},   // three label heights with the levels shown
      {false, 0, false, true, 2, 2.5 + 1.2 * 0.5 / 0.5},  // a well of 1.2 m on a detailed plan
      {false, 0, false, true, 1, 2.5},   // not on a simplified one
      {true, 0, false, false, 2, 0},     // a stored 0 is a length too
  };
  for (const auto& c : cases) {
    TPickSnapshot rows = PlanRoute();
    rows.NodeLabelHeight = 2.5;
    rows.NodeLevelsShown = c.levels;
    TPickNode& n = rows.Nodes[1];
    n.HasOAz = c.hasOAz;
    n.OAz = c.oaz;
    n.OK4 = 30;
    n.Well = c.well;
    n.Dn = 1.2;
    TPickSheet sheet = base;
    sheet.DetailLevel = c.detail;
    const TEditorState e = Editor(true, TEditTable::Route, false, TEditOperation::Adjust);
    const TPicks p = editor::HitTestRoute({rows, sheet, e}, Pointer(sheet, true, 1031, 2041)).Picks;
    const double a = 30 * M_PI / 180;
    EXPECT_EQ(p.PickedRouteNr, 11);
    EXPECT_NEAR(p.Points.Anchor.SheetX - p.Points.Route.SheetX, c.mm * std::cos(a), 1e-9) << c.mm;
    EXPECT_NEAR(p.Points.Anchor.SheetY - p.Points.Route.SheetY, c.mm * std::sin(a), 1e-9) << c.mm;
    EXPECT_NEAR(p.Points.Anchor.WorldX - n.X, c.mm * 0.5 * std::cos(a), 1e-9) << c.mm;
    EXPECT_NEAR(p.Points.Anchor.WorldY - n.Y, c.mm * 0.5 * std::sin(a), 1e-9) << c.mm;
  }
}

// The segment under the pointer: half the pipe's outside diameter and 1 m while adding route nodes,
// and 0.2 m otherwise; a pipe along an axis is found 1 m beside its narrow box. Adding beyond every
// segment puts the next node after the last one.
TEST(HitTestRouteTest, PlanSegmentsWithinTheirTolerance) {
  const TPickSnapshot rows = PlanRoute();
  const TPickSheet sheet = PlanSheet();
  // From the diagonal's middle across it.
  const auto across = [](double k) { return std::pair{1015 - 0.8 * k, 2020 + 0.6 * k}; };
  const struct {
    TEditTable table;
    bool adding;
    double x, y;
    bool matched;
    int nr;
    const char* why;
  } cases[] = {
      {TEditTable::Route, true, across(1.149).first, across(1.149).second, true, 11, "adding: within 0.15 + 1 m"},
      {TEditTable::Route, true, across(1.151).first, across(1.151).second, false, 13, "adding: beyond, after the last"},
      {TEditTable::Utilities, false, across(0.349).first, across(0.349).second, true, 11,
       "objects: within 0.15 + 0.2 m"},
      {TEditTable::Utilities, false, across(0.351).first, across(0.351).second, false, 0, "objects: beyond"},
      {TEditTable::Terrain, true, across(0.351).first, across(0.351).second, false, 0, "terrain, adding: 0.2 m too"},
      {TEditTable::Utilities, false, 1030.3, 2060, true, 12, "beside the vertical pipe"},
      {TEditTable::Utilities, false, 1060, 2079.7, true, 13, "below the horizontal pipe"},
      {TEditTable::Route, true, 1030.9, 2060, true, 12, "adding beside the vertical pipe"},
      {TEditTable::Route, true, 1031.2, 2060, false, 13, "adding too far beside it"},
  };
  for (const auto& c : cases) {
    const TEditorState e = Editor(true, c.table, c.adding);
    const editor::TRoutePick r = editor::HitTestRoute({rows, sheet, e}, Pointer(sheet, true, c.x, c.y));
    const bool after = !c.matched && c.table == TEditTable::Route && c.adding;
    EXPECT_EQ(r.Picks.PickAfterLastRow, after) << c.why;
    EXPECT_EQ(r.MoveMain, c.matched || (after && c.table == TEditTable::Route && c.table != TEditTable::Terrain))
        << c.why;
    if (c.matched) {
      // The segment's end names it; the anchor is its start.
      const TPickNode& end = rows.Nodes[static_cast<size_t>(c.nr - 10)];
      EXPECT_EQ(r.Picks.PickedRouteNr, c.nr) << c.why;
      EXPECT_EQ(r.Picks.Points.Route.WorldX, end.OX) << c.why;
      EXPECT_EQ(r.Picks.Points.Route.WorldY, end.OY) << c.why;
      EXPECT_EQ(r.Picks.Points.Anchor.WorldX, end.OX) << c.why;
      EXPECT_EQ(r.Picks.NodeRow, c.nr - 10) << c.why;
    } else if (after) {
      EXPECT_EQ(r.Picks.PickedRouteNr, 13) << c.why;
      EXPECT_EQ(r.Picks.Points.Route.WorldX, 1090) << c.why;
      EXPECT_EQ(r.Picks.Points.Route.WorldY, 2080) << c.why;
      EXPECT_EQ(r.Picks.NodeRow, 3) << c.why;
      EXPECT_TRUE(r.Picks.PastLastNode) << c.why;
    }
  }
}

// ---- Route rows in the profile.

// Moving nodes in the profile: the node whose half-segment holds the pointer; exactly halfway the
// segment's start, just past halfway its end. At or before the profile's start nothing is picked.
TEST(HitTestRouteTest, ProfileHalfSegmentsPickTheNodes) {
  const TPickSnapshot rows = ProfileRoute();
  const TPickSheet sheet = ProfileSheet();
  const TEditorState e = Editor(false, TEditTable::Route, false, TEditOperation::Location);
  const struct {
    double chainage;
    int nr;  // 0: none
  } cases[] = {{10, 1}, {10.001, 2}, {20, 2}, {35, 2}, {35.001, 3}, {50, 3}, {80, 3}, {0.001, 1}, {0, 0}, {-5, 0}};
  for (const auto& c : cases) {
    TPicks before = Pointer(sheet, false, c.chainage, 95);
    before.PickedRouteNr = 99;
    before.Points.Route = {7, 8, 9, 10};
    const editor::TRoutePick r = editor::HitTestRoute({rows, sheet, e}, before);
    const TPicks& p = r.Picks;
    if (c.nr == 0) {
      EXPECT_EQ(p.PickedRouteNr, 99) << c.chainage;
      EXPECT_EQ(p.Points.Route.SheetX, 7) << c.chainage;
    } else {
      const TPickNode& n = rows.Nodes[static_cast<size_t>(c.nr - 1)];
      EXPECT_EQ(p.PickedRouteNr, c.nr) << c.chainage;
      EXPECT_NEAR(p.Points.Route.WorldX, n.Mb, 1e-9) << c.chainage;
      EXPECT_NEAR(p.Points.Route.WorldY, n.RN4, 1e-9) << c.chainage;
      EXPECT_DOUBLE_EQ(p.Points.Route.SheetX, 50 + n.Mb / 0.5) << c.chainage;
      EXPECT_EQ(p.Points.Anchor.SheetX, p.Points.Route.SheetX) << c.chainage;
      EXPECT_EQ(p.Points.Anchor.WorldX, p.Points.Route.WorldX) << c.chainage;
      EXPECT_EQ(p.Points.ReferenceAzimuth, n.Az) << c.chainage;
    }
    // The anchor keeps the pointer's level; the pointer stays where it is.
    EXPECT_EQ(p.Points.Anchor.WorldY, 95) << c.chainage;
    EXPECT_EQ(p.Points.Anchor.SheetY, before.Points.Cursor.SheetY) << c.chainage;
    EXPECT_EQ(p.Points.Cursor.WorldX, c.chainage) << c.chainage;
    EXPECT_EQ(p.LevelSource, TLevelSource::None) << c.chainage;
    EXPECT_TRUE(r.MoveMain) << c.chainage;
  }
}

// The level operation in the profile: the first and last tenths of a segment take its start or end
// node (the upper level when the pointer is above the mean of the two, which the pointer then
// follows); in between the pipe's level.
TEST(HitTestRouteTest, ProfileLevelEditTakesNodesInTheEndTenths) {
  const TPickSnapshot rows = ProfileRoute();
  const TPickSheet sheet = ProfileSheet();
  const TEditorState e = Editor(false, TEditTable::Route, false, TEditOperation::Level);
  const struct {
    double chainage, level;
    int nr;
    double routeChainage, routeLevel;
    TLevelSource source;
    bool follows;
  } cases[] = {
      {1.5, 99.5, 1, 0, 99, TLevelSource::None, true},           // first tenth, below the mean: _RC2
      {1.5, 100.5, 1, 0, 101, TLevelSource::UpperLevel, true},   // above it: _RC1
      {2, 100, 1, 0, 99, TLevelSource::None, true},              // the tenth's edge; the mean itself
      {18.5, 98, 2, 20, 98.5, TLevelSource::None, true},         // last tenth: the end node
      {18.5, 100, 2, 20, 100.5, TLevelSource::UpperLevel, true},
      {10, 98, 1, 0, 98.8, TLevelSource::PipeAtPointer, false},  // the pipe: its RN2, the segment's start
      {23.5, 97, 2, 20, 98.2, TLevelSource::PipeAtPointer, false},
  };
  for (const auto& c : cases) {
    const TPicks before = Pointer(sheet, false, c.chainage, c.level);
    const TPicks p = editor::HitTestRoute({rows, sheet, e}, before).Picks;
    EXPECT_EQ(p.PickedRouteNr, c.nr) << c.chainage << " " << c.level;
    EXPECT_EQ(p.LevelSource, c.source) << c.chainage << " " << c.level;
    EXPECT_NEAR(p.Points.Route.WorldX, c.routeChainage, 1e-9) << c.chainage;
    EXPECT_NEAR(p.Points.Route.WorldY, c.routeLevel, 1e-9) << c.chainage;
    EXPECT_EQ(p.Points.Anchor.WorldY, p.Points.Route.WorldY) << c.chainage;
    EXPECT_EQ(p.Points.Anchor.SheetY, p.Points.Route.SheetY) << c.chainage;
    // The anchor: the node, or the pointer along the pipe.
    EXPECT_NEAR(p.Points.Anchor.SheetX, c.follows ? p.Points.Route.SheetX : before.Points.Cursor.SheetX, 1e-9);
    EXPECT_EQ(p.Points.Cursor.WorldX, c.follows ? p.Points.Route.WorldX : c.chainage) << c.chainage;
    EXPECT_EQ(p.Points.Cursor.SheetX, c.follows ? p.Points.Route.SheetX : before.Points.Cursor.SheetX);
    // Changing, the pointer keeps its level.
    EXPECT_EQ(p.Points.Cursor.WorldY, c.level) << c.chainage;
  }
}

// Adding in the profile: the segment under the pointer anchors at its start on the start node's
// terrain and puts the pointer on that level (unless the level is taken from the screen); before
// the route its first node, beyond it its last, after which the new node goes.
TEST(HitTestRouteTest, ProfileAddingBySegments) {
  const TPickSnapshot rows = ProfileRoute();
  const struct {
    double chainage;
    double originX;
    bool levelFromPointer;
    int nr, row;
    bool after;
    double routeChainage, routeLevel, anchorChainageX;
  } cases[] = {
      {30, 50, false, 3, 2, false, 20, 101.5, 20},   // segment 20..50: its start
      {30, 100, false, 3, 2, false, 20, 101.5, 30},  // its start left of the drawn profile: the pointer
      {5, 50, false, 2, 1, false, 0, 102, 0},        // the first segment
      {30, 50, true, 3, 2, false, 20, 101.5, 20},    // the pointer keeps its level
      {80, 50, false, 3, 2, true, 50, 101, 50},      // beyond the last node: the node's terrain
      {-3, 50, false, 1, 0, false, 0, 102, 0},       // before the first
  };
  for (const auto& c : cases) {
    TPickSheet sheet = ProfileSheet();
    sheet.ProfileOriginX = c.originX;
    TEditorState e = Editor(false, TEditTable::Route, true);
    e.LevelFromPointer = c.levelFromPointer;
    const TPicks before = Pointer(sheet, false, c.chainage, 95);
    const editor::TRoutePick r = editor::HitTestRoute({rows, sheet, e}, before);
    const TPicks& p = r.Picks;
    EXPECT_EQ(p.PickedRouteNr, c.nr) << c.chainage;
    EXPECT_EQ(p.NodeRow, c.row) << c.chainage;
    EXPECT_EQ(p.PickAfterLastRow, c.after) << c.chainage;
    EXPECT_EQ(p.PastLastNode, c.after) << c.chainage;
    EXPECT_NEAR(p.Points.Route.WorldX, c.routeChainage, 1e-9) << c.chainage;
    EXPECT_NEAR(p.Points.Route.WorldY, c.routeLevel, 1e-9) << c.chainage;
    EXPECT_NEAR(p.Points.Anchor.SheetX, sheet.SheetX(c.anchorChainageX), 1e-9) << c.chainage;
    EXPECT_EQ(p.Points.Anchor.WorldX, p.Points.Route.WorldX) << c.chainage;
    EXPECT_EQ(p.Points.Cursor.WorldY, c.levelFromPointer ? 95 : p.Points.Route.WorldY) << c.chainage;
    EXPECT_EQ(p.Points.Cursor.WorldX, c.chainage) << c.chainage;
    EXPECT_TRUE(r.MoveMain) << c.chainage;
  }
}

// With the rounded read-out, the distance into a segment is rounded to the step before it is
// compared with the segment's length: 20.4 m rounds onto the end of the first segment.
TEST(HitTestRouteTest, RoundedReadOutRoundsTheDistanceIntoTheSegment) {
  const TPickSnapshot rows = ProfileRoute();
  const TPickSheet sheet = ProfileSheet();
  for (bool rounding : {false, true}) {
    TEditorState e = Editor(false, TEditTable::Route, true);
    e.Rounding = rounding;
    e.DistanceStep = 6;  // 1 m
    const TPicks p = editor::HitTestRoute({rows, sheet, e}, Pointer(sheet, false, 20.4, 95)).Picks;
    EXPECT_EQ(p.PickedRouteNr, rounding ? 2 : 3);
    EXPECT_NEAR(p.Points.Route.WorldX, rounding ? 0 : 20, 1e-9);
  }
}

// Changing the profile's slope picks segments and takes the pipe's level at their start.
TEST(HitTestRouteTest, ProfileSlopeAdjustmentPicksTheSegment) {
  const TPickSnapshot rows = ProfileRoute();
  const TPickSheet sheet = ProfileSheet();
  const TEditorState e = Editor(false, TEditTable::Route, false, TEditOperation::Adjust);
  const TPicks p = editor::HitTestRoute({rows, sheet, e}, Pointer(sheet, false, 30, 95)).Picks;
  EXPECT_EQ(p.PickedRouteNr, 3);
  EXPECT_EQ(p.LevelSource, TLevelSource::SegmentStart);
  EXPECT_NEAR(p.Points.Route.WorldX, 20, 1e-9);
  EXPECT_NEAR(p.Points.Route.WorldY, 98.2, 1e-9);
  EXPECT_EQ(p.Points.Anchor.SheetX, p.Points.Route.SheetX);
  EXPECT_EQ(p.Points.Cursor.WorldY, 95);
}

// Which picks move the main route cursor: not for the terrain table; for the other tables only a
// segment found; always for the route.
TEST(HitTestRouteTest, MainCursorFollowsOnlyAFoundRouteRow) {
  const TPickSnapshot plan = PlanRoute();
  const TPickSheet sheet = PlanSheet();
  const struct {
    TEditTable table;
    bool adding;
    double x, y;
    bool move;
  } cases[] = {
      {TEditTable::Route, false, 5000, 5000, true},       // nearest node, however far
      {TEditTable::Route, true, 5000, 5000, true},        // beyond the route: the last node
      {TEditTable::Terrain, true, 1030.1, 2060, false},   // a segment found, but terrain points
      {TEditTable::Elements, false, 1030.1, 2060, true},  // a segment found
      {TEditTable::Elements, false, 5000, 5000, false},   // nothing found
  };
  for (const auto& c : cases) {
    const TEditorState e = Editor(true, c.table, c.adding);
    EXPECT_EQ(editor::HitTestRoute({plan, sheet, e}, Pointer(sheet, true, c.x, c.y)).MoveMain, c.move)
        << int(c.table) << " " << c.adding << " " << c.x;
  }
  // A profile without nodes has nowhere to go; adding there goes after the last node.
  const TPickSnapshot empty;
  const TEditorState e = Editor(true, TEditTable::Route, true);
  const editor::TRoutePick r = editor::HitTestRoute({empty, sheet, e}, Pointer(sheet, true, 1000, 2000));
  EXPECT_FALSE(r.MoveMain);
  EXPECT_TRUE(r.Picks.PickAfterLastRow);
  EXPECT_EQ(r.Picks.NodeRow, -1);
}

// ---- Terrain points.

TEST(PickTerrainPointTest, NearestPointOnThePlanAndByChainageInTheProfile) {
  TPickSnapshot rows;
  rows.Terrain = {{100, 1010, 2010}, {101, 1020, 2010}};
  rows.Rows = {{1, false, 0, 100, 100.5}, {2, true, 5, 100.2, 100.7}, {3, false, 8, 100.4, 100.9}};
  {
    const TPickSheet sheet = PlanSheet();
    const TEditorState e = Editor(true, TEditTable::Terrain, false, TEditOperation::Location);
    const TPicks p = editor::PickTerrainPoint({rows, sheet, e}, Pointer(sheet, true, 1016, 2010));
    EXPECT_EQ(p.TerrainPointNr, 101);
    EXPECT_EQ(p.Points.Terrain.WorldX, 1020);
    EXPECT_DOUBLE_EQ(p.Points.Terrain.SheetX, 40);
    EXPECT_DOUBLE_EQ(p.Points.Terrain.SheetY, 20);
    // None: the number goes, the point stays.
    TPickSnapshot none;
    TPicks before = Pointer(sheet, true, 1016, 2010);
    before.TerrainPointNr = 7;
    before.Points.Terrain = {1, 2, 3, 4};
    const TPicks q = editor::PickTerrainPoint({none, sheet, e}, before);
    EXPECT_EQ(q.TerrainPointNr, -1);
    EXPECT_EQ(q.Points.Terrain.WorldX, 3);
  }
  const struct {
    TEditOperation op;
    bool adding;
    int level;
    int nr;
    double worldY;
  } cases[] = {
      {TEditOperation::Location, false, 0, 2, 100.2},  // moving: terrain points only
      {TEditOperation::Location, false, 1, 2, 100.7},  // the design level
      {TEditOperation::Level, false, 0, 3, 100.4},     // otherwise the nodes count as well
      {TEditOperation::None, true, 1, 3, 100.9},
  };
  const TPickSheet sheet = ProfileSheet();
  for (const auto& c : cases) {
    TEditorState e = Editor(false, TEditTable::Terrain, c.adding, c.op);
    e.TerrainLevel = c.level;
    const TPicks p = editor::PickTerrainPoint({rows, sheet, e}, Pointer(sheet, false, 7.9, 95));
    EXPECT_EQ(p.TerrainPointNr, c.nr) << int(c.op);
    EXPECT_NEAR(p.Points.Terrain.WorldY, c.worldY, 1e-9) << int(c.op);
    EXPECT_NEAR(p.Points.Terrain.WorldX, rows.Rows[static_cast<size_t>(c.nr - 1)].Mb, 1e-9);
    EXPECT_DOUBLE_EQ(p.Points.Terrain.SheetX, sheet.SheetX(p.Points.Terrain.WorldX));
  }
}

// ---- Objects.

editor::TPickObject Object(int nr, editor::TObjectKind kind, double mb, double x, double y) {
  editor::TPickObject o;
  o.Nr = nr;
  o.Kind = kind;
  o.Mb = mb;
  o.X = x;
  o.Y = y;
  o.RC1 = 97;
  o.RC2 = 96;
  return o;
}

// Only the chosen table's kind; in the profile nothing at or before the profile's start.
TEST(PickObjectTest, NearestOfTheTablesKind) {
  TPickSnapshot rows;
  rows.Objects = {Object(50, editor::TObjectKind::Utility, 10, 1010, 2001),
                  Object(51, editor::TObjectKind::Fitting, 12, 1012, 2001),
                  Object(52, editor::TObjectKind::Utility, 0, 1000, 2001)};
  const struct {
    bool plan;
    TEditTable table;
    double x;
    int nr;
  } cases[] = {
      {false, TEditTable::Utilities, 11.5, 50}, {false, TEditTable::Fittings, 1, 51},
      {false, TEditTable::Elements, 11, -1},    {false, TEditTable::Utilities, 0, -1},
      {false, TEditTable::Utilities, -2, -1},   {false, TEditTable::Utilities, 0.001, 52},
      {true, TEditTable::Utilities, 1011.5, 50}, {true, TEditTable::Fittings, 1000, 51},
  };
  for (const auto& c : cases) {
    const TPickSheet sheet = c.plan ? PlanSheet() : ProfileSheet();
    const TEditorState e = Editor(c.plan, c.table, false, TEditOperation::Location);
    TPicks before = Pointer(sheet, c.plan, c.x, c.plan ? 2001 : 95);
    before.ObjectPointNr = 9;
    const TPicks p = editor::PickObject({rows, sheet, e}, before, false);
    EXPECT_EQ(p.ObjectPointNr, c.nr) << c.plan << " " << c.x;
    if (c.nr < 0) continue;
    const editor::TPickObject& o = rows.Objects[static_cast<size_t>(p.ObjectRow)];
    EXPECT_EQ(o.Nr, c.nr);
    if (c.plan) {
      EXPECT_EQ(p.Points.Object.WorldX, o.X);
      EXPECT_DOUBLE_EQ(p.Points.Object.SheetX, (o.X - 1000) / 0.5);
    } else {
      EXPECT_NEAR(p.Points.Object.WorldX, o.Mb, 1e-9);
      EXPECT_NEAR(p.Points.Object.WorldY, o.RC1, 1e-9);
    }
  }
}

// An object's anchor in the profile: its chainage on its level (a sewer's lower one), or, adjusting
// an element, its description point from the element's base (a pipe's middle, on the side of the
// description), _Dx and _Dy in centimetres of paper.
TEST(ComputeObjectPointTest, ProfileAnchorsOfObjectsAndElements) {
  const TPickSheet sheet = ProfileSheet();
  using editor::TObjectShape;
  const struct {
    editor::TObjectKind kind;
    TObjectShape shape;
    bool adjust, editing, horizontal;
    double dx, dy;
    double sheetX, sheetY;  // expected, relative to the sheet point of (Mb 10, level 97)
  } cases[] = {
      {editor::TObjectKind::Utility, TObjectShape::Other, true, true, false, 1, 1, 0, 0},
      {editor::TObjectKind::Utility, TObjectShape::Sewer, false, true, false, 0, 0, 0, -1 / 0.05},
      {editor::TObjectKind::Element, TObjectShape::Other, false, true, false, 1, 1, 0, 0},   // no adjusting
      {editor::TObjectKind::Element, TObjectShape::Other, true, false, false, 1, 1, 0, 0},   // adding
      {editor::TObjectKind::Element, TObjectShape::Other, true, true, false, 1.5, -0.5, 15, -5},
      // A pipe of 4 m at 1 % with 0.4 m of diameter: its middle 2 m on and 0.02 m up, its wall 0.2 m
      // up or down by the description's side.
      {editor::TObjectKind::Element, TObjectShape::Pipe, true, true, false, 1, 0.5, 4 + 10, (0.02 + 0.2) / 0.05 + 5},
      {editor::TObjectKind::Element, TObjectShape::Pipe, true, true, false, 1, -0.5, 4 + 10, (0.02 - 0.2) / 0.05 - 5},
      {editor::TObjectKind::Element, TObjectShape::Dimension, true, true, false, 1, 2, -10, 0},
      {editor::TObjectKind::Element, TObjectShape::Dimension, true, true, true, 1, 2, 0, -20},
  };
  for (const auto& c : cases) {
    TPickSnapshot rows;
    editor::TPickObject o = Object(60, c.kind, 10, 0, 0);
    o.Shape = c.shape;
    o.Dx = c.dx;
    o.Dy = c.dy;
    o.RC4 = 4;
    o.RN3 = 0.01;
    o.Dn = 0.4;
    rows.Objects = {o};
    const TEditorState e = Editor(false, TEditTable::Elements, !c.editing, TEditOperation::Adjust);
    TPickInput in{rows, sheet, e, c.horizontal};
    TPicks p;
    editor::ComputeObjectPoint(in, p, 0, c.adjust);
    EXPECT_EQ(p.ObjectPointNr, 60);
    const double x0 = sheet.SheetX(10), y0 = sheet.SheetY(97);
    EXPECT_NEAR(p.Points.Object.SheetX - x0, c.sheetX, 1e-9) << int(c.shape) << " " << c.dy;
    EXPECT_NEAR(p.Points.Object.SheetY - y0, c.sheetY, 1e-9) << int(c.shape) << " " << c.dy;
    EXPECT_NEAR(p.Points.Object.WorldX, sheet.Chainage(p.Points.Object.SheetX), 1e-9);
    EXPECT_NEAR(p.Points.Object.WorldY, sheet.Level(p.Points.Object.SheetY), 1e-9);
  }
}

// Adjusting on the plan: a pipe element's anchor is its description point, and the route anchor the
// start of the segment that holds the object (the last node's segment beyond the route).
TEST(PickObjectTest, PlanAdjustAnchorsAtTheSegmentHoldingTheObject) {
  const TPickSheet sheet = PlanSheet();
  const struct {
    double mb;
    bool pipe;
    int node;  // the segment's end
    bool past;
  } cases[] = {{30, true, 1, false}, {50, false, 2, false}, {49.99, false, 1, false}, {200, true, 3, true}};
  for (const auto& c : cases) {
    TPickSnapshot rows = PlanRoute();
    editor::TPickObject o = Object(70, editor::TObjectKind::Element, c.mb, 1020, 2030);
    o.Shape = c.pipe ? editor::TObjectShape::Pipe : editor::TObjectShape::Other;
    o.LabelDx = 3;
    o.LabelDy = -4;
    rows.Objects = {o};
    const TEditorState e = Editor(true, TEditTable::Elements, false, TEditOperation::Adjust);
    const TPicks p = editor::PickObject({rows, sheet, e}, Pointer(sheet, true, 1021, 2031), true);
    EXPECT_EQ(p.ObjectPointNr, 70);
    EXPECT_EQ(p.Points.Object.WorldX, 1020 + (c.pipe ? 3 : 0)) << c.mb;
    EXPECT_EQ(p.Points.Object.WorldY, 2030 + (c.pipe ? -4 : 0)) << c.mb;
    const TPickNode& end = rows.Nodes[static_cast<size_t>(c.node)];
    EXPECT_EQ(p.NodeRow, c.node) << c.mb;
    EXPECT_EQ(p.PastLastNode, c.past) << c.mb;
    EXPECT_EQ(p.Points.Route.WorldX, end.OX) << c.mb;
    EXPECT_EQ(p.Points.Route.WorldY, end.OY) << c.mb;
    EXPECT_EQ(p.Points.Anchor.WorldX, end.OX) << c.mb;
    EXPECT_EQ(p.Points.ReferenceAzimuth, end.Az) << c.mb;
    // Without adjusting, the object itself and no route anchor.
    const TPicks q = editor::PickObject({rows, sheet, e}, Pointer(sheet, true, 1021, 2031), false);
    EXPECT_EQ(q.Points.Object.WorldX, 1020);
    EXPECT_EQ(q.Points.Route.WorldX, 0);
  }
}

}  // namespace
