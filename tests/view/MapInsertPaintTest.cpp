// Painting the inserts of a DXF map: a small file that inserts a block of many entities many times
// at one place paints in bounded work and hands its lines over in runs of bounded size; an insert
// that cannot show is passed over before its block is walked, with the same picture as when every
// entity is culled on its own; real maps of many symbols are painted whole.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "view/DisplayPainter.h"
#include "map/DxfMap.h"
#include "map/DxfMapInstall.h"
#include "view/DxfMapPainter.h"
#include "view/FormView.h"
#include "view/SheetTransform.h"

namespace {

namespace fs = std::filesystem;
using Kind = view::TRecordingCanvas::Kind;
constexpr double kPi = std::numbers::pi;

// A DXF file written group by group, bare codes and LF.
class DxfText {
 public:
  DxfText& operator()(int code, const std::string& value) {
    text_ += std::to_string(code) + "\n" + value + "\n";
    return *this;
  }
  DxfText& operator()(int code, double value) { return (*this)(code, Num(value)); }
  DxfText& Line(double x1, double y1, double x2, double y2, const std::string& layer = "0") {
    return (*this)(0, "LINE")(8, layer)(10, x1)(20, y1)(11, x2)(21, y2);
  }
  DxfText& Insert(const std::string& block, double x, double y, double scale = 1, double angle = 0,
                  const std::string& layer = "0") {
    return (*this)(0, "INSERT")(8, layer)(2, block)(10, x)(20, y)(41, scale)(42, scale)(50, angle);
  }
  const std::string& Text() const { return text_; }

 private:
  static std::string Num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.6f", v);
    return b;
  }
  std::string text_;
};

// A map read, tiled and installed as "Plik" installs it, and a pane of 1280 x 1024 px over it.
struct InstalledMap {
  view::TFormView plan{view::kPlanViewMode};
  view::TSheetTransform fitted;
  view::TPaneSizes panes{1280, 1024, 1024, 1024, false};
  bool installed = false;

  explicit InstalledMap(const std::string& bytes, const std::string& name = "mapa.dxf") {
    Install(view::ReadDxfMap(bytes, name));
  }
  explicit InstalledMap(const fs::path& file) { Install(view::ReadDxfMapFile(file)); }

  void Install(view::TDxfMapResult read) {
    if (read.Status != view::TDxfMapStatus::Ok) return;
    const view::TDxfMap& m = read.Map;
    fitted.Plan = true;
    fitted.BaseHorzScale = fitted.HorzScale = fitted.VertScale = 1;
    fitted.SheetXMin = m.XMin;
    fitted.SheetXMax = m.XMax;
    fitted.SheetYMin = m.YMin;
    fitted.SheetYMax = m.YMax;
    installed = view::InstallDxfMap(plan, view::PrepareDxfMap(std::move(read.Map)));
    fitted.DrawingWidthPx = panes.Width1;
    fitted.ApplyZoom();
    fitted.ZoomAll(panes);
  }
  // The view zoomed in `zoom` times about the pane's centre.
  view::TSheetTransform At(double zoom) const {
    view::TSheetTransform t = fitted;
    if (zoom > 1) t.ZoomAt(1, panes.Width1 / 2, panes.Height1 / 2, 1 / zoom, panes);
    return t;
  }
  view::TPaintSettings Settings() const {
    view::TPaintSettings s;
    s.PaintWidth = panes.Width1;
    s.PaintHeight = panes.Height1;
    return s;
  }
  // Paints the map as the pane paints it; whether inserts were passed over for want of work left.
  bool Paint(const view::TSheetTransform& t, view::TCanvas& canvas) const {
    const view::TPaintSettings s = Settings();
    view::TDisplayPainter p(t, s, canvas, t.PanY);
    view::PaintDxfMap(p, t, plan.DisplayList[0], plan.MapLayerLists, plan.MapBlocks, nullptr, plan.MapTileReach);
    return p.BlockWorkSpent();
  }
};

// Segments handed over: separate lines and the parts of outlines.
size_t Segments(const view::TRecordingCanvas& c) {
  size_t n = c.SegmentCount();
  for (const auto& call : c.Calls)
    if (call.What == Kind::Polyline && !call.Points.empty()) n += call.Points.size() - 1;
  return n;
}

// A block of n lines 20 x 5 m, one polyline of n vertices as wide, or one line and an insert of
// the block of n lines (a block's inserts are not read), inserted n times at one point of a map
// 100 m across.
std::string DenseMap(int n, int kind) {
  DxfText d;
  d(0, "SECTION")(2, "BLOCKS")(0, "BLOCK")(2, "GESTY")(10, 0.0)(20, 0.0);
  for (int k = 0; k < n; ++k) d.Line(0, k * 0.01, 20, k * 0.01 + 5);
  d(0, "ENDBLK");
  d(0, "BLOCK")(2, "LAMANA")(10, 0.0)(20, 0.0)(0, "LWPOLYLINE")(8, "0")(90, std::to_string(n));
  for (int k = 0; k < n; ++k) d(10, 20.0 * k / n)(20, k % 2 ? 5.0 : 0.0);
  d(0, "ENDBLK");
  d(0, "BLOCK")(2, "ZAGNIEZDZONY")(10, 0.0)(20, 0.0).Line(0, 0, 20, 5).Insert("GESTY", 0, 0)(0, "ENDBLK");
  d(0, "ENDSEC")(0, "SECTION")(2, "ENTITIES").Line(0, 0, 100, 100);
  const char* block = kind == 0 ? "GESTY" : kind == 1 ? "LAMANA" : "ZAGNIEZDZONY";
  for (int k = 0; k < n; ++k) d.Insert(block, 40, 40);
  d(0, "ENDSEC")(0, "EOF");
  return d.Text();
}

// A block of n lines inserted n times at one point paints n x n lines when every insert is walked
// and every line kept until the pen changes: a file of a few hundred kB froze the window and took
// gigabytes. Painted now, the block shows whole once, the rest costs at most the painting's work
// for blocks, and no run of lines handed over is longer than a batch.
TEST(DenseInserts, ABlockInsertedManyTimesAtOnePointPaintsInBoundedWork) {
  constexpr int n = 3000;
  const struct {
    const char* what;
    int kind;
    bool cut;
  } cases[] = {
      {"a block of n lines", 0, true},
      {"a block of one polyline of n vertices", 1, true},
      {"a block of a line and an insert of the block of n lines", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = DenseMap(n, c.kind);
    EXPECT_LT(bytes.size(), 600'000u);
    const InstalledMap map(bytes);
    ASSERT_TRUE(map.installed);
    for (double zoom : {1.0, 4.0}) {
      SCOPED_TRACE(zoom);
      view::TRecordingCanvas canvas;
      EXPECT_EQ(map.Paint(map.At(zoom), canvas), c.cut);
      const size_t segments = Segments(canvas);
      EXPECT_GE(segments, c.kind == 2 ? size_t(n) + 1 : size_t(n)) << "the block shows whole at least once";
      EXPECT_LT(segments, size_t(n) * n / 20) << "every insert walked";
      for (const auto& call : canvas.Calls)
        if (call.What == Kind::Lines) ASSERT_LE(call.Points.size() / 2, view::TDisplayPainter::kBatch);
    }
  }
}

// Blocks built in the painter's terms: a symbol of four lines 8 m across, and a dense block of
// 400 lines 20 m long.
cad::TDxfBlock BlockOfLines(int count, double length) {
  cad::TDxfBlock b;
  for (int k = 0; k < count; ++k) {
    cad::TLineEntity l;
    l.Kind = cad::kLine;
    l.Colour = 3;
    const double a = kPi * k / count;
    l.X1 = -length / 2 * std::cos(a);
    l.Y1 = -length / 2 * std::sin(a);
    l.X2 = length / 2 * std::cos(a);
    l.Y2 = length / 2 * std::sin(a);
    b.Entities.Lines.push_back(l);
  }
  b.Entities.LineCount = count;
  return b;
}

cad::TInsertEntity InsertOf(int block, double x, double y, double scale = 1, double angle = 0, double mirror = 1) {
  cad::TInsertEntity r;
  r.Kind = cad::kInsert;
  r.BlockIndex = block;
  r.X = x;
  r.Y = y;
  r.XScale = float(scale * mirror);
  r.YScale = float(scale);
  r.Rotation = float(angle);
  return r;
}

// A plan 2 km wide of which a 400 x 300 px pane at 1 px a metre shows x 0..400, y 0..300.
struct Pane {
  view::TSheetTransform t;
  view::TPaintSettings s;
  Pane() {
    t.Plan = true;
    t.BaseHorzScale = t.HorzScale = t.VertScale = 1;
    t.SheetXMin = 0;
    t.SheetXMax = 2000;
    t.SheetYMin = -1700;
    t.SheetYMax = 300;
    t.Zoom = 1;
    t.DrawingWidthPx = t.DrawingHeightPx = 2000;
    s.PaintWidth = 400;
    s.PaintHeight = 300;
  }
};

// Dense inserts that cannot show (beyond the window, turned or mirrored away from it, too small
// for the zoom) cost no work: the symbol painted after them, many times, keeps all its lines. One
// in view spends the work, so that the symbol's later paintings are passed over.
TEST(DenseInserts, WhatCannotShowIsPassedOverBeforeItsBlockIsWalked) {
  const cad::TDxfBlock blocks[] = {BlockOfLines(4, 8), BlockOfLines(400, 20)};
  const struct {
    const char* what;
    cad::TInsertEntity dense;
    bool spent;
  } cases[] = {
      {"beyond the right edge", InsertOf(1, 440, 150), false},
      {"below the bottom edge, scaled up", InsertOf(1, 200, -150, 5), false},
      {"too small to see", InsertOf(1, 200, 150, 0.01), false},
      {"far away, mirrored and turned", InsertOf(1, 1500, -900, 3, 30, -1), false},
      {"in view", InsertOf(1, 200, 150), true},
      {"its centre outside, its lines reaching in", InsertOf(1, 408, 150), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Pane pane;
    view::TRecordingCanvas canvas;
    bool spent = false;
    {
      view::TDisplayPainter p(pane.t, pane.s, canvas, pane.t.PanY);
      ASSERT_TRUE(p.Culling());
      p.SetBlocks(blocks);
      // Room for the symbol's 4 x 50 lines, not for the dense block's once more.
      p.SetBlockWork(100'000);
      for (int k = 0; k < 300; ++k) p.PaintInsert(c.dense, 0, 0);
      for (int k = 0; k < 50; ++k) p.PaintInsert(InsertOf(0, 50 + 5 * k, 50), 0, 0);
      spent = p.BlockWorkSpent();
    }
    EXPECT_EQ(spent, c.spent);
    size_t symbol = 0;
    for (const auto& call : canvas.Calls)
      for (size_t k = 0; call.What == Kind::Lines && k + 1 < call.Points.size(); k += 2)
        symbol += call.Points[k].Y >= 245 && call.Points[k].Y <= 255 && call.Points[k + 1].Y >= 245 &&
                  call.Points[k + 1].Y <= 255 && call.Points[k].X < 310;
    if (c.spent) EXPECT_LT(symbol, 200u);
    else EXPECT_EQ(symbol, 200u);
  }
}

// Passing over a whole insert gives the picture painting every entity would: the calls for a block
// whose reach is known are the calls for the same block with a text of its style's size added (a
// reach the painter cannot know before the view's styles, so that every entity is culled on its
// own), for inserts turned, mirrored, scaled unevenly, at the window's edges and at the size
// limit, in whole views and in the strips a pan uncovers.
TEST(DenseInserts, PassingOverAWholeInsertChangesNothingPainted) {
  // Six lines 8 m long through the base point and one of 30 m, the block's longest entity.
  cad::TDxfBlock known = BlockOfLines(6, 8);
  {
    cad::TLineEntity longest = known.Entities.Lines[0];
    longest.X1 = -15;
    longest.X2 = 15;
    longest.Y1 = longest.Y2 = 0.5;
    known.Entities.Lines.push_back(longest);
    known.Entities.LineCount = 7;
    cad::Entycja2 p;
    p.Kind = cad::kPolyline;
    p.Colour = 4;
    for (const auto [x, y, bulge] : {std::array{0.0, 0.0, 0.8}, {3.0, 1.0, 0.0}, {4.0, -3.0, -2.0}, {6.0, 0.0, 0.0}}) {
      cad::TDisplayVertex v;
      v.X = x;
      v.Y = y;
      v.Bulge = bulge;
      p.Vertices.push_back(v);
    }
    p.Closed = true;
    known.Entities.Polylines = {p};
    known.Entities.PolylineCount = 1;
    cad::TArcEntity circle;
    circle.Kind = cad::kCircle;
    circle.ScaleMode = 10;
    circle.X = -2;
    circle.Y = 1;
    circle.Radius = 1.5;
    cad::TArcEntity arc = circle;
    arc.Kind = cad::kArc;
    arc.X = 1;
    arc.Y = 4;
    arc.Radius = 2;
    arc.StartAngle = 200 * kPi / 180;
    arc.EndAngle = 20 * kPi / 180;
    known.Entities.Arcs = {circle, arc};
    known.Entities.ArcCount = 2;
    cad::Entycja5 text;
    text.Kind = cad::kText;
    text.Text = "NAPIS W BLOKU";
    text.Height = 1;
    text.WidthFactor = 1;
    text.Angle = 70;
    text.X = 3;
    text.Y = -2;
    text.X2 = 3 + 13 * std::cos(70 * kPi / 180);
    text.Y2 = -2 + 13 * std::sin(70 * kPi / 180);
    known.Entities.Texts = {text};
    known.Entities.TextCount = 1;
  }
  cad::TDxfBlock unknown = known;
  cad::Entycja5 styled;
  styled.Kind = cad::kText;
  styled.X = styled.Y = styled.X2 = styled.Y2 = 1;
  unknown.Entities.Texts.push_back(styled);
  unknown.Entities.TextCount = 2;
  ASSERT_TRUE(view::BlockReachOf(known).Known);
  ASSERT_FALSE(view::BlockReachOf(unknown).Known);

  std::mt19937 rng(5);
  std::uniform_real_distribution<double> ux(-150, 550), uy(-150, 450), unit(0, 1);
  std::vector<cad::TInsertEntity> inserts;
  for (int k = 0; k < 600; ++k) {
    const double scale = std::pow(10.0, unit(rng) * 3 - 2);  // 0.01 .. 10
    cad::TInsertEntity r = InsertOf(0, ux(rng), uy(rng), scale, unit(rng) * 360, k % 3 ? 1 : -1);
    if (k % 5 == 0) r.YScale *= 0.3f;
    inserts.push_back(r);
  }
  // At the size limit of the zooms below and just above it: the block's longest line 5 px long.
  for (double zoom : {0.5, 2.0})
    for (double above : {1.0, 1.001}) inserts.push_back(InsertOf(0, 100, 100, 5 / 30.0 / zoom * above));

  const struct {
    double zoom, panX, panY;
  } views[] = {{1, 0, 0}, {0.5, -20, -10}, {2, -150, -100}, {0.2, 0, 0}};
  const struct {
    int left, top, width, height;
  } clips[] = {{0, 0, 0, 0}, {0, 0, 20, 300}, {380, 0, 20, 300}, {0, 290, 400, 10}};
  for (const auto& v : views)
    for (const auto& c : clips) {
      SCOPED_TRACE(testing::Message() << "zoom " << v.zoom << " clip " << c.left << "," << c.top);
      Pane pane;
      pane.t.Zoom = v.zoom;
      pane.t.PanX = v.panX;
      pane.t.PanY = v.panY;
      pane.t.DrawingWidthPx = pane.t.DrawingHeightPx = 2000 * v.zoom;
      view::TRecordingCanvas byInsert, byEntity;
      for (const cad::TDxfBlock* block : {&known, &unknown}) {
        view::TDisplayPainter p(pane.t, pane.s, block == &known ? byInsert : byEntity, pane.t.PanY);
        p.ClipTo(c.left, c.top, c.width, c.height);
        p.SetBlocks({block, 1});
        for (const auto& r : inserts) p.PaintInsert(r, 0, 0);
      }
      ASSERT_EQ(byInsert.Calls.size(), byEntity.Calls.size());
      for (size_t k = 0; k < byInsert.Calls.size(); ++k) {
        const auto &a = byInsert.Calls[k], &b = byEntity.Calls[k];
        ASSERT_TRUE(a.What == b.What && a.Pen == b.Pen && a.Points == b.Points && a.Text.Text == b.Text.Text &&
                    a.Text.X == b.Text.X && a.Text.Y == b.Text.Y && a.Text.HeightPx == b.Text.HeightPx)
            << k;
      }
      if (c.width == 0) EXPECT_GT(byInsert.Calls.size(), 50u);
    }
}

// A survey map of 30,000 symbols (a circle, a cross, a text and a bulged polyline, inserted turned
// and scaled) over 1.2 x 1 km and maps of LibreCAD's part library with inserts are painted whole
// at every zoom from the whole map to a few metres across: the survey with a tenth of the work
// left for repeated blocks too.
TEST(DenseInserts, RealMapsOfManySymbolsArePaintedWhole) {
  DxfText d;
  d(0, "SECTION")(2, "BLOCKS")(0, "BLOCK")(2, "DRZEWO")(10, 0.0)(20, 0.0);
  d(0, "CIRCLE")(8, "0")(10, 0.0)(20, 0.0)(40, 1.5).Line(-1, 0, 1, 0).Line(0, -1, 0, 1);
  d(0, "TEXT")(8, "0")(10, 1.6)(20, 0.0)(40, 0.6)(1, "db");
  d(0, "LWPOLYLINE")(8, "0")(90, "4")(10, -1.5)(20, -2.0)(10, 1.5)(20, -2.0)(42, 0.4)(10, 1.5)(20, -2.5)(10, -1.5)(20, -2.5);
  d(0, "ENDBLK")(0, "ENDSEC")(0, "SECTION")(2, "ENTITIES");
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> ux(5500000, 5501200), uy(6500000, 6501000), unit(0, 1);
  d.Line(5500000, 6500000, 5501200, 6501000);
  for (int k = 0; k < 30000; ++k) d.Insert("DRZEWO", ux(rng), uy(rng), 0.5 + unit(rng), unit(rng) * 360);
  d(0, "ENDSEC")(0, "EOF");
  const InstalledMap survey(d.Text(), "drzewa.dxf");
  ASSERT_TRUE(survey.installed);
  for (double zoom : {1.0, 2.0, 4.0, 8.0, 16.0, 64.0, 256.0}) {
    SCOPED_TRACE(zoom);
    view::TRecordingCanvas canvas;
    EXPECT_FALSE(survey.Paint(survey.At(zoom), canvas));
    if (zoom >= 2) EXPECT_GT(Segments(canvas), 10u);
    // Ten times as many symbols in view would still be painted whole.
    const view::TSheetTransform t = survey.At(zoom);
    const view::TPaintSettings s = survey.Settings();
    view::TDisplayPainter p(t, s, canvas, t.PanY);
    p.SetBlockWork(view::TDisplayPainter::kBlockWork / 10);
    view::PaintDxfMap(p, t, survey.plan.DisplayList[0], survey.plan.MapLayerLists, survey.plan.MapBlocks, nullptr,
                      survey.plan.MapTileReach);
    EXPECT_FALSE(p.BlockWorkSpent());
  }
  const fs::path library = "/usr/share/librecad/library/plan/architect";
  if (!fs::is_directory(library)) GTEST_SKIP() << "librecad-data is not installed";
  for (const char* name : {"Complete-Lib-E.dxf", "Complete-Lib-V.dxf"}) {
    SCOPED_TRACE(name);
    const InstalledMap map(library / name);
    ASSERT_TRUE(map.installed);
    for (double zoom : {1.0, 4.0, 20.0}) {
      view::TRecordingCanvas canvas;
      EXPECT_FALSE(map.Paint(map.At(zoom), canvas));
    }
  }
}

}  // namespace
