// The dispatch of a sheet window's events among the editor's modes, with a recording confirmation:
// which branch a press takes, when a click is accepted, the held-button confirmation, Enter and the
// OK button, and the data cursors following the pointer only from record to record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditorConfirm.h"
#include "editor/EditorModes.h"
#include "editor/EditorPanel.h"
#include "editor/EditorState.h"
#include "editor/PickSnapshot.h"
#include "editor/Picks.h"
#include "platform/text/DecimalMark.h"

namespace {

using O = editor::TEditOperation;
using T = editor::TEditTable;
using Branch = editor::TMouseDownOutcome::TBranch;

// Records each confirmation and answers with a refusal when told to.
class Recorder : public editor::TConfirmSink {
 public:
  std::vector<std::string> Calls;
  std::optional<std::string> Refuse;
  editor::TConfirmResult ConfirmRoute(const editor::TEditorState&, const editor::TPicks&,
                                      const editor::TRouteGrid& grid, std::string_view entry) override {
    Calls.push_back("route " + grid.Values[0] + " [" + std::string(entry) + "]");
    return {!Refuse, Refuse};
  }
  editor::TConfirmResult ConfirmItem(const editor::TEditorState&, const editor::TPicks&,
                                     const editor::TItemGrid& grid, std::string_view entry) override {
    Calls.push_back("item " + grid.Values[0] + " [" + std::string(entry) + "]");
    return {!Refuse, Refuse};
  }
};

editor::TPickNode Node(int nr, double mb, double odl, double ox, double oy, double x, double y) {
  editor::TPickNode n;
  n.Nr = nr;
  n.Mb = mb;
  n.Odl = odl;
  n.OX = ox;
  n.OY = oy;
  n.X = x;
  n.Y = y;
  n.ODn = 0.3;
  n.HasXY = true;
  return n;
}

// The plan: a route east from (1000, 2000) through (1020, 2000) to (1040, 2000), at 0.5 m per mm.
struct Fixture {
  Recorder Sink;
  editor::TEditorDispatcher D{Sink};
  editor::TPickSnapshot Rows;
  editor::TPickSheet Sheet;
  editor::TPicks Picks;
  view::TPointerState Pointer;
  int Px = 10;
  Fixture() {
    text::DecimalSeparator = '.';
    Rows.Nodes = {Node(1, 0, 0, 1000, 2000, 1000, 2000), Node(2, 20, 20, 1000, 2000, 1020, 2000),
                  Node(3, 40, 20, 1020, 2000, 1040, 2000)};
    Sheet.Transform.Plan = true;
    Sheet.Transform.HorzScale = Sheet.Transform.VertScale = Sheet.Transform.BaseHorzScale = 0.5;
    Sheet.Transform.OriginX = 1000;
    Sheet.Transform.OriginY = 2000;
    Pointer.LastMouseX = Pointer.LastMouseY = 1;
    D.Editor.Plan = true;
    D.Editor.On = true;
  }
  editor::TEditorInput In(std::string_view entry = "") const {
    editor::TEditorInput in{Rows, Sheet};
    in.ViewActive = true;
    in.ProfileNumber = 3;
    in.EntryText = entry;
    return in;
  }
  editor::TPointerEvent At(double x, double y, view::TShiftState shift = view::kNoButtons, uint64_t ms = 0) {
    editor::TPointerEvent e;
    e.Shift = shift;
    e.X = ++Px;  // every event at a new pixel
    e.Y = 20;
    e.PaneWidth = 500;
    e.At = Sheet.PlanPoint(x, y);
    e.TimeMs = ms;
    return e;
  }
  editor::TMoveOutcome Hover(double x, double y) { return D.MouseMove(In(), Picks, Pointer, At(x, y)); }
  editor::TMouseDownOutcome Click(double x, double y, view::TShiftState shift = view::kLeftButton, uint64_t ms = 0) {
    editor::TPointerEvent e = At(x, y, shift, ms);
    e.X = Px - 1;  // pressed where the last move was
    return D.MouseDown(In(), Picks, Pointer, e);
  }
};

TEST(EditorModes, HeldButtonConfirmsAfterOneSecond) {
  Fixture f;
  f.D.Editor.Adding = true;
  f.Hover(1050, 2000);
  const editor::TMouseDownOutcome down = f.Click(1050, 2000, view::kLeftButton, 5000);
  ASSERT_EQ(down.Branch, Branch::Editor);
  EXPECT_TRUE(down.Editor.Accepted);
  EXPECT_EQ(down.Editor.Focus, 4);
  EXPECT_EQ(down.Editor.Hint.Text, "Potwierdzenie automatyczne po upływie 1 s.");
  EXPECT_EQ(down.Editor.Feedback, editor::TFeedbackDraw::AtPointer);
  EXPECT_EQ(*down.Editor.Prompt, "Dostawienie nowego punktu na końcu trasy");
  EXPECT_TRUE(f.D.Hold.Running());
  EXPECT_FALSE(f.D.Tick(f.In(), f.Picks, 5999).has_value());
  EXPECT_TRUE(f.Sink.Calls.empty());
  EXPECT_TRUE(f.D.Tick(f.In(), f.Picks, 6000).has_value());
  EXPECT_FALSE(f.D.Tick(f.In(), f.Picks, 7000).has_value());
  EXPECT_EQ(f.Sink.Calls, std::vector<std::string>{"route 10.00 []"});

  // Released early: the placement waits for Enter or the OK button.
  f.Click(1050, 2000, view::kLeftButton, 8000);
  f.D.MouseUp(f.At(1050, 2000));
  EXPECT_FALSE(f.D.Tick(f.In(), f.Picks, 9500).has_value());
  EXPECT_FALSE(f.D.Key(f.In(), f.Picks, {27}).has_value());
  EXPECT_TRUE(f.D.Key(f.In("2.5"), f.Picks, {editor::kEnterKey}).has_value());
  EXPECT_EQ(f.Sink.Calls.back(), "route 10.00 [2.5]");
  // Placed anew: the OK button confirms while the panel is shown.
  f.Hover(1050, 2000);
  editor::TEditorInput hidden = f.In();
  hidden.PanelVisible = false;
  EXPECT_FALSE(f.D.OkButton(hidden, f.Picks).has_value());
  EXPECT_TRUE(f.D.OkButton(f.In(), f.Picks).has_value());
  EXPECT_EQ(f.Sink.Calls.size(), 3u);
}

TEST(EditorModes, AdjustmentWithSearchConfirmsAtOnce) {
  Fixture f;
  f.D.Editor.Operation = O::Adjust;
  f.Sink.Refuse = "nie";
  f.Hover(1019, 2001);
  const editor::TMouseDownOutcome down = f.Click(1019, 2001);
  ASSERT_EQ(down.Branch, Branch::Editor);
  EXPECT_TRUE(down.Editor.ConfirmNow);
  ASSERT_TRUE(down.Editor.Confirmed.has_value());
  EXPECT_EQ(down.Editor.Confirmed->Hint.Text, "nie");
  EXPECT_FALSE(f.D.Hold.Running());
  EXPECT_EQ(f.Sink.Calls.size(), 1u);
  // Without the search the same click waits for the held button.
  f.D.Editor.NoSearch = true;
  const editor::TMouseDownOutcome waiting = f.Click(1019, 2001);
  EXPECT_FALSE(waiting.Editor.ConfirmNow);
  EXPECT_TRUE(f.D.Hold.Running());
  EXPECT_EQ(f.Sink.Calls.size(), 1u);
}

// Moving a node looks for it on every hover, also with "bez wyszukiwania" checked before the
// move greyed it: the hover picks the nearest node and a single click places it there.
TEST(EditorModes, AMoveHoverPicksTheNearestNodeAndAClickPlacesIt) {
  Fixture f;
  f.D.Editor.Operation = O::Location;
  f.D.Editor.NoSearch = true;
  f.Hover(1032, 2001);
  EXPECT_EQ(f.Picks.PickedRouteNr, 3);
  f.Hover(1027, 2001);
  EXPECT_EQ(f.Picks.PickedRouteNr, 2);
  const editor::TMouseDownOutcome down = f.Click(1027, 2001);
  ASSERT_EQ(down.Branch, Branch::Editor);
  EXPECT_TRUE(down.Editor.Accepted);
  EXPECT_NE(down.Editor.Hint.Text, editor::kDoubleClickHint);
  EXPECT_TRUE(f.D.Placement.ConfirmEnabled);
  EXPECT_EQ(f.D.Placement.RouteGrid.Values[1], "1027.000");
  EXPECT_TRUE(f.D.Hold.Running());
}

// A change that does not search ("bez wyszukiwania" checked for the plan's adjustment) picks no
// node on a hover: with none chosen (none double-clicked) a click places nothing and says how to
// choose one; once a node is chosen the click places it.
TEST(EditorModes, AChangeWithoutTheSearchAndWithoutAChosenNodePlacesNothing) {
  Fixture f;
  f.D.Editor.Operation = O::Adjust;
  f.D.Editor.NoSearch = true;
  ASSERT_FALSE(f.D.Editor.Searching());
  f.Hover(1039, 2001);
  editor::TMouseDownOutcome down = f.Click(1039, 2001);
  ASSERT_EQ(down.Branch, Branch::Editor);
  EXPECT_FALSE(down.Editor.Accepted);
  EXPECT_EQ(down.Editor.Hint.Text, editor::kDoubleClickHint);
  EXPECT_FALSE(f.D.Placement.ConfirmEnabled);
  EXPECT_TRUE(f.D.Placement.RouteGrid.Values[1].empty());
  EXPECT_FALSE(f.D.Hold.Running());
  f.Picks.PickedRouteNr = 3;
  f.Picks.Points.Route = f.Sheet.PlanPoint(1040, 2000);
  down = f.Click(1039, 2001);
  EXPECT_TRUE(down.Editor.Accepted);
  EXPECT_TRUE(f.D.Placement.ConfirmEnabled);
  EXPECT_FALSE(f.D.Placement.RouteGrid.Values[1].empty());
}

// A confirmation that wrote consumes the placement: Enter, the OK button or the held button again
// confirm nothing until the user places anew (the window's own re-tracking of the pointer is no
// placement) or types a value; the data fields confirm their typed text, empty or not.
TEST(EditorModes, AConfirmationIsNotRepeatedWithoutANewPlacement) {
  Fixture f;
  f.D.Editor.Adding = true;
  f.Hover(1050, 2000);
  f.Click(1050, 2000);
  f.D.MouseUp(f.At(1050, 2000));
  ASSERT_TRUE(f.D.Key(f.In(), f.Picks, {editor::kEnterKey}).has_value());
  EXPECT_FALSE(f.D.Key(f.In(), f.Picks, {editor::kEnterKey}).has_value());
  EXPECT_FALSE(f.D.OkButton(f.In(" "), f.Picks).has_value());
  editor::TPointerEvent again = f.At(1051, 2000);
  again.Synthetic = true;
  f.D.MouseMove(f.In(), f.Picks, f.Pointer, again);
  EXPECT_FALSE(f.D.Key(f.In(), f.Picks, {editor::kEnterKey}).has_value());
  EXPECT_EQ(f.Sink.Calls.size(), 1u);
  // A typed value, then a move of the user's.
  EXPECT_TRUE(f.D.Key(f.In("2.5"), f.Picks, {editor::kEnterKey}).has_value());
  f.Hover(1052, 2000);
  EXPECT_TRUE(f.D.OkButton(f.In(), f.Picks).has_value());
  EXPECT_EQ(f.Sink.Calls.size(), 3u);
  // A refused confirmation wrote nothing: Enter tries again.
  f.Sink.Refuse = "nie";
  f.Hover(1053, 2000);
  EXPECT_TRUE(f.D.Key(f.In(), f.Picks, {editor::kEnterKey}).has_value());
  EXPECT_TRUE(f.D.Key(f.In(), f.Picks, {editor::kEnterKey}).has_value());
  f.Sink.Refuse.reset();
  // The data fields write the typed text each time.
  f.D.Editor.Adding = false;
  f.D.Editor.Operation = O::Data;
  EXPECT_TRUE(f.D.Key(f.In(""), f.Picks, {editor::kEnterKey}).has_value());
  EXPECT_TRUE(f.D.Key(f.In(""), f.Picks, {editor::kEnterKey}).has_value());
}

TEST(EditorModes, ObjectWithoutTypeIsNotAccepted) {
  Fixture f;
  f.D.Editor.Table = T::Utilities;
  f.D.Editor.Adding = true;
  f.Hover(1005, 2000.1);
  editor::TMouseDownOutcome down = f.Click(1005, 2000.1);
  ASSERT_EQ(down.Branch, Branch::Editor);
  EXPECT_FALSE(down.Editor.Accepted);
  EXPECT_EQ(down.Editor.Focus, 2);
  EXPECT_EQ(down.Editor.Hint.Text, "Przy wskazywaniu punktu z wyszukiwaniem wymagane jest określenie typu obiektu.");
  EXPECT_FALSE(f.D.Hold.Running());
  EXPECT_EQ(f.D.Placement.ItemGrid.Values[0], "5.00");
  // With the type the click is accepted; Enter writes the object.
  f.D.Placement.ItemGrid.Values[4] = "GAZ";
  f.Hover(1005, 2000.1);
  down = f.Click(1005, 2000.1, view::kLeftButton, 100);
  EXPECT_TRUE(down.Editor.Accepted);
  EXPECT_TRUE(f.D.Hold.Running());
  f.D.Key(f.In(), f.Picks, {editor::kEnterKey});
  EXPECT_EQ(f.Sink.Calls, std::vector<std::string>{"item 5.00 []"});
  // Far off the route: refused with the profile's number.
  f.Hover(1005, 2003);
  down = f.Click(1005, 2003);
  EXPECT_EQ(down.Editor.Hint.Text, "Wskazany punkt nie leży w obszarze trasy profilu nr: 3");
}

TEST(EditorModes, PressBranches) {
  Fixture f;
  // The data fields: every press picks again.
  f.D.Editor.Operation = O::Data;
  EXPECT_EQ(f.Click(1010, 2000, view::kCtrlLeft).Branch, Branch::DataPick);
  EXPECT_TRUE(f.Click(1010, 2000).Editor.Repick);

  // Ctrl with the left button starts a zoom window even with the editor on; the next left click
  // inside confirms it.
  f.D.Editor.Operation = O::None;
  editor::TMouseDownOutcome down = f.Click(1010, 2000, view::kCtrlLeft);
  EXPECT_EQ(down.Branch, Branch::Pointer);
  EXPECT_TRUE(down.Pointer.RectStarted);
  f.Pointer.Rect.EndX = f.Pointer.Rect.StartX + 40;
  f.Pointer.Rect.EndY = f.Pointer.Rect.StartY + 40;
  editor::TPointerEvent inside = f.At(0, 0, view::kLeftButton);
  inside.X = f.Pointer.Rect.StartX + 20;
  inside.Y = f.Pointer.Rect.StartY + 20;
  down = f.D.MouseDown(f.In(), f.Picks, f.Pointer, inside);
  EXPECT_EQ(down.Branch, Branch::Pointer);
  EXPECT_TRUE(down.Pointer.Zoom);

  // An inactive window's click is the pointer's: a pan starts; the middle button always pans.
  f.Pointer = {};
  editor::TEditorInput inactive = f.In();
  inactive.ViewActive = false;
  down = f.D.MouseDown(inactive, f.Picks, f.Pointer, f.At(1010, 2000, view::kLeftButton));
  EXPECT_EQ(down.Branch, Branch::Pointer);
  EXPECT_TRUE(down.Pointer.PanStarted);
  EXPECT_EQ(f.Click(1010, 2000, view::kMiddleButton).Branch, Branch::Pointer);

  // Measuring with the editor off: the click is the base of all five points.
  f.D.Editor.On = false;
  editor::TEditorInput measuring = f.In();
  measuring.Measuring = true;
  down = f.D.MouseDown(measuring, f.Picks, f.Pointer, f.At(1012, 2003, view::kLeftButton));
  EXPECT_TRUE(down.Pointer.SetBase);
  EXPECT_EQ(down.Editor.Feedback, editor::TFeedbackDraw::AtPointer);
  for (const view::TSheetPoint* p : {&f.Picks.Points.Cursor, &f.Picks.Points.Route, &f.Picks.Points.Anchor,
                                     &f.Picks.Points.Terrain, &f.Picks.Points.Object}) {
    EXPECT_DOUBLE_EQ(p->WorldX, 1012);
    EXPECT_DOUBLE_EQ(p->WorldY, 2003);
  }
  EXPECT_TRUE(f.Sink.Calls.empty());
}

TEST(EditorModes, DataCursorsFollowOnlyFromRecordToRecord) {
  Fixture f;  // changing route nodes on the plan: the nearest node
  EXPECT_TRUE(f.Hover(1019, 2001).Editor.MoveRoute);
  EXPECT_EQ(f.Picks.PickedRouteNr, 2);
  EXPECT_FALSE(f.Hover(1021, 2001).Editor.MoveRoute);
  // Of two equally near nodes the earlier.
  EXPECT_TRUE(f.Hover(1010, 2000).Editor.MoveRoute);
  EXPECT_EQ(f.Picks.PickedRouteNr, 1);
  EXPECT_TRUE(f.Hover(1039, 2000).Editor.MoveRoute);
  EXPECT_EQ(f.Picks.PickedRouteNr, 3);
  // The same pixel again is no hover at all.
  editor::TPointerEvent same = f.At(1039, 2000);
  same.X = f.Px - 1;
  EXPECT_EQ(f.D.MouseMove(f.In(), f.Picks, f.Pointer, same).Pointer.What, view::TMoveResult::Inert);
}

TEST(EditorModes, HoverWithoutSearchKeepsTheSavedFeedback) {
  Fixture f;
  f.D.Editor.Adding = true;
  f.D.Editor.NoSearch = true;
  const editor::TMoveOutcome m = f.Hover(1030, 2005);
  EXPECT_EQ(m.Editor.Feedback, editor::TFeedbackDraw::Saved);
  EXPECT_FALSE(m.Editor.Placed);
  EXPECT_FALSE(m.Editor.MoveRoute);
  // The import takes the pointer: the import grid gets the focus.
  f.D.Editor.Import = true;
  EXPECT_EQ(f.Hover(1030, 2006).Editor.Focus, 3);
}

TEST(EditorModes, ModeChangeDropsThePlacementAndRestoresObjectValues) {
  Fixture f;
  f.D.Editor.Table = T::Elements;
  f.D.Placement.ItemGrid.Values[4] = "RURA";
  f.D.GridEdited(f.In(), f.Picks, true);
  f.D.Placement.ItemGrid.Values[4] = "";
  f.D.Hold.Start(0);
  f.D.Feedback.RecordFeedbackPending = true;
  const editor::TModeChange c = f.D.ChangeMode(f.In(), f.Picks);
  EXPECT_FALSE(f.D.Hold.Running());
  EXPECT_FALSE(f.D.Feedback.RecordFeedbackPending);
  EXPECT_EQ(f.D.Placement.ItemGrid.Values[4], "RURA");
  EXPECT_EQ(c.Panel.Focus, 2);
}

TEST(HoldTimer, StartsStopsAndFiresOnce) {
  editor::THoldTimer t;
  EXPECT_FALSE(t.Tick(5000));
  t.Start(1000);
  EXPECT_FALSE(t.Tick(500));  // a clock behind the start never fires
  EXPECT_FALSE(t.Tick(1999));
  t.Stop();
  EXPECT_FALSE(t.Tick(2500));
  t.Start(3000);
  EXPECT_TRUE(t.Tick(4000));
  EXPECT_FALSE(t.Running());
  EXPECT_FALSE(t.Tick(4001));
}

}  // namespace
