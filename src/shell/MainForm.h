#pragma once
// Unit Main.
// The main window's logic without a window system: its creation values, the first showing (the
// table folders and settings), the timed start sequence (version check, folders, settings
// defaults, the work tables kept or recreated, the previous run's file and state, the file to
// open), autosave, the untitled-file reminder, the activation hooks, the ordered shutdown, the
// exception hook with its recovery and the repair of the work tables. The window system reaches it
// through a MainWindowHost: the Qt main window on screen, a recording host in tests.
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ProgramListener.h"
#include "platform/ui/WindowHooks.h"
#include "shell/sheetwindow/DrawingSheets.h"
#include "shell/ErrorTranslation.h"
#include "shell/WindowLayout.h"

namespace data {
class Program;
}

namespace shell {

// The main window's timers. Start: one tick 100 ms after the first showing. Reminder: the
// untitled-file reminder, every 10 minutes once the start has run. Autosave: every CONFIG W1
// minutes. Close: one tick 1000 ms after a fatal table-copy failure.
enum class MainTimer { Start, Reminder, Autosave, Close };

inline constexpr int kStartTickMs = 100;
inline constexpr int kReminderMs = 600000;
inline constexpr int kFatalCloseMs = 1000;
// An autosave tick that came inside a command asks again this much later.
inline constexpr int kAutosaveRetryMs = 1000;

// One failed table operation as the service report lists it.
struct EngineError {
  std::string Message;
  int Category = 0, Code = 0, SubCode = 0, Native = 0;
};

class MainWindowHost : public LayoutHost {
 public:
  // Timers fire the TFormMain handler of their kind: Start and Close once, the others until
  // stopped. Starting a running timer restarts it with the new interval.
  virtual void StartTimer(MainTimer timer, int intervalMs) = 0;
  virtual void StopTimer(MainTimer timer) = 0;
  virtual bool TimerActive(MainTimer timer) const = 0;

  // The screens, the primary first.
  virtual std::vector<WindowRect> Screens() const = 0;
  virtual void MoveMainWindow(int left, int top) = 0;

  // Closes the main window; the shutdown (TFormMain::FormClose) decides whether it goes.
  virtual void RequestClose() = 0;
  // Ends the program at once, without the shutdown.
  virtual void Terminate() = 0;

  // Closes the settings panels that share the main window (folders, workstation, generator).
  virtual void CloseSettingsPanels() {}
  // F1's help callouts switched off, when they are on.
  virtual void SwitchHelpCalloutsOff() {}
  virtual void OpenDesktop() = 0;
  virtual void CollapseDesktop() = 0;
  // F11: "Rozwiń" / "Zwiń" of the active sheet or view; nothing when none of them is active.
  virtual void CollapseActiveWindow() {}
  virtual void ShowDesktopStatus(std::string_view line1, std::string_view line2) = 0;
  virtual void HideDesktopStatus() = 0;
  // Whether the desktop shows a status in place of its list of projects (a file being read).
  virtual bool DesktopStatusShown() const { return false; }
  virtual void ShowRepairButton(bool on) = 0;
  virtual void ShowBusyIndicator(bool on) = 0;
  // The caption, the open file's name and state and the project list changed.
  virtual void Refresh() = 0;
  // The work was changed or saved: the shown state and the caption follow.
  virtual void FileStateChanged() {}
  // The open sheets show their first pages (the registry's page indexes are 0 already).
  virtual void ResetSheetPages() {}
  // Closes every sheet and view window; CloseViews only the two views.
  virtual void CloseGroupWindows() = 0;
  virtual void CloseViews() = 0;
  // Minimises the program (after a drawing run, when CONFIG R7 > 0).
  virtual void MinimizeProgram() {}
  // The main commands were enabled or disabled (a file read, the start, the demonstration): the
  // tool bar's popup, group, plan and profile buttons follow; afterwards the desktop button shows
  // the desktop's state and a group button stays down only while its window is open.
  virtual void CommandButtonsEnabled(bool) {}
  // The platform's own tool tips shown or swallowed (CONFIG P1).
  virtual void ShowPlatformHints(bool) {}

  // The service report window (modal) with the report's lines; "Zapis do pliku" appends them to
  // `logName` + ".err" in the data folder (SaveDiagnosticReport).
  virtual void ShowServiceReport(const std::vector<std::string>& lines, std::string_view logName) = 0;

  // Fetches a short text over HTTP in the background; `done` gets the body, or nullopt for any
  // failure (also a time-out). It never runs before this call has returned.
  virtual void FetchText(const std::string& url, std::function<void(std::optional<std::string>)> done) = 0;
  // Whether a modal box is open (the version notices wait until none is).
  virtual bool ModalBoxOpen() const { return false; }
};

// The hints of the main window's buttons.
struct ButtonHint {
  const char* Button;
  const char* Hint;
};
const std::vector<ButtonHint>& MainButtonHints();

// The main window's left edge at its first showing: the stored TF11 when the layout is restored
// (T10 > 0) with a stored size and TF11 still lies on a screen, centred on the primary screen when
// it does not, else `designLeft`.
int ChooseMainWindowLeft(int designLeft, int windowWidth, int t10, int tf11, int tf13, int tf14,
                         const std::vector<WindowRect>& screens);

// "2" for G7 = 200, "2.50" for 250: the linetype scale of the generator settings.
std::string FormatLinetypeScale(int g7);

// The service report's lines for a failed table operation.
std::vector<std::string> ServiceReportLines(std::string_view message, const std::vector<EngineError>& errors);
std::vector<EngineError> EngineErrorsOf(const std::exception_ptr& error);
// Appends a stamp line and the report's lines to `logName`.err in the data folder; false when the
// file cannot be written.
bool SaveDiagnosticReport(const std::filesystem::path& dataFolder, std::string_view logName,
                          const std::vector<std::string>& lines) noexcept;

// How the start chooses the file to open.
enum class StartFileChoice {
  OpenArgument,     // the file named on the command line
  OpenDialogOrNew,  // no project in the work tables: the open dialog, else a new untitled file
  AskRecovery,      // the previous run's data were not saved: ask whether they stay
  KeepPrevious,     // the previous run's data stay without a question
};
StartFileChoice ChooseStartFile(bool argumentNamesFile, bool projectsPresent, std::string_view fileState,
                                std::string_view fileTitle);
// Whether the previous run's data in the work tables count as unsaved work that must be offered
// for recovery: "Przerwany" (untitled too: nobody chose to drop that work), or "Nie zapisany" of
// a named file; never the test file.
bool RecoverableState(std::string_view fileState, std::string_view fileTitle);

class TFormMain : public data::TProgramListener {
 public:
  TFormMain(data::Program& program, MainWindowHost& host);
  ~TFormMain() override;
  TFormMain(const TFormMain&) = delete;
  TFormMain& operator=(const TFormMain&) = delete;
  // Captions and the file's label follow what a command changed.
  void ProgramChanged(const data::TChanges& changes) override;
  // A new or opened file's sheets show their first pages.
  void WorkTablesReplaced() override;

  // ---- values
  std::string ProgramName = "Wodoliniarz";
  std::string ProgramTitle = "Wodoliniarz 7";
  std::string VersionNumber = "7.33c";
  std::string ReleaseDate = "Luty 2013";
  int LevelDecimals = 2;
  int LevelRoundingFactor = 10000;
  bool StartupPending = false;
  bool DemoRunning = false;
  int DemoStep = 0;
  bool DeferRecalc = false;
  bool ShowAutoValues = false;
  int ClosedWindows = 0;
  bool ProjectFilesCopied = false, ConfigFilesCopied = false;
  bool AutosaveWasOn = false;
  std::string LastErrorMessage;
  int ActiveGroup = 1, PreviousGroup = 1;
  // The help sheet the windows set on activation and page change (NrArkusza, 1 to 36).
  int HelpSheet = 1;
  // The tab the descriptions and default-sets window opens on next (its tab when it last closed).
  int DescriptionsWindowTab = 0;
  // A file named on the command line (the first argument), as a full path (CommandLineFilePath):
  // the start changes the working folder before it opens the file.
  std::optional<std::filesystem::path> CommandLineFile;
  // The working folders besides the projects, archive and backup folders of the program.
  std::filesystem::path DrawingFolder, MstFolder, ScrFolder, BlocksFolder, CdlFolder, TextFolder, RoutesFolder,
      MapsFolder;
  // Tests shorten the autosave period (milliseconds; 0 = CONFIG W1 minutes).
  int AutosaveIntervalOverrideMs = 0;
  // Whether the activation hooks of the application are on (after the first tick).
  bool ActivationHooksOn = false;
  // The main commands are enabled (off while the start sequence and file reads run).
  bool CommandsEnabled = true;
  // The time-out of the version check's requests.
  int VersionCheckTimeoutMs = 10000;

  // ---- the start
  void FormCreate();
  // The first showing: table folders, CONFIG.DB and CONFIG4.DB, the window's place, the start tick.
  void FormShow(int designLeft, int windowWidth);
  // Timer handlers.
  void OnStartTick();
  void OnReminderTick();
  void OnAutosaveTick();
  void OnCloseTimer();

  // False when the start cannot go on: the user was told, and the program is to close.
  bool StartupSequence();
  // What the replay of the tables' journals after a crash left out: every note in the message log,
  // and a box with the first.
  void ReportJournalRecovery();
  void CheckProgramVersion(const std::string& version);
  void LoadSessionState();
  void ResetSheetPages();
  // Another project became the current one: its drawing configuration, its remembered profile
  // and the summaries follow, and the plan is drawn again for it.
  void CreatePlanTextStyleDefaults();
  // Shows the version notices that came in while the start ran or a box was open.
  void ShowPendingVersionNotices();

  // ---- running
  // Opens a file named on a command line (another copy's, handed over) as the start opens its own:
  // a name that is no file gets a box naming it and the open file stays; unsaved data are asked
  // about first. True when the file was read.
  bool OpenNamedFile(const std::filesystem::path& file);
  void SuspendAutosave();
  void ResumeAutosave();
  int AutosaveIntervalMs() const;
  void ShowBusyPanel();
  void RefreshConfigTables();
  void PostEditsOnDeactivate();
  void StoreCurrentPosition(int marker);
  void FormActivate();
  bool SaveCommandEnabled() const;
  // Arms the close timer once a template copy failed fatally.
  void CheckFatalClose();

  // ---- drawing
  // F4: the drawing of the plan when the plan view is the active window, else of the profile;
  // Ctrl+F4: the plan. Both minimise the program afterwards when CONFIG R7 > 0.
  // The group buttons of the route, segments, objects and boreholes sheets need a project and a
  // profile: when one is missing the user is asked to make it (a profile's network sheet is
  // opened through `openNetworkSheet`); false when the user declined.
  bool CheckProjectExists();
  bool CheckProfileExists(const std::function<void()>& openNetworkSheet);
  // Whether the open desktop may fold (F12, its button, a sheet or view coming forward): pending
  // edits of the settings and of the project row are posted first. It stays open while the
  // program closes, while it shows a status in place of the projects, and while the file has no
  // project (the user is asked to make one), so a file has a project before the desktop folds.
  bool DesktopMayCollapse();
  void F41Click();
  void CF41Click();
  // The two sheet windows' cores and the profile sheet state (made by FormCreate).
  std::unique_ptr<TDrawingSheets> DrawingSheets;

  // ---- the end
  // The shutdown; false when the close is cancelled (the program runs on).
  bool FormClose();

  // ---- errors
  void AppException(const std::exception_ptr& error);
  void ShowDatabaseErrorReport(const std::exception_ptr& error);
  // "Regeneracja plików bazy danych": the work and statement tables from the templates.
  void RepairWorkDatabase();

  // ---- layout
  void SaveWindowLayout(bool withPositions);
  void RestoreWindowLayout(bool atStartup);

  data::Program& Program() { return p_; }
  // The maker's site (CONFIG Txt9): the host of the version check and the help menu's pages.
  std::string WebHost() { return ConfigText("Txt9"); }
  MainWindowHost& Host() { return host_; }

 private:
  void FirstTick();
  void ApplyViewSettings();
  void ApplyFolderDefaults();
  void ApplyConfigDefaults();
  void ApplyGeneratorControls();
  // Binds the work cursors to the work folder, which opens it: a journal a crash left is completed
  // or replayed. A folder that cannot be written is told by the start tick, which binds again;
  // false until then.
  bool BindWorkTables();
  bool WorkTablesPresent() const;
  bool WorkCopyMarkedInUse();
  void OpenWorkTables();
  void ChooseFileToOpen();
  // Whether a named file can be opened; a box naming it when not.
  bool NamedFileUsable(const std::filesystem::path& file);
  bool OpenNamedFileNow(const std::filesystem::path& file);
  // Takes the lock of the file kept from the previous run; another holder gets the box of an
  // open, and the data stay untitled.
  void LockKeptFile();
  bool ProjectFilesToOffer() const;
  // Whether the work tables hold more than a new file's first project, profile and route row.
  bool WorkWorthSaving();
  void ClearWorkCopyInUseMarker();
  void InstallHooks();
  void RecoverAfterError(const std::string& message);
  bool ComputationRunning();
  int ConfigInt(const char* field);
  std::string ConfigText(const char* field);

  data::Program& p_;
  MainWindowHost& host_;
  int autosaveSuspendDepth_ = 0;
  bool autosaveDeferred_ = false;  // the timer runs at kAutosaveRetryMs until a tick goes through
  bool closeTimerArmed_ = false;
  bool workTablesBound_ = false;
  std::vector<std::pair<int, std::string>> pendingNotices_;  // hint kind 1 texts; 0: also the box
  // The program's hooks as they were before this form installed its own.
  ui::WindowHooks hooksBefore_;
  bool hooksInstalled_ = false;
  bool listening_ = false;
};

// The main window of the running program (the one FormMain made current), or nullptr.
TFormMain* FormMain();

}  // namespace shell
