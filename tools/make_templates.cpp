// Writes the template folder: an empty table file for every table layout of the program, then,
// when a resources folder is given, fills the settings tables from its resource files.
// Usage: make_templates <folder> [<settings resources folder>]
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <system_error>

#include "data/SettingsResources.h"
#include "data/TableLayouts.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/text/CodePage.h"

namespace fs = std::filesystem;

namespace {

// A file of the same name in another case would shadow the new one for case-insensitive look-ups.
void RemoveOtherCaseTwins(const fs::path& folder, const std::string& fileName) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name != fileName && text::EqualsIgnoreCase(name, fileName)) fs::remove(entry.path());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: make_templates <folder> [<settings resources folder>]\n";
    return 2;
  }
  const fs::path folder = argv[1];
  try {
    fs::create_directories(folder);
    for (const auto& layout : data::AllTableLayouts()) {
      RemoveOtherCaseTwins(folder, layout.fileName);
      tables::ParadoxWriteOptions options;
      options.tableName = layout.TableName();
      tables::WriteParadoxFile(folder / layout.fileName, layout.schema,
                               std::span<const uint8_t* const>(), options);
    }
  } catch (const std::exception& e) {
    std::cerr << "make_templates: " << folder.string() << ": " << e.what() << '\n';
    return 1;
  }
  if (argc == 3) {
    try {
      data::BuildSettingsTables(argv[2], folder);
    } catch (const data::ResourceError& e) {
      // "file:line: error: reason", as compilers write it, so that editors jump to the line.
      std::cerr << e.File() << (e.Line() > 0 ? ":" + std::to_string(e.Line()) : std::string())
                << ": error: " << e.Reason() << '\n';
      return 1;
    } catch (const std::exception& e) {
      std::cerr << "make_templates: " << argv[2] << ": " << e.what() << '\n';
      return 1;
    }
  }
  return 0;
}
