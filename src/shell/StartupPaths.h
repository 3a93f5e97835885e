#pragma once
// Where the program's data live: the data folder (the program's own folder, or the folder named by
// the first line of "lokalizacja.txt" beside the program), the template folder that must exist in
// it, and the nine restore-point folders.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view kLocationFileName = "lokalizacja.txt";
// Restore-point folders: this name and the numbers 1 to 9, under the data folder.
inline constexpr std::string_view kRestoreFolderBase = "PUNKT";
inline constexpr int kRestoreFolderCount = 9;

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

// The nine restore-point folders, created when missing; a folder that cannot be created is not
// reported here (copying into it fails later).
std::array<std::filesystem::path, kRestoreFolderCount> CreateRestorePointFolders(
    const std::filesystem::path& dataFolder);

}  // namespace shell
