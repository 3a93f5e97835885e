// Frames of the plan sheet pane (1600 x 900, offscreen) over the generated 50 MB DXF map of 200
// layers (DxfMapBenchFile.h), read, tiled and installed as "Plik" installs it, painted from its
// tiles into the pane's kept picture:
//   - BM_MapPanFrame/zoom/step: one horizontal pan of `step` pixels, alternately forth and back: the
//     picture moved and the uncovered strip painted. zoom 1: the whole map fitted; 20 and 100:
//     zoomed in about the centre (about 500 m and 100 m across).
//   - BM_MapRender/zoom: the whole picture painted, as after a zoom.
//   - BM_PeerBlit: the peer of the same run, a blit of an image of the same size.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QSize>

#include "../DxfMapBenchFile.h"
#include "BenchPane.h"
#include "MapBenchScene.h"
#include "OffscreenBenchMain.h"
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

}  // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv, "map_pan_bench", 1600); }
