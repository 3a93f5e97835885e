/*
 * Holds the tool menus as a fixed table of items and answers, for one item, its caption, whether
 * it is shown, whether it can run, and what running it does. An item whose action matches a key
 * command goes to the command set; the rest are decided in Enabled and carried out in Run, by two
 * switches that must stay in step. Run asks Enabled first, and that is where the window's
 * callbacks are tested for being set, so an action added to Run with a new callback needs its test
 * in Enabled too.
 */
#include "shell/ToolMenus.h"

#include <system_error>

#include "data/ControlNames.h"
#include "shell/FileCommands.h"
#include "data/NewProject.h"
#include "data/Program.h"
#include "platform/ui/ShellServices.h"
#include "shell/MainCommands.h"
#include "shell/MainForm.h"
#include "shell/VersionCheck.h"
#include "statements/WaterExchangeFile.h"
#include "statements/StatementDriver.h"

namespace shell {

namespace fs = std::filesystem;

namespace {

using A = MenuAction;
constexpr ToolMenu kF = ToolMenu::Files, kE = ToolMenu::Edit, kC = ToolMenu::Config, kR = ToolMenu::Reports,
                   kH = ToolMenu::Help;
constexpr const char* kArchive = "Zapisz w Archiwum";
constexpr const char* kManuals = "Instrukcje";

// The items that run what a key of the command set runs.
std::optional<MainCommand> CommandOf(MenuAction a) {
  // An action listed here shares both its enabling and its effect with the key command. Archive
  // save, for one, runs the temporary copy command.
  switch (a) {
    case A::NewFile: return MainCommand::NewFile;
    case A::Open: return MainCommand::Open;
    case A::Save: return MainCommand::Save;
    case A::ArchiveSave: return MainCommand::TemporaryCopy;
    case A::DrawProfile: return MainCommand::DrawProfile;
    case A::DrawPlan: return MainCommand::DrawPlan;
    case A::Quit: return MainCommand::Quit;
    case A::SaveRestorePoint: return MainCommand::RestorePoint;
    case A::Undo: return MainCommand::Undo;
    case A::Redo: return MainCommand::Redo;
    case A::DrawingConfig: return MainCommand::DrawingConfig;
    case A::Options: return MainCommand::Options;
    case A::TableConfig: return MainCommand::TableConfig;
    case A::Descriptions: return MainCommand::Descriptions;
    case A::HelpCallouts: return MainCommand::HelpCallouts;
    case A::QuickHelp: return MainCommand::QuickHelp;
    // No command: Enabled and Run must then each have a case of their own for the action, or the
    // item stays disabled.
    default: return std::nullopt;
  }
}

}  // namespace

// The table is built on the first call and never changes afterwards, so references and pointers to
// its items stay valid while the program runs.
const std::vector<MenuItem>& ToolMenuItems() {
  static const std::vector<MenuItem> items = {
      {kF, "Nowy1", "Nowy temat (projekt)", "Ctrl+F3", A::NewFile, "", false, false},
      {kF, "Otwrz1", "Otwórz istniejący temat", "F3", A::Open, "", false, false},
      {kF, "OstatniPlik", "", "", A::OpenLast, "", false, false},
      {kF, "Importpliku1", "Dołącz istniejący temat", "", A::Append, "", false, true},
      {kF, "Zapisz1", "Zapisz bieżący temat", "F2", A::Save, "", false, true},
      {kF, "Zapiszjako1", "&Zapisz jako...", "", A::SaveAs, "", false, false},
      {kF, "Eksportbiecegoprojektu1", "Eksport bieżącego projektu ...", "", A::ExportProject, "", false, false},
      {kF, "ZapiszArchiwum", "Zapisz bieżący temat", "Ctrl+F2", A::ArchiveSave, kArchive, false, false},
      {kF, "ZapiszJakoArch", "&Zapisz jako...", "", A::ArchiveSaveAs, kArchive, false, false},
      {kF, "ProfilGDR", "Profil podłużny", "F4", A::DrawProfile, "", false, true},
      {kF, "PlanGDR", "Plan sytuacyjny", "Ctrl+F4", A::DrawPlan, "", false, false},
      {kF, "EksportdoprogramuHYLO1", "Eksport do programu HYLO", "", A::ExportWaterNetwork, "", false, true},
      {kF, "Koniec1", "&Koniec", "Alt+F4", A::Quit, "", false, true},

      {kE, "Zapiszpunktprzywracania1", "Zapisz punkt przywracania", "Ctrl+Tab", A::SaveRestorePoint, "", false, false},
      {kE, "Cofnij1", "Cofnij", "Alt+Backspace", A::Undo, "", false, false},
      {kE, "Dalej1", "Dalej", "Shift+Alt+Backspace", A::Redo, "", false, false},

      {kC, "Path1", "Ścieżki dostępu ...", "", A::FolderSettings, "", false, false},
      {kC, "Rysunek", "Rysunek", "Ctrl+F9", A::DrawingConfig, "", false, true},
      {kC, "Opcje", "Opcje", "Ctrl+F10", A::Options, "", false, false},
      {kC, "Tabela", "Tabela", "Ctrl+F11", A::TableConfig, "", false, false},
      {kC, "Wartosci", "Wartości", "Ctrl+F12", A::Descriptions, "", false, false},
      {kC, "KonfigStanowiska", "Konfiguracja stanowiska ...", "", A::WorkstationSettings, "", false, true},
      {kC, "Formularze1", "Rozmieszczenie formularzy ...", "", A::WindowPlacement, "", false, false},
      {kC, "Zapisparametrwglobalnych1", "Zapis &parametrów globalnych ...", "", A::StoreDefaults, "", false, true},

      {kR, "ZestawienieOpisy", "Zestawienie &opisów", "", A::DescriptionsList, "", false, false},
      {kR, "Bilans", "&Bilans ilościowy", "", A::MaterialBalance, "", false, true},
      {kR, "Wykaz", "&Zestawienie węzłów", "", A::NodeList, "", false, false},
      {kR, "Roboty", "&Roboty ziemne", "", A::Earthworks, "", false, false},
      {kR, "Studnie_typowe1", "Studnie typowe", "", A::WellDesign, "", false, true},
      {kR, "Elementy_studni1", "Elementy studni", "", A::WellElements, "", false, false},
      {kR, "Raport1", "Kontrola tematu", "", A::ProjectCheck, "", false, true},
      {kR, "Doweryfikacji1", "Do weryfikacji ...", "", A::ForVerification, "", false, false},

      {kH, "Pomoc1", "&Opis programu                             F1", "", A::HelpCallouts, "", false, false},
      {kH, "PlanProgramu1", "&Szybki dostęp                      Ctrl+F1", "", A::QuickHelp, "", false, false},
      {kH, "Klawiatura1", "Wykorzystanie &klawiatury", "", A::KeyboardHelp, "", false, false},
      {kH, "Start1", "Charakterystyka projektu", "", A::ProjectDemo, "", false, true},
      {kH, "AutoVodura1", "Ilustracja &wprowadzania danych ...", "", A::DataEntryDemo, "", false, false},
      {kH, "Instrukcje2", "Folder z instrukcjami w formacie PDF ...", "", A::ManualsFolder, "", false, true},
      {kH, "PodrecznikAdaptacyjny1", "Podręcznik Adaptacyjny", "", A::None, kManuals, true, false},
      {kH, "PoradnikProjektanta1", "Poradnik Projektanta", "", A::None, kManuals, true, false},
      {kH, "Material", "Od czego zacząć - szkolenie na WWW >>", "", A::TrainingPage, "", false, true},
      {kH, "Aktualnoci1", "Aktualności >>", "", A::NewsPage, "", false, false},
      {kH, "Oprogramie1", "O &programie ...", "", A::About, "", false, true},
  };
  return items;
}

// Items are found by exact, case-sensitive name, because captions repeat: "Zapisz bieżący temat"
// stands on both Zapisz1 and ZapiszArchiwum. Null for an unknown name.
const MenuItem* FindMenuItem(std::string_view name) {
  for (const MenuItem& i : ToolMenuItems())
    if (name == i.Name) return &i;
  return nullptr;
}

const std::vector<MenuButton>& ToolMenuButtons() {
  static const std::vector<MenuButton> buttons = {
      {"SBTemat", "Pliki", ToolMenu::Files},
      {"SBEdycja", "Edycja", ToolMenu::Edit},
      {"SBKonfiguracja", "Konfiguracja", ToolMenu::Config},
      {"SBZestawienia", "Zestawienia", ToolMenu::Reports},
      {"SBPomoc", "Pomoc", ToolMenu::Help},
  };
  return buttons;
}

// The slash is put in front here, so a page "abc" is asked for as "/abc". An empty result means no
// address could be formed, and Enabled uses that as its test for the web items.
std::optional<std::string> MakerPageUrl(std::string_view host, std::string_view page) {
  return VersionUrl(host, "/" + std::string(page));
}

std::optional<fs::path> WellDesignProgram(const fs::path& programFolder) {
  // Joining an empty folder would leave a bare file name, which would be looked for in the current
  // directory.
  if (programFolder.empty()) return std::nullopt;
  const fs::path program = programFolder / kWellDesignProgram;
  std::error_code ec;
  // The overload with an error code does not throw; a missing or unreadable path simply counts as
  // no program.
  if (!fs::is_regular_file(program, ec)) return std::nullopt;
  const fs::perms perms = fs::status(program, ec).permissions();
  // The error is tested before the bits, since a failed status reports unknown permissions, in
  // which every bit is set. Only the owner's execute bit counts: 0755 passes, 0644 gives zero and
  // is refused.
  if (ec || (perms & fs::perms::owner_exec) == fs::perms::none) return std::nullopt;
  return program;
}

TFormMenu::TFormMenu(TFormMain& main, TMainCommands& commands) : main_(main), commands_(commands) {}

// The order of tests matters: hidden items first, then the restore point, which has a rule
// stricter than its key, then the command set, and last the actions handled here.
bool TFormMenu::Enabled(const MenuItem& item) const {
  if (item.Hidden) return false;
  // The hidden Ctrl+Tab stays live for its hint; the menu item only while a point can be saved.
  if (item.Action == A::SaveRestorePoint) return main_.CommandsEnabled && main_.Program().Restore.SaveEnabled;
  // The command set's answer is final; CommandsEnabled is not added to it at this point.
  if (const auto command = CommandOf(item.Action)) return commands_.Enabled(*command);
  const bool on = main_.CommandsEnabled;
  switch (item.Action) {
    case A::OpenLast:
    case A::Append:
    case A::SaveAs:
    case A::ExportProject:
    case A::ArchiveSaveAs:
    case A::ExportWaterNetwork:
    // These need no callback, only that the main window accepts commands at the moment.
    case A::StoreDefaults: return on;
    // Here and in the other cases without "on", the item stays available while the main window's
    // commands are off.
    case A::FolderSettings: return static_cast<bool>(ToggleFolderSettings);
    case A::WorkstationSettings:
    case A::WindowPlacement:
    case A::About: return static_cast<bool>(ShowWorkstationPanel);
    case A::ManualsFolder: return static_cast<bool>(OpenManualsFolder);
    case A::TrainingPage:
    case A::NewsPage:
      // One test with the training page serves both items; Run forms the address of the page
      // really wanted and checks it again.
      return OpenWebPage && MakerPageUrl(main_.WebHost(), kTrainingPage);
    // The disk is looked at on each call, but only once StartProgram is set.
    case A::WellDesign: return StartProgram && WellDesignProgram(ProgramFolder).has_value();
    case A::DescriptionsList: return on && static_cast<bool>(ToggleDescriptionsList);
    case A::ProjectCheck: return on && static_cast<bool>(ShowProjectCheck);
    case A::KeyboardHelp: return static_cast<bool>(ToggleKeyboardHelp);
    case A::ProjectDemo:
    case A::DataEntryDemo: return on && static_cast<bool>(ToggleTraining);
    case A::Earthworks:
      // A statement item can run only when the window entry of its kind has a Show callback; the
      // three cases below follow the same rule.
      return on && static_cast<bool>(
                       statements::StatementState(main_.Program()).Window(statements::TStatementKind::Earthworks).Show);
    case A::MaterialBalance:
      return on && static_cast<bool>(
                       statements::StatementState(main_.Program()).Window(statements::TStatementKind::Balance).Show);
    case A::NodeList:
      return on && static_cast<bool>(
                       statements::StatementState(main_.Program()).Window(statements::TStatementKind::NodeList).Show);
    case A::WellElements:
      return on && static_cast<bool>(
                       statements::StatementState(main_.Program()).Window(statements::TStatementKind::WellElements).Show);
    default: return false;  // the items that do nothing
  }
}

// Only the last-file item has a changing caption, read from the control registry at each call; its
// caption in the table is empty.
std::string TFormMenu::Caption(const MenuItem& item) const {
  if (item.Action != A::OpenLast) return item.Caption;
  const std::string last = main_.Program().Controls.Text(ctl::FormMain.OstatniPlik);
  return last.empty() ? "/" : last;  // no last file: the folder and name joined, both empty
}

// Governs display only. Run does not ask it, so the last-file item can still be run by name while
// its text is empty, and OpenLastFile then deals with a missing file.
bool TFormMenu::Shown(const MenuItem& item) const {
  if (item.Hidden) return false;
  return item.Action != A::OpenLast || !main_.Program().Controls.Text(ctl::FormMain.OstatniPlik).empty();
}

// An unknown name is ignored without a message.
void TFormMenu::Run(std::string_view name) {
  if (const MenuItem* item = FindMenuItem(name)) Run(*item);
}

void TFormMenu::Run(const MenuItem& item) {
  // This guard is what lets the switch below call the callbacks without testing them again.
  if (!Enabled(item)) return;
  if (const auto command = CommandOf(item.Action)) {
    commands_.Run(*command);
    return;
  }
  data::Program& p = main_.Program();
  // Enabled does not test this callback, so it is tested here; without it the panel items still
  // work and the focus is left as it is.
  auto focusGrid = [this] {
    if (FocusProjectGrid) FocusProjectGrid();
  };
  switch (item.Action) {
    case A::OpenLast: OpenLastFile(); break;
    case A::Append: shell::AppendProjectFile(); break;
    // Saving under a new name, the export and the archive variant share one function and differ
    // only in the number passed: 0, 5 and 1.
    case A::SaveAs: shell::SaveProjectFileAs(0); break;
    case A::ExportProject: shell::SaveProjectFileAs(5); break;
    case A::ArchiveSaveAs: shell::SaveProjectFileAs(1); break;
    case A::FolderSettings: ToggleFolderSettings(); break;
    case A::WorkstationSettings:
      ShowWorkstationPanel(1);
      focusGrid();
      break;
    case A::WindowPlacement: {
      // The panel's first run of its synchro handler only sets the enabling.
      const bool busy = p.BusyFlag;
      // The earlier value is kept and put back rather than cleared, so a flag that was already
      // true remains true afterwards. It is restored before the grid takes the focus.
      p.BusyFlag = true;
      ShowWorkstationPanel(2);
      p.BusyFlag = busy;
      focusGrid();
      break;
    }
    case A::About:
      ShowWorkstationPanel(3);
      focusGrid();
      break;
    case A::StoreDefaults: StoreDefaults(); break;
    case A::ManualsFolder: ShowManuals(); break;
    case A::TrainingPage:
    case A::NewsPage: {
      const auto url = MakerPageUrl(main_.WebHost(),
                                    item.Action == A::TrainingPage ? kTrainingPage : kNewsPage);
      // Enabled checked the training page's address only, so the news address gets its own check;
      // without one nothing opens.
      if (url) OpenWebPage(*url);
      break;
    }
    case A::WellDesign:
      // Looked up again because the file may have gone since Enabled saw it; then nothing is
      // started.
      if (const auto program = WellDesignProgram(ProgramFolder)) StartProgram(*program, {});
      break;
    case A::DescriptionsList: ToggleDescriptionsList(); break;
    case A::ExportWaterNetwork: statements::ExportWaterNetworkFile(p, main_.TextFolder); break;
    case A::ProjectCheck: ShowProjectCheck(); break;
    case A::KeyboardHelp: ToggleKeyboardHelp(); break;
    // Both demonstrations use the same callback: false for the project, true for the data entry.
    case A::ProjectDemo: ToggleTraining(false); break;
    case A::DataEntryDemo: ToggleTraining(true); break;
    case A::Earthworks: statements::OpenStatementForm(p, statements::TStatementKind::Earthworks); break;
    case A::MaterialBalance: statements::OpenStatementForm(p, statements::TStatementKind::Balance); break;
    case A::NodeList: statements::OpenStatementForm(p, statements::TStatementKind::NodeList); break;
    case A::WellElements: statements::OpenStatementForm(p, statements::TStatementKind::WellElements); break;
    // Not reached by the items without an action, since Enabled has already refused them.
    default: break;
  }
}

// Opens the remembered file if it still exists as a regular file; otherwise shows which file was
// looked for.
void TFormMenu::OpenLastFile() {
  const std::optional<fs::path> last = shell::LastFilePath();
  std::error_code ec;
  if (last && fs::is_regular_file(*last, ec)) {
    shell::OpenProjectFile(0, *last);
    return;
  }
  // With no remembered path the name is made from the item's caption: an empty registry text gives
  // "/" and so "/.db". The lookup result is used without a null test, so the item "OstatniPlik"
  // must stay in the table under that name.
  const std::string shown = last ? last->string() : Caption(*FindMenuItem("OstatniPlik")) + ".db";
  ui::Shell().ShowMessageBox("Uwaga!", shown, kFileNotFound, true);
}

void TFormMenu::StoreDefaults() {
  data::Program& p = main_.Program();
  // The set's name is read only for the question; the storing call below takes no argument.
  const std::string kind = p.Controls.Text(ctl::FormMain.CmBoxConfig);
  // Any answer but Yes leaves the stored defaults untouched.
  if (ui::Shell().AskYesNo("Uwaga !", "Czy zapisać parametry bieżącego projektu",
                           "jako domyślne dla zestawu:  " + kind) != ui::TModalAnswer::Yes)
    return;
  data::StoreProjectDefaultsInConfigSet();
}

void TFormMenu::ShowManuals() {
  const fs::path data = main_.Program().DataFolder;
  // The callback gets the data folder itself, while the hint names the INSTRUKCJE folder inside
  // it. The hint follows whatever the callback did.
  OpenManualsFolder(data);
  ui::Shell().ShowHintStrip(ui::kHintTip,
                            "Instrukcje w formacie PDF znajdują sie w katalogu: " + (data / "INSTRUKCJE").string());
}

}  // namespace shell
