#pragma once
// Where the program's data live: the data folder (the program's own folder, or the folder named by
// the first line of "lokalizacja.txt" beside the program), the template folder that must exist in
// it, and the nine restore-point folders.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "data/RestorePoints.h"

namespace data {
class Program;
}

namespace shell {

inline constexpr std::string_view kLocationFileName = "lokalizacja.txt";
using data::kRestoreFolderBase;
inline constexpr int kRestoreFolderCount = data::kRestoreSlots;

struct DataFolderChoice {
  std::filesystem::path Folder;
  // Set when "lokalizacja.txt" names a folder that does not exist: the warning's text
  // ("Folder nie istnieje: " and the line); the program's folder is used then.
  std::optional<std::string> Warning;
};

// The data folder for a program in `programFolder`. The first line of the location file (its line
// end and a byte-order mark taken off) is used exactly as written when such a folder exists.
DataFolderChoice ResolveDataFolder(const std::filesystem::path& programFolder);

// Whether the data folder holds the template folder "FORMAT".
bool FormatFolderExists(const std::filesystem::path& dataFolder);

// The environment variable that names a data folder of the user's own, kept apart from the
// program (run.sh names the user's XDG data folder, so that removing the build keeps the work).
// It wins over the location file.
inline constexpr std::string_view kUserDataFolderVariable = "WODOLINIARZ_DANE";

// Makes `folder` a data folder for this program: created when missing, its template folder copied
// from `templates` (the program's own "FORMAT") file by file where a file is missing or differs.
// The templates belong to the program, so a newer build's replace older ones; everything the
// program makes from them at the first start (settings, work tables, projects) is the user's and
// is left alone. An error's text when the folder or a template cannot be written, else nullopt.
std::optional<std::string> PrepareUserDataFolder(const std::filesystem::path& folder,
                                                 const std::filesystem::path& templates);

// The file named on the command line as a full path: a relative name is taken from `startFolder`,
// the folder the user started the program in, whatever the program's working folder becomes
// later. nullopt for an empty argument.
std::optional<std::filesystem::path> CommandLineFilePath(std::string_view argument,
                                                         const std::filesystem::path& startFolder);

// The environment variable that names an open file descriptor on which the program writes one
// line ("ready") when its main window is shown, the start sequence has run and the event loop
// first waits: how a start benchmark that execs the program tells the moment a user can work.
// Unset, the program writes nothing.
inline constexpr std::string_view kReadyDescriptorVariable = "WODOLINIARZ_READY_FD";

// The descriptor a value of kReadyDescriptorVariable names: decimal digits only, at most the
// largest int; nullopt for anything else (no sign, no spaces, no other base).
std::optional<int> ReadyDescriptor(std::string_view value);

// The nine restore-point folders, created when missing; a folder that cannot be created is not
// reported here (copying into it fails later).
std::array<std::filesystem::path, kRestoreFolderCount> CreateRestorePointFolders(
    const std::filesystem::path& dataFolder);

// Removes the temporary files that writes cut short by an earlier run (a crash, a kill, a power
// cut) left beside the program's files: in the work, settings, statement and template tables'
// folders, the restore points, and the projects folder with its archive and backup copies. Only
// files the program can prove are its own (files::RemoveAbandonedTempFiles): the projects, archive
// and backup folders may be shared, so there only those this machine wrote in this boot, of
// processes that have ended; a copy still running (here, or on another machine sharing the
// projects) keeps its files, and so does another program or a user. The work those writes held
// is in the work tables and their journal.
void RemoveInterruptedWrites(const data::Program& p);

}  // namespace shell
