/*
 * Runs the main window from creation to close: start, choice of the first file, autosave, version
 * notices, error recovery and shutdown. FormCreate installs the hooks, FormShow binds the table
 * folders and opens Config, and the Start timer's first tick carries on with StartupSequence and
 * ChooseFileToOpen. StartupPending is true from FormShow until StartupSequence succeeds, and while
 * it is true autosave ticks, version notices and the saving part of FormClose are held back. The
 * work copy's in-use marker ties one run to the next: it is set after the start, cleared by a
 * completed close, and read at the next start to tell an interrupted run. The host supplies
 * windows and timers, while p_ holds the tables, the open file's values and BusyFlag, which the
 * steps here share.
 */
#include "shell/MainForm.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

#include "cad/DrawingOutput.h"
#include "compute/ItemMover.h"
#include "compute/LabelDictionary.h"
#include "compute/NewProfiles.h"
#include "compute/WellCatalogue.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/CrossingCursors.h"
#include "data/DrawingConfig.h"
#include "data/LockFile.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/ProjectFile.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/SettingsResources.h"
#include "data/StatementCursors.h"
#include "data/TemplateCopies.h"
#include "data/Version30Import.h"
#include "data/WorkTablesAside.h"
#include "drawing/PlanDriver.h"
#include "edit/CurrentProfile.h"
#include "edit/DrawingViews.h"
#include "edit/Install.h"
#include "edit/ProfileRecalculation.h"
#include "platform/files/FileIo.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"
#include "platform/text/DecimalMark.h"
#include "platform/ui/MessageLog.h"
#include "platform/ui/ShellServices.h"
#include "profile/ProfileSheet.h"
#include "sheets/GeologySheet.h"
#include "sheets/NetworkSheet.h"
#include "shell/CompleteFileOpen.h"
#include "shell/FileCommands.h"
#include "shell/GeneratorPanel.h"
#include "shell/ProjectCommands.h"
#include "shell/RestorePointCommands.h"
#include "shell/StartupPaths.h"
#include "shell/VersionCheck.h"
#include "shell/WindowGroups.h"
#include "shell/WorkModeControls.h"

namespace shell {

namespace field = data::field;

namespace fs = std::filesystem;
using tables::Cursor;
using tables::DataSetState;

namespace {

// The commands of the main window are where a user's command starts: each runs as one action, so
// the changes it makes reach the disk together when it ends and the data routines below join it.
struct UserAction : tables::Session::ActionScope {
  explicit UserAction(data::Program& p) : tables::Session::ActionScope(p.Session) {}
};

// Set by the constructor and cleared by the destructor of the same form, so destroying an older
// form does not unset a newer one.
TFormMain* g_formMain = nullptr;

constexpr const char* kUntitled = data::TFileValues::kUntitled;

// The state is asked of an active cursor only; a closed one counts as not editing.
bool Editing(Cursor& c) {
  return c.Active() && (c.State() == DataSetState::Edit || c.State() == DataSetState::Insert);
}

using data::FileField;
namespace headerrow = data::headerrow;

// Leaves a closed or browsing cursor alone, so callers can use it ahead of a move, a refresh or a
// new Edit without asking for the state themselves.
void PostIfEditing(Cursor& c) {
  if (Editing(c)) c.Post();
}

// Runs a step of error handling; a failure there must not raise again inside the hook.
template <typename F>
void Quietly(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

// The error_code overload makes an unreadable path count as no folder instead of throwing in the
// middle of the start.
bool IsDirectory(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

// A failure is dropped here: callers go on with the path whether or not the folder could be made.
// A folder that already exists is no error.
void CreateFolder(const fs::path& p) {
  std::error_code ec;
  fs::create_directories(p, ec);
}

// Today's day of the month and month.
std::pair<int, int> Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0, so March arrives as 2 and is returned as 3.
  return {local.tm_mday, local.tm_mon + 1};
}

}  // namespace

// Null before the form is constructed and again after it is destroyed.
TFormMain* FormMain() { return g_formMain; }

const std::vector<ButtonHint>& MainButtonHints() {
  // A hint names its key ("<F12>", "<Alt + S>") only once pressing the key works: the keys come
  // with the menus and commands that own them.
  static const std::vector<ButtonHint> hints = {
      {"SBTemat", "Obsługa plików"},
      {"SBKonfiguracja", "Ustawienia konfiguracyjne"},
      {"SBZestawienia", "Podprogramy zestawieniowe"},
      {"SBPomoc", "Przewodnik po programie"},
      {"SBPulpit", kDesktopCloseHint},
      {"SBSiec", "Otwarcie grupy SIEĆ"},
      {"SBTrasa", "Otwarcie grupy TRASA"},
      {"SBOdcinki", "Otwarcie grupy ODCINKI"},
      {"SBObiekty", "Otwarcie grupy OBIEKTY"},
      {"SBGeologia", "Otwarcie grupy GEOLOGIA"},
      {"SBPlan", "Podgląd Planu sytuacyjnego"},
      {"SBProfil", "Podgląd Profilu podłużnego"},
      {"SBDodaj", "Utworzenie nowego projektu"},
      {"SBUsun", "Usunięcie aktualnego projektu"},
      {"SBKopiuj", "Kopiowanie aktualnego projektu"},
      {"DBNavigator1", "Zmiana projektu"},
      {"DBNavigator2", "Zmiana profilu"},
  };
  return hints;
}

// Picks the window's left edge from the stored tf11, or centres the window on the first screen
// when that place is off screen. Zeros in t10, tf13 or tf14 mean there is no usable stored place,
// and the design position is kept. With one screen 1920 wide at 0 and a window 1000 wide, -999 to
// 1919 is accepted as it stands, while 1920 gives (1920 - 1000) / 2 = 460.
int ChooseMainWindowLeft(int designLeft, int windowWidth, int t10, int tf11, int tf13, int tf14,
                         const std::vector<WindowRect>& screens) {
  if (t10 <= 0 || tf13 <= 0 || tf14 <= 0 || screens.empty()) return designLeft;
  const WindowRect& primary = screens[0];
  bool onScreen = false;
  if (screens.size() == 1) {
    onScreen = -windowWidth < tf11 && tf11 < primary.Width;
  } else {
    const WindowRect& second = screens[1];
    // With two screens just the outer edge on the second screen's side is tested. A second screen
    // at 1920, 1280 wide, accepts tf11 up to 3200; one at -1280 with a window 1000 wide accepts
    // anything above -2280. FormShow passes the result through KeepOnScreen afterwards.
    if (second.Left > primary.Left) onScreen = !(tf11 > second.Left + second.Width);
    else if (second.Left < primary.Left) onScreen = tf11 > second.Left - windowWidth;
    else onScreen = true;
  }
  if (onScreen) return tf11;
  return primary.Left + (primary.Width - windowWidth) / 2;
}

std::string FormatLinetypeScale(int g7) {
  if (g7 % 100 == 0) return std::to_string(g7 / 100);
  return FormatFixedDot(g7 / 100.0, 2);
}

// Rethrows the stored exception to sort it by type. Category is the database error's kind plus
// one, so 0 stays free for errors that did not come from the tables. A null pointer, or an
// exception of some other type, gives an empty list.
std::vector<EngineError> EngineErrorsOf(const std::exception_ptr& error) {
  std::vector<EngineError> out;
  try {
    if (error) std::rethrow_exception(error);
  } catch (const tables::DatabaseError& e) {
    out.push_back({e.what(), static_cast<int>(e.Kind()) + 1, 0, 0, 0});
  } catch (const std::exception& e) {
    out.push_back({e.what(), 0, 0, 0, 0});
  } catch (...) {
  }
  return out;
}

// The blank lines belong to the layout: four heading lines, six for each error and one at the end,
// so a single error makes 11 lines and an empty list makes 5.
std::vector<std::string> ServiceReportLines(std::string_view message, const std::vector<EngineError>& errors) {
  std::vector<std::string> lines;
  lines.emplace_back();
  lines.push_back("Error: " + std::string(message));
  lines.push_back("Number of errors: " + std::to_string(errors.size()));
  lines.emplace_back();
  for (const EngineError& e : errors) {
    lines.push_back("Message: " + e.Message);
    lines.push_back("   Category: " + std::to_string(e.Category));
    lines.push_back("   Error Code: " + std::to_string(e.Code));
    lines.push_back("   SubCode: " + std::to_string(e.SubCode));
    lines.push_back("   Native Error: " + std::to_string(e.Native));
    lines.emplace_back();
  }
  lines.emplace_back();
  return lines;
}

// Being noexcept, it can be called while another error is being handled: whatever goes wrong comes
// back as false. The text is put together whole and appended in one call, so a failure while it is
// being built leaves the log untouched.
bool SaveDiagnosticReport(const fs::path& dataFolder, std::string_view logName,
                          const std::vector<std::string>& lines) noexcept {
  if (dataFolder.empty() || logName.empty()) return false;
  try {
    const fs::path file = files::ResolveCaseInsensitive(dataFolder, std::string(logName) + ".err");
    // The encoding is asked of the file once, and the stamp and the lines are both converted under
    // that one answer, so an entry cannot mix two encodings.
    const bool cp1250 = ui::LogTakesCp1250(file);
    std::string text;
    ui::AppendLogText(ui::FormatLogStamp(ui::CurrentLogTime()), cp1250, text);
    text += "\r\n";
    for (const std::string& line : lines) {
      ui::AppendLogText(line, cp1250, text);
      text += "\r\n";
    }
    return files::AppendToFile(file, text) == 0;
  } catch (...) {
    return false;
  }
}

// The order of the tests matters: an interrupted run is recoverable even when untitled, whereas
// unsaved data need a file name. The title "test" is excluded before either state is looked at.
bool RecoverableState(std::string_view fileState, std::string_view fileTitle) {
  if (fileTitle == "test") return false;
  if (fileState == data::kStateInterrupted) return true;
  // Untitled data the user chose not to save at the last close stay without a question.
  return fileState == data::kStateUnsaved && fileTitle != kUntitled;
}

// A usable file named at the start wins even over recoverable work; OpenNamedFileNow then marks
// that work as modified so that it is offered for saving. The kept data's state and title matter
// only when there is no such file and projects are present.
StartFileChoice ChooseStartFile(bool argumentNamesFile, bool projectsPresent, std::string_view fileState,
                                std::string_view fileTitle) {
  if (argumentNamesFile) return StartFileChoice::OpenArgument;
  if (!projectsPresent) return StartFileChoice::OpenDialogOrNew;
  return RecoverableState(fileState, fileTitle) ? StartFileChoice::AskRecovery : StartFileChoice::KeepPrevious;
}

// ---------------------------------------------------------------- creation

TFormMain::TFormMain(data::Program& program, MainWindowHost& host) : p_(program), host_(host) {
  g_formMain = this;
}

TFormMain::~TFormMain() {
  if (g_formMain == this) g_formMain = nullptr;
  if (listening_) p_.RemoveListener(this);
  // Some of the hooks this form installed call into it: the program gets back the set it had.
  if (hooksInstalled_ && data::HasApp() && &data::App() == &p_) p_.Hooks = std::move(hooksBefore_);
}

// Gives 0 while Config is closed or empty, so a setting reads as switched off rather than raising.
// The value comes from the record the cursor stands on, which is why FormShow moves to the first
// one after opening.
int TFormMain::ConfigInt(const char* field) {
  Cursor& c = p_.DMC->Config;
  if (!c.Active() || c.IsEmpty()) return 0;
  return c.FieldByName(field).AsInteger();
}

// An empty answer stands both for a blank field and for a closed Config; callers put their own
// default in its place.
std::string TFormMain::ConfigText(const char* field) {
  Cursor& c = p_.DMC->Config;
  if (!c.Active() || c.IsEmpty()) return {};
  return c.FieldByName(field).AsString();
}

// Order matters: the edit and file command hooks go in first, and the assignments below then
// replace any they share. The earlier set is remembered on the first call only, since a second
// call would otherwise save this form's own hooks as the ones to give back. The lambdas hold this,
// so they must not outlive the form; the destructor restores the old set.
void TFormMain::InstallHooks() {
  ui::WindowHooks& h = p_.Hooks;
  if (!hooksInstalled_) hooksBefore_ = h;
  hooksInstalled_ = true;
  edit::Install(p_, ui::Shell());
  shell::InstallFileCommandHooks(p_);
  h.DeferRecalc = [this] { return DeferRecalc; };
  h.DemoRunning = [this] { return DemoRunning; };
  h.SuspendAutosave = [this] { SuspendAutosave(); };
  h.ResumeAutosave = [this] { ResumeAutosave(); };
  if (!listening_) p_.AddListener(this);
  listening_ = true;
  h.CloseMainWindow = [this] { host_.RequestClose(); };
  // The flag, the control's state and the host's buttons change together. SaveCommandEnabled reads
  // the flag, so switching the buttons elsewhere would leave saving and autosave out of step with
  // what the user sees.
  h.EnableMainCommands = [this](bool on) {
    CommandsEnabled = on;
    p_.Controls.SetEnabled(ctl::FormMain.Commands, on);
    host_.CommandButtonsEnabled(on);
  };
  // Installed only where no one has supplied a caption formatter yet; the hooks around it are
  // replaced without asking.
  if (!h.FormatGroupCaption)
    h.FormatGroupCaption = [this](std::string_view group) { return FormatGroupCaption(group, GatherCaptionFacts(p_)); };
  h.CloseGroupWindows = [this](int) { host_.CloseGroupWindows(); };
  h.OpenDesktop = [this] { host_.OpenDesktop(); };
  h.ShowDesktopStatus = [this](std::string_view a, std::string_view b) { host_.ShowDesktopStatus(a, b); };
  h.HideDesktopStatus = [this] { host_.HideDesktopStatus(); };
}

// Enabling is updated before the refresh, so the window is redrawn with the new state of its
// commands.
void TFormMain::ProgramChanged(const data::TChanges& changes) {
  if (changes.FileState) shell::UpdateWorkModeEnabling(p_);
  if (changes.FileState || changes.Captions) host_.Refresh();
  if (changes.Modified) host_.FileStateChanged();
  // The command's changes are in memory only: the user must know before going on.
  if (!changes.NotSaved.empty())
    ui::Shell().ShowMessageBox("Błąd zapisu danych!", "Ostatnia zmiana nie została zapisana na dysku.", changes.NotSaved,
                               true);
}

void TFormMain::WorkTablesReplaced() { ResetSheetPages(); }

void TFormMain::FormCreate() {
  LevelDecimals = 2;
  LevelRoundingFactor = 10000;
  p_.VersionText = "{" + VersionNumber + "}";
  p_.ProgramTitle = ProgramTitle;
  p_.Controls.SetText(ctl::FormMain.Label7, "edycja IV " + p_.VersionText);
  p_.Controls.SetChecked(ctl::FormMain.exists, true);
  DeferRecalc = false;
  // A repeated call keeps the drawing sheets that already exist.
  if (!DrawingSheets) DrawingSheets = std::make_unique<TDrawingSheets>(p_);
  InstallHooks();
  // Restore points belong to one run: they are reset here and again in FormClose.
  ResetRestorePoints(p_);
}

// A closed projects table counts as having no project, so the user gets the question in that case
// as well.
bool TFormMain::CheckProjectExists() {
  tables::Cursor& projects = p_.DM->Projekty;
  if (projects.Active() && !projects.IsEmpty()) return true;
  if (ui::Shell().AskYesNo("Brak projektu!", "Baza danych nie zawiera żadnego projektu",
                           "Czy wprowadzić nowy projekt?") == ui::TModalAnswer::Yes) {
    AddProjectClick(*this);
    return true;
  }
  host_.HideDesktopStatus();
  return false;
}

// The open edits in Config and Projekty are posted whatever the answer will be. The answer is no
// while the program is closing or a desktop status is shown; otherwise ProjektyPom is refreshed
// after the post, so that it can pick up the posted row, and a project must exist or be agreed to.
bool TFormMain::DesktopMayCollapse() {
  UserAction action(p_);
  ShowBusyPanel();
  PostIfEditing(p_.DMC->Config);
  PostIfEditing(p_.DM->Projekty);
  if (p_.Closing || host_.DesktopStatusShown()) return false;
  if (p_.DP->ProjektyPom.Active()) p_.DP->ProjektyPom.Refresh();
  return CheckProjectExists();
}

// A project is asked for first, because a new profile is added under the number of the current
// one. The callback that opens the network sheet runs before the profile is added, and may be
// empty.
bool TFormMain::CheckProfileExists(const std::function<void()>& openNetworkSheet) {
  if (!CheckProjectExists()) return false;
  tables::Cursor& profiles = p_.DM->Profile;
  if (profiles.Active() && !profiles.IsEmpty()) return true;
  if (ui::Shell().AskYesNo("Brak profilu!", "Bieżący projekt nie zawiera żadnego profilu",
                           "Czy wprowadzić nowy profil?") != ui::TModalAnswer::Yes)
    return false;
  if (openNetworkSheet) openNetworkSheet();
  // The action opens once the user has agreed, so this method's own question box does not wait
  // inside an open action.
  UserAction action(p_);
  compute::AddProfile(p_, ui::Shell(), p_.DM->Projekty.Fields(data::field::Projekt).AsInteger(), 1, 0, 0);
  return true;
}

// With the plan view active the drawing is generated with 0, otherwise with 2; CF41Click passes 0
// whichever window is active.
void TFormMain::F41Click() {
  const bool plan = p_.Controls.Text(ctl::Screen.ActiveForm) == ctl::PlanView.Name;
  GenerateDrawingFile(p_, plan ? 0 : 2);
  if (ConfigInt("R7") > 0) host_.MinimizeProgram();
}

void TFormMain::CF41Click() {
  GenerateDrawingFile(p_, 0);
  if (ConfigInt("R7") > 0) host_.MinimizeProgram();
}

// Prepares what the window needs to appear and leaves the rest to the Start timer. Table folders
// are set before the first Open, and Config is opened before the hint kinds and the window
// position, which are both read from it.
void TFormMain::FormShow(int designLeft, int windowWidth) {
  StartupPending = true;
  p_.Controls.SetText(ctl::FormMain.Caption, ProgramTitle);
  ClosedWindows = 0;
  host_.OpenDesktop();

  p_.DMC->SetConfigTableFolder();
  p_.DMT->SetDefaultSetTableFolder();
  // A work folder that cannot be written is just noted here. StartupSequence binds again inside
  // the block that can explain the problem and close the program.
  workTablesBound_ = BindWorkTables();
  p_.DTK->CloseCrossingTables();
  p_.DZ->SetStatementTablesFolder();

  try {
    p_.DMC->Config.Open();
    p_.DMC->Config.First();
  } catch (const tables::DatabaseError&) {
    // The start goes on after this report: with Config closed, ConfigInt answers 0 and ConfigText
    // an empty string, so defaults apply.
    ShowDatabaseErrorReport(std::current_exception());
  }
  for (int kind = ui::kHintTip; kind <= ui::kHintWarning; ++kind) {
    static const char* fields[] = {"P1", "P2", "P3", "P4"};
    // The kinds are counted from 1 and the array from 0, so kind 1 reads P1 and kind 4 reads P4. A
    // further kind would need its own field in the array.
    ui::Shell().SetHintKindEnabled(kind, ConfigInt(fields[kind - 1]) == 1);
  }

  Cursor& layout = p_.DMT->Wymiary;
  layout.Open();
  layout.First();
  // When the layout table has no row these stay 0, which makes ChooseMainWindowLeft return the
  // design position.
  int tf11 = 0, tf13 = 0, tf14 = 0;
  if (!layout.IsEmpty()) {
    tf11 = layout.FieldByName("TF11").AsInteger();
    tf13 = layout.FieldByName("TF13").AsInteger();
    tf14 = layout.FieldByName("TF14").AsInteger();
  }
  const int left = ChooseMainWindowLeft(designLeft, windowWidth, ConfigInt("T10"), tf11, tf13, tf14, host_.Screens());
  // A place stored on a larger screen may leave the window partly off this one.
  const WindowRect placed = KeepOnScreen({left, 0, windowWidth, host_.MainGeometry().Height}, host_.AvailableAreas());
  host_.MoveMainWindow(placed.Left, placed.Top);

  host_.StartTimer(MainTimer::Start, kStartTickMs);
}

// A tick that arrives after the start has finished does nothing.
void TFormMain::OnStartTick() {
  UserAction action(p_);
  if (StartupPending) FirstTick();
}

// Runs inside the action opened by OnStartTick, and does the part of the start that may ask
// questions.
void TFormMain::FirstTick() {
  // Stopped before anything else: the boxes below wait for the user, and a further tick in that
  // time would begin the start again while StartupPending is still true.
  host_.StopTimer(MainTimer::Start);
  const std::vector<WindowRect> screens = host_.Screens();
  if (!screens.empty() && screens[0].Width < 1000)
    ui::Shell().ShowMessageBox("Uwaga!", "Formularz główny oraz podgląd planu i profilu",
                           "wymagają rozdzielczości ekranu min. XGA (1024x768).", true);
  // False means the program is about to close. Returning here leaves the autosave timer off, opens
  // no file and does not set the in-use marker.
  if (!StartupSequence()) return;
  compute::PrecastCatalogue();
  host_.ShowPlatformHints(ConfigInt("P1") > 0);

  if (AutosaveIntervalMs() > 0) host_.StartTimer(MainTimer::Autosave, AutosaveIntervalMs());
  else host_.StopTimer(MainTimer::Autosave);
  // ResumeAutosave gives back whatever this flag says, and RecoverAfterError calls it without a
  // suspension before it. The flag therefore has to hold the real timer state from the start.
  AutosaveWasOn = host_.TimerActive(MainTimer::Autosave);
  ActivationHooksOn = true;
  host_.StartTimer(MainTimer::Reminder, kReminderMs);

  // A last file that has since been deleted or moved is not proposed; the open file's path takes
  // its place, or a blank when there is just untitled data.
  if (const auto last = shell::LastFilePath(); last && fs::exists(*last))
    p_.Controls.SetText(ctl::FormMain.OpenDialog, last->string());
  else
    p_.Controls.SetText(ctl::FormMain.OpenDialog, p_.File.FilePath == kUntitled ? std::string() : p_.File.FilePath);

  ChooseFileToOpen();

  // From here a crash leaves the in-use marker set, and the next start reports an interrupted run.
  data::WriteProjectFileHeader(false, p_.File.FileState);
  RestoreWindowLayout(true);
  ShowBusyPanel();
  host_.Refresh();
  // Replies that arrived during the start were queued, and this is where they come out. If the
  // start ended with a restart required, StartupPending is still true and they stay queued.
  ShowPendingVersionNotices();
}

// Looks for one regular .db file other than the autosave. A missing or unreadable projects folder
// sets ec, the loop ends and the answer is no.
bool TFormMain::ProjectFilesToOffer() const {
  std::error_code ec;
  for (fs::directory_iterator it(p_.ProjectsFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& f = it->path();
    if (it->is_regular_file(ec) && text::EqualsIgnoreCase(f.extension().string(), ".db") &&
        f.stem().string() != data::kAutosaveTitle)
      return true;
  }
  return false;
}

// The status is read once, and both the answer and the wording come from it: a folder, something
// else that exists, or nothing there. The box is shown here, so callers simply stop on false.
bool TFormMain::NamedFileUsable(const fs::path& file) {
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  if (fs::is_regular_file(st)) return true;
  const std::string line1 = fs::is_directory(st) ? "To jest folder, a nie plik: " + file.string()
                            : fs::exists(st)     ? "To nie jest plik projektu: " + file.string()
                                                 : "Nie ma takiego pliku: " + file.string();
  ui::Shell().ShowMessageBox("Otwarcie tematu", line1, "Otwarty temat pozostaje bez zmian.", false);
  return false;
}

// Leaves the file check and the action to the caller: OpenNamedFile does both, and
// ChooseFileToOpen has already checked the name and runs within the action of the start tick.
bool TFormMain::OpenNamedFileNow(const fs::path& file) {
  const bool projects = p_.DM->Projekty.Active() && !p_.DM->Projekty.IsEmpty();
  // Unsaved work of the previous run is offered for saving first, as before any other open.
  if (projects && RecoverableState(p_.File.FileState, p_.File.FileTitle)) p_.SetDataModified(true);
  return shell::OpenProjectFile(0, file);
}

bool TFormMain::OpenNamedFile(const fs::path& file) {
  UserAction action(p_);
  if (!NamedFileUsable(file)) return false;
  return OpenNamedFileNow(file);
}

// Does nothing for untitled data, the autosave, a file that is gone, or a file whose lock is
// already held. ChooseFileToOpen can therefore call it before its question and again at the end
// without taking a second lock.
void TFormMain::LockKeptFile() {
  data::TFileValues& f = p_.File;
  if (f.FilePath == kUntitled || f.FileTitle == kUntitled || f.FileTitle == data::kAutosaveTitle) return;
  std::error_code ec;
  if (!fs::is_regular_file(f.FilePath, ec)) return;
  // The path is compared as well as the handle, because a held lock may belong to a different
  // file.
  if (p_.LockFileHandle && p_.HeldLockPath == data::LockPathFor(f.FileFolder, f.FileTitle)) return;
  if (data::CheckLockBeforeOpen(f.FilePath)) {
    data::CreateLockFile();
    return;
  }
  // Another program has the file: the data stay, but no longer as that file, so that a save
  // cannot overwrite what the other holder writes.
  if (f.FileState == data::kStateCurrent || f.FileState == data::kStateReadOnly) f.FileState = data::kStateUnsaved;
  // The name goes but the rows stay. Untitled data marked unsaved bring no recovery question from
  // RecoverableState, while an interrupted state is left as it was and still does.
  f.FilePath = kUntitled;
  f.FileFolder = p_.ProjectsFolder;
  f.FileTitle = kUntitled;
  host_.Refresh();
}

void TFormMain::ChooseFileToOpen() {
  // The name was made whole at the start, against the folder the user started in.
  const bool argument = CommandLineFile && NamedFileUsable(*CommandLineFile);
  const bool projects = p_.DM->Projekty.Active() && !p_.DM->Projekty.IsEmpty();
  // State and title are settled before ChooseStartFile reads them: an interrupted run with too few
  // rows becomes a new one, and LockKeptFile may turn the kept file into untitled data.
  if (!argument && projects) {
    // An untitled run that ended before anything worth keeping was entered has nothing to recover.
    if (p_.File.FileTitle == kUntitled && p_.File.FileState == data::kStateInterrupted && !WorkWorthSaving())
      p_.File.FileState = data::kStateNew;
    // The kept file is the open file: it is locked before anything is asked, so that no other
    // program opens it while the question waits.
    LockKeptFile();
  }
  switch (ChooseStartFile(argument, projects, p_.File.FileState, p_.File.FileTitle)) {
    case StartFileChoice::OpenArgument:
      OpenNamedFileNow(*CommandLineFile);
      break;
    case StartFileChoice::OpenDialogOrNew:
      // There is no project in the tables at this point, so the modified flag is dropped before
      // the open.
      p_.SetDataModified(false);
      // A fresh installation has nothing to open: it starts with a new untitled file at once.
      if (CommandsEnabled && ProjectFilesToOffer()) shell::OpenProjectFile(0);
      // Also catches an open that was cancelled or failed: the projects table is still empty then,
      // and the user gets a new file instead of a window without data.
      if (p_.DM->Projekty.IsEmpty()) shell::NewProjectFile();
      break;
    case StartFileChoice::AskRecovery: {
      host_.HideDesktopStatus();
      const bool interrupted = p_.File.FileState == data::kStateInterrupted;
      const ui::TModalAnswer answer =
          interrupted ? ui::Shell().AskYesNo("Zawartość tematu!", "Sesja tego tematu została przerwana z nieustalonej przyczyny.",
                                         "Dane mogą być niekompletne. Czy mają pozostać w tej formie?")
                      : ui::Shell().AskYesNo("Zawartość tematu!", "Te dane pochodzą z poprzedniej sesji.",
                                         "Nie zostały zapisane. Czy mają pozostać w tej formie?");
      // "No" was the answer about the kept work already: the open does not ask it again.
      if (answer == ui::TModalAnswer::Yes) shell::SaveProjectFileAs(0);
      else shell::OpenProjectFile(0, std::nullopt, false);
      break;
    }
    case StartFileChoice::KeepPrevious:
      host_.HideDesktopStatus();
      break;
  }
  // The file kept from the previous run is the open file now: it is locked as an opened one is.
  LockKeptFile();
}

// Brings settings, folders and work tables into a usable state. False is returned just for a work
// folder that cannot be written; other database errors lead to the repair and the start continues.
// BusyFlag is on meanwhile, and each way out that returns a value switches it off.
bool TFormMain::StartupSequence() {
  CheckProgramVersion(VersionNumber);
  if (p_.Hooks.EnableMainCommands) p_.Hooks.EnableMainCommands(false);
  DemoRunning = false;
  ProjectFilesCopied = ConfigFilesCopied = false;
  p_.File.RestartRequired = false;
  p_.Closing = false;
  ShowAutoValues = true;
  p_.File.FilePath = kUntitled;
  p_.File.FileFolder = p_.ProjectsFolder;
  p_.File.FileTitle = p_.File.FilePath;

  ui::Shell().ShowWaitNotice("Konfiguracja programu", "Ustawienia startowe", "");
  p_.BusyFlag = true;
  ApplyViewSettings();
  // Folders are settled before ApplyConfigDefaults, which writes the chosen ones back into Config.
  ApplyFolderDefaults();
  RemoveInterruptedWrites(p_);
  ApplyConfigDefaults();
  // Comes after ApplyConfigDefaults, so the controls show the filled-in values: an empty G7 has
  // become 200 by now and shows as "2" rather than "0".
  ApplyGeneratorControls();
  text::DecimalSeparator = text::LocaleDecimalSeparator();
  p_.Controls.SetText(ctl::FormMain.STxtObliczenia, "");
  p_.SetDataModified(false);
  p_.ProjectDefaultsChanged = false;

  ui::Shell().ShowWaitNotice("-", "Podłączenie bazy danych", "");
  try {
    // True when FormShow bound the tables. Otherwise the binding is tried again, now inside the
    // handler that can report the reason.
    if (!workTablesBound_) {
      p_.DM->SetWorkFolder();
      p_.DP->SetAuxTableFolder();
      workTablesBound_ = true;
    }
    // Work tables of a run that did not end cleanly are never thrown away, whatever W5 says.
    const bool keep = WorkTablesPresent() && (ConfigInt("W5") >= 2 || WorkCopyMarkedInUse());
    // For example, with W5 at 0 a completed close leaves the marker at 0 and the tables are reset;
    // after a crash the marker is still 1 and they are opened as they are. An incomplete set of
    // tables cannot be opened and goes to the reset.
    if (keep) {
      OpenWorkTables();
    } else {
      p_.DM->ResetWorkDatabase();
      if (!p_.DZ->Roboty.Active()) p_.DZ->OpenStatementTables();
    }
  } catch (const tables::DatabaseError&) {
    const std::exception_ptr error = std::current_exception();
    if (const std::optional<ErrorBox> box = UnwritableWorkFolderBox(error, p_.WorkFolder)) {
      // Neither the repair nor a save can write there either, and the journal holds every
      // committed change: the folder stays as it is for the next start, and the program closes
      // with the start still pending, so that the close writes nothing.
      ui::Shell().HideWaitNotice();
      ui::Shell().ShowMessageBox(box->Title, box->Line1, box->Line2, box->Logged);
      // Nothing closes at this point. CheckFatalClose sees the flag and starts the Close timer,
      // whose tick requests the close; FormClose then leaves at its StartupPending test, before it
      // saves or writes a header.
      p_.FatalCloseArmed = true;
      p_.BusyFlag = false;
      return false;
    }
    // Set before the repair because LoadSessionState does not replace an interrupted state with
    // the one in the work copy's header.
    p_.File.FileState = data::kStateInterrupted;
    ShowDatabaseErrorReport(error);
    host_.Refresh();
    RepairWorkDatabase();
  }
  ReportJournalRecovery();

  ui::Shell().ShowWaitNotice("-", "Ustawienie opcji obsługi", "-");
  LoadSessionState();
  p_.BusyFlag = false;
  ui::Shell().HideWaitNotice();
  if (p_.Hooks.EnableMainCommands) p_.Hooks.EnableMainCommands(true);
  // AppException asks for a restart when an error comes during the start. Leaving the start
  // pending then keeps autosave and the version notices off, and lets the program close without
  // FormClose writing the work tables.
  if (!p_.File.RestartRequired) StartupPending = false;
  return true;
}

// Each note goes to the message log, while the box shows the first and points to the log when
// there are more. The box itself is not logged, since its text already is.
void TFormMain::ReportJournalRecovery() {
  const std::vector<std::string> notes = p_.Session.TakeRecoveryNotes();
  if (notes.empty()) return;
  constexpr const char* kCaption = "Odtworzenie danych po awarii";
  for (const std::string& n : notes) ui::AppendMessageLog(p_.DataFolder, kCaption, n, "");
  ui::Shell().ShowMessageBox(kCaption, notes.front(),
                             notes.size() > 1 ? "Wszystkie pominięcia zapisano w pliku Komunikaty.err." : "", false);
}

// Plan and profile go through one loop, driven by a table that pairs each view's controls with its
// Config fields; the settings that differ between them follow the loop.
void TFormMain::ApplyViewSettings() {
  ui::Controls& ui = p_.Controls;
  std::string font = ConfigText("Txt5");
  if (font.empty()) font = "MS Sans Serif";
  struct View {
    const ctl::SheetViewControls& window;
    const char* paint;
    const char* rounded;
    const char* distance;
  };
  const View views[] = {{ctl::PlanView, "W8", "F1", "F3"}, {ctl::ProfileView, "W9", "F2", "F4"}};
  for (const View& v : views) {
    ui.SetText(v.window.CmBoxFont, font);
    ui.SetItemIndex(v.window.RGPaint, ConfigInt(v.paint));
    const bool rounded = ConfigInt(v.rounded) > 0;
    ui.SetChecked(v.window.CBZaokr, rounded);
    // Disabled controls still get their index below, so switching the rounding on later shows the
    // stored distance.
    for (ui::ControlId c : {v.window.LabelOdl, v.window.CBox1, v.window.LabelKt, v.window.CBox2})
      ui.SetEnabled(c, rounded);
    ui.SetItemIndex(v.window.CBox1, ConfigInt(v.distance));
  }
  ui.SetItemIndex(ctl::PlanView.CBox2, ConfigInt("F5"));
  ui.SetChecked(ctl::PlanView.CBOK1, ConfigInt("F6") > 0);
  ui.SetChecked(ctl::ProfileView.CBOK1, false);
}

void TFormMain::ApplyFolderDefaults() {
  const fs::path data = p_.DataFolder;
  // A configured folder is used only if it exists now; otherwise the fallback is taken, and
  // ApplyConfigDefaults then stores that fallback in Config. Creation is skipped where the
  // fallback is DrawingFolder, which is made before the first such call.
  auto configured = [&](const char* field, const fs::path& fallback, bool create) {
    const std::string text = ConfigText(field);
    if (!text.empty() && IsDirectory(text)) return fs::path(text);
    if (create) CreateFolder(fallback);
    return fallback;
  };
  CreateFolder(data / "PROJEKTY");
  p_.ProjectsFolder = configured("Path1", data / "PROJEKTY", true);
  p_.ArchiveFolder = configured("Path2", data / "PROJEKTY" / "ARCHIWUM", true);
  p_.BackupFolder = configured("Path3", data / "PROJEKTY" / "BACKUP", true);
  DrawingFolder = data / "RYSUNEK";
  CreateFolder(DrawingFolder);
  MstFolder = configured("Path4", DrawingFolder, false);
  ScrFolder = configured("Path5", DrawingFolder, false);
  CdlFolder = configured("Path10", DrawingFolder, false);
  TextFolder = configured("Path7", data / "DANE", true);
  RoutesFolder = configured("Path8", data / "PROJEKTY" / "TRASY", true);
  MapsFolder = configured("Path9", data / "PROJEKTY" / "MAPY", true);
  BlocksFolder = configured("Path6", DrawingFolder / "BLOKI", true);
  p_.File.FileFolder = p_.ProjectsFolder;
  // With both texts blank the last file is shown as nothing, rather than as a lone slash.
  const std::string txt2 = ConfigText("Txt2"), txt3 = ConfigText("Txt3");
  const data::TWholeFileName last = data::WholeFileNameOf(txt2, txt3);
  p_.Controls.SetText(ctl::FormMain.OstatniPlik,
                      txt2.empty() && txt3.empty() ? std::string() : last.Folder.string() + "/" + last.Title);
}

void TFormMain::ApplyConfigDefaults() {
  Cursor& c = p_.DMC->Config;
  if (!c.Active()) return;
  c.First();
  // Either way the cursor is ready for writing afterwards, so the assignments below serve a first
  // start with an empty table as well as a later one.
  if (c.IsEmpty()) c.Append();
  else c.Edit();
  // Fills a null, and with zeroToo also a 0. G7 uses it because a linetype scale of 0 is replaced
  // by the default, while a 0 in G5 or G6 is the user's unticked box and must stay.
  auto nullTo = [&](const char* field, int value, bool zeroToo) {
    tables::Field& f = c.FieldByName(field);
    if (f.IsNull() || (zeroToo && f.AsInteger() == 0)) f.SetInteger(value);
  };
  nullTo("R2", 0, false);
  nullTo("G5", 1, false);
  nullTo("G6", 1, false);
  nullTo("G7", 200, true);
  nullTo("G8", 16383, false);
  c.FieldByName("D10").SetInteger(0);
  const std::pair<const char*, const fs::path*> paths[] = {
      {"Path1", &p_.ProjectsFolder}, {"Path2", &p_.ArchiveFolder}, {"Path3", &p_.BackupFolder},
      {"Path4", &MstFolder},         {"Path5", &ScrFolder},        {"Path6", &BlocksFolder},
      {"Path7", &TextFolder},        {"Path8", &RoutesFolder},     {"Path9", &MapsFolder},
      {"Path10", &CdlFolder}};
  for (const auto& [field, folder] : paths) c.FieldByName(field).SetString(folder->string());
  c.Post();
  std::error_code ec;
  // Relative names are resolved against the projects folder from here on; AppException returns to
  // it after an error. A failure is ignored and leaves the current folder as it was.
  fs::current_path(p_.ProjectsFolder, ec);
}

void TFormMain::ApplyGeneratorControls() {
  ui::Controls& ui = p_.Controls;
  ui.SetItemIndex(ctl::FormGDR.RGWersja, ConfigInt("R2"));
  ui.SetChecked(ctl::FormGDR.CBErase, ConfigInt("G5") > 0);
  ui.SetChecked(ctl::FormGDR.CBUCSWorld, ConfigInt("G6") > 0);
  ui.SetText(ctl::FormGDR.EditLTscale, FormatLinetypeScale(ConfigInt("G7")));
  ui.SetText(ctl::FormGDR.EditOSMOde, std::to_string(ConfigInt("G8")));
  ui.SetChecked(ctl::FormGDR.CBWersjaPL, ConfigInt("G9") > 0);
  ui.SetChecked(ctl::FormGDR.CBNazwaProjektu, ConfigInt("G10") > 0);
}

// UnwritableWorkFolderBox serves as a test here and its text is dropped, since the start shows it
// later. A database error with some other cause is passed on.
bool TFormMain::BindWorkTables() {
  try {
    p_.DM->SetWorkFolder();
    p_.DP->SetAuxTableFolder();
    return true;
  } catch (const tables::DatabaseError&) {
    if (!UnwritableWorkFolderBox(std::current_exception(), p_.WorkFolder)) throw;
    return false;
  }
}

// One missing table makes the whole set count as absent. The names are matched without regard to
// case, as the files may be spelled differently on a case-sensitive disk.
bool TFormMain::WorkTablesPresent() const {
  for (const char* t : {"Baza1.db", "Baza2.db", "Baza3.db", "Baza4.db", "BAZA5.DB", "Baza11.db", "Baza12.db",
                        data::kWorkCopyName})
    if (!files::FindCaseInsensitive(p_.WorkFolder, t)) return false;
  return true;
}

// Answers whether the previous run ended without a completed close. A work copy that is missing,
// empty or unreadable answers no. It uses a cursor of its own, so the shared TableDest is not
// moved.
bool TFormMain::WorkCopyMarkedInUse() {
  try {
    tables::Table& copy = p_.WorkDb().OpenTable(data::kWorkCopyName);
    if (copy.RowCount() == 0) return false;
    Cursor header("workCopyHeader");
    header.SetTable(p_.WorkDb(), data::kWorkCopyName);
    header.Open();
    header.First();
    const bool inUse = header.Fields(FileField(headerrow::InUse)).AsInteger() == 1;
    header.Close();
    return inUse;
  } catch (const tables::DatabaseError&) {
    return false;
  }
}

// The same order of opening is used in AppException and RepairWorkDatabase; a change here belongs
// there too.
void TFormMain::OpenWorkTables() {
  p_.DP->OpenAuxTables();
  p_.DM->OpenProjectTables();
  p_.DTK->OpenCrossingTables();
  p_.DZ->OpenStatementTables();
}

// Restores the state of the previous run from the work copy's header: first the file's state and
// name, then the project and profile, then the views. This needs at least one project and one
// profile; without them the file becomes untitled and empty.
void TFormMain::LoadSessionState() {
  data::BusyScope busy(p_);
  data::TDM& dm = *p_.DM;
  data::TFileValues& file = p_.File;
  const bool projects = dm.Projekty.Active() && !dm.Projekty.IsEmpty() && dm.Profile.Active() && !dm.Profile.IsEmpty();
  if (projects) {
    data::ReadWorkCopyHeaderAndMaps();
    Cursor& dest = dm.TableDest;
    // TableDest is shared with other users such as ClearWorkCopyInUseMarker, so it is closed and
    // pointed at the work copy before use.
    dest.Close();
    dest.SetTable(p_.WorkDb(), data::kWorkCopyName);
    dest.Open();
    dest.First();
    if (!dest.IsEmpty()) {
      // An interrupted state set by StartupSequence stands. Otherwise a marker of 1 outranks the
      // state stored in the header, which dates from before the run ended.
      if (file.FileState != data::kStateInterrupted)
        file.FileState = dest.Fields(FileField(headerrow::InUse)).AsInteger() == 1
                             ? std::string(data::kStateInterrupted)
                             : dest.Fields(FileField(headerrow::State)).AsString();
      // The header's texts are cut to 50 characters: the whole name comes from beside the tables.
      const data::TWholeFileName whole = data::WholeFileNameOf(dest.Fields(FileField(headerrow::Folder)).AsString(),
                                                               dest.Fields(FileField(headerrow::Title)).AsString());
      // A header with a state gives a full path, so folder /p and title A become /p/A.db. Without
      // a state just the title is taken; unless it names an existing file, the check further down
      // turns it into untitled data.
      if (!dest.Fields(FileField(headerrow::State)).AsString().empty())
        file.FilePath = (whole.Folder / (whole.Title + ".db")).string();
      else
        file.FilePath = whole.Title;
      file.FileFolder = fs::path(file.FilePath).parent_path();
      // The sheets' views as the work copy's header kept them.
      if (p_.Hooks.RestoreViewState) {
        auto f = [&](int k) -> decltype(auto) { return dest.Fields(FileField(k)); };
        ui::TFileViewState view;
        view.PlanPanX = f(headerrow::PlanPanX).AsFloat();
        view.PlanPanY = f(headerrow::PlanPanY).AsFloat();
        view.PlanWidth = f(headerrow::PlanWidth).AsFloat();
        view.ProfilePanX = f(headerrow::ProfilePanX).AsString();
        view.ProfilePanY = f(headerrow::ProfilePanY).AsString();
        view.ProfileWidth = f(headerrow::ProfileWidth).AsString();
        p_.Hooks.RestoreViewState(0, view, ui::Shell());
      }
    }
    dest.Close();
  } else {
    file.FilePath.clear();
    file.FileFolder = p_.ProjectsFolder;
    file.FileState = data::kStateEmpty;
  }
  std::error_code ec;
  // A file that has been moved or deleted since costs the data their name but not their rows, and
  // the state is left as read.
  if (file.FilePath.empty() || (file.FilePath != kUntitled && !fs::is_regular_file(file.FilePath, ec))) {
    file.FilePath = kUntitled;
    file.FileFolder = p_.ProjectsFolder;
  }
  // Read-only replaces whatever state was read before it, and SaveCommandEnabled then answers no.
  if (file.FilePath != kUntitled && files::IsReadOnly(file.FilePath)) file.FileState = data::kStateReadOnly;
  file.FileTitle = fs::path(file.FilePath).stem().string();
  // The untitled name is put back whole instead of being passed through stem, which would cut at a
  // dot.
  if (file.FilePath == kUntitled) file.FileTitle = kUntitled;
  host_.Refresh();

  data::TDP& dp = *p_.DP;
  if (projects) {
    // The header may name a project deleted before the run ended: the first one stands in.
    if (!dm.Projekty.FindKey({int64_t(p_.CurrentProject)})) {
      dm.Projekty.First();
      p_.CurrentProject = dm.Projekty.Fields(field::Projekt).AsInteger();
    }
    dp.SelectProject(p_.CurrentProject);
    data::LoadProjectDrawingConfig();
  }
  if (profile::HasSheet()) drawing::MarkViewsForRegeneration(profile::Sheet(), false);
  ResetSheetPages();
  if (projects) compute::LoadLabelDictionary(p_);
  // Switched off ahead of the scope's end: the refresh, the profile restore and the plan
  // regeneration below run with the flag off.
  p_.BusyFlag = false;
  host_.Refresh();
  if (projects) {
    // ProjektyPom is moved only when it stands on a different project from Projekty; the profile
    // summary and the views below rely on both being on the same one.
    if (dp.ProjektyPom.Active() && !dp.ProjektyPom.IsEmpty() &&
        dp.ProjektyPom.Fields(field::Projekt).AsInteger() != dm.Projekty.Fields(field::Projekt).AsInteger())
      dp.LocateProject(0);
    p_.CurrentProject = dm.Projekty.Fields(field::Projekt).AsInteger();
    dp.RefreshProjectSummary();
    edit::RestoreCurrentProfile(p_);
    dp.LocateProfile(0, 0, 0);
    dp.RefreshProfileSummary();
    // The plan's maps live with its sheet, which exists from the start, window or not.
    p_.Tell(&data::TProgramListener::PlanMapsDropped);
    p_.Tell(&data::TProgramListener::PlanMapsRead);
    edit::RegeneratePlanView(p_, ui::Shell(), 0, true);
  }
  data::ApplyRouteModel();
  CreatePlanTextStyleDefaults();
}

// Fills the plan's text styles from the profile's when they have not been set. The second row for
// N0 = 1 stands for the whole table: if its plan style name is blank, the defaults are taken to be
// missing.
void TFormMain::CreatePlanTextStyleDefaults() {
  using namespace data::drawingrow;
  Cursor& adm = p_.DP->CfgDwgAdm;
  if (!adm.Active()) return;
  const bool wasFiltered = adm.Filtered();
  adm.SetFilter("N0 = 1");
  adm.SetFiltered(true);
  adm.First();
  bool missing = false;
  if (!adm.Eof()) adm.Next();
  if (!adm.Eof()) missing = adm.Fields(PlanStyleName).AsString().empty();
  // The question depends on warning hints being enabled. With them off nothing is asked and the
  // defaults are written.
  if (missing && ui::Shell().HintKindEnabled(ui::kHintWarning) &&
      ui::Shell().AskYesNo("Zmiana konfiguracji!", "Czy zapisać bieżące ustawienia: TEKSTY PLANU jako domyślne?", "") !=
          ui::TModalAnswer::Yes)
    missing = false;
  if (missing) {
    data::BusyScope busy(p_);
    for (int kind = 1; kind <= 4; ++kind) {
      adm.SetFilter("N0 = " + std::to_string(kind));
      adm.First();
      // The first row of each kind is passed over, here and in the test above.
      if (!adm.Eof()) adm.Next();
      // Rows 1..28 take their plan style from their profile style.
      for (int row = 1; row < data::kDrawingConfigRows && !adm.Eof(); ++row, adm.Next()) {
        adm.Edit();
        const std::string style = adm.Fields(ProfileStyleName).AsString();
        // The first four characters are replaced by "Plan", so a style ProfOpis becomes PlanOpis;
        // names of four characters or fewer are copied unchanged. The cut is counted in characters
        // and turned into bytes, so a Polish letter is not split.
        adm.Fields(PlanStyleName)
            .SetString(text::Utf8Length(style) > 4 ? "Plan" + style.substr(text::Utf8PrefixBytes(style, 4)) : style);
        adm.Fields(PlanFont).SetString(adm.Fields(ProfileFont).AsString());
        adm.Fields(PlanHeight).SetFloat(adm.Fields(ProfileHeight).AsFloat());
        adm.Fields(PlanWidth).SetFloat(adm.Fields(ProfileWidth).AsFloat());
        adm.Post();
      }
    }
  }
  adm.SetFiltered(wasFiltered);
}

// Puts the sheets back on their first page and the profile scope back on the whole set. A pending
// Config edit is posted before P8 is read; FormClose stores the same index in P8.
void TFormMain::ResetSheetPages() {
  PostIfEditing(p_.DMC->Config);
  ui::Controls& ui = p_.Controls;
  ui.SetChecked(ctl::FormMain.RBProfileAll, true);
  ui.SetChecked(ctl::FormMain.RBProfileLokal, false);
  ui.SetItemIndex(ctl::FormOdcinki.RGDec, ConfigInt("P8") != 0 ? 1 : 0);
  for (ui::ControlId pages : {ctl::FormSiec.PageControl1, ctl::FormTrasa.PageControl1, ctl::FormOdcinki.PageControl1,
                              ctl::FormGeologia.PageControl1, ctl::FormObiekty.PageControl1})
    ui.SetItemIndex(pages, 0);
  ui.SetItemIndex(ctl::FormObiekty.RGZakres, 0);
  host_.ResetSheetPages();
}

// ---------------------------------------------------------------- version check

void TFormMain::CheckProgramVersion(const std::string& version) {
  const std::string server = WebHost();
  const auto daily = VersionUrl(server, kDailyVersionPath);
  const auto monthly = VersionUrl(server, kMonthlyVersionPath);
  Cursor& cfg = p_.DMC->Config;
  if (!daily || !monthly || !cfg.Active() || cfg.IsEmpty()) return;  // no server set: no check
  const auto [day, month] = Today();
  const VersionCheckPlan plan = PlanVersionCheck(ConfigInt("A5"), ConfigInt("A6"), day, month);
  // A failed store is ignored, because a version check must not stop the start; the plan of a
  // later start then works from the earlier value.
  auto store = [&](const char* field, int value) {
    try {
      PostIfEditing(cfg);
      cfg.Edit();
      cfg.FieldByName(field).SetInteger(value);
      cfg.Post();
    } catch (const tables::DatabaseError&) {
    }
  };
  const std::string address = "http://" + server;
  if (plan.FetchDaily) {
    // The day is stored when the request is sent, whether or not a reply comes. The month below is
    // handled the same way.
    store("A5", day);
    // The plan and the version are captured by value: the reply may arrive after this method has
    // returned and its locals are gone.
    host_.FetchText(*daily, [this, plan, version](std::optional<std::string> reply) {
      if (!reply || !plan.NoticeAllowed || !IsNewerVersion(*reply, version)) return;
      pendingNotices_.emplace_back(0, NewerVersionText(CleanVersionReply(*reply)));
      ShowPendingVersionNotices();
    });
  }
  if (plan.FetchMonthly) {
    store("A6", month);
    host_.FetchText(*monthly, [this, address](std::optional<std::string> reply) {
      if (!reply) return;
      const std::string text = CleanVersionReply(*reply);
      if (!MonthlyReplyWorthTelling(text)) return;
      pendingNotices_.emplace_back(1, MonthlyVersionText(text, address));
      ShowPendingVersionNotices();
    });
  }
}

// Shows what the replies have queued, unless the start is still running or a box is open; then the
// notices stay in the queue until a later call.
void TFormMain::ShowPendingVersionNotices() {
  if (StartupPending || host_.ModalBoxOpen() || pendingNotices_.empty()) return;
  // Taken out of the queue before anything is shown. A box may let another reply in, which would
  // call this method again, and the same notices would then appear twice or the list change under
  // the loop.
  const auto notices = std::move(pendingNotices_);
  pendingNotices_.clear();
  for (const auto& [kind, text] : notices) {
    ui::Shell().ShowHintStrip(ui::kHintTip, text);
    // A newer version, kind 0, gets a box as well as the strip; the monthly text, kind 1, gets the
    // strip alone.
    if (kind == 0) ui::Shell().ShowMessageBox("Informacja", text, "", false);
  }
}

// ---------------------------------------------------------------- running

int TFormMain::AutosaveIntervalMs() const {
  // The override is already in milliseconds and wins over the W1 setting, without its cap.
  if (AutosaveIntervalOverrideMs > 0) return AutosaveIntervalOverrideMs;
  const int w1 = const_cast<TFormMain*>(this)->ConfigInt("W1");
  if (w1 <= 0) return 0;
  // W1 is in minutes: 5 gives 300000 ms. The cap of one day, 1440 minutes, gives 86400000, so the
  // product stays well within an int.
  return std::min(w1, 24 * 60) * 60000;
}

void TFormMain::SuspendAutosave() {
  // The command that suspends it replaces or writes the files: an autosave under way ends first.
  data::WaitForBackgroundWrite();
  // Suspensions nest (a save inside an open); only the outermost remembers and gives back the
  // timer's state, so an inner pair cannot leave autosave off for good.
  if (autosaveSuspendDepth_++ == 0) {
    AutosaveWasOn = host_.TimerActive(MainTimer::Autosave);
    host_.StopTimer(MainTimer::Autosave);
  }
  ShowBusyPanel();
}

void TFormMain::ResumeAutosave() {
  // The count stops at 0, because RecoverAfterError calls this after an error even when nothing
  // was suspended.
  if (autosaveSuspendDepth_ > 0) --autosaveSuspendDepth_;
  if (autosaveSuspendDepth_ == 0) {
    // The interval is read again, so a W1 changed during the suspension takes effect, and a W1 of
    // 0 leaves the timer off.
    if (AutosaveWasOn && AutosaveIntervalMs() > 0) host_.StartTimer(MainTimer::Autosave, AutosaveIntervalMs());
    else host_.StopTimer(MainTimer::Autosave);
  }
  ShowBusyPanel();
}

void TFormMain::ShowBusyPanel() { host_.ShowBusyIndicator(p_.BusyFlag); }

// Used for the autosave and for the question at close as well as for the command: read-only files
// and disabled commands rule out all three.
bool TFormMain::SaveCommandEnabled() const {
  return CommandsEnabled && p_.File.FileState != data::kStateReadOnly &&
         const_cast<data::Program&>(p_).Controls.Enabled(ctl::FormMenu.Zapiszbiezacytemat1);
}

void TFormMain::OnReminderTick() {
  if (p_.File.FilePath == kUntitled)
    ui::Shell().ShowHintStrip(ui::kHintWarning,
                          "Zalecane jest utworzenie nazwy pliku. Dane \"Bez nazwy\" nie są archiwizowane.");
}

// Two or more rows in at least one of the three tables count as work; one row in each does not,
// and a missing table counts as empty. The start uses this to drop an empty interrupted run, and
// autosave uses it to skip a needless write.
bool TFormMain::WorkWorthSaving() {
  tables::Database& work = p_.WorkDb();
  auto rows = [&](const char* table) {
    return work.Exists(table) ? work.OpenTable(table).RowCount() : size_t{0};
  };
  return rows("Baza1.db") > 1 || rows("Baza2.db") > 1 || rows("Baza3.db") >= 2;
}

void TFormMain::OnAutosaveTick() {
  if (StartupPending || p_.Closing) return;
  // A tick that comes inside a command (its question box, its pause) would commit and write the
  // part of the command's action done so far: it waits for the command's end, asking again soon.
  if (p_.Session.ActionDepth() > 0 || p_.BusyFlag) {
    autosaveDeferred_ = true;
    host_.StartTimer(MainTimer::Autosave, kAutosaveRetryMs);
    return;
  }
  // The timer is still running on the short retry interval from the deferred tick, so the normal
  // interval is put back once.
  if (std::exchange(autosaveDeferred_, false)) {
    if (AutosaveIntervalMs() > 0) host_.StartTimer(MainTimer::Autosave, AutosaveIntervalMs());
    else host_.StopTimer(MainTimer::Autosave);
  }
  {
    // The block ends the action before StartAutosave is called, so the posted project row is part
    // of what gets written.
    UserAction action(p_);
    if (!WorkWorthSaving()) return;
    PostIfEditing(p_.DM->Projekty);
  }
  // Written away from the window: the tick only holds the rows as they stand.
  if (SaveCommandEnabled()) data::StartAutosave(data::AutosavePath());
}

void TFormMain::OnCloseTimer() {
  // Stopped first, so the timer makes one request even if the close waits on a question.
  host_.StopTimer(MainTimer::Close);
  host_.RequestClose();
}

// May be called repeatedly: the first call that finds the flag set arms the timer, and later ones
// do not restart its delay.
void TFormMain::CheckFatalClose() {
  if (!p_.FatalCloseArmed || closeTimerArmed_) return;
  closeTimerArmed_ = true;
  host_.StartTimer(MainTimer::Close, kFatalCloseMs);
}

// Tables being edited are passed over, so a refresh does not disturb an unfinished row.
void TFormMain::RefreshConfigTables() {
  data::TDM& dm = *p_.DM;
  for (Cursor* c : {&dm.CfgDwg1, &dm.CfgDwg2, &dm.CfgDwgAll, &dm.CfgTxt})
    if (c->Active() && c->State() == DataSetState::Browse) c->Refresh();
}

void TFormMain::PostEditsOnDeactivate() {
  UserAction action(p_);
  p_.DM->PostProjectTables();
  // The marker is passed back as it was read, so leaving the window updates the position without
  // changing D10.
  if (p_.DMC->Config.Active()) StoreCurrentPosition(ConfigInt("D10"));
  ui::Shell().HideWaitNotice();
}

// Writes the current project and profile keys into the first Config record, with 0 where there is
// no such row. It reads the cursors as they stand, so it must run before the project tables are
// moved or closed.
void TFormMain::StoreCurrentPosition(int marker) {
  Cursor& cfg = p_.DMC->Config;
  if (!cfg.Active()) return;
  data::TDM& dm = *p_.DM;
  PostIfEditing(cfg);
  cfg.First();
  if (cfg.IsEmpty()) return;
  cfg.Edit();
  const bool project = dm.Projekty.Active() && !dm.Projekty.IsEmpty();
  const bool profile = dm.Profile.Active() && !dm.Profile.IsEmpty();
  cfg.FieldByName("K7").SetInteger(project ? dm.Projekty.Fields(field::Projekt).AsInteger() : 0);
  cfg.FieldByName("K8").SetInteger(profile ? dm.Profile.Fields(field::Kolektor).AsInteger() : 0);
  cfg.FieldByName("K9").SetInteger(profile ? dm.Profile.Fields(field::Profil).AsInteger() : 0);
  cfg.FieldByName("K10").SetInteger(profile ? dm.Profile.Fields(field::Trasa).AsInteger() : 0);
  cfg.FieldByName("D10").SetInteger(marker);
  cfg.Post();
}

void TFormMain::FormActivate() {
  UserAction action(p_);
  ShowBusyPanel();
  PostIfEditing(p_.DM->Projekty);
  // The length is counted in characters, not bytes, so Polish letters count once. A folder of
  // exactly 100 passes and 101 brings the warning.
  if (text::Utf8Length(p_.File.FileFolder.string()) > 100)
    ui::Shell().ShowHintStrip(ui::kHintWarning, "Ścieżka katalogu nie może przekraczać 100 znaków.");
  else
    ui::Shell().HideHintStrip();
  ui::Shell().HideWaitNotice();
}

// ---------------------------------------------------------------- shutdown

bool TFormMain::FormClose() {
  UserAction action(p_);
  // During a demonstration a close request merely offers to break it off. The window stays open
  // after either answer, and closing takes a second request.
  if (DemoRunning) {
    if (ui::Shell().AskYesNo("Przerwanie prezentacji!", "", "Czy przerwać wprowadzanie danych?") == ui::TModalAnswer::Yes)
      DemoStep = 100;
    p_.BusyFlag = false;
    return false;
  }
  PreviousGroup = ActiveGroup;
  ActiveGroup = 1;
  // A start that did not finish has nothing to save, and its work tables are left untouched for
  // the next one.
  if (StartupPending) return true;
  edit::RememberCurrentProfile(p_);
  // Set before the question so that autosave ticks return at once while it waits. The two later
  // exits that keep the program running must set it back.
  p_.Closing = true;
  host_.SwitchHelpCalloutsOff();
  // A recalculation left pending by the scope "bieżące" is carried out before the save question:
  // the file keeps the levels of the profiles connected to the last one edited.
  edit::RunPendingRecalculation(p_, ui::Shell());

  data::TDM& dm = *p_.DM;
  if (SaveCommandEnabled() && shell::HasUnsavedWork(p_.File) && dm.Projekty.Active()) {
    host_.Refresh();
    switch (ui::Shell().AskYesNoCancel("Zakończenie pracy!", "Czy zachować zmiany ?", "")) {
      case ui::TModalAnswer::Yes: {
        // A save that did not happen (dialog cancelled, disk full) keeps the program running with
        // the data, instead of ending with them only in the work tables.
        shell::BuiltWorkCopy built;
        // SaveOpenFile gets built, which is then handed to the archive copy below, so both use the
        // same work copy.
        if (!shell::SaveOpenFile(built)) {
          p_.Closing = false;
          p_.BusyFlag = false;
          host_.Refresh();
          return false;
        }
        if (p_.File.FilePath != kUntitled && dm.Projekty.Active()) shell::SaveDatedArchiveCopy(built);
        break;
      }
      case ui::TModalAnswer::No:
        // With this state a named file brings the recovery question at the next start; untitled
        // data do not. A file in the version 3 state keeps that state.
        if (p_.File.FileState != data::kStateVersion3) p_.File.FileState = data::kStateUnsaved;
        break;
      case ui::TModalAnswer::Cancel:
        p_.Closing = false;
        p_.BusyFlag = false;
        return false;
    }
  }

  // From here on the close is not called off any more, so the lock can go.
  data::DeleteLockFile();
  ui::Shell().ShowWaitNotice("", "Koniec pracy", "");
  // The history ends with the run: its points' files go.
  ResetRestorePoints(p_);
  // Waits for an autosave under way and stops the timer; no resume follows, as the tables are
  // about to be closed.
  SuspendAutosave();
  p_.BusyFlag = true;
  dm.PostProjectTables();
  p_.BusyFlag = false;
  // Taken while the group windows are still open, since they are closed in the next step.
  SaveWindowLayout(ConfigInt("T1") == 0);
  host_.CloseGroupWindows();
  host_.HideDesktopStatus();
  host_.CollapseDesktop();

  p_.BusyFlag = true;
  // Has to come before Profile.First further down, which moves the cursor off the profile the user
  // was working on.
  StoreCurrentPosition(0);
  Cursor& cfg = p_.DMC->Config;
  if (cfg.Active() && !cfg.IsEmpty()) {
    cfg.First();
    cfg.Edit();
    // An index below 0, as when no option is chosen, is stored as 0.
    cfg.FieldByName("P8").SetInteger(std::max(0, p_.Controls.ItemIndex(ctl::FormOdcinki.RGDec)));
    cfg.FieldByName("P10").SetInteger(p_.Controls.Checked(ctl::FormMain.RBProfileLokal) ? 1 : 0);
    const std::pair<const char*, const fs::path*> paths[] = {
        {"Path1", &p_.ProjectsFolder}, {"Path2", &p_.ArchiveFolder}, {"Path3", &p_.BackupFolder},
        {"Path4", &MstFolder},         {"Path5", &ScrFolder},        {"Path6", &BlocksFolder},
        {"Path7", &TextFolder},        {"Path8", &RoutesFolder},     {"Path9", &MapsFolder},
        {"Path10", &CdlFolder}};
    // An empty folder value is skipped, so it does not wipe out the path Config already holds.
    for (const auto& [field, folder] : paths)
      if (!folder->empty()) cfg.FieldByName(field).SetString(folder->string());
    cfg.Post();
  }
  if (dm.Profile.Active()) {
    dm.Profile.First();
    p_.BusyFlag = false;
    edit::RegenerateProfileView(p_, ui::Shell(), {.UpdateCrossings = true, .FitX = true, .FitY = true});
  }
  p_.BusyFlag = false;

  // Written near the end on purpose: a crash in the steps before it leaves the in-use marker at 1,
  // and the next start treats the run as interrupted.
  data::WriteProjectFileHeader(true, p_.File.FileState);
  ClearWorkCopyInUseMarker();

  dm.CloseProjectTables();
  p_.DP->CloseAuxTables();
  cfg.Close();
  p_.DTK->CloseCrossingTables();
  p_.DZ->CloseStatementTables();
  ui::Shell().HideWaitNotice();
  return true;
}

// Undoes the marker set at the end of FirstTick; WorkCopyMarkedInUse and LoadSessionState read it
// at the next start. An empty work copy has no header to change.
void TFormMain::ClearWorkCopyInUseMarker() {
  Cursor& dest = p_.DM->TableDest;
  dest.Close();
  dest.SetTable(p_.WorkDb(), data::kWorkCopyName);
  dest.Open();
  dest.First();
  if (!dest.IsEmpty()) {
    dest.Edit();
    dest.Fields(FileField(headerrow::InUse)).SetInteger(0);
    dest.Post();
  }
  dest.Close();
  // The clean end reaches the table file now, not at the next start's journal replay.
  p_.WorkDb().Checkpoint();
}

// ---------------------------------------------------------------- errors

bool TFormMain::ComputationRunning() { return p_.Controls.Text(ctl::FormMain.STxtObliczenia) == "oczekiwane"; }

void TFormMain::ShowDatabaseErrorReport(const std::exception_ptr& error) {
  const std::vector<std::string> lines = ServiceReportLines(ExceptionMessage(error), EngineErrorsOf(error));
  host_.ShowServiceReport(lines, ProgramName);
}

// Handles an error that reached the top: it is classified, translated into a box and an action,
// and carried out. It ends in one of three ways: the program terminates, the user is asked to save
// under another name, or RecoverAfterError brings the window back to idle. Steps that may fail
// themselves go through Quietly so that the later ones still run.
void TFormMain::AppException(const std::exception_ptr& error) {
  const ErrorClass cls = ClassifyException(error);
  if (cls == ErrorClass::Silent) return;
  const std::string message = ExceptionMessage(error);
  try {
    Quietly([&] {
      if (IsDirectory(p_.ProjectsFolder)) fs::current_path(p_.ProjectsFolder);
    });
    // An error during the start leaves the program half set up, so a restart is asked for whatever
    // the error was.
    if (StartupPending) p_.File.RestartRequired = true;
    Quietly([&] { host_.HideDesktopStatus(); });

    // An error that ended a length change is the computation's, whatever the status reads; the
    // change is over either way.
    const bool routeChange = p_.CarryOver.RouteChangeInProgress;
    p_.CarryOver.RouteChangeInProgress = false;
    // ComputationRunning compares the status label's text with "oczekiwane", so that caption is
    // part of the logic and cannot be reworded on its own.
    const ErrorContext context{ProgramTitle, p_.DataFolder, routeChange || ComputationRunning()};
    const ErrorResponse r = TranslateError(cls, message, context);
    if (r.Box) ui::Shell().ShowMessageBox(r.Box->Title, r.Box->Line1, r.Box->Line2, r.Box->Logged);
    if (r.StopComputation) p_.Controls.SetText(ctl::FormMain.STxtObliczenia, "przerwane");
    switch (r.Action) {
      case ErrorAction::EndProgram:
        p_.Closing = true;
        break;
      case ErrorAction::RequireRestart:
        p_.File.RestartRequired = true;
        break;
      default:
        break;
    }
    if (r.DamagedDatabase) {
      Quietly([&] {
        if (!host_.DesktopOpen()) host_.OpenDesktop();
      });
      if (!p_.Closing && r.Action == ErrorAction::ReopenCursors) {
        Quietly([&] {
          host_.CloseGroupWindows();
          host_.ShowDesktopStatus(r.StatusLine1, r.StatusLine2);
          // Stays on after the tables are reopened; the restart branch or RecoverAfterError
          // switches it off.
          p_.BusyFlag = true;
          p_.DTK->CloseCrossingTables();
          p_.DZ->CloseStatementTables();
          p_.DM->CloseProjectTables();
          p_.DP->CloseAuxTables();
          p_.DP->OpenAuxTables();
          p_.DM->OpenProjectTables();
          p_.DTK->OpenCrossingTables();
          p_.DZ->OpenStatementTables();
          host_.HideDesktopStatus();
        });
      } else if (!p_.Closing && r.Action == ErrorAction::OfferRepair) {
        // The tables are left as they are; here just the repair button is shown.
        Quietly([&] {
          host_.CloseGroupWindows();
          host_.ShowDesktopStatus(r.StatusLine1, r.StatusLine2);
          host_.ShowRepairButton(true);
        });
      }
    }

    if (p_.Closing) {
      host_.Terminate();
      return;
    }
    // A start that has not yet given the file a path has nothing to save and goes on to the
    // ordinary recovery.
    if (p_.File.RestartRequired && !p_.File.FilePath.empty()) {
      ui::Shell().ShowMessageBox("Uwaga!", "Należy zapisać dane i uruchomić program ponownie.",
                             "Wskazane jest zapisanie pliku pod inną nazwą.", true);
      p_.BusyFlag = false;
      Quietly([&] { shell::SaveProjectFileAs(1); });
      return;
    }
    RecoverAfterError(message);
  } catch (...) {
    // The hook never raises; what it could not do stays undone.
    p_.BusyFlag = false;
  }
}

// Puts the shared state back to idle whichever command was broken off: demonstration, deferred
// recalculation, filters, autosave and enabled controls.
void TFormMain::RecoverAfterError(const std::string& message) {
  DemoRunning = false;
  DemoStep = 100;
  // Must be read before BusyFlag is cleared at the end: a flag still on means the error
  // interrupted some work, and the status says so.
  if (p_.BusyFlag) p_.Controls.SetText(ctl::FormMain.STxtObliczenia, "przerwane");
  DeferRecalc = false;
  data::TDP& dp = *p_.DP;
  Quietly([&] {
    // A filter left behind by the broken command would go on hiding rows from the next one.
    if (dp.CfgTxtPom.Active()) dp.CfgTxtPom.SetFiltered(false);
    if (dp.ObiektyPom.Active()) {
      dp.ObiektyPom.SetFiltered(false);
      dp.ObiektyPom.SetFilter("");
    }
  });
  // The text is cleared after the second time, so with the same error three times in a row the
  // views close at the second and the third counts as a first.
  if (message != LastErrorMessage) {
    LastErrorMessage = message;
  } else {
    // The same error twice in a row: the windows that may keep raising it go.
    Quietly([&] { host_.CloseViews(); });
    LastErrorMessage.clear();
  }
  ui::Shell().HideWaitNotice();
  ui::Shell().HideHintStrip();
  Quietly([&] {
    if (dp.ProjektyPom.Active()) dp.LocateProject(p_.CurrentProject);
  });
  Quietly([&] {
    if (dp.ProfilePom.Active()) dp.LocateProfile(0, 0, 0);
  });
  ResumeAutosave();
  Quietly([&] { shell::EnableWorkModeControls(p_, true); });
  p_.Controls.SetEnabled(ctl::FormMain.GroupBox0, true);
  p_.BusyFlag = false;
  ShowBusyPanel();
}

// Replaces the work tables with copies of the templates. The old tables are set aside first, then
// closed, and only then are the files copied over them. If the copy fails, the tables stay closed
// and the status stays on the desktop. The file becomes untitled, because the new tables do not
// hold its data.
void TFormMain::RepairWorkDatabase() {
  UserAction action(p_);
  data::TFileValues& file = p_.File;
  file.FilePath = kUntitled;
  file.FileFolder = p_.ProjectsFolder;
  file.FileTitle = file.FilePath;
  p_.BusyFlag = true;
  host_.ShowDesktopStatus("Regeneracja plików", "Proszę czekać");
  host_.ShowRepairButton(false);
  // The tables about to be replaced may hold the only copy of an interrupted run's work.
  if (const auto kept = data::KeepWorkTablesAside(p_)) {
    const std::string line = "Dotychczasowe tabele robocze zachowano w folderze " + kept->string() + ".";
    ui::AppendMessageLog(p_.DataFolder, ProgramTitle, line, "");
    ui::Shell().ShowHintStrip(ui::kHintMessage, line);
  }
  p_.DTK->CloseCrossingTables();
  p_.DZ->CloseStatementTables();
  data::CopyReportTemplates(p_, p_.TemplateFolder, p_.StatementsFolder);
  p_.DM->CloseProjectTables();
  p_.DP->CloseAuxTables();
  ProjectFilesCopied = data::CopyProjectTableFiles(p_, p_.TemplateFolder, p_.WorkFolder);
  if (ProjectFilesCopied) {
    p_.DP->OpenAuxTables();
    p_.DM->OpenProjectTables();
    p_.DTK->OpenCrossingTables();
    p_.DZ->OpenStatementTables();
    host_.HideDesktopStatus();
    host_.Refresh();
    ui::Shell().ShowMessageBox(ProgramTitle, "Otwórz plik $$$.db zawierający aktualne dane",
                           "lub odszukaj odpowiednią kopię w Archiwum.", true);
  }
  p_.BusyFlag = false;
  // The repair may follow an error that armed the fatal close, and this is where the delayed close
  // gets started.
  CheckFatalClose();
}

// ---------------------------------------------------------------- layout

void TFormMain::SaveWindowLayout(bool withPositions) { shell::SaveWindowLayout(p_.DMT->Wymiary, host_, withPositions); }

void TFormMain::RestoreWindowLayout(bool atStartup) {
  // T1 of 0 means that positions are restored, the same test FormClose uses when it saves them.
  shell::RestoreWindowLayout(p_.DMT->Wymiary, host_, atStartup, ConfigInt("T1") == 0,
                             ConfigInt("T10") > 0 && ConfigInt("W5") == 2);
}

}  // namespace shell
