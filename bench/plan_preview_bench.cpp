// The plan preview of a whole project as the program regenerates it after a change of every
// project (RegeneratePlanView(0, true)), with the program's hooks installed: the benchmark
// project's 300 profiles of 100 route rows (every other row a terrain point with its level), side
// by side on the plan, and a crossing utility, a fitting and a borehole on every profile. Counter:
// the preview's records.
//   - BM_PlanPreviewOf300Profiles: the regeneration of the plan as it stands.
//   - BM_PlanPreviewAfterAnOpen: the same project saved to a file and opened with the file command
//     while PLAN is shown (not timed); then the regeneration the reopened PLAN window runs, over
//     freshly read work tables and a view whose extent the open cleared. Its peer is the one above.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

#include "PlanBenchProject.h"
#include "data/Program.h"
#include "data/ProjectFile.h"
#include "drawing/PlanDriver.h"
#include "edit/DrawingViews.h"
#include "platform/ui/ShellServices.h"
#include "shell/FileCommands.h"

namespace {

using Project = bench::PlanProject;

Project& TheProject() {
  static Project project("plan_preview_bench");
  return project;
}

void BM_PlanPreviewOf300Profiles(benchmark::State& state) {
  Project& project = TheProject();
  for (auto _ : state) edit::RegeneratePlanView(data::App(), ui::Shell(), 0, true);
  if (project.Entries() != 300) state.SkipWithError("the project's profiles were not all drawn");
  state.counters["entries"] = project.Entries();
  state.counters["records"] = project.Records();
}
BENCHMARK(BM_PlanPreviewOf300Profiles)->Unit(benchmark::kMillisecond);

// The project as a saved file in its projects folder, written once.
const std::filesystem::path& ProjectFile() {
  static const std::filesystem::path file = [] {
    data::Program& p = TheProject().Program();
    p.ProjectsFolder = std::filesystem::temp_directory_path() / "plan_preview_bench_files";
    std::filesystem::remove_all(p.ProjectsFolder);
    std::filesystem::create_directories(p.ProjectsFolder);
    const std::filesystem::path f = p.ProjectsFolder / "plan.db";
    if (!data::SaveWorkCopyToFile(f, "Zapis pliku", 0)) throw std::runtime_error("the project was not saved");
    return f;
  }();
  return file;
}

void BM_PlanPreviewAfterAnOpen(benchmark::State& state) {
  Project& project = TheProject();
  const std::filesystem::path& file = ProjectFile();
  for (auto _ : state) {
    state.PauseTiming();
    project.Program().SetDataModified(false);
    const bool opened = shell::OpenProjectFile(0, file);
    const bool pending = project.PlanView().RegenPending;
    state.ResumeTiming();
    if (!opened) return state.SkipWithError("the file did not open");
    if (!pending) return state.SkipWithError("the open left no regeneration to the PLAN window");
    edit::ShowPlanView(data::App(), ui::Shell());
  }
  if (project.Entries() != 300) state.SkipWithError("the project's profiles were not all drawn");
  state.counters["entries"] = project.Entries();
  state.counters["records"] = project.Records();
}
BENCHMARK(BM_PlanPreviewAfterAnOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
