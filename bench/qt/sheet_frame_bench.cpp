// Frames of the plan sheet pane (1600 x 900, offscreen) over a plan whose display list holds about
// a million entities: the plan benchmark project (PlanBenchProject.h) built with 700 profiles of
// 100 route rows instead of 300, in columns of 300 (the counter `entities` gives the records of the
// list). The pane's cached picture, as the pane keeps it:
//   - BM_PanFrame/zoom/step/vertical: one pan of `step` pixels (the arrow keys' 100, Ctrl's 20),
//     alternately forth and back, horizontal or vertical: the picture moved and the uncovered strip
//     painted. zoom 1: the whole plan fitted; 20: zoomed in 20 times about the centre.
//   - BM_ZoomFrame/zoom: one PgUp or PgDn step, alternately: the picture scaled at once (the frame
//     the user sees first).
//   - BM_ZoomRender/zoom: the whole picture painted at the new scale, which follows on the next turn
//     of the event loop.
//   - BM_PeerBlit: the peer of the same run, a blit of an image of the same size.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>

#include "BenchPane.h"
#include "OffscreenBenchMain.h"
#include "../PlanBenchProject.h"
#include "data/Program.h"
#include "drawing/PlanDriver.h"
#include "edit/DrawingViews.h"
#include "platform/ui/ShellServices.h"
#include "shell/qt/Startup.h"
#include "view/DisplayPainter.h"
#include "view/SheetTransform.h"
#include "view/qt/SheetImageCache.h"

namespace fs = std::filesystem;

namespace {

using view::qt::SheetImageCache;

constexpr int kWidth = 1600, kHeight = 900;

struct Scene {
  bench::PlanProject project{"sheet_frame_bench", 700, 100};
  view::TSheetTransform fitted;
  view::TPaintSettings s;
  view::TPaneSizes panes{kWidth, kHeight, kHeight, kHeight, false};
  SheetImageCache::Drawing drawing;

  Scene() {
    edit::RegeneratePlanView(data::App(), ui::Shell(), 0, true);
    project.PlanView().TakeSheetInto(fitted);
    fitted.DrawingWidthPx = kWidth;
    fitted.ApplyZoom();
    fitted.ZoomAll(panes);
    s.PaintWidth = kWidth;
    s.PaintHeight = kHeight;
    s.CurrentProject = 1;
    for (auto& l : s.Layers) l.Weight = 0.1;
    drawing.List = &project.PlanView().DisplayList;
    drawing.Blocks = project.PlanView().Blocks;
    drawing.Generation = project.PlanView().Generation;
  }
  view::TSheetTransform At(int zoom) const { return bench::qt::ZoomedIn(fitted, zoom, panes); }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void Counters(benchmark::State& state) { state.counters["entities"] = TheScene().project.Records(); }

void BM_PanFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  view::TSheetTransform t = scene.At(int(state.range(0)));
  const int step = int(state.range(1));
  const bool vertical = state.range(2) != 0;
  SheetImageCache cache;
  cache.SetFont(QFont("DejaVu Sans"));
  cache.PaintWhole(t, scene.s, scene.drawing, QSize(kWidth, kHeight));
  int sign = 1, shifted = 0, frames = 0;
  for (auto _ : state) {
    (vertical ? t.PanY : t.PanX) += sign * step;
    sign = -sign;
    shifted += cache.Follow(t, scene.s, scene.drawing, QSize(kWidth, kHeight), true) == SheetImageCache::Frame::Shifted;
    ++frames;
  }
  if (shifted != frames) state.SkipWithError("a pan was painted whole");
  Counters(state);
}
BENCHMARK(BM_PanFrame)
    ->ArgsProduct({{1, 20}, {20, 100}, {0, 1}})
    ->ArgNames({"zoom", "step", "vertical"})
    ->Unit(benchmark::kMillisecond);

void BM_ZoomFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  view::TSheetTransform t = scene.At(int(state.range(0)));
  SheetImageCache cache;
  cache.SetFont(QFont("DejaVu Sans"));
  cache.PaintWhole(t, scene.s, scene.drawing, QSize(kWidth, kHeight));
  bool in = true;
  int scaled = 0, frames = 0;
  for (auto _ : state) {
    t.ZoomStep(in ? -1 : 1, scene.panes, 0, 0);
    in = !in;
    scaled += cache.Follow(t, scene.s, scene.drawing, QSize(kWidth, kHeight), true) == SheetImageCache::Frame::Scaled;
    ++frames;
  }
  if (scaled != frames) state.SkipWithError("a zoom was not scaled");
  Counters(state);
}
BENCHMARK(BM_ZoomFrame)->Arg(1)->Arg(20)->ArgName("zoom")->Unit(benchmark::kMillisecond);

void BM_ZoomRender(benchmark::State& state) {
  Scene& scene = TheScene();
  view::TSheetTransform t = scene.At(int(state.range(0)));
  SheetImageCache cache;
  cache.SetFont(QFont("DejaVu Sans"));
  bool in = true;
  for (auto _ : state) {
    t.ZoomStep(in ? -1 : 1, scene.panes, 0, 0);
    in = !in;
    cache.PaintWhole(t, scene.s, scene.drawing, QSize(kWidth, kHeight));
  }
  Counters(state);
}
BENCHMARK(BM_ZoomRender)->Arg(1)->Arg(20)->ArgName("zoom")->Unit(benchmark::kMillisecond);

void BM_PeerBlit(benchmark::State& state) { bench::PeerBlit(state, kWidth, kHeight); }
BENCHMARK(BM_PeerBlit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv, "sheet_frame_bench", 1600); }
