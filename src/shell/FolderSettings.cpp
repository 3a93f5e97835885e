/*
 * Turns a file name picked in a save dialog into one of ten folder settings. A kind from 1 to 10
 * is the key to it all: it selects the row with the captions and the CONFIG field, the length
 * limit, and the path variable in the program or main window. TFormDir::ButtonClick drives the
 * flow: it finds the variable, has the dialog's answer judged, overwrites the variable only for an
 * accepted folder, and then writes the variable to CONFIG. The judging functions take plain values
 * and return an outcome; messages and table writes stay in TFormDir.
 */
#include "shell/FolderSettings.h"

#include "data/Program.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"
#include "shell/MainForm.h"

namespace shell {

namespace fs = std::filesystem;

// The rows must stay in kind order, since FolderRowOfKind takes row kind - 1 without comparing
// Kind. The Path number does not follow the kind: kind 4 is kept in Path5, kind 5 in Path10 and
// kind 6 in Path4.
const std::array<FolderRow, 10>& FolderRows() {
  static const std::array<FolderRow, 10> rows{{
      {1, "LOKALIZACJA PLIKÓW:", "SBProjekty", "Tematy projektów", "Path1", "DBTxtProjekty", "projekt.db", true},
      {2, "", "SBArchiwum", "Archiwum projektów", "Path2", "DBTxtArch", "projekt.db", true},
      {3, "", "SBBackup", "Poprzednie wersje plików", "Path3", "DBTxtBackup", "projekt.db", true},
      {4, "GENERATOR RYSUNKOWY:", "SBSCR", "Przekazanie danych SCR", "Path5", "DBTxtSCR", "rysunek.scr", false},
      {5, "", "SBCDL", "Przekazanie danych CDL", "Path10", "DBTxtCDL", "rysunek.cdl", false},
      {6, "", "SBSKM", "Przekazanie danych MST", "Path4", "DBTxtSKM", "rysunek.mst", false},
      {7, "", "SBBLK", "Bloki rysunkowe (pliki)", "Path6", "DBTxtBLK", "blok.dwg", false},
      {8, "WYMIANA DANYCH:", "SBZapis", "Zapis w formacie SDF, CDF", "Path7", "DBTxtZapis", "dane.txt", false},
      {9, "", "SBTrasy", "Trasy numeryczne", "Path8", "DBTxtTrasy", "trasa.xyz", false},
      {10, "", "SBMapy", "Mapy numeryczne", "Path9", "DBTxtMapy", "mapa.dxf", false},
  }};
  return rows;
}

const FolderRow* FolderRowOfKind(int kind) {
  if (kind < 1 || kind > 10) return nullptr;
  return &FolderRows()[static_cast<size_t>(kind - 1)];
}

// CONFIG's Path10 is 225 characters wide, the others 255: a longer folder would be stored cut.
size_t FolderLengthLimit(int kind) { return kind == 5 ? 225 : 255; }

fs::path ChooserStartFolder(const fs::path& current, const fs::path& dataFolder) {
  std::error_code ec;
  if (!current.empty() && fs::is_directory(current, ec)) return current;
  return dataFolder;
}

namespace {

// The folder with links and "." / ".." resolved, as far as it exists.
fs::path Resolved(const fs::path& folder) {
  // A failing lookup does not stop the comparison: the path is then only tidied as text, with its
  // links left as they are.
  std::error_code ec;
  fs::path r = fs::weakly_canonical(folder, ec);
  if (ec) r = folder.lexically_normal();
  // "a/b/" and "a/b" are one folder.
  if (!r.has_filename() && r.has_parent_path() && r != r.root_path()) r = r.parent_path();
  return r;
}

// Compares whole path components, not characters: "data/work/x" is inside "data/work",
// "data/workshop" is not. An empty root would contain every folder, which is why IsProgramFolder
// skips empty entries. Both paths must already be resolved, or a link or ".." would hide the
// match.
bool IsSameOrInside(const fs::path& folder, const fs::path& root) {
  auto f = folder.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++f)
    if (f == folder.end() || *f != *r) return false;
  return true;
}

}  // namespace

// The data folder is kept apart from the other four because it is matched exactly, while those are
// matched with all their subfolders.
ProgramFolders ProgramFoldersOf(const data::Program& p) {
  return {p.DataFolder, {p.TemplateFolder, p.ConfigFolder, p.WorkFolder, p.StatementsFolder}};
}

bool IsProgramFolder(const fs::path& folder, const ProgramFolders& own) {
  const fs::path f = Resolved(folder);
  // The data folder itself; its other subfolders (the default projects folder among them) are free.
  if (!own.Data.empty() && f == Resolved(own.Data)) return true;
  for (const fs::path& o : own.Own)
    if (!o.empty() && IsSameOrInside(f, Resolved(o))) return true;
  return false;
}

FolderChoice JudgeChosenFile(int kind, const std::optional<fs::path>& chosenFile, const ProgramFolders& own) {
  FolderChoice out;
  // A cancelled dialog and an empty name both leave the default outcome, Cancelled, with no
  // folder.
  if (!chosenFile || chosenFile->empty()) return out;
  std::error_code ec;
  // A name typed as a folder of its own is taken as that folder.
  out.Folder = fs::is_directory(*chosenFile, ec) ? *chosenFile : chosenFile->parent_path();
  const std::string text = out.Folder.string();
  // The limit counts characters, not bytes, so a Polish letter of two UTF-8 bytes counts as one.
  // The first failing test decides the outcome: length, then storable characters, then the
  // program's own folders.
  if (text::Utf8Length(text) > FolderLengthLimit(kind)) {
    out.Outcome = FolderPick::TooLong;
  } else if (text::Cp1250ToUtf8(text::Utf8ToCp1250(text)) != text) {
    // The text goes to code page 1250 and back; a character that the code page lacks does not
    // survive the trip, and the stored path would name another folder.
    out.Outcome = FolderPick::NotStorable;
  } else if (const FolderRow* row = FolderRowOfKind(kind); row && row->HoldsProjects && IsProgramFolder(out.Folder, own)) {
    // This can only happen for kinds 1 to 3, whose rows hold projects; the other kinds may point
    // into the program's folders.
    out.Outcome = FolderPick::ProgramFolder;
  } else {
    out.Outcome = FolderPick::Chosen;
  }
  return out;
}

// With the main window at left 100, top 40 and 800 wide, an upperTop of 120 and a width of 500
// give left 100 + 150 = 250 and top 40 + 120 - 1 = 159.
FolderWindowRect FolderSettingsPlace(int mainLeft, int mainTop, int mainWidth, int upperTop, int width) {
  return {mainLeft + (mainWidth - width) / 2, mainTop + upperTop - 1};
}

std::optional<fs::path> ManualsFolderToOpen(const fs::path& dataFolder) {
  if (dataFolder.empty()) return std::nullopt;
  std::error_code ec;
  const fs::path folder = dataFolder / "INSTRUKCJE";
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  const fs::path real = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(real, ec)) return std::nullopt;
  return real;
}

// ---------------------------------------------------------------- the window's logic

TFormDir::TFormDir(data::Program& p, TFormMain& main) : p_(p), main_(main) {}

// Returns the address of the live variable, so ButtonClick changes the folder in use by writing
// through it. Kinds 1 to 3 belong to the program, 4 to 10 to the main window.
fs::path* TFormDir::Folder(int kind) {
  switch (kind) {
    case 1: return &p_.ProjectsFolder;
    case 2: return &p_.ArchiveFolder;
    case 3: return &p_.BackupFolder;
    case 4: return &main_.ScrFolder;
    case 5: return &main_.CdlFolder;
    case 6: return &main_.MstFolder;
    case 7: return &main_.BlocksFolder;
    case 8: return &main_.TextFolder;
    case 9: return &main_.RoutesFolder;
    case 10: return &main_.MapsFolder;
    default: return nullptr;
  }
}

std::string TFormDir::Text(int kind) {
  const FolderRow* row = FolderRowOfKind(kind);
  tables::Cursor* c = p_.DMC ? &p_.DMC->Config : nullptr;
  if (!row || !c || !c->Active() || c->IsEmpty()) return {};
  return c->FieldByName(row->Field).AsString();
}

std::string TFormDir::Hint(int kind) {
  const fs::path* f = Folder(kind);
  return f ? f->string() : std::string();
}

// The kind must be 1 to 10, as the row is dereferenced unchecked; ButtonClick makes sure of it
// through Folder. Each refusal is reported here, while a cancelled or accepted choice passes
// silently.
FolderChoice TFormDir::ChooseFolder(int kind, const fs::path& current) {
  const FolderRow& row = *FolderRowOfKind(kind);
  ui::ShellServices& sh = ui::Shell();
  const fs::path start = ChooserStartFolder(current, p_.DataFolder);
  const std::optional<fs::path> chosen = sh.AskSaveFile(row.Caption, "Wszystkie pliki (*.*)|*", start, row.SuggestedName);
  const FolderChoice choice = JudgeChosenFile(kind, chosen, ProgramFoldersOf(p_));
  switch (choice.Outcome) {
    case FolderPick::TooLong:
      sh.ShowHintStrip(ui::kHintWarning, kFolderTooLongHint);
      break;
    case FolderPick::NotStorable:
      sh.ShowMessageBox("Ścieżki dostępu", "Nazwa katalogu zawiera znaki, których nie można zapisać w ustawieniach:",
                        choice.Folder.string(), false);
      break;
    case FolderPick::ProgramFolder:
      sh.ShowMessageBox("Ścieżki dostępu",
                        "Katalog " + choice.Folder.string() + " należy do programu i nie może przechowywać projektów.",
                        "Wybierz inny katalog, np. " + (p_.DataFolder / "PROJEKTY").string(), false);
      break;
    default:
      break;
  }
  return choice;
}

void TFormDir::StoreField(const char* field, const fs::path& folder) {
  tables::Cursor* c = p_.DMC ? &p_.DMC->Config : nullptr;
  if (!c || !c->Active() || c->IsEmpty()) return;
  tables::Session::ActionScope action(p_.Session);
  const tables::DataSetState state = c->State();
  // A record already being edited or inserted is not opened again; its pending changes are posted
  // together with this field.
  if (state != tables::DataSetState::Edit && state != tables::DataSetState::Insert) c->Edit();
  c->FieldByName(field).SetString(folder.string());
  c->Post();
}

FolderPick TFormDir::ButtonClick(int kind) {
  fs::path* folder = Folder(kind);
  if (!folder) return FolderPick::Cancelled;
  const FolderChoice choice = ChooseFolder(kind, *folder);
  // Must come before StoreField, which writes whatever the variable holds at that moment.
  if (choice.Outcome == FolderPick::Chosen) *folder = choice.Folder;
  // The field follows the folder in use, also when nothing was chosen (it may have named a folder
  // that no longer exists).
  StoreField(FolderRowOfKind(kind)->Field, *folder);
  return choice.Outcome;
}

}  // namespace shell
