#include "shell/FileCommands.h"

#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "compute/NewProfiles.h"
#include "compute/ProjectsAfterRead.h"
#include "data/SettingsModules.h"
#include "data/MainCursorSet.h"
#include "data/ProjectFile.h"
#include "data/Version30Import.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/LockFile.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "edit/DrawingViews.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/ui/ShellServices.h"
#include "drawing/PlanDriver.h"
#include "profile/ProfileSheet.h"
#include "shell/CompleteFileOpen.h"
#include "shell/RestorePointCommands.h"

namespace shell {

using namespace data;
namespace fs = std::filesystem;
using tables::Cursor;

namespace {

constexpr const char* kUntitled = TFileValues::kUntitled;

void Call(const std::function<void()>& f) {
  if (f) f();
}

bool Untitled(const TFileValues& f) { return f.FilePath == kUntitled || f.FilePath.empty(); }

bool ProjectsTableOpen() { return App().DM && App().DM->Projekty.Active(); }

size_t CharacterCount(std::string_view utf8) {
  size_t n = 0;
  for (char ch : utf8)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

int32_t ProjectCount() {
  Program& p = App();
  if (!ProjectsTableOpen()) return 0;
  return p.DM->Projekty.RecordCount();
}

// The question before Open and New about unsaved changes. False: the command ends.
bool OfferToKeepChanges(std::string_view caption, bool opening) {
  Program& p = App();
  if (!HasUnsavedWork(p.File)) return true;
  switch (ui::Shell().AskYesNoCancel(caption, "Czy zachować zmiany ?", "")) {
    case ui::TModalAnswer::Yes: {
      // The changes are given up only once they are in a file; a save that did not happen (its
      // dialog cancelled, the conversion refused) ends the command with the data kept.
      BuiltWorkCopy built;
      if (!SaveOpenFile(built)) return false;
      if (!Untitled(p.File) && ProjectsTableOpen()) SaveDatedArchiveCopy(built);
      p.SetDataModified(false);
      return true;
    }
    case ui::TModalAnswer::No:
      if (opening) {
        p.File.FileState = kStateUnsaved;
        WriteProjectFileHeader(false, kStateUnsaved);
      }
      p.SetDataModified(false);
      return true;
    case ui::TModalAnswer::Cancel:
      break;
  }
  return false;
}

// The end of every Open and Append, whatever happened before.
void FinishOpen() {
  Program& p = App();
  if (p.Hooks.EnableMainCommands) p.Hooks.EnableMainCommands(true);
  p.Controls.SetEnabled(ctl::FormMain.GroupBox0, true);
  p.Tell(&data::TProgramListener::FileOpenEnded);
}

// The folder the open dialog starts in: the open file's, else the projects folder.
fs::path DialogFolder() {
  Program& p = App();
  std::error_code ec;
  if (!Untitled(p.File) && !p.File.FileFolder.empty() && fs::is_directory(p.File.FileFolder, ec))
    return p.File.FileFolder;
  return p.ProjectsFolder;
}

// The open file's lock again after a read that did not replace the open file.
void RelockOpenFile() {
  Program& p = App();
  if (Untitled(p.File) || p.File.FileTitle == kAutosaveTitle) return;
  std::error_code ec;
  if (fs::exists(p.File.FilePath, ec)) CreateLockFile();
}

std::string CurrentProjectId() {
  Program& p = App();
  if (!ProjectsTableOpen() || p.DM->Projekty.IsEmpty()) return {};
  return p.DM->Projekty.Fields(field::ID).AsString();
}

int32_t CurrentProjectNumber() {
  Program& p = App();
  if (!ProjectsTableOpen() || p.DM->Projekty.IsEmpty()) return 0;
  return p.DM->Projekty.Fields(field::Projekt).AsInteger();
}

void EnsureFolder(const fs::path& folder) {
  std::error_code ec;
  if (!folder.empty()) fs::create_directories(folder, ec);
}

}  // namespace

AutosaveSuspended::AutosaveSuspended() {
  // The command replaces or writes the work tables or the files: an autosave under way ends first.
  data::WaitForBackgroundWrite();
  Call(App().Hooks.SuspendAutosave);
}
AutosaveSuspended::~AutosaveSuspended() { Call(App().Hooks.ResumeAutosave); }

bool HasUnsavedWork(const TFileValues& file) {
  return file.DataModified || file.FileState == kStateUnsaved || file.FileState == kStateInterrupted;
}

std::string ShownFileState(const TFileValues& file) {
  const std::string& state = file.FileState;
  if (!file.DataModified || state == kStateUnsaved || state == kStateInterrupted || state == kStateReadOnly ||
      state == kStateVersion3ReadOnly)
    return state;
  if (state == kStateVersion3) return std::string(kStateUnsaved) + " (" + state + ")";
  return kStateUnsaved;
}

void AddNextProject() {
  Program& p = App();
  TDP& dp = *p.DP;
  dp.ProjektyPom.Refresh();
  dp.ProjektyPom.Last();
  const int32_t next = dp.ProjektyPom.IsEmpty() ? 1 : dp.ProjektyPom.Fields(field::Projekt).AsInteger() + 1;
  compute::CreateProjectFromConfigSet(p, ui::Shell(), next);
  dp.ProjektyPom.Refresh();
  if (dp.ProjektyPom.IsEmpty() || dp.ProjektyPom.Fields(field::Projekt).AsInteger() != p.DM->Projekty.Fields(field::Projekt).AsInteger())
    dp.LocateProject(0);
  dp.LocateProfile(0, 0, 0);
  Call(App().Hooks.HideDesktopStatus);
  dp.RefreshProjectSummary();
}

void InstallFileCommandHooks(Program& program) {
  program.Hooks.SaveProjectFileAs = [](int type) { SaveProjectFileAs(type); };
}

// ---- Open and Append ---------------------------------------------------------------------------

bool OpenProjectFile(int32_t projectOffset, std::optional<fs::path> givenFile, bool askAboutUnsaved) {
  Program& p = App();
  ui::ShellServices& sh = ui::Shell();
  ui::WindowHooks& fh = p.Hooks;
  const bool appending = projectOffset > 0;

  p.File.LoadedVersion = "5.0";
  p.DM->PostProjectTables();
  if (!appending && askAboutUnsaved && !OfferToKeepChanges("Otwarcie nowego pliku !", true)) return false;

  AutosaveSuspended autosave;
  std::optional<fs::path> chosen = std::move(givenFile);
  if (!chosen) {
    chosen = sh.AskOpenFile(appending ? "Dołączenie tematu" : "Otwarcie tematu", kProjectFileFilter, DialogFolder());
    if (chosen) chosen = ui::WithDefaultExtension(*chosen, kProjectFileExtension);
  }
  if (!chosen || chosen->empty()) {
    FinishOpen();
    return false;
  }
  const fs::path file = fs::absolute(*chosen);

  // The open file keeps its lock while it stays open: an append keeps it, and an open lets it go
  // only once the chosen file is known to be free (reopening the open file lets it go first).
  if (!appending) {
    const bool sameFile = !Untitled(p.File) && LockPathFor(p.File.FileFolder, p.File.FileTitle) ==
                                                   LockPathFor(file.parent_path(), file.stem().string());
    if (sameFile) DeleteLockFile();
    if (!CheckLockBeforeOpen(file)) {
      if (sameFile) RelockOpenFile();
      FinishOpen();
      return false;
    }
    if (!sameFile) DeleteLockFile();
  }

  if (fh.CloseGroupWindows) fh.CloseGroupWindows(0);
  Call(fh.OpenDesktop);
  p.Controls.Repaint(ctl::FormMain.Window);

  if (CharacterCount(file.parent_path().string()) > kMaxProjectFolderLength)
    sh.ShowHintStrip(ui::kHintWarning, "Ten plik należy zapisać w katalogu nie przekraczającym 50 znaków.");
  if (fh.ShowDesktopStatus) {
    if (appending) fh.ShowDesktopStatus("Import pliku", file.stem().string());
    else fh.ShowDesktopStatus("Odczyt pliku", file.stem().string());
  }

  if (p.Hooks.EnableMainCommands) p.Hooks.EnableMainCommands(false);
  bool read = false;
  TOpenedFile opened;
  // The read and the completion of the file are one action: the tables they fill and correct are
  // written once, by the checkpoint at its end, rather than journalled row by row.
  std::optional<tables::Session::ActionScope> action(std::in_place, p.Session);
  if (ProbeFileVersion(file, opened)) {
    p.File.LoadedVersion = opened.Version;
    if (p.Hooks.EnableMainCommands) p.Hooks.EnableMainCommands(false);
    p.Controls.SetEnabled(ctl::FormMain.GroupBox0, false);
    p.Controls.Repaint(ctl::FormMain.Window);
    if (opened.Version3 && appending) {
      p.DM->Table32.Close();
      sh.ShowMessageBox("Uwaga !", "Bezpośrednie dołączenie pliku z wersji 3.0 nie jest możliwe",
                        "Taki plik można po otwarciu zapisać w wersji 5.0", false);
    } else {
      read = LoadFileIntoWorkTables(opened, appending ? "Import pliku" : "Odczyt pliku", projectOffset);
      Call(fh.HideDesktopStatus);
      if (read) {
        const std::string version = p.File.LoadedVersion;
        if (opened.Version3) {
          compute::UpdateProjectsAfterRead(p, ui::Shell(), true, 0);
          if (p.Hooks.RestoreViewState) p.Hooks.RestoreViewState(1, ui::TFileViewState{}, sh);
        } else {
          const bool analyse = p.File.LoadedProgramId != p.ProgramId || version.empty() || version[0] != '{';
          compute::UpdateProjectsAfterRead(p, ui::Shell(), analyse, appending ? projectOffset : 0);
        }
        if (appending || ProjectCount() == 1) RenumberProjects();
        CompleteFileOpen(appending ? projectOffset : 0, version);
        if (profile::HasSheet()) drawing::MarkViewsForRegeneration(profile::Sheet(), true);
      }
    }
  }
  if (read) p.WorkDb().Checkpoint();
  action.reset();
  if (read) ResetRestorePoints(p);
  if (!read) {
    Call(fh.HideDesktopStatus);
    // The open file is still the open file: an open that failed gives its lock back.
    if (!appending) RelockOpenFile();
  }

  Call(fh.ReopenGroupWindows);
  // The plan's maps live with its sheet, which exists from the start, window or not.
  if (p.Controls.ItemIndex(ctl::PlanView.SNrMapa) > 0) p.Tell(&data::TProgramListener::ChosenPlanMapReopened);
  FinishOpen();
  return read;
}

bool AppendProjectFile() {
  const bool read = OpenProjectFile(ProjectCount());
  // The appended projects may have left the auxiliary set on one of them: back to the main one.
  Program& p = App();
  if (p.DP && p.DM && p.DP->ProjektyPom.Active() && p.DM->Projekty.Active() && !p.DP->ProjektyPom.IsEmpty() &&
      !p.DM->Projekty.IsEmpty() &&
      p.DP->ProjektyPom.Fields(field::Projekt).AsInteger() != p.DM->Projekty.Fields(field::Projekt).AsInteger()) {
    p.DP->LocateProject(0);
    p.DP->LocateProfile(0, 0, 0);
  }
  return read;
}

std::optional<fs::path> LastFilePath() {
  Program& p = App();
  if (!p.DMC || !p.DMC->Config.Active() || p.DMC->Config.IsEmpty()) return std::nullopt;
  Cursor& cfg = p.DMC->Config;
  cfg.First();
  const TWholeFileName whole = WholeFileNameOf(cfg.FieldByName("Txt2").AsString(), cfg.FieldByName("Txt3").AsString());
  const fs::path folder = whole.Folder;
  std::string title = whole.Title;
  // Only a bare name is joined to the folder.
  const size_t cut = title.find_last_of("/\\");
  if (cut != std::string::npos) title = title.substr(cut + 1);
  if (folder.empty() || title.empty() || title == "." || title == ".." || title == kUntitled) return std::nullopt;
  return fs::path(folder) / (title + ".db");
}

bool OpenLastFile() {
  const std::optional<fs::path> last = LastFilePath();
  std::error_code ec;
  if (!last || !fs::is_regular_file(*last, ec)) return false;
  return OpenProjectFile(0, *last);
}

// ---- New ---------------------------------------------------------------------------------------

bool NewProjectFile() {
  Program& p = App();
  ui::ShellServices& sh = ui::Shell();
  ui::WindowHooks& fh = p.Hooks;
  ui::Controls& ui = p.Controls;

  p.DM->PostProjectTables();
  if (!OfferToKeepChanges("Utworzenie nowego pliku !", false)) return false;

  AutosaveSuspended autosave;
  p.File.LoadedVersion = p.VersionText;
  DeleteLockFile();
  if (fh.CloseGroupWindows) fh.CloseGroupWindows(0);
  if (p.Hooks.EnableMainCommands) p.Hooks.EnableMainCommands(true);
  ui.SetEnabled(ctl::FormMain.GroupBox0, true);
  Call(fh.OpenDesktop);
  ui.Repaint(ctl::FormMain.Window);
  if (fh.ShowDesktopStatus) fh.ShowDesktopStatus("Przygotowanie bazy danych", "Nowy plik");
  sh.ShowWaitNotice("", "Nowy temat", "");

  p.BusyFlag = true;
  p.DM->ResetWorkDatabase();
  p.BusyFlag = false;
  if (p.FatalCloseArmed) return false;
  ResetRestorePoints(p);

  p.File.FilePath = kUntitled;
  p.File.FileFolder = p.ProjectsFolder;
  p.File.FileTitle = kUntitled;
  p.File.FileState = kStateNew;

  p.PlanMaps.BitmapMapList.clear();
  p.PlanMaps.DxfMapRef = {};
  p.PlanMaps.MapLayerChoice = {};
  p.PlanMaps.ImportKindList.clear();
  // The plan's maps live with its sheet, which exists from the start, window or not.
  p.Tell(&data::TProgramListener::PlanMapsDropped);
  p.Tell(&data::TProgramListener::PlanMapsEmptied);
  {
    const bool was = p.BusyFlag;
    p.BusyFlag = true;
    ui.SetText(ctl::PlanView.EditWX, "");
    ui.SetText(ctl::PlanView.EditWY, "");
    p.BusyFlag = was;
  }

  WriteProjectFileHeader(true, kStateNew);
  ui.SetText(ctl::FormMain.OpenDialog, "");

  AddNextProject();
  p.DM->Profile.Refresh();
  p.Changed({.FileState = true});
  p.DP->RefreshProjectSummary();
  p.DP->RefreshProfileSummary();
  p.Tell(&data::TProgramListener::WorkTablesReplaced);
  ApplyRouteModel();

  if (profile::HasSheet()) drawing::MarkViewsForRegeneration(profile::Sheet(), false);
  if (p.DrawingConfig && p.DrawingConfig->OptionWords[25] != 0) {
    if (profile::HasSheet()) edit::RegeneratePlanView(p, ui::Shell(), 0, true);
  } else {
    ui.SetChecked(ctl::PlanView.CBoxPZ1, true);
  }
  edit::RegenerateProfileView(p, ui::Shell(), {.UpdateCrossings = true, .FitX = true, .FitY = true});
  if (p.Hooks.RestoreViewState) p.Hooks.RestoreViewState(1, ui::TFileViewState{}, sh);

  sh.HideWaitNotice();
  Call(fh.HideDesktopStatus);
  // No editor is on to start adding here: the windows closed above, and a sheet window switches
  // its editor off as it closes.
  p.SetDataModified(false);
  return true;
}

// ---- Save --------------------------------------------------------------------------------------

namespace {

// A save of the open file or an archive copy. `built` (type 0) learns whether the save wrote the
// open file with the work copy it built; `reuse` (type 2) is what the save before it left.
bool SaveProjectFileOf(int type, BuiltWorkCopy* built, const BuiltWorkCopy* reuse) {
  Program& p = App();
  ui::ShellServices& sh = ui::Shell();
  p.DM->PostProjectTables();

  if (!(type == 2 || (!Untitled(p.File) && p.File.FileState != kStateUnsaved))) return SaveProjectFileAs(type);

  // The open file itself, from the work copy built anew.
  auto saveOpenFile = [&] {
    const data::SaveEnd end = data::SaveWorkCopyTo(p.File.FilePath, "Zapis pliku bieżącego", 0);
    if (built) built->workTablesNotWritten = end == data::SaveEnd::WorkTablesNotWritten;
    if (end != data::SaveEnd::Written) return false;
    p.File.FileState = kStateCurrent;
    p.SetDataModified(false);
    if (built) *built = {p.File.FilePath, p.WorkDb().Commits()};
    return true;
  };
  bool saved = false;
  {
    const std::string date = SaveDateText();
    AutosaveSuspended autosave;
    std::error_code ec;
    // The backup keeps the version a save replaces: the archive copies replace nothing, and one
    // made after the file was written would put the new version over the previous one.
    if (type == 0 && !Untitled(p.File) && fs::is_regular_file(p.File.FilePath, ec)) MakeBackupCopy(date);
    if (type == 1) {
      EnsureFolder(p.ArchiveFolder);
      saved = SaveWorkCopyToFile(TemporaryArchivePath(), "Zapis pliku bieżącego do Archiwum", 0);
    } else if (type == 2) {
      EnsureFolder(p.ArchiveFolder);
      // Right after the open file's save nothing needs building again: the work copy holds the
      // same rows and header, unless a change was committed or the program is to restart.
      if (reuse && !reuse->file.empty() && reuse->workCommits == p.WorkDb().Commits() && !p.File.RestartRequired)
        saved = SaveCopyOfSavedFile(reuse->file, DatedArchivePath(date), "Zapis do Archiwum");
      else
        saved = SaveWorkCopyToFile(DatedArchivePath(date), "Zapis do Archiwum", 0);
    } else if (p.File.FileState == kStateVersion3) {
      switch (sh.AskYesNoCancel("Zapis pliku z poprzedniej wersji !",
                                "Czy zamienić plik: " + p.File.FileTitle + " na wersję 5.0 ?", "")) {
        case ui::TModalAnswer::Yes:
          saved = saveOpenFile();
          break;
        case ui::TModalAnswer::No:
          saved = SaveProjectFileAs(0);
          break;
        case ui::TModalAnswer::Cancel:
          break;
      }
    } else {
      saved = saveOpenFile();
    }
  }
  p.Changed({.Captions = true});
  return saved;
}

}  // namespace

bool SaveProjectFile(int type) { return SaveProjectFileOf(type, nullptr, nullptr); }

bool SaveOpenFile(BuiltWorkCopy& built) {
  built = {};
  return SaveProjectFileOf(0, &built, nullptr);
}

bool SaveDatedArchiveCopy(const BuiltWorkCopy& built) { return SaveProjectFileOf(2, nullptr, &built); }

bool SaveCurrentFile() {
  BuiltWorkCopy built;
  const bool saved = SaveOpenFile(built);
  if (!Untitled(App().File) && ProjectsTableOpen() && !built.workTablesNotWritten) SaveDatedArchiveCopy(built);
  return saved;
}

bool SaveProjectFileAs(int type) {
  Program& p = App();
  ui::ShellServices& sh = ui::Shell();
  p.DM->PostProjectTables();
  AutosaveSuspended autosave;

  fs::path proposed;
  if (type == 5) {
    proposed = ExportProposedPath(CurrentProjectId());
  } else if (Untitled(p.File)) {
    proposed = p.ProjectsFolder / "*.db";
  } else if (type == 1) {
    proposed = TemporaryArchivePath();
  } else {
    proposed = p.File.FilePath;
    const std::string archive = p.ArchiveFolder.string();
    if (!archive.empty() && p.File.FilePath.find(archive) != std::string::npos)
      proposed = p.ProjectsFolder / (p.File.FileTitle + ".db");
  }

  std::string title = "Zapisanie tematu";
  if (type == 1) title = "Zapisanie tematu w Archiwum";
  else if (type == 5)
    title = "Eksport projektu " + CurrentProjectId() + " (nr " + std::to_string(CurrentProjectNumber()) + ")";

  std::optional<fs::path> chosen =
      sh.AskSaveFile(title, kProjectFileFilter, proposed.parent_path(), proposed.filename().string());
  bool saved = false;
  if (!chosen || chosen->empty()) {
    p.File.FileState = kStateUnsaved;
  } else {
    const fs::path target = fs::absolute(ui::WithDefaultExtension(*chosen, kProjectFileExtension));
    std::error_code ec;
    if (fs::exists(target, ec) &&
        sh.AskYesNo("Uwaga !", "Plik " + target.string() + " istnieje.", "Kontynuować ?") != ui::TModalAnswer::Yes) {
      p.BusyFlag = false;
      return false;
    }
    EnsureFolder(target.parent_path());
    if (type == 1) {
      saved = SaveWorkCopyToFile(target, "Zapis pliku do Archiwum", 0);
    } else if (type == 5) {
      saved = SaveWorkCopyToFile(target, "Eksport bieżącego projektu", CurrentProjectNumber());
    } else {
      // Another program's open file is not written over.
      const bool sameFile = !Untitled(p.File) && fs::path(p.File.FilePath) == target;
      if (!sameFile && !CheckLockBeforeOpen(target)) {
        p.BusyFlag = false;
        return false;
      }
      const TFileValues before = p.File;
      DeleteLockFile();
      p.File.FilePath = target.string();
      p.File.FileFolder = target.parent_path();
      p.File.FileTitle = target.stem().string();
      p.Controls.SetText(ctl::FormMain.OpenDialog, p.File.FilePath);
      saved = SaveWorkCopyToFile(target, "Zapis pliku", 0);
      if (saved) {
        p.File.FileState = kStateCurrent;
        CreateLockFile();
        p.SetDataModified(false);
      } else {
        // Nothing was written: the open file is the one it was, with its lock.
        p.File.FilePath = before.FilePath;
        p.File.FileFolder = before.FileFolder;
        p.File.FileTitle = before.FileTitle;
        p.Controls.SetText(ctl::FormMain.OpenDialog, p.File.FilePath);
        RelockOpenFile();
      }
    }
  }

  p.Changed({.FileState = true});
  sh.HideWaitNotice();
  p.Changed({.Captions = true});
  return saved;
}

// ---- Renumbering -------------------------------------------------------------------------------

void RenumberProjects() {
  Program& p = App();
  ui::ShellServices& sh = ui::Shell();
  tables::Database& work = p.WorkDb();

  std::vector<int32_t> numbers;
  {
    Cursor projects("renumberProjects");
    projects.SetTable(work, "Baza1.db");
    projects.Open();
    for (projects.First(); !projects.Eof(); projects.Next()) numbers.push_back(projects.Fields(field::Projekt).AsInteger());
  }
  std::map<int32_t, int32_t> renumbered;
  for (size_t i = 0; i < numbers.size(); ++i)
    if (numbers[i] != static_cast<int32_t>(i + 1)) renumbered[numbers[i]] = static_cast<int32_t>(i + 1);
  if (renumbered.empty()) return;

  // The route, object and description rows follow their profiles' new numbers by the cascade.
  p.EnsureProfileCascades();
  p.BusyFlag = true;
  struct ClearBusy {
    Program& p;
    ~ClearBusy() { p.BusyFlag = false; }
  } clearBusy{p};
  {
    tables::Session::ActionScope action(p.Session);
    Cursor texts("renumberTexts"), drawing("renumberDrawing"), profiles("renumberProfiles"),
        projects("renumberProjects");
    const std::pair<Cursor*, const char*> tables_[] = {
        {&texts, "Baza12.db"}, {&drawing, "Baza11.db"}, {&profiles, "Baza2.db"}, {&projects, "Baza1.db"}};
    for (auto& [c, t] : tables_) {
      c->SetTable(work, t);
      c->Open();
    }
    // Numbers only shrink and the walk runs upwards, so every new number is free when it is taken.
    for (const auto& [from, to] : renumbered) {
      sh.ShowWaitNotice("Zmiana numeru projektu", "Projekt " + std::to_string(from), "");
      for (auto& [c, t] : tables_) {
        // A row whose number changed leaves the range: seek its first row again each time.
        for (;;) {
          c->FindNearest({int64_t(from)});
          if (c->Eof() || c->IsEmpty() || c->Fields(field::Projekt).AsInteger() != from) break;
          if (c == &profiles) sh.ShowWaitNotice("-", "-", "Profil " + TDP::ProfileIdOfRow(*c));
          c->Edit();
          c->Fields(field::Projekt).SetInteger(to);
          c->Post();
        }
      }
    }
    for (auto& [c, t] : tables_) c->Close();
  }
  if (auto it = renumbered.find(p.CurrentProject); it != renumbered.end()) p.CurrentProject = it->second;
  sh.HideWaitNotice();
  p.DM->RefreshProjectTables();
  p.DP->RefreshAuxTables();
}

}  // namespace shell
