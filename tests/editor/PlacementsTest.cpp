// The placements against hand-computed values: the plan's rounded polar position, the profile's
// chainage difference, slope and start level, the terrain points' and objects' acceptance by the
// segment's band and box, the objects' columns, the remembered object values and the pointed
// level's text.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "editor/EditFeedback.h"
#include "editor/EditorState.h"
#include "editor/PickSnapshot.h"
#include "editor/Picks.h"
#include "editor/Placements.h"
#include "platform/text/DecimalMark.h"

namespace {

using O = editor::TEditOperation;
using T = editor::TEditTable;

editor::TEditorState State(bool plan, T table, bool adding, O op = O::None) {
  editor::TEditorState e;
  e.Plan = plan;
  e.On = true;
  e.Table = table;
  e.Adding = adding;
  e.Operation = op;
  return e;
}

view::TSheetPoint World(double x, double y) { return {0, 0, x, y}; }

struct Fixture {
  editor::TPickSnapshot Rows;
  editor::TPickSheet Sheet;
  editor::TPicks Picks;
  editor::TPlacement Placement;
  editor::TEditFeedback Feedback;
  Fixture(bool plan) {
    text::DecimalSeparator = '.';
    Sheet.Transform.Plan = plan;
    Sheet.Transform.HorzScale = Sheet.Transform.VertScale = Sheet.Transform.BaseHorzScale = 0.5;
    if (!plan) {
      Sheet.Transform.VertScale = 0.05;
      Sheet.Transform.ChainageOriginX = 50;
      Sheet.Transform.RefLineY = 100;
      Sheet.Transform.Profile.Datum = 90;
    }
  }
  editor::TPlaceResult Route(const editor::TEditorState& e, bool rowHasXY = true) {
    return editor::PlaceRoutePoint({Rows, Sheet, e, rowHasXY, 12}, Picks, Placement, Feedback);
  }
  editor::TPlaceResult Item(const editor::TEditorState& e, bool report = true) {
    return editor::PlaceItem({Rows, Sheet, e, true, 12}, Picks, Placement, Feedback, report);
  }
};

editor::TPickNode Node(double mb, double odl, double ox, double oy, double x, double y) {
  editor::TPickNode n;
  n.Mb = mb;
  n.Odl = odl;
  n.OX = ox;
  n.OY = oy;
  n.X = x;
  n.Y = y;
  n.ODn = 0.3;
  n.PZ = static_cast<int32_t>(std::lround(mb * 100));
  n.ODC = static_cast<int32_t>(std::lround((mb - odl) * 100));
  n.OPkt = "W1";
  return n;
}

TEST(RoutePlacement, PlanRoundsThePointerOntoThePolarSteps) {
  const double kRad = std::numbers::pi / 180;
  struct Case {
    const char* name;
    double reference, angle, length;  // the pointer from the anchor, relative to the reference
    bool rounding, rowHasXY;
    int distanceStep, angleStep;
    const char* label;
    const char* distance;
    double x, y;  // where the pointer ends, from the anchor
  };
  const Case cases[] = {
      // co 50 cm, co 5°: 12.37 m at 31.2° goes to 12.5 m at 30°.
      {"both steps", 0, 31.2, 12.37, true, true, 5, 5, "30.0°", "12.50", 12.5 * std::cos(30 * kRad),
       12.5 * std::sin(30 * kRad)},
      {"relative to the reference", 10, 31.2, 12.37, true, true, 5, 5, "30.0°", "12.50", 12.5 * std::cos(40 * kRad),
       12.5 * std::sin(40 * kRad)},
      {"distance only", 0, 31.2, 12.37, true, true, 5, 0, "31.2°", "12.50", 12.5 * std::cos(31.2 * kRad),
       12.5 * std::sin(31.2 * kRad)},
      {"a row without coordinates", 0, 31.2, 12.37, true, false, 5, 5, "31.2°", "12.37",
       12.37 * std::cos(31.2 * kRad), 12.37 * std::sin(31.2 * kRad)},
      {"rounding off", 0, 31.2, 12.37, false, true, 5, 5, "31.2°", "12.37", 12.37 * std::cos(31.2 * kRad),
       12.37 * std::sin(31.2 * kRad)},
      // Straight down: -90 less the reference; an angle past 180 comes round.
      {"straight down", 100, -190, 2, false, true, 0, 0, "170.0°", "2.00", 0, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(true);
    editor::TEditorState e = State(true, T::Route, true);
    e.Rounding = c.rounding;
    e.DistanceStep = c.distanceStep;
    e.AngleStep = c.angleStep;
    f.Picks.Points.Route = World(5000, 6000);
    f.Picks.Points.ReferenceAzimuth = c.reference;
    const double a = (c.reference + c.angle) * kRad;
    f.Picks.Points.Cursor = World(5000 + c.length * std::cos(a), 6000 + c.length * std::sin(a));
    const editor::TPlaceResult r = f.Route(e, c.rowHasXY);
    EXPECT_TRUE(r.Accepted);
    EXPECT_TRUE(f.Placement.ConfirmEnabled);
    EXPECT_TRUE(f.Feedback.RouteFeedbackPending);
    EXPECT_EQ(f.Placement.AzimuthLabel, c.label);
    EXPECT_EQ(f.Placement.RouteGrid.Values[0], c.distance);
    EXPECT_NEAR(f.Picks.Points.Cursor.WorldX, 5000 + c.x, 1e-9);
    EXPECT_NEAR(f.Picks.Points.Cursor.WorldY, 6000 + c.y, 1e-9);
    EXPECT_EQ(f.Placement.RouteGrid.Values[1], editor::GridNumber(5000 + c.x, 3));
  }
}

TEST(RoutePlacement, PlanDescriptionLeader) {
  Fixture f(true);
  f.Rows.Nodes = {Node(0, 0, 0, 0, 0, 0), Node(37.5, 37.5, 0, 0, 30, 22.5)};
  f.Picks.NodeRow = 1;
  f.Picks.Points.Route = World(30, 22.5);
  f.Picks.Points.Cursor = World(30, 27.5);  // 5 m straight up: 1 cm of paper at 0.5 m per mm
  f.Route(State(true, T::Route, false, O::Adjust));
  EXPECT_EQ(f.Placement.RouteGrid.Values[0], "37.50");
  EXPECT_EQ(f.Placement.RouteGrid.Values[1], "90.00");
  EXPECT_EQ(f.Placement.RouteGrid.Values[2], "1.00");
}

TEST(RoutePlacement, Profile) {
  Fixture f(false);
  f.Rows.Nodes = {Node(20, 20, 0, 0, 0, 0), Node(50, 30, 0, 0, 0, 0)};
  f.Rows.Nodes[1].RN3 = 0.01;
  f.Picks.NodeRow = 1;
  const auto at = [&](double mb, double level) {
    return view::TSheetPoint{f.Sheet.SheetX(mb), f.Sheet.SheetY(level), mb, level};
  };
  f.Picks.Points.Route = at(20, 100);

  // Adding with the rounding: the chainage difference only, the pointer stays.
  editor::TEditorState add = State(false, T::Route, true);
  add.Rounding = true;
  add.DistanceStep = 3;  // co 20 cm
  f.Picks.Points.Cursor = at(32.37, 100.5);
  f.Route(add);
  EXPECT_EQ(f.Placement.RouteGrid.Values[0], "32.37");
  EXPECT_EQ(f.Placement.RouteGrid.Headers[1], "Odl.");
  EXPECT_EQ(f.Placement.RouteGrid.Values[1], "12.40");
  EXPECT_EQ(f.Placement.RouteGrid.Headers[2], "Rzędna");
  EXPECT_EQ(f.Placement.RouteGrid.Values[2], "100.50");

  // The slope of a picked segment, from its node to the pointer.
  f.Picks.LevelSource = editor::TLevelSource::SegmentStart;
  f.Picks.Points.Cursor = at(30, 100.5);
  f.Route(State(false, T::Route, false, O::Adjust));
  EXPECT_EQ(f.Placement.RouteGrid.Headers[1], "Spadek");
  EXPECT_EQ(f.Placement.RouteGrid.Values[1], "5.00");

  // The pipe's level at the pointer carried back to the segment's start: 99 - (40 - 20) x 0.01.
  f.Picks.LevelSource = editor::TLevelSource::PipeAtPointer;
  f.Picks.Points.Cursor = at(40, 99);
  f.Route(State(false, T::Route, false, O::Level));
  EXPECT_EQ(f.Placement.RouteGrid.Headers[1], "Rz. pocz.");
  EXPECT_EQ(f.Placement.RouteGrid.Values[1], "98.80");
}

// The level operation without the search keeps the chainage: the node's, or the anchor's on the
// pipe; sideways moves do not change it.
TEST(RoutePlacement, ProfileLevelWithoutSearchPinsTheChainage) {
  Fixture f(false);
  f.Rows.Nodes = {Node(20, 20, 0, 0, 0, 0)};
  f.Picks.NodeRow = 0;
  f.Picks.Points.Route = {f.Sheet.SheetX(20), f.Sheet.SheetY(99), 20, 99};
  f.Picks.Points.Anchor = {f.Sheet.SheetX(12), f.Sheet.SheetY(99), 12, 99};
  editor::TEditorState e = State(false, T::Route, false, O::Level);
  e.NoSearch = true;
  for (const double pointer : {25.0, 31.0}) {
    f.Picks.Points.Cursor = {f.Sheet.SheetX(pointer), f.Sheet.SheetY(98), pointer, 98};
    f.Picks.LevelSource = editor::TLevelSource::UpperLevel;
    f.Route(e);
    EXPECT_EQ(f.Placement.RouteGrid.Values[0], "20.00");
    f.Picks.Points.Cursor = {f.Sheet.SheetX(pointer), f.Sheet.SheetY(98), pointer, 98};
    f.Picks.LevelSource = editor::TLevelSource::PipeAtPointer;
    f.Route(e);
    EXPECT_EQ(f.Placement.RouteGrid.Values[0], "12.00");
  }
  // With the search on the pointer is free.
  e.NoSearch = false;
  f.Picks.Points.Cursor = {f.Sheet.SheetX(25), f.Sheet.SheetY(98), 25, 98};
  f.Route(e);
  EXPECT_EQ(f.Placement.RouteGrid.Values[0], "25.00");
}

// A segment east from (100, 200) to (110, 200) of a 0.3 m pipe (half plus 0.2 m: 0.35 m), a
// vertical one north to (110, 210), and the pointer's placement of an object on them.
TEST(ItemPlacement, PlanBandBoxAndPastTheEnd) {
  struct Case {
    const char* name;
    int row;
    bool pastLast;
    double rx, ry, px, py;  // the route point (the segment's start) and the pointer
    bool accepted;
    const char* chainage;
    int32_t tag;
  };
  const Case cases[] = {
      {"within the band", 1, false, 100, 200, 104, 200.34, true, "4.01", 0},
      {"beyond the band, inside the box", 1, false, 100, 200, 104, 200.36, false, "", 0},
      {"before the segment's start", 1, false, 100, 200, 99.5, 200, false, "", 0},
      // A vertical segment's box is widened by 1 m in X; its band still holds.
      {"vertical, within the band", 2, false, 110, 200, 110.3, 205, true, "15.01", 1000},
      {"vertical, beyond the band", 2, false, 110, 200, 110.4, 205, false, "", 0},
      // Past the last node: within one segment length beyond it, from the last node.
      {"past the end", 2, true, 110, 210, 110, 215, true, "25.00", 2000},
      {"past the end, too far", 2, true, 110, 210, 110, 221, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(true);
    f.Rows.Nodes = {Node(0, 0, 100, 200, 100, 200), Node(10, 10, 100, 200, 110, 200), Node(20, 10, 110, 200, 110, 210)};
    f.Picks.NodeRow = c.row;
    f.Picks.PastLastNode = c.pastLast;
    f.Picks.Points.Route = World(c.rx, c.ry);
    f.Picks.Points.Cursor = World(c.px, c.py);
    f.Placement.ItemGrid.Values[4] = "GAZ";
    f.Placement.ItemGrid.Values[1] = "old";
    const editor::TPlaceResult r = f.Item(State(true, T::Utilities, true));
    EXPECT_EQ(r.Accepted, c.accepted);
    EXPECT_EQ(f.Placement.ConfirmEnabled, c.accepted);
    EXPECT_EQ(f.Feedback.RecordFeedbackPending, c.accepted);
    EXPECT_EQ(f.Placement.ItemGrid.Values[0], c.chainage);
    if (c.accepted) {
      EXPECT_EQ(f.Placement.ItemGrid.Tag, c.tag);
      EXPECT_EQ(f.Placement.ItemGrid.Headers[1], "PZ");
      EXPECT_EQ(f.Placement.ItemGrid.Values[1], "W1");
    } else {
      EXPECT_EQ(f.Placement.ItemGrid.Values[1], "");
      EXPECT_EQ(r.Hint.Text, "Wskazany punkt nie leży w obszarze trasy profilu nr: 12");
    }
  }
}

TEST(ItemPlacement, ConfirmableOnlyWithTheTypeOrLevelWhileSearching) {
  struct Case {
    const char* name;
    bool plan;
    T table;
    bool noSearch, levelFromPointer;
    const char* typed4;  // the route grid's "Ter. istn." for terrain points, the object grid's type
    bool confirm;
    const char* hint;
  };
  const Case cases[] = {
      {"plan object without a type", true, T::Fittings, false, false, "", false,
       "Przy wskazywaniu punktu z wyszukiwaniem wymagane jest określenie typu obiektu."},
      {"plan object with a type", true, T::Fittings, false, false, "ZASUWA", true, ""},
      {"plan object without the search", true, T::Fittings, true, false, "", true, ""},
      {"plan terrain without a level", true, T::Terrain, false, false, "", false,
       "Przy wskazywaniu punktu z wyszukiwaniem wymagane jest określenie rzędnej terenu."},
      {"profile terrain without a level", false, T::Terrain, false, false, "", false,
       "Wymagane jest określenie rzędnej terenu lub włączenie opcji:  \" Rzędna z ekranu \"."},
      {"profile terrain, level from the pointer", false, T::Terrain, false, true, "", true, ""},
      {"profile terrain, typed level", false, T::Terrain, false, false, "101.2", true, ""},
      {"profile object without a type", false, T::Elements, false, false, "", false,
       "Wymagane jest określenie typu obiektu."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.plan);
    f.Rows.Nodes = {Node(10, 10, 100, 200, 110, 200)};
    f.Picks.NodeRow = 0;
    f.Picks.Points.Route = c.plan ? World(100, 200) : view::TSheetPoint{0, 0, 0, 100};
    f.Picks.Points.Cursor = c.plan ? World(105, 200) : view::TSheetPoint{0, 0, 5, 100};
    if (c.table == T::Terrain) f.Placement.RouteGrid.Values[4] = c.typed4;
    else f.Placement.ItemGrid.Values[4] = c.typed4;
    editor::TEditorState e = State(c.plan, c.table, true);
    e.NoSearch = c.noSearch;
    e.LevelFromPointer = c.levelFromPointer;
    const editor::TPlaceResult r = f.Item(e);
    EXPECT_TRUE(r.Accepted);
    EXPECT_EQ(f.Placement.ConfirmEnabled, c.confirm);
    EXPECT_EQ(r.Hint.Text, c.hint);
    // A hover says nothing.
    EXPECT_EQ(f.Item(e, false).Hint.Kind, editor::THint::TKind::Keep);
  }
}

TEST(ItemPlacement, ColumnsByOperation) {
  // Profile, a chainage from 20 to 50: the pointer at 32 m and 97.5 m.
  Fixture f(false);
  f.Rows.Nodes = {Node(50, 30, 0, 0, 0, 0)};
  f.Picks.NodeRow = 0;
  editor::TPickObject pipe;
  pipe.Nr = 4;
  pipe.Kind = editor::TObjectKind::Element;
  pipe.Shape = editor::TObjectShape::Pipe;
  pipe.Mb = 30;
  pipe.RC1 = 96;
  pipe.RC4 = 4;
  pipe.RN3 = 0.02;
  pipe.Dn = 0.5;
  f.Rows.Objects = {pipe};
  f.Picks.ObjectRow = 0;
  f.Picks.ObjectPointNr = 4;
  f.Picks.Points.Route = {0, 0, 20, 0};
  f.Picks.Points.Object = {f.Sheet.SheetX(30), f.Sheet.SheetY(96), 30, 96};
  const auto place = [&](const editor::TEditorState& e) {
    f.Picks.Points.Cursor = {f.Sheet.SheetX(32), f.Sheet.SheetY(97.5), 32, 97.5};
    f.Item(e);
    return f.Placement.ItemGrid;
  };
  editor::TItemGrid g = place(State(false, T::Elements, false, O::Adjust));
  // The pipe's middle: chainage 32, level 96 + 2 x 0.02 = 96.04, its wall above: 96.29.
  EXPECT_EQ(g.Headers[1], "dx");
  EXPECT_EQ(g.Values[0], "32.00");
  EXPECT_EQ(g.Values[1], "0.00");
  EXPECT_EQ(g.Values[2], editor::GridNumber((97.5 - 96.29) / 0.05 / 10, 2));
  EXPECT_EQ(g.Tag, 2000);

  // The level operation keeps the object's chainage and shows the level.
  g = place(State(false, T::Elements, false, O::Level));
  EXPECT_EQ(g.Headers[2], "Rz");
  EXPECT_EQ(g.Values[2], "97.50");
  EXPECT_DOUBLE_EQ(f.Picks.Points.Cursor.WorldX, 30);
  // Moving keeps its level.
  g = place(State(false, T::Elements, false, O::Location));
  EXPECT_EQ(g.Headers[2], "Odl");
  EXPECT_EQ(g.Values[2], "12.00");
  EXPECT_DOUBLE_EQ(f.Picks.Points.Cursor.WorldY, 96);
}

TEST(ItemPlacement, NothingPickedWhileChanging) {
  Fixture f(true);
  f.Rows.Nodes = {Node(10, 10, 100, 200, 110, 200)};
  f.Picks.NodeRow = 0;
  f.Picks.Points.Route = World(100, 200);
  f.Picks.Points.Cursor = World(105, 200);
  f.Placement.ItemGrid.Values = {"1", "2", "3", "Istn.", "GAZ", "", "", "", "", ""};
  f.Picks.ObjectPointNr = -1;
  f.Picks.TerrainPointNr = -1;
  const editor::TPlaceResult r = f.Item(State(true, T::Utilities, false, O::Location));
  EXPECT_FALSE(r.Accepted);
  EXPECT_EQ(f.Placement.ItemGrid.Values[0], "");
  EXPECT_EQ(f.Placement.ItemGrid.Values[3], "Istn.");
  // A picked number of 0 is told apart from none.
  f.Picks.ObjectPointNr = 0;
  EXPECT_EQ(f.Item(State(true, T::Utilities, false, O::Location)).Hint.Text,
            "Brak obiektu w obszarze trasy profilu nr: 12");
}

TEST(ItemDefaults, RememberedPerObjectTable) {
  editor::TItemDefaults d{};
  editor::TItemGrid g;
  g.Values = {"0", "1", "2", "Proj.", "GAZ", "PE", "g1", "96", "95", "0.1"};
  editor::StoreItemDefaults(d, T::Fittings, g);
  editor::StoreItemDefaults(d, T::Route, g);  // not an object table
  editor::TItemGrid fittings, elements;
  editor::RestoreItemDefaults(d, T::Fittings, fittings);
  editor::RestoreItemDefaults(d, T::Elements, elements);
  EXPECT_EQ(fittings.Values[3], "Proj.");
  EXPECT_EQ(fittings.Values[9], "0.1");
  EXPECT_EQ(fittings.Values[0], "");
  EXPECT_EQ(elements.Values[4], "");
  EXPECT_EQ(d[7 + 1], "GAZ");
}

TEST(PointedLevelText, DollarUpToTenMetres) {
  text::DecimalSeparator = '.';
  EXPECT_EQ(editor::PointedLevelText(8.25), "$8.25");
  EXPECT_EQ(editor::PointedLevelText(-1.5), "$-1.50");
  EXPECT_EQ(editor::PointedLevelText(10), "$10.00");
  EXPECT_EQ(editor::PointedLevelText(10.004), "$10.00");  // prints as 10.00, read as relative without it
  EXPECT_EQ(editor::PointedLevelText(10.006), "10.01");
  EXPECT_EQ(editor::PointedLevelText(12.5), "12.50");
  EXPECT_EQ(editor::PointedLevelText(12.5, true), "$12.50");
  EXPECT_EQ(editor::PointedLevelText(std::numeric_limits<double>::quiet_NaN()), "");
  text::DecimalSeparator = ',';
  EXPECT_EQ(editor::PointedLevelText(7.35), "$7,35");
  text::DecimalSeparator = '.';
}

}  // namespace
