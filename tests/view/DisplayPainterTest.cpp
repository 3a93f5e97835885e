// Painting the display list into a recording canvas: culling by size and window, pipes, bulges,
// text thresholds, arcs and circles that cross the view from far outside, and the colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "view/DisplayPainter.h"

namespace {

using view::TRecordingCanvas;
using Kind = TRecordingCanvas::Kind;
constexpr double kPi = std::numbers::pi;

// A 400 x 300 px surface over a plan drawing; at scale s (metres per mm) and zoom z the world
// point (x, y) lies at pixel (z x x / s, 300 - z x y / s) with the origin at (0, 0).
struct Sheet {
  view::TSheetTransform t;
  view::TPaintSettings s;
  TRecordingCanvas canvas;

  explicit Sheet(bool plan = true, double scale = 1, double zoom = 1, double drawingMm = 300) {
    t.Plan = plan;
    t.BaseHorzScale = t.HorzScale = t.VertScale = scale;
    t.SheetXMin = 0;
    t.SheetXMax = drawingMm;
    t.SheetYMin = 300 / zoom - drawingMm;
    t.SheetYMax = 300 / zoom;
    t.Zoom = zoom;
    t.DrawingWidthPx = drawingMm * zoom;
    t.DrawingHeightPx = drawingMm * zoom;
    s.PaintWidth = 400;
    s.PaintHeight = 300;
    s.CurrentProject = 1;
    s.CurrentEntry = 1;
  }
  view::TDisplayPainter Painter() { return view::TDisplayPainter(t, s, canvas, t.PanY); }
};

cad::TLineEntity Line(double x1, double y1, double x2, double y2, int32_t colour = 1) {
  cad::TLineEntity l;
  l.X1 = x1;
  l.Y1 = y1;
  l.X2 = x2;
  l.Y2 = y2;
  l.Colour = colour;
  return l;
}

// An entry of 29 empty layers whose stored box runs from the origin to (xMax, yMax).
cad::EntycjeProfilu Entry(double xMax, double yMax) {
  cad::EntycjeProfilu e;
  e.XMin = 0;
  e.XMax = xMax;
  e.YMin = 0;
  e.YMax = yMax;
  e.Layers.resize(29);
  return e;
}

// Map entities (the plan's group 0) smaller than 5 px are left out, project content only below
// 1 px, and the map too when only the current layer is shown.
TEST(DisplayPainterTest, SizeCullingThresholds) {
  const struct {
    int group;
    bool currentLayerOnly;
    double lengthPx;
    bool drawn;
  } cases[] = {
      {0, false, 4.9, false}, {0, false, 5, false}, {0, false, 5.5, true},  {1, false, 0.9, false},
      {1, false, 1, false},   {1, false, 1.5, true}, {0, true, 1.5, true}, {0, true, 0.9, false},
  };
  for (const auto& c : cases) {
    Sheet sh2;
    sh2.s.CurrentLayerOnly = c.currentLayerOnly;
    {
      auto p = sh2.Painter();
      p.PaintLine(Line(100, 100, 100 + c.lengthPx, 100), c.group, 0);
    }
    EXPECT_EQ(sh2.canvas.SegmentCount(), c.drawn ? 1u : 0u) << c.group << " " << c.lengthPx;
  }
  // The profile counts its own content at 1 px.
  Sheet profile(false);
  {
    auto p = profile.Painter();
    p.PaintLine(Line(100, 100, 103, 100), 0, 0);
  }
  EXPECT_EQ(profile.canvas.SegmentCount(), 1u);
}

// Entities outside the window are left out only while the drawing is larger than the surface;
// a segment reaching far beyond is clipped to the surface plus 20 px on its own line.
TEST(DisplayPainterTest, WindowCullingAndClipping) {
  Sheet fits;  // 300 mm at 1 px per mm fits 400 x 300
  Sheet large(true, 1, 1, 5000);
  for (Sheet* sh : {&fits, &large}) {
    auto p = sh->Painter();
    p.PaintLine(Line(2000, 100, 2100, 100), 1, 0);       // far right of the surface
    p.PaintLine(Line(-1e6, 150, 1e6 + 400, 150), 1, 0);  // across, far beyond both sides
    p.PaintLine(Line(-1000, -800, 600, 800), 1, 0);      // diagonal, through the surface
  }
  EXPECT_FALSE(fits.Painter().Culling());
  EXPECT_TRUE(large.Painter().Culling());
  EXPECT_EQ(fits.canvas.SegmentCount(), 3u);
  ASSERT_EQ(large.canvas.SegmentCount(), 2u);
  const auto& pts = large.canvas.Calls.back().Points;
  EXPECT_EQ(pts[0], (view::TPixelPoint{-20, 150}));
  EXPECT_EQ(pts[1], (view::TPixelPoint{420, 150}));
  // The diagonal keeps its slope (one pixel down per pixel right) after clipping.
  EXPECT_EQ(pts[2], (view::TPixelPoint{-20, 120}));
  EXPECT_EQ(pts[3].X, 420);
  EXPECT_EQ(pts[3].Y - pts[2].Y, -(pts[3].X - pts[2].X));
}

// Lines of one pen go to the canvas in one batch.
TEST(DisplayPainterTest, LinesOfOnePenAreBatched) {
  Sheet sh;
  {
    auto p = sh.Painter();
    for (int i = 0; i < 10; ++i) p.PaintLine(Line(10, 10 + i * 10, 200, 10 + i * 10, 1), 1, 0);
    p.PaintLine(Line(10, 250, 200, 250, 3), 1, 0);
  }
  ASSERT_EQ(sh.canvas.Count(Kind::Lines), 2u);
  EXPECT_EQ(sh.canvas.Calls[0].Points.size(), 20u);
  EXPECT_EQ(sh.canvas.Calls[0].Pen.Colour, 0x0000FFu);
  EXPECT_EQ(sh.canvas.Calls[1].Pen.Colour, 0x00FF00u);
}

// Line kinds: a section rectangle as its outline, or as one line at its middle when it is narrower
// than 2 px; a dotted thin line for a preview-only line; preview-only lines stay off the print.
TEST(DisplayPainterTest, LineKinds) {
  const struct {
    const char* what;
    uint8_t kind;
    double x1, y1, x2, y2;
    int32_t colour;
    bool printing;
    size_t rectangles, segments;
    view::TPenStyle style;
  } cases[] = {
      {"rectangle", cad::kSectionRect, 10, 10, 50, 40, 1, false, 1, 0, view::TPenStyle::Solid},
      {"narrow rectangle", cad::kSectionRect, 10, 10, 11, 40, 1, false, 0, 1, view::TPenStyle::Solid},
      {"preview-only line", cad::kLine, 10, 10, 50, 10, -1, false, 0, 1, view::TPenStyle::Dotted},
      {"preview-only line printed", cad::kLine, 10, 10, 50, 10, -1, true, 0, 0, view::TPenStyle::Solid},
      {"plain line printed", cad::kLine, 10, 10, 50, 10, 1, true, 0, 1, view::TPenStyle::Solid},
  };
  for (const auto& c : cases) {
    Sheet sh;
    sh.s.Printing = c.printing;
    cad::TLineEntity l = Line(c.x1, c.y1, c.x2, c.y2, c.colour);
    l.Kind = c.kind;
    {
      auto p = sh.Painter();
      p.PaintLine(l, 1, 0);
    }
    EXPECT_EQ(sh.canvas.Count(Kind::Rectangle), c.rectangles) << c.what;
    ASSERT_EQ(sh.canvas.SegmentCount(), c.segments) << c.what;
    if (c.segments) {
      EXPECT_EQ(sh.canvas.Calls[0].Pen.Style, c.style) << c.what;
    }
  }
  // The narrow rectangle's line runs at the middle of its two x.
  Sheet sh;
  cad::TLineEntity l = Line(10, 10, 11, 40);
  l.Kind = cad::kSectionRect;
  {
    auto p = sh.Painter();
    p.PaintLine(l, 1, 0);
  }
  ASSERT_EQ(sh.canvas.SegmentCount(), 1u);
  // (10 + 11) / 2 rounds half up to 11: positions round the same way wherever the pan puts them.
  EXPECT_EQ(sh.canvas.Calls[0].Points[0].X, 11);
  EXPECT_EQ(sh.canvas.Calls[0].Points[0].Y, 290);
  EXPECT_EQ(sh.canvas.Calls[0].Points[1].Y, 260);
}

cad::EntycjaTr Pipe(double x1, double y1, double x2, double y2, float width) {
  cad::EntycjaTr r;
  r.Points[0] = {x1, y1, 0};
  r.Points[1] = {x2, y2, 0};
  r.Width = width;
  r.Colour = 1;
  return r;
}

// A 0.4 m pipe on a 1:500 plan at 4 px per mm in the real-size mode: an outline 2 px each side of
// its axis (0.2 x 4 / 0.5 = 1.6). Highlighting the current profile dots the other profiles' pipes.
TEST(DisplayPainterTest, PipesAreOutlinedOrDotted) {
  Sheet sh(true, 0.5, 4, 300);
  sh.s.DetailLevel = 3;
  sh.s.Layers[8].Weight = 0.1;
  {
    auto p = sh.Painter();
    p.PaintRoute(Pipe(10, 20, 30, 20, -0.4f), 1, 1, 8);
  }
  ASSERT_EQ(sh.canvas.Count(Kind::Polyline), 1u);
  const auto& o = sh.canvas.Calls.back().Points;
  ASSERT_EQ(o.size(), 5u);
  // Axis from pixel (80, 140) to (240, 140).
  EXPECT_EQ(o[0], (view::TPixelPoint{80, 138}));
  EXPECT_EQ(o[1], (view::TPixelPoint{240, 138}));
  EXPECT_EQ(o[2], (view::TPixelPoint{240, 142}));
  EXPECT_EQ(o[3], (view::TPixelPoint{80, 142}));
  EXPECT_EQ(o[4], o[0]);
  EXPECT_EQ(sh.canvas.Calls.back().Pen.Width, 1);  // round(0.1 x 4 / 0.5)

  const struct {
    int group, entry;
    bool wholeProject;
    bool dotted;
  } cases[] = {{1, 1, false, false}, {1, 2, false, true}, {2, 1, false, true}, {1, 2, true, false},
               {2, 1, true, true}};
  for (const auto& c : cases) {
    Sheet hl(true, 0.5, 4, 300);
    hl.s.DetailLevel = 3;
    hl.s.HighlightCurrent = true;
    hl.s.HighlightWholeProject = c.wholeProject;
    {
      auto p = hl.Painter();
      p.PaintRoute(Pipe(10, 20, 30, 20, -0.4f), c.group, c.entry, 8);
    }
    const bool line = hl.canvas.Count(Kind::Lines) == 1;
    EXPECT_EQ(line, c.dotted) << c.group << " " << c.entry;
    if (line) {
      EXPECT_EQ(hl.canvas.Calls.back().Pen.Style, view::TPenStyle::Dotted);
    }
  }
}

// Bulges: 1 is a half circle about the chord's middle; 2 a major arc of about 254 degrees below
// the chord; a negative bulge turns the other way.
TEST(DisplayPainterTest, BulgesBecomeArcs) {
  const struct {
    double bulge, cx, cy, r, sweepDeg;
  } cases[] = {{1, 1, 0, 1, 180}, {2, 1, -0.75, 1.25, 253.74}, {-1, 1, 0, 1, 180}, {0.5, 1, 0.75, 1.25, 106.26}};
  for (const auto& c : cases) {
    view::TBulgeArc arc;
    ASSERT_TRUE(view::BulgeToArc(0, 0, 2, 0, c.bulge, arc));
    EXPECT_NEAR(arc.X, c.cx, 1e-9) << c.bulge;
    EXPECT_NEAR(arc.Y, c.cy, 1e-9) << c.bulge;
    EXPECT_NEAR(arc.Radius, c.r, 1e-9) << c.bulge;
    double sweep = std::fmod(arc.End - arc.Start + 4 * kPi, 2 * kPi);
    EXPECT_NEAR(sweep * 180 / kPi, c.sweepDeg, 0.01) << c.bulge;
    // The arc runs counter-clockwise through its middle, below the chord for positive bulges.
    const double mid = arc.Start + sweep / 2;
    const double my = arc.Y + arc.Radius * std::sin(mid);
    EXPECT_EQ(my < 0, c.bulge > 0) << c.bulge;
  }
  view::TBulgeArc arc;
  EXPECT_FALSE(view::BulgeToArc(1, 1, 1.00005, 1, 1, arc));

  // A closed three-vertex polyline with no bulges is three straight parts; a bulge makes one an arc.
  for (const double bulge : {0.0, 1.0}) {
    Sheet sh;
    cad::Entycja2 poly;
    poly.Closed = 1;
    poly.Colour = 1;
    poly.Vertices = {{50, 50, 0, 0, 0, bulge}, {150, 50, 0, 0, 0, 0}, {100, 150, 0, 0, 0, 0}};
    {
      auto p = sh.Painter();
      p.PaintPolyline(poly, 1, 0);
    }
    EXPECT_EQ(sh.canvas.SegmentCount(), bulge == 0 ? 3u : 2u);
    EXPECT_EQ(sh.canvas.Count(Kind::Arc), bulge == 0 ? 0u : 1u);
  }
}

// While the drawing is larger than the surface, a bulged part whose chord lies outside the window
// is still painted when its arc reaches in.
TEST(DisplayPainterTest, BulgedPartsAreCulledByTheirArcs) {
  for (const double bulge : {1.0, -1.0}) {
    Sheet sh(true, 1, 1, 5000);
    cad::Entycja2 poly;
    poly.Colour = 1;
    // The chord at y 400 lies above the window's top (330); a bulge of 1 swings down to y 300.
    poly.Vertices = {{100, 400, 0, 0, 0, bulge}, {300, 400, 0, 0, 0, 0}};
    {
      auto p = sh.Painter();
      ASSERT_TRUE(p.Culling());
      p.PaintPolyline(poly, 1, 0);
    }
    EXPECT_EQ(sh.canvas.Count(Kind::Arc), bulge > 0 ? 1u : 0u) << bulge;
  }
}

cad::Entycja5 Text(double height, float angle, cad::TDisplayEntityKind kind = cad::kText) {
  cad::Entycja5 t;
  t.Kind = kind;
  t.Height = float(height);
  t.Angle = angle;
  t.X = 100;
  t.Y = 100;
  t.X2 = 200;
  t.Y2 = 120;
  t.Text = "abc";
  t.Colour = 1;
  return t;
}

// Texts by their height in pixels: none below 1 px; on the plan's screen none up to 2 px, only
// nearly level ones in a box up to 5 px, rotated above; printing and the profile write from 1 px.
TEST(DisplayPainterTest, TextThresholds) {
  const struct {
    bool plan, printing;
    int group;
    double heightPx;
    float angle;
    bool written, boxed;
  } cases[] = {
      {true, false, 0, 2.5, 0, true, true},    // a 2.5 m map text on 1:1000 at 1 px per mm
      {true, false, 0, 2.5, 355, true, true},
      {true, false, 0, 2.5, 45, false, false},
      {true, false, 0, 2.0, 0, false, false},
      {true, false, 1, 6, 45, true, false},
      {true, true, 0, 1.5, 45, true, false},
      {true, true, 0, 0.9, 0, false, false},
      {false, false, 0, 1.5, 30, true, false},
      {false, false, 0, 0.5, 0, false, false},
  };
  for (const auto& c : cases) {
    Sheet sh(c.plan);
    sh.s.Printing = c.printing;
    {
      auto p = sh.Painter();
      p.PaintText(Text(c.heightPx, c.angle), c.group, 0);
    }
    ASSERT_EQ(sh.canvas.Count(Kind::Text), c.written ? 1u : 0u) << c.heightPx << " " << c.angle;
    if (!c.written) continue;
    const view::TTextRun& run = sh.canvas.Calls.back().Text;
    EXPECT_EQ(run.Boxed, c.boxed);
    if (c.boxed) {
      EXPECT_EQ(run.FontHeight, static_cast<int>(std::nearbyint(c.heightPx * 1.5)));
    }
    EXPECT_EQ(run.X, 100);
    EXPECT_EQ(run.Y, 200);
  }
}

// An arc whose end points lie below the surface but whose middle passes through it is painted;
// so is a circle too large for the platform's ellipse when its outline crosses the surface. A
// circle around the whole surface shows nothing.
TEST(DisplayPainterTest, ArcsAndHugeCirclesCrossingTheView) {
  {
    Sheet sh;
    cad::TArcEntity arc;
    arc.Kind = cad::kArc;
    arc.X = 200;
    arc.Y = -500;  // pixel (200, 800)
    arc.Radius = 700;
    arc.StartAngle = 340 * kPi / 180;
    arc.EndAngle = 200 * kPi / 180;
    arc.Colour = 1;
    {
      auto p = sh.Painter();
      p.PaintCircle(arc, 1, 0);
    }
    ASSERT_EQ(sh.canvas.Count(Kind::Arc), 1u);
    const auto& a = sh.canvas.Calls.back().Points;
    EXPECT_EQ(a[0], (view::TPixelPoint{-500, 100}));
    EXPECT_EQ(a[1], (view::TPixelPoint{900, 1500}));
    EXPECT_GT(a[2].Y, 300);  // both ends below the surface
    EXPECT_GT(a[3].Y, 300);
  }
  for (const double radius : {5100.0, 2e7}) {
    Sheet sh;
    cad::TArcEntity circle;
    circle.Kind = cad::kCircle;
    circle.X = 200;
    circle.Y = 50 - radius;  // the centre at pixel y 300 + radius - 50: the top at 250
    circle.Radius = radius;
    circle.Colour = 1;
    {
      auto p = sh.Painter();
      p.PaintCircle(circle, 1, 0);
    }
    EXPECT_EQ(sh.canvas.Count(Kind::Ellipse), 0u);
    ASSERT_GT(sh.canvas.SegmentCount(), 10u) << radius;
    // The chords follow the circle near its top, at pixel y 250, and stay near the surface.
    bool nearTop = false;
    for (const auto& c : sh.canvas.Calls) {
      for (const auto& q : c.Points) {
        EXPECT_GT(q.X, -400) << radius;
        EXPECT_LT(q.X, 800) << radius;
        if (std::abs(q.X - 200) < 10 && std::abs(q.Y - 250) <= 1) nearTop = true;
      }
    }
    EXPECT_TRUE(nearTop) << radius;
  }
  Sheet around;
  cad::TArcEntity big;
  big.Kind = cad::kCircle;
  big.X = 200;
  big.Y = 150;
  big.Radius = 1e6;
  {
    auto p = around.Painter();
    p.PaintCircle(big, 1, 0);
  }
  EXPECT_TRUE(around.canvas.Calls.empty());
}

// Nothing that is not a number reaches the canvas, and far values arrive clamped.
TEST(DisplayPainterTest, NonFiniteAndHugeCoordinates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Sheet sh;
  {
    auto p = sh.Painter();
    p.PaintLine(Line(nan, 0, 100, 100), 1, 0);
    p.PaintText(Text(nan, 0), 1, 0);
    cad::TArcEntity c;
    c.Kind = cad::kCircle;
    c.X = 100;
    c.Y = 100;
    c.Radius = nan;
    p.PaintCircle(c, 1, 0);
  }
  EXPECT_TRUE(sh.canvas.Calls.empty());
  {
    auto p = sh.Painter();
    p.PaintLine(Line(100, 1e300, 100, -1e300), 1, 0);
  }
  ASSERT_EQ(sh.canvas.SegmentCount(), 1u);
  EXPECT_EQ(sh.canvas.Calls[0].Points[0].Y, -20);
  EXPECT_EQ(sh.canvas.Calls[0].Points[1].Y, 320);
}

TEST(DisplayPainterTest, AciColoursFollowTheBackgroundOnScreen) {
  using view::TBackground;
  const struct {
    uint32_t aci;
    bool follow;
    TBackground bg;
    uint32_t colour;
  } cases[] = {
      {7, true, TBackground::Black, 0xFFFFFF}, {7, true, TBackground::White, 0x000000},
      {7, true, TBackground::Grey, 0x000000},  {7, false, TBackground::Black, 0x000000},
      {18, true, TBackground::Black, 0xFFFFFF}, {249, true, TBackground::Black, 0xFFFFFF},
      {119, true, TBackground::White, 0x000000}, {8, true, TBackground::Black, 0x808080},
      {9, true, TBackground::Grey, 0x000000},   {9, true, TBackground::Black, 0xC0C0C0},
      {9, false, TBackground::Grey, 0xC0C0C0},  {0, true, TBackground::Black, 0xC0C0C0},
      {0, true, TBackground::White, 0x808080},  {256, true, TBackground::Black, 0xC0C0C0},
      {300, false, TBackground::Black, 0x808080}, {1, true, TBackground::Black, 0x0000FF},
      {5, true, TBackground::White, 0xFF0000},  {10, true, TBackground::White, 0x0000FF},
      {143, true, TBackground::White, 0x888F03}, {250, true, TBackground::Black, 0x1D1D1D},
      {255, true, TBackground::White, 0xB1B1B1}, {247, true, TBackground::White, 0x382549},
  };
  for (const auto& c : cases) EXPECT_EQ(view::AciToColor(c.aci, c.follow, c.bg), c.colour) << c.aci;

  // Entity colours: the map grey while its colour switch is off; mono print all black.
  const struct {
    bool printing, mono, mapInColour;
    int group;
    view::TBackground bg;
    uint32_t colour;
  } entities[] = {
      {false, false, false, 0, TBackground::White, 0xC0C0C0}, {false, false, false, 0, TBackground::Black, 0x808080},
      {false, false, true, 0, TBackground::Black, 0x00FF00},  {true, true, true, 1, TBackground::Black, 0x000000},
      {false, false, false, 1, TBackground::White, 0x00FF00},
  };
  for (const auto& e : entities) {
    Sheet sh;
    sh.s.Printing = e.printing;
    sh.s.MonoPrint = e.mono;
    sh.s.MapInColour = e.mapInColour;
    sh.s.Background = e.bg;
    {
      auto p = sh.Painter();
      p.PaintLine(Line(10, 10, 200, 10, 3), e.group, 0);
    }
    ASSERT_EQ(sh.canvas.Count(Kind::Lines), 1u);
    EXPECT_EQ(sh.canvas.Calls[0].Pen.Colour, e.colour) << e.group << " " << e.printing;
  }
}

// A block's contents are placed by the insert's factors, rotation and point, and culled where they
// land: a block line whose unplaced offset lies beyond the window's right edge but which the
// rotation brings back inside is painted.
TEST(DisplayPainterTest, InsertsPlaceAndCullTheirBlocks) {
  cad::TDxfBlock block;
  block.Entities.Lines = {Line(30, 0, 40, 0)};
  block.Entities.LineCount = 1;
  const struct {
    double x, y, fx, fy, angle;
    view::TPixelPoint a, b;
  } cases[] = {
      {100, 100, 1, 1, 0, {130, 200}, {140, 200}},
      {100, 100, 2, 2, 90, {100, 140}, {100, 120}},
      {380, 100, 1, 1, 180, {350, 200}, {340, 200}},
      {200, 100, -1, 1, 0, {170, 200}, {160, 200}},
  };
  for (const auto& c : cases) {
    Sheet sh(true, 1, 1, 5000);
    cad::TInsertEntity insert;
    insert.X = c.x;
    insert.Y = c.y;
    insert.XScale = float(c.fx);
    insert.YScale = float(c.fy);
    insert.Rotation = float(c.angle);
    {
      auto p = sh.Painter();
      ASSERT_TRUE(p.Culling());
      p.SetBlocks({&block, 1});
      p.PaintInsert(insert, 1, 0);
      insert.BlockIndex = 1;  // no such block
      p.PaintInsert(insert, 1, 0);
    }
    ASSERT_EQ(sh.canvas.SegmentCount(), 1u) << c.angle;
    const auto& pts = sh.canvas.Calls[0].Points;
    EXPECT_NEAR(pts[0].X, c.a.X, 1) << c.angle;
    EXPECT_NEAR(pts[0].Y, c.a.Y, 1) << c.angle;
    EXPECT_NEAR(pts[1].X, c.b.X, 1) << c.angle;
    EXPECT_NEAR(pts[1].Y, c.b.Y, 1) << c.angle;
  }
}

// The import layer named in the project file keeps its colour on a grey map only when the map
// has that layer; a number past the map's layers never picks one, however it would wrap.
TEST(DisplayPainterTest, ImportLayerKeepsItsColourOnlyWhenItExists) {
  const struct {
    int64_t importLayer;
    int layer;
    uint32_t colour;
  } cases[] = {{3, 3, 0x00FF00}, {3, 2, 0xC0C0C0}, {5, 5, 0xC0C0C0}, {(int64_t(1) << 32) + 3, 3, 0xC0C0C0},
               {-1, 0, 0xC0C0C0}};
  for (const auto& c : cases) {
    Sheet sh;
    sh.s.MapInColour = false;
    sh.s.ImportLayerKeepsColour = true;
    sh.s.ImportLayer = c.importLayer;
    sh.s.MapLayerCount = 5;
    {
      auto p = sh.Painter();
      p.PaintLine(Line(10, 10, 200, 10, 3), 0, c.layer);
    }
    ASSERT_EQ(sh.canvas.Count(Kind::Lines), 1u);
    EXPECT_EQ(sh.canvas.Calls[0].Pen.Colour, c.colour) << c.importLayer;
  }
}

// Whole entries are skipped by their extents while the drawing is larger than the surface, except
// entry 0 of a group (its line lies in the window although its extents do not); the list paints
// entries up to the group's highest.
TEST(DisplayPainterTest, EntriesAreCulledByTheirExtents) {
  auto entry = [](double x1, double x2, double lineX) {
    cad::EntycjeProfilu e;
    e.XMin = x1;
    e.XMax = x2;
    e.YMin = 0;
    e.YMax = 200;
    e.Layers.resize(29);
    e.Layers[0].Lines = {Line(lineX, 100, lineX + 100, 100)};
    e.Layers[0].LineCount = 1;
    return e;
  };
  cad::TDisplayList list(2);
  list[1].Entries = {entry(1000, 2000, 100), entry(1000, 2000, 1100), entry(0, 300, 100), entry(-500, 5000, 100),
                     entry(0, 300, 100)};
  list[1].HighestEntry = 3;
  for (const double drawingMm : {300.0, 5000.0}) {
    Sheet sh(true, 1, 1, drawingMm);
    sh.Painter().PaintList(list);
    // Fitted: all four entries; larger: entry 0, the entry over the window and the one spanning it.
    EXPECT_EQ(sh.canvas.SegmentCount(), drawingMm == 300 ? 4u : 3u) << drawingMm;
  }
}

// An entry's lists are culled by the boxes of their parts, counted layer by layer: layers that
// draw nothing (their lists counted empty, old entities left in them) neither draw nor shift the
// boxes of the layers after them.
TEST(DisplayPainterTest, PartsOfLaterLayersAreCulledByTheirOwnBoxes) {
  cad::EntycjeProfilu e = Entry(2100, 200);
  auto lines = [](cad::WarstwaEntycji& L, int count, double x) {
    for (int i = 0; i < count; ++i) L.Lines.push_back(Line(x, 10 + i, x + 50, 10 + i));
    L.LineCount = static_cast<int32_t>(L.Lines.size());
  };
  lines(e.Layers[0], 5, 100);  // left from an earlier drawing: counted empty
  e.Layers[0].LineCount = 0;
  lines(e.Layers[1], 64, 1000);  // one part, outside the window
  lines(e.Layers[3], 64, 2000);  // outside
  lines(e.Layers[3], 64, 100);   // inside
  lines(e.Layers[3], 64, 1500);  // outside
  lines(e.Layers[7], 10, 200);   // inside
  cad::TDisplayList list(2);
  list[1].Entries = {cad::EntycjeProfilu{}, e};
  list[1].HighestEntry = 1;
  Sheet sh(true, 1, 1, 5000);  // the drawing is larger than the surface: culled
  sh.Painter().PaintList(list);
  EXPECT_EQ(sh.canvas.SegmentCount(), 74u);
}

// A part of a list whose every entity lies below the size limit is passed over whole, but only
// by the limit at the zoom painted: the boxes kept for the drawing serve a closer view, which
// draws them. Whatever is passed over, the picture is the one entity-by-entity culling gives.
TEST(DisplayPainterTest, PartsOfEntitiesTooSmallToShowArePassedOverAtThatZoomOnly) {
  cad::EntycjeProfilu e = Entry(5000, 300);
  // Lines, polylines and circles half a millimetre across; in each list's second part one large
  // entity, for polylines one whose bulge reaches far from its vertices.
  cad::WarstwaEntycji& lines = e.Layers[2];
  for (int i = 0; i < 128; ++i) lines.Lines.push_back(Line(10 + i, 20, 10.5 + i, 20.25));
  lines.Lines[100] = Line(10, 40, 60, 40);
  lines.Lines.push_back(Line(10, 60, 10, 60.5));
  lines.LineCount = static_cast<int32_t>(lines.Lines.size());
  cad::WarstwaEntycji& shapes = e.Layers[3];
  for (int i = 0; i < 128; ++i) {
    cad::Entycja2 poly;
    poly.Colour = 1;
    const double x = 10 + i, y = 50;
    poly.Vertices = {{x, y, 0, 0, 0, 0}, {x + 0.5, y, 0, 0, 0, i == 90 ? 50.0 : 0}, {x + 0.25, y + 0.4, 0, 0, 0, 0}};
    shapes.Polylines.push_back(poly);
    cad::TArcEntity circle;
    circle.Kind = cad::kCircle;
    circle.X = 10 + i;
    circle.Y = 30;
    circle.Radius = i == 70 ? 10 : 0.25;
    circle.Colour = 1;
    shapes.Arcs.push_back(circle);
  }
  shapes.PolylineCount = shapes.ArcCount = 128;
  cad::TDisplayList list(2);
  list[1].Entries = {cad::EntycjeProfilu{}, e};
  list[1].HighestEntry = 1;
  // What reaches the canvas: each call's kind and points, in order.
  using Drawn = std::vector<std::pair<Kind, std::vector<view::TPixelPoint>>>;
  const auto drawn = [](const TRecordingCanvas& c) {
    Drawn out;
    for (const auto& call : c.Calls) out.emplace_back(call.What, call.Points);
    return out;
  };
  const auto oneByOne = [&](double zoom) {
    Sheet sh(true, 1, zoom, 5000);
    {
      auto p = sh.Painter();
      for (const auto& l : lines.Lines) p.PaintLine(l, 1, 2);
      for (const auto& poly : shapes.Polylines) p.PaintPolyline(poly, 1, 3);
      for (const auto& circle : shapes.Arcs) p.PaintCircle(circle, 1, 3);
    }
    return drawn(sh.canvas);
  };
  view::TDrawnBoxes kept;
  const auto byParts = [&](double zoom) {
    Sheet sh(true, 1, zoom, 5000);
    kept.Follow(1, sh.t, sh.s);
    auto p = sh.Painter();
    EXPECT_TRUE(p.Culling());
    p.SetDrawnBoxes(&kept);
    p.PaintList(list);
    return drawn(sh.canvas);
  };
  // The long line, the bulged polyline (its arc swings 12 mm out) and the large circle alone.
  const Drawn far = byParts(1);
  ASSERT_GE(far.size(), 3u);
  EXPECT_EQ(far.front().first, Kind::Lines);
  EXPECT_EQ(std::count_if(far.begin(), far.end(), [](const auto& d) { return d.first == Kind::Arc; }), 1);
  EXPECT_EQ(far.back().first, Kind::Ellipse);
  EXPECT_EQ(far, oneByOne(1));
  const Drawn close = byParts(4);  // 2 px each: everything within reach of the window shows
  size_t segments = 0, circles = 0;
  for (const auto& [kind, points] : close) {
    if (kind == Kind::Lines) segments += points.size() / 2;
    circles += kind == Kind::Ellipse;
  }
  EXPECT_GT(segments, 80u + 2 * 80u);  // the lines and the (open) polylines' two parts
  EXPECT_GT(circles, 80u);
  EXPECT_EQ(close, oneByOne(4));
}

// Layer line types: the entities of a layer are drawn in its pen style.
TEST(DisplayPainterTest, LayerLineTypes) {
  using view::TPenStyle;
  const struct {
    const char* name;
    TPenStyle style;
  } cases[] = {{"DOTTED", TPenStyle::Dotted},   {"DASHED", TPenStyle::Dashed}, {"DASHED2", TPenStyle::Dashed},
               {"CENTER", TPenStyle::DashDot},  {"CENTER2", TPenStyle::DashDot}, {"CONTINUOUS", TPenStyle::Solid},
               {"dotted", TPenStyle::Solid},    {"", TPenStyle::Solid}};
  for (const auto& c : cases) {
    Sheet sh;
    sh.s.Layers[4].LineType = view::LineTypeStyle(c.name);
    cad::EntycjeProfilu e;
    e.Layers.resize(29);
    e.Layers[4].Lines = {Line(10, 10, 200, 10)};
    e.Layers[4].LineCount = 1;
    {
      auto p = sh.Painter();
      p.PaintEntry(e, 1, 0);
    }
    ASSERT_EQ(sh.canvas.SegmentCount(), 1u) << c.name;
    EXPECT_EQ(sh.canvas.Calls[0].Pen.Style, c.style) << c.name;
  }
}

TEST(DisplayPainterTest, MapLayerFromAFileMustBeAnExistingLayer) {
  const struct {
    int64_t value;
    int count, layer;
  } cases[] = {{0, 3, 0}, {2, 3, 2}, {3, 3, -1}, {-1, 3, -1}, {int64_t(1) << 40, 3, -1}, {0, 0, -1}};
  for (const auto& c : cases) EXPECT_EQ(view::AcceptMapLayer(c.value, c.count), c.layer) << c.value;
}

}  // namespace

namespace {

// What the plan paints of its groups: the map by "Mapa", the projects by "Trasa:" and the scope,
// the current profile's family by "Z przyłączami".
TEST(DisplayPainterTest, PlanEntriesFollowTheRouteSwitchesAndTheScope) {
  // The current profile: project 2, entry 5, collector 1, profile 3, route 0.
  auto settings = [](bool map, bool routes, int scope, bool editor, bool family) {
    view::TPaintSettings s;
    s.ShowMap = map;
    s.ShowRoutes = routes;
    s.Scope = scope;
    s.EditorDown = editor;
    s.WithConnections = family;
    s.CurrentProject = 2;
    s.CurrentEntry = 5;
    s.CurrentKolektor = 1;
    s.CurrentProfil = 3;
    s.CurrentTrasa = 0;
    return s;
  };
  auto entry = [](int kolektor, int profil, int odc) {
    cad::EntycjeProfilu e;
    e.Kolektor = kolektor;
    e.Profil = profil;
    e.ODC = odc;
    return e;
  };
  const struct {
    const char* what;
    view::TPaintSettings s;
    int group, index;
    cad::EntycjeProfilu e;
    bool shown;
  } cases[] = {
      {"the map with Mapa", settings(true, false, 1, false, false), 0, 0, {}, true},
      {"no map without Mapa", settings(false, true, 2, false, false), 0, 0, {}, false},
      {"no routes without Trasa", settings(true, false, 2, false, false), 2, 5, {}, false},
      {"Temat: every project", settings(false, true, 2, false, false), 7, 1, {}, true},
      {"Projekt: the current project", settings(false, true, 1, false, false), 2, 1, {}, true},
      {"Projekt: not another", settings(false, true, 1, false, false), 3, 5, {}, false},
      {"Profil: the current profile", settings(false, true, 0, false, false), 2, 5, {}, true},
      {"Profil: not a sibling", settings(false, true, 0, false, false), 2, 4, entry(1, 3, 0), false},
      {"Profil: the editor shows the project", settings(false, true, 0, true, false), 2, 4, {}, true},
      {"Profil with connections: a branch off route 0", settings(false, true, 0, false, true), 2, 4, entry(1, 3, 2),
       true},
      {"Profil with connections: another collector", settings(false, true, 0, false, true), 2, 4, entry(2, 3, 2),
       false},
      {"Profil with connections: another profile", settings(false, true, 0, false, true), 2, 4, entry(1, 4, 2),
       false},
      {"Profil with connections: the main route itself", settings(false, true, 0, false, true), 2, 4, entry(1, 3, 0),
       true},
  };
  for (const auto& c : cases) EXPECT_EQ(view::PlanEntryShown(c.s, c.group, c.index, c.e), c.shown) << c.what;
}

}  // namespace

namespace {

// On the plan each project's entries are painted with that project's own drawing configuration:
// its layers' colours, weights and line types and its text styles. A group without one of its own
// (the current project's, one beyond the list) takes the settings' own, and so does the profile.
TEST(DisplayPainterTest, EachProjectIsPaintedWithItsOwnDrawingConfiguration) {
  using view::TPenStyle;
  auto style = [](int32_t colour, double weight, TPenStyle type, double textHeight) {
    view::TProjectStyle p;
    p.Layers[4] = {colour, weight, type};
    p.TextStyleHeights = {0, 0, 0, textHeight};
    p.TextStyleWidths = {1, 1, 1, 1};
    return p;
  };
  const view::TProjectStyle settings = style(1, 1, TPenStyle::Solid, 8);
  // Group 1 is the current project (none of its own); groups 2 and 3 carry their projects'.
  const std::vector<std::optional<view::TProjectStyle>> own = {
      std::nullopt, std::nullopt, style(3, 2, TPenStyle::Dashed, 12), style(5, 4, TPenStyle::Dotted, 20)};
  const struct {
    bool plan;
    int group;
    uint32_t colour;
    int width;
    TPenStyle type;
    double textPx;
  } cases[] = {
      {true, 1, 0x0000FF, 1, TPenStyle::Solid, 8},   {true, 2, 0x00FF00, 2, TPenStyle::Dashed, 12},
      {true, 3, 0xFF0000, 4, TPenStyle::Dotted, 20}, {true, 4, 0x0000FF, 1, TPenStyle::Solid, 8},
      {false, 2, 0x0000FF, 1, TPenStyle::Solid, 8},
  };
  cad::EntycjeProfilu e;
  e.Layers.resize(29);
  e.Layers[4].Lines = {Line(10, 10, 200, 10, 0)};  // colour 0: the layer's
  e.Layers[4].LineCount = 1;
  cad::Entycja5 text;
  text.Style = 3;  // height 0: the style's
  text.X = 50;
  text.Y = 100;
  text.Text = "W1";
  e.Layers[4].Texts = {text};
  e.Layers[4].TextCount = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.plan ? "plan" : "profile") << " group " << c.group);
    Sheet sh(c.plan);
    sh.s.Layers = settings.Layers;
    sh.s.TextStyleHeights = settings.TextStyleHeights;
    sh.s.TextStyleWidths = settings.TextStyleWidths;
    sh.s.ProjectStyles = own;
    {
      auto p = sh.Painter();
      p.PaintEntry(e, c.group, 1);
    }
    ASSERT_EQ(sh.canvas.Count(Kind::Lines), 1u);
    ASSERT_EQ(sh.canvas.Count(Kind::Text), 1u);
    for (const auto& call : sh.canvas.Calls) {
      if (call.What == Kind::Lines) {
        EXPECT_EQ(call.Pen.Colour, c.colour);
        EXPECT_EQ(call.Pen.Width, c.width);
        EXPECT_EQ(call.Pen.Style, c.type);
      } else {
        EXPECT_DOUBLE_EQ(call.Text.HeightPx, c.textPx);
        EXPECT_EQ(call.Text.Colour, c.colour);
      }
    }
  }
}

}  // namespace
