// The project check and the ".pro" exchange file on the benchmark project (one project, ~100 route
// rows a profile), cut to its first 300, 150 and 75 profiles; each size runs after the larger
// ones, on the same tables with the profiles beyond it deleted:
//   - BM_ProjectCheck: "Kontrola tematu" as its window's activation runs it: every node of the
//     file read, checked and turned into the rows of the three grids. Counters: nodes listed,
//     findings (rows of the three grids).
//   - BM_ProjectCheckRule: the rule and the rows alone, over the input read once.
//   - BM_WaterExchangeFile: "Eksport do programu HYLO": the current project read, formatted and
//     written whole in code page 1250.
//   - BM_PeerRoutePolylines: the peer of the same run, the route polyline export of the same
//     project ("PROJEKT:" of the main window), which reads the same rows and writes a file too.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "RouteBenchProject.h"
#include "shell/RoutePolylineExport.h"
#include "statements/ProjectCheck.h"
#include "statements/WaterExchangeFile.h"

namespace {

using namespace bench::route;

Project& TheProject() { return SharedProject("project_check_bench"); }

// Deletes the profiles beyond the first `profiles` with their route rows.
void KeepProfiles(data::Program& p, int profiles) {
  {
    data::BusyScope busy(p);
    tables::Session::ActionScope action(p.Session);
    for (const char* table : {"Baza3.db", "Baza2.db"}) {
      Cursor rows("cut");
      rows.SetTable(p.WorkDb(), table);
      rows.Open();
      rows.FindNearest({int64_t(1), int64_t(profiles + 1)});
      while (!rows.IsEmpty() && !rows.Eof() && rows.Fields(f::Kolektor).AsInteger() > profiles) rows.Delete();
    }
  }
  p.Session.Checkpoint();
  p.DM->FirstAllProjectTables();
  p.DP->RefreshAuxTables();
  p.DP->SelectProject(1);
}

int ProfileCount(data::Program& p) {
  Cursor rows("count");
  rows.SetTable(p.WorkDb(), "Baza2.db");
  rows.Open();
  return rows.RecordCount();
}

void Prepare(benchmark::State& state) {
  data::Program& p = TheProject().P();
  const int profiles = static_cast<int>(state.range(0));
  if (ProfileCount(p) > profiles) KeepProfiles(p, profiles);
  if (ProfileCount(p) != profiles) state.SkipWithError("the sizes run from the largest down");
}

fs::path OutputFolder() { return fs::temp_directory_path() / "project_check_bench_out"; }

void BM_ProjectCheck(benchmark::State& state) {
  Prepare(state);
  data::Program& p = TheProject().P();
  size_t findings = 0, nodes = 0;
  for (auto _ : state) {
    statements::TFormRaport form(p);
    form.FormActivate();
    benchmark::DoNotOptimize(form.Report());
    findings = 0;
    for (const auto& grid : form.Report().Grids) findings += grid.size();
  }
  for (const auto& project : statements::ReadCheckInput(p).Projects)
    for (const auto& profile : project.Profiles) nodes += profile.Nodes.size();
  state.counters["nodes"] = static_cast<double>(nodes);
  state.counters["findings"] = static_cast<double>(findings);
}

void BM_ProjectCheckRule(benchmark::State& state) {
  Prepare(state);
  const statements::TCheckInput in = statements::ReadCheckInput(TheProject().P());
  for (auto _ : state) benchmark::DoNotOptimize(statements::FormatCheckReport(statements::AnalyseEntries(in)));
}

void BM_WaterExchangeFile(benchmark::State& state) {
  Prepare(state);
  data::Program& p = TheProject().P();
  for (auto _ : state)
    if (!statements::ExportWaterNetworkFile(p, OutputFolder())) state.SkipWithError("not written");
  state.counters["bytes"] = static_cast<double>(fs::file_size(OutputFolder() / "P1.pro"));
}

void BM_PeerRoutePolylines(benchmark::State& state) {
  Prepare(state);
  data::Program& p = TheProject().P();
  for (auto _ : state)
    if (!shell::ExportRoutePolylines(p, OutputFolder())) state.SkipWithError("not written");
}

}  // namespace

int main(int argc, char** argv) {
  // Grouped by size, largest first: each size cuts the project once for every benchmark of it.
  for (int profiles : {300, 150, 75}) {
    for (const auto& [name, fn] : {std::pair{"BM_ProjectCheck", &BM_ProjectCheck},
                                   std::pair{"BM_ProjectCheckRule", &BM_ProjectCheckRule},
                                   std::pair{"BM_WaterExchangeFile", &BM_WaterExchangeFile},
                                   std::pair{"BM_PeerRoutePolylines", &BM_PeerRoutePolylines}})
      benchmark::RegisterBenchmark(name, fn)->Arg(profiles)->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(OutputFolder(), ec);
  return 0;
}
