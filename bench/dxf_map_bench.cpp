// Reading a DXF background map of 200 layers as a national-grid survey map holds it (lines,
// polylines with bulges, texts, multiline texts, circles, arcs, points, inserts of a block with an
// attribute), written by the benchmark at 12.5, 25 and 50 MB with padded codes and CR LF: the
// reading from disk and the tile grid, with bytes per second, and the peak memory of the process
// against the file's size. Run one size per process to see its own peak:
//   build/dxf_map_bench --benchmark_filter=/50000/   (sizes in kB)
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "DxfMapBenchFile.h"
#include "view/DxfMap.h"
#include "view/DxfMapInstall.h"

namespace {

namespace fs = std::filesystem;
using bench::dxfmap::WriteMap;

double PeakRssBytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) * 1024;
}

void BM_ReadDxfMap(benchmark::State& state) {
  const double mb = state.range(0) / 1000.0;
  const fs::path file = WriteMap(mb);
  const double size = static_cast<double>(fs::file_size(file));
  int64_t entities = 0, tiles = 0;
  for (auto _ : state) {
    auto r = view::ReadDxfMapFile(file);
    if (r.Status != view::TDxfMapStatus::Ok) state.SkipWithError("not read");
    entities = r.Map.EntityTotal;
    auto prepared = view::PrepareDxfMap(std::move(r.Map));
    tiles = prepared.Tiles.N;
    benchmark::DoNotOptimize(prepared);
  }
  state.SetBytesProcessed(static_cast<int64_t>(size) * state.iterations());
  state.counters["file_MB"] = size / 1e6;
  state.counters["entities"] = static_cast<double>(entities);
  state.counters["tiles"] = static_cast<double>(tiles);
  state.counters["peak_rss_per_file"] = PeakRssBytes() / size;
}
// 12.5, 25 and 50 MB (the argument in kB).
BENCHMARK(BM_ReadDxfMap)->Arg(12500)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
