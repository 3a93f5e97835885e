#pragma once
// The folder settings ("Ścieżki dostępu") without a window: the ten working folders of the
// workstation, how a folder is chosen through a save dialog that suggests a typical file of that
// kind, which folders are refused, and the CONFIG.DB fields (Path1 to Path10) they are kept in.
// The process's working folder is never changed: every user of a folder names it in full.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {
class Program;
}

namespace shell {

class TFormMain;

// One row of the window, by kind 1 to 10.
struct FolderRow {
  int Kind;
  const char* Section;  // the heading above the row, "" under the same heading
  const char* Button;   // SBProjekty, ...
  const char* Caption;
  const char* Field;    // CONFIG.DB field
  const char* Text;     // the data-aware text beside the button
  const char* SuggestedName;
  // Project files live here: the program's own folders are refused.
  bool HoldsProjects;
};
const std::array<FolderRow, 10>& FolderRows();
// The row of a kind; nullptr outside 1 to 10.
const FolderRow* FolderRowOfKind(int kind);

inline constexpr std::string_view kMapsFolderNote = "(dozwolone jest umieszczenie pliku mapy w katalogu bieżącego tematu)";
inline constexpr std::string_view kFolderTooLongHint = "Długość ścieżki dostępu jest ograniczona do 255 znaków";

// The longest folder a kind's CONFIG field holds, in characters (CDL's field is shorter).
size_t FolderLengthLimit(int kind);

// Where the dialog starts: the folder in use when it exists as a directory, else the data folder.
std::filesystem::path ChooserStartFolder(const std::filesystem::path& current, const std::filesystem::path& dataFolder);

// Folders that belong to the program: the data folder itself, and the templates, settings, work
// tables and statements folders with everything under them. A project saved there under a table's
// name would replace that table.
struct ProgramFolders {
  std::filesystem::path Data;
  std::vector<std::filesystem::path> Own;
};
ProgramFolders ProgramFoldersOf(const data::Program& p);
bool IsProgramFolder(const std::filesystem::path& folder, const ProgramFolders& own);

// What the user's pick in the dialog comes to.
enum class FolderPick {
  Cancelled,      // nothing changes
  TooLong,        // the warning hint; nothing changes
  NotStorable,    // characters the settings cannot hold; a box, nothing changes
  ProgramFolder,  // one of the program's own folders for projects; a box, nothing changes
  Chosen,         // the folder becomes the chosen file's directory
};
struct FolderChoice {
  FolderPick Outcome = FolderPick::Cancelled;
  std::filesystem::path Folder;  // the chosen directory (also when refused)
};
// Judges the file name chosen in the dialog (nullopt: cancelled) for a kind.
FolderChoice JudgeChosenFile(int kind, const std::optional<std::filesystem::path>& chosenFile,
                             const ProgramFolders& own);

// The window's place: centred on the main window (its frame), its top just under the collapsed main
// window (`upperTop` is the height the main window keeps when collapsed).
struct FolderWindowRect {
  int Left = 0, Top = 0;
};
FolderWindowRect FolderSettingsPlace(int mainLeft, int mainTop, int mainWidth, int upperTop, int width);

// The manuals folder ("INSTRUKCJE" under the data folder) to open on the desktop: only when it is
// an existing directory (a link is followed to its directory); never a file, which the desktop
// would run.
std::optional<std::filesystem::path> ManualsFolderToOpen(const std::filesystem::path& dataFolder);

// The modal folder window ("Wybierz katalog"): its edit shows the folder chosen in the list;
// "&Ok" leaves that folder, "&Anuluj" the one it started in, whatever was browsed.
class TFormPath {
 public:
  explicit TFormPath(std::filesystem::path start) : start_(start), shown_(std::move(start)) {}
  void DirectoryListBox1Change(const std::filesystem::path& folder) { shown_ = folder; }
  const std::filesystem::path& Shown() const { return shown_; }
  // FolderChooserResult after "&Ok" and after "&Anuluj" (or closing the window).
  const std::filesystem::path& B1Click() const { return shown_; }
  const std::filesystem::path& B3Click() { return shown_ = start_; }

 private:
  std::filesystem::path start_, shown_;
};

// The window's logic over the program's folders and CONFIG.DB.
class TFormDir {
 public:
  TFormDir(data::Program& p, TFormMain& main);

  // The folder of a kind as the program uses it; nullptr outside 1 to 10.
  std::filesystem::path* Folder(int kind);
  // The row's text (its CONFIG field) and its hint (the folder in use).
  std::string Text(int kind);
  std::string Hint(int kind);

  // A row's button (SBProjektyClick .. SBMapyClick): the folder chosen, then the CONFIG field
  // written with the folder in use as one action, also when the choice was cancelled or refused.
  FolderPick ButtonClick(int kind);

 private:
  FolderChoice ChooseFolder(int kind, const std::filesystem::path& current);
  void StoreField(const char* field, const std::filesystem::path& folder);

  data::Program& p_;
  TFormMain& main_;
};

}  // namespace shell
