// Opening and closing a sheet or view through its group button on a started program (offscreen):
// the placement, the form-access closing, the button state, the refocus and the window's own show
// and hide. The stand-in windows hold nothing, so no filling is counted.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <QApplication>

#include <filesystem>
#include <fstream>

#include "OffscreenBenchMain.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "shell/WindowGroups.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"

namespace fs = std::filesystem;

namespace {

fs::path MakeDataFolder() {
  const fs::path data = fs::temp_directory_path() / "window_groups_bench" / "dane";
  fs::remove_all(data.parent_path());
  fs::create_directories(data / "FORMAT");
  for (const auto& e : fs::directory_iterator(TEMPLATE_DIR))
    if (e.is_regular_file() && e.path().filename() != ".stamp")
      fs::copy_file(e.path(), data / "FORMAT" / e.path().filename());
  return data;
}

// The started program, kept for every benchmark of the run.
shell::qt::ProgramRun& Program() {
  static const fs::path data = MakeDataFolder();
  static shell::qt::ProgramRun run;
  static bool started = false;
  if (!started) {
    started = true;
    if (run.Start(data, data.parent_path() / "instance", std::nullopt) == shell::qt::ProgramRun::Outcome::Started)
      while (!run.Main()->StartFinished()) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return run;
}

void SetConfig(shell::qt::ProgramRun& run, const char* field, int value) {
  tables::Cursor& c = run.Program()->DMC->Config;
  c.Edit();
  c.FieldByName(field).SetValue(int64_t{value});
  c.Post();
}

// Arg 0: the group; arg 1: the form-access mode (2 keeps the network and the route open around it).
void BM_OpenAndCloseGroupWindow(benchmark::State& state) {
  shell::qt::ProgramRun& run = Program();
  if (!run.Main() || !run.Main()->StartFinished()) {
    state.SkipWithError("the program did not start");
    return;
  }
  shell::qt::MainWindow& main = *run.Main();
  const int group = static_cast<int>(state.range(0));
  SetConfig(run, "T1", 1);
  SetConfig(run, "F7", static_cast<int>(state.range(1)));
  if (state.range(1) > 0)
    for (int other : {shell::kGroupNetwork, shell::kGroupRoute})
      if (other != group) main.GroupButtonClick(other);
  QWidget& w = main.CreateGroupWindow(shell::LayoutNumberOfGroup(group));
  for (auto _ : state) {
    main.activateWindow();
    main.GroupButtonClick(group);
    QApplication::processEvents();
    if (!w.isVisible()) {
      state.SkipWithError("the window did not open");
      break;
    }
    main.activateWindow();
    main.GroupButtonClick(group);
    QApplication::processEvents();
    if (w.isVisible()) {
      state.SkipWithError("the window did not close");
      break;
    }
  }
  main.CloseGroupWindows();
  QApplication::processEvents();
  state.SetLabel("one open and one close");
}
BENCHMARK(BM_OpenAndCloseGroupWindow)
    ->Args({shell::kGroupNetwork, 0})
    ->Args({shell::kGroupObjects, 0})
    ->Args({shell::kGroupObjects, 2})
    ->Args({shell::kGroupPlan, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  bench::UseOffscreenScreen("window_groups_bench", 1280);
  shell::qt::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (Program().Main()) Program().Main()->close();
  return 0;
}
