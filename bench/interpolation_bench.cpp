// Terrain level at every node of a route, as the level computation asks for it after an edit: the
// cost per node should not grow with the route. Routes of 100 and 10,000 rows (a node and three
// terrain points per segment) in a work folder built through the data modules; beside the key
// seek, the walk from the first row that it replaces.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "data/SettingsModules.h"
#include "data/MainCursorSet.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "data/SettingsResources.h"
#include "data/TableLayouts.h"
#include "edit/Install.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/ui/ShellServices.h"

namespace fs = std::filesystem;

namespace {

using tables::Cursor;
using tables::Value;

constexpr int kSizes[] = {100, 10000};

// A data folder with empty templates, the modules started on it, and one profile per route size
// (collector = its index + 1).
class Routes {
 public:
  Routes() {
    folder_ = fs::temp_directory_path() / "interpolation_bench";
    fs::remove_all(folder_);
    bench::WriteTemplates(folder_, bench::Templates::Empty);
    program_ = std::make_unique<data::Program>(folder_);
    edit::AttachTableEvents(*program_, ui::Shell());
    data::Program& p = *program_;
    bench::StartModules(p);

    p.BusyFlag = true;
    tables::Session::ActionScope action(p.Session);
    p.DP->ProjektyPom.AppendRecord({int64_t(1)});
    Cursor route("route");
    route.SetTable(p.WorkDb(), "Baza3.db");
    route.Open();
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> level(100, 120), gap(5, 40);
    for (size_t s = 0; s < std::size(kSizes); ++s) {
      const int collector = static_cast<int>(s) + 1;
      p.DP->ProfilePom.AppendRecord({int64_t(1), int64_t(collector), int64_t(0), int64_t(0)});
      std::vector<double>& nodes = nodes_[kSizes[s]];
      double mb = 0;
      int32_t lastKey = 0;
      for (int i = 0; i < kSizes[s]; ++i) {
        const bool node = i % 4 == 0;
        std::vector<Value> v(19);
        v[0] = int64_t(1);
        v[1] = int64_t(collector);
        v[2] = int64_t(0);
        v[3] = int64_t(0);
        v[4] = int64_t(i == 0 ? 0 : 1);
        v[5] = int64_t(i == 0 ? 0 : 1);
        if (i > 0) mb = std::round((mb + gap(rng) / 4) * 100) / 100;
        const int32_t key = static_cast<int32_t>(std::nearbyint(mb * 100));
        v[6] = int64_t(node ? key : lastKey);
        v[7] = int64_t(lastKey);
        v[8] = mb;
        v[9] = std::string(node ? "PZ" : "punkt");
        v[17] = level(rng);
        v[18] = level(rng);
        route.AppendRecord(v);
        if (node) {
          lastKey = key;
          nodes.push_back(mb);
        }
      }
    }
    route.Close();
    p.BusyFlag = false;
  }

  ~Routes() {
    program_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // The auxiliary set on the route of this size; the number of its terrain rows.
  int Select(int size) {
    data::TDP& dp = *program_->DP;
    dp.ProjektyPom.FindKey({int64_t(1)});
    for (size_t s = 0; s < std::size(kSizes); ++s)
      if (kSizes[s] == size) dp.ProfilePom.FindKey({int64_t(1), int64_t(s + 1), int64_t(0), int64_t(0)});
    return dp.TerenSpr.RecordCount();
  }
  const std::vector<double>& Nodes(int size) { return nodes_[size]; }
  data::TDP& DP() { return *program_->DP; }

 private:
  fs::path folder_;
  std::unique_ptr<data::Program> program_;
  std::map<int, std::vector<double>> nodes_;
};

Routes& TheRoutes() {
  static Routes routes;
  return routes;
}

void SetPerNode(benchmark::State& state, size_t nodes) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * nodes));
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["per_node"] =
      benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_TerrainLevelAtEveryNode(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Routes& r = TheRoutes();
  int rows = r.Select(size);
  const auto& nodes = r.Nodes(size);
  for (auto _ : state)
    for (double x : nodes) benchmark::DoNotOptimize(r.DP().InterpolateTerrainLevel(rows, "TI", x));
  SetPerNode(state, nodes.size());
}
BENCHMARK(BM_TerrainLevelAtEveryNode)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// The walk from the first row that the seek replaces, for comparison.
double WalkTerrainLevel(Cursor& c, double x) {
  tables::Field& level = c.FieldByName("N17");
  tables::Field& mb = c.FieldByName("N8");
  c.First();
  double d = mb.AsFloat(), v = level.AsFloat(), f = d, g = v;
  if (x <= d) return v;
  bool stepped = false;
  while (!c.Eof() && x >= d) {
    if (mb.AsFloat() == x) return level.AsFloat();
    f = mb.AsFloat();
    g = level.AsFloat();
    c.Next();
    stepped = true;
    d = mb.AsFloat();
  }
  if (!stepped || x >= d) return level.AsFloat();
  const double a = level.AsFloat();
  return d - f > 0.0001 ? g + (a - g) * (x - f) / (d - f) : a;
}

void BM_TerrainLevelWalkAtEveryNode(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  Routes& r = TheRoutes();
  r.Select(size);
  const auto& nodes = r.Nodes(size);
  for (auto _ : state)
    for (double x : nodes) benchmark::DoNotOptimize(WalkTerrainLevel(r.DP().TerenSpr, x));
  SetPerNode(state, nodes.size());
}
BENCHMARK(BM_TerrainLevelWalkAtEveryNode)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
