// libFuzzer target: arbitrary bytes opened as a project file by the program's reader, on a data
// folder started as the program starts it. A bad file must end in the program's message, never in a
// crash, a hang or an allocation sized by the file.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/SettingsModules.h"
#include "data/MainCursorSet.h"
#include "data/ProjectFile.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "data/SettingsResources.h"
#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"

namespace fs = std::filesystem;

namespace {

struct World {
  fs::path folder;
  ui::HeadlessShell sh;
  std::unique_ptr<ui::ScopedShell> scoped;
  std::unique_ptr<data::Program> program;

  World() {
    folder = fs::temp_directory_path() / ("project_file_fuzz_" + std::to_string(getpid()));
    fs::remove_all(folder);
    const fs::path templates = folder / std::string(data::kTemplateFolderName);
    fs::create_directories(templates);
    for (const auto& e : fs::directory_iterator(TEMPLATE_DIR))
      if (e.path().extension() != ".stamp") fs::copy_file(e.path(), templates / e.path().filename());
    scoped = std::make_unique<ui::ScopedShell>(sh);
    program = std::make_unique<data::Program>(folder);
    data::Program& p = *program;
    p.DMC->SetConfigTableFolder();
    p.DMT->SetDefaultSetTableFolder();
    p.DM->SetWorkFolder();
    p.DP->SetAuxTableFolder();
    p.DM->ResetWorkDatabase();
    p.DMC->Config.Open();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World w;
  const fs::path file = w.folder / "wejscie.db";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  data::ReadProjectFileAt(file, 0);
  w.sh.ClearCalls();
  return 0;
}
