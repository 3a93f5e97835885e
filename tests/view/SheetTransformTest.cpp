// The sheet window's coordinates: pixel <-> world on the plan and the profile, the zoom and pan
// steps and the drawing's extents, on a window with no display.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "view/SheetTransform.h"

namespace {

using view::TPaneSizes;
using view::TSheetTransform;

// A 1:500 plan far from the grid's origin, as geodetic coordinates put it.
TSheetTransform GeodeticPlan() {
  TSheetTransform t;
  t.Plan = true;
  t.BaseHorzScale = t.HorzScale = t.VertScale = 0.5;
  t.OriginX = 5'500'000;
  t.OriginY = 7'400'000;
  t.SheetXMin = 1000;
  t.SheetXMax = 3000;
  t.SheetYMin = 500;
  t.SheetYMax = 2500;
  t.Zoom = 3.7;
  t.PanX = -1234.25;
  t.PanY = 56.5;
  t.Pane2PanY = -300;
  return t;
}

// World -> pixel -> world keeps a geodetic point to far below a millimetre, in both panes.
TEST(SheetTransformTest, PlanPixelsAndGeodeticWorldRoundTrip) {
  const TSheetTransform t = GeodeticPlan();
  const struct {
    double x, y;
  } points[] = {{5'500'600.125, 7'401'000.5}, {5'501'499.999, 7'400'250.001}, {5'500'000, 7'400'000},
                {5'499'000.75, 7'402'000.25}};
  for (const double panY : {t.PanY, t.Pane2PanY}) {
    const view::TSheetPoint origin = t.PixelToWorld(0, 0, t.PanX, panY);
    for (const auto& p : points) {
      const double px = t.ListToPixelX(p.x, origin.WorldX, t.Zoom), py = t.ListToPixelY(p.y, origin.WorldY, t.Zoom);
      const view::TSheetPoint back = t.PixelToWorld(px, py, t.PanX, panY);
      EXPECT_NEAR(back.WorldX, p.x, 1e-6) << p.x << " pane y " << panY;
      EXPECT_NEAR(back.WorldY, p.y, 1e-6) << p.y << " pane y " << panY;
      // The same pixel through the sheet: sheet mm to pixels agrees with world to pixels.
      EXPECT_NEAR(t.SheetToPixelX(t.ListToSheetX(p.x)), px, 1e-6);
      EXPECT_NEAR(t.SheetToPixelY(t.ListToSheetY(p.y), panY), py, 1e-6);
    }
  }
}

// Pixels become world values with the base scale only: a vertical scale set apart (the profile's
// value left over) never stretches the plan's Y read-out.
TEST(SheetTransformTest, PlanReadsWorldWithTheBaseScale) {
  TSheetTransform t = GeodeticPlan();
  t.VertScale = 0.1;
  t.HorzScale = 2;
  const view::TSheetPoint p = t.PixelToWorld(100, 200, t.PanX, t.PanY);
  EXPECT_DOUBLE_EQ(p.SheetX, (100 - t.PanX) / t.Zoom + t.SheetXMin);
  EXPECT_NEAR(p.WorldX, p.SheetX * 0.5 + 5'500'000, 1e-9);
  EXPECT_NEAR(p.WorldY, p.SheetY * 0.5 + 7'400'000, 1e-9);
}

// The profile: chainage from the chainage origin (reversed from the end chainage for a profile
// drawn from its end) and elevation from the current profile's comparison level.
TEST(SheetTransformTest, ProfilePixelToChainageAndLevel) {
  const struct {
    bool fromEnd;
    double endChainage, datum, sheetX, sheetY, chainage, level;
  } cases[] = {
      {false, 0, 95, 150, 130, 50, 98},        // 100 mm right of the origin at 0.5 m/mm; 30 mm up at 0.1 m/mm
      {true, 400, 95, 150, 130, 350, 98},      // drawn from the end: 400 - 50
      {false, 0, 120.5, 50, 100, 0, 120.5},    // the origin on the reference line: the datum itself
      {true, 400, 120.5, 50, 80, 400, 118.5},  // below the reference line
  };
  for (const auto& c : cases) {
    TSheetTransform t;
    t.Plan = false;
    t.HorzScale = 0.5;
    t.VertScale = 0.1;
    t.ChainageOriginX = 50;
    t.RefLineY = 100;
    t.Profile = {c.fromEnd, c.endChainage, c.datum};
    t.SheetXMin = 0;
    t.SheetYMax = 300;
    t.Zoom = 2;
    t.PanX = 10;
    t.PanY = 20;
    t.Pane2PanY = -140;
    const double px = t.SheetToPixelX(c.sheetX);
    const view::TSheetPoint p1 = t.PixelToWorld(px, t.SheetToPixelY(c.sheetY, t.PanY), t.PanX, t.PanY);
    EXPECT_NEAR(p1.WorldX, c.chainage, 1e-9);
    EXPECT_NEAR(p1.WorldY, c.level, 1e-9);
    // Pane 2 shows the same sheet with its own vertical offset.
    const view::TSheetPoint p2 = t.PixelToWorld(px, t.SheetToPixelY(c.sheetY, t.Pane2PanY), t.PanX, t.Pane2PanY);
    EXPECT_NEAR(p2.WorldX, c.chainage, 1e-9);
    EXPECT_NEAR(p2.WorldY, c.level, 1e-9);
    // And back: the sheet point of the chainage and the level.
    EXPECT_NEAR(t.SheetXOfChainage(c.chainage), c.sheetX, 1e-9);
    EXPECT_NEAR(t.SheetYOfLevel(c.level), c.sheetY, 1e-9);
  }
}

// Ties go to the even pixel; huge and non-finite values are held at the limit before any cast.
TEST(SheetTransformTest, PixelsRoundToEvenAndClamp) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double v;
    int px;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {1.6, 2}, {-0.4, 0}, {1e300, view::kPixelLimit},
               {-1e300, -view::kPixelLimit}, {inf, view::kPixelLimit}, {-inf, -view::kPixelLimit},
               {nan, view::kPixelLimit}};
  for (const auto& c : cases) EXPECT_EQ(view::ToPixel(c.v), c.px) << c.v;
}

TSheetTransform Fitted() {
  TSheetTransform t;
  t.Plan = false;
  t.SheetXMin = 0;
  t.SheetXMax = 1000;
  t.SheetYMin = 0;
  t.SheetYMax = 400;
  t.DrawingWidthPx = 2000;
  t.ApplyZoom();
  t.PanX = -300;
  t.PanY = -100;
  t.Pane2PanY = -400;
  return t;
}

constexpr TPaneSizes kPanes{800, 500, 300, 806, false};

// The sheet point under the fixed point of a zoom step stays under it; the scale follows the
// step's factor; refused steps change nothing.
TEST(SheetTransformTest, ZoomStepsKeepTheirFixedPointAndLimits) {
  const struct {
    int n;
    double zoom;      // before
    double height;    // DrawingHeightPx before
    bool done;
    double factor;    // the scale is divided by it
    int fx, fy;       // the fixed point
  } cases[] = {
      {-1, 2, 800, true, 0.7, 400, 250},       // PgUp about the centre of pane 1
      {1, 2, 800, true, 1.42, 400, 250},       // PgDn
      {-50, 2, 800, true, 0.994, 400, 250},    // Ctrl+PgUp
      {50, 2, 800, true, 1.0084, 400, 250},    // Ctrl+PgDn
      {-3, 2, 800, true, 0.9, 123, 45},        // the wheel about the pointer
      {4, 2, 800, true, 1.105, 123, 45},
      {-1, 400, 800, false, 1, 0, 0},          // already 400 px per mm
      {1, 2, 25, false, 1, 0, 0},              // 25 x 20 is not above the pane's 500 px
      {0, 2, 800, false, 1, 0, 0},
  };
  for (const auto& c : cases) {
    TSheetTransform t = Fitted();
    t.DrawingWidthPx = 1000 * c.zoom;
    t.ApplyZoom();
    t.DrawingHeightPx = c.height;
    const TSheetTransform before = t;
    double sx = 0, sy = 0;
    t.PixelToSheet(c.fx, c.fy, t.PanX, t.PanY, sx, sy);
    EXPECT_EQ(t.ZoomStep(c.n, kPanes, 123, 45), c.done) << c.n;
    if (!c.done) {
      EXPECT_EQ(t.Zoom, before.Zoom);
      EXPECT_EQ(t.PanX, before.PanX);
      EXPECT_EQ(t.PanY, before.PanY);
      continue;
    }
    EXPECT_NEAR(t.Zoom, before.Zoom / c.factor, before.Zoom * 1e-3) << c.n;
    EXPECT_NEAR(t.SheetToPixelX(sx), c.fx, 1e-6) << c.n;
    EXPECT_NEAR(t.SheetToPixelY(sy, t.PanY), c.fy, 1e-6) << c.n;
    // Pane 2 zooms about half its own height.
    EXPECT_NEAR(t.Pane2PanY, 150 + (before.Pane2PanY - 150) / (before.Zoom / t.Zoom), 1e-6);
  }
}

// Home and End move an edge of the drawing to the pane's edge and keep the scale and the vertical
// place; the whole-drawing fit shows all of it; a very deep zoom in stops near 100 pane widths.
TEST(SheetTransformTest, ZoomAboutAPointHomeEndAndTheWholeDrawing) {
  TSheetTransform t = Fitted();
  const double zoom = t.Zoom, panY = t.PanY;
  ASSERT_TRUE(t.ZoomAt(1, view::ToPixel(kPanes.Width1 / 2 + t.PanX), kPanes.Height1 / 2, 1.0, kPanes));
  EXPECT_DOUBLE_EQ(t.PanX, 0);
  EXPECT_DOUBLE_EQ(t.Zoom, zoom);
  EXPECT_DOUBLE_EQ(t.PanY, panY);
  ASSERT_TRUE(t.ZoomAt(1, view::ToPixel(t.PanX + t.DrawingWidthPx - kPanes.Width1 / 2), kPanes.Height1 / 2, 1.0,
                       kPanes));
  EXPECT_DOUBLE_EQ(t.PanX + t.DrawingWidthPx, kPanes.Width1);
  EXPECT_DOUBLE_EQ(t.PanY, panY);

  ASSERT_TRUE(t.ZoomAll(kPanes));
  EXPECT_LE(t.DrawingWidthPx, kPanes.Width1 + 1e-9);
  EXPECT_LE(t.DrawingHeightPx, kPanes.ViewHeight + 1e-9);
  EXPECT_NEAR(t.PanX + t.DrawingWidthPx / 2, kPanes.Width1 / 2, 1);
  EXPECT_NEAR(t.PanY + t.DrawingHeightPx / 2, kPanes.Height1 / 2, 1);

  for (int i = 0; i < 40; ++i) t.ZoomAt(1, 400, 250, 0.1, kPanes);
  EXPECT_LT(t.DrawingWidthPx, 101.0 * kPanes.Width1);
  EXPECT_GT(t.DrawingWidthPx, 90.0 * kPanes.Width1);
  // Absurd factors change nothing.
  const TSheetTransform before = t;
  EXPECT_FALSE(t.ZoomAt(1, 400, 250, 0, kPanes));
  EXPECT_FALSE(t.ZoomAt(1, 400, 250, std::numeric_limits<double>::quiet_NaN(), kPanes));
  EXPECT_EQ(t.DrawingWidthPx, before.DrawingWidthPx);
}

// A panel laid over pane 1's left side: the whole drawing is fitted and centred right of it, so
// that nothing of it lies under the panel; a panel wider than half the pane is not fitted around.
TEST(SheetTransformTest, TheWholeDrawingStandsRightOfAPanelOverThePane) {
  const struct {
    int covered;
    double left;  // where the visible part begins
  } cases[] = {{0, 0}, {150, 150}, {400, 400}, {401, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.covered);
    TSheetTransform t = Fitted();
    TPaneSizes panes = kPanes;
    panes.CoveredLeft = c.covered;
    ASSERT_TRUE(t.ZoomAll(panes));
    EXPECT_GE(t.PanX, c.left - 1e-9) << "the drawing's left edge";
    EXPECT_LE(t.PanX + t.DrawingWidthPx, panes.Width1 + 1e-9);
    EXPECT_LE(t.DrawingHeightPx, panes.ViewHeight + 1e-9);
    EXPECT_NEAR(t.PanX + t.DrawingWidthPx / 2, (c.left + panes.Width1) / 2, 1) << "centred in the visible part";
    // This drawing is wider than high for the part left: it fills that part's width.
    EXPECT_NEAR(t.DrawingWidthPx, panes.Width1 - c.left, 1);
  }
}

// In the split view the two panes show one sheet: pane 2 continues below pane 1.
TEST(SheetTransformTest, SplitPanesStayJoinedWhenZooming) {
  TPaneSizes split = kPanes;
  split.Split = true;
  for (const int pane : {1, 2}) {
    TSheetTransform t = Fitted();
    ASSERT_TRUE(t.ZoomAt(pane, 300, 120, 0.8, split));
    EXPECT_NEAR(t.PanY - t.Pane2PanY, split.Height1, 1e-9) << pane;
  }
}

TEST(SheetTransformTest, PanStepsMoveByHundredOrTwentyPixels) {
  TSheetTransform t = Fitted();
  ASSERT_TRUE(t.PanStep(false, -1, 0, 1));
  EXPECT_EQ(t.PanX, -200);
  ASSERT_TRUE(t.PanStep(false, 0, 1, 5));
  EXPECT_EQ(t.PanY, -80);
  ASSERT_TRUE(t.PanStep(true, 0, -1, 1));
  EXPECT_EQ(t.Pane2PanY, -500);
  EXPECT_FALSE(t.PanStep(false, 1, 0, 0));
  EXPECT_EQ(t.PanX, -200);
}

cad::EntycjeProfilu Entry(double x1, double y1, double x2, double y2, bool route) {
  cad::EntycjeProfilu e;
  e.XMin = x1;
  e.YMin = y1;
  e.XMax = x2;
  e.YMax = y2;
  e.Layers.resize(29);
  if (route) e.Layers[8].TrCount = 1;
  return e;
}

// The extents: what counts on each sheet, the minimum sizes and the empty drawing.
TEST(SheetTransformTest, DrawingExtents) {
  struct Case {
    const char* what;
    bool plan;
    cad::TDisplayList list;
    double box[4];
  };
  auto group = [](std::vector<cad::EntycjeProfilu> entries) {
    cad::TDisplayGroup g;
    g.HighestEntry = uint16_t(entries.size() - 1);
    g.Entries = std::move(entries);
    return g;
  };
  const double ox = 5'500'000, oy = 7'400'000;
  Case cases[] = {
      {"empty profile", false, {}, {-200, -150, 200, 150}},
      {"empty plan", true, {}, {ox - 200, oy - 150, ox + 200, oy + 150}},
      {"plan 250 m wide", true,
       {group({}), group({Entry(0, 0, 0, 0, false), Entry(ox, oy, ox + 250, oy + 400, true)})},
       {ox - 200, oy, ox + 450, oy + 400}},
      {"plan 300 m wide", true,
       {group({}), group({Entry(0, 0, 0, 0, false), Entry(ox, oy, ox + 300, oy + 400, true)})},
       {ox, oy, ox + 300, oy + 400}},
      {"a profile without route lines does not count", true,
       {group({}), group({Entry(0, 0, 0, 0, false), Entry(ox, oy, ox + 300, oy + 400, true),
                          Entry(0, 0, 10, 10, false)})},
       {ox, oy, ox + 300, oy + 400}},
      {"the map counts alone", true,
       {group({Entry(ox, oy, ox + 1000, oy + 800, false), Entry(ox, oy, ox + 100, oy + 100, false)})},
       {ox, oy, ox + 1000, oy + 800}},
      {"every profile entry counts", false,
       {group({Entry(10, 20, 500, 300, false), Entry(-40, 0, 30, 30, false)})},
       {-40, 0, 500, 300}},
      {"a profile narrower than 100 mm", false, {group({Entry(10, 20, 60, 300, false)})}, {-190, 20, 260, 300}},
  };
  for (auto& c : cases) {
    for (auto& g : c.list) g.HighestEntry = uint16_t(g.Entries.empty() ? 0 : g.Entries.size() - 1);
    double box[4];
    view::DrawingBox(c.list, c.plan, ox, oy, box);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(box[i], c.box[i]) << c.what << " " << i;
  }
  // The sheet extents follow the box and the pixel size follows at the current zoom.
  TSheetTransform t = GeodeticPlan();
  const double box[4] = {ox - 200, oy - 150, ox + 200, oy + 150};
  t.SetExtents(box, true, true);
  EXPECT_DOUBLE_EQ(t.SheetXMin, -400);
  EXPECT_DOUBLE_EQ(t.SheetYMax, 300);
  EXPECT_DOUBLE_EQ(t.DrawingWidthPx, 800 * t.Zoom);
  EXPECT_DOUBLE_EQ(t.DrawingHeightPx, 600 * t.Zoom);
}

// An undefined drawing width gives one pixel per millimetre.
TEST(SheetTransformTest, ApplyZoomWithoutAWidthTakesOnePixelPerMillimetre) {
  TSheetTransform t;
  t.SheetXMin = 0;
  t.SheetXMax = 250;
  t.SheetYMin = 0;
  t.SheetYMax = 100;
  t.ApplyZoom();
  EXPECT_EQ(t.Zoom, 1.0);
  EXPECT_EQ(t.DrawingWidthPx, 250);
  EXPECT_EQ(t.DrawingHeightPx, 100);
}

}  // namespace
