// Frames of the plan sheet pane (1600 x 900, offscreen) over the generated 50 MB DXF map of 200
// layers (DxfMapBenchFile.h), read, tiled and installed as "Plik" installs it, painted from its
// tiles into the pane's kept picture:
//   - BM_MapPanFrame/zoom/step: one horizontal pan of `step` pixels, alternately forth and back: the
//     picture moved and the uncovered strip painted. zoom 1: the whole map fitted; 20 and 100:
//     zoomed in about the centre (about 500 m and 100 m across).
//   - BM_MapRender/zoom: the whole picture painted, as after a zoom.
//   - BM_PeerBlit: the peer of the same run, a blit of an image of the same size.
//   - BM_MapFirstPaint/zoom: the first whole picture of a map freshly read, tiled and installed
//     (not timed), in the pane's kept picture, as the pane paints it once "Plik" has put the map in.
//   - BM_PeerMapLinesWithQPainter/zoom: its peer, the same lines and polylines the map's painter
//     hands over at that view drawn with QPainter straight into an image of the pane's size.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>

#include <memory>
#include <vector>

#include "../DxfMapBenchFile.h"
#include "BenchPane.h"
#include "MapBenchScene.h"
#include "OffscreenBenchMain.h"
#include "view/DxfMapPainter.h"
#include "view/qt/SheetImageCache.h"

namespace {

using view::qt::SheetImageCache;

constexpr int kWidth = 1600, kHeight = 900;

using Scene = bench::qt::MapScene;

Scene& TheScene() {
  static Scene scene(bench::dxfmap::WriteMap(50), kWidth, kHeight);
  return scene;
}

void BM_MapPanFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.installed) return state.SkipWithError("the map was not installed");
  view::TSheetTransform t = scene.At(int(state.range(0)));
  const int step = int(state.range(1));
  SheetImageCache cache;
  cache.SetFont(QFont("DejaVu Sans"));
  cache.PaintWhole(t, scene.s, scene.drawing, QSize(kWidth, kHeight));
  int sign = 1, shifted = 0, frames = 0;
  for (auto _ : state) {
    t.PanX += sign * step;
    sign = -sign;
    shifted += cache.Follow(t, scene.s, scene.drawing, QSize(kWidth, kHeight), true) == SheetImageCache::Frame::Shifted;
    ++frames;
  }
  if (shifted != frames) state.SkipWithError("a pan was painted whole");
  state.counters["layers"] = double(scene.plan.MapLayerLists.size());
}
BENCHMARK(BM_MapPanFrame)->ArgsProduct({{1, 20, 100}, {20, 100}})->ArgNames({"zoom", "step"})->Unit(benchmark::kMillisecond);

void BM_MapRender(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.installed) return state.SkipWithError("the map was not installed");
  const view::TSheetTransform t = scene.At(int(state.range(0)));
  SheetImageCache cache;
  cache.SetFont(QFont("DejaVu Sans"));
  for (auto _ : state) cache.PaintWhole(t, scene.s, scene.drawing, QSize(kWidth, kHeight));
}
BENCHMARK(BM_MapRender)->Arg(1)->Arg(20)->Arg(100)->ArgName("zoom")->Unit(benchmark::kMillisecond);

void BM_PeerBlit(benchmark::State& state) { bench::PeerBlit(state, kWidth, kHeight); }
BENCHMARK(BM_PeerBlit)->Unit(benchmark::kMillisecond);

void BM_MapFirstPaint(benchmark::State& state) {
  const std::filesystem::path file = bench::dxfmap::WriteMap(50);
  // The pane and its picture stand before the map comes.
  SheetImageCache cache;
  cache.SetFont(QFont("DejaVu Sans"));
  for (auto _ : state) {
    state.PauseTiming();
    auto fresh = std::make_unique<Scene>(file, kWidth, kHeight);
    state.ResumeTiming();
    if (!fresh->installed) return state.SkipWithError("the map was not installed");
    cache.PaintWhole(fresh->At(int(state.range(0))), fresh->s, fresh->drawing, QSize(kWidth, kHeight));
    state.PauseTiming();
    fresh.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MapFirstPaint)->Arg(1)->Arg(20)->Arg(100)->ArgName("zoom")->Unit(benchmark::kMillisecond)->Iterations(4);

// What the map's painter hands over at a view, kept for QPainter.
class KeptLines : public view::TCanvas {
 public:
  std::vector<QLine> lines;
  std::vector<std::vector<QPoint>> polylines;
  void SetPen(const view::TPen&) override {}
  void Lines(std::span<const view::TPixelSegment> s) override {
    for (const auto& l : s) lines.emplace_back(l.A.X, l.A.Y, l.B.X, l.B.Y);
  }
  void Polyline(std::span<const view::TPixelPoint> p) override {
    auto& line = polylines.emplace_back();
    for (const auto& q : p) line.emplace_back(q.X, q.Y);
  }
  void Ellipse(int, int, int, int) override {}
  void Arc(int, int, int, int, view::TPixelPoint, view::TPixelPoint) override {}
  void Rectangle(int, int, int, int) override {}
  void Text(const view::TTextRun&) override {}
};

void BM_PeerMapLinesWithQPainter(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.installed) return state.SkipWithError("the map was not installed");
  const view::TSheetTransform t = scene.At(int(state.range(0)));
  KeptLines kept;
  {
    view::TDisplayPainter p(t, scene.s, kept, t.PanY);
    view::PaintDxfMap(p, t, scene.plan.DisplayList[0], scene.plan.MapLayerLists, scene.plan.MapBlocks, nullptr,
                      scene.plan.MapTileReach);
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 0));
    painter.drawLines(kept.lines.data(), int(kept.lines.size()));
    for (const auto& line : kept.polylines) painter.drawPolyline(line.data(), int(line.size()));
  }
  state.counters["lines"] = double(kept.lines.size());
  state.counters["polylines"] = double(kept.polylines.size());
}
BENCHMARK(BM_PeerMapLinesWithQPainter)->Arg(1)->Arg(20)->Arg(100)->ArgName("zoom")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv, "map_pan_bench", 1600); }
