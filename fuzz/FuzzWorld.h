#pragma once
// One data folder per fuzzing process with the program started on it as it starts (templates,
// configuration, default sets, work and auxiliary folders, a reset of the work tables, the
// computation's hooks), made on the first input and reused for every later one. The folder lives
// in memory (/dev/shm) where there is one: the reader's checkpoints flush files, and on a disk
// those flushes, not the reader, would set the speed. It is removed when the process exits; the
// folders of processes that died without exiting (a crash in fork mode) are removed by the next
// process that starts.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "edit/InstallHooks.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/SettingsModules.h"
#include "data/SettingsResources.h"
#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"

namespace fuzzworld {

namespace fs = std::filesystem;

inline fs::path ScratchRoot() {
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return fs::temp_directory_path();
}

// Removes the `<prefix>_<pid>` folders under `root` whose process is gone.
inline void RemoveOrphans(const fs::path& root, const std::string& prefix) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(root, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size() + 1, prefix + "_") != 0) continue;
    const std::string pid = name.substr(prefix.size() + 1);
    if (pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    if (::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
  }
}

struct World {
  fs::path folder;
  ui::HeadlessShell sh;
  std::unique_ptr<ui::ScopedShell> scoped;
  std::unique_ptr<data::Program> program;

  explicit World(const std::string& name) {
    const fs::path root = ScratchRoot();
    RemoveOrphans(root, name);
    folder = root / (name + "_" + std::to_string(getpid()));
    fs::remove_all(folder);
    const fs::path templates = folder / std::string(data::kTemplateFolderName);
    fs::create_directories(templates);
    for (const auto& e : fs::directory_iterator(TEMPLATE_DIR))
      if (e.path().extension() != ".stamp") fs::copy_file(e.path(), templates / e.path().filename());
    sh.SetDataFolder(folder);
    sh.SetRecording(false);
    scoped = std::make_unique<ui::ScopedShell>(sh);
    program = std::make_unique<data::Program>(folder);
    data::Program& p = *program;
    edit::Install(p);
    p.DMC->SetConfigTableFolder();
    p.DMT->SetDefaultSetTableFolder();
    p.DM->SetWorkFolder();
    p.DP->SetAuxTableFolder();
    p.DM->ResetWorkDatabase();
    p.DMC->Config.Open();
    p.DMT->Wymiary.Open();
  }

  ~World() {
    program.reset();
    scoped.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // The input as the one file `name` in the folder, written over each time.
  fs::path WriteInput(const char* name, const uint8_t* data, size_t size) {
    const fs::path file = folder / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
  }
};

}  // namespace fuzzworld
