// Leaving the descriptions and default-set window after its rows changed, on the project of 300
// profiles and 30,000 route rows: a changed pipe or well catalogue takes the catalogue values of
// every node again and computes every profile; a changed dictionary or utility text computes every
// profile. Each run shows its wait notice (counted, not drawn). The peer: the route rows read once.
#include <benchmark/benchmark.h>

#include <memory>

#include "RouteBenchProject.h"
#include "data/Program.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/TextConfigWindow.h"

namespace {

bench::route::Project& TheProject() {
  static bench::route::Project project("text_config_leave_bench");
  return project;
}

// Arg 0: catalogue rows changed; 1: dictionary rows changed.
void BM_LeaveTextConfigAfterChanges(benchmark::State& state) {
  bench::route::Project& pr = TheProject();
  data::Program& p = pr.P();
  pr.Select(100);
  ui::HeadlessShell notices;
  notices.SetDefaultExit(ui::BoxExit::Button1);
  ui::ScopedShell scoped(notices);
  auto window = std::make_unique<shell::TFormTxt>(p);
  window->FormShow();
  int shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    notices.ClearCalls();
    if (state.range(0) == 0) p.CatalogueTextsChanged = 1;
    else p.DictionaryChanged = 1;
    state.ResumeTiming();
    window->FormDeactivate();
    state.PauseTiming();
    for (const ui::ShellCall& c : notices.Calls())
      if (c.kind == ui::ShellCall::Kind::ShowWaitNotice) ++shown;
    if (p.CatalogueTextsChanged || p.DictionaryChanged) state.SkipWithError("the changes were not taken in");
    state.ResumeTiming();
  }
  if (shown == 0) state.SkipWithError("no wait notice was shown");
  window->FormClose();
  state.SetLabel(state.range(0) == 0 ? "catalogues: every node's values, every profile" : "dictionary: every profile");
}
BENCHMARK(BM_LeaveTextConfigAfterChanges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: every route row of the project read once.
void BM_ReadRouteRowsOnce(benchmark::State& state) {
  data::Program& p = TheProject().P();
  double sum = 0;
  for (auto _ : state) {
    tables::Cursor c("read");
    c.SetTable(p.WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      sum += c.Fields(bench::route::f::Mb).AsFloat() + c.Fields(bench::route::f::X).AsFloat();
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReadRouteRowsOnce)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
