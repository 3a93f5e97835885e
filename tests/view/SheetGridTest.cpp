// The sheet's grid: the plan's range widened to whole 100 mm, and the lines a pane shows of it.
#include <gtest/gtest.h>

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

}  // namespace
