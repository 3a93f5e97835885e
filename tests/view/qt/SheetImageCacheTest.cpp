// The sheet pane's cached picture: after pans by whole pixels, moved with only the uncovered strips
// painted, it holds exactly the pixels of a whole painting at the new place (labels that reach into
// the view from entries lying outside it included, positions on half pixels included); after a
// zoom it shows the old picture scaled until it is painted whole again; after entries drawn again,
// painted again where they lay and lie, it holds the pixels of a whole painting.
#include <gtest/gtest.h>

#include <QFont>
#include <QImage>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "shell/qt/QtTestSupport.h"
#include "view/DisplayPainter.h"
#include "view/qt/SheetImageCache.h"

namespace {

using view::qt::SheetImageCache;

constexpr int kWidth = 400, kHeight = 300;

// A plan 2000 x 1500 m at 1 m per mm, larger than the pane at 1 px per mm, so that the whole
// painting culls too: entries of a short route segment whose label (10 mm high, at several angles
// and justifications) reaches far beyond the entry's route nodes, a dashed layer, circles, and a
// long diagonal across the drawing. Pans start on half pixels, where rounding to even would move
// positions by a pixel depending on the pan's parity.
struct Plan {
  cad::TDisplayList list;
  view::TSheetTransform t;
  view::TPaintSettings s;
  SheetImageCache::Drawing drawing;

  // Sloped: the route segments and a long diagonal slope, one layer is dashed, circles are drawn and
  // labels turn by 30 degrees too; else every line is solid and horizontal or vertical, and labels
  // turn by right angles.
  explicit Plan(bool sloped) {
    t.Plan = true;
    t.BaseHorzScale = t.HorzScale = t.VertScale = 1;
    t.SheetXMin = 0;
    t.SheetXMax = 2000;
    t.SheetYMin = 0;
    t.SheetYMax = 1500;
    t.Zoom = 1;
    t.DrawingWidthPx = 2000;
    t.DrawingHeightPx = 1500;
    t.PanX = -700.5;
    t.PanY = -500.5;
    s.PaintWidth = kWidth;
    s.PaintHeight = kHeight;
    s.CurrentProject = 1;
    for (auto& l : s.Layers) l.Weight = 0.5;
    if (sloped) s.Layers[5].LineType = view::TPenStyle::Dashed;
    s.TextStyleHeights = {10};
    s.TextStyleWidths = {1};
    list.resize(2);
    list[1].Entries.resize(1);
    const int angles[] = {0, 90, 30, 180, 270};
    int n = 0;
    for (double y = 20; y < 1500; y += 70)
      for (double x = 15; x < 2000; x += 90, ++n) {
        cad::EntycjeProfilu e;
        e.Layers.resize(9);
        cad::WarstwaEntycji& route = e.Layers[8];
        cad::EntycjaTr r;
        r.Points[0] = {x, y, 0};
        r.Points[1] = {x + 30, sloped ? y + 10 : y, 0};
        r.Colour = 1;
        route.Tr.push_back(r);
        route.TrCount = 1;
        cad::Entycja5 label;
        label.Kind = cad::kText;
        label.X = x + 30;
        label.Y = y + 10;
        label.X2 = x + 35;
        label.Y2 = y + 10;
        label.Angle = float(sloped ? angles[n % 5] : 90 * (n % 4));
        label.Justification = uint8_t(n % 3);
        label.Colour = 5;
        label.Text = "Studnia S" + std::to_string(n);
        route.Texts.push_back(label);
        route.TextCount = 1;
        cad::WarstwaEntycji& dashed = e.Layers[5];
        cad::TLineEntity l;
        l.X1 = x;
        l.Y1 = y - 5;
        l.X2 = sloped ? x + 60 : x;
        l.Y2 = y + 25;
        l.Colour = 3;
        dashed.Lines.push_back(l);
        dashed.LineCount = 1;
        cad::TArcEntity c;
        c.Kind = cad::kCircle;
        c.X = x;
        c.Y = y;
        c.Radius = 6;
        c.Colour = 6;
        route.Arcs.push_back(c);
        route.ArcCount = sloped ? 1 : 0;
        e.XMin = x;
        e.YMin = y;
        e.XMax = x + 30;
        e.YMax = y + 10;
        list[1].Entries.push_back(std::move(e));
      }
    // A long diagonal across the drawing, cut at the pane's edges.
    cad::EntycjeProfilu across;
    across.Layers.resize(9);
    cad::TLineEntity d;
    d.X1 = 0;
    d.Y1 = 0;
    d.X2 = 2000;
    d.Y2 = 1437;
    d.Colour = 1;
    across.Layers[7].Lines.push_back(d);
    across.Layers[7].LineCount = sloped ? 1 : 0;
    across.XMax = 2000;
    across.YMax = 1437;
    list[1].Entries.push_back(std::move(across));
    list[1].HighestEntry = uint16_t(list[1].Entries.size() - 1);
    drawing.List = &list;
    drawing.Generation = 1;
  }

  // Entry k drawn again moved by (dx, dy) mm, or emptied, as a regeneration of its profile leaves it.
  std::vector<cad::TPreviewSheet::TChangedEntry> changed;
  void DrawAgain(int k, double dx, double dy, bool empty = false) {
    cad::EntycjeProfilu& e = list[1].Entries[size_t(k)];
    for (auto& L : e.Layers) {
      for (auto& r : L.Tr)
        for (auto& p : r.Points) p.X += dx, p.Y += dy;
      for (auto& t : L.Texts) t.X += dx, t.Y += dy, t.X2 += dx, t.Y2 += dy;
      for (auto& l : L.Lines) l.X1 += dx, l.Y1 += dy, l.X2 += dx, l.Y2 += dy;
      for (auto& a : L.Arcs) a.X += dx, a.Y += dy;
      if (empty) L.ResetCounters();
    }
    e.XMin += dx, e.XMax += dx, e.YMin += dy, e.YMax += dy;
    changed.push_back({++drawing.Generation, 1, k});
    drawing.Changed = changed;
    drawing.LaidOut = laidOut;
  }
  // The list laid out anew at the present generation, as a regeneration of the whole sheet leaves it.
  uint64_t laidOut = 1;
  void LayOut() {
    laidOut = drawing.Generation;
    changed.clear();
    drawing.Changed = changed;
    drawing.LaidOut = laidOut;
  }

  QImage Whole() const {
    SheetImageCache fresh;
    fresh.SetFont(QFont("DejaVu Sans"));
    fresh.PaintWhole(t, s, drawing, QSize(kWidth, kHeight));
    return fresh.Image();
  }
};

int Differing(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// Horizontal, vertical and oblique steps, the arrow keys' 100 px and 20 px among them; after each,
// the moved picture with its strips painted against a whole painting at the new place.
//   - Lines solid, horizontal or vertical, labels at right angles: every pixel equal.
//   - Sloped and dashed lines, circles, labels at 30 degrees: the raster engine cuts a sloped line,
//     a curve or a dash pattern at the edge of the picture it paints into and steps along it from
//     the cut, and places the glyphs of a text at an oblique angle by where it lies on the picture;
//     so such a shape, kept from a picture whose edge lay elsewhere, may run one pixel aside or show
//     its dashes shifted. A few hundred pixels of the picture at most.
TEST(SheetImageCacheTest, PannedPictureEqualsAWholePainting) {
  const struct {
    int dx, dy;
  } steps[] = {{-100, 0}, {0, -100}, {-20, 0}, {0, 20}, {37, -53}, {-100, 100}, {3, 7}, {0, -20}, {-21, 0}, {1, -1}};
  for (const bool sloped : {false, true}) {
    Plan plan(sloped);
    SheetImageCache cache;
    cache.SetFont(QFont("DejaVu Sans"));
    const QSize size(kWidth, kHeight);
    ASSERT_EQ(cache.Follow(plan.t, plan.s, plan.drawing, size, true), SheetImageCache::Frame::Painted);
    int inked = 0;
    for (const auto& step : steps) {
      plan.t.PanX += step.dx;
      plan.t.PanY += step.dy;
      ASSERT_EQ(cache.Follow(plan.t, plan.s, plan.drawing, size, true), SheetImageCache::Frame::Shifted)
          << step.dx << ", " << step.dy;
      const QImage whole = plan.Whole();
      const int differing = Differing(cache.Image(), whole);
      if (sloped) EXPECT_LT(differing, kWidth * kHeight / 400) << "after " << step.dx << ", " << step.dy;
      else EXPECT_EQ(differing, 0) << "after " << step.dx << ", " << step.dy;
      for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) inked += (whole.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    }
    EXPECT_GT(inked, 10 * 2000) << "the pictures compared show the drawing";
    const std::string name = sloped ? "sheet-cache-panned-sloped.png" : "sheet-cache-panned.png";
    cache.Image().save(QString::fromStdString((qttest::ScreensFolder() / name).string()));
  }
}

// A zoom shows the old picture scaled at once; the next frame paints the whole picture, as a whole
// painting at the new scale gives it. A frame that changes nothing keeps the picture.
TEST(SheetImageCacheTest, ZoomScalesFirstThenPaintsWhole) {
  Plan plan(true);
  SheetImageCache cache;
  cache.SetFont(QFont("DejaVu Sans"));
  const QSize size(kWidth, kHeight);
  cache.Follow(plan.t, plan.s, plan.drawing, size, true);
  EXPECT_EQ(cache.Follow(plan.t, plan.s, plan.drawing, size, true), SheetImageCache::Frame::Kept);
  const view::TPaneSizes panes{kWidth, kHeight, kHeight, kHeight, false};
  ASSERT_TRUE(plan.t.ZoomStep(-1, panes, 0, 0));
  ASSERT_EQ(cache.Follow(plan.t, plan.s, plan.drawing, size, true), SheetImageCache::Frame::Scaled);
  // The scaled picture already shows the drawing about the same point.
  const QImage whole = plan.Whole();
  EXPECT_LT(Differing(cache.Image(), whole), kWidth * kHeight / 4);
  EXPECT_GT(Differing(cache.Image(), whole), 0);
  ASSERT_EQ(cache.Follow(plan.t, plan.s, plan.drawing, size, true), SheetImageCache::Frame::Painted);
  EXPECT_EQ(Differing(cache.Image(), whole), 0);
  // A new drawing, or new settings, are painted whole, not moved.
  plan.t.PanX += 10;
  plan.drawing.Generation = 2;
  EXPECT_EQ(cache.Follow(plan.t, plan.s, plan.drawing, size, true), SheetImageCache::Frame::Painted);
  plan.t.PanX += 10;
  plan.s.Background = view::TBackground::Black;
  EXPECT_EQ(cache.Follow(plan.t, plan.s, plan.drawing, size, true), SheetImageCache::Frame::Painted);
}

// Entries of one profile drawn again while the view stays: only where they lay and lie is painted
// again, and the picture equals a whole painting, in a view that culls and in one that shows the
// whole plan (where a whole painting culls nothing). A list laid out anew is painted whole.
TEST(SheetImageCacheTest, EntriesDrawnAgainArePaintedWhereTheyLayAndLie) {
  // Entry 239 lies in the culled view, 238 just left of it; 1 + row x 23 + column.
  const struct {
    const char* what;
    std::vector<std::array<double, 3>> steps;  // entry, dx, dy; dx 0 and dy 0: emptied
    bool fitted;
  } cases[] = {
      {"moved inside the view", {{239, 40, -25}}, false},
      {"emptied", {{239, 0, 0}}, false},
      {"moved into the view from outside", {{238, 90, 0}}, false},
      {"moved out of the view", {{239, -300, 0}}, false},
      {"two entries, one twice, before the frame", {{239, 5, 5}, {240, -30, 0}, {239, 5, 5}}, false},
      {"the whole plan shown, moved", {{239, 40, -25}, {100, 0, 0}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Plan plan(false);
    if (c.fitted) {
      plan.t.Zoom = 0.2;
      plan.t.PanX = plan.t.PanY = 0;
    }
    SheetImageCache cache;
    cache.SetFont(QFont("DejaVu Sans"));
    const QSize size(kWidth, kHeight);
    ASSERT_EQ(cache.Follow(plan.t, plan.s, plan.drawing, size, true), SheetImageCache::Frame::Painted);
    const QImage before = cache.Image();
    for (const auto& [k, dx, dy] : c.steps) plan.DrawAgain(int(k), dx, dy, dx == 0 && dy == 0);
    ASSERT_EQ(cache.Follow(plan.t, plan.s, plan.drawing, size, true), SheetImageCache::Frame::Patched);
    const QImage whole = plan.Whole();
    EXPECT_GT(Differing(before, whole), 0) << "the change shows";
    EXPECT_EQ(Differing(cache.Image(), whole), 0);
    int painted = 0;
    for (const QRect& r : cache.LastPainted()) painted += r.width() * r.height();
    EXPECT_LT(painted, kWidth * kHeight / 2) << "painted in part";
  }
  // Laid out anew after the picture was painted: painted whole.
  Plan plan(false);
  SheetImageCache cache;
  cache.SetFont(QFont("DejaVu Sans"));
  const QSize size(kWidth, kHeight);
  cache.Follow(plan.t, plan.s, plan.drawing, size, true);
  plan.DrawAgain(239, 40, 0);
  plan.drawing.LaidOut = plan.drawing.Generation;
  EXPECT_EQ(cache.Follow(plan.t, plan.s, plan.drawing, size, true), SheetImageCache::Frame::Painted);
  EXPECT_EQ(Differing(cache.Image(), plan.Whole()), 0);
  cache.Image().save(QString::fromStdString((qttest::ScreensFolder() / "sheet-cache-entries-drawn-again.png").string()));
}

// Entries drawn again and the view moved in the same frame (a plan fitted again after an edit):
// the picture is painted whole with the boxes of the entries not drawn again kept from before, and
// equals a whole painting with every box found anew: an entry drawn again is not culled by where
// it lay. Then a second edit and move, and scales changed with a third.
TEST(SheetImageCacheTest, AWholePaintingAfterEntriesDrawnAgainKeepsOnlyTheOtherEntriesBoxes) {
  const struct {
    const char* what;
    std::vector<std::array<double, 3>> steps;  // entry, dx, dy; dx 0 and dy 0: emptied
    bool laidOut = false;                       // then the list laid out anew
  } cases[] = {
      {"moved inside the view", {{239, 40, -25}}},
      {"emptied", {{239, 0, 0}}},
      {"moved into the view from outside", {{238, 90, 0}}},
      {"moved from far outside into the view", {{1, 900, 680}}},
      {"moved out of the view", {{239, -300, 0}}},
      {"two entries, one twice", {{239, 5, 5}, {240, -30, 0}, {239, 5, 5}}},
      {"moved from far outside, the list laid out anew", {{1, 900, 680}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Plan plan(true);
    SheetImageCache cache;
    cache.SetFont(QFont("DejaVu Sans"));
    const QSize size(kWidth, kHeight);
    ASSERT_EQ(cache.Follow(plan.t, plan.s, plan.drawing, size, false), SheetImageCache::Frame::Painted);
    const QImage before = cache.Image();
    for (const auto& [k, dx, dy] : c.steps) plan.DrawAgain(int(k), dx, dy, dx == 0 && dy == 0);
    if (c.laidOut) plan.LayOut();
    // Zoomed out about the same middle: 500 x 375 mm of the plan, culled still.
    plan.t.Zoom = 0.8;
    plan.t.PanX = -520.25;
    plan.t.PanY = -370.75;
    ASSERT_EQ(cache.Follow(plan.t, plan.s, plan.drawing, size, false), SheetImageCache::Frame::Painted);
    EXPECT_EQ(Differing(cache.Image(), plan.Whole()), 0);
    // The same entries back where they were and the view back: the first picture again.
    for (auto it = c.steps.rbegin(); it != c.steps.rend(); ++it) {
      const auto& [k, dx, dy] = *it;
      if (dx != 0 || dy != 0) plan.DrawAgain(int(k), -dx, -dy);
    }
    plan.t.Zoom = 1;
    plan.t.PanX = -700.5;
    plan.t.PanY = -500.5;
    ASSERT_EQ(cache.Follow(plan.t, plan.s, plan.drawing, size, false), SheetImageCache::Frame::Painted);
    const QImage whole = plan.Whole();
    EXPECT_EQ(Differing(cache.Image(), whole), 0);
    if (std::string(c.what) != "emptied") EXPECT_EQ(Differing(cache.Image(), before), 0);
    // Another drawn again with the scales changed: every box is found anew.
    plan.DrawAgain(239, 40, 0);
    plan.t.HorzScale = plan.t.VertScale = 0.5;
    ASSERT_EQ(cache.Follow(plan.t, plan.s, plan.drawing, size, false), SheetImageCache::Frame::Painted);
    EXPECT_EQ(Differing(cache.Image(), plan.Whole()), 0);
  }
}

}  // namespace
