#pragma once
// A scope with LC_NUMERIC switched to a locale whose decimal mark is "," (as a Polish desktop
// has it once the window toolkit applies the environment's locale).
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace datatest {

// Switches LC_NUMERIC to a locale whose decimal mark is ","; when none is installed, builds
// pl_PL into a temporary folder with localedef (when the locale sources are there).
class CommaLocale {
 public:
  CommaLocale() {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    saved_ = old ? old : "C";
    for (const char* name : {"pl_PL.UTF-8", "pl_PL.utf8", "de_DE.UTF-8"})
      if (Try(name)) return;
    if (!std::filesystem::exists("/usr/share/i18n/locales/pl_PL")) return;
    folder_ = std::filesystem::temp_directory_path() / ("locale-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    const std::string cmd = "localedef -i pl_PL -f UTF-8 '" + (folder_ / "pl_PL.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return;
    ::setenv("LOCPATH", folder_.c_str(), 1);
    Try("pl_PL.UTF-8");
  }
  ~CommaLocale() {
    std::setlocale(LC_NUMERIC, saved_.c_str());
    if (!folder_.empty()) {
      ::unsetenv("LOCPATH");
      std::filesystem::remove_all(folder_);
    }
  }
  bool Active() const { return active_; }

 private:
  bool Try(const char* name) {
    active_ = std::setlocale(LC_NUMERIC, name) != nullptr && std::string(std::localeconv()->decimal_point) == ",";
    return active_;
  }

  std::string saved_;
  std::filesystem::path folder_;
  bool active_ = false;
};

}  // namespace datatest
