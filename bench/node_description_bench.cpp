// The node description pass (UpdateNodeDescription on every node of a profile, each row posted)
// over profiles it has not described before, at 400, 1,600 and 6,400 route rows: each iteration
// takes the next profile of a project whose rows were written as a file holds them, so no row has
// its derived values yet and nothing the pass keeps from an earlier profile answers for it. Beside
// it, the least work over the same rows: each row's bytes copied out through the cursor's walk.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchProgram.h"
#include "SurveyedRouteRows.h"
#include "compute/NewProfiles.h"
#include "compute/NodeTypes.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "edit/Install.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Table.h"
#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"
#include "shell/FileCommands.h"

namespace fs = std::filesystem;

namespace {

// Profiles per size: every iteration of a benchmark takes one it has not seen.
constexpr int kProfiles = 5;

struct Project {
  ui::HeadlessShell quiet;
  std::unique_ptr<ui::ScopedShell> scoped;
  std::unique_ptr<data::Program> program;
  int next = 1;  // the next profile not described yet
};

// kProfiles profiles of `rows` route rows each; building another size replaces the previous one.
Project& TheProject(int rows) {
  static Project pr;
  static int built = 0;
  if (pr.program && built == rows) return pr;
  pr.program.reset();
  pr.scoped.reset();
  const fs::path data = fs::temp_directory_path() / "node_description_bench" / "dane";
  fs::remove_all(data.parent_path());
  bench::WriteTemplates(data, bench::Templates::Shipped);
  pr.quiet.SetRecording(false);
  pr.scoped = std::make_unique<ui::ScopedShell>(pr.quiet);
  pr.program = std::make_unique<data::Program>(data);
  data::Program& p = *pr.program;
  edit::Install(p, ui::Shell());
  bench::StartModules(p);
  p.DMC->Config.Open();
  p.DMT->Wymiary.Open();
  shell::NewProjectFile();
  // The copy and the pass each take their own profiles.
  for (int k = 2; k <= 2 * kProfiles; ++k) compute::AddProfile(p, ui::Shell(), 1, k, 0, 0);
  bench::AddSurveyedRouteRows(p, 2 * kProfiles, rows, 7);
  p.WorkDb().Checkpoint();
  p.DM->RefreshProjectTables();
  p.DP->LocateProject(1);
  pr.next = 1;
  built = rows;
  return pr;
}

// The auxiliary set on the next profile not yet walked, its route on the first node; the PZ of its
// last node.
int32_t NextProfile(Project& pr) {
  data::Program& p = *pr.program;
  p.DP->LocateProfile(pr.next++, 0, 0);
  tables::Cursor& route = p.DP->TrasaPom;
  route.Refresh();
  route.Last();
  const int32_t lastKey = route.Fields(data::field::PZ).AsInteger();
  route.First();
  return lastKey;
}

void Counters(benchmark::State& state) { state.counters["route_rows"] = static_cast<double>(state.range(0)); }

void BM_DescribeUnseenProfile(benchmark::State& state) {
  Project& pr = TheProject(static_cast<int>(state.range(0)));
  data::Program& p = *pr.program;
  pr.next = 1;
  for (auto _ : state) {
    state.PauseTiming();
    const int32_t lastKey = NextProfile(pr);
    auto action = std::make_unique<tables::Session::ActionScope>(p.Session);
    state.ResumeTiming();
    {
      data::BusyScope busy(p);
      compute::NodeDescriptionPass pass(p);
      tables::Cursor& route = p.DP->TrasaPom;
      for (route.First(); !route.Eof(); route.Next()) compute::UpdateNodeDescription(p, lastKey);
    }
    state.PauseTiming();
    action.reset();
    state.ResumeTiming();
  }
  Counters(state);
}

// The peer: the same number of rows of other profiles, each row's bytes copied out.
void BM_CopyUnseenProfileRows(benchmark::State& state) {
  Project& pr = TheProject(static_cast<int>(state.range(0)));
  data::Program& p = *pr.program;
  pr.next = kProfiles + 1;
  tables::Table& table = *p.DP->TrasaPom.GetTable();
  std::vector<uint8_t> out(table.RecordSize());
  for (auto _ : state) {
    state.PauseTiming();
    NextProfile(pr);
    state.ResumeTiming();
    tables::Cursor& route = p.DP->TrasaPom;
    for (route.First(); !route.Eof(); route.Next()) std::memcpy(out.data(), table.Row(route.RowIndex()), out.size());
    benchmark::DoNotOptimize(out.data());
  }
  Counters(state);
}

}  // namespace

// Size by size, so that each size's project is built once.
int main(int argc, char** argv) {
  for (int rows : {400, 1600, 6400})
    for (auto [name, fn] : {std::pair{"BM_DescribeUnseenProfile", &BM_DescribeUnseenProfile},
                            std::pair{"BM_CopyUnseenProfileRows", &BM_CopyUnseenProfileRows}})
      benchmark::RegisterBenchmark(name, fn)->Arg(rows)->Unit(benchmark::kMillisecond)->Iterations(kProfiles)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
