// The plan sheet window's picture of the 300-profile benchmark project (see PlanBenchProject.h),
// painted through the QPainter canvas into a 1600 x 900 image as the sheet window paints its cache:
// the whole plan fitted, and zoomed in 20 times about its centre. Peer of the same run: a frame
// that only blits the cached image of the same size, what a window shows when nothing moved.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>

#include "OffscreenBenchMain.h"
#include "../PlanBenchProject.h"
#include "data/Program.h"
#include "drawing/PlanDriver.h"
#include "edit/DrawingViews.h"
#include "platform/ui/ShellServices.h"
#include "shell/qt/Startup.h"
#include "view/DisplayPainter.h"
#include "view/SheetTransform.h"
#include "view/qt/PainterCanvas.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1600, kHeight = 900;

struct Scene {
  bench::PlanProject project{"sheet_paint_bench"};
  view::TSheetTransform t;
  view::TPaintSettings s;
  view::TPaneSizes panes{kWidth, kHeight, 0, kHeight, false};
  QImage image{kWidth, kHeight, QImage::Format_RGB32};

  Scene() {
    edit::RegeneratePlanView(data::App(), ui::Shell(), 0, true);
    project.PlanView().TakeSheetInto(t);
    t.DrawingWidthPx = kWidth;
    t.ApplyZoom();
    t.ZoomAll(panes);
    s.PaintWidth = kWidth;
    s.PaintHeight = kHeight;
    s.CurrentProject = 1;
    for (auto& l : s.Layers) l.Weight = 0.1;
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void Paint(benchmark::State& state, const view::TSheetTransform& t) {
  Scene& scene = TheScene();
  // The entries' boxes kept across paintings of one drawing, as the sheet pane keeps them.
  view::TDrawnBoxes boxes;
  boxes.Follow(scene.project.PlanView().Generation, t, scene.s);
  for (auto _ : state) {
    scene.image.fill(Qt::white);
    QPainter painter(&scene.image);
    view::qt::PainterCanvas canvas(painter, QFont("DejaVu Sans"));
    view::TDisplayPainter p(t, scene.s, canvas, t.PanY);
    p.SetDrawnBoxes(&boxes);
    p.PaintList(scene.project.PlanView().DisplayList);
  }
}

void BM_PaintWholePlan(benchmark::State& state) { Paint(state, TheScene().t); }
BENCHMARK(BM_PaintWholePlan)->Unit(benchmark::kMillisecond);

void BM_PaintPlanZoomedIn(benchmark::State& state) {
  view::TSheetTransform t = TheScene().t;
  t.ZoomAt(1, kWidth / 2, kHeight / 2, 1.0 / 20, TheScene().panes);
  Paint(state, t);
}
BENCHMARK(BM_PaintPlanZoomedIn)->Unit(benchmark::kMillisecond);

void BM_PeerBlitCachedImage(benchmark::State& state) {
  Scene& scene = TheScene();
  QImage screen(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&screen);
    painter.drawImage(0, 0, scene.image);
  }
}
BENCHMARK(BM_PeerBlitCachedImage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv, "sheet_paint_bench", 1600); }
