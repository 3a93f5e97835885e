#pragma once
// The file commands of the main window: a new untitled file, opening a project file (also the last
// file and a file named on the command line), appending the projects of another file, saving
// (the file itself, a temporary and a dated archive copy) and saving under another name (also to
// the archive and as an export of the current project). Each offers to save unsaved changes
// first, keeps the lock file of the open file and sets the open file's name and state. The
// autosave timer is suspended for the whole of each command.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace data {
class Program;
struct TFileValues;
}  // namespace shell

namespace shell {

inline constexpr std::string_view kProjectFileFilter = "Pliki baz danych (*.db)|*.db";
inline constexpr std::string_view kProjectFileExtension = "db";
// A project file in a longer folder opens with a warning hint.
inline constexpr size_t kMaxProjectFolderLength = 50;

// The autosave timer stays stopped while a command replaces or writes the work tables, however
// the command ends.
class AutosaveSuspended {
 public:
  AutosaveSuspended();
  ~AutosaveSuspended();
  AutosaveSuspended(const AutosaveSuspended&) = delete;
  AutosaveSuspended& operator=(const AutosaveSuspended&) = delete;
};

// Whether the work holds changes that no file holds: changed since the last save, or kept from an
// earlier run that never reached its file ("Nie zapisany", "Przerwany"). Closing, opening and a
// new file ask about exactly these.
bool HasUnsavedWork(const data::TFileValues& file);
// The open file's state as the main window shows it: a file whose work holds unsaved changes reads
// "Nie zapisany" (a version-3.0 file keeps its state beside it). A read-only file's changes cannot
// be saved to it, so its state stays.
std::string ShownFileState(const data::TFileValues& file);

// Sets the program's Save As hook to SaveProjectFileAs (a save that refuses a much smaller result
// sends the user there). Start-up calls it once.
void InstallFileCommandHooks(data::Program& program);

// Opens (projectOffset 0) or appends (projectOffset = the number of projects present) a project
// file: the open dialog asks for it unless `givenFile` names it (the last file, the command
// line). An open asks about unsaved work first, unless the caller just asked whether that work
// stays (`askAboutUnsaved` false). False when nothing was read.
bool OpenProjectFile(int32_t projectOffset, std::optional<std::filesystem::path> givenFile = std::nullopt,
                     bool askAboutUnsaved = true);
// Appends the projects of a file chosen in the dialog ("Dołącz istniejący temat").
bool AppendProjectFile();
// The last file of the settings (CONFIG Txt2 folder, Txt3 bare name) + ".db"; nullopt when no
// last file is set.
std::optional<std::filesystem::path> LastFilePath();
// Opens the last file when it exists; false otherwise.
bool OpenLastFile();

// Starts a new untitled file with its first project from the chosen configuration set. False
// when the question about unsaved changes was cancelled.
bool NewProjectFile();

// Adds the first project of the chosen configuration set, numbered after the last one, and makes
// it current.
void AddNextProject();

// Saves the open file (type 0), a temporary archive copy (1) or a dated archive copy (2); an
// untitled or unsaved file goes to Save As. True when the target was written.
bool SaveProjectFile(int type);
// What the save of the open file left: the file it wrote from the work copy it built (empty when
// it wrote none, or went through Save As), and how many changes the work tables had committed then;
// whether it stopped because the work tables could not be written (told already: a copy after it
// would fail the same way).
struct BuiltWorkCopy {
  std::filesystem::path file;
  uint64_t workCommits = 0;
  bool workTablesNotWritten = false;
};
// SaveProjectFile(0), telling what it left in the work copy.
bool SaveOpenFile(BuiltWorkCopy& built);
// SaveProjectFile(2) right after SaveOpenFile: when nothing was committed since, the archive copy
// is a flushed copy of the file that save wrote, instead of the work copy being built again.
bool SaveDatedArchiveCopy(const BuiltWorkCopy& built);
// The save command (F2): the file itself, then the dated archive copy of a named file (none when
// the work tables could not be written for the first).
bool SaveCurrentFile();
// Saves under a chosen name (type 0), as an archive copy under a chosen name (1) or as an export
// of the current project (5). True when the chosen file was written.
bool SaveProjectFileAs(int type);

// Renumbers the projects consecutively from 1 in their order; the profile, text-configuration and
// drawing-configuration rows follow (and, with the profiles, their route, object and description
// rows), and so does the main window's current project.
void RenumberProjects();

}  // namespace shell
