// The edit feedback over a sheet, painted into a recording canvas: the anchor cross, the pointer's
// cross and rubber line, the rounding rays and arcs, the records' marks, what a move removes and
// what a repaint forgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/EditFeedback.h"
#include "editor/EditorState.h"
#include "view/DisplayPainter.h"

namespace {

using editor::TEditFeedback;
using editor::TEditOperation;
using editor::TEditorState;
using editor::TEditTable;
using editor::TFeedbackInput;
using view::TPixelPoint;
using view::TRecordingCanvas;

// The plan at 0.5 m per mm, 2 px per mm, pane offsets (10, 20): world (1000, 2000) is pixel
// (10, 420), one metre four pixels.
view::TSheetTransform PlanView(double zoom = 2, double mpm = 0.5) {
  view::TSheetTransform t;
  t.Plan = true;
  t.Zoom = zoom;
  t.HorzScale = t.VertScale = mpm;
  t.OriginX = 1000;
  t.OriginY = 2000;
  t.SheetXMin = 0;
  t.SheetYMax = 200;
  return t;
}

TEditorState Editor(TEditTable table, bool adding, TEditOperation op = TEditOperation::None) {
  TEditorState e;
  e.Plan = true;
  e.On = true;
  e.Table = table;
  e.Adding = adding;
  e.Operation = op;
  return e;
}

view::TSheetPoints Anchored(double x, double y) {
  view::TSheetPoints p;
  p.Anchor = {0, 0, x, y};
  return p;
}

struct TSegment {
  TPixelPoint A, B;
  bool operator==(const TSegment&) const = default;
};

struct TPainted {
  std::vector<TSegment> Lines;
  std::vector<TRecordingCanvas::Call> Arcs;
};

TPainted Paint(const TEditFeedback& fb, int pane = 1) {
  TRecordingCanvas canvas;
  editor::PaintEditFeedback(fb, pane, view::TBackground::White, canvas);
  TPainted out;
  for (const auto& c : canvas.Calls) {
    EXPECT_EQ(c.Pen.Style, view::TPenStyle::Dotted);
    EXPECT_EQ(c.Pen.Width, 0);
    EXPECT_EQ(c.Pen.Colour, 0x000000u);
    if (c.What == TRecordingCanvas::Kind::Arc) out.Arcs.push_back(c);
    if (c.What == TRecordingCanvas::Kind::Lines)
      for (size_t i = 0; i + 1 < c.Points.size(); i += 2) out.Lines.push_back({c.Points[i], c.Points[i + 1]});
  }
  return out;
}

// The two diagonals of a cross of half-size h at p.
std::vector<TSegment> Cross(TPixelPoint p, int h) {
  return {{{p.X - h, p.Y - h}, {p.X + h, p.Y + h}}, {{p.X - h, p.Y + h}, {p.X + h, p.Y - h}}};
}

bool Has(const std::vector<TSegment>& lines, const std::vector<TSegment>& wanted) {
  for (const TSegment& w : wanted)
    if (std::find(lines.begin(), lines.end(), w) == lines.end()) return false;
  return true;
}

bool Touches(const std::vector<TSegment>& lines, TPixelPoint p) {
  return std::any_of(lines.begin(), lines.end(), [&](const TSegment& s) { return s.A == p || s.B == p; });
}

TEST(EditFeedbackTest, DirectionFromTheAnchor) {
  const struct {
    double x, y, reference, degrees;
  } cases[] = {
      {0, 5, 0, 90},    {0, -5, 0, -90}, {0, 0, 0, -90},  // straight up, down, on the anchor
      {3, 3, 0, 45},    {-3, 0, 0, 180}, {-3, -3, 0, -135},
      {0, 5, 30, 60},   {0, -5, 120, 150}, {1, 0, -180, 180},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(editor::FeedbackDirection(0, 0, c.x, c.y, c.reference), c.degrees, 1e-9) << c.x << " " << c.y;
}

// Measuring with the editor off shows only the anchor cross, 6 mm of paper each way.
TEST(EditFeedbackTest, MeasuringShowsTheAnchorCross) {
  TEditorState e = Editor(TEditTable::Route, false);
  e.On = false;
  const view::TSheetTransform t = PlanView();
  const view::TSheetPoints points = Anchored(1010, 2005);
  TEditFeedback fb;
  editor::DrawEditFeedback(fb, {e, t, 1, 10, 20, 1020, 2005, 0, points, true});
  const TPainted p = Paint(fb);
  EXPECT_EQ(p.Lines, Cross({50, 400}, 12));
  EXPECT_TRUE(p.Arcs.empty());
  EXPECT_TRUE(fb.AnchorCrossShown);
  EXPECT_EQ(fb.SavedAnchor.WorldX, 1010);
  EXPECT_FALSE(fb.RouteFeedbackShown);
  // Without measuring nothing is drawn while the editor is off.
  TEditFeedback none;
  editor::DrawEditFeedback(none, {e, t, 1, 10, 20, 1020, 2005, 0, points, false});
  EXPECT_TRUE(Paint(none).Lines.empty());
}

// Each move removes what the previous one drew: moving twice to the same point shows what one move
// shows, and moving away leaves nothing at the old point.
TEST(EditFeedbackTest, EachMoveRemovesThePreviousMarks) {
  TEditorState e = Editor(TEditTable::Route, true);
  e.NoSearch = true;  // the anchor cross too
  const view::TSheetTransform t = PlanView();
  const view::TSheetPoints points = Anchored(1000, 2000);
  TEditFeedback once, twice, away;
  const TFeedbackInput at{e, t, 1, 10, 20, 1010, 2000, 0, points};
  editor::DrawEditFeedback(once, at);
  editor::DrawEditFeedback(twice, at);
  editor::DrawEditFeedback(twice, at);
  EXPECT_EQ(Paint(once).Lines, Paint(twice).Lines);
  const TPainted p = Paint(once);
  // The anchor cross, the pointer's small cross and the rubber line from the anchor.
  EXPECT_TRUE(Has(p.Lines, Cross({10, 420}, 12)));
  EXPECT_TRUE(Has(p.Lines, Cross({50, 420}, 6)));
  EXPECT_TRUE(Has(p.Lines, {{{10, 420}, {50, 420}}}));
  EXPECT_EQ(p.Lines.size(), 5u);
  editor::DrawEditFeedback(away, at);
  editor::DrawEditFeedback(away, {e, t, 1, 10, 20, 1005, 2010, 0, points});
  const TPainted q = Paint(away);
  EXPECT_EQ(q.Lines.size(), 5u);
  EXPECT_FALSE(Touches(q.Lines, {50, 420}));
  EXPECT_FALSE(Touches(q.Lines, {44, 414}));
  EXPECT_TRUE(Has(q.Lines, Cross({30, 380}, 6)));
  EXPECT_EQ(away.FeedbackX, 1005);
  EXPECT_EQ(away.FeedbackY, 2010);
  EXPECT_NEAR(away.FeedbackDistance, std::hypot(5, 10), 1e-12);
}

// Adding route nodes on the plan with the angle rounded: no pointer cross and no rubber line, but
// three rays, three arcs around the anchor and a small cross at the rounded point (1 m, 1°).
TEST(EditFeedbackTest, AngleRoundingShowsRaysArcsAndTheRoundedPoint) {
  TEditorState e = Editor(TEditTable::Route, true);
  e.Rounding = true;
  e.DistanceStep = 6;
  e.AngleStep = 2;
  const view::TSheetTransform t = PlanView();
  const view::TSheetPoints points = Anchored(1000, 2000);
  TEditFeedback fb;
  editor::DrawEditFeedback(fb, {e, t, 1, 10, 20, 1010.3, 2000.4, 0, points});
  const TPainted p = Paint(fb);
  EXPECT_FALSE(fb.PointerCross.Shown());
  EXPECT_FALSE(fb.RubberLine.Shown());
  EXPECT_FALSE(fb.AnchorCross.Shown());  // searching, adding route nodes
  // 10.31 m at 2.22° rounds to 10 m at 2°.
  EXPECT_NEAR(fb.FeedbackDistance, 10, 1e-12);
  EXPECT_NEAR(fb.FeedbackAngle, 2, 1e-12);
  const double r = 2 * M_PI / 180;
  const TPixelPoint rounded{view::ToPixel(10 + 4 * 10 * std::cos(r)), view::ToPixel(420 - 4 * 10 * std::sin(r))};
  EXPECT_EQ(rounded, (TPixelPoint{50, 419}));
  EXPECT_TRUE(Has(p.Lines, Cross(rounded, 6)));
  // Rays of 2 steps (4 px each) beyond the distance (40 px), at 2° and 1° either side.
  for (double deg : {2.0, 1.0, 3.0}) {
    const double a = deg * M_PI / 180;
    const TPixelPoint end{10 + view::ToPixel(48 * std::cos(a)), 420 - view::ToPixel(48 * std::sin(a))};
    EXPECT_TRUE(Has(p.Lines, {{{10, 420}, end}})) << deg;
  }
  EXPECT_EQ(p.Lines.size(), 5u);
  ASSERT_EQ(p.Arcs.size(), 3u);
  std::vector<int> radii;
  for (const auto& c : p.Arcs) {
    radii.push_back((c.Points[1].X - c.Points[0].X) / 2);
    EXPECT_EQ(c.Points[0].X + c.Points[1].X, 20);  // centred on the anchor
    EXPECT_EQ(c.Points[0].Y + c.Points[1].Y, 840);
  }
  EXPECT_EQ(radii, (std::vector<int>{40, 36, 44}));
  // From 1.5 steps before the direction, counter-clockwise to 1.5 after.
  const auto& first = p.Arcs[0].Points;
  EXPECT_EQ(first[2], (TPixelPoint{10 + view::ToPixel(40 * std::cos(0.5 * M_PI / 180)),
                                    420 - view::ToPixel(40 * std::sin(0.5 * M_PI / 180))}));
  EXPECT_EQ(first[3], (TPixelPoint{10 + view::ToPixel(40 * std::cos(3.5 * M_PI / 180)),
                                    420 - view::ToPixel(40 * std::sin(3.5 * M_PI / 180))}));
  // Moving a node (an edit mode) shows the pointer and the rubber line again.
  TEditorState moving = e;
  moving.Adding = false;
  moving.Operation = TEditOperation::Location;
  TEditFeedback m;
  editor::DrawEditFeedback(m, {moving, t, 1, 10, 20, 1010.3, 2000.4, 0, points});
  EXPECT_TRUE(m.PointerCross.Shown());
  EXPECT_TRUE(m.RubberLine.Shown());
  EXPECT_FALSE(m.RoundingMarks.Shown());
}

// The distance step "Auto" (and an item beyond the list) puts the arcs 0.5 m apart for plan scales
// from 0.5 to just under 1 m per mm, 1 m apart otherwise.
TEST(EditFeedbackTest, AutoDistanceStepFollowsThePlanScale) {
  const struct {
    int item;
    double mpm, metres;
  } cases[] = {{0, 0.5, 0.5}, {0, 0.999, 0.5}, {0, 1, 1}, {0, 0.25, 1}, {0, 2, 1},
               {1, 0.1, 0.05}, {4, 0.5, 0.25}, {6, 0.5, 1}, {7, 0.5, 0.5}, {7, 2, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(editor::FeedbackDistanceStep(c.item, c.mpm), c.metres) << c.item << " " << c.mpm;
    // The arcs as drawn: their radii's step in pixels back to metres (10 px per mm).
    TEditorState e = Editor(TEditTable::Route, true);
    e.Rounding = true;
    e.DistanceStep = c.item;
    const view::TSheetTransform t = PlanView(10, c.mpm);
    TEditFeedback fb;
    editor::DrawEditFeedback(fb, {e, t, 1, 0, 0, 1050, 2000, 0, Anchored(1000, 2000)});
    const TPainted p = Paint(fb);
    ASSERT_EQ(p.Arcs.size(), 3u);
    const int step = (p.Arcs[2].Points[1].X - p.Arcs[0].Points[1].X);
    EXPECT_NEAR(step * c.mpm / 10, c.metres, 0.05 * c.metres) << c.item << " " << c.mpm;
  }
  EXPECT_EQ(editor::FeedbackAngleStep(0), 5);
  EXPECT_EQ(editor::FeedbackAngleStep(4), 2.5);
  EXPECT_EQ(editor::FeedbackAngleStep(9), 5);
}

// A route without coordinates shows the crosses, but no rubber line and no rounding marks.
TEST(EditFeedbackTest, RouteWithoutCoordinatesShowsOnlyTheCrosses) {
  TEditorState e = Editor(TEditTable::Route, true);
  e.NoSearch = true;
  e.Rounding = true;
  e.AngleStep = 3;
  const view::TSheetTransform t = PlanView();
  TEditFeedback fb;
  TFeedbackInput in{e, t, 1, 10, 20, 1010, 2000, 0, Anchored(1000, 2000)};
  in.RouteWithoutCoordinates = true;
  editor::DrawEditFeedback(fb, in);
  const TPainted p = Paint(fb);
  EXPECT_EQ(p.Lines.size(), 4u);
  EXPECT_TRUE(Has(p.Lines, Cross({10, 420}, 12)));
  EXPECT_TRUE(Has(p.Lines, Cross({50, 420}, 6)));
  EXPECT_TRUE(p.Arcs.empty());
  EXPECT_TRUE(fb.RouteFeedbackShown);
}

// Terrain points and objects: while a placement waits, a cross at the pointer, a tick across it for
// objects (not while adjusting a description) and, in an edit mode, a line from the record; without
// a placement waiting the marks go.
TEST(EditFeedbackTest, RecordMarks) {
  const view::TSheetTransform t = PlanView();
  view::TSheetPoints points = Anchored(1000, 2000);
  points.Object = {0, 0, 1005, 2000};
  points.Terrain = {0, 0, 1000, 2005};
  const struct {
    TEditTable table;
    bool adding;
    TEditOperation op;
    bool line, tick;
    TPixelPoint record;
  } cases[] = {
      {TEditTable::Utilities, true, TEditOperation::None, false, true, {30, 420}},
      {TEditTable::Utilities, false, TEditOperation::Location, true, true, {30, 420}},
      {TEditTable::Elements, false, TEditOperation::Adjust, true, false, {30, 420}},
      {TEditTable::Terrain, false, TEditOperation::Location, true, false, {10, 400}},
  };
  for (const auto& c : cases) {
    const TEditorState e = Editor(c.table, c.adding, c.op);
    TEditFeedback fb;
    fb.RecordFeedbackPending = true;
    editor::DrawEditFeedback(fb, {e, t, 1, 10, 20, 1010, 2000, 90, points});
    const TPainted p = Paint(fb);
    EXPECT_TRUE(Has(p.Lines, Cross({50, 420}, 6))) << int(c.table);
    // The tick across the pointer at the reference angle: 90° makes it horizontal, 24 px each way.
    EXPECT_EQ(Has(p.Lines, {{{26, 420}, {74, 420}}}), c.tick) << int(c.table);
    EXPECT_EQ(Has(p.Lines, {{c.record, {50, 420}}}), c.line) << int(c.table);
    // The anchor cross: the record tables show it always.
    EXPECT_TRUE(Has(p.Lines, Cross({10, 420}, 12))) << int(c.table);
    EXPECT_EQ(p.Lines.size(), 4u + (c.tick ? 1 : 0) + (c.line ? 1 : 0)) << int(c.table);
    EXPECT_EQ(fb.RecordCursorX, 1010);
    EXPECT_EQ(fb.RecordAngle, 90);
    // The placement confirmed: the next move removes them.
    fb.RecordFeedbackPending = false;
    editor::DrawEditFeedback(fb, {e, t, 1, 10, 20, 1012, 2000, 90, points});
    EXPECT_EQ(Paint(fb).Lines, Cross({10, 420}, 12)) << int(c.table);
    EXPECT_FALSE(fb.RecordFeedbackShown);
  }
}

// Nothing is drawn while changing records that are not there, with no table, or in the data
// operation; measuring or adding draws anyway.
TEST(EditFeedbackTest, NothingToShow) {
  const view::TSheetTransform t = PlanView();
  const view::TSheetPoints points = Anchored(1000, 2000);
  const struct {
    TEditTable table;
    bool adding;
    TEditOperation op;
    bool terrainRows, objectRows, measuring, drawn;
  } cases[] = {
      {TEditTable::Terrain, false, TEditOperation::Location, false, true, false, false},
      {TEditTable::Terrain, false, TEditOperation::Location, true, true, false, true},
      {TEditTable::Fittings, false, TEditOperation::Location, true, false, false, false},
      {TEditTable::Fittings, true, TEditOperation::None, true, false, false, true},
      {TEditTable::None, false, TEditOperation::Location, true, true, false, false},
      {TEditTable::Route, false, TEditOperation::Data, true, true, false, false},
      {TEditTable::Route, false, TEditOperation::Data, true, true, true, true},
  };
  for (const auto& c : cases) {
    const TEditorState e = Editor(c.table, c.adding, c.op);
    TEditFeedback fb;
    fb.AnchorCross.Pane = 1;
    fb.AnchorCross.Shapes = {{false, {1, 1}, {2, 2}}};
    fb.AnchorCrossShown = true;
    TFeedbackInput in{e, t, 1, 10, 20, 1010, 2000, 0, points, c.measuring};
    in.TerrainRows = c.terrainRows;
    in.ObjectRows = c.objectRows;
    editor::DrawEditFeedback(fb, in);
    // Untouched: the old mark stays.
    EXPECT_EQ(Has(Paint(fb).Lines, {{{1, 1}, {2, 2}}}), !c.drawn) << int(c.table) << " " << int(c.op);
  }
}

// A repaint forgets the marks (the saved position stays for their redrawing); each pane paints its
// own marks only; the profile places the pointer by its chainage and level.
TEST(EditFeedbackTest, PanesRepaintsAndTheProfile) {
  TEditorState e = Editor(TEditTable::Route, true);
  e.NoSearch = true;
  const view::TSheetTransform t = PlanView();
  TEditFeedback fb;
  editor::DrawEditFeedback(fb, {e, t, 2, 10, 20, 1010, 2000, 0, Anchored(1000, 2000)});
  EXPECT_TRUE(Paint(fb, 1).Lines.empty());
  EXPECT_EQ(Paint(fb, 2).Lines.size(), 5u);
  fb.Clear();
  EXPECT_TRUE(Paint(fb, 2).Lines.empty());
  EXPECT_FALSE(fb.AnchorCrossShown || fb.RouteFeedbackShown || fb.RecordFeedbackShown);
  EXPECT_EQ(fb.FeedbackX, 1010);

  // The profile: 0.5 m of chainage and 0.05 m of level per mm, chainage 0 at x 50, level 90 at y 100.
  view::TSheetTransform p = t;
  p.Plan = false;
  p.VertScale = 0.05;
  p.ChainageOriginX = 50;
  p.RefLineY = 100;
  p.Profile.Datum = 90;
  TEditorState pe = e;
  pe.Plan = false;
  view::TSheetPoints points;
  points.Anchor = {70, 120, 10, 91};  // sheet (70, 120) is chainage 10, level 91
  TEditFeedback q;
  editor::DrawEditFeedback(q, {pe, p, 1, 10, 20, 15, 90.5, 0, points});
  const TPainted painted = Paint(q);
  // Chainage 15, level 90.5: sheet (80, 110), pixel (170, 200).
  EXPECT_TRUE(Has(painted.Lines, Cross({170, 200}, 6)));
  EXPECT_TRUE(Has(painted.Lines, Cross({150, 180}, 12)));
  EXPECT_TRUE(Has(painted.Lines, {{{150, 180}, {170, 200}}}));
  EXPECT_EQ(q.FeedbackAnchorX, 70);  // the profile keeps the anchor's sheet point
}

// After a repaint with the search off, the waiting placement's marks come back at their pointer.
TEST(EditFeedbackTest, RedrawAfterRepaint) {
  TEditFeedback fb;
  fb.FeedbackX = 5;
  fb.FeedbackY = 6;
  fb.RecordCursorX = 7;
  fb.RecordCursorY = 8;
  fb.RecordAngle = 45;
  const struct {
    TEditTable table;
    bool noSearch, panel, routePending, recordPending;
    bool due;
    double x, angle;
  } cases[] = {
      {TEditTable::Route, true, true, true, false, true, 5, 30},
      {TEditTable::Route, true, true, false, true, false, 0, 0},
      {TEditTable::Route, false, true, true, false, false, 0, 0},  // searching: the next move redraws
      {TEditTable::Route, true, false, true, false, false, 0, 0},  // the panel hidden
      {TEditTable::Fittings, true, true, false, true, true, 7, 45},
  };
  for (const auto& c : cases) {
    TEditorState e = Editor(c.table, true);
    e.NoSearch = c.noSearch;
    fb.RouteFeedbackPending = c.routePending;
    fb.RecordFeedbackPending = c.recordPending;
    const editor::TFeedbackRedraw r = editor::RedrawAfterRepaint(fb, e, c.panel, 30);
    EXPECT_EQ(r.Due, c.due) << int(c.table);
    if (c.due) {
      EXPECT_EQ(r.X, c.x);
      EXPECT_EQ(r.RefAngle, c.angle);
    }
  }
  // A pointer saved at zero is no position to come back to.
  TEditorState e = Editor(TEditTable::Route, true);
  e.NoSearch = true;
  fb.RouteFeedbackPending = true;
  fb.FeedbackY = 0;
  EXPECT_FALSE(editor::RedrawAfterRepaint(fb, e, true, 0).Due);
}

}  // namespace
