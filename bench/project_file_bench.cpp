// Opening and saving a project file through the file commands as the user runs them (open of the
// surveyed file and of the same project as the program saves it, save, F2 with its backup and dated
// archive copies, the autosave timer's save), against a plain flushed copy of the same file, at
// three sizes 16x apart: 20, 80 and 320 profiles of 200 route rows (4,000 to 64,000 rows, about 4
// to 64 MB). Each size's project is built once through the data modules; the files pass the
// program's own checks on open (no message box), which the first open of each size verifies
// outside the timing and the saved file's open in its own.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "HeadlessMainWindowHost.h"
#include "SurveyedRouteRows.h"
#include "edit/Install.h"
#include "data/SettingsModules.h"
#include "data/MainCursorSet.h"
#include "data/ProjectFile.h"
#include "data/SettingsResources.h"
#include "data/AuxCursorSet.h"
#include "shell/FileCommands.h"
#include "shell/MainForm.h"
#include "compute/NewProfiles.h"
#include "data/Program.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Database.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"
#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRoutePerProfile = 200;

struct Project {
  fs::path data;
  fs::path file;
  // The same project saved by the program after that open: a file whose rows the open's checks
  // have completed, as the user's own saved work is.
  fs::path saved;
  ui::HeadlessShell quiet;
  std::unique_ptr<ui::ScopedShell> scoped;
  std::unique_ptr<data::Program> program;
  bench::QuietHost host;
  // The main window's logic, for its autosave timer.
  std::unique_ptr<shell::TFormMain> form;
};

// The project of this many profiles; building another size replaces the previous one.
Project& TheProject(int profiles) {
  static Project pr;
  static int built = 0;
  if (pr.program && built == profiles) return pr;
  pr.form.reset();
  pr.program.reset();
  pr.scoped.reset();
  pr.data = fs::temp_directory_path() / "project_file_bench" / "dane";
  fs::remove_all(pr.data.parent_path());
  bench::WriteTemplates(pr.data, bench::Templates::Shipped);
  pr.quiet.SetRecording(false);
  pr.scoped = std::make_unique<ui::ScopedShell>(pr.quiet);
  pr.program = std::make_unique<data::Program>(pr.data);
  data::Program& p = *pr.program;
  // The open completes the file with the real computation, as the program's start installs it.
  edit::Install(p, ui::Shell());
  bench::StartModules(p);
  p.DMC->Config.Open();
  p.DMT->Wymiary.Open();
  shell::NewProjectFile();
  for (int k = 2; k <= profiles; ++k) compute::AddProfile(p, ui::Shell(), 1, k, 0, 0);
  bench::AddSurveyedRouteRows(p, profiles, kRoutePerProfile, 2024);
  p.WorkDb().Checkpoint();
  p.DM->RefreshProjectTables();

  p.ProjectsFolder = pr.data.parent_path() / "PROJEKTY";
  p.ArchiveFolder = pr.data.parent_path() / "ARCHIWUM";
  p.BackupFolder = pr.data.parent_path() / "KOPIE";
  fs::create_directories(p.ProjectsFolder);
  pr.file = p.ProjectsFolder / "siec.db";
  if (!data::SaveWorkCopyToFile(pr.file, "Zapis pliku", 0)) throw std::runtime_error("the project was not saved");
  p.File.FilePath = pr.file.string();
  p.File.FileFolder = p.ProjectsFolder;
  p.File.FileTitle = "siec";
  p.File.FileState = data::kStateCurrent;
  p.SetDataModified(false);
  // The file passes the program's checks: an open shows no message box.
  pr.quiet.ClearCalls();
  pr.quiet.SetRecording(true);
  const bool opened = shell::OpenProjectFile(0, pr.file);
  pr.quiet.SetRecording(false);
  for (const ui::ShellCall& call : pr.quiet.Calls())
    if (call.kind == ui::ShellCall::Kind::MessageBox)
      throw std::runtime_error("the file fails the program's checks: " + call.line1 + " " + call.line2);
  pr.quiet.ClearCalls();
  if (!opened) throw std::runtime_error("the file did not open");
  pr.saved = p.ProjectsFolder / "siec-zapisana.db";
  if (!data::SaveWorkCopyToFile(pr.saved, "Zapis pliku", 0)) throw std::runtime_error("the opened project was not saved");
  pr.form = std::make_unique<shell::TFormMain>(p, pr.host);
  built = profiles;
  return pr;
}

// The file system's dirty bytes written out (timed where a benchmark calls it in its loop).
void WriteOut(const Project& pr) {
  const int fd = ::open(pr.data.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::syncfs(fd);
    ::close(fd);
  }
}

// Untimed, before each timed write: what earlier iterations left for the disk is written first
// (syncfs of the file system the project, its copies and the work tables share), so that each
// iteration starts on a settled disk, as a save the user asks for minutes after the last does.
// A save writes the work copy's bytes without flushing them; their writeback is timed in
// BM_SaveProjectFileUntilOnDisk.
void Settle(benchmark::State& state, const Project& pr) {
  state.PauseTiming();
  WriteOut(pr);
  state.ResumeTiming();
}

void Counters(benchmark::State& state, const Project& pr, const fs::path& file) {
  const auto bytes = static_cast<int64_t>(fs::file_size(file));
  state.SetBytesProcessed(state.iterations() * bytes);
  state.counters["route_rows"] = static_cast<double>(pr.program->WorkDb().OpenTable("Baza3.db").RowCount());
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

// The open command on a named file (the last file, the command line): read, checked, loaded into
// the work tables and made durable, then the completion of the opened file.
void BM_OpenProjectFile(benchmark::State& state) {
  Project& pr = TheProject(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    pr.program->SetDataModified(false);
    if (!shell::OpenProjectFile(0, pr.file)) {
      state.SkipWithError("the file did not open");
      return;
    }
  }
  Counters(state, pr, pr.file);
}

// The open command on the file the program saved after opening the surveyed one; the surveyed file
// is open again afterwards (untimed), for the benchmarks that save it.
void BM_OpenSavedProjectFile(benchmark::State& state) {
  Project& pr = TheProject(static_cast<int>(state.range(0)));
  pr.quiet.ClearCalls();
  pr.quiet.SetRecording(true);
  for (auto _ : state) {
    pr.program->SetDataModified(false);
    if (!shell::OpenProjectFile(0, pr.saved)) {
      state.SkipWithError("the saved file did not open");
      break;
    }
  }
  pr.quiet.SetRecording(false);
  for (const ui::ShellCall& call : pr.quiet.Calls())
    if (call.kind == ui::ShellCall::Kind::MessageBox)
      state.SkipWithError(("the saved file fails the program's checks: " + call.line1 + " " + call.line2).c_str());
  pr.quiet.ClearCalls();
  Counters(state, pr, pr.saved);
  pr.program->SetDataModified(false);
  if (!shell::OpenProjectFile(0, pr.file)) state.SkipWithError("the surveyed file did not open again");
}

// The reading part of the open alone: the file read, checked and loaded into the work tables, made
// durable; no completion of the opened file.
void BM_ReadProjectFileIntoWorkTables(benchmark::State& state) {
  Project& pr = TheProject(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!data::ReadProjectFileAt(pr.file, 0)) {
      state.SkipWithError("the file was not read");
      return;
    }
  }
  Counters(state, pr, pr.file);
}

// Saving the open file: the work copy rebuilt from the work tables, written to the file (flushed)
// and, unflushed, to the work copy's own file; with `untilOnDisk`, until every byte it wrote, the
// work copy's too, is on the disk.
void SaveTheOpenFile(benchmark::State& state, bool untilOnDisk) {
  Project& pr = TheProject(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Settle(state, pr);
    if (!data::SaveWorkCopyToFile(pr.file, "Zapis pliku bieżącego", 0)) {
      state.SkipWithError("the file was not saved");
      return;
    }
    if (untilOnDisk) WriteOut(pr);
  }
  Counters(state, pr, pr.file);
}

void BM_SaveProjectFile(benchmark::State& state) { SaveTheOpenFile(state, false); }
void BM_SaveProjectFileUntilOnDisk(benchmark::State& state) { SaveTheOpenFile(state, true); }

// The save command of the open file, with the backup copy of the previous version that the default
// settings ask for.
void BM_SaveCommandWithBackupCopy(benchmark::State& state) {
  Project& pr = TheProject(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Settle(state, pr);
    if (!shell::SaveProjectFile(0)) {
      state.SkipWithError("the file was not saved");
      return;
    }
  }
  Counters(state, pr, pr.file);
}

// F2: the save command with the backup copy of the previous version, then the dated archive copy.
void BM_F2SaveWithArchiveCopy(benchmark::State& state) {
  Project& pr = TheProject(static_cast<int>(state.range(0)));
  const fs::path archive = data::DatedArchivePath(data::SaveDateText());
  for (auto _ : state) {
    Settle(state, pr);
    if (!shell::SaveCurrentFile()) {
      state.SkipWithError("the file was not saved");
      return;
    }
  }
  if (!fs::exists(archive)) state.SkipWithError("no dated archive copy was made");
  Counters(state, pr, pr.file);
}

// The autosave timer's tick: the whole project written to the autosave copy while the window
// waits.
void BM_AutosaveTick(benchmark::State& state) {
  Project& pr = TheProject(static_cast<int>(state.range(0)));
  const fs::path copy = data::AutosavePath();
  std::error_code ec;
  fs::remove(copy, ec);
  for (auto _ : state) {
    Settle(state, pr);
    pr.form->OnAutosaveTick();
  }
  if (!fs::exists(copy)) state.SkipWithError("the autosave wrote no copy");
  Counters(state, pr, pr.file);
}

// The yardstick: the same file copied and flushed to disk; with `untilOnDisk`, the yardstick of
// BM_SaveProjectFileUntilOnDisk, until the file system has nothing left to write.
void CopyTheFile(benchmark::State& state, bool untilOnDisk) {
  Project& pr = TheProject(static_cast<int>(state.range(0)));
  const fs::path to = pr.data.parent_path() / "kopia.db";
  for (auto _ : state) {
    Settle(state, pr);
    files::CopyFileOverwrite(pr.file, to);
    if (untilOnDisk) WriteOut(pr);
  }
  Counters(state, pr, pr.file);
}

void BM_PlainCopyOfTheProjectFile(benchmark::State& state) { CopyTheFile(state, false); }
void BM_PlainCopyUntilOnDisk(benchmark::State& state) { CopyTheFile(state, true); }

}  // namespace

// Size by size, so that each size's project is built once.
int main(int argc, char** argv) {
  for (int profiles : {20, 80, 320}) {
    for (auto [name, fn] : {std::pair{"BM_OpenProjectFile", &BM_OpenProjectFile},
                            std::pair{"BM_OpenSavedProjectFile", &BM_OpenSavedProjectFile},
                            std::pair{"BM_ReadProjectFileIntoWorkTables", &BM_ReadProjectFileIntoWorkTables},
                            std::pair{"BM_SaveProjectFile", &BM_SaveProjectFile},
                            std::pair{"BM_SaveProjectFileUntilOnDisk", &BM_SaveProjectFileUntilOnDisk},
                            std::pair{"BM_SaveCommandWithBackupCopy", &BM_SaveCommandWithBackupCopy},
                            std::pair{"BM_F2SaveWithArchiveCopy", &BM_F2SaveWithArchiveCopy},
                            std::pair{"BM_AutosaveTick", &BM_AutosaveTick},
                            std::pair{"BM_PlainCopyOfTheProjectFile", &BM_PlainCopyOfTheProjectFile},
                            std::pair{"BM_PlainCopyUntilOnDisk", &BM_PlainCopyUntilOnDisk}})
      benchmark::RegisterBenchmark(name, fn)
          ->Arg(profiles)
          ->Unit(benchmark::kMillisecond)
          ->Iterations(5)
          ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
