// Painting the plan preview of the 300-profile benchmark project (see PlanBenchProject.h) into a
// canvas that only counts, fitted whole on a 1600 x 900 pane and zoomed in 20 times about its
// centre (entries and entities culled against the window). Peer: a plain walk over the same
// entities that reads each record's coordinates, the least any painter does. Counters: the
// canvas calls and the segments painted.
#include <benchmark/benchmark.h>

#include "PlanBenchProject.h"
#include "data/Program.h"
#include "drawing/PlanDriver.h"
#include "edit/DrawingViews.h"
#include "platform/ui/ShellServices.h"
#include "view/DisplayPainter.h"
#include "view/SheetTransform.h"

namespace {

class CountingCanvas : public view::TCanvas {
 public:
  size_t calls = 0, segments = 0, texts = 0;
  void SetPen(const view::TPen&) override {}
  void Lines(std::span<const view::TPixelSegment> s) override {
    ++calls;
    segments += s.size();
  }
  void Polyline(std::span<const view::TPixelPoint> p) override {
    ++calls;
    segments += p.size() - 1;
  }
  void Ellipse(int, int, int, int) override { ++calls; }
  void Arc(int, int, int, int, view::TPixelPoint, view::TPixelPoint) override { ++calls; }
  void Rectangle(int, int, int, int) override { ++calls; }
  void Text(const view::TTextRun&) override {
    ++calls;
    ++texts;
  }
};

struct Scene {
  bench::PlanProject project{"plan_paint_bench"};
  view::TSheetTransform t;
  view::TPaintSettings s;
  view::TPaneSizes panes{1600, 900, 0, 900, false};

  Scene() {
    edit::RegeneratePlanView(data::App(), ui::Shell(), 0, true);
    project.PlanView().TakeSheetInto(t);
    t.ApplyZoom();
    t.ZoomAll(panes);
    s.PaintWidth = panes.Width1;
    s.PaintHeight = panes.Height1;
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
  CountingCanvas canvas;
  // The entries' boxes kept across paintings of one drawing, as the sheet pane keeps them.
  view::TDrawnBoxes boxes;
  boxes.Follow(scene.project.PlanView().Generation, t, scene.s);
  for (auto _ : state) {
    canvas = {};
    view::TDisplayPainter painter(t, scene.s, canvas, t.PanY);
    painter.SetDrawnBoxes(&boxes);
    painter.PaintList(scene.project.PlanView().DisplayList);
  }
  state.counters["calls"] = double(canvas.calls);
  state.counters["segments"] = double(canvas.segments);
  state.counters["texts"] = double(canvas.texts);
}

void BM_PaintWholePlan(benchmark::State& state) { Paint(state, TheScene().t); }
BENCHMARK(BM_PaintWholePlan)->Unit(benchmark::kMillisecond);

void BM_PaintPlanZoomedIn(benchmark::State& state) {
  view::TSheetTransform t = TheScene().t;
  const view::TPaneSizes& panes = TheScene().panes;
  t.ZoomAt(1, panes.Width1 / 2, panes.Height1 / 2, 1.0 / 20, panes);
  Paint(state, t);
}
BENCHMARK(BM_PaintPlanZoomedIn)->Unit(benchmark::kMillisecond);

// The peer: every record's coordinates read once.
void BM_WalkPlanEntities(benchmark::State& state) {
  const cad::TDisplayList& list = TheScene().project.PlanView().DisplayList;
  double records = 0;
  for (auto _ : state) {
    double sum = 0;
    records = 0;
    for (const auto& g : list)
      for (size_t k = 0; k <= g.HighestEntry && k < g.Entries.size(); ++k)
        for (const auto& l : g.Entries[k].Layers) {
          for (int i = 0; i < l.TrCount; ++i) sum += l.Tr[i].Points[0].X + l.Tr[i].Points[1].Y;
          for (int i = 0; i < l.LineCount; ++i) sum += l.Lines[i].X1 + l.Lines[i].Y2;
          for (int i = 0; i < l.PolylineCount; ++i)
            for (const auto& v : l.Polylines[i].Vertices) sum += v.X + v.Y;
          for (int i = 0; i < l.ArcCount; ++i) sum += l.Arcs[i].X + l.Arcs[i].Radius;
          for (int i = 0; i < l.TextCount; ++i) sum += l.Texts[i].X + l.Texts[i].Y;
          records += l.TrCount + l.LineCount + l.PolylineCount + l.ArcCount + l.TextCount;
        }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["records"] = records;
}
BENCHMARK(BM_WalkPlanEntities)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
