/*
 * Settles which folders and files the program works with at start-up and gets the folders ready.
 * ResolveDataFolder picks the data folder; other functions take a folder as given, bring templates
 * into it, create its numbered restore folders or clear abandoned temporary files. Problems with
 * the location file and the templates come back as Polish texts for the caller to show.
 */
#include "shell/StartupPaths.h"

#include <fstream>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "data/Program.h"
#include "data/SettingsResources.h"
#include "platform/files/FileServices.h"

namespace shell {

namespace fs = std::filesystem;

DataFolderChoice ResolveDataFolder(const fs::path& programFolder) {
  DataFolderChoice choice;
  choice.Folder = programFolder;
  const fs::path location = programFolder / std::string(kLocationFileName);
  std::error_code ec;
  if (!fs::is_regular_file(location, ec)) return choice;
  std::ifstream in(location, std::ios::binary);
  std::string line;
  std::getline(in, line);
  // A byte order mark or a Windows line end would otherwise become part of the folder's name, and
  // the folder would not be found.
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!line.empty() && fs::is_directory(line, ec)) {
    choice.Folder = line;
    return choice;
  }
  // Reached with an empty first line as well as with a missing folder; the program's own folder,
  // set at the start, stays the choice.
  choice.Warning = "Folder nie istnieje: " + line;
  return choice;
}

bool FormatFolderExists(const fs::path& dataFolder) {
  std::error_code ec;
  return !dataFolder.empty() && fs::is_directory(dataFolder / std::string(data::kTemplateFolderName), ec);
}

std::optional<std::string> PrepareUserDataFolder(const fs::path& folder, const fs::path& templates) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return "Nie można utworzyć folderu " + folder.string() + ": " + ec.message();
  if (!fs::is_directory(templates, ec)) return std::nullopt;  // nothing to bring: the folder's own stay
  const fs::path target = folder / std::string(data::kTemplateFolderName);
  fs::create_directories(target, ec);
  if (ec) return "Nie można utworzyć folderu " + target.string() + ": " + ec.message();
  try {
    // An iteration error ends the loop through ec and is told after it; files copied before it
    // stay.
    for (fs::directory_iterator it(templates, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const fs::path from = it->path(), to = target / from.filename();
      std::error_code missing;
      // Sizes are compared first, so contents are read only when they could match. An identical
      // file is not written again; one that differs is replaced by the template.
      if (fs::is_regular_file(to, missing) && fs::file_size(to, missing) == fs::file_size(from, missing) &&
          files::ReadFile(to) == files::ReadFile(from))
        continue;
      files::CopyFileOverwrite(from, to);
    }
  } catch (const std::exception& e) {
    return "Nie można skopiować wzorców do folderu " + target.string() + ": " + e.what();
  }
  if (ec) return "Nie można odczytać folderu " + templates.string() + ": " + ec.message();
  return std::nullopt;
}

std::optional<fs::path> CommandLineFilePath(std::string_view argument, const fs::path& startFolder) {
  if (argument.empty()) return std::nullopt;
  fs::path file{std::string(argument)};
  // From /home/u, "../a.txt" becomes /home/a.txt; the path is only rewritten as text, so the file
  // need not exist.
  if (file.is_relative()) file = startFolder / file;
  return file.lexically_normal();
}

std::optional<int> ReadyDescriptor(std::string_view value) {
  if (value.empty()) return std::nullopt;
  long long fd = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return std::nullopt;
    fd = fd * 10 + (c - '0');
    // Tested after each digit, so fd is at most the int maximum before the next multiplication and
    // cannot overflow however many digits come.
    if (fd > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(fd);
}

std::array<fs::path, kRestoreFolderCount> CreateRestorePointFolders(const fs::path& dataFolder) {
  std::array<fs::path, kRestoreFolderCount> folders;
  for (int i = 1; i <= kRestoreFolderCount; ++i) {
    fs::path& f = folders[static_cast<size_t>(i - 1)];
    f = dataFolder / (std::string(kRestoreFolderBase) + std::to_string(i));
    std::error_code ec;
    fs::create_directories(f, ec);
  }
  return folders;
}

void RemoveInterruptedWrites(const data::Program& p) {
  using files::TempFolder;
  std::vector<std::pair<fs::path, TempFolder>> folders = {
      {p.WorkFolder, TempFolder::Own},        {p.ConfigFolder, TempFolder::Own},
      {p.StatementsFolder, TempFolder::Own},  {p.TemplateFolder, TempFolder::Own},
      {p.ProjectsFolder, TempFolder::Shared}, {p.ArchiveFolder, TempFolder::Shared},
      {p.BackupFolder, TempFolder::Shared}};
  for (int i = 1; i <= kRestoreFolderCount; ++i)
    folders.emplace_back(p.DataFolder / (std::string(kRestoreFolderBase) + std::to_string(i)), TempFolder::Own);
  // A folder named twice (the projects configured into the work folder) is taken as shared.
  std::error_code ec;
  // fs::equivalent compares the folders themselves, not their spelling, so a link to a shared
  // folder is matched too. Kinds only change from Own to Shared, so the list's order does not
  // matter.
  for (auto& [folder, kind] : folders)
    for (const auto& [other, otherKind] : folders)
      if (otherKind == TempFolder::Shared && fs::equivalent(folder, other, ec)) kind = TempFolder::Shared;
  for (const auto& [folder, kind] : folders) files::RemoveAbandonedTempFiles(folder, kind);
}

}  // namespace shell
