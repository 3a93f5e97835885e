#pragma once
// The tool bar's command popups (TFormMenu): "Pliki", "Edycja", "Konfiguracja", "Zestawienia" and
// "Pomoc". One table gives every item with its caption, the key it shows and what it does; most
// items forward to the command the same key runs, so a menu command and its key behave alike.
// Items whose windows do not exist yet are shown disabled.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class TFormMain;
class TMainCommands;

enum class ToolMenu { Files, Edit, Config, Reports, Help };

enum class MenuAction {
  None,  // does nothing (hidden items, separators' neighbours the program keeps)
  // Pliki
  NewFile, Open, OpenLast, Append, Save, SaveAs, ExportProject, ArchiveSave, ArchiveSaveAs, DrawProfile, DrawPlan,
  ExportWaterNetwork, Quit,
  // Edycja
  SaveRestorePoint, Undo, Redo,
  // Konfiguracja
  FolderSettings, DrawingConfig, Options, TableConfig, Descriptions, WorkstationSettings, WindowPlacement,
  StoreDefaults,
  // Pomoc
  HelpCallouts, QuickHelp, KeyboardHelp, ProjectDemo, DataEntryDemo, ManualsFolder, TrainingPage, NewsPage, About,
  // Zestawienia
  DescriptionsList, MaterialBalance, NodeList, Earthworks, WellElements, WellDesign, ProjectCheck, ForVerification,
};

struct MenuItem {
  ToolMenu Menu;
  const char* Name;      // the item's name
  const char* Caption;   // "&" marks the accelerator; the last file's caption is set at start-up
  const char* Key;       // the key the item shows (the main window binds it), "" for none
  MenuAction Action;
  const char* Submenu;   // "" or the caption of the submenu that holds the item
  bool Hidden;           // kept in the menu, never shown
  bool SeparatorBefore;
};

// Every item, in menu order.
const std::vector<MenuItem>& ToolMenuItems();
const MenuItem* FindMenuItem(std::string_view name);

// The tool bar's popup buttons: name, caption, menu.
struct MenuButton {
  const char* Name;
  const char* Caption;
  ToolMenu Menu;
};
const std::vector<MenuButton>& ToolMenuButtons();

// The web pages of the help menu: "http://<host>/<page>" for the maker's site (CONFIG Txt9, the
// host the version check asks); nullopt when no valid host is set, and the items are disabled.
inline constexpr const char* kTrainingPage = "ilustracje.htm";
inline constexpr const char* kNewsPage = "informacje.htm";
std::optional<std::string> MakerPageUrl(std::string_view host, std::string_view page);

// The companion well-design program, looked for only beside the program itself (never in the data
// folder, which may be shared); nullopt when it is not there or cannot be run.
inline constexpr const char* kWellDesignProgram = "studnie-typowe";
std::optional<std::filesystem::path> WellDesignProgram(const std::filesystem::path& programFolder);

inline constexpr const char* kFileNotFound = "Ten plik nie został odnaleziony.";

class TFormMenu {
 public:
  TFormMenu(TFormMain& main, TMainCommands& commands);

  // The folder holding the program's executable (the companion program's place).
  std::filesystem::path ProgramFolder;

  // Whether the item can run now (its command in place and, for the commands that need it, the
  // main commands enabled).
  bool Enabled(const MenuItem& item) const;
  // The caption shown: the last file's item shows the last file, the others their own.
  std::string Caption(const MenuItem& item) const;
  // Shown in its menu: not a hidden item, and the last-file item only while there is a last file
  // (with none its caption would be the bare separator of an empty folder and name).
  bool Shown(const MenuItem& item) const;
  // Runs the item's action; nothing for a disabled item.
  void Run(const MenuItem& item);
  void Run(std::string_view name);

  // What the windows provide.
  std::function<void()> ToggleFolderSettings;
  std::function<void(int panel)> ShowWorkstationPanel;  // 1 settings, 2 placement, 3 about
  std::function<void()> FocusProjectGrid;
  std::function<bool(const std::filesystem::path&)> OpenManualsFolder;
  std::function<bool(const std::string& url)> OpenWebPage;
  // Starts a program with an argument list, never through a shell; false when it did not start.
  std::function<bool(const std::filesystem::path& program, const std::vector<std::string>& args)> StartProgram;
  // "Zestawienie opisów": shows the vertical descriptions list, or closes it when it is shown.
  std::function<void()> ToggleDescriptionsList;
  // "Kontrola tematu": the project check window, made on first use, analysed when stale and shown.
  std::function<void()> ShowProjectCheck;
  // "Wykorzystanie &klawiatury": the quick-help panel hidden when shown, else shown on its keyboard
  // reference. The training window on its notes ("Charakterystyka projektu") or on the
  // demonstration's list ("Ilustracja &wprowadzania danych ...").
  std::function<void()> ToggleKeyboardHelp;
  std::function<void(bool demoList)> ToggleTraining;

 private:
  TFormMain& main_;
  TMainCommands& commands_;
  void OpenLastFile();
  void StoreDefaults();
  void ShowManuals();
};

}  // namespace shell
