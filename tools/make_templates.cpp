// Writes the template folder: an empty table file for every table layout of the program.
// Usage: make_templates <folder>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <system_error>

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
  if (argc != 2) {
    std::cerr << "usage: make_templates <folder>\n";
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
  return 0;
}
