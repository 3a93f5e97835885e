// The profile driver as the program runs it, with the program's hooks installed (the route
// computation and the drawing, so every node is drawn through the node hook): the preview of the
// current 400-point profile regenerated (RegenerateProfileView) at the detail level the view shows
// by default (2) and at 3, and the whole project written as DXF by the generation command (F4) for
// 150 and 300 profiles of 100 points, so that twice the data can be compared with the time it
// takes. The projects are ProfileBenchProject.h's.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "ProfileBenchProject.h"
#include "data/Program.h"
#include "data/ShownWindows.h"
#include "drawing/GenerateDrawing.h"
#include "drawing/ProfileDriver.h"
#include "edit/DrawingViews.h"
#include "platform/ui/ShellServices.h"

namespace fs = std::filesystem;

namespace {

using bench::profile::Project;

Project& TheProject() {
  static Project project("profile_driver_bench", true);
  return project;
}

// Argument: the detail level chosen in the profile view. Counters: the preview's records and the
// nodes whose well construction the computation left for the drawing.
void BM_PreviewOfA400PointProfile(benchmark::State& state) {
  Project& project = TheProject();
  project.Select(1, 0, static_cast<int>(state.range(0)));
  const auto [wells, nodes] = project.ComputedWells();
  if (nodes != 200 || wells < 150) state.SkipWithError("the profile's wells were not computed");
  for (auto _ : state) edit::RegenerateProfileView(data::App(), ui::Shell());
  state.counters["records"] = project.PreviewRecords();
  state.counters["wells"] = wells;
  state.counters["fittings"] = project.Fittings();
}
BENCHMARK(BM_PreviewOfA400PointProfile)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_WholeProjectAsDxf(benchmark::State& state) {
  Project& project = TheProject();
  project.Select(state.range(0) == 150 ? 2 : 3, 2);
  for (auto _ : state) drawing::GenerateDrawing(ui::Shell(), data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 2);
  state.counters["bytes"] = static_cast<double>(fs::file_size(project.Drawing()));
}
BENCHMARK(BM_WholeProjectAsDxf)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
