#include "shell/MainCommands.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "shell/FileCommands.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "data/ControlNames.h"
#include "platform/ui/ShellServices.h"
#include "shell/MainForm.h"
#include "shell/ProjectCommands.h"
#include "shell/WorkstationPanels.h"
#include "shell/RestorePointCommands.h"
#include "shell/ToolMenus.h"
#include "statements/WaterExchangeFile.h"

namespace shell {

namespace {

using C = MainCommand;
constexpr KeyOwner kOwn = KeyOwner::Commands, kGroup = KeyOwner::GroupButtons;
constexpr KeyScope kMain = KeyScope::MainWindow, kAll = KeyScope::Program;

// "shift+ctrl+a" and "Ctrl+Shift+A" are one key: modifiers in a fixed order, names in capitals.
std::string CanonicalKey(const std::string& key) {
  std::vector<std::string> parts;
  std::string part;
  for (char ch : key) {
    if (ch == '+' && !part.empty()) {
      parts.push_back(part);
      part.clear();
    } else {
      part += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
  }
  parts.push_back(part);
  const std::string last = parts.back();
  parts.pop_back();
  static const std::map<std::string, int> order = {{"CTRL", 0}, {"ALT", 1}, {"SHIFT", 2}, {"META", 3}};
  std::sort(parts.begin(), parts.end(), [](const std::string& a, const std::string& b) {
    const auto ia = order.find(a), ib = order.find(b);
    return (ia == order.end() ? 9 : ia->second) < (ib == order.end() ? 9 : ib->second);
  });
  std::string out;
  for (const std::string& m : parts) out += m + "+";
  return out + last;
}

}  // namespace

const std::vector<MainCommandEntry>& MainCommandTable() {
  // The item F121 carries F12 as well, without an action; binding it twice would make F12 fire
  // nothing, so only the desktop item holds it.
  // F1 (the help callouts, on and off wherever the user is), the file keys, the drawings, the
  // desktop, the file popup, the automatic values, the restore points and F11 (for the active
  // window) work in every window of the program (a window that
  // binds one of them itself, as the geology sheet its Ctrl+Tab, keeps it); the keys a sheet takes
  // itself (Esc, Alt+P, Ctrl with a digit, Shift+Enter) and Alt+F4, which closes the window that
  // has the keyboard, stay with the main window.
  static const std::vector<MainCommandEntry> table = {
      {C::HelpCallouts, "F11", "F1", kOwn, kAll, true},
      {C::Save, "F21", "F2", kOwn, kAll, true},
      {C::Open, "F31", "F3", kOwn, kAll, true},
      {C::DrawProfile, "F41", "F4", kOwn, kAll, true},
      {C::FirstProfile, "F51", "F5", kOwn, kMain, true},
      {C::PreviousProfile, "F61", "F6", kOwn, kMain, true},
      {C::NextProfile, "F71", "F7", kOwn, kMain, true},
      {C::LastProfile, "F81", "F8", kOwn, kMain, true},
      {C::PlanButton, "F91", "F9", kGroup, kAll, true},
      {C::ProfileButton, "F101", "F10", kGroup, kAll, true},
      {C::Collapse, "F111", "F11", kOwn, kAll, true},
      {C::Desktop, "Pulpit2", "F12", kOwn, kAll, true},
      {C::QuickHelp, "CF11", "Ctrl+F1", kOwn, kMain, true},
      {C::TemporaryCopy, "CF21", "Ctrl+F2", kOwn, kAll, true},
      {C::NewFile, "CF31", "Ctrl+F3", kOwn, kAll, true},
      {C::DrawPlan, "CF41", "Ctrl+F4", kOwn, kAll, true},
      {C::FirstProject, "CF51", "Ctrl+F5", kOwn, kMain, true},
      {C::PreviousProject, "CF61", "Ctrl+F6", kOwn, kMain, true},
      {C::NextProject, "CF71", "Ctrl+F7", kOwn, kMain, true},
      {C::LastProject, "CF81", "Ctrl+F8", kOwn, kMain, true},
      {C::DrawingConfig, "CF91", "Ctrl+F9", kOwn, kMain, true},
      {C::Options, "CF101", "Ctrl+F10", kOwn, kMain, true},
      {C::TableConfig, "CF111", "Ctrl+F11", kOwn, kMain, true},
      {C::Descriptions, "CF121", "Ctrl+F12", kOwn, kMain, true},
      {C::Cancel, "ESC1", "Esc", kOwn, kMain, true},
      {C::FilesPopup, "Temat1", "Alt+M", kOwn, kAll, true},
      {C::GroupNetwork, "Sieci1", "Alt+S", kGroup, kAll, true},
      {C::GroupRoute, "Trasa1", "Alt+T", kGroup, kAll, true},
      {C::GroupSegments, "Odcinki1", "Alt+D", kGroup, kAll, true},
      {C::GroupObjects, "Obiekty1", "Alt+O", kGroup, kAll, true},
      {C::GroupBoreholes, "Geologia1", "Alt+G", kGroup, kAll, true},
      {C::Projects, "Projekty", "Alt+P", kOwn, kMain, true},
      {C::AutoValues, "Auto1", "Ctrl+/", kOwn, kAll, true},
      // The print keys work in the sheets too: the window then presets the sheet's page.
      {C::Print, "Print1", "Ctrl+Shift+P", kOwn, kAll, true},
      {C::PrintCad, "GDR1", "", kOwn, kMain, true},
      {C::PrintText, "Text1", "Ctrl+Shift+T", kOwn, kAll, true},
      {C::Undo, "Cofnij1", "Alt+Backspace", kOwn, kAll, true},
      {C::Redo, "Dalej1", "Shift+Alt+Backspace", kOwn, kAll, true},
      // Stays live while no point can be saved: the key then shows why nothing was saved.
      {C::RestorePoint, "PunktPrzywr1", "Ctrl+Tab", kOwn, kAll, true},
      {C::Training, "Vodura1", "", kOwn, kMain, true},
      {C::Quit, "Koniec1", "Alt+F4", kOwn, kMain, true},
      {C::Taken, "Rysunek41", "Shift+Return", kOwn, kMain, true},
      {C::Taken, "Zest1", "Ctrl+1", kOwn, kMain, true},
      {C::Taken, "Zest2", "Ctrl+2", kOwn, kMain, true},
      {C::Taken, "Zest3", "Ctrl+3", kOwn, kMain, true},
      {C::Taken, "Zest4", "Ctrl+4", kOwn, kMain, true},
      {C::Taken, "TestP", "Shift+Ctrl+Alt+F12", kOwn, kMain, true},
      {C::Taken, "Weryfikacja1", "Shift+Ctrl+Alt+W", kOwn, kMain, true},
  };
  return table;
}

const MainCommandEntry* FindMainCommand(MainCommand command) {
  for (const MainCommandEntry& e : MainCommandTable())
    if (e.Command == command) return &e;
  return nullptr;
}

std::vector<std::string> KeysBoundTwice(const std::vector<MainCommandEntry>& table) {
  std::map<std::string, int> seen;
  std::vector<std::string> twice;
  for (const MainCommandEntry& e : table) {
    if (!*e.Key) continue;
    if (++seen[CanonicalKey(e.Key)] == 2) twice.push_back(CanonicalKey(e.Key));
  }
  return twice;
}

bool TMainCommands::Enabled(MainCommand command) const {
  const MainCommandEntry* e = FindMainCommand(command);
  if (!e || !e->Available) return false;
  if (command == C::RestorePoint || command == C::Taken) return true;
  if (!form_.CommandsEnabled) return false;
  if (command == C::HelpCallouts) return static_cast<bool>(ToggleHelpCallouts);
  if (command == C::QuickHelp) return static_cast<bool>(ToggleQuickHelp);
  if (command == C::Training) return static_cast<bool>(ToggleTraining);
  if (command == C::Print || command == C::PrintCad || command == C::PrintText) return static_cast<bool>(ShowPrintWindow);
  if (command == C::Descriptions) return static_cast<bool>(ShowTextConfig);
  if (command == C::DrawingConfig || command == C::Options || command == C::TableConfig)
    return static_cast<bool>(ToggleConfigWindow);
  const data::TRestoreHistory& history = form_.Program().Restore;
  if (command == C::Undo) return history.UndoEnabled;
  if (command == C::Redo) return history.RedoEnabled;
  return true;
}

void TMainCommands::Run(MainCommand command) {
  if (!Enabled(command)) return;
  ++runs_;
  last_ = command;
  struct Running {
    int& n;
    explicit Running(int& count) : n(++count) {}
    ~Running() { --n; }
  } running{running_};
  MainWindowHost& host = form_.Host();
  switch (command) {
    case C::Save: shell::SaveCurrentFile(); break;
    case C::Open: shell::OpenProjectFile(0); break;
    case C::DrawProfile: form_.F41Click(); break;
    case C::DrawPlan: form_.CF41Click(); break;
    case C::TemporaryCopy: shell::SaveProjectFile(1); break;
    case C::NewFile: shell::NewProjectFile(); break;
    case C::Desktop:
      if (host.DesktopOpen()) host.CollapseDesktop();
      else host.OpenDesktop();
      break;
    case C::FirstProfile: StepProfile(form_, Step::First); break;
    case C::PreviousProfile: StepProfile(form_, Step::Prior); break;
    case C::NextProfile: StepProfile(form_, Step::Next); break;
    case C::LastProfile: StepProfile(form_, Step::Last); break;
    case C::FirstProject: StepProject(form_, Step::First); break;
    case C::PreviousProject: StepProject(form_, Step::Prior); break;
    case C::NextProject: StepProject(form_, Step::Next); break;
    case C::LastProject: StepProject(form_, Step::Last); break;
    case C::Cancel: Cancel(); break;
    case C::Quit: host.RequestClose(); break;
    case C::FilesPopup:
      if (PopupFilesMenu) PopupFilesMenu();
      break;
    case C::Projects:
      host.CloseSettingsPanels();
      host.HideDesktopStatus();
      if (FocusProjectGrid) FocusProjectGrid();
      break;
    case C::AutoValues:
      form_.ShowAutoValues = !form_.ShowAutoValues;
      if (RepaintGroupGrids) RepaintGroupGrids();
      break;
    case C::RestorePoint:
      // No restore point can be saved until the project has changes to keep.
      if (form_.CommandsEnabled && form_.Program().Restore.SaveEnabled) SaveRestorePoint(form_.Program());
      else ui::Shell().ShowHintStrip(ui::kHintMessage, kRestorePointHint);
      break;
    case C::Collapse: host.CollapseActiveWindow(); break;
    case C::Print: ShowPrintWindow(0); break;
    case C::PrintCad: ShowPrintWindow(1); break;
    case C::PrintText: ShowPrintWindow(2); break;
    case C::Descriptions:
    case C::DrawingConfig:
    case C::Options:
    case C::TableConfig:
      if (!form_.CheckProjectExists()) break;
      host.CloseSettingsPanels();
      host.HideDesktopStatus();
      if (FocusProjectGrid) FocusProjectGrid();
      if (command == C::Descriptions) ShowTextConfig();
      else ToggleConfigWindow(command);
      break;
    case C::HelpCallouts: ToggleHelpCallouts(); break;
    case C::QuickHelp: ToggleQuickHelp(); break;
    case C::Training: ToggleTraining(); break;
    case C::Undo: UndoRestorePoint(form_.Program()); break;
    case C::Redo: RedoRestorePoint(form_.Program()); break;
    default: break;  // the group keys run through their buttons; the taken keys do nothing
  }
}

bool TMainCommands::BusyPanelClick() {
  if (running_ > 0 || form_.Host().ModalBoxOpen()) return false;
  return shell::BusyPanelClick(form_.Program(), form_);  // and never inside a write
}

void TMainCommands::Cancel() {
  ui::ShellServices& sh = ui::Shell();
  if (form_.DemoRunning) {
    if (sh.AskYesNo("Przerwanie prezentacji!", "", "Czy przerwać wprowadzanie danych?") == ui::TModalAnswer::Yes)
      form_.DemoStep = 100;
    form_.DemoRunning = false;
  }
  data::Program& p = form_.Program();
  if (p.DM) {
    data::TDM& dm = *p.DM;
    for (tables::Cursor* c : {&dm.Projekty, &dm.CfgDwg1, &dm.CfgDwg2, &dm.CfgTxt, &dm.Profile, &dm.Trasa,
                              &dm.Obiekty, &dm.Warstwy, &dm.Odwierty, &dm.Wykopy})
      if (c->Active()) c->Cancel();
  }
  // The default-set tables, when their window has them open.
  if (p.DMT)
    for (tables::Cursor* c : {&p.DMT->Zestaw, &p.DMT->Dane})
      if (c->Active()) c->Cancel();
  // The pasted-coordinates edits of the route and objects sheets.
  for (ui::ControlId edit : {ctl::FormTrasa.EditXY, ctl::FormObiekty.EditXY})
    if (p.Controls.Visible(edit)) p.Controls.SetVisible(edit, false);
  // The segments sheet's catalogue: "DN" released, its panel hidden, the take-over box cleared.
  if (p.Controls.Checked(ctl::FormOdcinki.SBKatalog)) {
    p.Controls.SetChecked(ctl::FormOdcinki.SBKatalog, false);
    p.Controls.SetVisible(ctl::FormOdcinki.Panel1, false);
    p.Controls.SetChecked(ctl::FormOdcinki.CBPobierz, false);
  }
  sh.HideHintStrip();
}

void TMainCommands::ExportWaterNetworkClick() {
  statements::ExportWaterNetworkFile(form_.Program(), form_.TextFolder);
}

std::optional<std::string> TMainCommands::MakerSite() const { return MakerPageUrl(form_.WebHost(), ""); }

}  // namespace shell
