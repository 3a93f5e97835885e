// The plan preview of a whole project as the program regenerates it after a change of every
// project (RegeneratePlanView(0, true)), with the program's hooks installed: the benchmark
// project's 300 profiles of 100 route rows (every other row a terrain point with its level), side
// by side on the plan, and a crossing utility, a fitting and a borehole on every profile. Counter:
// the preview's records.
#include <benchmark/benchmark.h>

#include "PlanBenchProject.h"
#include "drawing/PlanDriver.h"
#include "platform/ui/ShellServices.h"

namespace {

using Project = bench::PlanProject;

Project& TheProject() {
  static Project project("plan_preview_bench");
  return project;
}

void BM_PlanPreviewOf300Profiles(benchmark::State& state) {
  Project& project = TheProject();
  for (auto _ : state) drawing::RegeneratePlanView(ui::Shell(), 0, true);
  if (project.Entries() != 300) state.SkipWithError("the project's profiles were not all drawn");
  state.counters["entries"] = project.Entries();
  state.counters["records"] = project.Records();
}
BENCHMARK(BM_PlanPreviewOf300Profiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
