// The earthworks statement's refresh as the user meets it from its window (one action: the scope
// walked, every profile's trench rows read and computed, the statement written into its table at
// once and the window's cursor re-read), for the first 75, 150 and 300 profiles of the benchmark
// project (the exact list "1-75" ...). The project has 300 profiles and 30,000 route rows: three
// profiles of 100, 400 and 1,600 rows and 297 others of 93 or 94 rows, every fourth row a terrain
// point; every profile is computed first (levels, terrain, the terrain points placed on the pipe),
// with the project's bedding, cover and sloped walls.
//   - BM_EarthworksRefresh/profiles: the refresh; counters: rows of the statement.
//   - BM_PeerReadTrenchRows/profiles: the peer of the same run, the same profiles' route rows read
//     once through a cursor, the fields the statement reads of each.
//   - BM_BalanceRefresh/profiles: the material balance's refresh (every profile's nodes, segments
//     and objects read and counted, the balance written whole); counters: rows of the balance.
//   - BM_NodeListRefresh/profiles: the node list's refresh (every node's route row copied, the
//     list written whole); counters: rows of the list.
//   - BM_PeerReadNodeRows/profiles: its peer, the same profiles' route nodes read once through a
//     cursor, every field the list copies.
//   - BM_WellElementsRefresh/profiles: the well element bill's refresh (every well's stack read and
//     broken into parts, the bill written whole); counters: rows of the bill. Its peer is
//     BM_PeerReadNodeRows: the bill reads fewer fields of the same nodes.
//   - BM_NodeListToDxf/profiles: "Wykonaj" for the CAD file of tables from the open node-list
//     window: the list refreshed over the scope and written as one table to zestawienia.dxf;
//     counters: the file's bytes. Its peer is BM_NodeListRefresh, the refresh alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "RouteBenchProject.h"
#include "compute/ComparisonLevel.h"
#include "compute/ItemMover.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLevels.h"
#include "compute/TerrainLevels.h"
#include "cad/DrawingOutput.h"
#include "data/DrawingConfig.h"
#include "data/StatementCursors.h"
#include "platform/ui/ShellServices.h"
#include "printing/PrintJob.h"
#include "statements/Earthworks.h"
#include "statements/MaterialBalance.h"
#include "statements/NodeList.h"
#include "statements/StatementDriver.h"
#include "statements/WellElements.h"

namespace {

using namespace bench::route;

// The benchmark project with every profile computed and the statement tables open.
Project& TheProject() {
  static Project& project = [&]() -> Project& {
    Project& pr = SharedProject("statements_bench");
    data::Program& p = pr.P();
    {
      data::BusyScope busy(p);
      tables::Session::ActionScope action(p.Session);
      Cursor projects("benchProject");
      projects.SetTable(p.WorkDb(), "Baza1.db");
      projects.Open();
      projects.First();
      projects.Edit();
      projects.Fields(f::K1).SetFloat(0.1);
      projects.Fields(f::K2).SetFloat(0.3);
      projects.Fields(f::K4).SetFloat(1);
      projects.Post();
    }
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(1);
    for (int k = 1; k <= kProfiles; ++k) {
      data::SelectProfile(k, 0, 0);
      p.DP->LocateProject(1);
      p.DP->LocateProfile(k, 0, 0);
      data::BusyScope busy(p);
      tables::Session::ActionScope action(p.Session);
      compute::LinkRouteSegments(p);
      p.DP->TerenSpr.Refresh();
      compute::UpdateRouteTerrainLevels(p, ui::Shell(), p.DP->TerenSpr.RecordCount(), true);
      compute::UpdateComparisonLevel(p);
      compute::RecalculateRouteLevels(p, ui::Shell(), 9);
      compute::RefreshPointDescriptions(p);
    }
    p.Session.Checkpoint();
    p.DZ->SetStatementTablesFolder();
    p.DZ->OpenStatementTables();
    pr.Select(kSizes[0]);
    return pr;
  }();
  return project;
}

void UseList(data::Program& p, int profiles) {
  data::BusyScope busy(p);
  tables::Session::ActionScope action(p.Session);
  Cursor& config = p.DMC->Config;
  config.Edit();
  config.FieldByName("D8").SetInteger(0);
  config.FieldByName("D9").SetInteger(1);
  config.Post();
  Cursor& projects = p.DM->Projekty;
  projects.Edit();
  projects.Fields(f::Ozn1).SetString("1-" + std::to_string(profiles));
  projects.Post();
  p.DP->ProjektyPom.Refresh();
}

// One statement's refresh as its window runs it, one action each; counters: the rows of its table.
// False when the refresh left no rows.
bool RunRefresh(benchmark::State& state, void (*refresh)(data::Program&), Cursor data::TDZ::*table) {
  const int profiles = static_cast<int>(state.range(0));
  Project& project = TheProject();
  data::Program& p = project.P();
  UseList(p, profiles);
  for (auto _ : state) {
    tables::Session::ActionScope action(p.Session);
    refresh(p);
  }
  Cursor& rows = (*p.DZ).*table;
  rows.Refresh();
  state.counters["rows"] = rows.RecordCount();
  return rows.RecordCount() > 0;
}

void BM_EarthworksRefresh(benchmark::State& state) {
  if (!RunRefresh(state, statements::RefreshEarthworks, &data::TDZ::Roboty) ||
      statements::StatementState(TheProject().P()).TrenchVolume <= 0)
    state.SkipWithError("no statement");
}
BENCHMARK(BM_EarthworksRefresh)->Arg(75)->Arg(150)->Arg(300)->ArgName("profiles")->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the profiles' route rows read once, the fields a trench length is read from.
void BM_PeerReadTrenchRows(benchmark::State& state) {
  const int profiles = static_cast<int>(state.range(0));
  Project& project = TheProject();
  data::Program& p = project.P();
  Cursor route("peerRoute");
  route.SetTable(p.WorkDb(), "Baza3.db");
  route.Open();
  const int fields[] = {f::Mb, f::RTi, f::RTp, f::RN3, f::RN4, f::K1, f::K2, f::K4, f::OtherEnd(f::Mb),
                        f::OtherEnd(f::ID), 99, 101, 102, 103, 104, 106, 107};
  int rows = 0;
  for (auto _ : state) {
    double sum = 0;
    rows = 0;
    for (route.First(); !route.Eof() && route.Fields(f::Kolektor).AsInteger() <= profiles; route.Next(), ++rows)
      for (int n : fields) {
        tables::Field& fld = route.Fields(n);
        sum += fld.Type() == tables::FieldType::Alpha ? static_cast<double>(fld.AsString().size()) : fld.AsFloat();
      }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_PeerReadTrenchRows)->Arg(75)->Arg(150)->Arg(300)->ArgName("profiles")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BalanceRefresh(benchmark::State& state) {
  if (!RunRefresh(state, statements::RefreshBalance, &data::TDZ::RaportPom)) state.SkipWithError("no balance");
}
BENCHMARK(BM_BalanceRefresh)->Arg(75)->Arg(150)->Arg(300)->ArgName("profiles")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NodeListRefresh(benchmark::State& state) {
  if (!RunRefresh(state, statements::RefreshNodeList, &data::TDZ::Wykaz)) state.SkipWithError("no list");
}
BENCHMARK(BM_NodeListRefresh)->Arg(75)->Arg(150)->Arg(300)->ArgName("profiles")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WellElementsRefresh(benchmark::State& state) {
  if (!RunRefresh(state, statements::RefreshWellElements, &data::TDZ::ElementyPom)) state.SkipWithError("no bill");
}
BENCHMARK(BM_WellElementsRefresh)->Arg(75)->Arg(150)->Arg(300)->ArgName("profiles")->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the profiles' route nodes read once, every field a listed node copies.
void BM_PeerReadNodeRows(benchmark::State& state) {
  const int profiles = static_cast<int>(state.range(0));
  Project& project = TheProject();
  data::Program& p = project.P();
  Cursor route("peerNodes");
  route.SetTable(p.WorkDb(), "Baza3.db");
  route.Open();
  int rows = 0;
  for (auto _ : state) {
    size_t sum = 0;
    rows = 0;
    for (route.First(); !route.Eof() && route.Fields(f::Kolektor).AsInteger() <= profiles; route.Next()) {
      if (route.Fields(f::ID).AsString() == "punkt") continue;
      ++rows;
      for (int n = 0; n < statements::kNodeListFields; ++n) sum += route.Fields(n).AsValue().index();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_PeerReadNodeRows)->Arg(75)->Arg(150)->Arg(300)->ArgName("profiles")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

void BM_NodeListToDxf(benchmark::State& state) {
  const int profiles = static_cast<int>(state.range(0));
  data::Program& p = TheProject().P();
  UseList(p, profiles);
  data::LoadDrawingConfig();
  if (!(p.DrawingConfig->TextStyles[2].Height > 0)) p.DrawingConfig->TextStyles[2] = {"Tabele", "isocp", 2.5, 0.8};
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "statements_bench_cad";
  std::filesystem::create_directories(folder);
  {
    tables::Session::ActionScope action(p.Session);
    Cursor& config = p.DMC->Config;
    config.Edit();
    config.FieldByName("R1").SetInteger(4);  // DXF
    config.FieldByName("R2").SetInteger(0);  // version 2000
    config.FieldByName("Path5").SetString(folder.string());
    config.Post();
  }
  printing::PrintWindowChoice choice;
  choice.Output = printing::kOutputCad;
  choice.ContentKind = 6;
  choice.Masks.Mask = {0, 0, 0, 0, 0, 0, 1, 1, 1};
  choice.Settings.D9 = 1;
  printing::TPrintWindows windows;
  windows.NodeList = {true, true, 0};
  printing::TPrintJobResult r;
  for (auto _ : state) {
    tables::Session::ActionScope action(p.Session);
    r = printing::RunPrintJob(p, choice, windows, {});
  }
  if (!r.AnyTable || r.File.empty()) {
    state.SkipWithError("no table");
    return;
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(r.File));
}
BENCHMARK(BM_NodeListToDxf)->Arg(300)->ArgName("profiles")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
