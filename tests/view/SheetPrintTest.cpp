// The working print's rules: the page zoom of both scale modes, the page's view of the sheet, the
// preview's size and the print alignment.
#include <gtest/gtest.h>

#include <utility>

#include "view/SheetPrint.h"

namespace {

using view::TPageMetrics;
using view::TPrintScale;

TEST(SheetPrintTest, PageZoomOfBothModes) {
  const TPageMetrics page{4800, 6800, 200};  // 24 printer pixels per mm
  const struct {
    const char* name;
    TPrintScale scale;
    TPageMetrics page;
    double surface, screenZoom;
    int paneWidth;
    double want;
  } cases[] = {
      // One sheet mm per paper mm: a 1:500 plan prints at 1:500.
      {"drawing scale on the page", TPrintScale::DrawingScale, page, 4800, 3, 1200, 24},
      {"drawing scale on a 400 px preview", TPrintScale::DrawingScale, page, 400, 3, 1200, 2},
      {"drawing scale ignores the screen", TPrintScale::DrawingScale, page, 4800, 0.1, 10, 24},
      // The pane's width over the page's.
      {"fit on the page", TPrintScale::FitPage, page, 4800, 3, 1200, 12},
      {"fit on the preview", TPrintScale::FitPage, page, 400, 3, 1200, 1},
      {"no page metrics", TPrintScale::DrawingScale, TPageMetrics{}, 400, 3, 1200, 0},
      {"no pane", TPrintScale::FitPage, page, 4800, 3, 0, 0},
      {"no zoom yet", TPrintScale::FitPage, page, 4800, -1, 1200, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(view::PrintZoom(c.scale, c.page, c.surface, c.screenZoom, c.paneWidth), c.want);
  }
}

// The page's top-left corner shows the pane's: every sheet point lands at its screen pixel scaled
// by the zoom's ratio.
TEST(SheetPrintTest, ThePageStartsWhereThePaneStarts) {
  view::TSheetTransform screen;
  screen.Plan = false;
  screen.SheetXMin = 10;
  screen.SheetXMax = 510;
  screen.SheetYMin = 0;
  screen.SheetYMax = 300;
  screen.Zoom = 2.5;
  screen.PanX = -340.5;
  screen.PanY = 77.25;
  screen.Pane2PanY = -400;
  screen.DrawingWidthPx = 1250;
  const view::TSheetTransform page = view::PrintTransform(screen, 24);
  EXPECT_EQ(page.Zoom, 24);
  for (const auto [px, py] : {std::pair{0.0, 0.0}, std::pair{123.0, 45.0}, std::pair{-10.0, 900.0}}) {
    double x = 0, y = 0;
    screen.PixelToSheet(px, py, screen.PanX, screen.PanY, x, y);
    EXPECT_NEAR(page.SheetToPixelX(x), px * 24 / 2.5, 1e-9);
    EXPECT_NEAR(page.SheetToPixelY(y, page.PanY), py * 24 / 2.5, 1e-9);
  }
  EXPECT_NEAR(page.DrawingWidthPx, 500 * 24, 1e-9);
}

TEST(SheetPrintTest, PreviewSizeFollowsTheOrientationAndThePage) {
  const struct {
    bool landscape;
    TPageMetrics page;
    int width, height;
  } cases[] = {
      {true, {6545, 4488, 277}, 600, 411},
      {false, {4488, 6545, 190}, 400, 583},
      {false, {}, 400, 400},
  };
  for (const auto& c : cases) {
    const view::TPreviewSize s = view::PreviewSize(c.landscape, c.page);
    EXPECT_EQ(s.Width, c.width);
    EXPECT_EQ(s.Height, c.height);
  }
}

TEST(SheetPrintTest, AlignmentMovesTheDrawingToThePageEdges) {
  view::TSheetTransform base;
  base.SheetXMin = 0;
  base.SheetXMax = 150;  // mm
  base.SheetYMin = 0;
  base.SheetYMax = 60;
  base.Zoom = 2;
  base.DrawingWidthPx = 300;
  base.DrawingHeightPx = 120;
  base.PanX = 55;
  base.PanY = -20;
  const TPageMetrics page{4000, 5600, 200};  // 20 px per mm; the preview 400 x 560
  const struct {
    const char* name;
    view::TPageEdge edge;
    TPrintScale scale;
    double panX, panY, pane2;
  } cases[] = {
      {"left", view::TPageEdge::Left, TPrintScale::DrawingScale, 0, -20, 0},
      {"up", view::TPageEdge::Up, TPrintScale::FitPage, 55, 0, -500},
      // The page is 200 mm wide: 50 mm to the right of a 150 mm drawing, 100 screen pixels.
      {"right at the drawing scale", view::TPageEdge::Right, TPrintScale::DrawingScale, 100, -20, 0},
      {"right fitted", view::TPageEdge::Right, TPrintScale::FitPage, 800 - 300, -20, 0},
      // The page 280 mm high by the preview's proportions: 220 mm below the drawing, 440 px.
      {"down at the drawing scale", view::TPageEdge::Down, TPrintScale::DrawingScale, 55, 440, 440 - 500},
      {"down fitted", view::TPageEdge::Down, TPrintScale::FitPage, 55, 800 * 1.4 - 120, 800 * 1.4 - 120 - 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view::TSheetTransform t = base;
    view::AlignToPageEdge(t, c.edge, c.scale, page, 800, 500, 400, 560);
    EXPECT_NEAR(t.PanX, c.panX, 1e-9);
    EXPECT_NEAR(t.PanY, c.panY, 1e-9);
    EXPECT_NEAR(t.Pane2PanY, c.pane2, 1e-9);
  }
  // Without the page's metrics the drawing-scale moves change nothing.
  view::TSheetTransform t = base;
  view::AlignToPageEdge(t, view::TPageEdge::Right, TPrintScale::DrawingScale, TPageMetrics{}, 800, 500, 400, 560);
  EXPECT_EQ(t.PanX, base.PanX);
}

}  // namespace
