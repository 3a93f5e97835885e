#pragma once
// The main window's keyboard commands: one table of every command with its item name, its key
// and whether its handler is in place, and the dispatcher that runs a command's handler. The Qt
// main window binds each key of the table once; the tool bar's buttons call the same handlers.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sheets/SheetCommands.h"

namespace shell {

class TFormMain;

enum class MainCommand {
  HelpCallouts,     // F1
  Save,             // F2
  Open,             // F3
  DrawProfile,      // F4
  FirstProfile, PreviousProfile, NextProfile, LastProfile,  // F5 to F8
  PlanButton,       // F9
  ProfileButton,    // F10
  Collapse,         // F11
  Desktop,          // F12
  QuickHelp,        // Ctrl+F1
  TemporaryCopy,    // Ctrl+F2
  NewFile,          // Ctrl+F3
  DrawPlan,         // Ctrl+F4
  FirstProject, PreviousProject, NextProject, LastProject,  // Ctrl+F5 to Ctrl+F8
  DrawingConfig, Options, TableConfig, Descriptions,        // Ctrl+F9 to Ctrl+F12
  Cancel,           // Esc
  FilesPopup,       // Alt+M
  GroupNetwork, GroupRoute, GroupSegments, GroupObjects, GroupBoreholes,  // Alt+S, T, D, O, G
  Projects,         // Alt+P
  AutoValues,       // Ctrl+/
  Print, PrintCad, PrintText,
  Undo, Redo, RestorePoint,
  Training,
  Quit,             // Alt+F4, shown by the file menu's last item
  Taken,            // keys the main window takes without an action
};

// Who binds a command's key: the command set, or the group buttons (their keys reach them from
// every window of the program and are bound with the buttons).
enum class KeyOwner { Commands, GroupButtons };

// Where a key works: while the main window has the keyboard, or in every window of the program.
enum class KeyScope { MainWindow, Program };

struct MainCommandEntry {
  MainCommand Command;
  const char* Item;  // the item of the command menu
  const char* Key;   // in the portable text of key sequences ("Ctrl+F2"); empty: no key
  KeyOwner Owner;
  KeyScope Scope;
  // The handler is in place; off: the item is shown disabled until the window it opens exists.
  bool Available;
};

// Every command, in the order of the command menu.
const std::vector<MainCommandEntry>& MainCommandTable();
const MainCommandEntry* FindMainCommand(MainCommand command);

// The keys that more than one entry binds, compared as key sequences in their canonical text
// (a key bound twice in one window fires nothing). The table's own keys must give none.
std::vector<std::string> KeysBoundTwice(const std::vector<MainCommandEntry>& table);

// The sheets' own commands that the key set shares.
using sheets::ToggledSidewaysSwitch;
using sheets::ConfirmCopyUp;
using sheets::ConfirmCopyDown;

inline constexpr const char* kRestorePointHint =
    "Zapis punktu przywracania dostepny jest po wprowadzeniu zmian w projekcie.";

// The handlers of the command set over the main window's logic.
class TMainCommands {
 public:
  explicit TMainCommands(TFormMain& form) : form_(form) {}

  // Whether the command's key is live now (its handler in place and the main commands enabled;
  // the restore point stays live to show its hint).
  bool Enabled(MainCommand command) const;
  // Runs the command's handler; nothing for a disabled one.
  void Run(MainCommand command);

  // Window actions the main window provides.
  std::function<void()> FocusProjectGrid;
  std::function<void()> RepaintGroupGrids;
  std::function<void()> PopupFilesMenu;  // Alt+M: the "Pliki" button's popup
  // The print settings window for an output (0 printer, 1 CAD file, 2 text file); while it is not
  // provided the print commands are disabled.
  std::function<void(int output)> ShowPrintWindow;
  // Ctrl+F12: the descriptions and default-sets window shown, closed or brought forward; while it
  // is not provided the command is disabled.
  std::function<void()> ShowTextConfig;
  // Ctrl+F9, Ctrl+F10, Ctrl+F11: the drawing-configuration, options or table-configuration window
  // shown when its contents are hidden, closed when it is the active window, else brought forward
  // (or the sheet window it is docked in); while it is not provided the commands are disabled.
  std::function<void(MainCommand)> ToggleConfigWindow;
  // F1 (help callouts on or off), Ctrl+F1 (the quick-help panel shown or hidden) and the hidden
  // "Vodura" command (the training window shown or hidden); disabled while not provided.
  std::function<void()> ToggleHelpCallouts, ToggleQuickHelp, ToggleTraining;

  // A click on the busy panel: the user's way out of a busy state left behind. It clears the busy
  // flag and hides the panel only while nothing runs (no command and no box under way); a click
  // that comes through a box in the middle of a write is refused. True when accepted.
  bool BusyPanelClick();

  // Esc: the demonstration question, then the pending edits of the project tables cancelled and
  // the hint strip hidden.
  void Cancel();

  // The label "EX-TAV" clicked: the current project's exchange file for the water-network
  // program written into the text folder (its path in the hint strip).
  void ExportWaterNetworkClick();
  // The logo clicked: the maker's site, when a valid host is set.
  std::optional<std::string> MakerSite() const;

  // Commands run so far and the last of them: which command a key reached.
  uint64_t RunCount() const { return runs_; }
  MainCommand LastRun() const { return last_; }

 private:
  TFormMain& form_;
  int running_ = 0;  // commands under way (a box of one runs the event loop)
  uint64_t runs_ = 0;
  MainCommand last_ = MainCommand::Taken;
};

}  // namespace shell
