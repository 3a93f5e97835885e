// The configuration windows on a started program (offscreen): opening each by its key command or
// docked into the sheet windows by their buttons, and a click's store and redraw, beside the
// opening of the network sheet in the same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <filesystem>

#include "OffscreenBenchMain.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "shell/WindowGroups.h"
#include "shell/qt/ConfigWindowKinds.h"
#include "shell/qt/ConfigWindows.h"
#include "shell/qt/MainWindow.h"
#include "shell/sheetwindow/qt/SheetWindow.h"
#include "shell/qt/Startup.h"

namespace fs = std::filesystem;

namespace {

// The path is fixed, so whatever an earlier run left there, its instance folder included, is
// removed before anything is copied. Without that, fs::copy_file, which by default refuses an
// existing target, would throw on the second run.
fs::path MakeDataFolder() {
  const fs::path data = fs::temp_directory_path() / "config_windows_bench" / "dane";
  fs::remove_all(data.parent_path());
  fs::create_directories(data / "FORMAT");
  for (const auto& e : fs::directory_iterator(TEMPLATE_DIR))
    if (e.is_regular_file() && e.path().filename() != ".stamp")
      fs::copy_file(e.path(), data / "FORMAT" / e.path().filename());
  return data;
}

// Starts the program on the first call and hands the same run to each later caller. Its statics
// are built inside that call, so it must come after the application object exists, as it does
// within RunQtBenchmarks. `started` is set before the attempt: a failed start is not repeated, and
// callers have to check Main() themselves.
shell::qt::ProgramRun& Program() {
  static const fs::path data = MakeDataFolder();
  static shell::qt::ProgramRun run;
  static bool started = false;
  if (!started) {
    started = true;
    // The wait pumps events itself, since no exec() runs here to deliver what the rest of the
    // start depends on. It has no time limit.
    if (run.Start(data, data.parent_path() / "instance", std::nullopt) == shell::qt::ProgramRun::Outcome::Started) {
      while (!run.Main()->StartFinished()) QApplication::processEvents(QEventLoop::AllEvents, 5);
      // The warnings off: the copies and transfers ask nothing.
      tables::Cursor& c = run.Program()->DMC->Config;
      c.Edit();
      c.FieldByName("P4").SetValue(int64_t{0});
      c.Post();
    }
  }
  return run;
}

// Null means the benchmark is already marked as skipped. SkipWithError does not leave the caller,
// so each caller must return at once.
shell::qt::MainWindow* Main(benchmark::State& state) {
  shell::qt::ProgramRun& run = Program();
  if (!run.Main() || !run.Main()->StartFinished()) {
    state.SkipWithError("the program did not start");
    return nullptr;
  }
  return run.Main();
}

// Arg: 0 Ctrl+F9, 1 Ctrl+F10, 2 Ctrl+F11.
void BM_OpenConfigWindow(benchmark::State& state) {
  shell::qt::MainWindow* main = Main(state);
  if (!main) return;
  const shell::MainCommand commands[] = {shell::MainCommand::DrawingConfig, shell::MainCommand::Options,
                                         shell::MainCommand::TableConfig};
  const shell::MainCommand c = commands[state.range(0)];
  for (auto _ : state) {
    main->Commands().Run(c);
    QApplication::processEvents();
    shell::qt::ConfigWindows& w = main->Config();
    // Takes the first window that stands, in the order drawing, options, table, so it finds the
    // right one only if the previous round's window is gone. For arg 2, a drawing window still
    // open would be checked in place of the table's. The casts give the three branches one common
    // pointer type.
    shell::qt::ConfigWindow* open = w.Drawing() ? static_cast<shell::qt::ConfigWindow*>(w.Drawing())
                                    : w.Options() ? static_cast<shell::qt::ConfigWindow*>(w.Options())
                                                  : static_cast<shell::qt::ConfigWindow*>(w.Table());
    if (!open || !open->isVisible()) {
      state.SkipWithError("the window did not open");
      break;
    }
    state.PauseTiming();
    w.CloseConfigWindows(0);
    QApplication::processEvents();
    // processEvents leaves deleteLater's events to an enclosing event loop, and the benchmarks run
    // without one. Sent explicitly here, the deletions fall in the untimed part and don't pile up
    // over the iterations.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  state.SetLabel("window made, filled and shown");
}
// Wall time, not the thread's CPU time, decides how many iterations are run.
BENCHMARK(BM_OpenConfigWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arg: 0 the plan's "Rysunek", 1 the plan's "Tabela profilu", 2 the profile's "Opcje": the window
// made, filled and docked into the sheet window; pressed again (untimed) it closes.
void BM_DockConfigWindow(benchmark::State& state) {
  shell::qt::MainWindow* main = Main(state);
  if (!main) return;
  // Args 0 and 1 are both buttons of the plan's window, number 7; arg 2 looks for SBOpcje in
  // number 8.
  const bool plan = state.range(0) < 2;
  const char* names[] = {"SBRysunek", "SBTabela", "SBOpcje"};
  main->GroupButtonClick(plan ? shell::kGroupPlan : shell::kGroupProfile);
  QApplication::processEvents();
  QWidget& frame = main->CreateGroupWindow(plan ? 7 : 8);
  auto* sheet = frame.findChild<shell::qt::SheetWindow*>();
  // A missing sheet and a missing button both end as null, so the one check below covers them.
  auto* button = sheet ? sheet->findChild<QPushButton*>(names[state.range(0)]) : nullptr;
  if (!button) {
    state.SkipWithError("no sheet window");
    return;
  }
  frame.activateWindow();
  QApplication::processEvents();
  for (auto _ : state) {
    button->click();
    QApplication::processEvents();
    if (!sheet->Docked()) {
      state.SkipWithError("nothing docked");
      break;
    }
    state.PauseTiming();
    // Each iteration must end undocked: the same button docks and closes, so a left-over window
    // would turn the next timed click into a closing.
    button->click();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  frame.close();
  QApplication::processEvents();
  state.SetLabel("window made, filled and docked");
}
BENCHMARK(BM_DockConfigWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the network sheet opened and closed by its button.
void BM_PeerOpenNetworkSheet(benchmark::State& state) {
  shell::qt::MainWindow* main = Main(state);
  if (!main) return;
  // Both presses are timed here, opening and closing, while the window benchmarks above time the
  // opening alone.
  for (auto _ : state) {
    main->GroupButtonClick(shell::kGroupNetwork);
    QApplication::processEvents();
    main->activateWindow();
    main->GroupButtonClick(shell::kGroupNetwork);
    QApplication::processEvents();
  }
  main->CloseGroupWindows();
}
BENCHMARK(BM_PeerOpenNetworkSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on an option box of the options window: the word stored in its row and the profile
// drawn again.
void BM_OptionClickStoreAndRedraw(benchmark::State& state) {
  shell::qt::MainWindow* main = Main(state);
  if (!main) return;
  main->Commands().Run(shell::MainCommand::Options);
  QApplication::processEvents();
  shell::qt::OptionsWindow* w = main->Config().Options();
  QCheckBox* box = w ? w->findChild<QCheckBox*>("CB1201") : nullptr;
  if (!box) {
    state.SkipWithError("no options window");
    return;
  }
  for (auto _ : state) {
    // Each click flips the box, so successive iterations store the two states in turn, and an odd
    // number of them leaves the option changed.
    box->click();
    QApplication::processEvents();
  }
  main->Config().CloseConfigWindows(0);
  QApplication::processEvents();
}
BENCHMARK(BM_OptionClickStoreAndRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();


}  // namespace

int main(int argc, char** argv) {
  // The closing runs before the application object is destroyed. The modified mark is cleared
  // first, so the program closes with no changes marked as unsaved. If the filter picked no
  // benchmark, this call to Program() is the one that starts it.
  return bench::RunQtBenchmarks(argc, argv, "config_windows_bench", 1280, [] {
    if (Program().Main()) {
      Program().Program()->SetDataModified(false);
      Program().Main()->close();
    }
  });
}
