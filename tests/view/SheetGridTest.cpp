// The sheet's grid: the plan's range widened to whole 100 mm, and the lines a pane shows of it; the
// profile's range by its frame values; what the screen shows over the drawing besides the grid (the
// plan's frame and coordinate origin marker, the profile's dashed frame around the current profile).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "view/SheetGrid.h"

namespace {

using view::TGridRange;
using Kind = view::TRecordingCanvas::Kind;

TEST(SheetGrid, ThePlansRangeWidensToWholeDecimetres) {
  const struct {
    double xmin, ymin, xmax, ymax;
    TGridRange want;
  } cases[] = {
      {50, 50, 250, 180, {0, 0, 300, 200}},
      {0, 0, 300, 200, {-100, 0, 300, 200}},      // a left edge at 0 gets a decimetre more
      {-30, -30, 100, 100, {-100, -100, 100, 100}},  // negative edges go outwards
      {-200, -200, 150, 101, {-200, -200, 200, 200}},
  };
  for (const auto& c : cases) {
    const TGridRange r = view::PlanGridRange(c.xmin, c.ymin, c.xmax, c.ymax);
    EXPECT_EQ(r.Left, c.want.Left) << c.xmin;
    EXPECT_EQ(r.Bottom, c.want.Bottom) << c.ymin;
    EXPECT_EQ(r.Right, c.want.Right) << c.xmax;
    EXPECT_EQ(r.Top, c.want.Top) << c.ymax;
  }
}

TEST(SheetGrid, LinesStandInsideThePaneAndOnlyWhereTheyAreApart) {
  view::TSheetTransform t;
  t.Zoom = 1;
  t.SheetXMin = 0;
  t.SheetYMax = 200;
  const TGridRange range{0, 0, 300, 200};
  const struct {
    bool plan;
    double zoom, across, up;
    size_t lines, dots;
  } cases[] = {
      // Lines on the pane's edges are left out: x = 300 and y = 200 fall on them.
      {true, 1, 100, 100, 3, 0},
      // 20 px apart is too close in either direction.
      {true, 0.2, 100, 100, 0, 0},
      {true, 1, 100, 20, 2, 0},
      // The profile's metre lines too dense: each horizontal line a row of dots where they would be.
      {false, 1, 10, 50, 0, 3 * 29},
      {false, 1, 30, 50, 9 + 3, 0},
  };
  for (const auto& c : cases) {
    t.Plan = c.plan;
    t.Zoom = c.zoom;
    view::TRecordingCanvas canvas;
    view::PaintGrid(t, range, c.across, c.up, 300, 200, 0, view::TBackground::White, canvas);
    EXPECT_EQ(canvas.SegmentCount(), c.lines) << c.plan << " " << c.zoom << " " << c.across << " " << c.up;
    EXPECT_EQ(canvas.Count(Kind::Ellipse), c.dots) << c.plan << " " << c.across;
    for (const auto& call : canvas.Calls) {
      EXPECT_EQ(call.Pen.Colour, view::AciToColor(5, true, view::TBackground::White));
      for (const view::TPixelPoint& p : call.Points) {
        EXPECT_GE(p.X, -1);
        EXPECT_LE(p.X, 301);
        EXPECT_GE(p.Y, -1);
        EXPECT_LE(p.Y, 201);
      }
    }
  }
}

TEST(SheetGrid, AHugeRangeDrawsOnlyWhatThePaneShows) {
  view::TSheetTransform t;
  t.Plan = true;
  t.Zoom = 1;
  t.SheetXMin = -1e9;
  t.PanX = -1e9;  // the sheet's x 0 at the pane's left edge
  t.SheetYMax = 200;
  view::TRecordingCanvas canvas;
  view::PaintGrid(t, {-1e9, -1e9, 1e9, 1e9}, 100, 100, 300, 200, 0, view::TBackground::Black, canvas);
  EXPECT_EQ(canvas.SegmentCount(), 2u + 1u);
  // No grid for a spacing that is no length.
  view::TRecordingCanvas none;
  view::PaintGrid(t, {0, 0, 300, 200}, 0, 100, 300, 200, 0, view::TBackground::White, none);
  view::PaintGrid(t, {0, 0, 300, 200}, 100, -5, 300, 200, 0, view::TBackground::White, none);
  EXPECT_TRUE(none.Calls.empty());
}

// A plan of 300 x 200 mm at 1 px per mm, its left edge at pixel 50 and its top at pixel 40.
view::TSheetTransform PlanAt(double sheetXMin, double sheetYMax) {
  view::TSheetTransform t;
  t.Plan = true;
  t.Zoom = 1;
  t.PanX = 50;
  t.PanY = 40;
  t.SheetXMin = sheetXMin;
  t.SheetXMax = sheetXMin + 300;
  t.SheetYMax = sheetYMax;
  t.SheetYMin = sheetYMax - 200;
  return t;
}

const view::TRecordingCanvas::Call* First(const view::TRecordingCanvas& c, Kind k) {
  const auto it = std::find_if(c.Calls.begin(), c.Calls.end(), [k](const auto& call) { return call.What == k; });
  return it == c.Calls.end() ? nullptr : &*it;
}

TEST(SheetGrid, TheProfilesRangeFollowsItsFrameValues) {
  const struct {
    double origin, frameBottom, height, margin, width;
    std::optional<TGridRange> want;
  } cases[] = {
      // From the profile's start one sheet width less both margins; from the comparison line at
      // 100 mm up to the inner frame's top.
      {60, 5, 297, 10, 1189, TGridRange{60, 100, 60 + 1189 - 20, 5 + 297 - 20}},
      {0, -40, 200, 0, 420, TGridRange{0, 100, 420, 160}},
      // No frame: the extents hold.
      {60, 5, 0, 10, 1189, std::nullopt},
      {60, 5, 297, 10, 0, std::nullopt},
      // A frame whose top stays under the comparison line, or margins wider than the sheet.
      {60, -200, 297, 10, 1189, std::nullopt},
      {60, 5, 297, 700, 1189, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frameBottom);
    const auto r = view::ProfileGridRangeOf(c.origin, c.frameBottom, c.height, c.margin, c.width);
    ASSERT_EQ(r.has_value(), c.want.has_value());
    if (!r) continue;
    EXPECT_EQ((*r)[0], c.want->Left);
    EXPECT_EQ((*r)[1], c.want->Bottom);
    EXPECT_EQ((*r)[2], c.want->Right);
    EXPECT_EQ((*r)[3], c.want->Top);
  }
}

TEST(SheetGrid, TheProfilesGridSpansItsRangeNotItsExtents) {
  view::TSheetTransform t;
  t.Plan = false;
  t.Zoom = 3;
  t.HorzScale = 0.1;  // a metre every 10 mm: 30 px apart, as the 10 mm up
  t.SheetXMin = 0;
  t.SheetXMax = 100;
  t.SheetYMin = 0;
  t.SheetYMax = 200;
  view::TPaintSettings s;
  s.Grid = true;
  view::TRecordingCanvas extents;
  view::PaintGridAndFrame(t, s, nullptr, 900, 600, 0, extents);
  // The frame values reach beyond the extents' right edge.
  s.ProfileGridRange = std::array<double, 4>{20, 100, 280, 190};
  view::TRecordingCanvas framed;
  view::PaintGridAndFrame(t, s, nullptr, 900, 600, 0, framed);
  auto rightmost = [](const view::TRecordingCanvas& c) {
    int x = 0;
    for (const auto& call : c.Calls)
      for (const view::TPixelPoint& p : call.Points) x = std::max(x, p.X);
    return x;
  };
  EXPECT_EQ(rightmost(extents), 300);
  EXPECT_EQ(rightmost(framed), 840);
  // Over the extents 10 metre lines and 19 lines up (the top one falls on the pane's edge); over
  // the range 26 metre lines from x 30 mm on and 9 lines up between 110 and 190 mm.
  EXPECT_EQ(extents.SegmentCount(), size_t(10 + 19));
  EXPECT_EQ(framed.SegmentCount(), size_t(26 + 9));
  EXPECT_EQ(framed.Count(Kind::Rectangle), 0u) << "the profile has no frame of its grid";
}

TEST(SheetGrid, ThePlansFrameStandsWithOrWithoutTheGrid) {
  const view::TSheetTransform t = PlanAt(50, 180);  // range 0..400 x -100..200 mm
  for (bool grid : {false, true}) {
    SCOPED_TRACE(grid);
    view::TPaintSettings s;
    s.Grid = grid;
    s.Background = view::TBackground::Black;
    view::TRecordingCanvas c;
    view::PaintGridAndFrame(t, s, nullptr, 600, 400, t.PanY, c);
    const auto* frame = First(c, Kind::Rectangle);
    ASSERT_NE(frame, nullptr);
    // Sheet x 0 lies at 50 - 50 = 0 px, 400 at 400 px; y 200 at 40 - 20 = 20 px, -100 at 320 px.
    EXPECT_EQ(frame->Points[0], (view::TPixelPoint{0, 20}));
    EXPECT_EQ(frame->Points[1], (view::TPixelPoint{400, 320}));
    EXPECT_EQ(frame->Pen, (view::TPen{view::AciToColor(7, true, view::TBackground::Black), 0, view::TPenStyle::Solid}));
    EXPECT_EQ(c.SegmentCount() > 0, grid);
  }
  // A pane inside the frame shows none of its edges: nothing is drawn for it.
  view::TSheetTransform close = t;
  close.Zoom = 20;
  close.PanX = -2000;
  close.PanY = -2000;
  view::TRecordingCanvas c;
  view::PaintGridAndFrame(close, {}, nullptr, 600, 400, close.PanY, c);
  EXPECT_EQ(c.Count(Kind::Rectangle), 0u);
}

TEST(SheetGrid, TheOriginMarkerPointsUpAndRightFromTheSheetsOrigin) {
  const view::TSheetTransform t = PlanAt(-100, 150);  // sheet (0, 0) at pixel (150, 190)
  view::TPaintSettings s;
  s.OriginMarker = true;
  view::OriginMarkerLabels(false, "6543210.4", "5432109,6", s.OriginUpLabel, s.OriginRightLabel);
  view::TRecordingCanvas c;
  view::PaintGridAndFrame(t, s, nullptr, 600, 400, t.PanY, c);
  const view::TRecordingCanvas::Call* arrows = nullptr;
  for (const auto& call : c.Calls)
    if (call.What == Kind::Lines && call.Pen.Style == view::TPenStyle::Dotted) arrows = &call;
  ASSERT_NE(arrows, nullptr);
  EXPECT_EQ(arrows->Pen.Width, 3);
  ASSERT_EQ(arrows->Points.size(), 12u);
  EXPECT_EQ(arrows->Points[0], (view::TPixelPoint{150, 190}));
  EXPECT_EQ(arrows->Points[1], (view::TPixelPoint{150, 90}));
  EXPECT_EQ(arrows->Points[6], (view::TPixelPoint{150, 190}));
  EXPECT_EQ(arrows->Points[7], (view::TPixelPoint{250, 190}));
  std::vector<view::TTextRun> texts;
  for (const auto& call : c.Calls)
    if (call.What == Kind::Text) texts.push_back(call.Text);
  ASSERT_EQ(texts.size(), 2u);
  // The upward label ends left of its arrow, above the origin; the rightward one under its arrow.
  EXPECT_EQ(texts[0].Text, "Y=5432110");
  EXPECT_EQ(texts[0].Justification, 2);
  EXPECT_EQ(texts[0].X, 145);
  EXPECT_LT(texts[0].Y, 190);
  EXPECT_EQ(texts[1].Text, "X=6543210");
  EXPECT_EQ(texts[1].X, 160);
  EXPECT_GT(texts[1].Y, 195);
  EXPECT_EQ(texts[1].FontHeight, 20);

  // Off, or the origin far outside the pane: no marker.
  for (double left : {-100.0, -5000.0}) {
    view::TPaintSettings off = s;
    off.OriginMarker = left == -100.0 ? false : true;
    view::TRecordingCanvas none;
    view::PaintGridAndFrame(PlanAt(left, 150), off, nullptr, 600, 400, 40, none);
    EXPECT_EQ(none.Count(Kind::Text), 0u) << left;
  }
}

TEST(SheetGrid, TheMarkersLabelsNameTheAxesAsTheGeodeticSwitchDoes) {
  const struct {
    bool geodetic;
    const char *x, *y, *up, *right;
  } cases[] = {
      {false, "1200", "3400", "Y=3400", "X=1200"},
      {true, "1200", "3400", "X=3400", "Y=1200"},
      {false, "", "abc", "Y=0", "X=0"},
      {false, "-12.6", "7,49", "Y=7", "X=-13"},
  };
  for (const auto& c : cases) {
    std::string up, right;
    view::OriginMarkerLabels(c.geodetic, c.x, c.y, up, right);
    EXPECT_EQ(up, c.up) << c.x << " " << c.y;
    EXPECT_EQ(right, c.right) << c.x << " " << c.y;
  }
}

// Group 0 of a profile sheet: the frame (entry 0) and three profiles drawn from the current one on.
cad::TDisplayList ThreeProfiles() {
  cad::TDisplayList list(1);
  cad::TDisplayGroup& g = list[0];
  g.Entries.resize(4);
  g.HighestEntry = 3;
  const int keys[4][3] = {{0, 0, 0}, {1, 2, 0}, {1, 0, 0}, {1, 1, 0}};
  for (int i = 0; i < 4; ++i) {
    g.Entries[size_t(i)].Kolektor = keys[i][0];
    g.Entries[size_t(i)].Profil = keys[i][1];
    g.Entries[size_t(i)].Trasa = keys[i][2];
    g.Entries[size_t(i)].XMin = 100 * i;
    g.Entries[size_t(i)].XMax = 100 * i + 80;
    g.Entries[size_t(i)].YMin = 20;
    g.Entries[size_t(i)].YMax = 120;
  }
  return list;
}

TEST(SheetGrid, OnlySeveralProfilesOnASheetFrameTheCurrentOne) {
  const cad::TDisplayList list = ThreeProfiles();
  const struct {
    int scope;
    bool exact, single, variants;
    int profil;
    int want;
  } cases[] = {
      {2, false, false, false, 0, 2},  // the current profile's entry, not its place in the project
      {2, false, false, false, 2, 1},
      {2, false, false, false, 7, -1},  // not drawn
      {0, false, false, false, 0, -1},
      {1, false, false, false, 0, -1},
      {2, true, false, false, 0, -1},
      {2, false, true, false, 0, -1},
      {2, false, false, true, 0, -1},
  };
  for (const auto& c : cases) {
    view::TProfileFrameInput in{c.scope, c.exact, c.single, c.variants, 1, c.profil, 0};
    EXPECT_EQ(view::FramedProfileEntry(list, in), c.want) << c.scope << c.exact << c.single << c.variants << c.profil;
  }
  EXPECT_EQ(view::FramedProfileEntry({}, {2, false, false, false, 0, 0, 0}), -1);
}

TEST(SheetGrid, TheCurrentProfilesFrameIsDashedTenMillimetresOutside) {
  const cad::TDisplayList list = ThreeProfiles();
  view::TSheetTransform t;
  t.Plan = false;
  t.Zoom = 2;
  t.SheetXMin = 0;
  t.SheetXMax = 400;
  t.SheetYMin = 0;
  t.SheetYMax = 150;
  view::TPaintSettings s;
  s.FramedEntry = 2;  // x 200..280, y 20..120
  view::TRecordingCanvas c;
  view::PaintGridAndFrame(t, s, &list, 900, 400, 0, c);
  const auto* frame = First(c, Kind::Rectangle);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Pen.Style, view::TPenStyle::Dashed);
  EXPECT_EQ(frame->Pen.Width, 0);
  EXPECT_EQ(frame->Points[0], (view::TPixelPoint{380, 40}));   // x 190, y 130
  EXPECT_EQ(frame->Points[1], (view::TPixelPoint{580, 280}));  // x 290, y 10
  // An entry the list does not hold frames nothing.
  for (int entry : {0, 4, 60}) {
    s.FramedEntry = entry;
    view::TRecordingCanvas none;
    view::PaintGridAndFrame(t, s, &list, 900, 400, 0, none);
    EXPECT_TRUE(none.Calls.empty()) << entry;
  }
}

}  // namespace
