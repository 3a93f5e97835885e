#pragma once
// What the benchmarks share: a data folder's templates, and the data modules started on it with
// empty work tables, as the program's start leaves them.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "data/SettingsResources.h"
#include "data/TableLayouts.h"
#include "platform/tables/ParadoxFile.h"

namespace bench {

// Empty: an empty table of every layout; Shipped: the settings the program ships.
enum class Templates { Empty, Shipped };

inline void WriteTemplates(const std::filesystem::path& dataFolder, Templates which) {
  namespace fs = std::filesystem;
  const fs::path templates = dataFolder / std::string(data::kTemplateFolderName);
  fs::create_directories(templates);
  if (which == Templates::Shipped) {
    for (const auto& e : fs::directory_iterator(TEMPLATE_DIR))
      if (e.is_regular_file() && e.path().filename() != ".stamp")
        fs::copy_file(e.path(), templates / e.path().filename());
    return;
  }
  for (const auto& layout : data::AllTableLayouts()) {
    tables::ParadoxWriteOptions options;
    options.tableName = layout.TableName();
    tables::WriteParadoxFile(templates / layout.fileName, layout.schema, std::span<const uint8_t* const>(), options);
  }
}

inline void StartModules(data::Program& p) {
  p.DMC->SetConfigTableFolder();
  p.DMT->SetDefaultSetTableFolder();
  p.DM->SetWorkFolder();
  p.DP->SetAuxTableFolder();
  p.DM->ResetWorkDatabase();
}

}  // namespace bench
