// The level computation of one profile after an edit: levels and slopes (RecalculateRouteLevels),
// the terrain pass (UpdateRouteTerrainLevels) and the comparison level, on a profile of 400 nodes
// with two terrain points per segment, in a work folder built from the program's templates. Each
// iteration is one action that first changes one entry of the middle node (alternating between
// two values), so that the computation has something to write (the slope change moves the levels
// of half the profile); journal_bytes is what one such action wrote, every row it changed
// journalled whole on each of its posts. Beside them, the terrain pass in memory: the one sweep
// against the rescan of the whole profile per row that it replaces (quadratic).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "compute/ComparisonLevel.h"
#include "edit/Install.h"
#include "compute/NodeTypes.h"
#include "compute/RouteLevels.h"
#include "compute/SegmentValues.h"
#include "compute/TerrainLevels.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/SettingsResources.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/ui/ShellServices.h"

namespace fs = std::filesystem;

namespace {

using tables::Cursor;
using tables::Value;

constexpr int kNodes = 400;

class Profile {
 public:
  Profile() {
    folder_ = fs::temp_directory_path() / "route_levels_bench";
    fs::remove_all(folder_);
    bench::WriteTemplates(folder_, bench::Templates::Shipped);
    program_ = std::make_unique<data::Program>(folder_);
    data::Program& p = *program_;
    edit::Install(p, ui::Shell());
    bench::StartModules(p);
    p.DMC->Config.Open();

    data::BusyScope busy(p);
    tables::Session::ActionScope action(p.Session);
    Cursor rows("rows");
    auto append = [&](const char* table, const std::vector<std::pair<int, Value>>& values) {
      rows.Close();
      rows.SetTable(p.WorkDb(), table);
      rows.Open();
      rows.Append();
      for (const auto& [f, v] : values) rows.Fields(f).SetValue(v);
      rows.Post();
    };
    append("Baza1.db", {{0, int64_t(1)}, {9, std::string("P1")}, {14, 1.0}, {16, 100.0}, {27, std::string("0.3")},
                        {29, std::string("1.2")}, {30, std::string("4")}, {34, std::string("300mm")}});
    append("Baza2.db", {{0, int64_t(1)}, {1, int64_t(1)}, {2, int64_t(0)}, {3, int64_t(0)}});
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> gap(20, 60), rise(-0.5, 0.7);
    double mb = 0, terrain = 100;
    int32_t previousKey = 0;
    for (int i = 0; i < kNodes; ++i) {
      const double odl = i == 0 ? 0 : gap(rng);
      const double start = mb;
      mb += odl;
      terrain += rise(rng);
      const int32_t key = static_cast<int32_t>(mb * 100 + 0.5);
      if (i > 0)
        for (int t = 1; t <= 2; ++t) {  // terrain points inside the segment
          const double at = start + odl * t / 3;
          append("Baza3.db", {{0, int64_t(1)}, {1, int64_t(1)}, {2, int64_t(0)}, {3, int64_t(0)}, {4, int64_t(0)},
                              {5, int64_t(1)}, {6, int64_t(key)}, {7, int64_t(previousKey)}, {8, at},
                              {9, std::string("punkt")}, {52, terrain - 0.3 * t}});
        }
      append("Baza3.db", {{0, int64_t(1)}, {1, int64_t(1)}, {2, int64_t(0)}, {3, int64_t(0)}, {4, int64_t(0)},
                          {5, int64_t(i == 0 ? 0 : 1)}, {6, int64_t(key)}, {7, int64_t(previousKey)}, {8, mb},
                          {9, std::string("PZ")}, {11, "S" + std::to_string(i + 1)}, {12, odl}, {52, terrain},
                          {53, terrain + 0.2}});
      previousKey = key;
    }
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(1);
    p.DP->LocateProject(1);
    p.DP->LocateProfile(1, 0, 0);
    // A first full computation, so that each iteration only rewrites what its change moves.
    compute::UpdateRouteTerrainLevels(p, ui::Shell(), p.DP->TerenSpr.RecordCount(), true);
    compute::UpdateComparisonLevel(p);
    compute::RecalculateRouteLevels(p, ui::Shell(), 9);
  }
  ~Profile() {
    program_.reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  data::Program& P() { return *program_; }
  tables::Database& Work() { return program_->WorkDb(); }

  // Alternates one entry of the middle node between two values.
  void ChangeMiddleNode(int field, bool odd, Value a, Value b) {
    Cursor& nodes = program_->DP->TrasaPom;
    nodes.First();
    nodes.MoveBy(kNodes / 2);
    nodes.Edit();
    nodes.Fields(field).SetValue(odd ? a : b);
    nodes.Post();
  }

 private:
  fs::path folder_;
  std::unique_ptr<data::Program> program_;
};

Profile& TheProfile() {
  static Profile p;
  return p;
}

// Runs `work` once per iteration as one action after the change, and reports what it wrote.
template <class Change, class Work>
void Measure(benchmark::State& state, Change change, Work work) {
  Profile& pr = TheProfile();
  data::Program& p = pr.P();
  data::BusyScope busy(p);
  tables::Database& db = pr.Work();
  bool odd = false;
  double journalled = 0;
  int counted = 0;
  for (auto _ : state) {
    const uint64_t before = db.JournalSize();
    {
      tables::Session::ActionScope action(p.Session);
      change(pr, odd = !odd);
      work(p);
    }
    // An action that took the journal past its limit was checkpointed: it does not count.
    if (db.JournalSize() >= before) {
      journalled += static_cast<double>(db.JournalSize() - before);
      ++counted;
    }
  }
  state.counters["journal_bytes"] = counted ? journalled / counted : 0;
  state.counters["nodes"] = kNodes;
}

void BM_RecalculateRouteLevels(benchmark::State& state) {
  const bool backward = state.range(0) == 1;
  {
    data::Program& p = TheProfile().P();
    data::BusyScope busy(p);
    Cursor& profile = p.DP->ProfilePom;
    profile.Edit();
    profile.FieldByName("Typ").SetString(backward ? "K" : "P");
    profile.Post();
  }
  Measure(
      state,
      [](Profile& pr, bool odd) {
        pr.ChangeMiddleNode(data::field::OtherEnd(data::field::RC3), odd, std::string("0.8"), std::string(""));
      },
      [](data::Program& p) { compute::RecalculateRouteLevels(p, ui::Shell(), 9); });
  state.SetLabel(backward ? "backward" : "forward");
}
BENCHMARK(BM_RecalculateRouteLevels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts of a recalculation. The walk alone, between the node descriptions before and after
// it: reading the nodes, the rule, and writing the rows it changed (the pipe dimensions are up to
// date, as the description pass before it leaves them).
void BM_RouteLevelWalkOnTheRows(benchmark::State& state) {
  Measure(
      state,
      [](Profile& pr, bool odd) { pr.ChangeMiddleNode(data::field::OtherEnd(data::field::RC3), odd, std::string("0.8"), std::string("")); },
      [](data::Program& p) {
        compute::RouteLevelInput in = compute::ReadRouteLevelInput(p);
        in.PipesResolvedFrom = 0;
        compute::WriteRouteLevels(p, ui::Shell(), compute::ComputeRouteLevels(in));
      });
}
BENCHMARK(BM_RouteLevelWalkOnTheRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// One node description pass (UpdateNodeDescription on every node), as a recalculation runs it
// twice; here nothing changes, so nothing is written.
void BM_NodeDescriptionPass(benchmark::State& state) {
  data::Program& p = TheProfile().P();
  data::BusyScope busy(p);
  Cursor& nodes = p.DP->TrasaPom;
  nodes.Last();
  const int32_t lastKey = nodes.FieldByName("PZ").AsInteger();
  for (auto _ : state) {
    tables::Session::ActionScope action(p.Session);
    for (nodes.First(); !nodes.Eof(); nodes.Next()) compute::UpdateNodeDescription(p, lastKey);
  }
  state.counters["nodes"] = kNodes;
}
BENCHMARK(BM_NodeDescriptionPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The segment values pass that follows the walk; here nothing changes.
void BM_SegmentDerivedValues(benchmark::State& state) {
  data::Program& p = TheProfile().P();
  data::BusyScope busy(p);
  for (auto _ : state) {
    tables::Session::ActionScope action(p.Session);
    compute::UpdateSegmentDerivedValues(p);
  }
  state.counters["rows"] = p.DP->TrasaAll.RecordCount();
}
BENCHMARK(BM_SegmentDerivedValues)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rule alone, in memory.
void BM_RouteLevelWalkRule(benchmark::State& state) {
  data::Program& p = TheProfile().P();
  data::BusyScope busy(p);
  const compute::RouteLevelInput in = compute::ReadRouteLevelInput(p);
  for (auto _ : state) benchmark::DoNotOptimize(compute::ComputeRouteLevels(in));
  state.counters["nodes"] = kNodes;
}
BENCHMARK(BM_RouteLevelWalkRule)->Unit(benchmark::kMicrosecond);

void BM_UpdateRouteTerrainLevels(benchmark::State& state) {
  Measure(
      state,
      [](Profile& pr, bool odd) { pr.ChangeMiddleNode(data::field::OtherEnd(data::field::RTi), odd, 120.0, 110.0); },
      [](data::Program& p) { compute::UpdateRouteTerrainLevels(p, ui::Shell(), p.DP->TerenSpr.RecordCount(), false); });
  state.counters["rows"] = TheProfile().P().DP->TerenSpr.RecordCount();
}
BENCHMARK(BM_UpdateRouteTerrainLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UpdateComparisonLevel(benchmark::State& state) {
  Measure(
      state,
      [](Profile& pr, bool odd) { pr.ChangeMiddleNode(data::field::OtherEnd(data::field::PZ), odd, int64_t(2), int64_t(0)); },
      [](data::Program& p) { compute::UpdateComparisonLevel(p); });
}
BENCHMARK(BM_UpdateComparisonLevel)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the terrain pass in memory

std::vector<compute::TerrainRow> RandomRows(size_t n) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> gap(1, 30), level(95, 105);
  std::uniform_int_distribution<int> pick(0, 99);
  std::vector<compute::TerrainRow> rows(n);
  double mb = 0;
  for (auto& r : rows) {
    r.Mb = mb += gap(rng);
    r.HasExistingEntry = pick(rng) < 30;
    r.HasDesignEntry = pick(rng) < 60;
    r.Existing = r.ExistingEntry = level(rng);
    r.Design = r.DesignEntry = level(rng);
  }
  return rows;
}

void BM_TerrainPassSweep(benchmark::State& state) {
  const auto rows = RandomRows(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(compute::RouteTerrainPass(rows, false, false, static_cast<int>(rows.size()), nullptr));
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_TerrainPassSweep)->Arg(1200)->Arg(12000)->Unit(benchmark::kMillisecond);

// The pass with a walk from the first row for every row, which the sweep replaces.
void BM_TerrainPassRescanPerRow(benchmark::State& state) {
  const auto rows = RandomRows(static_cast<size_t>(state.range(0)));
  const int count = static_cast<int>(rows.size());
  for (auto _ : state) {
    compute::TerrainLine line(rows, false);
    for (size_t i = 0; i < rows.size(); ++i) {
      const auto& r = rows[i];
      const double e = r.HasExistingEntry ? r.ExistingEntry : line.LevelAt(compute::TerrainKind::Existing, r.Mb, count, nullptr);
      const double d = r.HasDesignEntry ? r.DesignEntry : line.LevelAt(compute::TerrainKind::Design, r.Mb, count, nullptr);
      line.SetLevels(i, e, d);
    }
    benchmark::DoNotOptimize(line.Rows().data());
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_TerrainPassRescanPerRow)->Arg(1200)->Arg(12000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
