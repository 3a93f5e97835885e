#pragma once
// The configuration a started program's benchmark writes before the start, as a user's earlier
// session leaves it: the projects' folder and the first switch on.
#include <filesystem>

#include "data/Program.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"

namespace bench {

inline void SetConfig(const std::filesystem::path& data, const std::filesystem::path& projects) {
  ui::HeadlessShell quiet;
  ui::ScopedShell scoped(quiet);
  data::Program p(data);
  p.DMC->SetConfigTableFolder();
  tables::Cursor& c = p.DMC->Config;
  c.Open();
  c.First();
  c.Edit();
  // Project files keep their folder in a text of 50 characters: a short one, as a user's would be.
  c.FieldByName("Path1").SetValue(projects.string());
  c.FieldByName("T1").SetValue(int64_t{1});
  c.Post();
  c.Close();
}

}  // namespace bench
