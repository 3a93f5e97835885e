// Opening the descriptions and default-set window by Ctrl+F12 on a started program (offscreen),
// over a project whose dictionary holds 300 words and a dictionary set of 300 words: the window
// made, filled on its remembered tab and shown, until the events it posted have run. Its closing
// is not timed. The peer: one blit of a picture of the window's size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPointer>

#include <filesystem>
#include <string>

#include "OffscreenBenchMain.h"
#include "compute/NewProfiles.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "shell/MainCommands.h"
#include "shell/TextConfigWindow.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/Startup.h"
#include "shell/qt/TextConfigWindow.h"

namespace fs = std::filesystem;

namespace {

// Written to both tables. The first letters cycle through A to Z, so 300 words give A to N 12
// words each and O to Z 11.
constexpr int kWords = 300;

// The parent folder is removed whole, which also clears the "instance" folder that Program() puts
// beside "dane", so a run starts from the templates alone.
fs::path MakeDataFolder() {
  const fs::path data = fs::temp_directory_path() / "text_config_open_bench" / "dane";
  fs::remove_all(data.parent_path());
  fs::create_directories(data / "FORMAT");
  for (const auto& e : fs::directory_iterator(TEMPLATE_DIR))
    if (e.is_regular_file() && e.path().filename() != ".stamp")
      fs::copy_file(e.path(), data / "FORMAT" / e.path().filename());
  return data;
}

// Needs a started program with its databases open. It writes through cursors of its own, so the
// program's modules are brought up to date at the end.
void FillWords(data::Program& p) {
  data::BusyScope busy(p);
  tables::Session::ActionScope action(p.Session);
  // The started program's file may already hold its first project.
  if (p.DM->Projekty.IsEmpty()) compute::CreateProjectFromConfigSet(p, ui::Shell(), 1);
  tables::Cursor texts("words"), sets("sets"), setRows("setRows");
  texts.SetTable(p.WorkDb(), "Baza12.db");
  sets.SetTable(p.ConfigDb(), "Config2.DB");
  setRows.SetTable(p.ConfigDb(), "Config3.DB");
  for (tables::Cursor* c : {&texts, &sets, &setRows}) c->Open();
  // The set rows and then the sets are emptied, so "+Ogólny" is the only set left and its rows are
  // exactly the ones added below.
  setRows.EmptyTable();
  sets.EmptyTable();
  sets.AppendRecord({std::string("+Ogólny")});
  for (int i = 0; i < kWords; ++i) {
    // The number keeps the ids distinct and the first letter decides the group both tables file
    // the word under: i = 27 gives 'A' + 1, so "BSKR27".
    const std::string id = std::string(1, static_cast<char>('A' + i % 26)) + "SKR" + std::to_string(i);
    texts.Append();
    texts.Fields(data::field::Projekt).SetInteger(1);
    texts.Fields(data::field::Kolektor).SetInteger(0);
    texts.Fields(data::field::Profil).SetInteger(LetterIndex(id));
    texts.Fields(data::field::ID).SetString(id);
    texts.Fields(data::field::Opis1).SetString("znaczenie " + std::to_string(i));
    texts.Post();
    setRows.Append();
    // Must be the same text as the set's own row above, since it ties the word to that set.
    setRows.FieldByName("NrZest").SetString("+Ogólny");
    setRows.FieldByName("N1").SetInteger(0);
    setRows.FieldByName("N2").SetInteger(LetterIndex(id));
    setRows.FieldByName("N9").SetString(id);
    setRows.Post();
  }
  p.DM->FirstAllProjectTables();
  p.DP->RefreshAuxTables();
}

// Starts the program on the first call and returns the same run afterwards. `started` is set
// before the attempt, so a failed start is not repeated; callers have to check Main().
shell::qt::ProgramRun& Program() {
  static const fs::path data = MakeDataFolder();
  static shell::qt::ProgramRun run;
  static bool started = false;
  if (!started) {
    started = true;
    if (run.Start(data, data.parent_path() / "instance", std::nullopt) == shell::qt::ProgramRun::Outcome::Started) {
      while (!run.Main()->StartFinished()) QApplication::processEvents(QEventLoop::AllEvents, 5);
      FillWords(*run.Program());
    }
  }
  return run;
}

// Arg: the tab the window opens on (0 the dictionary, 5 the wells).
void BM_OpenTextConfigWindow(benchmark::State& state) {
  shell::qt::ProgramRun& run = Program();
  if (!run.Main() || !run.Main()->StartFinished()) {
    state.SkipWithError("the program did not start");
    return;
  }
  shell::qt::MainWindow& main = *run.Main();
  for (auto _ : state) {
    state.PauseTiming();
    // Set before each opening, so every iteration opens on the tab of its Arg whatever the
    // previous window left behind.
    main.Form().DescriptionsWindowTab = static_cast<int>(state.range(0));
    main.activateWindow();
    QApplication::processEvents();
    state.ResumeTiming();
    main.Commands().Run(shell::MainCommand::Descriptions);
    QApplication::processEvents();
    state.PauseTiming();
    // The QPointer turns null when the window is destroyed. The wait after close() depends on
    // that; a plain pointer would dangle.
    QPointer<shell::qt::TextConfigWindow> w =
        main.findChild<shell::qt::TextConfigWindow*>("FormTxt", Qt::FindDirectChildrenOnly);
    // An empty grid counts as a failure too, so that a window opened without its rows never passes
    // as a fast one.
    if (!w || !w->isVisible() || !w->Grid() || w->Grid()->model()->rowCount() == 0) {
      state.SkipWithError("the window did not open filled");
      break;
    }
    // The wait lasts until the window is deleted, not just hidden, so the next iteration's
    // findChild cannot meet the old one.
    w->close();
    while (w) QApplication::processEvents(QEventLoop::AllEvents, 5);
    state.ResumeTiming();
  }
  state.SetLabel("made, filled and shown");
}
BENCHMARK(BM_OpenTextConfigWindow)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PeerBlit(benchmark::State& state) { bench::PeerBlit(state, shell::kTextWindowWidth, shell::kTextWindowHeight); }
BENCHMARK(BM_PeerBlit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunQtBenchmarks(argc, argv, "text_config_open_bench", 1280, [] {
    if (Program().Main()) {
      // Cleared before close(), so the words FillWords added do not count as unsaved changes on
      // the way out.
      Program().Program()->SetDataModified(false);
      Program().Main()->close();
    }
  });
}
