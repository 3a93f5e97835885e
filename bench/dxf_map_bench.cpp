// Reading a DXF background map of 200 layers as a national-grid survey map holds it (lines,
// polylines with bulges, texts, multiline texts, circles, arcs, points, inserts of a block with an
// attribute), written by the benchmark at 12.5, 25 and 50 MB with padded codes and CR LF: the
// reading from disk and the tile grid, with bytes per second, and the peak memory of the process
// against the file's size. Run one size per process to see its own peak:
//   build/dxf_map_bench --benchmark_filter=/50000/   (sizes in kB)
// Two hostile maps beside it, whose memory must stay within four times their size too: 2,000,000
// LAYER records and a line (69 MB), and 3,000,000 entities of made-up names (39 MB):
//   build/dxf_map_bench --benchmark_filter=Layers
//   build/dxf_map_bench --benchmark_filter=Names
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "DxfMapBenchFile.h"
#include "map/DxfMap.h"
#include "map/DxfMapInstall.h"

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

// A file of `count` records made by `record` (given its number) around one line, written once.
template <class Record>
fs::path WriteHostile(const std::string& name, int64_t count, const char* section, Record record) {
  const fs::path file = fs::temp_directory_path() / ("dxf_map_bench_" + name + ".dxf");
  std::error_code ec;
  if (fs::exists(file, ec)) return file;
  std::FILE* f = std::fopen(file.c_str(), "wb");
  std::string s = std::string("  0\nSECTION\n  2\n") + section + "\n";
  if (std::string(section) == "TABLES") s += "  0\nTABLE\n  2\nLAYER\n";
  for (int64_t i = 0; i < count; ++i) {
    s += record(i);
    if (s.size() > (1u << 20)) std::fwrite(s.data(), 1, s.size(), f), s.clear();
  }
  if (std::string(section) == "TABLES") s += "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
  s += "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n5\n 21\n5\n  0\nENDSEC\n  0\nEOF\n";
  std::fwrite(s.data(), 1, s.size(), f);
  std::fclose(f);
  return file;
}

void ReadHostile(benchmark::State& state, const fs::path& file) {
  const double size = static_cast<double>(fs::file_size(file));
  for (auto _ : state) {
    auto r = view::ReadDxfMapFile(file);
    if (r.Status != view::TDxfMapStatus::Ok) state.SkipWithError("not read");
    state.counters["map_bytes_per_file"] = static_cast<double>(r.Map.Bytes) / size;
    benchmark::DoNotOptimize(r);
  }
  state.counters["file_MB"] = size / 1e6;
  state.counters["peak_rss_per_file"] = PeakRssBytes() / size;
}

void BM_ReadDxfMapLayers(benchmark::State& state) {
  ReadHostile(state, WriteHostile("layers", 2000000, "TABLES", [](int64_t i) {
                return "  0\nLAYER\n  2\nL" + std::to_string(1000000 + i) + "\n 70\n0\n 62\n7\n";
              }));
}
BENCHMARK(BM_ReadDxfMapLayers)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadDxfMapNames(benchmark::State& state) {
  ReadHostile(state, WriteHostile("names", 3000000, "ENTITIES",
                                  [](int64_t i) { return "  0\nX" + std::to_string(1000000 + i) + "\n"; }));
}
BENCHMARK(BM_ReadDxfMapNames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
