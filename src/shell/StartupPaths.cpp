#include "shell/StartupPaths.h"

#include <fstream>
#include <system_error>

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
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!line.empty() && fs::is_directory(line, ec)) {
    choice.Folder = line;
    return choice;
  }
  choice.Warning = "Folder nie istnieje: " + line;
  return choice;
}

bool FormatFolderExists(const fs::path& dataFolder) {
  std::error_code ec;
  return !dataFolder.empty() && fs::is_directory(dataFolder / std::string(data::kTemplateFolderName), ec);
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

}  // namespace shell
