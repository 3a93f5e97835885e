// Painting a small map that inserts one block of 5,000 lines 5,000 times at one point (about
// 0.4 MB), beside the generated survey map of the same file size (DxfMapBenchFile.h: lines,
// polylines, texts, circles, arcs, inserts of a symbol with an attribute), each read, tiled and
// installed as "Plik" installs it and painted whole into a 1280 x 1024 pane's kept picture, as
// after a zoom: fitted whole, and zoomed in 4 and 20 times about the centre. Counters: the lines
// and calls the painter hands over, whether inserts were passed over for want of work left, the
// file's size and the process's peak memory (run one map per process to see its own):
//   build/map_insert_paint_bench --benchmark_filter=Dense
//   build/map_insert_paint_bench --benchmark_filter=Survey
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QFont>
#include <QSize>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../DxfMapBenchFile.h"
#include "BenchPane.h"
#include "MapBenchScene.h"
#include "OffscreenBenchMain.h"
#include "view/DisplayPainter.h"
#include "view/DxfMapPainter.h"
#include "view/SheetTransform.h"
#include "view/qt/SheetImageCache.h"

namespace {

namespace fs = std::filesystem;
using view::qt::SheetImageCache;
constexpr int kWidth = 1280, kHeight = 1024, kDense = 5000;

// A block of n lines 20 x 5 m inserted n times at one point of a map 100 m across.
fs::path WriteDenseMap(int n) {
  const fs::path file = fs::temp_directory_path() / ("map_insert_paint_bench_" + std::to_string(n) + ".dxf");
  std::error_code ec;
  if (fs::exists(file, ec)) return file;
  std::string s = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nGESTY\n10\n0\n20\n0\n";
  char b[160];
  for (int k = 0; k < n; ++k) {
    std::snprintf(b, sizeof b, "0\nLINE\n8\n0\n10\n0\n20\n%.2f\n11\n20\n21\n%.2f\n", k * 0.01, k * 0.01 + 5);
    s += b;
  }
  s += "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n100\n";
  for (int k = 0; k < n; ++k) s += "0\nINSERT\n8\n0\n2\nGESTY\n10\n40\n20\n40\n";
  s += "0\nENDSEC\n0\nEOF\n";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  std::fwrite(s.data(), 1, s.size(), f);
  std::fclose(f);
  return file;
}

using Scene = bench::qt::MapScene;

Scene& Dense() {
  static Scene scene(WriteDenseMap(kDense), kWidth, kHeight);
  return scene;
}
Scene& Survey() {
  static Scene scene(bench::dxfmap::WriteMap(double(fs::file_size(WriteDenseMap(kDense))) / 1e6), kWidth, kHeight);
  return scene;
}

void Paint(benchmark::State& state, Scene& scene) {
  if (!scene.installed) return state.SkipWithError("the map was not installed");
  const view::TSheetTransform t = scene.At(int(state.range(0)));
  SheetImageCache cache;
  cache.SetFont(QFont("DejaVu Sans"));
  for (auto _ : state) cache.PaintWhole(t, scene.s, scene.drawing, QSize(kWidth, kHeight));
  bench::qt::CountingCanvas canvas;
  bool spent = false;
  {
    view::TDisplayPainter p(t, scene.s, canvas, t.PanY);
    view::PaintDxfMap(p, t, scene.plan.DisplayList[0], scene.plan.MapLayerLists, scene.plan.MapBlocks, nullptr,
                      scene.plan.MapTileReach);
    spent = p.BlockWorkSpent();
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["lines"] = double(canvas.lines);
  state.counters["calls"] = double(canvas.calls);
  state.counters["passed_over"] = spent;
  state.counters["file_kB"] = scene.fileBytes / 1e3;
  state.counters["peak_rss_MB"] = double(u.ru_maxrss) / 1024;
}

void BM_PaintDenseInsertMap(benchmark::State& state) { Paint(state, Dense()); }
BENCHMARK(BM_PaintDenseInsertMap)->Arg(1)->Arg(4)->Arg(20)->ArgName("zoom")->Unit(benchmark::kMillisecond);

void BM_PaintSurveyMapOfTheSameSize(benchmark::State& state) { Paint(state, Survey()); }
BENCHMARK(BM_PaintSurveyMapOfTheSameSize)->Arg(1)->Arg(4)->Arg(20)->ArgName("zoom")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks(argc, argv, "map_insert_paint_bench", kWidth); }
